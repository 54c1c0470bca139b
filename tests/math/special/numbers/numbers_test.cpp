// The real combinatorial numbers against the exact and high-precision values of
// tests/fixtures/special/numbers.txt (gen_numbers.py), and the edges they fix exactly: the
// documented values, overflow and underflow, the coefficient arrays and their statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/arrays.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/special_numbers.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_numbers_numbers_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kLnTwoPi = 1.8378770664093456;

// The accuracy of the factorials formed from log-gamma.
constexpr double kFactorialAccuracy = 1e-13;
// The closed form of |E_n| for 26 <= n <= 186 agrees with the exact numbers to about this.
constexpr double kEulerClosedFormAccuracy = 1e-13;

double LnFactorial(double n) { return std::lgamma(n + 1.0); }

// B_n beyond the table is 2 n! zeta(n)/(2 pi)^n, n! from log-gamma (or, from n = 150 on, the
// whole through exp(ln n! - n ln 2 pi)): the roundings of ln n! and of the n-th power of 2 pi
// (or of n ln 2 pi), relative to their sizes, become relative errors of B_n.
double BernoulliTolerance(double n) {
  if (n <= 40) return ConditionedTolerance(0);
  return std::max(kFactorialAccuracy, 4 * kEps * (LnFactorial(n) + n * kLnTwoPi));
}

// B_n/n! beyond the table is 2 zeta(n)/(2 pi)^n: the n-th power of the rounded 2 pi.
double BernoulliByFactorialTolerance(double n) {
  if (n <= 40) return ConditionedTolerance(0);
  return std::max(ConditionedTolerance(0), 4 * kEps * n * kLnTwoPi);
}

double EulerTolerance(double n) {
  return n < 26 ? ConditionedTolerance(0) : kEulerClosedFormAccuracy;
}

// E_n/n! is exp(ln |E_n| - ln n!) up to n = 186 (both logarithms near 800 there), and
// 2 (2/pi)^(n+1) beyond, an (n + 1)-th power of a rounded constant.
double EulerByFactorialTolerance(double n) {
  const double through_logs = 4 * kEps * 2 * LnFactorial(n);
  if (n <= 186) return std::max(EulerTolerance(n), through_logs);
  return std::max(ConditionedTolerance(0), 4 * kEps * (n + 1) * std::log(M_PI / 2));
}

// The tangent numbers come from B_(n+1).
double ZigZagTolerance(double n) {
  return std::fmod(n, 2.0) == 0 ? EulerTolerance(n) : BernoulliTolerance(n + 1);
}

using Args = std::vector<double>;

struct Function {
  std::function<double(const Args&)> evaluate;
  std::function<double(const ReferenceRow&)> tolerance;
};

u64 Index(double a) { return static_cast<u64>(a); }

std::function<double(const Args&)> OfIndex(real (*f)(u64)) {
  return [f](const Args& a) { return f(Index(a[0])); };
}

std::function<double(const Args&)> OfPair(real (*f)(u64, u64)) {
  return [f](const Args& a) { return f(Index(a[0]), Index(a[1])); };
}

std::function<double(const ReferenceRow&)> ByIndex(double (*tolerance)(double)) {
  return [tolerance](const ReferenceRow& row) { return tolerance(row.arguments[0]); };
}

// Stirling numbers that fit 64 bits are exact; beyond, rows up to 2048 long come from n steps of
// a recurrence or from n-th powers of rounded ratios, each rounding once (n eps), longer rows from
// sums of j = n - k positive terms, each a product of 2j rounded factors; s(n, 1) = (n - 1)! is a
// factorial from log-gamma.
double StirlingTolerance(const ReferenceRow& row) {
  const double n = row.arguments[0];
  const double k = row.arguments[1];
  const double exact = ConditionedTolerance(0);
  if (row.function != "rStirling2" && k == 1 && n > 21)
    return std::max(kFactorialAccuracy, 4 * kEps * LnFactorial(n - 1));
  if (n <= 2048) return std::max(exact, n * kEps);
  return std::max(exact, 8 * (n - k) * kEps);
}

