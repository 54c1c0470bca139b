// The console front end: menu tables whose handlers send ordinary commands through LibCommand
// with the host's application object, so a console host sees the notifications any host sees.
#include "app/console_front_end.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/console_calculators.h"
#include "data/export/results_csv.h"
#include "data/loading/line_reader.h"
#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "quor/files.h"
#include "quor/host_services.h"
#include "quor/memory.h"
#include "quor/num_flags.h"
#include "quor/number_read.h"
#include "quor/os.h"
#include "quor/source_types.h"
#include "runtime/numbers/number_read.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/system_texts.h"

namespace quor {

const char kSyntheticDataText[] =
    "EXP=IR/S\rNOISE=0.001\rBS=64\rXOFF=10\rDW=2\rRPHS=0\rBSLNR=0\rBSLNI=0\rNLPL=1\r"
    "TDCY=0.0005\rWDCY=1\rFOFF=0\rNBLK=16\rBGRD=LOG\rBINI=0.001\rBEND=2\rNRLX=1\rTRLX=0.2\r"
    "WRLX=1\rSRLX=0\rBRLX=10";

namespace {

constexpr u32 kMainMenuFlags = MENU_CLEAR_BEFORE;
constexpr u32 kSubMenuFlags = MENU_ONE_ACTION | MENU_NO_KEY_WAIT;
constexpr size_t kTitleCapacity = 256;
constexpr size_t kZoneLineCapacity = 1024;
constexpr u32 kSelectionLineCapacity = 1024;
// NumFlags that make a number of the selection editor unusable: undefined, illegal character,
// fractional, overflow and 32-bit overflow.
constexpr u32 kBadNumberFlags = 0x3170;
constexpr i32 kLowestLong = static_cast<i32>(0x80000000u);

// The selection editor's actions (its parameter).
enum SelectionAction : u32 { kEdit = 1, kSelectAll = 2, kUnselectAll = 3, kView = 4 };

// The web entries' parameter.
enum WebTarget : u32 { kBrowser = 0, kWebSite = 1, kMail = 2 };

// The CSV results of a zone or of the profile: the result section only.
constexpr u32 kResultsCsvOptions = CSV_RESULTS;
// A block shown on the console: its channel numbers over its columns.
constexpr u32 kBlockCsvOptions = CSV_CHANNELS;

struct FreeWide {
  void operator()(wchar* text) const { std::free(text); }
};
using WideText = std::unique_ptr<wchar, FreeWide>;

ZqApp* AppOf(void* context) { return static_cast<ZqApp*>(context); }

StatusCode Send(ZqApp* app, u32 code, u64 argument) {
  app->argument = argument;
  LibCommand(code, app);
  return app->status;
}

StatusCode SendRecord(ZqApp* app, u32 code, const void* record) {
  return Send(app, code, static_cast<u64>(reinterpret_cast<uintptr_t>(record)));
}

std::u16string Widen(const std::string& bytes) { return FromPlatform(bytes); }

// The ID of a zone in the lists, the editor, the block display and the names of exported
// files: its "ZONE" parameter, or its place from 1 when it has none (a simulated zone).
u64 ZoneId(const cZqData& zone) {
  const u64 id = zone.parameters.GetQword("ZONE");
  if (id != ~0ull) return id;
  u64 place = 1;
  for (const cZqData* z = &zone; (z = static_cast<const cZqData*>(z->Prev())) != nullptr;) ++place;
  return place;
}

u64 SelectedZones(const cZqData& root) {
  u64 k = 0;
  for (const cZqData* zone = root.FirstChild(); zone; zone = zone->NextSibling())
    if (zone->TestFlags(DATA_SELECTED)) ++k;
  return k;
}

// The data set's file name: its own, else that of its first zone that has one; data that come
// from no file (a simulation) are named by their source type.
std::string DataSetFileName(const cZqData& root) {
  if (const wchar* name = root.Info().file_name.Get()) return ToPlatform(name);
  for (const cZqData* zone = root.FirstChild(); zone; zone = zone->NextSibling())
    if (const wchar* name = zone->Info().file_name.Get()) return ToPlatform(name);
  const cZqData* first = root.FirstChild();
  if (first && first->source_type_name) return first->source_type_name;
  return std::string();
}

// Cuts text to what fits a buffer of capacity bytes, never inside a UTF-8 sequence.
void CutToCapacity(std::string* text, size_t capacity) {
  if (text->size() < capacity) return;
  size_t n = capacity - 1;
  while (n > 0 && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80) --n;
  text->resize(n);
}

// ---- Load, drop, evaluate ------------------------------------------------------------------

// Sends ZQ_CMD_LOAD_DATA with request; the title then shows what is loaded.
StatusCode Load(void* context, const ZqLoadRequest& request) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  const StatusCode status = SendRecord(app, ZQ_CMD_LOAD_DATA, &request);
  RefreshConsoleTitle(app);
  return status;
}

StatusCode LoadFile(u32 type, void* context) { return Load(context, {type, nullptr, 0, nullptr}); }

StatusCode LoadSyntheticData(u32, void* context) {
  return Load(context, {DATA_SOURCE_SIMULATION, nullptr, 0, kSyntheticDataText});
}

StatusCode DropData(u32, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  return Send(app, ZQ_CMD_CLOSE_DATA, 0);
}

StatusCode Evaluate(u32, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  const StatusCode status = Send(app, ZQ_CMD_RUN_SCRIPT, 0);
  if (status == ZQ_OK) CoutA(" Evaluation task completed successfully\n");
  return status;
}

StatusCode TaskSetup(u32, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  return SetUpEvaluationTask(app, nullptr);
}

// ---- Selection -----------------------------------------------------------------------------

const ConMenuItem kSelectionMenu[] = {
    {u"\n\t Data Selection MENU:", nullptr, kSubMenuFlags},
    {u"a Select all data", EditZoneSelection, kSelectAll},
    {u"u Unselect all data", EditZoneSelection, kUnselectAll},
    {u"e Edit (select/unselect) data selection", EditZoneSelection, kEdit},
    {u"v View data selection", EditZoneSelection, kView},
    {nullptr, nullptr, 0},
};

StatusCode SelectData(u32, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  cZqData* root = DataRoot(app);
  if (!root || root->GetChildCount() == 0) return ZQ_MISSING_INPUT;
  if (root->GetChildCount() == 1) {
    root->SetFlags(DATA_SELECTED, true);
    RefreshConsoleTitle(app);
    ConScipioA("Ch\n Single-zone data are always selected!\n");
    ConScipioA("Cd");
    return ZQ_OK;
  }
  ConMenu(kSelectionMenu, kSelectionMenu[0].parameter, app);
  return ZQ_OK;
}

// The selection line, read and applied until the user agrees with the list it gives. The
// screen is cleared first, so the list printed again after the answer lands where the first
// one stood even when the first showing would have scrolled the screen.
void EditSelection(ZqApp* app) {
  for (;;) {
    ConClear();
    u32 column = 0, row = 0;
    const bool placed = ConGetOrSetCursorLocation(&column, &row, 1) == ZQ_OK;
    PrintZoneList(app);
    wchar line[kSelectionLineCapacity];
    if (CinToBuffer(u"\n Zone ID's to select/unselect (example: 1 -3 4): ", line,
                    kSelectionLineCapacity, 0) != ZQ_OK)
      return;  // the end of input: nothing more will come
    ApplySelectionText(app, line);
    if (placed && ConGetOrSetCursorLocation(&column, &row, 0) == ZQ_OK) ConClearEndOfScreen();
    PrintZoneList(app);
    CoutA("\n");
    // Yes ends the edit, no asks again; a box that gives neither (no terminal to ask on) ends
    // it too, so the editor never loops without input.
    if (OsMessage(ZQ_MESSAGE_YES_NO, u"Is this correct?", u"Data Selection") != 0) return;
  }
}

// ---- Export --------------------------------------------------------------------------------

// Asks for the base name the exported files are named from; empty at the end of input.
std::string AskBaseName() {
  char* line = CinNewStringA("\n Base name of the files (path without extension): ");
  std::string base = line ? line : "";
  MemKill(reinterpret_cast<void**>(&line));
  return base;
}

// Sends ZQ_CMD_EXPORT_DATA for zone index (ZQ_EXPORT_WHOLE: the data set) to path.
StatusCode ExportNode(ZqApp* app, u32 format, u32 options, i64 zone, const std::string& path) {
  const std::u16string wide = Widen(path);
  ZqExportRequest request = {format, wide.c_str(), nullptr, zone, ZQ_EXPORT_WHOLE, options};
  const StatusCode status = SendRecord(app, ZQ_CMD_EXPORT_DATA, &request);
  if (status == ZQ_OK) CoutA("\n Written: ", path.c_str());
  return status;
}

// Writes every selected zone to "<base>_zone<ID><extension>" in format; the first failure
// ends the export. *written counts the files.
StatusCode ExportSelectedZones(ZqApp* app, u32 format, u32 options, const std::string& base,
                               const char* extension, u64* written) {
  u64 index = 0;
  for (const cZqData* zone = DataRoot(app)->FirstChild(); zone;
       zone = zone->NextSibling(), ++index) {
    if (!zone->TestFlags(DATA_SELECTED)) continue;
    const std::string path = base + "_zone" + std::to_string(ZoneId(*zone)) + extension;
    if (const StatusCode status = ExportNode(app, format, options, static_cast<i64>(index), path))
      return status;
    ++*written;
  }
  return ZQ_OK;
}

// Writes the data set's NMRD profile to "<base>_profile.csv" once the zones' results have been
// gathered into it; a data set without one is said so and is no failure.
StatusCode ExportProfile(ZqApp* app, const std::string& base, u64* written) {
  const cZqData* root = DataRoot(app);
  if (root->Points() == 0 || root->Rows() == 0) {
    CoutA("\n The data set holds no NMRD profile yet: none was written.");
    return ZQ_OK;
  }
  const StatusCode status = ExportNode(app, DATA_SOURCE_EXCEL, kResultsCsvOptions, ZQ_EXPORT_WHOLE,
                                       base + "_profile.csv");
  if (status == ZQ_OK) ++*written;
  return status;
}

// The two file exports: the format, options and extension of the zones' files, and whether the
// profile goes along.
struct FileExport {
  u32 format;
  u32 options;
  const char* extension;
  bool profile;
};
const FileExport kFileExports[] = {
    {DATA_SOURCE_STELAR, 0, ".sdf", false},
    {DATA_SOURCE_EXCEL, kResultsCsvOptions, ".csv", true},
};
enum FileExportRow : u32 { kStelarFiles = 0, kCsvFiles = 1 };

// Asks for the base name and writes the files of the row; the first failure ends the export.
StatusCode ExportFiles(u32 row, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  if (!DataRoot(app)) return ZQ_MISSING_INPUT;
  const FileExport& e = kFileExports[row];
  const std::string base = AskBaseName();
  if (base.empty()) return ZQ_UNDEFINED_FILE;
  u64 written = 0;
  StatusCode status = ExportSelectedZones(app, e.format, e.options, base, e.extension, &written);
  if (status == ZQ_OK && e.profile) status = ExportProfile(app, base, &written);
  if (status == ZQ_OK && written == 0) {
    CoutA("\n No zone is selected: nothing was written.\n");
    status = ZQ_MISSING_INPUT;
  }
  if (status == ZQ_OK) CoutA("\n Export task completed successfully\n");
  app->status = status;
  return status;
}

// The zone whose "ZONE" parameter is id, null when none is.
cZqData* FindZoneById(const cZqData& root, u64 id) {
  for (cZqData* zone = root.FirstChild(); zone; zone = zone->NextSibling())
    if (ZoneId(*zone) == id) return zone;
  return nullptr;
}

StatusCode ShowBlock(u32, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  const cZqData* root = DataRoot(app);
  if (!root) return ZQ_MISSING_INPUT;
  u32 flags = 0;
  const u64 id = CinQwordA("\n Zone ID: ", &flags);
  if (flags & kBadNumberFlags) return ZQ_ILLEGAL_INPUT;
  cZqData* zone = FindZoneById(*root, id);
  if (!zone) return ZQ_NOT_THIS_LIST_ITEM;
  const u64 blocks = zone->GetChildCount();
  if (blocks == 0) return ZQ_MISSING_INPUT;
  const u64 block = CinQwordMmA(" Block number: ", 1, blocks, &flags);
  if (flags & (kBadNumberFlags | NUM_ABOVELIMIT | NUM_BELOWLIMIT)) return ZQ_ILLEGAL_INPUT;
  std::string text;
  const StatusCode status = ResultsCsvText(zone->GetChild(block - 1), kBlockCsvOptions, &text);
  if (status != ZQ_OK) return status;
  CoutA("\n", text.c_str());
  return ZQ_OK;
}

const ConMenuItem kExportMenu[] = {
    {u"\n\t Export/Extract Data MENU:", nullptr, kSubMenuFlags},
    {u"s Export selected data as a Stelar file", ExportFiles, kStelarFiles},
    {u"b Display a data block", ShowBlock, 0},
    {u"c Export results as CSV", ExportFiles, kCsvFiles},
    {nullptr, nullptr, 0},
};

StatusCode ExportMenu(u32, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  if (!DataRoot(app)) return ZQ_MISSING_INPUT;
  ConMenu(kExportMenu, kExportMenu[0].parameter, app);
  return ZQ_OK;
}

// ---- Utilities and help ----------------------------------------------------------------------

// The bare scheme opens the default web browser. The project has no web site and no mail
// address of its own, so those entries answer ZQ_NOT_IMPLEMENTED.
StatusCode OpenWeb(u32 target, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  switch (target) {
    case kBrowser:
      return Send(app, ZQ_CMD_SHELL_OPEN, AsWord(u"https://"));
    case kWebSite:
    case kMail:
      return ZQ_NOT_IMPLEMENTED;
    default:
      return ZQ_UNKNOWN_COMMAND;
  }
}

const char16_t* const kManuals[] = {u"Con_Manual.pdf", u"Win_Manual.pdf", u"Dll_Manual.pdf"};

// Opens a manual of the program's folder; a manual that is not there answers ZQ_MISSING_FILE
// before anything is opened.
StatusCode OpenManual(u32 which, void* context) {
  ZqApp* app = AppOf(context);
  StatusCode status = ZQ_MISSING_FILE;
  if (which < sizeof kManuals / sizeof kManuals[0]) {
    WideText folder(OsStringNewCopy(kTextProgramFolder));
    if (folder && folder.get()[0]) {
      const std::u16string path = std::u16string(folder.get()) + kManuals[which];
      if (FileIsPresent(path.c_str(), nullptr) && app) {
        const std::u16string address = u"file://" + path;
        if (Send(app, ZQ_CMD_SHELL_OPEN, AsWord(address.c_str())) == ZQ_OK) status = ZQ_OK;
      }
    }
  }
  if (app) app->status = status;
  return status;
}

const ConMenuItem kUtilitiesMenu[] = {
    {u"\n\t Utilities MENU:", nullptr, kSubMenuFlags},
    {u"c NMR calculator", RunNmrCalculatorMenu, 0},
    {u"w Launch your web-browser", OpenWeb, kBrowser},
    {nullptr, nullptr, 0},
};

const ConMenuItem kHelpMenu[] = {
    {u"\n\t Help MENU:", nullptr, kSubMenuFlags},
    {u"m Con manual", OpenManual, 0},
    {u"w Win manual", OpenManual, 1},
    {u"l Dll manual", OpenManual, 2},
    {u"v Visit our website", OpenWeb, kWebSite},
    {u"e Write us an e-mail", OpenWeb, kMail},
    {nullptr, nullptr, 0},
};

// The Load Data menu: its title, a load row for each source type that the table of
// quor/source_types.h offers the console (in the table's order, with the table's text), the
// synthetic data and the end row.
constexpr size_t ConsoleSourceRows() {
  size_t rows = 0;
  for (const ZqSourceTypeRow& row : kZqSourceTypes) rows += row.consoleItem ? 1 : 0;
  return rows;
}
using LoadMenuTable = std::array<ConMenuItem, ConsoleSourceRows() + 3>;
constexpr LoadMenuTable MakeLoadMenu() {
  LoadMenuTable menu{};
  size_t k = 0;
  menu[k++] = {u"\n\t Load Data MENU:", nullptr, kSubMenuFlags};
  for (const ZqSourceTypeRow& row : kZqSourceTypes)
    if (row.consoleItem) menu[k++] = {row.consoleItem, LoadFile, row.code};
  menu[k++] = {u"y Generate synthetic data", LoadSyntheticData, 0};
  menu[k] = {nullptr, nullptr, 0};
  return menu;
}
constexpr LoadMenuTable kLoadMenu = MakeLoadMenu();

// Runs the menu table with the application object.
StatusCode RunMenu(const ConMenuItem* table, void* context) {
  if (!context) return ZQ_INTERFACE_ERROR;
  ConMenu(table, table[0].parameter, context);
  return ZQ_OK;
}

// A menu entry that runs a submenu with the application object.
template <const ConMenuItem* table>
StatusCode SubMenu(u32, void* context) {
  return RunMenu(table, context);
}

StatusCode LoadMenu(u32, void* context) { return RunMenu(kLoadMenu.data(), context); }

const ConMenuItem kMainMenu[] = {
    {u"\t Main MENU:", nullptr, kMainMenuFlags}, {u"l Load a data file", LoadMenu, 0},
    {u"d Drop current data", DropData, 0},       {u"s Select data to evaluate", SelectData, 0},
    {u"e Evaluate selected data", Evaluate, 0},  {u"t evaluation Task setup", TaskSetup, 0},
    {u"x eXport/eXtract data", ExportMenu, 0},   {u"u Utilities", SubMenu<kUtilitiesMenu>, 0},
    {u"h Help (manual)", SubMenu<kHelpMenu>, 0}, {nullptr, nullptr, 0},
};

// ---- Task setup ----------------------------------------------------------------------------

// The script text of the file the user names, or of the user's script (ZQ_CMD_READ_USER_SCRIPT) for
// an empty answer.
StatusCode ReadTaskScript(ZqApp* app, const wchar* path, std::string* script) {
  if (path) return ReadWholeFile(path, script);
  WideText line(CinNewString(u"\n Script file (empty: your own script): "));
  if (!line) return ZQ_MISSING_INPUT;
  if (line.get()[0]) return ReadWholeFile(line.get(), script);
  if (const StatusCode status = Send(app, ZQ_CMD_READ_USER_SCRIPT, 0)) return status;
  char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(app->result));
  if (!text) return ZQ_MISSING_SCRIPT;
  *script = text;
  MemKill(reinterpret_cast<void**>(&text));
  app->result = 0;
  return ZQ_OK;
}

