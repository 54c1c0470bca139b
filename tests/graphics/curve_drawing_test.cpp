#include "graphics/curve_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/recording_canvas.h"

namespace graphics_curve_drawing_test {

using quor::cGwArr;
using quor::cPlot;
using quor::cZqGw;
using quor::GwHueColour;
using quor::GwVisibleIndexRange;
using quor_test::RecordedPrimitive;
using quor_test::RecordingCanvas;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();

// The documented mappings: value to units (floor of (v - origin) scale + 1/2, plus the offset)
// and units to pixels of an unrotated window.
i64 Units(real v, real origin, real range, i64 offset = 0) {
  return static_cast<i64>(std::floor((v - origin) * 32768.0 / range + 0.5)) + offset;
}
struct Pixels {
  i64 w, h;
  i64 X(i64 ux) const { return (ux * w + 16384) / 32768; }
  i64 Y(i64 uy) const { return ((32768 - uy) * h) / 32768; }
};

// The visible index range by the documented linear scans.
quor::VisibleIndexRange BruteForceRange(const std::vector<real>& x, real lo, real hi) {
  const u64 n = x.size();
  quor::VisibleIndexRange r{0, n - 1, 1};
  if (x[n - 1] > x[0]) {
    if (x[0] >= hi || lo > x[n - 1]) return r;
    for (u64 i = 1; i < n; ++i) {
      if (x[i] >= lo) {
        r.first = i - 1;
        break;
      }
    }
    for (u64 j = n - 2; j >= r.first + 1 && j < n; --j) {
      if (x[j] <= hi) {
        r.last = j + 1;
        break;
      }
    }
    return r;
  }
  r.direction = -1;
  if (lo > x[0] || x[n - 1] >= hi) return r;
  for (u64 i = 1; i < n; ++i) {
    if (x[i] <= hi) {
      r.first = i - 1;
      break;
    }
  }
  for (u64 j = n - 2; j >= r.first + 1 && j < n; --j) {
    if (x[j] >= lo) {
      r.last = j + 1;
      break;
    }
  }
  return r;
}

TEST(CurveDrawing, VisibleIndexRangeMatchesALinearScan) {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<real> step(0.0, 1.0);
  std::uniform_int_distribution<int> length(2, 60);
  std::uniform_int_distribution<int> coin(0, 3);
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = length(random);
    std::vector<real> x(n);
    real v = step(random) * 10 - 5;
    for (int i = 0; i < n; ++i) {
      x[i] = v;
      v += coin(random) == 0 ? 0.0 : step(random);  // ties now and then
    }
    if (trial % 2) std::reverse(x.begin(), x.end());
    real lo = step(random) * 40 - 10;
    real hi = lo + step(random) * 20;
    if (trial % 7 == 0) hi = x[static_cast<size_t>(n / 2)];  // bounds on sample values
    if (trial % 11 == 0) lo = x[static_cast<size_t>(n / 3)];
    const auto got = GwVisibleIndexRange(x.data(), n, lo, hi);
    const auto want = BruteForceRange(x, lo, hi);
    ASSERT_EQ(got.first, want.first) << "trial " << trial;
    ASSERT_EQ(got.last, want.last) << "trial " << trial;
    ASSERT_EQ(got.direction, want.direction) << "trial " << trial;
  }
}

TEST(CurveDrawing, HueColours) {
  struct Case {
    u64 n, i;
    u32 colour;
  };
  const Case cases[] = {
      {6, 0, 0xB4000000u},  {6, 1, 0xB4B40000u}, {6, 3, 0x00B4B400u},
      {12, 1, 0xB47F0000u}, {6, 2, 0x00B40000u}, {6, 4, 0x0000B400u},
      {6, 5, 0xB400B400u},  {6, 6, 0xB4000000u}, {6, 7, 0xB4000000u},  // 7 mod 7
      {12, 3, 0x7FB40000u},  // h = 1.5: b = round(180 sqrt(0.5)) = 127
      {0, 5, 0xB4000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GwHueColour(c.n, c.i), c.colour) << c.n << " " << c.i;
  }
}

