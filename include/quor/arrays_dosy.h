// The Bayesian DOSY transform: a series of spectra recorded at increasing gradient strength
// becomes a map over spectral points and trial diffusion coefficients.
#ifndef QUOR_ARRAYS_DOSY_H
#define QUOR_ARRAYS_DOSY_H

#include "quor/types.h"

QUOR_BEGIN_C
// series: nrows spectra of npts points, point p of spectrum r at r npts + p; g: the gradient
// variable of each spectrum; D: nD trial coefficients; map (npts x nD, filled): the value for
// point p and coefficient d at d npts + p.
//
// For each coefficient and point, the least-squares amplitude A of one decay e_r = exp(-D g_r)
// through the point's values y_r gives the misfit R = sum (A e_r - y_r)^2 (A = 0 where every
// decay underflows). Per point, with F = 1 / (R_max - R_min) (1 when they are equal), the value
// is y_0 exp(1000 sharpness F (R_min - R)): y_0 at the best coefficient, 0 where the exponent is
// below -5 and where y_0 <= 0. axis_mode 1 takes g as evenly spaced, 2 its square root as
// evenly spaced (the decays then follow by products from the first and last g), any other value
// g as given. Each decay is computed once per coefficient. ZQ_MISSING_INPUT for a missing series,
// g or D, ZQ_MISSING_OUTPUT_BUFFER for a missing map, ZQ_NO_MEMORY; a zero count does nothing.
QUOR_API StatusCode RArrBayesianDosyTransform(u64 npts, u64 nrows, const real* series,
                                              i32 axis_mode, const real* g, u64 nD, real* map,
                                              const real* D, real sharpness);
QUOR_END_C

#endif
