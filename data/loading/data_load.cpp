// LoadZqDataEx: the host's entry to the instrument readers, routed by the table of source types.
#include <new>

#include "data/formats/registry.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/status.h"

extern "C" QUOR_API StatusCode LoadZqDataEx(ZqDataNode* root, u64 type, const wchar* path) {
  const quor::SourceType* source = quor::FindSourceType(type);
  if (!source || !source->reader) return ZQ_UNKNOWN_DATA_SOURCE;
  try {
    return source->reader(root, path);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}
