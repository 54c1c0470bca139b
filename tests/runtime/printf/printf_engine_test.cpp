// The printf engine: format language, arguments and the string entry points.
#include "runtime/printf/printf_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

#include "quor/memory.h"
#include "quor/printf.h"
#include "quor/reals.h"

namespace runtime_printf_printf_engine_test {

const char* const kNull = "<null>";

// The 8-bit engine's text, kNull for a null result.
std::string A(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The text belongs to the caller, so it is copied into a std::string before it is killed. A null
  // result becomes the marker kNull, which keeps "no result" distinct from an empty text when
  // results are compared.
  char* text = NewSprintfVaA(format, args);
  va_end(args);
  std::string s = text ? text : kNull;
  KillStringA(reinterpret_cast<void**>(&text));
  return s;
}

std::u16string W(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  char16_t* text = NewSprintfVa(format, args);
  va_end(args);
  std::u16string s = text ? text : u"<null>";
  KillString(reinterpret_cast<void**>(&text));
  return s;
}

std::string SnprintfFixed(const char* format, double x) {
  // The buffer starts large enough for the 4000 decimals asked for below and is then cut to the
  // count snprintf returns, which leaves out the terminator.
  std::string buf(8192, '\0');
  buf.resize(std::snprintf(buf.data(), buf.size(), format, x));
  return buf;
}

TEST(PrintfEngine, IntegersInDecimalWithoutPaddingOrOtherRadix) {
  EXPECT_EQ(A("%d", 42), "42");
  EXPECT_EQ(A("%5d|%-5d|%+d|% d|%05d", 42, 42, 42, 42, 42), "42|42|42|42|42");
  EXPECT_EQ(A("%x %X %o", 255, 255, 8), "255 255 8");
  // The value is reduced to its item size before printing: 300 - 256 = 44 as a signed byte, 70000
  // - 65536 = 4464 as a signed 16-bit item. Read as unsigned, -1 gives the largest value of the
  // size.
  EXPECT_EQ(A("%hhd %hhu %hd %hu", 300, -1, 70000, -1), "44 255 4464 65535");
  // A single l still means a 32-bit item, so -5 read as unsigned is 4294967296 - 5 = 4294967291.
  EXPECT_EQ(A("%d %u %ld %lu", INT_MIN, -1, -5, -5), "-2147483648 4294967295 -5 4294967291");
  const long long lowest = std::numeric_limits<long long>::min();
  // A digit in the size field is a power of two: the 3 in "%l3d" stands for 2^3 = 8 bytes, the
  // same item size as "ll".
  EXPECT_EQ(A("%lld|%jd|%zd|%td|%l3d|%llu", lowest, -1LL, 1LL << 40, -(1LL << 40), 7LL, -1LL),
            "-9223372036854775808|-1|1099511627776|-1099511627776|7|18446744073709551615");
}

TEST(PrintfEngine, IntegersThroughTheirAddress) {
  const int i32v = -123456;
  const unsigned long long u64v = 18446744073709551615ull;
  const signed char i8v = -5;
  const short i16v = -300;
  EXPECT_EQ(A("%&d", &i32v), "-123456");
  EXPECT_EQ(A("%&3u", &u64v), "18446744073709551615");
  // The address must be read with exactly the size named, or neighbouring bytes would enter the
  // value. Sizes 0, 1 and hh read one, two and one byte; the byte -5 taken as unsigned is 256 - 5
  // = 251.
  EXPECT_EQ(A("%&0d %&1d %&hhu", &i8v, &i16v, &i8v), "-5 -300 251");
  EXPECT_EQ(A("[%&d]%d", static_cast<int*>(nullptr), 9), "[]9");  // a null address prints nothing
}

TEST(PrintfEngine, UnacceptedItemSizesPrintNothingAndKeepTheArgumentsInStep) {
  // "%Lf" (size 10) takes nothing; by address the address is taken.
  EXPECT_EQ(A("%Lf%d", 7), "7");
  // There is no two-byte real, so the conversion consumes no argument and 7 is left for "%d". The
  // by-address forms below differ: a pointer was passed whatever the size, and it must be consumed
  // to reach the next value.
  EXPECT_EQ(A("%l1f%d", 7), "7");
  EXPECT_EQ(A("[%&4d]%d", static_cast<void*>(nullptr), 8), "[]8");
  EXPECT_EQ(A("[%&2Z][%&2Q]%d", nullptr, nullptr, 5), "[][]5");
  EXPECT_EQ(A("[%l2Z]%d", 6), "[]6");
}

TEST(PrintfEngine, PercentSignsAndInvalidOrReservedLetters) {
  EXPECT_EQ(A("100%%"), "100%");
  EXPECT_EQ(A("50%"), "50%");
  EXPECT_EQ(A("%5"), "%");
  // A format that ends inside a conversion prints the percent sign alone; the width and precision
  // already read are lost.
  EXPECT_EQ(A("a%5.2"), "a%");
  EXPECT_EQ(A("%y"), "%y");
  EXPECT_EQ(A("%5.2y"), "%y");
  EXPECT_EQ(A("%M%d", 3), "%M3");  // reserved letters take no argument
  EXPECT_EQ(A("%O %T %V %W"), "%O %T %V %W");
  // After a reserved letter a dimension suffix is still parsed, and the character echoed behind
  // the percent sign is then the last one read: "%M§2" gives "%2" and "%W§3§4" gives "%4".
  EXPECT_EQ(W(u"%W|%M\u00a72|%W\u00a73\u00a74x"), u"%W|%2|%4x");
  EXPECT_EQ(A("%7%"), "%");
}

TEST(PrintfEngine, StarFieldsTakeTheirArgumentsFirst) {
  // Integers ignore the width, yet its star must still take the 10. Otherwise "%*d" would print 10
  // and the last "%d" would print 42.
  EXPECT_EQ(A("%*d|%d", 10, 42, 43), "42|43");
  EXPECT_EQ(A("%*.*r|%d", 8, 2, 3.14159, 5), "    3.14|5");
  EXPECT_EQ(A("%*r", -8, 1.5), "1.500000");  // a negative width is no width
  EXPECT_EQ(A("%.*r", -3, 1.5), "1.500000");
  EXPECT_EQ(A("%*r", INT_MAX, 1.0).size(), 4096u);
  // The capped precision gives 4096 decimals, and "0." in front adds the other two characters.
  EXPECT_EQ(A("%.*r", INT_MAX, 0.5).size(), 2u + 4096u);
}

TEST(PrintfEngine, WidthAndPrecisionDigitsSaturate) {
  // These digit runs exceed any integer type, so the parser has to stop growing the number rather
  // than let it wrap to a small or negative one. The outcome is the same 4096 limit as for a star
  // argument.
  EXPECT_EQ(A("%999999999999999999999999999999r", 1.0).size(), 4096u);
  EXPECT_EQ(A("%.999999999999999999999999999999r", 0.5).size(), 2u + 4096u);
  EXPECT_EQ(A("%.4000r", 1.0 / 3.0), SnprintfFixed("%.4000f", 1.0 / 3.0));
}

TEST(PrintfEngine, LengthStoresTheCharactersProducedSoFar) {
  unsigned long long at_start = 99, later = 99, wide = 99;
  EXPECT_EQ(A("%nab%dc%&n", &at_start, 123, &later), "ab123c");
  EXPECT_EQ(at_start, 0u);
  EXPECT_EQ(later, 6u);
  // The count is in characters of the output, not bytes: one literal character plus two widened
  // ones make 3. Each byte 0xE9 is widened with its sign, which gives U+FFE9 and not U+00E9.
  EXPECT_EQ(W(u"\u00e9%s%n", "\xe9\xe9", &wide), u"\u00e9\uffe9\uffe9");
  EXPECT_EQ(wide, 3u);
  EXPECT_EQ(A("x%n%d", static_cast<void*>(nullptr), 4), "x4");  // no address, nothing stored
}

TEST(PrintfEngine, StringsInBothEngines) {
  EXPECT_EQ(A("[%s]%d", static_cast<char*>(nullptr), 1), "[]1");
  // Narrowing keeps the low byte, so U+00E9 and U+FFE9 both become 0xE9. "%Ls" names a size that
  // strings do not accept, hence it prints nothing and leaves 2 for "%d".
  EXPECT_EQ(A("%s|%&s|%ls|%Ls%d", "ab\xe9", "cd", u"w\u00e9\uffe9", 2), "ab\xe9|cd|w\xe9\xe9|2");
  // In the wide engine "%ls" still reads 8-bit text and "%S" reads 16-bit text. The 8-bit engine
  // treats "%S" as a pointer instead, as the last check of this test shows.
  EXPECT_EQ(W(u"%s|%ls|%S|%&S", "\xe9x", "y", u"\u20acz", u"q"), u"\uffe9x|y|\u20acz|q");
  EXPECT_EQ(W(u"[%S][%s]", static_cast<char16_t*>(nullptr), static_cast<char*>(nullptr)), u"[][]");
  EXPECT_EQ(A("%S|%S", static_cast<void*>(nullptr), reinterpret_cast<void*>(0x1F0)), "NULL|0x1F0");
}

TEST(PrintfEngine, CharactersAndPointers) {
  const char e9 = '\xe9';
  const char16_t wide_a = u'\u0141';  // only the low byte 0x41 is used
  EXPECT_EQ(A("%c%c%&c%&1c", 'a', 0x142, &e9, &wide_a),
            "aB\xe9"
            "A");
  // A zero character adds nothing to the text; stored as it is, it would end the result before the
  // bar.
  EXPECT_EQ(W(u"%c%&c%c|", 'a', &e9, 0), u"a\uffe9|");
  EXPECT_EQ(A("%p|%p|%p", nullptr, reinterpret_cast<void*>(~uintptr_t{0}),
              reinterpret_cast<void*>(0xABCDEF)),
            "NULL|INVALID|0xABCDEF");
  void* p = reinterpret_cast<void*>(0x1F0);
  EXPECT_EQ(W(u"%&p", &p), u"0x1F0");
}

TEST(PrintfEngine, RealConversionsDifferBetweenTheEngines) {
  // The wide engine changes to the exponent layout from ten upwards. The comparison uses the
  // signed value and not the magnitude, so -12345.678 counts as below ten and is printed in fixed
  // layout.
  EXPECT_EQ(W(u"%e|%e|%f|%e", 5.5, -12345.678, 2.675, 123.456),
            u"5.500000|-12345.678000|2.675000|1.23456e+2");
  // The 8-bit engine uses the exponent layout for all values here, but leaves the exponent out
  // when it is zero, as for 5.5. The default of six counts significant digits in this layout and
  // decimals in the fixed one.
  EXPECT_EQ(A("%e|%e|%e|%F|%e", 5.5, 0.5, -12345.678, 0.0, 123.456),
            "5.50000|5.00000e-1|-1.23457e+4|0.00000|1.23456e+2");
  EXPECT_EQ(A("%g|%G|%a|%A|%r", 2.675, 0.5, -1.25, 1e-10, 123.0),
            "2.675000|0.500000|-1.250000|0.000000|123.000000");
  const double d = 0.125;
  const float f = 0.375f;
  // By address the size decides what is read: four bytes for 2, eight for 3 or no size. By value a
  // float is promoted to double in a variable argument list, so "%l2g" must still fetch a double.
  EXPECT_EQ(A("%&f|%&2f|%&3g|%l2g", &d, &f, &d, 1.5), "1.25000e-1|3.75000e-1|0.125000|1.500000");
  EXPECT_EQ(A("%&E", 2.5), "2.50000");  // E without a suffix takes a double whatever the mark
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(A("%r|%E|%e", ___NAN, inf, -inf), "NaN|+INF|-INF");
  EXPECT_EQ(W(u"%r|%E|%e", ___NAN, inf, -inf), u"NaN|+INF|-INF");
}

TEST(PrintfEngine, ComplexAndRationalValues) {
  const Complex z{0.5, 0.25};
  const Qrat q{3, -4};
  EXPECT_EQ(A("%C|%Z|%&Z", Complex{1.5, -2}, Complex{3, 0}, &z),
            "1.500000 -2.000000*i|3.000000 +.000000*i|0.500000 +.250000*i");
  // The width applies to the whole pair, not to each part: the text has 12 characters and gets 13
  // blanks in front to reach 25.
  EXPECT_EQ(A("%25.2C", Complex{1, 1}), "             1.00 +1.00*i");
  EXPECT_EQ(A("%&C", Complex{2, 2}), "2.000000 +2.000000*i");  // the mark is not consulted
  EXPECT_EQ(A("%Q|%Q|%&Q", Qrat{3, 4}, Qrat{-3, 4}, &q), " 3 / 4|- 3 / 4|- 3 / 4");
  // A dimension suffix after "%Z" is consumed without effect, and the value is still taken
  // directly from the arguments. The fraction 10 / 20 is printed without being reduced.
  EXPECT_EQ(W(u"%Z\u00a72\u00a72|%Q", Complex{1, -1}, Qrat{10, 20}),
            u"1.000000 -1.000000*i| 10 / 20");
}

TEST(PrintfEngine, MatricesWithADimensionSuffix) {
  const double m[] = {1, 2, 3, 4, 5, 6};
  // The literal is split after each section sign because a hexadecimal escape takes in all digits
  // that follow, so "\xa72" would be read as one character. Values are stored by columns: with two
  // rows, 1 and 2 form the first column and 3 and 4 the second.
  EXPECT_EQ(A("%.1r\xa7"
              "2\xa7"
              "2",
              m),
            "\n1.0\t3.0\n2.0\t4.0");
  EXPECT_EQ(A("%r§2§3", m),  // UTF-8 section signs, as a source file here holds them
            "\n1.000000\t3.000000\t5.000000\n2.000000\t4.000000\t6.000000");
  // A single dimension gives the rows of a one-column matrix. Elements follow the scalar rules of
  // their engine, so precision 2 means two decimals here ("1.00") and two significant digits in
  // the 8-bit engine below ("1.0").
  EXPECT_EQ(W(u"%.2E\u00a72", m), u"\n1.00\n2.00");
  EXPECT_EQ(A("%.2E\xa7"
              "2",
              m),
            "\n1.0\n2.0");
  // A single dimension of 0 or 1, or 1 by 1, means a plain value passed directly rather than the
  // address of a matrix. A section sign without a digit after it is no suffix and stays in the
  // text.
  EXPECT_EQ(A("%E§1|%E§1§1|%E§0|%E§x", 12.5, 12.5, 12.5, 12.5),
            "1.25000e+1|1.25000e+1|1.25000e+1|1.25000e+1§x");
  const Complex z[] = {{1, 2}, {3, 4}};
  EXPECT_EQ(A("%.0C§1§2", z), "\n1 +2*i\t3 +4*i");
  // An empty matrix prints nothing, but its address is still consumed so that 3 reaches "%d".
  EXPECT_EQ(A("[%r§0§5]%d", m, 3), "[]3");
}

TEST(PrintfEngine, NullAndEmptyResults) {
  EXPECT_EQ(A(nullptr), kNull);
  EXPECT_EQ(A(""), kNull);
  // The rule looks at the text produced, not at the format: a format whose conversions all yield
  // nothing also gives null.
  EXPECT_EQ(A("%s%Lf", ""), kNull);
  EXPECT_EQ(W(nullptr), u"<null>");
  EXPECT_EQ(W(u"%n", static_cast<void*>(nullptr)), u"<null>");
}

TEST(PrintfEngine, LongPiecesAreNeitherCutNorOverrun) {
  // The 4096 limit holds for widths and precisions, not for text. Lengths of 5000 and 6000 show
  // that literals and strings pass it uncut.
  const std::string literal(5000, 'L');
  EXPECT_EQ(A(literal.c_str()), literal);
  const std::u16string wide_literal(5000, u'L');
  EXPECT_EQ(W(wide_literal.c_str()), wide_literal);
  const std::string bytes(5000, 'b');
  EXPECT_EQ(W(u"%s!", bytes.c_str()), std::u16string(5000, u'b') + u"!");
  const std::u16string units(3000, u'u');
  EXPECT_EQ(A("%ls%ls", units.c_str(), units.c_str()), std::string(6000, 'u'));
}

// A caller's list handed on twice: the engine reads a copy, so both texts are the same.
std::string FormatTwice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* first = NewSprintfVaA(format, args);
  // Where va_list is an array type, the callee works on the caller's own list. If the first call
  // read it directly, this one would start behind the last argument.
  char* second = NewSprintfVaA(format, args);
  va_end(args);
  std::string s = std::string(first ? first : kNull) + "/" + (second ? second : kNull);
  KillStringA(reinterpret_cast<void**>(&first));
  KillStringA(reinterpret_cast<void**>(&second));
  return s;
}

