// Checks the evaluation steps make before they allocate or change anything: one bound on the
// values a step may make or work with, orders and degrees against the points they are fitted
// to, and values that must be numbers. A refusal appends one report line that names the
// parameter or the node, so that the runner's error line comes with the reason.
#ifndef QUOR_EVALUATION_STEPS_STEP_CHECKS_H
#define QUOR_EVALUATION_STEPS_STEP_CHECKS_H

#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/status.h"

namespace quor {

// The most values (doubles) one step may make or use: in one working array, in one node's new
// matrix, and, for a step that lets the data grow, in the whole data set afterwards. 2^24
// values are 128 MB, the bound of the experiment simulator.
constexpr u64 kMaxStepValues = u64{1} << 24;

// ZQ_OK when items times per_item values (a product that may exceed 64 bits) stay within
// kMaxStepValues; else appends " <parameter>: the result needs more than 16777216 values\n" and
// answers ZQ_ILLEGAL_PARAMETERS.
StatusCode CheckStepValues(EvpRecord* record, const char* parameter, u64 items, u64 per_item);

// ZQ_OK when a fit of node's window has the points it needs: at least one per free parameter,
// so that no fit is underdetermined, or more where the fit asks for more. Else appends
// " <node>: <points> points to fit, <needed> needed for <parameters> free parameters\n" and
// answers ZQ_WINDOW_TOO_SMALL.
StatusCode CheckFitPoints(EvpRecord* record, const cZqData& node, u64 points, u64 needed,
                          u64 parameters);

// The Savitzky-Golay filter of a polynomial degree over a window of points, applied to n
// values, works on a design of window x (degree + 1) values (the window at most n, the terms at
// most the window): CheckStepValues on that, with the parameter "Points".
StatusCode CheckFilterSize(EvpRecord* record, u64 n, u64 points, u64 degree);

// The values held by every node of the data set node belongs to, linked result nodes included.
u64 DataSetValues(const cZqData& node);

// Appends " <node>: <text>\n" to the record's report, where <node> reads "Zone 2",
// "Zone 2, block 5" or "Data set" (counted from 1), and answers status.
StatusCode RefuseOnNode(EvpRecord* record, const cZqData& node, StatusCode status,
                        const char* format, ...) __attribute__((format(printf, 4, 5)));

// ZQ_OK when the n points from first of the node's first `rows` rows (x, y, the imaginary
// value; at most 3) are all numbers; else the first that is not is refused, naming the node,
// the point and the row: ZQ_MISSING_INPUT.
StatusCode CheckWindowValues(const cZqData& node, EvpRecord* record, u64 rows, u64 first, u64 n);

// A fit that leaves a residual that is not a number found no solution: ZQ_NO_CONVERGENCE with
// a report line naming the node; ZQ_OK when every one of the count residuals (of the window,
// from its first point) is a number.
StatusCode CheckFitResiduals(const cZqData& node, EvpRecord* record, const real* residuals,
                             u64 count);
// The refusal of CheckFitResiduals for residual index of the window, whose value is not a
// number: for callers that judge only some of the residuals.
StatusCode RefuseFitResidual(const cZqData& node, EvpRecord* record, u64 index, real value);

// The index of the first of count values that is not finite; count when every one is.
u64 FirstUndefined(const real* values, u64 count);

}  // namespace quor

#endif
