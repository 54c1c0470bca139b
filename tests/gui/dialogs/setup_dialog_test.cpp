// The Processing Setup dialog inside the running program: the stored text after Save, values
// through Close and a restart, the fields the phasing mode and the signal-fit model show, the
// zone lists, the snapshot the script writer reads and the Commands list's scrollbar as drawn.
#include "gui/dialogs/setup_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Tabs.H>
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/canvas_pixels.h"
#include "gui/dialogs/setup_text.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/setup_texts.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/main_window.h"
#include "support/comma_locale.h"

namespace gui_dialogs_setup_dialog_test {

namespace qg = quor::gui;
using quor_test::GuiSession;

// Called afresh at each use rather than kept in a test's variable, because the widgets belong to a
// run of the program: once Run has returned, the window in it is expected to be null.
qg::SetupDialogWidgets& Dialog() { return qg::SetupDialog(); }

// These three casts are unchecked, so the key must name a field built with that widget type. An
// Input call with the key of a choice compiles and is undefined behaviour.
Fl_Input* Input(qg::SetupKey k) { return static_cast<Fl_Input*>(Dialog().widget[k]); }
Fl_Choice* Choice(qg::SetupKey k) { return static_cast<Fl_Choice*>(Dialog().widget[k]); }
Fl_Check_Button* Check(qg::SetupKey k) { return static_cast<Fl_Check_Button*>(Dialog().widget[k]); }

// Setting an Fl_Choice's value from code runs no callback, so the callback is called by hand.
// Without it, whatever the dialog does on a pick, such as showing other fields, would not happen.
// The index counts the items from 0.
void Choose(qg::SetupKey k, int index) {
  Choice(k)->value(index);
  Choice(k)->do_callback();
}

// The stored setup text (ZQ_CMD_READ_SETUP_TEXT), empty without one.
std::string StoredSetupText() {
  qg::FinishConfigWrites();  // once the program's writes have reached the file
  ZqApp* app = qg::Gui().app;
  // The quiet flag is set for the read alone and is cleared before the status is looked at, so the
  // early return below cannot leave it set.
  app->flags |= ZQ_APP_QUIET;
  app->argument = 0;
  LibCommand(ZQ_CMD_READ_SETUP_TEXT, app);
  app->flags &= ~ZQ_APP_QUIET;
  // A failed read and a null result both come back as an empty string, which the tests compare
  // with "" to see that nothing has been stored.
  if (app->status != ZQ_OK || !app->result) return std::string();
  // The result holds the text's address as an integer. The text is copied into the string here
  // because the block behind it is given back just below.
  std::string text = reinterpret_cast<const char*>(static_cast<uintptr_t>(app->result));
  // The free command gets the address of the result field, not the text's own address, so
  // app->result must still hold the pointer when the command runs.
  app->argument = reinterpret_cast<uintptr_t>(&app->result);
  LibCommand(ZQ_CMD_FREE_RESULT, app);
  return text;
}

std::vector<std::string> Labels(const std::vector<Fl_Check_Button*>& rows) {
  std::vector<std::string> labels;
  // A widget's label may be null, and a std::string must not be built from a null pointer, so such
  // a row counts as an empty label.
  for (const Fl_Check_Button* row : rows) labels.push_back(row->label() ? row->label() : "");
  return labels;
}

std::vector<bool> Values(const std::vector<Fl_Check_Button*>& rows) {
  std::vector<bool> values;
  // A vector<bool> lets a test compare a whole list at once, its length included.
  for (const Fl_Check_Button* row : rows) values.push_back(row->value() != 0);
  return values;
}

// Brings every tab that holds widget to the front, as the user's clicks on them do.
void BringToFront(Fl_Widget* widget) {
  // Climbs from the widget to the window. Fl_Tabs::value() takes a direct child of the tabs, and
  // at each level w is just that child of the parent looked at, so tabs inside tabs are each
  // switched to the right page.
  for (Fl_Widget* w = widget; w && w->parent(); w = w->parent())
    if (auto* tabs = dynamic_cast<Fl_Tabs*>(w->parent())) tabs->value(w);
}

// How far a pixel stands out from the dialog's grey: its largest channel difference.
int StandOut(const unsigned char* pixel) {
  // The grey is asked of FLTK at each call, so the measure follows the background colour in force
  // instead of a fixed number.
  uchar grey[3];
  Fl::get_color(FL_BACKGROUND_COLOR, grey[0], grey[1], grey[2]);
  int most = 0;
  // The result runs from 0 to 255. With a grey of 192, 192, 192, a pixel of 192, 100, 200 gives
  // the differences 0, 92 and 8, and so 92.
  for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(pixel[c]) - int(grey[c])));
  return most;
}

