#include "data/tree/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/tree/expression.h"
#include "data/tree/tree_work.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "support/work_since.h"

namespace data_tree_params_test {

using namespace quor;
using quor_test::WorkSince;

constexpr u64 kAllOnes = ~0ull;

// A list built from (name, value, unit) triples.
struct Item {
  const char* name;
  const char* value;
  const char* unit;
};

void Fill(cZqAsciPars& list, std::initializer_list<Item> items) {
  for (const Item& item : items) ASSERT_EQ(list.Append(item.name, item.value, item.unit), 0u);
}

std::string TextOf(const cZqAsciPars& list) { return list.Text() ? list.Text() : "<null>"; }

// The state of a list that never held an item or was cleared.
void ExpectEmpty(const cZqAsciPars& list) {
  EXPECT_EQ(list.Text(), nullptr);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Capacity(), 0u);
  EXPECT_EQ(list.UsedLength(), kAllOnes);
}

TEST(ParameterList, NewListHasNoText) {
  cZqAsciPars list;
  ExpectEmpty(list);
  EXPECT_EQ(list.Locate("A"), kAllOnes);
  EXPECT_TRUE(std::isnan(list.GetReal("A")));
}

TEST(ParameterList, ItemsAreStoredInTheirTextForm) {
  cZqAsciPars list;
  Fill(list, {{"NBLK", "16", nullptr}, {"BRLX", "10", "MHz"}});
  EXPECT_EQ(TextOf(list), "\rNBLK=16=\rBRLX=10=MHz\r");
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.UsedLength(), 22u);
  // The room held is what the text needs, or at most twice that: no fixed reserve per list.
  EXPECT_GE(list.Capacity(), list.UsedLength());
  EXPECT_LE(list.Capacity(), 2 * list.UsedLength());

  std::string name, value, unit;
  u64 offset = list.NextItem(0, &name, &value, &unit);
  ASSERT_NE(offset, kAllOnes);
  EXPECT_EQ(name + "|" + value + "|" + unit, "NBLK|16|");
  offset = list.NextItem(offset, &name, &value, &unit);
  ASSERT_NE(offset, kAllOnes);
  EXPECT_EQ(name + "|" + value + "|" + unit, "BRLX|10|MHz");
  EXPECT_EQ(list.NextItem(offset, &name, &value, &unit), kAllOnes);
}

TEST(ParameterList, ItemLayoutAndReadBack) {
  const struct {
    const char* value;
    const char* unit;
    const char* text;
    const char* value_back;
    const char* unit_back;
  } cases[] = {
      {"1", "s", "\rA=1=s\r", "1", "s"},
      {"1", nullptr, "\rA=1=\r", "1", ""},
      {"1", "", "\rA=1=\r", "1", ""},
      // Without a value the unit stands where the value is read.
      {"", "s", "\rA=s\r", "s", ""},
      {nullptr, nullptr, "\rA=\r", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    cZqAsciPars list;
    ASSERT_EQ(list.Append("A", c.value, c.unit), 0u);
    EXPECT_EQ(TextOf(list), c.text);
    EXPECT_EQ(list.Count(), 1u);
    std::string value = "junk", unit = "junk";
    EXPECT_EQ(list.GetText("A", &value, &unit), list.UsedLength());
    EXPECT_EQ(value, c.value_back);
    EXPECT_EQ(unit, c.unit_back);
  }
}

TEST(ParameterList, EmptyNameAppendsNothing) {
  cZqAsciPars list;
  EXPECT_EQ(list.Append("", "1", "s"), 0u);
  EXPECT_EQ(list.Append(nullptr, "1", "s"), 0u);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.NextItem(0, nullptr, nullptr, nullptr), kAllOnes);
}

// A part that would end its item early (a CR anywhere, a "=" in the name or the value) would
// corrupt the list or read back as another value: the item is refused and the list stays as it
// was.
TEST(ParameterList, PartsThatWouldSplitTheirItemAreRefused) {
  const struct {
    const char* name;
    const char* value;
    const char* unit;
  } cases[] = {
      {"A\rB", "1", nullptr}, {"A", "1\r2", nullptr}, {"A", "1", "s\rX=2"},
      {"A=B", "1", nullptr},  {"A", "x=y", nullptr},  {"A", "=", "s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.value);
    cZqAsciPars list;
    Fill(list, {{"K", "7", nullptr}});
    const std::string before = TextOf(list);
    EXPECT_EQ(list.Append(c.name, c.value, c.unit), static_cast<u32>(ZQ_ILLEGAL_INPUT));
    EXPECT_EQ(TextOf(list), before);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Replace(c.name, c.value, c.unit), static_cast<u32>(ZQ_ILLEGAL_INPUT));
    EXPECT_EQ(TextOf(list), before);
  }
}

