// Internal side of the command entry: the notification helpers every command uses, the
// zone lookup shared by the data commands, and the handlers the dispatch table holds.
#ifndef QUOR_APP_COMMANDS_H
#define QUOR_APP_COMMANDS_H

#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {

// A command handler: reads app->argument, answers in app->status and app->result.
using CommandHandler = void (*)(ZqApp* app);

// True when the host wants notifications: a callback is set and the quiet bit is clear.
bool CanNotify(const ZqApp* app);
// Sends notification code when CanNotify; the answer is dropped.
void Notify(ZqApp* app, u32 code);
// Sends notification code whenever a callback is set, quiet or not: the host's name
// (ZQ_NOTE_HOST_NAME), which the configuration commands need. 0 without a callback.
u32 NotifyEvenWhenQuiet(ZqApp* app, u32 code);
// Places record in the argument field and sends notification code; answers the host's return
// value, or unsent when CanNotify is false (nothing is placed then).
u32 NotifyWithRecord(ZqApp* app, u32 code, u64 record, u32 unsent);

// The request record in the argument field, null when there is none.
template <class T>
T* Request(const ZqApp* app) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(app->argument));
}
// The request record, or null with status missing (ZQ_MISSING_ARGUMENTS by default) when the
// host gave none.
template <class T>
T* RequiredRequest(ZqApp* app, StatusCode missing = ZQ_MISSING_ARGUMENTS) {
  T* request = Request<T>(app);
  if (!request) app->status = missing;
  return request;
}
template <class T>
u64 AsWord(T* pointer) {
  return static_cast<u64>(reinterpret_cast<uintptr_t>(pointer));
}
// The result field holds the bits of value.
void SetRealResult(ZqApp* app, real value);

inline cZqData* DataRoot(const ZqApp* app) { return app->dataRoot; }
// The zone of the data set at index, or the data set itself for an index equal to the zone
// count when self_allowed. Null with *status ZQ_MISSING_DATA_OBJECT without data,
// ZQ_ILLEGAL_ARGUMENT without such a node.
cZqData* FindZone(const ZqApp* app, u64 index, bool self_allowed, StatusCode* status);

// Deletes the data tree and tells the host (ZQ_NOTE_DATA_CLOSED to a desktop host); nothing
// without data. ZQ_CMD_CLOSE_DATA and ZQ_CMD_DESTROY.
void CloseData(ZqApp* app);

// A copy of the library's copy of the host information block, taken under its lock.
ZqAppInfo LibraryHostInfo();
// Names folder (null: none) as the program's folder in that copy, as ZQ_CMD_RUN records it;
// tests give the program a folder of their own with it.
void SetLibraryProgramFolder(const wchar* folder);

// The zone queries, one row each (app/zone_queries.cpp): the dispatch table takes its rows
// for their codes from this table, and runs them with RunZoneQuery.
enum class ZoneQueryTarget { kNodeOrSelf, kZone, kFirstBlock };
struct ZoneQueryRow {
  u32 code;
  // The data set itself may be asked for, or only a zone, or the zone's first block.
  ZoneQueryTarget target;
  void (*answer)(ZqApp* app, const cZqData& node);
};
struct ZoneQueryTable {
  const ZoneQueryRow* rows;
  u64 count;
};
ZoneQueryTable ZoneQueries();
// Answers the query of row for the zone (or data set, or first block) the argument names.
void RunZoneQuery(ZqApp* app, const ZoneQueryRow& row);