// A plot in overlay mode with its curve set tied to it, in a window of the given size.
struct Scene {
  Scene(i64 w, i64 h, u32 mode)
      : canvas(w, h), window(canvas.Handle(), RecordingCanvas::Draw), plot(0, mode, 0, 0) {
    plot.curves->plot = &plot;
  }
  cGwArr* Add(const std::vector<real>& v, u64 row = 0, const char* name = "c", u32 colour = 0) {
    return plot.curves->AddCurve(v.data(), v.size(), row, name, colour, 0, true);
  }
  std::vector<RecordedPrimitive> Draw() {
    canvas.Clear();
    plot.curves->DrawBody(&window, 0);
    return canvas.Of(21);
  }
  RecordingCanvas canvas;
  cZqGw window;
  cPlot plot;
};

std::vector<real> Ramp(u64 n, real a, real b) {
  std::vector<real> v(n);
  for (u64 i = 0; i < n; ++i) v[i] = a + (b - a) * static_cast<real>(i) / static_cast<real>(n - 1);
  return v;
}

TEST(CurveDrawing, OnlyAnAbscissaDrawsNothing) {
  Scene s(200, 100, 0x1);
  s.Add(Ramp(10, 0, 1));
  s.Draw();
  EXPECT_TRUE(s.canvas.primitives.empty());
}

// A dense curve on a uniform abscissa is one vertical segment per pixel column, each reaching
// the range of the one before.
TEST(CurveDrawing, DenseUniformCurveIsReducedPerColumn) {
  for (const bool decreasing : {false, true}) {
    Scene s(200, 100, 0x1);
    std::vector<real> x = Ramp(1000, 0, 999);
    std::vector<real> y(1000);
    for (int i = 0; i < 1000; ++i) y[i] = std::sin(i * 0.05) + 0.001 * i;
    if (decreasing) {
      std::reverse(x.begin(), x.end());
      std::reverse(y.begin(), y.end());
    }
    s.Add(x);
    s.Add(y);
    s.window.SetXRange(999);
    s.window.SetYRange(4);
    s.window.SetYOrigin(-2);
    const auto lines = s.Draw();
    // Columns 0 .. 199 (p0 = 0, p1 = ceil(200)) or 200 down to 1.
    ASSERT_EQ(lines.size(), 200u) << decreasing;
    const Pixels px{200, 100};
    for (size_t k = 0; k < lines.size(); ++k) {
      const i64 p = decreasing ? 200 - static_cast<i64>(k) : static_cast<i64>(k);
      const i64 ux = (p * 32768 + 100) / 200;  // the column's unit
      EXPECT_EQ(lines[k].x1, px.X(ux)) << k;
      EXPECT_EQ(lines[k].x2, lines[k].x1) << k;
      if (k == 0) continue;
      const i64 lo = std::min(lines[k].y1, lines[k].y2), hi = std::max(lines[k].y1, lines[k].y2);
      const i64 plo = std::min(lines[k - 1].y1, lines[k - 1].y2);
      const i64 phi = std::max(lines[k - 1].y1, lines[k - 1].y2);
      EXPECT_TRUE(lo <= phi && plo <= hi) << "column " << k << " does not join its neighbour";
    }
    // Every column holds the values it covers: the lowest and highest ends are the curve's
    // extremes among the points drawn (the last few points fall in column 200, not drawn).
    i64 top = 1000, bottom = -1000;
    for (const auto& l : lines) {
      top = std::min({top, l.y1, l.y2});
      bottom = std::max({bottom, l.y1, l.y2});
    }
    const real ymax = *std::max_element(y.begin(), y.end());
    const real ymin = *std::min_element(y.begin(), y.end());
    EXPECT_EQ(top, px.Y(Units(ymax, -2, 4)));
    EXPECT_EQ(bottom, px.Y(Units(ymin, -2, 4)));
  }
}

// In a rotated window the columns are pixel rows: H of them, each a horizontal segment on the
// screen. Mode 0x20000000 goes with a window turned left (x upwards), 0x40000000 with one turned
// right (x downwards).
TEST(CurveDrawing, RotatedPlotsReducePerPixelRow) {
  const i64 w = 100, h = 300;
  for (const u32 turn : {1u, 2u}) {
    Scene s(w, h, turn == 1 ? 0x20000001u : 0x40000001u);
    s.window.flags = turn;
    s.Add(Ramp(1000, 0, 1));
    std::vector<real> y(1000);
    for (int i = 0; i < 1000; ++i) y[i] = 0.5 + 0.3 * std::sin(i * 0.02);
    s.Add(y);
    const auto lines = s.Draw();
    ASSERT_EQ(lines.size(), static_cast<size_t>(h)) << turn;
    for (i64 p = 0; p < h; ++p) {
      // The column's x unit: PixelsToUnits (0, H - p) turned back (left), or (0, p) (right).
      const i64 ux = turn == 1 ? 32768 - ((h - p) * 32768 + h / 2) / h : (p * 32768 + h / 2) / h;
      // x runs up (turned left) or down (turned right) the screen.
      const i64 row = turn == 1 ? ((32768 - ux) * h) / 32768 : (ux * h) / 32768;
      const auto& l = lines[static_cast<size_t>(p)];
      ASSERT_EQ(l.y1, row) << turn << " column " << p;
      ASSERT_EQ(l.y2, row) << turn << " column " << p;
    }
  }
}

