// LoadZqDataEx: the host's entry to the instrument readers.
#include <new>

#include "data/spin_track_reader.h"
#include "data/stelar_reader.h"
#include "quor/data_io.h"
#include "quor/status.h"

using quor::cZqData;

extern "C" QUOR_API StatusCode LoadZqDataEx(ZqDataNode* root, u64 type, const wchar* path) {
  try {
    switch (type) {
      case DATA_SOURCE_STELAR:
        return quor::LoadStelarData(root, path);
      case DATA_SOURCE_RS:
        return quor::LoadSpinTrackData(root, path);
      case DATA_SOURCE_OXFORD:
      case DATA_SOURCE_BRUKER:
      case DATA_SOURCE_VARIAN:
        return ZQ_NOT_IMPLEMENTED;  // their readers are not built yet
      default:
        return ZQ_UNKNOWN_DATA_SOURCE;
    }
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}
