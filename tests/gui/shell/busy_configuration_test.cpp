// The program beside another that holds the configuration file's lock (a stopped or hung writer,
// another user's lock): it starts and shows what the file holds, since reading takes no lock. Its
// writes (a loaded file's recent entry, clearing the list, the setup, the user's script) wait for
// the file in a thread of their own, so the window stays live meanwhile; one the library gives up
// on is said once (again only after a write has gone through in between) and kept with every
// write after it, and they all reach the file in order as soon as the file is free, without
// waiting for another write or the exit, so that the file ends as the session showed it. A
// program that quits while the file stays busy names the changes it could not save.
#include <FL/Fl.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "gui/dialogs/script_editor.h"
#include "gui/dialogs/setup_dialog.h"
#include "gui/dialogs/setup_text.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/host_callbacks.h"
#include "support/lock_holder.h"

namespace gui_shell_busy_configuration_test {

using quor_test::GuiSession;
using quor_test::LockHolder;
using quor_test::PickMenu;
using quor_test::RecentPaths;

// The waits of the library for the file, counted (in the program's writing thread).
std::atomic<u32> g_waits{0};
void CountingTry(u32 tries) {
  if (tries == 1) ++g_waits;
}
// A wait that gives up at once, and one that outlasts anything the test does while it waits.
constexpr quor::LockWait kGivingUp = {1, CountingTry};
constexpr quor::LockWait kWaiting = {60000, CountingTry};
// How long a test waits for the program's writer to bring something into the file: far beyond
// what it needs on a loaded machine (a writer that never does shows as this wait running out).
constexpr auto kWriterWatchdog = std::chrono::seconds(120);

class BusyConfiguration : public quor_test::FreshConfigTest {
 protected:
  void SetUp() override {
    FreshConfigTest::SetUp();
    g_waits = 0;
  }
  void TearDown() override {
    quor::SetConfigLockWait(saved_wait_);
    FreshConfigTest::TearDown();
  }
  // The library waits as wait says; the file lists old_file; another process holds its lock.
  void Start(const quor::LockWait& wait) {
    quor::SetConfigLockWait(wait);
    quor_test::WriteConfig(config);
    two = quor_test::WriteStelarZones(dir, "two.sdf", 2);
    other = std::make_unique<LockHolder>(quor_test::ProgramFolder(), true);
    ASSERT_TRUE(other->Took());
  }
  quor_test::TempDir dir;
  const std::string old_file = "/data/old.sdf";
  const std::string config = quor_test::RecentFilesConfig({old_file});
  std::string two;
  std::unique_ptr<LockHolder> other;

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

// The text of the open script editor; with text, that text is put in first.
std::string EditorText(const char* text = nullptr) {
  Fl_Window* w = quor::gui::UserScriptWindow();
  for (int k = 0; w && k < w->children(); ++k)
    if (auto* editor = dynamic_cast<Fl_Text_Editor*>(w->child(k))) {
      if (text) editor->buffer()->text(text);
      return quor_test::BufferText(editor->buffer());
    }
  ADD_FAILURE() << "no script editor";
  return std::string();
}
constexpr char kScript[] = "#WINDOW, 1, 0, 0z0, , 1, -1";

// The user saves the setup in its dialog, and kScript in the script editor.
void SaveSetupInDialog() {
  quor::gui::ShowSetupDialog(nullptr, nullptr);
  quor::gui::SaveSetup(nullptr, nullptr);
}
void SaveScriptInEditor() {
  quor::gui::ShowUserScript(nullptr, nullptr);
  EditorText(kScript);
  PressInUserScript("Save");
  PressInUserScript("Close");
}

// What a reader of the configuration file answers, once the program's writes are done ("" for
// null).
std::string Stored(u32 code) {
  quor::gui::FinishConfigWrites();
  ZqApp* app = quor::gui::Gui().app;
  if (quor::gui::SendQuietly(code, 0) != ZQ_OK || !app->result) return std::string();
  std::string text = reinterpret_cast<const char*>(static_cast<uintptr_t>(app->result));
  quor::gui::Send(ZQ_CMD_FREE_RESULT, reinterpret_cast<uintptr_t>(&app->result));
  return text;
}
std::vector<std::string> StoredRecentPaths() {
  std::vector<std::string> paths;
  const std::string text = Stored(ZQ_CMD_READ_RECENT_FILES);
  for (const quor::gui::RecentFile& file : quor::gui::ParseRecentFiles(text.c_str()))
    paths.push_back(file.path);
  return paths;
}

TEST_F(BusyConfiguration, TheProgramSaysOnceThatTheFileIsBusyAndWritesWhatItKeptOnceItIsFree) {
  ASSERT_NO_FATAL_FAILURE(Start(kGivingUp));
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  const std::vector<std::string> busy = {quor::gui::kConfigBusyMessage};
  std::vector<std::string> last_menu;

  GuiSession session;
  session.host.file_answers = {two, three, two, three};
  session.steps = {[&] {
                     // Started: the list is the file's, and nothing has been said.
                     EXPECT_NE(quor::gui::Gui().mainWindow, nullptr);
                     EXPECT_EQ(RecentPaths(), std::vector<std::string>{old_file});
                     EXPECT_EQ(Shown(session), std::vector<std::string>{});
                     EXPECT_EQ(g_waits, 0u);
                     session.Checked();
                   },
                   [&] {
                     // The first change gives up after the wait and says so; the file loaded all
                     // the same.
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     quor::gui::FinishConfigWrites();
                     EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2"}));
                     EXPECT_EQ(RecentPaths(), (std::vector<std::string>{two, old_file}));
                     ASSERT_EQ(Shown(session), busy);
                     EXPECT_EQ(session.host.messages[0].kind, u32{ZQ_MESSAGE_WARNING});
                     EXPECT_GE(g_waits, 1u);
                     session.Checked();
                   },
                   [&] {
                     // Every other change meets the busy file too (each one tries the kept writes
                     // again at once), and nothing more is said.
                     const std::vector<std::function<void()>> changes = {
                         [] { ASSERT_TRUE(PickMenu("&Data/Stelar")); }, SaveSetupInDialog,
                         SaveScriptInEditor,
                         [] { ASSERT_TRUE(PickMenu("&Data/Recent files/Clear recents")); }};
                     for (const auto& change : changes) {
                       change();
                       quor::gui::FinishConfigWrites();
                     }
                     EXPECT_EQ(Shown(session), busy);
                     EXPECT_GE(g_waits, 5u);
                     EXPECT_TRUE(other->HeldThroughout());
                     EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), config);
                     // What the session shows of them, the file not yet.
                     quor::gui::ShowUserScript(nullptr, nullptr);
                     EXPECT_EQ(EditorText(), kScript);
                     PressInUserScript("Close");
                     session.Checked();
                   },
                   [&] {
                     // Once the other lets go, what was kept goes in order, silently, before or
                     // with the next change: the file holds what the session shows.
                     other.reset();
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(RecentPaths(), std::vector<std::string>{two});
                     EXPECT_EQ(StoredRecentPaths(), RecentPaths());
                     EXPECT_EQ(Stored(ZQ_CMD_READ_SETUP_TEXT),
                               quor::gui::WriteSetupText(quor::gui::Gui().setup));
                     EXPECT_EQ(Stored(ZQ_CMD_READ_USER_SCRIPT), kScript);
                     EXPECT_EQ(Shown(session), busy);
                     session.Checked();
                   },
                   [&] {
                     // Busy again: said again, once.
                     other = std::make_unique<LockHolder>(quor_test::ProgramFolder(), false);
                     ASSERT_TRUE(other->Took());
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     quor::gui::FinishConfigWrites();
                     EXPECT_EQ(Shown(session), (std::vector<std::string>{busy[0], busy[0]}));
                     EXPECT_EQ(StoredRecentPaths(), std::vector<std::string>{two});
                     session.Checked();
                   },
                   [&] {
                     // The other lets go before the program ends: what was kept is sent.
                     other.reset();
                     last_menu = RecentPaths();
                     EXPECT_EQ(last_menu, (std::vector<std::string>{three, two}));
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(Shown(session, 2).size(), 1u);  // the quit question
  // The file starts with the recent files the session showed last.
  EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath())
                .rfind(quor_test::RecentFilesConfig(last_menu), 0),
            0u);
}

