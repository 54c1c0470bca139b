// The script writer as a function of the setup dialog's contents and the zone layout: the lines
// of every step code and plot kind, the alerts, the checks of typed fields, and the buffers.
#include "gui/dialogs/script_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gui/pages/canvas.h"

namespace gui_dialogs_script_writer_test {

using namespace quor::gui;

using Edits = std::vector<std::pair<SetupKey, const char*>>;

// Edits are applied in order on top of the default snapshot, so a key listed twice keeps its last
// text and a key not listed keeps its default. The expected lines in the tables below therefore
// also pin the defaults: a changed default breaks rows that never name that key.
SetupSnapshot SetupWith(const Edits& edits) {
  SetupSnapshot s = DefaultSetupSnapshot();
  for (const auto& e : edits) s.text[e.first] = e.second;
  return s;
}

// The three facts about the loaded zones that ScriptContext takes besides the setup. They are
// plain numbers, so the writer can be tested without loading any data.
struct Layout {
  u64 zones;
  u64 blocks;  // of the canvas's zone
  // True in the layouts whose profile steps are expected to target level 2, false in those
  // expected to target level 1 or, without zones, level 0.
  bool zone0Blocks;
};
constexpr Layout kBlocks4{5, 4, true};  // zone of 4 blocks among 5 zones of blocks
// Needed for step code 50 alone: with exactly one block it writes the promote line (#QARRAY, 7)
// where several blocks give a build line (#QARRAY, 1 or 4).
constexpr Layout kOneBlock{5, 1, true};
constexpr Layout kCurves{5, 0, false};  // zones that are relaxation curves
// Rows with this layout use zone 0 in the canvas id, as there is no zone to point at.
constexpr Layout kNoZones{0, 0, false};

// One row of a table: ExpectCases turns the edits into a setup, the layout into a context and
// kind, zone and block into a canvas id, then compares the composed step with text and alert.
struct StepCase {
  const char* what;
  u32 code;
  // The plot kind matters as much as the code: it picks which group of setup fields is read (kTd
  // or kRlx) and how the target is written.
  u32 kind;
  u64 zone, block;
  Layout layout;
  Edits edits;
  const char* text;   // the lines, written from the step language's templates
  const char* alert;  // the alert, "" for none
};

// The checks are EXPECT and carry the row's description, so one failing row is reported by name
// and the rest of the table still runs.
void ExpectCases(const std::vector<StepCase>& cases) {
  for (const StepCase& c : cases) {
    const SetupSnapshot setup = SetupWith(c.edits);
    // The context holds a pointer to the setup, not a copy, so the setup has to be a named object
    // that outlives the compose call.
    ScriptContext context{&setup, c.layout.zones, c.layout.blocks, c.layout.zone0Blocks};
    const ScriptStepText step =
        ComposeScriptStep(context, ZQ_CANVAS_ID(c.kind, c.zone, c.block), c.code);
    EXPECT_EQ(step.text, c.text) << c.what;
    EXPECT_EQ(step.alert, c.alert) << c.what;
    // Holds for rows with an alert too. Alerts such as "No blocks available" come from the layout
    // or the step code, while fieldError is kept for typed text that was refused.
    EXPECT_FALSE(step.fieldError) << c.what;
  }
}

// Signals target 0z3. A relaxation curve is 1z3 when its zone has blocks and 0z3 when the zone is
// itself a curve. Each kind reads only its own fields: the curve cut with kRlxCutFrom 5 and
// kTdCutFrom 9 must give 5. Blanks around a number are dropped, and an empty field leaves its
// parameter empty instead of falling back to a default.
TEST(ScriptWriter, PointStepsByPlotKind) {
  // The zero filling choice is an index, not a size. Index 0 writes nothing, index 1 writes the
  // pair 1, 0 for doubling, and the higher ones write 0 and a power of two: index 2 gives 4, index
  // 12 gives 4096. Codes 12 and 110 give neither text nor alert, so a caller can't tell an unknown
  // code from a step with nothing to do.
  ExpectCases({
      {"remove first point, signals",
       1,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#WINDOW, 1, 0, 0z3, , 1, -1\r\n",
       ""},
      {"remove first point, curve of a zone of blocks",
       1,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {},
       "#WINDOW, 1, 0, 1z3, , 1, -1\r\n",
       ""},
      {"cut, curve of a zone without blocks",
       2,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kCurves,
       {},
       "#WINDOW, 1, 0, 0z3, , 0, -1\r\n",
       ""},
      {"cut, curve of a zone with blocks",
       2,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {{kRlxCutFrom, "5"}, {kRlxCutTo, "40"}, {kTdCutFrom, "9"}},
       "#WINDOW, 1, 0, 1z3, , 5, 40\r\n",
       ""},
      {"cut, signals",
       2,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {{kTdCutFrom, "2"}, {kRlxCutFrom, "9"}},
       "#WINDOW, 1, 0, 0z3, , 2, -1\r\n",
       ""},
      {"cut, a field typed with blanks around",
       2,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {{kTdCutFrom, " 7 "}},
       "#WINDOW, 1, 0, 0z3, , 7, -1\r\n",
       ""},
      {"cut, an empty field stays empty",
       2,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {{kTdCutFrom, ""}},
       "#WINDOW, 1, 0, 0z3, , , -1\r\n",
       ""},
      {"reduction, signals",
       3,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#WINDOW, 5, 0, 0z3, , 0, -1, 2, 0\r\n",
       ""},
      {"reduction, curve",
       3,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {{kRlxReductFrom, "10"}, {kRlxReductFac, "3"}},
       "#WINDOW, 5, 0, 1z3, , 10, -1, 3, 0\r\n",
       ""},
      {"zero filling \"Current\"",
       4,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kZeroFillPar, "0"}},
       "",
       ""},
      {"zero filling \"Double\"",
       4,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kZeroFillPar, "1"}},
       "#ZEROFILL, 1, 0, 0z3, , 1, 0\r\n",
       ""},
      {"zero filling \"4\"",
       4,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kZeroFillPar, "2"}},
       "#ZEROFILL, 1, 0, 0z3, , 0, 4\r\n",
       ""},
      {"zero filling \"4096 (4K)\"",
       4,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kZeroFillPar, "12"}},
       "#ZEROFILL, 1, 0, 0z3, , 0, 4096\r\n",
       ""},
      {"interpolation", 5, ZQ_PLOT_CONCATENATED, 3, 0, kBlocks4, {}, "", "Not implemented"},
      {"group delay, no line end",
       9,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#GROUPDELAY, 1, 0, 0z3",
       ""},
      {"derivative, signals",
       31,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {},
       "#DERIVATIVE, 1, 0, 0z3, , 0, -1, 1\r\n",
       ""},
      {"derivative, curve: nothing", 31, ZQ_PLOT_RELAXATION, 3, 0, kBlocks4, {}, "", ""},
      {"derivative, ILT: nothing", 31, ZQ_PLOT_DISTRIBUTION, 3, 0, kBlocks4, {}, "", ""},
      {"Fourier transform",
       40,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#FOURIER, 1, 0, 0z3, ,1\r\n",
       ""},
      {"extraction is no step", 110, ZQ_PLOT_SIGNAL, 3, 0, kBlocks4, {}, "", ""},
      {"an unknown code", 12, ZQ_PLOT_SIGNAL, 3, 0, kBlocks4, {}, "", ""},
  });
}

