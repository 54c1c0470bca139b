/*
 * Checks the drawing context cZqGw, which turns values into units (32768 to a full side) and units
 * into pixels, then hands numbered primitives to a host callback. Most tests build a
 * RecordingCanvas, attach a context to it through its handle and its Draw callback, call the
 * context, and compare the recorded opcodes and coordinates with figures worked by hand. Attaching
 * already records three primitives, so tests that list opcodes clear the canvas first. The rest
 * covers the inverse conversions, quarter turns, text metrics, marker shapes and clamping of
 * extreme input.
 */
#include "graphics/draw_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/recording_canvas.h"

namespace graphics_draw_context_test {

using quor::cZqGw;
using quor::GwPoint;
using quor_test::RecordedPrimitive;
using quor_test::RecordingCanvas;

// The two sides differ so that swapped axes show up in the results: a pixel is 51.2 units wide but
// about 68.3 units high.
constexpr i64 kW = 640;
constexpr i64 kH = 480;

// One unit point and the pixel it belongs to under the given flags. Bit 0 turns left, (ux, uy)
// becoming (32768 - uy, ux); bit 1 turns right, giving (uy, 32768 - ux). The pixel formulas apply
// after that turn. Both tables share this type, and the inverse test reads it from pixels to
// units.
struct PixelCase {
  u32 flags;
  i64 ux, uy;
  i64 px, py;
};

// Worked by hand from the mapping: a quarter turn, then px = (ux W + 16384) / 32768 and
// py = ((32768 - uy) H) / 32768, divisions truncating.
TEST(DrawContext, UnitsToPixelsTable) {
  const PixelCase cases[] = {
      {0, 0, 0, 0, 480},
      {0, 32768, 32768, 640, 0},
      {0, 16384, 16384, 320, 240},
      {0, 51, 0, 1, 480},         // 51 * 640 + 16384 = 49024
      {0, 26, 0, 1, 480},         // 33024: the first unit of pixel 1
      {0, 25, 0, 0, 480},         // 32384
      {0, 0, 32767, 0, 0},        // 1 * 480 / 32768 truncates to 0
      {0, 0, 68, 0, 479},         // 32700 * 480 = 15696000, / 32768 = 479.0...
      {0, -32768, 0, -639, 480},  // -20955136 / 32768 truncates toward zero
      {1, 32768, 0, 640, 0},      // turned left: (32768 - 0, 32768) is the top right
      {1, 0, 0, 640, 480},        // (32768, 0)
      {1, 0, 32768, 0, 480},      // (0, 0)
      {1, 8192, 16384, 320, 360},
      {2, 32768, 0, 0, 480},  // turned right: (0, 0) is the bottom left
      {2, 0, 0, 0, 0},        // (0, 32768)
      {2, 8192, 16384, 320, 120},
      {3, 32768, 0, 640, 0},  // bit 0 wins
  };
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  for (const PixelCase& c : cases) {
    w.flags = c.flags;
    const GwPoint p = w.UnitsToPixels(c.ux, c.uy);
    EXPECT_EQ(p.x, c.px) << "flags " << c.flags << " units " << c.ux << ", " << c.uy;
    EXPECT_EQ(p.y, c.py) << "flags " << c.flags << " units " << c.ux << ", " << c.uy;
    // The single-axis calls must agree with the full mapping when the other coordinate is 0. Under
    // a turn the horizontal pixel depends on uy, so with flags 1 the expected value is 640
    // whatever ux is, and with flags 2 it is 0.
    EXPECT_EQ(w.HUnitsToPixel(c.ux), w.UnitsToPixels(c.ux, 0).x);
    EXPECT_EQ(w.VUnitsToPixel(c.uy), w.UnitsToPixels(0, c.uy).y);
  }
}

// ux = (px 32768 + W/2) / W, uy = 32768 - (py 32768 + H/2) / H, then the turn undone.
TEST(DrawContext, PixelsToUnitsTable) {
  // Here the last two columns are the input and the middle two the expected units. For flags 2,
  // pixel (640, 480) first gives (32768, 0); undoing the right turn takes uy from the first number
  // and 32768 minus the second as ux, hence (32768, 32768).
  const PixelCase cases[] = {
      {0, 0, 32768, 0, 0},         {0, 32768, 0, 640, 480}, {0, 16384, 16384, 320, 240},
      {0, 51, 32700, 1, 1},  // (32768 + 320) / 640 = 51; 32768 - (32768 + 240) / 480 = 32700
      {1, 0, 0, 640, 480},   // turned left: units (32768, 0) before the turn back
      {2, 32768, 32768, 640, 480},
  };
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  for (const PixelCase& c : cases) {
    w.flags = c.flags;
    const GwPoint u = w.PixelsToUnits(c.px, c.py);
    EXPECT_EQ(u.x, c.ux) << "flags " << c.flags << " pixels " << c.px << ", " << c.py;
    EXPECT_EQ(u.y, c.uy) << "flags " << c.flags << " pixels " << c.px << ", " << c.py;
  }
}

TEST(DrawContext, AttachAsksTheSizesAndSendsTheStyle) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  // Opcodes 41 and 42 ask for the sizes and come before 10, which carries the starting style; the
  // checks below rely on 10 being at index 2.
  EXPECT_EQ(canvas.Opcodes(), (std::vector<u32>{41, 42, 10}));
  EXPECT_EQ(w.pixel_width, kW);
  EXPECT_EQ(w.pixel_height, kH);
  const RecordedPrimitive& begin = canvas.primitives[2];
  EXPECT_EQ(begin.style[1], 1u);           // line width
  EXPECT_EQ(begin.style[4], 0xFFFFFF00u);  // fill colour
  EXPECT_EQ(begin.style[7], 12u);          // font size

