/*
 * Checks the means, norms, distances, variances and variations of real arrays, and the record that
 * gathers several statistics in one call. Reference rows are matched by name with an entry of
 * Functions(), which unpacks the row's flat argument list into a call and says how the allowed
 * error is to be computed. The remaining tests use small arrays whose results follow by hand,
 * compared exactly where the arithmetic permits and within a few rounding units elsewhere. They
 * also fix what happens for missing arrays, zeros, NaN, infinities and magnitudes whose squares
 * leave the range of a double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/arrays_means.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace arrays_basics_means_norms_test {

using quor_test::AgreesWithReference;
using quor_test::ConditionedTolerance;
using quor_test::ExpectEveryRowHolds;
using quor_test::ReadReferenceTable;
using quor_test::ReferenceRow;
using Items = std::vector<double>;

// The gap between 1 and the next double, 2^-52 or about 2.2e-16. The tolerances below are small
// multiples of it, scaled by the size of the expected result.
constexpr double kEps = std::numeric_limits<double>::epsilon();
// Used as a wanted value. NaN is unequal to everything, itself included, so ExpectCases tests for
// it before it compares.
const double kNaN = std::nan("");

// How a function of the table reaches its value: straight sums (n roundings of a sum of
// condition kappa), or through ln|x| and exp, which adds an absolute error of a few eps times
// the largest |ln x| (times the order of the power) to the result's logarithm.
enum class Route { kSum, kLogarithm };

// The parameters count must agree with what evaluate strips from the front of the row, because
// Tolerance uses it to find where the items begin.
struct Function {
  std::function<double(const Items& args)> evaluate;
  Route route;
  size_t parameters;  // leading arguments before the items
};

// The allowed error for one row. For the logarithm route with the items {2, 8, 4} and no order,
// the largest |ln x| is ln 8, about 2.08, which gives 8 + 4 * 2.08, about 16.3 eps. The larger of
// this and the summation bound is used.
double Tolerance(const ReferenceRow& row, const Function& f) {
  const size_t items = row.arguments.size() - f.parameters;
  const double summed = ConditionedTolerance(row.condition * static_cast<double>(items));
  if (f.route == Route::kSum) return summed;
  double largest_log = 0;
  for (size_t i = f.parameters; i < row.arguments.size(); ++i)
    largest_log = std::fmax(largest_log, std::fabs(std::log(std::fabs(row.arguments[i]))));
  // A Lehmer mean of order p uses the powers p and p - 1, and 1 + |p| bounds the modulus of both.
  // Functions without an order count as order 1.
  const double order = f.parameters ? 1 + std::fabs(row.arguments[0]) : 1;
  return std::fmax(summed, kEps * (8 + 4 * order * largest_log));
}

// The items after `skip` leading parameters.
Items ItemsOf(const Items& a, size_t skip) { return Items(a.begin() + skip, a.end()); }

// The whole row is the array. The lambda holds its own copy of f, so it stays valid after this
// function returns.
template <class F>
Function OneArray(F f, Route route = Route::kSum) {
  return {[f](const Items& a) { return f(a.size(), a.data()); }, route, 0};
}

// The last argument is the optional address for the mean. It is null here; the hand-worked cases
// further down check the mean that is stored.
template <class F>
Function Spread(F f) {
  return {[f](const Items& a) { return f(a.size(), a.data(), nullptr); }, Route::kSum, 0};
}

// A row puts the order first, before the items, while the functions take it last.
template <class F>
Function WithOrder(F f, Route route) {
  return {[f](const Items& a) {
            const Items x = ItemsOf(a, 1);
            return f(x.size(), x.data(), a[0]);
          },
          route, 1};
}

// The row holds the order as a double. The cast drops any fraction, so these rows need whole
// orders.
template <class F>
Function WithIntegerOrder(F f) {
  return {[f](const Items& a) {
            const Items x = ItemsOf(a, 1);
            return f(x.size(), x.data(), static_cast<i64>(a[0]));
          },
          Route::kSum, 1};
}

// The row holds both arrays one after the other: {1, 0, 0, 1} becomes {1, 0} and {0, 1} with n =
// 2. The number of arguments has to be even, or the last one would be left out.
template <class F>
Function TwoArrays(F f) {
  return {[f](const Items& a) {
            const size_t n = a.size() / 2;
            return f(n, a.data(), a.data() + n);
          },
          Route::kSum, 0};
}

// The map is built on the first call and kept, so the returned reference stays valid. The keys
// must match the names in the table. A function with another argument layout needs its own lambda,
// as the last entry shows.
const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"RArrMeanA", OneArray(RArrMeanA)},
      {"RArrAbsMeanA", OneArray(RArrAbsMeanA)},
      {"RArrMeanG", OneArray(RArrMeanG, Route::kLogarithm)},
      {"RArrAbsMeanG", OneArray(RArrAbsMeanG, Route::kLogarithm)},
      {"RArrMeanH", OneArray(RArrMeanH)},
      {"RArrAbsMeanH", OneArray(RArrAbsMeanH)},
      {"RArrMeanH2", OneArray(RArrMeanH2)},
      {"RArrMeanAGM", OneArray(RArrMeanAGM, Route::kLogarithm)},
      {"RArrMeanRms", OneArray(RArrMeanRms)},
      {"RArrRms", OneArray(RArrRms)},
      {"RArrNormL2", OneArray(RArrNormL2)},
      {"RArrVariance", Spread(RArrVariance)},
      {"RArrAbsVariance", Spread(RArrAbsVariance)},
      {"RArrStd", Spread(RArrStd)},
      {"RArrVariation", OneArray(RArrVariation)},
      {"RArrVariationPls", OneArray(RArrVariationPls)},
      {"RArrVariationMns", OneArray(RArrVariationMns)},
      {"RArrMeanHoelder", WithOrder(RArrMeanHoelder, Route::kLogarithm)},
      {"RArrMeanHoelderI", WithIntegerOrder(RArrMeanHoelderI)},
      {"RArrMeanLehmer", WithOrder(RArrMeanLehmer, Route::kLogarithm)},
      {"RArrMeanLehmerI", WithIntegerOrder(RArrMeanLehmerI)},
      {"RArrMetricL2", TwoArrays(RArrMetricL2)},
      {"RArrMetricVesks", TwoArrays(RArrMetricVesks)},
      {"RArrMetricVesksLoc",
       {[](const Items& a) {
          // The row starts with two index limits and a real argument. The two arrays share what is
          // left in equal halves.
          const Items ab = ItemsOf(a, 3);
          const size_t n = ab.size() / 2;
          return RArrMetricVesksLoc(n, ab.data(), ab.data() + n, static_cast<i64>(a[0]),
                                    static_cast<i64>(a[1]), a[2]);
        },
        Route::kSum, 3}},
  };
  return functions;
}

TEST(ArrayMeansReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(ReadReferenceTable("arrays", "means.txt"), Functions(),
                      [](const ReferenceRow& row, const Function& f) {
                        return AgreesWithReference(f.evaluate(row.arguments), row,
                                                   Tolerance(row, f));
                      });
}

// The got values are computed while the list is being built, so every call in a list has run
// before the first comparison.
struct Case {
  const char* what;
  double got;
  double want;
};

// A tolerance of 0 demands equality; any other is relative to the wanted value. A wanted 0
// therefore allows no error at all, and such cases belong in a list without a tolerance.
void ExpectCases(const std::vector<Case>& cases, double tolerance = 0) {
  for (const Case& c : cases) {
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " is " << c.got;
    } else if (tolerance == 0) {
      EXPECT_EQ(c.got, c.want) << c.what;
    } else {
      EXPECT_NEAR(c.got, c.want, tolerance * std::fabs(c.want)) << c.what;
    }
  }
}

TEST(ArrayMeans, SmallCasesByHand) {
  const double a1234[] = {1, 2, 3, 4}, h[] = {1, 2, 0}, ones[] = {1, 1};
  const double neg2[] = {-1, -4}, mixed2[] = {-1, 4}, neg3[] = {-1, -2, -4}, g3[] = {2, 8, 4};
  const double five[] = {-5}, p34[] = {3, 4}, l13[] = {1, 3}, z3[] = {2, 0, 8};
  const double m32[] = {-3, 2}, a14[] = {1, 4};
  // These come out exactly. MeanG needs a product that is not negative: {-1, -4} gives sqrt(4) =
  // 2, while {-1, -2, -4} is NaN although -8 has a real cube root. A single item is returned with
  // its sign. MeanRms is the mean of the squares without a root, 25 / 2 = 12.5, and MeanLehmerI is
  // (1 + 9) / (1 + 3) = 2.5.
  ExpectCases({
      {"MeanA {1,2,3,4}", RArrMeanA(4, a1234), 2.5},
      {"MeanH {1,2,0}", RArrMeanH(3, h), 0.0},
      {"AbsMeanH {1,2,0}", RArrAbsMeanH(3, h), 0.0},
      {"MeanH2 {1,2,0}", RArrMeanH2(3, h), 0.0},
      {"MeanH2 {1,1}", RArrMeanH2(2, ones), 1.0},
      {"MeanG {-1,-4}", RArrMeanG(2, neg2), 2.0},
      {"MeanG {-1,4}", RArrMeanG(2, mixed2), kNaN},
      {"MeanG {-1,-2,-4}", RArrMeanG(3, neg3), kNaN},
      {"MeanG {2,0,8}", RArrMeanG(3, z3), 0.0},
      {"MeanG {-5}", RArrMeanG(1, five), -5.0},
      {"AbsMeanG {-1,4}", RArrAbsMeanG(2, mixed2), 2.0},
      {"AbsMeanG {-5}", RArrAbsMeanG(1, five), 5.0},
      {"AbsMeanG {-1,-2,-4}", RArrAbsMeanG(3, neg3), 2.0},
      {"MeanHoelder {3,4} p=1", RArrMeanHoelder(2, p34, 1), 3.5},
      {"MeanLehmerI {1,3} k=2", RArrMeanLehmerI(2, l13, 2), 2.5},
      {"MeanRms {3,4}", RArrMeanRms(2, p34), 12.5},
      {"NormL1 {-3,2}", RArrNormL1(2, m32), 3.0},
      {"NormL2 {3,4}", RArrNormL2(2, p34), 5.0},
  });
  // Roots and logarithms round, so these get 4 eps. A power mean of order 0 is the geometric mean,
  // sqrt(3 * 4), and of order -1 the harmonic mean, 2 / (1/3 + 1/4) = 24/7.
  ExpectCases(
      {
          {"MeanG {2,8,4}", RArrMeanG(3, g3), 4.0},
          {"MeanLehmer {1,3} p=2", RArrMeanLehmer(2, l13, 2), 2.5},
          {"MeanHoelder {3,4} p=2", RArrMeanHoelder(2, p34, 2), 5 / std::sqrt(2.0)},
          {"MeanHoelder {3,4} p=0", RArrMeanHoelder(2, p34, 0), std::sqrt(12.0)},
          {"MeanHoelderI {3,4} k=0", RArrMeanHoelderI(2, p34, 0), std::sqrt(12.0)},
          {"MeanHoelderI {3,4} k=-1", RArrMeanHoelderI(2, p34, -1), 24.0 / 7},
          {"Rms {3,4}", RArrRms(2, p34), 5 / std::sqrt(2.0)},
          {"MeanAGM {1,4}", RArrMeanAGM(2, a14),
           // agm(2.5, 2) from mpmath.agm
           2.2430285802876025701},
      },
      4 * kEps);
}

TEST(ArrayMeans, OrdersThatFallBackToOtherMeans) {
  const double x[] = {0.5, 3, 9, 2};
  // At order 0 the Lehmer quotient is n over the sum of 1/x, the harmonic mean; at order 1 it is
  // the sum over n. Equality is asked for without a tolerance, so evaluating these orders through
  // rounded powers could fail here.
  EXPECT_EQ(RArrMeanLehmer(4, x, 0), RArrMeanH(4, x));
  EXPECT_EQ(RArrMeanLehmer(4, x, 1), RArrMeanA(4, x));
  EXPECT_EQ(RArrMeanLehmerI(4, x, 0), RArrMeanH(4, x));
  EXPECT_EQ(RArrMeanLehmerI(4, x, 1), RArrMeanA(4, x));
  // Signed means: the Lehmer mean of order 1 of negative items is negative.
  const double y[] = {-2, -6};
  EXPECT_EQ(RArrMeanLehmer(2, y, 1), -4.0);
  // The harmonic mean is 2 / (-1/2 - 1/6) = -3, so the sign survives at this order too.
  EXPECT_EQ(RArrMeanLehmer(2, y, 0), -3.0);
  // A zero denominator: sum x^(k-1) = 1 - 1 = 0 for k = 2.
  const double cancel[] = {-1, 1};
  EXPECT_TRUE(std::isnan(RArrMeanLehmerI(2, cancel, 2)));
}

TEST(ArrayMeans, MissingDataAndUndefinedPowerSums) {
  const double x[] = {1, 2};
  // Runs the list twice: with a null array and a count of 2, then with a real array and a count of
  // 0. Each of the two alone must count as missing data.
  for (const double* data : {static_cast<const double*>(nullptr), x}) {
    const u64 n = data ? 0 : 2;
    // NaN is the usual answer, but the arithmetic-geometric mean and the three variations give 0.
    // A caller cannot recognise missing data from those four.
    ExpectCases({
        {"MeanA", RArrMeanA(n, data), kNaN},
        {"AbsMeanA", RArrAbsMeanA(n, data), kNaN},
        {"MeanG", RArrMeanG(n, data), kNaN},
        {"AbsMeanG", RArrAbsMeanG(n, data), kNaN},
        {"MeanH", RArrMeanH(n, data), kNaN},
        {"MeanH2", RArrMeanH2(n, data), kNaN},
        {"MeanAGM", RArrMeanAGM(n, data), 0.0},
        {"MeanHoelder", RArrMeanHoelder(n, data, 2), kNaN},
        {"MeanHoelderI", RArrMeanHoelderI(n, data, 2), kNaN},
        {"MeanLehmer", RArrMeanLehmer(n, data, 2), kNaN},
        {"MeanRms", RArrMeanRms(n, data), kNaN},
        {"Rms", RArrRms(n, data), kNaN},
        {"NormL1", RArrNormL1(n, data), kNaN},
        {"NormL2", RArrNormL2(n, data), kNaN},
        {"MetricL1", RArrMetricL1(n, data, x), kNaN},
        {"MetricL2", RArrMetricL2(n, data, x), kNaN},
        {"MetricVesks", RArrMetricVesks(n, data, x), kNaN},
        {"MetricVesksLoc", RArrMetricVesksLoc(n, data, x, 0, 1, 1), kNaN},
        {"Variance", RArrVariance(n, data, nullptr), kNaN},
        {"Std", RArrStd(n, data, nullptr), kNaN},
        {"Variation", RArrVariation(n, data), 0.0},
        {"VariationPls", RArrVariationPls(n, data), 0.0},
        {"VariationMns", RArrVariationMns(n, data), 0.0},
    });
  }
  // The second array missing.
  EXPECT_TRUE(std::isnan(RArrMetricL1(2, x, nullptr)));
  EXPECT_TRUE(std::isnan(RArrMetricVesks(2, x, nullptr)));
  // A geometric mean that is undefined is the AGM's result.
  const double odd[] = {-1, 2, 3};
  EXPECT_TRUE(std::isnan(RArrMeanAGM(3, odd)));
  // A power sum that overflows is the power mean's result.
  const double big[] = {1e300, 1e300};
  // 1e300 squared is 1e600, far beyond the largest double of about 1.8e308. The power mean still
  // has to return 1e300, whereas the mean of the squares has no finite value to return.
  EXPECT_NEAR(RArrMeanHoelder(2, big, 2), 1e300, 4 * kEps * 1e300);  // scaled: no overflow
  EXPECT_EQ(RArrMeanRms(2, big), ___PlsINF);  // the mean of the squares itself
  const double top[] = {___MaxReal, ___MaxReal};
  EXPECT_EQ(RArrMeanHoelder(2, top, 2), ___PlsINF);  // the Hoelder sum sqrt(2) MaxReal
  EXPECT_EQ(RArrMeanA(2, top), ___MaxReal);          // the sum overflows, the mean does not
}

TEST(ArrayNorms, LargeAndTinyItemsNeitherOverflowNorUnderflow) {
  const double big[] = {1e300, 1e300};
  // The result is about 1.41e300, so the bound is scaled by 1.5e300.
  EXPECT_NEAR(RArrNormL2(2, big), std::sqrt(2.0) * 1e300, 4 * kEps * 1.5e300);
  EXPECT_NEAR(RArrRms(2, big), 1e300, 4 * kEps * 1e300);
  const double top[] = {___MaxReal, ___MaxReal, -___MaxReal};
  EXPECT_EQ(RArrNormL2(3, top), ___PlsINF);  // sqrt(3) MaxReal is beyond the reals
  // The mean square of three equal moduli is that modulus squared, so the root is back in range
  // although the norm is not. EXPECT_DOUBLE_EQ allows four units in the last place.
  EXPECT_DOUBLE_EQ(RArrRms(3, top), ___MaxReal);
  const double tiny[] = {3e-320, 4e-320};  // subnormal: their squares are 0 in doubles
  // Subnormal doubles are about 4.9e-324 apart, so 1e-323 allows two steps. A relative bound in
  // eps would be meaningless at this size.
  EXPECT_NEAR(RArrNormL2(2, tiny), 5e-320, 1e-323);
  const double origin[] = {0, 0};
  EXPECT_NEAR(RArrMetricL2(2, tiny, origin), 5e-320, 1e-323);
  const double small[] = {3e-170, 4e-170};  // squares underflow to subnormals
  EXPECT_NEAR(RArrRms(2, small), 5e-170 / std::sqrt(2.0), 4 * kEps * 5e-170);
  const double spread[] = {1e300, -1e300, 1e300, -1e300};
  // The mean is 0, so each deviation is 1e300 and its square would overflow.
  EXPECT_NEAR(RArrStd(4, spread, nullptr), 1e300, 4 * kEps * 1e300);
  // Zero and NaN items are skipped; an infinite item makes the norm infinite.
  const double gaps[] = {0, 3, kNaN, 0, 4};
  EXPECT_EQ(RArrNormL2(5, gaps), 5.0);
  const double inf[] = {1, ___PlsINF, 2};
  EXPECT_EQ(RArrNormL2(3, inf), ___PlsINF);
  const double zeros[] = {0, 0, 0};
  EXPECT_EQ(RArrNormL2(3, zeros), 0.0);
  EXPECT_EQ(RArrRms(3, zeros), 0.0);
}

TEST(ArrayNorms, MaximumNormsAreNotSums) {
  const double a[] = {1, -7, 3}, b[] = {2, 2, -1};
  // The largest modulus is 7, where a sum of moduli would give 11. The differences below are -1,
  // -9 and 4, so the distance is 9 and not 14.
  EXPECT_EQ(RArrNormL1(3, a), 7.0);
  EXPECT_EQ(RArrMetricL1(3, a, b), 9.0);
  EXPECT_EQ(RArrMetricL1(3, a, a), 0.0);
  EXPECT_EQ(RArrMetricL2(3, a, a), 0.0);
}

TEST(ArrayDistances, DistributionDistance) {
  const double a[] = {1, 0}, b[] = {0, 1}, c[] = {2, 5, 1}, c2[] = {4, 10, 2}, u[] = {1, 1, 1};
  EXPECT_DOUBLE_EQ(RArrMetricVesks(2, a, b), std::sqrt(0.5));
  EXPECT_EQ(RArrMetricVesks(3, c, c), 0.0);
  // c sums to 8 and c2 to 16, so the shares are 2/8 = 4/16, 5/8 = 10/16 and 1/8 = 2/16. They are
  // exact in binary, which is why the distance can be required to be exactly 0.
  EXPECT_EQ(RArrMetricVesks(3, c, c2), 0.0);  // shares, not values
  // A window covering everything weighs every index by 1: the plain distance.
  EXPECT_EQ(RArrMetricVesksLoc(3, c, u, -5, 10, 1), RArrMetricVesks(3, c, u));
  // low and high in either order.
  EXPECT_EQ(RArrMetricVesksLoc(3, c, u, 2, 1, 0.5), RArrMetricVesksLoc(3, c, u, 1, 2, 0.5));
  // A zero sum divides by zero.
  const double zero[] = {0, 0};
  // Either an infinity or a NaN is accepted.
  EXPECT_FALSE(std::isfinite(RArrMetricVesks(2, a, zero)));
}

TEST(ArraySpreads, VariancesAndVariations) {
  const double x[] = {1, 2, 3, 4};
  double mean = 0;
  // The squared deviations add up to 5 and are divided by n = 4, giving 1.25. Dividing by n - 1
  // would give 5/3.
  EXPECT_EQ(RArrVariance(4, x, &mean), 1.25);
  EXPECT_EQ(mean, 2.5);
  EXPECT_EQ(RArrStd(4, x, &mean), std::sqrt(1.25));
  const double y[] = {-3, 1};
  // The moduli {3, 1} have the mean 2 and the variance 1.
  EXPECT_EQ(RArrAbsVariance(2, y, &mean), 1.0);
  EXPECT_EQ(mean, 2.0);
  const double one[] = {7};
  // For one item the variance is 0 but the standard deviation is NaN. The mean is stored all the
  // same.
  EXPECT_EQ(RArrVariance(1, one, nullptr), 0.0);
  EXPECT_TRUE(std::isnan(RArrStd(1, one, &mean)));
  EXPECT_EQ(mean, 7.0);
  const double v[] = {0, 2, 1};
  // The steps are +2 and -1. The falling part is reported as a positive amount, so the two parts
  // add up to the total variation.
  EXPECT_EQ(RArrVariation(3, v), 3.0);
  EXPECT_EQ(RArrVariationPls(3, v), 2.0);
  EXPECT_EQ(RArrVariationMns(3, v), 1.0);
  EXPECT_EQ(RArrVariation(1, v), 0.0);
}

TEST(ArrayStatisticsRecord, OnePassFillsEveryField) {
  const double x[] = {-5, 1, 3};
  ArrayStatistics r;
  ASSERT_EQ(RArrStatistics(3, x, &r), ZQ_OK);
  // Extremes by value and by modulus are separate: -5 is the smallest item yet has the largest
  // modulus, and 1 has the smallest modulus without being an extreme by value. The range is 3 -
  // (-5) = 8 and the modulus range 5 - 1 = 4.
  EXPECT_EQ(r.largest, 3.0);
  EXPECT_EQ(r.largest_index, 2u);
  EXPECT_EQ(r.smallest, -5.0);
  EXPECT_EQ(r.smallest_index, 0u);
  EXPECT_EQ(r.largest_modulus, 5.0);
  EXPECT_EQ(r.largest_modulus_index, 0u);
  EXPECT_EQ(r.smallest_modulus, 1.0);
  EXPECT_EQ(r.smallest_modulus_index, 1u);
  EXPECT_EQ(r.range, 8.0);
  EXPECT_EQ(r.modulus_range, 4.0);
  EXPECT_DOUBLE_EQ(r.mean, -1.0 / 3);
  EXPECT_DOUBLE_EQ(r.rms, std::sqrt(35.0 / 3));
  // The population deviation: sqrt(35/3 - 1/9) = sqrt(104/9).
  EXPECT_NEAR(r.spread, std::sqrt(104.0) / 3, 8 * kEps * 4);
  // The steps are 6 and 2. For rising items the total variation equals the range.
  EXPECT_EQ(r.total_variation, 8.0);
}

TEST(ArrayStatisticsRecord, TiesKeepTheEarlierIndex) {
  const double x[] = {2, -2, 2, -2, 0.5, -0.5};
  ArrayStatistics r;
  ASSERT_EQ(RArrStatistics(6, x, &r), ZQ_OK);
  EXPECT_EQ(r.largest_index, 0u);
  EXPECT_EQ(r.smallest_index, 1u);
  EXPECT_EQ(r.largest_modulus, 2.0);
  EXPECT_EQ(r.largest_modulus_index, 0u);  // |largest| is not below |smallest|
  EXPECT_EQ(r.smallest_modulus, 0.5);
  EXPECT_EQ(r.smallest_modulus_index, 4u);
  EXPECT_EQ(r.mean, 0.0);
  // Three steps of 4 between 2 and -2, then 2.5 down to up from -2 to 0.5, then 1 to -0.5: 15.5.
  EXPECT_EQ(r.total_variation, 3 * 4 + 2.5 + 1);
  // A single item is both extremes and has no steps. The spread is 0 here, unlike RArrStd, which
  // returns NaN for one item.
  const double one[] = {-4};
  ASSERT_EQ(RArrStatistics(1, one, &r), ZQ_OK);
  EXPECT_EQ(r.largest_modulus, 4.0);
  EXPECT_EQ(r.range, 0.0);
  EXPECT_EQ(r.spread, 0.0);
  EXPECT_EQ(r.total_variation, 0.0);
  // Huge items: the root mean square and the spread stay finite.
  const double huge[] = {1e300, -1e300};
  ASSERT_EQ(RArrStatistics(2, huge, &r), ZQ_OK);
  EXPECT_NEAR(r.rms, 1e300, 4 * kEps * 1e300);
  EXPECT_NEAR(r.spread, 1e300, 4 * kEps * 1e300);
}

TEST(ArrayStatisticsRecord, MissingInputOrRecord) {
  const double x[] = {1};
  ArrayStatistics r;
  EXPECT_EQ(RArrStatistics(1, nullptr, &r), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrStatistics(0, x, &r), ZQ_MISSING_INPUT);
  // A missing record has its own status, different from the one for missing data.
  EXPECT_EQ(RArrStatistics(1, x, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace arrays_basics_means_norms_test
