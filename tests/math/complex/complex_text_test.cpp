// Complex values as text: the written form, round trips, and the reader's flags and positions.
#include "quor/complex_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "quor/number_text.h"

namespace quor_test {
namespace math_complex_complex_text_test {

// Turns each char into one 16-bit unit and decodes nothing, which is enough because the case texts
// passed in are plain ASCII.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(ComplexText, WrittenFormAndRoundTrip) {
  char a[200];
  wchar w[200];
  // The two reals as the real formatter writes them, in the template "(/, /)".
  for (i32 digits : {0, 3, 17}) {
    char re[100], im[100];
    RealToBufferA(1, re, digits, 10);
    RealToBufferA(-2, im, digits, 10);
    const std::string want = std::string("(") + re + ", " + im + ")";
    // The returned length leaves out the terminator, so it equals the string's size and can be
    // used directly as an index or compared with the reader's position.
    EXPECT_EQ(ComplexToBufferA(Complex(1, -2), a, digits), want.size());
    EXPECT_EQ(std::string(a), want);
    wchar wre[100], wim[100];
    RealToBuffer(0.5, wre, digits, 10);
    RealToBuffer(3, wim, digits, 10);
    const std::u16string wwant = u"(" + std::u16string(wre) + u", " + std::u16string(wim) + u")";
    EXPECT_EQ(ComplexToBuffer(Complex(0.5, 3), w, digits), wwant.size());
    EXPECT_EQ(std::u16string(w), wwant);
  }
  // Full-precision texts read back bit for bit, in both widths.
  const Complex values[] = {{0.1, -1.0 / 3},
                            {6.02214076e23, -1.602176634e-19},
                            {-0.0, 1e-300},
                            {std::nextafter(1.0, 2.0), -123456.789}};
  for (Complex z : values) {
    // Seventeen significant digits are enough to tell any two doubles apart, so exact comparison
    // is fair here, even for the neighbour of 1.0.
    const u64 len = ComplexToBufferA(z, a, 17);
    Complex back;
    u64 used = 0;
    EXPECT_EQ(StringToComplexA(a, back, &used, 10), 0u) << a;
    // The reader must stop just behind the closing parenthesis, which is the last character
    // written.
    EXPECT_EQ(used, len);
    EXPECT_EQ(back.re, z.re) << a;
    EXPECT_EQ(back.im, z.im) << a;
    ComplexToBuffer(z, w, 17);
    Complex wide;
    EXPECT_EQ(StringToComplex(w, wide, nullptr, 10), 0u);
    EXPECT_TRUE(wide.re == z.re && wide.im == z.im);
  }
  // The largest texts fit the documented room and are never cut.
  const Complex wide_z(-1.2345678901234567e-300, -std::numeric_limits<double>::denorm_min());
  // The bound is 80 characters for each real plus 4 for "(", ", " and ")", 164 in all, which
  // leaves room in the 200 units of w.
  const u64 len = ComplexToBuffer(wide_z, w, 64);
  EXPECT_LE(len, 2 * 80u + 4);
  EXPECT_EQ(w[len - 1], u')');
}

TEST(ComplexText, ReaderFlagsAndPositions) {
  struct Case {
    const char* text;
    NumFlags flags;  // exact flag word
    double re, im;   // NaN: undefined part
    u64 used;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The last column is the offset where reading stopped. In "(1; 2)" that is 2, the semicolon
  // itself; in "(1, 2) tail" it is 6, just past the parenthesis.
  const Case cases[] = {
      {"  ( 1.5 ,-2 )", 0, 1.5, -2, 13},
      {"(1, 2) tail", NUM_ILLEGALCHAR, 1, 2, 6},
      {"1, 2", 0xB0, nan, nan, 0},
      {"", 0xB0, nan, nan, 0},
      {"(1; 2)", NUM_ILLEGALCHAR | NUM_NOSTRUCT, 1, nan, 2},
      {"(1, )", 0x90 | NUM_ILLEGALCHAR, 1, nan, 4},  // the blank went to the real reader
      {"(1, 2", NUM_ILLEGALCHAR | NUM_NOSTRUCT, 1, 2, 5},
      {"(-inf, nan)", 0, -INFINITY, nan, 11},
  };
  for (const Case& c : cases) {
    for (int wide = 0; wide < 2; ++wide) {
      // No case expects 7 or 99, so an output that the reader leaves unwritten shows up as a
      // failure.
      Complex z(7, 7);
      u64 used = 99;
      // The temporary string from Widen lives until the end of the full expression, so its pointer
      // stays valid during the call.
      const NumFlags f = wide ? StringToComplex(Widen(c.text).c_str(), z, &used, 10)
                              : StringToComplexA(c.text, z, &used, 10);
      if (c.flags & NUM_NOSTRUCT) {
        // The listed bits must be set and NUM_ILLEGALCHAR must match either way; further bits are
        // masked out and may vary.
        EXPECT_EQ(f & (c.flags | NUM_ILLEGALCHAR), c.flags) << c.text;
      } else {
        EXPECT_EQ(f, c.flags) << c.text;
      }
      EXPECT_EQ(used, c.used) << c.text;
      // NaN is unequal to itself, so an undefined part needs isnan instead of EXPECT_EQ.
      if (std::isnan(c.re))
        EXPECT_TRUE(std::isnan(z.re)) << c.text;
      else
        EXPECT_EQ(z.re, c.re);
      if (std::isnan(c.im))
        EXPECT_TRUE(std::isnan(z.im)) << c.text;
      else
        EXPECT_EQ(z.im, c.im);
    }
  }
}

}  // namespace math_complex_complex_text_test
}  // namespace quor_test
