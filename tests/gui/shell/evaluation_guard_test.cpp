// The actions that change, replace or drop the data set, tried while an evaluation's fit runs
// (the program pumps its events on every progress report of the fit, so menus, keys and buttons
// stay live): each is refused with a message and the data set stays as it was, the fit's report
// goes to the pane of its own zone, and quitting offers to stop the fit and ends the program once
// the evaluation has ended.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Button.H>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "gui/dialogs/script_automation.h"
#include "gui/dialogs/script_editor.h"
#include "gui/dialogs/simulation_dialog.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"
#include "quor/source_types.h"

namespace gui_shell_evaluation_guard_test {

using namespace quor::gui;
using quor_test::GuiSession;
using quor_test::PickMenu;

constexpr u64 kBlocks = 10;

// The relaxation curve and the rate distribution (a fit with progress reports) of zone 1, then
// of zone 2.
constexpr char kTwoFits[] =
    "#QARRAY, 1, 0, 1z0, , 0, -1\r\n"
    "#ILT, 1, 0, 1z0, , 0, -1, 24, , , 0.01, 0.25, 3000, 0\r\n"
    "#QARRAY, 1, 0, 1z1, , 0, -1\r\n"
    "#ILT, 1, 0, 1z1, , 0, -1, 24, , , 0.01, 0.25, 3000, 0\r\n";
constexpr char kStopped[] = "#ILT: stopped by the user";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The button labelled label inside group, null without one.
Fl_Button* FindButton(Fl_Group* group, const char* label) {
  if (!group) return nullptr;
  for (int k = 0; k < group->children(); ++k) {
    Fl_Widget* w = group->child(k);
    if (auto* b = dynamic_cast<Fl_Button*>(w); b && b->label() && std::string(b->label()) == label)
      return b;
    if (Fl_Button* inner = FindButton(w->as_group(), label)) return inner;
  }
  return nullptr;
}

bool PickRecentFile() {
  Fl_Menu_Bar* bar = Gui().menuBar;
  for (int k = 0; bar && k < bar->size(); ++k)
    if (bar->menu()[k].label() && bar->menu()[k].callback() == OpenRecentFile) {
      bar->picked(&bar->menu()[k]);
      return true;
    }
  return false;
}

bool PickCanvasItem(u32 kind, const char* label) {
  cCanvas* canvas = FindCanvas(ZQ_CANVAS_ID(kind, 0, 0));
  const Fl_Menu_Item* item = canvas ? quor_test::CanvasMenuItem(canvas, label) : nullptr;
  if (!item) return false;
  canvas->menu->picked(item);
  return true;
}

bool Press(int key, int state) {
  quor_test::PressInMainWindow(key, state);
  return true;
}

// One action of the user during the fit: what it does (false when its widget is missing) and
// the message it answers with.
struct Attempt {
  const char* what;
  std::function<bool()> act;
  const char* message;
};

// The load item of every source type the Data menu offers (quor/source_types.h).
std::vector<Attempt> LoadAttempts() {
  std::vector<Attempt> attempts;
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    if (row.desktopMenu == ZQ_SOURCE_MENU_NONE) continue;
    const std::string path =
        std::string(row.desktopMenu == ZQ_SOURCE_MENU_IMPORT ? "&Data/Import/" : "&Data/") +
        row.desktopLabel;
    attempts.push_back(
        {row.desktopLabel, [path] { return PickMenu(path); }, kEvaluationRunningMessage});
  }
  return attempts;
}

class EvaluationGuard : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
  GuiSession session;
  ZqDataNode* root = nullptr;

  // Every fit of the evaluation, when it has started: its first progress report pumps the
  // events, and so runs the action queued for it.
  std::vector<std::function<void()>> duringFit;
  size_t fitsStarted = 0;
  static inline EvaluationGuard* current = nullptr;

  static u32 WatchFits(u32 code, ZqApp* app) {
    EvaluationGuard* self = current;
    if (code == ZQ_NOTE_FIT_STARTS && self->fitsStarted < self->duringFit.size())
      Fl::add_timeout(0.0, RunDuringFit, &self->duringFit[self->fitsStarted++]);
    return OnHostNotification(code, app);
  }
  static void RunDuringFit(void* action) { (*static_cast<std::function<void()>*>(action))(); }

  void ExpectDataAsBefore(const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NE(Gui().mainWindow, nullptr);
    EXPECT_EQ(Gui().app->dataRoot, root);
    EXPECT_EQ(QueryZoneCount(), 2u);
    for (u64 z = 0; z < 2; ++z) EXPECT_EQ(QueryBlockCount(z), kBlocks) << z;
    EXPECT_EQ(Gui().profilesPage, nullptr);
  }

  // Tries every attempt; each answers its message, and nothing else happens.
  void TryEach(const std::vector<Attempt>& attempts) {
    for (const Attempt& a : attempts) {
      SCOPED_TRACE(a.what);
      const size_t messages = session.host.messages.size();
      const size_t dialogs = session.host.file_dialogs.size();
      session.host.message_answers.assign(1, 0);  // No to a question
      ASSERT_TRUE(a.act());
      ASSERT_EQ(session.host.messages.size(), messages + 1);
      EXPECT_EQ(session.host.messages.back().text, a.message);
      EXPECT_EQ(session.host.file_dialogs.size(), dialogs);
      ExpectDataAsBefore(a.what);
    }
    session.host.message_answers.clear();
  }
};

