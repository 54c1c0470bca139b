// Strings in two widths: every case runs through the wide functions and their 8-bit twins.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/text/string_ops.h"
#include "string_test_api.h"

namespace runtime_text_strings_test {

using namespace string_test;

// The fixture is empty and only carries the character type. Each typed test is built once for char
// and once for char16_t; Api<C> selects the functions of that width and T<C> makes the matching
// text.
template <class C>
class Strings : public ::testing::Test {};
TYPED_TEST_SUITE(Strings, Widths);

TYPED_TEST(Strings, LengthAndTests) {
  using C = TypeParam;
  using A = Api<C>;
  EXPECT_EQ(A::Len(nullptr), 0u);
  EXPECT_EQ(A::Len(T<C>("abc").c_str()), 3u);
  EXPECT_TRUE(A::IsEmpty(nullptr));
  EXPECT_TRUE(A::IsEmpty(T<C>("").c_str()));
  // Control characters such as \x01 count as white here, not just blanks, tabs and line ends.
  EXPECT_TRUE(A::IsEmpty(T<C>(" \t\r\n\x01 ").c_str()));
  EXPECT_FALSE(A::IsEmpty(T<C>("  x ").c_str()));
  EXPECT_TRUE(A::IsChrPresent(T<C>("abc").c_str(), 'c'));
  EXPECT_FALSE(A::IsChrPresent(T<C>("abc").c_str(), 'd'));
  // The terminator is not part of the text, so a search for 0 finds nothing, and counting it below
  // gives 0.
  EXPECT_FALSE(A::IsChrPresent(T<C>("abc").c_str(), 0));
  EXPECT_FALSE(A::IsChrPresent(nullptr, 'a'));
  EXPECT_EQ(A::CharCount(T<C>("a,b,,c").c_str(), ','), 3u);
  EXPECT_EQ(A::CharCount(T<C>("abc").c_str(), 0), 0u);
  EXPECT_EQ(A::CharCount(nullptr, ','), 0u);
}

// Bytes 0x80-0xFF are UTF-8 or Latin-1 letters, never white: a text of them is not empty, and
// trailing or leading ones are not skipped.
TYPED_TEST(Strings, HighCharactersAreNotWhite) {
  using C = TypeParam;
  using A = Api<C>;
  // In the wide run these bytes become units from 0xFF80 up, such as 0xFFE9 for \xE9, and those
  // must not count as white either.
  const std::string texts[] = {"\xC2\xB5", "\xC2\xB0", "\xE9", "\xFF", "\x80", "\xA0"};
  for (const auto& t : texts) {
    const auto s = T<C>(t);
    EXPECT_FALSE(A::IsEmpty(s.c_str())) << t;
    EXPECT_EQ(A::Index1stNonWhite(s.c_str()), 0u) << t;
    EXPECT_EQ(A::IndexLastNonWhite(s.c_str()), s.size() - 1) << t;
  }
  const auto cafe = T<C>("caf\xC3\xA9  ");
  // Index 4 is \xA9, the second byte of the two-byte letter; treating it as white would cut the
  // letter in half.
  EXPECT_EQ(A::IndexLastNonWhite(cafe.c_str()), 4u);
  EXPECT_EQ(
      A::Compare(T<C>("ab\xE9").c_str(), T<C>("ab").c_str(), STRING_COMPARE_WHITE_REST_EQUAL, 0),
      1);
  // The literal is split because a hex escape would otherwise swallow the letters "abc" that
  // follow it.
  EXPECT_FALSE(A::StartsWith(T<C>("\xE9"
                                  "abc")
                                 .c_str(),
                             T<C>("abc").c_str(), 1));
  C* held = A::NewCopyEx(T<C>("\xC2\xB5s\xC2\xB0").c_str(), 0);
  // The last byte, \xB0, is text, so the ';' is added after it and does not overwrite it as it
  // would a trailing blank.
  A::EnforceLastChr(&held, ';');
  EXPECT_EQ(Take(held), Some<C>("\xC2\xB5s\xC2\xB0;"));
}

// A nonzero fill character is repeated n times. A fill of 0 gives an empty text whose block still
// has room for n characters and the terminator, so index 4 is the last usable slot for n = 4.
TYPED_TEST(Strings, NewStringFillsOrLeavesRoom) {
  using C = TypeParam;
  using A = Api<C>;
  EXPECT_EQ(Take(A::New(3, 'x')), Some<C>("xxx"));
  EXPECT_EQ(Take(A::New(0, 'x')), Some<C>(""));
  C* room = A::New(4, 0);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room[0], 0);
  for (int i = 0; i < 4; ++i) room[i] = static_cast<C>('a' + i);  // the room is really there
  room[4] = 0;
  EXPECT_EQ(Take(room), Some<C>("abcd"));
  // n + 1 wraps around, or the size is beyond any heap: null, never a tiny block.
  EXPECT_EQ(A::New(kAll, 'x'), nullptr);
  EXPECT_EQ(A::New(1ull << 62, 0), nullptr);
}

