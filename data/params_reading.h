// Number and white-space reading shared by the parameter list and the expression evaluator.
// Kept apart so it can give way to the library's general text-to-number readers.
#ifndef QUOR_DATA_PARAMS_READING_H
#define QUOR_DATA_PARAMS_READING_H

#include <string_view>

#include "quor/types.h"

namespace quor {

// Bytes 1-32 are white; bytes 0x80-0xFF are letters of UTF-8 or Latin-1 text, never white.
inline bool IsWhiteByte(char c) {
  const u8 b = static_cast<u8>(c);
  return b >= 1 && b <= 32;
}

// Skips white, then reads one real in the C syntax (sign, digits, point, exponent, hexadecimal
// constants, infinity and NaN words) in the C locale whatever the user's locale is. Returns the
// undefined real when no number stands there; *used (may be null) receives the characters
// consumed counted from the start of text, white included (0 when nothing was read).
real ReadRealA(const char* text, u64* used);

// The text without the white bytes at either end.
std::string_view TrimWhite(std::string_view text);

}  // namespace quor

#endif
