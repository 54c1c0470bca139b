// Texts of reals, complex values, rationals and matrices in the printf engine.
#include "runtime/printf/printf_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "quor/printf.h"
#include "quor/reals.h"

namespace runtime_printf_printf_values_test {

using namespace quor;

std::string Snprintf(const char* format, int width, int precision, double x) {
  // Callers must keep the text below 8192 characters, since snprintf would cut a longer one and
  // the comparison would fail. Each format needs two stars, for width and precision.
  char buf[8192];
  std::snprintf(buf, sizeof buf, format, width, precision, x);
  return buf;
}

// glibc's "%.*e" (correctly rounded) turned into this layout: no '+00' exponent, no leading
// zeros in the exponent.
std::string ExponentReference(double x, int precision) {
  // This layout counts significant digits, while "%e" in C counts digits after the point, hence
  // one less is passed on. For 123.456 and 3, C gives "1.23e+02"; the exponent is cut off and put
  // back as "e+2".
  const int significant = precision < 1 ? 1 : precision;
  std::string s = Snprintf("%*.*e", 0, significant - 1, x);
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  s.erase(e);
  if (exponent != 0) s += (exponent > 0 ? "e+" : "e-") + std::to_string(std::abs(exponent));
  return s;
}

// A width or precision of -1 means "not given": no padding and six decimals.
std::string Fixed(double x, int width = -1, int precision = -1) {
  return PrintfFixedText(x, width, precision);
}

struct FixedCase {
  double x;
  int width, precision;
  const char* text;
};

TEST(PrintfFixedText, RoundsToThePrecisionInTheFixedLayout) {
  // Rounding looks at the exact binary value, with ties to even, and a carry may lengthen the
  // text: 9.9999999 at six decimals becomes "10.000000". Negative zero prints without a sign,
  // where C would print "-0.000000".
  const FixedCase cases[] = {
      {0.5, -1, -1, "0.500000"},
      {2.0 / 3.0, -1, -1, "0.666667"},
      {2.675, -1, -1, "2.675000"},  // the cut digits gave 2.674999
      {1.15, -1, -1, "1.150000"},
      {-12345.678, -1, -1, "-12345.678000"},
      {1e-10, -1, -1, "0.000000"},
      {0.0, -1, -1, "0.000000"},
      {-0.0, -1, -1, "0.000000"},
      {123.456, -1, 2, "123.46"},
      {123.456, -1, 0, "123"},
      {0.5, -1, 0, "0"},  // the binary value is exactly half: ties to even
      {1.5, -1, 0, "2"},
      {3.14159, 10, 3, "     3.142"},
      {-0.001234, -1, 4, "-0.0012"},
      {0.001234, -1, 5, "0.00123"},
      {9.9999999, -1, 6, "10.000000"},
      {1e21, -1, 1, "1000000000000000000000.0"},
      {123.0, 2, 0, "123"},  // a width below the length changes nothing
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(Fixed(c.x, c.width, c.precision), c.text) << c.x << " " << c.precision;
}

TEST(PrintfFixedText, AgreesWithSnprintfWhereTheLayoutsCoincide) {
  // A fixed seed makes each run draw the same values, so a failure can be repeated.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exp10(-12, 22), precision(0, 20), width(0, 40);
  for (int i = 0; i < 20000; ++i) {
    const double x = mantissa(rng) * std::pow(10.0, exp10(rng));
    const int w = width(rng), p = precision(rng);
    // A negative value that rounds to zero keeps its sign in both layouts: -0.25 with precision 0
    // gives "-0". A zero argument loses it, so -0.0 is checked in the table above and not here.
    ASSERT_EQ(Fixed(x, w, p), Snprintf("%*.*f", w, p, x)) << x;
  }
}

TEST(PrintfFixedText, LongPrecisionsAreExact) {
  EXPECT_EQ(Fixed(1.0 / 3.0, -1, 4000), Snprintf("%*.*f", 0, 4000, 1.0 / 3.0));
  // The smallest double is 2^-1074 and has exactly 1074 decimals, so 1100 shows all of them and
  // the zeros behind. An implementation that stops at 17 digits would fail here.
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(Fixed(tiny, -1, 1100), Snprintf("%*.*f", 0, 1100, tiny));
  EXPECT_EQ(Fixed(-1e300, -1, 2), Snprintf("%*.*f", 0, 2, -1e300));
}

TEST(PrintfFixedText, WidthAndPrecisionAreCapped) {
  // One digit is padded to the limit, so the size equals it. The precision below counts decimals
  // alone, and "0." comes on top.
  EXPECT_EQ(Fixed(1.0, 1 << 30, 0).size(), static_cast<size_t>(kPrintfFieldLimit));
  EXPECT_EQ(Fixed(0.5, -1, 1 << 30).size(), static_cast<size_t>(2 + kPrintfFieldLimit));
}

struct ExponentCase {
  double x;
  int precision;
  const char* text;
};

TEST(PrintfExponentText, SignificantDigitsAndAnExponentOnlyWhenNotZero) {
  // The exponent is settled after rounding: 9.999996 at six digits rounds up to 10.0000 and so
  // becomes "1.00000e+1". Without that order the mantissa would have two digits before the point.
  const ExponentCase cases[] = {
      {123.456, -1, "1.23456e+2"},
      {123.456, 3, "1.23e+2"},
      {123.456, 1, "1e+2"},
      {10.0, -1, "1.00000e+1"},
      {1e10, -1, "1.00000e+10"},
      {5.5, -1, "5.50000"},
      {0.5, -1, "5.00000e-1"},
      {-12345.678, -1, "-1.23457e+4"},  // rounded, not "-1.23456e+4"
      {0.0, -1, "0.00000"},             // never the marker exponent e-2147483647
      {0.0, 1, "0"},
      {9.999996, -1, "1.00000e+1"},
      {123.456, 0, "1e+2"},  // one digit at least
      {1e-300, 3, "1.00e-300"},
  };
  for (const ExponentCase& c : cases)
    EXPECT_EQ(PrintfExponentText(c.x, -1, c.precision), c.text) << c.x << " " << c.precision;
  // The width covers the exponent too: "1.23e+2" has seven characters and gets five blanks.
  EXPECT_EQ(PrintfExponentText(123.456, 12, 3), "     1.23e+2");
}

TEST(PrintfExponentText, AgreesWithCorrectlyRoundedSnprintf) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  // The exponent range stays within that of normal doubles after the factor of up to ten.
  // Precision starts at 1 because 0 is treated as 1, which the table covers.
  std::uniform_int_distribution<int> exp10(-300, 300), precision(1, 25);
  for (int i = 0; i < 20000; ++i) {
    const double x = mantissa(rng) * std::pow(10.0, exp10(rng));
    const int p = precision(rng);
    ASSERT_EQ(PrintfExponentText(x, -1, p), ExponentReference(x, p)) << x;
  }
  // Beyond the 767 digits of a double's exact value only zeros follow.
  EXPECT_EQ(PrintfExponentText(0.1, -1, 1000), ExponentReference(0.1, 1000));
}

TEST(PrintfValueTexts, NaNAndInfinitiesAreNamedInEveryLayout) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = ___NAN;
  EXPECT_EQ(Fixed(nan), "NaN");
  EXPECT_EQ(Fixed(inf), "+INF");
  EXPECT_EQ(Fixed(-inf), "-INF");
  // Names are padded to the width like numbers, while the precision has no effect on them.
  EXPECT_EQ(Fixed(-inf, 6, 2), "  -INF");
  EXPECT_EQ(PrintfExponentText(nan, -1, -1), "NaN");
  EXPECT_EQ(PrintfExponentText(inf, -1, -1), "+INF");
  EXPECT_EQ(PrintfExponentText(-inf, 5, -1), " -INF");
  // The imaginary part needs a separator that carries its sign. An infinity already brings its
  // own, and NaN has none, so just the blank stands before it.
  EXPECT_EQ(PrintfComplexText({nan, -inf}, -1, -1), "NaN -INF*i");
  EXPECT_EQ(PrintfComplexText({inf, nan}, -1, 2), "+INF NaN*i");
  EXPECT_EQ(PrintfComplexText({1.0, inf}, -1, 1), "1.0 +INF*i");
}

