// Sample grids: values, fills, nearest indices, names and the recognition of a sampled axis.
#include <cmath>

#include "quor/arrays.h"
#include "quor/arrays_grids.h"
#include "quor/number_read.h"
#include "quor/reals.h"
#include "runtime/core/array_storage.h"
#include "runtime/text/string_ops.h"

using quor::kNoIndex;

namespace {

// The grid in the coordinate where its points are equally spaced: point i lies at
// first + i * step, and Value maps a coordinate back to the abscissa.
struct GridAxis {
  u64 type;
  real first;
  real step;

  bool valid;

  static real Coordinate(u64 type, real x) {
    switch (type) {
      case GRID_LOGARITHMIC:
        return std::log(x);
      case GRID_INVERSE:
        return 1.0 / x;
      case GRID_SQUARE:
        return x * x;
      default:
        return x;
    }
  }

  real Value(real u) const {
    switch (type) {
      case GRID_LOGARITHMIC:
        return std::exp(u);
      case GRID_INVERSE:
        return 1.0 / u;
      case GRID_SQUARE:
        return std::sqrt(u);
      default:
        return u;
    }
  }

  // Logarithmic and inverse grids need positive bounds; n = 1 has a step of 0, so its one
  // point is min and not 0/0.
  GridAxis(u64 t, u64 n, real min, real max) : type(t), first(0), step(0), valid(true) {
    if ((type == GRID_LOGARITHMIC || type == GRID_INVERSE) && !(min > 0 && max > 0)) {
      valid = false;
      return;
    }
    first = Coordinate(type, min);
    if (n > 1) step = (Coordinate(type, max) - first) / static_cast<real>(n - 1);
  }
};

struct GridName {
  u32 type;
  const char* name;
};

// Searched in this order, so the first name that begins a text decides its type.
constexpr GridName kGridNames[] = {
    {GRID_LINEAR, "Lin"},      {GRID_LINEAR, "LIN"},
    {GRID_LINEAR, "lin"},      {GRID_LINEAR, "Regular"},
    {GRID_LOGARITHMIC, "Log"}, {GRID_LOGARITHMIC, "log"},
    {GRID_LOGARITHMIC, "LOG"}, {GRID_INVERSE, "Inverse"},
    {GRID_SQUARE, "Square"},   {0, ""},
};

// |ratio - 1| > t; a NaN ratio never fails.
bool Deviates(real ratio, real t) { return std::fabs(ratio - 1.0) > t; }

}  // namespace

extern "C" QUOR_API void RArrGridFill(u64 type, real min, real max, u64 n, real* array) {
  if (!array || n == 0) return;
  const GridAxis axis(type, n, min, max);
  if (!axis.valid) {
    RArrFill(n, array, ___NAN);
    return;
  }
  if (n == 1) {
    array[0] = min;
    return;
  }
  if (type == GRID_LOGARITHMIC || type == GRID_INVERSE || type == GRID_SQUARE) {
    for (u64 i = 0; i < n; ++i)
      array[i] = axis.Value(axis.first + static_cast<real>(i) * axis.step);
    return;
  }
  // The linear grid accumulates its step, as the stored grids of the readers do.
  array[0] = min;
  for (u64 i = 1; i < n; ++i) array[i] = array[i - 1] + axis.step;
}

extern "C" QUOR_API real* NewRArrGrid(u32* status, u64 type, real min, real max, u64 n) {
  real* grid = RArrNew(status, n);
  if (grid) RArrGridFill(type, min, max, n, grid);
  return grid;
}

extern "C" QUOR_API real RArrGridValue(u64 i, u64 type, u64 n, real min, real max) {
  if (i >= n) return ___NAN;
  const GridAxis axis(type, n, min, max);
  if (!axis.valid) return ___NAN;
  if (n == 1) return min;
  return axis.Value(axis.first + static_cast<real>(i) * axis.step);
}

extern "C" QUOR_API u64 RArrGridIndex(real x, u64 type, u64 n, real min, real max) {
  if (rIsNAN(x) || min == max || n < 2) return kNoIndex;
  const GridAxis axis(type, n, min, max);
  if (!axis.valid) return kNoIndex;
  const u64 index =
      uRealRoundToQword((GridAxis::Coordinate(type, x) - axis.first) / axis.step, nullptr);
  return index < n - 1 ? index : n - 1;
}

extern "C" QUOR_API const char* RArrGridNameFromTypeA(u64 type) {
  for (const GridName* row = kGridNames; row->type; ++row)
    if (row->type == type) return row->name;
  return nullptr;
}

extern "C" QUOR_API u32 RArrGridTypeFromNameA(const char* text) {
  if (!text) return 0;
  for (const GridName* row = kGridNames; row->type; ++row)
    if (quor::StartsWith(text, row->name, false)) return row->type;
  return 0;
}

extern "C" QUOR_API u32 RArrTestGridType(const real* x, u64 n, real tolerance) {
  if (!x || n <= 2) return 0;
  const real d = x[1] - x[0];
  if (d == 0) return 0;
  bool linear = true;
  for (u64 i = 2; i < n && linear; ++i) linear = !Deviates((x[i] - x[i - 1]) / d, tolerance);
  if (linear) return GRID_LINEAR;
  if (x[0] == 0) return 0;
  const real r = x[1] / x[0];
  for (u64 i = 2; i < n; ++i)
    if (Deviates(x[i] / x[i - 1] / r, tolerance)) return 0;
  return GRID_LOGARITHMIC;
}
