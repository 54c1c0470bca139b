// The work of running steps, counted per thread in the builds with tests for tests that bound it
// (runtime/core/work_counter.h; defined beside the code that adds to them).
#ifndef QUOR_EVALUATION_SCRIPT_SCRIPT_WORK_H
#define QUOR_EVALUATION_SCRIPT_SCRIPT_WORK_H

#include "runtime/core/work_counter.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
// Nodes a step's walk visits on its way to its targets, and those the test of a node's height
// looks at (step_runner.cpp).
extern thread_local u64 g_walk_visits;
// Bytes of step reports measured, written or moved as they grow (evp_record.cpp).
extern thread_local u64 g_report_bytes;
#endif

}  // namespace quor

#endif
