// The sleeps of the waits on the monotonic clock, counted for tests that check a wait sleeps
// rather than polls (clocks.cpp).
#ifndef QUOR_RUNTIME_PLATFORM_CLOCK_WORK_H
#define QUOR_RUNTIME_PLATFORM_CLOCK_WORK_H

#include "runtime/core/work_counter.h"

namespace quor {

// Sleeps until a deadline (each counted once, however often a signal interrupts it).
extern WorkCounter g_clock_sleeps;

}  // namespace quor

#endif
