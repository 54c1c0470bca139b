// Item counts of weighed bags against the committed references of
// tests/fixtures/arrays/gen_bags.py (the grid search with scores in mpmath), and the statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "quor/arrays_bags.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace arrays_basics_bags_test {

using Array = std::vector<double>;

struct Picks {
  Array counts[3];
  double scores[3] = {-1, -1, -1};
};

StatusCode Estimate(const Array& weights, Picks* p) {
  for (Array& c : p->counts) c.assign(weights.size(), -1.0);
  return RArrBagsToBest3Counts(static_cast<u32>(weights.size()), weights.data(),
                               p->counts[0].data(), &p->scores[0], p->counts[1].data(),
                               &p->scores[1], p->counts[2].data(), &p->scores[2]);
}

TEST(WeighedBags, AgreesWithReferences) {
  const auto cases = quor_test::ReadVectorTable("arrays/bags.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picks p;
    ASSERT_EQ(Estimate(c.Field("weights"), &p), ZQ_OK);
    for (int pick = 0; pick < 3; ++pick) {
      const std::string n = std::to_string(pick + 1);
      const Array& counts = c.Field("counts" + n);
      ASSERT_EQ(p.counts[pick].size(), counts.size());
      for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_NEAR(p.counts[pick][i], counts[i], 1e-13 * counts[i]) << "pick " << n;
      const double score = c.Field("score" + n).at(0);
      EXPECT_NEAR(p.scores[pick], score, 1e-13 * score) << "pick " << n;
    }
  }
}

// Weights {2, 4, 6}: one, two and three items per unit weight, nearly whole (the factors form a
// grid), with falling scores; the scale of the weights does not matter.
TEST(WeighedBags, CountsNearWholeNumbers) {
  Picks p, scaled;
  ASSERT_EQ(Estimate({2, 4, 6}, &p), ZQ_OK);
  ASSERT_EQ(Estimate({20, 40, 60}, &scaled), ZQ_OK);
  for (int pick = 0; pick < 3; ++pick) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.counts[pick][i], (pick + 1.0) * (i + 1.0), 0.05);
      EXPECT_NEAR(scaled.counts[pick][i], p.counts[pick][i], 1e-12);
    }
    EXPECT_NEAR(scaled.scores[pick], p.scores[pick], 1e-12);
  }
  EXPECT_NEAR(p.scores[0], 0.988, 0.001);
  EXPECT_NEAR(p.scores[1], 0.952, 0.001);
  EXPECT_NEAR(p.scores[2], 0.893, 0.001);
  // No factor gives one item in the lighter bag of {1, 1.5}.
  ASSERT_EQ(Estimate({1, 1.5}, &p), ZQ_OK);
  EXPECT_NEAR(p.counts[0][0], 2, 0.05);
  EXPECT_NEAR(p.counts[0][1], 3, 0.05);
  EXPECT_NEAR(p.counts[1][0], 4, 0.05);
  EXPECT_NEAR(p.counts[1][1], 6, 0.05);
}

TEST(WeighedBags, Statuses) {
  const double w[] = {2, 4, 6};
  double c[3], s;
  EXPECT_EQ(RArrBagsToBest3Counts(0, w, c, &s, c, &s, c, &s), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrBagsToBest3Counts(3, nullptr, c, &s, c, &s, c, &s), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrBagsToBest3Counts(3, w, nullptr, &s, c, &s, c, &s), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrBagsToBest3Counts(3, w, c, &s, c, &s, c, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  // The lightest bag must weigh something, and every weight be a number.
  const double zero[] = {2, 0, 6}, negative[] = {-1, 4}, inf[] = {2, INFINITY},
               nan[] = {2, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(RArrBagsToBest3Counts(3, zero, c, &s, c, &s, c, &s), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrBagsToBest3Counts(2, negative, c, &s, c, &s, c, &s), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrBagsToBest3Counts(2, inf, c, &s, c, &s, c, &s), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrBagsToBest3Counts(2, nan, c, &s, c, &s, c, &s), ZQ_ILLEGAL_DATA);
}

TEST(WeighedBags, TotalWeightFactor) {
  const double w[] = {1, 2, 3};
  EXPECT_EQ(RArrBagsTotalWeightFactor(3, w, 12), 2.0);
  const double zeros[] = {0, 0}, negative[] = {1, -3};
  EXPECT_EQ(RArrBagsTotalWeightFactor(2, zeros, 12), 0.0);
  EXPECT_EQ(RArrBagsTotalWeightFactor(2, negative, 12), 0.0);
  EXPECT_EQ(RArrBagsTotalWeightFactor(0, w, 12), 0.0);
  EXPECT_EQ(RArrBagsTotalWeightFactor(3, nullptr, 12), 0.0);
  // The weights are added from the last: 1e16 + 1 - 1e16 loses the 1 only in index order.
  const double order[] = {1, 1e16, -1e16 + 2};
  EXPECT_EQ(RArrBagsTotalWeightFactor(3, order, 6), 2.0);
}

}  // namespace arrays_basics_bags_test