// B_n(0) is the Bernoulli number, with its accuracy; past degree 259 the factor 2 n!/(2 pi)^n of
// B_n(x) comes through exp(ln n! - n ln 2 pi), with the accuracy of the Bernoulli numbers there.
double PolynomialTolerance(const ReferenceRow& row) {
  const double x = row.arguments[0];
  const double n = row.arguments[1];
  const double conditioned = ConditionedTolerance(row.condition);
  if (x == 0 || n > 259) return std::max(conditioned, BernoulliTolerance(n));
  return conditioned;
}

const std::map<std::string, Function>& Functions() {
  const auto conditioned = [](const ReferenceRow& row) {
    return ConditionedTolerance(row.condition);
  };
  static const std::map<std::string, Function> functions = {
      {"rBernoulliNum", {OfIndex(rBernoulliNum), ByIndex(BernoulliTolerance)}},
      {"rBernoulliPlusNum", {OfIndex(rBernoulliPlusNum), ByIndex(BernoulliTolerance)}},
      {"rBernoulliNumDivFact",
       {OfIndex(rBernoulliNumDivFact), ByIndex(BernoulliByFactorialTolerance)}},
      {"rBernoulliNumEgf", {[](const Args& a) { return rBernoulliNumEgf(a[0]); }, conditioned}},
      {"rBernoulliPolynomial",
       {[](const Args& a) { return rBernoulliPolynomial(a[0], Index(a[1])); },
        PolynomialTolerance}},
      {"ruEulerNum", {OfIndex(ruEulerNum), ByIndex(EulerTolerance)}},
      {"rEulerNum", {OfIndex(rEulerNum), ByIndex(EulerTolerance)}},
      {"rEulerNumDivFact", {OfIndex(rEulerNumDivFact), ByIndex(EulerByFactorialTolerance)}},
      {"rEulerZigZagNum", {OfIndex(rEulerZigZagNum), ByIndex(ZigZagTolerance)}},
      {"ruStirling1", {OfPair(ruStirling1), StirlingTolerance}},
      {"rStirling1", {OfPair(rStirling1), StirlingTolerance}},
      {"rStirling2", {OfPair(rStirling2), StirlingTolerance}},
      {"rHarmonicNumber", {OfIndex(rHarmonicNumber), conditioned}},
  };
  return functions;
}

TEST(NumbersReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(ReadReferenceTable("numbers.txt"), Functions(),
                      [](const ReferenceRow& row, const Function& f) {
                        return AgreesWithReference(f.evaluate(row.arguments), row,
                                                   f.tolerance(row));
                      });
}

