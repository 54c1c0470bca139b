// Loading instrument files into a data tree and exporting a zone to an instrument format. The
// library reads text tables itself; instrument files it hands to the host, which calls these
// two exports from inside a notification of the command entry (quor/app.h).
//
// Where a host gets the data root that LoadZqDataEx fills: it sends ZQ_CMD_LOAD_DATA
// through LibCommand with a ZqLoadRequest in app->argument. The command loads into the
// object's data set, first making a new root node (app->dataRoot) when there is none. For an
// instrument file (any type the library does not read itself) its own loader answers
// ZQ_UNKNOWN_DATA_SOURCE, and the command then sends ZQ_NOTE_LOAD_FILE with a
// ZqHostFileRecord in app->argument: the request's sourceType, the root as dataSet and the
// path (null unless the request sets ZQ_LOAD_PATH_GIVEN; the reader then asks with a dialog).
// Inside that notification the host calls
//   LoadZqDataEx(record->dataSet, record->sourceType, record->path)
// and returns its status, which becomes the command's status. The record lives only for the
// notification. Without a host callback, or with ZQ_APP_QUIET, nothing is sent and the command
// answers ZQ_UNKNOWN_DATA_SOURCE. When the load fails the command drops the root it made, or
// the zones appended to a root that was there, unless the host has replaced app->dataRoot.
//
// Exporting goes the same way: ZQ_CMD_EXPORT_DATA with a ZqExportRequest fills its node
// and, for a format other than the library's result tables, sends ZQ_NOTE_EXPORT_FILE with
// that request in app->argument; the host calls ExportToFileEx(request->node, request->format,
// request->path). Format DATA_SOURCE_EXCEL the library writes itself: the node's data and
// results as a new CSV file (request->option holds CsvExportOptions).
#ifndef QUOR_DATA_IO_H
#define QUOR_DATA_IO_H

#include "quor/types.h"

#ifdef __cplusplus
namespace quor {
class cZqData;
}
typedef quor::cZqData ZqDataNode;
#else
typedef struct ZqDataNode ZqDataNode;
#endif

// The numbered source kinds of data. 13 and every code not listed have no name.
enum DataSourceType {
  DATA_SOURCE_TEXT = 1,  // a time-domain signal table
  DATA_SOURCE_JSON = 2,
  DATA_SOURCE_XML = 3,
  DATA_SOURCE_JCAMP = 4,
  DATA_SOURCE_STELAR = 5,
  DATA_SOURCE_RS = 6,  // Spin Track
  DATA_SOURCE_OXFORD = 7,
  DATA_SOURCE_BRUKER = 8,
  DATA_SOURCE_VARIAN = 9,
  DATA_SOURCE_EXCEL = 10,  // the CSV results export
  DATA_SOURCE_CLIPBOARD = 11,
  DATA_SOURCE_SIMULATION = 12,
  DATA_SOURCE_TEXT_RELAXATION = 14,  // a relaxation curve table
  DATA_SOURCE_TEXT_VF_PROFILE = 15,  // a field-dependent NMRD profile table
  DATA_SOURCE_TEXT_VT_PROFILE = 16,  // a temperature-dependent NMRD profile table
};

// Options of the CSV results export (format DATA_SOURCE_EXCEL, the option word of an export
// request); the bits combine.
enum CsvExportOptions QUOR_U32_BASE {
  CSV_BLOCKS = 0x1,          // the blocks of the node side by side, with the block line
  CSV_LINKED = 0x2,          // the node's linked result node instead (wins over CSV_BLOCKS)
  CSV_CHANNELS = 0x4,        // the channel line "Chn"
  CSV_NO_X = 0x8,            // no x values (row 0) and no result 0
  CSV_SHARED_X = 0x10,       // the x value once per line, for the first block
  CSV_FIRST_CHANNEL = 0x20,  // rows 0 and 1 only, no results 2 to 19
  CSV_ROW_FLAGS = 0x40,      // the row-kind line "Flags"
  CSV_POINT_FLAGS = 0x80,    // every data line begins with its point's flag word
  CSV_STATISTICS = 0x100,    // the ten row-statistics lines "Qval0" to "Qval9"
  CSV_RESULTS = 0x200,       // the result section "Results"
};

QUOR_BEGIN_C

// Reads the instrument file at path (null: an open-file dialog asks for it) into root as new
// zones: DATA_SOURCE_STELAR, DATA_SOURCE_RS (Spin Track), DATA_SOURCE_OXFORD,
// DATA_SOURCE_BRUKER (the path of "ser" or "fid") and DATA_SOURCE_VARIAN; any other type
// answers ZQ_UNKNOWN_DATA_SOURCE, a null root ZQ_MISSING_OUTPUT_BUFFER. On failure root may hold
// the zones read before it; the caller drops them (the load command does).
QUOR_API StatusCode LoadZqDataEx(ZqDataNode* root, u64 type, const wchar* path);
// Writes a zone (a node with blocks) to path in an instrument format (null path: a save
// dialog asks for the target): DATA_SOURCE_STELAR; DATA_SOURCE_BRUKER, where path is the folder
// (null: a folder dialog asks for it) that receives the data file and "acqus".
// DATA_SOURCE_VARIAN answers ZQ_NOT_IMPLEMENTED, other types ZQ_UNKNOWN_DATA_SOURCE; a null node
// ZQ_MISSING_INPUT, a node that is not a zone with blocks ZQ_WRONG_INPUT_FORMAT.
QUOR_API StatusCode ExportToFileEx(ZqDataNode* zone, u64 type, const wchar* path);

QUOR_END_C

#endif
