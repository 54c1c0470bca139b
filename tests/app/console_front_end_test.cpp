// The console front end that ZQ_CMD_RUN runs for a console host: its menus fed from a pipe or
// typed on a pseudo-terminal, the zone selection and its editor, the title, the evaluation task
// setup, and the exports. Every run happens in a child process, since ZQ_CMD_RUN makes the
// library's copy of the host block name a console host.
#include "app/console_front_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app_test_support.h"
#include "data/formats/stelar/stelar_files.h"
#include "quor/source_types.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/host_hooks.h"
#include "support/lock_holder.h"
#include "support/recording_host.h"
#include "support/source_type_files.h"
#include "support/temp_dir.h"
#include "support/text_width_helpers.h"

namespace quor_test {
namespace app_console_front_end_test {

using quor::cZqData;

// Three zones of four blocks, ZONE 1 to 3, at 1, 2 and 3 MHz.
std::vector<SignalZone> ThreeZones() {
  std::vector<SignalZone> zones(3);
  for (unsigned i = 0; i < 3; ++i) {
    zones[i].zone = i + 1;
    zones[i].field_mhz = i + 1.0;
    zones[i].r1 = 2.0 + i;
  }
  return zones;
}

// The IDs of the zones with bit 0 set, as "1 3", or "-" for none: the "ZONE" parameter, or the
// place from 1 of a zone without one.
std::string SelectedIds(const cZqData* root) {
  std::string ids;
  u64 place = 1;
  for (const cZqData* zone = root ? root->FirstChild() : nullptr; zone;
       zone = zone->NextSibling(), ++place) {
    const u64 id = zone->parameters.GetQword("ZONE");
    if (zone->TestFlags(quor::DATA_SELECTED))
      ids += (ids.empty() ? "" : " ") + std::to_string(id == ~0ull ? place : id);
  }
  return ids.empty() ? "-" : ids;
}

// Every block of every zone carries its zone's bit.
bool BlocksFollowTheirZones(const cZqData* root) {
  for (const cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling())
    for (const cZqData* block = zone->FirstChild(); block; block = block->NextSibling())
      if (block->TestFlags(quor::DATA_SELECTED) != zone->TestFlags(quor::DATA_SELECTED))
        return false;
  return true;
}

StatusCode LoadStelar(RecordingAppHost& host, const std::string& path) {
  const std::u16string wide = Wide(path);
  const ZqLoadRequest request = {DATA_SOURCE_STELAR, wide.c_str(), ZQ_LOAD_PATH_GIVEN, nullptr};
  host.Send(ZQ_CMD_LOAD_DATA, &request);
  return host.app->status;
}

using HostStep = std::function<void(RecordingAppHost&)>;

// The child's body: a recording host with the Stelar file at path loaded (none for an empty
// path), before run on it, ZQ_CMD_RUN for a console host, then after. Reports the status of
// ZQ_CMD_RUN first.
std::function<int()> FrontEnd(const std::string& path, HostStep before = nullptr,
                              HostStep after = nullptr) {
  return [=]() {
    RecordingAppHost host;
    if (!path.empty() && LoadStelar(host, path) != ZQ_OK) Report("load failed");
    if (before) before(host);
    ZqAppInfo info = host.MakeInfo(ZQ_HOST_CONSOLE);
    host.Send(ZQ_CMD_RUN, &info);
    Report("status " + std::to_string(host.app->status));
    if (after) after(host);
    return 0;
  };
}

// Reports the selection and the title once the menus are left.
void ReportSelection(RecordingAppHost& host) {
  Report("selected " + SelectedIds(host.app->dataRoot));
  Report("title " + quor::ConsoleTitleText(host.app));
  if (host.app->dataRoot && !BlocksFollowTheirZones(host.app->dataRoot)) Report("blocks differ");
}

class FrontEndTest : public testing::Test {
 protected:
  void SetUp() override { dir.Write("three.sdf", StelarLayout1(ThreeZones())); }
  std::string Three() const { return dir.File("three.sdf"); }
  TempDir dir;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kChoice = "Your choice: ";
const std::string kKeyWait = "Hit any key to continue";

// ---- Menus and title -------------------------------------------------------------------------

TEST_F(FrontEndTest, MainMenuRunsInsideCommandThreeUntilAKeyOfNoRow) {
  const ConsoleRun run =
      RunConsole(ConsoleInput::kPipe, FrontEnd("", nullptr, ReportSelection), "q\n");
  EXPECT_EQ(run.report,
            "status 0\nselected -\ntitle T RecordingHost 2.4.31a (an Ovelta utility)\n");
  for (const char* row :
       {"\t Main MENU:", " l\t Load a data file", " d\t Drop current data",
        " s\t Select data to evaluate", " e\t Evaluate selected data", " t\t evaluation Task setup",
        " x\t eXport/eXtract data", " u\t Utilities", " h\t Help (manual)"})
    EXPECT_TRUE(Has(run.output, row)) << row << " in " << run.output;
  // The end of input reads as Escape: the menu ends as well.
  EXPECT_EQ(RunConsole(ConsoleInput::kDevNull, FrontEnd("")).report, "status 0\n");
}

// The Load Data menu offers the rows of quor/source_types.h that the console offers, in the
// table's order with their keys and labels, and the synthetic data.
TEST_F(FrontEndTest, LoadMenuOffersItsSourceTypesInOrder) {
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, FrontEnd(""), "l\nq\nq\n");
  EXPECT_EQ(run.report, "status 0\n");
  const size_t title = run.output.find("\n\t Load Data MENU:");
  ASSERT_NE(title, std::string::npos) << run.output;
  const size_t end = run.output.find(kChoice, title);
  ASSERT_NE(end, std::string::npos) << run.output;
  std::istringstream menu(run.output.substr(title, end - title));
  std::vector<std::string> rows;
  for (std::string line; std::getline(menu, line);)
    if (line.size() > 2 && line[0] == ' ' && line[2] == '\t') rows.push_back(line);  // key rows
  std::vector<std::string> expected;
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    if (!row.consoleItem) continue;
    const std::string item = Narrow(std::u16string(row.consoleItem));  // key, blank, label
    expected.push_back(" " + item.substr(0, 1) + "\t" + item.substr(1));
  }
  expected.push_back(" y\t Generate synthetic data");
  EXPECT_EQ(rows, expected) << run.output;
}

// Each row's key loads a small file of its type, picked in the type's dialog: its zones.
TEST_F(FrontEndTest, EachLoadRowLoadsAFileOfItsType) {
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    if (!row.consoleItem) continue;
    SCOPED_TRACE(row.code);
    const std::string path = WriteSourceTypeFile(row.code, dir);
    ASSERT_FALSE(path.empty()) << "no small file of this type: add its writer to "
                                  "tests/support/source_type_files.cpp";
    const char key = static_cast<char>(row.consoleItem[0]);
    const ConsoleRun run = RunConsole(
        ConsoleInput::kPipe,
        [&]() {
          RecordingHost hooks;
          hooks.file_answers = {path};
          RecordingAppHost host;
          ZqAppInfo info = host.MakeInfo(ZQ_HOST_CONSOLE);
          host.Send(ZQ_CMD_RUN, &info);
          const ZqDataNode* root = host.app->dataRoot;
          Report("zones " + std::to_string(root ? root->GetChildCount() : 0));
          const quor::cZqData* zone = root ? root->FirstChild() : nullptr;
          Report("type " + std::to_string(zone ? zone->source_type : 0));
          Report("messages " + std::to_string(hooks.messages.size()));
          return 0;
        },
        std::string("l\n") + key + "\nq\nq\n");
    EXPECT_FALSE(Has(run.report, "zones 0\n")) << run.report << run.output;
    EXPECT_TRUE(Has(run.report, "type " + std::to_string(row.code) + "\n")) << run.report;
    EXPECT_TRUE(Has(run.report, "messages 0\n")) << run.report;
  }
}

