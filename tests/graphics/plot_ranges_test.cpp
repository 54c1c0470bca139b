/*
 * Checks how a plot changes the value range a window shows, and how it finds points and limits in
 * its curves. The range tests put a window over a recording canvas, give it known origins and
 * ranges, call the plot and then read the window's origin, range and scale back. Expected zooms
 * are recalculated here in units, 32768 to a full range, so the rounding to whole units is part of
 * what is checked. The last tests need no window: they add curves to a plot and query it directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/graphic_objects.h"
#include "support/recording_canvas.h"

namespace graphics_plot_ranges_test {

using quor::cAxis;
using quor::cPlot;
using quor::cZqGw;
using quor_test::RecordingCanvas;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
// All ones, the answer expected when there is no point to name; index 0 could not serve, being a
// valid answer.
constexpr u64 kNoIndex = ~u64{0};

// The documented conversions, written out for the checks.
i64 Units(real v, real origin, real range) {
  // Adding one half before floor rounds to the nearest unit, for negative values too: 0.1 over a
  // range of 10 from 0 is 327.68 and gives 328.
  return static_cast<i64>(std::floor((v - origin) * 32768.0 / range + 0.5));
}
real UnitsToValue(i64 u, real origin, real range) {
  return static_cast<real>(u) * range / 32768.0 + origin;
}
// Pixels to units of a drawing area of W x H pixels, before any turn.
i64 PixelToUx(i64 px, i64 w) { return (px * 32768 + w / 2) / w; }
// Pixel rows count downwards and units upwards, hence the subtraction: of 480 rows, row 0 gives
// 32768, row 48 gives 29491 and row 480 gives 0.
i64 PixelToUy(i64 py, i64 h) { return 32768 - (py * 32768 + h / 2) / h; }

// The canvas must be declared before the window, because members are initialised in that order and
// the window takes the canvas's handle.
struct Fixture {
  Fixture(i64 w, i64 h) : canvas(w, h), window(canvas.Handle(), &RecordingCanvas::Draw) {}
  RecordingCanvas canvas;
  cZqGw window;
};

// The second number of each pair is a range, not an upper end: -1, 2 shows -1 to 1.
void Show(cZqGw* w, real x0, real xr, real y0, real yr) {
  w->SetXRange(xr);
  w->SetXOrigin(x0);
  w->SetYRange(yr);
  w->SetYOrigin(y0);
}

TEST(SetRanges, OriginsRangesAndScales) {
  struct Case {
    real x1, x2, y1, y2;
    real x_origin, x_range, y_origin, y_range;
  };
  // Bounds may come in either order, the smaller becoming the origin: 5 and 1 give origin 1 and
  // range 4. An empty span gets range 1, so the scale 32768 / range stays finite.
  const Case cases[] = {
      {5, 1, 2, 2, 1, 4, 2, 1},              // reversed x, empty y span
      {-3, 7, 4, -6, -3, 10, -6, 10},        // reversed y
      {2.5, 2.5, 0, 0.25, 2.5, 1, 0, 0.25},  // empty x span keeps x1 as origin
  };
  for (const Case& c : cases) {
    Fixture f(640, 480);
    cPlot plot(0, 0, 0, 0);
    plot.SetRanges(&f.window, c.x1, c.x2, c.y1, c.y2, false);
    const std::string at = std::to_string(c.x1) + "," + std::to_string(c.x2);
    EXPECT_EQ(f.window.x_origin, c.x_origin) << at;
    EXPECT_EQ(f.window.x_range, c.x_range) << at;
    EXPECT_EQ(f.window.x_scale, 32768.0 / c.x_range) << at;
    EXPECT_EQ(f.window.y_origin, c.y_origin) << at;
    EXPECT_EQ(f.window.y_range, c.y_range) << at;
    EXPECT_EQ(f.window.y_scale, 32768.0 / c.y_range) << at;
  }
}

// The ranges go to the window passed in, while the redraw goes to the plot's own window. The two
// canvases differ in size so that the rectangle's right edge, 640 and not 320, shows which one was
// drawn on.
TEST(SetRanges, RedrawsIntoThePlotsOwnWindowOnlyWhenAsked) {
  Fixture own(640, 480);
  Fixture other(320, 240);
  cPlot plot(0, 0, 0, 0);
  plot.window = &own.window;
  own.canvas.Clear();
  plot.SetRanges(&other.window, 0, 1, 0, 1, false);
  EXPECT_TRUE(own.canvas.primitives.empty());
  plot.SetRanges(&other.window, 0, 1, 0, 1, true);
  // The plot's body clears its own window: a filled rectangle over all of it.
  ASSERT_FALSE(own.canvas.Of(22).empty());
  EXPECT_EQ(own.canvas.Of(22)[0].x2, 640);
  EXPECT_EQ(other.window.x_range, 1.0);
  // Without a window argument the plot's own is set.
  plot.SetRanges(nullptr, 0, 8, 0, 2, false);
  EXPECT_EQ(own.window.x_range, 8.0);
  EXPECT_EQ(own.window.y_range, 2.0);
}

TEST(ZoomY, KeepsTheValueInPlaceAndScalesTheRange) {
  struct Case {
    real factor, value;
  };
  // Factor 2 about 5 gives range 5 and origin 5 - 16384 * 5 / 32768 = 2.5. The value 0.1 lies
  // between units (327.68), so its origin must follow from the rounded unit 328. Factor -1 turns
  // the axis over: range -10 from origin 10.
  const Case cases[] = {{2, 5}, {0.5, 5}, {4, 9}, {3, 0.1}, {-1, 5}};
  for (const Case& c : cases) {
    Fixture f(640, 480);
    Show(&f.window, 0, 1, 0, 10);
    cPlot plot(0, 0, 0, 0);
    const i64 u = Units(c.value, 0, 10);
    plot.ZoomY(&f.window, c.factor, c.value, false);
    const real range = 10 / c.factor;
    const std::string at = std::to_string(c.factor) + " about " + std::to_string(c.value);
    // 3276.8 is 32768 / 10, the scale before the zoom.
    EXPECT_NEAR(f.window.y_scale, 3276.8 * c.factor, 1e-9) << at;
    EXPECT_NEAR(f.window.y_range, range, 1e-12 * std::fabs(range)) << at;
    EXPECT_NEAR(f.window.y_origin, c.value - static_cast<real>(u) * range / 32768.0, 1e-12) << at;
    EXPECT_EQ(f.window.YValueToUnits(c.value, true), u) << at;
  }
}

TEST(ZoomY, AboutTheMiddleHalvesTheSpanAndTheTicksFollow) {
  Fixture f(640, 480);
  Show(&f.window, -1, 2, 0, 10);
  cPlot plot(0, 0, 0, 0);
  plot.ZoomY(&f.window, 2, 5, false);
  EXPECT_EQ(f.window.YValueToUnits(5, true), 16384);
  const real lo = f.window.YUnitsToValue(0, true);
  const real hi = f.window.YUnitsToValue(32768, true);
  EXPECT_NEAR(lo, 2.5, 1e-12);
  EXPECT_NEAR(hi, 7.5, 1e-12);
  EXPECT_NEAR(f.window.y_range, 5, 1e-12);
  // A vertical axis drawn after the zoom labels what is shown: span 5 steps by 1, 3 to 7.
  cAxis axis(ZQ_AXIS_VERTICAL | ZQ_AXIS_TICKS_OUT, nullptr);
  // Drops what was recorded earlier, so that the texts collected below come from the axis alone.
  f.canvas.Clear();
  axis.DrawBody(&f.window, 0);
  std::vector<std::string> labels;
  for (const auto& p : f.canvas.Of(31)) labels.push_back(p.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "4", "5", "6", "7"}));
}

TEST(ZoomY, WithARowOffsetTheValueKeepsItsUnit) {
  Fixture f(640, 480);
  Show(&f.window, 0, 1, 0, 10);
  f.window.y_offset = 4096;
  cPlot plot(0, 0, 0, 0);
  // Read from the window before the zoom and not calculated, so the check holds however the offset
  // enters the conversion.
  const i64 before = f.window.YValueToUnits(3, true);
  plot.ZoomY(&f.window, 2.5, 3, false);
  EXPECT_EQ(f.window.YValueToUnits(3, true), before);
}

// A zero factor would divide the range by zero and an infinite one would shrink it to nothing. The
// comparisons are exact because the window must keep its very values.
TEST(ZoomY, AFactorOfZeroOrNotFiniteChangesNothing) {
  for (real factor : {0.0, kNan, std::numeric_limits<real>::infinity()}) {
    Fixture f(640, 480);
    Show(&f.window, 0, 1, -2, 10);
    cPlot plot(0, 0, 0, 0);
    plot.ZoomY(&f.window, factor, 5, false);
    EXPECT_EQ(f.window.y_scale, 3276.8) << factor;
    EXPECT_EQ(f.window.y_origin, -2) << factor;
    EXPECT_EQ(f.window.y_range, 10) << factor;
  }
}

TEST(ZoomToPixelRect, UnrotatedExample) {
  Fixture f(640, 480);
  Show(&f.window, 0, 10, 0, 1);
  cPlot plot(0, 0, 0, 0);
  // The arguments are left, top, width and height. In units the edges are 3277 and 19661 across,
  // 13107 and 29491 up: x starts at about 1.00006 with range 5, y at about 0.39999 with range 0.5.
  plot.ZoomToPixelRect(&f.window, 64, 48, 320, 240, false);
  // Left edge pixel 64, right edge 384; lower edge pixel 288, upper 48.
  const real x0 = UnitsToValue(PixelToUx(64, 640), 0, 10);
  const real x1 = UnitsToValue(PixelToUx(384, 640), 0, 10);
  const real y0 = UnitsToValue(PixelToUy(288, 480), 0, 1);
  const real y1 = UnitsToValue(PixelToUy(48, 480), 0, 1);
  EXPECT_NEAR(f.window.x_origin, x0, 1e-12);
  EXPECT_NEAR(f.window.x_range, x1 - x0, 1e-12);
  EXPECT_NEAR(f.window.y_origin, y0, 1e-12);
  EXPECT_NEAR(f.window.y_range, y1 - y0, 1e-12);
  // Within one pixel's worth of the rectangle's values.
  EXPECT_NEAR(f.window.x_origin, 1.0, 10.0 / 640);
  EXPECT_NEAR(f.window.x_range, 5.0, 10.0 / 640);
  EXPECT_NEAR(f.window.y_origin, 0.4, 1.0 / 480);
  EXPECT_NEAR(f.window.y_range, 0.5, 1.0 / 480);
}

TEST(ZoomToPixelRect, ZeroExtentTakesTheAutomaticRangeNegativeKeepsTheAxis) {
  struct Case {
    i64 w, h;
    real x_origin, x_range, y_origin, y_range;
  };
  // Data limits x 2..10 and y -4..-1, include-zero clear, automatic margins of 5 % on both.
  const Case cases[] = {
      {0, -1, 1.6, 8.8, 7, 3},     // x automatic, y kept
      {-1, 0, 0, 20, -4.15, 3.3},  // x kept, y automatic
      {0, 0, 1.6, 8.8, -4.15, 3.3},
      {-5, -5, 0, 20, 7, 3},
  };
  // The automatic x range is 2 to 10 widened by 5 % of 8 at both ends: origin 2 - 0.4 = 1.6, range
  // 8.8. For y, 5 % of 3 gives origin -4.15 and range 3.3. Width and height are judged separately,
  // so one axis can change while the other stays.
  for (const Case& c : cases) {
    Fixture f(640, 480);
    Show(&f.window, 0, 20, 7, 3);
    cPlot plot(0, ZQ_PLOT_MODE_AUTO_X | ZQ_PLOT_MODE_AUTO_Y, 0, 0);
    plot.x_min = 2;
    plot.x_max = 10;
    plot.y_min = -4;
    plot.y_max = -1;
    // With both cleared, the expected ranges leave zero out: 1.6 to 10.4 and -4.15 to -0.85.
    plot.x_includes_zero = 0;
    plot.y_includes_zero = 0;
    plot.ZoomToPixelRect(&f.window, 10, 10, c.w, c.h, false);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_NEAR(f.window.x_origin, c.x_origin, 1e-12) << at;
    EXPECT_NEAR(f.window.x_range, c.x_range, 1e-12) << at;
    EXPECT_NEAR(f.window.y_origin, c.y_origin, 1e-12) << at;
    EXPECT_NEAR(f.window.y_range, c.y_range, 1e-12) << at;
  }
}

TEST(ZoomToPixelRect, RotatedPlotsGoThroughPlotUnits) {
  struct Case {
    u32 window_flags;
    u32 mode;
  };
  // The turn is given twice, as a flag of the window and as a mode of the plot, and the two must
  // name the same direction.
  const Case cases[] = {{cZqGw::kTurnLeft, ZQ_PLOT_MODE_TURN_LEFT_WINDOW},
                        {cZqGw::kTurnRight, ZQ_PLOT_MODE_TURN_RIGHT_WINDOW}};
  const i64 px = 64, py = 48, w = 320, h = 240;
  for (const Case& c : cases) {
    Fixture f(640, 480);
    f.window.flags = c.window_flags;
    Show(&f.window, 0, 10, 0, 1);
    cPlot plot(0, c.mode, 0, 0);
    plot.ZoomToPixelRect(&f.window, px, py, w, h, false);
    // Both corners to units, then the turn undone as documented.
    auto unturn = [&](i64 ux, i64 uy, i64* x, i64* y) {
      if (c.window_flags == cZqGw::kTurnLeft) {
        *x = uy;
        *y = 32768 - ux;
      } else {
        *x = 32768 - uy;
        *y = ux;
      }
    };
    i64 ax, ay, bx, by;
    unturn(PixelToUx(px, 640), PixelToUy(py, 480), &ax, &ay);
    unturn(PixelToUx(px + w, 640), PixelToUy(py + h, 480), &bx, &by);
    // Turned left, the corners come out in falling order, 29491 before 13107 on both axes, so they
    // are sorted first; unsorted they would give negative ranges. Turned right they are 3277 and
    // 19661 already.
    const i64 ux1 = std::min(ax, bx), ux2 = std::max(ax, bx);
    const i64 uy1 = std::min(ay, by), uy2 = std::max(ay, by);
    const std::string at = "flags " + std::to_string(c.window_flags);
    EXPECT_NEAR(f.window.x_origin, UnitsToValue(ux1, 0, 10), 1e-12) << at;
    EXPECT_NEAR(f.window.x_range, UnitsToValue(ux2, 0, 10) - UnitsToValue(ux1, 0, 10), 1e-12) << at;
    EXPECT_NEAR(f.window.y_origin, UnitsToValue(uy1, 0, 1), 1e-12) << at;
    EXPECT_NEAR(f.window.y_range, UnitsToValue(uy2, 0, 1) - UnitsToValue(uy1, 0, 1), 1e-12) << at;
    EXPECT_GT(f.window.y_range, 0) << at;
    EXPECT_GT(f.window.x_range, 0) << at;
  }
}

TEST(NearestPointIndex, NearerNeighbourTiesToTheHigherIndex) {
  struct Case {
    std::vector<real> x;
    real at;
    u64 index;
  };
  // A tie goes to the higher index, not the higher value: 1.5 picks index 2 in both directions,
  // which is value 2 in the rising list and value 1 in the falling one. Values beyond the ends
  // pick the end point.
  const Case cases[] = {
      {{0, 1, 2, 3}, 1.49, 1}, {{0, 1, 2, 3}, 1.5, 2},  {{0, 1, 2, 3}, -5, 0},
      {{0, 1, 2, 3}, 9, 3},    {{0, 1, 2, 3}, 0.5, 1},  {{3, 2, 1, 0}, 1.51, 1},
      {{3, 2, 1, 0}, 1.5, 2},  {{3, 2, 1, 0}, 1.49, 2}, {{3, 2, 1, 0}, 9, 0},
      {{3, 2, 1, 0}, -9, 3},   {{7}, -100, 0},          {{7}, 100, 0},
  };
  for (const Case& c : cases) {
    cPlot plot(0, 0, 0, 0);
    ASSERT_NE(plot.curves->AddCurve(c.x.data(), c.x.size(), 0, "x", 0, 0, true), nullptr);
    EXPECT_EQ(plot.NearestPointIndex(c.at), c.index) << c.x[0] << " at " << c.at;
    // The first curve added serves as the abscissa, which the search relies on.
    EXPECT_EQ(plot.curves->abscissa, plot.curves->first);
  }
}

TEST(NearestPointIndex, AllOnesWithoutAbscissaPoints) {
  cPlot plot(0, 0, 0, 0);
  EXPECT_EQ(plot.NearestPointIndex(1), kNoIndex);  // no curves
  // Holds one element only because an array cannot be empty; the count passed is 0.
  const real none[] = {0};
  ASSERT_NE(plot.curves->AddCurve(none, 0, 0, "x", 0, 0, true), nullptr);
  EXPECT_EQ(plot.NearestPointIndex(1), kNoIndex);  // an abscissa without points
  cPlot bare(0, 0, 0, 0);
  delete bare.curves;  // leaves the plot's child list
  // The deleted set must not stay reachable: the query below and the plot's destruction would
  // otherwise meet a dangling pointer.
  bare.curves = nullptr;
  EXPECT_EQ(bare.NearestPointIndex(1), kNoIndex);
}

TEST(CurveSetRanges, AbscissaAndValueLimits) {
  cPlot plot(0, 0, 0, 0);
  // NaN equals nothing, so a limit left unwritten by the first query fails its check.
  real lo = kNan, hi = kNan;
  plot.curves->GetAbscissaRange(&lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  plot.curves->GetValueRange(&lo, &hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);

  // Unsorted on purpose: the limits are the least and greatest values, not the first and last.
  const real x[] = {3, -1, 7};
  // The NaN is skipped: this curve spans 1 to 5 and the next -2 to 3, together -2 to 5. Counting
  // the abscissa would raise the top to 7, and counting "fit" would give -50 to 50.
  const real a[] = {1, kNan, 5};
  const real b[] = {-2, 3, 0};
  const real c[] = {-50, 50, 0};
  plot.curves->AddCurve(x, 3, 0, "x", 0, 0, true);
  plot.curves->AddCurve(a, 3, 0, "real", 0, 0, true);
  plot.curves->AddCurve(b, 3, 0, "imag", 0, 0, true);
  plot.curves->AddCurve(c, 3, 0, "fit", 0, quor::kCurveHiddenByContent, true);
  plot.curves->GetAbscissaRange(&lo, &hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 7);
  plot.curves->GetValueRange(&lo, &hi);  // the hidden "fit" and the abscissa stay out
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 5);

  // With "fit" hidden already, no value curve is left showing, and the limits fall back to the -1
  // to 1 of an empty set.
  plot.curves->HideCurves("real");
  plot.curves->HideCurves("imag");
  plot.curves->GetValueRange(&lo, &hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);
}

}  // namespace graphics_plot_ranges_test
