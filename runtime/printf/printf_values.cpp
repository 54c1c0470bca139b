/*
 * Produces the text of reals, complex values, rationals and matrices for the printf engine. The
 * text functions build an ASCII std::string from decimal digits, with sign, point and exponent,
 * and pad it on the left; the ToBuffer templates append that string to wide or 8-bit output and
 * return the number of characters added. Complex text reuses the fixed-point helpers for both of
 * its parts, and a matrix is written element by element through the same templates as single
 * values. Width and precision arrive possibly absent, and each text function settles its own
 * defaults.
 */
#include "runtime/printf/printf_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"
#include "runtime/numbers/real_digits.h"

namespace quor {

namespace {

// These widths never pad, since the shortest fixed text has one character and complex text is
// longer than two.
constexpr int kFixedDefaultWidth = 1;
constexpr int kComplexDefaultWidth = 2;

// Any negative value counts as absent. The cap is applied again here, so it also holds for a width
// or precision that did not come through the parser.
int Field(int value, int absent) { return value < 0 ? absent : std::min(value, kPrintfFieldLimit); }

// The text of a value that has no digits, or null for a finite value.
const char* SpecialText(real x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "+INF" : "-INF";
  return nullptr;
}

void RightJustify(std::string& text, int width) {
  // The comparison must come first: the subtraction is unsigned and would wrap to a huge count for
  // text longer than the width.
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), ' ');
}

struct FixedParts {
  std::string whole;     // integer digits, "0" below 1
  std::string fraction;  // exactly `precision` decimals
};

// |x| rounded to `precision` decimals, split at the point.
FixedParts RoundedMagnitude(real x, int precision) {
  const DecimalDigits d = FixedDigits(std::fabs(x), precision);
  const int e = d.exponent;  // the first digit stands at 10^e
  const int n = static_cast<int>(d.digits.size());
  FixedParts parts;
  // For digits "12346" with exponent 2 and precision 2, the first three form "123" and the loop
  // picks indexes 3 and 4, "46". With digits "5" and exponent -2, index -1 gives '0' and index 0
  // gives '5', so the parts are "0" and "05".
  parts.whole = e >= 0 ? d.digits.substr(0, e + 1) : "0";
  parts.fraction.reserve(precision);
  // Decimals beyond FixedDigits' reach are zeros in the exact binary value.
  for (int k = 1; k <= precision; ++k) {
    const int at = e + k;
    parts.fraction.push_back(at >= 0 && at < n ? d.digits[at] : '0');
  }
  return parts;
}

// The fixed text without justification.
std::string FixedBody(real x, int precision) {
  if (const char* special = SpecialText(x)) return special;
  const FixedParts parts = RoundedMagnitude(x, precision);
  // The sign comes from the value before rounding, so -0.001 with two decimals reads "-0.00".
  // Negative zero is not below zero and gets no sign.
  std::string text = x < 0 ? "-" : "";
  text += parts.whole;
  if (precision > 0) {
    text += '.';
    text += parts.fraction;
  }
  return text;
}

template <class C>
u64 AppendPiece(PrintfText<C>& out, const std::string& text) {
  AppendAscii(out, text);
  return text.size();
}

// The matrix address comes from the caller with no promise of alignment, hence the byte copy.
template <class T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

std::string PrintfFixedText(real x, int width, int precision) {
  std::string text = FixedBody(x, Field(precision, kPrintfDefaultPrecision));
  RightJustify(text, Field(width, kFixedDefaultWidth));
  return text;
}

std::string PrintfExponentText(real x, int width, int precision) {
  std::string text;
  if (const char* special = SpecialText(x)) {
    text = special;
  } else {
    // Precision counts significant digits here, not decimals, and at least one is kept: 1500 with
    // precision 3 becomes "1.50e+3".
    const int significant = std::max(Field(precision, kPrintfDefaultPrecision), 1);
    DecimalDigits d = ScientificDigits(std::fabs(x), std::min(significant, kMaxSignificant));
    // Restores the requested length with zeros where fewer digits came back, above all when
    // kMaxSignificant limited the request.
    d.digits.resize(significant, '0');
    if (x < 0) text += '-';
    text += d.digits[0];
    if (significant > 1) {
      text += '.';
      text.append(d.digits, 1, std::string::npos);
    }
    // Zero has exponent 0 here, so it never carries an exponent.
    if (d.exponent != 0) {
      text += d.exponent > 0 ? "e+" : "e-";
      text += DecimalText(static_cast<u64>(std::abs(d.exponent)));
    }
  }
  RightJustify(text, Field(width, kFixedDefaultWidth));
  return text;
}