TYPED_TEST(Strings, CopiesOfRanges) {
  using C = TypeParam;
  using A = Api<C>;
  const auto abcdef = Exact(T<C>("abcdef"));
  const auto empty = T<C>("");
  // Both ends are inclusive: 1..3 gives "bcd". A first index of kAll means the start of the text,
  // a last index past the end is cut back, and a reversed range or null source gives an empty
  // block, not null.
  const struct {
    const C* s;
    u64 first, last;
    std::string want;
  } cases[] = {
      {nullptr, 0, kAll, ""},      {abcdef.get(), 1, 3, "bcd"},   {abcdef.get(), 2, kAll, "cdef"},
      {abcdef.get(), 4, 99, "ef"}, {abcdef.get(), 5, 9, "f"},     {abcdef.get(), 6, 9, ""},
      {abcdef.get(), 3, 1, ""},    {abcdef.get(), kAll, 1, "ab"}, {empty.c_str(), 0, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Take(A::NewCopy(c.s, c.first, c.last)), Some<C>(c.want)) << c.first << ".." << c.last;
  EXPECT_EQ(Take(A::NewCopy(T<C>("abc").c_str(), 5, 9)), Some<C>(""));
}

// An end beyond the terminator stops at the terminator (the block is exact, so the sanitizer
// would see a read past it).
TYPED_TEST(Strings, SectionsStopAtTheTerminator) {
  using C = TypeParam;
  using A = Api<C>;
  const auto abcdef = Exact(T<C>("abcdef"));
  // Here the end is exclusive, so 2..4 gives "cd" where NewCopy would give "cde". A start of kAll
  // again means 0, but a reversed range gives null, as does a null source; a start past the text
  // gives an empty block.
  const struct {
    u64 start, end;
    std::optional<std::string> want;
  } cases[] = {
      {2, 4, "cd"},     {4, 2, std::nullopt}, {kAll, kAll, "abcdef"}, {kAll, 3, "abc"},
      {2, 100, "cdef"}, {10, 20, ""},         {6, kAll, ""},          {3, 3, ""},
  };
  for (const auto& c : cases) {
    const auto got = Take(A::NewSection(abcdef.get(), c.start, c.end));
    if (c.want)
      EXPECT_EQ(got, Some<C>(*c.want)) << c.start << ".." << c.end;
    else
      EXPECT_EQ(got, std::nullopt) << c.start << ".." << c.end;
  }
  EXPECT_EQ(A::NewSection(nullptr, 0, kAll), nullptr);
}

TYPED_TEST(Strings, CopyWithRoom) {
  using C = TypeParam;
  using A = Api<C>;
  C* p = A::NewCopyEx(T<C>("ab").c_str(), 3);
  ASSERT_NE(p, nullptr);
  for (int i = 2; i < 5; ++i) p[i] = 'z';  // the room for three more is there
  p[5] = 0;
  EXPECT_EQ(Take(p), Some<C>("abzzz"));
  EXPECT_EQ(Take(A::NewCopyEx(nullptr, 2)), Some<C>(""));
  // The sum would come out as 2, too small even for the text and its terminator.
  EXPECT_EQ(A::NewCopyEx(T<C>("ab").c_str(), kAll), nullptr);  // 2 + extra + 1 wraps around
}

TYPED_TEST(Strings, ListItems) {
  using C = TypeParam;
  using A = Api<C>;
  const auto list = Exact(T<C>("a,b,,d"));
  // Items count from 0. The empty item at index 2 gives an empty block, while an index past the
  // last item gives null, so callers can tell the two apart.
  const std::optional<std::string> want[] = {"a", "b", "", "d", std::nullopt};
  for (u64 i = 0; i < 5; ++i) {
    const auto got = Take(A::NewItem(list.get(), i, ','));
    if (want[i])
      EXPECT_EQ(got, Some<C>(*want[i])) << i;
    else
      EXPECT_EQ(got, std::nullopt) << i;
  }
  // With a separator of 0 nothing is split and the whole text is item 0.
  EXPECT_EQ(Take(A::NewItem(list.get(), 0, 0)), Some<C>("a,b,,d"));
  EXPECT_EQ(A::NewItem(nullptr, 0, ','), nullptr);

  const auto s = T<C>("a;b,c");
  const auto seps = T<C>(";,");
  // The result is the offset where the item starts, and any character of the set separates.
  // Splitting "a;b,c" at both gives 0, 2 and 4; with "," alone "a;b" is one item, so item 1 starts
  // at 4.
  EXPECT_EQ(A::IndexNthItem(s.c_str(), 0, seps.c_str()), 0u);
  EXPECT_EQ(A::IndexNthItem(s.c_str(), 1, seps.c_str()), 2u);
  EXPECT_EQ(A::IndexNthItem(s.c_str(), 2, seps.c_str()), 4u);
  EXPECT_EQ(A::IndexNthItem(s.c_str(), 3, seps.c_str()), kAll);
  EXPECT_EQ(A::IndexNthItem(s.c_str(), 1, nullptr), 4u);  // "," alone
  EXPECT_EQ(A::IndexNthItem(nullptr, 1, nullptr), kAll);
}

// The first argument says how many strings follow; null and empty ones add nothing. The call with
// 101 passes a single string, so the count has to be refused before the missing arguments are
// read.
TYPED_TEST(Strings, Concatenation) {
  using C = TypeParam;
  using A = Api<C>;
  const auto a = T<C>("ab"), b = T<C>(""), c = T<C>("cde");
  EXPECT_EQ(Take(A::Concat(4, a.c_str(), static_cast<const C*>(nullptr), b.c_str(), c.c_str())),
            Some<C>("abcde"));
  EXPECT_EQ(Take(A::Concat(0)), Some<C>(""));
  // More than 100 strings are refused.
  EXPECT_EQ(A::Concat(101, a.c_str()), nullptr);
}

TYPED_TEST(Strings, BufferCopies) {
  using C = TypeParam;
  using A = Api<C>;
  const auto abcdef = Exact(T<C>("abcdef"));
  C buf[10];
  buf[0] = 'q';
  // The capacity counts the terminator: 1 leaves room for an empty text only, and 4 takes three
  // characters. The return value is the number of characters copied without the terminator.
  EXPECT_EQ(A::ToBuffer(abcdef.get(), buf, 1), 0u);
  EXPECT_EQ(buf[0], 0);
  // The capacity is only an upper limit; the copy ends at the terminator and writes 7 characters,
  // which fit the 10 of buf.
  EXPECT_EQ(A::ToBuffer(abcdef.get(), buf, kAll), 6u);
  EXPECT_EQ(std::basic_string<C>(buf), T<C>("abcdef"));
  EXPECT_EQ(A::ToBuffer(abcdef.get(), buf, 4), 3u);
  EXPECT_EQ(std::basic_string<C>(buf), T<C>("abc"));
  EXPECT_EQ(A::ToBuffer(nullptr, buf, 4), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(A::ToBuffer(abcdef.get(), nullptr, 4), 0u);
  // With a capacity of 0 not even a terminator may be written, and the surviving 'q' proves it.
  buf[0] = 'q';
  EXPECT_EQ(A::ToBuffer(abcdef.get(), buf, 0), 0u);
  EXPECT_EQ(buf[0], 'q');

  // Indexes are inclusive as in NewCopy, and the capacity then cuts the section: 2..4 is "cde",
  // but a capacity of 2 leaves "c".
  const struct {
    u64 first, last, cap;
    std::string want;
  } cases[] = {
      {2, 4, 10, "cde"},   {2, 4, 2, "c"}, {kAll, 1, 10, "ab"}, {3, kAll, 10, "def"},
      {2, 99, 10, "cdef"}, {6, 9, 10, ""}, {4, 2, 10, ""},      {0, 5, 4, "abc"},
  };
  for (const auto& c : cases) {
    // The marker shows up a call that writes nothing, which would otherwise pass on text left by
    // the previous row.
    buf[0] = 'q';
    EXPECT_EQ(A::SectionToBuffer(abcdef.get(), c.first, c.last, buf, c.cap), c.want.size());
    EXPECT_EQ(std::basic_string<C>(buf), T<C>(c.want)) << c.first << ".." << c.last;
  }
  EXPECT_EQ(A::SectionToBuffer(nullptr, 0, kAll, buf, 10), 0u);
  EXPECT_EQ(buf[0], 0);
}

TYPED_TEST(Strings, AppendAndReplace) {
  using C = TypeParam;
  using A = Api<C>;
  C* held = nullptr;
  EXPECT_EQ(A::Append(nullptr, T<C>("x").c_str()), nullptr);
  A::Append(&held, T<C>("ab").c_str());
  EXPECT_EQ(std::basic_string<C>(held), T<C>("ab"));
  C* before = held;
  // Appending nothing returns the same block, so pointers into it stay valid.
  EXPECT_EQ(A::Append(&held, nullptr), before);
  EXPECT_EQ(A::Append(&held, T<C>("").c_str()), before);
  // The source lies in the block being extended, so its text must be read before that block is
  // released.
  A::Append(&held, held + 1);  // a piece of the held text itself
  EXPECT_EQ(std::basic_string<C>(held), T<C>("abb"));
  EXPECT_EQ(Take(held), Some<C>("abb"));

  held = A::New(5, 0);  // a held empty block is replaced by a copy of what is appended
  A::Append(&held, T<C>("cd").c_str());
  EXPECT_EQ(Take(held), Some<C>("cd"));

  held = A::NewCopy(T<C>("abcdef").c_str(), 0, kAll);
  // Replacing a text by itself keeps the block.
  EXPECT_EQ(A::Replace(&held, held), held);
  A::Replace(&held, held + 2);  // the copy is made before the old block goes
  EXPECT_EQ(std::basic_string<C>(held), T<C>("cdef"));
  // Null stands for empty text here: the caller still holds a block, not a null pointer.
  A::Replace(&held, nullptr);
  EXPECT_EQ(Take(held), Some<C>(""));
  EXPECT_EQ(A::Replace(nullptr, T<C>("x").c_str()), nullptr);
}

// A block that cannot be had (here: a size that wraps around or exceeds any heap) leaves the
// caller's text in place instead of releasing it.
TYPED_TEST(Strings, FailedAppendKeepsTheHeldText) {
  using C = TypeParam;
  using A = Api<C>;
  C* held = A::NewCopy(T<C>("keep").c_str(), 0, kAll);
  C* const before = held;
  // Only one character is really here, far fewer than the lengths claimed below, so the refusal
  // must come before the text is read.
  const C more[] = {'x', 0};
  // With the 4 characters held, the first length makes 4 + (2^64 - 3) + 1 wrap around to 2; the
  // second does not wrap but asks for at least 2^62 characters.
  for (u64 n : {kAll - 2, u64{1} << 62}) {
    EXPECT_EQ(quor::AppendText(&held, more, n), nullptr);
    EXPECT_EQ(held, before);
    EXPECT_EQ(std::basic_string<C>(held), T<C>("keep"));
  }
  EXPECT_EQ(Take(held), Some<C>("keep"));
}

TYPED_TEST(Strings, EnforceLastCharacter) {
  using C = TypeParam;
  using A = Api<C>;
  // White after the last real character is reused: in "abc  " the first blank becomes ';' and the
  // second stays. Without such white the text grows by one, and a text of white only gets the ';'
  // at its end.
  const struct {
    std::string in, out;
  } cases[] = {{"abc", "abc;"}, {"abc  ", "abc; "}, {"abc;", "abc;"},
               {"", ";"},       {"abc; ", "abc; "}, {"  ", "  ;"}};
  for (const auto& c : cases) {
    // The function may put a new block into held, so it needs a library block and not a literal.
    C* held = A::NewCopy(T<C>(c.in).c_str(), 0, kAll);
    A::EnforceLastChr(&held, ';');
    EXPECT_EQ(Take(held), Some<C>(c.out)) << c.in;
  }
  C* held = nullptr;
  A::EnforceLastChr(&held, ';');
  EXPECT_EQ(Take(held), Some<C>(";"));
  EXPECT_EQ(A::EnforceLastChr(nullptr, ';'), nullptr);
}

// The counter against bijective base 26 computed here.
TYPED_TEST(Strings, AlphabeticCounter) {
  using C = TypeParam;
  using A = Api<C>;
  C* held = nullptr;
  // One, two and three letters cover 26 + 676 + 17576 = 18278 values, so 20000 rounds also reach
  // the step from "ZZZ" to "AAAA".
  for (u64 k = 1; k <= 20000; ++k) {
    A::NextAlphaCount(&held);
    std::string want;
    // There is no zero digit, hence the v - 1 at each step. For k = 27, 26 % 26 gives 'A' and 26 /
    // 26 leaves 1, which gives another 'A': "AA". Digits come out lowest first, so each goes in
    // front.
    for (u64 v = k; v > 0; v = (v - 1) / 26) want.insert(want.begin(), char('A' + (v - 1) % 26));
    ASSERT_EQ(std::basic_string<C>(held), T<C>(want)) << k;
  }
  std::free(held);
  EXPECT_EQ(A::NextAlphaCount(nullptr), nullptr);
}

TYPED_TEST(Strings, CharacterSearches) {
  using C = TypeParam;
  using A = Api<C>;
  // The positions are 'a' at 2 and 6, ',' at 3 and ';' at 5, with two blanks at either end.
  const auto s = T<C>("  a,b;a  ");
  const auto set = T<C>(";,");
  EXPECT_EQ(A::Index1stChr(s.c_str(), 'a'), 2u);
  EXPECT_EQ(A::IndexLastChr(s.c_str(), 'a'), 6u);
  EXPECT_EQ(A::Index1stChr(s.c_str(), 'z'), kAll);
  EXPECT_EQ(A::IndexLastChr(s.c_str(), 'z'), kAll);
  EXPECT_EQ(A::Index1stChr(s.c_str(), 0), kAll);
  EXPECT_EQ(A::Index1stChr(nullptr, 'a'), kAll);
  EXPECT_EQ(A::Index1stNonWhite(s.c_str()), 2u);
  EXPECT_EQ(A::IndexLastNonWhite(s.c_str()), 6u);
  EXPECT_EQ(A::Index1stNonWhite(T<C>("   ").c_str()), kAll);
  EXPECT_EQ(A::IndexLastNonWhite(nullptr), kAll);
  C found = 'q';
  EXPECT_EQ(A::Index1stOfChars(s.c_str(), set.c_str(), &found), 3u);
  EXPECT_EQ(found, ',');
  EXPECT_EQ(A::IndexLastOfChars(s.c_str(), set.c_str(), &found), 5u);
  EXPECT_EQ(found, ';');
  EXPECT_EQ(A::Index1stOfChars(s.c_str(), T<C>("xyz").c_str(), &found), kAll);
  // A failed search clears the reported character, so the ';' from the search before does not
  // linger.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(A::IndexLastOfChars(s.c_str(), nullptr, nullptr), kAll);
  EXPECT_EQ(A::Index1stOfChars(T<C>("").c_str(), set.c_str(), nullptr), kAll);
}

// The result is only the sign of the order, and null compares as empty text. The wildcard works in
// the first text alone: "a?c" equals "abc", but the other way round 'b' is compared with '?' and
// is greater. White at the end is ignored only if nothing else follows, so "ab" stays below "ab
// x".
TYPED_TEST(Strings, Compare) {
  using C = TypeParam;
  using A = Api<C>;
  const u32 kCase = STRING_COMPARE_NO_CASE, kSkip = STRING_COMPARE_SKIP_LEADING_WHITE,
            kRest = STRING_COMPARE_WHITE_REST_EQUAL;
  const struct {
    const char *a, *b;
    u32 flags;
    char wildcard;
    i32 want;
  } cases[] = {
      {"abc", "ab", 0, 0, 1},       {"ab", "abc", 0, 0, -1},   {"ab  ", "ab", kRest, 0, 0},
      {"ab", "ab \t", kRest, 0, 0}, {"ab  ", "ab", 0, 0, 1},   {"ab", "ab x", kRest, 0, -1},
      {"a?c", "abc", 0, '?', 0},    {"abc", "a?c", 0, '?', 1}, {"  x", "x", kSkip, 0, 0},
      {"x", " \t x", kSkip, 0, 0},  {"  x", "x", 0, 0, -1},    {"ABC", "abd", kCase, 0, -1},
      {"ABC", "abc", kCase, 0, 0},  {"ABC", "abc", 0, 0, -1},  {nullptr, "", 0, 0, 0},
      {"", "a", 0, 0, -1},          {"a", nullptr, 0, 0, 1},   {"b", "a", 0, 0, 1},
      {"[", "a", kCase, 0, 1},  // '[' is above 'A' once both are upper-cased
  };
  for (const auto& c : cases) {
    // A std::string cannot be built from null, so null rows get a placeholder text here and the
    // null itself is passed in the call below.
    const auto a = T<C>(c.a ? c.a : ""), b = T<C>(c.b ? c.b : "");
    EXPECT_EQ(A::Compare(c.a ? a.c_str() : nullptr, c.b ? b.c_str() : nullptr, c.flags,
                         static_cast<C>(c.wildcard)),
              c.want)
        << c.a << " / " << c.b << " flags " << c.flags;
  }
}

// Order of characters above 0x7F: 8-bit text compares signed bytes, wide text unsigned units.
TEST(StringsCompareOrder, SignedBytesUnsignedUnits) {
  // As a signed byte \xE9 is -23 and sorts below 'a' (97), while the wide units 0x00E9 and 0xFFE9
  // sort above it. An order made in one width therefore does not hold in the other.
  EXPECT_EQ(StringsCompareA("\xE9", "a", 0, 0), -1);
  EXPECT_EQ(StringsCompare(u"\u00E9", u"a", 0, 0), 1);
  EXPECT_EQ(StringsCompare(u"\uFFE9", u"a", 0, 0), 1);
}

TYPED_TEST(Strings, PrefixAndSuffix) {
  using C = TypeParam;
  using A = Api<C>;
  const auto s = T<C>("  abc");
  // A nonzero last argument skips white at the start of the text; with 0 the blanks are compared
  // like other characters.
  EXPECT_TRUE(A::StartsWith(s.c_str(), T<C>("ab").c_str(), 1));
  EXPECT_FALSE(A::StartsWith(s.c_str(), T<C>("ab").c_str(), 0));
  EXPECT_TRUE(A::StartsWith(s.c_str(), T<C>("  a").c_str(), 0));
  EXPECT_FALSE(A::StartsWith(T<C>("ab").c_str(), T<C>("abc").c_str(), 0));
  EXPECT_TRUE(A::StartsWith(s.c_str(), nullptr, 0));
  // A null text starts with nothing, not even an empty prefix, whereas a null prefix fits a text
  // that exists. EndsWith treats null the same way.
  EXPECT_FALSE(A::StartsWith(nullptr, T<C>("").c_str(), 0));
  EXPECT_TRUE(A::EndsWith(T<C>("ab").c_str(), T<C>("ab").c_str()));
  EXPECT_TRUE(A::EndsWith(T<C>("xab").c_str(), T<C>("ab").c_str()));
  EXPECT_FALSE(A::EndsWith(T<C>("xab").c_str(), T<C>("xa").c_str()));
  EXPECT_FALSE(A::EndsWith(T<C>("").c_str(), T<C>("x").c_str()));
  // A suffix longer than the text has to be turned down by length, since 1 - 2 would give a start
  // before the text.
  EXPECT_FALSE(A::EndsWith(T<C>("b").c_str(), T<C>("ab").c_str()));
  EXPECT_TRUE(A::EndsWith(T<C>("b").c_str(), nullptr));
  EXPECT_FALSE(A::EndsWith(nullptr, nullptr));
}

// Every byte widens to its signed value and narrows back to itself, through the new copies, the
// buffer copies and the internal helpers alike.
TEST(StringWidths, EveryByteSurvivesWideningAndNarrowing) {
  std::string bytes;
  std::u16string wide;
  // Zero is left out because it would end the text, which leaves 255 characters.
  for (int b = 1; b < 256; ++b) {
    bytes += static_cast<char>(b);
    // Bytes from 0x80 widen with their sign, so 0xE9 becomes 0xFFE9 and not the letter U+00E9.
    wide += static_cast<char16_t>(b < 0x80 ? b : 0xFF00 | b);
  }
  const auto w = Take(NewCopyStringAW(bytes.c_str()));
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, wide);
  EXPECT_EQ(Take(NewCopyStringWA(w->c_str())), std::optional<std::string>(bytes));

  std::vector<wchar> buf16(300);
  std::vector<char> buf8(300);
  EXPECT_EQ(StringToBufferAW(bytes.c_str(), buf16.data(), buf16.size()), 255u);
  EXPECT_EQ(std::u16string(buf16.data()), wide);
  EXPECT_EQ(StringToBufferWA(buf16.data(), buf8.data(), buf8.size()), 255u);
  EXPECT_EQ(std::string(buf8.data()), bytes);
  EXPECT_EQ(quor::Narrow(quor::Widen(bytes)), bytes);
  EXPECT_EQ(quor::Widen(bytes), wide);

  // Wide units that are not widened bytes keep only their low byte.
  EXPECT_EQ(Take(NewCopyStringWA(u"\u0141\u00E9")), std::optional<std::string>("\x41\xE9"));
  // A capacity of 3 holds two characters and the terminator.
  EXPECT_EQ(StringToBufferAW("\xE9xyz", buf16.data(), 3), 2u);
  EXPECT_EQ(std::u16string(buf16.data()), u"\uFFE9x");
  // The copies that change width hand null back for null, unlike NewCopy, which gives an empty
  // block.
  EXPECT_EQ(NewCopyStringAW(nullptr), nullptr);
  EXPECT_EQ(NewCopyStringWA(nullptr), nullptr);
}

}  // namespace runtime_text_strings_test
