// Complex exponentials, logarithms, powers and roots against mpmath on a grid of the plane
// (tests/fixtures/complex/elementary.txt, gen_elementary.py), and the rules that a grid away from
// the cuts does not show: branches, signed zeros, NaN parts, exact small-argument values.
#include "quor/complex_elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "complex_cases.h"
#include "math/complex/complex_ops.h"

namespace quor_test {
namespace math_complex_complex_elementary_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kPi = std::acos(-1.0);

using Evaluate = ComplexEvaluate;

i64 I(double x) { return static_cast<i64>(x); }
// Unsigned arguments up to 2^64 - 1, which the table writes as integers.
u64 U(double x) { return x >= 0x1p64 ? UINT64_MAX : static_cast<u64>(x); }

template <class F>
Evaluate WithIndex(F f) {
  return [f](const std::vector<double>& a) {
    Complex z = Z(a);
    return f(z, I(a[2]));
  };
}

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"ccExp", Unary(ccExp)},
      {"ccExpm1", Unary(ccExpm1)},
      {"ccExpt",
       [](const auto& a) {
         Complex z = Z(a);
         return ccExpt(z, U(a[2]));
       }},
      {"ccLog", WithIndex(ccLog)},
      {"ccLog1p", WithIndex(ccLog1p)},
      {"ccLogA", WithIndex(ccLogA)},
      {"ccLogD", Unary(ccLogD)},
      {"ccLogAD",
       [](const auto& a) {
         Complex z = Z(a);
         return ccLogAD(z, I(a[2]), I(a[3]));
       }},
      {"ccAS4_1_51",
       [](const auto& a) {
         Complex z = Z(a);
         return ccAS4_1_51(z, U(a[2]), U(a[3]), I(a[4]));
       }},
      {"ccPower",
       [](const auto& a) {
         Complex z = Z(a);
         return ccPower(z, {a[2], a[3]});
       }},
      {"ccrPower",
       [](const auto& a) {
         Complex z = Z(a);
         return ccrPower(z, a[2]);
       }},
      {"ccrArgPower",
       [](const auto& a) {
         Complex z = Z(a);
         return ccrArgPower(z, a[2]);
       }},
      {"crAbsPower", [](const auto& a) { return Complex(crAbsPower(Z(a), a[2])); }},
      {"cciPower", WithIndex(cciPower)},
      {"cciArgPower", WithIndex(cciArgPower)},
      {"ciAbsPower", [](const auto& a) { return Complex(ciAbsPower(Z(a), I(a[2]))); }},
      {"ccSqrt", WithIndex(ccSqrt)},
      {"ccSqrtA", WithIndex(ccSqrtA)},
      {"ccSqrtD", WithIndex(ccSqrtD)},
      {"ccCbrt", WithIndex(ccCbrt)},
      {"ccCbrtA", WithIndex(ccCbrtA)},
      {"ccCbrtD", WithIndex(ccCbrtD)},
      {"ccrSqrt",
       [](const auto& a) {
         Complex out;
         return ccrSqrt(out, a[0], I(a[1]));
       }},
      {"ccrRoot",
       [](const auto& a) {
         Complex out;
         return ccrRoot(out, a[0], U(a[1]), U(a[2]));
       }},
      {"ccrCbrt",
       [](const auto& a) {
         Complex out;
         return ccrCbrt(out, a[0], U(a[1]));
       }},
      {"ccRootOfUnity",
       [](const auto& a) {
         Complex out;
         return ccRootOfUnity(out, U(a[0]), U(a[1]));
       }},
      {"ccRootOfMinusOne",
       [](const auto& a) {
         Complex out;
         return ccRootOfMinusOne(out, U(a[0]), U(a[1]));
       }},
  };
  return functions;
}

TEST(ComplexElementary, AgreesWithMpmathOnTheGrid) {
  ExpectEveryComplexRowHolds("elementary.txt", Functions());
}

// The cc functions write into their first argument and return it.
TEST(ComplexElementary, WriteIntoTheirFirstArgument) {
  Complex z(0, kPi);
  Complex& back = ccExp(z);
  EXPECT_EQ(&back, &z);
  EXPECT_NEAR(z.re, -1, 1e-16);
  Complex out(5, 5);
  EXPECT_EQ(&ccrSqrt(out, -4, 0), &out);
  EXPECT_TRUE(Same(out, Complex(0, 2)));
}

