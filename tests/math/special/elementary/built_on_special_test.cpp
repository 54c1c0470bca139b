// The elementary functions built on the special families against the high-precision values of
// tests/fixtures/special/built_on_special.txt (gen_built_on_special.py, mpmath at 50 digits),
// and the edges they fix exactly: the closed forms of the derivatives and antiderivatives, the
// domains, x = 0, the bounded loops over huge counts, and the hyperbolic sums that do not settle.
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
#include "quor/special_functions.h"
#include "quor/special_spherical.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_built_on_special_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kFloor = 1e-14;
// ln of the largest double: beyond it an intermediate has left the doubles.
constexpr double kLnLargest = 709.782712893384;

using Args = std::vector<double>;

// A row's tolerance relative to its amplitude (the last argument).
using Tolerance = std::function<double(const ReferenceRow&)>;

struct Function {
  std::function<double(const Args&)> evaluate;
  Tolerance tolerance;
};

double Conditioned(const ReferenceRow& row) { return std::max(kFloor, 4 * kEps * row.condition); }

// rLogAD of k >= 3 is the exponential of ln Gamma(k) - k ln x: each rounding of that exponent is
// a relative error of the result.
double LogDerivativeTolerance(const ReferenceRow& row) {
  const double x = row.arguments[0], k = row.arguments[1];
  if (k < 3) return Conditioned(row);
  const double exponent = std::fabs(std::lgamma(k)) + std::fabs(k * std::log(std::fabs(x)));
  return std::max(Conditioned(row), 4 * kEps * exponent);
}

// ln |n (n-1) ... (n-k+1)| or ln |(n+1) ... (n+m)|, m = -k, for the power functions.
double LogOfFactors(double n, double k) {
  if (k > 0) {
    if (n >= 0) return std::lgamma(n + 1) - std::lgamma(n - k + 1);
    return std::lgamma(-n + k) - std::lgamma(-n);
  }
  const double m = -k;
  if (n >= 0) return std::lgamma(n + m + 1) - std::lgamma(n + 1);
  return std::lgamma(-n) - std::lgamma(-n - m);
}

// Where x^p or the product of the factors leaves the doubles, the power functions form the
// result from logarithms, and the rounding of p ln|x| and of the logarithm of the factors is a
// relative error of the result.
double PowerTolerance(const ReferenceRow& row) {
  const double x = row.arguments[0], n = row.arguments[1], k = row.arguments[2];
  const double power = std::fabs((n - k) * std::log(std::fabs(x)));
  const double factors = std::fabs(LogOfFactors(n, k));
  if (power < kLnLargest && factors < kLnLargest) return Conditioned(row);
  return std::max(Conditioned(row), 4 * kEps * (power + factors));
}

// The sums stop once a new partial sum agrees with the last three within 5 eps; the terms fall
// like e^(-|x| k), so the tail left behind is up to 5 eps / (1 - e^(-|x|)) of the sum.
double HyperbolicTolerance(const ReferenceRow& row) {
  const double tail = 5 * kEps / -std::expm1(-std::fabs(row.arguments[0]));
  return Conditioned(row) + tail;
}

std::function<double(const Args&)> Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"rLogD", {Of(rLogD), Conditioned}},
      {"rLogAD",
       {[](const Args& a) { return rLogAD(a[0], static_cast<i64>(a[1])); },
        LogDerivativeTolerance}},
      {"ruPowerAD",
       {[](const Args& a) {
          return ruPowerAD(a[0], static_cast<u64>(a[1]), static_cast<i64>(a[2]));
        },
        PowerTolerance}},
      {"riPowerAD",
       {[](const Args& a) {
          return riPowerAD(a[0], static_cast<i64>(a[1]), static_cast<i64>(a[2]));
        },
        PowerTolerance}},
      {"rSinc", {Of(rSinc), Conditioned}},
      {"rSincNormalized", {Of(rSincNormalized), Conditioned}},
      {"rCosNFromCos",
       {[](const Args& a) { return rCosNFromCos(a[0], static_cast<u64>(a[1])); }, Conditioned}},
      {"rSinNDivSinFromCos",
       {[](const Args& a) { return rSinNDivSinFromCos(a[0], static_cast<u64>(a[1])); },
        Conditioned}},
      {"rCoshSeries", {Of(rCoshSeries), HyperbolicTolerance}},
      {"rSinhSeries", {Of(rSinhSeries), HyperbolicTolerance}},
  };
  return functions;
}

TEST(BuiltOnSpecialReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(ReadReferenceTable("built_on_special.txt"), Functions(),
                      [](const ReferenceRow& row, const Function& f) {
                        Args args(row.arguments.begin(), row.arguments.end() - 1);
                        return AgreesWithinAmplitude(f.evaluate(args), row, f.tolerance(row));
                      });
}

