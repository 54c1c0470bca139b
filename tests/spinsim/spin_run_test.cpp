// Simulation runs: line lists and spectra against closed forms of small systems and against the
// eigenvectors of the full-space Hamiltonian (LAPACK dsyev), FIDs against the closed form of a
// damped line, and the window, sorting, overflow and failure rules of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "quor/spinsim.h"
#include "quor/status.h"
#include "spin_full_space.h"
#include "spin_test_systems.h"
#include "spinsim/spin_memory.h"

namespace spinsim_spin_run_test {

using quor_test::Group;
using quor_test::InstanceGuard;
using quor_test::TestSystem;

constexpr double kPi = 3.14159265358979323846;

// Fields not set here stay zero, so UserId is 0 and covers every system, and line width and phases
// are zero unless a test sets them. The tiny threshold and the room for a million rows are there
// so that neither cuts a list that a test compares in full.
SimulationRequest Request(u32 flags, double start, double end, u32 points) {
  SimulationRequest r{};
  r.Flags = flags;
  r.MaxTransitions = 1000000;
  r.IntensityThreshold = 1e-300;
  r.SpectrumPoints = points;
  r.SpectrumStart = start;
  r.SpectrumEnd = end;
  return r;
}

// User, group and order are left out, because the references predict only position and strength.
struct Line {
  double frequency;
  double intensity;
};

// The kept rows merged by frequency (rows closer than 1e-7 Hz become one line).
std::vector<Line> Merged(std::vector<Line> lines) {
  // The merge below compares a row only with the last merged line, so it needs ascending
  // frequencies.
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return a.frequency < b.frequency; });
  std::vector<Line> merged;
  for (const Line& l : lines) {
    // The distance is taken from the first row of a merged line, whose frequency does not move as
    // rows join it. Rows at 0, 0.6e-7 and 1.2e-7 Hz thus give two lines, at 0 and at 1.2e-7, not
    // one chain.
    if (!merged.empty() && l.frequency - merged.back().frequency < 1e-7)
      merged.back().intensity += l.intensity;
    else
      merged.push_back(l);
  }
  // Faint lines are dropped only after merging, so that degenerate rows, each below 1e-9 but
  // together above it, still count as one line.
  std::vector<Line> visible;
  for (const Line& l : merged)
    if (l.intensity > 1e-9) visible.push_back(l);
  return visible;
}

// Copies the rows in the order the run left them; a zero count gives an empty list without
// touching the Transitions pointer.
std::vector<Line> Rows(const SimulationRequest& r) {
  std::vector<Line> lines;
  for (u32 i = 0; i < r.NumberOfTransitions; ++i)
    lines.push_back({r.Transitions[i].Frequency, r.Transitions[i].Intensity});
  return lines;
}

// Runs all systems of the instance and answers the merged line list.
std::vector<Line> LinesOf(SpinInstance* instance, u32 extra_flags = 0) {
  // The window and the number of points stay zero because only the list is asked for, not a
  // spectrum or FID.
  SimulationRequest r = Request(SIM_KEEP_TRANSITIONS | SIM_ALL_ORDERS | extra_flags, 0, 0, 0);
  // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns void.
  EXPECT_EQ(ssRunSimulation(instance, &r), ZQ_OK);
  return Merged(Rows(r));
}

void ExpectLines(const std::vector<Line>& got, const std::vector<Line>& want) {
  // Merging the reference the same way lets callers give lines in any order, with coincident or
  // vanishing entries. The counts must then agree before the loop may index both lists.
  const std::vector<Line> expected = Merged(want);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].frequency, expected[i].frequency, 1e-9) << "line " << i;
    // Relative, with a floor of 1e-15 for the faintest lines (rounding of amplitudes near 1).
    EXPECT_NEAR(got[i].intensity, expected[i].intensity,
                std::max(1e-9 * expected[i].intensity, 1e-15))
        << "line " << i;
  }
}

