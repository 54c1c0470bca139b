// The experiment simulator: makes a data set from the simulation parameters that the load
// command put into a new zone, with no instrument.
#ifndef QUOR_DATA_SIMULATION_SIMULATOR_H
#define QUOR_DATA_SIMULATION_SIMULATOR_H

#include "quor/status.h"
#include "quor/types.h"

namespace quor {

class cZqData;

// Runs the experiment named by "EXP" in the parameter list of root's last child and, when it
// succeeds, marks the node holding the result (that zone, or root for an NMRD profile) as a
// simulation of that experiment. ZQ_MISSING_DATA_OBJECT without root or zone,
// ZQ_MISSING_PARAMETERS without "EXP", ZQ_UNKNOWN_EXPERIMENT for a name of no experiment;
// else the experiment's status. A failed experiment leaves nothing it made behind and marks
// nothing.
StatusCode SimulateExperiment(cZqData* root);

}  // namespace quor

#endif
