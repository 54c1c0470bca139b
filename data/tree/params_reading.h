// Number and white-space reading shared by the parameter list and the expression evaluator,
// in the terms of the library's general text readers.
#ifndef QUOR_DATA_PARAMS_READING_H
#define QUOR_DATA_PARAMS_READING_H

#include <string>
#include <string_view>

#include "quor/types.h"

namespace quor {

// Skips white, then reads one real as StringToRealA does (the C syntax, in the C locale
// whatever the user's locale is). Returns the undefined real when no number stands there;
// *used (may be null) receives the characters consumed counted from the start of text, white
// included (0 when nothing was read).
real ReadRealA(const char* text, u64* used);

// A copy of the text without the white characters (codes 1-32) at either end; what lies
// between is kept as it is.
std::string TrimWhite(std::string_view text);

}  // namespace quor

#endif
