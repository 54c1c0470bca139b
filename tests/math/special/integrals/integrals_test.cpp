// The closed-form integrals: each antiderivative differentiates back to its integrand (a
// central difference over every branch and degenerate case of its formula), takes the values of
// its constant of integration at a few points (high-precision values by mpmath), and has no
// value where its integrand has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "../exact_cases.h"
#include "quor/special_integrals.h"

namespace quor_test {
namespace math_special_integrals_integrals_test {

// An infinite expected value belongs in the ExpectExact lists only: in ExpectValues the difference
// inf - inf is NaN, and its comparison would fail even for the right result.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares unequal to itself and makes every <= false, so rows that expect it also go through
// ExpectExact and not through the tolerance checks below.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2^-52, about 2.2e-16: twice the largest relative error of a single correctly rounded operation.
constexpr double kEps = std::numeric_limits<double>::epsilon();

// The central difference (F(x + h) - F(x - h)) / 2h with h a small fraction of the distance
// over which the integrand changes: its truncation error is about (h/scale)^2 / 6 relative, and
// the rounding of the two values of F adds about eps |F| / h.
constexpr double kStepFraction = 1e-4;
// With h = 1e-4 scale the truncation error is about 1e-8 / 6 = 1.7e-9 relative, so this bound
// leaves a factor of about 60 for integrands that change faster than their scale suggests.
constexpr double kTruncation = 1e-7;
// If both values of F are off by e |F| in opposite directions, the slope is off by 2 e |F| / 2h =
// e |F| / h. A factor of 8 therefore lets each value carry a relative error of about 8 eps.
constexpr double kRoundings = 8;

// One point at which an antiderivative is checked. Both functions take x alone, with the
// parameters of the formula already bound, so one loop serves formulas with different numbers and
// types of parameters. The rows are filled by position, so the order of the fields matters.
struct DerivativeCase {
  const char* what;
  std::function<double(double)> antiderivative;
  std::function<double(double)> integrand;
  double x;
  // Both x - h and x + h must stay on the side of the singularity where x lies. For the roots -1
  // and 1, the row at x = -0.6 has scale 0.4, its distance to -1.
  double scale;  // the distance to the nearest singularity or the size of x
};

// Compares slopes only, so a wrong constant of integration passes here; the IntegralsValues tests
// pin the constants.
void ExpectDerivatives(const std::vector<DerivativeCase>& cases) {
  for (const DerivativeCase& c : cases) {
    // The step follows the scale because a fixed one would be lost far out: at x = 1e200 a step of
    // 1e-4 leaves x unchanged and the slope would be 0, while scale = 1e200 gives h = 1e196.
    const double h = kStepFraction * c.scale;
    const double above = c.antiderivative(c.x + h);
    const double below = c.antiderivative(c.x - h);
    // The rounded arguments are 2h apart only to within about eps |x|, a relative error near 1e4
    // eps |x| / scale. That is 2e-12 when scale is |x|, well below kTruncation, but it grows when
    // a row takes a scale far smaller than its x.
    const double slope = (above - below) / (2 * h);
    const double want = c.integrand(c.x);
    // For F, the integrand and the scale all near 1, the first term is 1e-7 and the second 8 *
    // 2.2e-16 / 1e-4 = 1.8e-11, so truncation decides. The second term takes over where F is large
    // beside the change of F over one step.
    const double allowed = kTruncation * std::fabs(want) +
                           kRoundings * kEps * std::max(std::fabs(above), std::fabs(below)) / h;
    // A NaN slope or integrand fails the check, since no comparison with NaN holds.
    EXPECT_NEAR(slope, want, allowed) << c.what << " at x = " << c.x;
  }
}

// One value with its reference. The call under test is made while the list is built, so got
// already holds its result when ExpectValues runs.
struct ValueCase {
  const char* what;
  double got;
  double want;
  // The comparison is <=, so a tolerance of 0 asks for equality, as the row for
  // rSqrt1DivBplusAxA(3, 4, 0) does.
  double tolerance;  // relative
};

// The bound scales with |want|, so a want of 0 would accept nothing but an exact 0.
void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases)
    EXPECT_LE(std::fabs(c.got - c.want), c.tolerance * std::fabs(c.want))
        << c.what << " = " << c.got << ", not " << c.want;
}

