// The script token reader with an explicit token capacity, for internal callers.
#ifndef QUOR_RUNTIME_TEXT_TOKEN_READER_H
#define QUOR_RUNTIME_TEXT_TOKEN_READER_H

#include "quor/string_lists.h"

namespace quor {

// Reads one token of text into token (at most cap characters with the terminator; a longer
// token is cut, while *end still passes all of it). Returns the TokenKind. With upper, letters
// of every token but a quoted string are upper-cased. A null text reads as the empty text.
template <class C>
u32 ReadScriptToken(C* token, u64 cap, const C* text, u64* end, bool upper);

}  // namespace quor

#endif
