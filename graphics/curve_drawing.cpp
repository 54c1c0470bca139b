/*
 * Draws sampled curves into a window's plot space. The body of cGwData takes the first array of
 * its chain as the abscissa of the others and picks a layout from the plot's mode. The overlay,
 * stacked and concatenated layouts hand each curve to GwDrawArr, and the last two first place it
 * by changing the window's offsets or x origin, which the drawing below them reads. GwDrawCurve
 * then joins the points one by one or, for a dense curve on an even grid, draws one vertical line
 * per pixel column from a ColumnWalk.
 */
#include "graphics/curve_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "quor/arrays_grids.h"
#include "quor/chars.h"
#include "quor/number_read.h"
#include "quor/scalars.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

constexpr u32 kSeparatorGrey = 0x80808000u;
// Pixel columns are computed within +-kColumnLimit before they become integers.
constexpr real kColumnLimit = 1099511627776.0;  // 2^40
// The concatenated layout needs row indexes that stay exact in a double.
constexpr real kRowIndexLimit = 9007199254740992.0;  // 2^53

bool IsFinite(real x) { return rIsNotNAN(x); }

// The negated comparison also catches NaN, which becomes -kColumnLimit, so the later conversion to
// an integer is defined.
real ClampColumn(real c) {
  if (!(c > -kColumnLimit)) return -kColumnLimit;
  return c < kColumnLimit ? c : kColumnLimit;
}

// A unit count from a real, truncated toward zero after the clamp.
i64 TruncUnits(real units) { return static_cast<i64>(std::trunc(ClampUnitsReal(units))); }

// The x unit of pixel column p.
i64 ColumnUnits(const cZqGw* w, u32 mode, i64 p) {
  // On a rotated plot the x axis runs along the window's height, so p counts pixel rows; with a
  // left turn it counts them from the opposite end.
  if (!(mode & ZQ_PLOT_MODE_ROTATED)) return w->HPixelToUnits(p);
  if (mode & ZQ_PLOT_MODE_TURN_LEFT_WINDOW) return w->PixelsToUnits(0, w->pixel_height - p).x;
  return w->PixelsToUnits(0, p).x;
}

// Each column gets a line from its lowest to its highest value, stretched to touch the previous
// column's line so that the curve has no gaps. After a line from 1 to 2, a column holding 5 to 6
// is drawn from 2 to 6. A column with nothing to draw leaves previous as it was, and the next one
// joins across it.
void DrawColumns(cZqGw* w, u32 mode, const real* y, const ColumnWalk& walk) {
  FiniteExtremes previous;
  bool after_first = false;
  GwForEachColumn(walk, [&](i64 p, u64 begin, u64 end) {
    FiniteExtremes column;
    for (u64 i = begin; i < end; ++i) column.Widen(y[i]);
    if (!column.any) return;
    if (after_first && previous.any) {
      column.low = std::min(column.low, previous.high);
      column.high = std::max(column.high, previous.low);
    }
    const i64 ux = ColumnUnits(w, mode, p);
    w->Line(ux, w->YValueToUnits(column.low, true), ux, w->YValueToUnits(column.high, true));
    previous = column;
    after_first = true;
  });
}

}  // namespace

namespace {

// first = i - 1 for the first i >= 1 at which before_first turns false; last = j + 1 for the
// last j in [first + 1, n - 2] at which up_to_last holds (both predicates are monotone along a
// monotone abscissa).
template <class BeforeFirst, class UpToLast>
void NarrowRange(const real* x, u64 n, BeforeFirst before_first, UpToLast up_to_last,
                 VisibleIndexRange* range) {
  // The range keeps one point beyond each edge, so that the segments crossing the edges are drawn.
  // With x = 0, 1, 2, 3, 4, 5, lo = 2.5 and hi = 3.5, i stops at index 3 and first becomes 2; j
  // stops at index 4, which becomes last.
  const real* i = std::partition_point(x + 1, x + n, before_first);
  range->first = static_cast<u64>(i - x) - 1;
  const real* from = x + range->first + 1;
  const real* j = std::partition_point(from, x + n - 1, up_to_last);
  if (j != from) range->last = static_cast<u64>(j - x);
}

}  // namespace