std::string PrintfComplexText(const Complex& z, int width, int precision) {
  const int p = Field(precision, kPrintfDefaultPrecision);
  std::string text = FixedBody(z.re, p);
  text += ' ';
  // NaN and infinities bring their own text, so no extra sign is added; NaN stands after the space
  // without one.
  if (const char* special = SpecialText(z.im)) {
    text += special;
  } else {
    text += z.im < 0 ? '-' : '+';
    const FixedParts parts = RoundedMagnitude(z.im, p);
    // A zero integer part is dropped from the imaginary part only: 1.5 - 0.25i with two decimals
    // gives "1.50 -.25*i".
    if (parts.whole != "0") text += parts.whole;
    if (p > 0) {
      text += '.';
      text += parts.fraction;
    }
  }
  text += "*i";
  RightJustify(text, Field(width, kComplexDefaultWidth));
  return text;
}

std::string PrintfQratText(const Qrat& q) {
  // Magnitudes in unsigned arithmetic: the most negative word has no signed negation.
  auto magnitude = [](i64 v) { return v < 0 ? 0 - static_cast<u64>(v) : static_cast<u64>(v); };
  // The sign is worked out once for the whole fraction: 3 over -4 prints as "- 3 / 4", and -3 over
  // -4 as " 3 / 4". A zero numerator never gets a minus.
  const bool negative = q.num != 0 && (q.num < 0) != (q.den < 0);
  std::string text = negative ? "- " : " ";
  text += DecimalText(magnitude(q.num));
  text += " / ";
  text += DecimalText(magnitude(q.den));
  return text;
}

std::string DecimalText(u64 v) {
  char digits[kQwordTextCap];
  return std::string(digits, FormatQword(digits, sizeof digits, v, kDecimalRadix));
}

template <class C>
u64 PrintfFixedToBuffer(real x, PrintfText<C>& out, const PrintfSpec& spec) {
  return AppendPiece(out, PrintfFixedText(x, spec.width, spec.precision));
}

template <class C>
u64 PrintfExponentToBuffer(real x, PrintfText<C>& out, const PrintfSpec& spec) {
  if constexpr (std::is_same_v<C, char16_t>) {
    // The test is on the value, not its magnitude, so every negative number takes the fixed form
    // too, however large. NaN fails the comparison and goes on to the exponent text, which prints
    // it the same way.
    if (x < 10) return PrintfFixedToBuffer(x, out, spec);
  }
  return AppendPiece(out, PrintfExponentText(x, spec.width, spec.precision));
}

template <class C>
u64 PrintfComplexToBuffer(const Complex& z, PrintfText<C>& out, const PrintfSpec& spec) {
  return AppendPiece(out, PrintfComplexText(z, spec.width, spec.precision));
}

template <class C>
u64 PrintfQratToBuffer(const Qrat& q, PrintfText<C>& out) {
  return AppendPiece(out, PrintfQratText(q));
}

template <class C>
u64 PrintfMatrixToBuffer(const void* first, PrintfElement kind, PrintfText<C>& out,
                         const PrintfSpec& spec) {
  // A null address adds nothing, not even the line breaks.
  if (!first) return 0;
  const auto* base = static_cast<const unsigned char*>(first);
  const u64 element_size = kind == PrintfElement::kComplex ? sizeof(Complex) : sizeof(real);
  const size_t before = out.size();
  for (u64 i = 0; i < spec.rows; ++i) {
    // Each row starts with a line break, the first included, so the matrix stands below any text
    // before it and ends without a break.
    out.push_back('\n');
    for (u64 j = 0; j < spec.cols; ++j) {
      if (j) out.push_back('\t');
      // Elements are stored column by column: with 2 rows and 3 columns, row 1 of column 2 is
      // element 2 * 2 + 1 = 5.
      const unsigned char* at = base + (j * spec.rows + i) * element_size;
      switch (kind) {
        case PrintfElement::kExponent:
          // Going through the template keeps the wide engine's switch to fixed text, decided anew
          // for each element, so one matrix can mix both forms.
          PrintfExponentToBuffer(Load<real>(at), out, spec);
          break;
        case PrintfElement::kFixed:
          PrintfFixedToBuffer(Load<real>(at), out, spec);
          break;
        case PrintfElement::kComplex:
          PrintfComplexToBuffer(Load<Complex>(at), out, spec);
          break;
      }
    }
  }
  return out.size() - before;
}

// Instantiates the templates for one character type. A new ToBuffer template needs an entry here,
// or the engine's calls to it will not link.
#define QUOR_PRINTF_VALUES_FOR(C)                                                           \
  template u64 PrintfFixedToBuffer<C>(real, PrintfText<C>&, const PrintfSpec&);             \
  template u64 PrintfExponentToBuffer<C>(real, PrintfText<C>&, const PrintfSpec&);          \
  template u64 PrintfComplexToBuffer<C>(const Complex&, PrintfText<C>&, const PrintfSpec&); \
  template u64 PrintfQratToBuffer<C>(const Qrat&, PrintfText<C>&);                          \
  template u64 PrintfMatrixToBuffer<C>(const void*, PrintfElement, PrintfText<C>&,          \
                                       const PrintfSpec&);
QUOR_PRINTF_VALUES_FOR(char)
QUOR_PRINTF_VALUES_FOR(char16_t)
#undef QUOR_PRINTF_VALUES_FOR

}  // namespace quor
