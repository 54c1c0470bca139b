// Small signal operations on real arrays: the ablative baseline, phase unwrapping, the
// autocorrelation and the mean m-th difference of a curve.
#ifndef QUOR_ARRAYS_BASELINE_H
#define QUOR_ARRAYS_BASELINE_H

#include "quor/types.h"

QUOR_BEGIN_C
// The ablative baseline of y: passes times, the curve is smoothed exponentially forwards and
// backwards (factor 1.2345 / width) and the lower of the two kept at every point. The baseline
// goes into baseline (may be null, or y itself) and is subtracted from y, unless baseline is y,
// which then ends as the baseline. No passes (or a negative count) leave the baseline equal to
// y. ZQ_MISSING_INPUT without y or for n = 0; ZQ_ILLEGAL_ARGUMENT for width 0; ZQ_NO_MEMORY.
QUOR_API StatusCode RArrAblativeBc(u64 n, real* y, real* baseline, u64 width, i64 passes);
// out = in with whole turns of 2 pi added or removed so that every step between neighbours lies
// within (-pi, pi); out may be in. A value that is not finite gives the undefined real, and the
// value after it starts afresh as the first one does. Nothing done for n = 0; else
// ZQ_MISSING_ARGUMENTS without in, ZQ_MISSING_OUTPUT_BUFFER without out.
QUOR_API StatusCode RArrRegularizePhase(u64 n, const real* in, real* out);
// out[k] = (sum of in[i] in[i + k] over i < n - k) / (n - k), no mean removed; out may be in.
// ZQ_MISSING_INPUT without in or for n = 0, ZQ_MISSING_OUTPUT_BUFFER without out, ZQ_NO_MEMORY.
QUOR_API StatusCode RArrAutoCorr(u64 n, const real* in, real* out);
// y replaced m times by its backward differences in place; the result is the mean of the
// n - m complete m-th differences divided by m!, the leading coefficient of a polynomial of
// degree m sampled at unit spacing (m = 0: the mean). The undefined real without y or for
// n <= m (y untouched).
QUOR_API real RArrMthCurvature(u64 n, real* y, u32 m);
// Not implemented: ZQ_MISSING_PARAMETERS without a parameter block, else ZQ_NOT_IMPLEMENTED;
// the values are never touched.
QUOR_API StatusCode RArrArtifactRemoval(real* values, i32 unused1, i32 unused2,
                                        const void* parameters);
QUOR_END_C

#endif