  // The same handle again keeps the ranges; another handle resets them.
  w.SetXRange(4.0);
  // Changing the canvas behind an unchanged handle shows that Attach asks for the size again even
  // when it keeps the ranges.
  canvas.width = 800;
  w.Attach(canvas.Handle());
  EXPECT_EQ(w.x_range, 4.0);
  EXPECT_EQ(w.pixel_width, 800);
  RecordingCanvas other(100, 50);
  w.Attach(other.Handle());
  EXPECT_EQ(w.x_range, 1.0);
  EXPECT_EQ(w.handle, other.Handle());
  EXPECT_EQ(w.pixel_width, 100);
  EXPECT_EQ(w.pixel_height, 50);
}

TEST(DrawContext, WithoutCallbackNothingIsSentOrAsked) {
  cZqGw w(1234, nullptr);
  // With nobody to ask, each side counts as 32768 pixels, so one pixel equals one unit.
  EXPECT_EQ(w.pixel_width, 32768);
  EXPECT_EQ(w.pixel_height, 32768);
  w.Line(0, 0, 100, 100);
  w.Clear(0x11223300u);
  w.Text(0, 0, "x");
  w.SetPen(1, 2, 3, 4);
  EXPECT_EQ(w.style.lineWidth, 2u);  // the style is still kept
}

// A host that answers a pixel size below 1 gets a window of 1 pixel: no conversion or text
// metric divides by zero.
TEST(DrawContext, PixelSizesBelowOneCountAsOne) {
  for (const i64 answer : {i64{0}, i64{-7}}) {
    RecordingCanvas canvas(answer, answer);
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    EXPECT_EQ(w.pixel_width, 1);
    EXPECT_EQ(w.pixel_height, 1);
    // With a width of 1, W/2 truncates to 0 and the formula gives (1 * 32768 + 0) / 1 = 32768, a
    // full side for one pixel.
    EXPECT_EQ(w.PixelsToUnits(1, 0).x, 32768);
    EXPECT_EQ(w.FontHeightUnits(), 12 * 32768);
    // The canvas reports 7 pixels a character, so three characters are 21 pixels, each a full side
    // wide.
    EXPECT_EQ(w.TextWidthUnits("abc"), 21 * 32768);
    EXPECT_EQ(w.HPixelToValue(1), 1.0);
  }
}

TEST(DrawContext, RangeSetters) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  // A range of 0 is replaced by 1, since the scale is 32768 / range. A negative range is kept and
  // makes the scale negative, which mirrors the axis: 32768 / -2 = -16384.
  w.SetXRange(0.0);
  EXPECT_EQ(w.x_range, 1.0);
  EXPECT_EQ(w.x_scale, 32768.0);
  w.SetYRange(0.0);
  EXPECT_EQ(w.y_range, 1.0);
  EXPECT_EQ(w.y_scale, 32768.0);
  w.SetXRange(-2.0);
  EXPECT_EQ(w.x_scale, -16384.0);
  w.SetYRange(8.0);
  EXPECT_EQ(w.y_scale, 4096.0);
}

