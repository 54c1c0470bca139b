// Substring search with skip tables, in both widths, against a plain reference search.
#include "runtime/text/string_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "string_test_api.h"

namespace runtime_text_string_search_test {

using namespace string_test;

template <class C>
class StringSearch : public ::testing::Test {};
TYPED_TEST_SUITE(StringSearch, Widths);

// Offset of a match, or -1 for null; anything outside the text fails the test.
template <class C>
i64 Offset(const C* text, u64 n, const C* found) {
  if (!found) return -1;
  EXPECT_GE(found, text);
  EXPECT_LT(found, text + n);
  return found - text;
}

TYPED_TEST(StringSearch, ExactMatches) {
  using C = TypeParam;
  using A = Api<C>;
  const auto text = Exact(T<C>("abcab"));
  const struct {
    const char* pattern;
    i64 want;
  } cases[] = {{"ab", 0},      {"cab", 2}, {"abd", -1}, {"b", 1}, {"abcab", 0},
               {"abcabc", -1}, {"", 0},    {"ca", 2},   {"x", -1}};
  for (const auto& c : cases) {
    const auto p = T<C>(c.pattern);
    EXPECT_EQ(Offset<C>(text.get(), 5, A::Locate(text.get(), p.c_str(), 0, 0, nullptr)), c.want)
        << c.pattern;
  }
  EXPECT_EQ(A::Locate(nullptr, T<C>("a").c_str(), 0, 0, nullptr), nullptr);
  EXPECT_EQ(A::Locate(text.get(), nullptr, 0, 0, nullptr), text.get());
}

// Within a given length, 0 characters are compared like any other (a block read from a file).
TYPED_TEST(StringSearch, ZeroCharactersInsideAGivenLength) {
  using C = TypeParam;
  using A = Api<C>;
  const C text[] = {'a', 0, 'b', 'x', 0, 'b', 'c'};
  const C pattern[] = {0, 'b', 'c'};
  EXPECT_EQ(Offset<C>(text, 7, A::Locate(text, pattern, 7, 3, nullptr)), 4);
  EXPECT_EQ(Offset<C>(text, 7, A::LocateEx(text, pattern, 7, 3, 0, 0, nullptr)), 4);
  EXPECT_EQ(A::Locate(text, pattern, 6, 3, nullptr), nullptr);  // the match ends past n
}

TYPED_TEST(StringSearch, CaseBlindAndWildcards) {
  using C = TypeParam;
  using A = Api<C>;
  const struct {
    const char *text, *pattern;
    u32 options;
    char wildcard;
    i64 want;
  } cases[] = {
      {"xxabcxx", "ABC", LOCATE_NO_CASE, 0, 2},
      {"xxabcxx", "ABC", 0, 0, -1},
      {"xxABCxx", "abc", LOCATE_NO_CASE, 0, 2},
      {"abc", "a?c", 0, '?', 0},
      {"zaxc", "a?c", 0, '?', 1},
      {"abc", "??", 0, '?', 0},
      {"xabc", "?bc", 0, '?', 1},
      {"xabc", "a?", 0, '?', 1},  // trailing wildcards are dropped
      {"xa", "a?", 0, '?', 1},
      {"ab", "a??", 0, '?', -1},  // but a pattern longer than the text still gives null
      {"xAbC", "?B?", LOCATE_NO_CASE, '?', 1},
      // A match of the rest closer to the start than the leading wildcards allow is passed
      // over: the result never lies before the text.
      {"bcxx", "?bc", 0, '?', -1},
      {"xbcabc", "??bc", 0, '?', 2},
      {"bc", "?bc", 0, '?', -1},
      {"", "a", 0, 0, -1},
      {"abc", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto text = Exact(T<C>(c.text));
    const auto p = T<C>(c.pattern);
    const u64 n = std::char_traits<C>::length(text.get());
    EXPECT_EQ(Offset<C>(text.get(), std::max<u64>(n, 1),
                        A::LocateEx(text.get(), p.c_str(), 0, 0, c.options,
                                    static_cast<C>(c.wildcard), nullptr)),
              c.want)
        << c.text << " / " << c.pattern;
  }
}

// Wide characters that share a low byte share a table entry; every match is still found.
TEST(StringSearchWide, UnitsSharingLowBytes) {
  const std::u16string text = u"\u0141A\u0141\u0241AA\u0141";
  EXPECT_EQ(Offset<wchar>(text.c_str(), text.size(),
                          StringLocateSubString(text.c_str(), u"A\u0141", 0, 0, nullptr)),
            1);
  EXPECT_EQ(Offset<wchar>(text.c_str(), text.size(),
                          StringLocateSubString(text.c_str(), u"AA", 0, 0, nullptr)),
            4);
  EXPECT_EQ(Offset<wchar>(text.c_str(), text.size(),
                          StringLocateSubString(text.c_str(), u"\u0241A", 0, 0, nullptr)),
            3);
  EXPECT_EQ(StringLocateSubString(text.c_str(), u"\u0141\u0141", 0, 0, nullptr), nullptr);
  EXPECT_EQ(Offset<wchar>(text.c_str(), text.size(),
                          StringLocateSubStringEx(text.c_str(), u"a\u0141", 0, 0, LOCATE_NO_CASE, 0,
                                                  nullptr)),
            1);
}

TYPED_TEST(StringSearch, DeleteFirstMatch) {
  using C = TypeParam;
  using A = Api<C>;
  auto s = T<C>("abcbc");
  EXPECT_TRUE(A::Delete(s.data(), T<C>("bc").c_str(), 0, 0, nullptr));
  EXPECT_EQ(std::basic_string<C>(s.c_str()), T<C>("abc"));
  EXPECT_FALSE(A::Delete(s.data(), T<C>("x").c_str(), 0, 0, nullptr));
  EXPECT_EQ(std::basic_string<C>(s.c_str()), T<C>("abc"));
  EXPECT_TRUE(A::Delete(s.data(), nullptr, 0, 0, nullptr));
  EXPECT_TRUE(A::Delete(s.data(), T<C>("").c_str(), 0, 0, nullptr));
  EXPECT_EQ(std::basic_string<C>(s.c_str()), T<C>("abc"));
  EXPECT_TRUE(A::Delete(s.data(), T<C>("abc").c_str(), 3, 0, nullptr));
  EXPECT_EQ(std::basic_string<C>(s.c_str()), T<C>(""));
  EXPECT_FALSE(A::Delete(nullptr, T<C>("a").c_str(), 0, 0, nullptr));
}

// The searches against a plain reference written from the rules: exact, case-blind and with a
// wildcard, on texts and patterns from small alphabets so that matches and near-matches are
// common. In the wide width the alphabet holds units whose low bytes equal those of others.
template <class C>
struct Reference {
  static C Upper(C c) { return c >= 'a' && c <= 'z' ? static_cast<C>(c - 32) : c; }

  // First i >= lead where the pattern without its leading and trailing wildcards matches,
  // moved back by lead; -1 for none.
  static i64 Find(const std::vector<C>& text, const std::vector<C>& p, bool no_case, C wild) {
    const u64 n = text.size();
    u64 m = p.size();
    if (m == 0) return 0;
    if (n == 0 || m > n) return -1;
    u64 lead = 0;
    if (wild) {
      while (lead < m && p[lead] == wild) ++lead;
      if (lead == m) return 0;
      while (p[m - 1] == wild) --m;
    }
    for (u64 i = lead; i + (m - lead) <= n; ++i) {
      bool all = true;
      for (u64 j = lead; j < m && all; ++j) {
        const C t = text[i + j - lead], q = p[j];
        all = (wild && q == wild) || (no_case ? Upper(t) == Upper(q) : t == q);
      }
      if (all) return static_cast<i64>(i - lead);
    }
    return -1;
  }
};

TYPED_TEST(StringSearch, AgreesWithAPlainSearchOnRandomTexts) {
  using C = TypeParam;
  using A = Api<C>;
  std::vector<C> alphabet = {'a', 'b', 'A', 'B', 'c', '?', 0};
  if constexpr (sizeof(C) == 2)
    alphabet.insert(alphabet.end(), {0x0161, 0x0141, 0x0242, 0xFF61});
  else
    alphabet.insert(alphabet.end(), {'\xE1', '\xC1'});
  std::mt19937 rng(20240611);
  auto pick = [&](size_t k) { return static_cast<size_t>(rng() % k); };
  for (int round = 0; round < 20000; ++round) {
    const size_t n = 1 + pick(24);
    std::vector<C> text(n);
    for (auto& c : text) c = alphabet[pick(alphabet.size())];
    // A pattern from the text (often a match) with some characters changed, or a random one.
    const size_t m = 1 + pick(std::min<size_t>(n + 2, 8));
    std::vector<C> p(m);
    const size_t from = pick(n);
    for (size_t j = 0; j < m; ++j)
      p[j] = (from + j < n && pick(4) != 0) ? text[from + j] : alphabet[pick(alphabet.size())];
    const bool no_case = pick(2);
    const C wild = pick(2) ? static_cast<C>('?') : static_cast<C>(0);
    const u32 options = no_case ? LOCATE_NO_CASE : 0;
    SCOPED_TRACE(testing::Message() << "round " << round);

    // Exact search with the lengths given (texts may hold 0 characters), own and caller's table.
    const i64 exact = Reference<C>::Find(text, p, false, 0);
    EXPECT_EQ(Offset<C>(text.data(), n, A::Locate(text.data(), p.data(), n, m, nullptr)), exact);
    quor::SkipTable table;
    quor::BuildSkipTable(p.data(), m, table);
    EXPECT_EQ(Offset<C>(text.data(), n, A::Locate(text.data(), p.data(), n, m, table)), exact);

    // Extended search, with a table built for the trimmed pattern as a file search would.
    const i64 ext = Reference<C>::Find(text, p, no_case, wild);
    EXPECT_EQ(
        Offset<C>(text.data(), n, A::LocateEx(text.data(), p.data(), n, m, options, wild, nullptr)),
        ext);
    u64 lead = 0, end = m;
    if (wild) {
      while (lead < m && p[lead] == wild) ++lead;
      while (end > lead && p[end - 1] == wild) --end;
    }
    if (end > lead) {
      quor::BuildSkipTableEx(p.data() + lead, end - lead, options, wild, table);
      EXPECT_EQ(
          Offset<C>(text.data(), n, A::LocateEx(text.data(), p.data(), n, m, options, wild, table)),
          ext);
    }
  }
}

TEST(StringSearchFind, IndexOfASubstring) {
  EXPECT_EQ(quor::Find("x = a/b // c", "//"), 8u);
  EXPECT_EQ(quor::Find(u"abc", u"d"), quor::kAllOnes);
  EXPECT_EQ(quor::Find<char>("abc", ""), 0u);
  EXPECT_EQ(quor::Find<char>(nullptr, "a"), quor::kAllOnes);
  EXPECT_EQ(quor::Find<char>("", "a"), quor::kAllOnes);
}

}  // namespace runtime_text_string_search_test