// Binary search needs a monotone x. The whole array is returned when there is nothing to narrow: a
// null x, fewer than two points, or data wholly outside [lo, hi]. A caller therefore can't tell
// from the result that nothing is visible; GwColumnWalk tests that separately.
VisibleIndexRange GwVisibleIndexRange(const real* x, u64 n, real lo, real hi) {
  VisibleIndexRange range{0, n ? n - 1 : 0, 1};
  if (!x || n < 2) return range;
  if (x[n - 1] > x[0]) {
    // This return also protects NarrowRange: past it x[n - 1] is not below lo, so first is at most
    // n - 2 and the second search starts inside the array.
    if (x[0] >= hi || lo > x[n - 1]) return range;
    NarrowRange(
        x, n, [lo](real v) { return v < lo; }, [hi](real v) { return v <= hi; }, &range);
    return range;
  }
  range.direction = -1;
  if (lo > x[0] || x[n - 1] >= hi) return range;
  NarrowRange(
      x, n, [hi](real v) { return v > hi; }, [lo](real v) { return v >= lo; }, &range);
  return range;
}

// Spreads the rows around a colour circle of six sextants. The grid has one point more than there
// are rows, because its end at 6 would repeat the colour of 0. For h = 1.25 the sextant is 1 and f
// = 0.25, so a = 90 and b = 156, giving red 156, green 180 and blue 0. The square roots make one
// level rise while the other falls.
u32 GwHueColour(u64 n, u64 i) {
  const u64 points = n + 1 == 0 ? n : n + 1;
  const real h = RArrGridValue(i % points, GRID_LINEAR, points, 0.0, 6.0);
  const real whole = std::floor(h);
  const i64 s = static_cast<i64>(whole) % 6;
  const real f = h - whole;
  const u32 a = static_cast<u32>(iRealRoundToLong(180.0 * std::sqrt(f), nullptr));
  const u32 b = static_cast<u32>(iRealRoundToLong(180.0 * std::sqrt(1.0 - f), nullptr));
  // Per sextant, the source of red, green and blue: 0, 180, a or b.
  static const u8 kSextants[6][3] = {{1, 2, 0}, {3, 1, 0}, {0, 1, 2},
                                     {0, 3, 1}, {2, 0, 1}, {1, 0, 3}};
  const u32 levels[4] = {0, 180, a, b};
  const u8* pick = kSextants[s];
  return (levels[pick[0]] << 24) | (levels[pick[1]] << 16) | (levels[pick[2]] << 8);
}

// Needs at least one point, since x[walk.first] is read. The bounds xlo and xhi only narrow the
// indexes; the columns come from the window's origin, scale and offset. With 800 columns, a point
// at unit 16384 falls on column 400.
ColumnWalk GwColumnWalk(const cZqGw* w, u32 mode, const real* x, u64 n, real xlo, real xhi) {
  const i64 columns =
      std::max<i64>(1, (mode & ZQ_PLOT_MODE_ROTATED) ? w->pixel_height : w->pixel_width);
  const VisibleIndexRange visible = GwVisibleIndexRange(x, n, xlo, xhi);
  ColumnWalk walk{};
  walk.first = visible.first;
  walk.last = visible.last;
  walk.count = visible.last - visible.first + 1;
  walk.direction = visible.direction;
  auto column = [&](real v) {
    return ClampColumn(((v - w->x_origin) * w->x_scale + static_cast<real>(w->x_offset)) *
                       static_cast<real>(columns) / 32768.0);
  };
  // The first point's fraction of a column, scaled by the point count, seeds the accumulator: at
  // column 3.25 with 1000 points, p0 is 3 and acc is 250.
  real phi = 0.0;
  walk.p0 = iFloorFrac(column(x[walk.first]), &phi);
  walk.p1 = iCeil(column(x[walk.last]));
  // For a descending abscissa p0 is the right end, so the two tests swap their roles.
  walk.visible = visible.direction > 0 ? !(walk.p1 < 0 || walk.p0 > columns)
                                       : !(walk.p0 < 0 || walk.p1 > columns);
  walk.span = static_cast<u64>(walk.p1 > walk.p0 ? walk.p1 - walk.p0 : walk.p0 - walk.p1) + 1;
  walk.acc = static_cast<u64>(phi * static_cast<real>(walk.count));
  return walk;
}

void GwDrawArr(cZqGw* w, u32 mode, const cGwArr* abscissa, const cGwArr* curve) {
  if (!w || !abscissa || !curve) return;
  // A curve longer than its abscissa is drawn over the abscissa's points only.
  const u64 n = std::min(curve->count, abscissa->count);
  GwDrawCurve(w, mode, curve->flags, n, abscissa->values, curve->values, abscissa->direction,
              {curve->colour, curve->line_width, curve->symbol_kind, curve->symbol_size});
}