// A few roundings of the result.
constexpr double kFewRoundings = 8 * kEps;
// rAS4_1_51 forms its values through logarithms where its sums leave the range of doubles or
// cancel: a value v then carries the roundings of ln v, a few eps |ln v| relative, and those
// of log-gamma, about 1e-13.
double LogFormedTolerance(double v) {
  // The logarithmic term takes over once |ln v| passes about 113. For v = 5.14, ln v is 1.6 and
  // the floor of 1e-13 holds; for v = 9.33e157, ln v is 363.7 and the result is 3.2e-13. The inner
  // fabs admits negative values of v.
  return std::max(1e-13, 4 * kEps * std::fabs(std::log(std::fabs(v))));
}

// The integrand is (a + bx)^n. The case n = -1 integrates to a logarithm, and its row at x = -3
// has 1 + 2x = -5, so it needs the logarithm of the absolute value. With b = 0 the integrand is
// the constant a^n.
TEST(IntegralsDerivatives, PowersOfALinearFunction) {
  // The inner lambda must capture by value: it is called from ExpectDerivatives, long after the
  // parameters of the outer lambda are gone. The same holds for the helpers of the tests below.
  auto F = [](double a, double b, i64 n) {
    return [=](double x) { return rAS_3_3_14(x, a, b, n); };
  };
  // Here n is a double for std::pow, which accepts a negative base when the exponent is a whole
  // number: pow(-5, -1) = -0.2.
  auto f = [](double a, double b, double n) {
    return [=](double x) { return std::pow(a + b * x, n); };
  };
  ExpectDerivatives({
      {"n = 0", F(2, 3, 0), f(2, 3, 0), 1.7, 1},
      {"b = 0", F(2, 0, 3), f(2, 0, 3), 1.3, 1},
      {"b = 0, n < 0", F(2, 0, -2), f(2, 0, -2), -4.0, 1},
      {"n = -1", F(1, 2, -1), f(1, 2, -1), 0.7, 1},
      {"n = -1 below the root", F(1, 2, -1), f(1, 2, -1), -3.0, 1},
      {"n = 3", F(-1, 0.5, 3), f(-1, 0.5, 3), 5.0, 1},
      {"n = -3", F(1, 2, -3), f(1, 2, -3), -2.0, 1},
      {"n = 20", F(1, 0.01, 20), f(1, 0.01, 20), 10.0, 10},
      {"n = -40", F(1, -0.01, -40), f(1, -0.01, -40), 10.0, 10},
  });
}

// The labels fit D = b^2 - 4ac, u = 2cx + b and s = sqrt(D). For a = -1, b = 0, c = 1 this gives D
// = 4, s = 2 and u = 2x, so x = 1.5 has u = 3 above s and x = 0.3 has u = 0.6 far below it.
TEST(IntegralsDerivatives, ReciprocalsOfAQuadratic) {
  auto F = [](double a, double b, double c) {
    return [=](double x) { return rAS_3_3_16(x, a, b, c); };
  };
  // The nested form never squares a coefficient, so it stays in range where b^2 - 4ac does not:
  // coefficients of 1e200 give products of 1e400, an infinity, and those of 1e-170 give 1e-340,
  // which rounds to 0 and would pass for D = 0.
  auto f = [](double a, double b, double c) {
    return [=](double x) { return 1 / (a + x * (b + x * c)); };
  };
  ExpectDerivatives({
      // Two roots at -1 and 1: far beyond them, beside them, between them near the middle.
      {"D > 0, |u| far above s", F(-1, 0, 1), f(-1, 0, 1), 3.0, 1},
      {"D > 0, |u| far out", F(-1, 0, 1), f(-1, 0, 1), 1e6, 1e6},
      {"D > 0, |u| above s", F(-1, 0, 1), f(-1, 0, 1), 1.5, 0.5},
      {"D > 0, |u| below s", F(-1, 0, 1), f(-1, 0, 1), -0.6, 0.4},
      {"D > 0, |u| far below s", F(-1, 0, 1), f(-1, 0, 1), 0.3, 0.7},
      {"D > 0, u < -s", F(-1, 0, 1), f(-1, 0, 1), -1.4, 0.4},
      {"D > 0, c < 0", F(2, 1, -1), f(2, 1, -1), 0.5, 1},
      {"D < 0", F(1, 0, 1), f(1, 0, 1), 0.5, 1},
      {"D < 0, shifted", F(3, 2, 5), f(3, 2, 5), -2.0, 1},
      {"D = 0", F(1, 2, 1), f(1, 2, 1), 1.0, 1},
      {"D = 0, below the root", F(1, 2, 1), f(1, 2, 1), -3.0, 1},
      {"c = 0", F(2, 3, 0), f(2, 3, 0), 0.5, 1},
      {"c = 0, b = 0", F(2, 0, 0), f(2, 0, 0), 4.0, 1},
      // Coefficients whose squares leave the range of doubles.
      {"huge coefficients", F(1e200, 0, 1e200), f(1e200, 0, 1e200), 0.5, 1},
      {"tiny coefficients", F(1e-170, 0, -1e-170), f(1e-170, 0, -1e-170), 3.0, 1},
  });
}

