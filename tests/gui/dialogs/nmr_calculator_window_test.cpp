// The NMR calculator window: conversions for the chosen nuclide checked against the nuclide
// table, the pulse mode's round trip, unknown nuclides, the information outputs (filled as soon
// as the mode is chosen) and the windows going with the program.
#include "gui/dialogs/nmr_calculator_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/gui_session.h"
#include "quor/nuclides.h"

namespace gui_dialogs_nmr_calculator_window_test {

using quor_test::GuiSession;
using quor_test::PickMenu;
namespace qg = quor::gui;

std::vector<Fl_Window*> Calculators() {
  std::vector<Fl_Window*> found;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->label() && std::string(w->label()) == "NMR calculator") found.push_back(w);
  return found;
}

Fl_Window* OpenCalculator() {
  const size_t before = Calculators().size();
  if (!PickMenu("&Utilities/ NMR Calculator")) return nullptr;
  std::vector<Fl_Window*> now = Calculators();
  if (now.size() != before + 1) return nullptr;
  return Fl::first_window();  // the window shown last
}

Fl_Value_Input* Field(Fl_Window* w, int index) {
  return static_cast<Fl_Value_Input*>(w->child(index));
}

// Types value into a value field, as the user's change does.
void Enter(Fl_Window* w, int index, double value) {
  Field(w, index)->value(value);
  Field(w, index)->do_callback();
}

void ChooseMode(Fl_Window* w, int item) {
  auto* mode = static_cast<Fl_Choice*>(w->child(qg::kCalcModeChoice));
  mode->value(item);
  mode->menu()[item].do_callback(mode);
}

void TypeNuclide(Fl_Window* w, const std::string& name) {
  auto* nuclide = static_cast<Fl_Input_Choice*>(w->child(qg::kCalcNuclide));
  nuclide->value(name.c_str());
  nuclide->do_callback();
}

std::string Output(Fl_Window* w, int k) {
  const char* v = static_cast<Fl_Output*>(w->child(qg::kCalcFirstOutput + k))->value();
  return v ? v : "";
}

double GammaHzPerTesla(const char* symbol) {
  const NuclideRecord* n = FindNuclide(symbol);
  return n ? n->gamma * 1e6 : 0.0;  // the table holds MHz/T
}

