// Lookups in parameter lists long enough to be found through the index by name, against the
// same lookups in short lists that are scanned: the first item of a name, exact case, names
// that begin alike, keys that span the parts of items; values found again within one
// expression count the lookups and nesting levels of their evaluation again; and lookups in a
// long list cost no scan of the whole list each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/tree/expression.h"
#include "data/tree/params.h"
#include "data/tree/tree_work.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "support/work_since.h"

namespace quor_test {
namespace data_tree_params_lookup_test {

using quor::cZqAsciPars;

constexpr const char* kAbsent = "<absent>";

// The value GetText finds for key, or kAbsent.
std::string Found(const cZqAsciPars& list, const std::string& key) {
  std::string value;
  return list.GetText(key.c_str(), &value, nullptr) == cZqAsciPars::kNotFound ? kAbsent : value;
}

// filler items F0 = 0, F1 = 1, ... first; none leaves the list short enough to be scanned.
void AppendFiller(cZqAsciPars* list, int filler) {
  for (int k = 0; k < filler; ++k)
    ASSERT_EQ(list->Append(("F" + std::to_string(k)).c_str(), std::to_string(k).c_str(), nullptr),
              ZQ_OK);
}

struct Lookup {
  const char* key;
  const char* value;
};

void ExpectLookups(const cZqAsciPars& list, std::initializer_list<Lookup> lookups) {
  for (const Lookup& l : lookups) EXPECT_EQ(Found(list, l.key), l.value) << "key " << l.key;
}

TEST(ParameterLookups, LongAndShortListsFindTheSameItems) {
  for (const int filler : {0, 100, 5000}) {
    SCOPED_TRACE(filler);
    cZqAsciPars list;
    AppendFiller(&list, filler);
    for (const char* item : {"BS=8", "BSX=9", "bs=7", "B=1", "BS=99"}) {
      const std::string text = item;
      const size_t equals = text.find('=');
      ASSERT_EQ(list.Append(text.substr(0, equals).c_str(), text.substr(equals + 1).c_str(), ""),
                ZQ_OK);
    }
    ASSERT_EQ(list.AppendText("Q=1\rQ=2\rNOEQ\r=5\rR=3=s\rX=1=s"), ZQ_OK);
    EXPECT_EQ(list.UsedLength() > cZqAsciPars::kIndexedLength, filler > 0);
    // The first item of a name, the name whole and in its case; keys with "=" or CR match
    // across the parts of items as they stand in the text.
    ExpectLookups(list, {{"BS", "8"},
                         {"BSX", "9"},
                         {"bs", "7"},
                         {"Bs", kAbsent},
                         {"B", "1"},
                         {"Q", "1"},
                         {"R", "3"},
                         {"NOEQ", kAbsent},
                         {"", kAbsent},
                         {"F", kAbsent},
                         {"R=3", "s"},
                         {"X=1", "s"},
                         {"R=3=s\rX", "1"},
                         {"=5", kAbsent}});
    // Every filler item, through however many times the index grew.
    for (int k = 0; k < filler; k += 7)
      ASSERT_EQ(Found(list, "F" + std::to_string(k)), std::to_string(k));

    // After a deletion the items behind it are found at their new places; a replaced item
    // moves to the end, so an older item of its name is found first.
    ASSERT_EQ(list.Delete("BS"), ZQ_OK);
    ASSERT_EQ(list.Replace("Q", "10", nullptr), ZQ_OK);
    ExpectLookups(list, {{"BS", "99"}, {"Q", "2"}, {"BSX", "9"}, {"X", "1"}});
    ASSERT_EQ(list.Replace("Q", "11", nullptr), ZQ_OK);
    ASSERT_EQ(list.Append("NEW", "5", nullptr), ZQ_OK);
    ExpectLookups(list, {{"Q", "10"}, {"NEW", "5"}, {"R", "3"}});
    EXPECT_EQ(list.GetReal("NEW"), 5.0);
    if (filler) {
      EXPECT_EQ(Found(list, "F" + std::to_string(filler - 1)), std::to_string(filler - 1));
    }

    // A copy finds what the original finds; a cleared list nothing, until items come again.
    cZqAsciPars copy;
    ASSERT_EQ(copy.Assign(list), ZQ_OK);
    ExpectLookups(copy, {{"Q", "10"}, {"BS", "99"}, {"bs", "7"}});
    list.Clear();
    ExpectLookups(list, {{"Q", kAbsent}, {"BS", kAbsent}});
    AppendFiller(&list, filler);
    ASSERT_EQ(list.Append("Q", "12", nullptr), ZQ_OK);
    ExpectLookups(list, {{"Q", "12"}, {"BS", kAbsent}});
  }
}

// P0 = 1 and Pk = (P(k-1)+P(k-1)): evaluating Pk looks up 2^(k+1) - 2 values; P11 = 2048 takes
// 4,094. Q0 = 1 and Qk = (Q(k-1)+1): evaluating Qk opens k nesting levels below its lookup.
void AppendChains(cZqAsciPars* list) {
  ASSERT_EQ(list->Append("P0", "1", nullptr), ZQ_OK);
  ASSERT_EQ(list->Append("Q0", "1", nullptr), ZQ_OK);
  for (int k = 1; k <= 12; ++k) {
    const std::string p = "P" + std::to_string(k - 1);
    ASSERT_EQ(
        list->Append(("P" + std::to_string(k)).c_str(), ("(" + p + "+" + p + ")").c_str(), nullptr),
        ZQ_OK);
  }
  for (int k = 1; k <= 40; ++k)
    ASSERT_EQ(list->Append(("Q" + std::to_string(k)).c_str(),
                           ("(Q" + std::to_string(k - 1) + "+1)").c_str(), nullptr),
              ZQ_OK);
}

// The bounds fail exactly where evaluating every lookup anew fails: the expressions' values
// and their failures were worked out by hand from the bounds (4,096 lookups, 32 levels) and
// hold for a plain recursive evaluation as well.
TEST(ParameterLookups, ValuesFoundAgainCountTheirLookupsAndLevelsAgain) {
  static_assert(cZqAsciPars::kMaxExpressionLookups == 4096, "the cases count to this bound");
  static_assert(cZqAsciPars::kMaxExpressionNesting == 32, "the cases count to this bound");
  const real kFails = -1;
  const struct {
    const char* expression;
    std::vector<std::pair<const char*, const char*>> items;
    real value;  // kFails: ZQ_TOO_MANY_ITERATIONS
  } cases[] = {
      // 1 + 4,094 lookups, then 1 more: the bound exactly.
      {"(P11)", {}, 2048},
      {"(P11+P0)", {}, 2049},
      {"(P11+P0+P0)", {}, kFails},
      // P10, evaluated inside P11, costs its 2,046 lookups again.
      {"(P11+P10)", {}, kFails},
      {"(P10+P10)", {}, 2048},
      {"(P10+P10+P0)", {}, 2049},
      // Q30 opens 30 levels: below one wrapper (S1 opens one) 31 levels below the outermost
      // expression's, within the bound; below two, one too many.
      {"(Q30+S1)", {{"S1", "(Q30)"}}, 62},
      {"(Q30+S2)", {{"S1", "(Q30)"}, {"S2", "(S1)"}}, kFails},
      {"(S2)", {{"S1", "(Q30)"}, {"S2", "(S1)"}}, kFails},
      // U finds Q30 again: U's own evaluation reached Q30's levels, and U found again below V
      // goes one level deeper.
      {"(Q30+U)", {{"U", "(Q30)"}}, 62},
      {"(Q30+U+V)", {{"U", "(Q30)"}, {"V", "(U)"}}, kFails},
      {"(Q29+U+V)", {{"U", "(Q29)"}, {"V", "(U)"}}, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    for (const int filler : {0, 100}) {
      SCOPED_TRACE(filler);
      cZqAsciPars list;
      AppendFiller(&list, filler);
      AppendChains(&list);
      for (const auto& [name, value] : c.items) ASSERT_EQ(list.Append(name, value, nullptr), ZQ_OK);
      ASSERT_EQ(list.Append("E", c.expression, nullptr), ZQ_OK);
      for (const real value :
           {list.GetReal("E"), quor::EvaluateParameterExpression(&list, c.expression)}) {
        if (c.value == kFails) {
          EXPECT_EQ(rGetERR(value), ZQ_TOO_MANY_ITERATIONS) << value;
        } else {
          EXPECT_EQ(value, c.value);
        }
      }
    }
  }
}

// 120,000 items (about 1.3 MB) with the chains at the end: P11 looks up 4,094 values, each at
// the end of the list. The list is read once to index it (its bytes once more at most); a scan
// for every lookup would read it some 86,000 times.
TEST(ParameterLookups, LookupsInALongListScanItNotEachTime) {
  cZqAsciPars list;
  AppendFiller(&list, 120000);
  AppendChains(&list);
  const WorkSince bytes(quor::g_parameter_text_bytes);
  for (int k = 0; k < 20; ++k) ASSERT_EQ(list.GetReal("P11"), 2048.0);
  EXPECT_EQ(rGetERR(list.GetReal("P12")), ZQ_TOO_MANY_ITERATIONS);
  EXPECT_GE(bytes.Done(), list.UsedLength() - 1);
  EXPECT_LE(bytes.Done(), 2 * list.UsedLength());
}

}  // namespace data_tree_params_lookup_test
}  // namespace quor_test