// The integrand is x / (a + bx + cx^2), so besides the sign of D the rows cover a = 0, where a
// factor x cancels.
TEST(IntegralsDerivatives, ArgumentOverAQuadratic) {
  auto F = [](double a, double b, double c) {
    return [=](double x) { return rAS_3_3_19(x, a, b, c); };
  };
  auto f = [](double a, double b, double c) {
    return [=](double x) { return x / (a + x * (b + x * c)); };
  };
  // Two rows bring their own integrand because f cannot supply it. With a = 0 at x = 0, f is 0 /
  // 0, while the cancelled form 1 / (2 + 3x) gives 0.5. At x = 1e200 the square inside f overflows
  // and f returns 0 in place of 1e-200.
  ExpectDerivatives({
      {"c = 0, b = 0", F(2, 0, 0), f(2, 0, 0), 1.5, 1},
      {"c = 0, a = 0", F(0, 3, 0), f(0, 3, 0), 2.0, 1},
      {"c = 0", F(1, 1, 0), f(1, 1, 0), 0.5, 1},
      {"c = 0, below the root", F(1, 1, 0), f(1, 1, 0), -3.0, 1},
      {"b = 0", F(1, 0, 1), f(1, 0, 1), 0.7, 1},
      {"b = 0, D > 0", F(-4, 0, 1), f(-4, 0, 1), 3.0, 1},
      {"D < 0", F(2, 1, 3), f(2, 1, 3), -0.8, 1},
      {"D > 0", F(-1, 1, 1), f(-1, 1, 1), 2.0, 1},
      {"D = 0", F(1, 2, 1), f(1, 2, 1), 0.5, 1},
      {"a = 0", F(0, 2, 3), f(0, 2, 3), 0.5, 0.5},
      {"a = 0 at x = 0", F(0, 2, 3), [](double x) { return 1 / (2 + 3 * x); }, 0.0, 0.5},
      // x / (1 + x^2) written so that x^2 is not formed.
      {"x far out", F(1, 0, 1), [](double x) { return 1 / (x + 1 / x); }, 1e200, 1e200},
  });
}

// The labels fit d = ps - qr, which is 0 when the two factors are proportional. For (1, 2, 2, 4),
// d = 4 - 4 = 0 and the integrand is 1 / (2 (x + 2)^2), with no logarithm in its integral; for p =
// r = 0 it is the constant 1 / (qs).
TEST(IntegralsDerivatives, ProductOfTwoLinearFunctions) {
  auto F = [](double p, double q, double r, double s) {
    return [=](double x) { return rAS_3_3_20(x, p, q, r, s); };
  };
  auto f = [](double p, double q, double r, double s) {
    return [=](double x) { return 1 / ((p * x + q) * (r * x + s)); };
  };
  ExpectDerivatives({
      {"d != 0", F(1, 0, 1, 1), f(1, 0, 1, 1), 2.0, 1},
      {"d != 0, between the roots", F(1, 0, 1, 1), f(1, 0, 1, 1), -0.5, 0.5},
      {"d != 0, general", F(2, 1, -1, 3), f(2, 1, -1, 3), 0.5, 1},
      {"d = 0", F(1, 2, 2, 4), f(1, 2, 2, 4), 1.0, 1},
      {"d = 0, p = r = 0", F(0, 2, 0, 5), f(0, 2, 0, 5), 3.0, 1},
  });
}