TEST(SpinRun, OneSpinHalfFallsInItsBin) {
  InstanceGuard g;
  TestSystem s(1, {{1, 1, 10.0}});
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  // The window is 120 Hz wide over 8192 bins, and the line lies 30 Hz, a quarter of the width,
  // above its start.
  SimulationRequest r = Request(SIM_SPECTRUM | SIM_KEEP_TRANSITIONS, -20.0, 100.0, 8192);
  ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
  ASSERT_EQ(r.NumberOfTransitions, 1u);
  EXPECT_NEAR(r.Transitions[0].Frequency, 10.0, 1e-9);
  EXPECT_NEAR(r.Transitions[0].Intensity, 1.0, 1e-9);
  EXPECT_EQ(r.Transitions[0].UserId, 1u);
  ASSERT_EQ(r.SpectrumLength, 8192u);
  // trunc(30 / (120 / 8192) + 0.5) = 2048.
  for (u32 k = 0; k < r.SpectrumLength; ++k)
    EXPECT_NEAR(r.Spectrum[k], k == 2048 ? 1.0 : 0.0, 1e-9) << "bin " << k;
  // The reported step divides the width by points - 1, as between the first and last point of an
  // axis, while the bins themselves are 120 / 8192 Hz wide. The two must not be exchanged.
  EXPECT_NEAR(r.SpectrumStep, 120.0 / 8191, 1e-15);
  EXPECT_NEAR(r.DwellTime, 1.0 / 120, 1e-15);
  // The carrier is the middle of the window, (-20 + 100) / 2 = 40.
  EXPECT_NEAR(r.CarrierOffset, 40.0, 1e-12);
  EXPECT_EQ(r.FidPoints, 8192u);
}

// Spin 1 with H = nu m + q m^2: lines at nu - q and nu + q; |<m+1|I+|m>|^2 = 2 times the
// weight 2 / dim = 2/3.
TEST(SpinRun, SpinOneWithQuadraticTermHasTwoLines) {
  // A negative q swaps the two lines, which the sorting in ExpectLines absorbs. With q = 3 the
  // steps from m = -1 to 0 and from 0 to 1 give 97 and 103 Hz, each of intensity 2 x 2/3 = 4/3.
  for (double q : {0.5, 3.0, -7.25}) {
    InstanceGuard g;
    TestSystem s(1, {{2, 1, 100.0}});
    s.Q(0, q);
    ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
    ExpectLines(LinesOf(g.instance), {{100.0 - q, 4.0 / 3}, {100.0 + q, 4.0 / 3}});
  }
}

TEST(SpinRun, ABQuartetFollowsTheClosedForm) {
  struct Case {
    double delta, j;
  };
  // The cases run from weak coupling, delta ten times J, to strong coupling, J twenty times delta,
  // where the outer lines almost vanish.
  for (const Case& c : {Case{10.0, 1.0}, Case{10.0, 5.0}, Case{4.0, 8.0}, Case{1.0, 20.0}}) {
    SCOPED_TRACE(::testing::Message() << "delta " << c.delta << " J " << c.j);
    InstanceGuard g;
    const double nu0 = 50.0;
    TestSystem s(1, {{1, 1, nu0 + c.delta / 2}, {1, 1, nu0 - c.delta / 2}});
    s.J(0, 1, c.j);
    ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
    // For delta 4 and J 8, d is 8.944: the outer lines lie at 50 -+ 8.472 with intensity 0.053,
    // the inner ones at 50 -+ 0.472 with 0.947. The four always add up to 2, the number of spins.
    const double d = std::hypot(c.delta, c.j);
    const double outer = (1 - c.j / d) / 2;
    const double inner = (1 + c.j / d) / 2;
    ExpectLines(LinesOf(g.instance), {{nu0 - (d + c.j) / 2, outer},
                                      {nu0 + (d + c.j) / 2, outer},
                                      {nu0 - (d - c.j) / 2, inner},
                                      {nu0 + (d - c.j) / 2, inner}});
  }
}

TEST(SpinRun, A2GivesOneLineOfIntensityTwo) {
  InstanceGuard g;
  TestSystem s(1, {{1, 2, 30.0}});
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  // Two equivalent spins 1/2 form a triplet and a singlet. The triplet's two steps have squared
  // elements of 2 each, and with the weight 2/4 both fall on 30 Hz and merge to 2; the singlet
  // adds nothing.
  ExpectLines(LinesOf(g.instance), {{30.0, 2.0}});
}

