#include "graphics/axes.h"

#include <cmath>
#include <cstdio>

#include "graphics/graphic_objects.h"
#include "quor/number_text.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "runtime/numbers/number_read.h"

namespace quor {

namespace {

constexpr u32 kDecadeGrey = 0x80808000u;
constexpr u32 kSubDecadeGreen = 0xC0E0C000u;
constexpr u32 kLogAxisWidth = 2;
// A tick walk never runs longer than this, whatever the floating-point steps do.
constexpr u64 kMaxTicks = 10000;

bool IsFinite(real x) { return rIsNotNAN(x); }

// The walk over tick values v_k = lo + offset + k * step; it ends once the values stop advancing
// or leave the finite numbers.
class TickWalk {
 public:
  TickWalk(real lo, real offset, real step) : lo_(lo), offset_(offset), step_(step) {}
  // The next distance from lo and its value; false when the walk must end.
  bool Next(real* distance, real* value) {
    if (k_ >= kMaxTicks || !IsFinite(step_) || step_ == 0.0) return false;
    const real d = offset_ + static_cast<real>(k_) * step_;
    const real v = lo_ + d;
    if (!IsFinite(v) || (k_ > 0 && v == previous_)) return false;  // no advance
    previous_ = v;
    ++k_;
    *distance = d;
    *value = v;
    return true;
  }

