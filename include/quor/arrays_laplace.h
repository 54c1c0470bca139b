// The discrete Laplace transform of a distribution of decay rates, y(t_i) = sum_j a_j
// exp(-r_j t_i): evaluating it, inverting it on a grid of rates by a truncated singular value
// decomposition, and building its kernel. Times and rates are in reciprocal units (s and 1/s).
// Exponentials are rExp's: a product r t below -___LnMaxReal gives the undefined real.
#ifndef QUOR_ARRAYS_LAPLACE_H
#define QUOR_ARRAYS_LAPLACE_H

#include "quor/types.h"

QUOR_BEGIN_C
// y[i] = offset + sum over j < m of a[j] exp(-r[j] t[i]) (summed in the order of j), for i < n.
// n = 0 does nothing; ZQ_MISSING_ARGUMENTS for a missing t, a or r, ZQ_MISSING_OUTPUT_BUFFER for
// a missing y.
QUOR_API StatusCode RArrLaplaceDecay(u64 n, real* y, const real* t, u32 m, const real* a,
                                     const real* r, real offset);
// The amplitudes a (m values) on the rates r that fit y (n values at the times t) best in the
// least-squares sense, every singular value of the kernel below threshold times the largest
// dropped (SolveLinearSystemBySVD). On success fit (n values, may be null) receives the fitted
// curve. ZQ_MISSING_ARGUMENTS for a missing t or r, ZQ_MISSING_INPUT for a missing y or n or m
// 0, ZQ_MISSING_OUTPUT_BUFFER for a missing a, ZQ_NO_MEMORY, ZQ_TOO_MANY_ITERATIONS.
QUOR_API StatusCode LaplaceInverseBySVD(const real* t, const real* y, u64 n, const real* r, u32 m,
                                        real* a, real threshold, real* fit);
// A new kernel of n times x m rates: exp(-t[i] r[j]) at index i m + j, with the grids written to
// t (n times from t_min to t_max) and r (m rates from r_min to r_max). The units digit of mode,
// when not 0, makes the time grid logarithmic, the tens digit (of mode mod 100) the rate grid;
// otherwise they are linear; one point is the lower bound. Null for a missing t or r, n or m 0,
// a lower bound above its upper bound, a logarithmic grid with a bound <= 0, or no memory.
// Released with MemKill.
QUOR_API real* NewLaplaceKernel(real* r, u32 m, real r_min, real r_max, real* t, u32 n, real t_min,
                                real t_max, u32 mode);
QUOR_END_C

#endif
