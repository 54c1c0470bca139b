/*
 * Checks the readers that turn narrow and wide text into integers and reals, down to the single
 * bits of their flag word. The strict integer readers work on the digits themselves, while the
 * plain ones read a real and round it, which gives other limits and flags for the same text. The
 * flag word carries options in and results out, so it has to be set before a call whose options
 * matter. Most tables run through ReadBoth, which holds the two widths to the same answer; the
 * reals are also compared with the C library, under a foreign locale as well.
 */
#include "quor/number_read.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "quor/reals.h"
#include "runtime/numbers/number_read.h"
#include "support/comma_locale.h"
#include "support/text_width_helpers.h"

namespace runtime_numbers_number_read_test {

using quor_test::CommaLocale;
using quor_test::Widen;

// An end position that none of these short texts can give, so an end left unwritten shows up in
// the comparison.
constexpr u64 kNoEnd = 0xDEADBEEF;
const real kInf = std::numeric_limits<real>::infinity();

// Runs a reader of both widths on the same text; the two must agree in value, flags and end.
template <class T, class FA, class FW>
T ReadBoth(const char* text, u32 options, u32* flags, u64* end, FA narrow, FW wide) {
  // The flag word is overwritten by the call, so each width starts from its own copy of the
  // options.
  u32 fa = options, fw = options;
  u64 ea = kNoEnd, ew = kNoEnd;
  const std::u16string wtext = text ? Widen(text) : std::u16string();
  const T va = narrow(text, &fa, &ea);
  const T vw = wide(text ? wtext.c_str() : nullptr, &fw, &ew);
  if constexpr (std::is_floating_point_v<T>) {
    // NaN compares unequal to itself; two NaNs count as agreement, while a NaN from one width only
    // still fails below.
    if (!(std::isnan(va) && std::isnan(vw))) {
      EXPECT_EQ(va, vw) << text;
    }
  } else {
    EXPECT_EQ(va, vw) << text;
  }
  EXPECT_EQ(fa, fw) << text;
  EXPECT_EQ(ea, ew) << text;
  *flags = fa;
  *end = ea;
  return va;
}

// One text for a strict reader: options go in through the flag word, and flags is the whole word
// afterwards, option bits included. The end is counted in characters from the start of the text.
struct StrictCase {
  const char* text;
  u32 options;
  u64 value;
  u32 flags;
  u64 end;
};

// The flag word bit for bit: signs, prefixes, overflow, trailing junk, empty and white text.
TEST(NumberRead, QwordStrictFlagsBitForBit) {
  // A reading that is too large gives UINT64_MAX - 1, while the text 18446744073709551615 still
  // reads as UINT64_MAX itself.
  const u64 kClamp = 0xFFFFFFFFFFFFFFFEull;
  // Bits add up as the value outgrows one integer type after another: 2147483648 sets 0x1000,
  // 4294967296 adds 0x10000, 18446744073709551615 adds 0x4000, and one more adds 0x40000 with the
  // overflow bit 0x100. Option 1 admits the prefixes; without it "0x1F" is a 0 followed by junk at
  // index 1. Option 2 keeps the low 64 bits instead of clamping: 25000000000000000000 - 2^64 =
  // 6553255926290448384. White space after the number is passed over, so "  +42  " ends at 7 and
  // "12 34" at 3, where the junk starts.
  const StrictCase cases[] = {
      {"  +42  ", 0, 42, 0, 7},
      {"12abc", 0, 12, 0x20, 2},
      {"12 34", 0, 12, 0x20, 3},
      {"\t7\n", 0, 7, 0, 3},
      {"", 0, 0, 0x10, 0},
      {"   ", 0, 0, 0x10, 0},
      {"+", 0, 0, 0x10, 1},
      {"- 5", 0, 0, 0x30, 2},
      {"abc", 0, 0, 0x30, 0},
      {"0x1F", 1, 31, 0x1, 4},
      {"0XfF", 1, 255, 0x1, 4},
      {"0b101", 1, 5, 0x1, 5},
      {"0o17", 1, 15, 0x1, 4},
      {"0", 1, 0, 0x1, 1},
      {"0b2", 1, 0, 0x31, 2},
      {"0x", 1, 0, 0x11, 2},
      {"0x1F", 0, 0, 0x20, 1},
      {"0o8", 1, 0, 0x31, 2},
      {"4294967296", 0, 4294967296ull, 0x11000, 10},
      {"2147483648", 0, 2147483648ull, 0x1000, 10},
      {"18446744073709551615", 0, UINT64_MAX, 0x15000, 20},
      {"18446744073709551616", 0, kClamp, 0x55100, 20},
      {"25000000000000000000", 0, kClamp, 0x55100, 20},
      {"18446744073709551616", 2, 0, 0x55102, 20},
      {"25000000000000000000", 2, 6553255926290448384ull, 0x55102, 20},
      {"0xFFFFFFFFFFFFFFFFF", 1, kClamp, 0x55101, 19},
      // A negative number does not fit an unsigned type.
      {"-5", 0, 0, 0x80200, 2},
      {"+-5", 0, 0, 0x80200, 3},
      {"-5", 2, 0, 0x80202, 2},
      {"-25000000000000000000", 0, 0, 0x80200, 21},
      {"-0x10", 1, 0, 0x80201, 5},
      {"-0", 0, 0, 0, 2},
      {"-", 0, 0, 0x10, 1},
  };
  for (const StrictCase& c : cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    const u64 v =
        ReadBoth<u64>(c.text, c.options, &flags, &end, StringToQwordStrictA, StringToQwordStrict);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(end, c.end);
  }
  u32 flags = 0x33;
  // A null text sets the word to NUM_UNDEFINED alone: the option bits that went in are lost,
  // unlike with an empty text. Both output pointers may be null.
  EXPECT_EQ(StringToQwordStrictA(nullptr, &flags, nullptr), 0u);
  EXPECT_EQ(flags, u32{NUM_UNDEFINED});
  EXPECT_EQ(StringToQwordStrictA("77", nullptr, nullptr), 77u);
}

// Shared by the 32-bit readers and the signed 64-bit one, since an i64 holds every value expected
// of them. There is no end here; ReadBoth only checks that both widths stop at the same place.
struct Strict32Case {
  const char* text;
  u32 options;
  i64 value;
  u32 flags;
};

TEST(NumberRead, NarrowerStrictReaders) {
  // Here the clamp is 0xFFFFFFFF itself, so only the flags tell 4294967296 from 4294967295. A
  // negative number fits neither unsigned width and sets 0x20000 and 0x80000 together. Option 2
  // keeps the low 32 bits of a value that is too large, 0 for 4294967296, but does not let a
  // negative one through.
  const Strict32Case dword_cases[] = {
      {"4294967295", 0, 4294967295ll, 0x1000},
      {"4294967296", 0, 0xFFFFFFFFll, 0x11100},
      {"4294967296", 2, 0, 0x11102},
      {"99999999999999999999", 0, 0xFFFFFFFFll, 0x55100},
      {"-1", 0, 0, 0xA0200},
      {"-1", 2, 0, 0xA0202},
      {"-4294967296", 0, 0, 0xA0200},
      {"0x20", 1, 32, 0x1},
  };
  for (const Strict32Case& c : dword_cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    const u32 v =
        ReadBoth<u32>(c.text, c.options, &flags, &end, StringToDwordStrictA, StringToDwordStrict);
    EXPECT_EQ(v, static_cast<u32>(c.value));
    EXPECT_EQ(flags, c.flags);
  }
  // INT32_MIN is read exactly, yet everything below it clamps to -INT32_MAX, one higher. With
  // option 2 the low 32 bits are kept: 3000000000 becomes 3000000000 - 2^32 = -1294967296.
  const Strict32Case long_cases[] = {
      {"-5", 0, -5, 0},
      {"2147483647", 0, INT32_MAX, 0},
      {"-2147483648", 0, INT32_MIN, 0},
      {"2147483648", 0, INT32_MAX, 0x1100},
      {"-2147483649", 0, -INT32_MAX, 0x1100},
      {"3000000000", 0, INT32_MAX, 0x1100},
      {"-3000000000", 0, -INT32_MAX, 0x1100},
      {"3000000000", 2, static_cast<i32>(3000000000u), 0x1102},
      {"99999999999999999999", 0, INT32_MAX, 0x55100},
      {"-99999999999999999999", 0, -INT32_MAX, 0x55100},
      {"12abc", 0, 12, 0x20},
  };
  for (const Strict32Case& c : long_cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    const i32 v =
        ReadBoth<i32>(c.text, c.options, &flags, &end, StringToLongStrictA, StringToLongStrict);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(flags, c.flags);
  }
  // The same rule in 64 bits: -2^63 is exact, one less clamps to -INT64_MAX. Option 2 turns 2^63
  // into the value with the same bits, INT64_MIN.
  const Strict32Case qlong_cases[] = {
      {"-5", 0, -5, 0},
      {"-2147483648", 0, INT32_MIN, 0x1000},
      {"9223372036854775807", 0, INT64_MAX, 0x11000},
      {"-9223372036854775808", 0, INT64_MIN, 0x11000},
      {"9223372036854775808", 0, INT64_MAX, 0x15100},
      {"-9223372036854775809", 0, -INT64_MAX, 0x15100},
      {"9223372036854775808", 2, INT64_MIN, 0x15102},
      {"-0x7FFFFFFFFFFFFFFF", 1, -INT64_MAX, 0x11001},
  };
  for (const Strict32Case& c : qlong_cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    const i64 v =
        ReadBoth<i64>(c.text, c.options, &flags, &end, StringToQlongStrictA, StringToQlongStrict);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(flags, c.flags);
  }
}

// A NaN in value means that the reading has to be NaN, as it could not be compared for equality.
struct RealCase {
  const char* text;
  real value;  // NaN: the undefined real
  u32 flags;
  u64 end;
};

// Random texts of every form a real can take, read by the library and by the C library's
// strtod_l in the C locale: the same value to the last bit and the same count of characters.
// Long mantissas and exponents near the ends of the range test the rounding.
TEST(NumberRead, RealsAgreeWithTheCLibraryReader) {
  // The C locale is passed explicitly, so that the reference keeps its decimal point whatever
  // locale the process runs in.
  const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c_locale, static_cast<locale_t>(0));
  // A fixed seed gives the same 40000 texts in each run, so a failure can be repeated.
  std::mt19937_64 random(20261212);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<u64>(n)); };
  // May return no digits at all, which is how texts such as ".5", "3." or a lone "-" come about.
  auto digits = [&](int most) {
    std::string text;
    for (int n = pick(most + 1); n > 0; --n) text += static_cast<char>('0' + pick(10));
    return text;
  };
  const char* const odd[] = {"inf", "-infinity", "nan", "0x1p-3", "0X1.8P1", "+7", "-",
                             ".",   "e5",        "1e",  "1e+",    "--1",     "0x"};
  // The empty tail is listed three times to be drawn more often. Tails like "e" and "e-" look like
  // the start of an exponent; without digits behind them the number has to end before the "e".
  const char* const tails[] = {"", "", "", " ", "x", "e", ".", ",5", "e-", "\t9"};
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    if (pick(20) == 0) {
      text = odd[pick(sizeof odd / sizeof odd[0])];
    } else {
      text = pick(3) == 0 ? "-" : "";
      // Up to 40 digits, far more than the 17 or so that a double can tell apart, so the last bit
      // depends on correct rounding.
      text += digits(pick(4) == 0 ? 40 : 8);
      if (pick(2)) text += "." + digits(pick(4) == 0 ? 40 : 8);
      if (pick(2)) {
        text += pick(2) ? "e" : "E";
        if (pick(2)) text += pick(2) ? "-" : "+";
        // Exponents up to 419 go past both ends of the double range, to infinity and to zero.
        text += std::to_string(pick(3) == 0 ? pick(420) : pick(20));
      }
    }
    text += tails[pick(sizeof tails / sizeof tails[0])];
    SCOPED_TRACE(text);
    char* stop = nullptr;
    const real expected = strtod_l(text.c_str(), &stop, c_locale);
    const u64 expected_end = static_cast<u64>(stop - text.c_str());
    u32 flags = 0;
    u64 end = kNoEnd;
    const real got = StringToRealA(text.c_str(), &flags, &end, 10);
    // The reader of data lines, which knows where the line ends, reads the same.
    real within = 0;
    u64 within_used = 0;
    // Takes the end of the text as a pointer instead of relying on a closing zero.
    const bool read_within =
        quor::ReadRealWithin(text.c_str(), text.c_str() + text.size(), &within, &within_used);
    // strtod_l leaves stop at the start when it finds no number. The library may report another
    // end then, 1 for " +" for instance, so only the refusal is compared.
    if (expected_end == 0) {
      EXPECT_NE(flags & NUM_UNDEFINED, 0u);
      EXPECT_FALSE(read_within);
      continue;
    }
    ASSERT_EQ(end, expected_end);
    ASSERT_TRUE(read_within);
    ASSERT_EQ(within_used, expected_end);
    for (const real value : {got, within}) {
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(value));
      } else {
        // Comparing the bytes also tells -0.0 from 0.0, which == would not. NaNs are kept out
        // because their bits may differ.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
      }
    }
  }
  freelocale(c_locale);
}

