// The Bessel functions of the first kind against the high-precision values of
// tests/fixtures/special/bessel_j.txt (gen_bessel_j.py, mpmath at 50 digits), and the edges the
// family fixes exactly: x = 0, negative arguments, reflections, underflow, overflow, undefined
// arguments and the cap on the recurrences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "bessel_accuracy.h"
#include "quor/special_bessel.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_bessel_bessel_j_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Evaluate = std::function<double(double x, double order)>;

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rBesselJn", [](double x, double n) { return rBesselJn(x, static_cast<i64>(n)); }},
      {"rBesselJnD", [](double x, double n) { return rBesselJnD(x, static_cast<i64>(n)); }},
      {"rBesselJnD2", [](double x, double n) { return rBesselJnD2(x, static_cast<i64>(n)); }},
      {"rBesselJnu", rBesselJnu},
      {"rBesselJnuD", rBesselJnuD},
      {"rBesselJnuD2", rBesselJnuD2},
  };
  return functions;
}

// A row holds x, the order and the amplitude A (the size of the oscillation where J oscillates,
// |J| elsewhere): |got - reference| <= BesselTolerance(kappa_A) A.
::testing::AssertionResult WithinAmplitude(double got, const ReferenceRow& row) {
  if (row.arguments.size() != 3)
    return ::testing::AssertionFailure() << Describe(row) << " lacks x, order or amplitude";
  return AgreesWithinAmplitude(got, row, BesselTolerance(row.condition));
}

double Evaluated(const ReferenceRow& row) {
  return Functions().at(row.function)(row.arguments[0], row.arguments[1]);
}

const std::vector<ReferenceRow>& Table() {
  static const std::vector<ReferenceRow> rows = ReadReferenceTable("bessel_j.txt");
  return rows;
}

TEST(BesselJReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(Table(), Functions(), [](const ReferenceRow& row, const Evaluate& f) {
    return WithinAmplitude(f(row.arguments[0], row.arguments[1]), row);
  });
}

// Values that recurrences started at orders in the thousands turned into 0 (the start values
// underflowed), into garbage (a normalised recurrence started below x) or into a series that
// cancelled to nothing; they must stand in the table and hold its tolerance.
TEST(BesselJReference, StartsOfRecurrencesFarAboveTheOrder) {
  struct Case {
    const char* function;
    double x;
    double order;
  };
  const Case cases[] = {
      {"rBesselJn", 120, 22},     {"rBesselJn", 200, 22},      {"rBesselJn", 100, 16},
      {"rBesselJn", 120, 18},     {"rBesselJn", 1200, 20},     {"rBesselJn", 1600, 12},
      {"rBesselJnu", 120, 18},    {"rBesselJnu", 135, 21},     {"rBesselJnu", 170, 40},
      {"rBesselJnu", 100, 16},    {"rBesselJnu", 180, 30.5},   {"rBesselJnu", 200, 25},
      {"rBesselJnu", 300, 150.5}, {"rBesselJnu", 1000, 100.5}, {"rBesselJnu", 2000, -2700},
  };
  for (const Case& c : cases) {
    const auto found = RowsOf(Table(), c.function, {c.x, c.order});
    for (const ReferenceRow* row : found) {
      EXPECT_NE(Evaluated(*row), 0.0) << Describe(*row);
      EXPECT_TRUE(WithinAmplitude(Evaluated(*row), *row));
    }
    EXPECT_FALSE(found.empty()) << c.function << "(" << c.x << ", " << c.order
                                << ") is not in the table";
  }
}

