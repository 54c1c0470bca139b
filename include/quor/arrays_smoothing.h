// Convolution of real arrays with a kernel, and the Gaussian and moving-average smoothers.
//
// The input is padded by repeating its ends: x_m = in_0 for m < 0 and in_(n-1) for m > n - 1.
// A kernel of k values is centred at h = floor((k - 1) / 2) and applied without reversal:
// out_i = sum over j = 0 ... k - 1 of kernel_j * x_(i - h + j), added with j ascending. In every
// operation in and out may be the same array. Widths are in samples; a negative width w (below
// each operation's threshold) stands for |w| * n samples.
//
// The Gaussian kernel of half width W (at half height) has the values exp(-ln 2 (j / W)^2) at
// distance j from its centre, out to h = floor(W sqrt(ln 100 / ln 2) + 0.5), divided by their
// sum. A width that leaves a kernel of one point writes nothing and answers ZQ_OK. A width that
// is not finite answers ZQ_ILLEGAL_ARGUMENT; a kernel too long to allocate ZQ_NO_MEMORY.
#ifndef QUOR_ARRAYS_SMOOTHING_H
#define QUOR_ARRAYS_SMOOTHING_H

#include "quor/types.h"

QUOR_BEGIN_C
// n = 0 or k = 0 does nothing; ZQ_MISSING_INPUT without in or kernel, ZQ_MISSING_OUTPUT_BUFFER
// without out, ZQ_NO_MEMORY when the window of k values cannot be allocated.
QUOR_API StatusCode RArrConvolute(u64 n, const real* in, real* out, u64 k, const real* kernel);
// W < -0.001 / n stands for -W * n; a W below 0.01 writes nothing.
QUOR_API StatusCode RArrGaussConvolution(u64 n, const real* in, real w, real* out);
// W above 0.001 is used as it is, W < -0.001 / n stands for -W * n; any other W writes nothing.
QUOR_API StatusCode RArrGaussSmooth(u64 n, const real* in, real* out, real w);
QUOR_API StatusCode RArrIpGaussSmooth(u64 n, real* a, real w);
// The moving average of k = floor(width + 0.5) samples (one more when that is even); a width
// that gives k < 2 writes nothing. A negative width stands for -width * n.
QUOR_API StatusCode RArrRectConvolution(u64 n, const real* in, real width, real* out);
QUOR_END_C

#endif
