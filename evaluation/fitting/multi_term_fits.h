// The terms of MultiTermFunctionFit, for the fits that build on its shapes.
#ifndef QUOR_EVALUATION_FITTING_MULTI_TERM_FITS_H
#define QUOR_EVALUATION_FITTING_MULTI_TERM_FITS_H

#include "quor/types.h"

namespace quor {

// The value of one term of MultiTermFunctionFit's kind `kind` at x (A amplitude, R rate, e the
// first extra parameter): 1 exp(-Rx), 2 exp(-(Rx)^2), 3 exp((Rx)^2), 4 Lorentz, 5 x^R, 6 BPP,
// 7 stretched Lorentz 1/(1 + (Rx)^e), 8 Solomon of eta e; 0 for any other kind.
real MultiTermValue(u32 kind, real x, real A, real R, real e);

}  // namespace quor

#endif
