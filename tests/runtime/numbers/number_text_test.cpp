/*
 * Checks the conversion of integers, byte counts, truth values, pointers and reals to text, along
 * with the digit and mantissa routines for reals. Table tests pin exact strings, and many of them
 * go through BothWidths, which runs the narrow and wide forms and returns one text to compare.
 * Random tests take their expected digits from another source: repeated division, snprintf, or
 * exact 128-bit integer arithmetic. Their generators have fixed seeds, so a failing case comes
 * back on the next run. SplitLayout undoes the decimal layout so that digits, exponent and choice
 * of layout can be checked separately.
 */
#include "quor/number_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"
#include "support/text_width_helpers.h"

namespace runtime_numbers_number_text_test {

using quor_test::Narrow;

// The same formatter in both widths must give the same text and length.
template <class FA, class FW>
std::string BothWidths(FA narrow, FW wide) {
  char a[128];
  char16_t w[128];
  const u64 na = narrow(a);
  const u64 nw = wide(w);
  // The returned count leaves out the terminator. These checks are EXPECT and not ASSERT because
  // gtest's ASSERT macros return without a value, which a function returning a string cannot do.
  EXPECT_EQ(na, std::string(a).size());
  EXPECT_EQ(Narrow(std::u16string(w)), std::string(a));
  EXPECT_EQ(na, nw);
  // The wide text has just been compared with this one, so a caller's single comparison covers
  // both widths.
  return a;
}

// An empty text marks a radix that must be refused; the accepted ones run from 2 to 16.
struct IntCase {
  i64 value;
  u32 radix;
  const char* text;
};

TEST(NumberText, SignedIntegersInBothWidthsAndBothSizes) {
  const IntCase cases[] = {
      {0, 2, "0"},
      {0, 16, "0"},
      {255, 16, "FF"},
      {5, 2, "101"},
      {-1, 16, "-1"},
      {-255, 16, "-FF"},
      {35, 36, ""},
      {7, 1, ""},
      {7, 0, ""},
      {100, 17, ""},
      {INT32_MIN, 10, "-2147483648"},
      {INT32_MAX, 8, "17777777777"},
      {-1234567, 10, "-1234567"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string expected = c.text;
    // Each value in the table must fit in 32 bits. A larger one would be cut here, and the 32-bit
    // and 64-bit functions could no longer share one expected text.
    const i32 v32 = static_cast<i32>(c.value);
    EXPECT_EQ(BothWidths([&](char* b) { return LongToBufferA(v32, b, c.radix); },
                         [&](wchar* b) { return LongToBuffer(v32, b, c.radix); }),
              expected);
    EXPECT_EQ(BothWidths([&](char* b) { return QlongToBufferA(c.value, b, c.radix); },
                         [&](wchar* b) { return QlongToBuffer(c.value, b, c.radix); }),
              expected);
  }
  char buf[80];
  // The magnitude of INT64_MIN has no positive i64 counterpart, so plain negation would overflow.
  // The 20 characters are the sign and 19 digits.
  EXPECT_EQ(QlongToBufferA(INT64_MIN, buf, 10), 20u);
  EXPECT_STREQ(buf, "-9223372036854775808");
}

TEST(NumberText, UnsignedIntegersAgreeWithAnIndependentConversion) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    // Shifting by 0 to 63 bits spreads the values over all lengths; unshifted 64-bit numbers would
    // almost never be short.
    const u64 v = rng() >> (rng() % 64);
    for (u32 radix = 2; radix <= 16; ++radix) {
      // Naive reference: repeated division, most significant digit first.
      std::string ref;
      u64 x = v;
      // The test stands at the end so that zero still yields one digit, "0".
      do {
        ref.insert(ref.begin(), "0123456789ABCDEF"[x % radix]);
        x /= radix;
      } while (x);
      char a[80];
      ASSERT_EQ(QwordToBufferA(v, a, radix), ref.size());
      ASSERT_EQ(std::string(a), ref);
      // The 32-bit form joins in only when the value fits. Its longest text is 32 binary digits,
      // which the 40 units hold with the terminator.
      if (v <= UINT32_MAX) {
        char16_t w[40];
        ASSERT_EQ(DwordToBuffer(static_cast<u32>(v), w, radix), ref.size());
        ASSERT_EQ(Narrow(w), ref);
      }
    }
    // Radix 10 gets a second reference from the C library, which does not depend on the loop
    // above.
    char dec[32];
    std::snprintf(dec, sizeof dec, "%" PRIu64, v);
    char a[80];
    QwordToBufferA(v, a, 10);
    ASSERT_STREQ(a, dec);
  }
  char a[80];
  // All 64 bits set in radix 2 gives the longest unsigned text, 64 digits.
  EXPECT_EQ(QwordToBufferA(UINT64_MAX, a, 2), 64u);
  EXPECT_EQ(std::string(a), std::string(64, '1'));
}

