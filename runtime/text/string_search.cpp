// Substring search with skip tables and its exported twins.
#include "runtime/text/string_search.h"

#include <algorithm>

namespace quor {

namespace {

// Finds a pattern in a text by comparing from the pattern's last character backwards and skipping
// positions that cannot match. The shifts come from a table indexed by the low byte of a
// character; a caller may build it once and reuse it, otherwise each search fills a local one.
// Both searches settle null, empty and overlong input before they run the shared scan, which
// relies on those checks. Deleting and finding by index are built on the exact search.
inline u8 LowByte(char c) { return static_cast<u8>(c); }
inline u8 LowByte(char16_t c) { return static_cast<u8>(c & 0xFF); }

// The right-to-left scan shared by both searches: eq(text character, pattern character) decides
// a match; on a mismatch the alignment moves on by the larger of the table's shift for the text
// character and the step past the compared position. Needs 0 < m <= n.
template <class C, class Eq>
const C* Scan(const C* text, u64 n, const C* p, u64 m, const u64* table, Eq eq) {
  u64 i = m - 1, j = m - 1;
  for (;;) {
    if (eq(text[i], p[j])) {
      if (j == 0) return text + i;
      --i;
      --j;
    } else {
      // The term m - j moves the alignment on by at least one place, even where the table's shift
      // is smaller. For "abc" in "xxabc", 'a' at i = 2 fails against 'c'; the steps are 1 and 2,
      // so i becomes 4 and the match at 2 is found.
      const u64 step = std::max(m - j, table[LowByte(text[i])]);
      // Comparing with n - i avoids a sum that could wrap and keeps i inside the text.
      if (step >= n - i) return nullptr;
      i += step;
      j = m - 1;
    }
  }
}

}  // namespace

template <class C>
void BuildSkipTable(const C* p, u64 m, u64* table) {
  std::fill(table, table + kSkipTableSize, m);
  // Later characters overwrite earlier ones, so the smallest shift stands. Wide characters with
  // the same low byte share an entry, which can shorten a skip but never jump over a match.
  for (u64 i = 0; i < m; ++i) table[LowByte(p[i])] = m - 1 - i;
}

template <class C>
void BuildSkipTableEx(const C* p, u64 m, u32 options, C wildcard, u64* table) {
  std::fill(table, table + kSkipTableSize, m);
  const bool no_case = options & LOCATE_NO_CASE;
  for (u64 i = 0; i < m; ++i) {
    const u64 d = m - 1 - i;
    if (wildcard && p[i] == wildcard) {
      // A wildcard matches any character, so no shift may exceed its distance from the end. With
      // '?' as wildcard, "a?b" gives 0 for 'b' and 1 for everything else, 'a' included.
      std::fill(table, table + kSkipTableSize, d);
      continue;
    }
    table[LowByte(p[i])] = d;
    if (no_case) {
      // Both cases need the entry, or a letter in the other case would get too long a shift.
      table[LowByte(ToUpper(p[i]))] = d;
      table[LowByte(ToLower(p[i]))] = d;
    }
  }
}

template <class C>
const C* LocateSubString(const C* text, const C* pattern, u64 n, u64 m, const u64* table) {
  if (!text) return nullptr;
  if (!pattern) return text;
  // A length of 0 means up to the terminator; a given n limits the search to the first n
  // characters.
  if (n == 0) n = Length(text);
  if (m == 0) m = Length(pattern);
  if (n < m) return nullptr;
  if (m == 0) return text;
  SkipTable own;
  if (!table) {
    BuildSkipTable(pattern, m, own);
    table = own;
  }
  return Scan(text, n, pattern, m, table, [](C t, C p) { return t == p; });
}

template <class C>
const C* LocateSubStringEx(const C* text, const C* pattern, u64 n, u64 m, u32 options, C wildcard,
                           const u64* table) {
  if (!text) return nullptr;
  if (!pattern) return text;
  if (m == 0) m = Length(pattern);
  if (m == 0) return text;
  if (n == 0) n = Length(text);
  if (n == 0 || m > n) return nullptr;
  u64 lead = 0;
  if (wildcard) {
    while (lead < m && pattern[lead] == wildcard) ++lead;
    // A pattern of wildcards alone matches at the start, as the text is known to be long enough.
    if (lead == m) return text;
    while (pattern[m - 1] == wildcard) --m;
  }
  // The rest of the pattern is searched from position lead on, so that the match moved back
  // over the leading wildcards still starts inside the text.
  const C* core = pattern + lead;
  m -= lead;
  n -= lead;
  if (n < m) return nullptr;
  SkipTable own;
  if (!table) {
    // Shifts are distances to the end of core, so the table is built from core and not from the
    // whole pattern.
    BuildSkipTableEx(core, m, options, wildcard, own);
    table = own;
  }
  const C* found;
  if (options & LOCATE_NO_CASE)
    found = Scan(text + lead, n, core, m, table, [wildcard](C t, C p) {
      // The wildcard is looked for in the pattern only; in the text it is an ordinary character.
      return (wildcard && p == wildcard) || ToUpper(t) == ToUpper(p);
    });
  else
    found = Scan(text + lead, n, core, m, table,
                 [wildcard](C t, C p) { return (wildcard && p == wildcard) || t == p; });
  return found ? found - lead : nullptr;
}

template <class C>
bool DeleteSubString(C* text, const C* pattern, u64 n, u64 m, const u64* table) {
  if (!text) return false;
  if (m == 0) m = Length(pattern);
  if (m == 0) return true;
  if (n == 0) n = Length(text);
  const C* at = LocateSubString<C>(text, pattern, n, m, table);
  if (!at) return false;
  const u64 pos = static_cast<u64>(at - text);
  // Only the first occurrence goes. Deleting "abc" from "xabcy" copies 'y' from 4 to 1 and ends
  // the text at 2. The target lies before the source, so the forward copy may overlap.
  std::copy(text + pos + m, text + n, text + pos);
  text[n - m] = 0;
  return true;
}

template <class C>
u64 Find(const C* s, const C* pattern) {
  const C* at = LocateSubString(s, pattern, 0, 0);
  // An empty pattern is found at index 0, a null text gives kAllOnes.
  return at ? static_cast<u64>(at - s) : kAllOnes;
}

#define QUOR_INSTANTIATE_STRING_SEARCH(C)                                                \
  template void BuildSkipTable(const C*, u64, u64*);                                     \
  template void BuildSkipTableEx(const C*, u64, u32, C, u64*);                           \
  template const C* LocateSubString(const C*, const C*, u64, u64, const u64*);           \
  template const C* LocateSubStringEx(const C*, const C*, u64, u64, u32, C, const u64*); \
  template bool DeleteSubString(C*, const C*, u64, u64, const u64*);                     \
  template u64 Find(const C*, const C*);

QUOR_INSTANTIATE_STRING_SEARCH(char)
QUOR_INSTANTIATE_STRING_SEARCH(char16_t)
#undef QUOR_INSTANTIATE_STRING_SEARCH

}  // namespace quor

