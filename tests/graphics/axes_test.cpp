#include "graphics/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/graphic_objects.h"
#include "support/comma_locale.h"
#include "support/recording_canvas.h"

namespace graphics_axes_test {

using quor::cAxes;
using quor::cAxis;
using quor::cPlot;
using quor::cZqGw;
using quor_test::RecordedPrimitive;
using quor_test::RecordingCanvas;

constexpr i64 kW = 640;
constexpr i64 kH = 480;
// Text metrics of the recording canvas in units: 12 px font height, 7 px per character.
constexpr i64 kFontUnits = 12 * 32768 / kH;
i64 WidthUnits(const std::string& label) { return 7 * static_cast<i64>(label.size()) * 32768 / kW; }
// The documented unit-to-pixel mapping of an unrotated window.
i64 Px(i64 ux) { return (ux * kW + 16384) / 32768; }
i64 Py(i64 uy) { return ((32768 - uy) * kH) / 32768; }

// An x range from origin, and y value 0 (the axis line) in the middle: uy0 = 16384.
void PlaceHorizontalAxis(cZqGw* w, real origin, real range) {
  w->SetXRange(range);
  w->SetXOrigin(origin);
  w->SetYRange(1.0);
  w->SetYOrigin(-0.5);
}

struct Drawn {
  std::vector<RecordedPrimitive> ticks;  // lines after the axis line
  std::vector<RecordedPrimitive> labels;
  std::vector<RecordedPrimitive> all;
};

Drawn DrawAxis(cZqGw* w, RecordingCanvas* canvas, cAxis* axis) {
  canvas->Clear();
  axis->DrawBody(w, 0);
  Drawn d;
  d.all = canvas->primitives;
  bool axis_line = true;
  for (const RecordedPrimitive& p : canvas->primitives) {
    if (p.opcode == 21) {
      if (!axis_line) d.ticks.push_back(p);
      axis_line = false;
    }
    if (p.opcode == 31) d.labels.push_back(p);
  }
  return d;
}

std::vector<std::string> Texts(const std::vector<RecordedPrimitive>& labels) {
  std::vector<std::string> texts;
  for (const RecordedPrimitive& p : labels) texts.push_back(p.text);
  return texts;
}

TEST(AxisTicks, StepRule) {
  struct Case {
    real span;
    bool logarithmic;
    real step;
  };
  const Case cases[] = {
      {1.0, false, 0.2},  {1.99, false, 0.2}, {2.0, false, 0.5},    {4.99, false, 0.5},
      {5.0, false, 1.0},  {7.9, false, 1.0},  {0.03, false, 0.005}, {250.0, false, 50.0},
      {-7.9, false, 1.0}, {3.0, true, 1.0},   {9.9, true, 1.0},     {0.5, true, 1.0},
      {12.0, true, 2.0},  {60.0, true, 10.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(quor::AxisTickStep(c.span, c.logarithmic), c.step) << c.span;
  }
  EXPECT_TRUE(std::isnan(quor::AxisTickStep(0.0, false)));
  EXPECT_TRUE(std::isnan(quor::AxisTickStep(std::numeric_limits<real>::infinity(), false)));
  // The first multiple of the step at or above lo.
  EXPECT_NEAR(quor::AxisFirstTickOffset(-3.7, 1.0), 0.7, 1e-12);
  EXPECT_NEAR(quor::AxisFirstTickOffset(0.35, 0.2), 0.05, 1e-12);
  EXPECT_EQ(quor::AxisFirstTickOffset(0.0, 0.2), 0.0);
  EXPECT_EQ(quor::AxisFirstTickOffset(-4.0, 2.0), 0.0);
}

struct HorizontalCase {
  real origin, range, label_scale, label_offset;
  u32 flags;
  std::vector<std::string> labels;
  std::vector<real> values;  // the labels' values
};

// uy0 = the unit of y value 0 (y origin -0.5, range 1); ticks 512 units outwards; the label is
// centred on its tick, one font height below the tick's end.
TEST(AxisTicks, HorizontalLinearLabelsAndPositions) {
  const HorizontalCase cases[] = {
      {0, 1, 1, 0, 0x100, {"0.2", "0.4", "0.6", "0.8", "1"}, {0.2, 0.4, 0.6, 0.8, 1}},
      {0, 1, 1, 0, 0x500, {"0", "0.2", "0.4", "0.6", "0.8", "1"}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {-3.7, 7.9, 1, 0, 0x100, {"-3", "-2", "-1", "1", "2", "3", "4"}, {-3, -2, -1, 1, 2, 3, 4}},
      {0, 1, 1000, 0, 0x100, {"200", "400", "600", "800", "1000"}, {200, 400, 600, 800, 1000}},
      {0, 1, -1, 0, 0x100, {"-0.2", "-0.4", "-0.6", "-0.8", "-1"}, {-0.2, -0.4, -0.6, -0.8, -1}},
      {10, 1, 1, 10, 0x100, {"0.2", "0.4", "0.6", "0.8", "1"}, {0.2, 0.4, 0.6, 0.8, 1}},
      {0, 1, 1, 0, 0x300, {"0.2", "0.4", "0.6", "0.8", "1"}, {0.2, 0.4, 0.6, 0.8, 1}},
      // Downwards from a lower end that is no multiple: the first tick lies at or below it.
      {-0.95, 1, -1, 0, 0x100, {"0.8", "0.6", "0.4", "0.2"}, {0.8, 0.6, 0.4, 0.2}},
      // A ppm axis of 64 points over 500 ppm, points -3.15 .. 66.15 shown: 525 .. -25 ppm.
      {-3.15,
       69.3,
       -500.0 / 63,
       63,
       0x500,
       {"500", "400", "300", "200", "100", "0"},
       {500, 400, 300, 200, 100, 0}},
  };
  RecordingCanvas canvas(kW, kH);
  for (const HorizontalCase& c : cases) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    PlaceHorizontalAxis(&w, c.origin, c.range);
    cAxis axis(c.flags, nullptr);
    axis.label_scale = c.label_scale;
    axis.label_offset = c.label_offset;
    const Drawn d = DrawAxis(&w, &canvas, &axis);
    const std::string name = std::to_string(c.origin) + " ls " + std::to_string(c.label_scale);
    ASSERT_EQ(Texts(d.labels), c.labels) << name;
    ASSERT_EQ(d.ticks.size(), c.labels.size()) << name;
    const i64 uy0 = 16384;
    const i64 in = (c.flags & 0x200) ? 512 : 0;
    const i64 out = (c.flags & 0x100) ? 512 : 0;
    const real lo = (c.origin - c.label_offset) * c.label_scale;
    for (size_t k = 0; k < c.labels.size(); ++k) {
      const i64 ux = std::llround((c.values[k] - lo) / c.label_scale * 32768.0 / c.range);
      EXPECT_EQ(d.ticks[k].x1, Px(ux)) << name << " " << c.labels[k];
      EXPECT_EQ(d.ticks[k].x2, Px(ux)) << name << " " << c.labels[k];
      EXPECT_EQ(d.ticks[k].y1, Py(uy0 + in)) << name << " " << c.labels[k];
      EXPECT_EQ(d.ticks[k].y2, Py(uy0 - out)) << name << " " << c.labels[k];
      EXPECT_EQ(d.labels[k].x1, Px(ux - WidthUnits(c.labels[k]) / 2)) << name << " " << c.labels[k];
      EXPECT_EQ(d.labels[k].y1, Py(uy0 - out - kFontUnits)) << name << " " << c.labels[k];
    }
  }
}

// A callback that answers every text width with 0 (as the SVG writer does) gets labels that
// start at their ticks.
TEST(AxisTicks, ZeroTextWidthsStartLabelsAtTheirTicks) {
  RecordingCanvas canvas(kW, kH);
  canvas.char_width = 0;
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  PlaceHorizontalAxis(&w, 0.0, 1.0);
  cAxis axis(0x100, nullptr);
  const Drawn d = DrawAxis(&w, &canvas, &axis);
  ASSERT_EQ(d.labels.size(), 5u);
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(d.labels[k].x1, d.ticks[k].x1) << k;
}

struct LogCase {
  real origin, range;
  u32 flags;
  std::vector<std::string> labels;
  std::vector<real> decades;
};

TEST(AxisTicks, HorizontalLogarithmicLabelsStartAtTheirTicks) {
  const LogCase cases[] = {
      // Every decade the axis spans is labelled, 10^0 included.
      {0, 3, 0x110, {"10^0", "10^1", "10^2", "10^3"}, {0, 1, 2, 3}},
      {0,
       12,
       0x110,
       {"10^0", "10^2", "10^4", "10^6", "10^8", "10^10", "10^12"},
       {0, 2, 4, 6, 8, 10, 12}},
      {-2.5, 4, 0x110, {"10^-2", "10^-1", "10^0", "10^1"}, {-2, -1, 0, 1}},
      {0, 3, 0x1110, {"10^0", "10^1", "10^2", "10^3"}, {0, 1, 2, 3}},  // grid: labels, no marks
      // Spanning no decade but 10^0 (0.3 to 2.8 in data): that one label.
      {-0.52, 0.97, 0x110, {"10^0"}, {0}},
  };
  RecordingCanvas canvas(kW, kH);
  for (const LogCase& c : cases) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    PlaceHorizontalAxis(&w, c.origin, c.range);
    cAxis axis(c.flags, nullptr);
    axis.line_width = 5;
    const Drawn d = DrawAxis(&w, &canvas, &axis);
    const std::string name = std::to_string(c.origin) + " + " + std::to_string(c.range);
    ASSERT_EQ(Texts(d.labels), c.labels) << name;
    EXPECT_EQ(d.all[0].opcode, 13u);
    EXPECT_EQ(d.all[0].y1, 2) << name;  // logarithmic axes draw with width 2
    const bool marks = !(c.flags & 0x1000);
    ASSERT_EQ(d.ticks.size(), marks ? c.labels.size() : 0u) << name;
    for (size_t k = 0; k < c.labels.size(); ++k) {
      const i64 ux = std::llround((c.decades[k] - c.origin) * 32768.0 / c.range);
      if (marks) {
        EXPECT_EQ(d.ticks[k].x1, Px(ux)) << name << " " << c.labels[k];
      }
      EXPECT_EQ(d.labels[k].x1, Px(ux)) << name << " " << c.labels[k];
      EXPECT_EQ(d.labels[k].y1, Py(16384 - 512 - kFontUnits)) << name << " " << c.labels[k];
    }
  }
}

struct VerticalCase {
  u32 flags;
  real label_scale, label_offset;
  bool shift_left;  // the label ends at the axis
  bool lower_half;  // the label is lowered by half a font height
  std::vector<std::string> labels;
};

// y origin 0, range 1; x origin -0.5, range 1, so the axis stands at ux0 = 16384.
TEST(AxisTicks, VerticalLinearLabelPlacement) {
  const std::vector<std::string> plain{"0.2", "0.4", "0.6", "0.8", "1"};
  const VerticalCase cases[] = {
      {0x201, 1, 0, true, true, plain},
      {0x101, 1, 0, false, true, plain},
      {0x301, 1, 0, true, false, plain},
      {0x101, 2, 0.5, false, true, {"-0.6", "-0.2", "0.2", "0.6", "1"}},
  };
  RecordingCanvas canvas(kW, kH);
  const std::vector<real> values{0.2, 0.4, 0.6, 0.8, 1.0};
  for (const VerticalCase& c : cases) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    w.SetXRange(1.0);
    w.SetXOrigin(-0.5);
    cAxis axis(c.flags, nullptr);
    axis.label_scale = c.label_scale;
    axis.label_offset = c.label_offset;
    const Drawn d = DrawAxis(&w, &canvas, &axis);
    ASSERT_EQ(Texts(d.labels), c.labels) << std::hex << c.flags;
    ASSERT_EQ(d.ticks.size(), values.size());
    const i64 ux0 = 16384;
    const i64 in = (c.flags & 0x200) ? 512 : 0;
    const i64 out = (c.flags & 0x100) ? 512 : 0;
    for (size_t k = 0; k < values.size(); ++k) {
      const i64 uy = std::llround(values[k] * 32768.0);
      EXPECT_EQ(d.ticks[k].x1, Px(ux0 - out));
      EXPECT_EQ(d.ticks[k].x2, Px(ux0 + in));
      EXPECT_EQ(d.ticks[k].y1, Py(uy));
      const i64 x = c.shift_left ? ux0 - WidthUnits(c.labels[k]) : ux0;
      const i64 y = c.lower_half ? uy - kFontUnits / 2 : uy;
      EXPECT_EQ(d.labels[k].x1, Px(x)) << std::hex << c.flags << " " << c.labels[k];
      EXPECT_EQ(d.labels[k].y1, Py(y)) << std::hex << c.flags << " " << c.labels[k];
    }
  }
}