// The direction argument is ignored; GwVisibleIndexRange finds it from x itself.
void GwDrawCurve(cZqGw* w, u32 mode, u32 curve_flags, u64 n, const real* x, const real* y, i64,
                 const CurveStyle& style) {
  if (!w || !x || !y || n == 0) return;
  w->SetPen(style.colour, style.line_width, 0, 0);

  real xlo = w->XUnitsToValue(0, true);
  real xhi = w->XUnitsToValue(kPlotUnits, true);
  const real ylo = w->YUnitsToValue(0, true);
  const real yhi = w->YUnitsToValue(kPlotUnits, true);
  if (mode & ZQ_PLOT_MODE_CONCATENATED) {
    xlo = w->XUnitsToValue(w->x_offset, true) - w->x_origin;
    xhi = w->XUnitsToValue(w->x_extent, true) - w->x_origin;
  }

  u64 first = 0;
  u64 last = n - 1;
  u64 count = n;

  // The column walk shares points out by count alone, which is right only for evenly spaced x.
  const bool reduce =
      !(mode & ZQ_PLOT_MODE_EVERY_POINT) && n >= 32 && RArrTestGridType(x, n, 1e-9) == GRID_LINEAR;
  if (reduce) {
    const ColumnWalk walk = GwColumnWalk(w, mode, x, n, xlo, xhi);
    if (!walk.visible) return;
    first = walk.first;
    last = walk.last;
    count = walk.count;
    // Columns are used from 1.25 points per column upwards: 1000 points over 800 columns are
    // reduced, over 801 they are not. In the second case the loop below still runs over the
    // narrowed range only.
    if (5 * walk.span <= 4 * count) {
      DrawColumns(w, mode, y, walk);
      return;
    }
  }

  // Point by point: not-finite points are skipped and the line bridges them.
  bool have_previous = false;
  real px = 0.0;
  real py = 0.0;
  const bool lines = !(curve_flags & kCurveNoLines);
  // Here count is the narrowed one, so zooming into a long linear curve can bring its symbols out.
  const bool symbols =
      !(curve_flags & kCurveNoSymbols) && ((curve_flags & kCurveAllSymbols) || count <= 128);
  for (u64 i = first; i <= last; ++i) {
    const real xv = x[i];
    const real yv = y[i];
    if (!IsFinite(yv) || !IsFinite(xv)) continue;
    if (have_previous && lines && i > first) {
      // A segment is dropped only when both ends lie on the same side of the window; one running
      // from below to above crosses it and must be drawn.
      const bool both_below = py < ylo && yv < ylo;
      const bool both_above = py >= yhi && yv >= yhi;
      if (!both_below && !both_above) w->LineValues(px, py, xv, yv);
    }
    if (symbols && xlo <= xv && xv < xhi && ylo <= yv && yv < yhi) {
      w->MarkerValues(xv, yv, style.symbol_kind, style.symbol_size);
    }
    px = xv;
    py = yv;
    have_previous = true;
  }
}

void cGwData::DrawBody(cZqGw* given, u32) {
  cZqGw* w = WindowOr(given);
  if (!w || !w->callback || !first || !first->next) return;
  w->x_offset = 0;
  w->y_offset = 0;
  w->x_extent = kPlotUnits;
  w->y_extent = kPlotUnits;
  abscissa = first;
  // The flag makes the layouts skip the abscissa when they walk the chain it heads.
  abscissa->flags |= kCurveNotDrawn;
  const u32 mode = plot ? plot->mode : 0;
  const bool rows = (mode & ZQ_PLOT_MODE_MULTI_ROW) != 0;
  // The order of the tests decides when several layout bits are set: overlay comes first, then
  // stacked, concatenated, map and contours.
  if ((mode & ZQ_PLOT_MODE_OVERLAY) || (rows && (mode & ZQ_PLOT_MODE_ROWS_OVERLAY))) {
    for (cGwArr* curve = first; curve; curve = curve->next) {
      if (!(curve->flags & kCurveNotDrawn)) GwDrawArr(w, mode, abscissa, curve);
    }
  } else if (rows && (mode & ZQ_PLOT_MODE_STACKED)) {
    DrawStacked(w, mode);
  } else if (rows && (mode & ZQ_PLOT_MODE_CONCATENATED)) {
    DrawConcatenated(w, mode);
  } else if (rows && (mode & ZQ_PLOT_MODE_MAP)) {
    DrawMap(w);
  } else if (rows && (mode & ZQ_PLOT_MODE_CONTOURS)) {
    DrawContours(w);
  }
}

