// Sample grids: n abscissae from min to max with linear, logarithmic, inverse or square
// spacing, by GridType.
#ifndef QUOR_ARRAYS_GRIDS_H
#define QUOR_ARRAYS_GRIDS_H

#include "quor/grid_types.h"  // GRID_LINEAR ... GRID_SQUARE
#include "quor/types.h"

QUOR_BEGIN_C
// A new array of n grid points (null with status ZQ_OK for n = 0, ZQ_NO_MEMORY when the heap
// refuses).
QUOR_API real* NewRArrGrid(u32* status, u64 type, real min, real max, u64 n);
// Fills n points. One point is min; a logarithmic or inverse grid with a bound <= 0 has no
// points and is filled with the undefined real.
QUOR_API void RArrGridFill(u64 type, real min, real max, u64 n, real* array);
// Point i of the grid; the undefined real for i >= n or a bound <= 0 of a logarithmic or
// inverse grid.
QUOR_API real RArrGridValue(u64 i, u64 type, u64 n, real min, real max);
// The index of the grid point nearest x, at most n - 1; all ones for a NaN or infinite x,
// min = max, n < 2 or a logarithmic or inverse grid with a bound <= 0.
QUOR_API u64 RArrGridIndex(real x, u64 type, u64 n, real min, real max);
// "Lin", "Log", "Inverse", "Square", or null for another type.
QUOR_API const char* RArrGridNameFromTypeA(u64 type);
// The type whose name begins the text (case-sensitive), 0 when none does.
QUOR_API u32 RArrGridTypeFromNameA(const char* text);
// GRID_LINEAR when the steps are equal, GRID_LOGARITHMIC when the ratios are, within the
// relative tolerance; else 0.
QUOR_API u32 RArrTestGridType(const real* x, u64 n, real tolerance);
QUOR_END_C

#endif
