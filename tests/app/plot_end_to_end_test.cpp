// Plots of a loaded Stelar file and of what evaluation scripts make of it, drawn through the
// plot commands: the primitive stream holds the axis line and the curve points at the pixels
// that the documented value window and mapping give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "support/plot_nodes.h"
#include "support/temp_dir.h"

namespace app_plot_end_to_end_test {

using quor::cZqData;
using quor_test::RecordingAppHost;
using quor_test::SignalZone;

// Loads a generated measurement file into a recording host, runs evaluation scripts on it, draws
// plots by command and compares the recorded line primitives with pixels computed here from the
// data tree. A test gathers the extremes of the rows it expects in the plot, turns them into a
// value window and maps values to pixels, without asking the plot for its own limits. Draw empties
// the recorded stream before a new plot is drawn, so the line checks read that drawing alone. Data
// and results stay in the tree between scripts, while plots are deleted through the host.
constexpr i64 kCanvas = 400;  // the recording host's canvas size in pixels

using quor_test::AutoSpan;
using quor_test::Span;

// A value pair to the pixel of an upright 400 x 400 canvas.
struct Mapping {
  // The value window of each axis: origin is the value at the left or bottom edge, origin + range
  // the one at the right or top edge. A zero range would divide by zero below.
  Span x, y;
  // Rounds twice: first to 1/32768 of the window, then to the nearest pixel, for which 16384 is
  // the half. The middle of the window gives u = 16384 and (6553600 + 16384) / 32768 = 200; the
  // right end gives 400, one past the last column index.
  i64 Px(real v) const {
    const i64 u = static_cast<i64>(std::floor((v - x.origin) * 32768.0 / x.range + 0.5));
    return (u * kCanvas + 16384) / 32768;
  }
  // Rows count downwards, so u is taken from 32768, and unlike Px the last division cuts off
  // instead of rounding. A value a quarter up the window has u = 8192 and lands on row 24576 * 400
  // / 32768 = 300; the window's origin lands on row 400.
  i64 Py(real v) const {
    const i64 u = static_cast<i64>(std::floor((v - y.origin) * 32768.0 / y.range + 0.5));
    return ((32768 - u) * kCanvas) / 32768;
  }
};

// Running minimum and maximum over several rows. The limits start inverted, so the first value
// added replaces both; with nothing added lo stays above hi and makes no usable window.
struct Extremes {
  real lo = 1e300, hi = -1e300;
  void Add(const real* v, u64 n) {
    for (u64 i = 0; i < n; ++i) {
      // The running limit stands first in both calls, so a NaN in v compares false and leaves the
      // limit as it was.
      lo = std::min(lo, v[i]);
      hi = std::max(hi, v[i]);
    }
  }
};

// Fixture with one loaded zone of 8 blocks. It keeps the plots made and the canvas ids they were
// made from, so that tests can draw freely and leave the deletion to TearDown.
class PlotEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    // The host must be running before the load, which works through its app and leaves its outcome
    // in app->status.
    quor_test::StartDesktopHost(host);
    SignalZone zone;
    zone.nblk = 8;
    zone.bs = 16;
    dir.Write("run.sdf", quor_test::StelarLayout1({zone}));
    path = quor_test::Wide(dir.File("run.sdf"));
    quor_test::LoadStelarFile(host, path);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the tree
    // without checking the load again.
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  // Runs before the members are destroyed, so the host can still take the delete commands.
  void TearDown() override { DeleteAll(); }

  // Looked up in the tree at each call, and owned by the tree, not by the caller.
  cZqData* Zone() const { return host.app->dataRoot->FirstChild(); }

