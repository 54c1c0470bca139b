// The Info, Parameters and Report views of the zone pages: their texts for generated zones,
// the bound of those texts, the read-only parameter grid, and step reports that go to the
// report panes, "Clear" and "Restart" cutting them back to the header.
#include "gui/pages/views.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/formats/stelar/stelar_files.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/main_window.h"
#include "quor/evaluation.h"
#include "support/temp_dir.h"

namespace gui_pages_views_test {

using quor::gui::Gui;
using quor_test::GuiSession;

// Loads small generated zone files in a GUI session and compares the texts the program then holds
// with texts built here from the same values. Loading comes first in a session, because pages and
// panes are looked up by index afterwards: 0 and 1 are the two zones, and 2 is the profiles page
// once it is built. Step reports enter as notifications whose record travels in the argument field
// of the shared application block, the same block that carries library commands and their results.
// The character-safe cut is tested alone first, then on a whole Info text.
constexpr u64 kAll = ~u64{0};
constexpr char kDashes[] = " --------------------------\n";

// Returns a marker instead of failing on a null buffer, so a missing pane shows up as a readable
// mismatch in the comparison.
std::string BufferText(Fl_Text_Buffer* buffer) {
  if (!buffer) return "<no buffer>";
  // FLTK hands out an allocated copy of the text that the caller owns. It is copied into the
  // string before being freed with free(), the counterpart of its allocation.
  char* text = buffer->text();
  std::string s = text;
  std::free(text);
  return s;
}

// The Info text of a page that shows its view (the view holds its lines without the CRs).
std::string InfoText(u64 i) {
  Fl_Group* tab = Gui().pages.info[i];
  if (!tab || tab->children() == 0) return "<no view>";
  // The cast proves that the tab's first child really is a text display. The text itself is then
  // asked from the program, so the comparison can include the CRs.
  auto* display = dynamic_cast<Fl_Text_Display*>(tab->child(0));
  return display ? quor::gui::ZoneInfoText(i) : "<no display>";
}

std::string ReportText(u64 i) { return BufferText(quor::gui::ReportBuffer(Gui().pages.report[i])); }

// The local time text of the library (ZQ_CMD_LOCAL_TIME_TEXT).
std::string LibraryDate() {
  ZqApp* app = Gui().app;
  LibCommand(ZQ_CMD_LOCAL_TIME_TEXT, app);
  // A failed command or a missing result gives an empty date, and the result is not touched or
  // freed in that case.
  if (app->status != ZQ_OK || !app->result) return std::string();
  void* text = reinterpret_cast<void*>(app->result);
  std::string date = static_cast<const char*>(text);
  // The free command receives the address of the variable holding the pointer, not the pointer
  // itself. The date has been copied by then, so it outlives the library's text.
  app->argument = reinterpret_cast<uintptr_t>(&text);
  LibCommand(ZQ_CMD_FREE_RESULT, app);
  return date;
}

// Sends the step report of a record naming zone at level with its text, as the library does.
void StepReport(u64 zone, u64 level, const char* text) {
  EvpRecord record;
  // The record is initialised before its fields are set, so the fields not named here hold what
  // the initialiser gives them and not stack garbage.
  EvpRecordInit(&record);
  record.stepId = EVP_WINDOW;
  record.mode = 2;
  record.targetLevel = level;
  record.zoneIndex = zone;
  // The field takes a non-const pointer, but the callers pass string literals, so nothing that
  // handles the record may write through it.
  record.report = const_cast<char*>(text);
  ZqApp* app = Gui().app;
  app->argument = reinterpret_cast<uintptr_t>(&record);
  app->status = ZQ_NOT_IMPLEMENTED;  // a failed step: its report is shown all the same
  quor::gui::OnHostNotification(ZQ_NOTE_STEP_REPORT, app);
}

class Views : public quor_test::FreshConfigTest {
 protected:
  // Zone 1: three blocks, a user, a temperature and notes; zone 2: one block and none of them.
  std::string WriteTwoZones(const std::string& name) {
    // The two zones differ on purpose: the first has what is needed for the optional Info lines,
    // the second lacks it. Zone numbers 1 and 2 in the file are indexes 0 and 1 in the calls of
    // the tests.
    std::vector<quor_test::SignalZone> zones(2);
    zones[0].zone = 1;
    zones[0].nblk = 3;
    zones[0].bs = 8;
    zones[0].extra = {{"USER", "", "ann"}, {"TEMP", "", "300"}, {"NOTES", "", "dry sample"}};
    zones[1].zone = 2;
    zones[1].nblk = 1;
    zones[1].bs = 8;
    dir.Write(name, quor_test::StelarLayout1(zones));
    return dir.File(name);
  }

