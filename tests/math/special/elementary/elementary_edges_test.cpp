// Exact edge values of the elementary functions, their undefined results, out-parameters and
// the identities between them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "math/special/elementary/elementary_kernels.h"
#include "quor/reals.h"
#include "quor/special.h"

namespace math_special_elementary_elementary_edges_test {

// Angles in the tables are compared exactly, so a function must return the very double that kPi,
// kHalfPi or a quotient such as kPi / 4 holds. kHalfPi is exactly kPi / 2, since halving a double
// of this size rounds nothing.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of an edge table. The label is typed by hand and appears only in failure messages. The
// value in got is computed while the table is being built, so each call in a table has run before
// the first row is checked.
struct Edge {
  std::string what;
  double got;
  double want;  // NaN: the result must be undefined
};

// Checks rows without stopping at the first failure. NaN needs its own branch because it is
// unequal even to itself, so EXPECT_EQ could never accept it. The other rows use plain == with no
// tolerance: infinities must match in sign, but 0.0 and -0.0 count as equal, so these tables do
// not pin the sign of a zero.
void ExpectEdges(const std::vector<Edge>& edges) {
  for (const Edge& edge : edges) {
    if (std::isnan(edge.want)) {
      EXPECT_TRUE(std::isnan(edge.got)) << edge.what << " is " << edge.got << ", not undefined";
    } else {
      EXPECT_EQ(edge.got, edge.want) << edge.what;
    }
  }
}

// Overflow and poles differ between neighbours and must stay distinct. rExp(709.79) is just past
// ln of the largest double, about 709.783, and is undefined rather than infinite, while
// rExp(-709.79) is 0 although e^-709.79 is still a subnormal. rLog(0) is undefined, yet rLog1p(-1)
// is -inf at the same mathematical point. rLogInBase(2, 1) is ln 2 / 0 = +inf and rLogInBase(1, 1)
// is 0 / 0, undefined; rLogRatio(2, 1) is undefined too.
TEST(ElementaryEdges, ExponentialAndLogarithm) {
  ExpectEdges({
      {"rExp(709.79)", rExp(709.79), kNaN},
      {"rExp(-709.79)", rExp(-709.79), 0.0},
      {"rExp(0)", rExp(0.0), 1.0},
      {"rLog(0)", rLog(0.0), kNaN},
      {"rLog(-1)", rLog(-1.0), kNaN},
      {"rLog(1)", rLog(1.0), 0.0},
      {"rLog10(0)", rLog10(0.0), kNaN},
      {"rLog10(1)", rLog10(1.0), 0.0},
      {"rLogInBase(8, 2)", rLogInBase(8.0, 2.0), 3.0},
      {"rLogInBase(2, 0)", rLogInBase(2.0, 0.0), kNaN},
      {"rLogInBase(2, +inf)", rLogInBase(2.0, kInf), kInf},
      {"rLogInBase(2, 1)", rLogInBase(2.0, 1.0), kInf},
      {"rLogInBase(1, 1)", rLogInBase(1.0, 1.0), kNaN},
      {"rLogRatio(2, 1)", rLogRatio(2.0, 1.0), kNaN},
      {"rLogRatio(8, 2)", rLogRatio(8.0, 2.0), 3.0},
      {"rLogSym(0)", rLogSym(0.0), 0.0},
      {"rExpSym(0)", rExpSym(0.0), 0.0},
      {"rExpSym(710)", rExpSym(710.0), kNaN},
      {"rExpSym(-710)", rExpSym(-710.0), kNaN},
      {"rExpSym10(309)", rExpSym10(309.0), kNaN},
      {"rExpM1(0)", rExpM1(0.0), 0.0},
      {"rExpM1(710)", rExpM1(710.0), kNaN},
      {"rExpM1(-800)", rExpM1(-800.0), -1.0},
      {"rExpT1(0)", rExpT1(0.0), 1.0},
      {"rExpT1(710)", rExpT1(710.0), kNaN},
      {"rExpT2(0)", rExpT2(0.0), 0.5},
      {"rExpT2(710)", rExpT2(710.0), kNaN},
      {"rExpt(3, 0)", rExpt(3.0, 0), 1.0},
      {"rExpt(3, 1)", rExpt(3.0, 1), 4.0},
      {"rLogT1(0)", rLogT1(0.0), 1.0},
      {"rLogT1(-1)", rLogT1(-1.0), kNaN},
      {"rLogT1(-2)", rLogT1(-2.0), kNaN},
      {"rLogT2(0)", rLogT2(0.0), -0.5},
      {"rLogT2(-1)", rLogT2(-1.0), kNaN},
      {"rLogA(0)", rLogA(0.0), 0.0},
      {"rLogA(1)", rLogA(1.0), -1.0},
      {"rLogA(-1)", rLogA(-1.0), kNaN},
      {"rLdexp(1, 10)", rLdexp(1.0, 10), 1024.0},
      {"rLdexp(1, -1074)", rLdexp(1.0, -1074), std::numeric_limits<double>::denorm_min()},
      {"rExp2(10)", rExp2(10.0), 1024.0},
      {"rLog1p(-1)", rLog1p(-1.0), -kInf},
      {"rLog1p(-2)", rLog1p(-2.0), kNaN},
  });
}

// The root functions treat signs differently. rRoot(-8, 3) gives the magnitude 2, rRoot with
// degree 1 hands back -5 unchanged, and rCbrt(-8) is the real root -2. rRoot(0, 2) is ___MinReal,
// not 0. The rSqrtT1 rows fit (sqrt(1 + x) - 1) / x: the limit 1/2 at 0, (0 - 1) / -1 = 1 at -1,
// and undefined below. rCbrtA is even: 3/4 * 8^(4/3) = 3/4 * 16 = 12 for both 8 and -8.
TEST(ElementaryEdges, PowersAndRoots) {
  ExpectEdges({
      {"rRoot(-8, 3)", rRoot(-8.0, 3), 2.0},
      {"rRoot(8, 3)", rRoot(8.0, 3), 2.0},
      {"rRoot(-5, 1)", rRoot(-5.0, 1), -5.0},
      {"rRoot(5, 0)", rRoot(5.0, 0), kNaN},
      {"rRoot(0, 2)", rRoot(0.0, 2), ___MinReal},
      {"rSqrtT1(0)", rSqrtT1(0.0), 0.5},
      {"rSqrtT1(-1)", rSqrtT1(-1.0), 1.0},
      {"rSqrtT1(-2)", rSqrtT1(-2.0), kNaN},
      {"rCbrtT1(0)", rCbrtT1(0.0), 1.0 / 3},
      {"rCbrtT1(-1)", rCbrtT1(-1.0), 1.0},
      {"rSqrtD(4)", rSqrtD(4.0), 0.25},
      {"rSqrtD(0)", rSqrtD(0.0), kInf},
      {"rSqrtA(-1)", rSqrtA(-1.0), kNaN},
      {"rCbrtA(8)", rCbrtA(8.0), 12.0},
      {"rCbrtA(-8)", rCbrtA(-8.0), 12.0},
      {"rCbrtD(0)", rCbrtD(0.0), kInf},
      {"rCbrt(-8)", rCbrt(-8.0), -2.0},
      {"rSqrt(-1)", rSqrt(-1.0), kNaN},
      {"rHypot(3, 4)", rHypot(3.0, 4.0), 5.0},
      {"rHypot(0, 0)", rHypot(0.0, 0.0), 0.0},
      {"rNorm2D(-3, 4)", rNorm2D(-3.0, 4.0), 5.0},
      {"rNorm3D(0, 0, 0)", rNorm3D(0.0, 0.0, 0.0), 0.0},
      {"rNorm3D(0, -7, 0)", rNorm3D(0.0, -7.0, 0.0), 7.0},
      {"rNorm3D(NaN, 1, 1)", rNorm3D(kNaN, 1.0, 1.0), kNaN},
      {"rSqrNorm2D(3, 4)", rSqrNorm2D(3.0, 4.0), 25.0},
      {"rSqrNorm3D(1, -2, 2)", rSqrNorm3D(1.0, -2.0, 2.0), 9.0},
  });
  // The square of 1e300 would be 1e600, far beyond the doubles, so a plain sum of squares would
  // give infinity here although the norm itself fits.
  EXPECT_TRUE(std::isfinite(rHypot(1e300, 1e300)));
  EXPECT_TRUE(std::isfinite(rNorm3D(1e300, -1e300, 1e300)));
  // Dividing by 1e300 brings the result down to about 1.732, where the absolute tolerance of 1e-15
  // is between four and five spacings of the doubles.
  EXPECT_NEAR(rNorm3D(1e300, -1e300, 1e300) / 1e300, std::sqrt(3.0), 1e-15);
}

// The XY functions and rAzimuth take x first, the reverse of std::atan2. rAtanXY sees only the
// quotient, so (-1, -1) gives pi/4, while rAzimuth keeps the quadrant and gives -3 pi/4.
// rAzimuth(-1, -0) is +pi, where std::atan2 would return -pi.
TEST(ElementaryEdges, CircularFunctionsAndAngles) {
  // The XR functions clamp a quotient outside [-1, 1]: rAcosXR(2, 1) is 0 and rAcosXR(2, -1), with
  // quotient -2, is pi, whereas plain rAcos(1.5) is undefined. A NaN argument makes rAtanXY 0 but
  // rAcosXY undefined. For rAcosXY(1e308, 1e308) the squares overflow though the radius, about
  // 1.41e308, does not. rTan2XFromTanX(3) is undefined even though 2t / (1 - t^2) would be -0.75
  // there.
  ExpectEdges({
      {"rAtanXY(0, 2)", rAtanXY(0.0, 2.0), kHalfPi},
      {"rAtanXY(0, -2)", rAtanXY(0.0, -2.0), -kHalfPi},
      {"rAtanXY(-1, -1)", rAtanXY(-1.0, -1.0), kPi / 4},
      {"rAtanXY(0, 0)", rAtanXY(0.0, 0.0), 0.0},
      {"rAtanXY(NaN, 1)", rAtanXY(kNaN, 1.0), 0.0},
      {"rAtanXY(1, NaN)", rAtanXY(1.0, kNaN), 0.0},
      {"rAtanXY(+inf, +inf)", rAtanXY(kInf, kInf), 0.0},
      {"rAtanXY(1, +inf)", rAtanXY(1.0, kInf), kHalfPi},
      {"rAcotanXY(2, 0)", rAcotanXY(2.0, 0.0), kHalfPi},
      {"rAzimuth(-1, 0)", rAzimuth(-1.0, 0.0), kPi},
      {"rAzimuth(-1, -0)", rAzimuth(-1.0, -0.0), kPi},
      {"rAzimuth(-1, -1)", rAzimuth(-1.0, -1.0), -3 * kPi / 4},
      {"rAzimuth(1, -1)", rAzimuth(1.0, -1.0), -kPi / 4},
      {"rAzimuth(0, 0)", rAzimuth(0.0, 0.0), 0.0},
      {"rAzimuth(0, -3)", rAzimuth(0.0, -3.0), -kHalfPi},
      {"rAcosXR(2, 1)", rAcosXR(2.0, 1.0), 0.0},
      {"rAcosXR(-2, 1)", rAcosXR(-2.0, 1.0), kPi},
      {"rAcosXR(2, -1)", rAcosXR(2.0, -1.0), kPi},
      {"rAcosXR(0, 0)", rAcosXR(0.0, 0.0), kNaN},
      {"rAcosXR(-0, 0)", rAcosXR(-0.0, 0.0), kNaN},
      {"rAcosXR(1, 0)", rAcosXR(1.0, 0.0), 0.0},
      {"rAsinXR(2, 1)", rAsinXR(2.0, 1.0), kHalfPi},
      {"rAsinXR(-2, 1)", rAsinXR(-2.0, 1.0), -kHalfPi},
      {"rAsinXR(2, -1)", rAsinXR(2.0, -1.0), -kHalfPi},
      {"rAsinXR(0, 0)", rAsinXR(0.0, 0.0), kNaN},
      {"rAsinXR(-0, 0)", rAsinXR(-0.0, 0.0), kNaN},
      {"rAcosXY(0, 0)", rAcosXY(0.0, 0.0), kNaN},
      {"rAcosXY(1, 0)", rAcosXY(1.0, 0.0), 0.0},
      {"rAcosXY(-1, 0)", rAcosXY(-1.0, 0.0), kPi},
      {"rAcosXY(0, -5)", rAcosXY(0.0, -5.0), kHalfPi},
      {"rAcosXY(NaN, 1)", rAcosXY(kNaN, 1.0), kNaN},
      {"rAcosXY(1e308, 1e308)", rAcosXY(1e308, 1e308), kPi / 4},
      {"rAsinXY(0, 0)", rAsinXY(0.0, 0.0), kNaN},
      {"rAsinXY(0, 1)", rAsinXY(0.0, 1.0), kHalfPi},
      {"rAsinXY(0, -1)", rAsinXY(0.0, -1.0), -kHalfPi},
      {"rAsinXY(-4, 0)", rAsinXY(-4.0, 0.0), 0.0},
      {"rAcos(1)", rAcos(1.0), 0.0},
      {"rAcos(-1)", rAcos(-1.0), kPi},
      {"rAcos(1.5)", rAcos(1.5), kNaN},
      {"rAcos(-1.5)", rAcos(-1.5), kNaN},
      {"rAsin(2)", rAsin(2.0), kNaN},
      {"rTanT1(0)", rTanT1(0.0), 1.0},
      {"rTanT1(pi/2)", rTanT1(kHalfPi), kNaN},
      {"rTanT1(-2)", rTanT1(-2.0), kNaN},
      {"rTanT3(0)", rTanT3(0.0), 1.0 / 3},
      {"rTanT3(-pi/2)", rTanT3(-kHalfPi), kNaN},
      {"rTanT3(NaN)", rTanT3(kNaN), kNaN},
      {"rCosT2(0)", rCosT2(0.0), 0.5},
      {"rCosT1(0)", rCosT1(0.0), 0.0},
      {"rHsinc(0)", rHsinc(0.0), 0.0},
      {"rTanA(0)", rTanA(0.0), 0.0},
      {"rTanD(0)", rTanD(0.0), 1.0},
      {"rAtanD(0)", rAtanD(0.0), 1.0},
      {"rSec(0)", rSec(0.0), 1.0},
      {"rCosFromSin(1.5)", rCosFromSin(1.5), kNaN},
      {"rCosFromSin(-1.5)", rCosFromSin(-1.5), kNaN},
      {"rCosFromSin(1)", rCosFromSin(1.0), 0.0},
      {"rCosFromSin(-1)", rCosFromSin(-1.0), 0.0},
      {"rSinFromCos(0)", rSinFromCos(0.0), 1.0},
      {"rSinFromCos(2)", rSinFromCos(2.0), kNaN},
      {"rTan2XFromTanX(1)", rTan2XFromTanX(1.0), kNaN},
      {"rTan2XFromTanX(-1)", rTan2XFromTanX(-1.0), kNaN},
      {"rTan2XFromTanX(3)", rTan2XFromTanX(3.0), kNaN},
      {"rTan2XFromTanX(0)", rTan2XFromTanX(0.0), 0.0},
      {"rTanXFromTan2X(0)", rTanXFromTan2X(0.0), 0.0},
      {"rTanXFromTan2X(1e300)", rTanXFromTan2X(1e300), 1.0},
      {"rDegToRad(0)", rDegToRad(0.0), 0.0},
  });
}

// rCosh(710) is undefined although e^710 / 2, about 1.1e308, would still fit, while rSinh(1000)
// overflows to infinity instead. At 1e300 the square of the argument overflows, so the conversions
// must not form 1 + s^2 directly; the exact results are |s| for the cosine and ±1 for the tangent.
// rTanhFromCosh works on the magnitude, accepting -1 and -1e300, but rSinhFromCosh rejects -2.
TEST(ElementaryEdges, HyperbolicFunctions) {
  ExpectEdges({
      {"rCosh(0)", rCosh(0.0), 1.0},
      {"rCosh(710)", rCosh(710.0), kNaN},
      {"rCosh(-710)", rCosh(-710.0), kNaN},
      {"rSech(0)", rSech(0.0), 1.0},
      {"rSech(710)", rSech(710.0), kNaN},
      {"rSinh(1000)", rSinh(1000.0), kInf},
      {"rSinh(-1000)", rSinh(-1000.0), -kInf},
      {"rAcosh(0.5)", rAcosh(0.5), kNaN},
      {"rAtanh(1)", rAtanh(1.0), kInf},
      {"rAtanh(2)", rAtanh(2.0), kNaN},
      {"rCoshFromSinh(0)", rCoshFromSinh(0.0), 1.0},
      {"rCoshFromSinh(-1e300)", rCoshFromSinh(-1e300), 1e300},
      {"rCoshFromSinh(+inf)", rCoshFromSinh(kInf), kInf},
      {"rTanhFromSinh(1e300)", rTanhFromSinh(1e300), 1.0},
      {"rTanhFromSinh(-1e300)", rTanhFromSinh(-1e300), -1.0},
      {"rSinhFromCosh(1)", rSinhFromCosh(1.0), 0.0},
      {"rSinhFromCosh(0.5)", rSinhFromCosh(0.5), kNaN},
      {"rSinhFromCosh(-2)", rSinhFromCosh(-2.0), kNaN},
      {"rSinhFromCosh(+inf)", rSinhFromCosh(kInf), kInf},
      {"rTanhFromCosh(1)", rTanhFromCosh(1.0), 0.0},
      {"rTanhFromCosh(-1)", rTanhFromCosh(-1.0), 0.0},
      {"rTanhFromCosh(0.5)", rTanhFromCosh(0.5), kNaN},
      {"rTanhFromCosh(-0.5)", rTanhFromCosh(-0.5), kNaN},
      {"rTanhFromCosh(1e300)", rTanhFromCosh(1e300), 1.0},
      {"rTanhFromCosh(-1e300)", rTanhFromCosh(-1e300), 1.0},
      {"rTanhFromCosh(+inf)", rTanhFromCosh(kInf), 1.0},
      {"rTanhFromCosh(NaN)", rTanhFromCosh(kNaN), kNaN},
      {"rCoshNRatio(1, 1000)", rCoshNRatio(1.0, 1000), kNaN},
      {"rCoshNRatio(0, 5)", rCoshNRatio(0.0, 5), 1.0},
      {"rSinhNRatio(0, 3)", rSinhNRatio(0.0, 3), kNaN},
  });
}

// Functions with an out-parameter accept a null pointer, store nothing through it when they fail,
// and otherwise store the companion value.
TEST(ElementaryOutParameters, NullAcceptedAndFailuresLeaveTheTargetAlone) {
  // The value 42 is a marker: a tangent of ±1.5 lies outside [-1, 1], so both calls fail, and
  // finding 42 afterwards shows that nothing was stored.
  double out = 42.0;
  EXPECT_TRUE(std::isnan(rCoshSinhFromTanh(1.5, &out)));
  EXPECT_EQ(out, 42.0);
  EXPECT_TRUE(std::isnan(rSinhCoshFromTanh(-1.5, &out)));
  EXPECT_EQ(out, 42.0);

  EXPECT_EQ(rCoshSinhFromTanh(0.0, nullptr), 1.0);
  EXPECT_EQ(rSinhCoshFromTanh(0.0, nullptr), 0.0);
  EXPECT_EQ(rCosSinFromTan(0.0, nullptr), 1.0);
  EXPECT_EQ(rSinCosFromTan(0.0, nullptr), 0.0);

  // A hyperbolic tangent of exactly ±1 is reached only at infinity, yet it counts as success, so
  // the companion is stored. The sign goes to the sine alone: for -1 the sine returned is -inf and
  // the cosine stored is +inf.
  EXPECT_EQ(rCoshSinhFromTanh(1.0, &out), kInf);
  EXPECT_EQ(out, kInf);
  EXPECT_EQ(rSinhCoshFromTanh(-1.0, &out), -kInf);
  EXPECT_EQ(out, kInf);
  // The function named first is returned and the second is stored, so swapping the two names swaps
  // the roles: 1 comes back and 0 is stored here, the reverse two lines below.
  EXPECT_EQ(rCosSinFromTan(0.0, &out), 1.0);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(rSinCosFromTan(-0.0, &out), 0.0);
  EXPECT_EQ(out, 1.0);

  // The mantissa has magnitude in [0.5, 1) and carries the sign: 8 = 0.5 * 2^4 and -0.375 = -0.75
  // * 2^-1.
  int exponent = 0;
  EXPECT_EQ(rFrexp(8.0, &exponent), 0.5);
  EXPECT_EQ(exponent, 4);
  EXPECT_EQ(rFrexp(-0.375, &exponent), -0.75);
  EXPECT_EQ(exponent, -1);
  EXPECT_EQ(rFrexp(8.0, nullptr), 0.5);
}

// rLogSym is odd, and rExpSym undoes it: the round trip carries the rounding of ln(1 + |x|),
// which rExpSym amplifies by at most its condition, 1 + ln(1 + |x|).
TEST(ElementaryIdentities, SymmetricLogarithmAndExponentialAreInverse) {
  // The fixed seed repeats the same arguments on each run, so a failure can be reproduced.
  std::mt19937_64 rng(19);
  std::uniform_real_distribution<double> exponent(-300, 300);
  for (int i = 0; i < 2000; ++i) {
    // Drawing the exponent rather than x spreads the magnitudes evenly over 600 decades; a uniform
    // x would almost never be small. Odd i gives the negative arguments.
    const double x = std::pow(10.0, exponent(rng)) * (i % 2 ? -1 : 1);
    // Oddness is required exactly, without a tolerance.
    EXPECT_EQ(rLogSym(-x), -rLogSym(x)) << x;
    EXPECT_EQ(rLogSym10(-x), -rLogSym10(x)) << x;
    // For x = 1e300 the logarithm is about 691, so the tolerance grows to roughly 1.2e-12; for
    // tiny x the condition is 1 and the tolerance about 1.8e-15.
    const double condition = 1 + std::log1p(std::fabs(x));
    const double tolerance = 8 * std::numeric_limits<double>::epsilon() * condition;
    // Dividing by x makes the error relative, which is what the tolerance measures. x is never 0,
    // as its magnitude stays near 1e-300 or above.
    EXPECT_NEAR(rExpSym(rLogSym(x)) / x, 1.0, tolerance) << x;
    EXPECT_NEAR(rExpSym10(rLogSym10(x)) / x, 1.0, 2 * tolerance) << x;
  }
}

// The truncated exponential series against the sum written out; beyond 2|x| + 64 terms more
// degree changes nothing, and a huge degree returns at once.
TEST(ElementaryIdentities, TruncatedExponentialSeries) {
  // The second argument is the degree, so degree 3 means four terms. The tolerance grows with
  // |x|^3, the size of the largest power: for x = 7 it is about 3.4e-13 against a sum near 89.7.
  for (double x : {-1.5, -0.25, 0.0, 0.3, 2.0, 7.0}) {
    EXPECT_NEAR(rExpt(x, 3), 1 + x + x * x / 2 + x * x * x / 6, 1e-15 * (1 + x * x * std::fabs(x)))
        << x;
  }
  // A sum stops after ceil(2|x| + 64) terms: 66 for x = 1, 70 for x = 3; beyond half a million,
  // and for NaN, no term is summed. ExptSeries is rExpt with its count of terms.
  const struct {
    double x;
    uint64_t n;
    // A NaN value demands an undefined result. A tolerance of 0 demands the identical double: for
    // x = 3, degrees 200 and UINT64_MAX both stop at ceil(6 + 64) = 70 terms and so must give the
    // same sum.
    double value, tolerance;
    uint64_t terms;
  } sums[] = {
      {1.0, UINT64_MAX, std::exp(1.0), 4e-16 * std::exp(1.0), 66},
      {3.0, UINT64_MAX, rExpt(3.0, 200), 0, 70},
      {3.0, 200, rExpt(3.0, UINT64_MAX), 0, 70},
      {1e6, uint64_t{1} << 40, ___PlsINF, 0, 0},
      {-1e6, uint64_t{1} << 40, ___NAN, 0, 0},
      {___NAN, UINT64_MAX, ___NAN, 0, 0},
  };
  for (const auto& c : sums) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.n));
    // 99 matches none of the expected counts, so the rows that expect 0 pass only if the function
    // really stores a zero.
    uint64_t terms = 99;
    const double value = quor::ExptSeries(c.x, c.n, &terms);
    const double exported = rExpt(c.x, c.n);
    // Checked before the NaN branch leaves the loop body, so the undefined rows have their count
    // verified as well.
    EXPECT_EQ(terms, c.terms);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value));
      EXPECT_TRUE(std::isnan(exported));
      continue;
    }
    EXPECT_EQ(exported, value);
    // Equal values skip the tolerance check, which matters for the infinite row: the difference of
    // two infinities is NaN, not 0.
    if (value != c.value) {
      EXPECT_NEAR(value, c.value, c.tolerance);
    }
  }
}

}  // namespace math_special_elementary_elementary_edges_test