TEST(CurveDrawing, EveryPointModeAndLogAbscissaDrawPointByPoint) {
  struct Case {
    u32 mode;
    bool logarithmic;
  };
  const Case cases[] = {{0x401, false}, {0x1, true}};
  for (const Case& c : cases) {
    Scene s(200, 100, c.mode);
    std::vector<real> x(1000);
    for (int i = 0; i < 1000; ++i) x[i] = c.logarithmic ? std::pow(10.0, i / 333.0) : i;
    s.Add(x);
    s.Add(Ramp(1000, 0.1, 0.9));
    s.window.SetXRange(x.back());
    const auto lines = s.Draw();
    EXPECT_EQ(lines.size(), 999u);
    EXPECT_TRUE(s.canvas.Of(20).empty());  // more than 128 points: no symbols
    // Consecutive segments share their ends.
    for (size_t k = 1; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k].x1, lines[k - 1].x2);
      ASSERT_EQ(lines[k].y1, lines[k - 1].y2);
    }
  }
}

// Symbols (a dot for kind 9) only for points inside [xlo, xhi) x [ylo, yhi).
TEST(CurveDrawing, SymbolsOnlyInsideTheVisibleInterval) {
  struct Case {
    u64 n;
    u32 flags;
    size_t lines;
    size_t dots;
  };
  // x = 0 .. n-1, y = 0.5 except y[7] = 2 (above); window x from 5, range 10.
  const Case cases[] = {
      {31, 0, 30, 9},         // x 5 .. 14, but not x = 7
      {31, 0x2000, 30, 0},    // no symbols
      {31, 0x1000, 0, 9},     // no lines
      {200, 0, 199, 0},       // too many points
      {200, 0x4000, 199, 9},  // symbols regardless of the count
  };
  for (const Case& c : cases) {
    Scene s(640, 480, 0x401);
    s.Add(Ramp(c.n, 0, static_cast<real>(c.n - 1)));
    std::vector<real> y(c.n, 0.5);
    y[7] = 2;
    cGwArr* curve = s.Add(y);
    curve->flags = c.flags;
    curve->symbol_kind = 9;
    s.window.SetXOrigin(5);
    s.window.SetXRange(10);
    s.Draw();
    EXPECT_EQ(s.canvas.Of(21).size(), c.lines) << c.n << " " << c.flags;
    const auto dots = s.canvas.Of(20);
    ASSERT_EQ(dots.size(), c.dots) << c.n << " " << c.flags;
    const Pixels px{640, 480};
    for (size_t k = 0; k < dots.size(); ++k) {
      const real x = k < 2 ? 5.0 + k : 6.0 + k;  // 5, 6, 8, 9, ...
      EXPECT_EQ(dots[k].x1, px.X(Units(x, 5, 10)));
      EXPECT_EQ(dots[k].y1, px.Y(Units(0.5, 0, 1)));
    }
  }
}

TEST(CurveDrawing, NotFinitePointsAreBridged) {
  Scene s(640, 480, 0x1);
  s.Add({0, 1, 2, 3, 4});
  cGwArr* curve = s.Add({0.0, 0.25, kNan, 0.75, std::numeric_limits<real>::infinity(), 0.5});
  curve->flags = quor::kCurveNoSymbols;
  s.window.SetXRange(4);
  const auto lines = s.Draw();
  // The curve is longer than its abscissa: only the abscissa's five points are read.
  ASSERT_EQ(lines.size(), 2u);
  const Pixels px{640, 480};
  EXPECT_EQ(lines[0].x1, px.X(Units(0, 0, 4)));
  EXPECT_EQ(lines[0].x2, px.X(Units(1, 0, 4)));
  EXPECT_EQ(lines[1].x1, px.X(Units(1, 0, 4)));  // from the point before the NaN
  EXPECT_EQ(lines[1].y1, px.Y(Units(0.25, 0, 1)));
  EXPECT_EQ(lines[1].x2, px.X(Units(3, 0, 4)));  // to the point after it
  EXPECT_EQ(lines[1].y2, px.Y(Units(0.75, 0, 1)));
}

