/*
 * Drives the plot commands end to end through a recording host and checks status, result and the
 * plot's own state after each. A test first creates a plot for a canvas id, then fills one request
 * with the plot and its arguments, sends it under a command code and reads the application's
 * result field or the plot's window, axes and curves. The request is often reused, so a slot set
 * for one command is still there for the next unless overwritten. The fixture keeps the canvas ids
 * alive and deletes the plots still live at the end. The data set is small and regular, so
 * expected pixels, ranges and curve values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "graphics/data_plot.h"
#include "quor/app.h"
#include "quor/arrays_apodization.h"
#include "support/codes_without_rows.h"
#include "support/host_hooks.h"
#include "support/plot_nodes.h"
#include "support/temp_dir.h"

namespace app_plot_commands_test {

using quor::cGwArr;
using quor::cZqData;
using quor::cZqDataPlot;
using quor_test::Adopt;
using quor_test::Codes;
using quor_test::kFailed;
using quor_test::kSucceeded;
using quor_test::Linear;
using quor_test::Map;
using quor_test::NewNode;
using quor_test::NewSignalBlock;
using quor_test::RealResult;
using quor_test::RecordingAppHost;

// In the zoomed view a NaN bound means that the axis keeps its range.
constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
// As a signed 64-bit number this is the most negative one, so it cannot be mistaken for a pixel
// position.
constexpr u64 kNoPixel = 0x8000000000000000ull;
// The nearest-point command's answer when there is no point; 0 would be a valid index.
constexpr u64 kAllOnes = ~0ull;
constexpr i64 kCanvas = 400;  // the recording host's canvas is 400 x 400 pixels

u64 CanvasId(u64 kind, u64 zone, u64 block) { return ZQ_CANVAS_ID(kind, zone, block); }

// The data set of these tests: zone 0 a relaxation curve with a fit (rows tau, data, fit) and
// three signal blocks; the data set itself a field profile.
cZqData* NewDataSet() {
  // One field per decade, so that the base-10 logarithms are the whole numbers -1, 0, 1 and 2 that
  // the axis test expects.
  const std::vector<real> f = {0.1, 1, 10, 100};
  cZqData* root = NewNode({f, {9, 7, 4, 1}, {8.8, 7.1, 4.2, 0.9}}, {0, 1, 2});
  // Steps of 0.49 / 5 = 0.098: the nearest-point test relies on index 1 being 0.108.
  const std::vector<real> tau = Linear(6, 0.01, 0.5);
  const std::vector<real> data = Map(tau, [](real t) { return std::exp(-4 * t); });
  // Slightly off the data in amplitude and rate, so that the difference of data and fit, the delta
  // curve, is not zero.
  const std::vector<real> fit = Map(tau, [](real t) { return 1.01 * std::exp(-4.1 * t); });
  cZqData* zone = Adopt(root, NewNode({tau, data, fit}, {0, 0, 2}));
  // The stacked-tilt test depends on there being three blocks that end at 0.015 s.
  for (u64 b = 0; b < 3; ++b) Adopt(zone, NewSignalBlock(16, 0.015, 1.0 + static_cast<real>(b)));
  // This becomes zone 1. Its quantities plot is the rotated one of these tests, and the cursor
  // text test relies on its x axis being logarithmic.
  cZqData* quantities = Adopt(root, NewNode({tau, data, fit}));
  quantities->parameters.Append("BGRD", "Log", nullptr);
  return root;
}

// Each test gets a fresh host and data set. The data set is hung in directly, without a load
// command, so the tests do not depend on a reader.
class PlotCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    quor_test::StartDesktopHost(host);
    host.app->dataRoot = NewDataSet();
    // Drops the traces of the start-up, so that a test sees only the notes and primitives of its
    // own commands.
    host.Clear();
    host.primitives.clear();
  }
  // ZQ_CMD_CREATE_PLOT for a canvas id kept by the fixture (its address must stay valid).
  ZqDataPlot* Create(u64 canvas_id) {
    // On the heap because the host is given the address of the id as the canvas handle: a local
    // would be gone when a later view command passes it again.
    u64* id = new u64(canvas_id);
    held.emplace_back(id);
    host.Send(ZQ_CMD_CREATE_PLOT, id);
    auto* plot = quor_test::ResultAs<ZqDataPlot>(host.app);
    // Null answers are not recorded; a test that expects no plot needs no cleanup.
    if (plot) plots.push_back(plot);
    return plot;
  }
  // Takes the address of the caller's pointer, because the command sets that pointer to null once
  // the plot is deleted. A stale pointer is left as it is.
  void Delete(ZqDataPlot** plot) { host.Send(ZQ_CMD_DELETE_PLOT, plot); }
  // Runs while the host, the ids and the data set still exist, as members are destroyed after this
  // body. Plots a test has already deleted remain in the list, so each is checked for being live
  // before it is sent.
  ~PlotCommands() override {
    for (ZqDataPlot*& plot : plots) {
      if (quor::IsLiveDataPlot(plot)) host.Send(ZQ_CMD_DELETE_PLOT, &plot);
    }
  }
  cZqData* Root() { return host.app->dataRoot; }

  RecordingAppHost host;
  // Growing the vector moves the owners, not the numbers they own, so handles given out earlier
  // stay valid. The last entry is the handle of the latest Create, even if that gave no plot.
  std::vector<std::unique_ptr<u64>> held;
  // May hold addresses of deleted plots; they must not be dereferenced without the live check.
  std::vector<ZqDataPlot*> plots;
};

TEST_F(PlotCommands, CreatePlotMakesTheWindowAndAsksTheCanvasSize) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  ASSERT_GE(host.primitives.size(), 2u);
  EXPECT_EQ(host.primitives[0].opcode, 41u);
  EXPECT_EQ(host.primitives[1].opcode, 42u);
  // The handle is the address of the id, not its value.
  EXPECT_EQ(host.primitives[0].handle, reinterpret_cast<u64>(held.back().get()));
  // The plot refers to the root of the data set although the canvas id names zone 0.
  EXPECT_EQ(plot->data_node, Root());
  EXPECT_EQ(plot->window->pixel_width, kCanvas);
}

TEST_F(PlotCommands, CreatePlotAnswersNullWithoutAPlot) {
  host.Send(ZQ_CMD_CREATE_PLOT, u64{0});  // no address
  EXPECT_EQ(host.app->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Create(CanvasId(quor_test::kKindWithoutRow, 0, 0)), nullptr);  // not a plot kind
  // Having nothing to plot is not an error: the null result alone tells the caller.
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Create(CanvasId(ZQ_PLOT_SPECTRUM, 0, 0)), nullptr);  // no spectrum yet
  host.Send(ZQ_CMD_CLOSE_DATA);
  EXPECT_EQ(Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0)), nullptr);  // no data
  EXPECT_EQ(host.app->status, ZQ_OK);
}

// Every code that reads a request, with the neutral result it answers without a usable plot.
struct Neutral {
  u32 code;
  // Compared only if keeps_result is false; the 0 in the other rows is a filler.
  u64 result;
  bool keeps_result;  // the command leaves the result field alone
};
// 0x7FF8000000000000 is the bit pattern of a quiet NaN, as a real answer travels in the integer
// result field. ZQ_CMD_PICK_POINT and ZQ_CMD_PLOT_ORIENTATION are not listed, since they take a
// different argument, and are tested beside the loops.
const Neutral kNeutral[] = {
    {ZQ_CMD_SET_PLOT_VIEW, 0, true},
    {ZQ_CMD_X_VALUE_TO_PIXEL, kNoPixel, false},
    {ZQ_CMD_PIXEL_TO_X_VALUE, 0x7FF8000000000000ull, false},
    {ZQ_CMD_Y_VALUE_TO_PIXEL, kNoPixel, false},
    {ZQ_CMD_PIXEL_TO_Y_VALUE, 0x7FF8000000000000ull, false},
    {ZQ_CMD_SAVE_SVG, 0, true},
    {ZQ_CMD_ZOOM_Y, 0, true},
    {ZQ_CMD_ZOOM_TO_PIXEL_RECT, 0, true},
    {ZQ_CMD_SET_RANGES, 0, true},
    {ZQ_CMD_X_CURSOR_TEXT, 0, false},
    {ZQ_CMD_Y_CURSOR_TEXT, 0, false},
    {ZQ_CMD_NEAREST_POINT, kAllOnes, false},
    {ZQ_CMD_ADD_APOD_CURVE, 0, true},
    {ZQ_CMD_REMOVE_APOD_CURVE, 0, true},
    {ZQ_CMD_SET_SPECTROMETER_FREQUENCY, 0, true},
};

TEST_F(PlotCommands, MissingRequestIsMissingArguments) {
  for (const Neutral& n : kNeutral) {
    SCOPED_TRACE(n.code);
    host.Clear();
    // A mark that no neutral result equals: it tells a command that leaves the result alone from
    // one that writes 0.
    host.app->result = 0x1234;
    host.Send(n.code, u64{0});
    EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
    EXPECT_EQ(host.Codes(), kFailed);
    EXPECT_EQ(host.app->result, n.keeps_result ? 0x1234u : n.result);
  }
  // The last row of the table leaves 0x1234 behind, so the 0 below must have been written by this
  // command.
  host.Send(ZQ_CMD_PICK_POINT, u64{0});
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(host.app->result, 0u);
}

TEST_F(PlotCommands, DeletedPlotInARequestIsMissingArgumentsAndNeverRead) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_SIGNAL, 0, 1));
  ASSERT_NE(plot, nullptr);
  // Deleting through a copy nulls the copy only; plot keeps the old address for the requests that
  // follow.
  ZqDataPlot* copy = plot;
  Delete(&copy);
  EXPECT_EQ(copy, nullptr);
  real x = 0.5;
  for (const Neutral& n : kNeutral) {
    SCOPED_TRACE(n.code);
    ZqPlotDrawRequest request{};
    request.plot = plot;  // deleted
    // A valid value is supplied, so that the deleted plot is what the command has to object to.
    request.value = &x;
    host.app->result = 0x1234;
    host.Send(n.code, &request);
    EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
    EXPECT_EQ(host.app->result, n.keeps_result ? 0x1234u : n.result);
  }
  // Behind ZQ_CMD_DELETE_PLOT's address and as ZQ_CMD_PLOT_ORIENTATION's argument.
  ZqDataPlot* stale = plot;
  Delete(&stale);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  // The refused deletion did not touch the caller's pointer.
  EXPECT_EQ(stale, plot);
  host.Send(ZQ_CMD_PLOT_ORIENTATION, plot);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(host.app->result, 0u);
  // A pointer that is no plot at all.
  ZqPlotDrawRequest request{};
  // The address of a live real: readable memory, yet not a plot, so the command must compare
  // addresses rather than look at the content.
  request.plot = reinterpret_cast<ZqDataPlot*>(&x);
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
}

TEST_F(PlotCommands, NullPlotGivesTheNeutralResult) {
  real x = 0.5;
  for (const Neutral& n : kNeutral) {
    SCOPED_TRACE(n.code);
    ZqPlotDrawRequest request{};
    request.value = &x;
    host.app->result = 0x1234;
    host.Send(n.code, &request);
    // A null plot, unlike a deleted one, is mostly accepted with ZQ_OK. Only the view command and
    // the SVG writer answer with an error, and each with its own.
    const StatusCode want = n.code == ZQ_CMD_SET_PLOT_VIEW ? ZQ_MISSING_ARGUMENTS
                            : n.code == ZQ_CMD_SAVE_SVG    ? ZQ_MISSING_INPUT
                                                           : ZQ_OK;
    EXPECT_EQ(host.app->status, want);
    EXPECT_EQ(host.app->result, n.keeps_result ? 0x1234u : n.result);
  }
  ZqDataPlot* none = nullptr;
  // Deleting nothing succeeds both ways: with the address of a null pointer here, and with no
  // address at all below.
  Delete(&none);
  EXPECT_EQ(host.app->status, ZQ_OK);
  host.Send(ZQ_CMD_DELETE_PLOT, u64{0});
  EXPECT_EQ(host.app->status, ZQ_OK);
  host.Send(ZQ_CMD_PLOT_ORIENTATION, u64{0});
  EXPECT_EQ(host.app->result, 0u);
}

TEST_F(PlotCommands, OrientationOfRotatedPlot) {
  ZqDataPlot* rotated = Create(CanvasId(ZQ_PLOT_QUANTITIES, 1, 0));
  ZqDataPlot* upright = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(rotated, nullptr);
  ASSERT_NE(upright, nullptr);
  host.Send(ZQ_CMD_PLOT_ORIENTATION, rotated);
  EXPECT_EQ(host.app->result, 1u);
  host.Send(ZQ_CMD_PLOT_ORIENTATION, upright);
  EXPECT_EQ(host.app->result, 0u);
}

// Conversions go through a grid of 32768 units per axis. A value in the middle of the x range is
// unit 16384, and (16384 * 400 + 16384) / 32768 gives pixel 200.
TEST_F(PlotCommands, PixelConversions) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  const quor::cZqGw& w = *plot->window;
  ZqPlotDrawRequest request{};
  request.plot = plot;
  real x = 0.2;
  request.value = &x;
  host.Send(ZQ_CMD_X_VALUE_TO_PIXEL, &request);
  const i64 ux = static_cast<i64>(std::floor((x - w.x_origin) * 32768.0 / w.x_range + 0.5));
  EXPECT_EQ(static_cast<i64>(host.app->result), (ux * kCanvas + 16384) / 32768);
  host.Send(ZQ_CMD_Y_VALUE_TO_PIXEL, &request);
  const i64 uy = static_cast<i64>(std::floor((x - w.y_origin) * 32768.0 / w.y_range + 0.5));
  // Pixels count downwards while values grow upwards, hence 32768 - uy. Unlike for x, the last
  // division has no half added and so rounds down.
  EXPECT_EQ(static_cast<i64>(host.app->result), ((32768 - uy) * kCanvas) / 32768);
  i64 pixel = 100;
  request.value = &pixel;
  host.Send(ZQ_CMD_PIXEL_TO_X_VALUE, &request);
  // Pixel 100 of 400 is unit 100 * 32768 / 400 = 8192; for y the same pixel is 32768 - 8192 =
  // 24576 units above the origin.
  EXPECT_NEAR(RealResult(host.app), 8192 * w.x_range / 32768.0 + w.x_origin, 1e-15);
  host.Send(ZQ_CMD_PIXEL_TO_Y_VALUE, &request);
  EXPECT_NEAR(RealResult(host.app), (32768 - 8192) * w.y_range / 32768.0 + w.y_origin, 1e-15);
  real near = 0.11;
  request.value = &near;
  host.Send(ZQ_CMD_NEAREST_POINT, &request);
  EXPECT_EQ(host.app->result, 1u);  // tau = 0.01, 0.108, 0.206, ...
}

TEST_F(PlotCommands, ViewShowsTheCurvesOfTheContentMask) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_SIGNAL, 0, 2));
  ASSERT_NE(plot, nullptr);
  u64* handle = held.back().get();
  ZqPlotDrawRequest request{};
  request.plot = plot;
  request.value = handle;
  request.optionFlags = 0x1F;
  // Forgets the primitives of the creation, so that index 0 below is the first one of the redraw.
  host.primitives.clear();
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  EXPECT_EQ(host.app->status, ZQ_OK);
  // The first entry of the list is the abscissa; the curves begin behind it.
  for (const cGwArr* c = plot->curves->first->next; c; c = c->next) {
    EXPECT_EQ(c->flags & 3u, 0u) << c->name;  // real, imag, magn, powr all shown
  }
  // Redrawn into the canvas: size queries first, then the plot's primitives.
  ASSERT_GT(host.primitives.size(), 4u);
  EXPECT_EQ(host.primitives[0].opcode, 41u);
  EXPECT_EQ(host.primitives[0].handle, reinterpret_cast<u64>(handle));
  request.optionFlags = ZQ_VIEW_REAL;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  for (const cGwArr* c = plot->curves->first->next; c; c = c->next) {
    // Compared as two truths, so the test fails both if "real" is hidden and if another curve is
    // still shown.
    EXPECT_EQ((c->flags & 3u) == 0, std::string(c->name) == "real") << c->name;
  }
}

TEST_F(PlotCommands, ViewScalesTheDeltaCurveByTheFactorLastAskedFor) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  const cGwArr* delta = plot->curves->FindCurve("delta", nullptr);
  ASSERT_NE(delta, nullptr);
  // Copied, because the view command changes the curve's values and the unscaled ones are needed
  // for comparison.
  const std::vector<real> d0(delta->values, delta->values + delta->count);
  ZqPlotDrawRequest request{};
  request.plot = plot;
  request.value = held.back().get();
  request.optionFlags = 0x7F | ZQ_VIEW_DELTA_X10;
  request.scaleFactor = 10;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  // Ten asked for with a scaleFactor of 10 is a ratio of 1: the values must stay exactly as they
  // were built.
  for (u64 i = 0; i < d0.size(); ++i) EXPECT_EQ(delta->values[i], d0[i]);
  request.optionFlags = 0x7F | ZQ_VIEW_DELTA_X100;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  // Now 100 / 10 = 10 times the built values.
  for (u64 i = 0; i < d0.size(); ++i) EXPECT_DOUBLE_EQ(delta->values[i], d0[i] * 10);
  // The curve's extremes follow its values.
  EXPECT_DOUBLE_EQ(delta->maximum, *std::max_element(d0.begin(), d0.end()) * 10);
}

TEST_F(PlotCommands, StackedTiltWidensTheXRange) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_STACKED, 0, 0));
  ASSERT_NE(plot, nullptr);
  ZqPlotDrawRequest request{};
  request.plot = plot;
  request.value = held.back().get();
  request.optionFlags = ZQ_VIEW_STACKED;
  const real range = plot->window->x_range;
  // Tilts of 90 degrees and beyond, and no tilt, leave the range alone; the mode must switch to
  // stacked all the same.
  for (real tilt : {90.0, -95.0, 0.0}) {
    request.tilt = tilt;
    host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
    EXPECT_EQ(plot->window->x_range, range) << tilt;
    // These bits of mode hold the kind of view: 0x40 stacked, 0x80 map and 0x100 contours, as the
    // requests below show.
    EXPECT_EQ(plot->mode & 0x1F0u, 0x40u);
  }
  request.tilt = 30;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  // Three blocks over 0 .. 0.015 s: k = 32768 div 3.
  const real v = 32768.0 / (32768.0 - 2.0 * 10922.0 * std::tan(30 * M_PI / 180)) * 0.015;
  // In numbers: 2 * 10922 * tan 30 is about 12612, and 32768 / (32768 - 12612) is about 1.626, so
  // 0.015 s widens to about 0.0244 s.
  EXPECT_NEAR(plot->window->x_range, v, 1e-15);
  EXPECT_EQ(plot->tilt, 30.0);
  // A tilt whose denominator reaches 0 leaves the range as it was.
  request.tilt = 89.999999;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  // The range kept is the one widened by the tilt of 30 degrees, not the original 0.015 s.
  EXPECT_NEAR(plot->window->x_range, v, 1e-15);
  request.optionFlags = ZQ_VIEW_MAP;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  EXPECT_EQ(plot->mode & 0x1F0u, 0x80u);
  // With all three kinds asked for at once, contours win.
  request.optionFlags = ZQ_VIEW_MAP | ZQ_VIEW_STACKED | ZQ_VIEW_CONTOURS;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  EXPECT_EQ(plot->mode & 0x1F0u, 0x100u);
}

TEST_F(PlotCommands, AxisSwitchesNeverRewriteTheNode) {
  // A signal plot borrows its abscissa from the block: the logarithm goes into a copy.
  ZqDataPlot* signal = Create(CanvasId(ZQ_PLOT_SIGNAL, 0, 1));
  ASSERT_NE(signal, nullptr);
  cZqData* block = Root()->FirstChild()->GetChild(1);
  // A copy of the block's times, taken before the switch, to prove that the node is not altered.
  const std::vector<real> t(block->GetRow(0), block->GetRow(0) + block->Points());
  ZqPlotDrawRequest request{};
  request.plot = signal;
  request.value = held.back().get();
  request.optionFlags = ZQ_VIEW_X_LOG | ZQ_VIEW_Y_LOG;
  const u32 y_flags = signal->axes->y_axis->flags;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  for (u64 i = 0; i < t.size(); ++i) EXPECT_EQ(block->GetRow(0)[i], t[i]);
  const cGwArr* x = signal->curves->first;
  EXPECT_NE(x->values, block->GetRow(0));
  // Starts at 1 because the first time is 0, which has no finite logarithm.
  for (u64 i = 1; i < t.size(); ++i) EXPECT_DOUBLE_EQ(x->values[i], std::log10(t[i]));
  EXPECT_EQ(signal->axes->x_axis->flags & 0xF0u, 0x10u);
  EXPECT_EQ(signal->axes->y_axis->flags, y_flags);  // values were built linear
  EXPECT_DOUBLE_EQ(signal->x_max, std::log10(t.back()));

  // The field profile's x axis is logarithmic from the start: bit 25 changes nothing, bit 24
  // brings the fields back.
  ZqDataPlot* profile = Create(CanvasId(ZQ_PLOT_FIELD_PROFILE, 0, 0));
  ASSERT_NE(profile, nullptr);
  request.plot = profile;
  request.value = held.back().get();
  request.optionFlags = ZQ_VIEW_X_LOG;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  const cGwArr* f = profile->curves->first;
  // Taking the logarithm a second time would turn the -1 of the first field into NaN.
  for (u64 i = 0; i < 4; ++i) EXPECT_NEAR(f->values[i], static_cast<real>(i) - 1, 1e-15);
  request.optionFlags = ZQ_VIEW_X_LINEAR;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  const std::vector<real> fields = {0.1, 1, 10, 100};
  // The fields come back through a power of ten, so they are compared with a tolerance relative to
  // their size.
  for (u64 i = 0; i < 4; ++i) EXPECT_NEAR(f->values[i], fields[i], 1e-13 * fields[i]);
  EXPECT_EQ(profile->axes->x_axis->flags & 0xF0u, 0u);
  EXPECT_NEAR(profile->x_max, 100, 1e-12);
}

TEST_F(PlotCommands, ZoomedViewAndRangeCommands) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  ZqPlotDrawRequest request{};
  request.plot = plot;
  request.value = held.back().get();
  request.zoomed = 1;
  // The bounds are given in descending order on purpose: origin 0.1 and range 0.3 must result
  // either way.
  request.view[0].value = 0.4;
  request.view[1].value = 0.1;
  request.view[2].value = kNan;  // y keeps its range
  // One NaN bound is enough to keep the y range; this valid second bound must not be used.
  request.view[3].value = 1;
  const real y_origin = plot->window->y_origin, y_range = plot->window->y_range;
  host.Send(ZQ_CMD_SET_PLOT_VIEW, &request);
  EXPECT_DOUBLE_EQ(plot->window->x_origin, 0.1);
  EXPECT_DOUBLE_EQ(plot->window->x_range, 0.3);
  EXPECT_EQ(plot->window->y_origin, y_origin);
  EXPECT_EQ(plot->window->y_range, y_range);

  request.view[0].value = -2;
  request.view[1].value = 2;
  request.view[2].value = 3;
  request.view[3].value = 3;  // an empty span shows a span of 1 above it
  host.Send(ZQ_CMD_SET_RANGES, &request);
  EXPECT_EQ(plot->window->x_origin, -2);
  EXPECT_EQ(plot->window->x_range, 4);
  EXPECT_EQ(plot->window->y_origin, 3);
  EXPECT_EQ(plot->window->y_range, 1);

  request.view[0].value = 2;  // zoom factor
  const real scale = plot->window->y_scale;
  host.Send(ZQ_CMD_ZOOM_Y, &request);
  EXPECT_DOUBLE_EQ(plot->window->y_scale, 2 * scale);

  // The slots are now left, top, width and height in pixels. On the x range of 4 from -2, left 100
  // is 8192 units, which puts the origin at -1, and width 200 is 16384 units, a range of 2.
  request.view[0].pixel = 100;
  request.view[1].pixel = 0;
  request.view[2].pixel = 200;
  request.view[3].pixel = -1;  // y stays
  const real y_before = plot->window->y_origin;
  host.Send(ZQ_CMD_ZOOM_TO_PIXEL_RECT, &request);
  EXPECT_DOUBLE_EQ(plot->window->x_origin, -2 + 8192 * 4 / 32768.0);
  EXPECT_DOUBLE_EQ(plot->window->x_range, 16384 * 4 / 32768.0);
  EXPECT_EQ(plot->window->y_origin, y_before);
}

TEST_F(PlotCommands, PickPointAsksTheHostForThePlotOfTheCanvas) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  u64 answer = reinterpret_cast<u64>(plot);
  // Plays the host: asked for the plot of a canvas, it puts its answer in the result field. The
  // answer is captured by reference, so later assignments change the reply without a new hook.
  host.react = [&](u32 code, u32*) {
    if (code == ZQ_NOTE_PLOT_OF_CANVAS) host.app->result = answer;
    return false;
  };
  ZqPlotPointRequest point{100, 200, 0xABCDEFull};
  host.Clear();
  host.Send(ZQ_CMD_PICK_POINT, &point);
  // The question to the host stands between two other notes of the command.
  ASSERT_EQ(host.notes.size(), 3u);
  EXPECT_EQ(host.notes[1].code, ZQ_NOTE_PLOT_OF_CANVAS);
  EXPECT_EQ(host.notes[1].argument, 0xABCDEFu);
  EXPECT_EQ(host.app->argument, reinterpret_cast<u64>(&point));  // restored by the frame
  const char* text = quor_test::ResultAs<const char>(host.app);
  ASSERT_NE(text, nullptr);
  // Compares addresses: the text returned is the plot's own buffer, so it must not be used after
  // the plot is deleted.
  EXPECT_EQ(text, plot->point_text);
  EXPECT_EQ(std::string(text).rfind("x = ", 0), 0u) << text;

  answer = 0;  // the host knows no plot
  host.Send(ZQ_CMD_PICK_POINT, &point);
  EXPECT_EQ(host.app->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
  answer = 0x1000;  // nor a live one
  host.Send(ZQ_CMD_PICK_POINT, &point);
  EXPECT_EQ(host.app->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  // The host is not asked when the application is quiet, so the result stays 0 although the answer
  // is a live plot again.
  host.app->flags = ZQ_APP_QUIET;  // no notification, no text
  answer = reinterpret_cast<u64>(plot);
  host.Clear();
  host.Send(ZQ_CMD_PICK_POINT, &point);
  EXPECT_EQ(host.app->result, 0u);
  EXPECT_TRUE(host.notes.empty());
}

TEST_F(PlotCommands, CursorTextsSwapOnRotatedPlots) {
  ZqDataPlot* rotated = Create(CanvasId(ZQ_PLOT_QUANTITIES, 1, 0));
  ZqDataPlot* upright = Create(CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  ASSERT_NE(rotated, nullptr);
  ASSERT_NE(upright, nullptr);
  ZqPlotDrawRequest request{};
  request.view[0].value = 0.5;
  request.view[1].value = kNan;
  request.plot = rotated;
  host.Send(ZQ_CMD_X_CURSOR_TEXT, &request);
  // On a rotated plot the horizontal cursor runs along the y axis, so the x command formats a y
  // value and answers in the plot's y_text.
  EXPECT_STREQ(quor_test::ResultAs<const char>(host.app), "c: 0.500 []");
  EXPECT_EQ(quor_test::ResultAs<char>(host.app), rotated->y_text);
  host.Send(ZQ_CMD_Y_CURSOR_TEXT, &request);
  // The position 0.5 on the logarithmic axis is the value 10^0.5 = 3.162.
  EXPECT_STREQ(quor_test::ResultAs<const char>(host.app), "c: 3.162 [s]");  // log x axis
  request.plot = upright;
  host.Send(ZQ_CMD_X_CURSOR_TEXT, &request);
  EXPECT_STREQ(quor_test::ResultAs<const char>(host.app), "c: 0.5 [s]");
  host.Send(ZQ_CMD_Y_CURSOR_TEXT, &request);
  EXPECT_STREQ(quor_test::ResultAs<const char>(host.app), "c: 0.500 []");

  // Without a data set the x command reports the missing data, while the y command answers ZQ_OK.
  cZqData* data = host.app->dataRoot;
  host.app->dataRoot = nullptr;
  host.Send(ZQ_CMD_X_CURSOR_TEXT, &request);
  EXPECT_EQ(host.app->status, ZQ_MISSING_DATA_OBJECT);
  EXPECT_EQ(host.app->result, 0u);
  host.Send(ZQ_CMD_Y_CURSOR_TEXT, &request);
  EXPECT_EQ(host.app->status, ZQ_OK);
  // Put back before the fixture's destructor deletes the plots, which refer to this data set.
  host.app->dataRoot = data;
}

TEST_F(PlotCommands, ApodizationCurveIsMultipliedOnEveryCall) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_APODIZATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  ZqPlotDrawRequest request{};
  request.plot = plot;
  request.windowType = APODIZATION_GAUSS;
  request.firstSample = 4;
  request.view[0].value = 100;
  request.view[1].value = 0;
  host.Send(ZQ_CMD_ADD_APOD_CURVE, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const cGwArr* apod = plot->curves->FindCurve("apod", nullptr);
  ASSERT_NE(apod, nullptr);
  EXPECT_EQ(apod->colour, 0x0000F000u);
  EXPECT_EQ(apod->flags, 0x80000000u);
  // The window applied to a constant at the value maximum, as the array operation gives it.
  cZqData* block = Root()->FirstChild()->FirstChild();
  const u64 n = block->Points();
  const std::vector<real> t(block->GetRow(0), block->GetRow(0) + n);
  // The starting level of the window is the largest value of rows 1 and 2 together.
  real top = -1e300;
  for (u64 r = 1; r <= 2; ++r)
    for (u64 i = 0; i < n; ++i) top = std::max(top, block->GetRow(r)[i]);
  std::vector<real> once(n - 4, top);
  const real parameters[2] = {100, 0};
  // The window covers the samples from firstSample on, but is given the first and last time of the
  // whole block.
  ASSERT_EQ(RArrApodization(APODIZATION_GAUSS, n - 4, once.data(), t.front(), t.back(), parameters),
            ZQ_OK);
  // The samples before firstSample are NaN, so the curve has no values there.
  for (u64 i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(apod->values[i]));
  for (u64 i = 4; i < n; ++i) EXPECT_DOUBLE_EQ(apod->values[i], once[i - 4]) << i;
  std::vector<real> twice = once;
  // A second call multiplies the curve already there by the window again; it does not start from
  // the constant anew.
  RArrApodization(APODIZATION_GAUSS, n - 4, twice.data(), t.front(), t.back(), parameters);
  host.Send(ZQ_CMD_ADD_APOD_CURVE, &request);
  for (u64 i = 4; i < n; ++i) EXPECT_DOUBLE_EQ(apod->values[i], twice[i - 4]) << i;
  // Removed first, so that the next call has to build a new curve instead of multiplying the old
  // one.
  host.Send(ZQ_CMD_REMOVE_APOD_CURVE, &request);
  EXPECT_EQ(plot->curves->FindCurve("apod", nullptr), nullptr);
  request.windowType = 2;
  host.Send(ZQ_CMD_ADD_APOD_CURVE, &request);
  // The command writes into the caller's request here: view[1] was sent as 0.
  EXPECT_EQ(request.view[1].value, 3333.0);
  ASSERT_NE(plot->curves->FindCurve("apod", nullptr), nullptr);
  request.view[0].value = 42.5;
  host.Send(ZQ_CMD_SET_SPECTROMETER_FREQUENCY, &request);
  EXPECT_EQ(plot->frequency, 42.5);
}

TEST_F(PlotCommands, SaveSvgWritesAValidFile) {
  ZqDataPlot* plot = Create(CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(plot, nullptr);
  quor_test::TempDir dir;
  quor_test::RecordingHost hooks;
  const std::string path = dir.File("plot.svg");
  // Queues one answer for the file dialog; the first save uses it up, which leaves the second with
  // a cancelled dialog.
  hooks.file_answers.push_back(path);
  ZqPlotDrawRequest request{};
  request.plot = plot;
  request.view[0].word = 0xFFFFFFFF00000280ull;  // width 640 in the low 32 bits
  request.view[1].word = 480;
  host.Send(ZQ_CMD_SAVE_SVG, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  ASSERT_EQ(hooks.file_dialogs.size(), 1u);
  const std::string svg = dir.Read("plot.svg");
  EXPECT_NE(svg.find("640"), std::string::npos);
  EXPECT_NE(svg.find("480"), std::string::npos);
  // Exit code 0 means that the file is well-formed XML. The test needs xmllint on the search path;
  // the quotes keep a path with spaces in one piece.
  EXPECT_EQ(std::system(("xmllint --noout --nonet '" + path + "' 2>&1").c_str()), 0);
  // A cancelled dialog is the writer's status.
  host.Send(ZQ_CMD_SAVE_SVG, &request);
  EXPECT_EQ(host.app->status, ZQ_FILE_SYSTEM_ERROR);
}

}  // namespace app_plot_commands_test