// Prints each section of the script that runs a step; the number of them.
u64 ListActiveSteps(const std::string& script) {
  u64 active = 0;
  size_t mark = script.find('#');
  while (mark != std::string::npos) {
    const size_t next = script.find('#', mark + 1);
    std::string section =
        script.substr(mark + 1, next == std::string::npos ? next : next - mark - 1);
    std::string shown = section;
    EvpRecord record;
    EvpRecordInit(&record);
    bool runs = false;
    ReadEvpLine(&section[0], &record, &runs);
    ReleaseEvpTexts(&record);
    if (runs) {
      ++active;
      shown = shown.substr(0, shown.find("//"));
      while (!shown.empty() && static_cast<unsigned char>(shown.back()) <= ' ') shown.pop_back();
      CoutA("\n   #", shown.c_str());
    }
    mark = next;
  }
  return active;
}

}  // namespace

// ---- Title and zone list ---------------------------------------------------------------------

std::string ConsoleTitleText(const ZqApp* app) {
  char title[kTitleCapacity];
  const cZqData* root = app ? DataRoot(app) : nullptr;
  if (!root) {
    const ZqAppInfo info = LibraryHostInfo();
    const int length = static_cast<int>(strnlen(info.hostBanner, sizeof info.hostBanner));
    std::snprintf(title, sizeof title, "T %.*s (an Ovelta utility)", length, info.hostBanner);
    return title;
  }
  const u64 n = root->GetChildCount();
  const u64 k = SelectedZones(*root);
  std::string name = DataSetFileName(*root);
  CutToCapacity(&name, kTitleCapacity - 48);
  const auto zones = static_cast<unsigned long long>(n);
  if (k == n)
    std::snprintf(title, sizeof title, "T %s [%llu] Selected: ALL", name.c_str(), zones);
  else if (k > 0)
    std::snprintf(title, sizeof title, "T %s [%llu] Selected: %llu", name.c_str(), zones,
                  static_cast<unsigned long long>(k));
  else
    std::snprintf(title, sizeof title, "T %s [%llu] Selected: None", name.c_str(), zones);
  return title;
}

