// FilePrintf and FilePrintfA: text formatted by the library's printf engine, written to a file
// handle.
#include <cstdarg>

#include "runtime/platform/file_layer.h"
#include "runtime/printf/printf_engine.h"

namespace quor {

namespace {

// Formats with the library's printf engine and writes the text's units.
template <class Unit>
bool PrintFormatted(u64 handle, const Unit* format, va_list* args) {
  ClearErrorSlot();
  if (handle == kInvalidHandle) return true;
  return GuardMemory(false, [&] {
    const PrintfText<Unit> text = FormatText(format, args);
    return WriteFileBytes(handle, text.data(), text.size() * sizeof(Unit));
  });
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API bool FilePrintf(u64 handle, const wchar* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = PrintFormatted(handle, format, &args);
  va_end(args);
  return ok;
}

extern "C" QUOR_API bool FilePrintfA(u64 handle, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = PrintFormatted(handle, format, &args);
  va_end(args);
  return ok;
}
