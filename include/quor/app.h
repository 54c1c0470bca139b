// The command entry: the application object a host owns, the numbered commands it sends with
// LibCommand, the host information block it hands over with ZQ_CMD_RUN, the notifications
// the library sends back through the host callback, and the request records that travel in
// the object's argument field. Every record has a fixed layout shared with the hosts.
#ifndef QUOR_APP_H
#define QUOR_APP_H

#include <stddef.h>

#include "quor/data_io.h"
#include "quor/evaluation.h"
#include "quor/plot_drawing.h"
#include "quor/types.h"

typedef struct ZqApp ZqApp;

// The host's notification function: (notification code, application object) -> answer.
typedef u32 (*HostCallback)(u32 notification, ZqApp* app);

// The application object: allocated, zero-filled and freed by the library (ZQ_CMD_CREATE and
// ZQ_CMD_DESTROY); the host reads and writes its fields between commands.
struct ZqApp {
  u32 flags;                  // AppFlags
  u32 status;                 // StatusCode of the last command
  u32 code;                   // the running command; 0 afterwards unless a keep bit is set
  HostCallback hostCallback;  // null: no notifications
  u64 argument;               // the request: an index, a text or a record address
  u64 result;                 // the answer: an integer, the bits of a double or a pointer
  ZqDataNode* dataRoot;       // the data set, null without data
};

// AppFlags: the bits of ZqApp.flags the library reads.
#define ZQ_APP_NO_UNDO 0x10000000u
#define ZQ_APP_KEEP_CODE 0x20000000u
#define ZQ_APP_QUIET 0x40000000u
#define ZQ_APP_KEEP_CODE_TOO 0x80000000u

