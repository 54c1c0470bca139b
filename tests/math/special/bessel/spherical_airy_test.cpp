// The spherical Bessel functions and the Airy functions against the high-precision values of
// tests/fixtures/special/spherical_airy.txt (gen_spherical_airy.py, mpmath at 50 digits), and
// the edges the family fixes exactly: x = 0, the ends of the doubles, undefined arguments and
// the console lines of the Airy series.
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
#include "quor/special_spherical.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_bessel_spherical_airy_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

Evaluate Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}

Evaluate OfInteger(real (*f)(real, i64)) {
  return [f](const Args& a) { return f(a[0], static_cast<i64>(a[1])); };
}

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rAi", Of(rAi)},
      {"rBi", Of(rBi)},
      {"rBessel_j0", Of(rBessel_j0)},
      {"rBessel_j1", Of(rBessel_j1)},
      {"rBessel_j2", Of(rBessel_j2)},
      {"rBessel_j0D", Of(rBessel_j0D)},
      {"rBessel_j1D", Of(rBessel_j1D)},
      {"rBessel_y0", Of(rBessel_y0)},
      {"rBessel_y1", Of(rBessel_y1)},
      {"rBessel_y2", Of(rBessel_y2)},
      {"rBessel_y0D", Of(rBessel_y0D)},
      {"rBessel_y1D", Of(rBessel_y1D)},
      {"rBessel_y2D", Of(rBessel_y2D)},
      {"rBessel_jnu", [](const Args& a) { return rBessel_jnu(a[0], a[1]); }},
      {"rBessel_ynu", [](const Args& a) { return rBessel_ynu(a[0], a[1]); }},
      {"rBessel_jnu_series", OfInteger(rBessel_jnu_series)},
      {"rBessel_ynu_series", OfInteger(rBessel_ynu_series)},
  };
  return functions;
}