// Typed numbers are checked but copied as typed: "1e3" stays 1e3 and does not become 1000. Alerts
// are compared exactly, so the full stop in "Not implemented." matters here, while interpolation
// (code 5) expects the same words without it.
TEST(ScriptWriter, NormalizeAndDenoising) {
  // Denoising a spectrum differs from denoising signals only in the target, where 3 becomes 3e.
  // Normalizing signals goes to 1z3 with 9 as second parameter, but a curve without blocks gets
  // 0z3 and 0.
  ExpectCases({
      {"normalize, signals",
       10,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {{kTdNormScale, "2.5"}},
       "#NORMALIZE, 1, 9, 1z3, , 2.5\r\n",
       ""},
      {"normalize, multiblock",
       10,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#NORMALIZE, 1, 9, 1z3, , 1\r\n",
       ""},
      {"normalize, curve without blocks",
       10,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kCurves,
       {{kRlxNormScale, "1e3"}},
       "#NORMALIZE, 1, 0, 0z3, , 1e3\r\n",
       ""},
      {"normalize, spectrum", 10, ZQ_PLOT_SPECTRUM, 3, 0, kBlocks4, {}, "", "Not implemented."},
      {"denoising, signals",
       20,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#DENOISING, 1, 0, 0z3, , 0, -1, 17, 3\r\n",
       ""},
      {"denoising, spectrum",
       20,
       ZQ_PLOT_SPECTRUM,
       3,
       0,
       kBlocks4,
       {},
       "#DENOISING, 1, 0, 0z3e, , 0, -1, 17, 3\r\n",
       ""},
      {"denoising, curve",
       20,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {{kRlxDenoisNp, "21"}, {kRlxDenoisOrd, "2"}},
       "#DENOISING, 1, 0, 1z3, , 0, -1, 21, 2\r\n",
       ""},
  });
}

