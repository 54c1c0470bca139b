#include "graphics/map_contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "graphics/graphic_objects.h"
#include "support/recording_canvas.h"

namespace graphics_map_contours_test {

using quor::cPlot;
using quor::cZqGw;
using quor::GwContourLevel;
using quor::GwMapColour;
using quor_test::RecordedPrimitive;
using quor_test::RecordingCanvas;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
constexpr u32 kMap = ZQ_PLOT_MODE_MULTI_ROW | ZQ_PLOT_MODE_MAP;
constexpr u32 kContours = ZQ_PLOT_MODE_MULTI_ROW | ZQ_PLOT_MODE_CONTOURS;

// The documented hue: point i of an (n + 1)-point grid from 0 to 6 around the colour circle.
u32 Hue(u64 n, u64 i) {
  const real h = 6.0 * static_cast<real>(i % (n + 1)) / static_cast<real>(n);
  const int s = static_cast<int>(std::floor(h)) % 6;
  const real f = h - std::floor(h);
  const u32 a = static_cast<u32>(std::lround(180 * std::sqrt(f)));
  const u32 b = static_cast<u32>(std::lround(180 * std::sqrt(1 - f)));
  const u32 rgb[6][3] = {{180, a, 0}, {b, 180, 0}, {0, 180, a},
                         {0, b, 180}, {a, 0, 180}, {180, 0, b}};
  return rgb[s][0] << 24 | rgb[s][1] << 16 | rgb[s][2] << 8;
}

// The documented map colour: q = 99 sqrt((v - vmin) / span) truncated, hue 200 - q of 120.
u32 MapColour(real v, real vmin, real vmax) {
  const u32 q = static_cast<u32>(99 * std::sqrt((v - vmin) / (vmax - vmin)));
  return Hue(120, 200 - q);
}

TEST(MapColour, RunsFromBlueToMagenta) {
  struct Case {
    real v, vmin, vmax;
    u32 colour;
  };
  const Case cases[] = {
      {0, 0, 1, 0x0028B400u},  // q = 0
      {1, 0, 1, 0xB400AF00u},  // q = 99
      {-4, -4, 12, 0x0028B400u},        {12, -4, 12, 0xB400AF00u},
      {0.25, 0, 1, Hue(120, 200 - 49)}, {0, -4, 12, Hue(120, 200 - 49)},
      {0.81, 0, 1, Hue(120, 200 - 89)}, {5, 5, 5, 0x0028B400u},  // an empty span: one colour
      {-1, 0, 1, 0x0028B400u},                                   // outside the span: its nearer end
      {3, 0, 1, 0xB400AF00u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GwMapColour(c.v, c.vmin, c.vmax), c.colour)
        << c.v << " in " << c.vmin << ".." << c.vmax;
  }
  EXPECT_EQ(Hue(120, 200), 0x0028B400u);
  EXPECT_EQ(Hue(120, 101), 0xB400AF00u);
}

TEST(ContourLevels, PowersOfTwoOfTheSpan) {
  for (u32 i = 0; i < quor::kContourLevels; ++i) {
    EXPECT_EQ(GwContourLevel(i, 0, 1024), std::ldexp(1.0, static_cast<int>(i))) << i;
    EXPECT_EQ(GwContourLevel(i, 100, 100 + 2048), 100 + std::ldexp(2.0, static_cast<int>(i))) << i;
  }
}

// A plot of n rows drawn into a canvas of W x H pixels.
struct Scene {
  Scene(i64 w, i64 h, u32 mode)
      : canvas(w, h), window(canvas.Handle(), &RecordingCanvas::Draw), plot(0, mode, 0, 0) {
    plot.curves->plot = &plot;
  }
  void Abscissa(const std::vector<real>& x) {
    plot.curves->AddCurve(x.data(), x.size(), 0, "x", 0, 0, true);
  }
  void Row(const std::vector<real>& v, u64 row) {
    plot.curves->AddCurve(v.data(), v.size(), row, "data", 0x11223300u, 0, true);
  }
  void Draw() {
    canvas.Clear();
    plot.curves->DrawBody(&window, 0);
  }
  RecordingCanvas canvas;
  cZqGw window;
  cPlot plot;
};

std::vector<real> Constant(u64 n, real v) { return std::vector<real>(n, v); }
std::vector<real> Grid(u64 n, real x0, real dx) {
  std::vector<real> x(n);
  for (u64 i = 0; i < n; ++i) x[i] = x0 + dx * static_cast<real>(i);
  return x;
}

TEST(MapAndContours, DrawNothingWithoutRowsOrAbscissaPoints) {
  struct Case {
    const char* what;
    u64 row_count;
    u64 abscissa_points;
    u64 row_curves;
    bool drawn;
  };
  const Case cases[] = {
      {"a proper grid", 3, 10, 3, true},
      {"fewer row curves than rows", 5, 10, 3, true},
      {"no row count", 0, 10, 3, false},
      {"one abscissa point", 3, 1, 3, false},
      {"more row curves than rows", 2, 10, 3, false},
  };
  for (u32 mode : {kMap, kContours}) {
    for (const Case& c : cases) {
      Scene s(40, 40, mode);
      s.window.SetXRange(10);
      s.window.SetYRange(1);
      s.Abscissa(Grid(c.abscissa_points, 0, 1));
      // Values rising along x and from row to row, so that the contour levels cross the cells.
      for (u64 r = 0; r < c.row_curves; ++r) s.Row(Grid(10, 1 + 10 * static_cast<real>(r), 1), r);
      s.plot.curves->row_count = c.row_count;
      s.Draw();
      const size_t shapes = s.canvas.Of(20).size() + s.canvas.Of(21).size();
      EXPECT_EQ(shapes > 0, c.drawn) << c.what << (mode == kMap ? " (map)" : " (contours)");
    }
  }
}

// Dots of one pixel row: pixel x -> pen colour.
std::vector<std::pair<i64, u32>> DotsOfRow(const RecordingCanvas& canvas, i64 py) {
  std::vector<std::pair<i64, u32>> dots;
  for (const RecordedPrimitive& p : canvas.Of(20)) {
    if (p.y1 == py) dots.push_back({p.x1, p.style[0]});
  }
  return dots;
}

// Two rows in a 40 x 40 window: the band centres lie at units 8192 and 24576, pixel rows 30 and
// 10; the second row fills pixel rows 29 (k = 0) up to 10 (k = 19), interpolating from the
// first row's values (k = 0) toward its own over 20 pixel rows.
constexpr i64 kTop0 = (32768 - 8192) * 40 / 32768;
constexpr i64 kTop1 = (32768 - 24576) * 40 / 32768;

TEST(Map, PointModeFillsTheColumnsBetweenPoints) {
  ASSERT_EQ(kTop0, 30);
  ASSERT_EQ(kTop1, 10);
  struct Case {
    const char* what;
    u64 nan_row;  // a NaN at point 5 of this row (2 = none)
    std::set<i64> blank;
  };
  const Case cases[] = {
      {"finite rows", 2, {}},
      // Point 5 of the upper row is skipped: the line from point 4 to point 6 bridges it.
      {"a gap in the upper row", 1, {}},
      // The lower row's NaN enters the interpolation of columns 17 to 24 (points 5 and 6).
      {"a gap in the lower row", 0, {17, 18, 19, 20, 21, 22, 23, 24}},
  };
  for (const Case& c : cases) {
    Scene s(40, 40, kMap | ZQ_PLOT_MODE_EVERY_POINT);
    s.window.SetXRange(10);
    s.window.SetYRange(1);  // blank below 0.001
    s.Abscissa(Grid(10, 0, 1));
    std::vector<real> lower = Constant(10, 2), upper = Constant(10, 6);
    if (c.nan_row == 0) lower[5] = kNan;
    if (c.nan_row == 1) upper[5] = kNan;
    s.Row(lower, 0);
    s.Row(upper, 1);
    s.plot.curves->row_count = 2;
    s.Draw();
    // Point i lies at pixel 4 i, so the columns 0 to 36 are filled in every pixel row.
    for (const RecordedPrimitive& p : s.canvas.Of(20)) {
      ASSERT_GE(p.y1, kTop1) << c.what;
      ASSERT_LT(p.y1, kTop0) << c.what;
    }
    for (i64 k = 0; k < kTop0 - kTop1; ++k) {
      const i64 py = kTop0 - 1 - k;
      const real v = 2 + static_cast<real>(k) * (6 - 2) / 20;
      std::vector<std::pair<i64, u32>> expected;
      for (i64 px = 0; px <= 36; ++px) {
        if (!c.blank.count(px)) expected.push_back({px, MapColour(v, 2, 6)});
      }
      EXPECT_EQ(DotsOfRow(s.canvas, py), expected) << c.what << ", pixel row " << py;
    }
    EXPECT_EQ(s.window.y_offset, 24576);  // left at the last band
  }
}

TEST(Map, ValuesBelowAThousandthOfTheYRangeAreBlank) {
  struct Case {
    real y_range;
    bool drawn;
  };
  // Values 2 to 6: blank below 0.001, 0.01 and 10.
  const Case cases[] = {{1, true}, {10, true}, {10000, false}};
  for (const Case& c : cases) {
    Scene s(40, 40, kMap | ZQ_PLOT_MODE_EVERY_POINT);
    s.window.SetXRange(10);
    s.window.SetYRange(c.y_range);
    s.Abscissa(Grid(10, 0, 1));
    s.Row(Constant(10, 2), 0);
    s.Row(Constant(10, 6), 1);
    s.plot.curves->row_count = 2;
    s.Draw();
    EXPECT_EQ(!s.canvas.Of(20).empty(), c.drawn) << c.y_range;
  }
}

// The documented column walk of the reduction: count points over the columns p0 to p1 - 1,
// the integer accumulator starting at acc; each column's index range [begin, end).
struct Column {
  i64 p;
  u64 begin, end;
};
std::vector<Column> ColumnWalk(u64 first, u64 last, i64 p0, i64 p1, u64 acc) {
  const u64 count = last - first + 1;
  const u64 span = static_cast<u64>(p1 - p0) + 1;
  std::vector<Column> columns;
  u64 i = first;
  for (i64 p = p0; p < p1 && i <= last; ++p) {
    Column c{p, i, 0};
    ++i;
    while (acc < count - span) {
      acc += span;
      if (i <= last) ++i;
    }
    acc = (acc + span) % count;
    c.end = i;
    columns.push_back(c);
  }
  return columns;
}

TEST(Map, ColumnModeOneDotPerPixelColumn) {
  struct Case {
    const char* what;
    u64 nan_begin, nan_end;  // NaN over these points of the upper row
  };
  const Case cases[] = {{"finite rows", 0, 0}, {"a run without values", 100, 125}};
  // 400 points 0.025 apart over a 10 wide window of 40 pixels: the visible range is all of
  // them, from column 0 (no fraction) to column ceil(9.975 * 4) = 40.
  const std::vector<real> x = Grid(400, 0, 0.025);
  const std::vector<Column> columns = ColumnWalk(0, 399, 0, 40, 0);
  for (const Case& c : cases) {
    Scene s(40, 40, kMap);
    s.window.SetXRange(10);
    s.window.SetYRange(1);
    s.Abscissa(x);
    std::vector<real> upper = Constant(400, 6);
    for (u64 i = c.nan_begin; i < c.nan_end; ++i) upper[i] = kNan;
    s.Row(Constant(400, 2), 0);
    s.Row(upper, 1);
    s.plot.curves->row_count = 2;
    s.Draw();
    int blank = 0;
    for (i64 k = 0; k < kTop0 - kTop1; ++k) {
      const i64 py = kTop0 - 1 - k;
      const real v = 2 + static_cast<real>(k) * (6 - 2) / 20;
      std::vector<std::pair<i64, u32>> expected;
      for (const Column& col : columns) {
        const bool any = std::any_of(upper.begin() + col.begin, upper.begin() + col.end,
                                     [](real u) { return !std::isnan(u); });
        if (!any) {
          blank += k == 0;
          continue;
        }
        // The dot sits at the pixel of the column's first abscissa value.
        const i64 ux = static_cast<i64>(std::floor(x[col.begin] * 3276.8 + 0.5));
        expected.push_back({(ux * 40 + 16384) / 32768, MapColour(v, 2, 6)});
      }
      EXPECT_EQ(DotsOfRow(s.canvas, py), expected) << c.what << ", pixel row " << py;
    }
    EXPECT_EQ(blank > 0, c.nan_end > c.nan_begin) << c.what;
    EXPECT_TRUE(DotsOfRow(s.canvas, kTop0).empty()) << c.what;  // the first row only starts
  }
}

// z = x y on a 40 x 40 grid (x = 1 ... 40 along the abscissa, y = 1 ... 40 from row to row),
// drawn into a canvas of 32768 x 32768 pixels, where pixels are plot units.
struct ProductGrid {
  explicit ProductGrid(real hole_value = 1) : s(32768, 32768, kContours) {
    s.window.SetXRange(25.3);  // the last visible point is x = 26
    s.window.SetYRange(1);
    s.Abscissa(Grid(40, 1, 1));
    for (u64 j = 0; j < 40; ++j) {
      std::vector<real> row(40);
      for (u64 i = 0; i < 40; ++i) row[i] = static_cast<real>((i + 1) * (j + 1));
      if (j == 10) row[10] *= hole_value;  // the grid point (11, 11)
      s.Row(row, j);
    }
    s.plot.curves->row_count = 40;
    s.Draw();
  }
  // A segment end back in (x, y): x from its units, y from the row bands (unit 819, the first
  // centre at 409).
  real X(i64 px) const { return static_cast<real>(px) * 25.3 / 32768; }
  real Y(i64 py) const { return 1 + (static_cast<real>(32768 - py) - 409) / 819; }
  Scene s;
};

TEST(Contours, SegmentEndsLieOnTheirLevels) {
  ProductGrid g;
  const auto pens = g.s.canvas.Of(13);
  ASSERT_FALSE(pens.empty());
  EXPECT_EQ(pens[0].x1, static_cast<i32>(0xC0000000u));
  EXPECT_EQ(pens[0].y1, 1);
  const auto segments = g.s.canvas.Of(21);
  ASSERT_FALSE(segments.empty());
  real levels[quor::kContourLevels];
  for (u32 i = 0; i < quor::kContourLevels; ++i)
    levels[i] = 1 + 1599 * std::ldexp(1.0, static_cast<int>(i) - 10);
  std::vector<int> per_level(quor::kContourLevels, 0);
  real largest_x = 0;
  for (const RecordedPrimitive& p : segments) {
    for (const auto& end : {std::make_pair(p.x1, p.y1), std::make_pair(p.x2, p.y2)}) {
      const real x = g.X(end.first);
      const real y = g.Y(end.second);
      largest_x = std::max(largest_x, x);
      // The triangles on the bilinear cell miss by up to dx dy / 16; the truncated y by one
      // unit (x / 819 in z), the rounded x by half a unit (y 25.3 / 65536 in z).
      const real tolerance = 1.0 / 16 + x / 819 + y * 25.3 / 65536 + 1e-9;
      u32 nearest = 0;
      for (u32 i = 1; i < quor::kContourLevels; ++i) {
        if (std::fabs(x * y - levels[i]) < std::fabs(x * y - levels[nearest])) nearest = i;
      }
      ASSERT_LE(std::fabs(x * y - levels[nearest]), tolerance) << "at (" << x << ", " << y << ")";
      ++per_level[nearest];
    }
  }
  for (u32 i = 0; i < quor::kContourLevels; ++i) EXPECT_GT(per_level[i], 0) << "level " << i;
  // Nothing beyond the last visible point (26, within its rounding to units), and the last
  // cell, from 25 to 26, is drawn.
  EXPECT_LE(largest_x, 26 + 25.3 / 65536);
  EXPECT_GT(largest_x, 25);
}

TEST(Contours, CellsWithAnUndefinedCornerAreSkipped) {
  // Inside the four cells around the grid point (11, 11) (x and y from 10 to 12) level 100.9
  // crosses; with that point undefined none of them is drawn.
  auto inside = [](const ProductGrid& g) {
    int n = 0;
    for (const RecordedPrimitive& p : g.s.canvas.Of(21)) {
      for (const auto& end : {std::make_pair(p.x1, p.y1), std::make_pair(p.x2, p.y2)}) {
        const real x = g.X(end.first), y = g.Y(end.second);
        if (x > 10.01 && x < 11.99 && y > 10.01 && y < 11.99) ++n;
      }
    }
    return n;
  };
  EXPECT_GT(inside(ProductGrid(1)), 0);
  EXPECT_EQ(inside(ProductGrid(kNan)), 0);
}

}  // namespace graphics_map_contours_test