TEST(BesselJEdges, AtZero) {
  ExpectExact({
      {"rBesselJnu(0, 0)", rBesselJnu(0.0, 0.0), 1.0},
      {"rBesselJnu(-0, 0)", rBesselJnu(-0.0, 0.0), 1.0},
      {"rBesselJnu(0, 2.5)", rBesselJnu(0.0, 2.5), 0.0},
      {"rBesselJnu(0, 1e-300)", rBesselJnu(0.0, 1e-300), 0.0},
      // Negative non-integer orders too, though J grows without bound as x falls to 0.
      // (x/2)^nu has a pole at 0 for negative non-integer orders, and with it J_nu'(0) for
      // 0 < nu < 1.
      {"rBesselJnu(0, -2.5)", rBesselJnu(0.0, -2.5), kNaN},
      {"rBesselJnu(0, -0.3)", rBesselJnu(0.0, -0.3), kNaN},
      {"rBesselJnuD(0, 0.5)", rBesselJnuD(0.0, 0.5), kNaN},
      {"rBesselJnuD(0, 1.5)", rBesselJnuD(0.0, 1.5), 0.0},
      // J_-3 = -J_3.
      {"rBesselJnu(0, -3)", rBesselJnu(0.0, -3.0), -0.0},
      {"rBesselJn(0, 0)", rBesselJn(0.0, 0), 1.0},
      {"rBesselJn(0, 1)", rBesselJn(0.0, 1), 0.0},
      {"rBesselJn(0, 100)", rBesselJn(0.0, 100), 0.0},
      {"rBesselJn(0, -3)", rBesselJn(0.0, -3), -0.0},
      {"rBesselJn(0, -4)", rBesselJn(0.0, -4), 0.0},
      // J'_1(0) = (J_0(0) - J_2(0))/2, J''_0(0) = -J'_1(0).
      {"rBesselJnD(0, 1)", rBesselJnD(0.0, 1), 0.5},
      {"rBesselJnD(0, 2)", rBesselJnD(0.0, 2), 0.0},
      {"rBesselJnD(0, 0)", rBesselJnD(0.0, 0), -0.0},
      {"rBesselJnD2(0, 0)", rBesselJnD2(0.0, 0), -0.5},
      {"rBesselJnuD(0, 1)", rBesselJnuD(0.0, 1.0), 0.5},
      {"rBesselJnuD2(0, 0)", rBesselJnuD2(0.0, 0.0), -0.5},
  });
}

TEST(BesselJEdges, RealOrdersAreUndefinedForNegativeX) {
  ExpectExact({
      {"rBesselJnu(-1, 0)", rBesselJnu(-1.0, 0.0), kNaN},
      {"rBesselJnu(-1, 2.5)", rBesselJnu(-1.0, 2.5), kNaN},
      {"rBesselJnu(-1, -3)", rBesselJnu(-1.0, -3.0), kNaN},
      {"rBesselJnu(-1e-300, 0)", rBesselJnu(-1e-300, 0.0), kNaN},
      {"rBesselJnu(-200, 30)", rBesselJnu(-200.0, 30.0), kNaN},
      {"rBesselJnuD(-1, 0)", rBesselJnuD(-1.0, 0.0), kNaN},
      {"rBesselJnuD(-1, 0.5)", rBesselJnuD(-1.0, 0.5), kNaN},
      {"rBesselJnuD2(-1, 0)", rBesselJnuD2(-1.0, 0.0), kNaN},
      {"rBesselJnuD2(-1, 0.5)", rBesselJnuD2(-1.0, 0.5), kNaN},
  });
}

TEST(BesselJEdges, UndefinedArguments) {
  ExpectExact({
      {"rBesselJn(NaN, 2)", rBesselJn(kNaN, 2), kNaN},
      {"rBesselJn(+inf, 2)", rBesselJn(kInf, 2), kNaN},
      {"rBesselJn(-inf, 0)", rBesselJn(-kInf, 0), kNaN},
      {"rBesselJnu(NaN, 2)", rBesselJnu(kNaN, 2.0), kNaN},
      {"rBesselJnu(1, NaN)", rBesselJnu(1.0, kNaN), kNaN},
      {"rBesselJnu(50, NaN)", rBesselJnu(50.0, kNaN), kNaN},
      {"rBesselJnu(+inf, 0)", rBesselJnu(kInf, 0.0), kNaN},
      {"rBesselJnu(1, +inf)", rBesselJnu(1.0, kInf), kNaN},
      {"rBesselJnu(300, -inf)", rBesselJnu(300.0, -kInf), kNaN},
      {"rBesselJnD(NaN, 1)", rBesselJnD(kNaN, 1), kNaN},
      {"rBesselJnD2(NaN, 0)", rBesselJnD2(kNaN, 0), kNaN},
      {"rBesselJnuD(NaN, 0.5)", rBesselJnuD(kNaN, 0.5), kNaN},
      {"rBesselJnuD(1, NaN)", rBesselJnuD(1.0, kNaN), kNaN},
      {"rBesselJnuD2(NaN, 0)", rBesselJnuD2(kNaN, 0.0), kNaN},
  });
}

