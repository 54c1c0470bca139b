// Internal side of the error slot: errno mapping for the file layer and the slot itself.
#ifndef QUOR_RUNTIME_PLATFORM_OS_ERROR_H
#define QUOR_RUNTIME_PLATFORM_OS_ERROR_H

#include "quor/os_error.h"

namespace quor {

// errno -> status: ENOENT 55 when the parent folder of path is missing (or path is unknown and
// the error says so), else 56; ENOTDIR 55; EACCES/EPERM 58; EROFS 54; ENOSPC/EDQUOT 53;
// EBUSY/ETXTBSY 57; anything else 48. path may be null.
StatusCode StatusFromErrno(int err, const char* path);

// The process-wide slot: the last recorded failure (a status or a raw platform code).
void ClearErrorSlot();
void SetErrorSlot(u32 value);
u32 ErrorSlot();
// Maps err for path, stores the result in the slot and returns it.
StatusCode RecordFileError(int err, const char* path);

}  // namespace quor

#endif
