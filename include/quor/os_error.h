// The platform error slot and the mapping of platform file errors to status codes.
#ifndef QUOR_OS_ERROR_H
#define QUOR_OS_ERROR_H

#include "quor/types.h"

QUOR_BEGIN_C
// Maps the other platform's numbered file errors (2 file not found, 3 path not found, 5 access
// denied, 32 sharing violation, 39 disk full, ...) to the codes 48 to 58; kept for clients that
// hold such numbers. The library's own file layer maps errno instead (StatusFromErrno).
QUOR_API StatusCode StatusFromOsError(u32 os_error);
// Maps the current errno (see StatusFromErrno), stores it in the error slot and returns it.
QUOR_API StatusCode LastFileError(void);
QUOR_END_C

#endif