// LibCommandCode: the command codes of LibCommand. Codes not named here are unknown.
enum LibCommandCode {
  ZQ_CMD_CREATE = 1,
  ZQ_CMD_DESTROY = 2,
  ZQ_CMD_RUN = 3,
  ZQ_CMD_ERROR_TEXT_W = 4,
  ZQ_CMD_ERROR_TEXT_A = 5,
  ZQ_CMD_SHELL_OPEN = 6,
  ZQ_CMD_LOCAL_TIME_TEXT = 7,
  ZQ_CMD_EXTRACT_BLOCK = 94,
  ZQ_CMD_RUN_EVP = 95,
  ZQ_CMD_ZONE_SOURCE_PATH = 96,
  ZQ_CMD_OPEN_ZONE_LOCATION = 97,
  ZQ_CMD_LOAD_DATA = 98,
  ZQ_CMD_ZONE_SOURCE_PATH_TOO = 99,
  ZQ_CMD_ZONE_FILE_NAME = 100,
  ZQ_CMD_ZONE_FILE_PATH = 101,
  ZQ_CMD_CLOSE_DATA = 102,
  ZQ_CMD_DELETE_OBJECT = 103,
  ZQ_CMD_ZONE_COUNT = 104,
  ZQ_CMD_PARAMETER_COUNT = 105,
  ZQ_CMD_PARAMETER_TEXT = 106,
  ZQ_CMD_NMR_CALC = 107,
  ZQ_CMD_EXPORT_DATA = 108,
  ZQ_CMD_BLOCK_COUNT = 109,
  ZQ_CMD_EXPERIMENT_NAME = 110,
  ZQ_CMD_NOTIFY_17 = 111,
  ZQ_CMD_NOT_AVAILABLE = 112,
  ZQ_CMD_SOURCE_TYPE = 113,
  ZQ_CMD_ZONE_NAME = 114,
  ZQ_CMD_UNDO = 115,
  ZQ_CMD_NOT_AVAILABLE_TOO = 116,
  ZQ_CMD_READ_USER_SCRIPT = 117,
  ZQ_CMD_RUN_DATA_SET_SCRIPT = 118,
  ZQ_CMD_NO_OPERATION = 119,
  ZQ_CMD_READ_RECENT_FILES = 120,
  ZQ_CMD_ADD_RECENT_FILE = 121,
  ZQ_CMD_RUN_SCRIPT = 122,
  ZQ_CMD_WRITE_USER_SCRIPT = 123,
  ZQ_CMD_FREE_RESULT = 124,
  ZQ_CMD_FREE_RESULT_TOO = 125,
  ZQ_CMD_SET_PARAMETER = 126,
  ZQ_CMD_PARAMETER_VALUE = 127,
  ZQ_CMD_BLOCK_POINT_COUNT = 128,
  ZQ_CMD_BLOCK_X_START = 129,
  ZQ_CMD_BLOCK_X_END = 130,
  ZQ_CMD_BLOCK_X_UNIT = 131,
  ZQ_CMD_BLOCK_GRID_TYPE = 132,
  ZQ_CMD_ZONE_X_START = 133,
  ZQ_CMD_ZONE_X_END = 134,
  ZQ_CMD_ZONE_X_UNIT = 135,
  ZQ_CMD_ZONE_GRID_TYPE = 136,
  ZQ_CMD_WRITE_SETUP_TEXT = 138,
  ZQ_CMD_READ_SETUP_TEXT = 139,
  ZQ_CMD_ZONE_INDEX_WORD = 140,
  ZQ_CMD_SET_ZONE_INDEX_WORD = 141,
  ZQ_CMD_WRITE_TEXT_FILE = 142,
  ZQ_CMD_RESTORE_ZONE = 143,
  ZQ_CMD_RESTORE_ZONE_OLDEST = 144,
  ZQ_CMD_CLEAR_RECENT_FILES = 145,
  ZQ_CMD_CONSOLE_MARKUP = 1000,
  ZQ_CMD_CONSOLE_PRINT_W = 1001,
  ZQ_CMD_CONSOLE_PRINT_A = 1002,
  ZQ_CMD_CONSOLE_MENU = 1003,
  ZQ_CMD_CREATE_PLOT = 10001,
  ZQ_CMD_SET_PLOT_VIEW = 10002,
  ZQ_CMD_DELETE_PLOT = 10004,
  ZQ_CMD_PLOT_ORIENTATION = 10005,
  ZQ_CMD_X_VALUE_TO_PIXEL = 10007,
  ZQ_CMD_PIXEL_TO_X_VALUE = 10008,
  ZQ_CMD_Y_VALUE_TO_PIXEL = 10009,
  ZQ_CMD_PIXEL_TO_Y_VALUE = 10010,
  ZQ_CMD_SAVE_SVG = 10011,
  ZQ_CMD_ZOOM_Y = 10012,
  ZQ_CMD_ZOOM_TO_PIXEL_RECT = 10013,
  ZQ_CMD_SET_RANGES = 10014,
  ZQ_CMD_PICK_POINT = 10015,
  ZQ_CMD_X_CURSOR_TEXT = 10016,
  ZQ_CMD_Y_CURSOR_TEXT = 10017,
  ZQ_CMD_NEAREST_POINT = 10018,
  ZQ_CMD_ADD_APOD_CURVE = 10019,
  ZQ_CMD_REMOVE_APOD_CURVE = 10020,
  ZQ_CMD_SET_SPECTROMETER_FREQUENCY = 10021,
  ZQ_CMD_LAST_PLOT = 10021,
};

// HostNotification: the codes the library sends to the host callback.
enum HostNotification {
  ZQ_NOTE_COMMAND_STARTS = 1,
  ZQ_NOTE_COMMAND_ENDED = 2,
  ZQ_NOTE_COMMAND_FAILED = 3,
  ZQ_NOTE_HOST_NAME = 9,
  ZQ_NOTE_BUILD_WINDOWS = 10,
  ZQ_NOTE_RUN_EVENT_LOOP = 11,
  ZQ_NOTE_DATA_CLOSED = 15,
  ZQ_NOTE_RECORD = 17,
  ZQ_NOTE_STEP_REPORT = 20,
  ZQ_NOTE_LOAD_FILE = 30,
  ZQ_NOTE_EXPORT_FILE = 40,
  ZQ_NOTE_PLOT_OF_CANVAS = 51,
  ZQ_NOTE_RESULT_READY = 53,
  ZQ_NOTE_VERSION_RESTORED = 54,
  ZQ_NOTE_FIT_STARTS = 60,
  ZQ_NOTE_FIT_PROGRESS = 63,
  ZQ_NOTE_FIT_ENDED = 64,
};

