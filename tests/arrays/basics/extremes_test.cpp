/*
 * Checks routines that find extremes, count items against a level and fill histograms, first on
 * small arrays with answers worked by hand, then on random ones. The random tests recompute the
 * answers with a plain loop and compare doubles and counts exactly, with no tolerance. Many output
 * variables start at odd values such as 5, 7 or 9, so an output that is left unwritten shows up as
 * a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "quor/arrays_search.h"
#include "quor/status.h"

namespace arrays_basics_extremes_test {

// All 64 bits set, beyond any index or count in these tests. It stands for "no such index" and
// also for a count over a missing array.
constexpr u64 kNone = ~0ull;

// Random arrays with repeated values, negative zeros and (optionally) NaNs.
std::vector<double> RandomArray(std::mt19937_64& rng, size_t n, bool with_nan) {
  // Draws become multiples of 0.5 from -3 to 3, which doubles hold exactly, so exact comparisons
  // work. Thirteen possible draws make ties common.
  std::uniform_int_distribution<int> pick(-6, 6);
  // One spare item keeps data() a real pointer for n = 0: an empty array, not a missing one.
  std::vector<double> a(n + 1);
  a.pop_back();
  for (double& v : a) {
    const int k = pick(rng);
    // With NaNs on, a draw of 6 turns into NaN instead of 3.0. Zero is written out because 0 * 0.5
    // would give +0.0.
    v = k == 6 && with_nan ? NAN : (k == 0 ? -0.0 : k * 0.5);
  }
  return a;
}

TEST(Extremes, EdgeCases) {
  u64 index = 5;
  const double a[] = {1, 3, 3};
  // The 3 stands at 1 and 2; ties go to the first position.
  EXPECT_EQ(RArrMax(3, a, &index), 3.0);
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(std::isnan(RArrMin(0, a, &index)));
  EXPECT_EQ(index, kNone);
  EXPECT_TRUE(std::isnan(RArrMax(3, nullptr, &index)));
  EXPECT_EQ(index, kNone);

  // The item furthest from zero wins and keeps its sign, so {-3, 2} gives -3. When magnitudes tie,
  // as in {-3, 3}, the maximum wins.
  const double e1[] = {-3, 2}, e2[] = {-3, 3};
  EXPECT_EQ(RArrExtreme(2, e1, &index), -3.0);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(RArrExtreme(2, e2, &index), 3.0);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(RArrAbsExtreme(2, e1, &index), 3.0);
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(std::isnan(RArrExtreme(0, e1, &index)));
  EXPECT_EQ(index, kNone);

  // Magnitudes 4, 1, 2 span 4 - 1 = 3, and lo and hi are the positions of the smallest and largest
  // magnitude.
  const double r[] = {-4, 1, 2};
  u64 lo, hi;
  EXPECT_EQ(RArrRangeAbsMinMax(3, r, &lo, &hi), 3.0);
  EXPECT_EQ(lo, 1u);
  EXPECT_EQ(hi, 0u);

  // A NaN at index 0 stays the result; later NaNs never win.
  const double nan_first[] = {NAN, 5, 1}, nan_later[] = {2, NAN, 7};
  EXPECT_TRUE(std::isnan(RArrMax(3, nan_first, &index)));
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(RArrMax(3, nan_later, &index), 7.0);
  EXPECT_EQ(index, 2u);
}

TEST(Extremes, AgreeWithAPlainScan) {
  std::mt19937_64 rng(21);
  for (int round = 0; round < 300; ++round) {
    const size_t n = 1 + rng() % 40;
    // NaNs stay out because EXPECT_EQ fails on two NaNs even when both sides agree.
    const auto a = RandomArray(rng, n, false);
    size_t imax = 0, imin = 0, iamax = 0, iamin = 0;
    for (size_t i = 1; i < n; ++i) {
      // Strict comparisons keep the earliest of equal items, which the index checks below rely on.
      if (a[i] > a[imax]) imax = i;
      if (a[i] < a[imin]) imin = i;
      if (std::fabs(a[i]) > std::fabs(a[iamax])) iamax = i;
      if (std::fabs(a[i]) < std::fabs(a[iamin])) iamin = i;
    }
    u64 index, lo, hi;
    EXPECT_EQ(RArrMax(n, a.data(), &index), a[imax]);
    EXPECT_EQ(index, imax);
    EXPECT_EQ(RArrMin(n, a.data(), &index), a[imin]);
    EXPECT_EQ(index, imin);
    EXPECT_EQ(RArrAbsMax(n, a.data(), &index), std::fabs(a[iamax]));
    EXPECT_EQ(index, iamax);
    EXPECT_EQ(RArrAbsMin(n, a.data(), &index), std::fabs(a[iamin]));
    EXPECT_EQ(index, iamin);
    EXPECT_EQ(RArrRangeMinMax(n, a.data(), &lo, &hi), a[imax] - a[imin]);
    // Compared through the values, so any of several tied positions passes.
    EXPECT_EQ(a[lo], a[imin]);
    EXPECT_EQ(a[hi], a[imax]);
    // The extreme: the minimum when it is larger in magnitude, else the maximum.
    const double want = -a[imin] > a[imax] ? a[imin] : a[imax];
    EXPECT_EQ(RArrExtreme(n, a.data(), &index), want);
    EXPECT_EQ(a[index], want);
  }
}

TEST(Counts, EdgeCases) {
  const double a[] = {0, 1, 2, 3};
  u64 above = 9, below = 9;
  // Both ends belong to the band: 1 and 2 are inside, 3 above, 0 below.
  EXPECT_EQ(RArrBandCount(4, a, 1, 2, &above, &below), 2u);
  EXPECT_EQ(above, 1u);
  EXPECT_EQ(below, 1u);
  EXPECT_EQ(RArrBandCount(0, a, 1, 2, &above, &below), 0u);
  EXPECT_EQ(above, 0u);
  EXPECT_EQ(RArrBandCount(4, a, 1, 2, nullptr, nullptr), 2u);
  // An empty array has nothing above or below; only a missing one gives the marker.
  EXPECT_EQ(RArrAboveCount(0, a, 0.5), 0u);
  EXPECT_EQ(RArrBelowCount(0, a, 0.5), 0u);
  EXPECT_EQ(RArrAboveCount(4, nullptr, 0.5), kNone);
  EXPECT_EQ(RArrValueCount(0, a, 1, 0), 0u);

  const double wave[] = {1, -1, 1, -1};
  u64 down = 9, up = 9;
  EXPECT_EQ(RArrSignInversionsCount(4, wave, 0, &down, &up), 3u);
  EXPECT_EQ(down, 2u);
  EXPECT_EQ(up, 1u);
  const double touch[] = {-1, 0, -1};  // the level itself counts as above it
  EXPECT_EQ(RArrSignInversionsCount(3, touch, 0, &down, &up), 2u);
  EXPECT_EQ(RArrSignInversionsCount(1, touch, 0, &down, &up), 0u);
  EXPECT_EQ(down + up, 0u);

  // Steps of 0.5, 1.5, 0.2 and 2.8 against a limit of 1 split the items into {0, 0.5}, {2, 2.2}
  // and {5}. A limit of -1 gives the same count.
  const double groups[] = {0, 0.5, 2, 2.2, 5};
  EXPECT_EQ(RArrChainedGroupsCount(5, groups, 1), 3u);
  EXPECT_EQ(RArrChainedGroupsCount(5, groups, -1), 3u);
  EXPECT_EQ(RArrChainedGroupsCount(0, groups, 1), 0u);
}

TEST(Counts, AgreeWithPlainCounting) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 300; ++round) {
    const size_t n = rng() % 30;
    const auto a = RandomArray(rng, n, true);
    const double t = (static_cast<int>(rng() % 9) - 4) * 0.5;
    u64 above = 0, below = 0, near = 0, first = kNone, band_nan = 0;
    for (size_t i = 0; i < n; ++i) {
      above += a[i] > t;
      below += a[i] < t;
      // Items and t are multiples of 0.5, so a tolerance of 0.25 matches just the items equal to
      // t; a NaN fails the test.
      if (std::fabs(a[i] - t) <= 0.25) {
        ++near;
        if (first == kNone) first = i;
      }
      band_nan += std::isnan(a[i]);
    }
    EXPECT_EQ(RArrAboveCount(n, a.data(), t), above);
    EXPECT_EQ(RArrBelowCount(n, a.data(), t), below);
    EXPECT_EQ(RArrValueCount(n, a.data(), t, 0.25), near);
    u64 index = 0;
    EXPECT_EQ(RArrIsValuePresent(n, a.data(), t, 0.25, &index), near > 0);
    EXPECT_EQ(index, first);
    u64 over, under;
    const u64 band = RArrBandCount(n, a.data(), t, t, &over, &under);
    EXPECT_EQ(over, above);
    EXPECT_EQ(under, below);
    // A NaN is neither above nor below, so it counts as inside the band. For {NaN, t, t + 1} the
    // count is 3 - 1 - 0 = 2.
    EXPECT_EQ(band, n - above - below);
    EXPECT_GE(band, band_nan);
  }
}

TEST(Histogram, BinsClampAndTrim) {
  // Four bins of width 1 cover [-2, 2). -0.5 falls in bin 1 and 0.5 in bin 2, while -10 is clamped
  // into bin 0 and 10 into bin 3.
  const double v[] = {-0.5, 0.5, 10, -10};
  double bins[4] = {7, 7, 7, 7};
  EXPECT_EQ(RArrHistogram(4, v, bins, 4, 1.0, 0), ZQ_OK);
  for (double b : bins) EXPECT_EQ(b, 1.0);
  // The trim drops items by position, one from each end, so 0.5 and 10 remain. The new counts
  // replace the old ones instead of adding to them.
  EXPECT_EQ(RArrHistogram(4, v, bins, 4, 1.0, 1), ZQ_OK);
  const double trimmed[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bins[i], trimmed[i]);

  // Empty input is an error here, unlike in the counting functions, which return 0.
  EXPECT_EQ(RArrHistogram(0, v, bins, 4, 1.0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrHistogram(4, v, nullptr, 4, 1.0, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrHistogram(4, v, bins, 4, 0.0, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(RArrHistogram(4, v, bins, 4, NAN, 0), ZQ_ILLEGAL_ARGUMENT);
}

TEST(Histogram, NaNItemsAndOversizedTrimsCountNothing) {
  const double v[] = {NAN, 0.5, INFINITY, -INFINITY};
  double bins[3] = {7, 7, 7};
  EXPECT_EQ(RArrHistogram(4, v, bins, 3, 1.0, 0), ZQ_OK);
  // 0.5 lies in bin 1 = [0, 1); the infinities go to the end bins; the NaN nowhere.
  EXPECT_EQ(bins[0], 1.0);
  EXPECT_EQ(bins[1], 1.0);
  EXPECT_EQ(bins[2], 1.0);
  // A trim reaching past the middle, or past the end, counts nothing and reads nothing.
  for (u64 trim : {2u, 3u, 100u}) {
    EXPECT_EQ(RArrHistogram(4, v, bins, 3, 1.0, trim), ZQ_OK);
    EXPECT_EQ(bins[0] + bins[1] + bins[2], 0.0);
  }
}

}  // namespace arrays_basics_extremes_test