// Both integrands depend on a and b through their squares only, so the rows with a negative a or b
// check that the sign does not reach the slope.
TEST(IntegralsDerivatives, ReciprocalAndArgumentOverASumOfSquares) {
  auto F21 = [](double a, double b) { return [=](double x) { return rAS_3_3_21(x, a, b); }; };
  auto f21 = [](double a, double b) {
    return [=](double x) { return 1 / (a * a + b * b * x * x); };
  };
  auto F22 = [](double a, double b) { return [=](double x) { return rAS_3_3_22(x, a, b); }; };
  auto f22 = [](double a, double b) {
    return [=](double x) { return x / (a * a + b * b * x * x); };
  };
  ExpectDerivatives({
      {"3.3.21", F21(2, 3), f21(2, 3), 0.5, 1},
      {"3.3.21, a < 0", F21(-2, 3), f21(-2, 3), 0.5, 1},
      {"3.3.21, x far out", F21(2, 3), f21(2, 3), -1e6, 1e6},
      {"3.3.21, b = 0", F21(2, 0), f21(2, 0), 1.5, 1},
      {"3.3.21, a = 0", F21(0, 3), f21(0, 3), 2.0, 1},
      {"3.3.22", F22(2, 3), f22(2, 3), 0.5, 1},
      {"3.3.22, x < 0", F22(2, -3), f22(2, -3), -4.0, 1},
      {"3.3.22, b = 0", F22(2, 0), f22(2, 0), 1.5, 1},
      {"3.3.22, a = 0", F22(0, 2), f22(0, 2), 3.0, 1},
      {"3.3.22, x far out", F22(1, 1), [](double x) { return 1 / (x + 1 / x); }, 1e200, 1e200},
      {"3.3.22, a = 0, x tiny", F22(0, 1), f22(0, 1), 1e-200, 1e-200},
  });
}

// The labels fit q = 4ac - b^2, the opposite sign of D above: (1, 1, 4) has q = 15 and (-1, 1, 4)
// has q = -17. For q = 0 the root of the square is an absolute value, so (9, 12, 4) at x = -5 has
// the integrand 1 / |2x + 3| = 1 / 7, positive below the root too. There is no row with c = 0, for
// which the function returns NaN.
TEST(IntegralsDerivatives, ReciprocalSquareRootOfAQuadratic) {
  auto F = [](double a, double b, double c) {
    return [=](double x) { return rAS_3_3_33(x, a, b, c); };
  };
  auto f = [](double a, double b, double c) {
    return [=](double x) { return 1 / std::sqrt(a + x * (b + x * c)); };
  };
  ExpectDerivatives({
      {"c = 1, q > 0", F(1, 0, 1), f(1, 0, 1), 0.5, 1},
      {"c > 0, q > 0", F(1, 1, 4), f(1, 1, 4), 0.5, 1},
      {"c > 0, q > 0, x < 0", F(1, 1, 4), f(1, 1, 4), -3.0, 1},
      {"c = 1, q < 0", F(-1, 0, 1), f(-1, 0, 1), 2.0, 1},
      {"c = 1, q < 0, below the roots", F(-1, 0, 1), f(-1, 0, 1), -3.0, 1},
      {"c > 0, q < 0", F(-1, 1, 4), f(-1, 1, 4), 1.0, 0.5},
      {"c > 0, q < 0, below the roots", F(-1, 1, 4), f(-1, 1, 4), -2.0, 1},
      {"c = 1, q = 0", F(1, 2, 1), f(1, 2, 1), 1.0, 1},
      {"c = 1, q = 0, below the root", F(1, 2, 1), f(1, 2, 1), -3.0, 1},
      {"c > 0, q = 0", F(9, 12, 4), f(9, 12, 4), -5.0, 1},
      {"c < 0", F(1, 0, -1), f(1, 0, -1), 0.5, 0.5},
      {"c < 0, shifted", F(2, 1, -3), f(2, 1, -3), 0.3, 0.3},
      {"huge coefficients", F(1e300, 0, 1e300), f(1e300, 0, 1e300), 0.5, 1},
  });
}

