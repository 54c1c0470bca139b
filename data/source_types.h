// Source kinds of data: their names, the dispatch of loads the library performs itself, and
// the default evaluation script the Stelar and Spin Track readers put on a data set.
#ifndef QUOR_DATA_SOURCE_TYPES_H
#define QUOR_DATA_SOURCE_TYPES_H

#include "quor/data_io.h"
#include "quor/types.h"

namespace quor {

// The static 8-bit name of a source type ("STELAR", "TEXT", ...), null for codes without one.
const char* DataSourceTypeName(u64 code);

// Every step switched off (mode 0), so the script does nothing until the user turns steps on.
extern const char kDefaultEvaluationScript[];
constexpr u64 kDefaultEvaluationScriptLength = 1327;

// Answers 9 "Not yet implemented" and does nothing else: the export to formats without a
// writer, and the EXPORT step of the evaluation engine.
StatusCode ExportNotImplemented(const void* node, const void* target);

}  // namespace quor

#endif