TEST_F(FrontEndTest, TitleShowsTheFileTheZonesAndTheSelection) {
  const struct {
    const char* keys;
    const char* title;
  } cases[] = {
      {"q\n", "T three.sdf [3] Selected: None"},
      {"s\na\n\nq\n", "T three.sdf [3] Selected: ALL"},
      {"s\na\n\ns\nu\n\nq\n", "T three.sdf [3] Selected: None"},
      {"s\ne\n2\n\nq\n", "T three.sdf [3] Selected: 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const ConsoleRun run =
        RunConsole(ConsoleInput::kPipe, FrontEnd(Three(), nullptr, ReportSelection), c.keys);
    EXPECT_TRUE(Has(run.report, std::string("title ") + c.title + "\n")) << run.report;
    EXPECT_FALSE(Has(run.report, "blocks differ"));
  }
}

// The title goes to the terminal as its window title; dropping the data turns it into the
// banner form.
TEST_F(FrontEndTest, DropTurnsTheTitleIntoTheBannerForm) {
  ConsoleSession s(ConsoleInput::kTerminal, FrontEnd(Three()));
  EXPECT_TRUE(Play(s, {{"\033]0; three.sdf [3] Selected: None\007", ""},
                       {kChoice, "d"},
                       {"\033]0; RecordingHost 2.4.31a (an Ovelta utility)\007", ""},
                       {kKeyWait, " "},
                       {kChoice, "q"}}));
  EXPECT_EQ(s.Finish().report, "status 0\n");
}

// ---- Selection -------------------------------------------------------------------------------

TEST(SelectionText, NumbersSelectOrUnselectZonesByTheirZoneParameter) {
  const struct {
    const char* text;
    const char* before;  // zone IDs selected first
    const char* after;
  } cases[] = {
      {"1 -3 4", "2 3", "1 2"},  // 4 names no zone
      {"2,3;1", "", "1 2 3"},
      {"  -2 , 3", "1 2", "1 3"},
      {"x2 y;-1", "1", "2"},          // letters are stepped over
      {"1.5 3", "", "3"},             // a fractional number selects nothing
      {"99999999999 2", "", "2"},     // nor one that overflows
      {"-2147483648 1", "2", "1 2"},  // nor the lowest 32-bit value
      {"+1 - 2", "", "1 2"},
      {"", "3", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingAppHost host;
    TempDir dir;
    dir.Write("three.sdf", StelarLayout1(ThreeZones()));
    ASSERT_EQ(LoadStelar(host, dir.File("three.sdf")), ZQ_OK);
    std::istringstream before(c.before);
    for (u64 id; before >> id;)
      host.app->dataRoot->GetChild(id - 1)->SetFlags(quor::DATA_SELECTED, true);
    quor::ApplySelectionText(host.app, Wide(c.text).c_str());
    EXPECT_EQ(SelectedIds(host.app->dataRoot), c.after);
    EXPECT_TRUE(BlocksFollowTheirZones(host.app->dataRoot));
  }
}

// The search stops at the first zone without parameters.
TEST(SelectionText, ZonesAfterOneWithoutParametersAreOutOfReach) {
  RecordingAppHost host;
  TempDir dir;
  dir.Write("three.sdf", StelarLayout1(ThreeZones()));
  ASSERT_EQ(LoadStelar(host, dir.File("three.sdf")), ZQ_OK);
  host.app->dataRoot->GetChild(1)->parameters.Clear();
  quor::ApplySelectionText(host.app, u"1 3");
  EXPECT_EQ(SelectedIds(host.app->dataRoot), "1");
}

// The edit of the example with zone 2 selected before: 1 selected, 3 unselected, 4
// ignored, and the title counts 2 of 3.
TEST_F(FrontEndTest, EditorAppliesALineAndListsTheZones) {
  const HostStep select_two = [](RecordingAppHost& host) {
    host.app->dataRoot->GetChild(1)->SetFlags(quor::DATA_SELECTED, true);
  };
  const ConsoleRun run = RunConsole(
      ConsoleInput::kPipe, FrontEnd(Three(), select_two, ReportSelection), "s\ne\n1 -3 4\n\nq\n");
  EXPECT_EQ(run.report, "status 0\nselected 1 2\ntitle T three.sdf [3] Selected: 2\n");
  EXPECT_TRUE(Has(run.output, "Zone ID's to select/unselect (example: 1 -3 4): ")) << run.output;
  // The list before the line and after it: selected zones carry "s" as their third character.
  const std::string zone = ", EXP: IRPP/S, NBLK: 4, BS: 16, BRLX: ";
  const std::string before = "\n   ZoneID: 1" + zone + "1.00000\n s ZoneID: 2" + zone +
                             "2.00000\n   ZoneID: 3" + zone + "3.00000";
  const std::string after = "\n s ZoneID: 1" + zone + "1.00000\n s ZoneID: 2" + zone +
                            "2.00000\n   ZoneID: 3" + zone + "3.00000";
  const size_t first = run.output.find(before);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(after, first), std::string::npos) << run.output;
}

// On a terminal the editor asks whether the list is right: no asks for another line.
TEST_F(FrontEndTest, EditorAsksAgainUntilTheListIsConfirmed) {
  ConsoleSession s(ConsoleInput::kTerminal, FrontEnd(Three(), nullptr, ReportSelection));
  const std::string prompt = "Zone ID's to select/unselect (example: 1 -3 4): ";
  const std::string question = "(y)es or (n)o? ";
  EXPECT_TRUE(Play(s, {{kChoice, "s"},
                       {kChoice, "e"},
                       {prompt, "2,3;1\n"},
                       {"Is this correct?", ""},
                       {question, "n\n"},
                       {prompt, "-3\n"},
                       {question, "y\n"},
                       {"\033]0; three.sdf [3] Selected: 2\007", ""},
                       {kKeyWait, " "},
                       {kChoice, "q"}}));
  EXPECT_EQ(s.Finish().report, "status 0\nselected 1 2\ntitle T three.sdf [3] Selected: 2\n");
}

TEST_F(FrontEndTest, SingleZoneDataAreAlwaysSelected) {
  dir.Write("one.sdf", StelarLayout1({SignalZone{}}));
  const ConsoleRun run = RunConsole(
      ConsoleInput::kPipe, FrontEnd(dir.File("one.sdf"), nullptr, ReportSelection), "s\n\nq\n");
  EXPECT_EQ(run.report, "status 0\nselected 1\ntitle T one.sdf [1] Selected: ALL\n");
  EXPECT_TRUE(Has(run.output, "\n Single-zone data are always selected!\n")) << run.output;
  EXPECT_FALSE(Has(run.output, "Data Selection MENU")) << run.output;
}

// ---- Statuses of the entries -----------------------------------------------------------------

TEST_F(FrontEndTest, EntriesWithoutDataOrServiceAnswerTheirStatus) {
  const struct {
    const char* keys;
    const char* shown;      // the error line
    const char* not_shown;  // what the entry must not have reached
  } cases[] = {
      {"x\n\nq\n", " Error 14: ", "Export/Extract Data MENU"},
      {"s\n\nq\n", " Error 14: ", "Data Selection MENU"},
      {"e\n\nq\n", " Error 14: ", "completed successfully"},
      {"t\n\nq\n", " Error 14: ", "Script file"},
      // No manual stands in the test program's folder: nothing is opened.
      {"h\nm\n\nq\n", " Error 56: ", "Written"},
      {"h\nl\n\nq\n", " Error 56: ", "Written"},
      // The project has no web site and no mail address.
      {"h\nv\n\nq\n", " Error 9: ", "Written"},
      {"h\ne\n\nq\n", " Error 9: ", "Written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const ConsoleRun run = RunConsole(ConsoleInput::kPipe, FrontEnd(""), c.keys);
    EXPECT_EQ(run.report, "status 0\n");
    EXPECT_TRUE(Has(run.output, c.shown)) << run.output;
    EXPECT_FALSE(Has(run.output, c.not_shown)) << run.output;
  }
}

// "y" loads the built-in inversion-recovery simulation through ZQ_CMD_LOAD_DATA with
// DATA_SOURCE_SIMULATION.
TEST_F(FrontEndTest, SyntheticDataAreLoadedAsASimulation) {
  const HostStep watch = [](RecordingAppHost& host) {
    host.react = [&host](u32 code, u32*) {
      if (code == ZQ_NOTE_COMMAND_STARTS && host.app->code == ZQ_CMD_LOAD_DATA) {
        const auto* request = reinterpret_cast<const ZqLoadRequest*>(host.app->argument);
        Report("load type " + std::to_string(request->sourceType) + " " +
               std::string(request->simulationText).substr(0, 8));
      }
      return false;
    };
  };
  // The inversion recovery: 16 signals of 64 points, inverted at the shortest delay and
  // recovered at the longest.
  const HostStep check = [](RecordingAppHost& host) {
    ReportSelection(host);
    const cZqData* zone = host.app->dataRoot->FirstChild();
    Report("blocks " + std::to_string(zone->GetChildCount()) + " of " +
           std::to_string(zone->FirstChild()->Points()));
    const bool recovers =
        zone->FirstChild()->GetRow(1)[0] < -0.9 && zone->LastChild()->GetRow(1)[0] > 0.9;
    Report(recovers ? "recovers" : "does not recover");
  };
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, FrontEnd("", watch, check),
                                    "l\ny\n\ns\n\nx\nb\n1\n16\n\nq\n");
  EXPECT_EQ(run.report,
            "load type 12 EXP=IR/S\nstatus 0\nselected 1\ntitle T SIMULATION [1] Selected: ALL\n"
            "blocks 16 of 64\nrecovers\n");
  // A zone without a "ZONE" parameter is known by its place.
  EXPECT_TRUE(Has(run.output, "Chn,0,1,2\n")) << run.output;
}

// ---- Evaluation task and evaluation ----------------------------------------------------------

const char kCurveScript[] =
    "// relaxation curves\n# QArray, 1, 0x0, 1, , 0, 3\n# Window, 0, 0x0, 0, , 3, -1\n";

// The relaxation curve QARRAY makes of zone z: the mean of the first four points of each block.
double CurvePoint(const SignalZone& z, unsigned k) {
  double sum = 0;
  for (unsigned i = 0; i < 4; ++i) sum += z.Real(k, i);
  return sum / 4;
}

// Reports the data set's script and the first curve point of each zone.
void ReportEvaluation(RecordingAppHost& host) {
  const cZqData* root = host.app->dataRoot;
  Report(std::string("script ") +
         (root->Info().evaluation_script.Get() == std::string(kCurveScript) ? "set" : "default"));
  for (const cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling())
    Report("points " + std::to_string(zone->Points()));
}

TEST_F(FrontEndTest, TaskSetupMakesAScriptFileTheDataSetsTask) {
  dir.Write("curves.evp", kCurveScript);
  ConsoleSession s(ConsoleInput::kTerminal, FrontEnd(Three(), nullptr, ReportEvaluation));
  // Only the steps that run are listed.
  ASSERT_TRUE(Play(s, {{kChoice, "t"},
                       {"Script file (empty: your own script): ", dir.File("curves.evp") + "\n"},
                       {"Active steps of the script:\n   # QArray, 1, 0x0, 1, , 0, 3\n", ""},
                       {"(y)es or (n)o? ", ""}}));
  EXPECT_FALSE(Has(s.output(), "# Window"));
  EXPECT_TRUE(Play(s, {{"", "y\n"},
                       {kKeyWait, " "},
                       {kChoice, "e"},
                       {"Evaluation task completed successfully", ""},
                       {kKeyWait, " "},
                       {kChoice, "q"}}));
  EXPECT_EQ(s.Finish().report, "status 0\nscript set\npoints 4\npoints 4\npoints 4\n");
}

// Without the task the default script runs, every step of which is off: nothing changes.
TEST_F(FrontEndTest, DefaultTaskChangesNothing) {
  const ConsoleRun run =
      RunConsole(ConsoleInput::kPipe, FrontEnd(Three(), nullptr, ReportEvaluation), "e\n\nq\n");
  EXPECT_EQ(run.report, "status 0\nscript default\npoints 0\npoints 0\npoints 0\n");
  EXPECT_TRUE(Has(run.output, " Evaluation task completed successfully\n"));
}

// The start script of a console host: ConTaskSetup with a path, answered from a pipe, which
// cannot agree; the statuses of what cannot be a task.
TEST(StartScript, StatusesOfScriptsThatCannotBeATask) {
  TempDir dir;
  dir.Write("three.sdf", StelarLayout1(ThreeZones()));
  dir.Write("plain.txt", "no step here\n");
  dir.Write("curves.evp", kCurveScript);
  const auto body = [&]() {
    RecordingAppHost host;
    Report(std::to_string(ConTaskSetup(nullptr, u"x")));
    Report(std::to_string(ConTaskSetup(host.app, Wide(dir.File("curves.evp")).c_str())));
    LoadStelar(host, dir.File("three.sdf"));
    for (const char* name : {"missing.evp", "plain.txt", "curves.evp"}) {
      const StatusCode status = ConTaskSetup(host.app, Wide(dir.File(name)).c_str());
      Report(std::to_string(status) + " " + std::to_string(host.app->status));
    }
    Report(host.app->dataRoot->Info().evaluation_script.Get() == std::string(kCurveScript)
               ? "set"
               : "kept");
    return 0;
  };
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, body);
  EXPECT_EQ(run.report, "8\n14\n56 56\n67 67\n0 0\nkept\n");
  EXPECT_TRUE(Has(run.output, "The evaluation task stays as it was")) << run.output;
}