// The integrand is x^n (ln x)^m. Below 1 the logarithm is negative, so an odd m makes the
// integrand negative: for n = 2, m = 3 at x = 0.5 it is 0.25 * (-0.693)^3 = -0.083.
TEST(IntegralsDerivatives, PowersTimesPowersOfTheLogarithm) {
  auto F = [](u64 n, u64 m) { return [=](double x) { return rAS4_1_51(x, n, m); }; };
  auto f = [](double n, double m) {
    return [=](double x) { return std::pow(x, n) * std::pow(std::log(x), m); };
  };
  ExpectDerivatives({
      {"m = 0", F(2, 0), f(2, 0), 1.5, 1},
      {"x < 1", F(0, 1), f(0, 1), 0.3, 0.1},
      {"x < 1, m = 3", F(2, 3), f(2, 3), 0.5, 0.1},
      {"x tiny", F(0, 3), f(0, 3), 1e-5, 1e-5},
      {"x > 1, the terms falling", F(3, 2), f(3, 2), 1e6, 1e6},
      {"x > 1, the terms cancelling", F(5, 20), f(5, 20), 10.0, 1},
      {"x > 1, m large", F(0, 100), f(0, 100), 22026.465794806718, 100},
      {"x just above 1", F(1, 5), f(1, 5), 1.25, 0.1},
  });
}

// The arguments of rSqrt1DivBplusAxA run x, b, a, with the constant term before the slope. Each
// row keeps b + ax positive: b = 1, a = -2 needs x below 0.5 and is taken at -1, where the
// radicand is 3.
TEST(IntegralsDerivatives, ReciprocalSquareRootOfALinearFunction) {
  auto F = [](double b, double a) { return [=](double x) { return rSqrt1DivBplusAxA(x, b, a); }; };
  auto f = [](double b, double a) { return [=](double x) { return 1 / std::sqrt(b + a * x); }; };
  ExpectDerivatives({
      {"a > 0", F(2, 3), f(2, 3), 1.0, 1},
      {"a < 0", F(1, -2), f(1, -2), -1.0, 1},
      {"a = 0", F(4, 0), f(4, 0), 3.0, 1},
  });
}