// The sum of |<b|F+|a>|^2 over all pairs is n 2^(n-1); with the weight 2 / 2^n it is n.
TEST(SpinRun, TotalIntensityOfCoupledSpinsIsTheirNumber) {
  // The fixed seed makes the systems repeatable, but all sizes draw from one stream, so a change
  // to one size alters the systems after it.
  std::mt19937 rng(51);
  std::uniform_real_distribution<double> shift(-100.0, 100.0), coupling(-10.0, 10.0);
  for (u32 n = 1; n <= 10; ++n) {
    SCOPED_TRACE(::testing::Message() << n << " spins");
    InstanceGuard g;
    ssAccessConfiguration(g.instance)->DesiredFragmentationOrder = 0;
    std::vector<Group> groups;
    for (u32 i = 0; i < n; ++i) groups.push_back({1, 1, shift(rng)});
    TestSystem s(1, groups);
    for (u32 i = 0; i < n; ++i)
      for (u32 j = 0; j < i; ++j) s.J(i, j, coupling(rng));
    ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
    SimulationRequest r = Request(SIM_KEEP_TRANSITIONS | SIM_ALL_ORDERS, 0, 0, 0);
    ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
    double total = 0;
    for (u32 i = 0; i < r.NumberOfTransitions; ++i) total += r.Transitions[i].Intensity;
    // For three spins the squared elements add up to 3 x 4 = 12, and the weight 2/8 makes that 3.
    // Shifts and couplings only move intensity between lines.
    EXPECT_NEAR(total, n, 1e-9 * n);
    // A full list would lose rows and spoil the sum. Ten spins 1/2 have C(20, 9) = 167960 pairs of
    // states in neighbouring manifolds, well below the million rows of the request.
    EXPECT_EQ(r.Flags & SIM_OVERFLOW, 0u);
  }
}

// A3X far from second order: the X line is a 1:3:3:1 quartet of total intensity 1.
TEST(SpinRun, A3XQuartetHoldsBinomialIntensities) {
  InstanceGuard g;
  const double j = 1.0, x = 10000.0;
  TestSystem s(1, {{1, 3, 0.0}, {1, 1, x}});
  s.J(0, 1, j);
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  // The window covers only the X line; the A3 lines near 0 Hz lie far outside and must not enter
  // the sums.
  SimulationRequest r = Request(SIM_SPECTRUM, x - 10.0, x + 10.0, 4096);
  ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
  const double w = 20.0 / 4096;
  const double want[] = {1.0 / 8, 3.0 / 8, 3.0 / 8, 1.0 / 8};
  double total = 0;
  for (int i = 0; i < 4; ++i) {
    // The offsets are -1.5, -0.5, 0.5 and 1.5 times J, one for each total spin state of the three
    // A spins, reached in 1, 3, 3 and 1 ways.
    const double f = x + (i - 1.5) * j;
    const long centre = std::lround((f - r.SpectrumStart) / w);
    double sum = 0;
    // Seven bins are summed because second-order shifts and rounding may move a line to a
    // neighbouring bin. The lines are 1 Hz or about 205 bins apart, so these ranges never overlap.
    for (long k = centre - 3; k <= centre + 3; ++k) sum += r.Spectrum[k];
    EXPECT_NEAR(sum, want[i], 1e-3) << "line " << i;
    total += sum;
  }
  double all = 0;
  for (u32 k = 0; k < r.SpectrumLength; ++k) all += r.Spectrum[k];
  // Equality with the four partial sums shows that no intensity fell elsewhere in the window.
  EXPECT_NEAR(all, total, 1e-12);
}