TEST(AxisTicks, VerticalLogarithmic) {
  struct Case {
    u32 flags;
    bool marks;
    bool lower_half;
  };
  const Case cases[] = {
      {0x111, true, true}, {0x1111, false, false}, {0x1311, false, false}, {0x311, true, false}};
  RecordingCanvas canvas(kW, kH);
  for (const Case& c : cases) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    w.SetYRange(3.0);
    w.SetXRange(1.0);
    w.SetXOrigin(-0.5);
    cAxis axis(c.flags, nullptr);
    const Drawn d = DrawAxis(&w, &canvas, &axis);
    ASSERT_EQ(Texts(d.labels), (std::vector<std::string>{"10^0", "10^1", "10^2", "10^3"}));
    EXPECT_EQ(d.ticks.size(), c.marks ? 4u : 0u) << std::hex << c.flags;
    for (int k = 0; k < 4; ++k) {
      const i64 uy = std::llround(k * 32768.0 / 3.0);
      const i64 x = (c.flags & 0x200) ? 16384 - WidthUnits(d.labels[k].text) : 16384;
      EXPECT_EQ(d.labels[k].x1, Px(x)) << std::hex << c.flags;
      EXPECT_EQ(d.labels[k].y1, Py(c.lower_half ? uy - kFontUnits / 2 : uy)) << std::hex << c.flags;
    }
  }
}

