// Text clean-up in place and its exported twins.
#include "runtime/text/string_groom.h"

#include "runtime/text/string_search.h"

namespace quor {

namespace {

constexpr u32 kBlank = ' ';

template <class C>
bool KeepsControl(C c, u32 flags) {
  if (flags & GROOM_KEEP_CONTROLS) return true;
  switch (Code(c)) {
    case '\r':
      return flags & GROOM_KEEP_CR;
    case '\n':
      return flags & GROOM_KEEP_LF;
    case '\t':
      return flags & GROOM_KEEP_TAB;
    default:
      return false;
  }
}

// Reads up to max_digits more digits of the radix from r onto value; counts them in *read.
template <class C>
u32 ReadDigits(const C*& r, u32 value, int radix, int max_digits, int* read) {
  *read = 0;
  for (int v; *read < max_digits && (v = HexValue(Code(*r))) >= 0 && v < radix; ++r, ++*read)
    value = value * static_cast<u32>(radix) + static_cast<u32>(v);
  return value;
}

// The character code of the escape that starts with e (the character after the backslash);
// r points after e and is moved past any digits the escape takes.
template <class C>
u32 EscapeCode(C e, const C*& r) {
  int read;
  switch (Code(e)) {
    case 'a':
      return 7;
    case 'b':
      return 8;
    case 'e':
      return 27;
    case 'f':
      return 12;
    case 'l':
      return 16;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    case 'v':
      return 11;
    case 'x': {
      const u32 code = ReadDigits(r, 0, 16, 2, &read);
      return read ? code : Code(e);
    }
    case 'u': {
      const u32 code = ReadDigits(r, 0, 16, 4, &read);
      return read ? code : Code(e);
    }
    default:
      if (Code(e) >= '0' && Code(e) <= '7') return ReadDigits(r, Code(e) - '0', 8, 2, &read);
      return Code(e);  // quotes, '?', '\\' and every other character stand for themselves
  }
}

}  // namespace

template <class C>
C* Groom(C* s, u32 flags) {
  if (!s || !*s || (flags & GROOM_NOTHING)) return s;
  if constexpr (sizeof(C) == 1) {
    // 0x80 would clear to a terminator and cut the text short; it becomes a blank instead.
    if (flags & GROOM_CLEAR_BIT7)
      for (C* p = s; *p; ++p) *p = (*p & 0x7F) ? static_cast<C>(*p & 0x7F) : static_cast<C>(kBlank);
  }
  u64 w = 0;
  constexpr u32 kKeepAll = GROOM_KEEP_LEADING_WHITE | GROOM_KEEP_BLANK_RUNS | GROOM_KEEP_CONTROLS;
  if ((flags & kKeepAll) != kKeepAll) {
    bool started = flags & GROOM_KEEP_LEADING_WHITE;
    for (u64 r = 0; s[r]; ++r) {
      C c = s[r];
      if (IsControl(c) && !KeepsControl(c, flags)) c = static_cast<C>(kBlank);
      if (!IsWhite(c)) {
        started = true;
      } else if (!started || (Code(c) == kBlank && !(flags & GROOM_KEEP_BLANK_RUNS) && w > 0 &&
                              Code(s[w - 1]) == kBlank)) {
        continue;
      }
      s[w++] = c;
    }
    s[w] = 0;
  } else {
    w = Length(s);
  }
  if (!(flags & GROOM_KEEP_TRAILING_WHITE)) {
    while (w > 0 && IsWhite(s[w - 1])) --w;
    s[w] = 0;
  }
  if (flags & GROOM_UPPER_CASE)
    for (u64 i = 0; i < w; ++i) s[i] = ToUpper(s[i]);
  else if (flags & GROOM_LOWER_CASE)
    for (u64 i = 0; i < w; ++i) s[i] = ToLower(s[i]);
  return s;
}

template <class C>
C* RestoreEscapes(C* s) {
  if (!s) return s;
  const C* r = s;
  C* w = s;
  while (*r) {
    if (Code(*r) != '\\') {
      *w++ = *r++;
      continue;
    }
    if (!*++r) break;  // a lone backslash at the end is dropped
    const C e = *r++;
    *w++ = static_cast<C>(EscapeCode(e, r));
  }
  *w = 0;
  return s;
}

template <class C>
C* CutoffComments(C* s, const C* marker) {
  if (!s || !marker || !*marker) return s;
  const u64 at = Find<C>(s, marker);
  if (at != kAllOnes) s[at] = 0;
  return s;
}

template <class C>
C* ReplaceChr(C* s, C from, C to) {
  if (s && from)
    for (C* p = s; *p; ++p)
      if (*p == from) *p = to;
  return s;
}

#define QUOR_INSTANTIATE_STRING_GROOM(C)    \
  template C* Groom(C*, u32);               \
  template C* RestoreEscapes(C*);           \
  template C* CutoffComments(C*, const C*); \
  template C* ReplaceChr(C*, C, C);

QUOR_INSTANTIATE_STRING_GROOM(char)
QUOR_INSTANTIATE_STRING_GROOM(char16_t)
#undef QUOR_INSTANTIATE_STRING_GROOM

}  // namespace quor

using namespace quor;

extern "C" {

QUOR_API wchar* StringGroom(wchar* s, GroomFlags flags) { return Groom(s, flags); }
QUOR_API char* StringGroomA(char* s, GroomFlags flags) { return Groom(s, flags); }
QUOR_API wchar* StringRestoreEscapes(wchar* s) { return RestoreEscapes(s); }
QUOR_API char* StringRestoreEscapesA(char* s) { return RestoreEscapes(s); }
QUOR_API wchar* StringCutoffComments(wchar* s, const wchar* marker, u32) {
  return CutoffComments(s, marker);
}
QUOR_API char* StringCutoffCommentsA(char* s, const char* marker, u32) {
  return CutoffComments(s, marker);
}
QUOR_API wchar* StringReplaceChrByChr(wchar* s, wchar from, wchar to) {
  return ReplaceChr(s, from, to);
}
QUOR_API char* StringReplaceChrByChrA(char* s, char from, char to) {
  return ReplaceChr(s, from, to);
}

}  // extern "C"