// Lines from the full-space eigenvectors: for every eigenpair (a, b) with <b|F+|a> != 0 a line
// at E_b - E_a of intensity |<b|F+|a>|^2 2 / dim.
std::vector<Line> FullSpaceLines(TestSystem& s) {
  // Diagonalises the whole product space at once and sorts the eigenvectors into manifolds
  // afterwards, so it shares no manifold splitting with the run it checks. Matrices are
  // column-major, with eigenvector a in column a.
  const quor_test::Space sp(quor_test::CapsOf(s));
  const size_t dim = sp.dim;
  std::vector<double> vectors;
  const std::vector<double> e =
      quor_test::Eigenvalues(quor_test::FullHamiltonian(sp, s), dim, &vectors);
  // The total raising operator F+ is the sum over the groups of I+ on one group and the identity
  // on the others.
  std::vector<double> raise(dim * dim, 0.0);
  for (size_t i = 0; i < sp.caps.size(); ++i)
    quor_test::AddKron(raise, sp, 1.0, quor_test::Embed(sp, {{i, quor_test::Iplus(sp.caps[i])}}));
  // The manifold (level sum) of each eigenvector, from its largest component: the random
  // shifts leave no degeneracy between manifolds.
  std::vector<u32> level(dim), manifold(dim);
  for (size_t i = 0; i < dim; ++i)
    for (u32 x : sp.Levels(i)) level[i] += x;
  for (size_t a = 0; a < dim; ++a) {
    const double* v = &vectors[a * dim];
    size_t largest = 0;
    for (size_t i = 1; i < dim; ++i)
      if (std::fabs(v[i]) > std::fabs(v[largest])) largest = i;
    manifold[a] = level[largest];
  }
  // The states of each level and the non-zero entries of each column of the raising operator.
  std::vector<std::vector<size_t>> states(sp.dim);
  // Indexing by level sum stays within dim entries, since the sum of the caps is at most the
  // product of (cap + 1) less one: for {2, 2} it is 4 against dim 9.
  for (size_t i = 0; i < dim; ++i) states[level[i]].push_back(i);
  std::vector<std::vector<std::pair<size_t, double>>> column(dim);
  for (size_t c = 0; c < dim; ++c)
    for (size_t row = 0; row < dim; ++row)
      if (raise[c * dim + row] != 0) column[c].push_back({row, raise[c * dim + row]});
  std::vector<double> raised(dim);
  std::vector<Line> lines;
  for (size_t a = 0; a < dim; ++a) {
    std::fill(raised.begin(), raised.end(), 0.0);
    // The Hamiltonian conserves the level sum, as its flip terms raise one group and lower
    // another. Components outside the manifold of a are therefore only rounding and can be
    // skipped, which keeps the 1024-state case affordable.
    for (size_t c : states[manifold[a]])
      for (const auto& entry : column[c])
        raised[entry.first] += entry.second * vectors[a * dim + c];
    for (size_t b = 0; b < dim; ++b) {
      // F+ raises the level sum by exactly one, so only the next manifold can hold a partner.
      if (manifold[b] != manifold[a] + 1) continue;
      double amplitude = 0;
      for (size_t row : states[manifold[b]]) amplitude += vectors[b * dim + row] * raised[row];
      const double intensity = amplitude * amplitude * 2.0 / dim;
      // This cut only keeps the list short; it lies far below the 1e-9 at which Merged drops
      // lines.
      if (intensity > 1e-14) lines.push_back({e[b] - e[a], intensity});
    }
  }
  return lines;
}

TEST(SpinRun, RandomLineListsMatchTheFullSpaceEigenvectors) {
  std::mt19937 rng(5101);
  std::uniform_real_distribution<double> shift(-200.0, 200.0), coupling(-15.0, 15.0);
  struct Case {
    std::vector<u32> twice;
    bool dipolar;
  };
  // Each number is twice a group's spin, so 1 is a spin 1/2 and 2 a spin 1. The full space grows
  // from 8 states to 1024 for the ten spins 1/2.
  const Case cases[] = {{{1, 1, 1}, false},       {{1, 2, 1}, true},
                        {{2, 2}, true},           {{1, 1, 1, 1, 1}, true},
                        {{2, 1, 2, 1}, false},    {{1, 1, 1, 1, 1, 1, 1}, true},
                        {{2, 2, 2, 2, 2}, false}, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.twice.size() << " groups");
    InstanceGuard g;
    // The reference diagonalises the system in one piece, so the run is to treat it in one piece
    // as well.
    ssAccessConfiguration(g.instance)->DesiredFragmentationOrder = 0;
    std::vector<Group> groups;
    for (u32 t : c.twice) groups.push_back({t, 1, shift(rng)});
    TestSystem s(1, groups);
    const size_t n = c.twice.size();
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < i; ++j) {
        s.J(i, j, coupling(rng));
        if (c.dipolar) s.D(i, j, coupling(rng));
      }
      // For a spin 1/2 the square of I_z is the constant 1/4, and a quadratic term would shift all
      // levels alike without moving a line.
      if (c.twice[i] == 2) s.Q(i, coupling(rng));
    }
    ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
    ExpectLines(LinesOf(g.instance), FullSpaceLines(s));
  }
}