TEST(CurveDrawing, PointsOnOneSideOfTheVisibleYIntervalDrawNoLine) {
  struct Case {
    real y0, y1;
    size_t lines;
  };
  // Visible y: [0, 1).
  const Case cases[] = {{-5, -6, 0},  {-5, 5, 1},  {5, 6, 0}, {1, 1, 0},
                        {-5, 0.5, 1}, {0.5, 5, 1}, {0, -1, 1}};
  for (const Case& c : cases) {
    Scene s(640, 480, 0x1);
    s.Add({0, 1});
    s.Add({c.y0, c.y1})->flags = quor::kCurveNoSymbols;
    EXPECT_EQ(s.Draw().size(), c.lines) << c.y0 << " " << c.y1;
  }
}

TEST(CurveDrawing, ContentMaskChoosesTheCurvesDrawn) {
  Scene s(640, 480, 0x1);
  s.Add({0, 1});
  s.Add({0.1, 0.2}, 0, "real", 0x11000000u)->flags = quor::kCurveNoSymbols;
  s.Add({0.1, 0.2}, 0, "imag", 0x22000000u)->flags = quor::kCurveNoSymbols;
  s.Add({0.1, 0.2}, 0, "fit", 0x33000000u)->flags = quor::kCurveNoSymbols;
  s.plot.curves->ApplyContent(1 | 32);
  s.Draw();
  std::vector<i64> pens;
  for (const auto& p : s.canvas.Of(13)) pens.push_back(p.x1);
  EXPECT_EQ(pens, (std::vector<i64>{0x11000000, 0x33000000}));
  EXPECT_TRUE(s.plot.curves->FirstCurve()->flags & quor::kCurveNotDrawn);  // the abscissa
  EXPECT_EQ(s.canvas.Of(21).size(), 2u);
}

TEST(CurveDrawing, LayoutBitsThatNameNoLayoutDrawNothing) {
  for (const u32 mode : {0x0u, 0x2u, 0x10u, 0x40u, 0x2000u}) {
    Scene s(640, 480, mode);
    s.Add({0, 1});
    s.Add({0.1, 0.2});
    EXPECT_TRUE(s.Draw().empty()) << std::hex << mode;
  }
}

// Four rows: row r at the y offset r x 8192, coloured by its hue, drawn from the top row down;
// a tilt shifts the rows sideways.
TEST(CurveDrawing, StackedLayoutOffsetsAndRows) {
  struct Case {
    real tilt;
    bool separators;
  };
  const Case cases[] = {{0, false}, {30, true}, {-30, false}};
  for (const Case& c : cases) {
    Scene s(640, 480, 0x42u | (c.separators ? 0x400000u : 0u));
    s.plot.tilt = c.tilt;
    s.plot.curves->row_count = 4;
    s.Add({0, 1});
    for (u64 r = 0; r < 4; ++r) s.Add({0.0, 0.0}, r, "data", 0x01020300u)->flags = 0x2000;
    const auto lines = s.Draw();
    const size_t first_row_line = c.separators ? 4 : 0;
    ASSERT_EQ(lines.size(), first_row_line + 4) << c.tilt;
    const Pixels px{640, 480};
    for (size_t i = 0; i < first_row_line; ++i) {
      EXPECT_EQ(lines[i].y1, px.Y(static_cast<i64>(i) * 8192));
      EXPECT_EQ(lines[i].style[0], 0x80808000u);
    }
    const real t = std::tan(c.tilt * M_PI / 180.0);
    for (size_t k = 0; k < 4; ++k) {
      const u64 r = 3 - k;  // the top row first
      const RecordedPrimitive& line = lines[first_row_line + k];
      i64 shift = 0;
      if (c.tilt > 0) shift = static_cast<i64>(static_cast<real>(r) * 8192 * t);
      if (c.tilt < 0) shift = static_cast<i64>(static_cast<real>(3 - r) * 8192 * -t);
      EXPECT_EQ(line.y1, px.Y(static_cast<i64>(r) * 8192)) << c.tilt << " row " << r;
      EXPECT_EQ(line.x1, px.X(shift)) << c.tilt << " row " << r;
      EXPECT_EQ(line.style[0], GwHueColour(4, r)) << c.tilt << " row " << r;
    }
    for (cGwArr* curve = s.plot.curves->FirstCurve()->next; curve; curve = curve->next) {
      EXPECT_EQ(curve->colour, 0x01020300u);  // restored after drawing
    }
    EXPECT_EQ(s.window.x_offset, 0);
    EXPECT_EQ(s.window.y_offset, 0);  // the last row drawn is row 0
  }
}