// The low bytes of the fit notifications. During ZQ_NOTE_FIT_STARTS the low byte of the argument
// field (ZQ_FIT_STARTS_BYTE) is ZQ_FIT_STARTS_MARK and the other bytes are those of the fitted
// node's address; a host that finds the byte non-zero shows the distribution the fit makes.
// After each ZQ_NOTE_FIT_PROGRESS the library reads the low byte of the result field
// (ZQ_FIT_STOP_BYTE): not 0 is the host's request to stop, and the fit ends with the best values
// found and ZQ_TOO_MANY_CALLS, which counts as a normal end. A host asks with ZQ_FIT_STOP, and
// with 0 lets the fit go on.
#define ZQ_FIT_STARTS_BYTE ((u64)0xFF)
#define ZQ_FIT_STARTS_MARK ((u64)1)
#define ZQ_FIT_STOP_BYTE ((u64)0xFF)
#define ZQ_FIT_STOP ((u64)1)

// Host kinds of ZqAppInfo.hostKind.
#define ZQ_HOST_CONSOLE 1u
#define ZQ_HOST_GUI 2u

#define ZQ_APP_TEXT_CAPACITY 1024u

// The host information block, 9,264 bytes: the host fills its part and sends ZQ_CMD_RUN,
// which completes it and keeps a copy.
typedef struct ZqAppInfo {
  u32 textCapacity;  // 1024: characters of a wide text, bytes of the host banner
  u32 hostKind;      // ZQ_HOST_CONSOLE or ZQ_HOST_GUI
  u32 hostVersionMajor;
  u32 hostVersionMinor;
  u32 hostVersionBuild;
  char hostBanner[ZQ_APP_TEXT_CAPACITY];
  wchar programFileName[ZQ_APP_TEXT_CAPACITY];  // written by ZQ_CMD_RUN
  wchar programFolder[ZQ_APP_TEXT_CAPACITY];    // written by ZQ_CMD_RUN, ends with '/'
  DrawCallback drawCallback;
  u32 libraryVersionMajor;  // written by ZQ_CMD_RUN
  u32 libraryVersionMinor;
  u32 libraryVersionBuild;
  wchar libraryBanner[ZQ_APP_TEXT_CAPACITY];  // written by ZQ_CMD_RUN
  u8 reserved[2048];
} ZqAppInfo;

// MessageRequest (ZQ_CMD_ERROR_TEXT_W and ZQ_CMD_ERROR_TEXT_A).
typedef struct ZqMessageRequest {
  u32 statusCode;
  u8 unused[12];
  const wchar* wideText;  // out, ZQ_CMD_ERROR_TEXT_W
  const char* text;       // out, ZQ_CMD_ERROR_TEXT_A
} ZqMessageRequest;

#define ZQ_LOAD_PATH_GIVEN 0x200u

// LoadRequest (ZQ_CMD_LOAD_DATA).
typedef struct ZqLoadRequest {
  u32 sourceType;  // DataSourceType
  const wchar* path;
  u32 loadFlags;               // ZQ_LOAD_PATH_GIVEN: take path
  const char* simulationText;  // DATA_SOURCE_SIMULATION: ready-made parameter items
} ZqLoadRequest;

// The zone or block index of an export that takes the whole node above it: as zoneIndex the
// whole data set, as blockIndex the zone itself.
#define ZQ_EXPORT_WHOLE ((i64)-1)

// ExportRequest (ZQ_CMD_EXPORT_DATA and ZQ_NOTE_EXPORT_FILE).
typedef struct ZqExportRequest {
  u32 format;  // DataSourceType
  const wchar* path;
  ZqDataNode* node;  // filled by the library
  i64 zoneIndex;     // ZQ_EXPORT_WHOLE: the whole data set
  i64 blockIndex;    // ZQ_EXPORT_WHOLE: the zone itself
  u32 option;
} ZqExportRequest;

// HostFileRecord (ZQ_NOTE_LOAD_FILE): the host loads the file into dataSet with LoadZqDataEx
// (quor/data_io.h says how) and answers its status.
typedef struct ZqHostFileRecord {
  u64 sourceType;
  ZqDataNode* dataSet;
  const wchar* path;  // null: the host asks the user
  u64 zero;
} ZqHostFileRecord;

