// The Simulation window inside the running program: its defaults, the fields each experiment
// uses, and data sets simulated from it.
#include "gui/dialogs/simulation_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/canvas_pixels.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/simulation_texts.h"

namespace gui_dialogs_simulation_dialog_test {

namespace qg = quor::gui;
using quor_test::GuiSession;
using quor_test::kS1PDefaults;

qg::SimulationWidgets& Table() { return qg::SimulationTable(); }

// EXPECT_TRUE does not stop the test, so after a refused build the caller still gets the text as
// the builder left it and compares that.
std::string DialogText() {
  std::string text;
  EXPECT_TRUE(qg::BuildSimulationText(qg::ReadSimulationForm(), &text));
  return text;
}

// In FLTK value() selects an entry without calling the widget's callback. The callback is what
// adapts the fields to the experiment, so it has to be called by hand as a user's click would.
void ChooseExperiment(u32 e) {
  Table().experiment->value(static_cast<int>(e));
  Table().experiment->do_callback();
}

// The cast is unchecked, so field must name a widget that really is an Fl_Input, not a choice.
void SetText(u32 field, const char* text) {
  static_cast<Fl_Input*>(Table().field[field])->value(text);
}

// Recent files are recognised by their callback. The menu array also holds the end marks of its
// submenus, whose label is null, so these are passed over.
size_t RecentItems() {
  Fl_Menu_Bar* bar = qg::Gui().menuBar;
  size_t n = 0;
  for (int k = 0; k < bar->size(); ++k)
    if (bar->menu()[k].label() && bar->menu()[k].callback() == qg::OpenRecentFile) ++n;
  return n;
}

using SimulationDialog = quor_test::FreshConfigTest;

TEST_F(SimulationDialog, DefaultsGiveTheExampleTextAndEachExperimentActivatesItsFields) {
  GuiSession session;
  // A failed ASSERT leaves only the lambda it stands in. Checked() as the last statement of a step
  // is therefore reached only when no ASSERT of that step failed.
  session.steps = {
      [&] {
        // The window exists before it is first asked for and is merely hidden; the menu item shows
        // it.
        ASSERT_NE(Table().window, nullptr);
        EXPECT_FALSE(Table().window->shown());
        ASSERT_TRUE(quor_test::PickMenu("&Data/ Simulation..."));
        EXPECT_TRUE(Table().window->shown());
        EXPECT_STREQ(Table().window->label(), "Quor - Simulation");
        EXPECT_EQ(DialogText(), kS1PDefaults);
        // A second build keeps the window and what was typed.
        Fl_Double_Window* window = Table().window;
        SetText(qg::kSimUser, "me");
        qg::BuildSimulationDialog();
        EXPECT_EQ(Table().window, window);
        EXPECT_STREQ(static_cast<Fl_Input*>(Table().field[qg::kSimUser])->value(), "me");
        // Goes through every pair of experiment and field, so the widgets must follow
        // SimFieldActive both when a field is switched on and when a later experiment switches it
        // off again.
        for (u32 e = 0; e < qg::kSimExperimentCount; ++e) {
          ChooseExperiment(e);
          for (u32 f = 0; f < qg::kSimFieldCount; ++f)
            EXPECT_EQ(Table().field[f]->active() != 0, qg::SimFieldActive(e, f))
                << "experiment " << e << " field " << f;
          EXPECT_EQ(Table().profilesTab->active() != 0, e == qg::kSimNmrdProfile);
        }
        // The profile variable shows omega and the activation energies for temperatures only.
        EXPECT_FALSE(Table().field[qg::kSimOmega]->visible());
        // visible() gives the widget's own flag, not that of its parents, so these checks do not
        // depend on which tab is in front.
        EXPECT_FALSE(Table().modelInput[5][qg::kSimEa]->visible());
        // Entry 1 is the temperature; as with the experiment, the callback must follow for the
        // fields and labels to change.
        Table().variable->value(1);
        Table().variable->do_callback();
        EXPECT_TRUE(Table().field[qg::kSimOmega]->visible());
        EXPECT_TRUE(Table().modelInput[5][qg::kSimEa]->visible());
        EXPECT_STREQ(Table().field[qg::kSimProfileFrom]->label(), "From [K]");
        // Hiding keeps the widgets, which is why the window can still be asked for its state on
        // the next line.
        qg::HideSimulationDialog(nullptr, nullptr);
        EXPECT_FALSE(Table().window->shown());
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
  // The end of the program must also reset the table, or a later test in the same process would
  // find a pointer to a window that is gone.
  EXPECT_EQ(Table().window, nullptr);
}

TEST_F(SimulationDialog, SimulateWithTheDefaultsLoadsANewDataSetWithADecayingSignal) {
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_TRUE(quor_test::PickMenu("&Data/ Simulation..."));
        // The callback is called directly with null arguments. A run that succeeds closes the
        // window itself, which the next line checks.
        qg::RunSimulation(nullptr, nullptr);
        EXPECT_FALSE(Table().window->shown());
        EXPECT_EQ(quor_test::ZoneTabLabels(), std::vector<std::string>{"1"});
        EXPECT_STREQ(qg::Gui().mainWindow->label(), "WinQuor - Simulation");
        // Simulated data come from no file, so nothing may be added to the recent files.
        EXPECT_EQ(RecentItems(), 0u);
        // Draws what is waiting to be redrawn now, before the next step reads the canvas.
        Fl::flush();
        session.Checked();
      },
      [&] {
        qg::cCanvas* c = qg::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0));
        ASSERT_NE(c, nullptr);
        const std::vector<unsigned char> pixels = quor_test::ReadCanvasPixels(c);
        ASSERT_FALSE(pixels.empty());
        const int w = c->w(), h = c->h();
        // Mean height of the red pixels in the left and the right third.
        double sum[2] = {0, 0};
        size_t count[2] = {0, 0};
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // The pixels lie row by row with three bytes each. Widening y first keeps the product
            // out of int.
            const unsigned char* p = pixels.data() + (size_t(y) * w + x) * 3;
            if (!quor_test::IsRed(p)) continue;
            // Integer division gives 0, 1 or 2: with w = 300, x = 99 gives 0, x = 100 gives 1 and
            // x = 200 gives 2. The middle third is skipped, and third / 2 then maps 0 and 2 to the
            // indices 0 and 1.
            const int third = 3 * x / w;
            if (third == 1) continue;
            sum[third / 2] += y;
            ++count[third / 2];
          }
        // Both thirds need red pixels, otherwise a mean below would be 0 / 0.
        ASSERT_GT(count[0], 0u);
        ASSERT_GT(count[1], 0u);
        EXPECT_LT(sum[0] / count[0], sum[1] / count[1]);  // smaller y is higher
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(SimulationDialog, ProfilesBuildTheProfilesPageWithTheCanvasOfTheirVariable) {
  GuiSession session;
  session.steps = {
      [&] {
        ChooseExperiment(qg::kSimNmrdProfile);
        // A model with the count 0 is left out of the text, so the count has to be set for the
        // inputs below to matter.
        Table().modelCount[0]->value(1);
        static_cast<Fl_Input*>(Table().modelInput[0][qg::kSimTau])->value("1e-8");
        static_cast<Fl_Input*>(Table().modelInput[0][qg::kSimWeight])->value("1");
        qg::RunSimulation(nullptr, nullptr);
        EXPECT_NE(qg::Gui().profilesPage, nullptr);
        EXPECT_NE(qg::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 0, 0)), nullptr);
        EXPECT_STREQ(qg::Gui().mainWindow->label(), "WinQuor - Simulation");
        // The second run keeps the experiment and the model's time and weight from the first. It
        // only changes the variable and adds what a temperature profile needs: an activation
        // energy and a range in kelvin.
        Table().variable->value(1);
        Table().variable->do_callback();
        static_cast<Fl_Input*>(Table().modelInput[0][qg::kSimEa])->value("20000");
        SetText(qg::kSimProfileFrom, "250");
        SetText(qg::kSimProfileTo, "350");
        qg::RunSimulation(nullptr, nullptr);
        EXPECT_NE(qg::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_TEMPERATURE_PROFILE, 0, 0)), nullptr);
        EXPECT_EQ(RecentItems(), 0u);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(SimulationDialog, AFailedLoadOrANegativeDwellTimeKeepsTheOldDataAndTheWindow) {
  GuiSession session;
  session.steps = {
      [&] {
        qg::RunSimulation(nullptr, nullptr);
        // The root's address stands for the loaded data set: a run that fails must leave this very
        // pointer in place.
        const ZqDataNode* before = qg::Gui().app->dataRoot;
        ASSERT_NE(before, nullptr);
        // The window has to be open here, or the later checks that it stays open would prove
        // nothing.
        ASSERT_TRUE(quor_test::PickMenu("&Data/ Simulation..."));
        ChooseExperiment(qg::kSimSRS);
        SetText(qg::kSimComponents, "0");
        qg::RunSimulation(nullptr, nullptr);
        EXPECT_EQ(qg::Gui().app->dataRoot, before);
        EXPECT_TRUE(Table().window->shown());
        // The component count is made valid again, so that the negative dwell time is the only
        // reason left for the next run to fail.
        SetText(qg::kSimComponents, "2");
        SetText(qg::kSimDwell, "-6");
        // Drops what the failed load may have reported, so the count below covers the dwell time's
        // warning alone.
        session.host.messages.clear();
        qg::RunSimulation(nullptr, nullptr);
        EXPECT_EQ(qg::Gui().app->dataRoot, before);
        EXPECT_TRUE(Table().window->shown());
        ASSERT_EQ(session.host.messages.size(), 1u);
        EXPECT_EQ(session.host.messages[0].kind, u32{ZQ_MESSAGE_WARNING});
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_dialogs_simulation_dialog_test