// The FID of one line against a exp(i(w t + phi0)) exp(-pi W t), t = t0 + n dwell, w the
// frequency of the line's bin.
TEST(SpinRun, FidOfOneLineIsADampedPhasor) {
  InstanceGuard g;
  TestSystem s(1, {{1, 1, 13.3}});
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  struct Case {
    u32 points;
    double start, end, width, phase, slope;
  };
  // The cases cover no damping, a single point, a number of points that is no power of two, and a
  // negative slope.
  for (const Case& c :
       {Case{256, -50.0, 50.0, 0.0, 0.0, 0.0}, Case{512, 0.0, 40.0, 2.5, 0.7, 0.3},
        Case{1, 10.0, 20.0, 1.0, -0.4, 0.0}, Case{100, -20.0, 100.0, 0.3, 1.0, -2.0}}) {
    SCOPED_TRACE(::testing::Message() << c.points << " points");
    SimulationRequest r = Request(SIM_FID, c.start, c.end, c.points);
    r.LineWidth = c.width;
    r.FidPhase = c.phase;
    r.PhaseSlope = c.slope;
    ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
    const double w = (c.end - c.start) / c.points;
    // The FID is built from the binned line, not from 13.3 Hz itself. With 512 points over 0 to 40
    // Hz the bin is trunc(170.24 + 0.5) = 170, at 13.28125 Hz.
    const long bin = static_cast<long>((13.3 - c.start) / w + 0.5);
    // Frequencies in the FID count from the middle of the window, so that line turns at 13.28125 -
    // 20 = -6.71875 Hz.
    const double omega = 2 * kPi * (c.start + bin * w - (c.start + c.end) / 2);
    // The phase slope is pi times the time of the first point. A slope of -2 starts before zero
    // time, where the damping factor exceeds one: e^0.6, about 1.82, at a width of 0.3 Hz.
    const double t0 = c.slope / kPi, dwell = 1.0 / (c.end - c.start);
    ASSERT_NE(r.Fid, nullptr);
    for (u32 p = 0; p < c.points; ++p) {
      const double t = t0 + p * dwell;
      const double decay = std::exp(-kPi * c.width * t);
      // The FID holds all real parts first and then all imaginary parts, hence the offset of
      // c.points below.
      EXPECT_NEAR(r.Fid[p], std::cos(omega * t + c.phase) * decay, 1e-10) << "point " << p;
      EXPECT_NEAR(r.Fid[c.points + p], std::sin(omega * t + c.phase) * decay, 1e-10)
          << "point " << p;
    }
  }
}

// The forward transform is e^{+2 pi i j k / n} and centred: a line of bin k peaks at (L - k) mod L.
TEST(SpinRun, TransformedFidPeaksAtTheMirroredBin) {
  InstanceGuard g;
  TestSystem s(1, {{1, 1, 0.0}});
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  // The length must suit the transform: 1000 points are refused in StatusesLeaveNoOutputs.
  const u32 points = 64;
  for (u32 k : {0u, 1u, 17u, 32u, 63u}) {
    SCOPED_TRACE(::testing::Message() << "bin " << k);
    // A window of one hertz per bin with the line exactly on bin k.
    SimulationRequest r = Request(SIM_FT, -double(k), points - double(k), points);
    ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
    u32 peak = 0;
    for (u32 p = 1; p < points; ++p)
      if (std::hypot(r.Fid[p], r.Fid[points + p]) > std::hypot(r.Fid[peak], r.Fid[points + peak]))
        peak = p;
    // Bin 17 peaks at 47. The modulus matters for bin 0, which stays at 0 instead of falling one
    // past the end.
    EXPECT_EQ(peak, (points - k) % points);
  }
}

TEST(SpinRun, FidParametersGiveTheWindow) {
  InstanceGuard g;
  TestSystem s(1, {{1, 1, 10.0}});
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  // With SIM_FID_PARAMETERS the window is an output: a dwell time of 0.001 s gives a width of 1000
  // Hz centred on zero, and the zeros passed here are replaced.
  SimulationRequest r = Request(SIM_SPECTRUM | SIM_FID_PARAMETERS, 0, 0, 0);
  r.FidPoints = 1024;
  r.DwellTime = 0.001;
  r.FirstPointTime = 0.002;
  ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
  EXPECT_EQ(r.SpectrumPoints, 1024u);
  EXPECT_DOUBLE_EQ(r.SpectrumStart, -500.0);
  EXPECT_DOUBLE_EQ(r.SpectrumEnd, 500.0);
  EXPECT_NEAR(r.PhaseSlope, kPi * 0.002, 1e-15);
  ASSERT_NE(r.Spectrum, nullptr);
  EXPECT_NEAR(r.Spectrum[512 + 10], 1.0,
              1e-12);  // bins of 1000/1024 Hz: trunc(510 / 0.9765625 + .5)

  // Without a dwell time no window can be derived; the run still succeeds but yields no spectrum.
  SimulationRequest zero = Request(SIM_SPECTRUM | SIM_FID_PARAMETERS, 0, 0, 0);
  zero.FidPoints = 1024;
  ASSERT_EQ(ssRunSimulation(g.instance, &zero), ZQ_OK);
  EXPECT_EQ(zero.SpectrumPoints, 0u);
  EXPECT_EQ(zero.Spectrum, nullptr);

  // A window of zero width is accepted too: the dwell time is then not a number and the step is
  // zero.
  SimulationRequest flat = Request(SIM_SPECTRUM, 5.0, 5.0, 16);
  ASSERT_EQ(ssRunSimulation(g.instance, &flat), ZQ_OK);
  EXPECT_TRUE(std::isnan(flat.DwellTime));
  EXPECT_EQ(flat.SpectrumStep, 0.0);
}

