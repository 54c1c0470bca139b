// The axis titles of a data plot: each axis names the quantity its plot shows and its unit,
// by plot type, the abscissa in the unit of the plot's node.
#include <initializer_list>
#include <string>

#include "graphics/data_plot.h"
#include "quor/strings.h"

namespace quor {

namespace {

// The quantities of the plot types' value axes.
constexpr char kSignalTitle[] = "signal [a.u.]";
constexpr char kMagnetisationTitle[] = "magnetisation [a.u.]";
constexpr char kWeightTitle[] = "w [%]";
constexpr char kRateTitle[] = "rate [1/s]";
constexpr char kQuantityTitle[] = "quantity [a.u.]";
// The unit of times where a node names none: the data tree keeps them in seconds.
constexpr char kSeconds[] = "s";

bool HasText(const char* text) { return text && *text; }

bool IsOneOf(const char* unit, std::initializer_list<const char*> units) {
  for (const char* u : units)
    if (StringsCompareA(unit, u, 0, 0) == 0) return true;
  return false;
}

std::string Titled(const char* quantity, const char* unit) {
  return std::string(quantity) + " [" + (HasText(unit) ? unit : kSeconds) + "]";
}

// A node's abscissa by its unit: a time (also without a unit), a frequency, or plain x.
std::string AbscissaTitle(const char* unit) {
  if (!HasText(unit) || IsOneOf(unit, {"s", "ms", "us", "\xC2\xB5s"})) return Titled("time", unit);
  if (IsOneOf(unit, {"ppm", "Hz", "kHz", "MHz"})) return Titled("frequency", unit);
  return Titled("x", unit);
}

struct AxisTitles {
  std::string x;
  const char* y;  // null: none
};

AxisTitles TitlesOf(u32 plot_type, const char* unit) {
  switch (plot_type) {
    case ZQ_PLOT_TYPE_RELAXATION:
      return {Titled("\xCF\x84", unit), kMagnetisationTitle};  // tau, the recovery delay
    case ZQ_PLOT_TYPE_ALL_BLOCKS:
    case ZQ_PLOT_TYPE_SIGNAL:
    case ZQ_PLOT_TYPE_APODIZATION:
      return {AbscissaTitle(unit), kSignalTitle};
    case ZQ_PLOT_TYPE_SPECTRUM:
      return {HasText(unit) ? AbscissaTitle(unit) : kPointUnit, kSignalTitle};
    case ZQ_PLOT_TYPE_DISTRIBUTION:
      return {Titled("T", kSeconds), kWeightTitle};  // relaxation times, their weights
    case ZQ_PLOT_TYPE_FIELD_PROFILE:
      return {Titled("\xCF\x89", "MHz"), kRateTitle};  // omega, the Larmor frequency
    case ZQ_PLOT_TYPE_TEMPERATURE_PROFILE:
      return {Titled("1000/T", "1/K"), kRateTitle};
    case ZQ_PLOT_TYPE_QUANTITIES:
      return {Titled("\xCF\x84", unit), kQuantityTitle};
    default:
      return {std::string(), nullptr};
  }
}

bool IsUpright(const cAxis* axis) { return (axis->flags & ZQ_AXIS_KIND_MASK) == ZQ_AXIS_VERTICAL; }

}  // namespace

void cZqDataPlot::NameAxes() {
  if (!axes) return;
  const AxisTitles titles = TitlesOf(plot_type, unit_text);
  if (axes->x_axis) axes->x_axis->SetTitle(titles.x.c_str());
  if (axes->y_axis && IsUpright(axes->y_axis)) axes->y_axis->SetTitle(titles.y);
}

}  // namespace quor