TEST(PrintfComplexText, RealPartThenSignedImaginaryPart) {
  EXPECT_EQ(PrintfComplexText({1.5, -2}, -1, -1), "1.500000 -2.000000*i");
  // The imaginary part drops a zero before the point, so 0.25 becomes "+.250000"; the real part
  // keeps it. This is decided on the rounded text: 0.9999999 at six decimals rounds to 1 and
  // prints "+1.000000".
  EXPECT_EQ(PrintfComplexText({0.5, 0.25}, -1, -1), "0.500000 +.250000*i");
  EXPECT_EQ(PrintfComplexText({3, 0}, -1, -1), "3.000000 +.000000*i");
  EXPECT_EQ(PrintfComplexText({3, -0.0}, -1, -1), "3.000000 +.000000*i");
  EXPECT_EQ(PrintfComplexText({1, 1}, 25, 2), "             1.00 +1.00*i");
  EXPECT_EQ(PrintfComplexText({-0.25, -0.75}, -1, 0), "-0 -1*i");  // rounded, sign kept
  // With no decimals, 0.25 rounds to 0 and that zero is dropped as well, leaving the sign alone.
  EXPECT_EQ(PrintfComplexText({1, 0.25}, -1, 0), "1 +*i");
  EXPECT_EQ(PrintfComplexText({0, 0.9999999}, -1, 6), "0.000000 +1.000000*i");
}