// The derivatives and antiderivatives against their closed forms.
TEST(BuiltOnSpecialEdges, DerivativesAndAntiderivatives) {
  for (double x : {0.25, 1.0, 2.0, 7.5, 1e3}) {
    EXPECT_EQ(ruPowerAD(x, 3, 4), 0.0) << x;
    EXPECT_NEAR(ruPowerAD(x, 2, -1), x * x * x / 3, 4 * kEps * x * x * x / 3) << x;
    EXPECT_NEAR(riPowerAD(x, -2, -1), -1 / x, 4 * kEps / x) << x;
    EXPECT_NEAR(riPowerAD(-x, -2, -1), 1 / x, 4 * kEps / x) << x;
    EXPECT_NEAR(riPowerAD(x, -1, -1), std::log(x), 1e-15 + 4 * kEps * std::fabs(std::log(x)));
    EXPECT_NEAR(riPowerAD(-x, -1, -1), std::log(x), 1e-15 + 4 * kEps * std::fabs(std::log(x)));
    const double x_log_x_minus_x = x * std::log(x) - x;
    const double allowed = 1e-15 + 8 * kEps * std::fabs(x * std::log(x));
    EXPECT_NEAR(riPowerAD(x, -2, -3), -x_log_x_minus_x, allowed) << x;
    EXPECT_NEAR(rLogAD(x, -1), x_log_x_minus_x, allowed) << x;
    // The antiderivative of ln|x| is odd: x ln|x| - x also for x < 0.
    EXPECT_NEAR(riPowerAD(-x, -1, -2), -x_log_x_minus_x, allowed) << x;
    EXPECT_NEAR(riPowerAD(-x, -2, -3), x_log_x_minus_x, allowed) << x;
  }
  EXPECT_NEAR(rLogAD(2.0, 3), 0.25, 4 * kEps);
}

TEST(BuiltOnSpecialEdges, DomainsAndZero) {
  ExpectExact({
      {"rLogAD(-1, 3)", rLogAD(-1.0, 3), kNaN},
      {"rLogAD(0, 3)", rLogAD(0.0, 3), kNaN},
      {"rLogAD(0, 0)", rLogAD(0.0, 0), kNaN},
      {"rLogAD(-1, 0)", rLogAD(-1.0, 0), kNaN},
      {"rLogAD(-2, 1)", rLogAD(-2.0, 1), -0.5},
      {"rLogAD(-2, 2)", rLogAD(-2.0, 2), -0.25},
      {"rLogAD(0, 1)", rLogAD(0.0, 1), kInf},
      {"rLogAD(0, -1)", rLogAD(0.0, -1), 0.0},
      {"rLogAD(0, -5)", rLogAD(0.0, -5), 0.0},
      {"rLogAD(-1, -1)", rLogAD(-1.0, -1), kNaN},
      {"rLogAD(-1, -4)", rLogAD(-1.0, -4), kNaN},
      {"rLogAD(NaN, -4)", rLogAD(kNaN, -4), kNaN},
      {"rLogAD(NaN, 4)", rLogAD(kNaN, 4), kNaN},
      // (k-1)!/x^k past the largest double: the exponential is undefined there.
      {"rLogAD(1e-10, 40)", rLogAD(1e-10, 40), kNaN},
      {"rLogD(0)", rLogD(0.0), kInf},
      // rSafeInv: negative zero is not below 0.
      {"rLogD(-0)", rLogD(-0.0), kInf},
      {"rLogD(4)", rLogD(4.0), 0.25},
      {"rLogD(NaN)", rLogD(kNaN), kNaN},
      {"ruPowerAD(0, 3, 1)", ruPowerAD(0.0, 3, 1), 0.0},
      {"ruPowerAD(0, 3, 3)", ruPowerAD(0.0, 3, 3), 6.0},
      {"ruPowerAD(2, 3, 0)", ruPowerAD(2.0, 3, 0), 8.0},
      {"ruPowerAD(NaN, 3, 1)", ruPowerAD(kNaN, 3, 1), kNaN},
      {"ruPowerAD(NaN, 3, -1)", ruPowerAD(kNaN, 3, -1), kNaN},
      {"riPowerAD(2, -2, 0)", riPowerAD(2.0, -2, 0), 0.25},
      {"riPowerAD(2, -1, 1)", riPowerAD(2.0, -1, 1), -0.25},
      {"riPowerAD(NaN, -1, -1)", riPowerAD(kNaN, -1, -1), kNaN},
      {"riPowerAD(NaN, -3, 2)", riPowerAD(kNaN, -3, 2), kNaN},
      {"rSinc(0)", rSinc(0.0), 1.0},
      {"rSincNormalized(0)", rSincNormalized(0.0), 1.0},
      {"rSinc(NaN)", rSinc(kNaN), kNaN},
      {"rCosNFromCos(1.5, 3)", rCosNFromCos(1.5, 3), kNaN},
      {"rCosNFromCos(-1.0000000000000002, 0)", rCosNFromCos(-1.0000000000000002, 0), kNaN},
      {"rCosNFromCos(0.3, 0)", rCosNFromCos(0.3, 0), 1.0},
      {"rCosNFromCos(NaN, 2)", rCosNFromCos(kNaN, 2), kNaN},
      {"rSinNDivSinFromCos(1.5, 3)", rSinNDivSinFromCos(1.5, 3), kNaN},
      {"rSinNDivSinFromCos(0.3, 0)", rSinNDivSinFromCos(0.3, 0), 0.0},
      {"rSinNDivSinFromCos(0.3, 1)", rSinNDivSinFromCos(0.3, 1), 1.0},
      {"rSinNDivSinFromCos(1, 5)", rSinNDivSinFromCos(1.0, 5), 5.0},
      {"rSinNDivSinFromCos(NaN, 2)", rSinNDivSinFromCos(kNaN, 2), kNaN},
  });
}

