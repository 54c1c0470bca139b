// The program's message boxes (its FLTK host services): each is transient for the window that
// raised it and stacked above every other window, so none hides behind a dialog.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/dialogs/setup_dialog.h"
#include "gui/gui_session.h"
#include "gui/shell/fltk_services.h"

namespace gui_alert_windows_test {

using namespace quor::gui;
using quor_test::GuiSession;

// The top-level X windows from the bottom of the stack to its top.
std::vector<Window> StackingOrder() {
  std::vector<Window> order;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(fl_display, RootWindow(fl_display, fl_screen), &root, &parent, &children, &n)) {
    order.assign(children, children + n);
    XFree(children);
  }
  return order;
}

int StackIndex(Window w) {
  const std::vector<Window> order = StackingOrder();
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] == w) return static_cast<int>(k);
  return -1;
}

// What the box looked like while it was up, and the button that answered it.
struct Seen {
  bool shown = false;
  Window transientFor = 0;
  int boxLevel = -1;
  std::vector<int> otherLevels;
  std::vector<std::string> buttons;
};

struct BoxCase {
  const char* name;
  bool fromSetup;  // the keyboard focus in the setup window, else in the main window
  u32 kind;
  const char* press;
  i32 answer;
};

Seen* g_seen = nullptr;
const char* g_press = nullptr;

// Runs while the box waits for its answer: looks at it and presses g_press.
void InspectAndAnswer(void*) {
  Fl_Window* box = Fl::modal();
  if (!box || !box->shown()) {
    Fl::repeat_timeout(0.01, InspectAndAnswer);
    return;
  }
  Seen& seen = *g_seen;
  seen.shown = true;
  XGetTransientForHint(fl_display, fl_xid(box), &seen.transientFor);
  XSync(fl_display, False);
  seen.boxLevel = StackIndex(fl_xid(box));
  for (Fl_Window* w :
       {static_cast<Fl_Window*>(Gui().mainWindow), static_cast<Fl_Window*>(SetupDialog().window)})
    seen.otherLevels.push_back(w && w->shown() ? StackIndex(fl_xid(w)) : -1);
  Fl_Button* press = nullptr;
  for (int k = 0; k < box->children(); ++k)
    if (auto* b = dynamic_cast<Fl_Button*>(box->child(k))) {
      seen.buttons.push_back(b->label() ? b->label() : "");
      if (b->label() && std::string(b->label()) == g_press) press = b;
    }
  if (press)
    press->do_callback();
  else
    box->hide();  // a box of another look still ends
}

TEST(AlertWindows, EveryBoxIsTransientForTheWindowThatRaisedItAndOnTop) {
  const BoxCase cases[] = {
      {"error from the main window", false, ZQ_MESSAGE_ERROR, "OK", 1},
      {"question from the main window", false, ZQ_MESSAGE_YES_NO, "Yes", 1},
      {"question from the setup window", true, ZQ_MESSAGE_YES_NO, "No", 0},
      {"three answers from the setup window", true, ZQ_MESSAGE_YES_NO_CANCEL, "Cancel", -1},
  };
  GuiSession session;
  session.steps = {[&] {
                     Fl_Window* setup = SetupDialog().window;
                     ASSERT_NE(setup, nullptr);
                     ShowSetupDialog(nullptr, nullptr);
                     Gui().mainWindow->wait_for_expose();
                     setup->wait_for_expose();
                     const ZqHostServices& services = FltkHostServices();
                     for (const BoxCase& c : cases) {
                       SCOPED_TRACE(c.name);
                       Fl_Window* raising = c.fromSetup ? setup : Gui().mainWindow;
                       // The setup window lies above the main window, as it does when the user
                       // opened it.
                       setup->show();
                       if (c.fromSetup)
                         setup->take_focus();
                       else
                         Fl::focus(Gui().mainWindow);
                       Seen seen;
                       g_seen = &seen;
                       g_press = c.press;
                       Fl::add_timeout(0.0, InspectAndAnswer);
                       const i32 answer = services.message_box(services.context, c.kind,
                                                               "Illegal file", "WinQuor");
                       Fl::remove_timeout(InspectAndAnswer);
                       ASSERT_TRUE(seen.shown);
                       EXPECT_EQ(answer, c.answer);
                       EXPECT_EQ(seen.transientFor, fl_xid(raising));
                       for (const int level : seen.otherLevels) EXPECT_GT(seen.boxLevel, level);
                       EXPECT_NE(std::find(seen.buttons.begin(), seen.buttons.end(), c.press),
                                 seen.buttons.end());
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_alert_windows_test
