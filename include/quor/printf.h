// The library's printf engine: format texts in two widths, with complex, rational and matrix
// conversions of its own (see runtime/printf_engine.h for the format language).
#ifndef QUOR_PRINTF_H
#define QUOR_PRINTF_H

#include <stdarg.h>

#include "quor/types.h"
#include "quor/value_types.h"

QUOR_BEGIN_C
// A new string holding the formatted text (release with KillString / KillStringA); null for a
// null format, for a format that produces no text and when memory runs out. The caller's
// argument list is read through a copy, so it may be passed again.
QUOR_API wchar* NewSprintfVa(const wchar* format, va_list args);
QUOR_API char* NewSprintfVaA(const char* format, va_list args);
QUOR_API wchar* NewSprintf(const wchar* format, ...);
QUOR_API char* NewSprintfA(const char* format, ...);

// Copies the formatted text into buffer, cut to capacity - 1 characters and terminated;
// returns the characters written. A null buffer or capacity 0 writes nothing; all ones means
// the caller guarantees room.
QUOR_API u64 SprintfToBuffer(wchar* buffer, u64 capacity, const wchar* format, ...);
QUOR_API u64 SprintfToBufferA(char* buffer, u64 capacity, const char* format, ...);

// Appends the formatted text to the held string *held (a null or empty one becomes a copy of
// the text); returns the string held afterwards, null for a null holder. When memory runs out
// the held string is kept unchanged and null is returned.
QUOR_API wchar* SprintfAppend(wchar** held, const wchar* format, ...);
QUOR_API char* SprintfAppendA(char** held, const char* format, ...);
QUOR_END_C

#endif
