// Real functions of one real argument, with an optional second argument that the caller passes
// on unchanged: what the root solvers (quor/special_solvers.h) search and the console tables
// (ConTabulateRFunction..., quor/console_arrays.h) tabulate.
#ifndef QUOR_REAL_FUNCTIONS_H
#define QUOR_REAL_FUNCTIONS_H

#include "quor/types.h"

typedef real (*RFunctionR)(real x);
typedef real (*RFunctionRD)(real x, u32 d);
typedef real (*RFunctionRQ)(real x, u64 q);
typedef real (*RFunctionRR)(real x, real r);

#endif
