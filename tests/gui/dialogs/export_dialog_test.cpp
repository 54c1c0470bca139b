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
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "gui/export_driver.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/main_window.h"
#include "quor/plot_kinds.h"

namespace gui_dialogs_export_dialog_test {

using quor::gui::Gui;
using quor_test::GuiSession;

using quor_test::ChoiceItems;
using quor_test::ChooseExport;
using quor_test::ExportChoices;
using quor_test::ExportCloses;
using quor_test::ExportWindow;
using quor_test::HasMessage;
using quor_test::PickChoice;
using quor_test::PressExport;

class ExportDialog : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

// The Data choice of a zone page or of the profiles page: the page's own items, then the Export
// items of the rows of quor/plot_kinds.h whose pages stand there, in the table's order.
std::vector<std::string> ExportItems(std::vector<std::string> items, bool profiles) {
  for (const ZqPlotKindRow& row : kZqPlotKinds)
    if (row.exportLabel && quor::gui::IsProfilesKind(row.kind) == profiles)
      items.push_back(row.exportLabel);
  return items;
}

// Each plot of the Data choice offers a Stelar file where its row says so, and the table, the
// picture and the bitmap.
void ExpectPlotDestinations(Fl_Choice* data, Fl_Choice* destination, bool profiles) {
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    if (!row.exportLabel || quor::gui::IsProfilesKind(row.kind) != profiles) continue;
    SCOPED_TRACE(row.exportLabel);
    ASSERT_TRUE(PickChoice(data, row.exportLabel));
    std::vector<std::string> expected = {"Spreadsheet document (.csv)", "SVG image (.svg)",
                                         "Bitmap (Clipboard)"};
    if (row.flags & ZQ_PLOT_EXPORTS_STELAR)
      expected.insert(expected.begin(), "Stelar Data File (.sdf)");
    EXPECT_EQ(ChoiceItems(destination), expected);
  }
}

// The choices by page and by data, as the rows of quor/plot_kinds.h give them.
TEST_F(ExportDialog, ChoicesFollowThePageAndTheData) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  session.steps = {
      [&] {
        quor::gui::ShowExportDialog(nullptr, nullptr);
        EXPECT_EQ(ExportWindow(), nullptr);
        EXPECT_TRUE(HasMessage(session.host, "Nothing to export"));
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        quor::gui::ShowExportDialog(nullptr, nullptr);
        Fl_Window* w = ExportWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->w(), 350);
        EXPECT_EQ(w->h(), 180);
        std::vector<Fl_Choice*> c = ExportChoices(w);
        ASSERT_EQ(c.size(), 3u);
        EXPECT_EQ(ChoiceItems(c[0]), (std::vector<std::string>{"Current", "Zone 1", "Zone 2"}));
        EXPECT_EQ(ChoiceItems(c[1]), ExportItems({"Report", "Acquisition parameters"}, false));
        EXPECT_EQ(ChoiceItems(c[2]), std::vector<std::string>{"Text (.txt)"});
        ExpectPlotDestinations(c[1], c[2], false);
        quor::gui::CloseAndDeleteWindow(nullptr, w);
        // With the profiles page in front, "Current" offers the profiles' data only.
        quor::gui::BuildProfilesPage();
        quor::gui::ShowPage(2);
        quor::gui::ShowExportDialog(nullptr, nullptr);
        w = ExportWindow();
        ASSERT_NE(w, nullptr);
        c = ExportChoices(w);
        EXPECT_EQ(ChoiceItems(c[0]),
                  (std::vector<std::string>{"Current", "Profiles", "Zone 1", "Zone 2"}));
        EXPECT_EQ(ChoiceItems(c[1]), ExportItems({"Report"}, true));
        ExpectPlotDestinations(c[1], c[2], true);
        ASSERT_TRUE(PickChoice(c[0], "Zone 2"));
        EXPECT_EQ(ChoiceItems(c[1]), ExportItems({"Report", "Acquisition parameters"}, false));
        quor::gui::CloseAndDeleteWindow(nullptr, w);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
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
                     Fl_Window* w = ChooseExport("Zone 2", "Report", nullptr);
                     ASSERT_NE(w, nullptr);
                     PressExport(w);
                     EXPECT_EQ(ExportWindow(), w);
                     session.host.file_answers.push_back(report);
                     PressExport(w);
                     EXPECT_EQ(ExportWindow(), nullptr);
                     char* text = quor::gui::ReportBuffer(Gui().pages.report[1])->text();
                     EXPECT_EQ(quor_test::ReadFileText(report), text);
                     std::free(text);

                     quor_test::SetParameter(0, "A", "1");
                     quor_test::SetParameter(0, "B", "2");
                     EXPECT_TRUE(ExportCloses(session.host, parameters, "Zone 1",
                                              "Acquisition parameters", nullptr));
                     const std::string written = quor_test::ReadFileText(parameters);
                     EXPECT_NE(written.find("BS=8\n"), std::string::npos) << written;
                     EXPECT_NE(written.find("\nA=1\n"), std::string::npos) << written;
                     EXPECT_NE(written.find("\nB=2\n"), std::string::npos) << written;
                     std::istringstream lines(written);
                     for (std::string line; std::getline(lines, line);)
                       EXPECT_EQ(std::count(line.begin(), line.end(), '='), 1) << line;
                     EXPECT_EQ(written.back(), '\n');

                     // A cancelled save dialog writes nothing and closes the window.
                     EXPECT_TRUE(ExportCloses(session.host, "", "Zone 1", "Report", nullptr));
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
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
        Fl_Window* w = ChooseExport("Zone 1", "Relax", "SVG image (.svg)");
        ASSERT_NE(w, nullptr);
        PressExport(w);
        EXPECT_TRUE(HasMessage(session.host, "Canvas not found."));
        EXPECT_EQ(ExportWindow(), w);
        quor::gui::CloseAndDeleteWindow(nullptr, w);

        EXPECT_TRUE(
            ExportCloses(session.host, csv, "Zone 1", "Blocks", "Spreadsheet document (.csv)"));
        EXPECT_FALSE(quor_test::ReadFileText(csv).empty());

        EXPECT_TRUE(ExportCloses(session.host, svg, "Zone 1", "Blocks", "SVG image (.svg)"));
        const std::string command = "xmllint --noout '" + svg + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << quor_test::ReadFileText(svg).substr(0, 200);

        EXPECT_TRUE(ExportCloses(session.host, sdf, "Zone 2", "Blocks", "Stelar Data File (.sdf)"));
        EXPECT_NE(quor_test::ReadFileText(sdf).find("STELAR"), std::string::npos);

        EXPECT_TRUE(ExportCloses(session.host, "", "Zone 1", "Multiblock", "Bitmap (Clipboard)"));
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// A limit on the size of every file the process writes while it lives; SIGXFSZ is ignored,
// so a write beyond the limit fails with EFBIG instead of ending the program. Both are restored
// afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  bool set() const { return set_; }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool set_ = false;
};

