// The sleeps of the waits on the monotonic clock, counted per thread in the builds with tests
// for tests that check a wait sleeps rather than polls (runtime/core/work_counter.h; defined in
// clocks.cpp).
#ifndef QUOR_RUNTIME_PLATFORM_CLOCK_WORK_H
#define QUOR_RUNTIME_PLATFORM_CLOCK_WORK_H

#include "runtime/core/work_counter.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
// Sleeps until a deadline (each counted once, however often a signal interrupts it).
extern thread_local u64 g_clock_sleeps;
#endif

}  // namespace quor

#endif
