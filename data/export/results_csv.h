// The results export: a node's data matrix, or the blocks of a zone side by side, with the
// node's result values, row kinds, point flags and row statistics, as a CSV table.
#ifndef QUOR_DATA_RESULTS_CSV_H
#define QUOR_DATA_RESULTS_CSV_H

#include <string>

#include "quor/data_io.h"
#include "quor/types.h"

namespace quor {

class cZqData;

// Writes the results of node in format, routed by the table of source types: the CSV table for
// DATA_SOURCE_EXCEL (ExportResultsToCsv), ZQ_NOT_IMPLEMENTED for the library's formats not
// built yet (text, JSON, XML, JCAMP, clipboard), ZQ_UNKNOWN_DATA_SOURCE for every other code:
// the instrument formats, which the host writes with ExportToFileEx.
StatusCode ExportZoneResults(cZqData* node, u64 format, u32 options, const wchar* path);

// Writes a new CSV file at path (null: the save dialog asks for it, starting in the source
// folder of the nearest node with parameters) from node by options (CsvExportOptions). The
// exported node S is node, its first child (CSV_BLOCKS, with its siblings beside it) or its
// linked result node (CSV_LINKED). The chosen path becomes node's export path before the data
// are checked. The file is written whole under a temporary name beside the target and then
// moved there, never over an existing file; on failure nothing stands under either name.
// ZQ_MISSING_DATA_OBJECT without node or S; ZQ_ILLEGAL_FILE_NAME for a rejected path;
// ZQ_UNDEFINED_FILE for a cancelled dialog; ZQ_MISSING_INPUT without points, rows or blocks;
// ZQ_ILLEGAL_DATA_SIZE (before any file is made) for a block whose point count is not S's;
// ZQ_FILE_SYSTEM_ERROR when the target exists; the file layer's status when a write fails;
// ZQ_NO_MEMORY.
StatusCode ExportResultsToCsv(cZqData* node, u32 options, const wchar* path);
// The same table as text in *text (left as it was on failure), for showing it on the console;
// the statuses of ExportResultsToCsv that concern the data.
StatusCode ResultsCsvText(cZqData* node, u32 options, std::string* text);

}  // namespace quor

#endif