// An empty answer takes the user's script of the configuration file (ZQ_CMD_READ_USER_SCRIPT),
// also while another program holds the file's lock and does not let go: reading takes no lock,
// so the task setup neither waits for it nor fails.
TEST(StartScript, EmptyAnswerTakesTheUsersScript) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "another program holds the file" : "the file is free");
    TempDir dir;
    dir.Write("three.sdf", StelarLayout1(ThreeZones()));
    const auto body = [&]() {
      quor::SetLibraryProgramFolder(Wide(dir.path() + "/").c_str());
      RecordingAppHost host;
      host.Send(ZQ_CMD_WRITE_USER_SCRIPT, kCurveScript);
      LoadStelar(host, dir.File("three.sdf"));
      std::unique_ptr<LockHolder> other;
      if (held) other = std::make_unique<LockHolder>(dir.path(), true);
      Report(std::to_string(ConTaskSetup(host.app, nullptr)));
      if (other) Report(other->HeldThroughout() ? "held" : "let go");
      return 0;
    };
    ConsoleSession s(ConsoleInput::kTerminal, body);
    ASSERT_TRUE(s.WaitFor("Script file (empty: your own script): "));
    s.Type("\n");
    ASSERT_TRUE(s.WaitFor("# QArray, 1, 0x0, 1, , 0, 3"));
    ASSERT_TRUE(s.WaitFor("(y)es or (n)o? "));
    s.Type("y\n");
    EXPECT_EQ(s.Finish().report, held ? "0\nheld\n" : "0\n");
  }
}