// While a write waits for the file (a wait longer than the test), the program goes on: its
// timeouts run, a menu opens the About window and it closes again, all while the other still
// holds the lock and the write has not reached the file; once the other lets go, the write goes
// through within the one wait it was in, and nothing is said.
TEST_F(BusyConfiguration, TheWindowStaysLiveWhileAWriteWaitsForTheFile) {
  ASSERT_NO_FATAL_FAILURE(Start(kWaiting));
  static u32 ticks = 0;
  ticks = 0;
  constexpr u32 kTicks = 20;
  const auto tick = [](void*) { ++ticks; };

  GuiSession session;
  session.host.file_answers = {two};
  session.steps = {[&] {
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     EXPECT_EQ(RecentPaths(), (std::vector<std::string>{two, old_file}));
                     session.Checked();
                   },
                   [&] {
                     // The write waits; the program handles events meanwhile.
                     while (ticks < kTicks && other->HeldThroughout()) {
                       Fl::add_timeout(0.0, tick);
                       Fl::wait(0.01);
                     }
                     EXPECT_EQ(ticks, kTicks);
                     ASSERT_TRUE(PickMenu("&Help/@help About"));
                     EXPECT_NE(quor::gui::Gui().aboutWindow, nullptr);
                     quor::gui::CloseAbout(nullptr, nullptr);
                     EXPECT_TRUE(other->HeldThroughout());
                     EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), config);
                     EXPECT_EQ(g_waits, 1u);
                     session.Checked();
                   },
                   [&] {
                     other.reset();
                     EXPECT_EQ(StoredRecentPaths(), (std::vector<std::string>{two, old_file}));
                     EXPECT_EQ(g_waits, 1u);
                     EXPECT_EQ(Shown(session), std::vector<std::string>{});
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// Runs FLTK's events until the configuration file holds text, or the writer watchdog has passed;
// whether it does.
bool FileComesToHold(const std::string& text) {
  const auto until = std::chrono::steady_clock::now() + kWriterWatchdog;
  while (quor_test::ReadFileText(quor_test::ConfigPath()) != text) {
    if (std::chrono::steady_clock::now() > until) return false;
    Fl::wait(0.01);
  }
  return true;
}

// The file stays busy past a change; the moment the other program lets go, what was kept reaches
// the file, without another change and without the exit (a program killed afterwards has saved
// it), and nothing more is said.
TEST_F(BusyConfiguration, KeptChangesReachTheFileOnceItIsFreeWithoutAnotherWrite) {
  ASSERT_NO_FATAL_FAILURE(Start(kGivingUp));
  const std::vector<std::string> busy = {quor::gui::kConfigBusyMessage};
  GuiSession session;
  session.host.file_answers = {two};
  session.steps = {[&] {
                     ASSERT_TRUE(PickMenu("&Data/Stelar"));
                     quor::gui::FinishConfigWrites();
                     EXPECT_EQ(Shown(session), busy);
                     EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), config);
                     session.Checked();
                   },
                   [&] {
                     other.reset();
                     EXPECT_TRUE(FileComesToHold(quor_test::RecentFilesConfig({two, old_file})));
                     EXPECT_EQ(Shown(session), busy);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// The program quits while the file stays busy: it gives the kept writes one more try and then
// says which changes are not saved (each recent file, the setup and the script), and the file is
// as it was.
TEST_F(BusyConfiguration, QuittingWhileTheFileStaysBusyNamesTheChangesNotSaved) {
  ASSERT_NO_FATAL_FAILURE(Start(kGivingUp));
  const std::string three = quor_test::WriteStelarZones(dir, "three.sdf", 3);
  GuiSession session;
  session.host.file_answers = {two, three};
  session.steps = {
      [&] {
        ASSERT_TRUE(PickMenu("&Data/Stelar"));
        ASSERT_TRUE(PickMenu("&Data/Stelar"));
        SaveSetupInDialog();
        SaveSetupInDialog();
        SaveScriptInEditor();
        quor::gui::FinishConfigWrites();
        EXPECT_EQ(Shown(session), std::vector<std::string>{quor::gui::kConfigBusyMessage});
        session.Checked();
      },
      [&] {
        const size_t asked = session.host.messages.size();
        session.host.message_answers.push_back(1);
        quor::gui::ConfirmExit(nullptr, nullptr);
        EXPECT_EQ(quor::gui::Gui().mainWindow, nullptr);
        ASSERT_EQ(session.host.messages.size(), asked + 2);
        EXPECT_EQ(session.host.messages[asked].text, "Are you sure you want to quit?");
        EXPECT_EQ(session.host.messages[asked + 1].kind, u32{ZQ_MESSAGE_WARNING});
        EXPECT_EQ(session.host.messages[asked + 1].text,
                  std::string(quor::gui::kConfigUnsavedMessage) + "- the recent file " + two +
                      "\n- the recent file " + three + "\n- the setup\n- your script\n");
        session.Checked();
      }};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(other->HeldThroughout());
  EXPECT_EQ(quor_test::ReadFileText(quor_test::ConfigPath()), config);
}

}  // namespace gui_shell_busy_configuration_test