// Every destination that writes a file: a write that fails (into a missing folder, or beyond
// the file-size limit) leaves nothing behind and keeps the window for another try, which then
// succeeds.
TEST_F(ExportDialog, AFailedWriteKeepsTheWindowForEveryDestination) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  struct Case {
    const char* data;
    const char* destination;
    const char* file;
  };
  const Case cases[] = {
      {"Report", nullptr, "report.txt"},
      {"Acquisition parameters", nullptr, "parameters.txt"},
      {"Blocks", "Spreadsheet document (.csv)", "block.csv"},
      {"Multiblock", "SVG image (.svg)", "blocks.svg"},
      {"Blocks", "Stelar Data File (.sdf)", "blocks.sdf"},
  };
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        // The file-size limit below holds for the whole process: the load's write of the
        // configuration file is done first.
        quor::gui::FinishConfigWrites();
        for (const Case& c : cases) {
          SCOPED_TRACE(c.file);
          Fl_Window* w = ChooseExport("Zone 1", c.data, c.destination);
          ASSERT_NE(w, nullptr);
          session.host.file_answers.push_back(dir.File(std::string("missing/") + c.file));
          PressExport(w);
          EXPECT_EQ(ExportWindow(), w);
          session.host.file_answers.push_back(dir.File(c.file));
          {
            const FileSizeLimit limit(16);  // every file written is longer
            ASSERT_TRUE(limit.set());
            PressExport(w);
          }
          EXPECT_EQ(ExportWindow(), w);
          EXPECT_EQ(dir.Entries(), std::set<std::string>{"two.sdf"});
          session.host.file_answers.push_back(dir.File(c.file));
          PressExport(w);
          EXPECT_EQ(ExportWindow(), nullptr);
          EXPECT_GT(quor_test::ReadFileText(dir.File(c.file)).size(), 16u);
          std::remove(dir.File(c.file).c_str());
          if (ExportWindow()) quor::gui::CloseAndDeleteWindow(nullptr, w);
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(ExportDialog, TheParametersAreALineEach) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  const std::string parameters = dir.File("parameters.txt");
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     Gui().app->dataRoot->GetChild(1)->parameters.Clear();
                     quor_test::SetParameter(1, "A", "1");
                     quor_test::SetParameter(1, "B", "2");
                     EXPECT_TRUE(ExportCloses(session.host, parameters, "Zone 2",
                                              "Acquisition parameters", nullptr));
                     EXPECT_EQ(quor_test::ReadFileText(parameters), "A=1\nB=2\n");
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// Picks an item the Destination choice never offers.
void ChooseUnknownDestination(Fl_Window* w) {
  Fl_Choice* destination = ExportChoices(w)[2];
  destination->add("Other", 0, nullptr, reinterpret_cast<void*>(uintptr_t{2}));
  EXPECT_TRUE(PickChoice(destination, "Other"));
}

TEST_F(ExportDialog, EachProblemShowsItsAlertAndKeepsTheWindow) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  struct Case {
    const char* alert;
    const char* page;
    const char* data;
    const char* destination;
    // Runs with the choices made, before Export is pressed.
    std::function<void(Fl_Window*)> then;
  };
  const auto dropData = [](Fl_Window*) { quor::gui::DropData(nullptr, nullptr); };
  const Case cases[] = {
      {"Report not found.", "Zone 2", "Report", nullptr, dropData},
      {"Parameters not found.", "Zone 2", "Acquisition parameters", nullptr, dropData},
      {"Canvas not found.", "Zone 1", "Relax", "Spreadsheet document (.csv)", nullptr},
      {"Canvas not found.", "Zone 2", "Blocks", "SVG image (.svg)", dropData},
      // A Relax page without a relaxation curve: no plot can be made.
      {"Missing data.", "Zone 1", "Relax", "SVG image (.svg)",
       [](Fl_Window*) { quor::gui::AddPlotPage(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0)); }},
      {"Not implemented.", "Zone 1", "Blocks", nullptr, ChooseUnknownDestination},
  };
  GuiSession session;
  session.steps = {[&] {
                     for (const Case& c : cases) {
                       SCOPED_TRACE(std::string(c.alert) + " " + c.page + " " + c.data);
                       quor::gui::DropData(nullptr, nullptr);
                       ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                       Fl_Window* w = ChooseExport(c.page, c.data, c.destination);
                       ASSERT_NE(w, nullptr);
                       if (c.then) c.then(w);
                       session.host.messages.clear();
                       session.host.file_dialogs.clear();
                       PressExport(w);
                       EXPECT_EQ(ExportWindow(), w);
                       ASSERT_EQ(session.host.messages.size(), 1u);
                       EXPECT_EQ(session.host.messages[0].text, c.alert);
                       EXPECT_TRUE(session.host.file_dialogs.empty());
                       quor::gui::CloseAndDeleteWindow(nullptr, w);
                     }
                     // Without data the dialog does not open.
                     quor::gui::DropData(nullptr, nullptr);
                     session.host.messages.clear();
                     quor::gui::ShowExportDialog(nullptr, nullptr);
                     EXPECT_EQ(ExportWindow(), nullptr);
                     ASSERT_EQ(session.host.messages.size(), 1u);
                     EXPECT_EQ(session.host.messages[0].text, "Nothing to export");
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(ExportDialog, CurrentIsThePageInFront) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  struct Case {
    u64 page;            // shown before the dialog opens
    const char* header;  // what its report holds and no other's does
  };
  const Case cases[] = {{1, " Zone: 2\n"}, {0, " Zone: 1\n"}, {2, " NMRD Profiles\n"}};
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     quor::gui::BuildProfilesPage();
                     int files = 0;
                     for (const Case& c : cases) {
                       SCOPED_TRACE(c.header);
                       quor::gui::ShowPage(c.page);
                       const std::string file =
                           dir.File("report" + std::to_string(++files) + ".txt");
                       ASSERT_TRUE(ExportCloses(session.host, file, "Current", "Report", nullptr));
                       const std::string text = quor_test::ReadFileText(file);
                       EXPECT_NE(text.find(c.header), std::string::npos) << text;
                       char* shown = quor::gui::ReportBuffer(Gui().pages.report[c.page])->text();
                       EXPECT_EQ(text, shown);
                       std::free(shown);
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// A cancelled save dialog writes nothing; the text command counts it as done, so the window
// goes, while a plot's export reports it and the window stays for another try.
TEST_F(ExportDialog, ACancelledSaveDialogClosesOnlyATextExport) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  struct Case {
    const char* data;
    const char* destination;
    bool closes;
  };
  const Case cases[] = {
      {"Report", nullptr, true},
      {"Acquisition parameters", nullptr, true},
      {"Blocks", "Spreadsheet document (.csv)", false},
      {"Blocks", "SVG image (.svg)", false},
      {"Multiblock", "Stelar Data File (.sdf)", false},
  };
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        // The file-size limit below holds for the whole process: the load's write of the
        // configuration file is done first.
        quor::gui::FinishConfigWrites();
        for (const Case& c : cases) {
          SCOPED_TRACE(c.data + std::string(" ") + (c.destination ? c.destination : ""));
          session.host.file_dialogs.clear();
          EXPECT_EQ(ExportCloses(session.host, "", "Zone 1", c.data, c.destination), c.closes);
          EXPECT_EQ(session.host.file_dialogs.size(), 1u);
          EXPECT_EQ(dir.Entries(), std::set<std::string>{"two.sdf"});
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_dialogs_export_dialog_test