TEST(NumberRead, Reals) {
  // Unlike the strict integer readers, this one stops right behind the number: "1.5 " ends at 3
  // and its blank counts as an illegal character. Too large a number gives infinity with 0x100,
  // the text "inf" gives infinity without a flag, and "1e-400" becomes 0 without one.
  const RealCase cases[] = {
      {"1.5e3xyz", 1500, 0x20, 5}, {"1.5 ", 1.5, 0x20, 3},
      {"  -2.5", -2.5, 0, 6},      {"  ", ___NAN, 0x10, 0},
      {"", ___NAN, 0x10, 0},       {"abc", ___NAN, 0x30, 0},
      {" +", ___NAN, 0x30, 1},     {"1e999", kInf, 0x100, 5},
      {"-1e999", -kInf, 0x100, 6}, {"inf", kInf, 0, 3},
      {"1e-400", 0, 0, 6},         {"0x1p3", 8, 0, 5},
      {".5", 0.5, 0, 2},           {"1,5", 1, 0x20, 1},
      {"1e-300", 1e-300, 0, 6},    {"4.9406564584124654e-324", 4.9406564584124654e-324, 0, 23},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    // The two widths get different last arguments, 10 and 7, and still have to agree: that
    // argument must not change the reading.
    const real v = ReadBoth<real>(
        c.text, 0, &flags, &end,
        [](const char* t, u32* f, u64* e) { return StringToRealA(t, f, e, 10); },
        [](const wchar* t, u32* f, u64* e) { return StringToReal(t, f, e, 7); });
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(v));
    else
      EXPECT_EQ(v, c.value);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(end, c.end);
  }
  u32 flags = NUM_OPT_RADIX_PREFIX | NUM_OPT_KEEP_ON_OVERFLOW;
  EXPECT_EQ(StringToRealA("2x", &flags, nullptr, 10), 2.0);
  EXPECT_EQ(flags, 0x23u);  // the options come back unchanged
  flags = 0x3;
  // A null text reads as 0.0, not as NaN like an empty one, and drops the options.
  EXPECT_EQ(StringToRealA(nullptr, &flags, nullptr, 10), 0.0);
  EXPECT_EQ(flags, u32{NUM_UNDEFINED});
  // A wide unit beyond ASCII ends the number.
  u64 end = 0;
  EXPECT_EQ(StringToReal(u"1.5\u00B5s", &flags, &end, 10), 1.5);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(flags, u32{NUM_ILLEGALCHAR});
  EXPECT_TRUE(std::isnan(StringToRealA("nan", nullptr, nullptr, 10)));
}

