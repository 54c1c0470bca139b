// Factorials, binomial coefficients and Pochhammer symbols against the high-precision values of
// tests/fixtures/special/factorials.txt (gen_factorials.py: exact integers and mpmath), and the
// edges that the family fixes exactly: signs, zeros, overflow, the largest arguments, NaN.
#include "math/special/gamma/factorials.h"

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
#include "quor/special_factorials.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_gamma_factorials_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kTwoTo64 = 18446744073709551616.0;

// What goes through log-gamma is accurate to about 1e-13 relative, log-gamma's own accuracy.
constexpr double kLogGammaAccuracy = 1e-13;
// A value formed from logarithms carries the roundings of its pieces: a piece of size S is
// rounded to eps S / 2, and log-gamma adds a few eps of its own, so a logarithm whose pieces add
// up to S is accurate to a few eps S absolute, and its exponential to a few eps S relative. S
// reaches 706 at 170! and far more where a huge factorial multiplies a tiny x.
constexpr double kRoundingsPerLogUnit = 4;
// The product loop of the Pochhammer symbol rounds each factor and each product once.
constexpr double kRoundingsPerFactor = 1;

using Args = std::vector<double>;

i64 Whole(double v) { return static_cast<i64>(v); }
u64 Count(double v) { return static_cast<u64>(v); }

double LnSize(double v) { return std::fabs(std::log(std::fabs(v))); }

// The relative tolerance of e^L, where the pieces of L add up to `pieces`.
double ExponentialTolerance(const ReferenceRow& row, double pieces) {
  return std::max(
      {kLogGammaAccuracy, 4 * kEps * row.condition, kRoundingsPerLogUnit * kEps * pieces});
}

// The relative tolerance of a logarithm whose pieces add up to `pieces`.
double LogarithmTolerance(const ReferenceRow& row, double pieces) {
  return std::max({kLogGammaAccuracy, 4 * kEps * row.condition,
                   kRoundingsPerLogUnit * kEps * pieces / std::fabs(row.value)});
}

// Whole values below 2^64 come from the exact tables and are the exact value rounded to a
// double.
bool FromExactTable(const ReferenceRow& row) { return std::fabs(row.value) < kTwoTo64; }

// The pieces of ln |C(n, k)|: its log-gamma ratio takes the smaller of k and n - k (or -n for a
// negative n) as its step, and the log-gamma of that step is subtracted again.
double BinomialPieces(double value, double n, double k) {
  const double step = std::min({k, std::fabs(n - k), std::fabs(n)});
  return LnSize(value) + 2 * std::lgamma(step + 1) + 10;
}

double LnBinomialPieces(double value, double n, double k) {
  return BinomialPieces(std::exp(value), n, k);
}

double WholeBinomialTolerance(const ReferenceRow& row, double n, double k) {
  if (FromExactTable(row)) return 0;
  return ExponentialTolerance(row, BinomialPieces(row.value, n, k));
}

