// Safe and bounded arithmetic, rounding to a step and intervals: the values of
// tests/fixtures/special/safe.txt (gen_safe.py, mpmath at 50 digits), the saturations, clamps
// and status words at their edges, and random products and quotients classified in extended
// precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/num_flags.h"
#include "quor/reals.h"
#include "quor/special_safe.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_safe_arithmetic_test {

// Exercises saturating arithmetic, clamping arithmetic with a status word, modulo, rounding to a
// step, and interval helpers in three ways. Rows from a reference table are dispatched by function
// name through a map of adapters. Hand-picked edge cases sit in arrays and run through a shared
// checker or a loop in the test. Seeded random operands are judged by a long double result or by
// std::fmod. Output words and quotients usually start with a stale value, so a function that fails
// to write them, or only ORs flags in, is caught.
constexpr double kMax = std::numeric_limits<double>::max();
// The rSafe functions saturate to this infinity, while the rBound functions stop at kMax, so the
// two constants are not interchangeable in the expected values.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Random reals of either sign whose decimal exponents spread evenly over [-decades, decades].
class RandomReals {
 public:
  // The seed repeats a sequence within one standard library, but the distributions are
  // implementation-defined, so assertions must hold for whatever values are drawn. With decades =
  // 308 the smallest magnitude is about 1e-308, so a draw is never zero and can serve as a
  // divisor.
  RandomReals(u64 seed, double decades) : rng_(seed), exponent_(-decades, decades) {}
  double operator()() {
    // The mantissa adds up to one more decade: exponent 308 with mantissa 2 would already pass the
    // largest double and give infinity.
    const double magnitude = mantissa_(rng_) * std::pow(10.0, exponent_(rng_));
    return sign_(rng_) ? -magnitude : magnitude;
  }

 private:
  std::mt19937_64 rng_;
  std::uniform_real_distribution<double> exponent_, mantissa_{1, 10};
  std::bernoulli_distribution sign_;
};

struct Reference {
  // Taking the arguments as a vector lets functions of different arity share one map; each adapter
  // picks its own positions.
  std::function<double(const std::vector<double>&)> evaluate;
  bool exact;  // the function's result is the exact value, not one rounding away
};

// The keys must match the function names in the table's rows. The map is a function-local static,
// so it is built once, on the first lookup.
const std::map<std::string, Reference>& References() {
  static const std::map<std::string, Reference> functions = {
      {"rSafeProportion",
       {[](const std::vector<double>& a) { return rSafeProportion(a[0], a[1], a[2]); }, false}},
      {"rBoundMod",
       {[](const std::vector<double>& a) { return rBoundMod(a[0], a[1], nullptr, nullptr); },
        true}},
      {"rRoundToEps",
       {[](const std::vector<double>& a) { return rRoundToEps(a[0], a[1]); }, false}},
  };
  return functions;
}

TEST(SafeArithmeticReference, EveryCaseWithinItsTolerance) {
  for (const ReferenceRow& row : ReadReferenceTable("safe.txt")) {
    const auto function = References().find(row.function);
    // This must be an ASSERT: it leaves the test before the end iterator is dereferenced below.
    ASSERT_NE(function, References().end()) << "no function " << row.function;
    const double got = function->second.evaluate(row.arguments);
    // Exact functions must equal the table value, whatever the row's condition; the others get a
    // tolerance derived from that condition.
    if (function->second.exact)
      EXPECT_EQ(got, row.value) << Describe(row);
    else
      EXPECT_TRUE(AgreesWithReference(got, row, ConditionedTolerance(row.condition)));
  }
}