// One value on an axis and the unit it rounds to. For the mirrored case, (5 - 10) * 32768 / -10 =
// 16384. The same figures serve x and y, because the flip of the vertical axis happens later,
// between units and pixels.
struct ValueCase {
  real origin, range;
  i64 offset;
  real value;
  i64 units;  // floor((value - origin) 32768 / range + 0.5) + offset
};

TEST(DrawContext, ValuesToUnitsAndBack) {
  const ValueCase cases[] = {
      {0.0, 1.0, 0, 0.5, 16384},    {0.0, 1.0, 0, 0.25, 8192}, {-1.0, 2.0, 0, 0.0, 16384},
      {0.0, 1.0, 100, 0.5, 16484},  {0.0, 3.0, 0, 1.0, 10923},  // 10922.67 rounds up
      {0.0, 3.0, 0, -1.0, -10923},                              // -10922.17 floors to -10923
      {10.0, -10.0, 0, 5.0, 16384},                             // mirrored axis
  };
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  for (const ValueCase& c : cases) {
    w.SetXRange(c.range);
    w.SetXOrigin(c.origin);
    w.x_offset = c.offset;
    w.SetYRange(c.range);
    w.SetYOrigin(c.origin);
    w.y_offset = c.offset;
    EXPECT_EQ(w.XValueToUnits(c.value, true), c.units) << c.value << " over " << c.range;
    EXPECT_EQ(w.YValueToUnits(c.value, true), c.units) << c.value << " over " << c.range;
    // The last argument says whether the axis offset takes part; without it the result is smaller
    // by exactly that offset. The way back must use the same choice, as the two calls below do.
    EXPECT_EQ(w.XValueToUnits(c.value, false), c.units - c.offset);
    const real back = w.XUnitsToValue(c.units, true);
    // Rounding to a whole unit loses at most half a unit, so a tolerance of one unit, range /
    // 32768, is enough.
    EXPECT_NEAR(back, c.value, std::fabs(c.range) / 32768.0);
    EXPECT_NEAR(w.YUnitsToValue(c.units - c.offset, false), c.value, std::fabs(c.range) / 32768.0);
  }
}

// A value taken to a pixel and back lands within one pixel's width in values, give or take the
// one unit that the value-to-unit rounding may add (the vertical mapping truncates to a pixel).
TEST(DrawContext, PixelRoundTripsStayWithinAPixel) {
  RecordingCanvas canvas(kW, kH);
  for (const u32 flags : {0u, 1u, 2u}) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    w.flags = flags;
    w.SetXRange(7.5);
    w.SetXOrigin(-2.25);
    w.SetYRange(-3.0);  // mirrored
    w.SetYOrigin(11.0);
    // Under either turn, x values run along the vertical pixel axis and y values along the
    // horizontal one. The pixel size in the tolerance and the inverse call must therefore both
    // switch. For x the pixel part is 7.5 / 640 = 0.0117 upright and 7.5 / 480 = 0.0156 turned.
    const bool rotated = flags != 0;
    const real x_pixel = 7.5 / static_cast<real>(rotated ? kH : kW) + 7.5 / 32768.0;
    const real y_pixel = 3.0 / static_cast<real>(rotated ? kW : kH) + 3.0 / 32768.0;
    // 41 samples cover the whole range including both ends: x from -2.25 to 5.25, y from 11 down
    // to 8.
    for (int i = 0; i <= 40; ++i) {
      const real x = -2.25 + 7.5 * i / 40.0;
      const real y = 11.0 - 3.0 * i / 40.0;
      const i64 px = w.XValueToPixel(x);
      const i64 py = w.YValueToPixel(y);
      const real x_back = rotated ? w.VPixelToValue(px) : w.HPixelToValue(px);
      const real y_back = rotated ? w.HPixelToValue(py) : w.VPixelToValue(py);
      EXPECT_NEAR(x_back, x, x_pixel) << "flags " << flags << " x " << x;
      EXPECT_NEAR(y_back, y, y_pixel) << "flags " << flags << " y " << y;
    }
  }
}