// ---- Axis titles ----

// Space a title keeps from the axis line and from the plot's edges, in units.
constexpr i64 kGap = 256;

// The text an axis with a title draws last (its title), in a window showing x from x_origin
// over x_range and y from y_origin over y_range, on a canvas of char_width pixels a character.
RecordedPrimitive TitleOf(u32 flags, const char* title, real x_origin, real x_range, real y_origin,
                          real y_range, i64 char_width = 7) {
  RecordingCanvas canvas(kW, kH);
  canvas.char_width = char_width;
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  w.SetXRange(x_range);
  w.SetXOrigin(x_origin);
  w.SetYRange(y_range);
  w.SetYOrigin(y_origin);
  cAxis axis(flags, nullptr);
  axis.SetTitle(title);
  const Drawn d = DrawAxis(&w, &canvas, &axis);
  return d.labels.empty() ? RecordedPrimitive{} : d.labels.back();
}

// The title of a horizontal axis ends kGap before the right edge, its baseline kGap above the
// axis line and the inward marks, within [kGap, 32768 - kGap - font height]; with a canvas that
// measures no text (the SVG writer) its width is 0.6 font heights per character.
TEST(AxisTitles, HorizontalTitleEndsAtTheRightEdgeAboveTheLine) {
  struct Case {
    const char* name;
    u32 flags;
    real y_origin;  // y range 1: the line at y = 0 lies at (0 - y_origin) 32768 units
    i64 char_width;
    i64 width;  // of "time [s]" in units
    i64 uy;
  };
  const i64 measured = 7 * 8 * 32768 / kW;                          // 2867
  const i64 estimated = std::llround(0.6 * 12 * 8 * 32768.0 / kW);  // 57.6 px
  const i64 top = 32768 - kGap - kFontUnits;
  const Case cases[] = {
      {"ticks out", 0x100, -0.5, 7, measured, 16384 + kGap},
      {"ticks in", 0x200, -0.5, 7, measured, 16384 + 512 + kGap},
      {"no ticks", 0x000, -0.5, 7, measured, 16384 + kGap},
      {"unmeasured text", 0x100, -0.5, 0, estimated, 16384 + kGap},
      {"line at the top", 0x100, -1.0, 7, measured, top},
      {"line below the plot", 0x100, 1.0, 7, measured, kGap},
      {"logarithmic", 0x110, -0.5, 7, measured, 16384 + kGap},
  };
  for (const Case& c : cases) {
    const RecordedPrimitive title = TitleOf(c.flags, "time [s]", 0, 3, c.y_origin, 1, c.char_width);
    EXPECT_EQ(title.text, "time [s]") << c.name;
    EXPECT_EQ(title.x1, Px(32768 - kGap - c.width)) << c.name;
    EXPECT_EQ(title.y1, Py(c.uy)) << c.name;
  }
}

