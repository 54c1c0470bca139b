// Two pictures of many data rows at once: a pseudo-colour map that paints the pixels between
// the rows' bands, and contour lines of the rows x points grid.
#include "graphics/map_contours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/curve_drawing.h"
#include "quor/reals.h"
#include "quor/scalars.h"

namespace quor {

namespace {

constexpr u32 kContourColour = 0xC0000000u;

bool IsFinite(real v) { return rIsNotNAN(v) != 0; }

// The rows of a multi-row picture: the curves that are drawn, in chain order.
struct Rows {
  std::vector<const cGwArr*> curves;
  const real* x = nullptr;  // the abscissa's values
  u64 points = 0;           // the abscissa's count
  i64 unit = 0;             // the height of one row band in plot units
  real vmin = 0.0;
  real vmax = 0.0;

  // The value of row r at point i; NaN where the row has none.
  real At(u64 r, u64 i) const {
    const cGwArr* c = curves[r];
    return c->values && i < c->count ? c->values[i] : std::nan("");
  }
};

// False when there is nothing to draw: no rows, an abscissa of fewer than two points, or more
// row curves than the row count divides the plot space into.
bool CollectRows(const cGwArr* first, const cGwArr* abscissa, u64 row_count, Rows* rows) {
  if (!abscissa || !abscissa->values || abscissa->count < 2 || row_count == 0) return false;
  rows->vmin = ___MaxReal;
  rows->vmax = -___MaxReal;
  for (const cGwArr* c = first; c; c = c->next) {
    if (c->flags & kCurveNotDrawn) continue;
    rows->curves.push_back(c);
    rows->vmin = std::min(rows->vmin, c->minimum);
    rows->vmax = std::max(rows->vmax, c->maximum);
  }
  if (rows->curves.empty() || rows->curves.size() > row_count) return false;
  rows->x = abscissa->values;
  rows->points = abscissa->count;
  rows->unit =
      static_cast<i64>(static_cast<u64>(kPlotUnits) / std::min<u64>(row_count, kPlotUnits));
  return true;
}

// The largest finite value of row r over [begin, end); 0 without one.
real LargestOf(const Rows& rows, u64 r, u64 begin, u64 end) {
  FiniteExtremes e;
  for (u64 i = begin; i < end; ++i) e.Widen(rows.At(r, i));
  return e.any ? e.high : 0.0;
}

struct MapColumn {
  i64 pixel;  // the column's dot position
  real low, high, base;
  bool filled;  // the row has a finite value in the column
};

}  // namespace

u32 GwMapColour(real v, real vmin, real vmax) {
  const real span = vmax - vmin;
  u32 q = 0;
  if (span > 0.0) {
    const real t = std::min(1.0, std::max(0.0, (v - vmin) / span));
    q = static_cast<u32>(99.0 * std::sqrt(t));
  }
  return GwHueColour(120, 200 - q);
}

real GwContourLevel(u32 i, real vmin, real vmax) {
  return vmin + (vmax - vmin) * std::ldexp(1.0, static_cast<int>(i) - 10);
}

void cGwData::DrawMap(cZqGw* w) {
  Rows rows;
  if (!w || !CollectRows(first, abscissa, row_count, &rows)) return;
  const u32 mode = plot ? plot->mode : 0;
  const real* x = rows.x;
  const u64 npts = rows.points;
  const real xlo = w->XUnitsToValue(0, true);
  const real xhi = w->XUnitsToValue(kPlotUnits, true);
  const real thr = 32.768 / w->y_scale;
  const real column_floor = std::max(std::fabs(rows.vmin), std::fabs(rows.vmax)) * thr;

  ColumnWalk walk{};
  walk.first = 0;
  walk.last = npts - 1;
  walk.count = npts;
  walk.direction = abscissa->direction;
  walk.p0 = 0;
  walk.p1 = std::max<i64>(1, (mode & ZQ_PLOT_MODE_ROTATED) ? w->pixel_height : w->pixel_width) - 1;
  walk.span = static_cast<u64>(walk.p1) + 1;
  if (!(mode & ZQ_PLOT_MODE_EVERY_POINT)) {
    walk = GwColumnWalk(w, mode, x, npts, xlo, xhi);
    abscissa->direction = walk.direction;
    if (!walk.visible) return;
  }
  const bool column_mode = !(mode & ZQ_PLOT_MODE_EVERY_POINT) && walk.span <= walk.count;

  auto dot = [w, &rows](real v, i64 px, i64 py) {
    w->SetPen(GwMapColour(v, rows.vmin, rows.vmax), 1, 0, 0);
    w->DotAtPixel(px, py);
  };

  std::vector<MapColumn> columns;
  i64 previous_top = 0;
  for (u64 r = 0; r < rows.curves.size(); ++r) {
    w->y_offset = static_cast<i64>(r) * rows.unit + rows.unit / 2;
    const i64 top = w->VUnitsToPixel(w->y_offset);
    if (r == 0) previous_top = top + 1;
    const i64 bands = previous_top - top;  // pixel rows from previous_top - 1 down to top

    if (column_mode) {
      columns.clear();
      FiniteExtremes previous;
      bool after_first = false;
      GwForEachColumn(walk, [&](i64, u64 begin, u64 end) {
        FiniteExtremes e;
        for (u64 i = begin; i < end; ++i) e.Widen(rows.At(r, i));
        if (e.any && after_first && previous.any) {
          const real low = std::min(e.low, previous.high);
          e.high = std::max(e.high, previous.low);
          e.low = low;
        }
        const real base = r == 0 ? 0.0 : LargestOf(rows, r - 1, begin, end);
        columns.push_back({w->XValueToPixel(x[begin]), e.low, e.high, base, e.any});
        previous = e;
        after_first = true;
      });
      for (i64 k = 0; k < bands; ++k) {
        const i64 py = previous_top - 1 - k;
        for (const MapColumn& c : columns) {
          if (!c.filled) continue;
          const real v =
              c.base + static_cast<real>(k) * (c.high - c.base) / static_cast<real>(bands);
          if (!IsFinite(v) || column_floor > std::fabs(v)) continue;
          dot(v, c.pixel, py);
        }
      }
    } else {
      for (i64 k = 0; k < bands; ++k) {
        const i64 py = previous_top - 1 - k;
        const real kd = static_cast<real>(k) / static_cast<real>(bands);
        bool have_last = false;
        i64 last_column = 0;
        real previous_x = 0.0;
        real previous_v = 0.0;
        for (u64 i = walk.first; i <= walk.last; ++i) {
          const real xv = x[i];
          const real v = rows.At(r, i);
          if (!IsFinite(v) || !IsFinite(xv)) continue;
          const i64 p = w->XValueToPixel(xv);
          if (p > walk.p1) continue;
          const real a = r > 0 && i > 0 ? rows.At(r - 1, i - 1) : 0.0;
          const real b = r > 0 ? rows.At(r - 1, i) : 0.0;
          const real y1 = a + kd * (previous_v - a);
          const real y2 = b + kd * (v - b);
          if (!have_last) {
            last_column = p - 1;
            have_last = true;
          }
          if (p > last_column) {
            const i64 steps = p - last_column;
            const real dx = (xv - previous_x) / static_cast<real>(steps);
            const real dy = (y2 - y1) / static_cast<real>(steps);
            // Columns left of the drawing area are not visited.
            for (i64 j = std::max<i64>(1, -last_column); j <= steps; ++j) {
              const real xs = previous_x + static_cast<real>(j) * dx;
              const real ys = y1 + static_cast<real>(j) * dy;
              if (xs < xlo || xs >= xhi || !(std::fabs(ys) >= thr)) continue;
              dot(ys, w->XValueToPixel(xs), py);
            }
          }
          previous_x = xv;
          previous_v = v;
          last_column = p;
        }
      }
    }
    previous_top = top;
  }
}

namespace {

struct ContourPoint {
  real x;  // an abscissa value
  real y;  // plot units
  real d;  // the value less the level
};

// The piece of the level line in one triangle: through the corners that lie on the level and
// the edges whose ends lie on either side of it. A segment when there are exactly two such
// points (a triangle flat on the level gives none).
bool TriangleCrossing(const ContourPoint (&t)[3], ContourPoint* a, ContourPoint* b) {
  ContourPoint found[3];
  int n = 0;
  for (int e = 0; e < 3 && n < 3; ++e) {
    const ContourPoint& p = t[e];
    const ContourPoint& q = t[(e + 1) % 3];
    if (p.d == 0.0) found[n++] = p;
    if (n < 3 && ((p.d < 0.0 && q.d > 0.0) || (p.d > 0.0 && q.d < 0.0))) {
      const real s = p.d / (p.d - q.d);
      found[n++] = {p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), 0.0};
    }
  }
  if (n != 2) return false;
  *a = found[0];
  *b = found[1];
  return true;
}

// Plot units of a y that is already in units, truncated toward zero.
i64 TruncatedUnits(real y) { return static_cast<i64>(std::trunc(ClampUnitsReal(y))); }

}  // namespace