  quor_test::TempDir dir;
};

// The capacity includes a terminating zero, so at most capacity - 1 bytes stay. With "abcdef" and
// a degree sign, 8 bytes in all, a capacity of 8 leaves room for 7; the seventh is half of the
// sign, so the cut moves back to 6.
TEST(ViewText, TheBoundCutsAtAWholeCharacter) {
  struct Case {
    const char* what;
    std::string text;
    size_t capacity;
    std::string expected;
  };
  const std::string degree = "\xC2\xB0";        // two bytes
  const std::string euro = "\xE2\x82\xAC";      // three bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // four bytes
  const Case cases[] = {
      {"shorter than the bound", "abc", 8, "abc"},
      {"one byte short of the bound keeps all", "abcdefg", 8, "abcdefg"},
      {"at the bound loses its last byte", "abcdefgh", 8, "abcdefg"},
      {"a two-byte character across the cut goes", "abcdef" + degree, 8, "abcdef"},
      {"a two-byte character ending at the cut stays", "abcde" + degree + "x", 8, "abcde" + degree},
      {"a three-byte character across the cut goes", "abcde" + euro, 8, "abcde"},
      {"a four-byte character ending at the cut stays", "abc" + clef + "x", 8, "abc" + clef},
      {"a four-byte character across the cut goes", "abcd" + clef, 8, "abcd"},
      {"only part of a four-byte character fits", "ab" + clef, 4, "ab"},
      {"no room at all", "abc", 0, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    quor::gui::BoundUtf8(text, c.capacity);
    EXPECT_EQ(text, c.expected) << c.what;
    // A capacity of 0 leaves no room even for the zero, and "less than 0" could not hold for a
    // size. Comparing with 1 there demands an empty text.
    EXPECT_LT(text.size(), c.capacity == 0 ? 1 : c.capacity) << c.what;
  }
}

TEST_F(Views, InfoAndReportHeaderOfGeneratedZones) {
  // A file name with a degree sign and an umlaut shows as it is.
  const std::string path = WriteTwoZones("zone\xC2\xB0\xC3\xBC.sdf");
  GuiSession session;
  session.steps = {
      [&] {
        // The date in the report header is taken during the load, so the clock is read on both
        // sides of it. The header may match either reading, which keeps the test from failing when
        // the time text changes in between.
        const std::string before = LibraryDate();
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        const std::string after = LibraryDate();
        const std::string experiment = quor::gui::ExperimentName(0);
        // The experiment name is asked from the program, and an empty one means that the whole
        // line is absent, not that it stands there without a value.
        const std::string expName = experiment.empty() ? "" : "\r\nExperiment: " + experiment;
        EXPECT_EQ(InfoText(0), "File: " + path + "\r\nOrigin: STELAR" + expName +
                                   "\r\nUser: ann\r\nTemperature: 300\r\nNumber of Blocks: 3"
                                   "\r\nBlock size: 8\r\nNotes: dry sample");
        // A single block: no block count line; no user, temperature or notes.
        EXPECT_EQ(InfoText(1),
                  "File: " + path + "\r\nOrigin: STELAR" + expName + "\r\nBlock size: 8");
        // Parameters as numbers: NaN when missing or not a number.
        EXPECT_EQ(quor::gui::ParameterAsReal(0, "TEMP"), 300.0);
        // NaN is unequal even to itself, so an equality check could not pass here.
        EXPECT_TRUE(std::isnan(quor::gui::ParameterAsReal(1, "TEMP")));
        EXPECT_TRUE(std::isnan(quor::gui::ParameterAsReal(0, "USER")));
        for (u64 zone = 0; zone < 2; ++zone) {
          // The header splits the path: the bare file name on one line and the folder with a
          // closing slash on the next. The zone is shown counted from 1, so index 0 reads "Zone:
          // 1".
          const std::string head = std::string(" Evaluation Log and Report\n") + kDashes +
                                   " File: zone\xC2\xB0\xC3\xBC.sdf \n URL:  " + dir.path() +
                                   "/\n Zone: " + std::to_string(zone + 1) + "\n Date: ";
          const std::string tail = std::string("\n") + kDashes + "\n";
          const std::string report = ReportText(zone);
          EXPECT_TRUE(report == head + before + tail || report == head + after + tail) << report;
        }
        // With two zones loaded the profiles page gets index 2. Its header names no file, folder,
        // zone or date, so it can be compared exactly.
        quor::gui::BuildProfilesPage();
        EXPECT_EQ(ReportText(2), std::string(" Evaluation Log and Report\n") + kDashes +
                                     " NMRD Profiles\n" + kDashes + "\n");
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.host.messages.size(), 1u);  // the quit question: every query was quiet
}

TEST_F(Views, ALongInfoTextIsCutWithinTheBoundAtAWholeCharacter) {
  const std::string path = WriteTwoZones("z.sdf");
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     std::string value;
                     // A euro sign takes 3 bytes, so a value has 900 bytes. Eight items and the
                     // notes make 8100 bytes before labels, and a cut can fall inside a character.
                     for (int k = 0; k < 300; ++k) value += "\xE2\x82\xAC";  // euro signs
                     const char* const items[][2] = {{"USER", "User"},
                                                     {"OPER", "Operator"},
                                                     {"SMPL", "Sample"},
                                                     {"TEXT", "Text"},
                                                     {"NUC", "Nuclide"},
                                                     {"INST", "Instrument"},
                                                     {"SF", "Spectrometer frequency"},
                                                     {"TEMP", "Temperature"}};
                     std::string lines;
                     for (const auto& item : items) {
                       quor_test::SetParameter(0, item[0], value.c_str());
                       lines += std::string("\r\n") + item[1] + ": " + value;
                     }
                     quor_test::SetParameter(0, "NOTES", value.c_str());
                     // The load built the pages before these values were set, so they are built
                     // again before the text is read.
                     quor::gui::RebuildZonePages();
                     const std::string experiment = quor::gui::ExperimentName(0);
                     const std::string whole =
                         "File: " + path + "\r\nOrigin: STELAR" +
                         (experiment.empty() ? "" : "\r\nExperiment: " + experiment) + lines +
                         "\r\nNumber of Blocks: 3\r\nBlock size: 8\r\nNotes: " + value;
                     // Guards the checks below: if the whole text fitted, nothing would be cut,
                     // and there would be no next byte to look at.
                     ASSERT_GT(whole.size(), quor::gui::kViewTextCapacity);
                     const std::string info = InfoText(0);
                     // Within the bound and its zero, losing at most the bytes of one character.
                     EXPECT_LE(info.size(), quor::gui::kViewTextCapacity - 1);
                     // At most capacity - 1 bytes fit. When the cut splits a 3-byte character, 1
                     // or 2 of its bytes are dropped as well, so the length cannot fall below
                     // capacity - 3.
                     EXPECT_GE(info.size(), quor::gui::kViewTextCapacity - 3);
                     EXPECT_EQ(info, whole.substr(0, info.size()));
                     // The next byte starts a character: none was split.
                     EXPECT_NE(static_cast<unsigned char>(whole[info.size()]) & 0xC0, 0x80u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(Views, TheParameterGridShowsEveryItemAndTakesNoInput) {
  const std::string path = WriteTwoZones("z.sdf");
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        quor_test::SetParameter(1, "REMARK", "first\nsecond");
        quor::gui::RebuildZonePages();
        Fl_Group* tab = Gui().pages.parameters[1];
        ASSERT_NE(tab, nullptr);
        auto* scroll = dynamic_cast<Fl_Scroll*>(tab->child(0));
        ASSERT_NE(scroll, nullptr);
        std::vector<std::string> names, values;
        for (int k = 0; k < scroll->children(); ++k) {
          auto* input = dynamic_cast<Fl_Input*>(scroll->child(k));
          // A scroll group keeps its own scrollbars among its children, so children that are not
          // input fields are passed over.
          if (!input) continue;
          EXPECT_TRUE(input->readonly()) << k;
          const int row = (input->y() - scroll->y()) / 20;
          EXPECT_EQ(input->h(), 20);
          // The column is told from the position: names start at the left edge of the scroll area,
          // values 100 pixels further right.
          if (input->x() == scroll->x()) {
            EXPECT_EQ(input->w(), 100);
            names.push_back(input->value());
          } else {
            EXPECT_EQ(input->x(), scroll->x() + 100);
            EXPECT_EQ(input->w(), Gui().pageContainer->w() - 100);
            values.push_back(input->value());
          }
          // The counts already include this field. The first name gives (1 + 0 - 1) / 2 = 0, its
          // value (1 + 1 - 1) / 2 = 0 and the next name (2 + 1 - 1) / 2 = 1, so the fields have to
          // come in pairs, row by row.
          EXPECT_EQ(row, static_cast<int>((names.size() + values.size() - 1) / 2)) << k;
        }
        // The items the file names, in its order, and the one set here.
        const std::vector<std::string> expectedNames = {"ZONE", "EXP",  "EXPT", "BRLX",
                                                        "NBLK", "BS",   "DW",   "XOFF",
                                                        "BGRD", "BINI", "BEND", "REMARK"};
        for (const std::string& n : expectedNames)
          EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
        // The lookup below uses the index of a name to read its value, so both lists must have the
        // same length.
        ASSERT_EQ(names.size(), values.size());
        auto valueOf = [&](const std::string& name) {
          const auto at = std::find(names.begin(), names.end(), name);
          return at == names.end() ? std::string("<none>") : values[at - names.begin()];
        };
        // The value was set with a line break, which the one-line field shows as a comma.
        EXPECT_EQ(valueOf("REMARK"), "first,second");
        EXPECT_EQ(valueOf("BS"), "8");
        EXPECT_EQ(valueOf("BGRD"), "LOG");
        // Typing goes nowhere: the field refuses it.
        Fl_Input* first = nullptr;
        for (int k = 0; k < scroll->children() && !first; ++k)
          first = dynamic_cast<Fl_Input*>(scroll->child(k));
        ASSERT_NE(first, nullptr);
        const std::string was = first->value();
        first->take_focus();
        // FLTK widgets read the key from these static event fields, so they are filled by hand
        // before the event is passed straight to the field.
        Fl::e_text = const_cast<char*>("Z");
        Fl::e_length = 1;
        Fl::e_keysym = 'Z';
        first->handle(FL_KEYBOARD);
        EXPECT_EQ(std::string(first->value()), was);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(Views, StepReportsGoToThePanesTheRoutingNamesAndClearCutsThemBack) {
  const std::string path = WriteTwoZones("z.sdf");
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     // Taken before the first step report, these texts are the bare headers that
                     // clearing has to bring back.
                     const std::string start0 = ReportText(0), start1 = ReportText(1);
                     Fl_Group* report1 = Gui().pages.report[1];
                     auto* views1 = dynamic_cast<Fl_Tabs*>(report1->parent());
                     ASSERT_NE(views1, nullptr);
                     // Puts the Info view in front first; otherwise the check that a step report
                     // brings the Report view forward could pass without any switch.
                     views1->value(Gui().pages.info[1]);
                     // The zone index counts from 0, so 1 is the second zone and the first zone's
                     // pane must stay as it was.
                     StepReport(1, 0, " window on zone 2\n");
                     EXPECT_EQ(ReportText(0), start0);
                     EXPECT_EQ(ReportText(1), start1 + " window on zone 2\n");
                     EXPECT_EQ(views1->value(), report1);
                     // With all bits set the zone index stands for every zone, so on level 0 the
                     // text is added to both zone panes.
                     StepReport(kAll, 0, " window on every zone\n");
                     EXPECT_EQ(ReportText(0), start0 + " window on every zone\n");
                     EXPECT_EQ(ReportText(1),
                               start1 + " window on zone 2\n window on every zone\n");
                     // A step on the data set's level goes to the profiles page only.
                     quor::gui::BuildProfilesPage();
                     // Taken before the profile step is reported, so it holds the header alone and
                     // serves again as the expected text after the restart.
                     const std::string profiles = ReportText(2);
                     StepReport(kAll, 2, " profile\n");
                     EXPECT_EQ(ReportText(2), profiles + " profile\n");
                     EXPECT_EQ(ReportText(0), start0 + " window on every zone\n");

                     // Clearing works on the one pane passed in: both lines added to the second
                     // zone go, while the first zone keeps its line.
                     quor::gui::ClearReportToHeader(report1);
                     EXPECT_EQ(ReportText(1), start1);
                     EXPECT_EQ(ReportText(0), start0 + " window on every zone\n");
                     // Restarting cuts back all three panes, the profiles page among them. It is
                     // called directly here, with null for both callback arguments.
                     quor::gui::RestartEvaluation(nullptr, nullptr);
                     EXPECT_EQ(ReportText(0), start0);
                     EXPECT_EQ(ReportText(1), start1);
                     EXPECT_EQ(ReportText(2), profiles);
                     // A pane whose mark was removed by hand is left alone.
                     Fl_Text_Buffer* buffer = quor::gui::ReportBuffer(report1);
                     buffer->text("no mark here\n");
                     quor::gui::ClearReportToHeader(report1);
                     EXPECT_EQ(ReportText(1), "no mark here\n");
                     // A null pane has to be accepted; there is no text to compare, so returning
                     // normally is the whole check.
                     quor::gui::ClearReportToHeader(nullptr);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(Views, TheReportIsWrittenToTheFileTheSaveDialogNames) {
  const std::string path = WriteTwoZones("z.sdf");
  GuiSession session;
  const std::string out = dir.File("report.txt");
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     StepReport(0, 0, " a step\n");
                     // The answer is queued before the export, because the save dialog asks for it
                     // during that call.
                     session.host.file_answers.push_back(out);
                     Fl_Text_Buffer* buffer = quor::gui::ReportBuffer(Gui().pages.report[0]);
                     EXPECT_EQ(quor::gui::ExportTextBuffer(buffer), 0u);
                     // The file is compared with the buffer as it stands after the export, header
                     // and step text together.
                     EXPECT_EQ(quor_test::ReadFileText(out), BufferText(buffer));
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.host.file_dialogs.size(), 1u);
}

}  // namespace gui_pages_views_test