// One step code can write several lines, in a fixed order that does not depend on the order of the
// edits: kDoApoVesk, then exponential and Gaussian, then sinc. Exponential and Gaussian together
// share one line with the Gaussian parameter first, so exponential 3 and Gaussian 7 end in "7, 3".
// Four checks thus give three lines.
TEST(ScriptWriter, ApodizationLinesInOrder) {
  // The comparison is exact down to the blanks: the Gaussian line has "0, -1" where the others
  // have "0,-1".
  ExpectCases({
      {"no check set", 11, ZQ_PLOT_CONCATENATED, 3, 0, kBlocks4, {}, "", ""},
      {"exponential and Gaussian: one line, Gaussian first",
       11,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kDoApoExp, "1"}, {kApoExpPar, "3"}, {kDoApoGauss, "1"}, {kApoGaussPar, "7"}},
       "#APODIZE, 5, 0, 0z3, , 0,-1, 7, 3\r\n",
       ""},
      {"exponential alone",
       11,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kDoApoExp, "1"}, {kApoExpPar, "2"}},
       "#APODIZE, 1, 0, 0z3, , 0,-1, 2\r\n",
       ""},
      {"Gaussian alone",
       11,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kDoApoGauss, "1"}, {kApoGaussPar, "5"}},
       "#APODIZE, 4, 0, 0z3, , 0, -1, 5\r\n",
       ""},
      {"every check",
       11,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kDoApoVesk, "1"},
        {kDoApoExp, "1"},
        {kApoExpPar, "2"},
        {kDoApoGauss, "1"},
        {kApoGaussPar, "5"},
        {kDoApoSinc, "1"},
        {kApoSincPar, "6"}},
       "#APODIZE, 2, 9, 1z3, , 0,-1, 4\r\n"
       "#APODIZE, 5, 0, 0z3, , 0,-1, 5, 2\r\n"
       "#APODIZE, 6, 0, 0z3, , 0,-1, 6\r\n",
       ""},
  });
}

// In auto mode the reference choice sets the second parameter and the level of the target. Choices
// 0 and 1 both give 0 and 0z3 and differ only in the last number, the sign flag. Choices 2, 3 (the
// default) and 4 give 3, 5 and 9 with 1z3.
TEST(ScriptWriter, PhasingModesAndReferenceBlocks) {
  // Modes 2 and 3 leave #PHASOR for #FUNCTION. Mode 2 writes function 2 and mode 3 function 4, and
  // kDoRegPhase adds one, so mode 3 with the regularized phase gives 5.
  ExpectCases({
      {"auto, reference None",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorRef, "0"}},
       "#PHASOR, 1, 0, 0z3, , 0, 20, 2, 0\r\n",
       ""},
      {"auto, None (with sign)",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorRef, "1"}},
       "#PHASOR, 1, 0, 0z3, , 0, 20, 2, 1\r\n",
       ""},
      {"auto, First",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorRef, "2"}, {kPhasorNc, "3"}},
       "#PHASOR, 1, 3, 1z3, , 0, 20, 3, 0\r\n",
       ""},
      {"auto, Last (the default)",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {},
       "#PHASOR, 1, 5, 1z3, , 0, 20, 2, 0\r\n",
       ""},
      {"auto, Strongest",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorRef, "4"}, {kPhasorFrom, "4"}, {kPhasorTo, "-1"}, {kPhasorNc, "1"}},
       "#PHASOR, 1, 9, 1z3, , 4, -1, 1, 0\r\n",
       ""},
      {"manual",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorMode, "1"}, {kTdPhReceiver, "45"}, {kTdPhOffset, "1.5"}, {kTdPhDrift, "-0.25"}},
       "#PHASOR, 2, 1, 1z3, , 45, 1.5, -0.25\r\n",
       ""},
      {"magnitude and phase",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorMode, "2"}},
       "#FUNCTION, 2, 0, 0z3, , 0, -1\r\n",
       ""},
      {"magnitude and regularized phase",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorMode, "2"}, {kDoRegPhase, "1"}},
       "#FUNCTION, 3, 0, 0z3, , 0, -1\r\n",
       ""},
      {"power and phase",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorMode, "3"}},
       "#FUNCTION, 4, 0, 0z3, , 0, -1\r\n",
       ""},
      {"power and regularized phase",
       13,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kPhasorMode, "3"}, {kDoRegPhase, "1"}},
       "#FUNCTION, 5, 0, 0z3, , 0, -1\r\n",
       ""},
  });
}

