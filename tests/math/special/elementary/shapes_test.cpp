// Peaks, soft steps, tapers and soft thresholds: against the high-precision values of
// tests/fixtures/special/shapes.txt (gen_shapes.py, mpmath at 50 digits), each within
// max(1e-14, 4 eps kappa) relative, and at the values their definitions fix exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/reals.h"
#include "quor/special_shapes.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_shapes_test {

using Arguments = std::vector<double>;
using Evaluate = std::function<double(const Arguments&)>;

// Pairs each function name used in the reference table with an adapter that unpacks the row's
// arguments by position. The adapters index the vector without a bounds check, so a row must hold
// at least as many arguments as its adapter reads, in the order of the function's own parameters.
// A function added to the table needs an entry here, otherwise its row stops the reference test.
const std::map<std::string, Evaluate>& Shapes() {
  // Built once on first use and returned by reference, so that the iterators from separate calls
  // to Shapes() belong to the same map and can be compared.
  static const std::map<std::string, Evaluate> shapes = {
      {"rLorentzianPeak0", [](const Arguments& a) { return rLorentzianPeak0(a[0]); }},
      {"rLorentzianPeak",
       [](const Arguments& a) { return rLorentzianPeak(a[0], a[1], a[2], a[3]); }},
      {"rLorentzianPeakArea", [](const Arguments& a) { return rLorentzianPeakArea(a[0], a[1]); }},
      {"rBiLorentzianPeak",
       [](const Arguments& a) { return rBiLorentzianPeak(a[0], a[1], a[2], a[3]); }},
      {"rBumpReledgeL", [](const Arguments& a) { return rBumpReledgeL(a[0], a[1], a[2]); }},
      {"rBumpReledgeG", [](const Arguments& a) { return rBumpReledgeG(a[0], a[1], a[2], a[3]); }},
      {"rSoftEdgedRectL",
       [](const Arguments& a) { return rSoftEdgedRectL(a[0], a[1], a[2], a[3], a[4]); }},
      {"rSoftEdgedRectG",
       [](const Arguments& a) { return rSoftEdgedRectG(a[0], a[1], a[2], a[3], a[4], a[5]); }},
      {"rBumpL", [](const Arguments& a) { return rBumpL(a[0], a[1], a[2]); }},
      {"rBumpG", [](const Arguments& a) { return rBumpG(a[0], a[1], a[2], a[3]); }},
      {"rSoftStepUpL", [](const Arguments& a) { return rSoftStepUpL(a[0], a[1]); }},
      {"rSoftStepUpG", [](const Arguments& a) { return rSoftStepUpG(a[0], a[1], a[2]); }},
      {"rSoftStepDownL", [](const Arguments& a) { return rSoftStepDownL(a[0], a[1]); }},
      {"rSoftStepDownG", [](const Arguments& a) { return rSoftStepDownG(a[0], a[1]); }},
      {"rSmoothLoBoundTaper",
       [](const Arguments& a) { return rSmoothLoBoundTaper(a[0], a[1], a[2]); }},
      {"rSmoothHiBoundTaper",
       [](const Arguments& a) { return rSmoothHiBoundTaper(a[0], a[1], a[2]); }},
      {"rSmoothHiAndLoBoundsTaper",
       [](const Arguments& a) { return rSmoothHiAndLoBoundsTaper(a[0], a[1], a[2], a[3]); }},
      {"rSmoothIntervalTaper",
       [](const Arguments& a) { return rSmoothIntervalTaper(a[0], a[1], a[2], a[3]); }},
      {"rThresholdL", [](const Arguments& a) { return rThresholdL(a[0], a[1], a[2], a[3], a[4]); }},
      {"rThresholdG",
       [](const Arguments& a) { return rThresholdG(a[0], a[1], a[2], a[3], a[4], a[5]); }},
      {"rThresholdRelL", [](const Arguments& a) { return rThresholdRelL(a[0], a[1], a[2]); }},
      {"rThresholdRelG", [](const Arguments& a) { return rThresholdRelG(a[0], a[1], a[2], a[3]); }},
  };
  return shapes;
}