TEST(NmrCalculator, ConvertsFieldAndFrequencyOfTheChosenNuclideBothWays) {
  GuiSession session;
  session.steps = {
      [&] {
        Fl_Window* w = OpenCalculator();
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(Field(w, qg::kCalcFirstValue)->label(), "Hz");
        EXPECT_STREQ(Field(w, qg::kCalcSecondValue)->label(), "Tesla");
        const double gamma = GammaHzPerTesla("1H");
        ASSERT_GT(gamma, 4e7);
        const double f = 400e6;
        Enter(w, qg::kCalcFirstValue, f);
        const double b0 = Field(w, qg::kCalcSecondValue)->value();
        EXPECT_NEAR(b0, f / gamma, 1e-12 * f / gamma);
        Field(w, qg::kCalcFirstValue)->value(0.0);
        Enter(w, qg::kCalcSecondValue, b0);
        EXPECT_NEAR(Field(w, qg::kCalcFirstValue)->value(), f, 1e-6);
        // A typed nuclide converts with its own ratio.
        const double gamma2 = GammaHzPerTesla("2H");
        ASSERT_GT(gamma2, 0.0);
        TypeNuclide(w, "2H");
        Enter(w, qg::kCalcFirstValue, 61.4e6);
        EXPECT_NEAR(Field(w, qg::kCalcSecondValue)->value(), 61.4e6 / gamma2, 1e-9);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST(NmrCalculator, PulseModeGivesThePulseLengthBackAndUnknownNuclidesShowNaN) {
  GuiSession session;
  session.steps = {
      [&] {
        Fl_Window* w = OpenCalculator();
        ASSERT_NE(w, nullptr);
        Enter(w, qg::kCalcFirstValue, 100e6);
        ChooseMode(w, 1);
        EXPECT_STREQ(Field(w, qg::kCalcFirstValue)->label(), "s");
        EXPECT_EQ(Field(w, qg::kCalcFirstValue)->value(), 0.0);
        EXPECT_EQ(Field(w, qg::kCalcSecondValue)->value(), 0.0);
        const double pw90 = 5e-6;
        Enter(w, qg::kCalcFirstValue, pw90);
        const double b1 = Field(w, qg::kCalcSecondValue)->value();
        // A quarter turn: gamma B1 pw90 = 1/4.
        EXPECT_NEAR(b1, 0.25 / (GammaHzPerTesla("1H") * pw90), 1e-15);
        Field(w, qg::kCalcFirstValue)->value(0.0);
        Enter(w, qg::kCalcSecondValue, b1);
        EXPECT_NEAR(Field(w, qg::kCalcFirstValue)->value(), pw90, 1e-18);
        // Names of any length that the table does not hold.
        for (const std::string& name : {std::string("Xx"), std::string(5000, 'Q'), std::string()}) {
          TypeNuclide(w, name);
          Enter(w, qg::kCalcFirstValue, pw90);
          EXPECT_TRUE(std::isnan(Field(w, qg::kCalcSecondValue)->value())) << name.size();
        }
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST(NmrCalculator, NuclideInfoShowsTheNamedNuclideAtOnceThenEachNuclideTyped) {
  GuiSession session;
  session.steps = {
      [&] {
        Fl_Window* w = OpenCalculator();
        ASSERT_NE(w, nullptr);
        for (int k = 0; k < qg::kCalcOutputCount; ++k)
          EXPECT_FALSE(w->child(qg::kCalcFirstOutput + k)->visible());
        ChooseMode(w, 2);
        EXPECT_FALSE(Field(w, qg::kCalcFirstValue)->visible());
        EXPECT_FALSE(Field(w, qg::kCalcSecondValue)->visible());
        for (int k = 0; k < qg::kCalcOutputCount; ++k)
          EXPECT_TRUE(w->child(qg::kCalcFirstOutput + k)->visible());
        // A fresh window shows the nuclide its field names at once: the proton, Z = A = 1.
        EXPECT_EQ(Output(w, 0), "Name");
        EXPECT_EQ(Output(w, 1), "1H");
        EXPECT_EQ(Output(w, 3), "1");
        EXPECT_EQ(Output(w, 5), "1");
        EXPECT_EQ(Output(w, 10), "Gamma ratio [MHz/T]");
        ASSERT_FALSE(Output(w, 11).empty());
        EXPECT_NEAR(std::stod(Output(w, 11)), GammaHzPerTesla("1H") / 1e6, 1e-9);
        TypeNuclide(w, "13C");
        // The command's text: "Name", the symbol, then nine facts as label and value.
        EXPECT_EQ(Output(w, 0), "Name");
        EXPECT_EQ(Output(w, 1), "13C");
        EXPECT_EQ(Output(w, 2), "Atomic number [Z]");
        EXPECT_EQ(Output(w, 3), "6");
        EXPECT_EQ(Output(w, 4), "Mass number [A]");
        EXPECT_EQ(Output(w, 5), "13");
        EXPECT_EQ(Output(w, 10), "Gamma ratio [MHz/T]");
        EXPECT_NEAR(std::stod(Output(w, 11)), GammaHzPerTesla("13C") / 1e6, 1e-9);
        EXPECT_EQ(Output(w, 18), "Abundance [%]");
        // Back to the conversions: outputs hidden, both fields 0.
        ChooseMode(w, 0);
        EXPECT_FALSE(w->child(qg::kCalcFirstOutput)->visible());
        EXPECT_TRUE(Field(w, qg::kCalcFirstValue)->visible());
        EXPECT_EQ(Field(w, qg::kCalcSecondValue)->value(), 0.0);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST(NmrCalculator, EveryChoiceOpensAFurtherWindowAndAllCloseWithTheProgram) {
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_NE(OpenCalculator(), nullptr);
        ASSERT_NE(OpenCalculator(), nullptr);
        Fl_Window* third = OpenCalculator();
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(Calculators().size(), 3u);
        // One closed by the user goes alone.
        third->do_callback();
        EXPECT_EQ(Calculators().size(), 2u);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(Calculators().empty());
}

// An entry that answers the information request with a text of long fields and more than
// ten rows, and takes that text back on its release; everything else goes to the library.
std::string gLongInfo;
bool gLongInfoReleased = false;

ZqApp* LongInfoEntry(u32 code, ZqApp* app) {
  if (!app || (code != ZQ_CMD_NMR_CALC && code != ZQ_CMD_FREE_RESULT)) return LibCommand(code, app);
  const auto* request = reinterpret_cast<const ZqNmrCalcRequest*>(app->argument);
  if (code == ZQ_CMD_NMR_CALC && request && request->mode == ZQ_NMR_NUCLIDE_INFO) {
    app->status = ZQ_OK;
    app->result = reinterpret_cast<uintptr_t>(gLongInfo.c_str());
    return app;
  }
  const auto* released = reinterpret_cast<const char* const*>(app->argument);
  if (code == ZQ_CMD_FREE_RESULT && released && *released == gLongInfo.c_str()) {
    gLongInfoReleased = true;
    app->status = ZQ_OK;
    return app;
  }
  return LibCommand(code, app);
}

TEST(NmrCalculator, InfoFieldsAreCutTo99CharactersAndTenRows) {
  gLongInfo.clear();
  for (int k = 0; k < 24; ++k) gLongInfo += std::string(150, char('a' + k)) + "\t";
  gLongInfo += "last";
  GuiSession session;
  session.steps = {
      [&] {
        Fl_Window* w = OpenCalculator();
        ASSERT_NE(w, nullptr);
        ChooseMode(w, 2);
        TypeNuclide(w, "1H");
        for (int k = 0; k < qg::kCalcOutputCount; ++k)
          EXPECT_EQ(Output(w, k), std::string(99, char('a' + k))) << k;
        EXPECT_TRUE(gLongInfoReleased);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(LongInfoEntry), 0);
}

}  // namespace gui_dialogs_nmr_calculator_window_test
