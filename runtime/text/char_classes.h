// Inline ASCII classes for internal use; the exported ch... functions wrap these.
#ifndef QUOR_RUNTIME_TEXT_CHAR_CLASSES_H
#define QUOR_RUNTIME_TEXT_CHAR_CLASSES_H

#include "quor/types.h"

namespace quor {

// A character as an unsigned code: bytes 0x80-0xFF stay 0x80-0xFF, wide units as they are.
inline u32 Code(char c) { return static_cast<u8>(c); }
inline u32 Code(char16_t c) { return c; }

inline bool IsDecDigit(u32 c) { return c >= '0' && c <= '9'; }
inline bool IsCapLetter(u32 c) { return c >= 'A' && c <= 'Z'; }
inline bool IsSmallLetter(u32 c) { return c >= 'a' && c <= 'z'; }
inline bool IsLetter(u32 c) { return IsCapLetter(c) || IsSmallLetter(c); }
inline bool IsHexDigit(u32 c) {
  return IsDecDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// 0-15, or -1.
inline int HexValue(u32 c) {
  if (IsDecDigit(c)) return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}
template <class C>
inline C ToUpper(C c) {
  return IsSmallLetter(Code(c)) ? static_cast<C>(c - 'a' + 'A') : c;
}
template <class C>
inline C ToLower(C c) {
  return IsCapLetter(Code(c)) ? static_cast<C>(c - 'A' + 'a') : c;
}
inline char DigitChar(u32 d) { return "0123456789ABCDEF"[d & 0xF]; }

// Character 26 ends the text of a file: searches in files stop at it (unless
// ZQ_LOCATE_PAST_END_MARK), and lines end at it.
constexpr char kEndOfTextMark = 26;

}  // namespace quor

#endif
