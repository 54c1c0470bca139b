// Library-internal helpers of the complex array family.
#ifndef QUOR_MATH_COMPLEX_COMPLEX_ARRAYS_H
#define QUOR_MATH_COMPLEX_COMPLEX_ARRAYS_H

#include "quor/types.h"

namespace quor {

// The plane rotation that zeroes b against a: on return a holds r, b holds the value z from
// which c and s can be rebuilt (s when |s| < |c| or c = 0, else 1/c), c and s the rotation.
// scale = |a| + |b|; scale 0 gives c = 1, s = 0, r = 0, z = 0; otherwise
// r = scale sqrt((a/scale)^2 + (b/scale)^2), with the sign of the larger-magnitude input.
void rRotg(real& a, real& b, real& c, real& s);

}  // namespace quor

#endif
