// String operations of both widths and their exported twins.
#include <cstdarg>
#include <cstdlib>
#include <new>

#include "runtime/text/string_ops.h"

namespace quor {

// Converts unit by unit and goes by the view's size, so the result has the same length and zeros
// inside the text are kept.
std::u16string Widen(std::string_view s) {
  std::u16string out(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = Widen(s[i]);
  return out;
}

std::string Narrow(std::u16string_view s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = Narrow(s[i]);
  return out;
}

// Null, empty and all-white texts all count as blank, because Find1stNonWhite answers kAllOnes for
// each of them.
template <class C>
bool IsBlank(const C* s) {
  return Find1stNonWhite(s) == kAllOnes;
}

template <class C>
u64 CountChr(const C* s, C c) {
  u64 count = 0;
  // A search for 0 counts nothing, as the terminator is not part of the text.
  if (s && c)
    for (; *s; ++s) count += *s == c;
  return count;
}

// The room excludes the terminator: room 5 allocates 6 units, and a room whose extra unit would
// overflow gives null. The caller owns the block; Hold later releases such blocks with std::free.
template <class C>
C* NewTextBlock(u64 room) {
  u64 units;
  if (!CheckedAdd(room, 1, &units)) return nullptr;
  auto* p = static_cast<C*>(AllocItems(nullptr, units, sizeof(C)));
  if (p) p[0] = 0;
  return p;
}

// Reads exactly n characters without looking for a terminator, so n must not exceed what s holds;
// with n = 0, s is not read at all. The extra room lies behind the terminator: n = 3 and extra = 2
// allocate 6 units and put the 0 at index 3.
template <class To, class From>
To* NewConvertedText(const From* s, u64 n, u64 extra) {
  u64 room;
  if (!CheckedAdd(n, extra, &room)) return nullptr;
  To* p = NewTextBlock<To>(room);
  if (!p) return nullptr;
  for (u64 i = 0; i < n; ++i) p[i] = ConvertChr<To>(s[i]);
  p[n] = 0;
  return p;
}

template <class C>
C* NewFilledText(u64 n, C fill) {
  C* p = NewTextBlock<C>(n);
  // A fill of 0 skips the loop and leaves an empty text with room for n characters.
  if (p && fill) {
    for (u64 i = 0; i < n; ++i) p[i] = fill;
    p[n] = 0;
  }
  return p;
}

// The length of s as far as an inclusive last index can reach.
template <class C>
static u64 LengthThrough(const C* s, u64 last) {
  // The last index is inclusive, so last = 4 needs at most 5 characters measured. kAllOnes is
  // handled apart because adding 1 would wrap to 0.
  return last == kAllOnes ? Length(s) : LengthUpTo(s, last + 1);
}

// Copies first to last, both inclusive: "abcdef" with 2 and 4 gives "cde". A first of kAllOnes
// means the start, and a range that selects nothing gives a new empty text, not null.
template <class C>
C* NewCopyRange(const C* s, u64 first, u64 last) {
  if (first == kAllOnes) first = 0;
  const u64 len = LengthThrough(s, last);
  if (len == 0) return NewTextBlock<C>(0);
  // Cannot wrap below 0, since a length of 0 has already returned.
  if (last >= len) last = len - 1;
  if (first > last) return NewTextBlock<C>(0);
  return NewConvertedText<C>(s + first, last - first + 1);
}

// Here the end is exclusive, unlike in NewCopyRange: "abcdef" with 2 and 4 gives "cd". A null text
// or an end before the start gives null.
template <class C>
C* NewCopySection(const C* s, u64 start, u64 end) {
  if (!s) return nullptr;
  if (start == kAllOnes) start = 0;
  if (end < start) return nullptr;
  // An end beyond the terminator stops there.
  end = LengthUpTo(s, end);
  // Keeps the subtraction below from wrapping: for "abc" with 5 and 9, end becomes 3, start
  // follows to 3 and the copy is empty.
  if (start > end) start = end;
  return NewConvertedText<C>(s + start, end - start);
}

// Items count from 0, and each round moves begin just past the next separator. For "a,b,c" and
// index 1, begin becomes 2 and the next separator lies 1 further, so the section 2 to 3 gives "b".
// Too few separators give null; two adjacent ones enclose an empty item.
template <class C>
C* NewCopyItem(const C* s, u64 index, C sep) {
  if (!s) return nullptr;
  u64 begin = 0;
  for (u64 k = 0; k < index; ++k) {
    const u64 at = FindChr(s + begin, sep);
    if (at == kAllOnes) return nullptr;
    begin += at + 1;
  }
  const u64 at = FindChr(s + begin, sep);
  // The last item has no separator behind it; kAllOnes as the end lets NewCopySection stop at the
  // terminator.
  return NewCopySection(s, begin, at == kAllOnes ? kAllOnes : begin + at);
}

// Stops at the first of three limits: count, cap - 1 characters or the source's terminator. The
// result is the number of characters written without the terminator, so "hello" with cap 4 stores
// "hel" and returns 3. Except for a null buffer or cap 0, the buffer ends up terminated, even for
// a null source.
template <class To, class From>
u64 CopyToBuffer(const From* src, u64 count, To* buf, u64 cap) {
  if (!buf || cap == 0) return 0;
  u64 n = 0;
  if (src)
    for (; n < count && n < cap - 1 && src[n]; ++n) buf[n] = ConvertChr<To>(src[n]);
  buf[n] = 0;
  return n;
}

// Selects the same inclusive range as NewCopyRange, but cuts it to the buffer.
template <class C>
u64 SectionToBuffer(const C* s, u64 first, u64 last, C* buf, u64 cap) {
  if (first == kAllOnes) first = 0;
  const u64 len = LengthThrough(s, last);
  // Passing a null source still writes the terminator, so the caller finds an empty text in the
  // buffer instead of old content.
  if (len == 0 || first >= len) return CopyToBuffer<C, C>(nullptr, 0, buf, cap);
  if (last >= len) last = len - 1;
  if (last < first) return CopyToBuffer<C, C>(nullptr, 0, buf, cap);
  return CopyToBuffer(s + first, last - first + 1, buf, cap);
}

// Stores a new block in the holder, releasing the one it replaces.
template <class C>
static C* Hold(C** h, C* block) {
  // Pointers into the old text die here, so callers must finish reading from it before they hand
  // over the new block.
  std::free(*h);
  *h = block;
  return block;
}

// Exactly n characters of t are read, so t needs no terminator; EnforceLastChr and NextAlphaCount
// pass the address of a single character. For "ab" and "cde", the new characters land at 2 to 4
// and the terminator at 5.
template <class C>
C* AppendText(C** h, const C* t, u64 n) {
  if (!h) return nullptr;
  if (!t) n = 0;
  const u64 held = Length(*h);
  // Nothing to add leaves a non-empty text in its block. An empty one goes on, so the holder gets
  // a block even when both parts are empty.
  if (held && !n) return *h;
  u64 total;
  if (!CheckedAdd(held, n, &total)) return nullptr;
  // A new block first: t may lie inside the held text, and a failure keeps the held text.
  C* p = NewConvertedText<C>(*h, held, n);
  if (!p) return nullptr;
  for (u64 i = 0; i < n; ++i) p[held + i] = t[i];
  p[total] = 0;
  return Hold(h, p);
}

template <class C>
C* ReplaceText(C** h, const C* t) {
  if (!h) return nullptr;
  // Replacing a text by itself needs no copy.
  if (*h == t) return *h;
  // The copy is made before Hold frees the old text, so t may point into that text, and a failed
  // allocation leaves the holder unchanged.
  C* copy = NewConvertedText<C>(t, Length(t));
  return copy ? Hold(h, copy) : nullptr;
}

// Makes c the last character that is not white space. "ab/" stays as it is for '/', "ab" grows to
// "ab/", and a blank text gets c appended after its white space.
template <class C>
C* EnforceLastChr(C** h, C c) {
  if (!h) return nullptr;
  C* s = *h;
  const u64 last = FindLastNonWhite(s);
  if (last != kAllOnes) {
    if (s[last] == c) return s;
    // Whatever follows the last non-white character is white space, so it can be overwritten in
    // place: "ab" with two trailing spaces becomes "ab/" with one.
    if (s[last + 1]) {
      s[last + 1] = c;
      return s;
    }
  }
  return AppendText(h, &c, 1);
}

// Counts up like an odometer, from the last character: "AB" becomes "AC", "AZ" becomes "BA", and
// "ZZ" becomes "AAA". A null or empty text starts at "A".
template <class C>
C* NextAlphaCount(C** h) {
  static constexpr C kFirst = 'A';
  if (!h) return nullptr;
  if (!*h) return AppendText(h, &kFirst, 1);
  C* s = *h;
  for (u64 i = Length(s); i-- > 0;) {
    // Only codes below 'Z' are raised; any other character, lower-case letters included, turns
    // into 'A' and carries to its left neighbour.
    if (Code(s[i]) < 'Z') {
      ++s[i];
      return s;
    }
    s[i] = kFirst;
  }
  // Every position carried, so the text grows by one 'A'.
  return AppendText(h, &kFirst, 1);
}

template <class C>
u64 FindChr(const C* s, C c) {
  // 0 is never found, not even at the terminator; NewCopyItem with a separator of 0 therefore sees
  // one single item.
  if (!s || !c) return kAllOnes;
  for (u64 i = 0; s[i]; ++i)
    if (s[i] == c) return i;
  return kAllOnes;
}

template <class C>
u64 FindLastChr(const C* s, C c) {
  u64 found = kAllOnes;
  if (s && c)
    for (u64 i = 0; s[i]; ++i)
      if (s[i] == c) found = i;
  return found;
}

// The loop has no end test of its own and relies on IsWhite being false for the terminator.
template <class C>
u64 Find1stNonWhite(const C* s) {
  if (!s) return kAllOnes;
  u64 i = 0;
  while (IsWhite(s[i])) ++i;
  return s[i] ? i : kAllOnes;
}

template <class C>
u64 FindLastNonWhite(const C* s) {
  u64 found = kAllOnes;
  if (s)
    for (u64 i = 0; s[i]; ++i)
      if (!IsWhite(s[i])) found = i;
  return found;
}

// Shared by Find1stOf and FindLastOf; for "a,b;c" and the set ",;" they give 1 and 3.
template <class C>
static u64 FindOf(const C* s, const C* set, C* found, bool last) {
  // Cleared first, so the caller reads 0 when nothing matches.
  if (found) *found = 0;
  if (!set || !*set) return kAllOnes;
  u64 at = kAllOnes;
  if (s)
    for (u64 i = 0; s[i]; ++i)
      if (FindChr(set, s[i]) != kAllOnes) {
        at = i;
        if (!last) break;
      }
  if (found && at != kAllOnes) *found = s[at];
  return at;
}

template <class C>
u64 Find1stOf(const C* s, const C* set, C* found) {
  return FindOf(s, set, found, false);
}

template <class C>
u64 FindLastOf(const C* s, const C* set, C* found) {
  return FindOf(s, set, found, true);
}

// Gives the index where item n begins: for "a,b,c" and n = 2 the offset goes 0, 2, 4. After a
// trailing separator that is the index of the terminator. Item 0 is at 0 even for a null text.
template <class C>
u64 FindNthItem(const C* s, u64 n, const C* seps) {
  static constexpr C kComma[] = {',', 0};
  if (!seps || !*seps) seps = kComma;
  if (n && !s) return kAllOnes;
  u64 offset = 0;
  for (u64 k = 0; k < n; ++k) {
    // The cast gives the compiler a typed pointer, since C cannot be deduced from a bare nullptr.
    const u64 at = Find1stOf(s + offset, seps, static_cast<C*>(nullptr));
    if (at == kAllOnes) return kAllOnes;
    offset += at + 1;
  }
  return offset;
}

template <class C>
static const C* SkipWhite(const C* s) {
  while (IsWhite(*s)) ++s;
  return s;
}

template <class C>
bool StartsWith(const C* s, const C* prefix, bool skip_white) {
  if (!s) return false;
  if (!prefix) return true;
  if (skip_white) s = SkipWhite(s);
  // A text shorter than the prefix fails at its own terminator, which differs from the prefix
  // character there, so s is not read further.
  for (; *prefix; ++prefix, ++s)
    if (*s != *prefix) return false;
  return true;
}

template <class C>
bool EndsWith(const C* s, const C* suffix) {
  if (!s) return false;
  const u64 ls = Length(s), lx = Length(suffix);
  // Must come before the subtraction below, which would wrap for a longer suffix.
  if (lx > ls) return false;
  // For "hello" and "llo" the comparison starts at 5 - 3 = 2. A null suffix is replaced by s so
  // that compare gets no null pointer.
  return std::char_traits<C>::compare(s + ls - lx, suffix ? suffix : s, lx) == 0;
}

// Gives -1, 0 or 1. Null and empty count as equal and are settled before the flags apply, so a
// text of spaces still ranks above an empty one. The wildcard works only in a, where it matches
// exactly one character of b.
template <class C>
i32 Compare(const C* a, const C* b, u32 flags, C wildcard) {
  const bool a_empty = !a || !*a, b_empty = !b || !*b;
  if (a_empty) return b_empty ? 0 : -1;
  if (b_empty) return 1;
  const bool white_rest_equal = flags & STRING_COMPARE_WHITE_REST_EQUAL;
  if (flags & STRING_COMPARE_SKIP_LEADING_WHITE) {
    a = SkipWhite(a);
    b = SkipWhite(b);
  }
  for (;; ++a, ++b) {
    // Both ends are tested before the wildcard, so a wildcard cannot match the end of b. With the
    // white-rest flag, "ab" equals "ab" followed by spaces.
    if (!*a) return (!*b || (white_rest_equal && IsBlank(b))) ? 0 : -1;
    if (!*b) return white_rest_equal && IsBlank(a) ? 0 : 1;
    C x = *a, y = *b;
    if (x == y || (wildcard && x == wildcard)) continue;
    if (flags & STRING_COMPARE_NO_CASE) {
      x = ToUpper(x);
      y = ToUpper(y);
      if (x == y) continue;
    }
    // The characters differ here, in upper case if case is ignored, and that form also decides the
    // order.
    return OrderKey(x) > OrderKey(y) ? 1 : -1;
  }
}

// NewStringsConcat: up to kMaxConcat strings from the argument list.
constexpr u64 kMaxConcat = 100;

// Works in two passes: the first collects pointers and lengths for one exact allocation, the
// second copies. The caller must pass at least n string pointers, as va_arg cannot check their
// number.
template <class C>
static C* NewConcat(u64 n, va_list* args) {
  // Guards the two fixed arrays below; more than 100 strings give null.
  if (n > kMaxConcat) return nullptr;
  const C* parts[kMaxConcat];
  u64 lengths[kMaxConcat];
  u64 total = 0;
  for (u64 i = 0; i < n; ++i) {
    parts[i] = va_arg(*args, const C*);
    lengths[i] = Length(parts[i]);
    if (!CheckedAdd(total, lengths[i], &total)) return nullptr;
  }
  C* p = NewTextBlock<C>(total);
  if (!p) return nullptr;
  u64 at = 0;
  for (u64 i = 0; i < n; ++i) {
    // A null part is replaced by p, so copy gets a valid pointer.
    std::char_traits<C>::copy(p + at, parts[i] ? parts[i] : p, lengths[i]);
    at += lengths[i];
  }
  p[at] = 0;
  return p;
}

// The template bodies live in this file, so other files can link only to the instances listed
// here. The two converting templates appear once per source width.
#define QUOR_INSTANTIATE_STRING_OPS(C)                                  \
  template bool IsBlank(const C*);                                      \
  template u64 CountChr(const C*, C);                                   \
  template C* NewTextBlock<C>(u64);                                     \
  template C* NewFilledText(u64, C);                                    \
  template C* NewCopyRange(const C*, u64, u64);                         \
  template C* NewCopySection(const C*, u64, u64);                       \
  template C* NewCopyItem(const C*, u64, C);                            \
  template u64 SectionToBuffer(const C*, u64, u64, C*, u64);            \
  template C* AppendText(C**, const C*, u64);                           \
  template C* ReplaceText(C**, const C*);                               \
  template C* EnforceLastChr(C**, C);                                   \
  template C* NextAlphaCount(C**);                                      \
  template u64 FindChr(const C*, C);                                    \
  template u64 FindLastChr(const C*, C);                                \
  template u64 Find1stNonWhite(const C*);                               \
  template u64 FindLastNonWhite(const C*);                              \
  template u64 Find1stOf(const C*, const C*, C*);                       \
  template u64 FindLastOf(const C*, const C*, C*);                      \
  template u64 FindNthItem(const C*, u64, const C*);                    \
  template bool StartsWith(const C*, const C*, bool);                   \
  template bool EndsWith(const C*, const C*);                           \
  template i32 Compare(const C*, const C*, u32, C);                     \
  template C* NewConvertedText<C, char>(const char*, u64, u64);         \
  template C* NewConvertedText<C, char16_t>(const char16_t*, u64, u64); \
  template u64 CopyToBuffer(const char*, u64, C*, u64);                 \
  template u64 CopyToBuffer(const char16_t*, u64, C*, u64);

QUOR_INSTANTIATE_STRING_OPS(char)
QUOR_INSTANTIATE_STRING_OPS(char16_t)
#undef QUOR_INSTANTIATE_STRING_OPS

}  // namespace quor

using namespace quor;

extern "C" {

// Names ending in A take char texts, their twins wchar texts; both run the same template.
QUOR_API u64 StringLen(const wchar* s) { return Length(s); }
QUOR_API u64 StringLenA(const char* s) { return Length(s); }
// White space alone counts as empty here, although StringLen would count it.
QUOR_API bool StringIsEmpty(const wchar* s) { return IsBlank(s); }
QUOR_API bool StringIsEmptyA(const char* s) { return IsBlank(s); }
QUOR_API bool StringIsChrPresent(const wchar* s, wchar c) { return FindChr(s, c) != kAllOnes; }
QUOR_API bool StringIsChrPresentA(const char* s, char c) { return FindChr(s, c) != kAllOnes; }
QUOR_API u64 StringCharCount(const wchar* s, wchar c) { return CountChr(s, c); }
QUOR_API u64 StringCharCountA(const char* s, char c) { return CountChr(s, c); }

QUOR_API wchar* NewString(u64 n, wchar fill) { return NewFilledText(n, fill); }
QUOR_API char* NewStringA(u64 n, char fill) { return NewFilledText(n, fill); }
QUOR_API wchar* NewCopyString(const wchar* s, u64 first, u64 last) {
  return NewCopyRange(s, first, last);
}
QUOR_API char* NewCopyStringA(const char* s, u64 first, u64 last) {
  return NewCopyRange(s, first, last);
}
QUOR_API wchar* NewCopyStringEx(const wchar* s, u64 extra) {
  return NewConvertedText<wchar>(s, Length(s), extra);
}
QUOR_API char* NewCopyStringExA(const char* s, u64 extra) {
  return NewConvertedText<char>(s, Length(s), extra);
}
QUOR_API wchar* NewCopyStringSection(const wchar* s, u64 start, u64 end) {
  return NewCopySection(s, start, end);
}
QUOR_API char* NewCopyStringSectionA(const char* s, u64 start, u64 end) {
  return NewCopySection(s, start, end);
}
QUOR_API wchar* NewCopyStringItem(const wchar* s, u64 index, wchar sep) {
  return NewCopyItem(s, index, sep);
}
QUOR_API char* NewCopyStringItemA(const char* s, u64 index, char sep) {
  return NewCopyItem(s, index, sep);
}
// Null stays null instead of becoming an empty text.
QUOR_API wchar* NewCopyStringAW(const char* s8) {
  return s8 ? NewConvertedText<wchar>(s8, Length(s8)) : nullptr;
}
QUOR_API char* NewCopyStringWA(const wchar* s16) {
  return s16 ? NewConvertedText<char>(s16, Length(s16)) : nullptr;
}
// Each argument after n must be a string pointer of this width.
QUOR_API wchar* NewStringsConcat(u64 n, ...) {
  va_list args;
  va_start(args, n);
  wchar* p = NewConcat<wchar>(n, &args);
  va_end(args);
  return p;
}
QUOR_API char* NewStringsConcatA(u64 n, ...) {
  va_list args;
  va_start(args, n);
  char* p = NewConcat<char>(n, &args);
  va_end(args);
  return p;
}

// A count of kAllOnes leaves only the terminator and the capacity as limits.
QUOR_API u64 StringToBuffer(const wchar* s, wchar* buf, u64 cap) {
  return CopyToBuffer(s, kAllOnes, buf, cap);
}
QUOR_API u64 StringToBufferA(const char* s, char* buf, u64 cap) {
  return CopyToBuffer(s, kAllOnes, buf, cap);
}
QUOR_API u64 StringSectionToBuffer(const wchar* s, u64 first, u64 last, wchar* buf, u64 cap) {
  return SectionToBuffer(s, first, last, buf, cap);
}
QUOR_API u64 StringSectionToBufferA(const char* s, u64 first, u64 last, char* buf, u64 cap) {
  return SectionToBuffer(s, first, last, buf, cap);
}
QUOR_API u64 StringToBufferAW(const char* s8, wchar* buf16, u64 cap) {
  return CopyToBuffer(s8, kAllOnes, buf16, cap);
}
QUOR_API u64 StringToBufferWA(const wchar* s16, char* buf8, u64 cap) {
  return CopyToBuffer(s16, kAllOnes, buf8, cap);
}

QUOR_API wchar* StringAppend(wchar** h, const wchar* t) { return Append(h, t); }
QUOR_API char* StringAppendA(char** h, const char* t) { return Append(h, t); }
// On success the result is the holder's current text, which the holder still owns. The block may
// have moved, so older copies of the pointer must not be used again.
QUOR_API wchar* StringReplace(wchar** h, const wchar* t) { return ReplaceText(h, t); }
QUOR_API char* StringReplaceA(char** h, const char* t) { return ReplaceText(h, t); }
QUOR_API wchar* StringEnforceLastChr(wchar** h, wchar c) { return EnforceLastChr(h, c); }
QUOR_API char* StringEnforceLastChrA(char** h, char c) { return EnforceLastChr(h, c); }
QUOR_API wchar* StringNextAlphaCount(wchar** h) { return NextAlphaCount(h); }
QUOR_API char* StringNextAlphaCountA(char** h) { return NextAlphaCount(h); }

QUOR_API u64 StringIndex1stChr(const wchar* s, wchar c) { return FindChr(s, c); }
QUOR_API u64 StringIndex1stChrA(const char* s, char c) { return FindChr(s, c); }
QUOR_API u64 StringIndexLastChr(const wchar* s, wchar c) { return FindLastChr(s, c); }
QUOR_API u64 StringIndexLastChrA(const char* s, char c) { return FindLastChr(s, c); }
QUOR_API u64 StringIndex1stNonWhite(const wchar* s) { return Find1stNonWhite(s); }
QUOR_API u64 StringIndex1stNonWhiteA(const char* s) { return Find1stNonWhite(s); }
QUOR_API u64 StringIndexLastNonWhite(const wchar* s) { return FindLastNonWhite(s); }
QUOR_API u64 StringIndexLastNonWhiteA(const char* s) { return FindLastNonWhite(s); }
QUOR_API u64 StringIndex1stOfChars(const wchar* s, const wchar* set, wchar* found) {
  return Find1stOf(s, set, found);
}
QUOR_API u64 StringIndex1stOfCharsA(const char* s, const char* set, char* found) {
  return Find1stOf(s, set, found);
}
QUOR_API u64 StringIndexLastOfChars(const wchar* s, const wchar* set, wchar* found) {
  return FindLastOf(s, set, found);
}
QUOR_API u64 StringIndexLastOfCharsA(const char* s, const char* set, char* found) {
  return FindLastOf(s, set, found);
}
QUOR_API u64 StringIndexNthItem(const wchar* s, u64 n, const wchar* seps) {
  return FindNthItem(s, n, seps);
}
QUOR_API u64 StringIndexNthItemA(const char* s, u64 n, const char* seps) {
  return FindNthItem(s, n, seps);
}

QUOR_API bool StringStartsWith(const wchar* s, const wchar* prefix, u8 skipWhite) {
  return StartsWith(s, prefix, skipWhite != 0);
}
QUOR_API bool StringStartsWithA(const char* s, const char* prefix, u8 skipWhite) {
  return StartsWith(s, prefix, skipWhite != 0);
}
QUOR_API bool StringEndsWith(const wchar* s, const wchar* suffix) { return EndsWith(s, suffix); }
QUOR_API bool StringEndsWithA(const char* s, const char* suffix) { return EndsWith(s, suffix); }
QUOR_API i32 StringsCompare(const wchar* a, const wchar* b, StringCompareFlags flags,
                            wchar wildcard) {
  return Compare(a, b, flags, wildcard);
}
QUOR_API i32 StringsCompareA(const char* a, const char* b, StringCompareFlags flags,
                             char wildcard) {
  return Compare(a, b, flags, wildcard);
}

}  // extern "C"