// ParameterRequest (ZQ_CMD_SET_PARAMETER and ZQ_CMD_PARAMETER_VALUE).
typedef struct ZqParameterRequest {
  u64 zoneIndex;  // ZQ_EVERY (ZQ_CMD_SET_PARAMETER only): every zone
  const char* name;
  u64 unused;
  const char* value;  // ZQ_CMD_SET_PARAMETER
} ZqParameterRequest;

// ZoneWordRequest (ZQ_CMD_SET_ZONE_INDEX_WORD).
typedef struct ZqZoneWordRequest {
  u64 zoneIndex;
  const u32* value;
} ZqZoneWordRequest;

#define ZQ_TEXT_FILE_PLAIN 1u
#define ZQ_TEXT_FILE_CSV 10u

// TextFileRequest (ZQ_CMD_WRITE_TEXT_FILE). The text is written as a new file. A file that cannot
// be made (a name taken, a missing folder) shows "Invalid file."; it and a failed write, which
// leaves nothing behind, answer ZQ_FILE_NOT_ACCESSIBLE. Without a path, a kind other than the two
// answers ZQ_NOT_IMPLEMENTED.
typedef struct ZqTextFileRequest {
  u64 kind;  // ZQ_TEXT_FILE_PLAIN or ZQ_TEXT_FILE_CSV
  u64 unused;
  const wchar* path;  // null: a save dialog for the kind asks
  const char* text;
} ZqTextFileRequest;

// RecentFileRequest (ZQ_CMD_ADD_RECENT_FILE): a data file for the recent files of the configuration
// file. A path holding a double quote, CR or LF is refused (ZQ_ILLEGAL_ARGUMENT).
typedef struct ZqRecentFileRequest {
  u64 sourceType;  // DataSourceType
  u64 unused[2];
  const char* path;  // 8-bit
} ZqRecentFileRequest;

// NmrCalcModes: what ZQ_CMD_NMR_CALC computes.
#define ZQ_NMR_HZ_TO_TESLA 1u   // field in T of a Larmor frequency in Hz
#define ZQ_NMR_TESLA_TO_HZ 2u   // Larmor frequency in Hz of a field in T
#define ZQ_NMR_B1_TO_PW90 3u    // 90-degree pulse length in s of a B1 field in T, or back:
#define ZQ_NMR_PW90_TO_B1 4u    // both compute 0.25 / (gamma value)
#define ZQ_NMR_NUCLIDE_INFO 5u  // TAB-separated label and value pairs of the nuclide

// NmrCalcRequest (ZQ_CMD_NMR_CALC). The answer is in the result field: the bits of the double for
// the conversions, a new 8-bit text (released with ZQ_CMD_FREE_RESULT) for the information; 0 for a
// nuclide the table does not hold. An unknown mode changes nothing. A missing request, value
// or symbol answers ZQ_MISSING_ARGUMENTS and leaves the result as it was. Hosts may hand a
// larger block whose first fields are these.
typedef struct ZqNmrCalcRequest {
  u32 mode;  // NmrCalcModes
  // Conversions: const double* (Hz, T or s); information: const char* const*, the address of
  // the nuclide's symbol.
  const void* input;
  const char* const* nuclide;  // conversions: the address of the symbol ("1H", or "C" for 13C)
} ZqNmrCalcRequest;

// A data plot made by ZQ_CMD_CREATE_PLOT (opaque to a C host).
#ifdef __cplusplus
namespace quor {
class cZqDataPlot;
}
typedef quor::cZqDataPlot ZqDataPlot;
#else
typedef struct ZqDataPlot ZqDataPlot;
#endif

// One of the four view values of a PlotDrawRequest: a double or a pixel, by command.
typedef union ZqViewValue {
  double value;
  i64 pixel;
  u64 word;
} ZqViewValue;

