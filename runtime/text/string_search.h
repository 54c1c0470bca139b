// Substring search with the bad-character rule of Boyer and Moore, for both widths. A skip table
// is built once per pattern and may be reused over many texts (the file searches pass each chunk
// with its length). Instantiated for char and char16_t in string_search.cpp.
#ifndef QUOR_RUNTIME_TEXT_STRING_SEARCH_H
#define QUOR_RUNTIME_TEXT_STRING_SEARCH_H

#include "runtime/text/string_ops.h"

namespace quor {

// Shifts indexed by the low byte of the text character under the pattern's current position.
constexpr int kSkipTableSize = 256;
using SkipTable = u64[kSkipTableSize];

// The table of the exact search for pattern p of length m.
template <class C>
void BuildSkipTable(const C* p, u64 m, u64* table);
// The table of the extended search (LOCATE_NO_CASE, wildcard 0 for none). For a pattern with
// wildcards, build it for the pattern without its leading and trailing wildcards.
template <class C>
void BuildSkipTableEx(const C* p, u64 m, u32 options, C wildcard, u64* table);

// The first exact match of pattern in text, or null. n and m are the lengths (0: measured); the
// text may hold 0 characters within a given n. A null pattern or m = 0 after measuring gives
// text itself. Without a table one is built for the call.
template <class C>
const C* LocateSubString(const C* text, const C* pattern, u64 n, u64 m, const u64* table = nullptr);
// The same with options and a wildcard: leading wildcards of the pattern are counted (L) and
// trailing ones dropped; the result is the first match of the rest at a position i >= L, moved
// back to i - L, so it never lies before the text.
template <class C>
const C* LocateSubStringEx(const C* text, const C* pattern, u64 n, u64 m, u32 options, C wildcard,
                           const u64* table = nullptr);
// Removes the first exact match from a terminated text of length n (0: measured) in place.
template <class C>
bool DeleteSubString(C* text, const C* pattern, u64 n, u64 m, const u64* table = nullptr);

// The index of the first exact occurrence of pattern in the terminated text s, or kAllOnes.
template <class C>
u64 Find(const C* s, const C* pattern);

}  // namespace quor

#endif
