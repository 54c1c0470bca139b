// The reader of Oxford Instruments ".RiDat" files: one acquisition per file, read into one
// zone; several files picked at once become the blocks of that zone.
#ifndef QUOR_DATA_OXFORD_READER_H
#define QUOR_DATA_OXFORD_READER_H

#include "data/tree/data_node.h"
#include "quor/types.h"

namespace quor {

// Reads the file at path (null: a dialog in which several files may be picked) into a new zone
// appended to root. The first file gives the zone's parameters; each further file of the same
// experiment, section offsets and point count becomes one more block, a file of another
// experiment is passed over, and one whose layout differs or that is too short for its
// experiment name is passed over and named in one warning. ZQ_MISSING_OUTPUT_BUFFER (no root),
// ZQ_ILLEGAL_FILE_NAME (the path is refused), ZQ_UNDEFINED_FILE (the dialog is cancelled, or a
// chosen path is refused), ZQ_ILLEGAL_FILE (not a regular file), ZQ_MISSING_FILE (a file cannot
// be opened), ZQ_FILE_SYSTEM_ERROR (the first file ends inside its header or sections),
// ZQ_ILLEGAL_FORMAT (no points, or a file ends inside its samples), ZQ_NO_MEMORY. root is
// touched only on success.
StatusCode LoadOxfordData(cZqData* root, const wchar* path);

}  // namespace quor

#endif