// The constants of integration of the formulas, pinned by their values (mpmath, 20 digits).
TEST(IntegralsValues, ClosedForms) {
  // The wants of the cancelling rows show why the sum is split at 1: for n = 0, m = 20 the
  // integral up to 1 is 20! = 2432902008176640000, and the stretch from 1 to e^3 adds only about
  // 8.8e9. For m = 51 the part up to 1 is -51!, which gives the result its sign.
  ExpectValues({
      {"rAS_3_3_14(0.5, 1, 3, -1) = ln 2.5 / 3", rAS_3_3_14(0.5, 1, 3, -1), 0.30543024395805168839,
       kFewRoundings},
      {"rAS_3_3_16(0.75, 1, 0, 1) = arctan 0.75", rAS_3_3_16(0.75, 1, 0, 1), 0.6435011087932843868,
       kFewRoundings},
      {"rAS_3_3_19(0.75, 1, 0, 1) = ln(1 + x^2) / 2", rAS_3_3_19(0.75, 1, 0, 1),
       0.22314355131420975577, kFewRoundings},
      {"rAS_3_3_19(0.75, 1, 1, 0) = x - ln|1 + x|", rAS_3_3_19(0.75, 1, 1, 0),
       0.19038421206457731373, kFewRoundings},
      {"rAS_3_3_19(0, 0, 2, 3) = ln 2 / 3 - ln 3 / 6", rAS_3_3_19(0.0, 0, 2, 3),
       0.04794701207529682124, kFewRoundings},
      {"rAS_3_3_19(1e200, 1, 0, 1) = ln(1 + x^2) / 2", rAS_3_3_19(1e200, 1, 0, 1),
       460.51701859880913677, kFewRoundings},
      {"rAS_3_3_20(2.5, 1, 0, 1, 1) = ln|x / (x + 1)|", rAS_3_3_20(2.5, 1, 0, 1, 1),
       -0.3364722366212129305, kFewRoundings},
      {"rAS_3_3_22(1e200, 1, 1) = ln(1 + x^2) / 2", rAS_3_3_22(1e200, 1, 1), 460.51701859880913677,
       kFewRoundings},
      {"rAS_3_3_22(1e-200, 0, 1) = ln x", rAS_3_3_22(1e-200, 0, 1), -460.51701859880913682,
       kFewRoundings},
      {"rAS_3_3_33(0.6, 1, 0, -1) = arcsin 0.6", rAS_3_3_33(0.6, 1, 0, -1), 0.64350110879328435905,
       kFewRoundings},
      {"rAS_3_3_33(2.5, -1, 0, 1) = arcosh 2.5", rAS_3_3_33(2.5, -1, 0, 1), 1.5667992369724110787,
       kFewRoundings},
      {"rAS_3_3_33(-3, -1, 0, 1) = -arcosh 3", rAS_3_3_33(-3.0, -1, 0, 1), -1.7627471740390860505,
       kFewRoundings},
      {"rAS4_1_51(1, 2, 3) = -3! / 3^4", rAS4_1_51(1.0, 2, 3), -0.074074074074074074074,
       kFewRoundings},
      {"rAS4_1_51(0.5, 3, 7)", rAS4_1_51(0.5, 3, 7), -0.076312626887108239118,
       LogFormedTolerance(-0.076312626887108239118)},
      {"rAS4_1_51(3, 2, 5)", rAS4_1_51(3.0, 2, 5), 5.1366242076304783601,
       LogFormedTolerance(5.1366242076304783601)},
      {"rAS4_1_51(1e-5, 0, 3)", rAS4_1_51(1e-5, 0, 3), -0.019987288552958084938,
       LogFormedTolerance(-0.019987288552958084938)},
      {"rAS4_1_51(1e6, 3, 2)", rAS4_1_51(1e6, 3, 2), 4.6021394174560047832e25,
       LogFormedTolerance(4.6021394174560047832e25)},
      // The alternating sum cancels: split at 1.
      {"rAS4_1_51(e^3, 0, 20)", rAS4_1_51(20.085536923187668, 0, 20), 2432902016975290695.0,
       LogFormedTolerance(2432902016975290695.0)},
      {"rAS4_1_51(e^10, 0, 100)", rAS4_1_51(22026.465794806718, 0, 100), 9.3326215443944152682e157,
       LogFormedTolerance(9.3326215443944152682e157)},
      {"rAS4_1_51(2, 0, 51)", rAS4_1_51(2.0, 0, 51), -1.5511187532873822802e66,
       LogFormedTolerance(-1.5511187532873822802e66)},
      // 200! is past the largest double, x^p / p^201 is not, and neither is the result.
      {"rAS4_1_51(1e-300, 0, 200)", rAS4_1_51(1e-300, 0, 200), 1.0362971528003194537e268,
       LogFormedTolerance(1.0362971528003194537e268)},
      {"rSqrt1DivBplusAxA(3, 4, 0) = 3 / 2", rSqrt1DivBplusAxA(3.0, 4, 0), 1.5, 0},
  });
}