TEST(ShapesReference, EveryCaseWithinItsConditionedTolerance) {
  for (const ReferenceRow& row : ReadReferenceTable("shapes.txt")) {
    const auto shape = Shapes().find(row.function);
    // ASSERT leaves the test body on an unknown name, so the end iterator is never dereferenced
    // below; the remaining rows are then not checked.
    ASSERT_NE(shape, Shapes().end()) << "no function " << row.function;
    // The tolerance is chosen per row. With eps = 2.2e-16, 4 eps kappa overtakes the 1e-14 floor
    // once kappa passes about 11, so only ill-conditioned points get more room.
    EXPECT_TRUE(AgreesWithReference(shape->second(row.arguments), row,
                                    ConditionedTolerance(row.condition)));
  }
}

// Values the definitions fix. ulps 0: the arithmetic is exact; otherwise the value passes
// through a rounded quotient or exponential, and may be off by that many units in the last place.
struct ExactCase {
  // Names the row in the failure message, which is needed because every failure is reported from
  // the shared loop in ExpectCases.
  const char* what;
  // Already computed when the table is built, so all the calls of a table run before its first
  // comparison.
  double got;
  double want;
  int ulps;
};

// Distance in units of eps |b|, where b is the wanted value. This equals the spacing of doubles
// just above b when b is a power of two, such as 0.5 or 0.0625. For 0.95 the unit is 2.1e-16
// against a spacing of 1.1e-16, so a limit of 1 still admits just one neighbouring double.
double UlpsApart(double a, double b) {
  // Settles equal zeros and equal infinities, which would otherwise give NaN. A nonzero a against
  // b = 0 goes on to a division by zero and comes out infinite, which fails any limit.
  if (a == b) return 0;
  return std::fabs(a - b) / (std::numeric_limits<double>::epsilon() * std::fabs(b));
}

// Uses EXPECT throughout, so one wrong value does not hide the rows after it.
void ExpectCases(const std::vector<ExactCase>& cases) {
  for (const ExactCase& c : cases) {
    // A NaN result fails on either path, since it compares neither equal nor less than or equal; a
    // zero of either sign matches 0.
    if (c.ulps == 0)
      EXPECT_EQ(c.got, c.want) << c.what;
    else
      EXPECT_LE(UlpsApart(c.got, c.want), c.ulps) << c.what << " = " << c.got;
  }
}

const double kPi = 3.14159265358979323846;

// The area function belongs to the peak: the peak integrated over the whole axis gives it. Through
// x = x0 + (w/2) tan t a peak of full width w at half height has the constant t-integrand a w/2
// on (-pi/2, pi/2); with any other width convention it would not integrate to the area.
TEST(ShapeEdges, PeakAreaIsTheIntegralOfThePeak) {
  // An ordinary peak, a very narrow one off the origin, and a wide one of negative height, whose
  // area is -40 pi.
  const struct { double x0, w, a; } peaks[] = {{3, 2, 5}, {-1e-3, 2e-5, 0.25}, {100, 40, -2}};
  for (const auto& p : peaks) {
    constexpr int kSteps = 2000;
    const double h = kPi / kSteps;
    double sum = 0;
    for (int k = 0; k < kSteps; ++k) {  // midpoints
      // Midpoints keep t off the ends, where tan is unbounded and cos is zero. The outermost
      // sample lies h/2 = 7.9e-4 inside, where tan t is about 1273.
      const double t = -kPi / 2 + (k + 0.5) * h;
      // This is dx/dt = (w/2) / cos^2 t; the step h is applied once, after the loop. The peak
      // itself becomes a cos^2 t, so the cosines cancel and each term should be a w/2.
      const double dx = 0.5 * p.w / (std::cos(t) * std::cos(t));
      sum += rLorentzianPeak(p.x0 + 0.5 * p.w * std::tan(t), p.x0, p.w, p.a) * dx;
    }
    // The area takes height before width, the reverse of the peak's last two parameters.
    const double area = rLorentzianPeakArea(p.a, p.w);
    // The bound is relative and leaves room for the rounding of 2000 summed terms. Without fabs
    // the negative peak would get a negative tolerance and could not pass.
    EXPECT_NEAR(sum * h, area, 1e-12 * std::fabs(area)) << p.x0 << " " << p.w << " " << p.a;
  }
}