// The mean of StandOut down the middle of a vertical scrollbar, over the rows [from, to) of its
// track (between the arrow buttons), in window pixels as ReadWindowPixels gives them.
double MeanStandOut(const std::vector<unsigned char>& pixels, int windowWidth,
                    const Fl_Scrollbar& bar, int from, int to) {
  // An arrow button is as high as the bar is wide, so adding bar.w() to the bar's top skips the
  // upper button and row 0 is the first row of the track.
  const int x = bar.x() + bar.w() / 2, top = bar.y() + bar.w();
  double sum = 0;
  // Pixels take three bytes each and lie row by row from the top. In a window 400 wide, the pixel
  // at x 390, y 100 starts at byte (100 * 400 + 390) * 3 = 121170.
  for (int y = from; y < to; ++y) sum += StandOut(&pixels[(size_t(top + y) * windowWidth + x) * 3]);
  // An empty range gives 0 instead of a division by zero.
  return to > from ? sum / (to - from) : 0.0;
}

using SetupDialog = quor_test::FreshConfigTest;

// Calls the parser directly, without a session. Reading stops at the first character that is not a
// digit, and a text with no leading digits gives 0.
TEST(SetupIntegerField, AnOptionalSignAndTheLeadingDigits) {
  struct Case {
    const char* text;
    qg::SetupKind kind;
    i64 value;
  };
  // Leading white space is not skipped, so " 5" gives 0, and "0x10" stops at the x after the digit
  // 0. Values out of range stop at the nearest limit of the 32-bit type instead of wrapping:
  // 4294967296 becomes 4294967295. A minus sign in an unsigned field gives 0, not a wrapped
  // number.
  const Case cases[] = {
      {"-1", qg::kSetupSigned, -1},
      {"+7", qg::kSetupSigned, 7},
      {"12abc", qg::kSetupSigned, 12},
      {"-3x", qg::kSetupSigned, -3},
      {"abc", qg::kSetupSigned, 0},
      {"", qg::kSetupSigned, 0},
      {"-", qg::kSetupSigned, 0},
      {" 5", qg::kSetupSigned, 0},
      {"0x10", qg::kSetupSigned, 0},
      {"99999999999", qg::kSetupSigned, 2147483647},
      {"-99999999999", qg::kSetupSigned, -2147483648LL},
      {"17", qg::kSetupUnsigned, 17},
      {"+17", qg::kSetupUnsigned, 17},
      {"-17", qg::kSetupUnsigned, 0},
      {"4294967296", qg::kSetupUnsigned, 4294967295LL},
  };
  // The text is streamed in quotes so that a failure on the empty string or on " 5" can be told
  // apart.
  for (const Case& c : cases)
    EXPECT_EQ(qg::ReadIntegerField(c.text, c.kind), c.value) << '"' << c.text << '"';
}