// ---- Export ----------------------------------------------------------------------------------

// "b" prints one block as a CSV table: its channel numbers, then time, real and imaginary
// value of every point (6 significant digits).
TEST_F(FrontEndTest, BlockIsShownAsACsvTable) {
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, FrontEnd(Three()), "x\nb\n2\n3\n\nq\n");
  // The table's CR LF line ends reach the output without their CR.
  const size_t table = run.output.find("Chn,0,1,2\n");
  ASSERT_NE(table, std::string::npos) << run.output;
  const SignalZone z = ThreeZones()[1];
  std::istringstream lines(run.output.substr(table + 10));
  for (unsigned i = 0; i < z.bs; ++i) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    double t, re, im;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &re, &im), 3) << line;
    EXPECT_NEAR(t, z.Time(i), 1e-5 * z.Time(i)) << i;
    EXPECT_NEAR(re, z.Real(2, i), 1e-5 * std::fabs(z.Real(2, i))) << i;
    EXPECT_NEAR(im, z.Imag(2, i), 1e-5 * std::fabs(z.Imag(2, i))) << i;
  }
  // A zone or block that is not there.
  for (const char* keys : {"x\nb\n7\n\nq\n", "x\nb\n1\n5\nq\n"}) {
    const ConsoleRun bad = RunConsole(ConsoleInput::kPipe, FrontEnd(Three()), keys);
    EXPECT_TRUE(Has(bad.output, " Error ")) << bad.output;
    EXPECT_FALSE(Has(bad.output, "Chn,")) << bad.output;
  }
}

