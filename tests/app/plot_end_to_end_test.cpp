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
#include "data/tree/data_node.h"
#include "fixtures/instruments/instrument_fixtures.h"
#include "quor/app.h"
#include "support/temp_dir.h"

namespace app_plot_end_to_end_test {

using quor::cZqData;
using quor_test::RecordingAppHost;
using quor_test::SignalZone;

constexpr i64 kCanvas = 400;  // the recording host's canvas size in pixels

struct Span {
  real origin, range;
};
// The automatic range: limits widened to include 0 when asked, and a margin on each side.
Span AutoSpan(real lo, real hi, real fraction, bool include_zero) {
  if (include_zero && lo > 0 && hi > 0) lo = 0;
  if (include_zero && lo < 0 && hi < 0) hi = 0;
  const real m = fraction * (hi - lo);
  return {lo - m, hi + m - (lo - m)};
}

// A value pair to the pixel of an upright 400 x 400 canvas.
struct Mapping {
  Span x, y;
  i64 Px(real v) const {
    const i64 u = static_cast<i64>(std::floor((v - x.origin) * 32768.0 / x.range + 0.5));
    return (u * kCanvas + 16384) / 32768;
  }
  i64 Py(real v) const {
    const i64 u = static_cast<i64>(std::floor((v - y.origin) * 32768.0 / y.range + 0.5));
    return ((32768 - u) * kCanvas) / 32768;
  }
};

struct Extremes {
  real lo = 1e300, hi = -1e300;
  void Add(const real* v, u64 n) {
    for (u64 i = 0; i < n; ++i) {
      lo = std::min(lo, v[i]);
      hi = std::max(hi, v[i]);
    }
  }
};

class PlotEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
    host.app->flags = ZQ_APP_QUIET;
    host.Send(ZQ_CMD_RUN, &info);
    host.app->flags = 0;
    SignalZone zone;
    zone.nblk = 8;
    zone.bs = 16;
    dir.Write("run.sdf", quor_test::StelarLayout1({zone}));
    path = quor_test::Wide(dir.File("run.sdf"));
    ZqLoadRequest request{};
    request.sourceType = DATA_SOURCE_STELAR;
    request.path = path.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  void TearDown() override { DeleteAll(); }

  cZqData* Zone() const { return host.app->dataRoot->FirstChild(); }

