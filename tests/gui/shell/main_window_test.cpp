// The main window: loading by the Data menu, the title, the recent files (also across a
// restart), failed loads, the help items and the About box.
#include "gui/shell/main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tabs.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/canvas_pixels.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/recent_files.h"
#include "quor/plot_kinds.h"
#include "quor/source_types.h"
#include "support/source_type_files.h"

namespace gui_shell_main_window_test {

using quor::gui::Gui;
using quor_test::GuiSession;
using quor_test::PickMenu;
using quor_test::RecentPaths;

class MainWindow : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

TEST_F(MainWindow, LoadingByTheDataMenuGivesZoneTabsTitleAndRecentFileAlsoAfterARestart) {
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  const std::string two = quor_test::WriteStelarZones(dir, "two & more.sdf", 2);
  {
    GuiSession session;
    session.host.file_answers = {three, two, three};
    session.steps = {
        [&] {
          EXPECT_TRUE(RecentPaths().empty());
          ASSERT_TRUE(PickMenu("&Data/Stelar"));
          EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2", "3"}));
          EXPECT_EQ(std::string(Gui().mainWindow->label()), "WinQuor - " + three);
          EXPECT_EQ(RecentPaths(), std::vector<std::string>{three});
          session.Checked();
        },
        [&] {
          ASSERT_TRUE(PickMenu("&Data/Stelar"));
          EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2"}));
          EXPECT_EQ(std::string(Gui().mainWindow->label()), "WinQuor - " + two);
          // Loading the first file again moves it to the top.
          ASSERT_TRUE(PickMenu("&Data/Stelar"));
          EXPECT_EQ(RecentPaths(), (std::vector<std::string>{three, two}));
          session.Checked();
        },
        session.QuitStep()};
    EXPECT_EQ(session.Run(), 0);
    EXPECT_EQ(session.host.file_dialogs.size(), 3u);
    EXPECT_TRUE(session.host.messages.size() == 1u);  // the quit question only
  }
  const std::string config = quor_test::ReadFileText(quor_test::ConfigPath());
  EXPECT_NE(config.find("\"" + three + "\"5"), std::string::npos) << config;
  // After a restart the list is read back, and its item loads the file without a dialog.
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(RecentPaths(), (std::vector<std::string>{three, two}));
                     Fl_Menu_Bar* bar = Gui().menuBar;
                     const int title = bar->find_index("&Data/Recent files");
                     bar->picked(&bar->menu()[title + 2]);  // "two & more.sdf"
                     EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2"}));
                     EXPECT_EQ(std::string(Gui().mainWindow->label()), "WinQuor - " + two);
                     EXPECT_EQ(RecentPaths(), (std::vector<std::string>{two, three}));
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(session.host.file_dialogs.empty());
}

// The items of the submenu whose title stands at index title, one line each: the item's text,
// and for a load item "=" and the source type it loads; the items of a nested submenu are left
// out.
std::vector<std::string> SubmenuLines(const Fl_Menu_Item* menu, int title) {
  std::vector<std::string> lines;
  int depth = 0;
  for (int k = title + 1; depth >= 0; ++k) {
    const Fl_Menu_Item& item = menu[k];
    if (!item.label()) {
      --depth;
      continue;
    }
    if (depth == 0) {
      std::string line = quor_test::ItemText(item);
      if (item.callback() == quor::gui::LoadByType) line += "=" + std::to_string(item.argument());
      lines.push_back(line);
    }
    if (item.submenu()) ++depth;
  }
  return lines;
}

// The lines of the load items of the rows of quor/source_types.h in place, in the table's order,
// followed by the menu's own items.
std::vector<std::string> LoadLines(u32 place, std::vector<std::string> own) {
  std::vector<std::string> lines;
  for (const ZqSourceTypeRow& row : kZqSourceTypes)
    if (row.desktopMenu == place)
      lines.push_back(std::string(row.desktopLabel) + "=" + std::to_string(row.code));
  lines.insert(lines.end(), own.begin(), own.end());
  return lines;
}

// The menu path of a row's load item.
std::string LoadItemPath(const ZqSourceTypeRow& row) {
  return std::string(row.desktopMenu == ZQ_SOURCE_MENU_IMPORT ? "&Data/Import/" : "&Data/") +
         row.desktopLabel;
}

// The first canvas of the page that shows (its page in front) and draws a plot; null for none.
quor::gui::cCanvas* DrawingCanvas(u64 page) {
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    quor::gui::cCanvas* canvas = quor::gui::FindCanvas(ZQ_CANVAS_ID(row.kind, page, 0));
    if (!canvas || !canvas->visible_r()) continue;
    quor_test::WaitForPlot(canvas);
    if (canvas->plot) return canvas;
  }
  return nullptr;
}

