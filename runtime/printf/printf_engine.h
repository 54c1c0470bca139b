// The library's printf engine, in one body for wide (char16_t) and 8-bit (char) text.
//
// Format language: "%" [flag] [width | *] [. [precision | *]] [& [d]] [length] letter [§N [§M]]
//  - flags ' ', '#', '+', '-', '0' are read and change nothing; width and precision act only
//    on reals, complex values and matrix elements, and are capped at kPrintfFieldLimit;
//  - '&' passes the value's address instead of the value; "&d" and "ld" set the item size to
//    2^d bytes; hh h l ll j z t L are the usual length letters;
//  - d i: signed decimal; u o x X: unsigned decimal (never octal or hexadecimal);
//    e f F (and E without a suffix): exponent text (the wide engine writes values below 10 as
//    fixed text); a A g G r: fixed text; C Z: complex text; Q: rational text; E r C with a
//    dimension suffix (N + M > 2): the matrix at the given address;
//  - c: one character; s: 8-bit text (the 8-bit engine's "%ls": wide text, narrowed);
//    S: wide text (the 8-bit engine prints it as a pointer); p: pointer text;
//    n: stores the length produced so far through the u64* argument; %: "%";
//  - M O T V W and invalid letters are printed back, and take no argument.
// Complex and Qrat values travel by value through the argument list (or by address with '&').
#ifndef QUOR_RUNTIME_PRINTF_PRINTF_ENGINE_H
#define QUOR_RUNTIME_PRINTF_PRINTF_ENGINE_H

#include <cstdarg>

#include "quor/types.h"
#include "runtime/printf/printf_values.h"

namespace quor {

// The formatted text; arguments are read from *args, which advances past those used. A null
// format gives the empty text, as does a format that produces nothing. May throw
// std::bad_alloc.
template <class C>
PrintfText<C> FormatText(const C* format, va_list* args);

// The same as a new heap string for a caller (null for no text and when memory runs out).
template <class C>
C* NewFormattedText(const C* format, va_list* args);

}  // namespace quor

#endif