TEST(NumbersEdges, DocumentedValues) {
  ExpectExact({
      {"rBernoulliNum(0)", rBernoulliNum(0), 1.0},
      {"rBernoulliNum(1)", rBernoulliNum(1), -0.5},
      {"rBernoulliNum(3)", rBernoulliNum(3), 0.0},
      {"rBernoulliNum(40)", rBernoulliNum(40), -1.9296579341940068e16},
      {"rBernoulliPlusNum(1)", rBernoulliPlusNum(1), 0.5},
      {"rBernoulliNumDivFact(2)", rBernoulliNumDivFact(2), 0.08333333333333333},
      {"rBernoulliNumDivFact(4)", rBernoulliNumDivFact(4), -0.001388888888888889},
      {"rBernoulliNumDivFact(40)", rBernoulliNumDivFact(40), -2.36502241570063e-32},
      {"rBernoulliNumEgf(0)", rBernoulliNumEgf(0.0), 1.0},
      {"rBernoulliNumEgf(-1000)", rBernoulliNumEgf(-1000.0), 1000.0},
      {"rBernoulliPolynomial(0.3, 0)", rBernoulliPolynomial(0.3, 0), 1.0},
      {"rBernoulliPolynomial(0, 4)", rBernoulliPolynomial(0.0, 4), -0.03333333333333333},
      {"rEulerNum(0)", rEulerNum(0), 1.0},
      {"rEulerNum(2)", rEulerNum(2), -1.0},
      {"rEulerNum(4)", rEulerNum(4), 5.0},
      {"rEulerNum(6)", rEulerNum(6), -61.0},
      {"rEulerNum(7)", rEulerNum(7), 0.0},
      {"rEulerZigZagNum(1)", rEulerZigZagNum(1), 1.0},
      {"rEulerZigZagNum(3)", rEulerZigZagNum(3), 2.0},
      {"rEulerZigZagNum(4)", rEulerZigZagNum(4), 5.0},
      {"rEulerZigZagNum(5)", rEulerZigZagNum(5), 16.0},
      {"ruStirling1(5, 2)", ruStirling1(5, 2), 50.0},
      {"rStirling1(5, 2)", rStirling1(5, 2), -50.0},
      {"rStirling1(5, 3)", rStirling1(5, 3), 35.0},
      {"rStirling2(5, 2)", rStirling2(5, 2), 15.0},
      {"rHarmonicNumber(0)", rHarmonicNumber(0), 0.0},
      {"rHarmonicNumber(1)", rHarmonicNumber(1), 1.0},
      {"rHarmonicNumber(39)", rHarmonicNumber(39), 4.253543038936376},
  });
  // Documented to their printed digits.
  struct Case {
    const char* what;
    double got;
    double want;
    double tolerance;
  };
  const Case cases[] = {
      {"rBernoulliNum(42)", rBernoulliNum(42), 8.416930475736826e17, 1e-13},
      {"rBernoulliNum(44)", rBernoulliNum(44), -4.0338071854059454e19, 1e-13},
      {"rBernoulliNumEgf(1) = 1/(e - 1)", rBernoulliNumEgf(1.0), 0.5819767068693265, 4 * kEps},
      {"rBernoulliNumEgf(710) = 710 e^-710", rBernoulliNumEgf(710.0), 3.1781632202293424e-306,
       1e-14},
      {"ruStirling1(30, 3)", ruStirling1(30, 3), 6.2262192842036e31, 1e-13},
      {"rStirling2(40, 10)", rStirling2(40, 10), 2.36468412529148e33, 1e-13},
      {"rHarmonicNumber(50)", rHarmonicNumber(50), 4.499205338329425, 4 * kEps},
      {"rEulerNumDivFact(200) = E_200/200!", rEulerNumDivFact(200), 7.6e-40, 0.01},
  };
  for (const Case& c : cases)
    EXPECT_LE(std::fabs(c.got - c.want), c.tolerance * std::fabs(c.want))
        << c.what << " = " << c.got;
  // The first value of the closed form agrees with the exact |E_26|.
  const double e26 = 4087072509293123892361.0;
  EXPECT_LE(std::fabs(ruEulerNum(26) - e26), kEulerClosedFormAccuracy * e26);
}