// The block count decides what code 50 does: several blocks build a curve, one block is promoted,
// none gives an alert and no line. Signal fits name a single block (0z3b1), unlike the other
// signal steps, which address the whole zone.
TEST(ScriptWriter, RelaxationCurvesAndFits) {
  // The signal fit model is an index that sets both the function and the component count. Model 0
  // is auto and writes -1, models 1 and 4 write 1 and 4 components, and 9 and 10 switch to
  // functions 5 and 6 with one component. The complex flag turns function 3 into 4. The pulse
  // calibration line writes its range end as 4294967295, which is -1 taken as an unsigned 32-bit
  // number.
  ExpectCases({
      {"build, several blocks",
       50,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {},
       "#QARRAY, 1, 0, 1z3, , 0, -1\r\n",
       ""},
      {"build, Savitsky-Golay on the magnitude",
       50,
       ZQ_PLOT_CONCATENATED,
       3,
       0,
       kBlocks4,
       {{kRelaxMode, "1"}, {kRelaxTarget, "1"}, {kRelaxFrom, "2"}, {kRelaxTo, "30"}},
       "#QARRAY, 4, 512, 1z3, , 2, 30\r\n",
       ""},
      {"promote, one block",
       50,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kOneBlock,
       {},
       "#QARRAY, 7, 0, 1z3, , 0\r\n",
       ""},
      {"build, no blocks", 50, ZQ_PLOT_SIGNAL, 3, 0, kCurves, {}, "", "No blocks available"},
      {"calibrate pulses",
       51,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {},
       "#CALIBPULSE, 2, 0, 1z3, , 0, 4294967295\r\n",
       ""},
      {"continuous ILT, ZqILT",
       60,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {},
       "#ILT, 1, 0, 1z3, , 0, -1, 128, , , 0.01, 0.25, 50000, 0\r\n",
       ""},
      {"continuous ILT, truncated SVD on a curve",
       60,
       ZQ_PLOT_DISTRIBUTION,
       3,
       0,
       kCurves,
       {{kIltMode, "0"}, {kIltNcomp, "64"}, {kIltPar1, "1e-3"}},
       "#ILT, 2, 0, 0z3, , 0, -1, 64, , , 1e-3, 0.25, 50000, 0\r\n",
       ""},
      {"signal fit, monoexponential (the default)",
       70,
       ZQ_PLOT_SIGNAL,
       3,
       1,
       kBlocks4,
       {},
       "#FIT, 3, 0, 0z3b1, , 0, -1, 1\r\n",
       ""},
      {"signal fit, auto",
       70,
       ZQ_PLOT_SIGNAL,
       3,
       1,
       kBlocks4,
       {{kTdFitModel, "0"}},
       "#FIT, 3, 0, 0z3b1, , 0, -1, -1\r\n",
       ""},
      {"signal fit, 4-exponential complex",
       70,
       ZQ_PLOT_SIGNAL,
       3,
       0,
       kBlocks4,
       {{kTdFitModel, "4"}, {kTdFitComplex, "1"}, {kTdFitFrom, "1"}, {kTdFitTo, "50"}},
       "#FIT, 4, 0, 0z3b0, , 1, 50, 4\r\n",
       ""},
      {"signal fit, Gaussian",
       70,
       ZQ_PLOT_SIGNAL,
       3,
       2,
       kBlocks4,
       {{kTdFitModel, "9"}},
       "#FIT, 5, 0, 0z3b2, , 0, -1, 1\r\n",
       ""},
      {"signal fit, Gaussian + exponential",
       70,
       ZQ_PLOT_SIGNAL,
       3,
       2,
       kBlocks4,
       {{kTdFitModel, "10"}},
       "#FIT, 6, 0, 0z3b2, , 0, -1, 1\r\n",
       ""},
      {"discrete ILT, auto",
       71,
       ZQ_PLOT_RELAXATION,
       3,
       0,
       kBlocks4,
       {},
       "#FIT, 3, 0, 1z3, , 0, -1, -1\r\n",
       ""},
      {"discrete ILT, 2-exponential on a curve",
       71,
       ZQ_PLOT_DISTRIBUTION,
       3,
       0,
       kCurves,
       {{kRlxFitModel, "2"}},
       "#FIT, 3, 0, 0z3, , 0, -1, 2\r\n",
       ""},
  });
}

