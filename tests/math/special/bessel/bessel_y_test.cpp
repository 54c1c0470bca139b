// The Bessel functions of the second kind against the high-precision values of
// tests/fixtures/special/bessel_y.txt (gen_bessel_y.py, mpmath at 50 digits), and the edges the
// family fixes exactly: x = 0 and below, undefined arguments, overflow, the cap on the
// recurrences, the reflections between negative and positive orders, and the console line of
// Temme's series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "bessel_accuracy.h"
#include "math/special/bessel/bessel_kernels.h"
#include "quor/special_bessel.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_bessel_bessel_y_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Temme's series writes a console line on every call; the table's calls keep it off the
// test's output.
double TemmeQuietly(double x, double nu) {
  testing::internal::CaptureStdout();
  const double value = rBesselYnuSmallTemme(x, nu);
  testing::internal::GetCapturedStdout();
  return value;
}

using Evaluate = std::function<double(double x, double order)>;

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rBesselYn", [](double x, double n) { return rBesselYn(x, static_cast<i64>(n)); }},
      {"rBesselYnuDefinitive", rBesselYnuDefinitive},
      {"rBesselYnu", rBesselYnu},
      {"rBesselYnuCloseIntegers", rBesselYnuCloseIntegers},
      {"rBesselYnuD", rBesselYnuD},
      {"rBesselYnuSmallTemme", TemmeQuietly},
  };
  return functions;
}

// A row holds x, the order and the amplitude A: |got - reference| <= tolerance * A.
::testing::AssertionResult WithinAmplitude(double got, const ReferenceRow& row) {
  if (row.arguments.size() != 3)
    return ::testing::AssertionFailure() << Describe(row) << " lacks x, order or amplitude";
  return AgreesWithinAmplitude(got, row, BesselTolerance(row.condition));
}

const std::vector<ReferenceRow>& Table() {
  static const std::vector<ReferenceRow> rows = ReadReferenceTable("bessel_y.txt");
  return rows;
}

TEST(BesselYReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(Table(), Functions(), [](const ReferenceRow& row, const Evaluate& f) {
    return WithinAmplitude(f(row.arguments[0], row.arguments[1]), row);
  });
}

// Values that were wrong before they were mended must stand in the table and hold its
// tolerance: Temme's series at x = 2 (sinh(s)/s at s = 0) and at order 0 (0/0 in three
// places), and Y of negative orders that are not half-integers from x = 10 on, which an upward
// recurrence from large negative orders settles on the wrong solution for (or on 0).
TEST(BesselYReference, FormerFaultsAreInTheTable) {
  struct Case {
    const char* function;
    double x;
    double order;
  };
  const Case cases[] = {
      {"rBesselYnuSmallTemme", 2, 0.3},     {"rBesselYnuSmallTemme", 2, 0},
      {"rBesselYnuSmallTemme", 1, 0},       {"rBesselYnuSmallTemme", 0.5, 1e-8},
      {"rBesselYnuDefinitive", 2, 1e-10},   {"rBesselYnuDefinitive", 10, -2.3},
      {"rBesselYnuDefinitive", 12, -13.6},  {"rBesselYnuDefinitive", 20, -7.1},
      {"rBesselYnuDefinitive", 120, -36.2}, {"rBesselYnuDefinitive", 1000, -99.9},
      {"rBesselYnuDefinitive", 10, 0.3},    {"rBesselYnuDefinitive", 10, 0},
  };
  for (const Case& c : cases) {
    const auto found = RowsOf(Table(), c.function, {c.x, c.order});
    for (const ReferenceRow* row : found) {
      const double got = Functions().at(row->function)(c.x, c.order);
      EXPECT_TRUE(std::isfinite(got)) << Describe(*row);
      EXPECT_TRUE(WithinAmplitude(got, *row));
    }
    EXPECT_FALSE(found.empty()) << c.function << "(" << c.x << ", " << c.order
                                << ") is not in the table";
  }
}