TEST(NumberRead, ReadersIgnoreTheUsersLocale) {
  const locale_t comma = CommaLocale();
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed (e.g. de_DE.UTF-8)";
  // From here until the old locale is back, results are only collected. The checks come
  // afterwards, so none of them runs under the comma locale.
  const locale_t old = uselocale(comma);
  // The locale is really in force for the C library here.
  const real strtod_reading = std::strtod("1,5", nullptr);
  u32 flags = 0;
  u64 end = 0;
  const real dot = StringToRealA("1.5", &flags, &end, 10);
  const u32 dot_flags = flags;
  const u64 dot_end = end;
  const real with_comma = StringToRealA("1,5", &flags, &end, 10);
  const u32 comma_flags = flags;
  const real wide = StringToReal(u"2.25e1", nullptr, nullptr, 10);
  const i32 rounded = StringToLongA("-2.5", nullptr, nullptr, 10);
  u64 count_end = 0;
  const u64 count = NumberOfRealItemsInStringA("1.5 2.5", &count_end);
  // The thread has to leave the comma locale before it is freed; freeing a locale still in use is
  // undefined.
  uselocale(old);
  freelocale(comma);

  // Proves that the comma was in force: in a locale with a decimal point strtod would have stopped
  // at 1.
  EXPECT_EQ(strtod_reading, 1.5);
  EXPECT_EQ(dot, 1.5);
  EXPECT_EQ(dot_flags, 0u);
  EXPECT_EQ(dot_end, 3u);
  EXPECT_EQ(with_comma, 1.0);
  EXPECT_EQ(comma_flags, u32{NUM_ILLEGALCHAR});
  EXPECT_EQ(wide, 22.5);
  EXPECT_EQ(rounded, -3);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(count_end, 7u);
}

