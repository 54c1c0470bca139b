// The session harness itself: a session that did not run as written fails its test, whether a
// step made no checks, steps never ran after the program ended, or the watchdog had to end it.
#include "gui/gui_session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "gui/shell/main_window.h"

namespace gui_gui_session_test {

using quor::gui::Gui;
using quor_test::GuiSession;

using SessionHarness = quor_test::FreshConfigTest;

TEST_F(SessionHarness, AStepThatMadeNoChecksFailsTheTest) {
  GuiSession session;
  session.steps = {[] {}, session.QuitStep()};
  EXPECT_NONFATAL_FAILURE(session.Run(), "step 1 of 2 made no checks");
}

TEST_F(SessionHarness, StepsLeftWhenTheProgramEndedFailTheTest) {
  GuiSession session;
  bool ran = false;
  session.steps = {session.QuitStep(), [&] {
                     ran = true;
                     session.Checked();
                   }};
  EXPECT_NONFATAL_FAILURE(session.Run(), "steps 2 to 2 of 2 never ran");
  EXPECT_FALSE(ran);
}

TEST_F(SessionHarness, AWatchdogThatEndedTheProgramFailsTheTest) {
  GuiSession session;
  session.limit = 0.5;
  // The quit question answered No: nothing ends the program but the watchdog.
  session.steps = {[&] {
    session.host.message_answers.push_back(0);
    quor::gui::ConfirmExit(nullptr, nullptr);
    EXPECT_NE(Gui().mainWindow, nullptr);
    session.Checked();
  }};
  EXPECT_NONFATAL_FAILURE(session.Run(), "the watchdog closed the program after 0.5 s");
  // The windows the watchdog only hid go as at the end of any run.
  quor::gui::ExitCleanup();
}

}  // namespace gui_gui_session_test
