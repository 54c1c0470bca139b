/*
 * Checks the item-by-item array operations: one-array functions, two-array functions, clipping,
 * remainders, unwrapping, noise, rotation and lagged differences. The one-array functions go
 * through a shared table that binds their constants, so one test compares values with the C
 * library and another probes missing blocks and zero counts for all of its entries. The other
 * tests use small arrays with results worked out by hand, or random arrays against plain loops.
 * Output blocks are often filled with a sentinel first, which shows what a call left unwritten.
 * The random number generator is shared state, so the noise test reseeds it before each run it
 * compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quor/arrays_elementwise.h"
#include "quor/arrays_eval.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "quor/status.h"

namespace arrays_basics_elementwise_test {

// The gap between 1 and the next double; the tolerances below are multiples of it.
constexpr double kEps = std::numeric_limits<double>::epsilon();
// The value has an exact binary form, so an untouched item can be tested with plain equality.
constexpr double kSentinel = -777.25;

// Values lie in [lo, hi), and the same seed repeats the same items, so a failure can be
// reproduced. Two arrays that should differ need different seeds.
std::vector<double> RandomItems(unsigned seed, size_t n, double lo, double hi) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> v(lo, hi);
  std::vector<double> x(n);
  for (double& e : x) e = v(rng);
  return x;
}

// Comparing bytes tells -0.0 from 0.0, which == would call equal. NaNs count as the same whatever
// their bits, since == is false even for a NaN and itself.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// One-array operations with their constants bound, for the checks they share.
struct UnaryCase {
  // More than a label: the tests look at its beginning, where "Modf" selects another error scale
  // and "Clip" another expectation for zero counts. Renaming such an entry changes what is
  // checked.
  std::string name;
  // Called as (count, input, output); the constants are already bound in.
  std::function<StatusCode(u64, const double*, double*)> op;
  std::function<StatusCode(u64, double*)> in_place;
  std::function<double(double)> reference;  // from the C library, independent of the code
  // 0 asks for the exact value, because the allowed distance is then 0 too.
  double tolerance;                         // relative, in units of eps
};

// A new operation added here is at once compared with its reference, matched against its in-place
// form and probed for missing blocks, so it must follow the status rules of the others or be given
// a case of its own in the tests.
std::vector<UnaryCase> UnaryCases() {
  using std::placeholders::_1;
  using std::placeholders::_2;
  using std::placeholders::_3;
  // The placeholders pass on the arguments of the call: for AddConst, op(n, x, out) becomes
  // RArrAddConst(n, x, out, 2.5). Clip takes its mode before the count, so there the bound value
  // stands in front.
  return {
      {"Abs", RArrAbs, RArrIpAbs, [](double x) { return std::fabs(x); }, 0},
      {"InvertSign", RArrInvertSign, RArrIpInvertSign, [](double x) { return -x; }, 0},
      {"AddConst", std::bind(RArrAddConst, _1, _2, _3, 2.5), std::bind(RArrIpAddConst, _1, _2, 2.5),
       [](double x) { return x + 2.5; }, 0},
      {"MulConst", std::bind(RArrMulConst, _1, _2, _3, -3.0),
       std::bind(RArrIpMulConst, _1, _2, -3.0), [](double x) { return x * -3.0; }, 0},
      {"PowerI 5", std::bind(RArrPowerI, _1, _2, _3, 5), std::bind(RArrIpPowerI, _1, _2, 5),
       [](double x) { return std::pow(x, 5.0); }, 8},
      {"PowerI -3", std::bind(RArrPowerI, _1, _2, _3, -3), std::bind(RArrIpPowerI, _1, _2, -3),
       [](double x) { return std::pow(x, -3.0); }, 8},
      {"Square", RArrSquare, RArrIpSquare, [](double x) { return x * x; }, 0},
      {"AbsPowerI 3", std::bind(RArrAbsPowerI, _1, _2, _3, 3),
       std::bind(RArrIpAbsPowerI, _1, _2, 3), [](double x) { return std::pow(std::fabs(x), 3.0); },
       8},
      {"SignedPowerI 2", std::bind(RArrSignedPowerI, _1, _2, _3, 2),
       std::bind(RArrIpSignedPowerI, _1, _2, 2), [](double x) { return x * std::fabs(x); }, 0},
      {"SignedPowerI -1", std::bind(RArrSignedPowerI, _1, _2, _3, -1),
       std::bind(RArrIpSignedPowerI, _1, _2, -1),
       [](double x) { return std::copysign(1.0 / std::fabs(x), x); }, 1},
      {"SignedSquare", RArrSignedSquare, RArrIpSignedSquare,
       [](double x) { return x * std::fabs(x); }, 0},
      // Through exp(p ln|x|): the error grows with |p ln|x||, below 40 here.
      {"AbsPower 2.5", std::bind(RArrAbsPower, _1, _2, _3, 2.5),
       std::bind(RArrIpAbsPower, _1, _2, 2.5), [](double x) { return std::pow(std::fabs(x), 2.5); },
       64},
      {"SignedPower 0.3", std::bind(RArrSignedPower, _1, _2, _3, 0.3),
       std::bind(RArrIpSignedPower, _1, _2, 0.3),
       [](double x) { return std::copysign(std::pow(std::fabs(x), 0.3), x); }, 64},
      // c frac(x/c) against the exact remainder: off by a rounding of x / c, relative to |x|.
      {"Modf 0.7", std::bind(RArrModf, _1, _2, _3, 0.7), std::bind(RArrIpModf, _1, _2, 0.7),
       [](double x) { return std::fmod(x, 0.7); }, 4},
      {"Clip mode 4", std::bind(RArrClip, 4u, _1, _2, _3, 3.0),
       std::bind(RArrIpClip, 4u, _1, _2, 3.0),
       [](double x) { return std::fmin(std::fmax(x, -3.0), 3.0); }, 0},
  };
}

TEST(Elementwise, UnaryOperationsAgreeWithTheCLibrary) {
  const std::vector<double> x = RandomItems(7, 257, -9.0, 9.0);
  for (const UnaryCase& c : UnaryCases()) {
    SCOPED_TRACE(c.name);
    // The sentinel makes an item the operation forgot differ from its reference.
    std::vector<double> out(x.size(), kSentinel);
    ASSERT_EQ(c.op(x.size(), x.data(), out.data()), ZQ_OK);
    for (size_t i = 0; i < x.size(); ++i) {
      const double want = c.reference(x[i]);
      // A remainder can be tiny while its error follows the size of x. For x = 7.01 and c = 0.7
      // the result is about 0.01, but the error comes from rounding a quotient near 10, so the
      // bound has to grow with 7.01.
      const double scale = c.name.rfind("Modf", 0) == 0 ? std::fabs(x[i]) : std::fabs(want);
      EXPECT_NEAR(out[i], want, c.tolerance * kEps * scale) << "x = " << x[i];
    }
    // The in-place form is the same operation, bit for bit.
    std::vector<double> a = x;
    ASSERT_EQ(c.in_place(a.size(), a.data()), ZQ_OK);
    // Compared with out and not with the reference, so the two forms must agree exactly even where
    // a tolerance is granted above.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(SameBits(a[i], out[i])) << i;
  }
}

// The order of the checks is part of the contract: for the operations other than clipping, blocks
// are tested before the count, so a null block is an error even with nothing to do.
TEST(Elementwise, UnaryOperationsTestBothBlocksEvenForNoItems) {
  double x[] = {1, 2};
  for (const UnaryCase& c : UnaryCases()) {
    SCOPED_TRACE(c.name);
    double out[] = {kSentinel, kSentinel};
    if (c.name.rfind("Clip", 0) == 0) {
      // Clipping answers a zero count before it looks at the blocks.
      EXPECT_EQ(c.op(0, nullptr, nullptr), ZQ_OK);
      EXPECT_EQ(c.in_place(0, nullptr), ZQ_OK);
    } else {
      EXPECT_EQ(c.op(0, nullptr, out), ZQ_MISSING_INPUT);
      EXPECT_EQ(c.op(0, x, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
      // With both blocks missing, the input is the one reported.
      EXPECT_EQ(c.op(0, nullptr, nullptr), ZQ_MISSING_INPUT);
      EXPECT_EQ(c.in_place(0, nullptr), ZQ_MISSING_INPUT);
      EXPECT_EQ(c.op(0, x, out), ZQ_OK);
    }
    // With items to work on, clipping reports missing blocks like the rest.
    EXPECT_EQ(c.op(2, nullptr, out), ZQ_MISSING_INPUT);
    EXPECT_EQ(c.op(2, x, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
    // Neither the refusals nor the call with a zero count may write to the block.
    EXPECT_EQ(out[0], kSentinel);
    EXPECT_EQ(out[1], kSentinel);
  }
}

// The noise is one normal draw per item, in index order: from one seed, the items get exactly
// the values the sampler gives when called n times after the same seed. Code 41 of the
// evaluation by operation code is the same operation.
TEST(Elementwise, NoiseIsOneNormalDrawPerItemInIndexOrder) {
  const std::vector<double> src = RandomItems(7, 9, -4, 4);
  const double sigma = 0.25;
  // The expected items use up draws from the same generator as the functions under test, so the
  // seed is set again before every run below; without that, a run would go on from where the last
  // one stopped.
  ZqSetRandomSeed(20261213);
  std::vector<double> expected(src.size());
  // One draw per item from the first to the last. A function that drew in another order or drew
  // extra values would give different items from the same seed.
  for (size_t i = 0; i < src.size(); ++i) expected[i] = src[i] + pRgNormal(0.0, sigma);

  std::vector<double> dst(src.size(), kSentinel);
  ZqSetRandomSeed(20261213);
  ASSERT_EQ(RArrAddNoise(src.size(), src.data(), dst.data(), sigma), ZQ_OK);
  EXPECT_EQ(dst, expected);

  std::vector<double> a = src;
  ZqSetRandomSeed(20261213);
  ASSERT_EQ(RArrIpAddNoise(a.size(), a.data(), sigma), ZQ_OK);
  EXPECT_EQ(a, expected);

  std::vector<double> by_code(src.size(), kSentinel);
  ZqSetRandomSeed(20261213);
  ASSERT_EQ(RArrEval(src.size(), src.data(), by_code.data(), EVAL_ADD_NOISE, sigma), ZQ_OK);
  EXPECT_EQ(by_code, expected);

  // A deviation of 0 adds exact zeros; missing blocks are refused before anything is drawn.
  ASSERT_EQ(RArrAddNoise(src.size(), src.data(), dst.data(), 0.0), ZQ_OK);
  // No reseeding is needed for this comparison, since the noise is zero whatever is drawn.
  EXPECT_EQ(dst, src);
  EXPECT_EQ(RArrAddNoise(3, nullptr, dst.data(), 1.0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrAddNoise(3, src.data(), nullptr, 1.0), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Elementwise, SignsZerosAndSaturation) {
  // Covers a negative item, the negative zero, a positive item and a NaN, which must come through
  // as NaN.
  const double x[] = {-2, -0.0, 3, std::nan("")};
  double out[4];
  ASSERT_EQ(RArrAbs(4, x, out), ZQ_OK);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_TRUE(std::signbit(out[1]));  // -0.0 is not below zero
  EXPECT_EQ(out[2], 3.0);
  EXPECT_TRUE(std::isnan(out[3]));

  const double zero_two[] = {0.0, 2.0, -2.0};
  // The C library would give infinity for 0 to the power -2; here the answer is NaN. The other
  // items are 1 / 4 for either sign.
  ASSERT_EQ(RArrPowerI(3, zero_two, out, -2), ZQ_OK);
  EXPECT_TRUE(std::isnan(out[0]));  // 0 to a negative power
  EXPECT_EQ(out[1], 0.25);
  EXPECT_EQ(out[2], 0.25);
  // Three ways to treat the sign follow: PowerI keeps it for odd powers, so -2 cubed is -8;
  // AbsPowerI drops it and gives 8; SignedPowerI puts it back even for an even power, so -2 with
  // power 2 gives -4.
  ASSERT_EQ(RArrPowerI(3, zero_two, out, 3), ZQ_OK);
  EXPECT_EQ(out[2], -8.0);
  ASSERT_EQ(RArrPowerI(3, zero_two, out, 0), ZQ_OK);
  // 0 to the power 0 counts as 1.
  EXPECT_EQ(out[0], 1.0);
  ASSERT_EQ(RArrAbsPowerI(3, zero_two, out, 3), ZQ_OK);
  EXPECT_EQ(out[2], 8.0);
  ASSERT_EQ(RArrSignedPowerI(3, zero_two, out, 2), ZQ_OK);
  EXPECT_EQ(out[2], -4.0);

  // |x|^p through the logarithm: 1 when 1 + p is 1, saturated outside the range of exp.
  const double wide[] = {1e300, 1e-300, -5.0};
  // 1e-17 is lost when added to 1, which triggers the shortcut. The first item shows it: 1e-17 *
  // ln(1e300) is about 6.9e-15, large enough for the exponential to differ from 1.
  ASSERT_EQ(RArrAbsPower(3, wide, out, 1e-17), ZQ_OK);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[2], 1.0);
  // The true squares are 1e600 and 1e-600, both outside the range of a double. The results stop at
  // the named limits instead of becoming infinity and 0.
  ASSERT_EQ(RArrAbsPower(3, wide, out, 2.0), ZQ_OK);
  EXPECT_EQ(out[0], ___MaxReal);
  EXPECT_EQ(out[1], ___MinReal);
  EXPECT_NEAR(out[2], 25.0, 1e-13);
  ASSERT_EQ(RArrSignedPower(3, wide, out, 3.0), ZQ_OK);
  EXPECT_NEAR(out[2], -125.0, 1e-12);
}

TEST(Elementwise, Remainders) {
  const double x[] = {5, -5};
  double out[2];
  // The remainder has the sign of x, as with fmod: 5 gives 1 and -5 gives -1.
  ASSERT_EQ(RArrModf(2, x, out, 2), ZQ_OK);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], -1.0);
  const double y[] = {1.5, 0.5, -1.5, 3.0};
  double signed_out[4];
  // A remainder of half the period or more moves down by one period: 1.5 becomes -0.5, and 3.0
  // leaves 1, exactly half of 2, which becomes -1. 0.5 is below half and stays.
  ASSERT_EQ(RArrSignedModf(4, y, signed_out, 2), ZQ_OK);
  EXPECT_EQ(signed_out[0], -0.5);
  EXPECT_EQ(signed_out[1], 0.5);
  EXPECT_EQ(signed_out[2], -1.5);  // negative remainders are not moved
  EXPECT_EQ(signed_out[3], -1.0);
  // c frac(x / c) can round up to c itself; the remainder is then 0.
  const double just_below[] = {std::nextafter(0.3, 0.0)};
  // The quotient is just under 3, where rounding can push the result onto the period. The two
  // bounds check that the result stays in [0, 0.1).
  ASSERT_EQ(RArrModf(1, just_below, out, 0.1), ZQ_OK);
  EXPECT_LT(out[0], 0.1);
  EXPECT_GE(out[0], 0.0);
}

TEST(Elementwise, UnwrapRemovesWholePeriods) {
  const double x[] = {0, 9, 18, 7};
  double out[4];
  // Each step is brought to its shortest equivalent by whole periods of 10: 0 to 9 and 9 to 18 are
  // +9 and become -1, and 18 to 7 is -11 and also becomes -1, so the items fall by 1 each.
  ASSERT_EQ(RArrInversSignedModf(4, x, out, 10), ZQ_OK);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], -1.0);
  EXPECT_EQ(out[2], -2.0);
  EXPECT_EQ(out[3], -3.0);
  // Differences of exactly half a period go down, as a step of -c/2 stays.
  const double halves[] = {0, 5, 0, -5};
  // The step from 0 to 5 is +5 and turns into -5; the next two are already -5 and stay, which
  // gives -5, -10 and -15.
  ASSERT_EQ(RArrInversSignedModf(4, halves, out, 10), ZQ_OK);
  EXPECT_EQ(out[1], -5.0);
  EXPECT_EQ(out[2], -10.0);
  EXPECT_EQ(out[3], -15.0);
}

TEST(Elementwise, UnwrapRestoresAWrappedWalk) {
  // A walk with steps below half a period, wrapped into [-pi, pi), comes back up to one
  // constant multiple of the period, in place as well.
  const double period = 2 * M_PI;
  std::mt19937_64 rng(3);
  // Steps within 0.45 of a period leave one possible reading of each wrapped step. From half a
  // period on, the walk could not be told from its mirror step and would not be restored.
  std::uniform_real_distribution<double> step(-0.45 * period, 0.45 * period);
  std::vector<double> walk(500), wrapped(500);
  walk[0] = 1.0;
  for (size_t i = 1; i < walk.size(); ++i) walk[i] = walk[i - 1] + step(rng);
  // Subtracts the nearest whole number of periods: a walk value of 4 gives floor(4 / 6.283 + 0.5)
  // = 1 and wraps to about -2.283.
  for (size_t i = 0; i < walk.size(); ++i)
    wrapped[i] = walk[i] - period * std::floor(walk[i] / period + 0.5);
  std::vector<double> out(walk.size());
  ASSERT_EQ(RArrInversSignedModf(out.size(), wrapped.data(), out.data(), period), ZQ_OK);
  // Taken from the first item, so the loop tests that the distance between the two walks never
  // changes, whatever it is.
  const double offset = out[0] - walk[0];
  for (size_t i = 0; i < walk.size(); ++i) EXPECT_NEAR(out[i] - walk[i], offset, 1e-9) << i;
  // Overwrites wrapped, so it has to come after the separate output was made from it.
  ASSERT_EQ(RArrIpInversSignedModf(wrapped.size(), wrapped.data(), period), ZQ_OK);
  for (size_t i = 0; i < walk.size(); ++i) EXPECT_EQ(wrapped[i], out[i]) << i;
}

TEST(Elementwise, UnwrapRefusesWhatWouldNeverEnd) {
  const double x[] = {0, 9, 18, 7};
  double out[] = {kSentinel, kSentinel, kSentinel, kSentinel};
  // The missing input is reported with another status here than in the other one-array operations.
  EXPECT_EQ(RArrInversSignedModf(4, nullptr, out, 10), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(RArrInversSignedModf(4, x, nullptr, 10), ZQ_MISSING_OUTPUT_BUFFER);
  // Zero, negative, infinite and NaN periods are all refused.
  for (double period : {0.0, -10.0, HUGE_VAL, std::nan("")})
    EXPECT_EQ(RArrInversSignedModf(4, x, out, period), ZQ_ILLEGAL_ARGUMENT) << period;
  EXPECT_EQ(RArrInversSignedModf(0, x, out, 0.0), ZQ_OK);  // no items: nothing to refuse
  const double infinite[] = {0, 9, HUGE_VAL, 7};
  EXPECT_EQ(RArrInversSignedModf(4, infinite, out, 10), ZQ_ILLEGAL_ARGUMENT);
  // Both items are finite, but their difference of 2e308 is beyond the largest double, about
  // 1.8e308, so the step itself is infinite.
  const double overflowing[] = {-1e308, 1e308, 0, 0};
  EXPECT_EQ(RArrInversSignedModf(4, overflowing, out, 10), ZQ_ILLEGAL_ARGUMENT);
  // Item and period are finite, yet 1e300 / 1e-300 is not, so the number of periods cannot be
  // counted.
  const double too_many_periods[] = {0, 1e300, 0, 0};
  EXPECT_EQ(RArrInversSignedModf(4, too_many_periods, out, 1e-300), ZQ_ILLEGAL_ARGUMENT);
  // Also proves that the input is checked before the first write: the infinite item sits at index
  // 2, and even out[0] is untouched.
  for (double v : out) EXPECT_EQ(v, kSentinel);
  // A jump of 1e300 periods is counted at once, not period by period.
  ASSERT_EQ(RArrInversSignedModf(4, too_many_periods, out, 1.0), ZQ_OK);
  // 1e300 is a whole number, so with period 1 the jump up and the jump back both shrink to
  // nothing.
  for (double v : out) EXPECT_EQ(v, 0.0);
  // A NaN passes and leaves the item after it as it is.
  const double gap[] = {0, std::nan(""), 12, 21};
  ASSERT_EQ(RArrInversSignedModf(4, gap, out, 10), ZQ_OK);
  EXPECT_TRUE(std::isnan(out[1]));
  // 12 has no usable neighbour before it and is kept; unwrapping then goes on from there, and the
  // step of +9 to 21 becomes -1, giving 11.
  EXPECT_EQ(out[2], 12.0);
  EXPECT_EQ(out[3], 11.0);
}

TEST(Elementwise, ClipModes) {
  const double x[] = {-3, -0.5, 0.5, 2};
  struct Case {
    u32 mode;
    double want[4];
  };
  // The rows are worked out for c = 1. In mode 1, -3 gives -3 - 1 = -4 and 2 gives 0; in mode 5,
  // -3 moves toward zero by 1 to -2 and 0.5 vanishes. The formulas are those of codes 10 to 15 in
  // array_eval_test.cpp.
  const Case cases[] = {
      {0, {-3, -0.5, 0.5, 1}},   // upper cap
      {1, {-4, -1.5, -0.5, 0}},  // the part below c, from c
      {2, {1, 1, 1, 2}},         // lower cap
      {3, {0, 0, 0, 1}},         // the excess over c
      {4, {-1, -0.5, 0.5, 1}},   // the band [-c, c]
      {5, {-2, 0, 0, 1}},        // soft threshold
  };
  for (const Case& c : cases) {
    double out[4];
    ASSERT_EQ(RArrClip(c.mode, 4, x, out, 1.0), ZQ_OK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.want[i]) << "mode " << c.mode << " item " << i;
    // Copied anew for each mode, because the in-place form overwrites its items.
    double a[4] = {x[0], x[1], x[2], x[3]};
    ASSERT_EQ(RArrIpClip(c.mode, 4, a, 1.0), ZQ_OK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], c.want[i]) << "mode " << c.mode << " item " << i;
  }
  double out[] = {kSentinel, kSentinel, kSentinel, kSentinel};
  // An unknown mode is not an error: the call answers ZQ_OK and writes nothing, so the caller
  // cannot tell from the status. Missing blocks are still reported for it.
  EXPECT_EQ(RArrClip(9, 4, x, out, 1.0), ZQ_OK);
  for (double v : out) EXPECT_EQ(v, kSentinel);
  EXPECT_EQ(RArrClip(9, 4, nullptr, out, 1.0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrClip(9, 4, x, nullptr, 1.0), ZQ_MISSING_OUTPUT_BUFFER);
  // A NaN item is never above c: caps keep it, the soft threshold and the excess zero it.
  const double nan[] = {std::nan("")};
  EXPECT_EQ(RArrClip(0, 1, nan, out, 1.0), ZQ_OK);
  EXPECT_TRUE(std::isnan(out[0]));
  EXPECT_EQ(RArrClip(5, 1, nan, out, 1.0), ZQ_OK);
  EXPECT_EQ(out[0], 0.0);
}

TEST(Elementwise, TwoArraysAgreeWithPlainLoops) {
  // Different seeds keep the arrays apart, so swapped operands would show in the subtraction and
  // the division.
  const std::vector<double> a = RandomItems(11, 129, -5, 5), b = RandomItems(12, 129, -5, 5);
  const u64 n = a.size();
  std::vector<double> out(n);
  ASSERT_EQ(RArrAdd(n, a.data(), b.data(), out.data()), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] + b[i]);
  ASSERT_EQ(RArrSub(n, a.data(), b.data(), out.data()), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] - b[i]);
  ASSERT_EQ(RArrMul(n, a.data(), b.data(), out.data()), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] * b[i]);
  ASSERT_EQ(RArrDiv(n, a.data(), b.data(), out.data()), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(out[i], a[i] / b[i]);
  ASSERT_EQ(RArrLinCombi(n, a.data(), 0.5, b.data(), -2.0, out.data()), ZQ_OK);
  // Scaling by 0.5 and 2 is exact in binary, so only the final subtraction rounds and exact
  // equality is a fair demand.
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(out[i], 0.5 * a[i] - 2.0 * b[i]);

  // The accumulating forms leave x alone; c = 1 and c = 2 differ only by the factor.
  std::vector<double> x = a, y1 = b, y2 = b;
  // y is read as well as written: it holds the running result, and the first array is what gets
  // added.
  ASSERT_EQ(RArrAdd2(n, x.data(), y1.data(), 1.0), ZQ_OK);
  ASSERT_EQ(RArrAdd2(n, x.data(), y2.data(), 2.0), ZQ_OK);
  for (u64 i = 0; i < n; ++i) {
    EXPECT_EQ(y1[i], b[i] + a[i]);
    EXPECT_EQ(y2[i], b[i] + 2.0 * a[i]);
  }
  // Restored before the next operation, which would otherwise start from the sums.
  y1 = b;
  y2 = b;
  ASSERT_EQ(RArrSub2(n, x.data(), y1.data(), 1.0), ZQ_OK);
  ASSERT_EQ(RArrSub2(n, x.data(), y2.data(), 3.0), ZQ_OK);
  for (u64 i = 0; i < n; ++i) {
    EXPECT_EQ(y1[i], b[i] - a[i]);
    // Multiplying by 3 can round, unlike multiplying by 2. Equality therefore also needs the
    // function and this loop to round the product and the difference in the same way.
    EXPECT_EQ(y2[i], b[i] - 3.0 * a[i]);
  }
  y1 = b;
  ASSERT_EQ(RArrMul2(n, x.data(), y1.data()), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(y1[i], b[i] * a[i]);
  y1 = b;
  ASSERT_EQ(RArrDiv2(n, x.data(), y1.data()), ZQ_OK);
  for (u64 i = 0; i < n; ++i) EXPECT_EQ(y1[i], b[i] / a[i]);
  // Checks in one place that none of the accumulating calls above wrote to their first array.
  EXPECT_EQ(x, a);
}

TEST(Elementwise, TwoArrayStatusesAndZeroDivisors) {
  const double ones[] = {1, 1}, divisors[] = {0, 2};
  double out[] = {kSentinel, kSentinel};
  // Division by zero is marked with NaN, not with infinity.
  ASSERT_EQ(RArrDiv(2, ones, divisors, out), ZQ_OK);
  EXPECT_TRUE(std::isnan(out[0]));
  EXPECT_EQ(out[1], 0.5);
  double y[] = {3, 3};
  // The first array is the divisor: y becomes 3 / 0, marked NaN, and 3 / 2 = 1.5.
  ASSERT_EQ(RArrDiv2(2, divisors, y), ZQ_OK);
  EXPECT_TRUE(std::isnan(y[0]));
  EXPECT_EQ(y[1], 1.5);

  using Zip = StatusCode (*)(u64, const double*, const double*, double*);
  for (Zip op : {Zip(RArrAdd), Zip(RArrSub), Zip(RArrMul), Zip(RArrDiv)}) {
    // Unlike most of the one-array functions above, these answer a zero count before they look at
    // the blocks.
    EXPECT_EQ(op(0, nullptr, nullptr, nullptr), ZQ_OK);
    EXPECT_EQ(op(2, nullptr, ones, out), ZQ_MISSING_INPUT);
    EXPECT_EQ(op(2, ones, nullptr, out), ZQ_MISSING_INPUT);
    EXPECT_EQ(op(2, ones, ones, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  }
  EXPECT_EQ(RArrLinCombi(2, ones, 1, nullptr, 1, out), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrLinCombi(2, ones, 1, ones, 1, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrAdd2(0, nullptr, nullptr, 2), ZQ_OK);
  EXPECT_EQ(RArrAdd2(2, nullptr, y, 2), ZQ_MISSING_INPUT);
  // Although y is also read, a missing y is reported as a missing output.
  EXPECT_EQ(RArrSub2(2, ones, nullptr, 2), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrMul2(2, nullptr, y), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrDiv2(2, ones, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Elementwise, RowVectorTimesColumnMajorMatrix) {
  const double m[] = {1, 2, 3, 4}, v[] = {1, 1};
  double out[] = {kSentinel, kSentinel};
  // The vector meets each column: 1 + 2 = 3 and 3 + 4 = 7. Reading the matrix by rows would give 4
  // and 6.
  ASSERT_EQ(RArrByRMat(m, 2, 2, v, out), ZQ_OK);
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(out[1], 7.0);

  // Unequal sizes catch a mix-up of rows and columns, which a square matrix could hide.
  const u32 rows = 7, cols = 5;
  const std::vector<double> matrix = RandomItems(21, rows * cols, -1, 1);
  const std::vector<double> vector = RandomItems(22, rows, -1, 1);
  std::vector<double> product(cols);
  ASSERT_EQ(RArrByRMat(matrix.data(), rows, cols, vector.data(), product.data()), ZQ_OK);
  for (u32 j = 0; j < cols; ++j) {
    // Summed in long double, which is at least as precise as double, to serve as the reference;
    // the bound allows for the rounding of seven products below 1 in size.
    long double s = 0;
    for (u32 i = 0; i < rows; ++i) s += (long double)vector[i] * matrix[j * rows + i];
    EXPECT_NEAR(product[j], static_cast<double>(s), 8 * kEps);
  }
  EXPECT_EQ(RArrByRMat(nullptr, 2, 2, v, out), ZQ_MISSING_INPUT);
  // A matrix without rows or columns counts as missing input and is not accepted as an empty job.
  EXPECT_EQ(RArrByRMat(m, 0, 2, v, out), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrByRMat(m, 2, 0, v, out), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrByRMat(m, 2, 2, nullptr, out), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrByRMat(m, 2, 2, v, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(Elementwise, PlaneRotation) {
  double x[] = {1}, y[] = {2};
  // The pair (x, y) becomes (c x + s y, c y - s x), so cosine 0 and sine 1 turn (1, 2) into (2,
  // -1).
  RArrPlaneRotation(1, x, y, 0, 1);
  EXPECT_EQ(x[0], 2.0);
  EXPECT_EQ(y[0], -1.0);
  // The function gives no status, so the check is that the array that was passed keeps its value.
  RArrPlaneRotation(1, nullptr, y, 0, 1);  // nothing to rotate, and no crash
  RArrPlaneRotation(1, x, nullptr, 0, 1);
  EXPECT_EQ(x[0], 2.0);
  EXPECT_EQ(y[0], -1.0);

  // A rotation keeps every pair's length, and its inverse brings the pairs back.
  const std::vector<double> u = RandomItems(31, 64, -3, 3), v = RandomItems(32, 64, -3, 3);
  std::vector<double> p = u, q = v;
  const double c = std::cos(0.7), s = std::sin(0.7);
  RArrPlaneRotation(p.size(), p.data(), q.data(), c, s);
  for (size_t i = 0; i < u.size(); ++i) {
    EXPECT_NEAR(std::hypot(p[i], q[i]), std::hypot(u[i], v[i]), 1e-14);
    EXPECT_NEAR(p[i], c * u[i] + s * v[i], 1e-15);
  }
  // The inverse rotation has the same cosine and the opposite sine. It works on the rotated arrays
  // in place, so the comparison with u and v covers both rotations.
  RArrPlaneRotation(p.size(), p.data(), q.data(), c, -s);
  for (size_t i = 0; i < u.size(); ++i) {
    EXPECT_NEAR(p[i], u[i], 1e-14);
    EXPECT_NEAR(q[i], v[i], 1e-14);
  }
}

TEST(Elementwise, SelfDifferences) {
  const double x[] = {1, 4, 9, 16};
  double out[] = {kSentinel, kSentinel, kSentinel, kSentinel};
  // Item i becomes x[i] - x[i + 2]: 1 - 9 = -8 and 4 - 16 = -12. The last two items have no
  // partner and are not written.
  ASSERT_EQ(RArrSelfDiff(4, x, out, 2), ZQ_OK);
  EXPECT_EQ(out[0], -8.0);
  EXPECT_EQ(out[1], -12.0);
  EXPECT_EQ(out[2], kSentinel);
  EXPECT_EQ(out[3], kSentinel);
  double back[] = {kSentinel, kSentinel, kSentinel, kSentinel};
  // A negative lag looks back, so item 1 is 4 - 1 = 3 and item 0 is the one without a partner.
  ASSERT_EQ(RArrSelfDiff(4, x, back, -1), ZQ_OK);
  EXPECT_EQ(back[0], kSentinel);
  EXPECT_EQ(back[1], 3.0);
  EXPECT_EQ(back[2], 5.0);
  EXPECT_EQ(back[3], 7.0);
  // In place, both directions read ahead of what they write.
  double a[] = {1, 4, 9, 16};
  // Each item must be written before its upper neighbour changes. Going down from the end, a[2]
  // would become -7 first and a[1] would then come out as 4 + 7 = 11 and not as 4 - 9 = -5.
  ASSERT_EQ(RArrSelfDiff(4, a, a, 1), ZQ_OK);
  EXPECT_EQ(a[0], -3.0);
  EXPECT_EQ(a[1], -5.0);
  EXPECT_EQ(a[2], -7.0);
  EXPECT_EQ(a[3], 16.0);
  double b[] = {1, 4, 9, 16};
  // Items 2 and 3 become 9 - 1 = 8 and 16 - 4 = 12, while the first two keep their input values.
  ASSERT_EQ(RArrSelfDiff(4, b, b, -2), ZQ_OK);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 4.0);
  EXPECT_EQ(b[2], 8.0);
  EXPECT_EQ(b[3], 12.0);
  // With lag 0 each item is its own partner, so the whole block is written, with zeros.
  ASSERT_EQ(RArrSelfDiff(4, x, out, 0), ZQ_OK);
  for (double v : out) EXPECT_EQ(v, 0.0);
  double untouched[] = {kSentinel, kSentinel, kSentinel, kSentinel};
  // A lag as long as the array leaves no pairs, which is a success without any write.
  EXPECT_EQ(RArrSelfDiff(4, x, untouched, 4), ZQ_OK);
  // The smallest i64 has no positive counterpart, so the lag cannot simply be negated to get its
  // length; the call must still end as one without pairs.
  EXPECT_EQ(RArrSelfDiff(4, x, untouched, std::numeric_limits<i64>::min()), ZQ_OK);
  for (double v : untouched) EXPECT_EQ(v, kSentinel);
  EXPECT_EQ(RArrSelfDiff(4, nullptr, out, 1), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSelfDiff(4, x, nullptr, 1), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace arrays_basics_elementwise_test