// These steps address the profile as a whole, so the target is a bare level: 2 over zones of
// blocks, 1 over curves, 0 without zones. Only code 75 refuses to run without zones; 72 and 77
// still write a line with target 0. None of these lines carries a line end.
TEST(ScriptWriter, ProfileSteps) {
  // The profile fit line ends in one model number per component: 1 for BPP, 3 for Lorentz, 6 for
  // Cole, 7 for Aquaions. Two Cole components and one Aquaions give "6,6,7". Before them come the
  // rate type, the offset flag and the offset, which is written even when the flag is 0.
  ExpectCases({
      {"profile fit, BPP of one component (the defaults)",
       72,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kBlocks4,
       {},
       "#FIT, 11, 0, 2, , 0, -1, 1, 1, 0.25,1",
       ""},
      {"profile fit, BPP of two and Lorentz of one",
       72,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kBlocks4,
       {{kFfcBPPN, "2"}, {kFfcDoLorentz, "1"}, {kFfcLorentzN, "1"}},
       "#FIT, 11, 0, 2, , 0, -1, 1, 1, 0.25,1,1,3",
       ""},
      {"profile fit, R2 without offset over curves",
       72,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kCurves,
       {{kFfcFitRType, "1"},
        {kFfcDoFitOffset, "0"},
        {kFfcDoBPP, "0"},
        {kFfcDoCole, "1"},
        {kFfcColeN, "2"},
        {kFfcDoAquaions, "1"},
        {kFfcAquaionsN, "1"}},
       "#FIT, 11, 0, 1, , 0, -1, 2, 0, 0.25,6,6,7",
       ""},
      {"profile fit without zones",
       72,
       ZQ_PLOT_FIELD_PROFILE,
       0,
       0,
       kNoZones,
       {},
       "#FIT, 11, 0, 0, , 0, -1, 1, 1, 0.25,1",
       ""},
      {"profile without zones",
       75,
       ZQ_PLOT_FIELD_PROFILE,
       0,
       0,
       kNoZones,
       {},
       "",
       "No zones available"},
      {"profile over the default zones",
       75,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kBlocks4,
       {},
       "#FFCPROFILE, 1, 0, 2, , -1",
       ""},
      {"multiply by omega without zones",
       77,
       ZQ_PLOT_FIELD_PROFILE,
       0,
       0,
       kNoZones,
       {},
       "#FUNCTION, 7, 0, 0, , 0, -1",
       ""},
      {"multiply by omega over zones of blocks",
       77,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kBlocks4,
       {},
       "#FUNCTION, 7, 0, 2, , 0, -1",
       ""},
      {"multiply by omega over curves",
       77,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kCurves,
       {},
       "#FUNCTION, 7, 0, 1, , 0, -1",
       ""},
  });
}