void RefreshConsoleTitle(const ZqApp* app) { ConScipioA(ConsoleTitleText(app).c_str()); }

StatusCode PrintZoneList(ZqApp* app) {
  const cZqData* root = DataRoot(app);
  app->status = root ? ZQ_OK : ZQ_MISSING_INPUT;
  if (!root) return app->status;
  const CLocaleScope c_numbers;
  for (const cZqData* zone = root->FirstChild(); zone; zone = zone->NextSibling()) {
    char line[kZoneLineCapacity] = "Cd";
    const char* experiment = zone->GetExperimentName();
    std::snprintf(line + 2, sizeof line - 2,
                  "\n   ZoneID: %llu, EXP: %s, NBLK: %llu, BS: %llu, BRLX: %7.5f",
                  static_cast<unsigned long long>(ZoneId(*zone)), experiment ? experiment : "",
                  static_cast<unsigned long long>(zone->GetChildCount()),
                  static_cast<unsigned long long>(zone->parameters.GetQword("BS")),
                  zone->parameters.GetReal("BRLX"));
    if (zone->TestFlags(DATA_SELECTED))
      line[4] = 's';
    else
      line[1] = 'g';
    ConScipioA(line);
    ConScipioA("Cd");
  }
  return app->status;
}

void ApplySelectionText(ZqApp* app, const wchar* text) {
  cZqData* root = DataRoot(app);
  if (!root || !text) return;
  u64 at = 0;
  while (text[at]) {
    NumFlags flags = 0;
    u64 end = 0;
    const i32 value = StringToLong(text + at, &flags, &end, 10);
    if (end == 0) {
      ++at;  // no number starts here: step over the character
      continue;
    }
    at += end;
    if (!(flags & kBadNumberFlags) && value != kLowestLong) {
      const u64 id =
          value < 0 ? 0ull - static_cast<u64>(static_cast<i64>(value)) : static_cast<u64>(value);
      for (cZqData* zone = root->FirstChild(); zone && zone->parameters.Count() > 0;
           zone = zone->NextSibling()) {
        if (ZoneId(*zone) != id) continue;
        if (value < 0)
          zone->ClearFlags(DATA_SELECTED, true);
        else
          zone->SetFlags(DATA_SELECTED, true);
        break;
      }
    }
    if (text[at] == u',' || text[at] == u';') ++at;
  }
}

