// The exponential, sine and cosine integrals against the high-precision values of
// tests/fixtures/special/expint.txt (gen_expint.py, mpmath at 50 digits and more where mpmath
// cancels), and the edges that the family fixes exactly: the domain, x = 0, the infinities, the
// underflow of E1 and En and the overflow of Ei in Ein, the step counts and the console line of
// En's continued fraction.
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
#include "quor/reals.h"
#include "quor/special.h"
#include "quor/special_expint.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_integrals_expint_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSmallestSubnormal = 4.9406564584124654e-324;

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

Evaluate Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rE_1", Of(rE_1)},
      {"rEn", [](const Args& a) { return rEn(a[0], static_cast<u64>(a[1])); }},
      {"rEinSeries", [](const Args& a) { return rEinSeries(a[0], nullptr); }},
      {"rSineIntegral", Of(rSineIntegral)},
      {"rCosineIntegral", Of(rCosineIntegral)},
  };
  return functions;
}

TEST(ExpIntReference, EveryCaseWithinItsTolerance) {
  // En's continued fraction writes a line per call; it is not looked at here.
  testing::internal::CaptureStdout();
  ExpectEveryRowHolds(ReadReferenceTable("expint.txt"), Functions(),
                      [](const ReferenceRow& row, const Evaluate& f) {
                        return AgreesWithReference(f(row.arguments), row,
                                                   ConditionedTolerance(row.condition));
                      });
  testing::internal::GetCapturedStdout();
}

// Values the table cannot hold: orders that no double holds, and results below the smallest
// normal double, which keep only the absolute accuracy of the subnormals. References from
// mpmath 1.3.0 at 60 to 200 digits.
TEST(ExpIntReference, LargestOrdersAndSubnormalResults) {
  struct Case {
    const char* what;
    double got;
    double want;
    double tolerance;  // absolute
  };
  testing::internal::CaptureStdout();
  const Case cases[] = {
      {"rEn(0.5, 2^64 - 1)", rEn(0.5, UINT64_MAX), 3.288009294697516892082288e-20, 1e-34},
      {"rEn(1e-300, 2^64 - 1)", rEn(1e-300, UINT64_MAX), 5.421010862427522170625011e-20, 1e-34},
      {"rEn(30, 2^64 - 1)", rEn(30.0, UINT64_MAX), 5.072777576058386527625555e-33, 1e-47},
      {"rE_1(705)", rE_1(705.0), 9.409930720915459956955601e-310, 2 * kSmallestSubnormal},
      {"rE_1(709)", rE_1(709.0), 1.713779095261230777484285e-311, 2 * kSmallestSubnormal},
      {"rE_1(709.7)", rE_1(709.7), 8.501992846946808288312906e-312, 2 * kSmallestSubnormal},
      {"rEn(705, 3)", rEn(705.0, 3), 9.383386224203714066185075e-310, 2 * kSmallestSubnormal},
  };
  testing::internal::GetCapturedStdout();
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}

TEST(ExpIntEdges, DomainAndZero) {
  ExpectExact({
      {"rE_1(0)", rE_1(0.0), kNaN},
      {"rE_1(-0)", rE_1(-0.0), kNaN},
      {"rE_1(-1)", rE_1(-1.0), kNaN},
      {"rE_1(-inf)", rE_1(-kInf), kNaN},
      {"rEn(-1, 2)", rEn(-1.0, 2), kNaN},
      {"rEn(-1e-300, 0)", rEn(-1e-300, 0), kNaN},
      // En(0) = 1/(n - 1), with the pole of the integral for n <= 1.
      {"rEn(0, 3)", rEn(0.0, 3), 0.5},
      {"rEn(0, 5)", rEn(0.0, 5), 0.25},
      {"rEn(-0, 2)", rEn(-0.0, 2), 1.0},
      {"rEn(0, 1)", rEn(0.0, 1), kInf},
      {"rEn(0, 0)", rEn(0.0, 0), kInf},
      {"rEn(2, 0) = e^-2 / 2", rEn(2.0, 0), rExp(-2.0) / 2},
      {"rEinSeries(0)", rEinSeries(0.0, nullptr), 0.0},
      {"rEinSeries(-0)", rEinSeries(-0.0, nullptr), -0.0},
      // Ein(x) = x - x^2/4 + ..., Si(x) = x - x^3/18 + ...: both round to x.
      {"rEinSeries(5e-324)", rEinSeries(kSmallestSubnormal, nullptr), kSmallestSubnormal},
      {"rEinSeries(-5e-324)", rEinSeries(-kSmallestSubnormal, nullptr), -kSmallestSubnormal},
      {"rSineIntegral(5e-324)", rSineIntegral(kSmallestSubnormal), kSmallestSubnormal},
      {"rSineIntegral(0)", rSineIntegral(0.0), 0.0},
      {"rSineIntegral(-0)", rSineIntegral(-0.0), -0.0},
      // Ci has the logarithm's pole at 0 and a complex value for x < 0.
      {"rCosineIntegral(0)", rCosineIntegral(0.0), kNaN},
      {"rCosineIntegral(-0)", rCosineIntegral(-0.0), kNaN},
      {"rCosineIntegral(-1)", rCosineIntegral(-1.0), kNaN},
      {"rCosineIntegral(-1e-300)", rCosineIntegral(-1e-300), kNaN},
  });
}

