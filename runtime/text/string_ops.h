// String operations for both widths, written once over the character type (char for 8-bit
// text, char16_t for wide text). The exported String... twins are thin wrappers of these; other
// runtime code uses them directly. Templates declared here are instantiated for char and
// char16_t in strings.cpp.
//
// Rules shared by every operation:
// - a null string reads as empty unless said otherwise;
// - kAllOnes as an index argument means "from the start" / "to the end", as a result "none";
// - white is a code 1-32 and a control character a code below 32, in both widths (bytes are
//   read unsigned, so UTF-8 and Latin-1 bytes 0x80-0xFF are ordinary characters);
// - New... results come from malloc (release with MemKill); null means memory ran out.
#ifndef QUOR_RUNTIME_TEXT_STRING_OPS_H
#define QUOR_RUNTIME_TEXT_STRING_OPS_H

#include <string>
#include <string_view>

#include "quor/strings.h"
#include "runtime/core/memory.h"
#include "runtime/text/char_classes.h"

namespace quor {

constexpr u64 kAllOnes = ~0ull;

// ---- Characters ----

template <class C>
inline bool IsWhite(C c) {
  const u32 u = Code(c);
  return u >= 1 && u <= 32;
}
template <class C>
inline bool IsControl(C c) {
  return Code(c) < 32;
}
// The value two characters are ordered by: 8-bit characters as signed bytes, wide ones unsigned.
inline i32 OrderKey(char c) { return static_cast<signed char>(c); }
inline i32 OrderKey(char16_t c) { return c; }

// A byte widens as a signed value (0x80-0xFF -> 0xFF80-0xFFFF); a wide unit narrows to its low
// byte, so 8-bit -> wide -> 8-bit gives the same bytes back.
inline char16_t Widen(char c) { return static_cast<char16_t>(static_cast<signed char>(c)); }
inline char Narrow(char16_t c) { return static_cast<char>(c & 0xFF); }
template <class To>
inline To ConvertChr(char c);
template <class To>
inline To ConvertChr(char16_t c);
template <>
inline char ConvertChr<char>(char c) {
  return c;
}
template <>
inline char16_t ConvertChr<char16_t>(char c) {
  return Widen(c);
}
template <>
inline char ConvertChr<char>(char16_t c) {
  return Narrow(c);
}
template <>
inline char16_t ConvertChr<char16_t>(char16_t c) {
  return c;
}

std::u16string Widen(std::string_view s);
std::string Narrow(std::u16string_view s);

// ---- Length and tests ----

template <class C>
inline u64 Length(const C* s) {
  return s ? std::char_traits<C>::length(s) : 0;
}
// The length, but at most max (never reads beyond s[max - 1]).
template <class C>
inline u64 LengthUpTo(const C* s, u64 max) {
  u64 n = 0;
  if (s)
    while (n < max && s[n]) ++n;
  return n;
}
// Null, empty or only white.
template <class C>
bool IsBlank(const C* s);
template <class C>
u64 CountChr(const C* s, C c);

// ---- Allocation and copies ----

// A block with room for room characters and the terminator, holding the empty text; null when
// room + 1 wraps around or the block cannot be had.
template <class C>
C* NewTextBlock(u64 room);
// A new block holding the first n characters of s converted to To (n is not checked against a
// terminator), with room for extra more.
template <class To, class From>
To* NewConvertedText(const From* s, u64 n, u64 extra = 0);
// NewString: n copies of fill (fill 0: the empty text with room for n).
template <class C>
C* NewFilledText(u64 n, C fill);
// NewCopyString: characters first..last inclusive; never null for a null or empty s.
template <class C>
C* NewCopyRange(const C* s, u64 first, u64 last);
// NewCopyStringSection: characters start up to, not including, end (clamped to the text); null
// for a null s or end < start.
template <class C>
C* NewCopySection(const C* s, u64 start, u64 end);
// NewCopyStringItem: item index of a list separated by sep; null when there are fewer items.
template <class C>
C* NewCopyItem(const C* s, u64 index, C sep);

// ---- Buffer copies ----

// Copies up to count characters of src (stopping at its terminator; kAllOnes: the whole text),
// converted to To, into buf of capacity cap, and ends the text. Returns the characters written.
// A null buf or cap 0 writes nothing.
template <class To, class From>
u64 CopyToBuffer(const From* src, u64 count, To* buf, u64 cap);
// StringSectionToBuffer: characters first..last inclusive.
template <class C>
u64 SectionToBuffer(const C* s, u64 first, u64 last, C* buf, u64 cap);

// ---- Held strings (h is the address of the holder; results as the exported twins) ----

// Appends the first n characters of t. On failure returns null and keeps the held text.
template <class C>
C* AppendText(C** h, const C* t, u64 n);
template <class C>
inline C* Append(C** h, const C* t) {
  return AppendText(h, t, Length(t));
}
template <class C>
C* ReplaceText(C** h, const C* t);
template <class C>
C* EnforceLastChr(C** h, C c);
template <class C>
C* NextAlphaCount(C** h);

// ---- Searches (index or kAllOnes) ----

template <class C>
u64 FindChr(const C* s, C c);
template <class C>
u64 FindLastChr(const C* s, C c);
template <class C>
u64 Find1stNonWhite(const C* s);
template <class C>
u64 FindLastNonWhite(const C* s);
template <class C>
u64 Find1stOf(const C* s, const C* set, C* found);
template <class C>
u64 FindLastOf(const C* s, const C* set, C* found);
template <class C>
u64 FindNthItem(const C* s, u64 n, const C* seps);

// ---- Comparison ----

template <class C>
bool StartsWith(const C* s, const C* prefix, bool skip_white);
template <class C>
bool EndsWith(const C* s, const C* suffix);
// -1, 0 or 1 by StringCompareFlags; a non-zero wildcard in a matches any character of b.
template <class C>
i32 Compare(const C* a, const C* b, u32 flags = 0, C wildcard = 0);
template <class C>
inline i32 CompareNoCase(const C* a, const C* b) {
  return Compare(a, b, STRING_COMPARE_NO_CASE);
}
template <class C>
inline bool EqualNoCase(const C* a, const C* b) {
  return CompareNoCase(a, b) == 0;
}

}  // namespace quor

#endif
