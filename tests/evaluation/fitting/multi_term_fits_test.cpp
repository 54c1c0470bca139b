// Sums of decay and dispersion terms and power-sum equations: exact data of each term kind, a
// noisy Gaussian plus exponential against scipy, held parameters, known solutions of power-sum
// systems, the automatic restarts from a fixed seed, and the statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "quor/fits.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace evaluation_fitting_multi_term_fits_test {

using Array = std::vector<double>;

// The term shapes written out independently of the library.
double Shape(unsigned kind, double x, double A, double R, double e) {
  const double u = R * x;
  switch (kind) {
    case 1:
      return A * std::exp(-u);
    case 2:
      return A * std::exp(-u * u);
    case 3:
      return A * std::exp(u * u);
    case 4:
      return A / (1 + u * u);
    case 5:
      return A * std::pow(std::fabs(x), R);
    case 6:  // the longitudinal relaxation shape of one correlation time
      return A * (1 / (1 + u * u) + 4 / (1 + 4 * u * u));
    case 7:
      return A / (1 + std::pow(std::fabs(u), e));
    case 8:
      return A / (1 + (1 - e) * (1 - e) * u * u) + 3 * A / (1 + u * u) +
             6 * A / (1 + (1 + e) * (1 + e) * u * u);
    default:
      return 0;
  }
}

TEST(MultiTermFunctionFit, EveryKindRecoversExactData) {
  struct Case {
    unsigned kind;
    double A, R, offset, e;
    double xFrom, xTo;
  };
  const Case cases[] = {
      {1, 1.5, 0.8, 0.2, 0, 0, 5},     {2, 1.2, 0.7, -0.3, 0, 0, 3},
      {3, 0.5, 0.6, 0.1, 0, 0, 1.5},   {4, 2.0, 1.3, 0.4, 0, -3, 3},
      {5, 0.9, 1.4, 0.3, 0, 0.1, 2.5}, {6, 0.7, 1.1, 0.2, 0, 0.01, 10},
      {7, 1.1, 0.9, 0.25, 1.6, 0, 6},  {8, 0.6, 1.2, 0.1, 0.4, 0.01, 8},
  };
  for (const Case& c : cases) {
    const bool extra = c.kind >= 7;
    Array x, y;
    for (int i = 0; i < 60; ++i) {
      x.push_back(c.xFrom + (c.xTo - c.xFrom) * i / 59.0);
      y.push_back(c.offset + Shape(c.kind, x.back(), c.A, c.R, c.e));
    }
    // Starts 20 to 30 % away from the truth.
    const unsigned kinds[] = {c.kind};
    double A = 1.25 * c.A, R = 0.75 * c.R, offset = c.offset * 0.7 + 0.05, e = 1.2 * c.e;
    const unsigned extraFree[] = {1};
    ASSERT_EQ(
        MultiTermFunctionFit(0, x.size(), x.data(), y.data(), 1, kinds, &A, &R, &offset,
                             extra ? 1 : 0, extra ? &e : nullptr, extra ? extraFree : nullptr),
        ZQ_OK)
        << c.kind;
    EXPECT_NEAR(A, c.A, 1e-3 * c.A) << c.kind;
    EXPECT_NEAR(R, c.R, 1e-3 * c.R) << c.kind;
    EXPECT_NEAR(offset, c.offset, 1e-3 * c.A) << c.kind;
    if (extra) {
      EXPECT_NEAR(e, c.e, 1e-3 * c.e) << c.kind;
    }
  }
}