TEST(ExpIntEdges, UnderflowOverflowAndInfinities) {
  testing::internal::CaptureStdout();
  ExpectExact({
      // e^-x is 0 below ___LnMinReal, and so are E1 and En.
      {"rE_1(710)", rE_1(710.0), 0.0},
      {"rE_1(1e300)", rE_1(1e300), 0.0},
      {"rE_1(max)", rE_1(___MaxReal), 0.0},
      {"rE_1(+inf)", rE_1(kInf), 0.0},
      {"rEn(710, 1)", rEn(710.0, 1), 0.0},
      {"rEn(1e300, 2)", rEn(1e300, 2), 0.0},
      {"rEn(max, 2^64 - 1)", rEn(___MaxReal, UINT64_MAX), 0.0},
      {"rEn(+inf, 3)", rEn(kInf, 3), 0.0},
      {"rEn(+inf, 0)", rEn(kInf, 0), 0.0},
      // Ein(-x) = gamma + ln x - Ei(x), and Ei(x) passes ___MaxReal near x = 716.3.
      {"rEinSeries(-717)", rEinSeries(-717.0, nullptr), -kInf},
      {"rEinSeries(-1e300)", rEinSeries(-1e300, nullptr), -kInf},
      {"rEinSeries(-max)", rEinSeries(-___MaxReal, nullptr), -kInf},
      // The infinities count as undefined arguments of Ein.
      {"rEinSeries(+inf)", rEinSeries(kInf, nullptr), kNaN},
      {"rEinSeries(-inf)", rEinSeries(-kInf, nullptr), kNaN},
      {"rSineIntegral(+inf)", rSineIntegral(kInf), kHalfPi},
      {"rSineIntegral(-inf)", rSineIntegral(-kInf), -kHalfPi},
      {"rSineIntegral(1e300)", rSineIntegral(1e300), kHalfPi},
      {"rCosineIntegral(+inf)", rCosineIntegral(kInf), 0.0},
      {"rCosineIntegral(-inf)", rCosineIntegral(-kInf), kNaN},
  });
  testing::internal::GetCapturedStdout();
}

TEST(ExpIntEdges, NaNArgumentGivesNaN) {
  testing::internal::CaptureStdout();
  ExpectExact({
      {"rE_1", rE_1(kNaN), kNaN},
      {"rEn(NaN, 0)", rEn(kNaN, 0), kNaN},
      {"rEn(NaN, 1)", rEn(kNaN, 1), kNaN},
      {"rEn(NaN, 2000)", rEn(kNaN, 2000), kNaN},
      {"rEinSeries", rEinSeries(kNaN, nullptr), kNaN},
      {"rSineIntegral", rSineIntegral(kNaN), kNaN},
      {"rCosineIntegral", rCosineIntegral(kNaN), kNaN},
  });
  testing::internal::GetCapturedStdout();
}

// Si is odd over the whole line, and each side of x = 4 (rational form, auxiliary functions)
// agrees with the other to the accuracy of both.
TEST(ExpIntProperties, SineIntegralIsOdd) {
  for (double x : {1e-300, 0.3, 1.9, 4.0, 4.000001, 7.97, 123.25, 1e10, 1e200})
    EXPECT_EQ(rSineIntegral(-x), -rSineIntegral(x)) << x;
}

TEST(ExpIntProperties, TheFormsMeetAtFour) {
  const double below = 4.0;
  const double above = std::nextafter(4.0, kInf);
  EXPECT_NEAR(rSineIntegral(below), rSineIntegral(above), 1e-15);
  EXPECT_NEAR(rCosineIntegral(below), rCosineIntegral(above), 1e-15);
  EXPECT_NEAR(rEinSeries(std::nextafter(4.0, 0.0), nullptr), rEinSeries(4.0, nullptr), 1e-15);
}