// The Data menu and its Import submenu hold a load item for each row of quor/source_types.h that
// the desktop program offers, under the row's label and in the table's order, and each item
// loads a small file of its type and shows it: zone pages for zones, the profiles page alone with
// the row's plot for a profile.
TEST_F(MainWindow, TheDataMenuLoadsEachSourceTypeUnderItsLabel) {
  GuiSession session;
  session.steps = {
      [&] {
        Fl_Menu_Bar* bar = Gui().menuBar;
        EXPECT_EQ(SubmenuLines(bar->menu(), bar->find_index("&Data")),
                  LoadLines(ZQ_SOURCE_MENU_DATA,
                            {" Simulation...", "Recent files", "Import", " Export...",
                             "@fileopen Open file location", "@1+ Drop", " Exit"}));
        EXPECT_EQ(SubmenuLines(bar->menu(), bar->find_index("&Data/Import")),
                  LoadLines(ZQ_SOURCE_MENU_IMPORT, {}));
        EXPECT_EQ(SubmenuLines(bar->menu(), bar->find_index("&Data/Recent files")),
                  std::vector<std::string>{"Clear recents"});
        session.Checked();
      },
      [&] {
        for (const ZqSourceTypeRow& row : kZqSourceTypes) {
          if (row.desktopMenu == ZQ_SOURCE_MENU_NONE) continue;
          SCOPED_TRACE(LoadItemPath(row));
          const std::string path = quor_test::WriteSourceTypeFile(row.code, dir);
          ASSERT_FALSE(path.empty()) << "no small file of this type: add its writer to "
                                        "tests/support/source_type_files.cpp";
          session.host.file_answers = {path};
          const size_t messages = session.host.messages.size();
          ASSERT_TRUE(PickMenu(LoadItemPath(row)));
          EXPECT_EQ(Gui().app->status, 0u);
          EXPECT_EQ(session.host.messages.size(), messages) << session.host.messages.back().text;
          EXPECT_TRUE(session.host.file_answers.empty());
          const u64 zones = quor::gui::QueryZoneCount();
          if (row.profilePlot) {
            EXPECT_EQ(zones, 0u);
            ASSERT_NE(Gui().profilesPage, nullptr);
            quor::gui::cCanvas* canvas = DrawingCanvas(zones);
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(ZQ_CANVAS_KIND(canvas->id), row.profilePlot);
          } else {
            EXPECT_GT(zones, 0u);
            EXPECT_EQ(quor_test::ZoneTabLabels().size(), zones);
            EXPECT_NE(DrawingCanvas(0), nullptr);
          }
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(MainWindow, AFailedLoadKeepsThePagesAndTitle) {
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  dir.Write("other.sdf", "not a data file\r\n");
  GuiSession session;
  session.host.file_answers = {three, dir.File("other.sdf")};
  session.steps = {
      [&] {
        ASSERT_TRUE(PickMenu("&Data/Stelar"));
        ASSERT_TRUE(PickMenu("&Data/Stelar"));
        EXPECT_NE(Gui().app->status, 0u);
        EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(std::string(Gui().mainWindow->label()), "WinQuor - " + three);
        EXPECT_EQ(RecentPaths(), std::vector<std::string>{three});
        // The pages still show the data that stayed.
        EXPECT_EQ(quor::gui::QueryZoneCount(), 3u);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  // The library's message about the failed load came in an error box.
  ASSERT_GE(session.host.messages.size(), 2u);
  EXPECT_EQ(session.host.messages[0].kind, u32{ZQ_MESSAGE_ERROR});
}

TEST_F(MainWindow, ThirtyTwoZonesGiveTabsThirtyThreeTheZoneCounter) {
  const std::string many = quor_test::WriteStelarZones(dir, "32.sdf", 32, 1);
  const std::string more = quor_test::WriteStelarZones(dir, "33.sdf", 33, 1);
  GuiSession session;
  session.host.file_answers = {many, more};
  session.steps = {[&] {
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(quor_test::ZoneTabLabels().size(), 32u);
                     EXPECT_EQ(Gui().zoneCounter, nullptr);
                     session.Checked();
                   },
                   [&] {
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(Gui().zoneTabs, nullptr);
                     ASSERT_NE(Gui().zoneCounter, nullptr);
                     EXPECT_EQ(Gui().zoneCounter->maximum(), 33.0);
                     EXPECT_EQ(Gui().pages.size(), 33u);
                     // One page at a time.
                     Gui().zoneCounter->value(5);
                     Gui().zoneCounter->do_callback();
                     EXPECT_EQ(quor::gui::CurrentPageIndex(), 4u);
                     EXPECT_TRUE(Gui().pages.page[4]->visible());
                     EXPECT_FALSE(Gui().pages.page[0]->visible());
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// A path with a double quote or a line end cannot stand in the list's line form: it is never
// sent to the configuration file's command (which would refuse it with a message).
u32 gCommandsSent = 0;
ZqApp* CountingEntry(u32 code, ZqApp* app) {
  ++gCommandsSent;
  return LibCommand(code, app);
}

TEST(RecentFileList, APathTheListCannotHoldIsNotSent) {
  quor_test::RecordingHost host;
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  ASSERT_NE(app, nullptr);
  for (const char* path : {"/a/quoted \"name\".sdf", "/a/line\nend.sdf", "/a/cr\r.sdf", ""}) {
    gCommandsSent = 0;
    EXPECT_EQ(quor::gui::SendRecentFile(CountingEntry, app, 5, path), u32{ZQ_ILLEGAL_ARGUMENT});
    EXPECT_EQ(gCommandsSent, 0u) << path;
  }
  LibCommand(ZQ_CMD_DESTROY, app);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainWindow, ClearRecentsEmptiesTheListAndDropRemovesThePages) {
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.host.file_answers = {three};
  session.steps = {[&] {
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     ASSERT_EQ(RecentPaths().size(), 1u);
                     ASSERT_TRUE(PickMenu("&Data/Recent files/Clear recents"));
                     EXPECT_TRUE(RecentPaths().empty());
                     EXPECT_NE(quor_test::FindMenuItem("&Data/Recent files/Clear recents"),
                               nullptr);
                     ASSERT_TRUE(PickMenu("&Data/@1+ Drop"));
                     EXPECT_TRUE(quor_test::ZoneTabLabels().empty());
                     EXPECT_EQ(Gui().pageContainer->children(), 0);
                     EXPECT_STREQ(Gui().mainWindow->label(), "WinQuor");
                     EXPECT_EQ(Gui().app->dataRoot, nullptr);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()).find(three), std::string::npos);
}

TEST_F(MainWindow, RestartWithoutAnEvaluationLeavesTheDataAsTheyAre) {
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.host.file_answers = {three};
  session.steps = {
      [&] {
        ASSERT_TRUE(PickMenu("&Data/Stelar"));
        ZqDataNode* root = Gui().app->dataRoot;
        ASSERT_TRUE(PickMenu("&Processing/@|< Restart"));
        EXPECT_EQ(Gui().app->dataRoot, root);
        EXPECT_EQ(quor::gui::QueryZoneCount(), 3u);
        EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2", "3"}));
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.host.messages.size(), 1u);  // the quit question only
}

TEST_F(MainWindow, HiddenItemsHelpItemsAndAbout) {
  // The guide shipped beside the program is put aside for the test and back after it.
  const std::string manual = quor_test::ProgramFolder() + "WinQuor_UserGuide.html";
  const std::string aside = manual + ".aside";
  std::rename(manual.c_str(), aside.c_str());
  GuiSession session;
  session.steps = {[&] {
                     Fl_Menu_Bar* bar = Gui().menuBar;
                     std::vector<std::string> hidden;
                     for (int k = 0; k < bar->size(); ++k)
                       if (bar->menu()[k].label() && !bar->menu()[k].visible())
                         hidden.push_back(quor_test::ItemText(bar->menu()[k]));
                     EXPECT_EQ(hidden, (std::vector<std::string>{" Script...", "&Report"}));
                     // Without the guide beside the program: its path in the message.
                     ASSERT_TRUE(PickMenu("&Help/@-1filenew Manual"));
                     ASSERT_EQ(session.host.messages.size(), 1u);
                     EXPECT_EQ(session.host.messages[0].text, "Manual not found:\n" + manual);
                     EXPECT_TRUE(session.host.shell_opens.empty());
                     // Found: opened (normally) by the desktop.
                     quor_test::TempDir unused;
                     FILE* f = std::fopen(manual.c_str(), "wb");
                     ASSERT_NE(f, nullptr);
                     std::fclose(f);
                     ASSERT_TRUE(PickMenu("&Help/@-1filenew Manual"));
                     std::remove(manual.c_str());
                     EXPECT_EQ(session.host.messages.size(), 1u);
                     EXPECT_EQ(session.host.shell_opens, std::vector<std::string>{manual});
                     session.host.messages.clear();
                     // The project has no web site or contact address.
                     ASSERT_TRUE(PickMenu("&Help/ Website"));
                     ASSERT_TRUE(PickMenu("&Help/ Contact us"));
                     ASSERT_EQ(session.host.messages.size(), 2u);
                     EXPECT_EQ(session.host.messages[0].text, "Not implemented.");
                     EXPECT_EQ(session.host.messages[1].text, "Not implemented.");
                     session.host.messages.clear();
                     ASSERT_TRUE(PickMenu("&Help/@help About"));
                     ASSERT_NE(Gui().aboutWindow, nullptr);
                     EXPECT_TRUE(Gui().aboutWindow->shown());
                     session.Checked();
                   },
                   // Quitting with the About box open closes it too, and the loop ends.
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  std::rename(aside.c_str(), manual.c_str());
  EXPECT_EQ(Fl::first_window(), nullptr);
}

TEST(RecentFileLabels, EveryPathShowsAndReadsBackUnchanged) {
  const std::vector<std::string> paths = {"/data/run 1/zone.sdf", "/d\\e/f.sdf", "/a&b/c&&d.sdf",
                                          "_leading.sdf", "/x/_y/z_"};
  Fl_Menu_Bar bar(0, 0, 100, 25);
  bar.add("&Data/Recent files/Clear recents", 0, nullptr);
  for (const std::string& path : paths) {
    const int title = bar.find_index("&Data/Recent files");
    bar.insert(title + 1, quor::gui::RecentMenuLabel(path).c_str(), 0, quor::gui::OpenRecentFile);
    const Fl_Menu_Item& item = bar.menu()[title + 1];
    ASSERT_NE(item.label(), nullptr) << path;
    EXPECT_EQ(item.label(), quor::gui::RecentMenuText(path)) << path;
    EXPECT_EQ(quor::gui::PathOfRecentMenuText(item.label()), path);
    EXPECT_FALSE(item.submenu()) << path;
    EXPECT_FALSE(item.flags & FL_MENU_DIVIDER) << path;
  }
}

TEST(RecentFileList, ParsesEntriesAndSkipsWhatCannotBeListed) {
  const auto files = quor::gui::ParseRecentFiles("\"/a/b.sdf\"5\r\n\"/c d/e.sdf\"8\r\n\"\"6\r\n");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "/a/b.sdf");
  EXPECT_EQ(files[0].type, 5u);
  EXPECT_EQ(files[1].path, "/c d/e.sdf");
  EXPECT_EQ(files[1].type, 8u);
  EXPECT_TRUE(quor::gui::ParseRecentFiles(nullptr).empty());
  EXPECT_FALSE(quor::gui::CanListRecentFile("/a\"b"));
  EXPECT_FALSE(quor::gui::CanListRecentFile("/a\rb"));
  EXPECT_FALSE(quor::gui::CanListRecentFile("/a\nb"));
  EXPECT_TRUE(quor::gui::CanListRecentFile("/a b"));
}

}  // namespace gui_shell_main_window_test