TEST(ScriptWriter, ProfileOverChosenZonesByTemperature) {
  // kFfcDoAuto has to be off for the zone rows to count. The fit model 2 shows up as the first
  // number after the empty parameter; with the default model that place holds -1.
  SetupSnapshot setup = SetupWith({{kFfcDoAuto, "0"}, {kRlxFitModel, "2"}});
  setup.profileVariable = 1;
  // One flag per zone, with the zone's index as its position, so the list is as long as the
  // context's zone count of 5.
  setup.profileZoneRows = {true, false, true, true, false};
  const ScriptContext context{&setup, 5, 0, false};
  const ScriptStepText step =
      ComposeScriptStep(context, ZQ_CANVAS_ID(ZQ_PLOT_TEMPERATURE_PROFILE, 5, 0), 75);
  // The first 2 after the empty parameter is the fit model. The rest are the indices of the rows
  // set to true, counted from 0: rows 0, 2 and 3 give "0,2,3".
  EXPECT_EQ(step.text, "#FFCPROFILE, 2, 0, 1, , 2,0,2,3");
  // With " Default" set the rows are not read.
  setup.text[kFfcDoAuto] = "1";
  // The context points at the setup, so it sees the edited text without being built again. The
  // rows are still set, which shows that the flag alone drops them from the line.
  EXPECT_EQ(ComposeScriptStep(context, ZQ_CANVAS_ID(ZQ_PLOT_TEMPERATURE_PROFILE, 5, 0), 75).text,
            "#FFCPROFILE, 2, 0, 1, , 2");
}

// Signals and spectra name zone and block, both counted from 0, so the second block of zone 2 is
// 0z2b1. A trailing e is added for a spectrum, an ILT and a VT profile. Report lines have no line
// end, and the multiblock plot leaves the target empty, so its line stops after the comma and
// blank.
TEST(ScriptWriter, ReportTargetsByPlotKind) {
  const Layout zoneOf4{5, 4, true};
  ExpectCases({
      {"blocks, second block of zone 2",
       91,
       ZQ_PLOT_SIGNAL,
       2,
       1,
       zoneOf4,
       {},
       "#REPORT, 1, 0, 0z2b1",
       ""},
      {"spectrum", 91, ZQ_PLOT_SPECTRUM, 2, 1, zoneOf4, {}, "#REPORT, 1, 0, 0z2b1e", ""},
      {"curve of a zone with blocks",
       91,
       ZQ_PLOT_RELAXATION,
       2,
       0,
       zoneOf4,
       {},
       "#REPORT, 1, 0, 1z2",
       ""},
      {"ILT of a zone without blocks",
       91,
       ZQ_PLOT_DISTRIBUTION,
       2,
       0,
       kCurves,
       {},
       "#REPORT, 1, 0, 0z2e",
       ""},
      {"VF profile over zones of blocks",
       91,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kBlocks4,
       {},
       "#REPORT, 1, 0, 2",
       ""},
      // Over zones that are curves the data set is level 1: a report of level 2 would find no
      // node and fail.
      {"VF profile over curves",
       91,
       ZQ_PLOT_FIELD_PROFILE,
       5,
       0,
       kCurves,
       {},
       "#REPORT, 1, 0, 1",
       ""},
      {"VT profile over curves",
       91,
       ZQ_PLOT_TEMPERATURE_PROFILE,
       5,
       0,
       kCurves,
       {},
       "#REPORT, 1, 0, 1e",
       ""},
      {"VF profile without zones",
       91,
       ZQ_PLOT_FIELD_PROFILE,
       0,
       0,
       kNoZones,
       {},
       "#REPORT, 1, 0, 0",
       ""},
      {"VT profile", 91, ZQ_PLOT_TEMPERATURE_PROFILE, 5, 0, kBlocks4, {}, "#REPORT, 1, 0, 2e", ""},
      {"VT profile without zones",
       91,
       ZQ_PLOT_TEMPERATURE_PROFILE,
       0,
       0,
       kNoZones,
       {},
       "#REPORT, 1, 0, 0e",
       ""},
      {"multiblock: empty target",
       91,
       ZQ_PLOT_CONCATENATED,
       2,
       0,
       zoneOf4,
       {},
       "#REPORT, 1, 0, ",
       ""},
  });
}

