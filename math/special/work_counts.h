// The work of special functions counted per thread in the builds with tests, for tests that
// bound it (runtime/core/work_counter.h; defined beside the function that adds to it).
#ifndef QUOR_MATH_SPECIAL_WORK_COUNTS_H
#define QUOR_MATH_SPECIAL_WORK_COUNTS_H

#include "runtime/core/work_counter.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
// Calls of the Bessel function J of real order (bessel/bessel_j.cpp).
extern thread_local u64 g_bessel_jnu_calls;
#endif

}  // namespace quor

#endif