struct Function {
  std::function<double(const Args&)> evaluate;
  std::function<double(const ReferenceRow&)> tolerance;
};

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"rFactorial",
       {[](const Args& a) { return rFactorial(Whole(a[0])); },
        [](const ReferenceRow& r) {
          const double n = r.arguments[0];
          return n <= 20 ? 0 : ExponentialTolerance(r, std::lgamma(n + 1));
        }}},
      {"rFactorialLn",
       {[](const Args& a) { return rFactorialLn(Whole(a[0])); },
        [](const ReferenceRow& r) {
          return r.arguments[0] <= 20 ? ConditionedTolerance(r.condition)
                                      : LogarithmTolerance(r, std::fabs(r.value));
        }}},
      {"rDoubleFactorial",
       {[](const Args& a) { return rDoubleFactorial(Whole(a[0])); },
        [](const ReferenceRow& r) {
          const double n = r.arguments[0];
          return n <= 33 ? 0 : ExponentialTolerance(r, std::lgamma(n / 2 + 1));
        }}},
      {"rDoubleFactorialLn",
       {[](const Args& a) { return rDoubleFactorialLn(Whole(a[0])); },
        [](const ReferenceRow& r) {
          return r.arguments[0] <= 33 ? ConditionedTolerance(r.condition)
                                      : LogarithmTolerance(r, std::fabs(r.value));
        }}},
      {"rMulByFact",
       {[](const Args& a) { return rMulByFact(a[0], Count(a[1])); },
        [](const ReferenceRow& r) {
          if (r.arguments[1] <= 20) return ConditionedTolerance(r.condition);
          return ExponentialTolerance(r, LnSize(r.arguments[0]) + std::lgamma(r.arguments[1] + 1));
        }}},
      {"rDivByFact",
       {[](const Args& a) { return rDivByFact(a[0], Count(a[1])); },
        [](const ReferenceRow& r) {
          if (r.arguments[1] <= 20) return ConditionedTolerance(r.condition);
          return ExponentialTolerance(r, LnSize(r.arguments[0]) + std::lgamma(r.arguments[1] + 1));
        }}},
      {"rMulByFactLn",
       {[](const Args& a) { return rMulByFactLn(a[0], Count(a[1])); },
        [](const ReferenceRow& r) {
          return LogarithmTolerance(r, LnSize(r.arguments[0]) + std::lgamma(r.arguments[1] + 1));
        }}},
      {"rDivByFactLn",
       {[](const Args& a) { return rDivByFactLn(a[0], Count(a[1])); },
        [](const ReferenceRow& r) {
          return LogarithmTolerance(r, LnSize(r.arguments[0]) + std::lgamma(r.arguments[1] + 1));
        }}},
      {"rBinomial",
       {[](const Args& a) { return rBinomial(a[0], Whole(a[1])); },
        [](const ReferenceRow& r) {
          return ExponentialTolerance(r, BinomialPieces(r.value, r.arguments[0], r.arguments[1]));
        }}},
      {"rBinomialLn",
       {[](const Args& a) { return rBinomialLn(a[0], Whole(a[1])); },
        [](const ReferenceRow& r) {
          return LogarithmTolerance(r, LnBinomialPieces(r.value, r.arguments[0], r.arguments[1]));
        }}},
      {"riBinomial",
       {[](const Args& a) { return riBinomial(Whole(a[0]), Whole(a[1])); },
        [](const ReferenceRow& r) {
          return WholeBinomialTolerance(r, r.arguments[0], r.arguments[1]);
        }}},
      {"riCatalanNumber",
       {[](const Args& a) { return riCatalanNumber(Whole(a[0])); },
        [](const ReferenceRow& r) {
          // C(2n, n) / (n + 1): exact while C(2n, n) is below 2^53.
          const double n = r.arguments[0];
          if (r.value * (n + 1) < 9007199254740992.0) return 0.0;
          return ExponentialTolerance(r, BinomialPieces(r.value, 2 * n, n));
        }}},
      {"riCentralBinomial",
       {[](const Args& a) { return riCentralBinomial(Whole(a[0])); },
        [](const ReferenceRow& r) {
          const double n = r.arguments[0];
          return WholeBinomialTolerance(r, n, std::floor(n / 2));
        }}},
      {"riCountMultisets",
       {[](const Args& a) { return riCountMultisets(Whole(a[0]), Whole(a[1])); },
        [](const ReferenceRow& r) {
          const double k = r.arguments[1];
          return WholeBinomialTolerance(r, r.arguments[0] + k - 1, k);
        }}},
      {"rPochhammer",
       {[](const Args& a) { return rPochhammer(a[0], Whole(a[1])); },
        [](const ReferenceRow& r) {
          return std::max(ConditionedTolerance(r.condition),
                          kRoundingsPerFactor * kEps * std::fabs(r.arguments[1]));
        }}},
      {"rPochhammerLn",
       {[](const Args& a) { return rPochhammerLn(a[0], Whole(a[1])); },
        [](const ReferenceRow& r) {
          // Beside the value itself, log-gamma of arguments near 0 (about |ln |x||) may enter
          // twice, and ln pi and log-gammas of small arguments.
          return LogarithmTolerance(r, std::fabs(r.value) + 2 * LnSize(r.arguments[0]) + 10);
        }}},
  };
  return functions;
}