TEST(SafeArithmetic, SaturatesToTheInfinityOfTheResultsSign) {
  // The sign follows the operands even when the true result is far out of range: -1e300 * 1e300 /
  // 0.5 is -2e600, so -kInf. A zero divisor counts as positive, which is why rSafeInv(-0.0) is
  // +kInf. rSafeInv(1e-308) is still in range at 1e308, while -1e-309 would give -1e309 and
  // saturates.
  ExpectExact({
      {"rSafeDiv(1e300, 1e-300)", rSafeDiv(1e300, 1e-300), kInf},
      {"rSafeDiv(-1e300, 1e-300)", rSafeDiv(-1e300, 1e-300), -kInf},
      {"rSafeDiv(1e300, -1e-300)", rSafeDiv(1e300, -1e-300), -kInf},
      {"rSafeDiv(-1e300, -1e-300)", rSafeDiv(-1e300, -1e-300), kInf},
      {"rSafeDiv(1, 0)", rSafeDiv(1, 0), kInf},
      {"rSafeDiv(-1, 0)", rSafeDiv(-1, 0), -kInf},
      {"rSafeDiv(6, 3)", rSafeDiv(6, 3), 2.0},
      {"rSafeDiv(1e-300, 1e-300)", rSafeDiv(1e-300, 1e-300), 1.0},
      {"rSafeDiv(0, 0)", rSafeDiv(0, 0), std::nan("")},
      {"rSafeInv(0)", rSafeInv(0), kInf},
      {"rSafeInv(-0)", rSafeInv(-0.0), kInf},
      {"rSafeInv(-1e-309)", rSafeInv(-1e-309), -kInf},
      {"rSafeInv(1e-308)", rSafeInv(1e-308), 1e308},
      {"rSafeInv(4)", rSafeInv(4), 0.25},
      {"rSafeMul(1e200, -1e200)", rSafeMul(1e200, -1e200), -kInf},
      {"rSafeMul(-1e200, -1e200)", rSafeMul(-1e200, -1e200), kInf},
      {"rSafeMul(0.5, 1e308)", rSafeMul(0.5, 1e308), 0.5e308},
      {"rSafeMul(2, 3)", rSafeMul(2, 3), 6.0},
      {"rSafeProportion(-2, 3, 4)", rSafeProportion(-2, 3, 4), -1.5},
      {"rSafeProportion(-2, -3, -4)", rSafeProportion(-2, -3, -4), -1.5},
      {"rSafeProportion(2, -3, -4)", rSafeProportion(2, -3, -4), 1.5},
      {"rSafeProportion(1e300, 1e300, 1)", rSafeProportion(1e300, 1e300, 1), kInf},
      {"rSafeProportion(-1e300, 1e300, 0.5)", rSafeProportion(-1e300, 1e300, 0.5), -kInf},
  });
}

// Random magnitudes over the whole exponent range: the product in long double (64-bit
// significand, exponents to 16383) cannot overflow, so it tells which side of the range the
// true product lies on.
TEST(SafeArithmetic, ProductIsExactOrTheInfinityOfItsSign) {
  RandomReals random(150, 308);
  for (int i = 0; i < 20000; ++i) {
    const double a = random();
    const double b = random();
    // The cast has to come before the multiplication; a * b in double would already have
    // overflowed.
    const long double exact = static_cast<long double>(a) * b;
    const double got = rSafeMul(a, b);
    // The L suffix keeps the bound in long double. In double, kMax * (1 + 1e-15) would round to
    // infinity and no product could exceed it. Products inside the narrow band around kMax are not
    // asserted, because rounding decides their side.
    if (std::fabs(exact) > kMax * (1 + 1e-15L)) {
      EXPECT_EQ(got, std::signbit(static_cast<double>(exact)) ? -kInf : kInf) << a << " " << b;
    } else if (std::fabs(exact) < kMax * (1 - 1e-15L)) {
      // Tiny products land here too: 1e-300 * 1e-300 is 0 in double, and rSafeMul must return that
      // 0 with no lower clamp.
      EXPECT_EQ(got, a * b) << a << " " << b;
    }
  }
}

struct BoundCase {
  const char* what;
  // Takes the status pointer as its argument so that one case can run both with a word and with
  // nullptr.
  std::function<double(u32*)> call;
  double want;
  // The whole expected word, compared for equality, so an extra flag fails the case as well.
  u32 status;
};

// Each case runs with a status word holding stale flags (which must be cleared), and with no
// status word at all (which must not change the value).
void ExpectBounded(const std::vector<BoundCase>& cases) {
  for (const BoundCase& c : cases) {
    u32 status = 0xFFFFFFFFu;
    const double got = c.call(&status);
    // NaN is unequal to itself and needs its own test. The other values go through SameBits
    // because == cannot tell 0.0 from the -0.0 expected of rBoundAdd(-5, 5).
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << c.what << " = " << got;
    else
      EXPECT_TRUE(SameBits(got, c.want)) << c.what << " = " << got << ", not " << c.want;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(SameBits(c.call(nullptr), got)) << c.what << " without a status word";
  }
}

