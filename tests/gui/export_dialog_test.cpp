// The Export dialog: its choices by page, the report, the parameters and the plots written
// through hook-answered save dialogs, and the window that closes only after a successful
// export.
#include "gui/dialogs/export_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gui/pages/canvas.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/shell/main_window.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"

namespace gui_export_dialog_test {

using quor::gui::Gui;
using quor_test::GuiSession;

// Walks FLTK's list of shown windows and returns the first with the dialog's exact title. Null
// therefore means that the dialog is not open, which is how the tests below tell that an export
// closed it.
Fl_Window* ExportWindow() {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->label() && std::string(w->label()) == "WinQuor - Export") return w;
  return nullptr;
}

// The window's choices in order: Page, Data, Destination.
std::vector<Fl_Choice*> Choices(Fl_Window* w) {
  // Only direct children are looked at, in child order. Callers index the result as 0, 1 and 2, so
  // moving a choice into a nested group or reordering the children breaks them.
  std::vector<Fl_Choice*> list;
  for (int k = 0; k < w->children(); ++k)
    if (auto* c = dynamic_cast<Fl_Choice*>(w->child(k))) list.push_back(c);
  return list;
}

// The menu's size counts its terminating entry, hence the minus one: four items give a size of 5
// and k runs from 0 to 3. The int arithmetic also lets a choice without a menu (size 0) yield an
// empty list.
std::vector<std::string> Items(Fl_Choice* c) {
  std::vector<std::string> items;
  for (int k = 0; k < c->size() - 1; ++k)
    if (c->menu()[k].label()) items.push_back(c->menu()[k].label());
  return items;
}

// Picks the item of text in the choice and runs its action.
bool Pick(Fl_Choice* c, const std::string& text) {
  for (int k = 0; k < c->size() - 1; ++k)
    if (c->menu()[k].label() && text == c->menu()[k].label()) {
      // Setting the value only moves the selection; the callback has to be run by hand for the
      // dialog to react, for example by refilling the choices that depend on this one. The loop is
      // left straight afterwards.
      c->value(k);
      c->do_callback();
      return true;
    }
  return false;
}

// Runs the button's callback directly, so the whole export, including the answered save dialog,
// has happened when this returns. Without a button of that label nothing happens.
void PressExport(Fl_Window* w) {
  for (int k = 0; k < w->children(); ++k)
    if (auto* b = dynamic_cast<Fl_Button*>(w->child(k)))
      if (b->label() && std::string(b->label()) == "Export") b->do_callback();
}

// Compares whole texts, not parts, against everything the host has recorded, so a message from an
// earlier action counts as well.
bool HasMessage(const quor_test::RecordingHost& host, const std::string& text) {
  for (const auto& m : host.messages)
    if (m.text == text) return true;
  return false;
}

// Opens the dialog and chooses page, data and destination; null without the window.
Fl_Window* Choose(const char* page, const char* data, const char* destination) {
  quor::gui::ShowExportDialog(nullptr, nullptr);
  Fl_Window* w = ExportWindow();
  if (!w) return nullptr;
  std::vector<Fl_Choice*> c = Choices(w);
  // Guards the indexing below; the window is left open in this case.
  if (c.size() != 3) return nullptr;
  // The order matters: the page decides which data are offered, and the data decide which
  // destinations are. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(Pick(c[0], page)) << page;
  EXPECT_TRUE(Pick(c[1], data)) << data;
  // Null keeps the destination the dialog selected itself, enough for the texts, where the report
  // for one offers a single destination.
  if (destination) {
    EXPECT_TRUE(Pick(c[2], destination)) << destination;
  }
  return w;
}

