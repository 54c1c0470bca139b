// The work of running steps, counted for tests that bound it (defined beside the code that adds
// to them).
#ifndef QUOR_EVALUATION_SCRIPT_SCRIPT_WORK_H
#define QUOR_EVALUATION_SCRIPT_SCRIPT_WORK_H

#include "runtime/core/work_counter.h"

namespace quor {

// Nodes a step's walk visits on its way to its targets, and those the test of a node's height
// looks at (step_runner.cpp).
extern WorkCounter g_walk_visits;
// Bytes of step reports measured, written or moved as they grow (evp_record.cpp).
extern WorkCounter g_report_bytes;

}  // namespace quor

#endif
