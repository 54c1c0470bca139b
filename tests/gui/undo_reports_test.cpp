// Undo and Restart as the Report view shows them: an undone run takes its reports with it, and
// the menus' keys reach Undo and Restart while a text view holds the keyboard focus.
#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/dialogs/script_automation.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"

namespace gui_undo_reports_test {

using namespace quor::gui;
using quor_test::GuiSession;
using quor_test::PickMenu;
using quor_test::ReportText;

// Cuts the first point of every block of zone 1 (one undo version, one report line).
constexpr char kCutFirstPoint[] = "#WINDOW, 1, 0, 0z0, , 1, -1\r\n";
// Reports zone 1's first block without an undo copy.
constexpr char kReportBlock[] = "#REPORT, 1, 0, 0z0b0";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

u64 PointsOfZone1() {
  Send(ZQ_CMD_BLOCK_POINT_COUNT, 0);
  return Gui().app->result;
}

void LoadThreeZones(const quor_test::TempDir& dir, GuiSession& session) {
  const std::string file = quor_test::WriteStelarZones(dir, "zones.sdf", 3);
  session.host.file_answers.push_back(file);
  LoadByType(nullptr, reinterpret_cast<void*>(uintptr_t{DATA_SOURCE_STELAR}));
}

TEST(UndoReports, AnUndoneRunTakesItsReportsAndTheReportsMadeOnItsVersion) {
  quor_test::TempDir dir;
  GuiSession session;
  session.steps = {[&] {
                     LoadThreeZones(dir, session);
                     ASSERT_EQ(QueryZoneCount(), 3u);
                     const std::string header = ReportText(0);
                     const u64 points = PointsOfZone1();
                     ASSERT_EQ(RunScriptText(kCutFirstPoint), 0u);
                     const std::string afterFirst = ReportText(0);
                     ASSERT_EQ(Count(afterFirst, "#WINDOW: completed"), 1u);
                     ASSERT_EQ(RunScriptText(kCutFirstPoint), 0u);
                     ASSERT_EQ(PointsOfZone1(), points - 2);
                     // A report without an undo copy belongs to the version it reported on.
                     Gui().app->flags |= ZQ_APP_NO_UNDO;
                     ASSERT_EQ(RunScriptText(kReportBlock), 0u);
                     Gui().app->flags &= ~ZQ_APP_NO_UNDO;
                     ASSERT_EQ(Count(ReportText(0), "#REPORT"), 1u);

                     ASSERT_TRUE(PickMenu("&Processing/@undo Undo"));
                     EXPECT_EQ(PointsOfZone1(), points - 1);
                     EXPECT_EQ(ReportText(0), afterFirst);
                     ASSERT_TRUE(PickMenu("&Processing/@undo Undo"));
                     EXPECT_EQ(PointsOfZone1(), points);
                     EXPECT_EQ(ReportText(0), header);
                     // Nothing left to undo: the header stays.
                     ASSERT_TRUE(PickMenu("&Processing/@undo Undo"));
                     EXPECT_EQ(ReportText(0), header);
                     // Other zones' panes never held the runs' reports and are unchanged.
                     EXPECT_EQ(Count(ReportText(1), "#WINDOW"), 0u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.host.messages.size(), 1u);  // the quit question only
}

TEST(UndoReports, AReportClearedSinceTheRunKeepsWhatItShows) {
  quor_test::TempDir dir;
  GuiSession session;
  session.steps = {[&] {
                     LoadThreeZones(dir, session);
                     ASSERT_EQ(RunScriptText(kCutFirstPoint), 0u);
                     ClearReportToHeader(Gui().pages.report[0]);
                     const std::string cleared = ReportText(0);
                     ASSERT_EQ(RunScriptText(kCutFirstPoint), 0u);
                     ASSERT_TRUE(PickMenu("&Processing/@undo Undo"));
                     EXPECT_EQ(ReportText(0), cleared);
                     // The earlier run's report was cleared away: its undo finds nothing to take.
                     ASSERT_TRUE(PickMenu("&Processing/@undo Undo"));
                     EXPECT_EQ(ReportText(0), cleared);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

struct KeyCase {
  const char* name;
  int key;
  size_t undoneRuns;  // runs the key takes back of the two made
};

TEST(MenuKeys, UndoAndRestartWorkWhileTheReportViewHasTheFocus) {
  const KeyCase cases[] = {{"Ctrl+Z", 'z', 1}, {"Ctrl+Home", FL_Home, 2}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    quor_test::TempDir dir;
    GuiSession session;
    session.steps = {[&] {
                       LoadThreeZones(dir, session);
                       const u64 points = PointsOfZone1();
                       ASSERT_EQ(RunScriptText(kCutFirstPoint), 0u);
                       ASSERT_EQ(RunScriptText(kCutFirstPoint), 0u);
                       auto* view = dynamic_cast<Fl_Text_Display*>(Gui().pages.report[0]->child(0));
                       ASSERT_NE(view, nullptr);
                       ShowPage(0);
                       Gui().pages.report[0]->show();
                       view->take_focus();
                       ASSERT_EQ(Fl::focus(), view);
                       // The Report view is FLTK's focus widget.
                       quor_test::PressInMainWindow(c.key, FL_CTRL);
                       EXPECT_EQ(PointsOfZone1(), points - 2 + c.undoneRuns);
                       EXPECT_EQ(Count(ReportText(0), "#WINDOW: completed"), 2 - c.undoneRuns);
                       session.Checked();
                     },
                     session.QuitStep()};
    EXPECT_EQ(session.Run(), 0);
  }
}

}  // namespace gui_undo_reports_test
