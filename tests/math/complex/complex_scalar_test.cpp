// The complex type: construction, the operators (exact cases whose results are representable,
// the IEEE outcomes of zero divisors and signed zeros), the powers by squaring against closed
// forms, the named constants and the real-valued measures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "complex_cases.h"
#include "math/complex/complex_ops.h"
#include "quor/complex.h"

namespace quor_test {
namespace math_complex_complex_scalar_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kPi = std::acos(-1.0);

u64 Bits(double x) {
  u64 b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(ComplexType, ConstructorsAndLayout) {
  static_assert(sizeof(Complex) == 16, "two doubles");
  EXPECT_TRUE(Same(Complex(), Complex(0.0, 0.0)));
  EXPECT_TRUE(Same(Complex{}, Complex(0.0, 0.0)));
  EXPECT_TRUE(Same(Complex(2.5), Complex(2.5, 0.0)));
  EXPECT_TRUE(Same(Complex(-7), Complex(-7.0, 0.0)));
  EXPECT_TRUE(Same(Complex(INT32_MIN), Complex(-2147483648.0, 0.0)));
  Complex z(1.5, -2.5);
  Complex copy(z);
  EXPECT_TRUE(Same(copy, z));
  z = z;  // self-assignment leaves the value
  EXPECT_TRUE(Same(z, Complex(1.5, -2.5)));
  // Interleaved: an array of them is re, im, re, im.
  const Complex pair[2] = {{1, 2}, {3, 4}};
  double flat[4];
  std::memcpy(flat, pair, sizeof flat);
  EXPECT_EQ(flat[1], 2);
  EXPECT_EQ(flat[2], 3);
}

TEST(ComplexType, OperatorsGiveTheirFormulas) {
  const Complex z(1, 2), w(3, 4);
  struct Case {
    const char* what;
    Complex got, want;
  };
  const u64 big = (u64{1} << 63) + 1;  // converted to the nearest double, 2^63
  Complex compound(1, 2);
  compound += w;    // (4, 6)
  compound *= 0.5;  // (2, 3)
  compound *= z;    // (2 - 6, 4 + 3)
  compound /= 2.0;  // (-2, 3.5)
  compound /= u64{4};
  const std::vector<Case> cases = {
      {"z + w", z + w, {4, 6}},
      {"z + x", z + 0.5, {1.5, 2}},
      {"x + z", 0.5 + z, {1.5, 2}},
      {"z - w", z - w, {-2, -2}},
      {"z - x", z - 0.5, {0.5, 2}},
      {"x - z", 0.5 - z, {-0.5, -2}},
      {"-z", -z, {-1, -2}},
      {"z * w", z * w, {-5, 10}},
      {"x * z", 2.0 * z, {2, 4}},
      {"z * x", z * 2.0, {2, 4}},
      {"n * z", u64{3} * z, {3, 6}},
      {"z * n", z * big, {0x1p63, 0x1p64}},
      {"z / w", z / w, {11.0 / 25, 2.0 / 25}},
      {"x / z", 5.0 / z, {1, -2}},
      {"z / x", z / 4.0, {0.25, 0.5}},
      {"z / n", z / u64{4}, {0.25, 0.5}},
      {"compound", compound, {-0.5, 0.875}},
      // Zero divisors are not tested for: 0/0 in every part.
      {"(1, 0) / (0, 0)", Complex(1, 0) / Complex(0, 0), {kNaN, kNaN}},
      {"(1, 2) / (0, 0)", Complex(1, 2) / Complex(0, 0), {kNaN, kNaN}},
      {"x / (0, 0)", 3.0 / Complex(0, 0), {kNaN, kNaN}},
      {"-(0, 0)", -Complex(0, 0), {-0.0, -0.0}},
      {"0.5 - (0, 0)", 0.5 - Complex(0, 0), {0.5, -0.0}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Same(c.got, c.want)) << c.what;
}

TEST(ComplexType, EqualityComparesParts) {
  EXPECT_TRUE(Complex(0, 0) == -Complex(0, 0));
  EXPECT_FALSE(Complex(1, 2) == Complex(1, -2));
  EXPECT_FALSE(UndefinedComplex == UndefinedComplex);
  EXPECT_FALSE(Complex(1, kNaN) == Complex(1, kNaN));
}

TEST(ComplexType, PowersBySquaringMatchClosedForms) {
  // (1 + i)^n = 2^(n/2) (cos n pi/4 + i sin n pi/4), exact in doubles.
  const Complex one_i(1, 1);
  EXPECT_TRUE(Same(quor::cPowerBySquaring(one_i, 2), Complex(0, 2)));
  // (-4, 0) (-4, 0) has the imaginary part -4 * 0 + 0 * -4 = -0.
  EXPECT_TRUE(Same(quor::cPowerBySquaring(one_i, 8), Complex(16, -0.0)));
  EXPECT_TRUE(Same(quor::cPowerBySquaring(one_i, 13), Complex(-64, -64)));
  EXPECT_TRUE(quor::cPowerBySquaring(one_i, 63) == Complex(0x1p31, -0x1p31));
  // i^n cycles with period 4.
  EXPECT_TRUE(quor::cPowerBySquaring(Complex(0, 1), 4 * 1000003 + 3) == Complex(0, -1));
  // n = 0 gives (1, 0) whatever z is; n = 1 gives z bit for bit.
  for (Complex z : {Complex(0, 0), UndefinedComplex, Complex(kInf, -kInf)})
    EXPECT_TRUE(Same(quor::cPowerBySquaring(z, 0), Complex(1, 0)));
  const Complex odd(-0.0, kNaN);
  const Complex first = quor::cPowerBySquaring(odd, 1);
  EXPECT_EQ(Bits(first.re), Bits(-0.0));
  EXPECT_EQ(Bits(first.im), Bits(kNaN));
  // Signed powers go through the reciprocal (1, 0) / z.
  EXPECT_TRUE(Same(quor::ciPower(one_i, -1), Complex(1, 0) / one_i));
  EXPECT_TRUE(Same(quor::ciPower(one_i, -2), Complex(0, -0.5)));
  EXPECT_TRUE(Same(quor::ciPower(Complex(2, 0), -3), Complex(0.125, 0)));
  EXPECT_TRUE(Same(quor::ciPower(Complex(1, 0), INT64_MIN), Complex(1, 0)));
  EXPECT_TRUE(Same(quor::ciPower(Complex(0, 0), -1), Complex(kNaN, kNaN)));
  // Overflow is not checked: (1e200)^2 is infinite.
  EXPECT_EQ(quor::cPowerBySquaring(Complex(1e200, 0), 2).re, kInf);
}

TEST(ComplexConstants, HoldTheirValues) {
  EXPECT_TRUE(Same(ComplexZero, Complex(0.0, 0.0)));
  EXPECT_TRUE(Same(ComplexOne, Complex(1.0, 0.0)));
  EXPECT_TRUE(Same(ComplexTwo, Complex(2.0, 0.0)));
  EXPECT_TRUE(Same(ComplexI, Complex(0.0, 1.0)));
  EXPECT_TRUE(Same(ComplexMinusOne, Complex(-1.0, 0.0)));
  EXPECT_TRUE(Same(ComplexMinusI, Complex(0.0, -1.0)));
  EXPECT_EQ(Bits(UndefinedComplex.re), 0x7FF8000000000000ull);
  EXPECT_EQ(Bits(UndefinedComplex.im), 0x7FF8000000000000ull);
}

TEST(ComplexMeasures, ModulusArgumentAndNorms) {
  EXPECT_EQ(cReal(Complex(1.5, -2)), 1.5);
  EXPECT_EQ(cImag(Complex(1.5, -2)), -2);
  EXPECT_EQ(cAbs(Complex(3, 4)), 5);
  EXPECT_EQ(cAbs(Complex(0, 0)), 0);
  // sqrt(2) 1e200 without overflow, while the square of the modulus overflows.
  EXPECT_NEAR(cAbs(Complex(1e200, 1e200)) / 1e200, std::sqrt(2.0), 4e-16);
  EXPECT_EQ(cAbs2(Complex(1e200, 1e200)), kInf);
  EXPECT_EQ(cAbs2(Complex(3, -4)), 25);
  EXPECT_EQ(cArg(Complex(-1, 0)), kPi);
  EXPECT_EQ(cArg(Complex(-1, -0.0)), kPi);  // (-pi, pi]: the negative axis is +pi
  EXPECT_EQ(cArg(Complex(0, -2)), -kPi / 2);
  EXPECT_NEAR(cArg(Complex(1, 1)), kPi / 4, 1e-16);
  EXPECT_EQ(cNormL1(Complex(-3, 4)), 7);
  EXPECT_EQ(cDistance(Complex(1, 1), Complex(4, 5)), 5);
  EXPECT_EQ(cDistanceL1(Complex(1, 1), Complex(4, -3)), 7);
  EXPECT_EQ(cDistanceSquare(Complex(1, 1), Complex(4, 5)), 25);
}

TEST(ComplexMeasures, NormalizeDividesByTheModulusWhenThereIsOne) {
  Complex z(3, 4);
  EXPECT_EQ(cNormalize(z), 5);
  EXPECT_TRUE(Same(z, Complex(0.6, 0.8)));
  Complex zero(0, 0);
  EXPECT_EQ(cNormalize(zero), 0);
  EXPECT_TRUE(Same(zero, Complex(0, 0)));
  Complex undefined(kNaN, 1);
  EXPECT_TRUE(std::isnan(cNormalize(undefined)));
  EXPECT_EQ(undefined.im, 1);
}

TEST(ComplexMeasures, QuadrantsAndAngles) {
  struct Case {
    Complex z;
    u32 quadrant;
  };
  for (const Case& c : {Case{{1, 1}, 0}, Case{{-1, 1}, 1}, Case{{1, -1}, 2}, Case{{-1, -1}, 3},
                        Case{{-0.0, 0}, 0}, Case{{0, -0.0}, 0}, Case{{kNaN, -1}, 2}})
    EXPECT_EQ(cQuadrant(c.z), c.quadrant) << c.z.re << " " << c.z.im;
  EXPECT_TRUE(cAreInSameQuadrant(Complex(0, 1), Complex(-3, 2)));  // a zero matches either sign
  EXPECT_TRUE(cAreInSameQuadrant(Complex(2, -1), Complex(5, -7)));
  EXPECT_FALSE(cAreInSameQuadrant(Complex(2, -1), Complex(5, 7)));
  EXPECT_FALSE(cAreInSameQuadrant(Complex(-2, 1), Complex(5, 7)));
  EXPECT_TRUE(cIsAngleAcute(Complex(1, 0), Complex(0, 1)));  // a right angle
  EXPECT_TRUE(cIsAngleAcute(Complex(0, 0), Complex(-1, 0)));
  EXPECT_TRUE(cIsAngleAcute(Complex(1, 1), Complex(2, -1)));
  EXPECT_FALSE(cIsAngleAcute(Complex(1, 0), Complex(-1, 0.5)));
}

}  // namespace math_complex_complex_scalar_test
}  // namespace quor_test