  // Makes the plot of the canvas and draws it with the content mask; null when none is made.
  ZqDataPlot* Draw(u64 canvas_id, u32 content) {
    // Each id gets its own heap cell because its address goes into both commands; growth of the
    // vector moves the unique_ptrs but not the cells. They are kept until the fixture goes, even
    // past DeleteAll.
    ids.push_back(std::make_unique<u64>(canvas_id));
    host.Send(ZQ_CMD_CREATE_PLOT, ids.back().get());
    auto* plot = quor_test::ResultAs<ZqDataPlot>(host.app);
    // Leaves before the clear below, so after a null return host.primitives still holds what was
    // recorded earlier.
    if (!plot) return nullptr;
    plots.push_back(plot);
    ZqPlotDrawRequest request{};
    request.plot = plot;
    request.value = ids.back().get();
    request.optionFlags = content;
    // Cleared between creating and drawing, so that the checks can't match a line left by an
    // earlier plot.
    host.primitives.clear();
    host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
    EXPECT_EQ(host.app->status, ZQ_OK);
    return plot;
  }
  void DeleteAll() {
    // The loop variable is a reference, so the command gets the address of the vector's own slot.
    // Clearing the list afterwards makes a second call harmless: the step tests call this
    // themselves and TearDown calls it again.
    for (ZqDataPlot*& plot : plots) host.Send(ZQ_CMD_DELETE_PLOT, &plot);
    plots.clear();
  }
  // Matches end points exactly and in drawing direction: a line from (0, 5) to (9, 5) is not found
  // when asked for from (9, 5) to (0, 5).
  bool HasLine(i64 x1, i64 y1, i64 x2, i64 y2) const {
    for (const auto& p : host.primitives)
      if (p.opcode == 21 && p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2) return true;
    return false;
  }
  // The left edge of a square symbol centred on the pixel, whatever its size.
  bool HasSquareAt(i64 px, i64 py) const {
    for (const auto& p : host.primitives) {
      // Keeps vertical lines that run down the canvas. A right edge drawn upwards has y2 < y1 and
      // is passed over, so it can't be taken for the left edge of another square.
      if (p.opcode != 21 || p.x1 != p.x2 || p.y2 <= p.y1) continue;
      // The half height doubles as the half width. An edge from (97, 197) to (97, 203) gives r = 3
      // and the centre (100, 200).
      const i64 r = (p.y2 - p.y1) / 2;
      if (p.x1 + r == px && p.y1 + r == py) return true;
    }
    return false;
  }
  // The centres of the square symbols drawn, in order: four lines in a row that go round a
  // square (cZqGw::Marker's outline).
  std::vector<std::pair<i64, i64>> SquareCentres() const {
    std::vector<std::pair<i64, i64>> centres;
    const auto& p = host.primitives;
    // Written as k + 3 < size because size() - 3 would wrap round for a stream of fewer than three
    // primitives.
    for (size_t k = 0; k + 3 < p.size(); ++k) {
      const auto &a = p[k], &b = p[k + 1], &c = p[k + 2], &d = p[k + 3];
      if (a.opcode != 21 || b.opcode != 21 || c.opcode != 21 || d.opcode != 21) continue;
      const i64 r = (a.y2 - a.y1) / 2;
      // The sides must join in the order left edge down, bottom to the right, right edge up, top
      // back to the left. With r = 3 about (100, 200) the corners are (97, 197), (97, 203), (103,
      // 203), (103, 197) and back. r = 0, four lines on one pixel, counts as a square too.
      const bool square = r >= 0 && a.x1 == a.x2 && a.y2 == a.y1 + 2 * r && b.x1 == a.x1 &&
                          b.y1 == a.y2 && b.x2 == a.x1 + 2 * r && b.y2 == a.y2 && c.x1 == b.x2 &&
                          c.y1 == b.y2 && c.x2 == b.x2 && c.y2 == a.y1 && d.x1 == c.x2 &&
                          d.y1 == a.y1 && d.x2 == a.x1 && d.y2 == a.y1;
      if (!square) continue;
      centres.push_back({a.x1 + r, a.y1 + r});
      // Together with the loop's own step this skips all four sides, so no line is used for two
      // squares.
      k += 3;
    }
    return centres;
  }
  // The axis is expected at the row of value 0, not at the canvas bottom, and from edge to edge.
  void ExpectAxisLine(const Mapping& m) {
    EXPECT_TRUE(HasLine(0, m.Py(0.0), kCanvas, m.Py(0.0))) << "x axis at " << m.Py(0.0);
  }
  // Every segment of the curve y over x, drawn as lines between neighbouring points.
  void ExpectSegments(const Mapping& m, const real* x, const real* y, u64 n) {
    // n points give n - 1 segments; i + 1 < n also copes with n = 0, where n - 1 would wrap.
    for (u64 i = 0; i + 1 < n; ++i) {
      EXPECT_TRUE(HasLine(m.Px(x[i]), m.Py(y[i]), m.Px(x[i + 1]), m.Py(y[i + 1]))) << i;
    }
  }

  RecordingAppHost host;
  quor_test::TempDir dir;
  std::u16string path;
  std::vector<std::unique_ptr<u64>> ids;
  std::vector<ZqDataPlot*> plots;
};

