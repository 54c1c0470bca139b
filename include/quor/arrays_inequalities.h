// Classical inequalities between sums over one or two real arrays, answered as their slack: the
// larger side minus the smaller, zero or positive where the inequality holds. A missing array or
// n = 0 gives the undefined real.
#ifndef QUOR_ARRAYS_INEQUALITIES_H
#define QUOR_ARRAYS_INEQUALITIES_H

#include "quor/types.h"

QUOR_BEGIN_C
// (sum a^k)(sum b^k) - (sum a b)^k; the Abs forms put sum |a b| (AbsSorted: both taken in order
// of magnitude) in the last term. k = 2 is the Cauchy-Schwarz inequality.
QUOR_API real RArrIneqCauchy(u64 n, const real* a, const real* b, i32 k);
QUOR_API real RArrIneqAbsCauchy(u64 n, const real* a, const real* b, i32 k);
QUOR_API real RArrIneqAbsSortedCauchy(u64 n, const real* a, const real* b, i32 k);
// Chebyshev's sum inequality: n sum a'b' - (sum a)(sum b), a' and b' each sorted ascending (the
// Abs form by magnitude, with |a| and |b| in the sums); the sums run from the end.
QUOR_API real RArrIneqChebyshev(u64 n, const real* a, const real* b);
QUOR_API real RArrIneqAbsChebyshev(u64 n, const real* a, const real* b);
// Hoelder: |a|_p |b|_q - sum |a b| with 1/p + 1/q = 1 (AbsSorted: the products taken in order
// of magnitude); p <= 1 gives the undefined real.
QUOR_API real RArrIneqAbsHoelder(u64 n, const real* a, const real* b, real p);
QUOR_API real RArrIneqAbsSortedHoelder(u64 n, const real* a, const real* b, real p);
// Minkowski: |a|_p + |b|_p - | |a| + |b| |_p; p = 0 gives the undefined real.
QUOR_API real RArrIneqAbsMinkowski(u64 n, const real* a, const real* b, real p);
// sum |x| - |sum x|, and |sum x| / sum |x| (at most 1), both sums from the end.
QUOR_API real RArrIneqTriangle(u64 n, const real* x);
QUOR_API real RArrIneqRatioTriangle(u64 n, const real* x);
QUOR_END_C

#endif