struct PlainCase {
  const char* text;
  i64 value;
  u32 flags;
};

TEST(NumberRead, PlainIntegerReadersRoundAReal) {
  // The text is read as a real first, and that sets these readers apart from the strict ones: 2.5
  // rounds away from zero to 3, junk after a number raises no flag, and 4294967295 already clamps
  // to 4294967294. "FF" is refused although the narrow reader gets 16 as its last argument, so
  // that argument does not make it read hexadecimal.
  const PlainCase dword_cases[] = {
      {"2.5", 3, 0x40}, {"-1", 0, 0x20200}, {"4294967295", 4294967294ll, 0x10100},
      {"12abc", 12, 0}, {"FF", 0, 0x30},    {"nan", 0, 0x20200},
      {"-0", 0, 0},     {"7", 7, 0},        {"", 0, 0x10},
  };
  for (const PlainCase& c : dword_cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    const u32 v = ReadBoth<u32>(
        c.text, 0, &flags, &end,
        [](const char* t, u32* f, u64* e) { return StringToDwordA(t, f, e, 16); },
        [](const wchar* t, u32* f, u64* e) { return StringToDword(t, f, e, 10); });
    EXPECT_EQ(v, static_cast<u32>(c.value));
    EXPECT_EQ(flags, c.flags);
  }
  // A clamp at the lower end has bits of its own here, 0x2200, where the strict reader gives
  // 0x1100 for both signs.
  const PlainCase long_cases[] = {{"-2.5", -3, 0x40},
                                  {"-3e9", -INT32_MAX, 0x2200},
                                  {"inf", INT32_MAX, 0x1100},
                                  {"12.0", 12, 0}};
  for (const PlainCase& c : long_cases) {
    SCOPED_TRACE(c.text);
    u32 flags;
    u64 end;
    const i32 v = ReadBoth<i32>(
        c.text, 0, &flags, &end,
        [](const char* t, u32* f, u64* e) { return StringToLongA(t, f, e, 10); },
        [](const wchar* t, u32* f, u64* e) { return StringToLong(t, f, e, 10); });
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(flags, c.flags);
  }
  u32 flags = 0;
  // The value is exact, but it lies where doubles are too far apart to hold every integer, which
  // NUM_PRECISIONLIM reports.
  EXPECT_EQ(StringToQwordA("1e17", &flags, nullptr, 10), 100000000000000000ull);
  EXPECT_EQ(flags, u32{NUM_PRECISIONLIM});
  EXPECT_EQ(StringToQlong(u"-1e17", &flags, nullptr, 10), -100000000000000000ll);
  EXPECT_EQ(flags, u32{NUM_PRECISIONLIM});
  // "nan" counts as a readable real and rounds to the marker INT64_MIN; text that is no number,
  // like "x" further down, gives 0 instead.
  EXPECT_EQ(StringToQlongA("nan", &flags, nullptr, 10), INT64_MIN);
  EXPECT_EQ(flags, u32{NUM_UNDEFINED});
  // The reading's options come back with an undefined reading, not with a good one.
  flags = 0x3;
  EXPECT_EQ(StringToQlongA("x", &flags, nullptr, 10), 0);
  EXPECT_EQ(flags, 0x33u);
  flags = 0x3;
  EXPECT_EQ(StringToQwordA("5", &flags, nullptr, 10), 5u);
  EXPECT_EQ(flags, 0u);
  flags = 0;
  u64 end = kNoEnd;
  EXPECT_EQ(StringToDwordA(nullptr, &flags, &end, 10), 0u);
  EXPECT_EQ(flags, u32{NUM_UNDEFINED});
}