// A field's text goes into the script only as one number of its kind; anything else stops the
// step with an alert that names the field, so no typed text can add parameters or steps.
TEST(ScriptWriter, TypedFieldsThatAreNoNumberStopTheStep) {
  // A canvas kind and code that make the writer read the field, and a text that the field must
  // refuse. A row whose step never reads its key would compose normally and fail the test.
  struct BadField {
    u32 code;
    u32 kind;
    SetupKey key;
    const char* text;
  };
  // The integer fields refuse fractions, a sign without digits and values outside 32 bits, such as
  // 3000000000. The reduction factor also refuses a minus, which the cut limits accept. The rows
  // with nan and 0x10 matter because strtod takes both as numbers, so a check built on it alone
  // would let them through.
  const BadField cases[] = {
      {2, ZQ_PLOT_SIGNAL, kTdCutTo, "5\r\n#FIT, 1, 0, 0"},
      {2, ZQ_PLOT_SIGNAL, kTdCutTo, "-1, 7"},
      {2, ZQ_PLOT_SIGNAL, kTdCutFrom, "1.5"},
      {2, ZQ_PLOT_SIGNAL, kTdCutFrom, "abc"},
      {2, ZQ_PLOT_SIGNAL, kTdCutFrom, "-"},
      {2, ZQ_PLOT_SIGNAL, kTdCutFrom, "3000000000"},
      {3, ZQ_PLOT_SIGNAL, kTdReductFac, "-2"},
      {10, ZQ_PLOT_SIGNAL, kTdNormScale, "2,5"},
      {10, ZQ_PLOT_SIGNAL, kTdNormScale, "1e"},
      {10, ZQ_PLOT_SIGNAL, kTdNormScale, "."},
      {10, ZQ_PLOT_RELAXATION, kRlxNormScale, "nan"},
      {60, ZQ_PLOT_RELAXATION, kIltPar3, "50000 #REPORT"},
      {13, ZQ_PLOT_CONCATENATED, kTdPhDrift, "0x10"},
      {72, ZQ_PLOT_FIELD_PROFILE, kFfcOffset, "0.25,1,1"},
  };
  for (const BadField& c : cases) {
    Edits edits{{c.key, c.text}};
    // The drift is read only in manual phasing. In the default auto mode the bad text would go
    // unnoticed and a valid #PHASOR line would come out.
    if (c.key == kTdPhDrift) edits.push_back({kPhasorMode, "1"});
    const SetupSnapshot setup = SetupWith(edits);
    const ScriptContext context{&setup, 5, 4, true};
    const ScriptStepText step = ComposeScriptStep(context, ZQ_CANVAS_ID(c.kind, 3, 0), c.code);
    // The whole step is dropped, not just the bad parameter, so no half-made line can reach the
    // script.
    EXPECT_EQ(step.text, "") << c.text;
    EXPECT_TRUE(step.fieldError) << c.text;
    // The setup key doubles as the index into kSetupKeys, so the two must stay in the same order
    // for the alert to name the right field.
    EXPECT_NE(step.alert.find(kSetupKeys[c.key].key), std::string::npos)
        << c.text << ": " << step.alert;
  }
  // The limits of the kinds still pass.
  const SetupSnapshot setup = SetupWith({{kTdCutFrom, "-2147483648"}, {kTdCutTo, "+2147483647"}});
  const ScriptContext context{&setup, 5, 4, true};
  // Both ends of the signed 32-bit range are accepted, and the plus sign survives because the
  // typed text itself goes into the line.
  EXPECT_EQ(ComposeScriptStep(context, ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 3, 0), 2).text,
            "#WINDOW, 1, 0, 0z3, , -2147483648, +2147483647\r\n");
}

// The writer reads and writes numbers the same way under a decimal-comma locale.
TEST(ScriptWriter, NumbersDoNotFollowTheLocale) {
  // Copied into a string because setlocale returns a pointer to storage that the next call may
  // overwrite.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The name of the same locale is spelled differently between systems, so both are tried. A
  // failed setlocale changes nothing, so the skip has no locale to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no decimal-comma locale installed";
  const SetupSnapshot good = SetupWith({{kTdNormScale, "2.5"}});
  const SetupSnapshot comma = SetupWith({{kTdNormScale, "2,5"}});
  const ScriptContext a{&good, 5, 4, true}, b{&comma, 5, 4, true};
  // All three steps are composed while the comma locale is active. With locale-dependent parsing
  // the results would swap: 2.5 would stop at the point and 2,5 would be read whole.
  const ScriptStepText okStep = ComposeScriptStep(a, ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 3, 0), 10);
  const ScriptStepText badStep = ComposeScriptStep(b, ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 3, 0), 10);
  const ScriptStepText zeroFill =
      ComposeScriptStep(ScriptContext{&good, 5, 4, true}, ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 3, 0), 40);
  // The locale belongs to the whole process, so it is put back before the results are checked and
  // before any other test runs.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(okStep.text, "#NORMALIZE, 1, 9, 1z3, , 2.5\r\n");
  EXPECT_NE(badStep.alert, "");
  EXPECT_EQ(zeroFill.text, "#FOURIER, 1, 0, 0z3, ,1\r\n");
}

