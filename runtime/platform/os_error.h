// Internal side of the error slot: errno mapping for the file layer and the slot itself.
#ifndef QUOR_RUNTIME_PLATFORM_OS_ERROR_H
#define QUOR_RUNTIME_PLATFORM_OS_ERROR_H

#include "quor/os_error.h"

namespace quor {

// errno -> status: ENOENT 55 when the parent folder of path is missing (or path is unknown and
// the error says so), else 56; ENOTDIR 55; EACCES/EPERM 58; EROFS 54; ENOSPC/EDQUOT 53;
// EBUSY/ETXTBSY 57; anything else 48. path may be null.
StatusCode StatusFromErrno(int err, const char* path);

// The process-wide slot: the last recorded failure, a status (file operations, paths, system
// texts, folder creation) or a raw errno value (environment, process, thread and console
// operations). Clearing it clears errno too.
void ClearErrorSlot();
void SetErrorSlot(StatusCode status);
void RecordPlatformCode(int err);
u32 ErrorSlot();
// Maps err for path, stores the result in the slot and returns it.
StatusCode RecordFileError(int err, const char* path);
// The status of the last platform failure: a status in the slot as it stands, a raw code in it
// mapped, and errno mapped when the slot is clear; the answer is left in the slot.
StatusCode LastRecordedFileError();

}  // namespace quor

#endif