// Y has a pole at x = 0 and is not real below it.
TEST(BesselYEdges, UndefinedAtZeroAndBelow) {
  ExpectExact({
      {"rBesselYn(0, 0)", rBesselYn(0.0, 0), kNaN},
      {"rBesselYn(-0, 1)", rBesselYn(-0.0, 1), kNaN},
      {"rBesselYn(0, -3)", rBesselYn(0.0, -3), kNaN},
      {"rBesselYn(-1, 2)", rBesselYn(-1.0, 2), kNaN},
      {"rBesselYnuDefinitive(0, 0.5)", rBesselYnuDefinitive(0.0, 0.5), kNaN},
      {"rBesselYnuDefinitive(0, -0.5)", rBesselYnuDefinitive(0.0, -0.5), kNaN},
      {"rBesselYnuDefinitive(-1e-300, 0)", rBesselYnuDefinitive(-1e-300, 0.0), kNaN},
      {"rBesselYnuDefinitive(-200, 30.5)", rBesselYnuDefinitive(-200.0, 30.5), kNaN},
      {"rBesselYnu(0, 0.5)", rBesselYnu(0.0, 0.5), kNaN},
      {"rBesselYnu(-1, 0.5)", rBesselYnu(-1.0, 0.5), kNaN},
      {"rBesselYnuCloseIntegers(-1, 2)", rBesselYnuCloseIntegers(-1.0, 2.0), kNaN},
      {"rBesselYnuD(0, 1)", rBesselYnuD(0.0, 1.0), kNaN},
      {"rBesselYnuD(-1, 1)", rBesselYnuD(-1.0, 1.0), kNaN},
  });
}

TEST(BesselYEdges, UndefinedArguments) {
  ExpectExact({
      {"rBesselYn(NaN, 2)", rBesselYn(kNaN, 2), kNaN},
      {"rBesselYn(+inf, 0)", rBesselYn(kInf, 0), kNaN},
      {"rBesselYnuDefinitive(NaN, 1)", rBesselYnuDefinitive(kNaN, 1.0), kNaN},
      {"rBesselYnuDefinitive(1, NaN)", rBesselYnuDefinitive(1.0, kNaN), kNaN},
      {"rBesselYnuDefinitive(50, NaN)", rBesselYnuDefinitive(50.0, kNaN), kNaN},
      {"rBesselYnuDefinitive(+inf, 0.5)", rBesselYnuDefinitive(kInf, 0.5), kNaN},
      {"rBesselYnuDefinitive(1, +inf)", rBesselYnuDefinitive(1.0, kInf), kNaN},
      {"rBesselYnuDefinitive(300, -inf)", rBesselYnuDefinitive(300.0, -kInf), kNaN},
      {"rBesselYnu(NaN, 0.5)", rBesselYnu(kNaN, 0.5), kNaN},
      {"rBesselYnu(1, NaN)", rBesselYnu(1.0, kNaN), kNaN},
      {"rBesselYnuD(NaN, 0.5)", rBesselYnuD(kNaN, 0.5), kNaN},
      {"rBesselYnuD(1, NaN)", rBesselYnuD(1.0, kNaN), kNaN},
  });
}

// The reflection formula divides 0 by sin(pi n) = 0 at every integer order.
TEST(BesselYEdges, ReflectionFormulaIsUndefinedAtIntegerOrders) {
  ExpectExact({
      {"rBesselYnu(1, 0)", rBesselYnu(1.0, 0.0), kNaN},
      {"rBesselYnu(1, 3)", rBesselYnu(1.0, 3.0), kNaN},
      {"rBesselYnu(25, -4)", rBesselYnu(25.0, -4.0), kNaN},
      {"rBesselYnu(7, 100)", rBesselYnu(7.0, 100.0), kNaN},
  });
}