// A unit runs to the end of its item, so it may hold "=" and reads back whole, with or without a
// value before it.
TEST(ParameterList, UnitsMayHoldSeparators) {
  const struct {
    const char* value;
    const char* unit;
  } cases[] = {{"10", "MHz = 10"}, {"", "a = b"}, {"", "=x"}, {"7", "="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " / " + c.unit);
    cZqAsciPars list;
    Fill(list, {{"A", c.value, c.unit}, {"B", "2", nullptr}});
    std::string value, unit, name;
    ASSERT_NE(list.GetText("A", &value, &unit), cZqAsciPars::kNotFound);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(unit, c.unit);
    ASSERT_NE(list.NextItem(0, &name, &value, &unit), cZqAsciPars::kNotFound);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.GetReal("B"), 2.0);
  }
}

TEST(ParameterList, NamesMatchWholeAndCaseSensitively) {
  cZqAsciPars list;
  Fill(list,
       {{"bs", "2", nullptr}, {"BSX", "3", nullptr}, {"XBS", "4", nullptr}, {"BS", "1", nullptr}});
  EXPECT_EQ(list.GetReal("BS"), 1.0);
  EXPECT_EQ(list.GetReal("bs"), 2.0);
  for (const char* absent : {"B", "S", "SX", "Bs", "BSX=", ""}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(list.Locate(absent), kAllOnes);
    EXPECT_TRUE(std::isnan(list.GetReal(absent)));
  }
  EXPECT_EQ(list.Locate(nullptr), kAllOnes);
  // The offset is that of the value's first character.
  const u64 at = list.Locate("XBS");
  ASSERT_NE(at, kAllOnes);
  EXPECT_EQ(list.Text()[at], '4');
}

TEST(ParameterList, RepeatedNamesReplaceAndDelete) {
  cZqAsciPars list;
  Fill(list, {{"A", "1", nullptr}, {"B", "5", nullptr}, {"A", "2", nullptr}});
  EXPECT_EQ(list.GetReal("A"), 1.0);

  EXPECT_EQ(list.Replace("A", "3", "ms"), 0u);
  EXPECT_EQ(TextOf(list), "\rB=5=\rA=2=\rA=3=ms\r");
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.GetReal("A"), 2.0);  // the older item comes first now

  EXPECT_EQ(list.Replace("C", "7", nullptr), 0u);
  EXPECT_EQ(list.GetReal("C"), 7.0);
  EXPECT_EQ(list.Count(), 4u);

  EXPECT_EQ(list.Delete("Z"), ZQ_MISSING_PARAMETERS);
  EXPECT_EQ(list.Delete("B"), 0u);
  EXPECT_EQ(TextOf(list), "\rA=2=\rA=3=ms\rC=7=\r");
  EXPECT_EQ(list.UsedLength(), std::string(list.Text()).size());
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Delete("C"), 0u);
  EXPECT_EQ(TextOf(list), "\rA=2=\rA=3=ms\r");
}

TEST(ParameterList, AppendTextAddsReadyMadeItems) {
  cZqAsciPars list;
  Fill(list, {{"N", "1", nullptr}});
  EXPECT_EQ(list.AppendText("A=1\rB=2"), 0u);
  EXPECT_EQ(list.AppendText(""), 0u);
  EXPECT_EQ(list.AppendText(nullptr), 0u);
  EXPECT_EQ(TextOf(list), "\rN=1=\rA=1\rB=2\r");
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.GetReal("A"), 1.0);
  EXPECT_EQ(list.GetReal("B"), 2.0);
}