// A step is appended whole or not at all: a buffer without room for it keeps its text.
TEST(ScriptWriter, BuffersAreNeverCut) {
  // Two checks give a step of two lines, which lets the test tell a step cut between its lines
  // from one refused whole.
  const SetupSnapshot setup = SetupWith({{kDoApoExp, "1"}, {kDoApoSinc, "1"}});
  const ScriptContext context{&setup, 5, 4, true};
  const u64 id = ZQ_CANVAS_ID(ZQ_PLOT_CONCATENATED, 3, 0);
  const std::string lines =
      "#APODIZE, 1, 0, 0z3, , 0,-1, 1\r\n"
      "#APODIZE, 6, 0, 0z3, , 0,-1, 1\r\n";
  // Exactly the line that step code 40 writes for this canvas, so it serves both as hand-placed
  // text and, further down, as the expected result of an append.
  const std::string head = "#FOURIER, 1, 0, 0z3, ,1\r\n";

  // Exactly enough room: 25 characters of head, 64 of lines and one for the terminating zero, 90
  // in all. The x filling keeps a missing terminator from being hidden by zeros already there.
  std::vector<char> exact(head.size() + lines.size() + 1, 'x');
  // The extra byte copies the terminator. The call is given only the buffer and its capacity, so
  // the zero is what marks where the existing text ends.
  std::memcpy(exact.data(), head.c_str(), head.size() + 1);
  ScriptAppendOutcome outcome;
  // Stale values on purpose: a successful append has to clear both, so an outcome can be used
  // again from call to call.
  outcome.alert = "old";
  outcome.noRoom = true;
  // The return value counts the appended characters without the terminator: 64 here, not 65.
  EXPECT_EQ(AppendScriptStep(context, id, exact.data(), exact.size(), 11, &outcome), lines.size());
  EXPECT_FALSE(outcome.noRoom);
  EXPECT_EQ(outcome.alert, "");
  EXPECT_EQ(std::string(exact.data()), head + lines);

  // One byte less, 89: all the characters would fit but the terminator would not, and that already
  // counts as no room.
  std::vector<char> short1(head.size() + lines.size(), 'x');
  std::memcpy(short1.data(), head.c_str(), head.size() + 1);
  EXPECT_EQ(AppendScriptStep(context, id, short1.data(), short1.size(), 11, &outcome), 0u);
  EXPECT_TRUE(outcome.noRoom);
  // The first of the two lines would have fitted on its own, yet nothing of the step is written
  // and the head stays terminated.
  EXPECT_EQ(std::string(short1.data()), head);

  // No buffer is not the same as a full one: nothing is appended, and noRoom, left true by the
  // call before, goes back to false. A caller that grows its buffer on noRoom would therefore not
  // retry here.
  EXPECT_EQ(AppendScriptStep(context, id, nullptr, 100, 11, &outcome), 0u);
  EXPECT_FALSE(outcome.noRoom);

  // The growing buffer doubles until the step fits, and keeps what it held.
  ScriptBuffer buffer(16);
  // The head needs 26 bytes with its terminator, so the capacity of 16 doubles once to 32. The
  // outcome may be null when the caller does not want it.
  EXPECT_EQ(buffer.Append(context, id, 40, nullptr), head.size());
  EXPECT_EQ(buffer.Append(context, id, 11, nullptr), lines.size());
  EXPECT_EQ(std::string(buffer.Text()), head + lines);
  // After both appends 90 bytes are needed, so 32 went through 64 to 128.
  EXPECT_EQ(buffer.Capacity(), 128u);
  // The capacity expected afterwards is 256, twice the former 128, so callers must not take the
  // argument as the size they will get. The text has to survive the growth.
  buffer.Reserve(2048);
  EXPECT_EQ(buffer.Capacity(), 256u);
  EXPECT_EQ(std::string(buffer.Text()), head + lines);
}

}  // namespace gui_dialogs_script_writer_test