// Values known to seven digits.
TEST(ExpIntReference, DescribedValues) {
  struct Case {
    const char* what;
    double got;
    double want;
  };
  testing::internal::CaptureStdout();
  const Case cases[] = {
      {"rE_1(1)", rE_1(1.0), 0.2193839},
      {"rEn(1, 1)", rEn(1.0, 1), 0.2193839},
      {"rEn(0.5, 1)", rEn(0.5, 1), 0.5597736},
      {"rEn(0.5, 2)", rEn(0.5, 2), 0.3266439},
      {"rEinSeries(1)", rEinSeries(1.0, nullptr), 0.7965996},
      {"rSineIntegral(4)", rSineIntegral(4.0), 1.7582031},
      {"rSineIntegral(4.000001)", rSineIntegral(4.000001), 1.7582029},
      {"rSineIntegral(1)", rSineIntegral(1.0), 0.9460831},
      {"rSineIntegral(-1)", rSineIntegral(-1.0), -0.9460831},
      {"rCosineIntegral(1)", rCosineIntegral(1.0), 0.3374039},
  };
  testing::internal::GetCapturedStdout();
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 5e-8) << c.what;
  EXPECT_EQ(rEn(0.5, 1), rE_1(0.5));
  EXPECT_NEAR(rEn(0.5, 2), rExp(-0.5) - 0.5 * rE_1(0.5), 1e-16);
}

// The number of steps of Ein's series: at 0 the sum stays 1 and meets the one of two steps
// before at the third step; outside the series range no step is taken.
TEST(ExpIntSteps, EinSeriesCountsItsSteps) {
  u64 steps = 77;
  EXPECT_EQ(rEinSeries(0.0, &steps), 0.0);
  EXPECT_EQ(steps, 3u);
  // Each step multiplies the term by -x/k: at x = 1 it falls below eps after about 18 steps.
  rEinSeries(1.0, &steps);
  EXPECT_GE(steps, 15u);
  EXPECT_LE(steps, 25u);
  // The most negative argument of the series: its terms peak near k = 700 and fall below eps
  // of the sum before the step limit.
  const double at_edge = rEinSeries(-700.0, &steps);
  EXPECT_TRUE(std::isfinite(at_edge));
  EXPECT_GT(steps, 700u);
  EXPECT_LT(steps, 1000u);
  for (double x : {4.0, 1e300, -700.5, -1e300, kNaN, kInf}) {
    steps = 77;
    rEinSeries(x, &steps);
    EXPECT_EQ(steps, 0u) << x;
  }
}

std::string ConsoleOf(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

// The line of En's continued fraction: its label and the step count plus one, which lies between
// 2 and the limit 1000.
void ExpectStepLine(const std::string& out, const char* what) {
  const std::string label = "\n Iterative steps   = ";
  ASSERT_EQ(out.compare(0, label.size(), label), 0) << what << ": " << out;
  const std::string digits = out.substr(label.size());
  ASSERT_FALSE(digits.empty()) << what;
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << what << ": " << out;
  const unsigned long count = std::stoul(digits);
  EXPECT_GE(count, 2u) << what;
  EXPECT_LE(count, 1000u) << what;
}

TEST(ExpIntSteps, EnWritesTheStepsOfItsContinuedFraction) {
  ExpectStepLine(ConsoleOf([] { rEn(1.0, 1); }), "rEn(1, 1)");
  ExpectStepLine(ConsoleOf([] { rEn(30.0, 4); }), "rEn(30, 4)");
  ExpectStepLine(ConsoleOf([] { rEn(0.5, 1001); }), "rEn(0.5, 1001)");
  // The fraction converges faster the larger x + n is.
  const std::string slow = ConsoleOf([] { rEn(1.0, 1); });
  const std::string fast = ConsoleOf([] { rEn(300.0, 1); });
  const std::string label = "\n Iterative steps   = ";
  EXPECT_GT(std::stoul(slow.substr(label.size())), std::stoul(fast.substr(label.size())));
  // The series, the recurrence and the other functions write nothing.
  EXPECT_EQ(ConsoleOf([] {
              rEn(0.5, 1);
              rEn(0.5, 1000);
              rEn(2.0, 0);
              rEn(0.0, 3);
              rE_1(5.0);
              rEinSeries(10.0, nullptr);
              rSineIntegral(10.0);
              rCosineIntegral(10.0);
            }),
            "");
}

}  // namespace math_special_integrals_expint_test
}  // namespace quor_test