struct RoundCase {
  real x;
  i64 value;
  u32 flags;
};

TEST(NumberRead, RoundingToIntegerTypes) {
  const real nan = ___NAN;
  // 2^52 - 0.5 is the last double with a fraction. The 64-bit rounding already treats it as
  // precision-limited: it is cut to 4503599627370495 with 0x400, whereas 4503599627370494.5 is
  // rounded up to the same integer with 0x40.
  const real two52h = 4503599627370495.5, two63 = 9223372036854775808.0;
  // The clamp starts where rounding would reach 4294967295: 4294967294.5 is out of range,
  // 4294967294.4 rounds to the same result with only the fraction flag. NaN is flagged like a
  // negative number, while -0.0 is a plain 0.
  const RoundCase dword_cases[] = {
      {nan, 0, 0x20200},
      {-1, 0, 0x20200},
      {-0.0, 0, 0},
      {-kInf, 0, 0x20200},
      {kInf, 4294967294ll, 0x10100},
      {4294967294.5, 4294967294ll, 0x10100},
      {4294967294.4, 4294967294ll, 0x40},
      {2.5, 3, 0x40},
      {2.0, 2, 0},
      {0.49, 0, 0x40},
  };
  for (const RoundCase& c : dword_cases) {
    // Starting with bits set shows that the call replaces the whole word instead of adding to it.
    u32 flags = 0xFFFF;
    EXPECT_EQ(uRealRoundToDword(c.x, &flags), static_cast<u32>(c.value)) << c.x;
    EXPECT_EQ(flags, c.flags) << c.x;
  }
  // NaN gives 0 with the undefined bit here, not the out-of-range bits of the unsigned rounding.
  // The lowest result is -INT32_MAX: -2147483647.5 is already clamped, -2147483647.4 is not.
  const RoundCase long_cases[] = {
      {nan, 0, 0x10},
      {-2.5, -3, 0x40},
      {2147483647.5, INT32_MAX, 0x1100},
      {-2147483647.5, -INT32_MAX, 0x2200},
      {-2147483647.4, -INT32_MAX, 0x40},
      {-kInf, -INT32_MAX, 0x2200},
      {-0.0, 0, 0},
  };
  for (const RoundCase& c : long_cases) {
    u32 flags = 0xFFFF;
    EXPECT_EQ(iRealRoundToLong(c.x, &flags), c.value) << c.x;
    EXPECT_EQ(flags, c.flags) << c.x;
  }
  // NaN of either sign gives the marker no number gives; everything beyond the range, the
  // infinities included, clamps to INT64_MAX of its sign.
  const RoundCase qlong_cases[] = {
      {nan, INT64_MIN, NUM_UNDEFINED},
      {-nan, INT64_MIN, NUM_UNDEFINED},
      {std::numeric_limits<real>::quiet_NaN(), INT64_MIN, NUM_UNDEFINED},
      {1e17, 100000000000000000ll, 0x400},
      {-1e17, -100000000000000000ll, 0x400},
      {two63, INT64_MAX, 0x4100},
      {-two63, -INT64_MAX, 0x8200},
      {kInf, INT64_MAX, 0x4100},
      {-kInf, -INT64_MAX, 0x8200},
      {1e300, INT64_MAX, 0x4100},
      {-1e300, -INT64_MAX, 0x8200},
      {9223372036854774784.0, 9223372036854774784ll, 0x400},  // the last double below 2^63
      {-9223372036854774784.0, -9223372036854774784ll, 0x400},
      {two52h, 4503599627370495ll, 0x400},
      {-2.5, -3, 0x40},
      {4503599627370494.5, 4503599627370495ll, 0x40},
  };
  for (const RoundCase& c : qlong_cases) {
    u32 flags = 0xFFFF;
    EXPECT_EQ(iRealRoundToQlong(c.x, &flags), c.value) << c.x;
    EXPECT_EQ(flags, c.flags) << c.x;
  }
  // Needs a table type of its own, as an i64 cannot hold the upper half of the u64 range.
  // 18446744073709549568 is 2^64 - 2048, the last double below 2^64, and passes unclamped.
  struct {
    real x;
    u64 value;
    u32 flags;
  } qword_cases[] = {
      {nan, 0, 0x80200},
      {-1, 0, 0x80200},
      {18446744073709551616.0, 0xFFFFFFFFFFFFFFFEull, 0x40100},
      {kInf, 0xFFFFFFFFFFFFFFFEull, 0x40100},
      {18446744073709549568.0, 18446744073709549568ull, 0x400},
      {1e17, 100000000000000000ull, 0x400},
      {two52h, 4503599627370495ull, 0x400},
      {1.5, 2, 0x40},
  };
  for (const auto& c : qword_cases) {
    u32 flags = 0xFFFF;
    EXPECT_EQ(uRealRoundToQword(c.x, &flags), c.value) << c.x;
    EXPECT_EQ(flags, c.flags) << c.x;
  }
  EXPECT_EQ(uRealRoundToDword(7.4, nullptr), 7u);
}