  // Makes the plot of the canvas and draws it with the content mask; null when none is made.
  ZqDataPlot* Draw(u64 canvas_id, u32 content) {
    ids.push_back(std::make_unique<u64>(canvas_id));
    host.Send(ZQ_CMD_CREATE_PLOT, ids.back().get());
    auto* plot = quor_test::ResultAs<ZqDataPlot>(host.app);
    if (!plot) return nullptr;
    plots.push_back(plot);
    ZqPlotDrawRequest request{};
    request.plot = plot;
    request.value = ids.back().get();
    request.optionFlags = content;
    host.primitives.clear();
    host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
    EXPECT_EQ(host.app->status, ZQ_OK);
    return plot;
  }
  void DeleteAll() {
    for (ZqDataPlot*& plot : plots) host.Send(ZQ_CMD_DELETE_PLOT, &plot);
    plots.clear();
  }
  bool HasLine(i64 x1, i64 y1, i64 x2, i64 y2) const {
    for (const auto& p : host.primitives)
      if (p.opcode == 21 && p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2) return true;
    return false;
  }
  // The left edge of a square symbol centred on the pixel, whatever its size.
  bool HasSquareAt(i64 px, i64 py) const {
    for (const auto& p : host.primitives) {
      if (p.opcode != 21 || p.x1 != p.x2 || p.y2 <= p.y1) continue;
      const i64 r = (p.y2 - p.y1) / 2;
      if (p.x1 + r == px && p.y1 + r == py) return true;
    }
    return false;
  }
  void ExpectAxisLine(const Mapping& m) {
    EXPECT_TRUE(HasLine(0, m.Py(0.0), kCanvas, m.Py(0.0))) << "x axis at " << m.Py(0.0);
  }
  // Every segment of the curve y over x, drawn as lines between neighbouring points.
  void ExpectSegments(const Mapping& m, const real* x, const real* y, u64 n) {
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
  ASSERT_NE(Draw(ZQ_CANVAS_ID(1, 0, 2), ZQ_VIEW_REAL), nullptr);
  const cZqData* block = Zone()->GetChild(2);
  const u64 n = block->Points();
  const real* t = block->GetRow(0);
  Extremes y;  // rows 1 and 2 of every block (range options 3)
  for (const cZqData* b = Zone()->FirstChild(); b; b = b->NextSibling()) {
    y.Add(b->GetRow(1), b->Points());
    y.Add(b->GetRow(2), b->Points());
  }
  const Mapping m{AutoSpan(t[0], t[n - 1], 0.005, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, t, block->GetRow(1), n);
}

TEST_F(PlotEndToEnd, AllBlocksSideBySide) {
  ASSERT_NE(Draw(ZQ_CANVAS_ID(2, 0, 0), 0x1FFF), nullptr);
  const u64 blocks = Zone()->GetChildCount();
  const cZqData* first = Zone()->FirstChild();
  const u64 n = first->Points();
  const real period = first->GetRow(0)[n - 1];
  Extremes y;  // real, imag, magnitude and power of every block
  for (const cZqData* b = first; b; b = b->NextSibling()) {
    std::vector<real> magn(n), powr(n);
    for (u64 i = 0; i < n; ++i) magn[i] = std::hypot(b->GetRow(1)[i], b->GetRow(2)[i]);
    const real top = *std::max_element(magn.begin(), magn.end());
    for (u64 i = 0; i < n; ++i) powr[i] = magn[i] * magn[i] / top;
    y.Add(b->GetRow(1), n);
    y.Add(b->GetRow(2), n);
    y.Add(magn.data(), n);
    y.Add(powr.data(), n);
  }
  // Block j's points stand at j periods plus their own time; no x margin.
  const Mapping m{AutoSpan(0, static_cast<real>(blocks) * period, 0, true),
                  AutoSpan(y.lo, y.hi, 0.05, true)};
  for (u64 j : {0u, 3u, 7u}) {
    SCOPED_TRACE(j);
    const cZqData* b = Zone()->GetChild(j);
    std::vector<real> x(n);
    for (u64 i = 0; i < n; ++i) x[i] = static_cast<real>(j) * period + b->GetRow(0)[i];
    ExpectSegments(m, x.data(), b->GetRow(1), n);
  }
}

TEST_F(PlotEndToEnd, RelaxationCurveAfterQArray) {
  EXPECT_EQ(Draw(ZQ_CANVAS_ID(3, 0, 0), 0x7F), nullptr);  // no curve before the step
  host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15,");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_NE(Draw(ZQ_CANVAS_ID(3, 0, 0), 0x7F), nullptr);
  const cZqData* zone = Zone();
  const u64 n = zone->Points();
  ASSERT_EQ(n, 8u);
  const real* tau = zone->GetRow(0);
  Extremes x, y;
  x.Add(tau, n);
  for (u64 r = 1; r < std::min<u64>(zone->Rows(), 3); ++r) y.Add(zone->GetRow(r), n);
  const Mapping m{AutoSpan(x.lo, x.hi, 0.05, true), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  for (u64 i = 0; i < n; ++i) {
    EXPECT_TRUE(HasSquareAt(m.Px(tau[i]), m.Py(zone->GetRow(1)[i]))) << i;
  }
}

TEST_F(PlotEndToEnd, SpectrumAfterFourier) {
  EXPECT_EQ(Draw(ZQ_CANVAS_ID(5, 0, 0), 0x7F), nullptr);  // no spectrum before the step
  host.Send(ZQ_CMD_RUN_SCRIPT, "# Fourier, 1, 0, 0, , 1");
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_NE(Draw(ZQ_CANVAS_ID(5, 0, 1), ZQ_VIEW_REAL), nullptr);
  const cZqData* spectrum = Zone()->GetChild(1)->LinkedResult();
  ASSERT_NE(spectrum, nullptr);
  const u64 n = spectrum->Points();
  Extremes x, y;  // the real rows of every block's spectrum (range options 1)
  x.Add(spectrum->GetRow(0), n);
  for (const cZqData* b = Zone()->FirstChild(); b; b = b->NextSibling())
    y.Add(b->LinkedResult()->GetRow(1), n);
  const Mapping m{AutoSpan(x.lo, x.hi, 0.05, false), AutoSpan(y.lo, y.hi, 0.05, true)};
  ExpectAxisLine(m);
  ExpectSegments(m, spectrum->GetRow(0), spectrum->GetRow(1), n);
}

TEST_F(PlotEndToEnd, PlotsAreDeletedAndMadeAgainAfterEveryStep) {
  struct Step {
    const char* script;
    std::vector<u32> plotted;  // the kinds that have a plot afterwards
  };
  const Step steps[] = {{"", {1, 2, 16, 32}},
                        {"# Fourier, 1, 0, 0, , 1", {1, 2, 5, 16, 32}},
                        {"# QArray, 1, 0, 1, , 0, 15,", {1, 2, 3, 5, 16, 32, 64}}};
  const u32 kinds[] = {1, 2, 3, 4, 5, 6, 7, 16, 32, 64, 256};
  for (const Step& s : steps) {
    const char* step = s.script;
    SCOPED_TRACE(step);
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
      host.react = [&](u32 code, u32*) {
        if (code == ZQ_NOTE_PLOT_OF_CANVAS) host.app->result = reinterpret_cast<u64>(plot);
        return false;
      };
      host.Send(ZQ_CMD_PICK_POINT, &point);
      EXPECT_NE(host.app->result, 0u);
      host.react = nullptr;
    }
  }
}

}  // namespace app_plot_end_to_end_test