TEST(BoundedArithmetic, ClampsAndFlags) {
  // 2^512 squared is 2^1024, just above the largest double, 2^1024 - 2^971.
  const double p512 = std::ldexp(1.0, 512);
  // Sums of nonzero operands that cancel to zero are flagged as underflow and keep the sign of the
  // first operand, but adding a zero raises no flag. Products and quotients that are too small
  // become ___MinReal with the result's sign, even where a subnormal could hold them, as with
  // 1e-300 / 1e10 = 1e-310. Zero times infinity and 0 / 0 give 0 without a flag, where plain
  // arithmetic gives NaN.
  ExpectBounded({
      {"rBoundAdd(1e308, 1e308)", [](u32* s) { return rBoundAdd(1e308, 1e308, s); }, kMax,
       NUM_OVERFLOW},
      {"rBoundAdd(-1e308, -1e308)", [](u32* s) { return rBoundAdd(-1e308, -1e308, s); }, -kMax,
       NUM_OVERFLOW},
      // A sum that lands exactly on the largest real is flagged too.
      {"rBoundAdd(max/2, max/2)", [](u32* s) { return rBoundAdd(kMax / 2, kMax / 2, s); }, kMax,
       NUM_OVERFLOW},
      {"rBoundAdd(5, -5)", [](u32* s) { return rBoundAdd(5, -5, s); }, 0.0, NUM_UNDERFLOW},
      {"rBoundAdd(-5, 5)", [](u32* s) { return rBoundAdd(-5, 5, s); }, -0.0, NUM_UNDERFLOW},
      {"rBoundAdd(0, -7)", [](u32* s) { return rBoundAdd(0, -7, s); }, -7.0, 0},
      {"rBoundAdd(2.5, 0)", [](u32* s) { return rBoundAdd(2.5, 0, s); }, 2.5, 0},
      {"rBoundAdd(1e308, -1e308 / 2)", [](u32* s) { return rBoundAdd(1e308, -0.5e308, s); },
       0.5e308, 0},
      {"rBoundSub(1e308, -1e308)", [](u32* s) { return rBoundSub(1e308, -1e308, s); }, kMax,
       NUM_OVERFLOW},
      {"rBoundSub(3, 3)", [](u32* s) { return rBoundSub(3, 3, s); }, 0.0, NUM_UNDERFLOW},
      {"rBoundSub(3, 5)", [](u32* s) { return rBoundSub(3, 5, s); }, -2.0, 0},
      {"rBoundMul(1e200, 1e200)", [](u32* s) { return rBoundMul(1e200, 1e200, s); }, kMax,
       NUM_OVERFLOW},
      {"rBoundMul(-1e200, 1e200)", [](u32* s) { return rBoundMul(-1e200, 1e200, s); }, -kMax,
       NUM_OVERFLOW},
      {"rBoundMul(1e-200, -1e-200)", [](u32* s) { return rBoundMul(1e-200, -1e-200, s); },
       -___MinReal, NUM_UNDERFLOW},
      {"rBoundMul(-1e-200, -1e-200)", [](u32* s) { return rBoundMul(-1e-200, -1e-200, s); },
       ___MinReal, NUM_UNDERFLOW},
      // 2^1024 passes the tests on the factors (neither exceeds the square root of the
      // largest real) but not the range: clamped all the same.
      {"rBoundMul(2^512, 2^512)", [p512](u32* s) { return rBoundMul(p512, p512, s); }, kMax,
       NUM_OVERFLOW},
      {"rBoundMul(0, inf)", [](u32* s) { return rBoundMul(0, kInf, s); }, 0.0, 0},
      {"rBoundMul(3, -4)", [](u32* s) { return rBoundMul(3, -4, s); }, -12.0, 0},
      {"rBoundDiv(3, 0)", [](u32* s) { return rBoundDiv(3, 0, s); }, kMax, NUM_OVERFLOW},
      {"rBoundDiv(-3, 0)", [](u32* s) { return rBoundDiv(-3, 0, s); }, -kMax, NUM_OVERFLOW},
      {"rBoundDiv(0, 0)", [](u32* s) { return rBoundDiv(0, 0, s); }, 0.0, 0},
      {"rBoundDiv(NaN, 0)", [](u32* s) { return rBoundDiv(std::nan(""), 0, s); }, std::nan(""), 0},
      {"rBoundDiv(1e-300, 1e10)", [](u32* s) { return rBoundDiv(1e-300, 1e10, s); }, ___MinReal,
       NUM_UNDERFLOW},
      {"rBoundDiv(-1e-300, 1e10)", [](u32* s) { return rBoundDiv(-1e-300, 1e10, s); }, -___MinReal,
       NUM_UNDERFLOW},
      {"rBoundDiv(1e300, -1e-10)", [](u32* s) { return rBoundDiv(1e300, -1e-10, s); }, -kMax,
       NUM_OVERFLOW},
      {"rBoundDiv(7, 2)", [](u32* s) { return rBoundDiv(7, 2, s); }, 3.5, 0},
  });
}