// "c" writes each selected zone's curve and results; "s" each selected zone as a Stelar file
// that reads back.
TEST_F(FrontEndTest, SelectedZonesAreExportedUnderOneBaseName) {
  dir.Write("curves.evp", kCurveScript);
  const std::string base = dir.File("out");
  const HostStep evaluate = [](RecordingAppHost& host) {
    host.app->dataRoot->EditInfo()->evaluation_script.Set(kCurveScript);
    host.Send(ZQ_CMD_RUN_SCRIPT);
  };
  const std::string keys = "s\ne\n1 3\n\nx\nc\n" + base + "\n\nx\ns\n" + base + "\n\nq\n";
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, FrontEnd(Three(), evaluate), keys);
  EXPECT_EQ(run.report, "status 0\n");
  EXPECT_EQ(dir.Entries(),
            (std::set<std::string>{"three.sdf", "curves.evp", "out_zone1.csv", "out_zone3.csv",
                                   "out_zone1.sdf", "out_zone3.sdf"}));
  EXPECT_TRUE(Has(run.output, "The data set holds no NMRD profile yet")) << run.output;
  EXPECT_TRUE(Has(run.output, " Export task completed successfully")) << run.output;

  // The CSV file: the results, then delay and both channels of each curve point.
  const SignalZone z = ThreeZones()[2];
  const std::string csv = dir.Read("out_zone3.csv");
  ASSERT_EQ(csv.rfind("Results,", 0), 0u) << csv;
  std::istringstream lines(csv.substr(csv.find("\r\n\r\n") + 4));
  for (unsigned k = 0; k < z.nblk; ++k) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    double tau, re, im;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &tau, &re, &im), 3) << line;
    EXPECT_NEAR(tau, z.Delay(k), 1e-5 * z.Delay(k)) << k;
    EXPECT_NEAR(re, CurvePoint(z, k), 1e-5 * std::fabs(CurvePoint(z, k))) << k;
  }

  // The Stelar file holds the zone's signals.
  RecordingAppHost reader;
  ASSERT_EQ(LoadStelar(reader, dir.File("out_zone3.sdf")), ZQ_OK);
  ASSERT_EQ(reader.app->dataRoot->GetChildCount(), 1u);
  const cZqData* zone = reader.app->dataRoot->FirstChild();
  EXPECT_EQ(zone->parameters.GetQword("ZONE"), 3u);
  ASSERT_EQ(zone->GetChildCount(), z.nblk);
  const cZqData* block = zone->GetChild(1);
  // The writer keeps 8 significant digits.
  EXPECT_NEAR(block->GetRow(1)[0], z.Real(1, 0), 1e-7 * std::fabs(z.Real(1, 0)));
}

