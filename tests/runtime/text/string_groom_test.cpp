// Text clean-up in place, in both widths.
#include <gtest/gtest.h>

#include "string_test_api.h"

namespace runtime_text_string_groom_test {

using namespace string_test;

template <class C>
class StringCleanup : public ::testing::Test {};
// Each typed test runs once per character type in Widths. Api<C> selects the functions of that
// width and T<C> builds the text in it, so one table of cases serves both.
TYPED_TEST_SUITE(StringCleanup, Widths);

// Runs one in-place operation on a copy of the text and gives back the text left.
template <class C, class Op>
std::basic_string<C> InPlace(const std::string& text, Op op) {
  auto s = T<C>(text);
  const C* result = op(s.data());
  // The operation must return the address it was given. Leading characters are removed by moving
  // the rest down, not by returning a later address.
  EXPECT_EQ(result, s.data());
  // The copy ends at the terminator. The string s still has its old length and would bring along
  // what lies behind the shortened text.
  return std::basic_string<C>(s.c_str());
}

TYPED_TEST(StringCleanup, Flags) {
  using C = TypeParam;
  using A = Api<C>;
  const std::string sample = "  a  \tb  ";
  // With no flags, white space at both ends goes and each inner run becomes one blank. Tabs and
  // other controls count as white unless kept: in "\x01x\x02y\x1F" the middle one turns into a
  // blank and the outer ones are trimmed. KEEP_BLANK_RUNS still turns the tab into a blank, which
  // gives three between a and b. If both case flags are set, upper case wins.
  const struct {
    std::string in;
    u32 flags;
    std::string out;
  } cases[] = {
      {sample, 0, "a b"},
      {sample, GROOM_KEEP_LEADING_WHITE, " a b"},
      {sample, GROOM_KEEP_TRAILING_WHITE, "a b "},
      {sample, GROOM_KEEP_BLANK_RUNS, "a   b"},
      {sample, GROOM_KEEP_TAB, "a \tb"},
      {sample, GROOM_NOTHING, sample},
      {"ab c", GROOM_UPPER_CASE, "AB C"},
      {"ab C", GROOM_UPPER_CASE | GROOM_LOWER_CASE, "AB C"},
      {"Ab C", GROOM_LOWER_CASE, "ab c"},
      {"\x01x\x02y\x1F", 0, "x y"},
      {"a\x01"
       "b",
       GROOM_KEEP_CONTROLS,
       "a\x01"
       "b"},
      {"a\r\nb\tc", GROOM_KEEP_CR, "a\r b c"},
      {"a\r\nb\tc", GROOM_KEEP_LF, "a \nb c"},
      {"a\r\nb\tc", GROOM_KEEP_CONTROLS, "a\r\nb\tc"},
      {"   ", 0, ""},
      {"", 0, ""},
      // All of leading white, runs and controls kept: only the trailing white goes.
      {"  a\x01  b \t ", GROOM_KEEP_LEADING_WHITE | GROOM_KEEP_BLANK_RUNS | GROOM_KEEP_CONTROLS,
       "  a\x01  b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InPlace<C>(c.in, [&](C* s) { return A::Groom(s, c.flags); }), T<C>(c.out))
        << "flags " << c.flags << " on '" << c.in << "'";
  EXPECT_EQ(A::Groom(nullptr, 0), nullptr);
}

// UTF-8 and Latin-1 text is left alone by grooming and trimming ("µs", "°C", accented names).
TYPED_TEST(StringCleanup, HighCharactersSurvive) {
  using C = TypeParam;
  using A = Api<C>;
  // Where char is signed, these bytes are negative, and a plain "below blank" test would take them
  // for controls. The case 0xA0 shows that a no-break space is not treated as white either.
  const struct {
    std::string in, out;
  } cases[] = {
      {"  \xC2\xB5s ", "\xC2\xB5s"},
      {"\t20 \xC2\xB0"
       "C  ",
       "20 \xC2\xB0"
       "C"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xC3\xA9t\xC3\xA9  \xE9", "\xC3\xA9t\xC3\xA9 \xE9"},
      {"/data/r\xC3\xA9sultat.sdf", "/data/r\xC3\xA9sultat.sdf"},
      {"\xB5s", "\xB5s"},
      {"\xA0", "\xA0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InPlace<C>(c.in, [&](C* s) { return A::Groom(s, 0); }), T<C>(c.out)) << c.in;
  EXPECT_EQ(InPlace<C>(" caf\xC3\xA9 ", [&](C* s) { return A::Groom(s, GROOM_UPPER_CASE); }),
            T<C>("CAF\xC3\xA9"));
}

TEST(StringGroomBit7, ClearsTheHighBitIn8BitTextOnly) {
  char s[] = "x\xE9y";
  // 0xE9 without its top bit is 0x69, the letter i.
  EXPECT_STREQ(StringGroomA(s, GROOM_CLEAR_BIT7), "xiy");
  // The one byte that would clear to 0 must not end the text there.
  char cut[] = "a\xC3\x80 b\x80";
  // 0xC3 becomes C, and 0x80 would become 0 but turns into a blank. Together with the real blank
  // that makes two, both kept by the flag, while the one at the end is trimmed.
  EXPECT_STREQ(StringGroomA(cut, GROOM_CLEAR_BIT7 | GROOM_KEEP_BLANK_RUNS), "aC  b");
  char squeezed[] = "a\x80\x80 b";
  EXPECT_STREQ(StringGroomA(squeezed, GROOM_CLEAR_BIT7), "a b");
  char16_t w[] = u"x\u00E9y";
  EXPECT_EQ(std::u16string(StringGroom(w, GROOM_CLEAR_BIT7)), u"x\u00E9y");
}

TYPED_TEST(StringCleanup, Escapes) {
  using C = TypeParam;
  using A = Api<C>;
  // Each result is at most as long as its source, which lets the text be rewritten in place.
  // Digits are taken while they fit the base and the maximum count: in "\18" the 8 is not octal,
  // so the code is 1 and the 8 stays. A backslash before a character with no meaning, or at the
  // end, is dropped.
  const struct {
    std::string in, out;
  } cases[] = {
      {"a\\tb", "a\tb"},
      {"\\101B", "AB"},
      {"\\1011", "A1"},  // at most three octal digits
      {"\\7", "\x07"},
      {"\\18",
       "\x01"
       "8"},
      {"\\q", "q"},
      {"\\X\\N", "XN"},
      {"ab\\", "ab"},
      {"\\\"\\'\\?\\\\", "\"'?\\"},
      {"\\a\\b\\e\\f\\l\\n\\r\\v", "\x07\x08\x1B\x0C\x10\x0A\x0D\x0B"},
      {"\\x41\\x4a!", "AJ!"},
      {"\\x414", "A4"},  // two hexadecimal digits at most
      {"\\xg", "xg"},    // no digit: the letter itself
      {"\\u0041z", "Az"},
      {"\\u", "u"},
      {"plain", "plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InPlace<C>(c.in, [&](C* s) { return A::RestoreEscapes(s); }), T<C>(c.out)) << c.in;
  EXPECT_EQ(A::RestoreEscapes(nullptr), nullptr);
}

// Codes beyond the width keep their low 16 or low 8 bits.
TEST(StringGroomEscapes, WideCodesAndTheirLowByte) {
  char16_t w[] = u"\\u0141\\777";
  // Octal 777 is 511 or 0x1FF, which fits 16 bits; the 8-bit version below keeps 0xFF, and 0x41 of
  // U+0141.
  EXPECT_EQ(std::u16string(StringRestoreEscapes(w)), u"\u0141\u01FF");
  char s[] = "\\u0141\\777";
  EXPECT_STREQ(StringRestoreEscapesA(s), "\x41\xFF");
}

TYPED_TEST(StringCleanup, CommentsAndCharacterReplacement) {
  using C = TypeParam;
  using A = Api<C>;
  const auto slashes = T<C>("//");
  auto cut = [&](const std::string& text, const C* marker) {
    return InPlace<C>(text, [&](C* s) { return A::CutoffComments(s, marker, 0); });
  };
  EXPECT_EQ(cut("x = a/b // note", slashes.c_str()), T<C>("x = a/b "));
  EXPECT_EQ(cut("x = a/b", slashes.c_str()), T<C>("x = a/b"));
  // The whole marker must match, so single slashes are passed over. The text before the marker
  // stays as it is, including a blank at its end.
  EXPECT_EQ(cut("a/b/c//d", slashes.c_str()), T<C>("a/b/c"));
  EXPECT_EQ(cut("//all", slashes.c_str()), T<C>(""));
  EXPECT_EQ(cut("a//b", nullptr), T<C>("a//b"));
  // An empty marker would match at the first character and remove everything, so it has to count
  // as no marker, like null.
  EXPECT_EQ(cut("a//b", T<C>("").c_str()), T<C>("a//b"));
  EXPECT_EQ(A::CutoffComments(nullptr, slashes.c_str(), 0), nullptr);

  auto replace = [&](const std::string& text, C from, C to) {
    return InPlace<C>(text, [&](C* s) { return A::ReplaceChr(s, from, to); });
  };
  EXPECT_EQ(replace("a,b,,c", ',', ';'), T<C>("a;b;;c"));
  // Zero as the character to replace matches nothing. Replacing the terminator would leave the
  // text without an end.
  EXPECT_EQ(replace("a,b", 0, ';'), T<C>("a,b"));
  EXPECT_EQ(A::ReplaceChr(nullptr, ',', ';'), nullptr);
}

}  // namespace runtime_text_string_groom_test