TEST(FactorialsReference, EveryCaseWithinItsTolerance) {
  ExpectEveryRowHolds(ReadReferenceTable("factorials.txt"), Functions(),
                      [](const ReferenceRow& row, const Function& f) {
                        return AgreesWithReference(f.evaluate(row.arguments), row,
                                                   f.tolerance(row));
                      });
}

TEST(FactorialsEdges, FactorialsAtTheEndsOfTheirRanges) {
  ExpectExact({
      {"rFactorial(-1)", rFactorial(-1), 0.0},
      {"rFactorial(-2^63)", rFactorial(INT64_MIN), 0.0},
      {"rFactorial(0)", rFactorial(0), 1.0},
      {"rFactorial(20)", rFactorial(20), 2432902008176640000.0},
      {"rFactorial(171)", rFactorial(171), kInf},
      {"rFactorial(2^63 - 1)", rFactorial(INT64_MAX), kInf},
      {"rFactorialLn(-1)", rFactorialLn(-1), kNaN},
      {"rFactorialLn(0)", rFactorialLn(0), 0.0},
      {"rDoubleFactorial(-1)", rDoubleFactorial(-1), 0.0},
      {"rDoubleFactorial(-2)", rDoubleFactorial(-2), 0.0},
      {"rDoubleFactorial(0)", rDoubleFactorial(0), 1.0},
      {"rDoubleFactorial(33)", rDoubleFactorial(33), 6332659870762850625.0},
      {"rDoubleFactorial(301)", rDoubleFactorial(301), kInf},
      {"rDoubleFactorial(2^63 - 1)", rDoubleFactorial(INT64_MAX), kInf},
      {"rDoubleFactorialLn(-1)", rDoubleFactorialLn(-1), kNaN},
      {"rDoubleFactorialLn(1)", rDoubleFactorialLn(1), 0.0},
  });
  // ln Gamma(2^63), by mpmath: (2^63 - 1) + 1 rounds to 2^63.
  EXPECT_NEAR(rFactorialLn(INT64_MAX), 393545350287028877454.4, 1e-13 * 3.9354535028702888e20);
  EXPECT_TRUE(std::isfinite(rFactorialLn(171)));
  EXPECT_TRUE(std::isfinite(rDoubleFactorial(300)));
}

TEST(FactorialsEdges, ProductsByFactorials) {
  ExpectExact({
      {"rMulByFact(-0, 5)", rMulByFact(-0.0, 5), -0.0},
      {"rMulByFact(0, 2^64 - 1)", rMulByFact(0.0, UINT64_MAX), 0.0},
      {"rDivByFact(-0, 30)", rDivByFact(-0.0, 30), -0.0},
      {"rMulByFact(-3, 4)", rMulByFact(-3.0, 4), -72.0},
      {"rDivByFact(48, 4)", rDivByFact(48.0, 4), 2.0},
      {"rMulByFactLn(0, 3)", rMulByFactLn(0.0, 3), kNaN},
      {"rDivByFactLn(-0, 30)", rDivByFactLn(-0.0, 30), kNaN},
      // Past the largest double: the infinity of the sign of x; below the smallest, a zero of
      // that sign.
      {"rMulByFact(1, 2^64 - 1)", rMulByFact(1.0, UINT64_MAX), kInf},
      {"rMulByFact(-1e-300, 2^64 - 1)", rMulByFact(-1e-300, UINT64_MAX), -kInf},
      {"rMulByFact(-1e300, 171)", rMulByFact(-1e300, 171), -kInf},
      {"rMulByFact(1e300, 20)", rMulByFact(1e300, 20), kInf},
      {"rDivByFact(1, 2^64 - 1)", rDivByFact(1.0, UINT64_MAX), 0.0},
      {"rDivByFact(-1, 200)", rDivByFact(-1.0, 200), -0.0},
      {"rMulByFact(+inf, 25)", rMulByFact(kInf, 25), kInf},
      {"rMulByFact(-inf, 25)", rMulByFact(-kInf, 25), -kInf},
      {"rDivByFact(-inf, 25)", rDivByFact(-kInf, 25), -kInf},
      {"rMulByFactLn(-inf, 25)", rMulByFactLn(-kInf, 25), kInf},
  });
  const double ln12 = 2.4849066497880003102;
  EXPECT_NEAR(rMulByFactLn(-2.0, 3), ln12, 4 * kEps * ln12);
  // ln Gamma(2^64 + 1), by mpmath: n + 1 is formed in reals, so the largest n does not wrap to
  // 0! = 1.
  EXPECT_NEAR(rMulByFactLn(1.0, UINT64_MAX), 799877009219260410633.6, 1e-13 * 7.9987700921926e20);
  EXPECT_NEAR(rDivByFactLn(1.0, UINT64_MAX), -799877009219260410633.6, 1e-13 * 7.9987700921926e20);
  EXPECT_NEAR(rMulByFact(-2.0, 25), -2 * 15511210043330985984000000.0,
              1e-13 * 2 * 15511210043330985984000000.0);
  EXPECT_NEAR(rDivByFact(1.0, 30), 1 / 265252859812191058636308480000000.0,
              1e-13 / 265252859812191058636308480000000.0);
}

