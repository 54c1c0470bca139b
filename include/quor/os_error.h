// The platform error slot and the mapping of platform file errors to status codes.
#ifndef QUOR_OS_ERROR_H
#define QUOR_OS_ERROR_H

#include "quor/types.h"

QUOR_BEGIN_C
// Maps the other platform's numbered file errors (2 file not found, 3 path not found, 5 access
// denied, 32 sharing violation, 39 disk full, ...) to the codes ZQ_FILE_SYSTEM_ERROR to
// ZQ_FILE_NOT_ACCESSIBLE; kept for clients that hold such numbers. The library's own file layer
// maps errno instead (StatusFromErrno).
QUOR_API StatusCode StatusFromOsError(u32 os_error);
// The status of the calling thread's last failed platform call (the error slot, like errno,
// belongs to each thread): what a failed file operation recorded in the slot (ZQ_MISSING_FOLDER
// for a path in a missing folder), a raw platform code recorded by another operation mapped to
// its status, or the current errno mapped when nothing was recorded since the last clear (ZQ_OK
// when errno is 0). The answer is stored in the slot.
QUOR_API StatusCode LastFileError(void);
QUOR_END_C

#endif
