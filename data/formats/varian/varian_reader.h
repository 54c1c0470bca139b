// The reader of Varian acquisitions: the data file "fid" of an experiment folder with the
// parameter file "procpar" and the optional description "text" beside it, read into one zone.
#ifndef QUOR_DATA_VARIAN_READER_H
#define QUOR_DATA_VARIAN_READER_H

#include "data/tree/data_node.h"
#include "quor/types.h"

namespace quor {

// Reads the "fid" file at path (null: a dialog asks for it) into a new zone appended to root,
// one block per data block that holds data. ZQ_MISSING_OUTPUT_BUFFER (no root),
// ZQ_ILLEGAL_FILE_NAME (the path is refused, or the file is not named "fid"),
// ZQ_UNDEFINED_FILE (the dialog is cancelled), ZQ_ILLEGAL_FILE (not a regular file),
// ZQ_MISSING_FILE ("procpar" or "fid" cannot be opened), ZQ_FILE_SYSTEM_ERROR (a parameter
// missing from "procpar"), ZQ_ILLEGAL_FORMAT (no usable spectral width, or a header whose
// sizes do not fit together), ZQ_UNEXPECTED_FILE_END (the file ends before its first block),
// ZQ_NO_MEMORY. A file that ends before its last block loads its complete blocks and says in a
// warning how many are missing. root is touched only on success.
StatusCode LoadVarianData(cZqData* root, const wchar* path);

}  // namespace quor

#endif