// The unit grows by factors of 1024 until the whole part is below 16384, so 16383 stays plain and
// 16384 becomes "16 K". A plus sign tells that a remainder was dropped: 20000 is 19 * 1024 + 544,
// hence "19 K+", and the exact flag adds the full value in brackets. UINT64_MAX is one short of
// 16384 P, so it shows as "16383 P+".
TEST(NumberText, ByteCountsInBinaryUnits) {
  struct Case {
    u64 value;
    bool exact;
    const char* text;
  } cases[] = {
      {0, false, "0"},
      {16383, false, "16383"},
      {16383, true, "16383"},
      {16384, false, "16 K"},
      {16385, false, "16 K+"},
      {20000, true, "19 K+ [20000]"},
      {u64{16} << 20, false, "16 M"},
      {(u64{16} << 30) + 1, false, "16 G+"},
      {UINT64_MAX, false, "16383 P+"},
      {UINT64_MAX, true, "16383 P+ [18446744073709551615]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BothWidths([&](char* b) { return QwordToKMGbufferA(c.value, b, c.exact); },
                         [&](wchar* b) { return QwordToKMGbuffer(c.value, b, c.exact); }),
              c.text);
  }
}

TEST(NumberText, TruthValuesAndPointers) {
  // The 7 shows that a nonzero value other than 1 also counts as true.
  EXPECT_EQ(BothWidths([](char* b) { return BoolToBufferA(7, b); },
                       [](wchar* b) { return BoolToBuffer(7, b); }),
            "true");
  EXPECT_EQ(BothWidths([](char* b) { return BoolToBufferA(0, b); },
                       [](wchar* b) { return BoolToBuffer(0, b); }),
            "false");
  const void* p = reinterpret_cast<const void*>(uintptr_t{0x1F0});
  const void* invalid = reinterpret_cast<const void*>(UINTPTR_MAX);
  // One below the all-ones pointer must print as an ordinary address, so "INVALID" is tied to the
  // exact all-ones value and not to high addresses in general.
  const void* high = reinterpret_cast<const void*>(UINTPTR_MAX - 1);
  EXPECT_EQ(BothWidths([&](char* b) { return PointerToBufferA(p, b); },
                       [&](wchar* b) { return PointerToBuffer(p, b); }),
            "0x1F0");
  EXPECT_EQ(BothWidths([](char* b) { return PointerToBufferA(nullptr, b); },
                       [](wchar* b) { return PointerToBuffer(nullptr, b); }),
            "NULL");
  EXPECT_EQ(BothWidths([&](char* b) { return PointerToBufferA(invalid, b); },
                       [&](wchar* b) { return PointerToBuffer(invalid, b); }),
            "INVALID");
  // Exactly "0x", 16 hex digits and the terminator, the full width of a 64-bit pointer.
  char buf[19];
  EXPECT_EQ(PointerToBufferA(high, buf), 18u);
  EXPECT_STREQ(buf, "0xFFFFFFFFFFFFFFFE");
}