// The L values are 1/(1 + u^2), with u the distance past the flat part in edge widths: the
// rectangle at 5 with upper end 1 and edge 2 has u = 2, hence 0.2. The G values are 2^(1 - 1/L),
// so L = 0.2 gives 2^-4 = 0.0625, and a cut-off of 0.25 above that L gives 0. The relative-edge
// bump is at half height at c (1 + e) and c / (1 + e), with e clamped to [0, 1]: for c = 2, e = 7
// the upper point is 4.
TEST(ShapeEdges, PeaksAndBumps) {
  ExpectCases({
      // Half height half a full width from the centre.
      {"rLorentzianPeak0(0.5)", rLorentzianPeak0(0.5), 0.5, 0},
      {"rLorentzianPeak0(-0.5)", rLorentzianPeak0(-0.5), 0.5, 0},
      {"rLorentzianPeak0(0)", rLorentzianPeak0(0), 1, 0},
      {"rLorentzianPeak0(1)", rLorentzianPeak0(1), 0.2, 0},
      {"rLorentzianPeak(3, 3, 2, 5)", rLorentzianPeak(3, 3, 2, 5), 5, 0},
      {"rLorentzianPeak(4, 3, 2, 5)", rLorentzianPeak(4, 3, 2, 5), 2.5, 0},
      {"rLorentzianPeak(2, 3, -2, 5)", rLorentzianPeak(2, 3, -2, 5), 2.5, 0},
      {"rLorentzianPeakArea(1, 2)", rLorentzianPeakArea(1, 2), kPi, 0},
      {"rBiLorentzianPeak(1, 1, 2, 5)", rBiLorentzianPeak(1, 1, 2, 5), 0.5, 0},
      {"rBiLorentzianPeak(5, 1, 2, 5)", rBiLorentzianPeak(5, 1, 2, 5), 0.5, 0},
      {"rBiLorentzianPeak(2, 1, 2, 5)", rBiLorentzianPeak(2, 1, 2, 5), 1, 0},
      {"rBiLorentzianPeak at a centre without a right side", rBiLorentzianPeak(2, 1, 2, 2), 1, 0},
      {"rBumpReledgeL(2, 2, 0.5)", rBumpReledgeL(2, 2, 0.5), 1, 0},
      {"rBumpReledgeL(2/1.5, 2, 0.5)", rBumpReledgeL(2 / 1.5, 2, 0.5), 0.5, 0},
      {"rBumpReledgeL(3, 2, 0.5)", rBumpReledgeL(3, 2, 0.5), 0.5, 0},
      {"rBumpReledgeL(3, 2, 7) as e = 1", rBumpReledgeL(3, 2, 7), rBumpReledgeL(3, 2, 1), 0},
      {"rBumpReledgeL(4, 2, 7)", rBumpReledgeL(4, 2, 7), 0.5, 0},
      {"rBumpReledgeL(3, 2, -1) as e = 0", rBumpReledgeL(3, 2, -1), 0, 0},
      {"rBumpReledgeG(3, 2, 0.5, 0.01)", rBumpReledgeG(3, 2, 0.5, 0.01), 0.5, 1},
      {"rSoftEdgedRectL(5, 0, 1, 1, 2)", rSoftEdgedRectL(5, 0, 1, 1, 2), 0.2, 0},
      {"rSoftEdgedRectL(-5, 0, 1, 0, 2)", rSoftEdgedRectL(-5, 0, 1, 0, 2), 1, 0},
      {"rSoftEdgedRectL(0.5, 0, 1, 1, 2)", rSoftEdgedRectL(0.5, 0, 1, 1, 2), 1, 0},
      {"rSoftEdgedRectL(-2, 0, 1, 1, 2)", rSoftEdgedRectL(-2, 0, 1, 1, 2), 0.2, 0},
      {"rSoftEdgedRectG at L = 0.5", rSoftEdgedRectG(3, 0, 1, 1, 2, 0.01), 0.5, 1},
      {"rSoftEdgedRectG at L = 0.2", rSoftEdgedRectG(5, 0, 1, 1, 2, 0.01), 0.0625, 2},
      {"rSoftEdgedRectG below its cut-off", rSoftEdgedRectG(5, 0, 1, 1, 2, 0.25), 0, 0},
      {"rBumpL(2, 2, 1)", rBumpL(2, 2, 1), 0.5, 0},
      {"rBumpL(0.3, 2, 1)", rBumpL(0.3, 2, 1), 1, 0},
      // One Gaussian edge: 2^(-u^2) at u = 1 and 2, not 2^(1 - 2^(u^2)).
      {"rBumpG(2, 2, 1, 0.01)", rBumpG(2, 2, 1, 0.01), 0.5, 1},
      {"rBumpG(-3, 2, 1, 0.01)", rBumpG(-3, 2, 1, 0.01), 0.0625, 2},
      {"rBumpG(0, 2, 1, 0.01)", rBumpG(0, 2, 1, 0.01), 1, 0},
  });
}

