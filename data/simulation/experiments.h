// The simulated experiments and the checks they share. Each experiment takes the data-set root
// whose last child is the zone holding the simulation parameters, reads them, checks what it
// needs before it makes anything, and returns its status. The signal experiments write blocks
// under the zone or the zone's own matrix and leave the marking of the zone to the simulator;
// the NMRD profile replaces the data set and marks it itself.
#ifndef QUOR_DATA_SIMULATION_EXPERIMENTS_H
#define QUOR_DATA_SIMULATION_EXPERIMENTS_H

#include <initializer_list>

#include "data/simulation/simulation_parameters.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

// Most values one simulation makes, over all its blocks; a block without points counts as one.
constexpr u64 kMaxSimulatedPoints = u64{1} << 24;

// ZQ_MISSING_PARAMETERS for a count the text leaves out (kNoCount).
StatusCode RequireCount(u64 count);
// ZQ_MISSING_PARAMETERS for a value the text leaves out (undefined), ZQ_ILLEGAL_PARAMETERS for
// an infinite one.
StatusCode RequireReals(std::initializer_list<real> values);
// ZQ_ILLEGAL_PARAMETERS for a logarithmic grid with a bound <= 0.
StatusCode CheckGrid(u64 type, real first, real last);
// ZQ_ILLEGAL_DATA_SIZE when blocks of max(points, 1) values exceed kMaxSimulatedPoints.
StatusCode CheckPointTotal(u64 blocks, u64 points);
// ZQ_ILLEGAL_PARAMETERS unless every value of node's matrix (times, signals, rates) is finite:
// parameters whose results overflow are refused as infinite ones are.
StatusCode CheckFiniteResult(const cZqData& node);

// Marks node as a simulated experiment, all or nothing (ZQ_NO_MEMORY leaves it unchanged): its
// parameter list becomes a copy of list with XOFF in seconds (the tree's unit), its source type
// SIMULATION, its experiment name a copy of experiment; its children take the source type too.
StatusCode StampSimulation(cZqData* node, const cZqAsciPars& list, const char* experiment);

// "S1P": one FID.
StatusCode SimulateSingleFid(cZqData* root);
// "SR/S" and "IR/S": one FID per recovery delay, scaled by 1 - R or 1 - 2R.
StatusCode SimulateSaturationRecovery(cZqData* root);
StatusCode SimulateInversionRecovery(cZqData* root);
// "ANGLE": one FID per pulse length, scaled by R(p) sin(pi p / (2 PW90)).
StatusCode SimulateFlipAngleSeries(cZqData* root);
// "Phantom decay(s)": the same FID in every block, its noise growing from none to the full
// level.
StatusCode SimulatePhantomSeries(cZqData* root);
// "CPMG": one block of echo amplitudes, one every 2 (EDLY + PW90).
StatusCode SimulateCpmg(cZqData* root);
// "Relax Curve": the zone's own matrix holds the relaxation curve.
StatusCode SimulateRelaxationCurve(cZqData* root);
// "NMRD profile": a field- (PRVAR 1) or temperature-dependent (PRVAR 2) profile in place of
// the data set.
StatusCode SimulateNmrdProfile(cZqData* root);

}  // namespace quor

#endif