TEST(MultiTermFunctionFit, GaussianPlusExponentialAgreesWithScipy) {
  const auto cases = quor_test::ReadVectorTable("fits/multi_term_fits.txt");
  ASSERT_EQ(cases.size(), 1u);
  const auto& c = cases.front();
  const Array& x = c.Field("x");
  const Array& y = c.Field("y");
  const Array& start = c.Field("start");  // Ag, Ae, Rg, Re, B
  const Array& want = c.Field("fit");
  const unsigned kinds[] = {2, 1};
  double amplitudes[] = {start[0], start[1]}, rates[] = {start[2], start[3]}, offset = start[4];
  ASSERT_EQ(MultiTermFunctionFit(0, x.size(), x.data(), y.data(), 2, kinds, amplitudes, rates,
                                 &offset, 0, nullptr, nullptr),
            ZQ_OK);
  const double got[] = {amplitudes[0], amplitudes[1], rates[0], rates[1], offset};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-3 * want[k]) << k;
  // The offset against the amplitudes' scale.
  EXPECT_NEAR(got[4], want[4], 1e-3 * want[0]);
}

TEST(MultiTermFunctionFit, KindZeroAndHeldOffsetKeepTheirValues) {
  // One exponential beside a kind-0 term; the offset held at its true value.
  Array x, y;
  for (int i = 0; i < 40; ++i) {
    x.push_back(0.1 * i);
    y.push_back(0.5 + 2.0 * std::exp(-1.5 * x.back()));
  }
  const unsigned kinds[] = {0, 1};
  double amplitudes[] = {7.0, 1.6}, rates[] = {3.0, 1.2}, offset = 0.5;
  ASSERT_EQ(MultiTermFunctionFit(0x10000, x.size(), x.data(), y.data(), 2, kinds, amplitudes, rates,
                                 &offset, 0, nullptr, nullptr),
            ZQ_OK);
  EXPECT_EQ(amplitudes[0], 7.0);
  EXPECT_EQ(rates[0], 3.0);
  EXPECT_EQ(offset, 0.5);
  EXPECT_NEAR(amplitudes[1], 2.0, 2e-3);
  EXPECT_NEAR(rates[1], 1.5, 1.5e-3);
  // A held extra parameter keeps its value while the term's amplitude and rate move.
  Array ys;
  for (double v : x) ys.push_back(Shape(7, v, 1.0, 0.8, 2.0));
  const unsigned stretched[] = {7}, held[] = {0};
  double A = 0.8, R = 1.0, b = 0, e = 2.0;
  ASSERT_EQ(MultiTermFunctionFit(0x10000, x.size(), x.data(), ys.data(), 1, stretched, &A, &R, &b,
                                 1, &e, held),
            ZQ_OK);
  EXPECT_EQ(e, 2.0);
  EXPECT_NEAR(A, 1.0, 1e-3);
  EXPECT_NEAR(R, 0.8, 1e-3);
}

TEST(MultiTermFunctionFit, Statuses) {
  const double x[] = {0, 1, 2}, y[] = {1, 0.5, 0.2};
  const unsigned one[] = {1}, seven[] = {7}, eight[] = {0, 8}, freeFlag[] = {1};
  double A[2] = {1, 1}, R[2] = {1, 1}, b = 0, e = 1;
  // Kinds 7 and 8 read an extra parameter: without one the call is refused, nothing moves.
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, seven, A, R, &b, 0, nullptr, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 2, eight, A, R, &b, 0, nullptr, nullptr),
            ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(A[0], 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, nullptr, y, 1, one, A, R, &b, 0, nullptr, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, nullptr, 1, one, A, R, &b, 0, nullptr, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, nullptr, A, R, &b, 0, nullptr, nullptr),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, one, A, R, &b, 1, &e, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, one, nullptr, R, &b, 0, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, one, A, nullptr, &b, 0, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, one, A, R, nullptr, 0, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(MultiTermFunctionFit(0, 3, x, y, 1, one, A, R, &b, 1, nullptr, freeFlag),
            ZQ_MISSING_OUTPUT_BUFFER);
}

// sum_i w_i v_i^(k+1) for k = 0..n-1.
Array PowerSums(const Array& w, const Array& v) {
  Array s(v.size(), 0.0);
  for (size_t k = 0; k < v.size(); ++k)
    for (size_t i = 0; i < v.size(); ++i) s[k] += w[i] * std::pow(v[i], k + 1.0);
  return s;
}