TEST(IntegralsValues, ExactValues) {
  // The rows at the integer limits guard the forming of n + 1, which i64 cannot hold for INT64_MAX
  // and which wraps to 0 in u64 for UINT64_MAX. The signs of the infinities follow the parity of
  // m: 2^64 - 1 is odd and gives -inf, 2^64 - 2 is even and gives +inf.
  ExpectExact({
      {"rAS_3_3_14(1.5, 2, 0, 3) = 8x", rAS_3_3_14(1.5, 2, 0, 3), 12.0},
      {"rAS_3_3_14(1.5, 2, 3, 0) = x", rAS_3_3_14(1.5, 2, 3, 0), 1.5},
      // (a + bx)^(n + 1) / (n + 1) for the largest n: 1 / 2^63.
      {"rAS_3_3_14(0, 1, 1, 2^63 - 1)", rAS_3_3_14(0.0, 1, 1, INT64_MAX), 1.0842021724855044e-19},
      {"rAS_3_3_20(3, 0, 2, 0, 5) = x / 10", rAS_3_3_20(3.0, 0, 2, 0, 5), 0.3},
      {"rAS_3_3_21(1.5, 2, 0) = x / 4", rAS_3_3_21(1.5, 2, 0), 0.375},
      {"rAS_3_3_22(1.5, 2, 0) = (x / 2)^2 / 2", rAS_3_3_22(1.5, 2, 0), 0.28125},
      {"rAS_3_3_33(1, 1, 0, -1) = arcsin 1", rAS_3_3_33(1.0, 1, 0, -1), 1.5707963267948966},
      // At a root of the radicand the arcosh form is 0.
      {"rAS_3_3_33(1, -1, 0, 1)", rAS_3_3_33(1.0, -1, 0, 1), 0.0},
      {"rAS4_1_51(1, 0, 0) = 1", rAS4_1_51(1.0, 0, 0), 1.0},
      {"rAS4_1_51(1, 3, 0) = 1/4", rAS4_1_51(1.0, 3, 0), 0.25},
      {"rAS4_1_51(1, 0, 3) = -3!", rAS4_1_51(1.0, 0, 3), -6.0},
      {"rAS4_1_51(0, 5, 7)", rAS4_1_51(0.0, 5, 7), 0.0},
      // Past the range of doubles: the infinity of the sign (-1)^m of the integral up to 1.
      {"rAS4_1_51(0.5, 0, 2^64 - 1)", rAS4_1_51(0.5, 0, UINT64_MAX), -kInf},
      {"rAS4_1_51(1, 0, 2^64 - 2)", rAS4_1_51(1.0, 0, UINT64_MAX - 1), kInf},
      {"rAS4_1_51(2, 2^64 - 1, 0)", rAS4_1_51(2.0, UINT64_MAX, 0), kInf},
      {"rAS4_1_51(1e300, 5, 10^6)", rAS4_1_51(1e300, 5, 1000000), kInf},
      {"rAS4_1_51(0.5, 2^64 - 1, 3)", rAS4_1_51(0.5, UINT64_MAX, 3), -0.0},
      {"rSqrt1DivBplusAxA at the root", rSqrt1DivBplusAxA(-2.0, 6, 3), 0.0},
  });
  // n + 1 is formed in reals: for the largest n, x^(n+1) / (n + 1) at x = 1 is 2^-64.
  EXPECT_EQ(rAS4_1_51(1.0, UINT64_MAX, 0), 5.421010862427522e-20);
}

