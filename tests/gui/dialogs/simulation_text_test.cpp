// The simulation parameter text: items, their order and which experiments write them, the
// dwell time's readings, list values and texts of any length.
#include "gui/dialogs/simulation_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/simulation_texts.h"
#include "support/comma_locale.h"

namespace gui_dialogs_simulation_text_test {

namespace qg = quor::gui;
using quor_test::kS1PDefaults;

// The window's defaults.
qg::SimulationForm Defaults(u32 experiment) {
  // What is not set here, such as the models, the variable and the relaxation type, keeps the
  // form's own initial values; the profile test relies on these for its first text.
  qg::SimulationForm form;
  form.experiment = experiment;
  auto& t = form.text;
  t[qg::kSimB0] = "20.0";
  t[qg::kSimNoise] = "0.01";
  t[qg::kSimBlockSize] = "500";
  t[qg::kSimDeadTime] = "10";
  t[qg::kSimDwell] = "6.0";
  t[qg::kSimPhase] = "0.0";
  t[qg::kSimBaselineRe] = "0.0";
  t[qg::kSimBaselineIm] = "0.0";
  t[qg::kSimEchoDelay] = "50e-6";
  t[qg::kSimPulse] = "3.6e-6";
  t[qg::kSimExponential] = "2";
  t[qg::kSimGaussian] = "0";
  // A list holds one value per line, as typed in a multi-line field. The builder joins the lines
  // with commas, so this becomes 5e-4,20e-4.
  t[qg::kSimDecayTimes] = "5e-4\n20e-4";
  t[qg::kSimDecayWeights] = "1.0\n2.0";
  t[qg::kSimOffsets] = "0.0\n100.0";
  t[qg::kSimBlocks] = "64";
  t[qg::kSimBlockGrid] = "LOG";
  t[qg::kSimComponents] = "2";
  t[qg::kSimFrom] = "1e-3";
  t[qg::kSimTo] = "4.0";
  t[qg::kSimRelaxTimes] = "0.2\n0.02";
  t[qg::kSimRelaxWeights] = "1.0\n2.0";
  t[qg::kSimRelaxWidths] = "0.0\n0.0";
  t[qg::kSimPoints] = "64";
  t[qg::kSimOmega] = "1e6";
  t[qg::kSimProfileGrid] = "LOG";
  t[qg::kSimProfileFrom] = "1e-3";
  t[qg::kSimProfileTo] = "1e3";
  t[qg::kSimRateOffset] = "0.25";
  return form;
}

// The text starts with a word no experiment writes, so a builder that returned true without
// filling it would fail the comparison.
std::string Text(const qg::SimulationForm& form) {
  std::string text = "unchanged";
  EXPECT_TRUE(qg::BuildSimulationText(form, &text));
  return text;
}

TEST(SimulationText, SingleFidDefaultsGiveTheExampleText) {
  // The dialog's test compares its untouched window with the same constant, which ties the values
  // in Defaults to those the real widgets start with.
  EXPECT_EQ(Text(Defaults(qg::kSimS1P)), kS1PDefaults);
}

TEST(SimulationText, CpmgWritesEchoDelayAndPulseButNoSignalAxis) {
  const std::string expected =
      "ZONE=1\rSMPL=Simulated\rEXP=CPMG\rEXPT=0\rUSER=\rSF=20.0\rNOISE=0.01\rNOTES=\rBS=500"
      "\rRPHS=0.0\rBSLNR=0.0\rBSLNI=0.0\rEDLY=50e-6\rPW90=3.6e-6\rNBLK=1\rNRLX=2"
      "\rTRLX=0.2,0.02\rWRLX=1.0,2.0\rSRLX=0.0,0.0";
  // Defaults fills in 64 blocks, yet the text has NBLK=1: the experiment does not use the field,
  // so the builder writes a fixed count instead of the field's text.
  const qg::SimulationForm form = Defaults(qg::kSimCPMG);
  EXPECT_EQ(Text(form), expected);
  // The Blocks field keeps its text for the next experiment that uses it.
  EXPECT_EQ(form.text[qg::kSimBlocks], "64");
  // Only the experiment differs in this copy, so the 64 blocks and their grid must come back from
  // the same field texts.
  qg::SimulationForm sr = form;
  sr.experiment = qg::kSimSRS;
  EXPECT_NE(Text(sr).find("\rNBLK=64\rBGRD=LOG\rBINI=1e-3\rBEND=4.0\r"), std::string::npos);
}

TEST(SimulationText, FrequencyProfileWritesNoOmegaAndNoActivationEnergies) {
  qg::SimulationForm form = Defaults(qg::kSimNmrdProfile);
  form.models[0].count = "2";  // BPP
  // The inputs stand in the order time, weight, a third parameter, activation energy, but the text
  // writes the weight first: "1,2" goes to BPPW and "1e-9,1e-8" to BPPT. The activation energy is
  // filled in although a field profile must not write it.
  form.models[0].input = {"1e-9,1e-8", "1,2", "", "20000"};
  form.models[4].count = "1";  // Cole-Cole
  // This model uses the third input, which becomes COLEB. BPP above leaves it empty and has no
  // such item.
  form.models[4].input = {"1e-7", "0.5", "0.8", "15000"};
  form.models[2].input = {"1e-6", "3", "", "1"};  // count 0: not written
  const std::string expected =
      "SMPL=Simulated\rEXP=NMRD profile\rEXPT=0\rUSER=\rNOISE=0.01\rNOTES=\rNBLK=1"
      "\rPRVAR=1\rRLXTYP=1\rNBRLX=64\rBRLXINI=1e-3\rBRLXEND=1e3\rROFF=0.25\rBRLXGRD=LOG"
      "\rBPPN=2\rBPPW=1,2\rBPPT=1e-9,1e-8\rCOLEN=1\rCOLEW=0.5\rCOLET=1e-7\rCOLEB=0.8";
  EXPECT_EQ(Text(form), expected);

  // Both choices count from 0 in the form and from 1 in the text, so 1 becomes PRVAR=2 and
  // RLXTYP=2. With the temperature as variable the omega field appears as BRLX, and each model
  // written ends with its activation energies.
  form.variable = 1;
  form.relaxType = 1;
  const std::string temperature =
      "SMPL=Simulated\rEXP=NMRD profile\rEXPT=0\rUSER=\rNOISE=0.01\rNOTES=\rNBLK=1"
      "\rPRVAR=2\rRLXTYP=2\rBRLX=1e6\rNBRLX=64\rBRLXINI=1e-3\rBRLXEND=1e3\rROFF=0.25"
      "\rBRLXGRD=LOG\rBPPN=2\rBPPW=1,2\rBPPT=1e-9,1e-8\rBPPAE=20000\rCOLEN=1\rCOLEW=0.5"
      "\rCOLET=1e-7\rCOLEB=0.8\rCOLEAE=15000";
  EXPECT_EQ(Text(form), temperature);
}

TEST(SimulationText, DwellTimeReadings) {
  struct Case {
    const char* dwell;
    const char* items;
  };
  // SW is 1000000 / DW: 2.5 gives 400000, and 3 gives 333333.3, cut to seven digits. Zero, an
  // empty field and a text that is no number are all read as 1, and DW is written as that 1, not
  // as typed. The surrounding \r make sure that whole items match and that SW directly follows DW.
  const Case cases[] = {
      {"0", "\rDW=1\rSW=1000000\r"},  {"not a number", "\rDW=1\rSW=1000000\r"},
      {"", "\rDW=1\rSW=1000000\r"},   {"2.5", "\rDW=2.5\rSW=400000\r"},
      {"3", "\rDW=3\rSW=333333.3\r"},
  };
  for (const Case& c : cases) {
    qg::SimulationForm form = Defaults(qg::kSimS1P);
    form.text[qg::kSimDwell] = c.dwell;
    EXPECT_NE(Text(form).find(c.items), std::string::npos) << c.dwell;
  }
  // A user's locale with a decimal comma changes no number of the text.
  const locale_t comma = quor_test::CommaLocale();
  // A system without such a locale gives null, and this part is then skipped.
  if (comma) {
    // uselocale changes the calling thread only and returns the locale that was in force, which is
    // needed to go back.
    const locale_t old = uselocale(comma);
    qg::SimulationForm form = Defaults(qg::kSimS1P);
    form.text[qg::kSimDwell] = "2.5";
    const std::string text = Text(form);
    // The old locale must be in force again before the other is freed, since freeing a locale
    // still in use is undefined. The check comes last, so its failure message is formatted in the
    // normal locale.
    uselocale(old);
    freelocale(comma);
    EXPECT_NE(text.find("\rDW=2.5\rSW=400000\r"), std::string::npos) << text;
  }
  // Below 0 the signal would run backwards: no text.
  qg::SimulationForm backwards = Defaults(qg::kSimIRS);
  backwards.text[qg::kSimDwell] = "-6";
  // Filled beforehand to show that a refused build empties the text instead of leaving an earlier
  // one that could be mistaken for its result.
  std::string text = "old";
  EXPECT_FALSE(qg::BuildSimulationText(backwards, &text));
  EXPECT_TRUE(text.empty());
  // An experiment without a signal axis does not read the dwell time.
  backwards.experiment = qg::kSimCPMG;
  // The dwell time is still -6 here; only the experiment has changed.
  EXPECT_TRUE(qg::BuildSimulationText(backwards, &text));
}

TEST(SimulationText, ListsAndNotesBecomeOneItemWhateverTheirLength) {
  qg::SimulationForm form = Defaults(qg::kSimSRS);
  EXPECT_NE(Text(form).find("\rTRLX=0.2,0.02\r"), std::string::npos);
  // A notes text with line breaks of every kind cannot start an item of its own.
  form.text[qg::kSimNotes] = "a\r\nb\rEXP=CPMG\nc";
  // A \r ends an item, so a raw one in the notes would make EXP=CPMG an item of its own and change
  // the experiment. The pair \r\n counts as one break and gives one comma, not two.
  EXPECT_NE(Text(form).find("\rNOTES=a,b,EXP=CPMG,c\r"), std::string::npos);
  // A decay list far longer than a few kilobytes is kept whole, the items after it too.
  std::string times;
  // 3000 values of four characters and a separator make 15000 characters, before the last value,
  // which differs so that a cut at the end would show.
  for (int k = 0; k < 3000; ++k) times += "1e-3\n";
  times += "2e-3";
  form.text[qg::kSimRelaxTimes] = times;
  const std::string text = Text(form);
  std::string expected = "\rTRLX=";
  for (int k = 0; k < 3000; ++k) expected += "1e-3,";
  expected += "2e-3\rWRLX=1.0,2.0\rSRLX=0.0,0.0";
  // Without this check the unsigned subtraction below could wrap round, and substr would throw
  // instead of the test failing with a message.
  ASSERT_GE(text.size(), expected.size());
  // These are the last items of the text, so comparing its tail covers the whole list as well as
  // what follows it.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

TEST(SimulationText, ExperimentNamesAndActivationTable) {
  EXPECT_NE(Text(Defaults(qg::kSimPhantom)).find("\rEXP=Phantom decay\r"), std::string::npos);
  EXPECT_NE(Text(Defaults(qg::kSimSRS)).find("\rEXP=SR/S\r"), std::string::npos);
  // Per experiment, the fields it leaves out (of those up to the relaxation widths).
  using F = qg::SimField;
  // The rows stand in the order of the experiment numbers and are read by index without a range
  // check, so a new experiment needs its row at the matching place.
  const std::vector<std::vector<F>> off = {
      {qg::kSimBlocks, qg::kSimBlockGrid, qg::kSimFrom, qg::kSimTo, qg::kSimRelaxTimes,
       qg::kSimRelaxWeights, qg::kSimRelaxWidths, qg::kSimComponents, qg::kSimEchoDelay,
       qg::kSimPulse},
      {qg::kSimPulse, qg::kSimEchoDelay},
      {qg::kSimPulse, qg::kSimEchoDelay},
      {qg::kSimDwell, qg::kSimDeadTime, qg::kSimExponential, qg::kSimGaussian, qg::kSimDecayTimes,
       qg::kSimDecayWeights, qg::kSimOffsets, qg::kSimBlocks, qg::kSimBlockGrid, qg::kSimFrom,
       qg::kSimTo},
      {qg::kSimEchoDelay},
      {qg::kSimBlockGrid, qg::kSimFrom, qg::kSimTo, qg::kSimRelaxTimes, qg::kSimRelaxWeights,
       qg::kSimRelaxWidths, qg::kSimComponents, qg::kSimEchoDelay, qg::kSimPulse},
      {qg::kSimBaselineIm, qg::kSimB0, qg::kSimPhase, qg::kSimBlockSize, qg::kSimDwell,
       qg::kSimDeadTime, qg::kSimExponential, qg::kSimGaussian, qg::kSimDecayTimes,
       qg::kSimDecayWeights, qg::kSimOffsets, qg::kSimPulse, qg::kSimEchoDelay},
      {qg::kSimBaselineIm,  qg::kSimB0,           qg::kSimPhase,       qg::kSimBlockSize,
       qg::kSimDwell,       qg::kSimDeadTime,     qg::kSimExponential, qg::kSimGaussian,
       qg::kSimDecayTimes,  qg::kSimDecayWeights, qg::kSimOffsets,     qg::kSimPulse,
       qg::kSimEchoDelay,   qg::kSimBaselineRe,   qg::kSimRelaxTimes,  qg::kSimRelaxWeights,
       qg::kSimRelaxWidths, qg::kSimBlocks,       qg::kSimBlockGrid,   qg::kSimFrom,
       qg::kSimTo,          qg::kSimComponents},
  };
  for (u32 e = 0; e < qg::kSimExperimentCount; ++e) {
    for (u32 f = 0; f < qg::kSimFieldCount; ++f) {
      bool expected = true;
      // From omega on the fields belong to the profile experiment alone, so the table need not
      // list them. A field before omega is expected to be active unless its experiment's row names
      // it.
      if (f >= qg::kSimOmega) expected = e == qg::kSimNmrdProfile;
      for (F o : off[e])
        if (o == f) expected = false;
      EXPECT_EQ(qg::SimFieldActive(e, f), expected) << "experiment " << e << " field " << f;
    }
  }
}

}  // namespace gui_dialogs_simulation_text_test