TEST(FactorialsEdges, WholeBinomialCoefficients) {
  ExpectExact({
      {"riBinomial(5, 7)", riBinomial(5, 7), 0.0},
      {"riBinomial(5, -1)", riBinomial(5, -1), 0.0},
      {"riBinomial(0, 0)", riBinomial(0, 0), 1.0},
      {"riBinomial(-3, 2)", riBinomial(-3, 2), 6.0},
      {"riBinomial(-3, 3)", riBinomial(-3, 3), -10.0},
      {"riBinomial(10, 7)", riBinomial(10, 7), 120.0},
      {"riBinomial(10, 3)", riBinomial(10, 3), 120.0},
      {"riBinomial(2^32 + 10, 2)", riBinomial(4294967306, 2), 9223372077656965165.0},
      {"riBinomial(2^63 - 1, 2^63 - 2)", riBinomial(INT64_MAX, INT64_MAX - 1),
       9223372036854775807.0},
      // The mirror k - n - 1 of n = -2^63 passes the signed range.
      {"riBinomial(-2^63, 1)", riBinomial(INT64_MIN, 1), -9223372036854775808.0},
      {"riBinomial(-2^63 + 1, 2^63 - 1)", riBinomial(INT64_MIN + 1, INT64_MAX), -kInf},
      {"riBinomial(2^63 - 1, 2^62)", riBinomial(INT64_MAX, INT64_C(1) << 62), kInf},
      {"riCatalanNumber(0)", riCatalanNumber(0), 1.0},
      {"riCatalanNumber(3)", riCatalanNumber(3), 5.0},
      {"riCatalanNumber(-1)", riCatalanNumber(-1), kNaN},
      {"riCatalanNumber(2^63 - 1)", riCatalanNumber(INT64_MAX), kInf},
      {"riCentralBinomial(5)", riCentralBinomial(5), 10.0},
      {"riCentralBinomial(4)", riCentralBinomial(4), 6.0},
      {"riCentralBinomial(-1)", riCentralBinomial(-1), kNaN},
      {"riCentralBinomial(2^63 - 1)", riCentralBinomial(INT64_MAX), kInf},
      {"riCountMultisets(3, 2)", riCountMultisets(3, 2), 6.0},
      {"riCountMultisets(0, 0)", riCountMultisets(0, 0), 1.0},
      {"riCountMultisets(0, 5)", riCountMultisets(0, 5), 0.0},
      {"riCountMultisets(-2^63, -2^63)", riCountMultisets(INT64_MIN, INT64_MIN), 0.0},
      {"riCountMultisets(-2^63, 0)", riCountMultisets(INT64_MIN, 0), 1.0},
      // n + k - 1 passes the signed range.
      {"riCountMultisets(1, 2^63 - 1)", riCountMultisets(1, INT64_MAX), 1.0},
      {"riCountMultisets(2^63 - 1, 2^63 - 1)", riCountMultisets(INT64_MAX, INT64_MAX), kInf},
  });
  // C(-2^63, 2) = 2^63 (2^63 + 1) / 2 and C(2^63, 2) = 2^63 (2^63 - 1) / 2, both 4.2535e37.
  EXPECT_NEAR(riBinomial(INT64_MIN, 2), 4.253529586511731e37, 1e-13 * 4.253529586511731e37);
  EXPECT_NEAR(riCountMultisets(INT64_MAX, 2), 4.253529586511731e37, 1e-13 * 4.253529586511731e37);
}