TEST(ComplexElementary, LogarithmBranchesAndSignedZeros) {
  Complex a(-1, 0), b(-1, -0.0), c(1, 0), zero(0, 0);
  EXPECT_TRUE(Same(ccLog(a, 0), Complex(0, kPi)));
  EXPECT_TRUE(Same(ccLog(b, 0), Complex(0, kPi)));
  EXPECT_TRUE(Same(ccLog(c, 2), Complex(0, 4 * kPi)));
  EXPECT_TRUE(std::isnan(ccLog(zero, 0).re));  // no logarithm of a zero modulus
  // log(1 + z) keeps tiny arguments exactly and adds the branch.
  Complex tiny(1e-20, -3e-20), branch(1e-20, 0);
  EXPECT_TRUE(Same(ccLog1p(tiny, 0), Complex(1e-20, -3e-20)));
  EXPECT_TRUE(Same(ccLog1p(branch, -1), Complex(1e-20, -2 * kPi)));
}

TEST(ComplexElementary, ExpMinusOneKeepsSmallArguments) {
  Complex z(1e-20, 0);
  EXPECT_TRUE(Same(ccExpm1(z), Complex(1e-20, 0)));
  // Just above the last Taylor form, e^z - 1 = 2^-13 (1 + 2^-14 + ...) to full precision.
  Complex w(0x1p-13, 0);
  const double want = std::expm1(0x1p-13);
  EXPECT_NEAR(ccExpm1(w).re, want, 1e-16 * want);
}

TEST(ComplexElementary, TruncatedExponentialDividesByFactorials) {
  Complex z(0.5, 0), one(2, 1);
  EXPECT_DOUBLE_EQ(ccExpt(z, 3).re, 1 + 0.5 + 0.125 + 0.125 / 6);
  Complex a(2, 1), b(2, 1);
  EXPECT_TRUE(Same(ccExpt(a, 0), Complex(1, 0)));
  EXPECT_TRUE(Same(ccExpt(b, 1), Complex(3, 1)));
  // 1 + z + z^2 / 2 for z = 2 + i: 1 + (2 + i) + (3 + 4i) / 2.
  EXPECT_TRUE(Near(ccExpt(one, 2), Complex(4.5, 3), 1e-16));
  // All the terms that count, at once: e^z = e^0.5 (cos 0.25 + i sin 0.25).
  Complex all(0.5, 0.25);
  const Complex e(std::exp(0.5) * std::cos(0.25), std::exp(0.5) * std::sin(0.25));
  EXPECT_TRUE(Near(ccExpt(all, UINT64_MAX), e, 4e-16));
  // Beyond 2^20 needed terms the largest term is past every double.
  Complex far(3e6, 1);
  EXPECT_TRUE(Same(ccExpt(far, UINT64_MAX), UndefinedComplex));
}

// A&S 4.1.51 with x = 0.5, a = 0, b = 3: the integral of ln^3 t from 0 to 1/2,
// x (L^3 - 3 L^2 + 6 L - 6) with L = ln 0.5.
TEST(ComplexElementary, LogPowerIntegralClosedForm) {
  const double l = std::log(0.5);
  const double want = 0.5 * (l * l * l - 3 * l * l + 6 * l - 6);
  Complex z(0.5, 0), zero(0, 0);
  EXPECT_NEAR(ccAS4_1_51(z, 0, 3, 0).re, want, 1e-15 * std::fabs(want));
  EXPECT_TRUE(Same(ccAS4_1_51(zero, 2, 3, 0), Complex(0, 0)));
}

TEST(ComplexElementary, LogDerivativesAndAntiderivativesMeetAtZero) {
  Complex z(0.75, -1.25);
  Complex copy = z;
  Complex log = z;
  ccLog(log, 1);
  EXPECT_TRUE(Same(ccLogAD(copy, 0, 1), log));
  Complex d1 = z, d = z;
  EXPECT_TRUE(Same(ccLogAD(d1, 1, 0), ccLogD(d)));
}

