// The CPU time of this process, for tests that bound the work of a call: unlike the clock on the
// wall, it does not grow when other programs load the machine.
#ifndef QUOR_TESTS_SUPPORT_CPU_TIME_H
#define QUOR_TESTS_SUPPORT_CPU_TIME_H

#include <time.h>

namespace quor_test {

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace quor_test

#endif