 private:
  real lo_, offset_, step_;
  real previous_ = 0.0;
  u64 k_ = 0;
};

struct TickMarks {
  i64 in;
  i64 out;
};

TickMarks MarksOf(u32 flags) {
  return {(flags & ZQ_AXIS_TICKS_IN) ? kTickUnits : 0,
          (flags & ZQ_AXIS_TICKS_OUT) ? kTickUnits : 0};
}

bool Negligible(real v, real step) { return std::fabs(v) <= std::fabs(step) * 1e-6; }

}  // namespace

real AxisTickStep(real span, bool logarithmic) {
  span = std::fabs(span);
  if (!IsFinite(span) || span == 0.0) return ___NAN;
  i32 e = 0;
  const real m = rMantissaAndExponent(span, &e, 10);
  if (logarithmic && e <= 0) return 1.0;
  if (m < 2.0) return 2.0 * riPower(10.0, e - 1);
  if (m < 5.0) return 5.0 * riPower(10.0, e - 1);
  return riPower(10.0, e);
}

real AxisFirstTickOffset(real lo, real step) {
  const real f = rFmod(lo, step);
  if (f == 0.0 || !IsFinite(f)) return 0.0;
  return lo >= 0.0 ? step - std::fabs(f) : std::fabs(f);
}

void FormatAxisLabel(char (&label)[kLabelCapacity], const char* format, real value) {
  const CLocaleScope c_locale;
  std::snprintf(label, sizeof label, format, value);
}

void cAxis::DrawBody(cZqGw* given, u32) {
  cZqGw* w = WindowOr(given);
  if (!w) return;
  switch (flags & ZQ_AXIS_KIND_MASK) {
    case 0:
      DrawHorizontal(w);
      break;
    case ZQ_AXIS_VERTICAL:
      DrawVertical(w);
      break;
    default:
      break;
  }
}

namespace {

// Space between a title and the axis line or the plot's edge, in units.
constexpr i64 kTitleGap = 256;
// Width of a character in font heights, for hosts that measure no text (the SVG writer).
constexpr real kCharWidthPerFontHeight = 0.6;

// The characters of UTF-8 text: bytes that do not continue a sequence.
u64 CharacterCount(const char* text) {
  u64 n = 0;
  for (const char* c = text; *c; ++c) n += (static_cast<u8>(*c) & 0xC0u) != 0x80u;
  return n;
}

// The width of text in horizontal units: the host's measure, or from a host that answers none
// an estimate from the font height, so that a title can end at the plot's edge.
i64 TitleWidthUnits(cZqGw* w, const char* text) {
  const i64 measured = w->TextWidthUnits(text);
  if (measured > 0) return measured;
  const real width_px = kCharWidthPerFontHeight * static_cast<real>(w->FontHeightPixels()) *
                        static_cast<real>(CharacterCount(text));
  return RoundUnits(width_px * static_cast<real>(kPlotUnits) /
                    static_cast<real>(w->pixel_width < 1 ? 1 : w->pixel_width));
}

i64 Within(i64 v, i64 lo, i64 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A horizontal axis's title ends at the plot's right edge, its baseline just above the axis
// line (and the inward tick marks), kept inside the plot when the line lies near or beyond its
// top or bottom.
void DrawHorizontalTitle(const cAxis& axis, cZqGw* w, i64 uy0) {
  if (!axis.title) return;
  w->SendFont();
  const i64 width = TitleWidthUnits(w, axis.title);
  const i64 height = w->FontHeightUnits();
  const i64 ux = Within(kPlotUnits - kTitleGap - width, 0, kPlotUnits);
  const i64 uy =
      Within(uy0 + MarksOf(axis.flags).in + kTitleGap, kTitleGap, kPlotUnits - kTitleGap - height);
  w->Text(ux, uy, axis.title);
}

// A vertical axis's title stands at the plot's top, beside the axis line on the side away from
// the labels that end at it, kept inside the plot.
void DrawVerticalTitle(const cAxis& axis, cZqGw* w, i64 ux0) {
  if (!axis.title) return;
  w->SendFont();
  const i64 width = TitleWidthUnits(w, axis.title);
  const i64 height = w->FontHeightUnits();
  const i64 ux = Within(ux0 + MarksOf(axis.flags).in + kTitleGap, 0, kPlotUnits - width);
  w->Text(ux, kPlotUnits - kTitleGap - height, axis.title);
}

}  // namespace

void cAxis::DrawHorizontal(cZqGw* w) {
  if (rIsNAN(w->x_origin)) return;
  const u32 scale_kind = flags & ZQ_AXIS_SCALE_MASK;
  if (scale_kind != 0 && scale_kind != ZQ_AXIS_LOG) return;
  const bool logarithmic = scale_kind == ZQ_AXIS_LOG;
  w->SetPen(colour, logarithmic ? kLogAxisWidth : line_width, 0, 0);
  w->LineValues(w->x_origin, 0.0, w->x_origin + w->x_range, 0.0);
  const i64 uy0 = w->YValueToUnits(0.0, true);
  if (flags & ZQ_AXIS_TICKS_MASK) {
    if (logarithmic) {
      DrawHorizontalDecades(w, uy0);
    } else {
      DrawHorizontalTicks(w, uy0);
    }
  }
  DrawHorizontalTitle(*this, w, uy0);
}

void cAxis::DrawHorizontalDecades(cZqGw* w, i64 uy0) {
  const TickMarks marks = MarksOf(flags);
  const real lo = w->x_origin;
  const real hi = w->x_origin + w->x_range;
  const real step = AxisTickStep(w->x_range, true);
  w->SendFont();
  char label[kLabelCapacity];
  real d = 0.0;
  real v = 0.0;
  TickWalk walk(lo, AxisFirstTickOffset(lo, step), step);
  while (walk.Next(&d, &v) && !(v > hi)) {
    // Every decade is labelled, 10^0 too: rounding must not make it 10^-0.
    if (Negligible(v, step)) v = 0.0;
    const i64 ux = RoundUnits(d * w->x_scale);
    if (!(flags & ZQ_AXIS_LOG_GRID)) w->Line(ux, uy0 + marks.in, ux, uy0 - marks.out);
    FormatAxisLabel(label, "10^%.0f", v);
    w->Text(ux, uy0 - marks.out - w->FontHeightUnits(), label);
  }
}

void cAxis::DrawHorizontalTicks(cZqGw* w, i64 uy0) {
  // A label scale of 0 or one that is not finite leaves the ticks out: their values would not
  // advance.
  if (!IsFinite(label_scale) || label_scale == 0.0) return;
  const TickMarks marks = MarksOf(flags);
  const real lo = (w->x_origin - label_offset) * label_scale;
  const real hi = (w->x_origin + w->x_range - label_offset) * label_scale;
  real step = AxisTickStep(w->x_range * std::fabs(label_scale), false);
  real offset = AxisFirstTickOffset(lo, step);
  // The ticks run from lo towards hi: downwards for a negative label scale, and likewise for a
  // mirrored (negative) range, whose values would otherwise walk away from hi for ever. Walking
  // down, the first tick is the first multiple at or below lo, inside the axis.
  if (hi < lo) {
    offset = -AxisFirstTickOffset(-lo, step);
    step = -step;
  }
  w->SendFont();
  char label[kLabelCapacity];
  real d = 0.0;
  real v = 0.0;
  TickWalk walk(lo, offset, step);
  while (walk.Next(&d, &v)) {
    if ((lo < hi && v > hi) || (hi < lo && v < hi)) break;
    if (Negligible(v, step)) v = 0.0;
    if (v == 0.0 && !(flags & ZQ_AXIS_LABEL_ZERO)) continue;
    const i64 ux = RoundUnits(d / label_scale * w->x_scale);
    w->Line(ux, uy0 + marks.in, ux, uy0 - marks.out);
    FormatAxisLabel(label, "%g", v);
    w->Text(ux - w->TextWidthUnits(label) / 2, uy0 - marks.out - w->FontHeightUnits(), label);
  }
}

void cAxis::DrawVertical(cZqGw* w) {
  if (rIsNAN(w->y_origin)) return;
  const u32 scale_kind = flags & ZQ_AXIS_SCALE_MASK;
  if (scale_kind != 0 && scale_kind != ZQ_AXIS_LOG) return;
  const bool logarithmic = scale_kind == ZQ_AXIS_LOG;
  w->SetPen(colour, logarithmic ? kLogAxisWidth : line_width, 0, 0);
  w->LineValues(0.0, w->y_origin, 0.0, w->y_origin + w->y_range);
  const i64 ux0 = w->XValueToUnits(0.0, true);
  if ((flags & ZQ_AXIS_TICKS_MASK) &&
      (logarithmic || (IsFinite(label_scale) && label_scale != 0.0)))
    DrawVerticalTicks(w, ux0, logarithmic);
  DrawVerticalTitle(*this, w, ux0);
}

void cAxis::DrawVerticalTicks(cZqGw* w, i64 ux0, bool logarithmic) {
  const TickMarks marks = MarksOf(flags);
  const bool both_sides = (flags & ZQ_AXIS_TICKS_IN) && (flags & ZQ_AXIS_TICKS_OUT);
  const bool lower_by_half = !both_sides && !(logarithmic && (flags & ZQ_AXIS_LOG_GRID));
  const real lo = w->y_origin;
  const real hi = w->y_origin + w->y_range;
  const real step = AxisTickStep(w->y_range, logarithmic);
  w->SendFont();
  char label[kLabelCapacity];
  real d = 0.0;
  real v = 0.0;
  TickWalk walk(lo, AxisFirstTickOffset(lo, step), step);
  while (walk.Next(&d, &v) && !(v > hi)) {
    // A linear axis leaves its zero, where the other axis crosses, unlabelled; a logarithmic
    // one labels every decade, 10^0 too.
    if (Negligible(v, step)) {
      if (!logarithmic) continue;
      v = 0.0;
    }
    const i64 uy = RoundUnits(d * w->y_scale);
    if (!logarithmic || !(flags & ZQ_AXIS_LOG_GRID))
      w->Line(ux0 - marks.out, uy, ux0 + marks.in, uy);
    if (logarithmic) {
      FormatAxisLabel(label, "10^%.0f", v);
    } else {
      FormatAxisLabel(label, "%g", (v - label_offset) * label_scale);
    }
    const i64 x = (flags & ZQ_AXIS_TICKS_IN) ? ux0 - w->TextWidthUnits(label) : ux0;
    const i64 y = lower_by_half ? uy - w->FontHeightUnits() / 2 : uy;
    w->Text(x, y, label);
  }
}

namespace {

// The decade and sub-decade lines between the integer decades around [start, end]; line(p)
// draws the grid line at the decimal logarithm p.
template <class LineAt>
void DrawLogGrid(cZqGw* w, real start, real end, LineAt line) {
  if (!IsFinite(start) || !IsFinite(end)) return;
  i64 lo = iFloor(start);
  i64 hi = iCeil(end);
  if (lo == QUOR_I64_UNDEFINED || hi == QUOR_I64_UNDEFINED) return;
  if (lo > hi) {
    const i64 t = lo;
    lo = hi;
    hi = t;
  }
  const real a = riPower(10.0, lo);
  const real b = riPower(10.0, hi);
  if (a == 0.0) return;
  const i64 decades = hi - lo;
  const i64 sub = decades <= 5 ? 20 : (decades <= 20 ? 10 : 1);
  w->SetPen(kDecadeGrey, 1, 0, 0);
  line(std::log10(a));
  for (real d = a; b > d;) {
    w->SetPen(kSubDecadeGreen, 1, 0, 0);
    for (i64 j = 2; j < sub; ++j) line(std::log10(static_cast<real>(j) * d));
    d *= 10.0;
    w->SetPen(kDecadeGrey, 1, 0, 0);
    line(std::log10(d));
  }
}

bool HasLogGrid(u32 flags) {
  return (flags & ZQ_AXIS_LOG_GRID) && (flags & ZQ_AXIS_SCALE_MASK) == ZQ_AXIS_LOG;
}

}  // namespace

void cAxis::DrawXLogGrid(cZqGw* w) {
  if (!w || !HasLogGrid(flags)) return;
  DrawLogGrid(w, w->x_origin, w->x_origin + w->x_range,
              [w](real p) { w->LineValues(p, w->y_origin, p, w->y_origin + w->y_range); });
}

void cAxis::DrawYLogGrid(cZqGw* w) {
  if (!w || !HasLogGrid(flags)) return;
  DrawLogGrid(w, w->y_origin, w->y_origin + w->y_range,
              [w](real p) { w->LineValues(w->x_origin, p, w->x_origin + w->x_range, p); });
}

void cAxes::DrawBody(cZqGw* given, u32) {
  cZqGw* w = WindowOr(given);
  if (!w) return;
  if (x_axis) x_axis->DrawXLogGrid(w);
  if (y_axis) y_axis->DrawYLogGrid(w);
}

void cPlot::AutoRangeX(cZqGw* given) { AutoRange(given, true); }

void cPlot::AutoRangeY(cZqGw* given) { AutoRange(given, false); }

void cPlot::AutoRange(cZqGw* given, bool x) {
  cZqGw* w = WindowOr(given);
  if (!w) return;
  real& fraction = x ? x_margin : y_margin;
  if (!(mode & (x ? ZQ_PLOT_MODE_AUTO_X : ZQ_PLOT_MODE_AUTO_Y))) {
    fraction = 0.0;
  } else if (fraction == 0.0) {
    fraction = 0.05;
  }
  real lo = x ? x_min : y_min;
  real hi = x ? x_max : y_max;
  if (x ? x_includes_zero : y_includes_zero) {
    if (lo > 0.0 && hi > 0.0) lo = 0.0;
    if (lo < 0.0 && hi < 0.0) hi = 0.0;
  }
  const real margin = fraction * (hi - lo);
  const real origin = lo - margin;
  const real range = (hi + margin) - origin;
  if (x) {
    w->SetXRange(range);
    w->SetXOrigin(origin);
  } else {
    w->SetYRange(range);
    w->SetYOrigin(origin);
  }
}

}  // namespace quor