// A3X lines, kept in a short list: the first rows stay, the spectrum holds every line.
TEST(SpinRun, FullListKeepsFirstRowsAndSpectrumKeepsAll) {
  InstanceGuard g;
  TestSystem s(1, {{1, 1, 10.0}, {1, 1, 30.0}, {1, 1, 40.0}});
  s.J(0, 1, 2.0).J(0, 2, 1.5).J(1, 2, 5.0);
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  SimulationRequest all = Request(SIM_SPECTRUM | SIM_KEEP_TRANSITIONS, -20.0, 100.0, 1024);
  ASSERT_EQ(ssRunSimulation(g.instance, &all), ZQ_OK);
  // More than five rows are needed, or the short list below would not overflow.
  ASSERT_GT(all.NumberOfTransitions, 5u);
  EXPECT_EQ(all.Flags & SIM_OVERFLOW, 0u);
  SimulationRequest few = Request(SIM_SPECTRUM | SIM_KEEP_TRANSITIONS, -20.0, 100.0, 1024);
  few.MaxTransitions = 5;
  ASSERT_EQ(ssRunSimulation(g.instance, &few), ZQ_OK);
  ASSERT_EQ(few.NumberOfTransitions, 5u);
  EXPECT_NE(few.Flags & SIM_OVERFLOW, 0u);
  for (u32 i = 0; i < 5; ++i) {
    // Exact equality is meant: the limit decides only which rows are stored, not how they are
    // computed or ordered.
    EXPECT_EQ(few.Transitions[i].Frequency, all.Transitions[i].Frequency);
    EXPECT_EQ(few.Transitions[i].Intensity, all.Transitions[i].Intensity);
  }
  for (u32 k = 0; k < 1024; ++k) EXPECT_EQ(few.Spectrum[k], all.Spectrum[k]) << "bin " << k;
}

TEST(SpinRun, SortOrders) {
  InstanceGuard g;
  TestSystem a(1, {{1, 1, 10.0}, {1, 1, 30.0}, {1, 1, 40.0}});
  a.J(0, 1, 2.0).J(0, 2, 1.5).J(1, 2, 5.0);
  TestSystem b(2, {{1, 1, 25.0}, {1, 1, 35.0}});
  b.J(0, 1, 7.0);
  ASSERT_NE(ssAddSpinSystem(g.instance, &a.description()), nullptr);
  ASSERT_NE(ssAddSpinSystem(g.instance, &b.description()), nullptr);
  // Fields that are not sorted by become constants and so tie. The tuple fixes the precedence of
  // combined flags: user, group, frequency, then intensity. The group is the low 16 bits of
  // OrderAndGroup.
  auto key = [](u32 flags, const SpinTransition& t) {
    return std::make_tuple(flags & SIM_SORT_USER ? t.UserId : 0u,
                           flags & SIM_SORT_GROUP ? t.OrderAndGroup & 0xFFFF : 0u,
                           flags & SIM_SORT_FREQUENCY ? t.Frequency : 0.0,
                           flags & SIM_SORT_INTENSITY ? t.Intensity : 0.0);
  };
  for (u32 flags : {SIM_SORT_FREQUENCY, SIM_SORT_FREQUENCY | SIM_REVERSE, SIM_SORT_INTENSITY,
                    SIM_SORT_INTENSITY | SIM_REVERSE, SIM_SORT_USER | SIM_SORT_FREQUENCY,
                    SIM_SORT_GROUP | SIM_SORT_INTENSITY | SIM_REVERSE}) {
    SCOPED_TRACE(::testing::Message() << "flags " << std::hex << flags);
    SimulationRequest r = Request(SIM_KEEP_TRANSITIONS | flags, 0, 0, 0);
    ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
    ASSERT_GT(r.NumberOfTransitions, 10u);
    const bool reverse = flags & SIM_REVERSE;
    for (u32 i = 1; i < r.NumberOfTransitions; ++i) {
      const auto before = key(flags, r.Transitions[i - 1]);
      const auto after = key(flags, r.Transitions[i]);
      // Only a step in the wrong direction fails, so rows with equal keys may stand in either
      // order.
      EXPECT_TRUE(reverse ? !(before < after) : !(after < before)) << "row " << i;
    }
  }
}