// The bounded product and quotient against the true result in long double: the exact double
// result inside the range, the clamp with its flag outside; within a rounding of an edge either
// answer is right and nothing is asserted.
TEST(BoundedArithmetic, RandomProductsAndQuotientsKeepTheirRange) {
  // The lower edge comes from a rounded logarithm, and an absolute error in the logarithm becomes
  // a relative error in the exponential. The 1e-12 margins below leave room for it.
  const long double lowest = std::exp(static_cast<long double>(___LnMinReal));
  RandomReals random(151, 308);
  for (int i = 0; i < 20000; ++i) {
    const double a = random();
    const double b = random();
    // Neither operand is zero, so comparing their signs gives the sign of both the product and the
    // quotient.
    const bool negative = (a < 0) != (b < 0);
    for (const bool product : {true, false}) {
      const long double exact =
          product ? static_cast<long double>(a) * b : static_cast<long double>(a) / b;
      u32 status = 0;
      const double got = product ? rBoundMul(a, b, &status) : rBoundDiv(a, b, &status);
      const long double magnitude = std::fabs(exact);
      const char* op = product ? " * " : " / ";
      // As in the rSafeMul test, the bound needs long double, since this value does not fit in a
      // double.
      if (magnitude > kMax * (1 + 1e-12L)) {
        EXPECT_EQ(got, negative ? -kMax : kMax) << a << op << b;
        EXPECT_EQ(status, NUM_OVERFLOW) << a << op << b;
      } else if (magnitude < kMax * (1 - 1e-12L) && magnitude > lowest * (1 + 1e-12L)) {
        // Inside the range the bounded functions must give the same value as the plain operators,
        // with no flag set.
        EXPECT_EQ(got, product ? a * b : a / b) << a << op << b;
        EXPECT_EQ(status, 0u) << a << op << b;
      } else if (magnitude < lowest * (1 - 1e-12L) && status != 0) {
        // Reached only when a flag came back; the value must then be the signed smallest real, and
        // the flag must be underflow alone.
        EXPECT_EQ(got, negative ? -___MinReal : ___MinReal) << a << op << b;
        EXPECT_EQ(status, NUM_UNDERFLOW) << a << op << b;
      }
    }
  }
}

struct ModCase {
  double a, b;
  double remainder;
  // False for a zero divisor, where the quotient variable must keep its old value.
  bool writes_quotient;
  double quotient;
  u32 status;
};

TEST(BoundedArithmetic, ModuloWithQuotient) {
  // The sign of b has no effect: a = q |b| + r, with q and r both taking the sign of a. So 7 mod
  // -2 gives q = 3 and r = 1, and -7 mod 2 gives q = -3 and r = -1. A zero divisor returns a
  // itself with a clear status.
  const std::vector<ModCase> cases = {
      {7, 2, 1, true, 3, 0},
      {-7, 2, -1, true, -3, 0},
      {7, -2, 1, true, 3, 0},
      {-7, -2, -1, true, -3, 0},
      {7, 7, 0, true, 1, 0},
      {5, 7, 5, true, 0, 0},
      {-5, 7, -5, true, 0, 0},
      // No fraction left in the quotient: no remainder, but the quotient with the sign of a.
      {1e300, 3, 0, true, 1e300 / 3, NUM_PRECISIONLIM},
      {-1e300, 3, -0.0, true, -1e300 / 3, NUM_PRECISIONLIM},
      {5, 0, 5, false, 0, 0},
  };
  for (const ModCase& c : cases) {
    // Differs from every quotient in the table, so an unwanted write shows up.
    const double untouched = 12345.0;
    double q = untouched;
    u32 status = 0xFFFFu;
    const double r = rBoundMod(c.a, c.b, &q, &status);
    // Bits are compared because -1e300 mod 3 must give -0.0, not 0.0.
    EXPECT_TRUE(SameBits(r, c.remainder)) << c.a << " mod " << c.b << " = " << r;
    EXPECT_EQ(status, c.status) << c.a << " mod " << c.b;
    EXPECT_EQ(q, c.writes_quotient ? c.quotient : untouched) << c.a << " mod " << c.b;
    EXPECT_TRUE(SameBits(rBoundMod(c.a, c.b, nullptr, nullptr), r));
  }
}

