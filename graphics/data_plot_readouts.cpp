// The read-outs of a data plot: the horizontal and vertical cursor texts and the text of the
// data point under the pointer, each written into a 256-character buffer of the plot. Numbers
// are written in the C locale; a value that is not finite reads "NaN", "+INF" or "-INF", and
// a text that would not fit is cut at the buffer's end.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "graphics/data_plot.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/strings.h"
#include "runtime/numbers/number_read.h"

namespace quor {

namespace {

// Characters of a read-out text, the terminator not counted.
constexpr u64 kReadoutCapacity = 256;
// Characters of the frequency addition of a text.
constexpr u64 kAdditionCapacity = 50;

bool IsNumber(real v) { return rIsNotNAN(v) != 0; }

// One number in the conversion (a single printf conversion of a double).
std::string Number(const char* conversion, real v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+INF" : "-INF";
  const CLocaleScope c_locale;
  char text[400];  // %.3f of the largest double needs 313 characters
  std::snprintf(text, sizeof text, conversion, v);
  return text;
}

// The text of format (whose conversions are all %s) cut to capacity - 1 characters.
void Compose(char* buffer, u64 capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, capacity, format, args);
  va_end(args);
}

char* EnsureBuffer(char** buffer) {
  if (!*buffer) *buffer = NewStringA(kReadoutCapacity, 0);
  return *buffer;
}

bool HasUnit(const char* unit) { return unit && *unit; }

bool IsPpm(const char* unit) { return unit && StringsCompareA(unit, "ppm", 0, 0) == 0; }

// " = ... [Hz]" for a spectrum in ppm with a known spectrometer frequency, else empty.
std::string HertzAddition(const char* conversion, real ppm, real frequency, const char* unit) {
  if (!IsNumber(frequency) || !IsPpm(unit)) return std::string();
  char addition[kAdditionCapacity];
  Compose(addition, sizeof addition, " = %s [Hz]", Number(conversion, ppm * frequency).c_str());
  return addition;
}

bool AxisIsLog(const cAxis* axis) {
  return axis && (axis->flags & ZQ_AXIS_SCALE_MASK) == ZQ_AXIS_LOG;
}

}  // namespace

const char* cZqDataPlot::XCursorText(real c1, real c2) {
  char* buffer = EnsureBuffer(&x_text);
  if (!buffer) return nullptr;
  real r1 = c1, r2 = c2;
  const char* unit = unit_text;
  if (!HasUnit(unit_text) && plot_type == ZQ_PLOT_TYPE_SPECTRUM) {
    unit = kPointUnit;
  } else if (!HasUnit(unit_text)) {
    const bool small = std::fabs(c1) < 1.0 && std::fabs(c2) < 1.0;
    r1 = small ? 1000.0 * c1 : c1;
    r2 = small ? 1000.0 * c2 : c2;
    unit = small ? "ms" : "s";
  } else {
    r1 = (c1 - unit_offset) * unit_scale;
    r2 = (c2 - unit_offset) * unit_scale;
  }
  if (AxisIsLog(axes ? axes->x_axis : nullptr)) {
    r1 = rPow(10.0, r1);
    r2 = rPow(10.0, r2);
  }
  if (!IsNumber(r2)) {
    Compose(buffer, kReadoutCapacity, "c: %s [%s]", Number("%.4g", r1).c_str(), unit);
  } else {
    const std::string addition = HertzAddition("%.1f", r1 - r2, frequency, unit);
    Compose(buffer, kReadoutCapacity, "c1: %s, c2: %s, c1-c2: %s [%s]%s",
            Number("%.3f", r1).c_str(), Number("%.3f", r2).c_str(), Number("%.3f", r1 - r2).c_str(),
            unit, addition.c_str());
  }
  return buffer;
}

const char* cZqDataPlot::YCursorText(real c1, real c2) {
  char* buffer = EnsureBuffer(&y_text);
  if (!buffer) return nullptr;
  const char* unit = unit_text ? unit_text : "";
  real r1 = c1, r2 = c2;
  if (AxisIsLog(axes ? axes->y_axis : nullptr)) {
    r1 = rPow(10.0, c1);
    r2 = rPow(10.0, c2);
  }
  if (!IsNumber(r2)) {
    Compose(buffer, kReadoutCapacity, "c: %s [%s]", Number("%.3f", r1).c_str(), unit);
  } else {
    Compose(buffer, kReadoutCapacity, "c1: %s, c2: %s, c1-c2: %s [%s]", Number("%.3f", r1).c_str(),
            Number("%.3f", r2).c_str(), Number("%.3f", r1 - r2).c_str(), unit);
  }
  return buffer;
}

