// Text clean-up in place for both widths: grooming, escapes, comment cut-off, character
// replacement. Each returns the string it was given and never makes it longer. Instantiated for
// char and char16_t in string_groom.cpp.
#ifndef QUOR_RUNTIME_TEXT_STRING_GROOM_H
#define QUOR_RUNTIME_TEXT_STRING_GROOM_H

#include "runtime/text/string_ops.h"

namespace quor {

// By GroomFlags (GROOM_...): trims, turns control characters (codes below 32) into blanks,
// squeezes runs of blanks and forces case. Only codes 1-32 count as white, in both widths.
template <class C>
C* Groom(C* s, u32 flags);
// Resolves backslash escapes (see StringRestoreEscapes).
template <class C>
C* RestoreEscapes(C* s);
// Ends s at the first occurrence of marker (null or empty marker: unchanged).
template <class C>
C* CutoffComments(C* s, const C* marker);
// Replaces every from by to (from = 0: unchanged).
template <class C>
C* ReplaceChr(C* s, C from, C to);

}  // namespace quor

#endif
