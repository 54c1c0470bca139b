// The undefined real, the infinities and the machine constants.
#ifndef QUOR_REALS_H
#define QUOR_REALS_H

#include "quor/types.h"

QUOR_BEGIN_C
// Quiet NaN 0x7FF8000000000000: the result of a real function that fails.
QUOR_API extern const real ___NAN;
QUOR_API extern const real ___PlsINF;
QUOR_API extern const real ___MnsINF;

QUOR_API extern const real ___MaxReal;
QUOR_API extern const real ___SqrtMaxReal;
QUOR_API extern const real ___Root3MaxReal;
QUOR_API extern const real ___Root4MaxReal;
QUOR_API extern const real ___Root5MaxReal;
QUOR_API extern const real ___LnMaxReal;
QUOR_API extern const real ___MinReal;
QUOR_API extern const real ___SqrtMinReal;
QUOR_API extern const real ___LnMinReal;
QUOR_API extern const real ___MinRegularReal;
QUOR_API extern const real ___EpsReal;
QUOR_API extern const real ___2EpsReal;
QUOR_API extern const real ___5EpsReal;
QUOR_API extern const real ___SqrtEpsReal;
QUOR_API extern const real ___Root3EpsReal;
QUOR_API extern const real ___Root4EpsReal;
QUOR_API extern const real ___Root5EpsReal;
QUOR_API extern const real ___LnEpsReal;

// True for every value whose exponent bits are all ones (NaN and both infinities).
QUOR_API bool rIsNAN(real x);
QUOR_API bool rIsPlsINF(real x);
QUOR_API bool rIsMnsINF(real x);
// A NaN that carries a status code in its low 32 bits, and the code read back.
QUOR_API real rSetERR(u32 code);
QUOR_API u32 rGetERR(real x);
QUOR_END_C

#endif