struct QratCase {
  i64 num, den;
  const char* text;
};

TEST(PrintfQratText, SignBlankNumeratorSlashDenominator) {
  const i64 lowest = std::numeric_limits<i64>::min();
  // The sign is the product of both signs and moves to the front, where a blank stands for plus; a
  // zero numerator has no sign. Nothing is divided or reduced, so a zero denominator is printed
  // like any other. The lowest value needs an unsigned magnitude, because negating it overflows.
  const QratCase cases[] = {
      {3, 4, " 3 / 4"},
      {-3, 4, "- 3 / 4"},
      {3, -4, "- 3 / 4"},
      {-3, -4, " 3 / 4"},
      {10, 20, " 10 / 20"},
      {0, 5, " 0 / 5"},
      {123, 4567, " 123 / 4567"},
      {0, -5, " 0 / 5"},
      {-3, 0, "- 3 / 0"},
      {lowest, 1, "- 9223372036854775808 / 1"},
      {1, lowest, "- 1 / 9223372036854775808"},
      {lowest, lowest, " 9223372036854775808 / 9223372036854775808"},
  };
  for (const QratCase& c : cases) EXPECT_EQ(PrintfQratText({c.num, c.den}), c.text) << c.text;
}

TEST(PrintfMatrixText, RowsOnLinesColumnsByTabsInColumnMajorOrder) {
  const double m[] = {1, 2, 3, 4, 5, 6};
  // The text already present shows that the matrix is appended and that the returned count covers
  // the new characters alone, hence size - 1 below.
  PrintfText<char> out = "x";
  PrintfSpec spec;
  spec.rows = 2;
  spec.cols = 3;
  spec.precision = 1;
  const u64 n = PrintfMatrixToBuffer(m, PrintfElement::kFixed, out, spec);
  EXPECT_EQ(out, "x\n1.0\t3.0\t5.0\n2.0\t4.0\t6.0");
  EXPECT_EQ(n, out.size() - 1);

  const Complex z[] = {{1, 2}, {3, -4}};
  PrintfText<char16_t> wide;
  spec.rows = 1;
  spec.cols = 2;
  spec.precision = 0;
  PrintfMatrixToBuffer(z, PrintfElement::kComplex, wide, spec);
  EXPECT_EQ(wide, u"\n1 +2*i\t3 -4*i");

  // With no rows or no data, nothing is written, not even the leading line break, and the count is
  // 0.
  spec.rows = 0;
  EXPECT_EQ(PrintfMatrixToBuffer(m, PrintfElement::kExponent, out, spec), 0u);
  spec.rows = 2;
  EXPECT_EQ(PrintfMatrixToBuffer(nullptr, PrintfElement::kFixed, out, spec), 0u);
}

TEST(PrintfExponentToBuffer, TheWideEngineWritesValuesBelowTenAsFixedText) {
  PrintfSpec spec;
  PrintfText<char16_t> wide;
  PrintfText<char> narrow;
  // The condition is the signed value below ten, so -12345.678 belongs to this group although its
  // magnitude is large. 12.5 below shows the other side.
  for (double x : {5.5, -12345.678, 0.0, 9.99}) {
    wide.clear();
    narrow.clear();
    PrintfExponentToBuffer(x, wide, spec);
    PrintfExponentToBuffer(x, narrow, spec);
    EXPECT_EQ(std::string(wide.begin(), wide.end()), Fixed(x));
    EXPECT_EQ(narrow, PrintfExponentText(x, -1, -1).c_str());
  }
  wide.clear();
  PrintfExponentToBuffer(12.5, wide, spec);
  EXPECT_EQ(wide, u"1.25000e+1");
}

}  // namespace runtime_printf_printf_values_test