TEST(CurveDrawing, StackedLayoutWithoutRowsOrWithSteepTilts) {
  Scene s(640, 480, 0x400042u);
  s.Add({0, 1});
  s.Add({0.0, 0.0}, 0)->flags = quor::kCurveNoSymbols;
  EXPECT_TRUE(s.Draw().empty());  // row count 0: nothing, not even separators
  s.plot.curves->row_count = 3;
  for (const real tilt : {89.9999999, -89.9999999, 90.0, 1e300, kNan}) {
    s.plot.tilt = tilt;
    const auto lines = s.Draw();
    ASSERT_EQ(lines.size(), 4u) << tilt;
    for (const auto& l : lines) {
      EXPECT_LE(std::abs(l.x1), i64{1} << 31) << tilt;
    }
  }
}

// Abscissa maximum 10, x origin 15, range 20: rows 1 to 3 are shown, row j starting at x = 10 j.
TEST(CurveDrawing, ConcatenatedLayoutPlacesRowsSideBySide) {
  Scene s(640, 480, 0x800022u);
  s.Add(Ramp(11, 0, 10));
  for (u64 r = 0; r < 5; ++r) s.Add(std::vector<real>(11, 0.5), r)->flags = 0x2000;
  s.window.SetXOrigin(15);
  s.window.SetXRange(20);
  const auto lines = s.Draw();
  const Pixels px{640, 480};
  // Separators at 10, 20 and 30 (rows i0 = 1 to i1 = 3), then rows 3, 2, 1 with 10 lines each.
  ASSERT_EQ(lines.size(), 3u + 30u);
  for (int i = 0; i < 3; ++i) {
    const i64 u = Units(10.0 * (i + 1), 15, 20);
    EXPECT_EQ(lines[i].x1, px.X(u));
    EXPECT_EQ(lines[i].y1, 480);
    EXPECT_EQ(lines[i].y2, 0);
  }
  for (int k = 0; k < 3; ++k) {
    const int j = 3 - k;
    const RecordedPrimitive& start = lines[3 + 10 * k];
    EXPECT_EQ(start.x1, px.X(Units(10.0 * j, 15, 20))) << "row " << j;
    const RecordedPrimitive& end = lines[3 + 10 * k + 9];
    EXPECT_EQ(end.x2, px.X(Units(10.0 * j + 10, 15, 20))) << "row " << j;
  }
  EXPECT_EQ(s.window.x_origin, 15.0);

  // Without a finite positive abscissa maximum there is no row span: nothing is drawn.
  for (const real maximum : {0.0, -1.0, std::numeric_limits<real>::infinity(), kNan}) {
    Scene t(640, 480, 0x800022u);
    t.Add({0, 1, 2});
    t.Add({0.5, 0.5, 0.5}, 0);
    t.plot.curves->FirstCurve()->maximum = maximum;
    EXPECT_TRUE(t.Draw().empty()) << maximum;
  }
  // Far origins and huge ranges end quickly and keep the origin.
  for (const real origin : {1e300, -1e300, kNan}) {
    Scene t(640, 480, 0x800022u);
    t.Add(Ramp(11, 0, 10));
    t.Add(std::vector<real>(11, 0.5), 0);
    t.window.SetXOrigin(origin);
    t.window.SetXRange(1e300);
    t.Draw();
    EXPECT_TRUE(t.window.x_origin == origin || std::isnan(origin));
  }
}

// A 10^6-point uniform curve in a 1000-pixel window costs at most one line per column.
TEST(CurveDrawing, MillionPointCurveSendsAtMostOneLinePerColumn) {
  Scene s(1000, 600, 0x1);
  const u64 n = 1000000;
  s.Add(Ramp(n, 0, 1));
  std::vector<real> y(n);
  for (u64 i = 0; i < n; ++i) y[i] = 0.5 + 0.4 * std::sin(static_cast<real>(i) * 1e-4);
  s.Add(y);
  const auto lines = s.Draw();
  EXPECT_GE(lines.size(), 990u);
  EXPECT_LE(lines.size(), 1002u);
}

}  // namespace graphics_curve_drawing_test