StatusCode EditZoneSelection(u32 parameter, void* context) {
  ZqApp* app = AppOf(context);
  if (!app) return ZQ_INTERFACE_ERROR;
  cZqData* root = DataRoot(app);
  app->status = root ? ZQ_OK : ZQ_MISSING_INPUT;
  switch (parameter) {
    case kSelectAll:
      if (root) root->SetFlags(DATA_SELECTED, true);
      break;
    case kUnselectAll:
      if (root) root->ClearFlags(DATA_SELECTED, true);
      break;
    case kView:
      PrintZoneList(app);
      break;
    case kEdit:
      if (root) EditSelection(app);
      break;
    default:
      app->status = ZQ_ILLEGAL_ARGUMENT;
      break;
  }
  RefreshConsoleTitle(app);
  return app->status;
}

StatusCode SetUpEvaluationTask(ZqApp* app, const wchar* path) {
  if (!app) return ZQ_INTERFACE_ERROR;
  StatusCode status = ZQ_OK;
  std::string script;
  if (!DataRoot(app))
    status = ZQ_MISSING_INPUT;
  else
    status = ReadTaskScript(app, path, &script);
  if (status == ZQ_OK && script.find('#') == std::string::npos) status = ZQ_MISSING_SCRIPT;
  if (status == ZQ_OK) {
    CoutA("\n Active steps of the script:");
    if (ListActiveSteps(script) == 0) CoutA("\n   (none)");
    CoutA("\n");
    if (OsMessage(ZQ_MESSAGE_YES_NO, u"Evaluate the data with this script?",
                  u"Evaluation Task Setup") == 1) {
      NodeInfo* info = DataRoot(app)->EditInfo();
      status = info ? info->evaluation_script.Set(script.c_str()) : ZQ_NO_MEMORY;
      if (status == ZQ_OK) CoutA(" The script is the data set's evaluation task now\n");
    } else {
      CoutA(" The evaluation task stays as it was\n");
    }
  }
  app->status = status;
  return status;
}

void RunConsoleFrontEnd(ZqApp* app) {
  if (!app) return;
  RefreshConsoleTitle(app);
  ConMenu(kMainMenu, kMainMenu[0].parameter, app);
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode ConTaskSetup(ZqApp* app, const wchar* script_path) {
  return SetUpEvaluationTask(app, script_path);
}