// Below the smallest double J is 0, whatever the order (the extremes of i64 included, whose
// neighbours the derivatives reach).
TEST(BesselJEdges, ValuesBelowTheSmallestDoubleAreZero) {
  struct Case {
    const char* what;
    double got;
  };
  const Case cases[] = {
      {"rBesselJnu(1e-5, 100)", rBesselJnu(1e-5, 100.0)},
      {"rBesselJnu(5e-324, 2)", rBesselJnu(5e-324, 2.0)},
      {"rBesselJnu(1000, 5000)", rBesselJnu(1000.0, 5000.0)},
      {"rBesselJnu(100, 1e300)", rBesselJnu(100.0, 1e300)},
      {"rBesselJnu(600, 2e5)", rBesselJnu(600.0, 2e5)},
      {"rBesselJn(1, 1000)", rBesselJn(1.0, 1000)},
      {"rBesselJn(100, 1000000)", rBesselJn(100.0, 1000000)},
      {"rBesselJn(1, 2^63 - 1)", rBesselJn(1.0, INT64_MAX)},
      {"rBesselJn(-1, 2^63 - 1)", rBesselJn(-1.0, INT64_MAX)},
      {"rBesselJn(1e4, -2^63)", rBesselJn(1e4, INT64_MIN)},
      {"rBesselJn(12, -2^63)", rBesselJn(12.0, INT64_MIN)},
      {"rBesselJnD(1, -2^63)", rBesselJnD(1.0, INT64_MIN)},
      {"rBesselJnD(500, 2^63 - 1)", rBesselJnD(500.0, INT64_MAX)},
      {"rBesselJnD2(1, -2^63)", rBesselJnD2(1.0, INT64_MIN)},
      {"rBesselJnD2(50, 2^63 - 1)", rBesselJnD2(50.0, INT64_MAX)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, 0.0) << c.what;
}

// A value past the largest double is the undefined real, from the series (whose exponential is
// undefined there) and from a recurrence alike.
TEST(BesselJEdges, OverflowIsUndefined) {
  ExpectExact({
      {"rBesselJnu(1e-3, -200.5)", rBesselJnu(1e-3, -200.5), kNaN},
      {"rBesselJnu(1e-300, -2.5)", rBesselJnu(1e-300, -2.5), kNaN},
      {"rBesselJnu(2000, -3500.5)", rBesselJnu(2000.0, -3500.5), kNaN},
      {"rBesselJnu(1e5, -1.2e5 - 0.5)", rBesselJnu(1e5, -1.2e5 - 0.5), kNaN},
  });
}

// Orders between the asymptotic reach and the point where J underflows, so far out that more
// than 2^20 recurrence steps would lie between, answer the undefined real at once.
TEST(BesselJEdges, RecurrencesAreCapped) {
  ExpectExact({
      {"rBesselJnu(1e7, 5e6)", rBesselJnu(1e7, 5e6), kNaN},
      {"rBesselJnu(1e7, -5e6 - 0.5)", rBesselJnu(1e7, -5e6 - 0.5), kNaN},
      {"rBesselJn(1e19, -2^63)", rBesselJn(1e19, INT64_MIN), kNaN},
      {"rBesselJn(1e19, 2^63 - 1)", rBesselJn(1e19, INT64_MAX), kNaN},
  });
}

// J_n(-x) = (-1)^n J_n(x), J_-n(x) = (-1)^n J_n(x), J_-n as a real order, and the derivatives
// of order 0, all exact.
TEST(BesselJEdges, ReflectionsAreExact) {
  const double xs[] = {1e-8, 0.7, 5.0, 9.99, 10.0, 12.5, 16.0, 33.3, 120.0, 333.0, 1000.0};
  const i64 orders[] = {0, 1, 2, 3, 7, 22, 64, 100, 1001};
  for (double x : xs) {
    for (i64 n : orders) {
      const double value = rBesselJn(x, n);
      const double sign = n % 2 == 0 ? 1.0 : -1.0;
      EXPECT_TRUE(SameBits(rBesselJn(-x, n), sign * value)) << "J_" << n << "(-" << x << ")";
      EXPECT_TRUE(SameBits(rBesselJn(x, -n), sign * value)) << "J_-" << n << "(" << x << ")";
      if (n > 0) {
        EXPECT_TRUE(SameBits(rBesselJnu(x, -static_cast<double>(n)), sign * value))
            << "rBesselJnu(" << x << ", -" << n << ")";
      }
    }
    EXPECT_TRUE(SameBits(rBesselJnD(x, 0), -rBesselJn(x, 1))) << "J'_0(" << x << ")";
    EXPECT_TRUE(SameBits(rBesselJnuD(x, 0.0), rBesselJnD(x, 0))) << "rBesselJnuD(" << x << ", 0)";
    EXPECT_TRUE(SameBits(rBesselJnD2(x, 0), -rBesselJnD(x, 1))) << "J''_0(" << x << ")";
  }
}

}  // namespace math_special_bessel_bessel_j_test
}  // namespace quor_test