// With a profile in the data set, "c" writes it beside the zones' files: a line per zone with its
// field (MHz) and the rate its curve was fitted with.
TEST_F(FrontEndTest, TheProfileGoesAlongWithTheCsvFiles) {
  std::vector<SignalZone> zones = ThreeZones();
  for (SignalZone& z : zones) {
    z.values["EXP"] = "NP/S";
    z.saturation = true;
  }
  dir.Write("recovery.sdf", StelarLayout1(zones));
  const std::string base = dir.File("out");
  const HostStep evaluate = [](RecordingAppHost& host) {
    host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 1, 0, 2, , 1\n");
    if (host.app->status != ZQ_OK) Report("evaluation failed");
  };
  const std::string keys = "s\ne\n1 2 3\n\nx\nc\n" + base + "\n\nq\n";
  const ConsoleRun run =
      RunConsole(ConsoleInput::kPipe, FrontEnd(dir.File("recovery.sdf"), evaluate), keys);
  EXPECT_EQ(run.report, "status 0\n");
  ASSERT_TRUE(dir.Entries().count("out_profile.csv")) << run.output;
  EXPECT_FALSE(Has(run.output, "The data set holds no NMRD profile yet")) << run.output;
  const std::string csv = dir.Read("out_profile.csv");
  for (const SignalZone& z : zones) {
    SCOPED_TRACE(z.zone);
    bool found = false;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
      double field, rate;
      if (std::sscanf(line.c_str(), "%lf,%lf", &field, &rate) != 2) continue;
      if (std::fabs(field - z.field_mhz) > 1e-6 * z.field_mhz) continue;
      found = true;
      EXPECT_NEAR(rate, z.r1, 1e-3 * z.r1) << line;
    }
    EXPECT_TRUE(found) << csv;
  }
}

TEST_F(FrontEndTest, ExportWithoutSelectedZonesWritesNothing) {
  const std::string keys = "x\ns\n" + dir.File("out") + "\n\nx\nc\n" + dir.File("out") + "\n\nq\n";
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, FrontEnd(Three()), keys);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"three.sdf"}));
  EXPECT_TRUE(Has(run.output, "No zone is selected")) << run.output;
  EXPECT_TRUE(Has(run.output, " Error 14: ")) << run.output;
}

}  // namespace app_console_front_end_test
}  // namespace quor_test