// The digits field counts significant digits, not decimals, and 0 asks for an automatic count that
// depends on the radix: 15 in radix 10, 13 in radix 16.
struct RealCase {
  real x;
  u32 digits;
  u32 radix;
  const char* text;
};

TEST(NumberText, RealLayouts) {
  // With n digits, the fixed layout holds while the exponent of the first digit lies between -3
  // and n - 1. So 99999 with 5 digits (exponent 4) stays fixed, while 12345.678 with 3 digits
  // becomes "1.23e4". The point is written even when no decimals follow. In radix 16 the letter E
  // is a digit, and the exponent follows an underscore instead: 0x1p-20 is 16^-5, giving
  // "1.00_-5".
  const RealCase cases[] = {
      {1.5, 4, 10, "1.500"},
      {-2.5, 3, 10, "-2.50"},
      {5.0, 1, 10, "5."},
      {99999.0, 5, 10, "99999."},
      {12345.678, 3, 10, "1.23e4"},
      {1.5e-5, 3, 10, "1.50e-5"},
      {0.0001234, 3, 10, "1.23e-4"},
      {0.1, 0, 10, "0.100000000000000"},
      {100.0, 0, 10, "100.000000000000"},
      {1e15, 0, 10, "1.00000000000000e15"},
      {1e300, 0, 10, "1.00000000000000e300"},
      {255.0, 4, 16, "FF.00"},
      {7.0, 0, 16, "7.000000000000"},
      {0x1p-20, 3, 16, "1.00_-5"},
      {0x1p20, 2, 16, "1.0_5"},
      {5.0, 3, 2, "101."},
      {0.375, 4, 2, "0.01100"},
      {-0.375, 2, 8, "-0.30"},
      {8.0, 0, 8, "10.000000000000000"},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BothWidths([&](char* b) { return RealToBufferA(c.x, b, c.digits, c.radix); },
                         [&](wchar* b) { return RealToBuffer(c.x, b, c.digits, c.radix); }),
              c.text);
  }
}

// Digits are rounded, never cut: the carry can move the point or switch the layout.
TEST(NumberText, RealDigitsAreRoundedNotCut) {
  // The layout is chosen from the rounded value. 9.9999 at 3 digits carries to 10.0, which leaves
  // one decimal instead of two. 99999.6 at 5 digits carries to 100000, whose exponent 5 no longer
  // fits the fixed layout, so it switches to "1.0000e5".
  const RealCase cases[] = {
      {123.0, 3, 10, "123."},
      {0.001234, 4, 10, "0.001234"},
      {1e-300, 0, 10, "1.00000000000000e-300"},
      {9.9999, 3, 10, "10.0"},
      {99999.6, 5, 10, "1.0000e5"},
      {0.2999999, 3, 10, "0.300"},
      {2.675, 3, 10, "2.67"},     // 2.675 is 2.67499999999999982236431605997495353221893310546875
      {0.15625, 2, 2, "0.0010"},  // 0.00101b: the tie goes to the even digit
      {0.1, 0, 16, "0.199999999999A"},                          // 0x0.1999999999999A
      {1.0 / 3.0, 0, 3, "0.10000000000000000000000000000000"},  // 32 digits
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BothWidths([&](char* b) { return RealToBufferA(c.x, b, c.digits, c.radix); },
                         [&](wchar* b) { return RealToBuffer(c.x, b, c.digits, c.radix); }),
              c.text);
  }
}

