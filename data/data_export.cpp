// Exporting a zone to an instrument file by source type.
#include <new>

#include "data/ascii_zone.h"
#include "data/data_node.h"
#include "data/source_types.h"
#include "data/stelar_writer.h"
#include "quor/data_io.h"
#include "quor/status.h"

namespace quor {

namespace {

StatusCode ExportStelar(cZqData* zone, const wchar* path) {
  cZqAsciZone file_zone;
  if (const StatusCode status = ExportStelarZone(&file_zone, zone)) return status;
  return WriteStelarData(&file_zone, path);
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode ExportToFileEx(ZqDataNode* zone, u64 type, const wchar* path) {
  if (!zone) return ZQ_MISSING_INPUT;
  try {
    if (zone->Height() != 1) return ZQ_WRONG_INPUT_FORMAT;  // not a zone with blocks
    switch (type) {
      case DATA_SOURCE_STELAR:
        return ExportStelar(zone, path);
      case DATA_SOURCE_BRUKER:
        return ZQ_NOT_IMPLEMENTED;  // the Bruker writer is not built yet
      case DATA_SOURCE_VARIAN:
        return ExportNotImplemented(zone, path);
      default:
        return ZQ_UNKNOWN_DATA_SOURCE;
    }
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}