TEST(NumbersEdges, OverflowAndUnderflow) {
  ExpectExact({
      // The Bernoulli numbers follow the exponential: undefined past the largest double.
      {"rBernoulliNum(260)", rBernoulliNum(260), kNaN},
      {"rBernoulliNum(2^63)", rBernoulliNum(u64{1} << 63), kNaN},
      {"rBernoulliNum(2^64 - 2)", rBernoulliNum(UINT64_MAX - 1), kNaN},
      {"rBernoulliNum(2^64 - 1)", rBernoulliNum(UINT64_MAX), 0.0},
      {"rBernoulliPolynomial(0.3, 500)", rBernoulliPolynomial(0.3, 500), kNaN},
      {"rBernoulliPolynomial(0.3, 2^40)", rBernoulliPolynomial(0.3, u64{1} << 40), kNaN},
      {"rBernoulliPolynomial(1e300, 3)", rBernoulliPolynomial(1e300, 3), kNaN},
      {"rBernoulliPolynomial(0.5, 501)", rBernoulliPolynomial(0.5, 501), 0.0},
      {"rBernoulliPolynomial(1, 2^63 + 1)", rBernoulliPolynomial(1.0, (u64{1} << 63) + 1), 0.0},
      // B_n/n! and E_n/n! fall below the smallest double.
      {"rBernoulliNumDivFact(388)", rBernoulliNumDivFact(388), -0.0},
      {"rBernoulliNumDivFact(2^64 - 2)", rBernoulliNumDivFact(UINT64_MAX - 1), 0.0},
      {"rEulerNumDivFact(2000)", rEulerNumDivFact(2000), 0.0},
      {"rEulerNumDivFact(2^64 - 2)", rEulerNumDivFact(UINT64_MAX - 1), -0.0},
      // x/(e^x - 1) at and past the range of the exponential.
      {"rBernoulliNumEgf(1500)", rBernoulliNumEgf(1500.0), 0.0},
      {"rBernoulliNumEgf(+inf)", rBernoulliNumEgf(kInf), 0.0},
      {"rBernoulliNumEgf(-inf)", rBernoulliNumEgf(-kInf), kInf},
      {"rBernoulliNumEgf(nan)", rBernoulliNumEgf(kNaN), kNaN},
      // The Euler and zigzag numbers overflow to +infinity, the signed ones to their sign.
      {"ruEulerNum(188)", ruEulerNum(188), kInf},
      {"rEulerNum(188)", rEulerNum(188), kInf},
      {"rEulerNum(190)", rEulerNum(190), -kInf},
      {"rEulerZigZagNum(188)", rEulerZigZagNum(188), kInf},
      {"rEulerZigZagNum(187)", rEulerZigZagNum(187), kInf},
      {"rEulerZigZagNum(2^64 - 1)", rEulerZigZagNum(UINT64_MAX), kInf},
      // Stirling numbers: the first kind unsigned is undefined past the largest double, signed
      // the infinity of its sign; the second kind +infinity.
      {"ruStirling1(300, 150)", ruStirling1(300, 150), kNaN},
      {"rStirling1(300, 150)", rStirling1(300, 150), kInf},
      {"rStirling1(301, 150)", rStirling1(301, 150), -kInf},
      {"rStirling2(1100, 2)", rStirling2(1100, 2), kInf},
      {"rStirling2(2049, 1948), the first row past the recurrence", rStirling2(2049, 1948), kInf},
      {"ruStirling1(2049, 1948)", ruStirling1(2049, 1948), kNaN},
      {"rStirling2(3000, 2899)", rStirling2(3000, 2899), kInf},
      {"ruStirling1(3000, 2899)", ruStirling1(3000, 2899), kNaN},
      {"rStirling2(2^62, 3)", rStirling2(u64{1} << 62, 3), kInf},
      {"rStirling2(2^62, 2^62 - 101)", rStirling2(u64{1} << 62, (u64{1} << 62) - 101), kInf},
      {"rStirling2(2^63, 2^63 - 30)", rStirling2(u64{1} << 63, (u64{1} << 63) - 30), kInf},
      {"ruStirling1(200, 1) = 199!", ruStirling1(200, 1), kInf},
      {"rStirling1(200, 1)", rStirling1(200, 1), -kInf},
      // Outside the triangle.
      {"rStirling2(5, 6)", rStirling2(5, 6), 0.0},
      {"ruStirling1(2^63, 2^63 + 1)", ruStirling1(u64{1} << 63, (u64{1} << 63) + 1), 0.0},
      {"rStirling2(7, 0)", rStirling2(7, 0), 0.0},
      {"rStirling2(0, 0)", rStirling2(0, 0), 1.0},
  });
  EXPECT_TRUE(std::isfinite(rHarmonicNumber(UINT64_MAX)));
}