using namespace quor;

extern "C" {

QUOR_API wchar* StringLocateSubString(const wchar* text, const wchar* pattern, u64 n, u64 m,
                                      const u64* table) {
  // The result points into the caller's own text, not to a copy.
  return const_cast<wchar*>(LocateSubString(text, pattern, n, m, table));
}
QUOR_API char* StringLocateSubStringA(const char* text, const char* pattern, u64 n, u64 m,
                                      const u64* table) {
  return const_cast<char*>(LocateSubString(text, pattern, n, m, table));
}
QUOR_API wchar* StringLocateSubStringEx(const wchar* text, const wchar* pattern, u64 n, u64 m,
                                        u32 options, wchar wildcard, const u64* table) {
  return const_cast<wchar*>(LocateSubStringEx(text, pattern, n, m, options, wildcard, table));
}
QUOR_API char* StringLocateSubStringExA(const char* text, const char* pattern, u64 n, u64 m,
                                        u32 options, char wildcard, const u64* table) {
  return const_cast<char*>(LocateSubStringEx(text, pattern, n, m, options, wildcard, table));
}
QUOR_API bool StringDeleteSubString(wchar* text, const wchar* pattern, u64 n, u64 m,
                                    const u64* table) {
  return DeleteSubString(text, pattern, n, m, table);
}
QUOR_API bool StringDeleteSubStringA(char* text, const char* pattern, u64 n, u64 m,
                                     const u64* table) {
  return DeleteSubString(text, pattern, n, m, table);
}

}  // extern "C"