// PlotDrawRequest: the argument of ZQ_CMD_SET_PLOT_VIEW and of the plot commands from
// ZQ_CMD_X_VALUE_TO_PIXEL to ZQ_CMD_SET_SPECTROMETER_FREQUENCY. A plot handle the library did
// not make, or has deleted, answers ZQ_MISSING_ARGUMENTS and the command's neutral result.
typedef struct ZqPlotDrawRequest {
  ZqDataPlot* plot;
  u64 canvasId;  // not read by the library
  // ZQ_CMD_SET_PLOT_VIEW: view flags; ZQ_CMD_SAVE_SVG: GrobToSvgFile flags.
  u32 optionFlags;
  u64 windowType;  // ZQ_CMD_ADD_APOD_CURVE: ApodizationWindow
  // ZQ_CMD_SET_PLOT_VIEW: the canvas's host handle; ZQ_CMD_X_VALUE_TO_PIXEL,
  // ZQ_CMD_Y_VALUE_TO_PIXEL, ZQ_CMD_NEAREST_POINT: double*; ZQ_CMD_PIXEL_TO_X_VALUE,
  // ZQ_CMD_PIXEL_TO_Y_VALUE: i64* pixel.
  void* value;
  u8 zoomed;  // ZQ_CMD_SET_PLOT_VIEW: set the view values as ranges
  // x1, x2, y1, y2 (ZQ_CMD_SET_PLOT_VIEW, ZQ_CMD_SET_RANGES); pixel rectangle
  // (ZQ_CMD_ZOOM_TO_PIXEL_RECT); zoom factor (ZQ_CMD_ZOOM_Y); cursors (ZQ_CMD_X_CURSOR_TEXT,
  // ZQ_CMD_Y_CURSOR_TEXT); width, height (ZQ_CMD_SAVE_SVG); window parameters
  // (ZQ_CMD_ADD_APOD_CURVE); spectrometer frequency in MHz (ZQ_CMD_SET_SPECTROMETER_FREQUENCY).
  ZqViewValue view[4];
  u64 firstSample;     // ZQ_CMD_ADD_APOD_CURVE; all ones means 0
  double scaleFactor;  // ZQ_CMD_SET_PLOT_VIEW: the factor the "delta" curve has (0 means 1)
  double tilt;         // ZQ_CMD_SET_PLOT_VIEW: tilt of the stacked layout in degrees
  u32 xAxisMode;       // not read by the library
  u32 yAxisMode;
} ZqPlotDrawRequest;

// PlotPointRequest: the argument of ZQ_CMD_PICK_POINT.
typedef struct ZqPlotPointRequest {
  i64 pixelX;
  i64 pixelY;
  u64 canvasId;
} ZqPlotPointRequest;

