// Texts of the real, complex, rational and matrix values of the printf engine. Every real is
// correctly rounded to the digits asked for; NaN and the infinities print as "NaN", "+INF"
// and "-INF".
#ifndef QUOR_RUNTIME_PRINTF_PRINTF_VALUES_H
#define QUOR_RUNTIME_PRINTF_PRINTF_VALUES_H

#include <cstddef>
#include <string>

#include "quor/value_types.h"
#include "runtime/printf/printf_directive.h"

namespace quor {

// Growable text of either width, the engine's output and staging buffer.
template <class C>
using PrintfText = std::basic_string<C>;

constexpr int kPrintfDefaultPrecision = 6;

// The layouts as 8-bit text, for any printer that wants them. A negative width or precision
// means the default (width 1, or 2 for complex values; precision 6).
//   fixed:    '-' for a negative value, the integer digits ("0" below 1), and with precision
//             p > 0 a point and p decimals; right-justified with blanks to the width.
//   exponent: p significant digits (at least one) with a point after the first, then, for a
//             non-zero decimal exponent, 'e', its sign and its digits ("1.23456e+2", "5.50000").
//   complex:  the fixed real part, a blank, the signed imaginary part without a leading "0"
//             below 1 ("+.250000"), "*i"; the whole right-justified.
//   rational: "-" when the value is negative, a blank, |num|, " / ", |den| (" 3 / 4").
std::string PrintfFixedText(real x, int width, int precision);
std::string PrintfExponentText(real x, int width, int precision);
std::string PrintfComplexText(const Complex& z, int width, int precision);
std::string PrintfQratText(const Qrat& q);
// The decimal digits of v, most significant first.
std::string DecimalText(u64 v);

// The formatters of the engine: each appends its text to out (in the engine's width) and
// returns the characters appended. Only width, precision and, for matrices, N and M of the
// directive are read.
template <class C>
u64 PrintfFixedToBuffer(real x, PrintfText<C>& out, const PrintfSpec& spec);
// The wide engine writes values below 10 (negative ones and zero included) as fixed text.
template <class C>
u64 PrintfExponentToBuffer(real x, PrintfText<C>& out, const PrintfSpec& spec);
template <class C>
u64 PrintfComplexToBuffer(const Complex& z, PrintfText<C>& out, const PrintfSpec& spec);
template <class C>
u64 PrintfQratToBuffer(const Qrat& q, PrintfText<C>& out);

enum class PrintfElement { kExponent, kFixed, kComplex };

// N rows, each a line feed followed by its M elements separated by tabs; the elements are
// read in column-major order from first (doubles, or Complex for kComplex). A null address
// gives no text.
template <class C>
u64 PrintfMatrixToBuffer(const void* first, PrintfElement kind, PrintfText<C>& out,
                         const PrintfSpec& spec);

// Appends 7-bit text to a string of either width.
template <class C>
void AppendAscii(PrintfText<C>& out, const std::string& text) {
  out.append(text.begin(), text.end());
}
template <class C>
void AppendAscii(PrintfText<C>& out, const char* text) {
  for (; *text; ++text) out.push_back(static_cast<C>(*text));
}

}  // namespace quor

#endif
