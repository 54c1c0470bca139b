// Runs the desktop program inside a test: its entry with a recording host's services, and the
// test's steps one after another from FLTK timeouts inside the event loop of
// ZQ_NOTE_RUN_EVENT_LOOP. A watchdog closes every window when the steps do not end the program in
// time.
//
// The harness cannot see a step's expectations, so each step declares that its checks ran by
// calling Checked() after them; Run fails the test when the watchdog fired, when steps remain
// that never ran, or when a step ended without that declaration (skipped, or cut short by a
// failed ASSERT or an early return).
#ifndef QUOR_TESTS_GUI_GUI_SESSION_H
#define QUOR_TESTS_GUI_GUI_SESSION_H

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multi_Label.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"
#include "gui/shell/recent_files.h"
#include "support/host_hooks.h"

namespace quor_test {

class GuiSession {
 public:
  using Step = std::function<void()>;

  RecordingHost host;
  std::vector<Step> steps;
  // Seconds until the watchdog closes the program: it ends a hung session, far beyond what any
  // session takes on a loaded machine.
  static constexpr double kWatchdogSeconds = 300.0;
  double limit = kWatchdogSeconds;

  // Runs the program until its loop ends; answers the entry's exit code. Adds a failure to the
  // test for a watchdog that fired, steps that never ran and steps without their checks.
  int Run(quor::gui::CommandEntry entry = LibCommand) {
    next_ = 0;
    running_ = kNoStep;
    timedOut_ = false;
    checked_.assign(steps.size(), false);
    Fl::add_timeout(0.0, OnStep, this);
    Fl::add_timeout(limit, OnWatchdog, this);
    const int code = quor::gui::RunWinQuor(&host.services, entry);
    Fl::remove_timeout(OnStep, this);
    Fl::remove_timeout(OnWatchdog, this);
    ReportUnfinishedSteps();
    return code;
  }

  // Declares that the running step's checks have run: the last statement of every step.
  void Checked() {
    if (running_ < checked_.size())
      checked_[running_] = true;
    else
      ADD_FAILURE() << "Checked() outside a step of the session";
  }

  // The last step of most sessions: the quit question, answered Yes, ends the program.
  void Quit() {
    const size_t asked = host.messages.size();
    host.message_answers.push_back(1);
    quor::gui::ConfirmExit(nullptr, nullptr);
    ASSERT_EQ(host.messages.size(), asked + 1) << "no quit question";
    EXPECT_EQ(host.messages.back().text, "Are you sure you want to quit?");
    EXPECT_EQ(quor::gui::Gui().mainWindow, nullptr) << "the main window stayed";
    Checked();
  }
  Step QuitStep() {
    return [this] { Quit(); };
  }

 private:
  static constexpr size_t kNoStep = ~size_t{0};

  static void OnStep(void* data) {
    auto* self = static_cast<GuiSession*>(data);
    if (self->next_ >= self->steps.size()) return;
    self->running_ = self->next_++;
    Step step = self->steps[self->running_];
    step();
    self->running_ = kNoStep;
    // A step that ended the program leaves the steps after it unrun (FLTK would otherwise run
    // a new zero timeout in the same pass, after the windows are gone).
    if (self->next_ < self->steps.size() && Fl::first_window()) Fl::add_timeout(0.0, OnStep, self);
  }
  static void OnWatchdog(void* data) {
    static_cast<GuiSession*>(data)->timedOut_ = true;
    while (Fl_Window* w = Fl::first_window()) w->hide();
  }

  void ReportUnfinishedSteps() {
    const size_t n = steps.size();
    if (timedOut_)
      ADD_FAILURE() << "the watchdog closed the program after " << limit << " s, with " << next_
                    << " of " << n << " steps started";
    if (next_ < n)
      ADD_FAILURE() << "steps " << next_ + 1 << " to " << n << " of " << n << " never ran";
    for (size_t k = 0; k < next_; ++k)
      if (!checked_[k]) ADD_FAILURE() << "step " << k + 1 << " of " << n << " made no checks";
  }

  size_t next_ = 0;
  size_t running_ = kNoStep;
  bool timedOut_ = false;
  std::vector<bool> checked_;
};

// The folder of the test program, where the library keeps the configuration file.
inline std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  std::string p(path, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/') + 1);
}

inline std::string ConfigPath() { return ProgramFolder() + "WinQuor.config"; }

// A test whose sessions start and end without a configuration file beside the program.
class FreshConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove(ConfigPath().c_str()); }
  void TearDown() override { std::remove(ConfigPath().c_str()); }
};

// The text of a menu item: its label, or the text part of an image-and-text label.
inline std::string ItemText(const Fl_Menu_Item& item) {
  if (item.labeltype() == _FL_MULTI_LABEL) {
    const auto* multi = reinterpret_cast<const Fl_Multi_Label*>(item.label());
    return multi->labelb ? multi->labelb : "";
  }
  return item.label() ? item.label() : "";
}

// The item of the main menu at path, its parts the items' texts (a leading blank of an item with
// an icon included); null without one.
inline const Fl_Menu_Item* FindMenuItem(const std::string& path) {
  Fl_Menu_Bar* bar = quor::gui::Gui().menuBar;
  if (!bar) return nullptr;
  std::vector<std::string> parents;
  for (int k = 0; k < bar->size(); ++k) {
    const Fl_Menu_Item& item = bar->menu()[k];
    if (!item.label()) {
      if (!parents.empty()) parents.pop_back();
      continue;
    }
    std::string full;
    for (const std::string& p : parents) full += p + "/";
    full += ItemText(item);
    if (full == path) return &item;
    if (item.submenu()) parents.push_back(ItemText(item));
  }
  return nullptr;
}

// The paths of the recent-files items of the main menu, in menu order.
inline std::vector<std::string> RecentPaths() {
  std::vector<std::string> paths;
  Fl_Menu_Bar* bar = quor::gui::Gui().menuBar;
  const int title = bar ? bar->find_index("&Data/Recent files") : -1;
  if (title < 0) return paths;
  for (int k = title + 1; bar->menu()[k].label(); ++k)
    if (bar->menu()[k].callback() == quor::gui::OpenRecentFile)
      paths.push_back(quor::gui::PathOfRecentMenuText(bar->menu()[k].label()));
  return paths;
}

// Picks the menu item of the main menu at path, running its action.
inline bool PickMenu(const std::string& path) {
  const Fl_Menu_Item* item = FindMenuItem(path);
  if (!item) return false;
  quor::gui::Gui().menuBar->picked(item);
  return true;
}

}  // namespace quor_test

#endif
