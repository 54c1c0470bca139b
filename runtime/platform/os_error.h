// Internal side of the error slot: errno mapping for the file layer and the slot itself.
#ifndef QUOR_RUNTIME_PLATFORM_OS_ERROR_H
#define QUOR_RUNTIME_PLATFORM_OS_ERROR_H

#include "quor/os_error.h"

namespace quor {

// errno -> status: ENOENT ZQ_MISSING_FOLDER when the parent folder of path is missing (or path
// is unknown and the error says so), else ZQ_MISSING_FILE; ENOTDIR ZQ_MISSING_FOLDER;
// EACCES/EPERM ZQ_FILE_NOT_ACCESSIBLE; EROFS ZQ_DISK_WRITE_PROTECTED; ENOSPC/EDQUOT ZQ_DISK_FULL;
// EBUSY/ETXTBSY ZQ_FILE_SHARING_ERROR; anything else ZQ_FILE_SYSTEM_ERROR. path may be null.
StatusCode StatusFromErrno(int err, const char* path);

// The calling thread's slot (like errno): the last recorded failure, a status (file operations,
// paths, system texts, folder creation) or a raw errno value (environment, process, thread and
// console operations). Clearing it clears errno too.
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