#define QUOR_APP_LAYOUT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " at " #offset)
QUOR_APP_LAYOUT(ZqApp, hostCallback, 16);
QUOR_APP_LAYOUT(ZqApp, argument, 24);
QUOR_APP_LAYOUT(ZqApp, result, 32);
QUOR_APP_LAYOUT(ZqApp, dataRoot, 40);
QUOR_APP_LAYOUT(ZqAppInfo, hostKind, 4);
QUOR_APP_LAYOUT(ZqAppInfo, hostVersionMajor, 8);
QUOR_APP_LAYOUT(ZqAppInfo, hostVersionMinor, 12);
QUOR_APP_LAYOUT(ZqAppInfo, hostVersionBuild, 16);
QUOR_APP_LAYOUT(ZqAppInfo, hostBanner, 20);
QUOR_APP_LAYOUT(ZqAppInfo, programFileName, 1044);
QUOR_APP_LAYOUT(ZqAppInfo, programFolder, 3092);
QUOR_APP_LAYOUT(ZqAppInfo, drawCallback, 5144);
QUOR_APP_LAYOUT(ZqAppInfo, libraryVersionMajor, 5152);
QUOR_APP_LAYOUT(ZqAppInfo, libraryVersionMinor, 5156);
QUOR_APP_LAYOUT(ZqAppInfo, libraryVersionBuild, 5160);
QUOR_APP_LAYOUT(ZqAppInfo, libraryBanner, 5164);
QUOR_APP_LAYOUT(ZqAppInfo, reserved, 7212);
static_assert(sizeof(ZqAppInfo) == 9264, "ZqAppInfo is 9,264 bytes");
QUOR_APP_LAYOUT(ZqMessageRequest, wideText, 16);
QUOR_APP_LAYOUT(ZqMessageRequest, text, 24);
static_assert(sizeof(ZqMessageRequest) == 32, "MessageRequest is 32 bytes");
QUOR_APP_LAYOUT(ZqLoadRequest, path, 8);
QUOR_APP_LAYOUT(ZqLoadRequest, loadFlags, 16);
QUOR_APP_LAYOUT(ZqLoadRequest, simulationText, 24);
static_assert(sizeof(ZqLoadRequest) == 32, "LoadRequest is 32 bytes");
QUOR_APP_LAYOUT(ZqExportRequest, path, 8);
QUOR_APP_LAYOUT(ZqExportRequest, node, 16);
QUOR_APP_LAYOUT(ZqExportRequest, zoneIndex, 24);
QUOR_APP_LAYOUT(ZqExportRequest, blockIndex, 32);
QUOR_APP_LAYOUT(ZqExportRequest, option, 40);
static_assert(sizeof(ZqExportRequest) == 48, "ExportRequest is 48 bytes");
QUOR_APP_LAYOUT(ZqHostFileRecord, dataSet, 8);
QUOR_APP_LAYOUT(ZqHostFileRecord, path, 16);
static_assert(sizeof(ZqHostFileRecord) == 32, "HostFileRecord is 32 bytes");
QUOR_APP_LAYOUT(ZqParameterRequest, name, 8);
QUOR_APP_LAYOUT(ZqParameterRequest, value, 24);
static_assert(sizeof(ZqParameterRequest) == 32, "ParameterRequest is 32 bytes");
QUOR_APP_LAYOUT(ZqZoneWordRequest, value, 8);
QUOR_APP_LAYOUT(ZqTextFileRequest, path, 16);
QUOR_APP_LAYOUT(ZqTextFileRequest, text, 24);
static_assert(sizeof(ZqTextFileRequest) == 32, "TextFileRequest is 32 bytes");
QUOR_APP_LAYOUT(ZqRecentFileRequest, path, 24);
static_assert(sizeof(ZqRecentFileRequest) == 32, "RecentFileRequest is 32 bytes");
QUOR_APP_LAYOUT(ZqNmrCalcRequest, input, 8);
QUOR_APP_LAYOUT(ZqNmrCalcRequest, nuclide, 16);
static_assert(sizeof(ZqNmrCalcRequest) == 24, "NmrCalcRequest is 24 bytes");
QUOR_APP_LAYOUT(ZqPlotDrawRequest, canvasId, 8);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, optionFlags, 16);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, windowType, 24);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, value, 32);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, zoomed, 40);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, view, 48);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, firstSample, 80);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, scaleFactor, 88);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, tilt, 96);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, xAxisMode, 104);
QUOR_APP_LAYOUT(ZqPlotDrawRequest, yAxisMode, 108);
static_assert(sizeof(ZqPlotDrawRequest) == 112, "PlotDrawRequest is 112 bytes");
QUOR_APP_LAYOUT(ZqPlotPointRequest, canvasId, 16);
static_assert(sizeof(ZqPlotPointRequest) == 24, "PlotPointRequest is 24 bytes");
#undef QUOR_APP_LAYOUT

QUOR_BEGIN_C
// ZQ_CMD_CREATE makes a new object (app is ignored; null without memory); ZQ_CMD_DESTROY closes
// the data of app, frees it and answers null; any other code answers null for a null app, else
// runs the command inside the frame (ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_ENDED and
// ZQ_NOTE_COMMAND_FAILED) and answers app.
QUOR_API ZqApp* LibCommand(u32 code, ZqApp* app);
// The same entry under its second name.
QUOR_API ZqApp* QuorCommand(u32 code, ZqApp* app);
// The console front end's evaluation task setup, for a console host given a script file at
// start: reads the script file at script_path (null: asks for one on the console, an empty
// answer taking the user's script of the configuration file), lists its active steps and, when
// the user agrees, makes it the evaluation script of app's data set. The status, also left in
// app->status: ZQ_INTERFACE_ERROR without app, ZQ_MISSING_INPUT without data or at the end
// of input, ZQ_MISSING_SCRIPT for a text without a step section, the file's read status.
QUOR_API StatusCode ConTaskSetup(ZqApp* app, const wchar* script_path);
QUOR_END_C

#endif
