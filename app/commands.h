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
// without data. Commands 102 (ZQ_CMD_CLOSE_DATA) and 2 (ZQ_CMD_DESTROY).
void CloseData(ZqApp* app);

// A copy of the library's copy of the host information block, taken under its lock.
ZqAppInfo LibraryHostInfo();
// Names folder (null: none) as the program's folder in that copy, as command 3 records it;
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
void RunHost(ZqApp* app);             // 3
void ErrorTextW(ZqApp* app);          // 4
void ErrorTextA(ZqApp* app);          // 5
void ShellOpenCommand(ZqApp* app);    // 6
void LocalTimeText(ZqApp* app);       // 7
void ExtractBlock(ZqApp* app);        // 94
void RunEvpCommand(ZqApp* app);       // 95
void OpenZoneLocation(ZqApp* app);    // 97
void LoadData(ZqApp* app);            // 98
void CloseDataCommand(ZqApp* app);    // 102
void DeleteObject(ZqApp* app);        // 103
void ZoneCount(ZqApp* app);           // 104
void ParameterText(ZqApp* app);       // 106
void NmrCalc(ZqApp* app);             // 107
void ExportData(ZqApp* app);          // 108
void NotifyRecord(ZqApp* app);        // 111
void NotAvailable(ZqApp* app);        // 112, 116
void Undo(ZqApp* app);                // 115
void RunDataSetScript(ZqApp* app);    // 118
void NoOperation(ZqApp* app);         // 119
void RunScript(ZqApp* app);           // 122
void FreeResult(ZqApp* app);          // 124, 125
void SetParameter(ZqApp* app);        // 126
void ParameterValue(ZqApp* app);      // 127
void SetZoneIndexWord(ZqApp* app);    // 141
void WriteTextFile(ZqApp* app);       // 142
void RestoreZoneLatest(ZqApp* app);   // 143
void RestoreZoneOldest(ZqApp* app);   // 144
void ConsoleMarkup(ZqApp* app);       // 1000
void ConsolePrintW(ZqApp* app);       // 1001
void ConsolePrintA(ZqApp* app);       // 1002
void ConsoleMenuCommand(ZqApp* app);  // 1003

// ---- Plot commands (plot_commands.cpp) ----
void CreatePlot(ZqApp* app);                // 10001
void SetPlotView(ZqApp* app);               // 10002
void DeletePlot(ZqApp* app);                // 10004
void PlotOrientation(ZqApp* app);           // 10005
void XValueToPixel(ZqApp* app);             // 10007
void PixelToXValue(ZqApp* app);             // 10008
void YValueToPixel(ZqApp* app);             // 10009
void PixelToYValue(ZqApp* app);             // 10010
void SaveSvg(ZqApp* app);                   // 10011
void ZoomY(ZqApp* app);                     // 10012
void ZoomToPixelRect(ZqApp* app);           // 10013
void SetRanges(ZqApp* app);                 // 10014
void PickPoint(ZqApp* app);                 // 10015
void XCursorText(ZqApp* app);               // 10016
void YCursorText(ZqApp* app);               // 10017
void NearestPoint(ZqApp* app);              // 10018
void AddApodCurve(ZqApp* app);              // 10019
void RemoveApodCurve(ZqApp* app);           // 10020
void SetSpectrometerFrequency(ZqApp* app);  // 10021

}  // namespace quor

#endif