// Exports page, data and destination with answer for the save dialog (empty: cancelled);
// answers whether the window closed.
bool ExportCloses(quor_test::RecordingHost& host, const std::string& answer, const char* page,
                  const char* data, const char* destination) {
  // Queued before the button is pressed, since the save dialog takes its answer during the
  // callback. An empty answer queues nothing, which the host treats as a cancelled dialog.
  if (!answer.empty()) host.file_answers.push_back(answer);
  Fl_Window* w = Choose(page, data, destination);
  if (!w) return false;
  PressExport(w);
  if (ExportWindow() == nullptr) return true;
  // Removes the leftover dialog so that a later search by title cannot find this one instead of a
  // new one.
  quor::gui::CloseAndDeleteWindow(nullptr, w);
  return false;
}

// Deletes the configuration file before and after each test, so settings saved by one cannot
// change what another sees. A file that does not exist is no problem: the result of the removal is
// ignored.
class ExportDialog : public ::testing::Test {
 protected:
  void SetUp() override { std::remove(quor_test::ConfigPath().c_str()); }
  void TearDown() override { std::remove(quor_test::ConfigPath().c_str()); }
  quor_test::TempDir dir;
};

TEST_F(ExportDialog, ChoicesFollowThePageAndTheData) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  // A failed ASSERT leaves only its own lambda, not the test, so quitting sits in a separate step.
  session.steps = {
      [&] {
        // Before any data are loaded the dialog does not open and a message takes its place.
        quor::gui::ShowExportDialog(nullptr, nullptr);
        EXPECT_EQ(ExportWindow(), nullptr);
        EXPECT_TRUE(HasMessage(session.host, "Nothing to export"));
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        quor::gui::ShowExportDialog(nullptr, nullptr);
        Fl_Window* w = ExportWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->w(), 350);
        EXPECT_EQ(w->h(), 180);
        std::vector<Fl_Choice*> c = Choices(w);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(Items(c[0]), (std::vector<std::string>{"Current", "Zone 1", "Zone 2"}));
        EXPECT_EQ(Items(c[1]), (std::vector<std::string>{"Report", "Acquisition parameters",
                                                         "Multiblock", "Blocks", "Relax", "ILT"}));
        EXPECT_EQ(Items(c[2]), std::vector<std::string>{"Text (.txt)"});
        ASSERT_TRUE(Pick(c[1], "Blocks"));
        EXPECT_EQ(Items(c[2]), (std::vector<std::string>{
                                   "Stelar Data File (.sdf)", "Spreadsheet document (.csv)",
                                   "SVG image (.svg)", "Bitmap (Clipboard)"}));
        ASSERT_TRUE(Pick(c[1], "ILT"));
        EXPECT_EQ(Items(c[2]),
                  (std::vector<std::string>{"Spreadsheet document (.csv)", "SVG image (.svg)",
                                            "Bitmap (Clipboard)"}));
        quor::gui::CloseAndDeleteWindow(nullptr, w);
        // With the profiles page in front, "Current" offers the profiles' data only.
        quor::gui::BuildProfilesPage();
        quor::gui::ShowPage(2);
        quor::gui::ShowExportDialog(nullptr, nullptr);
        w = ExportWindow();
        ASSERT_NE(w, nullptr);
        // Read again because the earlier pointers belonged to the window closed above.
        c = Choices(w);
        EXPECT_EQ(Items(c[0]),
                  (std::vector<std::string>{"Current", "Profiles", "Zone 1", "Zone 2"}));
        EXPECT_EQ(Items(c[1]), (std::vector<std::string>{"Report", "VF Profiles", "VT Profiles"}));
        ASSERT_TRUE(Pick(c[0], "Zone 2"));
        EXPECT_EQ(Items(c[1]).size(), 6u);
        quor::gui::CloseAndDeleteWindow(nullptr, w);
      },
      [&] { GuiSession::Quit(session.host); }};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_FALSE(session.timedOut);
}