// The title of a vertical axis stands at the top, its baseline kGap and a font height below the
// edge, starting kGap right of the axis line and its inward marks, and kept inside the plot.
TEST(AxisTitles, VerticalTitleStandsAtTheTopBesideTheLine) {
  struct Case {
    const char* name;
    u32 flags;
    real x_origin;  // x range 1: the line at x = 0 lies at (0 - x_origin) 32768 units
    i64 ux;
  };
  const i64 width = 7 * 10 * 32768 / kW;  // "rate [1/s]"
  const Case cases[] = {
      {"ticks in", 0x201, -0.5, 16384 + 512 + kGap},
      {"ticks out", 0x101, -0.5, 16384 + kGap},
      {"no ticks", 0x001, -0.5, 16384 + kGap},
      {"logarithmic with grid", 0x1211, -0.5, 16384 + 512 + kGap},
      {"line at the right edge", 0x201, -1.0, 32768 - width},
  };
  for (const Case& c : cases) {
    const RecordedPrimitive title = TitleOf(c.flags, "rate [1/s]", c.x_origin, 1, 0, 3);
    EXPECT_EQ(title.text, "rate [1/s]") << c.name;
    EXPECT_EQ(title.x1, Px(c.ux)) << c.name;
    EXPECT_EQ(title.y1, Py(32768 - kGap - kFontUnits)) << c.name;
  }
}

