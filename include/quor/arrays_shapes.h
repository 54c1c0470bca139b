// Shape descriptors of stick spectra: n sticks at positions x_i with amplitudes a_i >= 0, such
// as a distribution of relaxation rates. With A = sum a_i, the centroid mu = sum a_i x_i / A and
// d_i = x_i - mu, the moment set (each divided by A) is A1 = sum a_i |d_i|, M2 = sum a_i d_i^2
// (the variance, sigma = sqrt(M2)), S2 = sum a_i sign(d_i) d_i^2, M3 = sum a_i d_i^3,
// A3 = sum a_i |d_i|^3, M4 = sum a_i d_i^4 and S4 = sum a_i sign(d_i) d_i^4, where sign(d) is
// -1 for d < 0 and +1 otherwise.
//
// Mind the argument order: RArrShapeProps takes the amplitudes before the positions, the others
// the positions first. Missing input arrays (n > 0) give ZQ_MISSING_INPUT, missing output
// addresses ZQ_MISSING_OUTPUT_BUFFER. A ratio whose denominator is 0 (sticks all at one place)
// is the undefined real.
#ifndef QUOR_ARRAYS_SHAPES_H
#define QUOR_ARRAYS_SHAPES_H

#include "quor/types.h"

QUOR_BEGIN_C
// mu and the moment set; every output 0 first. n = 0 answers ZQ_OK with zeros; A <= 0 (or not a
// number) ZQ_ILLEGAL_DATA.
QUOR_API StatusCode RArrSticksM1toM4(u64 n, const real* x, const real* a, real* mu, real* A1,
                                     real* M2, real* S2, real* M3, real* A3, real* M4, real* S4);
// mu, A1/sigma, S2/M2, M3/(M2 sigma), A3/(M2 sigma), M4/M2^2 and S4/M2^2; returns sigma, or the
// undefined real when the moments fail (outputs then 0).
QUOR_API real RArrShapeSticksM1toM4(u64 n, const real* x, const real* a, real* mu, real* A1s,
                                    real* S2r, real* M3r, real* A3r, real* M4r, real* S4r);
// The same read from a histogram of the sticks, each broadened to a box of the given width:
// m bins (odd, about k (hi - lo) / width) from lo = min x - 3 width to hi = max x + 3 width,
// each stick adding its amplitude to the bins its box covers. Outputs: mu, the effective stick
// count (sum B)^2 / sum B^2 / k over the bin contents B, A1/sigma, sigma, S2/M2, M3/(M2 sigma),
// A3/(M2 sigma), M3/A3, M4/M2^2 and S4/M4; every output 0 first. n = 0 answers ZQ_OK with zeros;
// a negative amplitude or an empty histogram ZQ_ILLEGAL_DATA; a width that is not a positive
// number, k = 0 or positions that are not finite ZQ_ILLEGAL_ARGUMENT; ZQ_NO_MEMORY.
QUOR_API StatusCode RArrShapeProps(u64 n, const real* a, const real* x, real width, real* mu,
                                   real* count, real* A1s, real* sigma, real* S2r, real* M3r,
                                   real* A3r, real* M3A3, real* M4r, real* S4M4, u32 k);
// Chebyshev moments of the normalised deviations u_i = (x_i - mu) / (sqrt(2) sigma) with the
// weights w_i = a_i / A: C_0 = 1 / sum w_i^2 (the effective number of sticks), C_1 = mu,
// C_2 = sigma, C_k = sum w_i T_k(u_i) for 3 <= k <= K (K + 1 values); S_0 = sum w_i |u_i| and
// S_j = sum w_i sign(u_i) T_(2j+1)(u_i) for 2j + 1 <= K (floor((K - 1) / 2) + 1 values). K below
// 3 counts as 2. ZQ_MISSING_INPUT for n = 0; ZQ_DIVISION_BY_ZERO for A = 0 or sticks all at
// one position (sigma = 0), nothing written then.
QUOR_API StatusCode RArrShapesChebyshev(u64 n, const real* x, const real* a, i32 K, real* C,
                                        real* S);
QUOR_END_C

#endif