TEST(IntegralsValues, NoValueWhereTheIntegrandHasNone) {
  // The rows fall into NaN arguments, denominators that are zero everywhere, poles, and points
  // outside the domain. A root of a radicand is not always a pole: rAS_3_3_33 is 0 at the simple
  // root x = 1 of x^2 - 1, as ExactValues checks, but NaN at the double root of (x + 1)^2, where
  // the integral of 1 / |x + 1| diverges.
  ExpectExact({
      {"rAS_3_3_14 NaN x", rAS_3_3_14(kNaN, 1, 2, 3), kNaN},
      {"rAS_3_3_14(x, 0, 0, -2)", rAS_3_3_14(1.0, 0, 0, -2), kNaN},
      {"rAS_3_3_14 at the pole, n = -1", rAS_3_3_14(-0.5, 1, 2, -1), kNaN},
      {"rAS_3_3_14 at the pole, n = -3", rAS_3_3_14(-0.5, 1, 2, -3), kNaN},
      {"rAS_3_3_16 NaN a", rAS_3_3_16(1.0, kNaN, 2, 3), kNaN},
      {"rAS_3_3_16 at the root u = s", rAS_3_3_16(1.0, -1, 0, 1), kNaN},
      {"rAS_3_3_16 at the root u = -s", rAS_3_3_16(-1.0, -1, 0, 1), kNaN},
      {"rAS_3_3_16 at the double root", rAS_3_3_16(-1.0, 1, 2, 1), kNaN},
      {"rAS_3_3_16(x, 0, 0, 0)", rAS_3_3_16(1.0, 0, 0, 0), kNaN},
      {"rAS_3_3_19 NaN c", rAS_3_3_19(1.0, 1, 2, kNaN), kNaN},
      {"rAS_3_3_19(x, 0, 0, 0)", rAS_3_3_19(1.0, 0, 0, 0), kNaN},
      {"rAS_3_3_19 at the root", rAS_3_3_19(1.0, -1, 0, 1), kNaN},
      {"rAS_3_3_20 NaN s", rAS_3_3_20(1.0, 1, 2, 3, kNaN), kNaN},
      {"rAS_3_3_20, d = 0, r = 0, p != 0", rAS_3_3_20(1.0, 1, 2, 0, 0), kNaN},
      {"rAS_3_3_20(x, 0, 0, 0, 5)", rAS_3_3_20(1.0, 0, 0, 0, 5), kNaN},
      {"rAS_3_3_20 at the root of px + q", rAS_3_3_20(-2.0, 1, 2, 1, 5), kNaN},
      {"rAS_3_3_20 at the root of rx + s", rAS_3_3_20(-5.0, 1, 2, 1, 5), kNaN},
      {"rAS_3_3_20, d = 0, at the root", rAS_3_3_20(-2.0, 1, 2, 2, 4), kNaN},
      {"rAS_3_3_21 NaN x", rAS_3_3_21(kNaN, 2, 3), kNaN},
      {"rAS_3_3_21(x, 0, 0)", rAS_3_3_21(1.0, 0, 0), kNaN},
      {"rAS_3_3_21(0, 0, 3)", rAS_3_3_21(0.0, 0, 3), kNaN},
      {"rAS_3_3_22 NaN b", rAS_3_3_22(1.0, 2, kNaN), kNaN},
      {"rAS_3_3_22(x, 0, 0)", rAS_3_3_22(1.0, 0, 0), kNaN},
      {"rAS_3_3_22(0, 0, 2)", rAS_3_3_22(0.0, 0, 2), kNaN},
      {"rAS_3_3_33 NaN x", rAS_3_3_33(kNaN, 1, 0, 1), kNaN},
      {"rAS_3_3_33, c = 0", rAS_3_3_33(1.0, 1, 2, 0), kNaN},
      {"rAS_3_3_33 between the roots, c > 0", rAS_3_3_33(0.5, -1, 0, 1), kNaN},
      {"rAS_3_3_33 outside the roots, c < 0", rAS_3_3_33(2.0, 1, 0, -1), kNaN},
      {"rAS_3_3_33, c < 0, D < 0", rAS_3_3_33(0.0, -1, 0, -1), kNaN},
      {"rAS_3_3_33, c < 0, D = 0", rAS_3_3_33(1.0, -1, 2, -1), kNaN},
      {"rAS_3_3_33 at the double root", rAS_3_3_33(-1.0, 1, 2, 1), kNaN},
      {"rAS4_1_51(-1, 0, 0)", rAS4_1_51(-1.0, 0, 0), kNaN},
      {"rAS4_1_51(+inf, 0, 0)", rAS4_1_51(kInf, 0, 0), kNaN},
      {"rAS4_1_51 NaN x", rAS4_1_51(kNaN, 1, 2), kNaN},
      {"rSqrt1DivBplusAxA NaN a", rSqrt1DivBplusAxA(1.0, 2, kNaN), kNaN},
      {"rSqrt1DivBplusAxA(x, -1, 0)", rSqrt1DivBplusAxA(1.0, -1, 0), kNaN},
      {"rSqrt1DivBplusAxA(x, 0, 0)", rSqrt1DivBplusAxA(1.0, 0, 0), kNaN},
      {"rSqrt1DivBplusAxA below the root", rSqrt1DivBplusAxA(-1.0, 1, 2), kNaN},
  });
}

}  // namespace math_special_integrals_integrals_test
}  // namespace quor_test
