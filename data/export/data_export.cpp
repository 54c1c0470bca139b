// ExportToFileEx: a zone written as an instrument file, routed by the table of source types.
#include <new>

#include "data/formats/registry.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/status.h"

extern "C" QUOR_API StatusCode ExportToFileEx(ZqDataNode* zone, u64 type, const wchar* path) {
  if (!zone) return ZQ_MISSING_INPUT;
  try {
    if (zone->Height() != 1) return ZQ_WRONG_INPUT_FORMAT;  // not a zone with blocks
    const quor::SourceType* source = quor::FindSourceType(type);
    if (!source || !source->writer) return ZQ_UNKNOWN_DATA_SOURCE;
    return source->writer(zone, path);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}
