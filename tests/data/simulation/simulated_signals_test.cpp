// Simulated signals and relaxation curves against their closed forms, computed here from the
// parameters, and the statistics of their noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "quor/random.h"
#include "quor/status.h"
#include "simulation_fixture.h"

namespace quor_test {
namespace data_simulation_simulated_signals_test {

using quor::cZqData;

// Defined first because the strings and component lists further down are also built at start-up,
// in the order they appear in the file.
const double kPi = std::acos(-1.0);
// Agreement with a closed form, relative to the largest value compared.
constexpr double kClosedFormTolerance = 1e-10;

// One decaying line of an FID. The meaning of time depends on gaussian: it is the time constant T
// of exp(-t/T), or the width T of exp(-t^2/(2T^2)). At t = T the first has fallen to 0.368 of its
// weight and the second to 0.607.
struct Component {
  bool gaussian;
  double time;  // s
  double weight;
  double offset;  // Hz
};

struct Point {
  double re, im;
};

// The FID: w exp(-t/T) or w exp(-t^2/(2T^2)), turned by 2 pi f t plus the receiver phase;
// nothing before time 0 and nothing from a component of decay time 0.
Point Fid(const std::vector<Component>& components, double phase_degrees, double t) {
  Point p{0, 0};
  // Time 0 itself belongs to the signal, so the comparison is strict. With XOFF -20 and DW 5,
  // points 0 to 3 are empty and point 4, at exactly 0, has the full amplitude.
  if (t < 0) return p;
  for (const Component& c : components) {
    // Skipping here avoids 0/0 at t = 0, which would turn the whole sum into NaN. The component
    // still counts in the weight that sets the noise level.
    if (c.time == 0) continue;
    const double a =
        c.weight * (c.gaussian ? std::exp(-t * t / (2 * c.time * c.time)) : std::exp(-t / c.time));
    // The offset is in Hz and the phase in degrees, so each is brought to radians separately. At t
    // = 0 every component starts at the receiver phase; at 1e-4 s an offset of 1000 Hz has added a
    // tenth of a turn, 0.628 rad.
    const double theta = 2 * kPi * c.offset * t + phase_degrees * kPi / 180;
    p.re += a * std::cos(theta);
    p.im += a * std::sin(theta);
  }
  return p;
}

// Single-rate relaxation: the weighted mean of exp(-tau / T).
struct Relaxation {
  // Parallel lists: weights[j] belongs to times[j], so both need the same length. They must not be
  // empty either, or the mean below is 0/0.
  std::vector<double> times, weights;
  // Dividing by the sum of the weights makes R(0) = 1 whatever the weights are. For times 0.05 and
  // 0.4 with weights 2 and 1, R(0.05) = (2 * 0.368 + 0.882) / 3 = 0.539.
  double operator()(double tau) const {
    double num = 0, den = 0;
    for (size_t j = 0; j < times.size(); ++j) {
      num += weights[j] * std::exp(-tau / times[j]);
      den += weights[j];
    }
    return num / den;
  }
  // The factor that turns the mean back into an absolute amplitude. The echo train and the
  // relaxation curve are compared with Weight() * R, while the recovery and flip-angle series use
  // R alone as a factor on the FID.
  double Weight() const {
    double w = 0;
    for (double x : weights) w += x;
    return w;
  }
};

// Joins the numbers with single spaces, without one at the front. An empty vector gives an empty
// text.
std::string List(const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : " ") + Digits(v);
  return text;
}

// The items of components and relaxation for a text.
std::string ComponentItems(const std::vector<Component>& components) {
  // Three parallel lists, filled together so that entry i of each describes the same component.
  std::vector<double> t, w, f;
  // The counts say where the lists split between the two kinds. For kComponents both are 2, and
  // the decay times are listed as 1e-4, 3e-5, 0, 6e-5. The component of decay time 0 stays in the
  // lists and in the count, so that its weight reaches the program.
  u64 exponential = 0, gaussian = 0;
  // Exponential components come first in the lists.
  for (bool g : {false, true})
    for (const Component& c : components)
      if (c.gaussian == g) {
        t.push_back(c.time);
        w.push_back(c.weight);
        f.push_back(c.offset);
        (g ? gaussian : exponential)++;
      }
  return SimulationText({{"NLPL", std::to_string(exponential)},
                         {"NGSS", std::to_string(gaussian)},
                         {"TDCY", List(t)},
                         {"WDCY", List(w)},
                         {"FOFF", List(f)}});
}

// Gives every rate the same width, in decades. The default of 0 means single rates, the only case
// that Relaxation models; a test that passes another width has to work out its own expected curve.
std::string RelaxationItems(const Relaxation& r, double width = 0) {
  return SimulationText({{"NRLX", std::to_string(r.times.size())},
                         {"TRLX", List(r.times)},
                         {"WRLX", List(r.weights)},
                         {"SRLX", List(std::vector<double>(r.times.size(), width))}});
}

// Expects the three rows of node to match x, re and im within the tolerance of the largest.
void ExpectRows(const cZqData& node, const std::vector<double>& x, const std::vector<double>& re,
                const std::vector<double>& im) {
  // The sizes are checked before any row is read. A failed ASSERT leaves only this function, so
  // the calling test goes on to its next statement.
  ASSERT_EQ(node.Points(), x.size());
  ASSERT_EQ(node.Rows(), 3u);
  const std::vector<double>* expected[] = {&x, &re, &im};
  for (u64 r = 0; r < 3; ++r) {
    // Each row is measured against its own largest value, so times of some microseconds are not
    // judged by amplitudes near 1. The floor keeps the tolerance above zero for a row of zeros,
    // which must then be matched practically exactly.
    const double scale = std::fmax(LargestMagnitude(expected[r]->data(), x.size()), 1e-300);
    for (u64 i = 0; i < x.size(); ++i)
      EXPECT_NEAR(node.GetRow(r)[i], (*expected[r])[i], kClosedFormTolerance * scale)
          << "row " << r << " point " << i;
  }
}

// Covers both shapes, offsets of both signs and an idle component. The idle weight of 7 is large
// on purpose of the checks: it must be absent from the signal but present in the total of 9.3 that
// scales the noise.
const std::vector<Component> kComponents = {
    {false, 1e-4, 1.0, 1000.0},
    {false, 3e-5, 0.5, -2500.0},
    {true, 0.0, 7.0, 0.0},  // a decay time of 0 contributes nothing
    {true, 6e-5, 0.8, 400.0},
};

// The time of point j: XOFF and DW are microseconds in the text.
double TimeOf(double xoff_us, double dw_us, u64 j) { return (xoff_us + dw_us * j) * 1e-6; }

// Checks phase, baselines and the start of the signal in one block. The baselines are added after
// the phase turn, so RPHS does not rotate them.
TEST(SimulatedSignals, SingleFidMatchesItsComponents) {
  const double xoff = -20, dw = 5, rphs = 25, bslnr = 0.3, bslni = -0.2;
  const u64 bs = 64;
  const SimulatedDataSet set(SimulationText({{"EXP", "S1P"},
                                             {"NOISE", "0"},
                                             {"BS", std::to_string(bs)},
                                             {"XOFF", Digits(xoff)},
                                             {"DW", Digits(dw)},
                                             {"RPHS", Digits(rphs)},
                                             {"BSLNR", Digits(bslnr)},
                                             {"BSLNI", Digits(bslni)}}) +
                             '\r' + ComponentItems(kComponents));
  ASSERT_EQ(set.status, ZQ_OK);
  ASSERT_EQ(set.Zone()->GetChildCount(), 1u);
  std::vector<double> x, re, im;
  for (u64 j = 0; j < bs; ++j) {
    // The points before time 0 (a negative XOFF) carry the baselines only.
    const double t = TimeOf(xoff, dw, j);
    const Point p = Fid(kComponents, rphs, t);
    x.push_back(t);
    re.push_back(bslnr + p.re);
    im.push_back(bslni + p.im);
  }
  // Checks the expected values rather than the program: the first point, at -20 microseconds, is
  // confirmed to be the bare baseline, so the row comparison that follows really covers the time
  // before the signal.
  EXPECT_EQ(re[0], bslnr);
  ExpectRows(*set.Block(0), x, re, im);
  EXPECT_TRUE(set.Block(0)->TestFlags(quor::DATA_TIME_DOMAIN));
}

// Recovery series: the FID of every block scaled by 1 - R(tau) or 1 - 2 R(tau) at the delays
// of a logarithmic grid.
TEST(SimulatedSignals, RecoverySeriesFollowTheirRelaxation) {
  // The weights do not add up to 1, so a program that forgot to normalise R would scale the blocks
  // wrongly and fail.
  const Relaxation relaxation{{0.05, 0.4}, {2.0, 1.0}};
  const double bini = 1e-3, bend = 2.0, xoff = 0, dw = 10, rphs = -60, bslnr = 0.1, bslni = 0.05;
  const u64 nblk = 6, bs = 32;
  for (const bool inversion : {false, true}) {
    SCOPED_TRACE(inversion ? "IR/S" : "SR/S");
    const SimulatedDataSet set(SimulationText({{"EXP", inversion ? "IR/S" : "SR/S"},
                                               {"NOISE", "0"},
                                               {"BS", std::to_string(bs)},
                                               {"XOFF", Digits(xoff)},
                                               {"DW", Digits(dw)},
                                               {"RPHS", Digits(rphs)},
                                               {"BSLNR", Digits(bslnr)},
                                               {"BSLNI", Digits(bslni)},
                                               {"NBLK", std::to_string(nblk)},
                                               {"BGRD", "LOG"},
                                               {"BINI", Digits(bini)},
                                               {"BEND", Digits(bend)}}) +
                               '\r' + ComponentItems(kComponents) + '\r' +
                               RelaxationItems(relaxation));
    ASSERT_EQ(set.status, ZQ_OK);
    ASSERT_EQ(set.Zone()->GetChildCount(), nblk);
    for (u64 b = 0; b < nblk; ++b) {
      SCOPED_TRACE(b);
      // The exponent runs from 0 to 1 over nblk - 1 steps, so the first and last blocks lie on
      // BINI and BEND. Here neighbouring delays differ by a factor of 2000^(1/5) = 4.57.
      const double tau = bini * std::pow(bend / bini, static_cast<double>(b) / (nblk - 1));
      // At the first delay, 1 ms, R is 0.986: saturation recovery starts near zero with a factor
      // of 0.014, and inversion recovery starts inverted with -0.972.
      const double factor = inversion ? 1 - 2 * relaxation(tau) : 1 - relaxation(tau);
      std::vector<double> x, re, im;
      for (u64 j = 0; j < bs; ++j) {
        const Point p = Fid(kComponents, rphs, TimeOf(xoff, dw, j));
        x.push_back(TimeOf(xoff, dw, j));
        // The factor applies to the FID only; the baselines are the same in every block.
        re.push_back(bslnr + factor * p.re);
        im.push_back(bslni + factor * p.im);
      }
      ExpectRows(*set.Block(b), x, re, im);
    }
  }
}

// Flip-angle series: R(p) sin(pi p / (2 PW90)) on a linear grid of pulse lengths; the block at
// PW90 has the largest amplitude and the one at 2 PW90 almost none.
TEST(SimulatedSignals, FlipAngleSeriesFollowsTheSine) {
  // A relaxation time of 1000 s against pulses of at most 40 microseconds keeps R within 4e-8 of
  // 1, so the sine alone shapes the series.
  const Relaxation relaxation{{1e3}, {1.0}};
  // PW90 is in seconds, as are the pulse lengths of the grid, whereas XOFF and DW are in
  // microseconds.
  const double pw90 = 1e-5, xoff = 2, dw = 4;
  const u64 nblk = 9, bs = 16;
  const std::vector<Component> fid = {{false, 2e-5, 1.0, 0.0}};
  const SimulatedDataSet set(SimulationText({{"EXP", "ANGLE"},
                                             {"NOISE", "0"},
                                             {"BS", std::to_string(bs)},
                                             {"XOFF", Digits(xoff)},
                                             {"DW", Digits(dw)},
                                             {"RPHS", "0"},
                                             {"BSLNR", "0"},
                                             {"BSLNI", "0"},
                                             {"PW90", Digits(pw90)},
                                             {"NBLK", std::to_string(nblk)},
                                             {"BGRD", "LIN"},
                                             {"BINI", "0"},
                                             {"BEND", Digits(4 * pw90)}}) +
                             '\r' + ComponentItems(fid) + '\r' + RelaxationItems(relaxation));
  ASSERT_EQ(set.status, ZQ_OK);
  ASSERT_EQ(set.Zone()->GetChildCount(), nblk);
  for (u64 b = 0; b < nblk; ++b) {
    SCOPED_TRACE(b);
    // Nine blocks from 0 to 4 PW90 give steps of PW90 / 2: block 2 is the 90 degree pulse, block 4
    // the 180 degree pulse and block 8 a full turn. The checks after the loop depend on these
    // positions.
    const double length = 4 * pw90 * b / (nblk - 1);
    const double factor = relaxation(length) * std::sin(kPi * length / (2 * pw90));
    std::vector<double> x, re, im;
    for (u64 j = 0; j < bs; ++j) {
      const Point p = Fid(fid, 0, TimeOf(xoff, dw, j));
      x.push_back(TimeOf(xoff, dw, j));
      re.push_back(factor * p.re);
      im.push_back(factor * p.im);
    }
    // Block 0 is all zeros, so its tolerance is measured against the first full block.
    if (b == 0) {
      // The sine is 0 here, so a tolerance relative to the row's own largest value would leave no
      // room at all; an absolute bound is used instead.
      for (u64 j = 0; j < bs; ++j) EXPECT_NEAR(set.Block(0)->GetRow(1)[j], 0.0, 1e-15);
    } else {
      ExpectRows(*set.Block(b), x, re, im);
    }
  }
  // Offset and phase are 0, so the whole signal is in the real row. Point 0 is at XOFF, 2
  // microseconds, where the decay of 2e-5 s leaves exp(-0.1) = 0.905.
  const double at_pw90 = set.Block(2)->GetRow(1)[0];
  EXPECT_NEAR(at_pw90, std::exp(-xoff * 1e-6 / 2e-5), 1e-6);  // sin = 1 and R ~ 1
  // The sine of a rounded pi is about 1e-16 and not exactly 0, hence a small bound in place of
  // equality.
  EXPECT_LT(std::fabs(set.Block(4)->GetRow(1)[0]), 1e-12 * at_pw90 + 1e-15);
}

// The echo train: W R(t) turned by the receiver phase, one echo every 2 (EDLY + PW90).
TEST(SimulatedSignals, CpmgEchoesEveryTwoDelaysAndPulses) {
  const Relaxation relaxation{{0.02, 0.15}, {1.5, 0.5}};
  const double edly = 0.001, pw90 = 1e-5, rphs = 40, bslnr = -0.1, bslni = 0.2;
  const u64 bs = 50;
  const SimulatedDataSet set(SimulationText({{"EXP", "CPMG"},
                                             {"NOISE", "0"},
                                             {"BS", std::to_string(bs)},
                                             {"EDLY", Digits(edly)},
                                             {"PW90", Digits(pw90)},
                                             {"RPHS", Digits(rphs)},
                                             {"BSLNR", Digits(bslnr)},
                                             {"BSLNI", Digits(bslni)}}) +
                             '\r' + RelaxationItems(relaxation));
  ASSERT_EQ(set.status, ZQ_OK);
  ASSERT_EQ(set.Zone()->GetChildCount(), 1u);
  std::vector<double> x, re, im;
  for (u64 j = 0; j < bs; ++j) {
    // The echo spacing is 2 * (0.001 + 0.00001) = 0.00202 s, written as a number so that it does
    // not repeat the program's formula. The first point is at time 0, not at the first spacing.
    const double t = j * 0.00202;
    // R is a mean, so multiplying by the weight of 2 gives the plain sum of the weighted
    // exponentials.
    const double a = relaxation.Weight() * relaxation(t);
    x.push_back(t);
    re.push_back(bslnr + a * std::cos(rphs * kPi / 180));
    im.push_back(bslni + a * std::sin(rphs * kPi / 180));
  }
  ExpectRows(*set.Block(0), x, re, im);
  // Fifty points span 49 spacings, so the axis ends at the last echo, 0.09898 s, and not one
  // spacing later.
  EXPECT_NEAR(set.Block(0)->x_end, 49 * 0.00202, 1e-15);
}

// The relaxation curve fills the zone itself: the delays, BSLNR + W R(tau), and zeros.
TEST(SimulatedSignals, RelaxationCurveFillsTheZone) {
  const Relaxation relaxation{{0.01, 0.3, 2.0}, {1.0, 2.0, 0.25}};
  const double bini = 1e-4, bend = 10, bslnr = 0.125;
  const u64 nblk = 30;
  const SimulatedDataSet set(SimulationText({{"EXP", "Relax Curve"},
                                             {"NOISE", "0"},
                                             {"NBLK", std::to_string(nblk)},
                                             {"BGRD", "LOG"},
                                             {"BINI", Digits(bini)},
                                             {"BEND", Digits(bend)},
                                             {"BSLNR", Digits(bslnr)}}) +
                             '\r' + RelaxationItems(relaxation));
  ASSERT_EQ(set.status, ZQ_OK);
  const cZqData* zone = set.Zone();
  EXPECT_EQ(zone->GetChildCount(), 0u);
  // Grid type 2 goes with BGRD LOG. The ends are compared for equality, which needs Digits to
  // write enough digits for the text to give back the same double.
  EXPECT_EQ(zone->x_grid_type, 2u);
  EXPECT_EQ(zone->x_start, bini);
  EXPECT_EQ(zone->x_end, bend);
  std::vector<double> x, value, zero(nblk, 0.0);
  for (u64 j = 0; j < nblk; ++j) {
    const double tau = bini * std::pow(bend / bini, static_cast<double>(j) / (nblk - 1));
    x.push_back(tau);
    // Here the baseline is added to an absolute amplitude: at a delay near 0 the curve approaches
    // 0.125 + 3.25.
    value.push_back(bslnr + relaxation.Weight() * relaxation(tau));
  }
  ExpectRows(*zone, x, value, zero);
}

// A rate spread log-normally over s decades: R(0) = 1, R falls, and it stays between the
// single rates at the distribution's outer nodes; it is the mean over the 13 nodes from -3 to
// +3 standard deviations, weighted by the normal density.
TEST(SimulatedSignals, DistributedRateStaysBetweenItsBoundingRates) {
  // A width of 0.5 decades puts the outer nodes, three deviations away, at 1.5 decades from the
  // central rate of 10 per second: about 0.316 and 316 per second.
  const double t1 = 0.1, width = 0.5;
  const u64 nblk = 41;
  const SimulatedDataSet set(SimulationText({{"EXP", "Relax Curve"},
                                             {"NOISE", "0"},
                                             {"NBLK", std::to_string(nblk)},
                                             {"BGRD", "LIN"},
                                             {"BINI", "0"},
                                             {"BEND", "2"},
                                             {"BSLNR", "0"}}) +
                             '\r' + RelaxationItems(Relaxation{{t1}, {1.0}}, width));
  ASSERT_EQ(set.status, ZQ_OK);
  const double* tau = set.Zone()->GetRow(0);
  const double* r = set.Zone()->GetRow(1);
  // The distribution is normal in the logarithm of the rate, not of the time, so mu is log(1 /
  // t1). The width is in decades and is converted to natural logarithms.
  const double mu = std::log(1 / t1), sigma = width * std::log(10.0);
  EXPECT_NEAR(r[0], 1.0, 1e-15);
  for (u64 j = 0; j < nblk; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(tau[j], 2.0 * j / (nblk - 1), 1e-15);
    if (j > 0) {
      // Point 0 has no predecessor. The fall is strict because even the slowest node, at 0.316 per
      // second, is still decaying at the last delay of 2 s.
      EXPECT_LT(r[j], r[j - 1]);
    }
    // The fastest rate gives the lower bound and the slowest the upper one. Both are 1 at a delay
    // of 0.
    EXPECT_GE(r[j], std::exp(-std::exp(mu + 3 * sigma) * tau[j]));
    EXPECT_LE(r[j], std::exp(-std::exp(mu - 3 * sigma) * tau[j]));
    double num = 0, den = 0;
    // Half steps of the standard deviation: k from -6 to 6 gives z from -3 to 3, which is 13
    // nodes.
    for (int k = -6; k <= 6; ++k) {
      const double z = k / 2.0;
      // The constant factor cancels in num / den; only the relative densities of the nodes matter.
      // Dividing by their sum also makes up for the tails cut off at three deviations, so the
      // value at delay 0 stays 1.
      const double density = std::exp(-z * z / 2) / (sigma * std::sqrt(2 * kPi));
      num += density * std::exp(-std::exp(mu + z * sigma) * tau[j]);
      den += density;
    }
    EXPECT_NEAR(r[j], num / den, 1e-12);
  }
}

// Without components the signal is its baselines exactly (no FID, W_dcy 0 and so no noise);
// BS 0 makes blocks without points.
TEST(SimulatedSignals, BaselinesAloneAndEmptyBlocks) {
  // The component items are left out altogether, which counts as no components. The experiment is
  // spelled "Phantom decays" here and "Phantom decay" below, and both names must load.
  const SimulatedDataSet baselines(SimulationText({{"EXP", "Phantom decays"},
                                                   {"NOISE", "0.5"},
                                                   {"BS", "12"},
                                                   {"XOFF", "0"},
                                                   {"DW", "1"},
                                                   {"RPHS", "10"},
                                                   {"BSLNR", "0.75"},
                                                   {"BSLNI", "-3"},
                                                   {"NBLK", "3"}}));
  ASSERT_EQ(baselines.status, ZQ_OK);
  for (u64 b = 0; b < 3; ++b)
    for (u64 j = 0; j < 12; ++j) {
      // Equality is possible because 0.75 and -3 are exact in binary and nothing is added to them.
      // Any noise, even far below a tolerance, would show.
      EXPECT_EQ(baselines.Block(b)->GetRow(1)[j], 0.75);
      EXPECT_EQ(baselines.Block(b)->GetRow(2)[j], -3.0);
    }
  const SimulatedDataSet empty(SimulationText({{"EXP", "Phantom decay"},
                                               {"NOISE", "0.1"},
                                               {"BS", "0"},
                                               {"XOFF", "0"},
                                               {"DW", "1"},
                                               {"RPHS", "0"},
                                               {"BSLNR", "0"},
                                               {"BSLNI", "0"},
                                               {"NBLK", "5"}}));
  ASSERT_EQ(empty.status, ZQ_OK);
  // Blocks are still made when they have no points: NBLK alone decides their number.
  ASSERT_EQ(empty.Zone()->GetChildCount(), 5u);
  for (u64 b = 0; b < 5; ++b) EXPECT_EQ(empty.Block(b)->Points(), 0u);
}

// ---- Noise ----

// The bits of every row of every block and of the zone.
std::vector<unsigned char> Bits(const cZqData& zone) {
  // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 differ, and a NaN equals the
  // same NaN.
  std::vector<unsigned char> bits;
  auto add = [&bits](const cZqData& node) {
    const auto* p = reinterpret_cast<const unsigned char*>(node.Matrix());
    // A node without a matrix adds nothing.
    if (p) bits.insert(bits.end(), p, p + node.GetValueCount() * sizeof(double));
  };
  add(zone);
  for (const cZqData* b = zone.FirstChild(); b; b = b->NextSibling()) add(*b);
  return bits;
}

// Has no NOISE item, so each test puts its own in front. It is built from kComponents at start-up
// and must stay below it, or the list would still be empty when read. XOFF -50 with DW 2 leaves
// points 0 to 24 before time 0.
const std::string kNoisyFid = SimulationText({{"EXP", "Phantom decay"},
                                              {"BS", "4000"},
                                              {"XOFF", "-50"},
                                              {"DW", "2"},
                                              {"RPHS", "15"},
                                              {"BSLNR", "0.5"},
                                              {"BSLNI", "-0.5"},
                                              {"NBLK", "5"}}) +
                              '\r' + ComponentItems(kComponents);

TEST(SimulatedSignals, RunsRepeatBitForBit) {
  for (const char* noise : {"0", "0.05"}) {
    SCOPED_TRACE(noise);
    const std::string text = std::string("NOISE=") + noise + '\r' + kNoisyFid;
    // The seed is set before each data set, because the draws of the first would otherwise move
    // the generator on and give the second different noise.
    ZqSetRandomSeed(20261213);
    const SimulatedDataSet first(text);
    ZqSetRandomSeed(20261213);
    const SimulatedDataSet second(text);
    ASSERT_EQ(first.status, ZQ_OK);
    ASSERT_EQ(second.status, ZQ_OK);
    EXPECT_EQ(Bits(*first.Zone()), Bits(*second.Zone()));
  }
}

// Residuals of n values against the noiseless closed form: their mean lies within 4 s/sqrt(n)
// of 0 and their standard deviation within 4/sqrt(2n) (relative) of s.
void ExpectNoise(const std::vector<double>& residuals, double s) {
  const double n = static_cast<double>(residuals.size());
  double mean = 0;
  for (double r : residuals) mean += r;
  mean /= n;
  double ss = 0;
  for (double r : residuals) ss += (r - mean) * (r - mean);
  const double sd = std::sqrt(ss / (n - 1));
  EXPECT_LT(std::fabs(mean), 4 * s / std::sqrt(n)) << "s " << s;
  EXPECT_LT(std::fabs(sd / s - 1), 4 / std::sqrt(2 * n)) << "s " << s;
}

// The phantom series: no noise in block 0, then s growing linearly to NOISE W_dcy in the last
// block, in both channels.
TEST(SimulatedSignals, PhantomNoiseGrowsLinearly) {
  // The total includes the 7.0 of the component that gives no signal: the noise follows the listed
  // weights, not the visible amplitude.
  const double noise = 0.02, weight = 1.0 + 0.5 + 7.0 + 0.8;
  ZqSetRandomSeed(7);
  const SimulatedDataSet set("NOISE=" + Digits(noise) + '\r' + kNoisyFid);
  ASSERT_EQ(set.status, ZQ_OK);
  ASSERT_EQ(set.Zone()->GetChildCount(), 5u);
  for (u64 b = 0; b < 5; ++b) {
    SCOPED_TRACE(b);
    const cZqData* block = set.Block(b);
    std::vector<double> re, im;
    for (u64 j = 0; j < 4000; ++j) {
      // Phase, XOFF and DW repeat the values in kNoisyFid, as do the baselines of 0.5 and -0.5
      // taken off below; a change there has to be made here too.
      const Point p = Fid(kComponents, 15, TimeOf(-50, 2, j));
      re.push_back(block->GetRow(1)[j] - 0.5 - p.re);
      im.push_back(block->GetRow(2)[j] + 0.5 - p.im);
    }
    if (b == 0) {
      // Block 0 has s = 0, which ExpectNoise cannot take, so it is compared with the closed form
      // directly. ASSERT stops at the first bad point instead of reporting thousands.
      for (u64 j = 0; j < 4000; ++j) ASSERT_NEAR(re[j], 0.0, 1e-12);
      continue;
    }
    // With five blocks the last has b / 4 = 1: s rises from 0.0465 in block 1 to 0.186 in block 4.
    const double s = noise * weight * b / 4.0;
    ExpectNoise(re, s);
    ExpectNoise(im, s);
  }
}

// The noise of the other experiments: NOISE W_dcy on recovery signals, NOISE W_rlx on the echo
// train and the relaxation curve.
TEST(SimulatedSignals, NoiseLevelsOfEachExperiment) {
  const Relaxation relaxation{{0.05, 0.4}, {2.0, 1.0}};
  const double noise = 0.03;
  // One seed serves all three data sets, which draw from the same generator in turn. Adding or
  // reordering a noisy data set changes the noise of those after it.
  ZqSetRandomSeed(11);
  const SimulatedDataSet recovery(SimulationText({{"EXP", "SR/S"},
                                                  {"NOISE", Digits(noise)},
                                                  {"BS", "3000"},
                                                  {"XOFF", "0"},
                                                  {"DW", "3"},
                                                  {"RPHS", "0"},
                                                  {"BSLNR", "0"},
                                                  {"BSLNI", "0"},
                                                  {"NBLK", "2"},
                                                  {"BGRD", "LIN"},
                                                  {"BINI", "0.01"},
                                                  {"BEND", "0.5"}}) +
                                  '\r' + ComponentItems(kComponents) + '\r' +
                                  RelaxationItems(relaxation));
  ASSERT_EQ(recovery.status, ZQ_OK);
  for (u64 b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    // A linear grid of two blocks consists of its two ends, BINI and BEND.
    const double factor = 1 - relaxation(b == 0 ? 0.01 : 0.5);
    std::vector<double> re, im;
    for (u64 j = 0; j < 3000; ++j) {
      const Point p = Fid(kComponents, 0, TimeOf(0, 3, j));
      re.push_back(recovery.Block(b)->GetRow(1)[j] - factor * p.re);
      im.push_back(recovery.Block(b)->GetRow(2)[j] - factor * p.im);
    }
    // Both blocks are held to the same 0.279, although the factor of the first is only about 0.13:
    // the noise is not scaled down with the recovering signal.
    ExpectNoise(re, noise * 9.3);
    ExpectNoise(im, noise * 9.3);
  }

  const SimulatedDataSet echoes(SimulationText({{"EXP", "CPMG"},
                                                {"NOISE", Digits(noise)},
                                                {"BS", "5000"},
                                                {"EDLY", "1e-4"},
                                                {"PW90", "0"},
                                                {"RPHS", "0"},
                                                {"BSLNR", "0"},
                                                {"BSLNI", "0"}}) +
                                '\r' + RelaxationItems(relaxation));
  ASSERT_EQ(echoes.status, ZQ_OK);
  std::vector<double> re, im;
  for (u64 j = 0; j < 5000; ++j) {
    // With PW90 0 the spacing is twice EDLY, 2e-4 s. The 3.0 is the sum of the relaxation weights,
    // 2 + 1.
    re.push_back(echoes.Block(0)->GetRow(1)[j] - 3.0 * relaxation(j * 2e-4));
    // Phase and baseline are 0, so this channel holds nothing but noise and needs no closed form
    // taken off.
    im.push_back(echoes.Block(0)->GetRow(2)[j]);
  }
  ExpectNoise(re, noise * 3.0);
  ExpectNoise(im, noise * 3.0);

  const SimulatedDataSet curve(SimulationText({{"EXP", "Relax Curve"},
                                               {"NOISE", Digits(noise)},
                                               {"NBLK", "5000"},
                                               {"BGRD", "LOG"},
                                               {"BINI", "1e-3"},
                                               {"BEND", "3"},
                                               {"BSLNR", "0"}}) +
                               '\r' + RelaxationItems(relaxation));
  ASSERT_EQ(curve.status, ZQ_OK);
  std::vector<double> values;
  // The delays are read back from the curve's own first row, so this check concerns the noise of
  // the values only; the grid has its own test above.
  for (u64 j = 0; j < 5000; ++j)
    values.push_back(curve.Zone()->GetRow(1)[j] - 3.0 * relaxation(curve.Zone()->GetRow(0)[j]));
  ExpectNoise(values, noise * 3.0);
}

}  // namespace data_simulation_simulated_signals_test
}  // namespace quor_test