// The C library's fmod is exact, so it is an independent reference for the remainder; the
// quotient then follows from |a| = q |b| + |r|.
TEST(BoundedArithmetic, ModuloIsExactOverRandomArguments) {
  RandomReals random(152, 8);
  for (int i = 0; i < 20000; ++i) {
    const double a = random();
    const double b = random();
    // Keeps clear of quotients too large to hold a fraction, which report NUM_PRECISIONLIM,
    // whereas status 0 is required below. Under 2^50 neighbouring doubles are at most 1/8 apart.
    if (std::fabs(a / b) >= 0x1p50) continue;
    double q = -1;
    u32 status = 1;
    const double r = rBoundMod(a, b, &q, &status);
    EXPECT_EQ(r, std::fmod(a, b)) << a << " mod " << b;
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(q, std::trunc(q)) << a << " mod " << b;
    // A zero quotient is never less than 0, so the comparison would fail for a negative a with |a|
    // < |b|.
    if (q != 0) {
      EXPECT_EQ(q < 0, a < 0) << a << " mod " << b;
    }
    // For a = -7 and b = 2 this is (7 - 1) / 2 = 3, which is |q|. The cast carries the subtraction
    // out in long double.
    const long double whole =
        (std::fabs(static_cast<long double>(a)) - std::fabs(r)) / std::fabs(b);
    // The allowance is absolute for quotients up to 1 and relative above that.
    EXPECT_NEAR(static_cast<double>(whole), std::fabs(q), 1e-9 * std::fmax(1.0, std::fabs(q)));
  }
}

TEST(RoundToStep, EdgesAndSymmetry) {
  // Halves round away from zero: 0.375 / 0.25 = 1.5 goes to 2 steps, or 0.5, and -2.5 goes to -3,
  // where rounding to even would give -2. A step that is zero, negative or NaN returns x
  // unchanged.
  ExpectExact({
      {"rRoundToEps(0.37, 0.25)", rRoundToEps(0.37, 0.25), 0.25},
      {"rRoundToEps(-0.37, 0.25)", rRoundToEps(-0.37, 0.25), -0.25},
      {"rRoundToEps(0.375, 0.25)", rRoundToEps(0.375, 0.25), 0.5},
      {"rRoundToEps(-0.375, 0.25)", rRoundToEps(-0.375, 0.25), -0.5},
      {"rRoundToEps(-2.5, 1)", rRoundToEps(-2.5, 1), -3.0},
      {"rRoundToEps(2.5, 1)", rRoundToEps(2.5, 1), 3.0},
      {"rRoundToEps(1.234, 0)", rRoundToEps(1.234, 0), 1.234},
      {"rRoundToEps(1.234, -1)", rRoundToEps(1.234, -1), 1.234},
      {"rRoundToEps(1.234, NaN)", rRoundToEps(1.234, std::nan("")), 1.234},
      {"rRoundToEps(NaN, 0.5)", rRoundToEps(std::nan(""), 0.5), std::nan("")},
      {"rRoundToEps(1e-300, 1e10)", rRoundToEps(1e-300, 1e10), 0.0},
      // x / eps beyond the largest real: x is its own nearest multiple.
      {"rRoundToEps(1e300, 1e-10)", rRoundToEps(1e300, 1e-10), 1e300},
      {"rRoundToEps(-1e300, 1e-10)", rRoundToEps(-1e300, 1e-10), -1e300},
  });
}

TEST(Intervals, NormalizeAndDistances) {
  double lo = 3, hi = 1;
  // The result is hi - lo as passed in, 1 - 3 = -2, so a negative value tells the caller that the
  // ends were swapped.
  EXPECT_EQ(rIntervalNormalize(&lo, &hi), -2.0);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 3.0);
  // The ends are now in order, so a second call leaves them alone and returns the positive width.
  EXPECT_EQ(rIntervalNormalize(&lo, &hi), 2.0);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 3.0);

  // Distances are signed: negative when the point or second interval lies below the first,
  // positive when above, zero on contact or overlap. The ends may come in either order: for (0, 1)
  // and (3, 2) the gap is 2 - 1 = 1.
  ExpectExact({
      {"point below", rIntervalDistanceFromPoint(-1, 0, 2), -1.0},
      {"point above", rIntervalDistanceFromPoint(5, 2, 0), 3.0},
      {"point inside", rIntervalDistanceFromPoint(1, 2, 0), 0.0},
      {"point on an end", rIntervalDistanceFromPoint(2, 0, 2), 0.0},
      {"second above", rIntervalsDistance(0, 1, 3, 2), 1.0},
      {"second below", rIntervalsDistance(3, 4, 0, 1), -2.0},
      {"reversed below", rIntervalsDistance(4, 3, 1, 0), -2.0},
      {"overlapping", rIntervalsDistance(0, 2, 1, 3), 0.0},
      {"touching", rIntervalsDistance(0, 1, 1, 3), 0.0},
      {"nested", rIntervalsDistance(0, 10, 3, 4), 0.0},
  });
}

