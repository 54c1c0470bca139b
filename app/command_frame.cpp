// The command entry: creation and destruction of the application object, the frame every
// other command runs in, and the dispatch of command codes to their handlers.
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/commands.h"
#include "app/config_file.h"
#include "app/console_front_end.h"
#include "evaluation/script/runner.h"

namespace quor {

namespace {

constexpr u32 kFirstTableCode = ZQ_CMD_RUN;
constexpr u32 kLastTableCode = ZQ_CMD_CLEAR_RECENT_FILES;
constexpr u32 kKeepCodeBits = ZQ_APP_KEEP_CODE | ZQ_APP_KEEP_CODE_TOO;

struct CommandRow {
  u32 code;
  CommandHandler handler;
};

// Commands from ZQ_CMD_RUN to ZQ_CMD_CLEAR_RECENT_FILES besides the zone queries, whose rows come
// from their own table; codes without a row are unknown.
constexpr CommandRow kCommandRows[] = {
    {ZQ_CMD_RUN, RunHost},
    {ZQ_CMD_ERROR_TEXT_W, ErrorTextW},
    {ZQ_CMD_ERROR_TEXT_A, ErrorTextA},
    {ZQ_CMD_SHELL_OPEN, ShellOpenCommand},
    {ZQ_CMD_LOCAL_TIME_TEXT, LocalTimeText},
    {ZQ_CMD_EXTRACT_BLOCK, ExtractBlock},
    {ZQ_CMD_RUN_EVP, RunEvpCommand},
    {ZQ_CMD_OPEN_ZONE_LOCATION, OpenZoneLocation},
    {ZQ_CMD_LOAD_DATA, LoadData},
    {ZQ_CMD_CLOSE_DATA, CloseDataCommand},
    {ZQ_CMD_DELETE_OBJECT, DeleteObject},
    {ZQ_CMD_ZONE_COUNT, ZoneCount},
    {ZQ_CMD_PARAMETER_TEXT, ParameterText},
    {ZQ_CMD_NMR_CALC, NmrCalc},
    {ZQ_CMD_EXPORT_DATA, ExportData},
    {ZQ_CMD_NOTIFY_17, NotifyRecord},
    {ZQ_CMD_NOT_AVAILABLE, NotAvailable},
    {ZQ_CMD_UNDO, Undo},
    {ZQ_CMD_NOT_AVAILABLE_TOO, NotAvailable},
    {ZQ_CMD_READ_USER_SCRIPT, ReadUserScript},
    {ZQ_CMD_RUN_DATA_SET_SCRIPT, RunDataSetScript},
    {ZQ_CMD_NO_OPERATION, NoOperation},
    {ZQ_CMD_READ_RECENT_FILES, ReadRecentFiles},
    {ZQ_CMD_ADD_RECENT_FILE, AddRecentFile},
    {ZQ_CMD_RUN_SCRIPT, RunScript},
    {ZQ_CMD_WRITE_USER_SCRIPT, WriteUserScript},
    {ZQ_CMD_FREE_RESULT, FreeResult},
    {ZQ_CMD_FREE_RESULT_TOO, FreeResult},
    {ZQ_CMD_SET_PARAMETER, SetParameter},
    {ZQ_CMD_PARAMETER_VALUE, ParameterValue},
    {ZQ_CMD_WRITE_SETUP_TEXT, WriteSetupText},
    {ZQ_CMD_READ_SETUP_TEXT, ReadSetupText},
    {ZQ_CMD_SET_ZONE_INDEX_WORD, SetZoneIndexWord},
    {ZQ_CMD_WRITE_TEXT_FILE, WriteTextFile},
    {ZQ_CMD_RESTORE_ZONE, RestoreZoneLatest},
    {ZQ_CMD_RESTORE_ZONE_OLDEST, RestoreZoneOldest},
    {ZQ_CMD_CLEAR_RECENT_FILES, ClearRecentFiles},
};

// The console commands, tested one by one.
constexpr CommandRow kConsoleRows[] = {
    {ZQ_CMD_CONSOLE_MARKUP, ConsoleMarkup},
    {ZQ_CMD_CONSOLE_PRINT_W, ConsolePrintW},
    {ZQ_CMD_CONSOLE_PRINT_A, ConsolePrintA},
    {ZQ_CMD_CONSOLE_MENU, ConsoleMenuCommand},
};

// The plot commands, ZQ_CMD_CREATE_PLOT to ZQ_CMD_LAST_PLOT; the two codes between them that
// have no name are not plot commands.
constexpr CommandRow kPlotRows[] = {
    {ZQ_CMD_CREATE_PLOT, CreatePlot},
    {ZQ_CMD_SET_PLOT_VIEW, SetPlotView},
    {ZQ_CMD_DELETE_PLOT, DeletePlot},
    {ZQ_CMD_PLOT_ORIENTATION, PlotOrientation},
    {ZQ_CMD_X_VALUE_TO_PIXEL, XValueToPixel},
    {ZQ_CMD_PIXEL_TO_X_VALUE, PixelToXValue},
    {ZQ_CMD_Y_VALUE_TO_PIXEL, YValueToPixel},
    {ZQ_CMD_PIXEL_TO_Y_VALUE, PixelToYValue},
    {ZQ_CMD_SAVE_SVG, SaveSvg},
    {ZQ_CMD_ZOOM_Y, ZoomY},
    {ZQ_CMD_ZOOM_TO_PIXEL_RECT, ZoomToPixelRect},
    {ZQ_CMD_SET_RANGES, SetRanges},
    {ZQ_CMD_PICK_POINT, PickPoint},
    {ZQ_CMD_X_CURSOR_TEXT, XCursorText},
    {ZQ_CMD_Y_CURSOR_TEXT, YCursorText},
    {ZQ_CMD_NEAREST_POINT, NearestPoint},
    {ZQ_CMD_ADD_APOD_CURVE, AddApodCurve},
    {ZQ_CMD_REMOVE_APOD_CURVE, RemoveApodCurve},
    {ZQ_CMD_SET_SPECTROMETER_FREQUENCY, SetSpectrometerFrequency},
};

// What runs a code: a handler, or a zone query row. A query is bound to its row, never looked up
// by the code field, which a command the host nests in ZQ_NOTE_COMMAND_STARTS overwrites.
struct Dispatch {
  CommandHandler handler = nullptr;
  const ZoneQueryRow* query = nullptr;
  bool Known() const { return handler || query; }
  void Run(ZqApp* app) const {
    if (query)
      RunZoneQuery(app, *query);
    else
      handler(app);
  }
};

using CommandTable = std::array<Dispatch, kLastTableCode - kFirstTableCode + 1>;

const CommandTable& Table() {
  static const CommandTable table = [] {
    CommandTable t{};
    for (const CommandRow& row : kCommandRows) t[row.code - kFirstTableCode].handler = row.handler;
    const ZoneQueryTable queries = ZoneQueries();
    for (u64 i = 0; i < queries.count; ++i)
      t[queries.rows[i].code - kFirstTableCode].query = &queries.rows[i];
    return t;
  }();
  return table;
}

Dispatch FindDispatch(u32 code) {
  if (code >= kFirstTableCode && code <= kLastTableCode) return Table()[code - kFirstTableCode];
  for (const CommandRow& row : kConsoleRows)
    if (row.code == code) return {row.handler, nullptr};
  for (const CommandRow& row : kPlotRows)
    if (row.code == code) return {row.handler, nullptr};
  return {};
}

ZqApp* CreateApp() {
  auto* app = static_cast<ZqApp*>(std::calloc(1, sizeof(ZqApp)));
  if (app) app->code = ZQ_CMD_CREATE;
  return app;
}

void DestroyApp(ZqApp* app) {
  if (!app) return;
  CloseData(app);
  std::free(app);
}

void RunFrame(u32 code, ZqApp* app) {
  const u64 argument = app->argument;
  app->status = ZQ_OK;
  app->code = code;
  Notify(app, ZQ_NOTE_COMMAND_STARTS);
  if (const Dispatch dispatch = FindDispatch(code); dispatch.Known()) {
    try {
      dispatch.Run(app);
    } catch (const std::bad_alloc&) {
      app->status = ZQ_NO_MEMORY;
    }
  } else {
    app->status = ZQ_UNKNOWN_COMMAND;
  }
  app->argument = argument;
  Notify(app, ZQ_NOTE_COMMAND_ENDED);
  if (!(app->flags & kKeepCodeBits)) app->code = 0;
  if (app->status != ZQ_OK) Notify(app, ZQ_NOTE_COMMAND_FAILED);
}

}  // namespace

// The one rule of whether the library notifies a host; the evaluation engine asks it through
// AppEvpHost.
bool CanNotify(const ZqApp* app) {
  return app && app->hostCallback && !(app->flags & ZQ_APP_QUIET);
}

void Notify(ZqApp* app, u32 code) {
  if (CanNotify(app)) app->hostCallback(code, app);
}

u32 NotifyEvenWhenQuiet(ZqApp* app, u32 code) {
  return app->hostCallback ? app->hostCallback(code, app) : 0;
}

u32 NotifyWithRecord(ZqApp* app, u32 code, u64 record, u32 unsent) {
  if (!CanNotify(app)) return unsent;
  app->argument = record;
  return app->hostCallback(code, app);
}

void CloseData(ZqApp* app) {
  cZqData* root = DataRoot(app);
  if (!root) return;
  KillObject(&root);
  app->dataRoot = nullptr;
  const u32 host_kind = LibraryHostInfo().hostKind;
  if (host_kind == ZQ_HOST_GUI)
    Notify(app, ZQ_NOTE_DATA_CLOSED);
  else if (host_kind == ZQ_HOST_CONSOLE)
    RefreshConsoleTitle(app);
}

void SetRealResult(ZqApp* app, real value) { std::memcpy(&app->result, &value, sizeof value); }

}  // namespace quor

using namespace quor;

extern "C" QUOR_API ZqApp* LibCommand(u32 code, ZqApp* app) {
  if (code == ZQ_CMD_CREATE) return CreateApp();
  if (code == ZQ_CMD_DESTROY) {
    DestroyApp(app);
    return nullptr;
  }
  if (!app) return nullptr;
  RunFrame(code, app);
  return app;
}

extern "C" QUOR_API ZqApp* QuorCommand(u32 code, ZqApp* app) { return LibCommand(code, app); }