TEST(ComplexElementary, SquareRootBranches) {
  Complex a(-4, 0), b(-4, 0), c(-4, 0);
  const Complex principal = ccSqrt(a, 0);
  EXPECT_NEAR(principal.re, 1.2246467991473532e-16, 1e-31);  // polar form: 2 cos(pi / 2)
  EXPECT_EQ(principal.im, 2);
  EXPECT_TRUE(Same(ccSqrt(b, 1), -principal));
  EXPECT_TRUE(Same(ccSqrt(c, -7), -principal));
  Complex out;
  EXPECT_TRUE(Same(ccrSqrt(out, -4, 0), Complex(0, 2)));
  EXPECT_TRUE(Same(ccrSqrt(out, -4, 3), Complex(-0.0, -2)));
  EXPECT_TRUE(Same(ccrSqrt(out, 9, INT64_MIN), Complex(3, 0)));
}

// The principal cube root is branch 0, and branches repeat with period 3 for every k.
TEST(ComplexElementary, CubeRootBranchesArePeriodic) {
  const double r = std::sqrt(3.0);
  struct Case {
    i64 k;
    Complex want;
  };
  for (const Case& c :
       {Case{0, {2, 0}}, Case{3, {2, 0}}, Case{-3, {2, 0}}, Case{INT64_MIN + 2, {2, 0}},
        Case{1, {-1, r}}, Case{-2, {-1, r}}, Case{4, {-1, r}}, Case{2, {-1, -r}},
        Case{-1, {-1, -r}}, Case{INT64_MAX, {-1, r}}}) {
    Complex z(8, 0);
    EXPECT_TRUE(Near(ccCbrt(z, c.k), c.want, 4e-16)) << c.k;
  }
  // 2^63 = 2 (mod 3): INT64_MAX is 1 (mod 3) and INT64_MIN + 2 is 0.
}

TEST(ComplexElementary, RootsOfRealsAndOfUnity) {
  Complex out;
  EXPECT_TRUE(Near(ccrRoot(out, -8, 3, 0), Complex(1, std::sqrt(3.0)), 4e-16));
  EXPECT_TRUE(Near(ccrRoot(out, -8, 3, 1), Complex(-2, 0), 4e-16));
  EXPECT_TRUE(Same(ccrRoot(out, -8, 0, 1), UndefinedComplex));
  EXPECT_TRUE(Same(ccrRoot(out, 0, 5, 1), Complex(0, 0)));
  EXPECT_TRUE(Same(ccrRoot(out, -2.5, 1, 7), Complex(-2.5, 0)));
  for (u64 k : {u64{0}, u64{5}, UINT64_MAX}) {
    EXPECT_TRUE(Same(ccRootOfUnity(out, 0, k), Complex(1, 0)));
    EXPECT_TRUE(Same(ccRootOfUnity(out, 1, k), Complex(1, 0)));
    EXPECT_TRUE(Same(ccRootOfMinusOne(out, 0, k), Complex(1, 0)));
    EXPECT_TRUE(Same(ccRootOfMinusOne(out, 1, k), Complex(-1, 0)));
  }
  EXPECT_TRUE(Near(ccRootOfUnity(out, 4, 7), Complex(0, -1), 4e-16));
  EXPECT_TRUE(Near(ccRootOfMinusOne(out, 2, 3), Complex(0, -1), 4e-16));
}

TEST(ComplexElementary, PowersAtZeroAndOne) {
  Complex zero(0, 0), z(0.3, -2);
  Complex w = zero;
  ccPower(w, {1.5, 0.5});
  EXPECT_TRUE(std::isnan(w.re) && std::isnan(w.im));
  EXPECT_TRUE(Same(ccPower(z, {0, 0}), Complex(1, 0)));
  EXPECT_EQ(ciAbsPower(zero, 0), 1);
  EXPECT_EQ(crAbsPower(zero, 0), 1);
  EXPECT_EQ(ciAbsPower(Complex(3, 4), 1), 5);
  EXPECT_EQ(crAbsPower(Complex(3, 4), 1), 5);
  EXPECT_TRUE(std::isnan(ciAbsPower(zero, -2)));
  Complex p(3, 4);
  EXPECT_TRUE(Near(cciArgPower(p, 2), Complex(15, 20), 1e-16));
  Complex q(3, 4);
  EXPECT_TRUE(Same(cciPower(q, -1), Complex(1, 0) / Complex(3, 4)));
}

}  // namespace math_complex_complex_elementary_test
}  // namespace quor_test