TEST(PrintfEngine, TheCallersArgumentListIsReadThroughACopy) {
  EXPECT_EQ(FormatTwice("%d %Q %r", 1, Qrat{2, 3}, 4.5), "1  2 / 3 4.500000/1  2 / 3 4.500000");
}

TEST(PrintfEngine, OneFormatOfEveryKindReadsEveryLaterArgument) {
  const int i32v = -7;
  // The two signs cancel, and the magnitude 9223372036854775808 is one more than a signed 64-bit
  // integer can hold, so it has to be handled as unsigned.
  const Qrat qmin{std::numeric_limits<i64>::min(), -1};
  const Complex zaddr{-0.25, 3};
  const double m[] = {1, 2, 3, 4};
  unsigned long long mid = 0, end = 0;
  // Integers, reals, structures and addresses are mixed on purpose. A conversion that takes one
  // argument too many, too few or of the wrong kind spoils the texts after it, so a new conversion
  // belongs in the middle of this list.
  const std::string text =
      A("a%hhd|%hd|%d|%lld|%u|%&d|%*d|%.*r|%e|%E|%f|%g|%C|%Z|%Q|%s|%ls|%c|%n|%p|%S|%&Q|%&Z|"
        "%.1r§2§2|%5.2r|%x|%l3u|%Lf%d|%M|%y|%%|end%n",
        300, 70000, INT_MIN, std::numeric_limits<long long>::min(), -1, &i32v, 12, 5, 3, 3.14159,
        123.456, 0.5, 2.675, 2.675, Complex{1.5, -2}, Complex{0.5, 0.25}, Qrat{-3, 4}, "abc",
        u"wide", 'Z', &mid, reinterpret_cast<void*>(0x1F0), static_cast<void*>(nullptr), &qmin,
        &zaddr, m, 1.005, 255, 18446744073709551615ull, 777, &end);
  const std::string head =
      "a44|4464|-2147483648|-9223372036854775808|4294967295|-7|5|3.142|1.23456e+2|5.00000e-1|"
      "2.67500|2.675000|1.500000 -2.000000*i|0.500000 +.250000*i|- 3 / 4|abc|wide|Z|";
  const std::string expected =
      head +
      "|0x1F0|NULL| 9223372036854775808 / 1|-0.250000 +3.000000*i|"
      "\n1.0\t3.0\n2.0\t4.0| 1.00|255|18446744073709551615|777|%M|%y|%|end";
  EXPECT_EQ(text, expected);
  // The first "%n" stands right behind the bar that ends head, so splitting the expected text
  // there checks the running count as well.
  EXPECT_EQ(mid, head.size());
  EXPECT_EQ(end, expected.size());
  // The fixed pieces against the C library's layout of the same values.
  EXPECT_EQ(SnprintfFixed("%.3f", 3.14159), "3.142");
  EXPECT_EQ(SnprintfFixed("%f", 2.675), "2.675000");
  EXPECT_EQ(SnprintfFixed("%5.2f", 1.005), " 1.00");
  EXPECT_EQ(SnprintfFixed("%.6e", 2.675).substr(0, 7), "2.67500");
}