TEST_F(PlotEndToEnd, SignalOfABlockAsLoaded) {
  ASSERT_NE(Draw(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 2), ZQ_VIEW_REAL), nullptr);
  const cZqData* block = Zone()->GetChild(2);
  const u64 n = block->Points();
  const real* t = block->GetRow(0);
  // Although block 2 alone is drawn, its y window comes from all blocks, so limits taken from the
  // drawn block would give other pixels wherever another block reaches further.
  Extremes y;  // rows 1 and 2 of every block (range options 3)
  for (const cZqData* b = Zone()->FirstChild(); b; b = b->NextSibling()) {
    y.Add(b->GetRow(1), b->Points());
    y.Add(b->GetRow(2), b->Points());
  }
  // The times are taken as ascending, so the first and last serve as limits. The x margin is a
  // tenth of the y margin.
  const Mapping m{AutoSpan(t[0], t[n - 1], 0.005, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, t, block->GetRow(1), n);
}

TEST_F(PlotEndToEnd, AllBlocksSideBySide) {
  ASSERT_NE(Draw(ZQ_CANVAS_ID(ZQ_PLOT_CONCATENATED, 0, 0), 0x1FFF), nullptr);
  const u64 blocks = Zone()->GetChildCount();
  const cZqData* first = Zone()->FirstChild();
  const u64 n = first->Points();
  // The period is the last time of the first block, not a point spacing, so the last point of
  // block j falls at (j + 1) periods if its times are the same.
  const real period = first->GetRow(0)[n - 1];
  Extremes y;  // real, imag, magnitude and power of every block
  for (const cZqData* b = first; b; b = b->NextSibling()) {
    // Sized by the first block, so every block must have at least n points.
    std::vector<real> magn(n), powr(n);
    for (u64 i = 0; i < n; ++i) magn[i] = std::hypot(b->GetRow(1)[i], b->GetRow(2)[i]);
    const real top = *std::max_element(magn.begin(), magn.end());
    // Power is scaled to share the magnitude's peak: with a top of 10, a magnitude of 5 gives 25 /
    // 10 = 2.5 and the top itself stays 10. A block without any signal would divide by zero.
    for (u64 i = 0; i < n; ++i) powr[i] = magn[i] * magn[i] / top;
    y.Add(b->GetRow(1), n);
    y.Add(b->GetRow(2), n);
    y.Add(magn.data(), n);
    y.Add(powr.data(), n);
  }
  // Block j's points stand at j periods plus their own time; no x margin.
  const Mapping m{AutoSpan(0, static_cast<real>(blocks) * period, 0, true),
                  AutoSpan(y.lo, y.hi, 0.05, true)};
  // The first, one inner and the last of the 8 blocks, enough to show an offset that grows wrongly
  // with j.
  for (u64 j : {0u, 3u, 7u}) {
    SCOPED_TRACE(j);
    const cZqData* b = Zone()->GetChild(j);
    std::vector<real> x(n);
    for (u64 i = 0; i < n; ++i) x[i] = static_cast<real>(j) * period + b->GetRow(0)[i];
    ExpectSegments(m, x.data(), b->GetRow(1), n);
  }
}

