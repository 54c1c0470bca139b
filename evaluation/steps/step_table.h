// The dispatch of evaluation steps: one row per step id (step_table.cpp) with its prepare pass
// (null: none), its apply pass and its check (null: none). Every pass takes the node it works
// on, the step's record and the engine's host (null when none; the fits report their progress
// to it) and answers a status.
//
// A prepare pass finds what the apply passes of the same record need (a phase, a scale ...)
// and leaves it in the record's working fields; with EVP_ON_CHILDREN and a reference child it
// runs once on that child and every child is then applied with its findings. A check refuses a
// node before any pass of the run changes one (StepCheck below). EVP_NONE and EVP_EXPORT have
// rows without passes: the runner runs nothing for the first and answers ZQ_NOT_IMPLEMENTED for
// the second without reaching the table's passes.
#ifndef QUOR_EVALUATION_STEPS_STEP_TABLE_H
#define QUOR_EVALUATION_STEPS_STEP_TABLE_H

#include "data/tree/data_node.h"
#include "evaluation/script/evp_host.h"
#include "quor/evaluation.h"

namespace quor {

using StepPass = StatusCode (*)(cZqData* node, EvpRecord* record, EvpHost* host);

// What a pass answers for a node that holds no point for it to work on (its window is empty).
// The runner passes over such a node; a step that met no other node fails with
// ZQ_MISSING_INPUT and a report line naming the zone. Never leaves the runner (read as a status,
// it would be ZQ_MISSING_INPUT).
constexpr StatusCode kNoPointsStatus = 0x40000000u | ZQ_MISSING_INPUT;

// The checks a step makes on one node before it changes it, for a step whose size is known from
// its parameters and the nodes' counts. The runner makes them on every node the apply passes will
// reach, in their order, before the first pass runs, so that a step refused on its tenth block
// has not first worked on nine. *values holds what the data set holds with the nodes checked so
// far as the step will leave them, for a check that bounds the data set (it updates it).
using StepCheck = StatusCode (*)(const cZqData& node, EvpRecord* record, u64* values);

struct StepRow {
  u64 id;  // EvpId
  StepPass prepare;
  StepPass apply;
  StepCheck check = nullptr;  // null: the step checks each node as it comes
};

// The row of id, null for an id without one (an unknown step to the runner).
const StepRow* FindStep(u64 id);

// The apply passes of the quantification, pulse calibration and report steps.
StatusCode EvpQuantify(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpQArray(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpCalibPulse(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpReport(cZqData* node, EvpRecord* record, EvpHost* host);

// The NMRD profile of a data set from its zones' fitted relaxation rates.
StatusCode EvpFfcProfile(cZqData* node, EvpRecord* record, EvpHost* host);

// Cuts, marks or thins out a node's points; lengthens with zeros or shortens its data. ZeroFillNode
// gives the node size points (0: nothing to do); the step checks the size first.
StatusCode EvpWindow(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpZeroFill(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode ZeroFillNode(cZqData* node, u64 size);
// The size ZEROFILL gives node, checked against the steps' bound for the whole data set.
StatusCode CheckZeroFill(const cZqData& node, EvpRecord* record, u64* values);

// The time-domain phase polynomial: fitted or given (prepare), removed (apply).
StatusCode EvpPhasorPrepare(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpPhasor(cZqData* node, EvpRecord* record, EvpHost* host);

// The phase of a spectrum (prepare: the automatic phases into the record) and its baseline.
StatusCode EvpPhasingPrepare(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpPhasing(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpBaselinePrepare(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpBaseline(cZqData* node, EvpRecord* record, EvpHost* host);

// The time-domain steps: channel functions, the receiver filter's group delay, apodization (the
// prepare pass finds the decay of the Raviveru window), Savitzky-Golay smoothing and derivative,
// and scaling to a target (the prepare pass finds the factor).
StatusCode EvpFunction(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpGroupDelay(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpApodizePrepare(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpApodize(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpDenoising(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpDerivative(cZqData* node, EvpRecord* record, EvpHost* host);
// Their checks: the window, the rows, the grid (DERIVATIVE) and the filter's size.
StatusCode CheckDenoising(const cZqData& node, EvpRecord* record, u64* values);
StatusCode CheckDerivative(const cZqData& node, EvpRecord* record, u64* values);
StatusCode EvpNormalizePrepare(cZqData* node, EvpRecord* record, EvpHost* host);
StatusCode EvpNormalize(cZqData* node, EvpRecord* record, EvpHost* host);

// The transform between the time and the frequency domain.
StatusCode EvpFourier(cZqData* node, EvpRecord* record, EvpHost* host);

// The distribution of relaxation rates of a node's relaxation curve.
StatusCode EvpIlt(cZqData* node, EvpRecord* record, EvpHost* host);

// A zone of gradient spectra becomes one block per diffusion coefficient; its check refuses a
// zone's settings, spectra or map size before any zone of the run is transformed.
StatusCode EvpDosy(cZqData* zone, EvpRecord* record, EvpHost* host);
StatusCode CheckDosy(const cZqData& zone, EvpRecord* record, u64* values);

}  // namespace quor

#endif
