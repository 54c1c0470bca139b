/*
 * Tests sample grids, whose points between two bounds are evenly spaced after a transform of x
 * that depends on the grid type. Filling, single-point evaluation, nearest-index lookup and type
 * detection are checked against literal tables, and the lookup also against filled grids. Bad
 * input is expected to show as NaN for values, kNone for indexes and 0 for types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/arrays.h"
#include "quor/arrays_grids.h"
#include "quor/status.h"

namespace arrays_basics_grids_test {

constexpr u64 kNone = ~0ull;

// One grid and its expected points; the length of want also sets how many points are requested.
struct FillCase {
  u64 type;
  double min, max;
  std::vector<double> want;
};

TEST(SampleGrids, FillsEachKind) {
  // Logarithmic points keep a constant ratio, here 10. Inverse points are even in 1/x (1, 2, 3, 4)
  // and square points in x * x (0, 2, 4).
  const FillCase cases[] = {
      {GRID_LINEAR, 0, 1, {0, 0.25, 0.5, 0.75, 1}},
      {GRID_LOGARITHMIC, 1, 1000, {1, 10, 100, 1000}},
      {GRID_INVERSE, 1, 0.25, {1, 0.5, 1.0 / 3, 0.25}},
      {GRID_SQUARE, 0, 2, {0, std::sqrt(2.0), 2}},
      {7, 1, 3, {1, 2, 3}},  // unknown types are linear
  };
  for (const FillCase& c : cases) {
    std::vector<double> got(c.want.size());
    RArrGridFill(c.type, c.min, c.max, got.size(), got.data());
    for (size_t i = 0; i < got.size(); ++i) {
      // The tolerance scales with the expected value, so an expected 0 must come out as exactly 0.
      EXPECT_NEAR(got[i], c.want[i], 1e-13 * std::fabs(c.want[i])) << c.type << " " << i;
      EXPECT_NEAR(RArrGridValue(i, c.type, got.size(), c.min, c.max), c.want[i],
                  1e-13 * std::fabs(c.want[i]))
          << c.type << " " << i;
    }
  }
}

TEST(SampleGrids, LinearFillAccumulatesItsStep) {
  // The fill adds the step point by point; compare with that sum written out.
  const u64 n = 11;
  std::vector<double> got(n);
  RArrGridFill(GRID_LINEAR, 0.1, 1.7, n, got.data());
  double x = 0.1;
  const double step = (1.7 - 0.1) / 10;
  // The comparison is exact: a fill that computed 0.1 + i * step could round differently in the
  // last bits and fail here.
  for (u64 i = 0; i < n; ++i, x += step) EXPECT_EQ(got[i], x);
}

TEST(SampleGrids, OnePointIsTheStartValue) {
  // One point leaves no interval to divide, so the start value is returned. Type 9 is unknown.
  for (u64 type : {1u, 2u, 3u, 4u, 9u}) {
    double p = -1;
    RArrGridFill(type, 5.0, 8.0, 1, &p);
    EXPECT_EQ(p, 5.0) << type;
    EXPECT_EQ(RArrGridValue(0, type, 1, 5.0, 8.0), 5.0) << type;
  }
}

TEST(SampleGrids, LogAndInverseGridsNeedPositiveBounds) {
  for (u64 type : {2u, 3u}) {
    // A bound of zero or below is refused in either place, and {-2, -1} is refused although its
    // ratio is positive.
    for (auto bounds : {std::pair<double, double>{0, 10}, {-1, 10}, {1, 0}, {-2, -1}}) {
      std::vector<double> got(3, 7.0);
      RArrGridFill(type, bounds.first, bounds.second, 3, got.data());
      for (double v : got) EXPECT_TRUE(std::isnan(v)) << type;
      EXPECT_TRUE(std::isnan(RArrGridValue(1, type, 3, bounds.first, bounds.second)));
      // A single point does not escape the rule: the result is NaN, not the start value.
      EXPECT_TRUE(std::isnan(RArrGridValue(0, type, 1, bounds.first, bounds.second)));
      EXPECT_EQ(RArrGridIndex(1.0, type, 3, bounds.first, bounds.second), kNone);
    }
  }
  u32 status = 9;
  // Bad bounds do not count as an allocation failure: the caller gets a block with ZQ_OK and still
  // has to release it.
  double* grid = NewRArrGrid(&status, GRID_LOGARITHMIC, 0, 1, 4);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_TRUE(std::isnan(grid[3]));
  RArrKill(reinterpret_cast<void**>(&grid));
}

TEST(SampleGrids, ValueOutsideTheGridIsUndefined) {
  EXPECT_TRUE(std::isnan(RArrGridValue(4, GRID_LINEAR, 4, 0, 1)));
  u32 status = 9;
  // Zero points give null with ZQ_OK, so a null result alone does not mean failure; the status
  // tells the two cases apart.
  EXPECT_EQ(NewRArrGrid(&status, GRID_LINEAR, 0, 1, 0), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  // 2^61 doubles of 8 bytes need 2^64 bytes, which wraps to 0 in 64 bits. The request must be
  // refused, not turned into a tiny block.
  EXPECT_EQ(NewRArrGrid(&status, GRID_LINEAR, 0, 1, 1ull << 61), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
}

TEST(SampleGrids, NearestIndex) {
  // Finite x outside the grid goes to the nearer end: 5 gives 10 and -3 gives 0. With a step of
  // 0.1, 0.34 rounds to 3 and 0.36 to 4. A non-finite x, a single point or equal bounds give
  // kNone.
  const struct {
    double x;
    u64 type, n;
    double min, max;
    u64 want;
  } cases[] = {
      {1.0, GRID_LINEAR, 11, 0, 1, 10},         {5.0, GRID_LINEAR, 11, 0, 1, 10},
      {-3.0, GRID_LINEAR, 11, 0, 1, 0},         {0.34, GRID_LINEAR, 11, 0, 1, 3},
      {0.36, GRID_LINEAR, 11, 0, 1, 4},         {NAN, GRID_LINEAR, 11, 0, 1, kNone},
      {INFINITY, GRID_LINEAR, 11, 0, 1, kNone}, {0.5, GRID_LINEAR, 1, 0, 1, kNone},
      {0.5, GRID_LINEAR, 5, 1, 1, kNone},       {90.0, GRID_LOGARITHMIC, 4, 1, 1000, 2},
      {20.0, GRID_LOGARITHMIC, 4, 1, 1000, 1},  {0.3, GRID_INVERSE, 4, 1, 0.25, 2},
      {1.5, GRID_SQUARE, 3, 0, 2, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RArrGridIndex(c.x, c.type, c.n, c.min, c.max), c.want) << c.x << " " << c.type;
  // Every point of a grid is its own nearest point.
  std::vector<double> g(50);
  for (u64 type : {1u, 2u, 3u, 4u}) {
    RArrGridFill(type, 0.5, 40.0, g.size(), g.data());
    for (u64 i = 0; i < g.size(); ++i) EXPECT_EQ(RArrGridIndex(g[i], type, 50, 0.5, 40.0), i);
  }
}

TEST(SampleGrids, NamesAndTypes) {
  EXPECT_STREQ(RArrGridNameFromTypeA(1), "Lin");
  EXPECT_STREQ(RArrGridNameFromTypeA(2), "Log");
  EXPECT_STREQ(RArrGridNameFromTypeA(3), "Inverse");
  EXPECT_STREQ(RArrGridNameFromTypeA(4), "Square");
  EXPECT_EQ(RArrGridNameFromTypeA(0), nullptr);
  EXPECT_EQ(RArrGridNameFromTypeA(7), nullptr);
  // Linear and logarithmic names match in upper or lower case, but "Square" gives 4 while "square"
  // gives 0.
  const struct {
    const char* text;
    u32 want;
  } names[] = {{"Linear", 1},       {"LINEAR", 1},  {"logarithmic", 2},
               {"Regular grid", 1}, {"inverse", 0}, {"square", 0},
               {"Lo", 0},           {" Lin", 0},    {"LOG", 2},
               {"Square", 4},       {"", 0}};
  for (const auto& c : names) EXPECT_EQ(RArrGridTypeFromNameA(c.text), c.want) << c.text;
  EXPECT_EQ(RArrGridTypeFromNameA(nullptr), 0u);
}

TEST(SampleGrids, RecognisesSampledAxes) {
  // {1, 2} gives 0, as two points fit a linear and a logarithmic grid equally well. A NaN item
  // does not rule out a type.
  const struct {
    std::vector<double> x;
    u32 want;
  } cases[] = {
      {{1, 2, 4, 8}, 2},   {{1, 2, 3, 4}, 1},
      {{0, 0, 1}, 0},      {{0, 1, 2}, 1},
      {{0, 1, 3}, 0},      {{1, 2}, 0},
      {{1, 2, NAN, 4}, 1}, {{1, 2, 3.0000001, 4}, 1},  // within the tolerance below
  };
  for (const auto& c : cases) EXPECT_EQ(RArrTestGridType(c.x.data(), c.x.size(), 1e-6), c.want);
  const double wobbly[] = {1, 2, 3.1, 4};
  // 3.1 is off by 0.1, far beyond 1e-6, while 3.0000001 above is off by just 1e-7.
  EXPECT_EQ(RArrTestGridType(wobbly, 4, 1e-6), 0u);
  EXPECT_EQ(RArrTestGridType(nullptr, 4, 1e-6), 0u);
}

}  // namespace arrays_basics_grids_test
