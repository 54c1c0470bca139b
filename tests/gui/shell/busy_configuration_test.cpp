// The program beside another that holds the configuration file's lock and does not let go (a
// stopped or hung writer, another user's lock): it starts and shows what the file holds, since
// reading takes no lock; every change of the file (a loaded file's recent entry, clearing the
// list, the setup, the user's script) gives up after the library's wait and changes nothing, and
// the program says so once, and again only after a write has gone through in between.
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "gui/dialogs/script_editor.h"
#include "gui/dialogs/setup_dialog.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/shell/host_callbacks.h"
#include "support/lock_holder.h"

namespace gui_shell_busy_configuration_test {

using quor_test::GuiSession;
using quor_test::LockHolder;
using quor_test::PickMenu;
using quor_test::RecentPaths;

// The rounds of the library's wait, counted.
constexpr u32 kRounds = 4;
u32 g_rounds = 0;
void CountingRound(u32) { ++g_rounds; }

class BusyConfiguration : public quor_test::FreshConfigTest {
 protected:
  void SetUp() override {
    FreshConfigTest::SetUp();
    quor::SetConfigLockWait({kRounds, 1, CountingRound});
    g_rounds = 0;
  }
  void TearDown() override {
    quor::SetConfigLockWait(saved_wait_);
    FreshConfigTest::TearDown();
  }
  quor_test::TempDir dir;

 private:
  const quor::LockWait saved_wait_ = quor::ConfigLockWait();
};

// The texts of the boxes the program showed, from the first one on.
std::vector<std::string> Shown(const GuiSession& session, size_t first = 0) {
  std::vector<std::string> texts;
  for (size_t k = first; k < session.host.messages.size(); ++k)
    texts.push_back(session.host.messages[k].text);
  return texts;
}

void PressInUserScript(const char* label) {
  Fl_Window* w = quor::gui::UserScriptWindow();
  ASSERT_NE(w, nullptr);
  for (int k = 0; k < w->children(); ++k)
    if (w->child(k)->label() && std::string(w->child(k)->label()) == label)
      return w->child(k)->do_callback();
  FAIL() << "no button " << label;
}

TEST_F(BusyConfiguration, TheProgramStartsAndSaysOnceThatTheFileIsBusy) {
  const std::string old_file = "/data/old.sdf";
  const std::string config = quor_test::RecentFilesConfig({old_file});
  quor_test::WriteConfig(config);
  const std::string two = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  const std::vector<std::string> busy = {quor::gui::kConfigBusyMessage};
  auto other = std::make_unique<LockHolder>(quor_test::ProgramFolder(), true);
  ASSERT_TRUE(other->Took());

  GuiSession session;
  session.host.file_answers = {two, three, two, three};
  session.steps = {[&] {
                     // Started: the list is the file's, and nothing has been said.
                     EXPECT_NE(quor::gui::Gui().mainWindow, nullptr);
                     EXPECT_EQ(RecentPaths(), std::vector<std::string>{old_file});
                     EXPECT_EQ(Shown(session), std::vector<std::string>{});
                     EXPECT_EQ(g_rounds, 0u);
                     session.Checked();
                   },
                   [&] {
                     // The first change gives up after the wait and says so; the file loaded all
                     // the same.
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2"}));
                     EXPECT_EQ(RecentPaths(), (std::vector<std::string>{two, old_file}));
                     ASSERT_EQ(Shown(session), busy);
                     EXPECT_EQ(session.host.messages[0].kind, u32{ZQ_MESSAGE_WARNING});
                     EXPECT_EQ(g_rounds, kRounds);
                     session.Checked();
                   },
                   [&] {
                     // Every other change meets the busy file too, and nothing more is said.
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     quor::gui::ShowSetupDialog(nullptr, nullptr);
                     quor::gui::SaveSetup(nullptr, nullptr);
                     quor::gui::ShowUserScript(nullptr, nullptr);
                     PressInUserScript("Save");
                     PressInUserScript("Close");
                     ASSERT_TRUE(PickMenu("&Data/Recent files/Clear recents"));
                     EXPECT_EQ(Shown(session), busy);
                     EXPECT_EQ(g_rounds, 5 * kRounds);
                     EXPECT_TRUE(other->HeldThroughout());
                     EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), config);
                     session.Checked();
                   },
                   [&] {
                     // Once the other lets go, a change goes through, silently.
                     other.reset();
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(Shown(session), busy);
                     EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()),
                               quor_test::RecentFilesConfig({two, old_file}));
                     session.Checked();
                   },
                   [&] {
                     // Busy again: said again, once.
                     other = std::make_unique<LockHolder>(quor_test::ProgramFolder(), false);
                     ASSERT_TRUE(other->Took());
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(Shown(session), (std::vector<std::string>{busy[0], busy[0]}));
                     EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()),
                               quor_test::RecentFilesConfig({two, old_file}));
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(Shown(session, 2).size(), 1u);  // the quit question
}

}  // namespace gui_shell_busy_configuration_test