TEST(NumberText, NanAndInfinitiesInEveryFormatterAndConversion) {
  // This array and texts are matched by index, and the loop bound of 5 must follow their length.
  // The value built by rSetERR has to print like any other NaN, and a negated NaN shows no sign.
  const real specials[] = {___NAN, -___NAN, ___PlsINF, ___MnsINF, rSetERR(ZQ_ILLEGAL_INPUT)};
  const char* texts[] = {"NaN", "NaN", "+INF", "-INF", "NaN"};
  for (int i = 0; i < 5; ++i) {
    for (u32 radix : {2u, 10u, 16u}) {
      // The digit count must neither cut nor pad these words: "+INF" stays whole with 1 digit and
      // with 64.
      for (u32 digits : {0u, 1u, 6u, 64u}) {
        EXPECT_EQ(BothWidths([&](char* b) { return RealToBufferA(specials[i], b, digits, radix); },
                             [&](wchar* b) { return RealToBuffer(specials[i], b, digits, radix); }),
                  texts[i]);
      }
    }
    char* a = NewStringFromRealA(specials[i], 5, 10);
    wchar* w = NewStringFromReal(specials[i], 0, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(a, texts[i]);
    EXPECT_EQ(Narrow(w), texts[i]);
    KillStringA(reinterpret_cast<void**>(&a));
    KillString(reinterpret_cast<void**>(&w));
  }
}

// BothWidths is not used here because the two widths differ on purpose for zero and tiny values.
// The narrow form writes "0" even with automatic digits, while the wide form does so only when a
// digit count is given.
TEST(NumberText, ZeroAndValuesBelowTheSmallestNormal) {
  char a[96];
  char16_t w[96];
  // Negative zero must give the same text as zero, without a minus sign.
  for (real zero : {0.0, -0.0}) {
    EXPECT_EQ(RealToBufferA(zero, a, 0, 10), 1u);
    EXPECT_STREQ(a, "0");
    // The wide form with automatic digits writes the digits and no exponent at all.
    EXPECT_EQ(RealToBuffer(zero, w, 0, 10), 16u);
    EXPECT_EQ(Narrow(w), "0." + std::string(14, '0'));
    EXPECT_EQ(RealToBuffer(zero, w, 0, 16), 14u);
    EXPECT_EQ(Narrow(w), "0." + std::string(12, '0'));
    EXPECT_EQ(RealToBuffer(zero, w, 5, 10), 1u);
    EXPECT_EQ(Narrow(w), "0");
  }
  // 2^-1050 is a nonzero subnormal double that lies below ___MinReal.
  const real tiny = std::ldexp(1.0, -1050);
  EXPECT_EQ(RealToBufferA(tiny, a, 0, 10), 1u);
  EXPECT_STREQ(a, "0");
  // The wide form with automatic digits shows it; snprintf writes the same layout here.
  char ref[64];
  // Precision 14 means 15 significant digits, the automatic count for radix 10. snprintf pads
  // exponents to two digits, but this one has three (-317), so the texts can match exactly.
  std::snprintf(ref, sizeof ref, "%.14e", tiny);
  RealToBuffer(tiny, w, 0, 10);
  EXPECT_EQ(Narrow(w), ref);
  EXPECT_EQ(RealToBuffer(tiny, w, 4, 10), 1u);
}

TEST(NumberText, RadixAndDigitCountAreChecked) {
  char a[96];
  for (u32 radix : {0u, 1u, 17u, 36u, 0xFFFFFFFFu}) {
    // The old content makes the next check meaningful: a refused radix must still store an empty
    // string, not just return 0.
    a[0] = 'x';
    EXPECT_EQ(RealToBufferA(1.25, a, 3, radix), 0u);
    EXPECT_STREQ(a, "");
  }
  // 200 digits are clamped to 64.
  char ref[96];
  // The first significant digit of 1/3 is the first decimal, so 64 decimals are also 64
  // significant digits. The "0." in front brings the length to 66.
  std::snprintf(ref, sizeof ref, "%.64f", 1.0 / 3.0);
  EXPECT_EQ(RealToBufferA(1.0 / 3.0, a, 200, 10), 66u);
  EXPECT_STREQ(a, ref);
  // The longest text there is fits the documented room of digits + 16.
  char16_t w[quor::kMaxRealDigits + 16];
  const real x = -3 * std::ldexp(1.0, -1025);  // just above ___MinReal = 2^-1024
  // The value is -1.1 in binary times 2^-1024, and the exponent is written in the radix of the
  // number, so 1024 takes 11 binary digits. Sign, point, 64 digits, underscore, exponent sign and
  // 11 digits make 79, and the terminator fills the last of the 80 units.
  EXPECT_EQ(RealToBuffer(x, w, 64, 2), 79u);
  EXPECT_EQ(Narrow(w), "-1.1" + std::string(62, '0') + "_-10000000000");
}

TEST(NumberText, CapacityVariantsNeverWritePastTheBuffer) {
  char buf[8];
  // The filler makes any byte that a call did not write recognizable afterwards.
  std::memset(buf, '#', sizeof buf);
  // "-12345" needs 7 with the terminator.
  EXPECT_EQ(quor::FormatQlong(buf, 7, i64{-12345}, 10), 6u);
  EXPECT_STREQ(buf, "-12345");
  std::memset(buf, '#', sizeof buf);
  // One unit short: the call returns 0 and leaves an empty string instead of a cut number. buf[6]
  // is the first byte beyond the stated capacity and must keep its filler.
  EXPECT_EQ(quor::FormatQlong(buf, 6, i64{-12345}, 10), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[6], '#');
  std::memset(buf, '#', sizeof buf);
  // With capacity 0 there is no room even for a terminator, so the first byte must stay as it was.
  EXPECT_EQ(quor::FormatReal(buf, 0, 1.5, 3, 10, quor::TinyReal::kZeroText), 0u);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(quor::FormatReal(buf, 5, 1.5, 3, 10, quor::TinyReal::kZeroText), 4u);
  EXPECT_STREQ(buf, "1.50");
  EXPECT_EQ(quor::FormatReal(buf, 4, 1.5, 3, 10, quor::TinyReal::kZeroText), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(quor::FormatKmg<char>(nullptr, 32, 5, true), 0u);
}

// Parses the formatter's own layout back into digits and the exponent of the first digit.
void SplitLayout(const std::string& text, std::string* digits, int* exponent) {
  // The sign is dropped here, so callers have to check it themselves. The text must be a nonzero
  // decimal number with a point in it.
  std::string s = text[0] == '-' ? text.substr(1) : text;
  const size_t e = s.find('e');
  if (e != std::string::npos) {
    *exponent = std::atoi(s.c_str() + e + 1);
    s = s.substr(0, e);
    s.erase(s.find('.'), 1);
    *digits = s;
    return;
  }
  const size_t point = s.find('.');
  if (s.compare(0, 2, "0.") == 0) {
    // The exponent follows from the zeros after the point: in "0.00123" the first nonzero digit is
    // at index 4, giving -(4 - 1) = -3.
    size_t first = 2;
    while (s[first] == '0') ++first;
    *exponent = -static_cast<int>(first - 1);
    *digits = s.substr(first);
    return;
  }
  *exponent = static_cast<int>(point) - 1;
  // In the remaining layout the point sits behind the integer digits: "123." has it at index 3, so
  // the exponent is 2.
  s.erase(point, 1);
  *digits = s;
}

// snprintf("%.*e") of glibc rounds correctly and is the independent reference; the layout is
// checked by where the point and the exponent stand.
TEST(NumberText, RandomRealsAgreeWithSnprintfAndReadBack) {
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> ndig(1, 20);
  for (int i = 0; i < 20000; ++i) {
    real x;
    // Values below ___MinReal are drawn again because the narrow formatter writes them as "0",
    // which has no digits to compare.
    do {
      u64 bits = rng();
      std::memcpy(&x, &bits, sizeof x);
    } while (!std::isfinite(x) || std::fabs(x) < ___MinReal);
    // Half of the values near 1, where the fixed layouts are.
    if (i % 2)
      x = std::copysign(std::ldexp(0.5 + std::fabs(std::fmod(x, 1.0)), int(rng() % 80) - 40), x);
    const int n = ndig(rng);
    char ref[64];
    // The precision counts the digits after the point, so n - 1 gives n significant digits.
    std::snprintf(ref, sizeof ref, "%.*e", n - 1, x);
    std::string ref_digits;
    const char* p = ref + (ref[0] == '-');
    for (; *p != 'e'; ++p)
      if (*p != '.') ref_digits.push_back(*p);
    const int ref_exp = std::atoi(p + 1);

    char a[96];
    RealToBufferA(x, a, static_cast<u32>(n), 10);
    std::string digits;
    int exponent = 0;
    SplitLayout(a, &digits, &exponent);
    ASSERT_EQ(digits, ref_digits) << a << " vs " << ref;
    ASSERT_EQ(exponent, ref_exp) << a << " vs " << ref;
    ASSERT_EQ(a[0] == '-', x < 0) << a;
    const bool scientific = std::string(a).find('e') != std::string::npos;
    // The reference exponent is already rounded, so this also covers values that a carry pushes
    // from one layout into the other.
    ASSERT_EQ(scientific, ref_exp < -3 || ref_exp >= n) << a;

    // Seventeen digits read back to the same double.
    RealToBufferA(x, a, 17, 10);
    ASSERT_EQ(std::strtod(a, nullptr), x) << a;
  }
  char a[96];
  RealToBufferA(1e-300, a, 0, 10);
  // The automatic 15 digits cannot identify every double, but they suffice for one that is itself
  // written with few decimal digits.
  EXPECT_EQ(std::strtod(a, nullptr), 1e-300);
}

// The digit engine of the other radices, checked in radix 10 against snprintf.
TEST(NumberText, RadixDigitEngineAgreesWithSnprintfInRadixTen) {
  std::mt19937_64 rng(9);
  for (int i = 0; i < 5000; ++i) {
    real x;
    // Subnormal values stay in this time, since the digit engine is called directly and not
    // through a formatter that turns them into "0".
    do {
      u64 bits = rng();
      std::memcpy(&x, &bits, sizeof x);
    } while (!std::isfinite(x) || x == 0);
    const int n = 1 + static_cast<int>(rng() % 25);
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.*e", n - 1, x);
    std::string ref_digits;
    const char* p = ref + (ref[0] == '-');
    for (; *p != 'e'; ++p)
      if (*p != '.') ref_digits.push_back(*p);
    const quor::RadixDigits d = quor::RoundedRadixDigits(x, n, 10);
    std::string digits;
    // The engine returns digit values from 0 up, not characters, so they are shifted to '0' before
    // the comparison.
    for (char v : d.digits) digits.push_back(static_cast<char>('0' + v));
    ASSERT_EQ(digits, ref_digits) << ref;
    ASSERT_EQ(d.exponent, std::atoi(p + 1)) << ref;
  }
}

// Reference for radix r: the exact integer v rounded to n digits, ties to even, by integer
// arithmetic on its naive digit expansion.
void IntegerReference(unsigned __int128 v, int n, u32 r, std::string* digits, int* exponent) {
  // Digits are kept as raw values, most significant first, to match what RoundedRadixDigits
  // returns. The number must not be zero, since zero would yield no digits and an exponent of -1.
  std::string all;
  for (unsigned __int128 x = v; x; x /= r) all.insert(all.begin(), static_cast<char>(x % r));
  *exponent = static_cast<int>(all.size()) - 1;
  if (static_cast<int>(all.size()) <= n) {
    *digits = all + std::string(n - all.size(), '\0');
    return;
  }
  // The scale is r to the number of dropped digits, so the quotient keeps exactly n digits and the
  // remainder decides the rounding.
  unsigned __int128 scale = 1;
  for (size_t i = n; i < all.size(); ++i) scale *= r;
  unsigned __int128 q = v / scale;
  const unsigned __int128 rem = v % scale;
  // For one decimal digit, 25 leaves quotient 2 and remainder 5, a tie that stays at the even 2,
  // while 35 goes up to 4.
  if (2 * rem > scale || (2 * rem == scale && (q % 2))) ++q;
  std::string kept;
  for (unsigned __int128 x = q; x; x /= r) kept.insert(kept.begin(), static_cast<char>(x % r));
  // A carry can add a digit: 999 at two digits gives 99, then 100. Cutting it to "10" loses only a
  // zero, and the exponent rises from 2 to 3.
  if (static_cast<int>(kept.size()) > n) {
    kept.resize(n);
    ++*exponent;
  }
  *digits = kept;
}

TEST(NumberText, OtherRadicesAgreeWithExactIntegerArithmetic) {
  std::mt19937_64 rng(21);
  for (int i = 0; i < 4000; ++i) {
    // A double holds 53 bits exactly, so the conversion below loses nothing. Setting the lowest
    // bit keeps the number from being zero.
    const u64 m = (rng() >> 11) | 1;  // up to 53 bits
    const u32 radix = 2 + static_cast<u32>(rng() % 15);
    const int n = 1 + static_cast<int>(rng() % 30);
    // An exact integer times 2^shift; for a power-of-two radix also a dyadic fraction.
    const int shift = static_cast<int>(rng() % 60);
    // At most 53 + 59 = 112 bits, which leaves room in 128 bits for the doubling of the remainder
    // in IntegerReference.
    unsigned __int128 v = static_cast<unsigned __int128>(m) << shift;
    real x = std::ldexp(static_cast<real>(m), shift);
    int scale_exp = 0;
    // Dividing by a power of the radix is exact in binary only when the radix is itself a power of
    // two; 0 excludes the others.
    const int bits_per_digit = radix == 2    ? 1
                               : radix == 4  ? 2
                               : radix == 8  ? 3
                               : radix == 16 ? 4
                                             : 0;
    if (bits_per_digit && (rng() & 1)) {
      // x = m * radix^-k exactly.
      const int k = static_cast<int>(rng() % 200);
      // Scaling by a power of the radix moves the exponent but leaves the digits alone, so the
      // reference works on m and -k is added later. For m = 5, radix 2 and k = 3, x is 0.625 or
      // 0.101b: digits 101, exponent 2 - 3 = -1.
      v = m;
      x = std::ldexp(static_cast<real>(m), -k * bits_per_digit);
      scale_exp = -k;
    }
    std::string ref;
    int ref_exp = 0;
    IntegerReference(v, n, radix, &ref, &ref_exp);
    const quor::RadixDigits d = quor::RoundedRadixDigits(x, n, radix);
    ASSERT_EQ(d.digits, ref) << "m=" << m << " radix=" << radix << " n=" << n;
    ASSERT_EQ(d.exponent, ref_exp + scale_exp) << "m=" << m << " radix=" << radix;
  }
}

// For a finite nonzero value the mantissa keeps the sign and its magnitude is at least 1 and below
// the radix, so 0.5 in radix 2 is 1.0 with exponent -1.
TEST(NumberText, MantissaAndExponent) {
  i32 e = 99;
  EXPECT_EQ(rMantissaAndExponent(-250.0, &e, 10), -2.5);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(rMantissaAndExponent(0.5, &e, 2), 1.0);
  EXPECT_EQ(e, -1);
  // Exact, not accumulated by repeated division.
  EXPECT_EQ(rMantissaAndExponent(1e-300, &e, 10), 1.0);
  EXPECT_EQ(e, -300);
  EXPECT_EQ(rMantissaAndExponent(0.0, &e, 10), 0.0);
  // Zero has no leading digit; its exponent is reported as one above INT32_MIN, while NaN and
  // infinities report 0.
  EXPECT_EQ(e, -2147483647);
  EXPECT_TRUE(std::isnan(rMantissaAndExponent(___NAN, &e, 10)));
  EXPECT_EQ(e, 0);
  EXPECT_EQ(rMantissaAndExponent(___MnsINF, &e, 10), ___MnsINF);
  EXPECT_EQ(e, 0);
  // The exponent is already 0 from the check before, so a different value is needed to see that a
  // refused radix resets it.
  e = 5;
  EXPECT_TRUE(std::isnan(rMantissaAndExponent(3.0, &e, 1)));
  EXPECT_EQ(e, 0);
  // The exponent pointer may be null when only the mantissa is wanted: 48 is 3 * 16.
  EXPECT_EQ(rMantissaAndExponent(48.0, nullptr, 16), 3.0);

  // Against glibc's exact decimal expansion (80 digits hold every mantissa here exactly, so
  // strtod rounds the true quotient, ties included).
  std::mt19937_64 rng(17);
  for (int i = 0; i < 5000; ++i) {
    real x;
    do {
      u64 bits = rng();
      std::memcpy(&x, &bits, sizeof x);
    } while (!std::isfinite(x) || x == 0);
    char ref[128];
    std::snprintf(ref, sizeof ref, "%.80e", x);
    // Ending the string at the 'e' lets strtod read the mantissa alone.
    char* exp_at = std::strchr(ref, 'e');
    const int ref_exp = std::atoi(exp_at + 1);
    *exp_at = 0;
    const real ref_m = std::strtod(ref, nullptr);
    ASSERT_EQ(rMantissaAndExponent(x, &e, 10), ref_m) << ref;
    ASSERT_EQ(e, ref_exp) << ref;
  }
}

TEST(NumberText, NewStringsCopyTheFormattedText) {
  struct Deleter {
    void operator()(void* p) { MemKill(&p); }
  };
  char* a = NewStringFromQlongA(-42, 10);
  wchar* w = NewStringFromDword(255, 16);
  char* r = NewStringFromRealA(123.0, 3, 10);
  wchar* rw = NewStringFromReal(0.0, 0, 10);
  // A refused radix still gives an allocated, empty string and not null, so it has to be released
  // like the others.
  char* bad = NewStringFromQwordA(5, 1);
  ASSERT_TRUE(a && w && r && rw && bad);
  EXPECT_STREQ(a, "-42");
  EXPECT_EQ(Narrow(w), "FF");
  EXPECT_STREQ(r, "123.");
  EXPECT_EQ(Narrow(rw), "0.00000000000000");
  EXPECT_STREQ(bad, "");
  // MemKill receives the address of the loop's own copy, so the named pointers keep their old
  // values and must not be used after this loop.
  for (void* p : {static_cast<void*>(a), static_cast<void*>(w), static_cast<void*>(r),
                  static_cast<void*>(rw), static_cast<void*>(bad)})
    MemKill(&p);
  // The longest 32-bit text: a sign, a one and 31 zeros.
  char* l = NewStringFromLongA(INT32_MIN, 2);
  wchar* q = NewStringFromQlong(INT64_MIN, 16);
  wchar* qw = NewStringFromQword(UINT64_MAX, 10);
  wchar* lw = NewStringFromLong(-7, 10);
  char* dw = NewStringFromDwordA(0, 7);
  char* qa = NewStringFromQwordA(8, 8);
  ASSERT_TRUE(l && q && qw && lw && dw && qa);
  EXPECT_STREQ(l, ("-1" + std::string(31, '0')).c_str());
  EXPECT_EQ(Narrow(q), "-8000000000000000");
  EXPECT_EQ(Narrow(qw), "18446744073709551615");
  EXPECT_EQ(Narrow(lw), "-7");
  EXPECT_STREQ(dw, "0");
  EXPECT_STREQ(qa, "10");
  for (void* p : {static_cast<void*>(l), static_cast<void*>(q), static_cast<void*>(qw),
                  static_cast<void*>(lw), static_cast<void*>(dw), static_cast<void*>(qa)})
    MemKill(&p);
}

}  // namespace runtime_numbers_number_text_test