// An empty or null title draws no text; a new title replaces the old one.
TEST(AxisTitles, EmptyTitlesDrawNothing) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  PlaceHorizontalAxis(&w, 0.0, 1.0);
  cAxis axis(0x000, nullptr);  // no ticks: any text is the title
  EXPECT_TRUE(DrawAxis(&w, &canvas, &axis).labels.empty());
  axis.SetTitle("first");
  axis.SetTitle("second");
  EXPECT_EQ(Texts(DrawAxis(&w, &canvas, &axis).labels), std::vector<std::string>{"second"});
  for (const char* none : {"", static_cast<const char*>(nullptr)}) {
    axis.SetTitle("x");
    axis.SetTitle(none);
    EXPECT_EQ(axis.title, nullptr);
    EXPECT_TRUE(DrawAxis(&w, &canvas, &axis).labels.empty());
  }
}

// Kinds and scales that name no axis draw nothing; without tick bits only the axis line.
TEST(AxisTicks, KindsScalesAndBareLines) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  for (const u32 flags : {0x2u, 0xFu, 0x120u, 0x1F0u}) {
    cAxis axis(flags, nullptr);
    EXPECT_TRUE(DrawAxis(&w, &canvas, &axis).all.empty()) << std::hex << flags;
  }
  for (const u32 flags : {0x0u, 0x1u, 0x10u, 0x11u}) {
    cAxis axis(flags, nullptr);
    const Drawn d = DrawAxis(&w, &canvas, &axis);
    EXPECT_EQ(canvas.Opcodes(), (std::vector<u32>{13, 21})) << std::hex << flags;
  }
  w.SetXOrigin(std::numeric_limits<real>::quiet_NaN());
  cAxis horizontal(0x100, nullptr);
  EXPECT_TRUE(DrawAxis(&w, &canvas, &horizontal).all.empty());
  w.SetXOrigin(0.0);
  w.SetYOrigin(std::numeric_limits<real>::infinity());
  cAxis vertical(0x101, nullptr);
  EXPECT_TRUE(DrawAxis(&w, &canvas, &vertical).all.empty());
}