TEST(NumberRead, LimitTests) {
  u32 v32 = 0;
  // The value is stored although it lies above the limit, so the caller must look at the result
  // before using it.
  EXPECT_EQ(StringTestForDwordA("150", 0, 100, &v32), u32{NUM_ABOVELIMIT});
  EXPECT_EQ(v32, 150u);
  EXPECT_EQ(StringTestForDword(u"abc", 0, 100, &v32), 0x30u);
  EXPECT_EQ(StringTestForDwordA("50", 0, 100, nullptr), 0u);
  // The reading clamps to 0, which is below 5, but the out-of-range flags alone come back.
  EXPECT_EQ(StringTestForDwordA("-1", 5, 100, &v32), 0x20200u);  // no limit bit on top
  i32 l = 0;
  EXPECT_EQ(StringTestForLongA("-5", 0, 10, &l), u32{NUM_BELOWLIMIT});
  EXPECT_EQ(l, -5);
  // 2.5 rounds to 3 and lies within the limits, so a result other than 0 does not by itself mean
  // that the value was out of bounds.
  EXPECT_EQ(StringTestForLong(u"2.5", 0, 10, &l), u32{NUM_FRACTIONAL});
  u64 q = 0;
  EXPECT_EQ(StringTestForQwordA("-1", 0, 10, &q), 0x80200u);
  EXPECT_EQ(StringTestForQword(u"11", 0, 10, &q), u32{NUM_ABOVELIMIT});
  EXPECT_EQ(q, 11u);
  i64 ql = 0;
  EXPECT_EQ(StringTestForQlongA("-11", -10, 10, &ql), u32{NUM_BELOWLIMIT});
  // The precision flag does not stop the limit test, so both bits come back together.
  EXPECT_EQ(StringTestForQlong(u"1e17", 0, 10, &ql), u32{NUM_PRECISIONLIM | NUM_ABOVELIMIT});
  real r = 0;
  EXPECT_EQ(StringTestForRealA("2.5", 0, 1, &r), u32{NUM_ABOVELIMIT});
  EXPECT_EQ(r, 2.5);
  EXPECT_EQ(StringTestForReal(u"-2.5", 0, 1, &r), u32{NUM_BELOWLIMIT});
  // 1.5 is above the limit of 1, yet the blank behind it brings the illegal character flag and no
  // limit bit.
  EXPECT_EQ(StringTestForRealA("1.5 ", 0, 1, &r), u32{NUM_ILLEGALCHAR});
}

// Counting stops at the first thing that is no number, and the end is the place right behind the
// last number counted: in "1 2.5 -3e2 x" that is 10, before the blank. Without any number it is 0,
// even when there is white space to pass over.
TEST(NumberRead, CountOfRealItems) {
  struct {
    const char* text;
    u64 count;
    u64 end;
  } cases[] = {
      {"1 2.5 -3e2 x", 3, 10}, {"1,2", 1, 1}, {"", 0, 0}, {"  ", 0, 0}, {" 4\t5\n", 2, 4},
  };
  for (const auto& c : cases) {
    u64 end = kNoEnd;
    EXPECT_EQ(NumberOfRealItemsInStringA(c.text, &end), c.count) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
    end = kNoEnd;
    EXPECT_EQ(NumberOfRealItemsInString(Widen(c.text).c_str(), &end), c.count) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  u64 end = kNoEnd;
  EXPECT_EQ(NumberOfRealItemsInStringA(nullptr, &end), 0u);
  EXPECT_EQ(end, 0u);
}

}  // namespace runtime_numbers_number_read_test
