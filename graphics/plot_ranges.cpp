// The value window of a plot: ranges set directly, zooming about a value or to a dragged pixel
// rectangle, the nearest abscissa point, and the data limits of a curve set.
#include <cmath>

#include "graphics/graphic_objects.h"
#include "quor/scalars.h"

namespace quor {

namespace {

constexpr u64 kNoIndex = ~u64{0};

bool IsFinite(real v) { return rIsNotNAN(v) != 0; }

void Ascending(i64* a, i64* b) {
  if (*a > *b) {
    const i64 t = *a;
    *a = *b;
    *b = t;
  }
}

}  // namespace

void cPlot::Redraw(bool redraw) {
  if (redraw) Draw(this, window, 0);
}

void cPlot::SetRanges(cZqGw* given, real x1, real x2, real y1, real y2, bool redraw) {
  cZqGw* w = WindowOr(given);
  if (!w) return;
  w->SetXSpan(x1, x2);
  w->SetYSpan(y1, y2);
  Redraw(redraw);
}

void cPlot::ZoomY(cZqGw* given, real factor, real value, bool redraw) {
  cZqGw* w = WindowOr(given);
  if (!w) return;
  // The test is on the product, so a factor that would push the scale itself to zero is refused as
  // well; the redraw below still takes place.
  const real scale = w->y_scale * factor;
  if (IsFinite(scale) && scale != 0.0) {
    // The unit of the value within the plot space: the window's row offset shifts the value and
    // the unit alike, so it stays out of the anchor.
    const i64 u = w->YValueToUnits(value, false);
    // The unit u had to be read under the old scale. With origin 0, scale 100 and value 10, u is
    // 1000; a factor of 2 makes the scale 200 and the origin 10 - 1000 / 200 = 5, so the value
    // still lands on unit 1000.
    w->y_scale = scale;
    w->y_range = 32768.0 / scale;
    w->SetYOrigin(value - static_cast<real>(u) / scale);
  }
  Redraw(redraw);
}

void cPlot::ZoomToPixelRect(cZqGw* given, i64 px, i64 py, i64 w_px, i64 h_px, bool redraw) {
  cZqGw* w = WindowOr(given);
  if (!w) return;
  if (mode & ZQ_PLOT_MODE_ROTATED) {
    const GwPoint a = w->PixelsToUnits(px, py);
    const GwPoint b = w->PixelsToUnits(px + w_px, py + h_px);
    i64 ux1 = a.x, ux2 = b.x, uy1 = a.y, uy2 = b.y;
    // Opposite corners need not map to ascending units, and the ranges below are taken as upper
    // minus lower.
    Ascending(&ux1, &ux2);
    Ascending(&uy1, &uy2);
    if (w_px >= 1) {
      // Both ends are converted before the range and origin are set, because the setters change
      // the mapping that the conversion uses.
      const real origin = w->XUnitsToValue(ux1, true);
      w->SetXRange(w->XUnitsToValue(ux2, true) - origin);
      w->SetXOrigin(origin);
    }
    if (h_px >= 1) {
      const real origin = w->YUnitsToValue(uy1, true);
      w->SetYRange(w->YUnitsToValue(uy2, true) - origin);
      w->SetYOrigin(origin);
    }
  } else {
    if (w_px >= 1) {
      const real origin = w->HPixelToValue(px);
      w->SetXRange(w->HPixelToValue(px + w_px) - origin);
      w->SetXOrigin(origin);
    }
    if (h_px >= 1) {
      const real origin = w->VPixelToValue(py + h_px);  // the rectangle's lower edge
      w->SetYRange(w->VPixelToValue(py) - origin);
      w->SetYOrigin(origin);
    }
  }
  if (w_px == 0) AutoRangeX(w);
  if (h_px == 0) AutoRangeY(w);
  Redraw(redraw);
}

// Walks the midpoints between neighbours, so the values must run in one direction, which is judged
// from the two ends. For 1, 2, 4 and x = 3 the midpoints are 1.5 and 3; neither exceeds 3, so
// index 2 is returned. A missing abscissa is set to the first curve and stays set.
u64 cPlot::NearestPointIndex(real x) {
  if (!curves) return kNoIndex;
  if (!curves->abscissa) curves->abscissa = curves->first;
  const cGwArr* abscissa = curves->abscissa;
  if (!abscissa || abscissa->count == 0 || !abscissa->values) return kNoIndex;
  const real* v = abscissa->values;
  const u64 n = abscissa->count;
  const bool increasing = v[n - 1] > v[0];
  for (u64 i = 1; i < n; ++i) {
    const real middle = (v[i - 1] + v[i]) / 2;
    if (increasing ? middle > x : x > middle) return i - 1;
  }
  return n - 1;
}

void cGwData::GetAbscissaRange(real* min, real* max) const {
  const cGwArr* a = abscissa ? abscissa : first;
  if (min) *min = a ? a->minimum : 0.0;
  if (max) *max = a ? a->maximum : 1.0;
}

// Reads the extremes stored in the curves, so UpdateExtremes must have run after a change of
// values. The have flags keep the starting zeros out: a single curve from 5 to 9 gives 5 and 9,
// not 0 and 9.
void cGwData::GetValueRange(real* min, real* max) const {
  const cGwArr* a = abscissa ? abscissa : first;
  real lo = 0.0, hi = 0.0;
  bool have_lo = false, have_hi = false;
  for (const cGwArr* c = first; c; c = c->next) {
    if (c == a || (c->flags & (kCurveNotDrawn | kCurveHiddenByContent))) continue;
    if (!have_lo || lo > c->minimum) {
      lo = c->minimum;
      have_lo = true;
    }
    if (!have_hi || hi < c->maximum) {
      hi = c->maximum;
      have_hi = true;
    }
  }
  if (min) *min = have_lo ? lo : -1.0;
  if (max) *max = have_hi ? hi : 1.0;
}

}  // namespace quor
