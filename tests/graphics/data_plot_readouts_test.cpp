/*
 * Checks the texts a data plot returns for its cursors and for the pointer. Each test builds a
 * small tree of nodes, opens a plot on it through PlotOf and compares strings. The cursor tests
 * hand axis values straight to XCursorText and YCursorText. The pointer tests must set the window
 * first, because PointText takes pixels and turns them into axis values through the window's
 * origin and range. Expected numbers are written out or formatted by Text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/data_plot.h"
#include "support/comma_locale.h"
#include "support/plot_nodes.h"

namespace graphics_data_plot_readouts_test {

using quor::cZqData;
using quor::cZqDataPlot;
using quor_test::Adopt;
using quor_test::CanvasId;
using quor_test::Linear;
using quor_test::NewNode;
using quor_test::PlotOf;

// As the second marker it stands for "no second marker" and selects the short form that starts
// with "c:".
constexpr real kNan = std::numeric_limits<real>::quiet_NaN();

// A zone of blocks with times 0..t_end and no unit text.
std::unique_ptr<cZqData> SignalSet(u64 blocks, u64 points, real t_end) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  for (u64 b = 0; b < blocks; ++b) {
    const std::vector<real> t = Linear(points, 0.0, t_end);
    // Flat rows are enough, because the y of a read-out comes from the height of the pointer: the
    // tests below read y = 0 from a row of ones.
    Adopt(zone, NewNode({t, std::vector<real>(points, 1.0 + b), std::vector<real>(points, 0.5)}));
  }
  return root;
}

// The printf text of the format in the C locale.
template <class... A>
std::string Text(const char* format, A... args) {
  char buffer[512];
  // snprintf follows the locale in force, which the locale test relies on. Longer texts are cut at
  // 511 characters, still more than the 255 compared below.
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Pixel 100 of 400 is unit 8192, a quarter of the plot space; pixel 200 is the middle.
void ShowX(cZqDataPlot* p, real origin, real range) {
  // The value under a pixel is origin + range * pixel / 400, so origin -4 and range 4 put -3 under
  // pixel 100.
  p->window->SetXOrigin(origin);
  p->window->SetXRange(range);
}
void ShowY(cZqDataPlot* p, real origin, real range) {
  p->window->SetYOrigin(origin);
  p->window->SetYRange(range);
}

// Returns an index counted from 0, as the read-outs count points. A tie keeps the lower index, and
// an empty vector gives 0.
u64 Nearest(const std::vector<real>& x, real v) {
  u64 best = 0;
  for (u64 i = 1; i < x.size(); ++i)
    if (std::fabs(x[i] - v) < std::fabs(x[best] - v)) best = i;
  return best;
}

TEST(CursorReadouts, TimeAxisWithoutUnit) {
  auto root = SignalSet(1, 5, 1.0);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  // Two small markers share the unit ms, 0.0125 s becoming 12.500, while a single marker of the
  // same size stays in seconds.
  EXPECT_STREQ(p.plot->XCursorText(0.0125, 0.0025), "c1: 12.500, c2: 2.500, c1-c2: 10.000 [ms]");
  EXPECT_STREQ(p.plot->XCursorText(0.0125, kNan), "c: 0.0125 [s]");
  EXPECT_STREQ(p.plot->XCursorText(2.5, 0.5), "c1: 2.500, c2: 0.500, c1-c2: 2.000 [s]");
  EXPECT_STREQ(p.plot->YCursorText(0.25, kNan), "c: 0.250 []");
  EXPECT_STREQ(p.plot->YCursorText(3, 1), "c1: 3.000, c2: 1.000, c1-c2: 2.000 []");
}

TEST(CursorReadouts, SpectrumInPpmAddsHertz) {
  auto root = SignalSet(1, 4, 1.0);
  cZqData* block = root->FirstChild()->FirstChild();
  cZqData* spectrum = NewNode({{4, 3, 2, 1}, {1, 2, 3, 4}, {0, 0, 0, 0}});
  spectrum->x_unit.Set("ppm");
  block->SetLinkedResult(spectrum);
  // The frequency stands on the zone, not on the block or its spectrum. The distance of 0.5 ppm
  // times 20 gives the 10.0 Hz expected below.
  root->FirstChild()->parameters.Append("SYF1", "20", nullptr);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SPECTRUM, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_STREQ(p.plot->XCursorText(4.0, 3.5),
               "c1: 4.000, c2: 3.500, c1-c2: 0.500 [ppm] = 10.0 [Hz]");
  p.plot->frequency = kNan;  // no frequency: no addition
  EXPECT_STREQ(p.plot->XCursorText(4.0, 3.5), "c1: 4.000, c2: 3.500, c1-c2: 0.500 [ppm]");
}

TEST(CursorReadouts, LogarithmicAxesShowPowersOfTen) {
  auto root = std::make_unique<cZqData>(0);
  Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  root->SetLinkedResult(NewNode({{250, 300, 400}, {10, 100, 1000}}, {0, 1}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_TEMPERATURE_PROFILE, 0, 0));  // y axis logarithmic
  ASSERT_NE(p.plot, nullptr);
  // A marker on a logarithmic axis is an exponent, so 2 reads as 100. The difference is taken
  // between the values, 100 - 10 = 90, not between the exponents.
  EXPECT_STREQ(p.plot->YCursorText(2, kNan), "c: 100.000 []");
  EXPECT_STREQ(p.plot->YCursorText(2, 1), "c1: 100.000, c2: 10.000, c1-c2: 90.000 []");
}

TEST(CursorReadouts, HugeValuesAreCutAtTheBufferEnd) {
  auto root = SignalSet(1, 5, 1.0);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  const char* x = p.plot->XCursorText(1e300, 1e299);
  ASSERT_NE(x, nullptr);
  // 1e300 with three decimals takes 305 characters, so the text already ends inside the first
  // number, and the second marker and the unit are not reached.
  EXPECT_EQ(std::strlen(x), 255u);
  EXPECT_EQ(std::string(x), Text("c1: %.3f, c2: %.3f", 1e300, 1e299).substr(0, 255));
  const char* y = p.plot->YCursorText(-1e300, kNan);
  EXPECT_EQ(std::string(y), Text("c: %.3f []", -1e300).substr(0, 255));
  EXPECT_STREQ(p.plot->XCursorText(std::numeric_limits<real>::infinity(), 1.0),
               "c1: +INF, c2: 1.000, c1-c2: +INF [s]");
}

TEST(CursorReadouts, NumbersUseThePointWhateverTheLocale) {
  const locale_t comma = quor_test::CommaLocale();
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed (e.g. de_DE.UTF-8)";
  // uselocale changes the locale of the calling thread only. Both texts are copied into strings
  // before it is switched back.
  const locale_t old = uselocale(comma);
  auto root = SignalSet(1, 5, 1.0);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  const std::string x = p.plot->XCursorText(0.0125, 0.0025);
  const std::string local = Text("%.1f", 0.5);  // the locale is in force for the C library
  // The old locale must be back in force before the other is freed, since a locale in use may not
  // be freed.
  uselocale(old);
  freelocale(comma);
  EXPECT_EQ(local, "0,5");
  EXPECT_EQ(x, "c1: 12.500, c2: 2.500, c1-c2: 10.000 [ms]");
}

TEST(PointReadout, TimeSignalUnitsFollowTheValue) {
  auto root = SignalSet(1, 5, 0.001);
  const std::vector<real> t = Linear(5, 0.0, 0.001);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  ShowY(p.plot, -1.0, 2.0);    // pixel 200 is y = 0
  ShowX(p.plot, 0.0, 0.0016);  // pixel 100 is x = 0.0004
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)),
            Text("x = 400 [us], y = 0, Point %llu", (unsigned long long)Nearest(t, 0.0004)));
  ShowX(p.plot, 0.0, 10.0);  // x = 2.5
  // 2.5 s lies far beyond the last sample at 0.001 s, so the nearest point is the last one, index
  // 4.
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)), "x = 2.5 [s], y = 0, Point 4");
  ShowX(p.plot, 0.0, 0.02);  // x = 0.005
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)), "x = 5 [ms], y = 0, Point 4");
  // PointText also stores the pointer position in units of 32768 across the plot: 100/400 gives
  // 8192 and 200/400 gives 16384.
  EXPECT_EQ(p.plot->pointer_x, 8192);
  EXPECT_EQ(p.plot->pointer_y, 16384);
}

TEST(PointReadout, ConcatenatedPlotNamesTheBlock) {
  auto root = SignalSet(4, 11, 0.1);
  const std::vector<real> t = Linear(11, 0.0, 0.1);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_CONCATENATED, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  ShowX(p.plot, 0.0, 1.0);  // x = 0.25: block 3 at 0.05
  ShowY(p.plot, -1.0, 2.0);
  // Blocks count from 1 and points from 0. Two periods of 0.1 fit into 0.25, so the rest of 0.05
  // lies in the third block at point 5, while fx keeps the whole 0.25.
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)),
            Text("block = 3; x = %.3f [ms], y = 0.000, fx = 0.25, Point %llu", 0.05 * 1000,
                 (unsigned long long)Nearest(t, 0.05)));
}

TEST(PointReadout, ConcatenatedPlotWithoutPositivePeriodIsBlockOne) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  // The times end at -1, which cannot serve as a period to divide x by, so x is shown unreduced.
  Adopt(zone, NewNode({{-3, -2, -1}, {1, 2, 3}, {0, 0, 0}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_CONCATENATED, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  ShowX(p.plot, -4.0, 4.0);  // x = -3
  ShowY(p.plot, -1.0, 2.0);
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)),
            "block = 1; x = -3.000 [s], y = 0.000, fx = -3, Point 0");
}

TEST(PointReadout, FieldProfileOnLogarithmicAxis) {
  const std::vector<real> f = {0.1, 1, 8, 12, 100};
  auto root = std::unique_ptr<cZqData>(NewNode({f, {5, 4, 3, 2, 1}}, {0, 1}));
  Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_FIELD_PROFILE, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  ShowX(p.plot, 0.0, 4.0);  // x = 1: 10 MHz
  ShowY(p.plot, 0.0, 8.0);  // pixel 200: rate 4
  // The nearest point is sought on the logarithmic axis. 10 MHz is equally far from 8 and 12 in
  // plain numbers, but log10(12) = 1.079 is closer to 1 than log10(8) = 0.903, so point 3 wins.
  std::vector<real> logs;
  for (real v : f) logs.push_back(std::log10(v));
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)),
            Text("\xCF\x89 = %.3e [MHz], rate = %.3e [1/s], T = %.3e [s], point = %llu", 10.0, 4.0,
                 0.25, (unsigned long long)Nearest(logs, 1.0)));
}

TEST(PointReadout, TemperatureProfileAndDistribution) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  Adopt(zone, NewNode({{1, 2}, {3, 4}, {5, 6}}));
  root->SetLinkedResult(NewNode({{250, 300, 400}, {10, 100, 1000}}, {0, 1}));
  cZqData* ilt = NewNode({{1, 10, 100}, {1, 2, 3}});
  ilt->WritableResults()[0] = 0;
  zone->SetLinkedResult(ilt);
  {
    PlotOf p(root.get(), CanvasId(ZQ_PLOT_TEMPERATURE_PROFILE, 0, 0));
    ASSERT_NE(p.plot, nullptr);
    ShowX(p.plot, 0.0, 12.0);  // x = 3
    ShowY(p.plot, 0.0, 2.0);   // log axis: 10^1
    // The axis shows 1000/T, so x = 3 is 333.3 K. The samples lie at 4, 3.33 and 2.5, which makes
    // point 1 the nearest.
    EXPECT_EQ(std::string(p.plot->PointText(100, 200)),
              Text("x = %.3e, T = %.3e [K], rate = %.3e [1/s], point = 1", 3.0, 1000.0 / 3, 10.0));
  }
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  ShowX(p.plot, -2.0, 4.0);  // log axis: x = -1, T = 0.1 s
  ShowY(p.plot, 0.0, 10.0);  // w = 5
  // The rate is the reciprocal of the time, 1 / 0.1 = 10. This read-out names no point.
  EXPECT_EQ(std::string(p.plot->PointText(100, 200)),
            Text("T = %.3e [s], r = %.3e [1/s], w = %.3g", 0.1, 10.0, 5.0));
}

}  // namespace graphics_data_plot_readouts_test