TEST_F(EvaluationGuard, ActionsOnTheDataWaitForTheFitAndQuittingEndsItFirst) {
  current = this;
  const std::string path = quor_test::WriteRelaxationZones(dir, 2, "IRPP/S", kBlocks);
  const std::string other = quor_test::WriteStelarZones(dir, "other.sdf", 2);
  const char* refused = kEvaluationRunningMessage;
  std::vector<Attempt> attempts = LoadAttempts();
  const std::vector<Attempt> others = {
      {"a recent file", PickRecentFile, refused},
      {"Simulate",
       [] {
         Fl_Button* simulate = nullptr;
         if (PickMenu("&Data/ Simulation..."))
           simulate = FindButton(SimulationTable().window, "Simulate");
         if (simulate) simulate->do_callback();
         return simulate != nullptr;
       },
       refused},
      {"Data/Drop", [] { return PickMenu("&Data/@1+ Drop"); }, refused},
      {"Processing/Undo", [] { return PickMenu("&Processing/@undo Undo"); }, refused},
      {"Ctrl+Z", [] { return Press('z', FL_CTRL); }, refused},
      {"Processing/Restart", [] { return PickMenu("&Processing/@|< Restart"); }, refused},
      {"Ctrl+Home", [] { return Press(FL_Home, FL_CTRL); }, refused},
      {"Automation/Plain", [] { return PickMenu("&Automation/@> Plain"); }, refused},
      {"Automation/Plain + Profile", [] { return PickMenu("&Automation/@>> Plain + Profile"); },
       refused},
      {"Run of the user script",
       [] {
         ShowUserScript(nullptr, nullptr);
         Fl_Button* run = FindButton(UserScriptWindow(), "Run");
         if (run) run->do_callback();
         return run != nullptr;
       },
       refused},
      {"a step of a plot's menu",
       [] { return PickCanvasItem(ZQ_PLOT_CONCATENATED, " Remove first point"); }, refused},
      {"Report data of a plot's menu",
       [] { return PickCanvasItem(ZQ_PLOT_SIGNAL, " Report data"); }, refused},
      {"a block to a new zone",
       [] { return PickCanvasItem(ZQ_PLOT_SIGNAL, " Extract FID to new zone"); }, refused},
      {"Data/Exit", [] { return PickMenu("&Data/ Exit"); }, kStopAndQuitQuestion},
      {"Escape", [] { return Press(FL_Escape, 0); }, kStopAndQuitQuestion},
      {"closing the main window",
       [] {
         Gui().mainWindow->do_callback();
         return true;
       },
       kStopAndQuitQuestion},
  };
  attempts.insert(attempts.end(), others.begin(), others.end());
  duringFit = {
      [&] {
        ASSERT_NE(Gui().progressButton, nullptr);
        root = Gui().app->dataRoot;  // the version the evaluation works on
        TryEach(attempts);
        // Nothing of the fit has reached the report yet.
        EXPECT_EQ(Count(quor_test::ReportText(0), "#ILT"), 0u);
        CloseUserScript();
        HideSimulationDialog(nullptr, nullptr);
        ASSERT_NE(Gui().progressButton, nullptr);
        Gui().progressButton->do_callback();  // Stop
      },
      [&] {
        // Quit, stopping the fit.
        session.host.message_answers.assign(1, 1);
        ASSERT_TRUE(PickMenu("&Data/ Exit"));
        EXPECT_EQ(session.host.messages.back().text, kStopAndQuitQuestion);
        EXPECT_NE(Gui().mainWindow, nullptr);  // not while the fit holds the data
        ExpectDataAsBefore("quit chosen");
      },
  };
  session.limit = 60;
  session.steps = {[&] {
    ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
    session.host.file_answers.assign(12, other);  // a load that asked would get a file
    Gui().app->hostCallback = WatchFits;
    const size_t messages = session.host.messages.size();
    EXPECT_EQ(RunScriptText(kTwoFits), 0u);
    EXPECT_EQ(fitsStarted, 2u);
    EXPECT_EQ(session.host.messages.size(), messages + attempts.size() + 1);
    // Each zone's report pane holds its own fit's report, stopped, and the evaluation is kept.
    for (u64 z = 0; z < 2; ++z) {
      SCOPED_TRACE(z);
      const std::string report = quor_test::ReportText(z);
      EXPECT_EQ(Count(report, "#QARRAY: completed"), 1u);
      EXPECT_EQ(Count(report, kStopped), 1u);
      EXPECT_EQ(Count(report, "#ILT: completed"), 0u);
      auto* zone = reinterpret_cast<quor::cZqData*>(Gui().app->dataRoot)->GetChild(z);
      ASSERT_NE(zone, nullptr);
      EXPECT_EQ(zone->Points(), kBlocks);
      ASSERT_NE(zone->LinkedResult(), nullptr);
      EXPECT_GT(zone->LinkedResult()->Points(), 0u);
    }
    EXPECT_EQ(Gui().profilesPage, nullptr);
    // The program ends after this action, not inside it.
    EXPECT_NE(Gui().mainWindow, nullptr);
    session.Checked();
  }};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(Gui().mainWindow, nullptr);
  ASSERT_FALSE(session.host.messages.empty());
  EXPECT_EQ(session.host.messages.back().text, kStopAndQuitQuestion);
  current = nullptr;
}

}  // namespace gui_shell_evaluation_guard_test