TEST(ParameterList, GetRealReadsNumbersAndExpressions) {
  cZqAsciPars list;
  Fill(list, {{"E", " ( 2*3 ) ", nullptr},
              {"S", "abc", nullptr},
              {"P", "  16 ", nullptr},
              {"U", "10MHz", nullptr},
              {"X", "-2.5e-3", nullptr},
              {"T", "\t(1+2)*3", nullptr},
              {"R", "(1)2", nullptr}});
  EXPECT_EQ(list.GetReal("E"), 6.0);
  EXPECT_TRUE(std::isnan(list.GetReal("S")));
  EXPECT_EQ(list.GetReal("P"), 16.0);
  EXPECT_EQ(list.GetReal("U"), 10.0);
  EXPECT_EQ(list.GetReal("X"), -2.5e-3);
  EXPECT_EQ(list.GetReal("T"), 9.0);
  EXPECT_EQ(list.GetReal("R"), 1.0);  // one sum is read, the rest left
}

TEST(ParameterList, GetQwordRoundsAndRefuses) {
  const struct {
    const char* value;
    u64 expected;
  } cases[] = {
      {"-1", kAllOnes},
      {"2.5", 3},
      {"2.4999", 2},
      {"-0.2", kAllOnes},
      {"abc", kAllOnes},
      {"(3*5)", 15},
      {"(1/0)", kAllOnes},
      {"(-1/0)", kAllOnes},
      {"1e20", kAllOnes - 1},
      {"18446744073709551616", kAllOnes - 1},
      {"9007199254740993", 9007199254740992ull},  // nearest double of 2^53 + 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    cZqAsciPars list;
    Fill(list, {{"Q", c.value, nullptr}});
    EXPECT_EQ(list.GetQword("Q"), c.expected);
  }
  cZqAsciPars empty;
  EXPECT_EQ(empty.GetQword("Q"), kAllOnes);
}