// An AB system and a request for every output.
struct SpinRunFailures : ::testing::Test {
  void SetUp() override {
    s.J(0, 1, 3.0);
    ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  }
  static void ExpectNoOutputs(const SimulationRequest& r) {
    EXPECT_EQ(r.Transitions, nullptr);
    EXPECT_EQ(r.Spectrum, nullptr);
    EXPECT_EQ(r.Fid, nullptr);
    EXPECT_EQ(r.GroupRows, nullptr);
    EXPECT_EQ(r.NumberOfTransitions, 0u);
    EXPECT_EQ(r.SpectrumLength, 0u);
    EXPECT_EQ(r.NumberOfGroupRows, 0u);
  }
  InstanceGuard g;
  // The user id 7 lets the cases below name this system, an unknown one (8) or all systems (0).
  TestSystem s{7, {{1, 1, 10.0}, {1, 1, 30.0}}};
  static constexpr u32 all = SIM_SPECTRUM | SIM_GROUP_FIDS | SIM_FT | SIM_KEEP_TRANSITIONS;
};

TEST_F(SpinRunFailures, StatusesLeaveNoOutputs) {
  struct Case {
    const char* name;
    u32 user, points;
    double max_time;
    u32 max_transitions, oversampling;
    u32 max_manifold;
    StatusCode status;
  };
  // Each row breaks one rule and leaves the other settings permissive. The AB system has four
  // transitions against a limit of 1, and 0x80000000 points times an oversampling of 4 is 2^33,
  // beyond 32 bits.
  const Case cases[] = {
      {"unknown id", 8, 64, 600.0, 10000000, 1, 65535, ZQ_UNKNOWN_ID},
      {"time limit", 7, 64, 1e-12, 10000000, 1, 65535, ZQ_TIME_LIMIT_EXCEEDED},
      {"transition limit", 0, 64, 600.0, 1, 1, 65535, ZQ_TOO_MANY_ITEMS},
      // The middle manifold of the AB system holds 2 states.
      {"manifold above the limit", 7, 64, 600.0, 10000000, 1, 1, ZQ_TOO_MANY_ITEMS},
      {"spectrum length overflows", 0, 0x80000000u, 600.0, 10000000, 4, 65535, ZQ_TOO_MANY_ITEMS},
      {"output above memory", 0, 0xFFFFFFFFu, 600.0, 10000000, 1, 65535, ZQ_TOO_MANY_ITEMS},
      {"transform of 1000 points", 0, 1000, 600.0, 10000000, 1, 65535, ZQ_ILLEGAL_ARGUMENT},
  };
  SpinEngineConfiguration* config = ssAccessConfiguration(g.instance);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case sets all four limits, because the configuration belongs to the instance and would
    // otherwise carry over from the case before.
    config->MaxExecutionTime = c.max_time;
    config->MaxNumberOfTransitions = c.max_transitions;
    config->SpectrumOversampling = c.oversampling;
    config->MaxManifoldDimension = c.max_manifold;
    SimulationRequest r = Request(all, -20.0, 100.0, c.points);
    r.UserId = c.user;
    EXPECT_EQ(ssRunSimulation(g.instance, &r), c.status);
    ExpectNoOutputs(r);
  }
}

TEST_F(SpinRunFailures, FailedAllocationsLeaveNoOutputs) {
  bool succeeded = false;
  // Each round lets a later allocation fail, until n passes the number the run makes and it
  // succeeds. The bound of 200 ends the loop if that never happens, and the check after it then
  // reports it.
  for (u64 n = 0; n < 200 && !succeeded; ++n) {
    SimulationRequest r = Request(all, -20.0, 100.0, 64);
    quor::SetSpinAllocationFailure(n);
    const StatusCode status = ssRunSimulation(g.instance, &r);
    // The failure is switched off before anything else runs, so that only the simulation itself
    // meets it.
    quor::SetSpinAllocationFailure(~0ull);
    if (status == ZQ_OK) {
      succeeded = true;
      EXPECT_NE(r.Fid, nullptr);
      continue;
    }
    EXPECT_EQ(status, ZQ_NO_MEMORY) << n;
    ExpectNoOutputs(r);
  }
  EXPECT_TRUE(succeeded);
}

