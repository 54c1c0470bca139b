// Runs the desktop program inside a test: its entry with a recording host's services, and the
// test's steps one after another from FLTK timeouts inside the event loop of notification 11.
// A watchdog closes every window when the steps do not end the program in time.
#ifndef QUOR_TESTS_GUI_GUI_SESSION_H
#define QUOR_TESTS_GUI_GUI_SESSION_H

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multi_Label.H>
#include <FL/Fl_Window.H>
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
  bool timedOut = false;
  double limit = 30.0;  // seconds until the watchdog closes the program

  // Runs the program until its loop ends; answers the entry's exit code.
  int Run(quor::gui::CommandEntry entry = LibCommand) {
    next_ = 0;
    Fl::add_timeout(0.0, OnStep, this);
    Fl::add_timeout(limit, OnWatchdog, this);
    const int code = quor::gui::RunWinQuor(&host.services, entry);
    Fl::remove_timeout(OnStep, this);
    Fl::remove_timeout(OnWatchdog, this);
    return code;
  }

  // The last step of most sessions: the quit question, answered Yes.
  static void Quit(RecordingHost& host) {
    host.message_answers.push_back(1);
    quor::gui::ConfirmExit(nullptr, nullptr);
  }

 private:
  static void OnStep(void* data) {
    auto* self = static_cast<GuiSession*>(data);
    if (self->next_ >= self->steps.size()) return;
    Step step = self->steps[self->next_++];
    step();
    if (self->next_ < self->steps.size()) Fl::add_timeout(0.0, OnStep, self);
  }
  static void OnWatchdog(void* data) {
    static_cast<GuiSession*>(data)->timedOut = true;
    while (Fl_Window* w = Fl::first_window()) w->hide();
  }

  size_t next_ = 0;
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