std::string ConsoleOf(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

// The Airy series write their term counts; the table's run keeps them off the test's output.
TEST(SphericalAiryReference, EveryCaseWithinItsTolerance) {
  ConsoleOf([] {
    ExpectEveryRowHolds(ReadReferenceTable("spherical_airy.txt"), Functions(),
                        [](const ReferenceRow& row, const Evaluate& f) {
                          return AgreesWithinAmplitude(f(row.arguments), row,
                                                       BesselTolerance(row.condition));
                        });
  });
}

TEST(SphericalEdges, AtZero) {
  ExpectExact({
      {"rBessel_j0(0)", rBessel_j0(0.0), 1.0},
      {"rBessel_j1(0)", rBessel_j1(0.0), 0.0},
      {"rBessel_j1(-0)", rBessel_j1(-0.0), -0.0},
      {"rBessel_j2(0)", rBessel_j2(0.0), 0.0},
      {"rBessel_j0D(0)", rBessel_j0D(0.0), -0.0},
      // j1'(0) = 1/3, the limit of j0 - 2 j1 / x.
      {"rBessel_j1D(0)", rBessel_j1D(0.0), 0.3333333333333333},
      {"rBessel_y0(0)", rBessel_y0(0.0), -kInf},
      {"rBessel_y1(0)", rBessel_y1(0.0), -kInf},
      {"rBessel_y2(0)", rBessel_y2(0.0), -kInf},
  });
}

// The closed forms at 1 and 2: y2(1) = -3 sin 1 - 2 cos 1, y2(2) = -(3/4) sin 2 + (1/8) cos 2.
TEST(SphericalEdges, ClosedFormsOfY2) {
  EXPECT_NEAR(rBessel_y2(1.0), -3.605017566159969, 4e-15);
  EXPECT_NEAR(rBessel_y2(2.0), -0.733991424687654, 1e-15);
}

// j0 and j2 are even, j1 is odd, bit for bit, on both sides of the switches between the
// small-argument polynomials, the series and the closed forms.
TEST(SphericalEdges, ParityIsExact) {
  for (double x : {1e-300, 1e-5, 0.00099999999999999, 0.001, 0.0010000000000001, 0.5,
                   1.9999999999999998, 2.0, 2.0000000000000004, 7.5, 1000.0, 1e300}) {
    EXPECT_TRUE(SameBits(rBessel_j0(-x), rBessel_j0(x))) << x;
    EXPECT_TRUE(SameBits(rBessel_j1(-x), -rBessel_j1(x))) << x;
    EXPECT_TRUE(SameBits(rBessel_j2(-x), rBessel_j2(x))) << x;
  }
}

TEST(SphericalEdges, OrderZeroIsTheClosedForm) {
  for (double x : {1e-300, 0.3, 2.0, 17.5, 1000.0}) {
    EXPECT_TRUE(SameBits(rBessel_jnu(x, 0.0), rBessel_j0(x))) << x;
    EXPECT_TRUE(SameBits(rBessel_ynu(x, 0.0), rBessel_y0(x))) << x;
  }
}

TEST(SphericalEdges, UndefinedArguments) {
  ExpectExact({
      {"rBessel_jnu(0, 1)", rBessel_jnu(0.0, 1.0), kNaN},
      {"rBessel_jnu(0, 0)", rBessel_jnu(0.0, 0.0), kNaN},
      {"rBessel_jnu(0, -2.5)", rBessel_jnu(0.0, -2.5), kNaN},
      {"rBessel_jnu(-1, 2)", rBessel_jnu(-1.0, 2.0), kNaN},
      {"rBessel_jnu(NaN, 2)", rBessel_jnu(kNaN, 2.0), kNaN},
      {"rBessel_jnu(1, NaN)", rBessel_jnu(1.0, kNaN), kNaN},
      {"rBessel_ynu(0, 1)", rBessel_ynu(0.0, 1.0), kNaN},
      {"rBessel_ynu(0, 0)", rBessel_ynu(0.0, 0.0), kNaN},
      {"rBessel_ynu(-1, 2)", rBessel_ynu(-1.0, 2.0), kNaN},
      {"rBessel_ynu(NaN, 2)", rBessel_ynu(kNaN, 2.0), kNaN},
      {"rBessel_ynu(1, NaN)", rBessel_ynu(1.0, kNaN), kNaN},
      // Y_(nu+1/2) past the largest double.
      {"rBessel_ynu(1e-5, 150)", rBessel_ynu(1e-5, 150.0), kNaN},
      {"rBessel_jnu_series(0, 0)", rBessel_jnu_series(0.0, 0), kNaN},
      {"rBessel_jnu_series(-2, 3)", rBessel_jnu_series(-2.0, 3), kNaN},
      {"rBessel_jnu_series(NaN, 3)", rBessel_jnu_series(kNaN, 3), kNaN},
      {"rBessel_ynu_series(0, 0)", rBessel_ynu_series(0.0, 0), kNaN},
      {"rBessel_ynu_series(-2, 3)", rBessel_ynu_series(-2.0, 3), kNaN},
      {"rBessel_ynu_series(NaN, -3)", rBessel_ynu_series(kNaN, -3), kNaN},
      {"rBessel_j0(NaN)", rBessel_j0(kNaN), kNaN},
      {"rBessel_j1D(NaN)", rBessel_j1D(kNaN), kNaN},
      {"rBessel_y2(NaN)", rBessel_y2(kNaN), kNaN},
  });
}

// Below the smallest double j is 0, past the largest y is -infinity, whatever the order; orders
// so large that no double lies between them and their half-integer neighbours give 0 where j is
// below the doubles, and the recurrence of y stops.
TEST(SphericalEdges, EndsOfTheDoubles) {
  ExpectExact({
      {"rBessel_jnu_series(1e-200, 3)", rBessel_jnu_series(1e-200, 3), 0.0},
      {"rBessel_jnu_series(1, 1000)", rBessel_jnu_series(1.0, 1000), 0.0},
      {"rBessel_jnu_series(10, 2^62)", rBessel_jnu_series(10.0, i64{1} << 62), 0.0},
      {"rBessel_jnu_series(1e300, 2^62)", rBessel_jnu_series(1e300, i64{1} << 62), kNaN},
      {"rBessel_jnu(1e-5, 150)", rBessel_jnu(1e-5, 150.0), 0.0},
      {"rBessel_jnu(1, 1e300)", rBessel_jnu(1.0, 1e300), 0.0},
      {"rBessel_ynu_series(1e-200, 3)", rBessel_ynu_series(1e-200, 3), -kInf},
      {"rBessel_ynu_series(1, 1000)", rBessel_ynu_series(1.0, 1000), -kInf},
      {"rBessel_ynu_series(500, 2^62)", rBessel_ynu_series(500.0, i64{1} << 62), -kInf},
      {"rBessel_ynu_series(1e300, 2^62)", rBessel_ynu_series(1e300, i64{1} << 62), kNaN},
      // j_-1001 = -y_1000, y_-1001 = j_1000, j_-2^63 = y_(2^63-1), y_-2^63 = -j_(2^63-1).
      {"rBessel_ynu_series(1, -1001)", rBessel_ynu_series(1.0, -1001), 0.0},
      {"rBessel_jnu_series(1, -1001)", rBessel_jnu_series(1.0, -1001), kInf},
      {"rBessel_jnu_series(1, -2^63)", rBessel_jnu_series(1.0, INT64_MIN), -kInf},
      {"rBessel_ynu_series(1, -2^63)", rBessel_ynu_series(1.0, INT64_MIN), -0.0},
      {"rBessel_y1(1e-300)", rBessel_y1(1e-300), -kInf},
  });
}

// j_-m = (-1)^m y_(m-1) and y_-m = (-1)^(m+1) j_(m-1), bit for bit.
TEST(SphericalEdges, NegativeOrdersMirrorTheOtherKind) {
  for (double x : {1e-3, 0.7, 3.0, 25.0, 400.0}) {
    for (i64 m : {1, 2, 3, 8, 51}) {
      const double sign = m % 2 == 0 ? 1.0 : -1.0;
      EXPECT_TRUE(SameBits(rBessel_jnu_series(x, -m), sign * rBessel_ynu_series(x, m - 1)))
          << x << " " << m;
      EXPECT_TRUE(SameBits(rBessel_ynu_series(x, -m), -sign * rBessel_jnu_series(x, m - 1)))
          << x << " " << m;
    }
  }
}

TEST(AiryEdges, ExactValues) {
  std::vector<ExactCase> cases;
  ConsoleOf([&cases] {
    cases = {
        {"rAi(0)", rAi(0.0), 0.3550280538878172},
        {"rBi(0)", rBi(0.0), 0.6149266274460007},
        {"rAi(-0)", rAi(-0.0), 0.3550280538878172},
        // Below the smallest double.
        {"rAi(110)", rAi(110.0), 0.0},
        {"rAi(200)", rAi(200.0), 0.0},
        {"rAi(1000)", rAi(1000.0), 0.0},
        {"rAi(1e300)", rAi(1e300), 0.0},
        {"rAi(+inf)", rAi(kInf), 0.0},
        // Past the largest double.
        {"rBi(105)", rBi(105.0), kNaN},
        {"rBi(1000)", rBi(1000.0), kNaN},
        {"rBi(1e300)", rBi(1e300), kNaN},
        {"rBi(+inf)", rBi(kInf), kNaN},
        {"rAi(-inf)", rAi(-kInf), kNaN},
        {"rBi(-inf)", rBi(-kInf), kNaN},
        {"rAi(-1e300)", rAi(-1e300), kNaN},
        {"rBi(-1e300)", rBi(-1e300), kNaN},
        {"rAi(NaN)", rAi(kNaN), kNaN},
        {"rBi(NaN)", rBi(kNaN), kNaN},
    };
  });
  ExpectExact(cases);
}

// Far beyond the tabled range the oscillation keeps its modulus 1/(sqrt(pi) |x|^(1/4)).
TEST(AiryEdges, ModulusFarOnTheNegativeAxis) {
  for (double x : {-1e4, -3.3e6, -1e12, -1e100, -1e200}) {
    const double ai = rAi(x), bi = rBi(x);
    const double modulus = 1 / (std::sqrt(M_PI) * std::pow(-x, 0.25));
    EXPECT_NEAR(std::hypot(ai, bi) / modulus, 1.0, 1e-12) << x;
  }
}

// The Maclaurin series write the number of terms they summed, the other methods nothing.
TEST(AiryConsole, SeriesWriteTheirTermCounts) {
  const auto count = [](const std::string& out, const std::string& label, size_t* at) {
    EXPECT_EQ(out.compare(*at, label.size(), label), 0) << out;
    *at += label.size();
    size_t used = 0;
    const double terms = std::stod(out.substr(*at), &used);
    *at += used;
    return terms;
  };
  for (double x : {0.0, 0.5, -1.5, 2.0, -2.0}) {
    const std::string ai = ConsoleOf([x] { rAi(x); });
    size_t at = 0;
    const double first = count(ai, "\nk term1  = ", &at);
    const double second = count(ai, "\nk term2  = ", &at);
    EXPECT_EQ(at, ai.size()) << ai;
    EXPECT_GE(first, 1.0) << x;
    EXPECT_LE(first, 100.0) << x;
    EXPECT_GE(second, 1.0) << x;
    EXPECT_LE(second, 100.0) << x;
    const std::string bi = ConsoleOf([x] { rBi(x); });
    at = 0;
    EXPECT_EQ(count(bi, "\nk term1  = ", &at), first) << x;
    EXPECT_EQ(at, bi.size()) << bi;
  }
  // More terms the larger |x| is.
  const std::string near = ConsoleOf([] { rBi(0.1); });
  const std::string far = ConsoleOf([] { rBi(9.0); });
  EXPECT_LT(std::stod(near.substr(12)), std::stod(far.substr(12)));
  EXPECT_EQ(ConsoleOf([] {
              rAi(2.5);
              rAi(-2.5);
              rAi(20.0);
              rAi(-20.0);
              rBi(-2.5);
              rBi(10.0);
              rBi(-300.0);
            }),
            "");
}

}  // namespace math_special_bessel_spherical_airy_test
}  // namespace quor_test
