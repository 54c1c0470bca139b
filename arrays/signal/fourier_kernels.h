// The kernel of SArrFT: the unitary Fourier transform of split complex values with its centring,
// for the library's own callers and its tests.
#ifndef QUOR_ARRAYS_SIGNAL_FOURIER_KERNELS_H
#define QUOR_ARRAYS_SIGNAL_FOURIER_KERNELS_H

#include "arrays/linear_algebra/vector_isa.h"
#include "quor/types.h"

namespace quor {

// In place on n = 2^k values (re[j], im[j]): forward, X_k = n^-1/2 sum_j x_j e^{+2 pi i j k / n}
// stored at position (k + n/2) mod n; inverse, the values so stored taken back to the x_j.
// False, nothing changed, when the twiddle table of size n cannot be allocated. isa only
// chooses the instructions: every choice gives the same bits.
bool CentredUnitaryFourier(u64 n, real* re, real* im, bool inverse,
                           VectorIsa isa = ProcessorVectorIsa());

}  // namespace quor

#endif