// The solution up to the order of its values where the weights are equal.
void ExpectSolution(Array got, Array want, bool anyOrder, double tolerance) {
  if (anyOrder) {
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
  }
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << i;
}

// sum_k |sum_i w_i v_i^(k+1) - s_k|^(2/(k+1)), the value the fit lowers.
double PowerTarget(const Array& w, const Array& s, const Array& v) {
  const Array reached = PowerSums(w, v);
  double total = 0;
  for (size_t k = 0; k < s.size(); ++k)
    total += std::pow(std::fabs(reached[k] - s[k]), 2.0 / (k + 1.0));
  return total;
}

struct PowerCase {
  Array weights, solution, start;
  double lower, upper;
  bool anyOrder;
};

// Two-value systems; equal weights determine the values up to their order.
const PowerCase kPowerCases[] = {
    {{1, 1}, {0.3, 0.8}, {0.2, 0.9}, 0, 1, true},
    {{2, 0.5}, {-0.4, 0.7}, {-0.3, 0.6}, -1, 1, false},
    {{1, 3}, {0.25, -0.5}, {0.3, -0.4}, 1, -1, false},
};

// Three-value systems of equal weights (unique up to order by Newton's identities).
const PowerCase kThreeValueCases[] = {
    {{1, 1, 1}, {0.2, 0.5, 0.9}, {0.1, 0.45, 0.95}, 0, 1, true},
    {{1, 1, 1}, {0.1, 0.4, 0.7}, {0.15, 0.3, 0.8}, 1, 0, true},
};

TEST(PowersSumEquationsFit, SolvesSystemsOfKnownSolution) {
  for (const PowerCase& c : kPowerCases) {
    const Array sums = PowerSums(c.weights, c.solution);
    Array values = c.start, residuals(c.solution.size(), 9.0);
    double value = -1;
    ASSERT_EQ(PowersSumEquationsFit(values.size(), c.weights.data(), sums.data(), values.data(),
                                    c.lower, c.upper, &value, residuals.data()),
              ZQ_OK)
        << c.solution[0];
    ExpectSolution(values, c.solution, c.anyOrder, 1e-4);
    EXPECT_NEAR(value, PowerTarget(c.weights, sums, values), 1e-3 * value + 1e-300);
    // The residuals belong to the values returned.
    const Array reached = PowerSums(c.weights, values);
    for (size_t k = 0; k < sums.size(); ++k)
      EXPECT_NEAR(residuals[k], sums[k] - reached[k], 1e-15) << k;
  }
  // Three values: one run lowers the target from its start, but the cusps of the cube root at
  // the solution can stall the simplex short of it (the automatic fit's restarts reach it).
  for (const PowerCase& c : kThreeValueCases) {
    const Array sums = PowerSums(c.weights, c.solution);
    Array values = c.start;
    double value = -1;
    ASSERT_EQ(PowersSumEquationsFit(3, c.weights.data(), sums.data(), values.data(), c.lower,
                                    c.upper, &value, nullptr),
              ZQ_OK);
    EXPECT_LT(value, 0.1 * PowerTarget(c.weights, sums, c.start));
    EXPECT_NEAR(value, PowerTarget(c.weights, sums, values), 1e-3 * value + 1e-300);
    ::testing::Test::RecordProperty("three_value_single_run_target", std::to_string(value));
  }
}