TEST(PrintfEngine, TheWideEngineReadsEveryLaterArgumentToo) {
  unsigned long long mid = 0;
  const double row[] = {7, 8};
  const std::u16string text =
      W(u"%hhu|%hd|%lld|%*r|%e|%E|%C|%Q|%s|%ls|%S|%c%n|%p|%&d|%.0E\u00a71\u00a72|%d", -1, -2, -3LL,
        6, 1.5, 0.25, 123.0, Complex{0, -1}, Qrat{1, 2}, "n8", "l8", u"w16", 'c', &mid, nullptr,
        static_cast<int*>(nullptr), row, 99);
  EXPECT_EQ(text,
            u"255|-2|-3|1.500000|0.250000|1.23000e+2|0.000000 -1.000000*i| 1 / 2|n8|l8|w16|c|"
            u"NULL||\n7\t8|99");
  // The count covers the text up to and including "c"; the bar behind it is not yet produced.
  EXPECT_EQ(mid, 78u);
}

TEST(SprintfToBuffer, CutsToTheCapacity) {
  char buf[8] = "xxxxxxx";
  // The full text "1234-5678" has nine characters. Seven fit beside the terminator, and the result
  // is the number stored, unlike snprintf, which returns the length wanted.
  EXPECT_EQ(SprintfToBufferA(buf, sizeof buf, "%d-%d", 1234, 5678), 7u);
  EXPECT_STREQ(buf, "1234-56");
  EXPECT_EQ(SprintfToBufferA(buf, 1, "%d", 5), 0u);
  EXPECT_STREQ(buf, "");
  // The largest 64-bit capacity serves as "no limit", so the code must not add it to an address or
  // a count, where it would wrap.
  EXPECT_EQ(SprintfToBufferA(buf, ~0ull, "%s", "ok"), 2u);
  EXPECT_STREQ(buf, "ok");
  EXPECT_EQ(SprintfToBufferA(nullptr, 10, "%d", 5), 0u);
  buf[0] = 'z';
  EXPECT_EQ(SprintfToBufferA(buf, 0, "%d", 5), 0u);
  EXPECT_EQ(buf[0], 'z');
  char16_t wide[4];
  EXPECT_EQ(SprintfToBuffer(wide, 4, u"%s%r", "\xe9", 2.5), 3u);
  EXPECT_EQ(std::u16string(wide), u"\uffe92.");
  // Empty text still writes the terminator, which ends the earlier contents of the buffer.
  EXPECT_EQ(SprintfToBuffer(wide, 4, u""), 0u);
  EXPECT_EQ(wide[0], 0);
}