struct GapCase {
  double lo1, hi1, lo2, hi2;
  // The first pair is overwritten with the hull of both intervals, the second with the gap between
  // them or, if they overlap, their intersection.
  double hull_lo, hull_hi, second_lo, second_hi;
  bool overlap;
};

TEST(Intervals, GapAndUnion) {
  // [0, 1] and [3, 4] give hull [0, 4] and gap [1, 3]; [0, 2] and [1, 3] give hull [0, 3] and
  // intersection [1, 2]. Touching intervals count as overlapping, with a single point such as [1,
  // 1] as the intersection.
  const std::vector<GapCase> cases = {
      {0, 1, 3, 4, 0, 4, 1, 3, false},  {3, 4, 0, 1, 0, 4, 1, 3, false},
      {1, 0, 4, 3, 0, 4, 1, 3, false},  {0, 2, 1, 3, 0, 3, 1, 2, true},
      {1, 3, 0, 2, 0, 3, 1, 2, true},   {0, 1, 1, 2, 0, 2, 1, 1, true},
      {0, 10, 3, 4, 0, 10, 3, 4, true}, {3, 4, 0, 10, 0, 10, 3, 4, true},
  };
  for (const GapCase& c : cases) {
    // Work on copies: the function writes through all four pointers, and the failure message needs
    // the original ends.
    double lo1 = c.lo1, hi1 = c.hi1, lo2 = c.lo2, hi2 = c.hi2;
    EXPECT_EQ(rIntervalsGapAndUnion(&lo1, &hi1, &lo2, &hi2), c.overlap)
        << c.lo1 << " " << c.hi1 << " " << c.lo2 << " " << c.hi2;
    EXPECT_EQ(lo1, c.hull_lo);
    EXPECT_EQ(hi1, c.hull_hi);
    EXPECT_EQ(lo2, c.second_lo);
    EXPECT_EQ(hi2, c.second_hi);
  }
}

struct AbsCase {
  double lo, hi;
  double want_lo, want_hi;
  // In these cases 1 marks ends given in reverse and 2 marks zero strictly inside the interval;
  // {1, -3} has both, giving 3. Zero on an end sets neither.
  u32 flags;
};

TEST(Intervals, AbsoluteValueRange) {
  const std::vector<AbsCase> cases = {
      {-3, 1, 0, 3, 2}, {1, -3, 0, 3, 3}, {-3, -1, 1, 3, 0}, {-1, -3, 1, 3, 1},
      {1, 3, 1, 3, 0},  {-1, 5, 0, 5, 2}, {-2, 0, 0, 2, 0},  {0, 2, 0, 2, 0},
  };
  for (const AbsCase& c : cases) {
    double lo = c.lo, hi = c.hi;
    u32 flags = 0xFFu;
    // The return value is the absolute value of the first argument, independent of the interval.
    EXPECT_EQ(rIntervalAbsVal(-2, &lo, &hi, &flags), 2.0);
    // For {-2, 0} the lower end must be +0.0; merely negating the old upper end would leave -0.0,
    // which == would accept.
    EXPECT_TRUE(SameBits(lo, c.want_lo)) << c.lo << " " << c.hi << " -> " << lo;
    EXPECT_EQ(hi, c.want_hi) << c.lo << " " << c.hi;
    EXPECT_EQ(flags, c.flags) << c.lo << " " << c.hi;
    // The first call replaced both ends, so they are restored before the run without a flags word.
    lo = c.lo;
    hi = c.hi;
    EXPECT_EQ(rIntervalAbsVal(1.5, &lo, &hi, nullptr), 1.5);
    EXPECT_EQ(hi, c.want_hi);
  }
}

}  // namespace math_special_elementary_safe_arithmetic_test
}  // namespace quor_test