TEST(BuiltOnSpecialEdges, SincIsTheSphericalBesselFunction) {
  for (double x : {-1e300, -7.5, -0.0005, 1e-300, 0.001, 0.3, 3.0, 1e6}) {
    EXPECT_TRUE(SameBits(rSinc(x), rBessel_j0(x))) << x;
  }
}

// Counts up to the ends of the words end at once: the value leaves the doubles within a few
// thousand factors, and from there the logarithms place it (past the largest double here).
TEST(BuiltOnSpecialEdges, HugeCountsEnd) {
  ExpectExact({
      {"ruPowerAD(2, 2^64-1, 2^63-1)", ruPowerAD(2.0, UINT64_MAX, INT64_MAX), kInf},
      {"ruPowerAD(0.5, 2^64-1, 2^63-1)", ruPowerAD(0.5, UINT64_MAX, INT64_MAX), kInf},
      // 2^(n+m) / ((n+1) ... (n+m)): each factor near 2^64 against a 2.
      {"ruPowerAD(2, 2^64-1, -2^63)", ruPowerAD(2.0, UINT64_MAX, INT64_MIN), 0.0},
      {"ruPowerAD(0.5, 2^64-1, -2^63)", ruPowerAD(0.5, UINT64_MAX, INT64_MIN), 0.0},
      {"ruPowerAD(1, 0, -2^63)", ruPowerAD(1.0, 0, INT64_MIN), 0.0},
      {"ruPowerAD(-1, 2^64-1, -2^63)", ruPowerAD(-1.0, UINT64_MAX, INT64_MIN), -0.0},
      {"riPowerAD(3, -2^63, 2^63-1)", riPowerAD(3.0, INT64_MIN, INT64_MAX), -kInf},
      // 2 / ((n+1) ... (n+m)), m = 2^63 - 1 negative factors.
      {"riPowerAD(0.5, -2^63, -2^63 + 1)", riPowerAD(0.5, INT64_MIN, INT64_MIN + 1), -0.0},
      {"riPowerAD(2, -2^63, -2^63)", riPowerAD(2.0, INT64_MIN, INT64_MIN), 0.0},
      // (ln 2 - H_m) 2^m / m!, below 0 and below the doubles.
      {"rLogAD(2, -2^63)", rLogAD(2.0, INT64_MIN), -0.0},
      {"rLogAD(1e300, -2^62)", rLogAD(1e300, -(i64{1} << 62)), kInf},
  });
}

// sinh x / sinh(k x) summed from k = 1 (from k = 0 the first term divides by sinh 0); x = 0
// makes every term of the cosh sum 1 and every term of the sinh sum 0/0.
TEST(BuiltOnSpecialEdges, HyperbolicSums) {
  ExpectExact({
      {"rCoshSeries(0)", rCoshSeries(0.0), kNaN},
      {"rSinhSeries(0)", rSinhSeries(0.0), kNaN},
      {"rCoshSeries(1e-4)", rCoshSeries(1e-4), kNaN},
      {"rCoshSeries(NaN)", rCoshSeries(kNaN), kNaN},
      {"rSinhSeries(NaN)", rSinhSeries(kNaN), kNaN},
      // cosh x is undefined past ___LnMaxReal.
      {"rCoshSeries(800)", rCoshSeries(800.0), kNaN},
      // 1 + e^(-x) + ... rounds to 1 where cosh(2x) is already undefined.
      {"rSinhSeries(800)", rSinhSeries(800.0), 1.0},
      {"rSinhSeries(-1e300)", rSinhSeries(-1e300), 1.0},
  });
  for (double x : {0.5, 1.0, 3.0, -2.0}) {
    EXPECT_TRUE(std::isfinite(rSinhSeries(x))) << x;
    EXPECT_TRUE(SameBits(rSinhSeries(-x), rSinhSeries(x))) << x;
    EXPECT_TRUE(SameBits(rCoshSeries(-x), rCoshSeries(x))) << x;
  }
}

}  // namespace math_special_elementary_built_on_special_test
}  // namespace quor_test