// ---- Handlers ----
void RunHost(ZqApp* app);             // ZQ_CMD_RUN
void ErrorTextW(ZqApp* app);          // ZQ_CMD_ERROR_TEXT_W
void ErrorTextA(ZqApp* app);          // ZQ_CMD_ERROR_TEXT_A
void ShellOpenCommand(ZqApp* app);    // ZQ_CMD_SHELL_OPEN
void LocalTimeText(ZqApp* app);       // ZQ_CMD_LOCAL_TIME_TEXT
void ExtractBlock(ZqApp* app);        // ZQ_CMD_EXTRACT_BLOCK
void RunEvpCommand(ZqApp* app);       // ZQ_CMD_RUN_EVP
void OpenZoneLocation(ZqApp* app);    // ZQ_CMD_OPEN_ZONE_LOCATION
void LoadData(ZqApp* app);            // ZQ_CMD_LOAD_DATA
void CloseDataCommand(ZqApp* app);    // ZQ_CMD_CLOSE_DATA
void DeleteObject(ZqApp* app);        // ZQ_CMD_DELETE_OBJECT
void ZoneCount(ZqApp* app);           // ZQ_CMD_ZONE_COUNT
void ParameterText(ZqApp* app);       // ZQ_CMD_PARAMETER_TEXT
void NmrCalc(ZqApp* app);             // ZQ_CMD_NMR_CALC
void ExportData(ZqApp* app);          // ZQ_CMD_EXPORT_DATA
void NotifyRecord(ZqApp* app);        // ZQ_CMD_NOTIFY_17
void NotAvailable(ZqApp* app);        // ZQ_CMD_NOT_AVAILABLE, ZQ_CMD_NOT_AVAILABLE_TOO
void Undo(ZqApp* app);                // ZQ_CMD_UNDO
void RunDataSetScript(ZqApp* app);    // ZQ_CMD_RUN_DATA_SET_SCRIPT
void NoOperation(ZqApp* app);         // ZQ_CMD_NO_OPERATION
void RunScript(ZqApp* app);           // ZQ_CMD_RUN_SCRIPT
void FreeResult(ZqApp* app);          // ZQ_CMD_FREE_RESULT, ZQ_CMD_FREE_RESULT_TOO
void SetParameter(ZqApp* app);        // ZQ_CMD_SET_PARAMETER
void ParameterValue(ZqApp* app);      // ZQ_CMD_PARAMETER_VALUE
void SetZoneIndexWord(ZqApp* app);    // ZQ_CMD_SET_ZONE_INDEX_WORD
void WriteTextFile(ZqApp* app);       // ZQ_CMD_WRITE_TEXT_FILE
void RestoreZoneLatest(ZqApp* app);   // ZQ_CMD_RESTORE_ZONE
void RestoreZoneOldest(ZqApp* app);   // ZQ_CMD_RESTORE_ZONE_OLDEST
void ConsoleMarkup(ZqApp* app);       // ZQ_CMD_CONSOLE_MARKUP
void ConsolePrintW(ZqApp* app);       // ZQ_CMD_CONSOLE_PRINT_W
void ConsolePrintA(ZqApp* app);       // ZQ_CMD_CONSOLE_PRINT_A
void ConsoleMenuCommand(ZqApp* app);  // ZQ_CMD_CONSOLE_MENU

// ---- Plot commands (plot_commands.cpp) ----
void CreatePlot(ZqApp* app);                // ZQ_CMD_CREATE_PLOT
void SetPlotView(ZqApp* app);               // ZQ_CMD_SET_PLOT_VIEW
void DeletePlot(ZqApp* app);                // ZQ_CMD_DELETE_PLOT
void PlotOrientation(ZqApp* app);           // ZQ_CMD_PLOT_ORIENTATION
void XValueToPixel(ZqApp* app);             // ZQ_CMD_X_VALUE_TO_PIXEL
void PixelToXValue(ZqApp* app);             // ZQ_CMD_PIXEL_TO_X_VALUE
void YValueToPixel(ZqApp* app);             // ZQ_CMD_Y_VALUE_TO_PIXEL
void PixelToYValue(ZqApp* app);             // ZQ_CMD_PIXEL_TO_Y_VALUE
void SaveSvg(ZqApp* app);                   // ZQ_CMD_SAVE_SVG
void ZoomY(ZqApp* app);                     // ZQ_CMD_ZOOM_Y
void ZoomToPixelRect(ZqApp* app);           // ZQ_CMD_ZOOM_TO_PIXEL_RECT
void SetRanges(ZqApp* app);                 // ZQ_CMD_SET_RANGES
void PickPoint(ZqApp* app);                 // ZQ_CMD_PICK_POINT
void XCursorText(ZqApp* app);               // ZQ_CMD_X_CURSOR_TEXT
void YCursorText(ZqApp* app);               // ZQ_CMD_Y_CURSOR_TEXT
void NearestPoint(ZqApp* app);              // ZQ_CMD_NEAREST_POINT
void AddApodCurve(ZqApp* app);              // ZQ_CMD_ADD_APOD_CURVE
void RemoveApodCurve(ZqApp* app);           // ZQ_CMD_REMOVE_APOD_CURVE
void SetSpectrometerFrequency(ZqApp* app);  // ZQ_CMD_SET_SPECTROMETER_FREQUENCY

}  // namespace quor

#endif
