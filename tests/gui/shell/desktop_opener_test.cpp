// The program's shell-open service as Help > Manual and Data > Open file location use it: a stub
// xdg-open, alone on PATH, records what it is asked to open and ends with the status a case gives;
// without it no opener can be started. A failure of the opener is shown as the opener's, never as
// a missing manual, and once.
#include "gui/shell/desktop_opener.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/shell/fltk_services.h"
#include "gui/shell/main_window.h"

namespace gui_shell_desktop_opener_test {

namespace qg = quor::gui;
using quor_test::GuiSession;

// PATH holds only a folder of the test's own while the stub lives, so the desktop's real opener is
// never found.
class StubOpener {
 public:
  explicit StubOpener(const quor_test::TempDir& dir)
      : bin_(dir.File("bin")), script_(bin_ + "/xdg-open"), record_(dir.File("opened.txt")) {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    mkdir(bin_.c_str(), 0700);
    setenv("PATH", bin_.c_str(), 1);
  }
  ~StubOpener() { setenv("PATH", oldPath_.c_str(), 1); }
  StubOpener(const StubOpener&) = delete;
  StubOpener& operator=(const StubOpener&) = delete;

  // The stub records its arguments, a line per call, and ends with status; a negative status
  // leaves no opener on PATH. The record starts empty.
  void Install(int status) {
    std::remove(record_.c_str());
    std::remove(script_.c_str());
    if (status < 0) return;
    FILE* f = std::fopen(script_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$*\" >>'%s'\nexit %d\n", record_.c_str(), status);
    std::fclose(f);
    ASSERT_EQ(chmod(script_.c_str(), 0700), 0);
  }

  std::vector<std::string> Opened() const {
    std::istringstream lines(quor_test::ReadFileText(record_));
    std::vector<std::string> opened;
    for (std::string line; std::getline(lines, line);) opened.push_back(line);
    return opened;
  }

 private:
  std::string bin_, script_, record_, oldPath_;
};

// Runs the event loop until every opener started has been collected; a watchdog of minutes ends
// a hung wait.
void OnWaitExpired(void* flag) { *static_cast<bool*>(flag) = true; }

bool WaitForOpeners() {
  bool expired = false;
  Fl::add_timeout(60.0, OnWaitExpired, &expired);
  while (qg::RunningDesktopOpeners() > 0 && !expired) Fl::wait(0.05);
  Fl::remove_timeout(OnWaitExpired, &expired);
  return qg::RunningDesktopOpeners() == 0;
}

TEST(DesktopOpener, OpensTheManualAndTheFileLocationAndNamesItsOwnFailures) {
  quor_test::TempDir dir;
  StubOpener stub(dir);
  const std::string data = quor_test::WriteStelarZones(dir, "two.sdf", 2);
  struct Case {
    const char* item;
    int status;          // the stub's exit status; -1: no opener on PATH
    const char* reason;  // what the alert must say; null: no alert
  };
  const Case cases[] = {
      {"&Help/@-1filenew Manual", 0, nullptr},
      {"&Help/@-1filenew Manual", 3, "exit status 3"},
      {"&Help/@-1filenew Manual", -1, "could not be started"},
      {"&Data/@fileopen Open file location", 0, nullptr},
      {"&Data/@fileopen Open file location", 4, "exit status 4"},
      {"&Data/@fileopen Open file location", -1, "could not be started"},
  };
  GuiSession session;
  session.limit = 90;
  // The program's own shell-open service; the boxes stay the recording host's.
  session.host.services.shell_open = qg::FltkHostServices().shell_open;
  session.steps = {
      [&] {
        ASSERT_EQ(qg::LoadData(DATA_SOURCE_STELAR, &data), 0u);
        for (const Case& c : cases) {
          SCOPED_TRACE(std::string(c.item) + ", stub status " + std::to_string(c.status));
          stub.Install(c.status);
          session.host.messages.clear();
          ASSERT_TRUE(quor_test::PickMenu(c.item));
          ASSERT_TRUE(WaitForOpeners());
          const bool manualCase = std::string(c.item).find("Manual") != std::string::npos;
          const std::string target = manualCase ? qg::ManualPath() : dir.path();
          const std::vector<std::string> opened = stub.Opened();
          if (c.status < 0) {
            EXPECT_TRUE(opened.empty());
          } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].find(target), 0u) << opened[0];
          }
          if (!c.reason) {
            EXPECT_TRUE(session.host.messages.empty()) << session.host.messages[0].text;
            continue;
          }
          ASSERT_EQ(session.host.messages.size(), 1u);
          const std::string& text = session.host.messages[0].text;
          for (const std::string& part :
               {std::string(qg::kDesktopOpener), target, std::string(c.reason)})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
          EXPECT_EQ(text.find("not found"), std::string::npos) << text;
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_shell_desktop_opener_test
