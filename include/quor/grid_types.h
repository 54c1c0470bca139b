// The kinds of sample grid, shared by the grid functions (quor/arrays_grids.h) and the console's
// grid reader (CinRArrGrid, quor/console.h).
#ifndef QUOR_GRID_TYPES_H
#define QUOR_GRID_TYPES_H

#include "quor/types.h"

// Grid kinds; any other code is treated as linear where values are computed.
enum QUOR_U32_BASE {
  GRID_LINEAR = 1,
  GRID_LOGARITHMIC = 2,
  GRID_INVERSE = 3,
  GRID_SQUARE = 4,
};

#endif