TEST(SprintfAppend, ExtendsTheHeldString) {
  char* held = nullptr;
  EXPECT_EQ(SprintfAppendA(nullptr, "%d", 1), nullptr);
  ASSERT_NE(SprintfAppendA(&held, "%d", 12), nullptr);
  EXPECT_STREQ(held, "12");
  char* same = held;
  EXPECT_EQ(SprintfAppendA(&held, "%s", ""), same);  // no text: nothing changes
  // The call may move the string and update held. EXPECT_EQ takes its operands by reference, so
  // the comparison sees held as it is after the call.
  EXPECT_EQ(SprintfAppendA(&held, "+%Q", Qrat{1, 2}), held);
  EXPECT_STREQ(held, "12+ 1 / 2");
  KillStringA(reinterpret_cast<void**>(&held));

  char16_t* wide = static_cast<char16_t*>(calloc(1, sizeof(char16_t)));  // held empty text
  ASSERT_NE(SprintfAppend(&wide, u"%S%c", u"ab", 'c'), nullptr);
  EXPECT_EQ(std::u16string(wide), u"abc");
  KillString(reinterpret_cast<void**>(&wide));
}

TEST(NewSprintf, BothWidths) {
  char* a = NewSprintfA("%s=%r", "x", 0.5);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "x=0.500000");
  KillStringA(reinterpret_cast<void**>(&a));
  EXPECT_EQ(NewSprintfA(""), nullptr);
  char16_t* w = NewSprintf(u"%e", 50.0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(w), u"5.00000e+1");
  KillString(reinterpret_cast<void**>(&w));
}

}  // namespace runtime_printf_printf_engine_test
