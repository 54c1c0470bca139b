// The program's entry, the host callback's notifications and the fit progress window.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/gui_session.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/host_callbacks.h"
#include "quor/evaluation.h"

namespace gui_entry_test {

using quor::gui::Gui;
using quor_test::GuiSession;

// Takes the place of the library's command function and refuses only the creation of the
// application object; every other command goes through, so the failure is limited to that one
// point.
ZqApp* NoApplication(u32 code, ZqApp* app) {
  if (code == ZQ_CMD_CREATE) return nullptr;
  return LibCommand(code, app);
}

TEST(ProgramEntry, QuitAnsweredYesEndsTheRunWithStatusZero) {
  GuiSession session;
  // Recorded inside the run, because the window no longer exists when Run returns.
  bool shown = false;
  session.steps = {[&] {
                     shown = Gui().mainWindow && Gui().mainWindow->shown();
                     EXPECT_STREQ(Gui().info.hostBanner, "WinQuor 1.0.520a");
                     EXPECT_EQ(Gui().info.hostVersionBuild, 520u);
                     // No closes nothing.
                     session.host.message_answers.push_back(0);
                     // The answer 0 queued above is No, so the question is asked and the program
                     // must go on; the next step running with the window still shown proves it.
                     quor::gui::ConfirmExit(nullptr, nullptr);
                     session.Checked();
                   },
                   [&] {
                     EXPECT_TRUE(Gui().mainWindow && Gui().mainWindow->shown());
                     // Asks the same question a second time, now answered Yes, which makes two
                     // messages in all.
                     session.Quit();
                   }};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(shown);
  // One message from the question answered No and one from the final quit; both must have the same
  // kind and text.
  ASSERT_EQ(session.host.messages.size(), 2u);
  for (const auto& m : session.host.messages) {
    EXPECT_EQ(m.kind, u32{ZQ_MESSAGE_YES_NO});
    EXPECT_EQ(m.text, "Are you sure you want to quit?");
  }
  EXPECT_EQ(Gui().mainWindow, nullptr);
  EXPECT_EQ(Gui().app, nullptr);  // ZQ_CMD_DESTROY freed it
}

TEST(ProgramEntry, WithoutAnApplicationObjectTheProgramEndsWithEightAndNoWindow) {
  GuiSession session;
  // The host's function is passed to Run in place of the default. No steps are set, as the program
  // is to end before there is a window they could work on.
  EXPECT_EQ(session.Run(NoApplication), 8);
  EXPECT_EQ(Gui().mainWindow, nullptr);
  // first_window() gives any window FLTK still shows, so this also rules out one that the main
  // window's pointer would not reveal.
  EXPECT_EQ(Fl::first_window(), nullptr);
  EXPECT_TRUE(session.host.messages.empty());
}

TEST(ProgramEntry, EscapeInTheMainWindowAsksTheQuitQuestion) {
  GuiSession session;
  session.steps = {[&] {
                     // The answer must be queued before the key is sent, since the question is
                     // asked and answered while the event is being handled.
                     session.host.message_answers.push_back(0);
                     // FLTK keeps the current event in static members, which a real key press
                     // would fill. They are set by hand here: the key, no modifiers, and the text
                     // with its length.
                     Fl::e_keysym = FL_Escape;
                     Fl::e_state = 0;
                     // e_text is a plain char pointer, hence the cast of the literal; \033 is the
                     // escape character in octal.
                     Fl::e_text = const_cast<char*>("\033");
                     Fl::e_length = 1;
                     // Sent as a shortcut, the event FLTK offers for keys that the widget with the
                     // focus has not taken.
                     Fl::handle(FL_SHORTCUT, Gui().mainWindow);
                     ASSERT_EQ(session.host.messages.size(), 1u);
                     session.Checked();
                   },
                   [&] {
                     EXPECT_TRUE(Gui().mainWindow && Gui().mainWindow->shown());
                     session.Quit();
                   }};
  EXPECT_EQ(session.Run(), 0);
}

// Every notification leaves the argument field as it found it, also those that send commands
// or take a record from it.
TEST(HostCallback, NoNotificationChangesTheArgumentField) {
  GuiSession session;
  session.steps = {[&] {
                     ZqApp* app = Gui().app;
                     // The records and texts live in this step's frame. That is enough because
                     // each notification is a direct call and has returned before the step ends.
                     ZqHostFileRecord load{DATA_SOURCE_STELAR, nullptr, nullptr, 0};
                     ZqExportRequest exported{};
                     EvpRecord record;
                     // Init comes first so that the fields not set below have defined values when
                     // a notification reads the record.
                     EvpRecordInit(&record);
                     record.stepId = EVP_WINDOW;
                     record.mode = 1;
                     record.targetLevel = 0;
                     const char progress[] = "chi2 = 1.5";
                     struct Case {
                       u32 code;
                       u64 argument;
                     };
                     // The argument field is a 64-bit integer that also carries addresses. Going
                     // through uintptr_t keeps the conversion valid whatever the pointer size.
                     auto address = [](const void* p) {
                       return static_cast<u64>(reinterpret_cast<uintptr_t>(p));
                     };
                     // Notifications that take a record or a text need a real address, because the
                     // callback follows it. For the others any recognisable number will do, as it
                     // only has to come back unchanged.
                     const Case cases[] = {{1, 77},
                                           {2, 77},
                                           {ZQ_NOTE_COMMAND_FAILED, 77},
                                           {ZQ_NOTE_HOST_NAME, 77},
                                           {15, 77},
                                           {17, 77},
                                           {ZQ_NOTE_STEP_REPORT, address(&record)},
                                           {ZQ_NOTE_LOAD_FILE, address(&load)},
                                           {ZQ_NOTE_EXPORT_FILE, address(&exported)},
                                           {ZQ_NOTE_PLOT_OF_CANVAS, 5},
                                           {52, 5},
                                           {ZQ_NOTE_RESULT_READY, address(&record)},
                                           {ZQ_NOTE_VERSION_RESTORED, 77},
                                           {ZQ_NOTE_FIT_STARTS, 1},
                                           {ZQ_NOTE_FIT_PROGRESS, address(progress)},
                                           {ZQ_NOTE_FIT_ENDED, address(progress)}};
                     for (const Case& c : cases) {
                       // The failure notification needs a failing status to report on; the other
                       // codes run with 0, so that no error is left over from the turn before.
                       app->status =
                           c.code == ZQ_NOTE_COMMAND_FAILED ? u32{ZQ_NOT_IMPLEMENTED} : 0u;
                       // Set afresh for each code, so a change made by one notification is charged
                       // to that one and not to those after it.
                       app->argument = c.argument;
                       quor::gui::OnHostNotification(c.code, app);
                       EXPECT_EQ(app->argument, c.argument) << "notification " << c.code;
                     }
                     // 30 and 40 answer the reader's and writer's status: no data set to load
                     // into, no node to write.
                     app->argument = address(&load);
                     // Unlike the loop, which ignores the return value, this call checks it:
                     // anything but 0 means that the load failed.
                     EXPECT_NE(quor::gui::OnHostNotification(ZQ_NOTE_LOAD_FILE, app), 0u);
                     app->argument = address(&exported);
                     EXPECT_NE(quor::gui::OnHostNotification(ZQ_NOTE_EXPORT_FILE, app), 0u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST(HostCallback, HostNameIsWinQuorAndALibraryFailureShowsItsText) {
  GuiSession session;
  session.steps = {[&] {
                     ZqApp* app = Gui().app;
                     // Cleared first, so a pointer found afterwards must come from this
                     // notification.
                     app->result = 0;
                     quor::gui::OnHostNotification(ZQ_NOTE_HOST_NAME, app);
                     // The name comes back as an address in the result field and points to UTF-16
                     // text, so it is compared as a u16string.
                     const auto* name = reinterpret_cast<const char16_t*>(app->result);
                     ASSERT_NE(name, nullptr);
                     EXPECT_EQ(std::u16string(name), u"WinQuor");
                     // An unknown command: the library's text in an error box; a text with a
                     // percent sign would show as it is.
                     LibCommand(3333, app);
                     EXPECT_EQ(app->status, ZQ_UNKNOWN_COMMAND);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  // Further messages are allowed; the first one has to be the library's error.
  ASSERT_GE(session.host.messages.size(), 1u);
  EXPECT_EQ(session.host.messages[0].kind, u32{ZQ_MESSAGE_ERROR});
  EXPECT_EQ(session.host.messages[0].text, "Unknown command");
}

// The progress window answers "stop" once the user has closed it; an end-of-fit report that
// follows builds it again with the Close button.
TEST(FitProgress, StopEndsTheFitAndTheEndReportShowsClose) {
  GuiSession session;
  session.steps = {[&] {
                     ZqApp* app = Gui().app;
                     const char first[] = "iteration 1";
                     // The progress notifications expect the address of a text in the argument
                     // field and answer in the result field: 0 lets the fit go on, 1 asks it to
                     // stop.
                     app->argument = reinterpret_cast<uintptr_t>(first);
                     quor::gui::OnHostNotification(ZQ_NOTE_FIT_PROGRESS, app);
                     EXPECT_EQ(app->result, 0u);
                     ASSERT_NE(Gui().progressWindow, nullptr);
                     EXPECT_STREQ(Gui().progressWindow->label(), "Fitting progress");
                     EXPECT_STREQ(Gui().progressBox->label(), "iteration 1");
                     EXPECT_STREQ(Gui().progressButton->label(), "Stop");
                     // The user presses Stop while the next report pumps the events.
                     Fl::add_timeout(0.0, [](void*) {
                       // The timeout has no delay but fires only when events are next handled,
                       // which is inside the notification below. The button is tested for null
                       // because the window may be gone by then.
                       if (Gui().progressButton) Gui().progressButton->do_callback();
                     });
                     const char second[] = "iteration 2";
                     app->argument = reinterpret_cast<uintptr_t>(second);
                     quor::gui::OnHostNotification(ZQ_NOTE_FIT_PROGRESS, app);
                     // The press arrived during this very call, so its answer must already be 1
                     // and not wait for a third report. The window is closed as well.
                     EXPECT_EQ(app->result, 1u);
                     EXPECT_EQ(Gui().progressWindow, nullptr);
                     const char last[] = "fit ended";
                     app->argument = reinterpret_cast<uintptr_t>(last);
                     // The stop must not carry over: the end report gets a new window and the
                     // answer 0 again, even though the report before it was answered with 1.
                     quor::gui::OnHostNotification(ZQ_NOTE_FIT_ENDED, app);
                     EXPECT_EQ(app->result, 0u);
                     ASSERT_NE(Gui().progressWindow, nullptr);
                     EXPECT_STREQ(Gui().progressBox->label(), "fit ended");
                     EXPECT_STREQ(Gui().progressButton->label(), "Close");
                     session.Checked();
                   },
                   [&] {
                     // Close pressed while the window of an end report is coming up: the
                     // report goes on without it.
                     Gui().progressButton->do_callback();
                     ASSERT_EQ(Gui().progressWindow, nullptr);
                     // As with Stop above, the press is timed to come while the notification
                     // handles events, when the window it has just built disappears under it.
                     Fl::add_timeout(0.0, [](void*) {
                       if (Gui().progressButton) Gui().progressButton->do_callback();
                     });
                     ZqApp* app = Gui().app;
                     const char last[] = "fit ended again";
                     app->argument = reinterpret_cast<uintptr_t>(last);
                     quor::gui::OnHostNotification(ZQ_NOTE_FIT_ENDED, app);
                     EXPECT_EQ(Gui().progressWindow, nullptr);
                     // A window closed during the call gives the answer 1 for an end report too,
                     // just as it does for a progress report.
                     EXPECT_EQ(app->result, 1u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  // Quitting closed the progress window too.
  EXPECT_EQ(Gui().progressWindow, nullptr);
}

}  // namespace gui_entry_test