TEST(PowersSumEquationsFit, StartOutsideTheIntervalAndStatuses) {
  // A start outside [0, 1]: its value is the largest real, the simplex searches on from the
  // vertices inside and the system is still solved.
  const Array w = {1, 1}, solution = {0.3, 0.8};
  const Array sums = PowerSums(w, solution);
  Array values = {-0.1, 0.9};
  double value;
  ASSERT_EQ(PowersSumEquationsFit(2, w.data(), sums.data(), values.data(), 0, 1, &value, nullptr),
            ZQ_OK);
  ExpectSolution(values, solution, true, 1e-4);
  EXPECT_EQ(PowersSumEquationsFit(0, w.data(), sums.data(), values.data(), 0, 1, &value, nullptr),
            ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(PowersSumEquationsFit(2, nullptr, sums.data(), values.data(), 0, 1, &value, nullptr),
            ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(PowersSumEquationsFit(2, w.data(), nullptr, values.data(), 0, 1, &value, nullptr),
            ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(PowersSumEquationsFit(2, w.data(), sums.data(), nullptr, 0, 1, &value, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(PowersSumEquationsFit(2, w.data(), sums.data(), values.data(), 0, 1, nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(PowersSumEquationsAutomaticFit, FindsKnownSolutionsFromRandomStarts) {
  struct Case {
    const PowerCase* system;
    u64 runs;
    double tolerance;
  };
  std::vector<Case> cases;
  for (const PowerCase& c : kPowerCases) {
    cases.push_back({&c, 0, 1e-4});  // runs = 0 still makes one successful run
    cases.push_back({&c, 5, 1e-4});
  }
  // Three values: the best of 50 runs, its target below 1e-5, within a few thousandths.
  for (const PowerCase& c : kThreeValueCases) cases.push_back({&c, 50, 5e-3});
  for (const Case& t : cases) {
    const PowerCase& c = *t.system;
    ZqSetRandomSeed(31);
    const Array sums = PowerSums(c.weights, c.solution);
    Array values(c.solution.size(), 5.0), residuals(c.solution.size(), 9.0);
    double best = -1;
    ASSERT_EQ(
        PowersSumEquationsAutomaticFit(t.runs, values.size(), c.weights.data(), sums.data(),
                                       values.data(), c.lower, c.upper, &best, residuals.data()),
        ZQ_OK);
    ExpectSolution(values, c.solution, c.anyOrder, t.tolerance);
    // Near the solution the misses are differences of nearly equal sums: a few digits only.
    EXPECT_NEAR(best, PowerTarget(c.weights, sums, values), 1e-3 * best + 1e-300);
    EXPECT_LT(best, t.runs == 50 ? 1e-5 : 1e-6);
    const Array reached = PowerSums(c.weights, values);
    for (size_t k = 0; k < sums.size(); ++k)
      EXPECT_NEAR(residuals[k], sums[k] - reached[k], 1e-15) << k;
  }
}

TEST(PowersSumEquationsAutomaticFit, SystemOnWhichEveryRunFailsEnds) {
  // An undefined sum: no run can converge, each spends its budget; the call ends with that
  // status and leaves the values untouched.
  const Array w = {1, 1}, sums = {1.0, std::numeric_limits<double>::quiet_NaN()};
  Array values = {5.0, 5.0};
  double best = -1;
  ZqSetRandomSeed(7);
  EXPECT_EQ(PowersSumEquationsAutomaticFit(3, 2, w.data(), sums.data(), values.data(), 0, 1, &best,
                                           nullptr),
            ZQ_TOO_MANY_CALLS);
  EXPECT_EQ(values[0], 5.0);
  EXPECT_EQ(values[1], 5.0);
  EXPECT_EQ(best, ___MaxReal);
  EXPECT_EQ(PowersSumEquationsAutomaticFit(1, 0, w.data(), sums.data(), values.data(), 0, 1, &best,
                                           nullptr),
            ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(
      PowersSumEquationsAutomaticFit(1, 2, w.data(), sums.data(), nullptr, 0, 1, &best, nullptr),
      ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(PowersSumEquationsAutomaticFit(1, 2, w.data(), sums.data(), values.data(), 0, 1,
                                           nullptr, nullptr),
            ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace evaluation_fitting_multi_term_fits_test