TEST(FactorialsEdges, RealBinomialCoefficients) {
  ExpectExact({
      // The coefficient is 0 for k < 0 and for a whole n >= 0 below k.
      {"rBinomial(5, 7)", rBinomial(5.0, 7), 0.0},
      {"rBinomial(5, -1)", rBinomial(5.0, -1), 0.0},
      {"rBinomialLn(5, 7)", rBinomialLn(5.0, 7), -kInf},
      {"rBinomialLn(0.5, -1)", rBinomialLn(0.5, -1), -kInf},
      {"rBinomial(0.5, 0)", rBinomial(0.5, 0), 1.0},
      {"rBinomialLn(-7.5, 0)", rBinomialLn(-7.5, 0), 0.0},
      {"rBinomial(+inf, 0)", rBinomial(kInf, 0), 1.0},
      {"rBinomial(+inf, 2)", rBinomial(kInf, 2), kInf},
      {"rBinomialLn(-inf, 3)", rBinomialLn(-kInf, 3), kInf},
      {"rBinomial(1e300, 3)", rBinomial(1e300, 3), kInf},
      {"rBinomial(NaN, 2)", rBinomial(kNaN, 2), kNaN},
      {"rBinomialLn(NaN, 0)", rBinomialLn(kNaN, 0), kNaN},
  });
  const struct {
    const char* what;
    double got, want;
  } cases[] = {
      {"rBinomial(0.5, 2) = |-1/8|", rBinomial(0.5, 2), 0.125},
      {"rBinomial(10, 3)", rBinomial(10.0, 3), 120.0},
      {"rBinomial(-3, 2)", rBinomial(-3.0, 2), 6.0},
      {"rBinomial(-3, 3) = |-10|", rBinomial(-3.0, 3), 10.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-14 * c.want) << c.what;
}

TEST(FactorialsEdges, PochhammerSymbols) {
  ExpectExact({
      {"rPochhammer(0, 0)", rPochhammer(0.0, 0), 1.0},
      {"rPochhammer(NaN, 0)", rPochhammer(kNaN, 0), 1.0},
      {"rPochhammer(0, 3)", rPochhammer(0.0, 3), 0.0},
      {"rPochhammer(3, 2)", rPochhammer(3.0, 2), 12.0},
      {"rPochhammer(3, -2)", rPochhammer(3.0, -2), 6.0},
      {"rPochhammer(3, -1)", rPochhammer(3.0, -1), 3.0},
      {"rPochhammer(-2.5, 3)", rPochhammer(-2.5, 3), -1.875},
      // A zero factor gives 0, also where the product would overflow before reaching it.
      {"rPochhammer(-3, 5)", rPochhammer(-3.0, 5), 0.0},
      {"rPochhammer(3, -5)", rPochhammer(3.0, -5), 0.0},
      {"rPochhammer(-200, 300)", rPochhammer(-200.0, 300), 0.0},
      {"rPochhammer(2, -2^63)", rPochhammer(2.0, INT64_MIN), 0.0},
      {"rPochhammer(-1e18, 2^63 - 1)", rPochhammer(-1e18, INT64_MAX), 0.0},
      // Past the largest double: the infinity of the sign of the product (the number of
      // negative factors), found without running through every factor.
      {"rPochhammer(-200, 150)", rPochhammer(-200.0, 150), kInf},
      {"rPochhammer(-200.5, 2^63 - 1)", rPochhammer(-200.5, INT64_MAX), -kInf},
      {"rPochhammer(-0.5, 2^63 - 1)", rPochhammer(-0.5, INT64_MAX), -kInf},
      {"rPochhammer(2.5, -2^63)", rPochhammer(2.5, INT64_MIN), -kInf},
      {"rPochhammer(5e-324, 2^63 - 1)", rPochhammer(5e-324, INT64_MAX), kInf},
      {"rPochhammer(-1e300, 3)", rPochhammer(-1e300, 3), -kInf},
      {"rPochhammer(-inf, 2)", rPochhammer(-kInf, 2), kInf},
      {"rPochhammer(+inf, -3)", rPochhammer(kInf, -3), kInf},
      {"rPochhammer(NaN, 3)", rPochhammer(kNaN, 3), kNaN},
      {"rPochhammer(NaN, 2^63 - 1)", rPochhammer(kNaN, INT64_MAX), kNaN},
      {"rPochhammerLn(2, 0)", rPochhammerLn(2.0, 0), 0.0},
      {"rPochhammerLn(NaN, 0)", rPochhammerLn(kNaN, 0), 0.0},
      {"rPochhammerLn(0, 2)", rPochhammerLn(0.0, 2), -kInf},
      {"rPochhammerLn(3, -5)", rPochhammerLn(3.0, -5), -kInf},
      {"rPochhammerLn(-3, 2^63 - 1)", rPochhammerLn(-3.0, INT64_MAX), -kInf},
      {"rPochhammerLn(+inf, 3)", rPochhammerLn(kInf, 3), kInf},
      {"rPochhammerLn(NaN, 2)", rPochhammerLn(kNaN, 2), kNaN},
      // ln 5e-324 by mpmath; the subnormal has a logarithm.
      {"rPochhammerLn(5e-324, 1)", rPochhammerLn(5e-324, 1), -744.4400719213812},
  });
  const struct {
    const char* what;
    double got, want;
  } cases[] = {
      {"rPochhammerLn(3, 2) = ln 12", rPochhammerLn(3.0, 2), 2.4849066497880003102},
      {"rPochhammerLn(-2.5, 3) = ln 1.875", rPochhammerLn(-2.5, 3), 0.62860865942237409420},
      {"rPochhammerLn(-2.5, 2) = ln 3.75", rPochhammerLn(-2.5, 2), 1.3217558399823194829},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 4 * kEps * c.want) << c.what;
}

// The product loop of the symbol ends within a few hundred factors whatever the count is: a
// product with all 2^63 - 1 factors would not end in a lifetime. It gives up once its exponent
// passes 2^3248, beyond any way back into the doubles; as the product is rescaled only when it
// leaves 2^-512 .. 2^512, that is seen by the time it passes 2^(3248 + 512 + 1). The sum of
// log2 |x + i| over the first k factors passes that at k = 619 for x = 5e-324 and earlier for
// every other x here (Python's math.log2 summed factor by factor).
TEST(FactorialsEdges, PochhammerOfTheLargestCountsEndsAtOnce) {
  constexpr u64 kMostFactors = 619;
  const double xs[] = {1e-300, 5e-324, -0.5, 1.0000001, -1e5 - 0.5, 0.999, -2.0 + 1e-15};
  for (double x : xs) {
    for (const i64 n : {INT64_MAX, INT64_MIN}) {
      u64 factors = 0;
      const double value = quor::Pochhammer(x, n, &factors);
      EXPECT_TRUE(std::isinf(value)) << x << " " << n;
      EXPECT_EQ(rPochhammer(x, n), value) << x << " " << n;
      EXPECT_GT(factors, 0u) << x << " " << n;
      EXPECT_LE(factors, kMostFactors) << x << " " << n;
    }
  }
}

}  // namespace math_special_gamma_factorials_test
}  // namespace quor_test