TEST(ParameterList, GetRealsReadsSignedAndFractionalNumbers) {
  const struct {
    const char* value;
    std::vector<real> expected;
  } cases[] = {
      {"1, 2, 3", {1, 2, 3}},
      {"-2 .5 +3 -.25", {-2, 0.5, 3, -0.25}},
      {"[1-2; 3e2]", {1, -2, 300}},
      {"offset -1.5e-3 Hz, gain 2", {-1.5e-3, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    cZqAsciPars list;
    Fill(list, {{"L", c.value, nullptr}});
    std::vector<real> got(c.expected.size(), -99.0);
    EXPECT_EQ(list.GetReals("L", got.data(), got.size()), 0u);
    EXPECT_EQ(got, c.expected);
    // One more number than stands there is a format error.
    std::vector<real> more(c.expected.size() + 1);
    EXPECT_EQ(list.GetReals("L", more.data(), more.size()), ZQ_WRONG_INPUT_FORMAT);
  }
}

TEST(ParameterList, GetRealsErrors) {
  cZqAsciPars list;
  Fill(list, {{"L", "1, 1e999", nullptr}, {"M", "- . -", nullptr}});
  real values[2];
  EXPECT_EQ(list.GetReals("L", values, 2), ZQ_WRONG_INPUT_FORMAT);  // not finite
  EXPECT_EQ(list.GetReals("M", values, 1), ZQ_WRONG_INPUT_FORMAT);
  EXPECT_EQ(list.GetReals("Z", values, 1), ZQ_NOT_THIS_LIST_ITEM);
  EXPECT_EQ(list.GetReals("L", nullptr, 1), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(list.GetReals("L", nullptr, 0), 0u);
}

TEST(ParameterList, LongNamesAndValuesStayWhole) {
  const std::string long_name(300, 'N');
  const std::string long_unit(2000, 'u');
  std::string long_value(5000, ' ');
  long_value += "42";
  std::string list_value;
  for (int i = 0; i < 400; ++i) list_value += std::to_string(i) + ", ";

  cZqAsciPars list;
  Fill(list, {{long_name.c_str(), long_value.c_str(), long_unit.c_str()},
              {"L", list_value.c_str(), nullptr}});
  std::string value, unit;
  ASSERT_NE(list.GetText(long_name.c_str(), &value, &unit), kAllOnes);
  EXPECT_EQ(value, long_value);
  EXPECT_EQ(unit, long_unit);
  EXPECT_EQ(list.GetReal(long_name.c_str()), 42.0);

  std::vector<real> numbers(400);
  ASSERT_EQ(list.GetReals("L", numbers.data(), numbers.size()), 0u);
  EXPECT_EQ(numbers[399], 399.0);

  std::string name;
  ASSERT_NE(list.NextItem(0, &name, &value, &unit), kAllOnes);
  EXPECT_EQ(name, long_name);
  EXPECT_EQ(value, long_value);
  EXPECT_EQ(unit, long_unit);

  // A long name inside an expression is looked up whole as well.
  const std::string expression = "(" + long_name + "/2)";
  Fill(list, {{"H", expression.c_str(), nullptr}});
  EXPECT_EQ(list.GetReal("H"), 21.0);
}

// A list holds room in proportion to its text: the first item gets just what it needs, a full
// text at least doubles, so long runs of appends reallocate a logarithmic number of times.
TEST(ParameterList, GrowsToTheRoomNeededOrTwiceItsRoom) {
  cZqAsciPars list;
  Fill(list, {{"A", "1", nullptr}});
  EXPECT_EQ(list.Capacity(), list.UsedLength());  // CR, A=1=, CR
  const u64 first = list.Capacity();

  // An item larger than the room so far gets exactly the room it needs.
  const std::string big(5000, '7');
  Fill(list, {{"B", big.c_str(), "s"}});
  const u64 need = 1 + 1 + big.size() + 1 + 1 + 1;  // B = value = s CR
  EXPECT_EQ(list.Capacity(), first + need);
  EXPECT_EQ(list.UsedLength(), first + need);

  // A small item into a full text doubles its room.
  const u64 full = list.Capacity();
  Fill(list, {{"C", "8", nullptr}});
  EXPECT_EQ(list.Capacity(), 2 * full);

  // Many small items after it, each still found.
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "P" + std::to_string(i);
    ASSERT_EQ(list.Append(name.c_str(), std::to_string(i).c_str(), nullptr), 0u);
  }
  EXPECT_EQ(list.Count(), 3003u);
  EXPECT_LE(list.Capacity(), 2 * list.UsedLength());
  EXPECT_EQ(list.GetReal("P2999"), 2999.0);
  EXPECT_EQ(list.GetReal("P0"), 0.0);
  EXPECT_EQ(list.UsedLength(), std::string(list.Text()).size());
}

TEST(ParameterList, CopiesAreIndependent) {
  cZqAsciPars list;
  Fill(list, {{"A", "1", "s"}, {"B", "2", nullptr}});
  cZqAsciPars copy(list);
  EXPECT_EQ(TextOf(copy), TextOf(list));
  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(copy.Capacity(), copy.UsedLength());
  EXPECT_EQ(copy.UsedLength(), std::string(list.Text()).size());
  ASSERT_EQ(copy.Append("C", "3", nullptr), 0u);  // a full copy grows on append
  EXPECT_EQ(copy.GetReal("C"), 3.0);
  EXPECT_TRUE(std::isnan(list.GetReal("C")));

  cZqAsciPars other;
  Fill(other, {{"Z", "9", nullptr}});
  EXPECT_EQ(other.Assign(list), 0u);
  EXPECT_EQ(TextOf(other), TextOf(list));
  EXPECT_EQ(other.Count(), 2u);
  EXPECT_EQ(other.Assign(other), 0u);
  EXPECT_EQ(TextOf(other), TextOf(list));

  cZqAsciPars empty;
  EXPECT_EQ(other.Assign(empty), 0u);
  EXPECT_EQ(other.Text(), nullptr);
  EXPECT_EQ(other.Count(), 0u);

  list.Clear();
  ExpectEmpty(list);
  EXPECT_EQ(copy.GetReal("A"), 1.0);
}

TEST(ParameterExpressions, ReferToOtherParameters) {
  cZqAsciPars list;
  Fill(list, {{"A", "(B+1)", nullptr},
              {"B", "3", nullptr},
              {"D", "(A*2)", nullptr},
              {"T1", "0.25", "s"},
              {"TAU", "(T1*5)", nullptr}});
  EXPECT_EQ(EvaluateParameterExpression(&list, "(A*2)"), 8.0);
  EXPECT_EQ(list.GetReal("D"), 8.0);
  EXPECT_EQ(list.GetReal("TAU"), 1.25);
  EXPECT_TRUE(std::isnan(EvaluateParameterExpression(&list, "(X+1)")));
  // No functions are known to parameter expressions.
  EXPECT_EQ(EvaluateParameterExpression(&list, "(sqrt(4))"), 0.0);
  // The underscore ends the name T1; the missing ")" stops the evaluation with T1's value.
  EXPECT_EQ(EvaluateParameterExpression(&list, "(T1_MAX)"), 0.25);
  EXPECT_EQ(EvaluateParameterExpression(&list, ""), 0.0);
}

TEST(ParameterExpressions, SelfReferenceEndsWithAStatus) {
  cZqAsciPars list;
  Fill(list, {{"A", "(A+1)", nullptr},
              {"B", "(C*2)", nullptr},
              {"C", "(1+B)", nullptr},
              {"D", "(2*(3+B))", nullptr},
              {"E", "7", nullptr}});
  for (const char* name : {"A", "B", "C", "D"}) {
    SCOPED_TRACE(name);
    const real value = list.GetReal(name);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(rGetERR(value), ZQ_TOO_MANY_ITERATIONS);
    EXPECT_EQ(list.GetQword(name), kAllOnes);
  }
  // The list stays usable afterwards.
  EXPECT_EQ(EvaluateParameterExpression(&list, "(E*E)"), 49.0);
  EXPECT_EQ(rGetERR(list.GetReal("E")), 0u);
}

TEST(ParameterExpressions, ChainsUpToTheNestingLimitWork) {
  // P0 = 1 and Pi = (P(i-1)+1): Pi is i + 1 as long as the chain fits the limit.
  cZqAsciPars list;
  Fill(list, {{"P0", "1", nullptr}});
  const u32 longest = cZqAsciPars::kMaxExpressionNesting + 5;
  for (u32 i = 1; i <= longest; ++i) {
    const std::string name = "P" + std::to_string(i);
    const std::string value = "(P" + std::to_string(i - 1) + "+1)";
    ASSERT_EQ(list.Append(name.c_str(), value.c_str(), nullptr), 0u);
  }
  const std::string deepest = "P" + std::to_string(cZqAsciPars::kMaxExpressionNesting);
  EXPECT_EQ(list.GetReal(deepest.c_str()), cZqAsciPars::kMaxExpressionNesting + 1.0);
  const std::string too_deep = "P" + std::to_string(longest);
  EXPECT_EQ(rGetERR(list.GetReal(too_deep.c_str())), ZQ_TOO_MANY_ITERATIONS);
}

// Pn = (P(n-1)+P(n-1)) names its predecessor twice: Pn is 2^n and asks for 2^(n+1) - 2
// lookups. Within the bound the value is exact; past it the status comes at once.
TEST(ParameterExpressions, LookupsAreBoundedNotOnlyTheDepth) {
  cZqAsciPars list;
  Fill(list, {{"P0", "1", nullptr}});
  for (int i = 1; i <= 24; ++i) {
    const std::string name = "P" + std::to_string(i);
    const std::string value = "(P" + std::to_string(i - 1) + "+P" + std::to_string(i - 1) + ")";
    ASSERT_EQ(list.Append(name.c_str(), value.c_str(), nullptr), 0u);
  }
  static_assert((u64{2} << 11) - 2 <= cZqAsciPars::kMaxExpressionLookups, "P11 fits the bound");
  EXPECT_EQ(list.GetReal("P11"), 2048.0);
  EXPECT_EQ(EvaluateParameterExpression(&list, "(P10*2)"), 2048.0);

  // Each of the three evaluations stops at the lookup past the bound; P24 alone would make
  // 2^25 - 2 of them.
  const WorkSince lookups(g_parameter_lookups);
  for (const char* name : {"P12", "P24"}) {
    const real value = list.GetReal(name);
    EXPECT_TRUE(std::isnan(value)) << name;
    EXPECT_EQ(rGetERR(value), ZQ_TOO_MANY_ITERATIONS) << name;
  }
  EXPECT_EQ(rGetERR(EvaluateParameterExpression(&list, "(P24+1)")), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_GT(lookups.Done(), 0u);
  EXPECT_LE(lookups.Done(), 3 * (cZqAsciPars::kMaxExpressionLookups + 1));
  // The count starts afresh with every evaluation.
  EXPECT_EQ(list.GetReal("P11"), 2048.0);
}

TEST(ParameterExpressions, DeepParenthesesEndWithAStatus) {
  const std::string hostile = std::string(100000, '(') + "1";
  cZqAsciPars list;
  Fill(list, {{"H", hostile.c_str(), nullptr}});
  const real value = list.GetReal("H");
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(rGetERR(value), ZQ_TOO_MANY_ITERATIONS);
}

}  // namespace data_tree_params_test