// Odd degrees past any table: B_n(x) is 0 at the multiples of 1/2 in [0, 1], and the shift
// B_n(x + 1) = B_n(x) + n x^(n-1) gives B_n(2) = n, B_n(-1) = -n and B_n(3/2) = n 2^(1-n).
TEST(NumbersEdges, BernoulliPolynomialsOfHugeOddDegree) {
  const u64 n = (u64{1} << 40) + 1;
  const double nr = 1099511627777.0;
  ExpectExact({
      {"B_n(1/2)", rBernoulliPolynomial(0.5, n), 0.0},
      {"B_n(1)", rBernoulliPolynomial(1.0, n), 0.0},
      {"B_n(2)", rBernoulliPolynomial(2.0, n), nr},
      {"B_n(-1)", rBernoulliPolynomial(-1.0, n), -nr},
      {"B_n(3/2)", rBernoulliPolynomial(1.5, n), 0.0},
      {"B_261(3/2)", rBernoulliPolynomial(1.5, 261), 261 * 0x1p-260},
  });
}

// The sums of n - k positive terms near the diagonal answer long rows at once (a row of 2^62
// would take 2^62 steps of the recurrence): S(n, n - 1) = C(n, 2).
TEST(NumbersEdges, LongRowsNearTheDiagonal) {
  const u64 n = u64{1} << 40;
  const double c2 = 0x1p79 - 0x1p39;  // C(2^40, 2), past 2^64
  EXPECT_EQ(rStirling2(n, n - 1), c2);
  EXPECT_EQ(ruStirling1(n, n - 1), c2);
  EXPECT_EQ(rStirling1(n, n - 1), -c2);
}

TEST(BernoulliCoefficients, FillAndNew) {
  real c[3] = {9, 9, 9};
  EXPECT_EQ(rBernoulliFillPoly(2, c), ZQ_OK);
  ExpectExact({{"c[0]", c[0], 0.16666666666666666}, {"c[1]", c[1], -1.0}, {"c[2]", c[2], 1.0}});
  EXPECT_EQ(rBernoulliFillPoly(2, nullptr), ZQ_MISSING_OUTPUT_BUFFER);

  // Each coefficient array matches the polynomial's value.
  for (u64 n : {0u, 1u, 5u, 12u, 30u}) {
    u32 status = 99;
    real* a = rBernoulliNewPoly(&status, n);
    ASSERT_NE(a, nullptr) << n;
    EXPECT_EQ(status, ZQ_OK);
    EXPECT_EQ(a[n], 1.0);
    const double x = 0.2;
    double p = 0;
    for (u64 i = n + 1; i-- > 0;) p = p * x + a[i];
    const double want = rBernoulliPolynomial(x, n);
    EXPECT_NEAR(p, want, 1e-13 * std::max(1.0, std::fabs(want))) << n;
    RArrKill(reinterpret_cast<void**>(&a));
    EXPECT_EQ(a, nullptr);
  }
  // The status word may be left out.
  real* unchecked = rBernoulliNewPoly(nullptr, 3);
  ASSERT_NE(unchecked, nullptr);
  EXPECT_EQ(unchecked[0], 0.0);  // B_3(x) = x^3 - 3x^2/2 + x/2
  EXPECT_EQ(unchecked[1], 0.5);
  RArrKill(reinterpret_cast<void**>(&unchecked));
  // A count that cannot be met: no array, the allocation status.
  u32 status = 0;
  EXPECT_EQ(rBernoulliNewPoly(&status, UINT64_MAX), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  status = 0;
  EXPECT_EQ(rBernoulliNewPoly(&status, u64{1} << 61), nullptr);
  EXPECT_EQ(status, ZQ_NO_MEMORY);
  // The odd coefficients of high degrees stay 0 where the binomials overflow.
  const u64 n = 1100;
  std::vector<real> big(n + 1);
  EXPECT_EQ(rBernoulliFillPoly(n, big.data()), ZQ_OK);
  EXPECT_EQ(big[n - 3], 0.0);
  EXPECT_EQ(big[n - 1001], 0.0);
}

}  // namespace math_special_numbers_numbers_test
}  // namespace quor_test