// Past the largest double Y is the undefined real, and orders far beyond x answer at once.
TEST(BesselYEdges, OverflowIsUndefined) {
  ExpectExact({
      {"rBesselYn(1e-3, 100)", rBesselYn(1e-3, 100), kNaN},
      {"rBesselYn(1e-310, 1)", rBesselYn(1e-310, 1), kNaN},
      {"rBesselYn(1e-300, 2)", rBesselYn(1e-300, 2), kNaN},
      {"rBesselYn(1, 2^63 - 1)", rBesselYn(1.0, INT64_MAX), kNaN},
      {"rBesselYn(1, -2^63)", rBesselYn(1.0, INT64_MIN), kNaN},
      {"rBesselYn(500, 2^63 - 1)", rBesselYn(500.0, INT64_MAX), kNaN},
      {"rBesselYnuDefinitive(1e-300, 1.5)", rBesselYnuDefinitive(1e-300, 1.5), kNaN},
      {"rBesselYnuDefinitive(1, 152.5)", rBesselYnuDefinitive(1.0, 152.5), kNaN},
      {"rBesselYnuDefinitive(1, -152.3)", rBesselYnuDefinitive(1.0, -152.3), kNaN},
      {"rBesselYnuDefinitive(1, 500.5)", rBesselYnuDefinitive(1.0, 500.5), kNaN},
      {"rBesselYnuDefinitive(1, 1e300)", rBesselYnuDefinitive(1.0, 1e300), kNaN},
      {"rBesselYnuDefinitive(100, 1e7)", rBesselYnuDefinitive(100.0, 1e7), kNaN},
      {"rBesselYnuDefinitive(1000, 3000.25)", rBesselYnuDefinitive(1000.0, 3000.25), kNaN},
      {"rBesselYnuDefinitive(0.5, -200.3)", rBesselYnuDefinitive(0.5, -200.3), kNaN},
      {"rBesselYnuD(1e-3, 100)", rBesselYnuD(1e-3, 100.0), kNaN},
  });
}

// Orders between the asymptotic reach and x so far out that more than 2^20 recurrence steps
// would lie between answer the undefined real at once.
TEST(BesselYEdges, RecurrencesAreCapped) {
  ExpectExact({
      {"rBesselYnuDefinitive(1e7, 5e6)", rBesselYnuDefinitive(1e7, 5e6), kNaN},
      {"rBesselYnuDefinitive(1e7, -5e6 - 0.3)", rBesselYnuDefinitive(1e7, -5e6 - 0.3), kNaN},
      {"rBesselYn(1e19, 2^62)", rBesselYn(1e19, INT64_C(1) << 62), kNaN},
  });
}

// Y_-n = (-1)^n Y_n and Y_-(n+1/2) = (-1)^n J_(n+1/2), bit for bit: the cosine and sine of pi
// times the order are exact there. The half-integers hold where J_-(n+1/2) overflows (x = 0.5,
// order -100.5) and where the asymptotic form does not serve (x = 100, order -60.5).
TEST(BesselYEdges, ReflectionsAreExact) {
  const double xs[] = {1e-8, 0.5, 1.999, 2.0, 3.0, 5.99, 6.0, 9.5, 12.5, 14.0, 33.3, 120.0, 1000.0};
  const i64 orders[] = {0, 1, 2, 3, 7, 22, 64, 100};
  for (double x : xs) {
    for (i64 n : orders) {
      const double sign = n % 2 == 0 ? 1.0 : -1.0;
      const double value = rBesselYn(x, n);
      EXPECT_TRUE(SameBits(rBesselYn(x, -n), sign * value)) << "Y_-" << n << "(" << x << ")";
      EXPECT_TRUE(SameBits(rBesselYnuDefinitive(x, -static_cast<double>(n)), sign * value))
          << "rBesselYnuDefinitive(" << x << ", -" << n << ")";
    }
    EXPECT_TRUE(SameBits(rBesselYnuD(x, 0.0), -rBesselYn(x, 1))) << "Y'_0(" << x << ")";
  }
  struct HalfCase {
    double x;
    double n;  // the order is -(n + 1/2)
  };
  const HalfCase halves[] = {{1e-8, 0}, {0.5, 2},  {0.5, 100}, {3, 1},   {5.99, 4},
                             {7, 0},    {12.5, 9}, {12.5, 30}, {100, 60}};
  for (const HalfCase& h : halves) {
    const double sign = std::fmod(h.n, 2.0) == 0 ? 1.0 : -1.0;
    const double order = h.n + 0.5;
    const double j = rBesselJnu(h.x, order);
    EXPECT_NE(j, 0.0) << "J_" << order << "(" << h.x << ")";
    EXPECT_TRUE(SameBits(rBesselYnuDefinitive(h.x, -order), sign * j))
        << "Y_-" << order << "(" << h.x << ")";
  }
}