void cGwData::DrawStacked(cZqGw* w, u32 mode) {
  const u64 n = row_count;
  if (n == 0) return;  // no rows to divide the plot space into
  const i64 unit = static_cast<i64>(static_cast<u64>(kPlotUnits) / n);
  if (mode & ZQ_PLOT_MODE_STACKED_SEPARATORS) {
    w->SetPen(kSeparatorGrey, 1, 0, 0);
    // Above kPlotUnits rows the unit is 0 and the lines coincide, so the cap only bounds the loop.
    const u64 lines = std::min<u64>(n, static_cast<u64>(kPlotUnits));
    for (u64 i = 0; i < lines; ++i) {
      const i64 uy = static_cast<i64>(i) * unit;
      w->Line(0, uy, kPlotUnits, uy);
    }
  }
  const real tilt = plot ? plot->tilt : 0.0;
  const real t = c_Tan(tilt * kRadiansPerDegree);
  // Rows from the top one down; within a row the curves in chain order.
  std::vector<cGwArr*> drawn;
  for (cGwArr* curve = first; curve; curve = curve->next) {
    if (!(curve->flags & kCurveNotDrawn) && curve->source_row < n) drawn.push_back(curve);
  }
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const cGwArr* a, const cGwArr* b) { return a->source_row > b->source_row; });
  for (cGwArr* curve : drawn) {
    const u64 r = curve->source_row;
    const u64 k = r + 1;
    const u32 colour = curve->colour;
    // GwDrawArr takes the colour from the curve, so the row's hue is lent to it and its own colour
    // put back afterwards.
    curve->colour = GwHueColour(n, r);
    w->y_offset = ClampUnits(static_cast<i64>(r) * unit);
    // Both branches shift rows to the right for tilts within 90 degrees. With four rows at 45
    // degrees, rows 0 to 3 move by about 0, 1, 2 and 3 units of row height; at -45 degrees by 3,
    // 2, 1 and 0.
    if (tilt > 0.0) {
      w->x_offset = TruncUnits(static_cast<real>(r) * static_cast<real>(unit) * t);
    } else if (tilt < 0.0) {
      w->x_offset = TruncUnits(static_cast<real>(n - k) * static_cast<real>(unit) * -t);
    }
    GwDrawArr(w, mode, abscissa, curve);
    curve->colour = colour;
  }
  w->x_offset = 0;
}

// Lays the rows end to end, row j starting at j * period. With period 10, origin 25 and range 20,
// rows 2 to 4 are in view and f0 is 5; row 3 gets the origin -5, which puts its start 5 to the
// right of the window's left edge, at 30.
void cGwData::DrawConcatenated(cZqGw* w, u32 mode) {
  const real period = abscissa->maximum;
  // The abscissa's maximum is the x span of one row: without a finite positive one there are
  // no rows to place.
  if (!IsFinite(period) || !(period > 0.0)) return;
  const real x0 = w->x_origin;
  const real q0 = std::floor(x0 / period);
  const real q1 = std::floor((x0 + w->x_range) / period);
  // Written as negations so that NaN fails too; the casts and i1 - i0 below rely on it.
  if (!(std::fabs(q0) < kRowIndexLimit) || !(std::fabs(q1) < kRowIndexLimit)) return;
  const i64 i0 = static_cast<i64>(q0);
  const i64 i1 = static_cast<i64>(q1);
  const real f0 = x0 - static_cast<real>(i0) * period;
  // At most 71 separators are drawn. They must come before the loop below, which moves the
  // x_origin that places them.
  if ((mode & ZQ_PLOT_MODE_CONCATENATED_SEPARATORS) && i1 - i0 < 71) {
    w->SetPen(kSeparatorGrey, 1, 0, 0);
    for (i64 i = i0; i <= i1; ++i) {
      const i64 u = w->XValueToUnits(static_cast<real>(i) * period, false);
      w->Line(u, 0, u, kPlotUnits);
    }
  }
  for (cGwArr* curve = LastCurve(); curve; curve = curve->previous) {
    const i64 j = static_cast<i64>(curve->source_row);
    if (j < i0 || j > i1 || (curve->flags & kCurveNotDrawn)) continue;
    w->x_origin = period * static_cast<real>(i0 - j) + f0;
    GwDrawArr(w, mode, abscissa, curve);
  }
  // The origin belongs to the window's view, so it must be put back once the rows are drawn.
  w->x_origin = x0;
}

}  // namespace quor