TEST(DrawContext, ClearSendsFillThenTheWholeArea) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  // Drops the three primitives recorded while attaching, so that index 0 is the first one sent by
  // the call under test.
  canvas.Clear();
  w.Clear(0x10203000u);
  ASSERT_EQ(canvas.Opcodes(), (std::vector<u32>{12, 22}));
  EXPECT_EQ(canvas.primitives[0].x1, 0x10203000);
  // The style that travels with the fill primitive already holds the new colour, so the context
  // updates its style before sending.
  EXPECT_EQ(canvas.primitives[0].style[4], 0x10203000u);
  const RecordedPrimitive& fill = canvas.primitives[1];
  EXPECT_EQ(fill.x1, 0);
  // Units count upwards and pixels downwards: unit 0 lies at pixel 480 and unit 32768 at pixel 0,
  // so y1 is larger than y2.
  EXPECT_EQ(fill.y1, kH);
  EXPECT_EQ(fill.x2, kW);
  EXPECT_EQ(fill.y2, 0);
  // A fill colour with the top bit set travels as a signed 32-bit number.
  canvas.Clear();
  w.SetFill(0xFFFFFF00u, 0, 0);
  // 0xFFFFFF00 arrives as -256; a comparison with the unsigned number would fail.
  EXPECT_EQ(canvas.primitives[0].x1, static_cast<i64>(static_cast<i32>(0xFFFFFF00u)));
}

TEST(DrawContext, FillRectOrdersTheHorizontalEdgesOnly) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  canvas.Clear();
  // The x units map to 640 and 0 and are swapped; the y units map to 480 and 240.
  w.FillRect(32768, 0, 0, 16384);
  ASSERT_EQ(canvas.primitives.size(), 1u);
  const RecordedPrimitive& p = canvas.primitives[0];
  EXPECT_EQ(p.opcode, 22u);
  EXPECT_EQ(p.x1, 0);
  EXPECT_EQ(p.x2, 640);
  EXPECT_EQ(p.y1, 480);  // the y pixels keep their order
  EXPECT_EQ(p.y2, 240);
}

TEST(DrawContext, PenAndTextPrimitives) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  canvas.Clear();
  w.SetPen(0xFF000000u, 3, 1, 9);
  // Empty and null strings send no primitive, so the opcode list below has a single 31.
  w.Text(16384, 16384, "");
  w.Text(16384, 16384, nullptr);
  w.Text(16384, 16384, "label");
  // With origin 0 and range 1 on both axes, 0.5 becomes unit 16384 and then pixel 240.
  w.LineValues(0.0, 0.0, 1.0, 0.5);
  ASSERT_EQ(canvas.Opcodes(), (std::vector<u32>{13, 31, 21}));
  const RecordedPrimitive& pen = canvas.primitives[0];
  EXPECT_EQ(pen.x1, static_cast<i64>(static_cast<i32>(0xFF000000u)));
  EXPECT_EQ(pen.y1, 3);
  EXPECT_EQ(pen.x2, 1);
  EXPECT_EQ(pen.y2, 9);
  const RecordedPrimitive& text = canvas.primitives[1];
  EXPECT_EQ(text.text, "label");
  EXPECT_EQ(text.x1, 320);
  EXPECT_EQ(text.y1, 240);
  // A text primitive needs one point, and its y2 carries the pen colour as a signed number, so it
  // is cast back before comparing.
  EXPECT_EQ(static_cast<u32>(text.y2), 0xFF000000u);
  const RecordedPrimitive& line = canvas.primitives[2];
  EXPECT_EQ(line.x1, 0);
  EXPECT_EQ(line.y1, 480);
  EXPECT_EQ(line.x2, 640);
  EXPECT_EQ(line.y2, 240);
  EXPECT_EQ(line.style[0], 0xFF000000u);  // the pen colour travels with the line
}

TEST(DrawContext, TextMetricsInUnits) {
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  // 12 pixels of font height give 393216 / 480 = 819.2, which truncates.
  EXPECT_EQ(w.FontHeightUnits(), 12 * 32768 / 480);       // 819
  EXPECT_EQ(w.TextWidthUnits("0.25"), 28 * 32768 / 640);  // 1433
  // Measuring goes through the host as well: opcode 33 carries the string and the answer comes
  // back in pixels, here 28 for four characters.
  EXPECT_EQ(canvas.primitives.back().opcode, 33u);
  EXPECT_EQ(canvas.primitives.back().text, "0.25");
}

// The lines are compared by index, so their order and direction count as well as the shape.
// Offsets are in pixels, not units.
struct MarkerCase {
  u32 kind;
  std::vector<std::array<i64, 4>> lines;  // relative to the point
};

