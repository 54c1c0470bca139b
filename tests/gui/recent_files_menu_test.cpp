// The recent-files menu against what the configuration file may hold: paths whose menu label
// would not fit FLTK's insert buffer (10 KB, or '&' that the label doubles) and more entries
// than the list keeps. The program starts, shows what fits and ends normally.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/shell/recent_files.h"

namespace gui_recent_files_menu_test {

using quor_test::GuiSession;
using quor_test::RecentPaths;

// A data file's path of length bytes below base, in folders of at most 200 bytes, whose first
// ampersands name bytes are '&'; with make the folders are made.
std::string LongPath(const std::string& base, size_t length, size_t ampersands, bool make) {
  const std::string extension = ".sdf";
  std::string path = base;
  size_t filled = 0;
  while (path.size() + extension.size() < length) {
    path += '/';
    const size_t room = length - extension.size() - path.size();
    const size_t part = room > 200 ? 200 : room;
    for (size_t i = 0; i < part; ++i, ++filled) path += filled < ampersands ? '&' : 'a';
    if (make && part < room) mkdir(path.c_str(), 0700);
  }
  return path + extension;
}

class RecentFilesMenu : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

TEST_F(RecentFilesMenu, PathsTooLongForTheMenuAreLeftOutAndTheListIsReadUpToTwenty) {
  const std::string newest = "/data/newest.sdf";
  const std::string huge = LongPath("/data", 10 * 1024, 0, false);
  const std::string doubled = LongPath("/data", 999, 300, false);
  // 1023 bytes: the longest label the buffer takes with its terminator.
  const std::string longest = LongPath("/data", 1023, 0, false);
  ASSERT_EQ(doubled.size(), 999u);
  ASSERT_EQ(std::count(doubled.begin(), doubled.end(), '&'), 300);
  ASSERT_EQ(longest.size(), 1023u);
  std::vector<std::string> stored = {newest, huge, doubled, longest};
  for (int i = 1; i <= 25; ++i) stored.push_back("/data/f" + std::to_string(i) + ".sdf");
  const std::string config = quor_test::RecentFilesConfig(stored);
  quor_test::WriteConfig(config);

  // The 20 newest entries are read; the two that do not fit the menu are not shown.
  std::vector<std::string> shown = {newest, longest};
  for (int i = 1; i <= 16; ++i) shown.push_back("/data/f" + std::to_string(i) + ".sdf");
  GuiSession session;
  std::vector<std::string> listed;
  session.steps = {[&] {
                     listed = RecentPaths();
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(listed, shown);
  EXPECT_EQ(session.host.messages.size(), 1u);  // the quit question only
  // Reading changes nothing in the file.
  EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), config);
}

TEST_F(RecentFilesMenu, ALoadedFileWhoseLabelDoesNotFitIsNeitherListedNorStored) {
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  const std::string doubled = LongPath(dir.path(), 999, 300, true);
  ASSERT_EQ(std::rename(three.c_str(), doubled.c_str()), 0);
  const std::string two = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  GuiSession session;
  session.host.file_answers = {two, doubled};
  session.steps = {
      [&] {
        ASSERT_TRUE(quor_test::PickMenu("&Data/Stelar"));
        ASSERT_TRUE(quor_test::PickMenu("&Data/Stelar"));
        // The file loaded; only the list leaves it out.
        EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(RecentPaths(), std::vector<std::string>{two});
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), quor_test::RecentFilesConfig({two}));
}

TEST(RecentFileFit, ALabelFitsWhenItsCopyAndTerminatorFitTheInsertBuffer) {
  struct Case {
    const char* label;
    std::string path;
    bool listed;
  };
  const std::string a1021(1021, 'a'), a1022(1022, 'a'), a1023(1023, 'a');
  const Case cases[] = {
      {"1023 bytes", a1023, true},
      {"1024 bytes", a1023 + "a", false},
      {"1022 bytes and a doubled '&'", a1022 + "&", false},
      {"1021 bytes and a doubled '&'", a1021 + "&", true},
      {"escaped slashes count once", "/" + a1021 + "/", true},
      {"an escaped leading '_' counts once", "_" + a1022, true},
      {"an escaped backslash counts once", "\\" + a1022, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(quor::gui::CanListRecentFile(c.path), c.listed);
    EXPECT_EQ(quor::gui::FitsMenuInsert(quor::gui::RecentMenuLabel(c.path)), c.listed);
  }
  // Each level of a label with submenus goes through the buffer alone.
  EXPECT_TRUE(quor::gui::FitsMenuInsert(a1023 + "/" + a1023));
  EXPECT_FALSE(quor::gui::FitsMenuInsert(a1023 + "/a" + a1023));
}

// What the program sends to the list (ZQ_CMD_ADD_RECENT_FILE, also from WinQuorRecent) the menu
// must be able to show.
u32 gCommandsSent = 0;
ZqApp* CountingEntry(u32 code, ZqApp* app) {
  ++gCommandsSent;
  return LibCommand(code, app);
}

TEST(RecentFileFit, APathTheMenuCannotShowIsNotSent) {
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  ASSERT_NE(app, nullptr);
  for (const std::string& path :
       {LongPath("/data", 10 * 1024, 0, false), LongPath("/data", 999, 300, false)}) {
    gCommandsSent = 0;
    EXPECT_EQ(quor::gui::SendRecentFile(CountingEntry, app, 5, path), u32{ZQ_ILLEGAL_ARGUMENT});
    EXPECT_EQ(gCommandsSent, 0u);
  }
  LibCommand(ZQ_CMD_DESTROY, app);
}

TEST(RecentFileFit, ParsingStopsAfterTheEntriesTheListKeeps) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "\"/f" + std::to_string(i) + "\"5\r\n";
  const auto files = quor::gui::ParseRecentFiles(text.c_str());
  ASSERT_EQ(files.size(), quor::gui::kMaxRecentFiles);
  EXPECT_EQ(files.front().path, "/f1");
  EXPECT_EQ(files.back().path, "/f20");
}

}  // namespace gui_recent_files_menu_test