// For an upward step at x >= 0 the value is 1 - 0.5 / (1 + (x/e)^2), so x = e gives 0.75. A zero
// edge makes it hard, and at x = 0 up gives 1 and down 0, keeping their sum at 1. With last
// argument 2, the low taper is lo + x^2 / (4 lo) below 2 lo, so 0.5 gives 1.0625, and the high
// taper is hi - hi^2 / (4x) above hi/2, so 1 gives 0.75. A threshold with edge 3 reaches 1 -
// 0.5/10 = 0.95 at hi.
TEST(ShapeEdges, StepsTapersAndThresholds) {
  ExpectCases({
      {"rSoftStepUpL(0, 1)", rSoftStepUpL(0, 1), 0.5, 0},
      {"rSoftStepUpL(1, 1)", rSoftStepUpL(1, 1), 0.75, 0},
      {"rSoftStepUpL(-1, 1)", rSoftStepUpL(-1, 1), 0.25, 0},
      {"rSoftStepUpL(-2, -2)", rSoftStepUpL(-2, -2), 0.25, 0},
      {"rSoftStepUpL(-3, 0)", rSoftStepUpL(-3, 0), 0, 0},
      {"rSoftStepUpL(0, 0)", rSoftStepUpL(0, 0), 1, 0},
      {"rSoftStepDownL(0, 0)", rSoftStepDownL(0, 0), 0, 0},
      {"rSoftStepDownL(1, 1)", rSoftStepDownL(1, 1), 0.25, 0},
      {"rSoftStepDownL(-3, 0)", rSoftStepDownL(-3, 0), 1, 0},
      {"rSoftStepUpG(0, 1, 0.01)", rSoftStepUpG(0, 1, 0.01), 0.5, 1},
      {"rSoftStepDownG(0, 1)", rSoftStepDownG(0, 1), 0.5, 1},
      {"rSoftStepDownG(-3, 0)", rSoftStepDownG(-3, 0), 1, 0},
      {"rSoftStepDownG(3, 0)", rSoftStepDownG(3, 0), 0, 0},
      {"rSmoothLoBoundTaper(0, 1, 2)", rSmoothLoBoundTaper(0, 1, 2), 1, 0},
      {"rSmoothLoBoundTaper(3, 1, 2)", rSmoothLoBoundTaper(3, 1, 2), 3, 0},
      {"rSmoothLoBoundTaper(2, 1, 2)", rSmoothLoBoundTaper(2, 1, 2), 2, 0},
      {"rSmoothLoBoundTaper(0.5, 1, 2)", rSmoothLoBoundTaper(0.5, 1, 2), 1.0625, 0},
      {"rSmoothLoBoundTaper(-0.5, 1, 2)", rSmoothLoBoundTaper(-0.5, 1, 2), -1.0625, 0},
      {"rSmoothHiBoundTaper(0.4, 1, 2)", rSmoothHiBoundTaper(0.4, 1, 2), 0.4, 0},
      {"rSmoothHiBoundTaper(1, 1, 2)", rSmoothHiBoundTaper(1, 1, 2), 0.75, 0},
      {"rSmoothHiBoundTaper(-1, 1, 2)", rSmoothHiBoundTaper(-1, 1, 2), -0.75, 0},
      {"rSmoothHiBoundTaper(1e300, 1, 2)", rSmoothHiBoundTaper(1e300, 1, 2), 1, 0},
      {"rSmoothHiBoundTaper(-inf, 1, 2)", rSmoothHiBoundTaper(-___PlsINF, 1, 2), -1, 0},
      {"rThresholdL(2, 1, 2, 3, 3)", rThresholdL(2, 1, 2, 3, 3), 0.5, 0},
      {"rThresholdL(3, 1, 2, 3, 3)", rThresholdL(3, 1, 2, 3, 3), 0.95, 1},
      {"rThresholdL(1, 1, 2, 3, 3)", rThresholdL(1, 1, 2, 3, 3), 0.05, 1},
      {"rThresholdL(3, 3, 2, 1, 3) reversed", rThresholdL(3, 3, 2, 1, 3), 0.95, 1},
      {"rThresholdL(1, -3, -2, 1, 3) magnitudes", rThresholdL(1, -3, -2, 1, 3), 0.05, 1},
      {"rThresholdL(0, 1, 2, 3, 3)", rThresholdL(0, 1, 2, 3, 3), 0, 0},
      {"rThresholdL(-5, 1, 2, 3, 3)", rThresholdL(-5, 1, 2, 3, 3), 0, 0},
      {"rThresholdL(10000, 1, 2, 3, 3)", rThresholdL(10000, 1, 2, 3, 3), 1, 0},
      {"rThresholdL in the dead zone", rThresholdL(2.0009, 1, 2, 3, 3), 0.5, 0},
      {"rThresholdL, t clamped to hi: hard above", rThresholdL(3.5, 1, 10, 3, 3), 1, 0},
      {"rThresholdL, t clamped to lo: hard below", rThresholdL(0.9, 1, 0.5, 3, 3), 0, 0},
      {"rThresholdRelL(2, 2, 0.5)", rThresholdRelL(2, 2, 0.5), 0.5, 0},
      {"rThresholdRelL(3, 2, 0.5)", rThresholdRelL(3, 2, 0.5), 0.95, 1},
      {"rThresholdG at its threshold", rThresholdG(2, 1, 2, 3, 3, 0.01), 0.5, 1},
      {"rThresholdRelG below its cut-off", rThresholdRelG(0.9, 2, 0.5, 0.01), 0, 0},
  });
}