TEST(SpinRun, LinesOutsideTheWindowAreListedNotBinned) {
  InstanceGuard g;
  TestSystem a(1, {{1, 1, 100.0}});
  TestSystem b(2, {{1, 1, -20.5}});
  ASSERT_NE(ssAddSpinSystem(g.instance, &a.description()), nullptr);
  ASSERT_NE(ssAddSpinSystem(g.instance, &b.description()), nullptr);
  // Bins are 0.46875 Hz wide. The line at 100 Hz would get index 256, one past the end. The line
  // at -20.5 Hz gives -0.57, which truncates to 0, so the index alone would not show that it lies
  // outside.
  SimulationRequest r =
      Request(SIM_SPECTRUM | SIM_GROUP_SPECTRA | SIM_KEEP_TRANSITIONS, -20.0, 100.0, 256);
  ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
  EXPECT_EQ(r.NumberOfTransitions, 2u);
  for (u32 k = 0; k < r.SpectrumLength; ++k) EXPECT_EQ(r.Spectrum[k], 0.0) << "bin " << k;
  ASSERT_EQ(r.NumberOfGroupRows, 2u);
  // A row whose line was not binned keeps the key 0 instead of 65536, the value for user 1 and
  // group 0.
  EXPECT_EQ(r.GroupRows[0].Key, 0u);
}

// Group rows: one per active group, keyed UserId << 16 | group, their sum the total spectrum;
// group FIDs add up to the total FID.
TEST(SpinRun, GroupRowsSplitTheSpectrum) {
  InstanceGuard g;
  // The passive middle group still couples to both neighbours and splits their lines, but has no
  // row and no listed lines of its own.
  TestSystem s(3, {{1, 1, 10.0}, {1, 1, 30.0, 0, SPIN_GROUP_PASSIVE}, {1, 1, 60.0}});
  s.J(0, 1, 2.0).J(1, 2, 4.0);
  ASSERT_NE(ssAddSpinSystem(g.instance, &s.description()), nullptr);
  SimulationRequest r =
      Request(SIM_SPECTRUM | SIM_GROUP_FIDS | SIM_FID | SIM_KEEP_TRANSITIONS, 0.0, 80.0, 512);
  r.LineWidth = 1.0;
  ASSERT_EQ(ssRunSimulation(g.instance, &r), ZQ_OK);
  ASSERT_EQ(r.NumberOfGroupRows, 2u);
  std::vector<u32> keys = {r.GroupRows[0].Key, r.GroupRows[1].Key};
  // Sorted first, as the order of the rows is not part of what is tested.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<u32>{(3u << 16) | 0u, (3u << 16) | 2u}));
  for (u32 i = 0; i < r.NumberOfTransitions; ++i)
    EXPECT_NE(r.Transitions[i].OrderAndGroup & 0xFFFF, 1u) << "passive group line " << i;
  for (u32 k = 0; k < r.SpectrumLength; ++k)
    EXPECT_NEAR(r.GroupRows[0].Spectrum[k] + r.GroupRows[1].Spectrum[k], r.Spectrum[k], 1e-15);
  // Twice FidPoints covers the real and the imaginary half.
  for (u32 p = 0; p < 2 * r.FidPoints; ++p)
    EXPECT_NEAR(r.GroupRows[0].Fid[p] + r.GroupRows[1].Fid[p], r.Fid[p], 1e-12);
}

// A second run on the same record releases the first run's outputs (ASan reports a leak
// otherwise); closing clears the record.
TEST(SpinRun, RerunsAndClosingReleaseOutputs) {
  // Opened by hand and not through InstanceGuard, because the test closes the instance itself.
  SpinInstance* instance = ssOpenInstance(nullptr);
  TestSystem s(1, {{1, 1, 10.0}});
  ASSERT_NE(ssAddSpinSystem(instance, &s.description()), nullptr);
  SimulationRequest r =
      Request(SIM_SPECTRUM | SIM_GROUP_FIDS | SIM_FT | SIM_KEEP_TRANSITIONS, -20.0, 100.0, 64);
  // Copied before the first run, while the output pointers are still null; a later copy would
  // share the buffers of r.
  SimulationRequest other = r;
  for (int run = 0; run < 3; ++run) ASSERT_EQ(ssRunSimulation(instance, &r), ZQ_OK);
  ASSERT_EQ(ssRunSimulation(instance, &other), ZQ_OK);
  // Each record has buffers of its own, so running other leaves the outputs of r in place.
  EXPECT_NE(r.Spectrum, other.Spectrum);
  ssCloseInstance(&instance, &r);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(r.Spectrum, nullptr);
  EXPECT_EQ(r.Transitions, nullptr);
  EXPECT_EQ(r.NumberOfTransitions, 0u);
}

}  // namespace spinsim_spin_run_test