// Every tick loop ends: a label scale of 0 or not finite leaves the ticks out, and a step that
// does not advance the values (a huge origin, a tiny range) or is not finite stops the walk.
TEST(AxisTicks, DegenerateScalesAndRangesEnd) {
  const real inf = std::numeric_limits<real>::infinity();
  const real nan = std::numeric_limits<real>::quiet_NaN();
  RecordingCanvas canvas(kW, kH);
  for (const real scale : {0.0, nan, inf, -inf}) {
    for (const u32 flags : {0x100u, 0x101u}) {
      cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
      cAxis axis(flags, nullptr);
      axis.label_scale = scale;
      DrawAxis(&w, &canvas, &axis);
      EXPECT_EQ(canvas.Opcodes(), (std::vector<u32>{13, 21})) << scale << " " << flags;
    }
  }
  // A label offset that is not finite makes every tick value undefined.
  for (const real offset : {inf, nan}) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    cAxis axis(0x100, nullptr);
    axis.label_offset = offset;
    EXPECT_TRUE(DrawAxis(&w, &canvas, &axis).labels.empty()) << offset;
  }
  struct Range {
    real origin, range;
  };
  const Range ranges[] = {{1e300, 1.0}, {1.0, 1e-300}, {-1e308, 1e308}, {1e308, 1e308},
                          {0.0, inf},   {0.0, 1e300},  {0.0, -5.0}};
  for (const Range& r : ranges) {
    for (const u32 flags : {0x100u, 0x101u, 0x110u, 0x111u, 0x500u}) {
      cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
      w.SetXRange(r.range);
      w.SetXOrigin(r.origin);
      w.SetYRange(r.range);
      w.SetYOrigin(r.origin);
      cAxis axis(flags, nullptr);
      const Drawn d = DrawAxis(&w, &canvas, &axis);
      EXPECT_LE(d.labels.size(), 12u) << r.origin << " + " << r.range << " flags " << flags;
    }
  }
}

// Labels are C-locale numbers whatever locale the program runs in.
TEST(AxisTicks, LabelsIgnoreADecimalCommaLocale) {
  const locale_t comma = quor_test::CommaLocale();
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed (e.g. de_DE.UTF-8)";
  const locale_t old = uselocale(comma);
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  cAxis axis(0x100, nullptr);
  const Drawn d = DrawAxis(&w, &canvas, &axis);
  char text[16];
  std::snprintf(text, sizeof text, "%g", 0.2);  // the locale is in force for the C library
  uselocale(old);
  freelocale(comma);
  EXPECT_STREQ(text, "0,2");
  ASSERT_FALSE(d.labels.empty());
  EXPECT_EQ(d.labels[0].text, "0.2");
}

TEST(AxisTicks, LabelBufferIsBounded) {
  char label[quor::kLabelCapacity];
  quor::FormatAxisLabel(label, "%g", -1.2345678901234567e-300);
  EXPECT_STREQ(label, "-1.23457e-300");
  quor::FormatAxisLabel(label, "10^%.0f", 1e300);
  EXPECT_LT(std::string(label).size(), quor::kLabelCapacity);
  EXPECT_EQ(std::string(label).substr(0, 5), "10^10");
}

