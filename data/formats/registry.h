// Source kinds of data and everything routed by them: one table says, for every source type,
// its name, whether the library or the host reads its files, the reader `LoadZqDataEx` calls,
// the writer `ExportToFileEx` calls, who writes it as a results table, and the columns the text
// import reads. Loading and exporting by source type, the data commands and the text import all
// read this table. Also the default evaluation script the instrument readers put on a data set.
#ifndef QUOR_DATA_FORMATS_REGISTRY_H
#define QUOR_DATA_FORMATS_REGISTRY_H

#include "quor/data_io.h"
#include "quor/source_types.h"
#include "quor/types.h"

namespace quor {

class cZqData;

// Who loads a source type when a host asks for it by type (ZQ_CMD_LOAD_DATA).
enum class LoadRoute {
  kLibrary,  // read inside the library (the text tables)
  // An instrument file: the library answers ZQ_UNKNOWN_DATA_SOURCE and the host reads it with
  // LoadZqDataEx.
  kHost,
  kSimulation,  // the experiment simulator, from the parameters of the root's last zone
  kNotBuilt,    // known, but nothing reads it yet: ZQ_NOT_IMPLEMENTED
};

// Who writes a source type as the table of evaluation results (ZQ_CMD_EXPORT_DATA).
enum class ResultsRoute {
  // An instrument format: the library answers ZQ_UNKNOWN_DATA_SOURCE and the host writes it with
  // ExportToFileEx.
  kHost,
  kCsv,       // the library writes the CSV results table (ExportResultsToCsv)
  kNotBuilt,  // a results format of the library not built yet: ZQ_NOT_IMPLEMENTED
};

using FileReader = StatusCode (*)(cZqData* root, const wchar* path);
using ZoneWriter = StatusCode (*)(cZqData* zone, const wchar* path);

// Where the text import puts a table and which items describe it.
enum class TextTarget {
  kNone,            // not a text table
  kBlockOfNewZone,  // a signal: a new zone (BS, XOFF, DW) with one block holding the table
  kNewZone,         // a relaxation curve: a new zone (NBLK, BINI, BEND) holding the table
  kDataSet,         // a field-dependent profile: the data set itself
  kLinkedResult,    // a temperature-dependent profile: the data set's linked result node
};

// The columns of a text table, where it goes and the experiment its data are.
struct TextLayout {
  u64 columns;  // also the rows of the matrix: x, the first value, the second value
  TextTarget target;
  const char* experiment;
};

struct SourceType {
  u64 code;
  const char* name;  // the static 8-bit name a node carries ("STELAR", "TEXT", ...)
  LoadRoute load;
  FileReader reader;     // LoadZqDataEx; null: not a file the host reads with it
  ZoneWriter writer;     // ExportToFileEx; null: not an instrument file the library writes
  ResultsRoute results;  // ZQ_CMD_EXPORT_DATA
  TextLayout text;       // the text import's layout; 0 columns for other types
};

// The row of code, null for a code without one: such a code is an unknown source, which the
// library leaves to the host (ZQ_UNKNOWN_DATA_SOURCE) wherever it is asked for.
const SourceType* FindSourceType(u64 code);

// The static 8-bit name of a source type ("STELAR", "TEXT", ...), null for codes without one.
const char* DataSourceTypeName(u64 code);

// The open-file dialog that the reader of code shows without a path: the one of code's row in
// quor/source_types.h. Every type that a reader or the text import reads has a row there (the
// registry checks so as it compiles); code must be one of them.
constexpr const ZqFileDialogTexts& ReaderDialog(u64 code) {
  return ZqSourceTypeRowOf(code)->dialog;
}

// Every step switched off (mode 0), so the script does nothing until the user turns steps on.
extern const char kDefaultEvaluationScript[];
constexpr u64 kDefaultEvaluationScriptLength = 1327;

// Answers ZQ_NOT_IMPLEMENTED and does nothing else: the writer of a format whose writer is not
// built (Varian), and the EXPORT step of the evaluation engine.
StatusCode ExportNotImplemented(cZqData* zone, const wchar* path);

}  // namespace quor

#endif
