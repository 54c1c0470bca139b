// The Fourier transform of a node's complex signal (rows 1 and 2) between the time and the
// frequency domain, and the x axis each domain takes from the node's parameter owner. The FOURIER
// step transforms with these, and the Bruker writer turns a spectrum back into its signal with
// the same inverse transform.
#ifndef QUOR_DATA_TREE_NODE_TRANSFORM_H
#define QUOR_DATA_TREE_NODE_TRANSFORM_H

#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor {

// value is finite and above 0: a width, a dwell time or a frequency the axes can take.
bool PositiveFinite(real value);
// The node holds a complex signal to transform: rows 1 and 2, and points.
bool HoldsComplexSignal(const cZqData& node);
// The spectral width in Hz: that of owner, else 1e6 / its dwell time in microseconds,
// else the reciprocal of the node's first x step.
real SpectralWidth(const cZqData& node, const cZqData* owner);
// Row 0 from start in steps of step.
void FillLinearRow(cZqData* node, real start, real step);
// status of a transform of n points; for a count that is not a power of two
// (ZQ_ILLEGAL_ARGUMENT) the user is told first.
StatusCode ShowTransformStatus(StatusCode status, u64 n);
// The inverse transform of node's spectrum back to the time domain: the node becomes a
// time-domain signal whose time axis starts at the owner's first point (0 when undefined) in steps
// of 1 / SpectralWidth, in s. ZQ_MISSING_INPUT without a complex signal (HoldsComplexSignal), what
// ShowTransformStatus answers for the transform, ZQ_NO_MEMORY.
StatusCode TransformToTimeDomain(cZqData* node);

}  // namespace quor

#endif
