// Text data import: tables of numbers read into a data tree.
#include "data/data_node.h"
#include "quor/status.h"

namespace quor {

StatusCode cZqData::ImportTextData(u64, const wchar*) { return ZQ_NOT_IMPLEMENTED; }

}  // namespace quor