TEST(DrawContext, MarkerShapes) {
  const i64 r = 4;
  const i64 h = r / 2;
  const MarkerCase cases[] = {
      {1, {{-r, -r, -r, r}, {-r, r, r, r}, {r, r, r, -r}, {r, -r, -r, -r}}},
      {2, {{-r, -r, r, r}, {-r, r, r, -r}}},
      {3, {{-r, -h, -1, 0}, {-r, h, -1, 0}, {1, 0, r, -h}, {1, 0, r, h}, {0, r, 0, -r}}},
  };
  RecordingCanvas canvas(kW, kH);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  for (const MarkerCase& c : cases) {
    canvas.Clear();
    w.Marker(16384, 16384, c.kind, r);
    ASSERT_EQ(canvas.primitives.size(), c.lines.size()) << "kind " << c.kind;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      const RecordedPrimitive& p = canvas.primitives[k];
      EXPECT_EQ(p.opcode, 21u);
      EXPECT_EQ(p.x1, 320 + c.lines[k][0]) << "kind " << c.kind << " line " << k;
      EXPECT_EQ(p.y1, 240 + c.lines[k][1]) << "kind " << c.kind << " line " << k;
      EXPECT_EQ(p.x2, 320 + c.lines[k][2]) << "kind " << c.kind << " line " << k;
      EXPECT_EQ(p.y2, 240 + c.lines[k][3]) << "kind " << c.kind << " line " << k;
    }
  }
  canvas.Clear();
  // Doubling the x range puts value 1.0 at unit 16384, so the dot lands on pixel 320, the same
  // centre as above.
  w.SetXRange(2.0);
  w.MarkerValues(1.0, 0.5, 7, r);  // any other kind is a dot
  ASSERT_EQ(canvas.primitives.size(), 1u);
  EXPECT_EQ(canvas.primitives[0].opcode, 20u);
  EXPECT_EQ(canvas.primitives[0].x1, 320);
  EXPECT_EQ(canvas.primitives[0].y1, 240);
}

// Not-finite and huge values, deep zooms and far offsets give clamped coordinates that fit in
// 32 bits (and no signed overflow under the sanitizers).
TEST(DrawContext, ExtremeValuesGiveClampedCoordinates) {
  const real inf = std::numeric_limits<real>::infinity();
  const real nan = std::numeric_limits<real>::quiet_NaN();
  const real values[] = {nan, inf, -inf, 1e300, -1e300, 1e18, 0.5};
  RecordingCanvas canvas(kW, kH);
  for (const u32 flags : {0u, 1u, 2u}) {
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    w.flags = flags;
    // The scale becomes about 3.3e304: even 0.5 lands far outside 64 bits, and 1e300 overflows to
    // infinity.
    w.SetXRange(1e-300);  // a very deep zoom
    // Offsets at both ends of the 64-bit range make adding them to a converted value the risky
    // step, one in each direction.
    w.x_offset = std::numeric_limits<i64>::max();
    w.y_offset = std::numeric_limits<i64>::min();
    canvas.Clear();
    for (const real a : values) {
      for (const real b : values) {
        w.LineValues(a, b, b, a);
        w.Text(w.XValueToUnits(a, true), w.YValueToUnits(b, true), "t");
        // A radius of the largest i64 tests the sums around the point, not just the point itself.
        w.MarkerValues(a, b, 1, std::numeric_limits<i64>::max());
      }
    }
    // Line takes units directly, so this reaches the unit-to-pixel step without the value
    // conversion in front of it.
    w.Line(std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max(), 0, 0);
    // Guards the loop below, which would pass without checking anything if no primitive had been
    // sent.
    ASSERT_FALSE(canvas.primitives.empty());
    for (const RecordedPrimitive& p : canvas.primitives) {
      const i64 y2 = p.opcode == 31 ? 0 : p.y2;  // the text's y2 is its colour
      for (const i64 c : {p.x1, p.y1, p.x2, y2}) {
        EXPECT_GE(c, std::numeric_limits<i32>::min());
        EXPECT_LE(c, std::numeric_limits<i32>::max());
      }
    }
    // Pixel positions from a host far outside the area convert without overflow.
    const GwPoint u =
        w.PixelsToUnits(std::numeric_limits<i64>::max(), std::numeric_limits<i64>::min());
    EXPECT_LE(std::abs(u.x), quor::kUnitLimit);
    EXPECT_LE(std::abs(u.y), quor::kUnitLimit);
    EXPECT_FALSE(std::isnan(w.HPixelToValue(std::numeric_limits<i64>::max())));
  }
}

}  // namespace graphics_draw_context_test