const char* cZqDataPlot::PointText(i64 pixel_x, i64 pixel_y) {
  if (!window || !curves) return nullptr;
  const GwPoint units = window->PixelsToUnits(pixel_x, pixel_y);
  pointer_x = units.x;
  pointer_y = units.y;
  char* buffer = EnsureBuffer(&point_text);
  if (!buffer) return nullptr;
  const real x = window->XUnitsToValue(units.x, false);
  const real y = window->YUnitsToValue(units.y, false);
  if (!curves->abscissa) curves->abscissa = curves->first;
  const cGwArr* abscissa = curves->abscissa;
  if (!abscissa) return nullptr;
  const bool x_log = AxisIsLog(axes ? axes->x_axis : nullptr);
  const real X = x_log ? rPow(10.0, x) : x;
  const real Y = AxisIsLog(axes ? axes->y_axis : nullptr) ? rPow(10.0, y) : y;
  const auto index = [](u64 i) { return std::to_string(i); };

  switch (plot_type) {
    case ZQ_PLOT_TYPE_DISTRIBUTION:
      Compose(buffer, kReadoutCapacity, "T = %s [s], r = %s [1/s], w = %s",
              Number("%.3e", X).c_str(), Number("%.3e", 1.0 / X).c_str(),
              Number("%.3g", Y).c_str());
      return buffer;
    case ZQ_PLOT_TYPE_FIELD_PROFILE:
      Compose(buffer, kReadoutCapacity,
              "\xCF\x89 = %s [MHz], rate = %s [1/s], T = %s [s], point = %s",
              Number("%.3e", X).c_str(), Number("%.3e", Y).c_str(), Number("%.3e", 1.0 / Y).c_str(),
              index(NearestPointIndex(x)).c_str());
      return buffer;
    case ZQ_PLOT_TYPE_TEMPERATURE_PROFILE:
      Compose(buffer, kReadoutCapacity, "x = %s, T = %s [K], rate = %s [1/s], point = %s",
              Number("%.3e", X).c_str(), Number("%.3e", 1000.0 / X).c_str(),
              Number("%.3e", Y).c_str(), index(NearestPointIndex(x)).c_str());
      return buffer;
    default:
      break;
  }

  real xb = x;
  u64 block = 0;
  const bool concatenated = (mode & ZQ_PLOT_MODE_CONCATENATED) != 0;
  if (concatenated) {
    // Without a finite positive period every point belongs to the first block.
    const real w = abscissa->maximum;
    const real q = IsNumber(w) && w > 0.0 ? std::floor(x / w) : 0.0;
    if (IsNumber(q) && q >= 0.0 && q < 4.0e18) {
      block = static_cast<u64>(q);
      xb = x - q * w;
    }
  }
  const u64 i = NearestPointIndex(xb);
  real shown = xb;
  const char* unit = unit_text;
  if (!HasUnit(unit_text) && plot_type == ZQ_PLOT_TYPE_SPECTRUM) {
    unit = kPointUnit;
  } else if (!HasUnit(unit_text)) {
    if (x_log) {
      shown = rPow(10.0, xb);
      unit = "s";
    } else if (std::fabs(xb) < 0.001) {
      shown = xb * 1000000.0;
      unit = "us";
    } else if (std::fabs(xb) < 1.0) {
      shown = xb * 1000.0;
      unit = "ms";
    } else {
      unit = "s";
    }
  } else {
    shown = (xb - unit_offset) * unit_scale;
  }
  const std::string addition = HertzAddition("%.3f", shown, frequency, unit);
  if (concatenated) {
    Compose(buffer, kReadoutCapacity, "block = %s; x = %s [%s]%s, y = %s, fx = %s, Point %s",
            index(block + 1).c_str(), Number("%.3f", shown).c_str(), unit, addition.c_str(),
            Number("%.3f", Y).c_str(), Number("%.3g", x).c_str(), index(i).c_str());
  } else {
    Compose(buffer, kReadoutCapacity, "x = %s [%s]%s, y = %s, Point %s",
            Number("%.5g", shown).c_str(), unit, addition.c_str(), Number("%.5g", Y).c_str(),
            index(i).c_str());
  }
  return buffer;
}

}  // namespace quor