TEST_F(ExportDialog, TextsAreWrittenAndTheWindowClosesOnlyAfterSuccess) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  const std::string report = dir.File("report.txt");
  const std::string parameters = dir.File("parameters.txt");
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     // Into a missing folder: the write fails and the window stays for another try.
                     session.host.file_answers.push_back(dir.File("missing/report.txt"));
                     Fl_Window* w = Choose("Zone 2", "Report", nullptr);
                     ASSERT_NE(w, nullptr);
                     PressExport(w);
                     // The same pointer, so the window was kept and not reopened; the second press
                     // below reuses its choices with a new answer.
                     EXPECT_EQ(ExportWindow(), w);
                     session.host.file_answers.push_back(report);
                     PressExport(w);
                     EXPECT_EQ(ExportWindow(), nullptr);
                     // Pages count from 0, so Zone 2 is index 1. The buffer's text is an allocated
                     // copy that the caller must free.
                     char* text = quor::gui::ReportBuffer(Gui().pages.report[1])->text();
                     EXPECT_EQ(quor_test::ReadFileText(report), text);
                     std::free(text);

                     quor_test::SetParameter(0, "A", "1");
                     quor_test::SetParameter(0, "B", "2");
                     EXPECT_TRUE(ExportCloses(session.host, parameters, "Zone 1",
                                              "Acquisition parameters", nullptr));
                     const std::string written = quor_test::ReadFileText(parameters);
                     EXPECT_NE(written.find("BS=8\n"), std::string::npos) << written;
                     // The leading newline ties the match to a whole name: a line such as "TA=1"
                     // would not pass for "A=1".
                     EXPECT_NE(written.find("\nA=1\n"), std::string::npos) << written;
                     EXPECT_NE(written.find("\nB=2\n"), std::string::npos) << written;
                     std::istringstream lines(written);
                     // Exactly one equals sign per line also rules out blank lines, which would
                     // count 0.
                     for (std::string line; std::getline(lines, line);)
                       EXPECT_EQ(std::count(line.begin(), line.end(), '='), 1) << line;
                     EXPECT_EQ(written.back(), '\n');

                     // A cancelled save dialog writes nothing and closes the window.
                     EXPECT_TRUE(ExportCloses(session.host, "", "Zone 1", "Report", nullptr));
                   },
                   [&] { GuiSession::Quit(session.host); }};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_FALSE(session.timedOut);
}

TEST_F(ExportDialog, PlotsAsTablesPicturesAndStelarFiles) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  const std::string csv = dir.File("blocks.csv");
  const std::string svg = dir.File("blocks.svg");
  const std::string sdf = dir.File("blocks.sdf");
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        // No Relax page yet.
        Fl_Window* w = Choose("Zone 1", "Relax", "SVG image (.svg)");
        ASSERT_NE(w, nullptr);
        PressExport(w);
        EXPECT_TRUE(HasMessage(session.host, "Canvas not found."));
        EXPECT_EQ(ExportWindow(), w);
        // The failed export left the dialog open, so it is closed before the next one is opened.
        quor::gui::CloseAndDeleteWindow(nullptr, w);

        EXPECT_TRUE(
            ExportCloses(session.host, csv, "Zone 1", "Blocks", "Spreadsheet document (.csv)"));
        EXPECT_FALSE(quor_test::ReadFileText(csv).empty());

        EXPECT_TRUE(ExportCloses(session.host, svg, "Zone 1", "Blocks", "SVG image (.svg)"));
        // With this option xmllint prints no document and exits with 0 only for well-formed XML.
        // The quotes keep the path one shell word.
        const std::string command = "xmllint --noout '" + svg + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << quor_test::ReadFileText(svg).substr(0, 200);

        EXPECT_TRUE(ExportCloses(session.host, sdf, "Zone 2", "Blocks", "Stelar Data File (.sdf)"));
        EXPECT_NE(quor_test::ReadFileText(sdf).find("STELAR"), std::string::npos);

        // No file answer is queued, yet the window must close.
        EXPECT_TRUE(ExportCloses(session.host, "", "Zone 1", "Multiblock", "Bitmap (Clipboard)"));
      },
      [&] { GuiSession::Quit(session.host); }};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_FALSE(session.timedOut);
}

}  // namespace gui_export_dialog_test