TEST_F(SetupDialog, SaveOnAFreshConfigurationStoresTheDefaultsText) {
  GuiSession session;
  // The steps capture the test's locals by reference and run inside session.Run(), so those locals
  // must live until it returns. A failed ASSERT leaves only the step it is in, and then the
  // Checked() call at the step's end is not reached.
  session.steps = {
      [&] {
        // The window is already built when the first step runs but is not shown until the menu
        // item is picked, so the other tests can fill in fields without opening it.
        ASSERT_NE(Dialog().window, nullptr);
        EXPECT_FALSE(Dialog().window->shown());
        EXPECT_STREQ(Dialog().window->label(), "Quor - Processing Setup");
        EXPECT_EQ(Dialog().window->w(), 400);
        EXPECT_EQ(Dialog().window->h(), 410);
        // Starting the program must not store anything by itself; otherwise the text found after
        // Save would prove nothing.
        EXPECT_EQ(StoredSetupText(), "");
        ASSERT_TRUE(quor_test::PickMenu("&Processing/ Setup..."));
        EXPECT_TRUE(Dialog().window->shown());
        // The fields show the defaults.
        EXPECT_STREQ(Input(qg::kTdCutTo)->value(), "-1");
        EXPECT_STREQ(Input(qg::kIltTmin)->value(), "0.0001");
        EXPECT_STREQ(Input(qg::kIltNcomp)->value(), "128");
        EXPECT_EQ(Choice(qg::kPhasorNc)->value(), 1);   // "2"
        EXPECT_EQ(Choice(qg::kPhasorRef)->value(), 3);  // "Last"
        EXPECT_EQ(Choice(qg::kIltMode)->value(), 1);    // "ZqILT"
        EXPECT_EQ(Check(qg::kFfcDoBPP)->value(), 1);
        EXPECT_EQ(Choice(qg::kFfcBPPN)->value(), 1);
        // Save stores the text and leaves the window open, while SaveAndCloseSetup also hides it.
        // The null arguments fit the widget and data parameters of an FLTK callback.
        qg::SaveSetup(nullptr, nullptr);
        EXPECT_TRUE(Dialog().window->shown());
        EXPECT_EQ(StoredSetupText(), quor_test::Fill(quor_test::kDefaults));
        qg::SaveAndCloseSetup(nullptr, nullptr);
        EXPECT_FALSE(Dialog().window->shown());
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
  // Checked after Run, since the program's end must also clear the shared pointer and not leave it
  // pointing at a destroyed window.
  EXPECT_EQ(Dialog().window, nullptr);
}

// Negative numbers are ordinary values here, and they must come through the field, the values in
// memory, the stored text and a new start without turning into 0 or a large unsigned number.
TEST_F(SetupDialog, NegativeEndsSurviveSaveCloseAndARestart) {
  {
    // The inner block destroys the first session before the second is built, so the second has
    // only the stored configuration to start from.
    GuiSession session;
    session.steps = {
        [&] {
          Input(qg::kIltTo)->value("-7");
          Input(qg::kTdCutFrom)->value("-2");
          // Trailing characters are dropped on saving: "5x" is stored as 5, and the field shows
          // "5" after the restart.
          Input(qg::kTdReductFac)->value("5x");
          Input(qg::kIltTmax)->value("2.5e3");
          qg::SaveAndCloseSetup(nullptr, nullptr);
          // TdCutTo was not touched, so its default of -1 has to come through the save as well as
          // the typed -7.
          EXPECT_EQ(qg::Gui().setup.Signed(qg::kTdCutTo), -1);
          EXPECT_EQ(qg::Gui().setup.Signed(qg::kIltTo), -7);
          // The field then shows what was stored.
          EXPECT_STREQ(Input(qg::kIltTo)->value(), "-7");
          session.Checked();
        },
        session.QuitStep(),
    };
    EXPECT_EQ(session.Run(), 0);
  }
  GuiSession session;
  session.steps = {
      [&] {
        // Nothing is typed in this session, so these values can only come from what the first one
        // stored or from the defaults.
        const qg::SetupValues& v = qg::Gui().setup;
        for (qg::SetupKey k : {qg::kTdCutTo, qg::kTdFitTo, qg::kRelaxTo, qg::kRlxCutTo,
                               qg::kRlxFitTo, qg::kFfcFitTo})
          EXPECT_EQ(v.Signed(k), -1) << qg::kSetupKeys[k].key;
        EXPECT_EQ(v.Signed(qg::kIltTo), -7);
        EXPECT_EQ(v.Signed(qg::kTdCutFrom), -2);
        EXPECT_EQ(v.Unsigned(qg::kTdReductFac), 5u);
        EXPECT_EQ(v.Real(qg::kIltTmax), 2500.0);
        EXPECT_STREQ(Input(qg::kTdCutTo)->value(), "-1");
        EXPECT_STREQ(Input(qg::kIltTo)->value(), "-7");
        EXPECT_STREQ(Input(qg::kTdCutFrom)->value(), "-2");
        EXPECT_STREQ(Input(qg::kTdReductFac)->value(), "5");
        // The field shows the number as the program formats it, not as it was typed: 2.5e3 comes
        // back as 2500.
        EXPECT_STREQ(Input(qg::kIltTmax)->value(), "2500");
        const std::string stored = StoredSetupText();
        // The line breaks on both sides make the match a whole line, so that neither a longer key
        // ending in IltTo nor a value such as -70 can pass for it.
        EXPECT_NE(stored.find("\r\nIltTo -7\r\n"), std::string::npos);
        EXPECT_NE(stored.find("\r\nRlxCutTo -1\r\n"), std::string::npos);
        // rfind with position 0 can match only at the very start, which shows that TdCutFrom is
        // the first line of the text. That is also why this search has no line break in front.
        EXPECT_EQ(stored.rfind("TdCutFrom -2\r\n", 0), 0u);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

// Close still reads the fields into the values in memory; it only leaves out the write. It does
// not work as a cancel.
TEST_F(SetupDialog, CloseChangesTheValuesWithoutStoringThem) {
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_TRUE(quor_test::PickMenu("&Processing/ Setup..."));
        Input(qg::kIltNcomp)->value("64");
        Check(qg::kDoIlt)->value(1);
        // Index 2 is the third item, and the value stored for this key is 3, one more than the
        // index.
        Choose(qg::kPhasorNc, 2);
        qg::CloseSetup(nullptr, nullptr);
        EXPECT_FALSE(Dialog().window->shown());
        EXPECT_EQ(qg::Gui().setup.Signed(qg::kIltNcomp), 64);
        EXPECT_TRUE(qg::Gui().setup.Flag(qg::kDoIlt));
        EXPECT_EQ(qg::Gui().setup.Unsigned(qg::kPhasorNc), 3u);
        // The stored text is read before the next save; afterwards nothing would show whether
        // Close had written it.
        EXPECT_EQ(StoredSetupText(), "");
        // The next save stores them.
        qg::SaveSetup(nullptr, nullptr);
        // Starts from the defaults and changes just the three keys edited above, so the comparison
        // also shows that no other setting moved.
        std::vector<std::string> expected = quor_test::kDefaults;
        expected[qg::kIltNcomp] = "64";
        expected[qg::kDoIlt] = "1";
        expected[qg::kPhasorNc] = "3";
        EXPECT_EQ(StoredSetupText(), quor_test::Fill(expected));
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(SetupDialog, ThePhasingModeAndTheSignalFitModelShowTheirFields) {
  // One row for each mode, with the group of fields it shows. Exactly one group is visible in each
  // mode, and the last two modes share theirs.
  struct PhasingCase {
    int mode;
    bool automatic, manual, regularized;
  };
  const PhasingCase phasing[] = {
      {0, true, false, false},  // Auto
      {1, false, true, false},  // Manual
      {2, false, false, true},  // Magnitude and Phase
      {3, false, false, true},  // Power and Phase
  };
  GuiSession session;
  session.steps = {
      [&] {
        // Fl_Choice::size() counts the empty entry that ends the menu, so one is taken off to get
        // the number of items.
        EXPECT_EQ(Choice(qg::kPhasorMode)->size() - 1, 4);
        for (const PhasingCase& c : phasing) {
          SCOPED_TRACE(c.mode);
          Choose(qg::kPhasorMode, c.mode);
          for (qg::SetupKey k : {qg::kPhasorRef, qg::kPhasorFrom, qg::kPhasorTo, qg::kPhasorNc})
            EXPECT_EQ(Dialog().widget[k]->visible() != 0, c.automatic) << qg::kSetupKeys[k].key;
          for (qg::SetupKey k : {qg::kTdPhReceiver, qg::kTdPhOffset, qg::kTdPhDrift})
            EXPECT_EQ(Dialog().widget[k]->visible() != 0, c.manual) << qg::kSetupKeys[k].key;
          EXPECT_EQ(Check(qg::kDoRegPhase)->visible() != 0, c.regularized);
        }
        // " Complex" is offered for the exponential models 1 to 8 only, and cleared otherwise.
        ASSERT_EQ(Choice(qg::kTdFitModel)->size() - 1, 11);
        for (int model = 0; model < 11; ++model) {
          SCOPED_TRACE(model);
          // Model 1 offers the box, so each round first goes there and ticks it. Without this the
          // box would still be clear from an earlier model, and the check that model 0, 9 or 10
          // clears it would pass for nothing.
          Choose(qg::kTdFitModel, 1);
          Check(qg::kTdFitComplex)->value(1);
          Choose(qg::kTdFitModel, model);
          const bool exponential = model >= 1 && model <= 8;
          EXPECT_EQ(Check(qg::kTdFitComplex)->visible() != 0, exponential);
          EXPECT_EQ(Check(qg::kTdFitComplex)->value() != 0, exponential);
          // Hiding the box is not enough: the snapshot must also give "0", or a script would still
          // ask for a complex fit with a model that has none.
          EXPECT_EQ(qg::TakeSetupSnapshot().text[qg::kTdFitComplex], exponential ? "1" : "0");
        }
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(SetupDialog, AStoredPhasingModeShowsItsFieldsWhenTheDialogIsBuilt) {
  std::vector<std::string> values = quor_test::kDefaults;
  // Mode 1 differs from the default, so the fields have to be arranged when the dialog is built,
  // without any callback from a user's pick.
  values[qg::kPhasorMode] = "1";
  values[qg::kPhasorRef] = "99";  // no such item: the first is shown
  const std::string text = quor_test::Fill(values);
  GuiSession session;
  session.steps = {
      [&] {
        // Stored now, read by the next start.
        qg::Send(ZQ_CMD_WRITE_SETUP_TEXT, reinterpret_cast<uintptr_t>(text.c_str()));
        // Makes sure the write was accepted, since otherwise the next start would show the
        // defaults and the failure would look like one of the dialog.
        ASSERT_EQ(qg::Gui().app->status, 0u);
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
  GuiSession next;
  next.steps = {
      [&] {
        EXPECT_EQ(Choice(qg::kPhasorMode)->value(), 1);
        EXPECT_FALSE(Dialog().widget[qg::kPhasorRef]->visible());
        EXPECT_TRUE(Dialog().widget[qg::kTdPhReceiver]->visible());
        // A stored number with no matching item must leave the choice on item 0, not on an index
        // past the end of the menu.
        EXPECT_EQ(Choice(qg::kPhasorRef)->value(), 0);
        next.Checked();
      },
      next.QuitStep(),
  };
  EXPECT_EQ(next.Run(), 0);
}

// Zones of the experiments named (an empty name: none), with their fields and temperatures.
std::string WriteNamedZones(const quor_test::TempDir& dir, const std::vector<std::string>& names,
                            const char* temperature = "25.3") {
  std::vector<quor_test::SignalZone> list;
  for (size_t z = 0; z < names.size(); ++z) {
    quor_test::SignalZone zone;
    // Zones are numbered from 1 while the vector counts from 0, so the seventh name becomes zone 7
    // with a field of 5.0 * 7 = 35 MHz.
    zone.zone = static_cast<unsigned>(z + 1);
    zone.nblk = 2;
    zone.bs = 8;
    zone.field_mhz = 5.0 * (z + 1);
    // For an empty name the parameter is left out altogether rather than written with an empty
    // value.
    if (names[z].empty())
      zone.omit.push_back("EXP");
    else
      zone.values["EXP"] = names[z];
    zone.extra.push_back({"TEMP", "", temperature});
    list.push_back(zone);
  }
  dir.Write("named.sdf", quor_test::StelarLayout1(list));
  return dir.File("named.sdf");
}

TEST_F(SetupDialog, TheZoneListsFollowTheDataAndDefaultSelectsTheProfileExperiments) {
  quor_test::TempDir dir;
  // The names probe how the match is made. "IRPP/S" ends in a wanted name and "NP/SX" begins with
  // one, so a match on part of a name would select them wrongly; "pp1e/s" and "np/s" must match in
  // spite of their case.
  const std::vector<std::string> names = {"PP/S",   "IRPP/S", "pp1e/s", "NP/S",
                                          "NP1E/S", "NP/SX",  "",       "np/s"};
  const std::string path = WriteNamedZones(dir, names);
  GuiSession session;
  session.steps = {
      [&] {
        EXPECT_TRUE(Dialog().profileRows.empty());
        EXPECT_TRUE(Dialog().automationRows.empty());
        ASSERT_EQ(qg::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        ASSERT_EQ(Dialog().automationRows.size(), names.size());
        ASSERT_EQ(Dialog().profileRows.size(), names.size());
        ASSERT_NE(Dialog().automationHeader, nullptr);
        ASSERT_NE(Dialog().profileHeader, nullptr);
        EXPECT_STREQ(Dialog().automationHeader->label(), "    #  Exp");
        // The literal is split because a hexadecimal escape takes every hex digit that follows it,
        // and the C of the unit would be read as part of the degree sign's escape.
        EXPECT_STREQ(Dialog().profileHeader->label(),
                     "    #  BRLX [MHz]  T [\xB0"
                     "C]  Exp");
        EXPECT_EQ(Dialog().automationRows[0]->labelfont(), FL_COURIER);
        EXPECT_EQ(Labels(Dialog().automationRows),
                  (std::vector<std::string>{"  1 PP/S", "  2 IRPP/S", "  3 pp1e/s", "  4 NP/S",
                                            "  5 NP1E/S", "  6 NP/SX", "  7 ", "  8 np/s"}));
        // "%3llu %-9.5g %-5.2g %s": the number, BRLX in 9 places, TEMP in 5, the name.
        const std::vector<std::string> profileLabels = Labels(Dialog().profileRows);
        // 25.3 printed with two significant digits gives 25. The name's column stays put because
        // each number is padded on the right: "5" is filled up to nine places and "25" to five.
        EXPECT_EQ(profileLabels[0], "  1 5         25    PP/S");
        EXPECT_EQ(profileLabels[1], "  2 10        25    IRPP/S");
        EXPECT_EQ(profileLabels[6], "  7 35        25    ");
        // Every automation row starts set; " Default" (set by default) hides the profile list
        // and sets exactly the four experiments, in any case.
        EXPECT_EQ(Values(Dialog().automationRows), std::vector<bool>(names.size(), true));
        EXPECT_TRUE(Check(qg::kFfcDoAuto)->value());
        EXPECT_FALSE(Dialog().profileZones->visible());
        // True for PP/S, pp1e/s, NP/S, NP1E/S and np/s: five rows for four experiments, since NP/S
        // is there twice in different case.
        const std::vector<bool> defaults = {true, false, true, true, true, false, false, true};
        EXPECT_EQ(Values(Dialog().profileRows), defaults);
        // The header sets and clears every row of its list.
        Dialog().automationHeader->value(0);
        // The value is set first because the callback copies the header's state to the rows; a
        // real click changes the value before its callback in the same way.
        Dialog().automationHeader->do_callback();
        EXPECT_EQ(Values(Dialog().automationRows), std::vector<bool>(names.size(), false));
        // The two headers must not reach into each other's list, so the profile rows are compared
        // again after the automation header was used.
        EXPECT_EQ(Values(Dialog().profileRows), defaults);
        Dialog().automationHeader->value(1);
        Dialog().automationHeader->do_callback();
        EXPECT_EQ(Values(Dialog().automationRows), std::vector<bool>(names.size(), true));
        // Without " Default" the list shows and its rows are the user's.
        Check(qg::kFfcDoAuto)->value(0);
        Check(qg::kFfcDoAuto)->do_callback();
        EXPECT_TRUE(Dialog().profileZones->visible());
        Dialog().profileHeader->value(0);
        Dialog().profileHeader->do_callback();
        EXPECT_EQ(Values(Dialog().profileRows), std::vector<bool>(names.size(), false));
        // Row 1 is IRPP/S, which the default never selects, so the snapshot below can only hold it
        // if it reads the user's own choice.
        Dialog().profileRows[1]->value(1);
        // The snapshot holds the rows; " Default" again sets the four.
        Dialog().automationRows[3]->value(0);
        qg::SetupSnapshot s = qg::TakeSetupSnapshot();
        std::vector<bool> picked(names.size(), false);
        picked[1] = true;
        EXPECT_EQ(s.profileZoneRows, picked);
        std::vector<bool> automation(names.size(), true);
        automation[3] = false;
        EXPECT_EQ(s.automationZoneRows, automation);
        // Turning the default on again replaces the user's choice: row 1 is cleared and the
        // default experiments are set once more.
        Check(qg::kFfcDoAuto)->value(1);
        Check(qg::kFfcDoAuto)->do_callback();
        EXPECT_FALSE(Dialog().profileZones->visible());
        EXPECT_EQ(Values(Dialog().profileRows), defaults);
        // Dropping the data empties both lists.
        qg::DropData(nullptr, nullptr);
        EXPECT_TRUE(Dialog().profileRows.empty());
        EXPECT_TRUE(Dialog().automationRows.empty());
        // The header must become null together with its rows, or later code could use a widget
        // that has been removed.
        EXPECT_EQ(Dialog().profileHeader, nullptr);
        EXPECT_EQ(qg::TakeSetupSnapshot().automationZoneRows, std::vector<bool>());
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(SetupDialog, TheSnapshotHoldsTheDialogAsTypedBeforeItIsSaved) {
  GuiSession session;
  session.steps = {
      [&] {
        const qg::SetupSnapshot fresh = qg::TakeSetupSnapshot();
        EXPECT_EQ(fresh.text, qg::DefaultSetupSnapshot().text);
        EXPECT_EQ(fresh.profileVariable, 0u);
        // The snapshot keeps the characters as typed. "12abc" is not cut to 12 and the empty field
        // is not turned into 0, unlike what saving does.
        Input(qg::kTdCutFrom)->value("12abc");
        Input(qg::kApoExpPar)->value("");
        // The two choices differ in how an index becomes text: index 0 of PhasorNc gives "1",
        // while index 12 of ZeroFillPar gives "12".
        Choose(qg::kPhasorNc, 0);
        Choose(qg::kZeroFillPar, 12);
        Check(qg::kDoTdCut)->value(1);
        Dialog().profileVariable->value(1);
        const qg::SetupSnapshot s = qg::TakeSetupSnapshot();
        EXPECT_EQ(s.text[qg::kTdCutFrom], "12abc");
        EXPECT_EQ(s.text[qg::kApoExpPar], "");
        EXPECT_EQ(s.text[qg::kPhasorNc], "1");
        EXPECT_EQ(s.text[qg::kZeroFillPar], "12");
        EXPECT_EQ(s.text[qg::kDoTdCut], "1");
        EXPECT_EQ(s.text[qg::kTdCutTo], "-1");
        EXPECT_EQ(s.profileVariable, 1u);
        // Nothing of it is in the values until the dialog is saved or closed.
        EXPECT_EQ(qg::Gui().setup.Signed(qg::kTdCutFrom), 0);
        EXPECT_FALSE(qg::Gui().setup.Flag(qg::kDoTdCut));
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

// A user reads the part of a scrollbar that stands out from the dialog as its thumb: with FLTK's
// own colours that was the trough, and the Commands list seemed to scroll backwards.
TEST_F(SetupDialog, TheCommandsListsThumbStandsOutWhereTheListIsShown) {
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_TRUE(quor_test::PickMenu("&Processing/ Setup..."));
        Fl_Window* window = Dialog().window;
        // The list is found as the parent of one of its checks. dynamic_cast gives null if the
        // check is ever moved to another kind of group, and the test then stops at the next line.
        auto* commands = dynamic_cast<Fl_Scroll*>(Check(qg::kDoIlt)->parent());
        ASSERT_NE(commands, nullptr);
        EXPECT_STREQ(commands->label(), "Commands");
        // The list must lie on the visible tab page, since otherwise it is not drawn and its
        // scrollbar keeps an old size.
        BringToFront(commands);
        window->wait_for_expose();
        window->redraw();
        Fl::flush();  // the scroll sizes its scrollbar when it draws
        Fl_Scrollbar& bar = commands->scrollbar;
        ASSERT_TRUE(bar.visible()) << "the list fits: nothing to scroll";
        // The track is the bar's length less the two arrow buttons, and slider_size() is the
        // thumb's share of it. A bar 16 wide and 300 high has a track of 268, and a share of 0.5
        // gives a thumb of 134.
        const int track = bar.h() - 2 * bar.w();
        const int thumb = int(bar.slider_size() * track);
        // Room for a thumb region and a trough region, each without the thumb's bevel.
        constexpr int kBevel = 4;
        // Four rows are cut from both ends of each region below, so both must be longer than 16
        // rows. That leaves at least 9 rows to average.
        ASSERT_GT(thumb, 4 * kBevel);
        ASSERT_LT(thumb, track - 4 * kBevel);
        struct End {
          const char* name;
          bool top;
          qg::SetupKey shown, hidden;  // a check inside the list's view and one outside it
        };
        // The same two checks change places between the ends: the first-point check is in view at
        // the top and the ILT check at the end. This ties the thumb's place to what the list
        // really shows.
        const End ends[] = {{"top", true, qg::kDoTdRemove1stPoint, qg::kDoIlt},
                            {"end", false, qg::kDoIlt, qg::kDoTdRemove1stPoint}};
        for (const End& end : ends) {
          SCOPED_TRACE(end.name);
          // Setting the value moves only the bar. The callback is what scrolls the list, so both
          // are needed for the picture to match.
          bar.value(int(end.top ? bar.minimum() : bar.maximum()));
          bar.do_callback();
          // A check counts as in view only if it lies wholly between the list's top and the
          // scrollbar's lower end; one cut off at the edge does not.
          const auto inView = [&](qg::SetupKey k) {
            const Fl_Widget* w = Check(k);
            return w->y() >= commands->y() && w->y() + w->h() <= bar.y() + bar.h();
          };
          EXPECT_TRUE(inView(end.shown));
          EXPECT_FALSE(inView(end.hidden));
          const std::vector<unsigned char> pixels = quor_test::ReadWindowPixels(window);
          ASSERT_FALSE(pixels.empty());
          // With a track of 268 and a thumb of 100, the thumb covers rows 0 to 100 and the trough
          // 100 to 268 at the top; at the end the trough covers 0 to 168 and the thumb 168 to 268.
          const int thumbFrom = end.top ? 0 : track - thumb;
          const int troughFrom = end.top ? thumb : 0;
          const int troughTo = end.top ? track : track - thumb;
          const double thumbSeen = MeanStandOut(pixels, window->w(), bar, thumbFrom + kBevel,
                                                thumbFrom + thumb - kBevel);
          const double troughSeen =
              MeanStandOut(pixels, window->w(), bar, troughFrom + kBevel, troughTo - kBevel);
          // The thumb must lead by more than 40 of the 255 possible steps, so a slight difference
          // in shade is not enough. With the two colours exchanged the difference would be
          // negative.
          EXPECT_GT(thumbSeen, troughSeen + 40)
              << "thumb " << thumbSeen << ", trough " << troughSeen;
        }
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(SetupDialog, ADecimalCommaLocaleChangesNeitherTheFieldsNorTheStoredText) {
  const locale_t comma = quor_test::CommaLocale();
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  quor_test::TempDir dir;
  // A temperature with a fraction that survives two significant digits is needed here: 25.3 would
  // be shown as 25 and have no decimal sign to get wrong.
  const std::string path = WriteNamedZones(dir, {"PP/S"}, "2.5");
  GuiSession session;
  session.steps = {
      [&] {
        // uselocale changes the calling thread only and returns the locale it had, which is needed
        // to put it back.
        const locale_t previous = uselocale(comma);
        // The fields were filled before the locale changed, so they are written again to have the
        // numbers formatted under the decimal comma.
        qg::SetupValuesToWidgets();
        EXPECT_STREQ(Input(qg::kIltTmin)->value(), "0.0001");
        EXPECT_STREQ(Input(qg::kFfcOffset)->value(), "0.25");
        Input(qg::kIltPar2)->value("0.5");
        qg::SaveSetup(nullptr, nullptr);
        EXPECT_EQ(qg::Gui().setup.Real(qg::kIltPar2), 0.5);
        ASSERT_EQ(qg::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        ASSERT_EQ(Dialog().profileRows.size(), 1u);
        EXPECT_STREQ(Dialog().profileRows[0]->label(), "  1 5         2.5   PP/S");
        // The locale is put back before the stored text is read, so the comparison runs under the
        // usual one while the save itself ran under the comma.
        uselocale(previous);
        std::vector<std::string> expected = quor_test::kDefaults;
        expected[qg::kIltPar2] = "0.5";
        EXPECT_EQ(StoredSetupText(), quor_test::Fill(expected));
        session.Checked();
      },
      session.QuitStep(),
  };
  EXPECT_EQ(session.Run(), 0);
  // The locale object may be freed only when no thread uses it any more, so this comes after the
  // step has switched back and the session has ended.
  freelocale(comma);
}

}  // namespace gui_dialogs_setup_dialog_test
