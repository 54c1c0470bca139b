// The curve builder of the data plot: one recipe per plot type turns the rows of a data node
// into named curves (the first one the abscissa), then the plot's limits and ranges are set.
// Curves that borrow a row point into the node; the others own an array made here.
#include <cmath>
#include <new>

#include "graphics/data_plot.h"
#include "quor/arrays.h"
#include "quor/arrays_elementwise.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_search.h"
#include "quor/arrays_sums.h"
#include "quor/chars.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/result_slots.h"
#include "quor/scalars.h"
#include "quor/special.h"

namespace quor {

namespace {

constexpr u32 kBlack = 0x00000000u;
constexpr u32 kRed = 0xC0000000u;
constexpr u32 kGreen = 0x00800000u;
constexpr u32 kBlue = 0x0000F000u;
constexpr u32 kMagenta = 0xFF00FF00u;
constexpr u32 kLightGreen = 0x80FF8000u;
constexpr u32 kGrey = 0x80808000u;

// Flag words: borrowed (0xC...) or owned (0x8...) values; hidden, lines only, symbols only.
constexpr u32 kBorrowedLinesSymbols = 0xC0000000u;
constexpr u32 kBorrowedHidden = 0xC0000001u;
constexpr u32 kBorrowedLines = 0xC0002000u;
constexpr u32 kBorrowedSymbols = 0xC0005000u;
constexpr u32 kOwnedLinesSymbols = 0x80000000u;
constexpr u32 kOwnedHidden = 0x80000001u;
constexpr u32 kOwnedLines = 0x80002000u;
constexpr u32 kOwnedSymbolsLines = 0x80004000u;
constexpr u32 kOwnedSymbols = 0x80005000u;

// Curves of more points than this per block are drawn as lines only in the all-blocks layouts.
constexpr u64 kSymbolPointLimit = 32;
// The histogram's time grid and its amplitude bins both have this length, and the bin lookup in
// BuildDistribution is given the same number, so the three must change together.
constexpr u64 kHistogramBins = 128;

bool IsNumber(real v) { return rIsNotNAN(v) != 0; }

// Overwrites its input, so it is meant for arrays the plot owns. Run on a borrowed row it would
// change the data in the node, which is why the recipes copy a row before they take its logarithm.
void Log10InPlace(real* values, u64 n) {
  for (u64 i = 0; i < n; ++i) values[i] = c_Log10(values[i]);
}

// A row read through a const node: a version that shares its blocks with the undo copies keeps
// sharing them while it is drawn.
const real* ReadRow(const cZqData* node, u64 r) { return node->GetRow(r); }

// A new array holding row r of node, or null.
real* CopyOfRow(const cZqData* node, u64 r) {
  // A missing row and a node without points both give null. Callers pass the result straight to
  // AddOwned, which turns a null array into a null curve, so one test covers both cases.
  const real* row = ReadRow(node, r);
  if (!row || node->Points() == 0) return nullptr;
  u32 status = 0;
  return RArrNewCopy(&status, node->Points(), row);
}

// Hands an owned array to a new curve of the set; the array is freed when no curve takes it.
cGwArr* AddOwned(cGwData* set, real* values, u64 n, u64 row, const char* name, u32 colour,
                 u32 flags) {
  if (!set || !values) return nullptr;
  cGwArr* curve = set->AddCurve(values, n, row, name, colour, flags, false);
  // The array counts as taken only when the new curve points to this very array. Either way the
  // caller has given it up and must reach the values through the returned curve, never through its
  // old pointer.
  if (!curve || curve->values != values) MemKill(reinterpret_cast<void**>(&values));
  return curve;
}

cGwArr* AddBorrowed(cGwData* set, const real* values, u64 n, u64 row, const char* name, u32 colour,
                    u32 flags) {
  // An empty row gives null just as a missing one does, so recipes that require a curve also
  // refuse a node without points.
  if (!set || !values || n == 0) return nullptr;
  return set->AddCurve(values, n, row, name, colour, flags, false);
}

// The magnitude and power curves of a complex channel pair, each when its mode bit is set. The
// power is the squared modulus divided by the largest modulus (0 everywhere when that is 0).
StatusCode AddMagnitudeCurves(cGwData* set, u32 mode, const real* re, const real* im, u64 n,
                              u64 row) {
  if (!re || !im || n == 0) return ZQ_OK;
  real largest = 0.0;
  if (mode & ZQ_PLOT_MODE_MAGNITUDE) {
    u32 status = 0;
    real* magnitude = RArrNew(&status, n);
    if (!magnitude) return ZQ_NO_MEMORY;
    for (u64 i = 0; i < n; ++i) magnitude[i] = rHypot(re[i], im[i]);
    if (cGwArr* curve = AddOwned(set, magnitude, n, row, "magn", kBlack, kOwnedLinesSymbols)) {
      largest = curve->maximum;
    }
  }
  if (mode & ZQ_PLOT_MODE_POWER) {
    u32 status = 0;
    real* power = RArrNew(&status, n);
    if (!power) return ZQ_NO_MEMORY;
    for (u64 i = 0; i < n; ++i) {
      // Dividing by the largest modulus gives the power curve the same peak height as the
      // magnitude curve. With moduli 5 and 2.5 the largest is 5, and the powers become 25 / 5 = 5
      // and 6.25 / 5 = 1.25.
      power[i] = largest != 0.0 ? (re[i] * re[i] + im[i] * im[i]) / largest : 0.0;
    }
    AddOwned(set, power, n, row, "powr", kGrey, kOwnedLinesSymbols);
  }
  return ZQ_OK;
}

// A - B into a new array, or null.
real* Difference(const real* a, const real* b, u64 n) {
  u32 status = 0;
  real* d = RArrNew(&status, n);
  // A failed subtraction frees the new array and nulls the pointer, so callers see the same null
  // as for a failed allocation.
  if (d && RArrSub(n, a, b, d) != ZQ_OK) MemKill(reinterpret_cast<void**>(&d));
  return d;
}

// The smallest minimum and largest maximum of rows 1 (and 2 when both) of the nodes given by
// the walk; false when none is finite.
bool RowExtremes(cZqData* zone, bool spectra, bool both, real* lo, real* hi) {
  FiniteExtremes extremes;
  for (cZqData* block = zone->FirstChild(); block; block = block->NextSibling()) {
    // With spectra set, the extremes come from each block's linked result instead of the block
    // itself. A block that has not been transformed has none and is skipped.
    cZqData* node = spectra ? block->LinkedResult() : block;
    if (!node) continue;
    for (u64 r = 1; r <= (both ? 2u : 1u); ++r) {
      if (r >= node->Rows()) continue;
      extremes.Widen(node->GetRowStatistic(r, ROW_STAT_MINIMUM));
      extremes.Widen(node->GetRowStatistic(r, ROW_STAT_MAXIMUM));
    }
  }
  // lo and hi stay untouched on failure. The recipes pass y_min and y_max here and hand the result
  // to RangeY, which then falls back to the values of the curves.
  if (!extremes.any) return false;
  *lo = extremes.low;
  *hi = extremes.high;
  return true;
}

}  // namespace

bool cZqDataPlot::XLog() const {
  // Only the scale bits are compared, so tick and orientation flags don't matter. Construct sets
  // the axis flags before it calls BuildCurves; the recipes depend on that order when they choose
  // between plain and logarithmic values.
  return axes && axes->x_axis && (axes->x_axis->flags & ZQ_AXIS_SCALE_MASK) == ZQ_AXIS_LOG;
}

bool cZqDataPlot::YLog() const {
  return axes && axes->y_axis && (axes->y_axis->flags & ZQ_AXIS_SCALE_MASK) == ZQ_AXIS_LOG;
}

void cZqDataPlot::LimitsFromAbscissa() {
  if (curves) curves->GetAbscissaRange(&x_min, &x_max);
}

void cZqDataPlot::LimitsFromValues() {
  if (curves) curves->GetValueRange(&y_min, &y_max);
}

void cZqDataPlot::RangeFromCurves() {
  LimitsFromAbscissa();
  mode |= ZQ_PLOT_MODE_AUTO_X;
  AutoRangeX(nullptr);
  RangeY(false);
}

// Callers write the RowExtremes call as the argument, so y_min and y_max are already filled when
// the body starts. A false argument means they hold nothing useful and are read from the curves
// instead.
void cZqDataPlot::RangeY(bool have_limits) {
  if (!have_limits) LimitsFromValues();
  mode |= ZQ_PLOT_MODE_AUTO_Y;
  AutoRangeY(nullptr);
}

// The overlay bit is tested first and wins over the multi-row bit. With neither bit, or with an
// overlay type that has no recipe, the plot stays without curves and the status is still ZQ_OK.
StatusCode cZqDataPlot::BuildCurves(cZqData* node) {
  if (!node) return ZQ_MISSING_INPUT;
  if (!curves) return ZQ_NO_MEMORY;
  curves->row_count = 1;
  StatusCode status = ZQ_OK;
  if (mode & ZQ_PLOT_MODE_OVERLAY) {
    switch (plot_type) {
      case ZQ_PLOT_TYPE_RELAXATION:
        status = BuildRelaxation(node);
        break;
      case ZQ_PLOT_TYPE_SIGNAL:
        status = BuildSignal(node);
        break;
      case ZQ_PLOT_TYPE_SPECTRUM:
        status = BuildSpectrum(node);
        break;
      case ZQ_PLOT_TYPE_DISTRIBUTION:
        status = BuildDistribution(node);
        break;
      case ZQ_PLOT_TYPE_FIELD_PROFILE:
      case ZQ_PLOT_TYPE_TEMPERATURE_PROFILE:
        status = BuildProfile(node);
        break;
      case ZQ_PLOT_TYPE_APODIZATION:
        status = BuildApodization(node);
        break;
      case ZQ_PLOT_TYPE_QUANTITIES:
        status = BuildQuantities(node);
        break;
      default:
        break;
    }
  } else if (mode & ZQ_PLOT_MODE_MULTI_ROW) {
    status = BuildAllBlocks(node);
  }
  // This fallback is why each recipe adds its abscissa before any other curve: the first curve
  // becomes the abscissa unless the recipe has named one. It also runs after a failed recipe.
  if (curves && !curves->abscissa) curves->abscissa = curves->first;
  return status;
}

// Adds no abscissa; the caller must have added one first. Only a missing block is an error: a
// missing channel row, or a magnitude or power curve that could not be made, just leaves that
// curve out. block_index is also stored as the curves' row.
StatusCode cZqDataPlot::AddChannelCurves(cZqData* zone, u64 block_index) {
  cZqData* block = zone ? zone->GetChild(block_index) : nullptr;
  if (!block) return ZQ_MISSING_INPUT;
  const u64 n = block->Points();
  const real* re = ReadRow(block, 1);
  const real* im = ReadRow(block, 2);
  AddBorrowed(curves, re, n, block_index, "real", kRed, kBorrowedLinesSymbols);
  AddBorrowed(curves, im, n, block_index, "imag", kGreen, kBorrowedLinesSymbols);
  AddMagnitudeCurves(curves, mode, re, im, n, block_index);
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildRelaxation(cZqData* node) {
  const u64 n = node->Points();
  // The abscissa is copied, not borrowed, because a logarithmic axis has its values replaced by
  // their logarithms in place.
  real* tau = CopyOfRow(node, 0);
  if (tau && XLog()) Log10InPlace(tau, n);
  if (!AddOwned(curves, tau, n, 1, "tau", kBlack, kOwnedHidden)) return ZQ_MISSING_INPUT;
  const real* data = ReadRow(node, 1);
  cGwArr* data_curve = AddBorrowed(curves, data, n, 1, "data", kRed, kBorrowedSymbols);
  if (!data_curve) return ZQ_MISSING_INPUT;
  data_curve->symbol_kind = 1;
  data_curve->symbol_size = 3;
  // Row 2 may hold a fit when the node has no imaginary channel, so its kind is checked as well as
  // its presence.
  if ((mode & ZQ_PLOT_MODE_IMAGINARY_CURVE) && node->Rows() > 2 && node->KindOfRow(2) != ROW_FIT) {
    if (cGwArr* imag =
            AddBorrowed(curves, ReadRow(node, 2), n, 1, "imag", kGreen, kBorrowedSymbols)) {
      imag->symbol_kind = 3;
      imag->symbol_size = 6;
    }
  }
  u64 fit_row = 0;
  // Row 0 is the abscissa and the search starts at 1, so 0 can stand for "no fit". The first fit
  // row found ends the loop.
  for (u64 r = 1; r < node->Rows() && fit_row == 0; ++r)
    if (node->KindOfRow(r) == ROW_FIT) fit_row = r;
  if (fit_row != 0) {
    // The components and the offset of the node's last fit, read by the description of its
    // result values: a fit that keeps no components draws none, nor any of an earlier fit.
    const cZqData* result = node->LinkedResult();
    const real* results = node->Results();
    const ResultRun count = node->FindResultRun(ZQ_SLOT_COUNT);
    const ResultRun offset_slot = node->FindResultRun(ZQ_SLOT_OFFSET);
    if ((mode & ZQ_PLOT_MODE_COMPONENTS) &&
        (node->ResultSlots().flags & ZQ_RESULTS_ZONE_COMPONENTS) && count.count &&
        IsNumber(results[count.first]) && result && result->Rows() >= 2) {
      const u64 c = node->ResultComponents(result->Points());
      const real o = offset_slot.count && IsNumber(results[offset_slot.first])
                         ? results[offset_slot.first]
                         : 0.0;
      const real* rates = ReadRow(result, 0);
      const real* amplitudes = ReadRow(result, 1);
      // The times are read from the node again because the tau curve may already hold logarithms,
      // which the exponential below must not be given.
      const real* t = ReadRow(node, 0);
      for (u64 j = 0; j < c && t; ++j) {
        u32 status = 0;
        real* comp = RArrNew(&status, n);
        if (!comp) continue;
        // One exponential decay raised by the common offset. With amplitude 2, rate 10, offset 0.5
        // and t = 0.1 the value is 2 * exp(-1) + 0.5, about 1.24. A component whose array can't be
        // allocated is skipped and the others are still drawn.
        for (u64 i = 0; i < n; ++i) comp[i] = amplitudes[j] * rExp(-rates[j] * t[i]) + o;
        AddOwned(curves, comp, n, 1, "comp", kGrey, kOwnedLines);
      }
      u32 status = 0;
      // The offset is drawn as a flat line with the same name and style as the components. When
      // the fit stored no usable offset, the line lies at 0.
      if (real* offset = RArrNew(&status, n)) {
        RArrFill(n, offset, o);
        AddOwned(curves, offset, n, 1, "comp", kGrey, kOwnedLines);
      }
    }
    const real* fit = ReadRow(node, fit_row);
    AddBorrowed(curves, fit, n, 1, "fit", kBlue, kBorrowedLines);
    real* delta = Difference(data, fit, n);
    if (!delta) return ZQ_NO_MEMORY;
    if (!AddOwned(curves, delta, n, 1, "delta", kMagenta, kOwnedLines)) return ZQ_INTERNAL_ERROR;
  }
  RangeFromCurves();
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildSignal(cZqData* zone) {
  const u64 b = block_number;
  cZqData* block = zone->GetChild(b);
  if (!block) return ZQ_MISSING_INPUT;
  const u64 n = block->Points();
  if (!AddBorrowed(curves, ReadRow(block, 0), n, b, "time", kBlack, kBorrowedHidden)) {
    return ZQ_INTERNAL_ERROR;
  }
  AddChannelCurves(zone, b);
  u64 k = 0;
  for (u64 r = 1; r < block->Rows(); ++r) {
    if (block->KindOfRow(r) != ROW_FIT) continue;
    const real* fit = ReadRow(block, r);
    if (!AddBorrowed(curves, fit, n, b, "fit", kBlue, kBorrowedLines)) return ZQ_INTERNAL_ERROR;
    // The first fit row is compared with the real channel, the second with the imaginary one.
    if (const real* channel = k + 1 < block->Rows() ? ReadRow(block, k + 1) : nullptr) {
      // k counts the fit rows met so far, so channel row k + 1 belongs to this fit. With fits in
      // rows 3 and 4, row 3 is subtracted from row 1 (k = 0) and row 4 from row 2 (k = 1).
      real* delta = Difference(channel, fit, n);
      if (!delta) return ZQ_NO_MEMORY;
      if (!AddOwned(curves, delta, n, b, "delta", k == 0 ? kMagenta : kLightGreen, kOwnedLines)) {
        return ZQ_INTERNAL_ERROR;
      }
    }
    ++k;
  }
  LimitsFromAbscissa();
  mode |= ZQ_PLOT_MODE_AUTO_X;
  x_margin = 0.005;
  AutoRangeX(nullptr);
  // With the all-blocks option the limits come from the channel rows of every block in the zone,
  // not just the one shown. Otherwise, or when no row has a finite extreme, they come from the
  // curves of this plot.
  RangeY(
      (range_options & ZQ_PLOT_RANGE_ALL_BLOCKS) &&
      RowExtremes(zone, false, (range_options & ZQ_PLOT_RANGE_BOTH_CHANNELS) != 0, &y_min, &y_max));
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildSpectrum(cZqData* zone) {
  const u64 b = block_number;
  cZqData* block = zone->GetChild(b);
  cZqData* spectrum = block ? block->LinkedResult() : nullptr;
  if (!spectrum) return ZQ_MISSING_INPUT;
  const u64 n = spectrum->Points();
  if (!AddBorrowed(curves, ReadRow(spectrum, 0), n, b, "ppm", kBlack, kBorrowedHidden)) {
    return ZQ_INTERNAL_ERROR;
  }
  const real* re = ReadRow(spectrum, 1);
  const real* im = ReadRow(spectrum, 2);
  // Both channels are required here, unlike in BuildSignal, where a missing channel is left out
  // silently.
  if (!AddBorrowed(curves, re, n, b, "real", kRed, kBorrowedLinesSymbols) ||
      !AddBorrowed(curves, im, n, b, "imag", kGreen, kBorrowedLinesSymbols)) {
    return ZQ_INTERNAL_ERROR;
  }
  const StatusCode status = AddMagnitudeCurves(curves, mode, re, im, n, b);
  if (status != ZQ_OK) return status;
  LimitsFromAbscissa();
  mode |= ZQ_PLOT_MODE_AUTO_X;
  x_includes_zero = 0;
  AutoRangeX(nullptr);
  RangeY(
      (range_options & ZQ_PLOT_RANGE_ALL_BLOCKS) &&
      RowExtremes(zone, true, (range_options & ZQ_PLOT_RANGE_BOTH_CHANNELS) != 0, &y_min, &y_max));
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildDistribution(cZqData* node) {
  const u64 n = node->Points();
  const real* rates = ReadRow(node, 0);
  const real* amplitudes = ReadRow(node, 1);
  if (n == 0 || !rates || !amplitudes) return ZQ_MISSING_INPUT;
  // Splits the rows: points 0 to m - 1 are discrete components, and points m to n - 1 belong to
  // the continuous distribution.
  const u64 m = node->StoredComponentCount(n);

  // The discrete components as a histogram of their time constants; components whose rate is
  // not finite and above 0 have no time constant and are left out.
  bool histogram = false;
  real c = 0.0;  // the histogram's largest scaled amplitude; 0 when there is none
  FiniteExtremes rate_range;
  u64 kept = 0;
  real sum = 0.0;
  real largest = 0.0;
  for (u64 i = 0; i < m; ++i) {
    if (!IsNumber(rates[i]) || !(rates[i] > 0.0)) continue;
    rate_range.Widen(rates[i]);
    ++kept;
    sum += amplitudes[i];
    largest = std::max(largest, std::fabs(amplitudes[i]));
  }
  if (kept > 0) {
    // A time constant is the inverse of a rate, so the highest rate gives the lower end of the
    // grid and the lowest rate the upper end.
    real a = 1.0 / rate_range.high;
    real b = 1.0 / rate_range.low;
    // Widens the grid on both sides so that the components don't sit at its edges. Rates 1 and 100
    // give times 0.01 to 1 and f = 10, so the grid runs from 0.001 to 10. A single component has
    // no spread of its own and gets a factor of 3 each way.
    const real f = kept > 1 ? std::sqrt(b / a) : 3.0;
    a /= f;
    b *= f;
    u32 status = 0;
    real* grid = NewRArrGrid(&status, GRID_LOGARITHMIC, a, b, kHistogramBins);
    real* bins = RArrNew0(&status, kHistogramBins);
    if (!grid || !bins) {
      MemKill(reinterpret_cast<void**>(&grid));
      MemKill(reinterpret_cast<void**>(&bins));
      return ZQ_NO_MEMORY;
    }
    for (u64 i = 0; i < m; ++i) {
      if (!IsNumber(rates[i]) || !(rates[i] > 0.0)) continue;
      // Components that fall into the same bin add up. An index outside the bins is dropped
      // instead of being written past the array.
      const u64 bin = RArrGridIndex(1.0 / rates[i], GRID_LOGARITHMIC, kHistogramBins, a, b);
      if (bin < kHistogramBins) bins[bin] += amplitudes[i];
    }
    // Scaled to sum to 100; a zero or undefined sum is left unscaled.
    const real s = sum != 0.0 && IsNumber(100.0 / sum) ? 100.0 / sum : 1.0;
    RArrIpMulConst(kHistogramBins, bins, s);
    // Amplitudes 1 and 3 give s = 25, bins of 25 and 75, and c = 75. A negative sum makes s
    // negative and turns the bins over, hence the absolute value. c follows the largest single
    // component, so a bin shared by several can rise above it.
    c = std::fabs(s) * largest;
    if (XLog()) Log10InPlace(grid, kHistogramBins);
    if (!AddOwned(curves, grid, kHistogramBins, 1, "time", kBlack, kOwnedLinesSymbols)) {
      // AddOwned has already freed the grid when it fails, so only the bins, not yet handed to a
      // curve, are freed here.
      MemKill(reinterpret_cast<void**>(&bins));
      return ZQ_INTERNAL_ERROR;
    }
    if (!AddOwned(curves, bins, kHistogramBins, 1, "dilt", kRed, kOwnedLines)) {
      return ZQ_INTERNAL_ERROR;
    }
    histogram = true;
  }

  // The continuous part: a second curve set of time constants and amplitudes.
  if (n > m) {
    const u64 count = n - m;
    u32 status = 0;
    real* times = RArrNew(&status, count);
    // A copy, because the scaling and the change of sign below work in place and must not reach
    // the node's row.
    real* values = RArrNewCopy(&status, count, amplitudes + m);
    second_curves = new (std::nothrow) cGwData();
    if (!times || !values || !second_curves) {
      MemKill(reinterpret_cast<void**>(&times));
      MemKill(reinterpret_cast<void**>(&values));
      return ZQ_NO_MEMORY;
    }
    for (u64 j = 0; j < count; ++j) {
      const real k = rates[m + j];
      // A rate of 0 has no finite time constant. NaN keeps the point's place, so times and values
      // stay the same length.
      times[j] = k != 0.0 ? 1.0 / k : ___NAN;
    }
    if (XLog()) Log10InPlace(times, count);
    AddChild(second_curves);
    second_curves->row_count = 1;
    second_curves->plot = this;
    AddChild(axes);
    if (!AddOwned(second_curves, times, count, 1, "time", kBlack, kOwnedLinesSymbols)) {
      MemKill(reinterpret_cast<void**>(&values));
      return ZQ_INTERNAL_ERROR;
    }
    // Scaled to the histogram's height when there is one, and shown positive.
    const real peak = RArrAbsMax(count, values, nullptr);
    // Brings the continuous curve's peak to the height of c: with c = 75 and a peak of 0.5 every
    // value is multiplied by 150. A peak of 0 or NaN leaves the values as they are.
    if (histogram && IsNumber(peak) && peak != 0.0) RArrIpMulConst(count, values, c / peak);
    if (RArrSum(count, values, 0) < 0.0) RArrIpInvertSign(count, values);
    if (!AddOwned(second_curves, values, count, 1, "cilt", kBlack, kOwnedSymbolsLines)) {
      return ZQ_INTERNAL_ERROR;
    }
    second_curves->abscissa = second_curves->first;
  }

  // Without a histogram the limits start at 0, and the min and max below then keep 0 inside both
  // ranges: times from 0.01 to 2 give 0 to 2. With a histogram they start from its own limits.
  x_min = x_max = y_min = y_max = 0.0;
  if (histogram) {
    LimitsFromAbscissa();
    LimitsFromValues();
  }
  if (second_curves) {
    real lo = 0.0, hi = 0.0;
    second_curves->GetAbscissaRange(&lo, &hi);
    x_min = std::min(x_min, lo);
    x_max = std::max(x_max, hi);
    second_curves->GetValueRange(&lo, &hi);
    y_min = std::min(y_min, lo);
    y_max = std::max(y_max, hi);
  }
  mode |= ZQ_PLOT_MODE_AUTO_X;
  x_includes_zero = 1;
  AutoRangeX(nullptr);
  mode |= ZQ_PLOT_MODE_AUTO_Y;
  AutoRangeY(nullptr);
  // With no histogram the main set is empty, so the sets change places and code that reads curves,
  // such as OwnAbscissa, finds the continuous part. Its abscissa was set above, so BuildCurves
  // leaves it alone.
  if (!histogram && second_curves) {
    cGwData* t = curves;
    curves = second_curves;
    second_curves = t;
  }
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildProfile(cZqData* node) {
  const u64 n = node->Points();
  if (n == 0) return ZQ_MISSING_INPUT;
  real* x = CopyOfRow(node, 0);
  if (x && plot_type == ZQ_PLOT_TYPE_TEMPERATURE_PROFILE) {
    // The inverse scale must be applied before any logarithm. A value of 250 becomes 4 and one of
    // 500 becomes 2, so the order of the points along the axis is reversed.
    for (u64 i = 0; i < n; ++i) x[i] = 1000.0 / x[i];
  }
  if (x && XLog()) Log10InPlace(x, n);
  if (!AddOwned(curves, x, n, 1, "x", kBlack, kOwnedHidden)) return ZQ_MISSING_INPUT;
  const bool y_log = YLog();
  // Components get a pass of their own so that they come before the rate and fit curves in the
  // set, whatever their order in the node.
  for (u64 r = 1; r < node->Rows(); ++r) {
    if (node->KindOfRow(r) != ROW_COMPONENT) continue;
    real* copy = CopyOfRow(node, r);
    if (copy && y_log) Log10InPlace(copy, n);
    if (!AddOwned(curves, copy, n, 1, "comp", kGrey, kOwnedLines)) return ZQ_MISSING_INPUT;
  }
  for (u64 r = 1; r < node->Rows(); ++r) {
    const u32 kind = node->KindOfRow(r);
    if (kind == ROW_COMPONENT) continue;
    real* copy = CopyOfRow(node, r);
    if (copy && y_log) Log10InPlace(copy, n);
    if (kind == ROW_FIT) {
      cGwArr* fit = AddOwned(curves, copy, n, 1, "fit", kBlue, kOwnedLines);
      if (!fit) return ZQ_MISSING_INPUT;
      // On a logarithmic axis fit->values already holds logarithms while row 1 is plain, so their
      // difference would mean nothing; the residual is left out.
      if (!y_log) {
        // Reads the fit through its curve because the copy now belongs to AddOwned. A null
        // difference needs no test of its own, since AddOwned returns null for it.
        real* delta = Difference(ReadRow(node, 1), fit->values, n);
        if (!AddOwned(curves, delta, n, 1, "delta", kMagenta, kOwnedLines)) {
          return ZQ_INTERNAL_ERROR;
        }
      }
    } else if (!AddOwned(curves, copy, n, 1, "rate", kRed, kOwnedSymbols)) {
      return ZQ_MISSING_INPUT;
    }
  }
  RangeFromCurves();
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildApodization(cZqData* zone) {
  const u64 b = block_number;
  cZqData* block = zone->GetChild(b);
  if (!block) return ZQ_MISSING_INPUT;
  const u64 n = block->Points();
  if (!AddBorrowed(curves, ReadRow(block, 0), n, 1, "time", kBlack, kBorrowedLinesSymbols)) {
    return ZQ_INTERNAL_ERROR;
  }
  const cZqData* first = zone->FirstChild();
  // The reference is the linked result of the zone's first block, whichever block is shown. It is
  // optional, but once present its row 1 must be readable. It is added with its own point count,
  // which may differ from n.
  if (const cZqData* reference = first ? first->LinkedResult() : nullptr) {
    if (!AddBorrowed(curves, ReadRow(reference, 1), reference->Points(), 0, "refreal", kGrey,
                     kBorrowedLinesSymbols)) {
      return ZQ_INTERNAL_ERROR;
    }
  }
  if (!AddBorrowed(curves, ReadRow(block, 1), n, b, "real", kRed, kBorrowedLinesSymbols) ||
      !AddBorrowed(curves, ReadRow(block, 2), n, b, "imag", kGreen, kBorrowedLinesSymbols)) {
    return ZQ_INTERNAL_ERROR;
  }
  LimitsFromAbscissa();
  mode |= ZQ_PLOT_MODE_AUTO_X;
  x_margin = 5e-05;
  AutoRangeX(nullptr);
  // Only row 1 of the blocks counts towards the common range here; the both-channels option is not
  // consulted.
  RangeY((range_options & ZQ_PLOT_RANGE_ALL_BLOCKS) &&
         RowExtremes(zone, false, false, &y_min, &y_max));
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildQuantities(cZqData* node) {
  const u64 n = node->Points();
  if (n == 0) return ZQ_MISSING_INPUT;
  real* tau = nullptr;
  u64 count = 0;
  if (node->GetRowAsRArr(&tau, &count, 0, 1.0) != ZQ_OK || !tau) return ZQ_NO_MEMORY;
  if (XLog()) {
    for (u64 i = 0; i < count; ++i) tau[i] = rLog10(tau[i]);
  }
  cGwArr* abscissa = AddOwned(curves, tau, count, 1, "tau", kBlack, kOwnedHidden);
  if (!abscissa || !AddBorrowed(curves, ReadRow(node, 2), n, 1, "qtot", kGrey, kBorrowedLines) ||
      !AddBorrowed(curves, ReadRow(node, 1), n, 1, "qr", kRed, kBorrowedLines)) {
    return ZQ_MISSING_INPUT;
  }
  mode |= ZQ_PLOT_MODE_AUTO_X | ZQ_PLOT_MODE_AUTO_Y;
  LimitsFromAbscissa();
  x_includes_zero = 0;
  // Half of one point's share of the axis: 50 points give a margin of 0.01. It is set before
  // AutoRangeX, after the limits are known.
  x_margin = 1.0 / (2.0 * static_cast<real>(abscissa->count));
  AutoRangeX(nullptr);
  LimitsFromValues();
  AutoRangeY(nullptr);
  return ZQ_OK;
}

StatusCode cZqDataPlot::BuildAllBlocks(cZqData* zone) {
  // The block count is stored before the type is checked, so the other multi-row types succeed
  // with a row count and no curves.
  curves->row_count = zone->GetChildCount();
  if (plot_type != ZQ_PLOT_TYPE_ALL_BLOCKS) return ZQ_OK;
  cZqData* first = zone->FirstChild();
  if (!first) return ZQ_MISSING_INPUT;
  // The first block's abscissa serves all blocks; the abscissas of the others are never read.
  if (!AddBorrowed(curves, ReadRow(first, 0), first->Points(), 0, "time", kBlack,
                   kBorrowedLinesSymbols)) {
    return ZQ_INTERNAL_ERROR;
  }
  for (u64 g = 0; g < curves->row_count; ++g) AddChannelCurves(zone, g);
  if (first->Points() > kSymbolPointLimit) {
    for (cGwArr* curve = curves->first; curve; curve = curve->next) curve->flags |= kCurveNoSymbols;
  }
  LimitsFromAbscissa();
  LimitsFromValues();
  if (mode & ZQ_PLOT_MODE_STACKED) {
    u64 g = curves->row_count;
    // With a row limit, the number of rows that uqDistributeMinN reports as used replaces the
    // block count in the height calculation below.
    if (mode & ZQ_PLOT_MODE_ROW_LIMIT) {
      u64 used = 0, span = 0;
      uqDistributeMinN(curves->row_count, stacked_row_limit, &used, &span);
      g = used;
    }
    // g is unsigned, so at 0 the divisor 2 * g - 1 below would wrap round to a huge number.
    if (g == 0) g = 1;
    AutoRangeX(nullptr);
    y_max = y_max * static_cast<real>(g / 2);
    // Uses the y_max already raised by the line above, so the two lines can't be swapped. With 4
    // rows and a largest value of 10, y_max becomes 20 and y_min becomes -20 / 7, about -2.86.
    y_min = -y_max / static_cast<real>(2 * g - 1);
    AutoRangeY(nullptr);
  } else if (mode & ZQ_PLOT_MODE_CONCATENATED) {
    real lo = 0.0, hi = 1.0;
    curves->GetAbscissaRange(&lo, &hi);
    x_min = 0.0;
    // The blocks lie end to end, each as long as the abscissa's upper end: 4 blocks that end at
    // 0.5 give an axis from 0 to 2.
    x_max = static_cast<real>(curves->row_count) * hi;
    AutoRangeX(nullptr);
    mode |= ZQ_PLOT_MODE_AUTO_Y;
    AutoRangeY(nullptr);
  } else {
    AutoRangeX(nullptr);
    AutoRangeY(nullptr);
  }
  return ZQ_OK;
}

bool cZqDataPlot::OwnAbscissa() {
  cGwArr* abscissa = curves ? (curves->abscissa ? curves->abscissa : curves->first) : nullptr;
  if (!abscissa || !abscissa->values) return false;
  if (abscissa->OwnsValues()) return true;
  u32 status = 0;
  // The copy is made before the curve is touched, so a failed allocation leaves it borrowing the
  // node's row as before.
  real* copy = RArrNewCopy(&status, abscissa->count, abscissa->values);
  if (!copy) return false;
  abscissa->values = copy;
  // The ownership bits must change together with the pointer, because the curve now holds an array
  // of its own and no longer a row of the node. The other style bits are kept.
  abscissa->flags = (abscissa->flags & ~kCurveBorrowed) | kCurveOwnsValues;
  return true;
}

}  // namespace quor