TEST_F(PlotEndToEnd, RelaxationCurveAfterQArray) {
  EXPECT_EQ(Draw(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0), 0x7F),
            nullptr);  // no curve before the step
  host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15,");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_NE(Draw(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0), 0x7F), nullptr);
  const cZqData* zone = Zone();
  const u64 n = zone->Points();
  // After the step the zone has rows of its own, with one point for each of its 8 blocks.
  ASSERT_EQ(n, 8u);
  const real* tau = zone->GetRow(0);
  Extremes x, y;
  x.Add(tau, n);
  // Takes rows 1 and 2 at most; the bound on Rows() lets a zone with a single data row through,
  // and rows past 2 stay out of the limits.
  for (u64 r = 1; r < std::min<u64>(zone->Rows(), 3); ++r) y.Add(zone->GetRow(r), n);
  const Mapping m{AutoSpan(x.lo, x.hi, 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  for (u64 i = 0; i < n; ++i) {
    EXPECT_TRUE(HasSquareAt(m.Px(tau[i]), m.Py(zone->GetRow(1)[i]))) << i;
  }
}

TEST_F(PlotEndToEnd, RelaxationCurveWithItsExponentialFit) {
  // Two steps in one script, each opened by a # sign. The order matters, as the fit works on the
  // curve that the first step puts into the zone.
  host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15,# Fit, 3, 0, 1, , 0, 7, 1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ZqDataPlot* plot = Draw(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0), 0xFF);
  ASSERT_NE(plot, nullptr);
  const cZqData* zone = Zone();
  const u64 n = zone->Points();
  const cZqData* result = zone->LinkedResult();
  ASSERT_NE(result, nullptr);
  // One fitted component. The expected curve below uses element 0 of the result rows alone and
  // would not do for more.
  ASSERT_EQ(zone->Results()[0], 1.0);
  u64 fit_row = 0;
  // The test decrements after comparing, so with 5 rows r takes 4, 3, 2, 1 and never 0, the
  // abscissa. The last hit wins, which makes fit_row the lowest row of kind 2.
  for (u64 r = zone->Rows(); r-- > 1;)
    if (zone->RowKinds()[r] == 2) fit_row = r;
  // Fails both when no fit row was found, leaving 0, and when it would fall on the two data
  // channels in rows 1 and 2.
  ASSERT_GT(fit_row, 2u);
  std::vector<std::string> names;
  for (const quor::cGwArr* c = plot->curves->first; c; c = c->next) names.push_back(c->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"tau", "data", "imag", "comp", "comp", "fit", "delta"}));
  // The limits cover every curve: both channels, the component, the offset, fit and residue.
  const real* tau = zone->GetRow(0);
  const real* fit = zone->GetRow(fit_row);
  const real offset = zone->Results()[1];
  std::vector<real> comp(n), delta(n);
  for (u64 i = 0; i < n; ++i) {
    // Row 0 of the result holds the rate and row 1 the amplitude; the component is drawn lifted by
    // the offset. Amplitude 100, rate 10 and offset 5 give 100 * exp(-1) + 5 = 41.8 at tau = 0.1.
    comp[i] = result->GetRow(1)[0] * std::exp(-result->GetRow(0)[0] * tau[i]) + offset;
    delta[i] = zone->GetRow(1)[i] - fit[i];
  }
  Extremes x, y;
  x.Add(tau, n);
  y.Add(zone->GetRow(1), n);
  y.Add(zone->GetRow(2), n);
  y.Add(comp.data(), n);
  y.Add(&offset, 1);
  y.Add(fit, n);
  // The residue lies about zero, far from the data, so leaving it out would shift the window and
  // with it every expected pixel.
  y.Add(delta.data(), n);
  const Mapping m{AutoSpan(x.lo, x.hi, 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, tau, fit, n);
  ExpectSegments(m, tau, comp.data(), n);
  ExpectSegments(m, tau, delta.data(), n);
  for (u64 i = 0; i < n; ++i) EXPECT_TRUE(HasSquareAt(m.Px(tau[i]), m.Py(zone->GetRow(1)[i]))) << i;
}

