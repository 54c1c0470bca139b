// Complex circular and hyperbolic functions, their inverses, means and utilities against
// mpmath (tests/fixtures/complex/functions.txt, gen_functions.py), and the rules a grid off the
// cuts does not show: signed zeros, the side of a cut, poles, variable argument lists.
#include "quor/complex_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "complex_cases.h"
#include "math/complex/complex_ops.h"

namespace quor_test {
namespace math_complex_complex_functions_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kPi = std::acos(-1.0);

// Adapts a function of two complex values to a fixture row: a[0], a[1] form z and the second
// operand starts at a[2]. z is a named local because the functions write their result through the
// first argument. The lambda declares no return type, so the returned reference decays to a copy
// before z goes out of scope.
template <class F>
ComplexEvaluate Binary(F f) {
  return [f](const std::vector<double>& a) {
    Complex z = Z(a);
    return f(z, Z(a, 2));
  };
}

// The row is re, im, count. The count arrives as a double and is cut to an integer, exact up to
// 2^53 in size.
template <class F>
ComplexEvaluate WithCount(F f) {
  return [f](const std::vector<double>& a) {
    Complex z = Z(a);
    return f(z, static_cast<i64>(a[2]));
  };
}

const std::map<std::string, ComplexEvaluate>& Functions() {
  static const std::map<std::string, ComplexEvaluate> functions = {
      {"ccCos", Unary(ccCos)},
      {"ccSin", Unary(ccSin)},
      {"ccTan", Unary(ccTan)},
      {"ccCot", Unary(ccCot)},
      {"ccCosh", Unary(ccCosh)},
      {"ccSinh", Unary(ccSinh)},
      {"ccTanh", Unary(ccTanh)},
      {"ccCoth", Unary(ccCoth)},
      {"ccAcos", Unary(ccAcos)},
      {"ccAsin", Unary(ccAsin)},
      {"ccAtan", Unary(ccAtan)},
      {"ccAcot", Unary(ccAcot)},
      {"ccAcosh", Unary(ccAcosh)},
      {"ccAsinh", Unary(ccAsinh)},
      {"ccAtanh", Unary(ccAtanh)},
      {"ccAcoth", Unary(ccAcoth)},
      {"ccMeanA", Binary(ccMeanA)},
      {"ccMeanG", Binary(ccMeanG)},
      {"ccMeanAGM", Binary(ccMeanAGM)},
      {"ccMulByConjugate", Binary(ccMulByConjugate)},
      {"ccAbsC1ArgC2", Binary(ccAbsC1ArgC2)},
      {"ccPochhammer", WithCount(ccPochhammer)},
      {"ccDivByFact", WithCount([](Complex& z, i64 n) -> Complex& {
         // The u64 cast wraps a negative count: -1 would become 2^64 - 1, so rows for the two
         // factorial functions need counts of 0 or more.
         return ccDivByFact(z, static_cast<u64>(n));
       })},
      {"ccMulByFact", WithCount([](Complex& z, i64 n) -> Complex& {
         return ccMulByFact(z, static_cast<u64>(n));
       })},
      {"ccMagArg",
       [](const auto& a) {
         // Here the columns are two real numbers, magnitude and argument, not the parts of one
         // complex value.
         Complex out;
         return ccMagArg(out, a[0], a[1]);
       }},
      {"ccUnity",
       [](const auto& a) {
         Complex out;
         return ccUnity(out, a[0]);
       }},
  };
  return functions;
}

TEST(ComplexFunctions, AgreeWithMpmathOnTheGrid) {
  ExpectEveryComplexRowHolds("functions.txt", Functions());
}

// Takes z by value so that brace lists and constants can go to functions that need a modifiable
// Complex&. The result is copied out before the local z ends.
Complex Apply(Complex& (*f)(Complex&), Complex z) { return f(z); }

TEST(ComplexFunctions, SignedZerosOfTheCircularFunctions) {
  // cos(x + iy) has the imaginary part -sin x sinh y, which is -(0 * 0) = -0 here.
  EXPECT_TRUE(Same(Apply(ccCos, {0, 0}), Complex(1, -0.0)));
  EXPECT_TRUE(Same(Apply(ccSin, {0, 0}), Complex(0, 0)));
  // cosh z is cos(z / i), and z / i is (y, -x).
  const Complex z(0.7, -1.9);
  EXPECT_TRUE(Same(Apply(ccCosh, z), Apply(ccCos, {-1.9, -0.7})));
  // No pole test: tan(pi/2) is 1 / cos of the double nearest pi/2.
  const Complex pole = Apply(ccTan, {kPi / 2, 0});
  // The double nearest pi/2 lies about 6.1e-17 below it, so the quotient is large, finite and
  // positive. Doubles near 1.6e16 are 2 apart, which makes the tolerance about 50 steps.
  EXPECT_NEAR(pole.re, 1.633123935319537e16, 1e2);
  // Far from the real axis tan is i sign(y) (where sin / cos overflowed to NaN).
  EXPECT_TRUE(Same(Apply(ccTan, {1, 800}), Complex(0, 1)));
  EXPECT_TRUE(Same(Apply(ccTanh, {-800, 1}), Complex(-1, 0)));
}

TEST(ComplexFunctions, InverseFunctionsKeepTheirDigitsFarOut) {
  // acos(-1e8 + 0i) = pi - i acosh(1e8), acosh(1e8) = ln(2e8) - 1/(4e16) + ...; the textbook
  // log(z + sqrt(z^2 - 1)) cancels to NaN there.
  const double acosh_1e8 = std::log(2e8);
  const Complex a = Apply(ccAcos, {-1e8, 0});
  EXPECT_EQ(a.re, kPi);
  // Leaving out the 1/(4e16) term costs nothing: it is 2.5e-17, while doubles near 19.1 are about
  // 3.6e-15 apart.
  EXPECT_NEAR(a.im, -acosh_1e8, 4e-16 * acosh_1e8);
  // asinh(1e8) is ln(2e8) + 1/(4e16), so the same constant serves although the small term has the
  // other sign.
  const Complex b = Apply(ccAsinh, {1e8, 0});
  EXPECT_NEAR(b.re, acosh_1e8, 4e-16 * acosh_1e8);
  EXPECT_EQ(b.im, 0);
  // At 1e4 the term dropped above would be 1/(4e8) = 2.5e-9, far over the tolerance, hence
  // std::acosh for the expected value.
  const Complex c = Apply(ccAcos, {-1e4, 0});
  const double acosh_1e4 = std::acosh(1e4);
  EXPECT_NEAR(c.im, -acosh_1e4, 4e-16 * acosh_1e4);
}

TEST(ComplexFunctions, TheZeroPartChoosesTheSideOfACut) {
  const double acosh2 = std::acosh(2.0);
  struct Case {
    const char* what;
    Complex got, want;
  };
  // The atan and acot cuts lie on the imaginary axis, so there the sign of the real zero decides;
  // for the others it is the imaginary zero. atanh(2) has the real part ln(3)/2 = atanh(0.5).
  // acoth(0.5 + 0i) is atanh(2 - 0i), since the reciprocal flips the sign of the zero, which gives
  // -pi/2.
  const Case cases[] = {
      {"acos(2 + 0i)", Apply(ccAcos, {2, 0}), {0, -acosh2}},
      {"acos(2 - 0i)", Apply(ccAcos, {2, -0.0}), {0, acosh2}},
      {"acos(-2 + 0i)", Apply(ccAcos, {-2, 0}), {kPi, -acosh2}},
      {"asin(2 + 0i)", Apply(ccAsin, {2, 0}), {kPi / 2, acosh2}},
      {"asin(2 - 0i)", Apply(ccAsin, {2, -0.0}), {kPi / 2, -acosh2}},
      {"acosh(-2 + 0i)", Apply(ccAcosh, {-2, 0}), {acosh2, kPi}},
      {"acosh(-2 - 0i)", Apply(ccAcosh, {-2, -0.0}), {acosh2, -kPi}},
      {"atanh(2 + 0i)", Apply(ccAtanh, {2, 0}), {std::atanh(0.5), kPi / 2}},
      {"atanh(2 - 0i)", Apply(ccAtanh, {2, -0.0}), {std::atanh(0.5), -kPi / 2}},
      {"atan(0 + 2i)", Apply(ccAtan, {0, 2}), {kPi / 2, std::atanh(0.5)}},
      {"atan(-0 + 2i)", Apply(ccAtan, {-0.0, 2}), {-kPi / 2, std::atanh(0.5)}},
      {"acoth(0.5 + 0i)", Apply(ccAcoth, {0.5, 0}), {std::atanh(0.5), -kPi / 2}},
      {"acot(0 + 0.5i)", Apply(ccAcot, {0, 0.5}), {kPi / 2, -std::atanh(0.5)}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(c.got, c.want, 4e-16)) << c.what;
  // On the real axis within [-1, 1] acos and asin are real.
  const Complex s = Apply(ccAsin, {0.5, 0});
  EXPECT_NEAR(s.re, kPi / 6, 2e-16);
  EXPECT_EQ(s.im, 0);
}

TEST(ComplexFunctions, PolesGiveNaNParts) {
  // The last entry is not a pole: a NaN in the real part alone must make both parts of the result
  // NaN.
  for (Complex z : {Apply(ccAtan, {0, 1}), Apply(ccAtan, {0, -1}), Apply(ccAtanh, {1, 0}),
                    Apply(ccAtanh, {-1, 0}), Apply(ccAcoth, {1, 0}), Apply(ccAcot, {0, -1}),
                    Apply(ccAcos, {kNaN, 1})})
    EXPECT_TRUE(std::isnan(z.re) && std::isnan(z.im)) << z.re << " " << z.im;
  // acot(0) = pi/2 and acoth(0) = i pi/2 are finite.
  EXPECT_TRUE(Near(Apply(ccAcot, {0, 0}), Complex(kPi / 2, 0), 1e-16));
  // Going through atanh(1 / z) would fail here, because (1, 0) / (0, 0) has two NaN parts.
  EXPECT_TRUE(Near(Apply(ccAcoth, {0, 0}), Complex(0, kPi / 2), 1e-16));
}

TEST(ComplexFunctions, MeansTakeTheRootOnTheSideOfTheArithmeticMean) {
  Complex m(-1, 0);
  // The product is 1 with principal root 1, but the arithmetic mean is -1, so the root -1 is
  // wanted.
  EXPECT_EQ(ccMeanG(m, {-1, 0}).re, -1);
  Complex g(4, 0);
  EXPECT_TRUE(Same(ccMeanG(g, {9, 0}), Complex(6, 0)));
  Complex agm(1, 0);
  // The pairs run (1, 2), (1.5, 1.41421), (1.457107, 1.456475) and close in on 1.456791.
  EXPECT_NEAR(ccMeanAGM(agm, {2, 0}).re, 1.4567910310469068, 4e-16);
  // Opposite values: the mean halves its way down to 0 and stops there.
  Complex opposite(1, 1);
  EXPECT_TRUE(Same(ccMeanAGM(opposite, {-1, -1}), Complex(0, 0)));
}

Complex Square(Complex z) { return {z.re * z.re - z.im * z.im, 2 * z.re * z.im}; }

TEST(ComplexFunctions, VariableArgumentSumsAndProducts) {
  // r is reused throughout, so a result must not depend on what it held before. Values are spelled
  // Complex{...} because a bare brace list cannot pass through a variable argument list.
  Complex r;
  EXPECT_TRUE(
      Same(ccVaSum(r, 3, Complex{1, 2}, Complex{0.5, -1}, Complex{-2, 0.25}), Complex(-0.5, 1.25)));
  EXPECT_TRUE(Same(ccVaSum(r, 0), Complex(0, 0)));
  EXPECT_TRUE(Same(ccVaProduct(r, 2, Complex{1, 2}, Complex{3, 4}), Complex(-5, 10)));
  EXPECT_TRUE(Same(ccVaProduct(r, 0), Complex(1, 0)));
  EXPECT_TRUE(Same(ccVaSumFunc(r, 2, Square, Complex{1, 0}, Complex{2, 0}), Complex(5, 0)));
  EXPECT_TRUE(Same(ccVaProductFunc(r, 2, Square, Complex{0, 1}, Complex{2, 0}), Complex(-4, 0)));
  EXPECT_TRUE(Same(ccVaProductFunc(r, 0, Square), Complex(1, 0)));
  // No function: undefined, the values not read.
  EXPECT_TRUE(Same(ccVaSumFunc(r, 2, nullptr, Complex{1, 0}, Complex{2, 0}), UndefinedComplex));
  EXPECT_TRUE(Same(ccVaProductFunc(r, 1, nullptr, Complex{1, 0}), UndefinedComplex));
  // Compared with ==, which ignores the sign of a zero imaginary part.
  EXPECT_TRUE(ccVaSumInv(r, 2, Complex{2, 0}, Complex{2, 0}) == Complex(1, 0));
  // One zero value makes the whole result 0, not the NaN that its reciprocal would bring in.
  EXPECT_TRUE(Same(ccVaSumInv(r, 3, Complex{2, 0}, Complex{0, 0}, Complex{5, 5}), Complex(0, 0)));
  ccVaSumInv(r, 0);
  EXPECT_TRUE(std::isnan(r.re) && std::isnan(r.im));
  // 1 / (1/(1 + i) + 1/(1 - i)) = 1 / 1.
  EXPECT_TRUE(Near(ccVaSumInv(r, 2, Complex{1, 1}, Complex{1, -1}), Complex(1, 0), 1e-16));
}

TEST(ComplexFunctions, Utilities) {
  Complex z(1, -2);
  EXPECT_TRUE(Same(ccCopySign(z, {-3, 0}), Complex(-1, 2)));
  Complex nz(-0.0, 5);
  // A sign copy part by part would turn -0 into 0. z must come back as it was, and the NaN must
  // not reach it.
  EXPECT_TRUE(Same(ccCopySign(nz, {2, kNaN}), Complex(-0.0, 5)));
  Complex c(3, 0);
  EXPECT_TRUE(Same(ccConjugate(c), Complex(3, -0.0)));
  Complex f(-1.5, 2.5);
  EXPECT_TRUE(Same(ccFloor(f), Complex(-2, 2)));
  Complex m(-1.25, 3.5), whole(9, 9);
  // The whole part is cut toward zero, -1.25 into -1 and -0.25, where ccFloor would go down to -2.
  EXPECT_TRUE(Same(ccModf(m, &whole), Complex(-0.25, 0.5)));
  EXPECT_TRUE(Same(whole, Complex(-1, 3)));
  Complex m2(2.75, -0.5);
  EXPECT_TRUE(Same(ccModf(m2, nullptr), Complex(0.75, -0.5)));
  Complex rounded(1.26, -0.74);
  // In steps of 0.5 the parts are 2.52 and -1.48, which round to 3 and -1.
  EXPECT_TRUE(Near(ccRoundToEps(rounded, 0.5), Complex(1.5, -0.5), 0));
  Complex a(3, 4), zero_arg(3, 4);
  // The zero is exact: 5 cos(pi/2) computed in doubles would leave about 3e-16.
  EXPECT_TRUE(Same(ccAbsC1ArgC2(a, {0, 2}), Complex(0, 5)));
  EXPECT_TRUE(Same(ccAbsC1ArgC2(zero_arg, {0, 0}), Complex(0, 0)));
  Complex p1(1, 0), p2(3, 0), p3(0.5, 2), p4(0, 0);
  EXPECT_TRUE(Same(ccPochhammer(p1, 4), Complex(24, 0)));
  // A negative count multiplies downward from z: 3 * 2 = 6. With -1 the only factor is z, so p3
  // keeps its value below.
  EXPECT_TRUE(Same(ccPochhammer(p2, -2), Complex(6, 0)));
  EXPECT_TRUE(Same(ccPochhammer(p3, -1), Complex(0.5, 2)));
  EXPECT_TRUE(Same(ccPochhammer(p3, 0), Complex(1, 0)));
  EXPECT_TRUE(Same(ccPochhammer(p4, 5), Complex(0, 0)));
  // A product that overflows stops changing: the loop ends long before 2^62 factors.
  Complex big(1, 0);
  ccPochhammer(big, i64{1} << 62);
  // The factors 1, 2, 3, ... pass the double range at 171!. Infinity times a zero imaginary part
  // is NaN, so either outcome is accepted.
  EXPECT_TRUE(std::isnan(big.re) || std::isinf(big.re));
  Complex d(6, 8), d0(0, 0);
  EXPECT_TRUE(Near(ccDivByFact(d, 3), Complex(1, 4.0 / 3), 4e-16));
  EXPECT_TRUE(Same(ccDivByFact(d0, 4), Complex(0, 0)));
  Complex out;
  EXPECT_TRUE(Near(ccMagArg(out, 2, kPi / 2), Complex(0, 2), 1e-16));
}

}  // namespace math_complex_complex_functions_test
}  // namespace quor_test
