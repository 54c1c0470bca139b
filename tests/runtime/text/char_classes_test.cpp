/*
 * Checks the character class and conversion functions, in 16-bit and 8-bit form, and a set of math
 * wrappers. Character functions are compared with the C library over a whole code range, so the
 * expected values are computed and not listed. The math wrappers are checked at single points
 * where rounding, range or NaN matters. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>

#include "quor/chars.h"

namespace runtime_text_char_classes_test {

// Every code below 0x10000 against the C library's classes in the "C" locale (ASCII only).
TEST(CharClasses, AgreeWithTheCLocaleOnEveryCode) {
  for (u32 c = 0; c < 0x10000; ++c) {
    // The C functions are defined just for unsigned char values and EOF. This flag comes first in
    // each condition, so they are not called with larger codes.
    const bool ascii = c < 0x80;
    const int cc = static_cast<int>(c);
    EXPECT_EQ(chIsDecDigit(c), ascii && isdigit(cc) ? 1u : 0u) << c;
    EXPECT_EQ(chIsHexDigit(c), ascii && isxdigit(cc) ? 1u : 0u) << c;
    EXPECT_EQ(chIsCapLetter(c), ascii && isupper(cc) ? 1u : 0u) << c;
    EXPECT_EQ(chIsSmallLetter(c), ascii && islower(cc) ? 1u : 0u) << c;
    EXPECT_EQ(chIsAnyLetter(c), ascii && isalpha(cc) ? 1u : 0u) << c;
    EXPECT_EQ(chToUcase(static_cast<wchar>(c)), ascii ? toupper(cc) : static_cast<int>(c));
    EXPECT_EQ(chToLcase(static_cast<wchar>(c)), ascii ? tolower(cc) : static_cast<int>(c));
    const u64 digit = chHexToDigit(static_cast<wchar>(c));
    if (ascii && isxdigit(cc))
      EXPECT_EQ(digit,
                static_cast<u64>(std::stoi(std::string(1, static_cast<char>(c)), nullptr, 16)));
    else
      EXPECT_EQ(digit, ~0ull) << c;
  }
  EXPECT_EQ(chIsOctalDigit('7'), 1u);
  EXPECT_EQ(chIsOctalDigit('8'), 0u);
  EXPECT_EQ(chIsBinaryDigit('1'), 1u);
  EXPECT_EQ(chIsBinaryDigit('2'), 0u);
}

TEST(CharClasses, EightBitTwinsLeaveHighBytesAlone) {
  for (int b = 0x80; b < 0x100; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(chToUcaseA(c), c);
    EXPECT_EQ(chToLcaseA(c), c);
    EXPECT_EQ(chHexToDigitA(c), ~0ull);
  }
  EXPECT_EQ(chToUcaseA('q'), 'Q');
  EXPECT_EQ(chToLcaseA('Z'), 'z');
  EXPECT_EQ(chHexToDigitA('f'), 15u);
  EXPECT_EQ(chToUcase(u'\u00e4'), u'\u00e4');
}

TEST(CharClasses, DigitCharactersUseTheLowFourBits) {
  const struct {
    u32 d;
    char c;
  } rows[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {11, 'B'}, {15, 'F'}, {16, '0'}, {26, 'A'}};
  // Higher bits are ignored: 26 is 0x1A, its low four bits are 10, and the result is 'A'.
  for (const auto& r : rows) {
    EXPECT_EQ(chDigitToHexA(r.d), r.c);
    EXPECT_EQ(chDigitToHex(r.d), static_cast<wchar>(r.c));
  }
  wchar w[2];
  char a[2];
  EXPECT_EQ(chToStringBuffer(w, u'x'), w);
  EXPECT_EQ(w[0], u'x');
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(chToStringBufferA(a, 'y'), a);
  EXPECT_STREQ(a, "y");
}

TEST(MathWrappers, EdgesOfTheStandardFunctions) {
  EXPECT_EQ(c_Isnan(std::numeric_limits<double>::infinity()), 0u);
  EXPECT_EQ(c_Isnan(std::nan("")), 1u);
  EXPECT_EQ(c_Round(-2.5), -3.0);
  EXPECT_EQ(c_Lround(2.5), 3);
  EXPECT_EQ(c_Lround(-2.5), -3);
  EXPECT_EQ(c_Lround(2147483647.4), 2147483647);
  // Values outside the 32-bit range, and NaN, give the lowest integer. 2147483647.4 above still
  // rounds into the range.
  EXPECT_EQ(c_Lround(1e10), INT32_MIN);
  EXPECT_EQ(c_Lround(std::nan("")), INT32_MIN);
  EXPECT_EQ(c_Atan2(1.0, 1.0), std::atan(1.0));
  EXPECT_EQ(c_Fmax(std::nan(""), 2.0), 2.0);
  int e = 0;
  EXPECT_EQ(c_Frexp(48.0, &e), 0.75);
  EXPECT_EQ(e, 6);
  double ip = 0;
  EXPECT_EQ(c_Modf(-3.25, &ip), -0.25);
  EXPECT_EQ(ip, -3.0);
  int q = 0;
  EXPECT_EQ(c_Remquo(10.0, 3.0, &q), 1.0);
  // The C standard guarantees just the low three bits of the quotient, so the others are masked
  // off.
  EXPECT_EQ(q & 7, 3);
  EXPECT_NEAR(c_Lgamma(0.5), 0.5 * std::log(M_PI), 1e-15);  // ln Gamma(1/2) = ln sqrt(pi)
  EXPECT_EQ(c_Tgamma(5.0), 24.0);
  EXPECT_TRUE(std::isnan(c_Nan(nullptr)));
}

}  // namespace runtime_text_char_classes_test