// Decade lines in grey, sub-decade lines in light green, across the whole y range.
TEST(LogGrid, DecadesAndSubDecades) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  w.SetXOrigin(0.3);
  w.SetXRange(1.9);
  w.SetYOrigin(-1.0);
  w.SetYRange(2.0);
  cAxes axes(0x1010u, nullptr);  // x: logarithmic with grid; y: linear
  canvas.Clear();
  axes.DrawBody(&w, 0);
  std::vector<std::pair<real, u32>> expected{{0.0, 0x80808000u}};
  for (real d = 1; d < 1000; d *= 10) {
    for (int j = 2; j < 20; ++j) expected.push_back({std::log10(j * d), 0xC0E0C000u});
    expected.push_back({std::log10(10 * d), 0x80808000u});
  }
  const auto lines = canvas.Of(21);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    const i64 ux = static_cast<i64>(std::floor((expected[k].first - 0.3) * 32768.0 / 1.9 + 0.5));
    EXPECT_EQ(lines[k].x1, Px(ux)) << k;
    EXPECT_EQ(lines[k].x2, Px(ux)) << k;
    EXPECT_EQ(lines[k].y1, kH) << k;
    EXPECT_EQ(lines[k].y2, 0) << k;
    EXPECT_EQ(lines[k].style[0], expected[k].second) << k;
  }
}

TEST(LogGrid, SubDecadeCountsAndTheYGrid) {
  struct Case {
    real origin, range;
    size_t lines;  // 1 + decades * (N - 2 + 1)
  };
  const Case cases[] = {
      {0.3, 1.9, 1 + 3 * 19},  {0.0, 5.0, 1 + 5 * 19},  {0.0, 6.0, 1 + 6 * 9},
      {0.0, 20.0, 1 + 20 * 9}, {0.0, 21.0, 1 + 21 * 1}, {-25.0, 50.0, 1 + 50 * 1},
      {0.3, -1.9, 1 + 1 * 19},  // from 10^-1 to 10^0 after the swap
      {-400.0, 2.0, 0},         // 10^-400 is 0: nothing
  };
  RecordingCanvas canvas(kW, kH);
  for (const Case& c : cases) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    w.SetYOrigin(c.origin);
    w.SetYRange(c.range);
    cAxes axes(0x10110000u, nullptr);  // y: vertical, logarithmic, grid
    canvas.Clear();
    axes.DrawBody(&w, 0);
    const auto lines = canvas.Of(21);
    EXPECT_EQ(lines.size(), c.lines) << c.origin << " + " << c.range;
    for (const auto& line : lines) EXPECT_EQ(line.x1, 0);
  }
  // Without the logarithmic scale there is no grid.
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  cAxes linear(0x1000u, nullptr);
  canvas.Clear();
  linear.DrawBody(&w, 0);
  EXPECT_TRUE(canvas.primitives.empty());
}

TEST(AutoRange, OriginsAndRanges) {
  struct Case {
    real lo, hi;
    u8 includes_zero;
    bool margin_bit;
    real margin;
    real origin, range;
  };
  const Case cases[] = {
      {2, 10, 1, true, 0, -0.5, 11}, {2, 10, 1, false, 0, 0, 10},   {2, 10, 0, true, 0, 1.6, 8.8},
      {2, 10, 0, true, 0.25, 0, 12}, {2, 10, 0, false, 0.25, 2, 8}, {-10, -2, 1, false, 0, -10, 10},
      {-3, 5, 1, false, 0, -3, 8},   {4, 4, 0, false, 0, 4, 1},  // range 0 counts as 1
  };
  RecordingCanvas canvas(kW, kH);
  for (const Case& c : cases) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    cPlot plot(0, c.margin_bit ? 0x300000u : 0u, 0, 0);
    plot.x_min = plot.y_min = c.lo;
    plot.x_max = plot.y_max = c.hi;
    plot.x_includes_zero = plot.y_includes_zero = c.includes_zero;
    plot.x_margin = plot.y_margin = c.margin;
    plot.AutoRangeX(&w);
    plot.AutoRangeY(&w);
    EXPECT_NEAR(w.x_origin, c.origin, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(w.x_range, c.range, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(w.y_origin, c.origin, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(w.y_range, c.range, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(w.x_scale, 32768.0 / c.range, 1e-9);
  }
  // Without a window nothing happens.
  cPlot plot(0, 0x100000u, 0, 0);
  plot.AutoRangeX(nullptr);
  EXPECT_EQ(plot.x_margin, 0.0);
}

}  // namespace graphics_axes_test