TEST_F(PlotEndToEnd, SpectrumAfterFourier) {
  EXPECT_EQ(Draw(ZQ_CANVAS_ID(ZQ_PLOT_SPECTRUM, 0, 0), 0x7F),
            nullptr);  // no spectrum before the step
  host.Send(ZQ_CMD_RUN_SCRIPT, "# Fourier, 1, 0, 0, , 1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_NE(Draw(ZQ_CANVAS_ID(ZQ_PLOT_SPECTRUM, 0, 1), ZQ_VIEW_REAL), nullptr);
  const cZqData* spectrum = Zone()->GetChild(1)->LinkedResult();
  ASSERT_NE(spectrum, nullptr);
  const u64 n = spectrum->Points();
  // As for the signals, the y window spans all blocks while block 1 alone is drawn. The loop needs
  // a linked result on every block, which the script has to have made.
  Extremes x, y;  // the real rows of every block's spectrum (range options 1)
  x.Add(spectrum->GetRow(0), n);
  for (const cZqData* b = Zone()->FirstChild(); b; b = b->NextSibling())
    y.Add(b->LinkedResult()->GetRow(1), n);
  const Mapping m{AutoSpan(x.lo, x.hi, 0.05, false), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, spectrum->GetRow(0), spectrum->GetRow(1), n);
}

// The names and colours of a curve set, in order.
std::vector<std::pair<std::string, u32>> NamesAndColours(const quor::cGwData* set) {
  std::vector<std::pair<std::string, u32>> out;
  // A missing set gives an empty list and a missing name an empty string, so a wrong plot shows up
  // as a failed comparison and not as a crash.
  for (const quor::cGwArr* c = set ? set->first : nullptr; c; c = c->next)
    out.emplace_back(c->name ? c->name : "", c->colour);
  return out;
}

TEST_F(PlotEndToEnd, DistributionAfterTruncatedSvd) {
  host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15,# ILT, 2, 0, 1, , 0, -1, 12");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ZqDataPlot* plot = Draw(ZQ_CANVAS_ID(ZQ_PLOT_DISTRIBUTION, 0, 0), 0x1FFF);
  ASSERT_NE(plot, nullptr);
  constexpr u32 kBlack = 0x00000000u, kRed = 0xC0000000u;
  using NC = std::vector<std::pair<std::string, u32>>;
  // The fitted components as a histogram, the distribution as the second set.
  EXPECT_EQ(NamesAndColours(plot->curves), (NC{{"time", kBlack}, {"dilt", kRed}}));
  EXPECT_EQ(NamesAndColours(plot->second_curves), (NC{{"time", kBlack}, {"cilt", kBlack}}));

  // The result node: K components (rate, amplitude), then the 12 rates of the grid.
  const cZqData* result = Zone()->LinkedResult();
  ASSERT_NE(result, nullptr);
  // The count is stored as a real among the results. It splits the node's points: indexes below K
  // are components, K to K + 11 the grid.
  const u64 K = static_cast<u64>(result->Results()[0]);
  ASSERT_EQ(K, 1u);
  ASSERT_EQ(result->Points(), K + 12);
  const real* rates = result->GetRow(0);
  const real* amplitudes = result->GetRow(1);
  // One component of time constant 1/k: its histogram spans (1/k)/3 .. 3/k, the component's
  // amplitude scaled to 100.
  const real t0 = 1.0 / rates[0];
  Extremes x, y;
  // The axis is logarithmic, so the edges lie log10(3) = 0.477 to either side of the component. A
  // rate of 10 gives t0 = 0.1 and edges at -1.477 and -0.523.
  const real edges[2] = {std::log10(t0 / 3), std::log10(t0 * 3)};
  x.Add(edges, 2);
  const real bins[2] = {0, 100};
  y.Add(bins, 2);
  // The distribution over log10 of the time constants, scaled to the histogram's height and
  // shown positive.
  std::vector<real> lt(12), v(12);
  real peak = 0, sum = 0;
  for (u64 j = 0; j < 12; ++j) {
    peak = std::max(peak, std::fabs(amplitudes[K + j]));
    sum += amplitudes[K + j];
  }
  for (u64 j = 0; j < 12; ++j) {
    lt[j] = std::log10(1.0 / rates[K + j]);
    // The sign of the sum decides the sign of the scale, so a mainly negative distribution is
    // turned over: amplitudes -2, -4, -1 have peak 4 and sum -7 and become 50, 100, 25. A single
    // value of the opposite sign still ends up below zero.
    v[j] = (sum < 0 ? -100 : 100) * amplitudes[K + j] / peak;
  }
  x.Add(lt.data(), 12);
  y.Add(v.data(), 12);
  const Mapping m{AutoSpan(x.lo, x.hi, 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, lt.data(), v.data(), 12);
}

TEST_F(PlotEndToEnd, PlotsAreDeletedAndMadeAgainAfterEveryStep) {
  struct Step {
    const char* script;
    std::vector<u32> plotted;  // the kinds that have a plot afterwards
  };
  // The steps build on each other: the tree is not reloaded, so the spectrum of the second step
  // still has a plot after the later ones. Changing the order changes the expected lists.
  const Step steps[] = {
      {"", {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED}},
      {"# Fourier, 1, 0, 0, , 1",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_SPECTRUM, ZQ_PLOT_APODIZATION,
        ZQ_PLOT_STACKED}},
      {"# QArray, 1, 0, 1, , 0, 15,",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_SPECTRUM,
        ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED, ZQ_PLOT_QUANTITIES}},
      {"# Fit, 3, 0, 1, , 0, 7, 2",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_DISTRIBUTION,
        ZQ_PLOT_SPECTRUM, ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED, ZQ_PLOT_QUANTITIES}},
      {"# ILT, 2, 0, 1, , 0, -1, 12",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_DISTRIBUTION,
        ZQ_PLOT_SPECTRUM, ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED, ZQ_PLOT_QUANTITIES}}};
  // Tried in this order, and the result is compared element by element, so each list above must
  // follow the same order. Kinds that no step makes plottable are included to show that they stay
  // without a plot.
  const u32 kinds[] = {
      ZQ_PLOT_SIGNAL,   ZQ_PLOT_CONCATENATED,  ZQ_PLOT_RELAXATION,          ZQ_PLOT_DISTRIBUTION,
      ZQ_PLOT_SPECTRUM, ZQ_PLOT_FIELD_PROFILE, ZQ_PLOT_TEMPERATURE_PROFILE, ZQ_PLOT_APODIZATION,
      ZQ_PLOT_STACKED,  ZQ_PLOT_QUANTITIES,    ZQ_PLOT_DATA_SET_RELAXATION};
  for (const Step& s : steps) {
    const char* step = s.script;
    SCOPED_TRACE(step);
    // Deletes before the script runs, so no plot made from the previous state is left while the
    // data changes.
    DeleteAll();
    if (*step) {
      host.Send(ZQ_CMD_RUN_SCRIPT, step);
      ASSERT_EQ(host.app->status, ZQ_OK);
    }
    std::vector<u32> plotted;
    for (u32 kind : kinds)
      if (Draw(ZQ_CANVAS_ID(kind, 0, 1), 0x1FFF)) plotted.push_back(kind);
    EXPECT_EQ(plotted, s.plotted);
    for (ZqDataPlot* plot : plots) {
      ZqPlotPointRequest point{200, 200, 0};
      // Stands in for the host's answer to which plot lies on the canvas, given through
      // app->result. The lambda holds the loop variable by reference, so it must not outlive this
      // turn of the loop.
      host.react = [&](u32 code, u32*) {
        if (code == ZQ_NOTE_PLOT_OF_CANVAS) host.app->result = reinterpret_cast<u64>(plot);
        return false;
      };
      host.Send(ZQ_CMD_PICK_POINT, &point);
      EXPECT_NE(host.app->result, 0u);
      // Taken out again so that the commands that follow, the deletions among them, don't meet a
      // hook with a dangling reference.
      host.react = nullptr;
    }
  }
}

