// Smooth curves through tabulated points (ascending abscissae x, values y, separate arrays),
// evaluated at query abscissae: the natural cubic spline, a quadratic spline with a continuous
// slope, and a piecewise polynomial of chosen order built from local windows of points with
// continuous derivatives at the junctions.
#ifndef QUOR_ARRAYS_SPLINES_H
#define QUOR_ARRAYS_SPLINES_H

#include "quor/types.h"

QUOR_BEGIN_C
// The natural cubic spline (zero curvature at both ends) through the n knots, at m queries in any
// order; queries outside the knots take the cubic of the first or last interval.
// ZQ_MISSING_ARGUMENTS for a missing x, y or queries or n < 2, ZQ_MISSING_OUTPUT_BUFFER for
// missing results, ZQ_ILLEGAL_ARGUMENT when a query falls in an interval of zero width (two equal
// abscissae; results of earlier queries stay written), ZQ_NO_MEMORY.
QUOR_API StatusCode RArrSpline3XarrYarr(const real* x, const real* y, u64 n, const real* queries,
                                        real* results, u64 m);
// The quadratic spline with a continuous slope, built interval by interval from a start slope:
// the secant of the first interval, or with start_mode 2 and n >= 3 the slope at x[0] of the
// parabola through the first three knots. The queries must be ascending; those beyond the knots
// take the parabola of the last or the first interval. m = 0 does nothing (ZQ_OK);
// ZQ_MISSING_OUTPUT_BUFFER for missing results, ZQ_MISSING_INPUT for a missing x or y or n < 2,
// ZQ_MISSING_ARGUMENTS for missing queries.
QUOR_API StatusCode RArrSpline2XarrYarr(const real* x, const real* y, u64 n, const real* queries,
                                        real* results, u64 m, i64 start_mode);
// One interval of the quadratic spline: with d the slope at x1 held at *slope, the parabola
// y1 + (t - x1)(d + c (t - x1)) through (x1, y1) and (x2, y2) at t; *slope becomes its slope at
// x2. The undefined real for a missing slope.
QUOR_API real rSplineQ2(real t, real x1, real x2, real y1, real y2, real* slope);
// A piecewise polynomial through the knots: segments of step intervals each, every one the
// polynomial (of degree order - 1, order lowered by one when order - step is even) through the
// knots of the segment and pad = (order - 1 - step) / 2 knots on either side, whose first nd
// derivatives at the segment's start equal derivatives[0..nd-1] (first segment) or those of the
// previous segment at its end. The queries must be ascending; those outside [x[0], x[n-1]] keep
// the undefined real. tag is only tested (it must be given when nd > 0).
// ZQ_MISSING_ARGUMENTS for a missing x, y or queries, or nd > 0 with a missing derivatives or
// tag; ZQ_MISSING_OUTPUT_BUFFER for missing results or m = 0; ZQ_ILLEGAL_PARAMETERS for step 0,
// n < 2 or order <= step; ZQ_ILLEGAL_ARGUMENT for a singular segment system (equal abscissae);
// ZQ_NO_MEMORY.
QUOR_API StatusCode RArrSplineEx(const real* x, const real* y, u64 n, const real* derivatives,
                                 const void* tag, u64 nd, const real* queries, real* results, u64 m,
                                 u64 order, u64 step);
QUOR_END_C

#endif