std::string TemmeOutput(double x, double nu, double* value) {
  testing::internal::CaptureStdout();
  *value = rBesselYnuSmallTemme(x, nu);
  return testing::internal::GetCapturedStdout();
}

// Temme's series writes its label and the number of its last step on every call in its domain,
// x = 2 and order 0 included, and nothing outside it.
TEST(BesselYTemme, WritesOneLineInItsDomain) {
  const std::string label = " \n Iterative steps = ";
  const double inside[][2] = {{1, 0.3}, {2, 0.3}, {2, 0}, {1e-300, -0.5}, {0.5, 0.5}};
  for (const auto& c : inside) {
    double value = 0;
    const std::string text = TemmeOutput(c[0], c[1], &value);
    EXPECT_TRUE(std::isfinite(value)) << c[0] << ", " << c[1];
    ASSERT_EQ(text.compare(0, label.size(), label), 0) << text;
    // The count is written as a real: a whole number.
    const std::string number = text.substr(label.size());
    size_t used = 0;
    const double steps = std::stod(number, &used);
    EXPECT_EQ(used, number.size()) << text;
    EXPECT_EQ(steps, std::floor(steps)) << text;
    EXPECT_GE(steps, 2) << text;
    EXPECT_LT(steps, 1000) << text;
  }
  const double outside[][2] = {{2.5, 0.3}, {1, 0.6},  {1, -0.500001},
                               {0, 0.3},   {-1, 0.3}, {kNaN, 0},
                               {1, kNaN},  {kInf, 0}, {2.0000000000000004, 0}};
  for (const auto& c : outside) {
    double value = 0;
    EXPECT_EQ(TemmeOutput(c[0], c[1], &value), "") << c[0] << ", " << c[1];
    EXPECT_TRUE(std::isnan(value)) << c[0] << ", " << c[1];
  }
}

// The series of Y_0 and Y_1 are undefined at x <= 0 and report the number of their terms.
TEST(BesselYSeries, DomainAndCount) {
  ExpectExact({
      {"rBesselY0Series(0)", quor::rBesselY0Series(0.0, nullptr), kNaN},
      {"rBesselY1Series(-1)", quor::rBesselY1Series(-1.0, nullptr), kNaN},
      {"rBesselY0Series(NaN)", quor::rBesselY0Series(kNaN, nullptr), kNaN},
  });
  i32 small = 0;
  i32 large = 0;
  const double near_zero = quor::rBesselY0Series(1e-3, &small);
  const double farther = quor::rBesselY0Series(5.0, &large);
  EXPECT_TRUE(std::isfinite(near_zero) && std::isfinite(farther));
  // The terms fall like (x^2/4)^k/(k!)^2: a few suffice near 0, more at x = 5.
  EXPECT_GE(small, 2);
  EXPECT_LT(small, large);
  EXPECT_LT(large, 100);
  i32 count = 0;
  EXPECT_TRUE(std::isfinite(quor::rBesselY1Series(5.0, &count)));
  EXPECT_GE(count, 2);
  EXPECT_LT(count, 100);
}

}  // namespace math_special_bessel_bessel_y_test
}  // namespace quor_test