// NMRD profiles of five zones from 0.1 to 100 MHz and 260 to 340 K: every zone's
// relaxation curve is fitted by FFCPROFILE and the rates stand against field or temperature.
constexpr char kFieldProfileScript[] = "# FFCProfile, 1, 0, 2, , 1, 0, 1, 2, 3, 4";

// The same drawing helpers over a data set of five zones that differ in field, rate and
// temperature. SetUp replaces the base version without calling it; TearDown is inherited.
class ProfileEndToEnd : public PlotEndToEnd {
 protected:
  void SetUp() override {
    quor_test::StartDesktopHost(host);
    std::vector<SignalZone> zones(kZones);
    for (unsigned z = 0; z < kZones; ++z) {
      // Zone numbers in the file start at 1, the tables and the tree's child indexes at 0.
      zones[z].zone = z + 1;
      zones[z].nblk = 8;
      zones[z].field_mhz = kField[z];
      zones[z].r1 = kRate[z];
      zones[z].extra.push_back({"TEMP", "K", std::to_string(kKelvin[z])});
    }
    dir.Write("run.sdf", quor_test::StelarLayout1(zones));
    path = quor_test::Wide(dir.File("run.sdf"));
    quor_test::LoadStelarFile(host, path);
    ASSERT_EQ(host.app->status, ZQ_OK);
    // Gives every zone its relaxation curve, which the profile steps of the tests need as input.
    host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 7,");
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  // The field profile is written into the root's own rows, the temperature profile into its linked
  // result.
  const cZqData* Root() const { return host.app->dataRoot; }
  std::vector<std::string> Names(const ZqDataPlot* plot) const {
    std::vector<std::string> names;
    for (const quor::cGwArr* c = plot->curves->first; c; c = c->next) names.push_back(c->name);
    return names;
  }
  // The profile's rates: sorted by abscissa (the zones already are) and near each zone's R1.
  void ExpectRates(const cZqData* profile, const real* abscissa) {
    // A fatal failure here leaves this helper alone; the calling test goes on.
    ASSERT_EQ(profile->Points(), kZones);
    for (u64 i = 0; i < kZones; ++i) {
      EXPECT_EQ(profile->GetRow(0)[i], abscissa[i]);
      // The tolerance is relative, 0.1 percent: 0.016 for a rate of 16 and 0.004 for a rate of 4.
      // The abscissa above must match exactly.
      EXPECT_NEAR(profile->GetRow(1)[i], kRate[i], 1e-3 * kRate[i]) << i;
    }
  }

  static constexpr unsigned kZones = 5;
  static constexpr real kField[kZones] = {0.1, 1, 10, 30, 100};
  static constexpr real kRate[kZones] = {16, 14, 9, 6, 4};
  static constexpr int kKelvin[kZones] = {260, 280, 300, 320, 340};
};
// Before C++17 a static constexpr member needs a definition outside the class once its address or
// a reference to it is taken, as when kField is passed to ExpectRates or kZones goes into
// ASSERT_EQ.
constexpr unsigned ProfileEndToEnd::kZones;
constexpr real ProfileEndToEnd::kField[kZones];
constexpr real ProfileEndToEnd::kRate[kZones];
constexpr int ProfileEndToEnd::kKelvin[kZones];

TEST_F(ProfileEndToEnd, RatesAgainstFieldOnALogarithmicAxis) {
  EXPECT_EQ(Draw(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 0, 0), 0xFF),
            nullptr);  // no profile before the step
  host.Send(ZQ_CMD_RUN_SCRIPT, kFieldProfileScript);
  ASSERT_EQ(host.app->status, ZQ_OK);
  ExpectRates(Root(), kField);
  ZqDataPlot* plot = Draw(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 0, 0), 0xFF);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(Names(plot), (std::vector<std::string>{"x", "rate"}));
  const real* rate = Root()->GetRow(1);
  real lx[kZones];
  // The window and the points are both in log10 units: 0.1, 1, 10, 30 and 100 MHz stand at -1, 0,
  // 1, 1.477 and 2.
  for (unsigned i = 0; i < kZones; ++i) lx[i] = std::log10(kField[i]);
  Extremes y;
  y.Add(rate, kZones);
  const Mapping m{AutoSpan(lx[0], lx[kZones - 1], 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  for (unsigned i = 0; i < kZones; ++i) EXPECT_TRUE(HasSquareAt(m.Px(lx[i]), m.Py(rate[i]))) << i;
}

TEST_F(ProfileEndToEnd, FieldProfileWithItsDispersionFit) {
  host.Send(ZQ_CMD_RUN_SCRIPT, kFieldProfileScript);
  ASSERT_EQ(host.app->status, ZQ_OK);
  // A second script on the same tree: it fits the profile that the first one left in the root.
  host.Send(ZQ_CMD_RUN_SCRIPT, "# Fit, 7, 0, 2, , 0, -1, 1, 1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ZqDataPlot* plot = Draw(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 0, 0), 0xFF);
  ASSERT_NE(plot, nullptr);
  const cZqData* root = Root();
  u64 fit_row = 0;
  // Runs upwards without a break, so the highest fit row is kept, and 0 means none was found. Row
  // 1 holds the rates, hence the check for more than 1.
  for (u64 r = 1; r < root->Rows(); ++r)
    if (root->RowKinds()[r] == quor::FitRow) fit_row = r;
  ASSERT_GT(fit_row, 1u);
  EXPECT_EQ(Names(plot), (std::vector<std::string>{"x", "rate", "fit", "delta"}));
  const real* rate = root->GetRow(1);
  const real* fit = root->GetRow(fit_row);
  real lx[kZones], delta[kZones];
  for (unsigned i = 0; i < kZones; ++i) {
    lx[i] = std::log10(kField[i]);
    delta[i] = rate[i] - fit[i];
  }
  Extremes y;
  y.Add(rate, kZones);
  y.Add(fit, kZones);
  y.Add(delta, kZones);
  const Mapping m{AutoSpan(lx[0], lx[kZones - 1], 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, lx, fit, kZones);
  ExpectSegments(m, lx, delta, kZones);
  for (unsigned i = 0; i < kZones; ++i) EXPECT_TRUE(HasSquareAt(m.Px(lx[i]), m.Py(rate[i]))) << i;
}

// A zone whose fit fails (its curve a constant, from which no rate can be told) is a point of
// the profile without a rate: the plot leaves it out, draws one square at each other zone's
// rate and nothing else in the plot space, and takes its range from those rates.
TEST_F(ProfileEndToEnd, AZoneWithoutARateIsLeftOutOfThePlot) {
  // An inner zone, so the first and last fields, and with them the x window, stay the same without
  // it.
  constexpr unsigned kFailed = 2;
  cZqData* zone = host.app->dataRoot->GetChild(kFailed);
  const std::vector<real> constant(zone->Points(), 1000.0);
  // Overwrites the data row of the finished curve, which has to happen before the profile step
  // fits it.
  ASSERT_EQ(zone->SetRow(constant.data(), constant.size(), 1), ZQ_OK);
  host.Send(ZQ_CMD_RUN_SCRIPT, kFieldProfileScript);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const real* rate = Root()->GetRow(1);
  ASSERT_EQ(Root()->Points(), kZones);
  ASSERT_TRUE(std::isnan(rate[kFailed]));
  ZqDataPlot* plot = Draw(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 0, 0), 0xFF);
  ASSERT_NE(plot, nullptr);
  real lx[kZones];
  Extremes y;
  for (unsigned i = 0; i < kZones; ++i) {
    lx[i] = std::log10(kField[i]);
    // Adds the rates one at a time to pass over the failed zone.
    if (i != kFailed) y.Add(rate + i, 1);
  }
  const Mapping m{AutoSpan(lx[0], lx[kZones - 1], 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  std::vector<std::pair<i64, i64>> want;
  for (unsigned i = 0; i < kZones; ++i)
    if (i != kFailed) want.push_back({m.Px(lx[i]), m.Py(rate[i])});
  // Comparing the whole list also fixes the number and order of the squares, so a stray symbol for
  // the failed zone fails the test, which HasSquareAt would not notice.
  EXPECT_EQ(SquareCentres(), want);
}

TEST_F(ProfileEndToEnd, RatesAgainstInverseTemperatureOnALogarithmicRateAxis) {
  host.Send(ZQ_CMD_RUN_SCRIPT, "# FFCProfile, 2, 0, 2, , 1, 0, 1, 2, 3, 4");
  ASSERT_EQ(host.app->status, ZQ_OK);
  const cZqData* profile = Root()->LinkedResult();
  ASSERT_NE(profile, nullptr);
  real kelvin[kZones];
  for (unsigned i = 0; i < kZones; ++i) kelvin[i] = kKelvin[i];
  ExpectRates(profile, kelvin);
  ZqDataPlot* plot = Draw(ZQ_CANVAS_ID(ZQ_PLOT_TEMPERATURE_PROFILE, 0, 0), 0xFF);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(Names(plot), (std::vector<std::string>{"x", "rate"}));
  real x[kZones], y[kZones];
  for (unsigned i = 0; i < kZones; ++i) {
    // Inverse temperature turns the order round: 260 K gives 3.846 and 340 K gives 2.941. That is
    // why the window below runs from the last zone to the first.
    x[i] = 1000.0 / kelvin[i];
    y[i] = std::log10(profile->GetRow(1)[i]);
  }
  Extremes ys;
  ys.Add(y, kZones);
  const Mapping m{AutoSpan(x[kZones - 1], x[0], 0.05, true), AutoSpan(ys.lo, ys.hi, 0.05, true)};
  ExpectAxisLine(m);
  for (unsigned i = 0; i < kZones; ++i) EXPECT_TRUE(HasSquareAt(m.Px(x[i]), m.Py(y[i]))) << i;
}

TEST_F(ProfileEndToEnd, PlotsAreDeletedAndMadeAgainAfterEveryStep) {
  struct Step {
    const char* script;
    // The kinds that have a plot afterwards; the data set's own rows (the field profile) are
    // also drawn as its relaxation curve (ZQ_PLOT_DATA_SET_RELAXATION).
    std::vector<u32> plotted;
  };
  // SetUp has already made the relaxation curves, so the first, empty step expects them. No
  // Fourier step is run, so the spectrum is in none of the lists, and the field profile keeps its
  // plot after the temperature step.
  const Step steps[] = {
      {"",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_APODIZATION,
        ZQ_PLOT_STACKED, ZQ_PLOT_QUANTITIES}},
      {kFieldProfileScript,
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_DISTRIBUTION,
        ZQ_PLOT_FIELD_PROFILE, ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED, ZQ_PLOT_QUANTITIES,
        ZQ_PLOT_DATA_SET_RELAXATION}},
      {"# Fit, 7, 0, 2, , 0, -1, 1, 1",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_DISTRIBUTION,
        ZQ_PLOT_FIELD_PROFILE, ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED, ZQ_PLOT_QUANTITIES,
        ZQ_PLOT_DATA_SET_RELAXATION}},
      {"# FFCProfile, 2, 0, 2, , 1, 0, 1, 2, 3, 4",
       {ZQ_PLOT_SIGNAL, ZQ_PLOT_CONCATENATED, ZQ_PLOT_RELAXATION, ZQ_PLOT_DISTRIBUTION,
        ZQ_PLOT_FIELD_PROFILE, ZQ_PLOT_TEMPERATURE_PROFILE, ZQ_PLOT_APODIZATION, ZQ_PLOT_STACKED,
        ZQ_PLOT_QUANTITIES, ZQ_PLOT_DATA_SET_RELAXATION}}};
  const u32 kinds[] = {
      ZQ_PLOT_SIGNAL,   ZQ_PLOT_CONCATENATED,  ZQ_PLOT_RELAXATION,          ZQ_PLOT_DISTRIBUTION,
      ZQ_PLOT_SPECTRUM, ZQ_PLOT_FIELD_PROFILE, ZQ_PLOT_TEMPERATURE_PROFILE, ZQ_PLOT_APODIZATION,
      ZQ_PLOT_STACKED,  ZQ_PLOT_QUANTITIES,    ZQ_PLOT_DATA_SET_RELAXATION};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    DeleteAll();
    // The empty script stands for the state that SetUp leaves; nothing is sent for it.
    if (*s.script) {
      host.Send(ZQ_CMD_RUN_SCRIPT, s.script);
      ASSERT_EQ(host.app->status, ZQ_OK);
    }
    std::vector<u32> plotted;
    for (u32 kind : kinds)
      if (Draw(ZQ_CANVAS_ID(kind, 0, 1), 0x1FFF)) plotted.push_back(kind);
    EXPECT_EQ(plotted, s.plotted);
  }
}

}  // namespace app_plot_end_to_end_test