TEST(ShapeEdges, HugeArgumentsKeepTheirTinyValues) {
  // 1/(1 + (2u)^2) where the square overflows: 2^-1042 at u = 2^520 is exact as a subnormal.
  EXPECT_EQ(rLorentzianPeak0(std::ldexp(1.0, 520)), std::ldexp(1.0, -1042));
  // The limit must be a plain zero, not a NaN from arithmetic on infinities.
  EXPECT_EQ(rLorentzianPeak0(___PlsINF), 0.0);
  // Here u = (2^600 - 1) / 2^80 rounds to 2^520, whose square 2^1040 is beyond the double range,
  // yet its reciprocal is a representable subnormal. The peak above gives 2^-1042 because it
  // squares 2u.
  EXPECT_EQ(rSoftEdgedRectL(std::ldexp(1.0, 600), 0, 1, 1, std::ldexp(1.0, 80)),
            std::ldexp(1.0, -1040));
  // A step or threshold whose edge parameter overflows the square still lies in [0, 1].
  EXPECT_EQ(rThresholdL(2.5, 1, 2, 3, 1e300), 1.0);
  EXPECT_EQ(rThresholdL(1.5, 1, 2, 3, 1e300), 0.0);
}

// Comparisons with NaN are false, so a clamp or a range branch could turn one into an ordinary 0,
// 1 or bound. The NaN is placed in the abscissa, and in some rows in a width, an interval end or
// the threshold.
TEST(ShapeEdges, UndefinedArgumentsGiveTheUndefinedReal) {
  const double nan = ___NAN;
  const double values[] = {rLorentzianPeak0(nan),
                           rSoftStepUpL(nan, 1),
                           rSoftStepUpL(1, nan),
                           rSoftStepDownL(nan, 1),
                           rSoftStepUpG(nan, 1, 0.01),
                           rSoftStepDownG(nan, 1),
                           rSoftEdgedRectL(nan, 0, 1, 1, 1),
                           rSoftEdgedRectL(0.5, nan, 1, 1, 1),
                           rBumpL(nan, 1, 1),
                           rBumpG(nan, 1, 1, 0.01),
                           rThresholdL(nan, 1, 2, 3, 3),
                           rThresholdL(2, 1, nan, 3, 3),
                           rThresholdG(nan, 1, 2, 3, 3, 0.01),
                           rThresholdRelL(nan, 2, 0.5),
                           rSmoothLoBoundTaper(nan, 1, 2),
                           rSmoothHiBoundTaper(nan, 1, 2),
                           rSmoothIntervalTaper(nan, 1, 10, 0.25)};
  // isnan is required, as a NaN does not compare equal even to itself.
  for (double v : values) EXPECT_TRUE(std::isnan(v));
}