void cGwData::DrawContours(cZqGw* w) {
  Rows rows;
  if (!w || !CollectRows(first, abscissa, row_count, &rows)) return;
  const real xlo = w->XUnitsToValue(0, true);
  const real xhi = w->XUnitsToValue(kPlotUnits, true);
  const VisibleIndexRange visible = GwVisibleIndexRange(rows.x, rows.points, xlo, xhi);
  const u64 ncol = visible.last - visible.first + 1;
  w->SetPen(kContourColour, 1, 0, 0);
  const real thr = 32.768 / w->y_scale;
  real levels[kContourLevels];
  for (u32 i = 0; i < kContourLevels; ++i) levels[i] = GwContourLevel(i, rows.vmin, rows.vmax);

  const u64 m = rows.curves.size();
  auto row_units = [&rows](u64 j) {
    return static_cast<real>(rows.unit / 2) + static_cast<real>(j) * static_cast<real>(rows.unit);
  };
  for (u64 j = m - 1; j-- > 0;) {
    const real ya = row_units(j);
    const real yb = row_units(j + 1);
    for (u64 c = 0; c + 1 < ncol; ++c) {
      const u64 i = visible.first + c;
      const real xa = rows.x[i];
      const real xb = rows.x[i + 1];
      // The corners in the order (c, j), (c + 1, j), (c + 1, j + 1), (c, j + 1).
      const ContourPoint corners[4] = {{xa, ya, rows.At(j, i)},
                                       {xb, ya, rows.At(j, i + 1)},
                                       {xb, yb, rows.At(j + 1, i + 1)},
                                       {xa, yb, rows.At(j + 1, i)}};
      real lo = corners[0].d, hi = corners[0].d;
      bool finite = IsFinite(xa) && IsFinite(xb);
      for (const ContourPoint& p : corners) {
        finite = finite && IsFinite(p.d);
        lo = std::min(lo, p.d);
        hi = std::max(hi, p.d);
      }
      if (!finite || hi < levels[0] || lo > levels[kContourLevels - 1]) continue;
      const ContourPoint centre = {(xa + xb) / 2, (ya + yb) / 2,
                                   (corners[0].d + corners[1].d + corners[2].d + corners[3].d) / 4};
      for (const real level : levels) {
        if (std::fabs(level) < thr || level < lo || level > hi) continue;
        for (int k = 0; k < 4; ++k) {
          const ContourPoint& p = corners[k];
          const ContourPoint& q = corners[(k + 1) % 4];
          const ContourPoint triangle[3] = {{p.x, p.y, p.d - level},
                                            {centre.x, centre.y, centre.d - level},
                                            {q.x, q.y, q.d - level}};
          ContourPoint s, e;
          if (!TriangleCrossing(triangle, &s, &e)) continue;
          w->Line(w->XValueToUnits(s.x, true), TruncatedUnits(s.y), w->XValueToUnits(e.x, true),
                  TruncatedUnits(e.y));
        }
      }
    }
  }
}

}  // namespace quor
