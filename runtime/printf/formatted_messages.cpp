// OsMessagef and OsMessagefA: a message box whose text the library's printf engine formats.
#include <cstdarg>
#include <cstdlib>

#include "quor/os.h"
#include "runtime/printf/printf_engine.h"

namespace {

// The two overloads differ only in character type, so the ShowFormatted template reaches OsMessage
// for wide text and OsMessageA for 8-bit text without a branch.
i32 ShowMessage(u32 kind, const wchar* text) { return OsMessage(kind, text, nullptr); }
i32 ShowMessage(u32 kind, const char* text) { return OsMessageA(kind, text, nullptr); }

template <class C>
i32 ShowFormatted(u32 kind, const C* format, va_list* args) {
  C* text = quor::NewFormattedText(format, args);
  // Null stands for a null format, an empty result and exhausted memory alike; in these cases no
  // box appears and the caller gets -1.
  if (!text) return -1;
  const i32 answer = ShowMessage(kind, text);
  std::free(text);
  return answer;
}

}  // namespace

extern "C" QUOR_API i32 OsMessagef(u32 kind, const wchar* format, ...) {
  va_list args;
  va_start(args, format);
  const i32 answer = ShowFormatted(kind, format, &args);
  va_end(args);
  return answer;
}

extern "C" QUOR_API i32 OsMessagefA(u32 kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const i32 answer = ShowFormatted(kind, format, &args);
  va_end(args);
  return answer;
}