// The G forms are 0 exactly where their L value lies below the cut-off, and the transform of
// the L value elsewhere; here the cut-off is set just above and just below L values.
TEST(ShapeProperties, GaussianFormsCutOffBelowTheirCut) {
  for (double x : {-4.0, -1.5, -0.3, 0.7, 2.5}) {
    const double step = rSoftStepUpL(x, 1);
    // The cut-off is the very next double above the L value, the smallest excess that must already
    // give 0.
    EXPECT_EQ(rSoftStepUpG(x, 1, std::nextafter(step, 2.0)), 0.0) << x;
    // A cut-off equal to the L value must keep it, which pins the comparison as strictly below.
    EXPECT_GT(rSoftStepUpG(x, 1, step), 0.0) << x;
    // At x = -0.3 the bump is on its flat top and equals 1. This is why nextafter aims at 2.0:
    // aimed at 1.0 it would return 1 itself and the cut-off would not exceed the value.
    const double bump = rBumpL(x, 1, 0.5);
    EXPECT_EQ(rBumpG(x, 1, 0.5, std::nextafter(bump, 2.0)), 0.0) << x;
    EXPECT_GT(rBumpG(x, 1, 0.5, bump), 0.0) << x;
    const double threshold = rThresholdL(x + 2, 1, 2, 3, 3);
    // At x = -4 the threshold is evaluated at -2, where it is 0. Its G form cannot be positive
    // there even with a cut-off of 0, so the pair of checks does not apply.
    if (threshold > 0) {
      EXPECT_EQ(rThresholdG(x + 2, 1, 2, 3, 3, std::nextafter(threshold, 2.0)), 0.0) << x;
      EXPECT_GT(rThresholdG(x + 2, 1, 2, 3, 3, threshold), 0.0) << x;
    }
  }
}

TEST(ShapeProperties, TapersAreOddAndStepsComplementary) {
  // The points fall on both sides of the tapers' changes of form and far out. Zero is left out
  // because the low taper gives +1 there, so oddness cannot hold at that point.
  for (double x : {1e-9, 0.3, 0.999, 1.7, 4.0, 1e8}) {
    // Exact equality is fair here: negating a double does not round, so both signs should pass
    // through the same arithmetic on the magnitude.
    EXPECT_EQ(rSmoothLoBoundTaper(-x, 1, 2), -rSmoothLoBoundTaper(x, 1, 2)) << x;
    EXPECT_EQ(rSmoothHiBoundTaper(-x, 1, 2), -rSmoothHiBoundTaper(x, 1, 2)) << x;
    EXPECT_EQ(rSmoothHiAndLoBoundsTaper(-x, 0.5, 3, 2), -rSmoothHiAndLoBoundsTaper(x, 0.5, 3, 2));
    EXPECT_EQ(rSmoothIntervalTaper(-x, 1, 10, 0.25), -rSmoothIntervalTaper(x, 1, 10, 0.25)) << x;
    for (double s : {x, -x}) {
      // The two steps round separately, so their sum gets a few units in the last place instead of
      // an exact match.
      EXPECT_NEAR(rSoftStepUpL(s, 1) + rSoftStepDownL(s, 1), 1.0, 1e-15) << s;
      // Only the upward form takes a cut-off. At s = -1e8 its L value is about 5e-17, below 0.01,
      // so it returns 0 and the downward step alone must supply the 1.
      EXPECT_NEAR(rSoftStepUpG(s, 1, 0.01) + rSoftStepDownG(s, 1), 1.0, 1e-15) << s;
    }
  }
}

}  // namespace math_special_elementary_shapes_test
}  // namespace quor_test
