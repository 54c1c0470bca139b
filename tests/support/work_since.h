// The work a per-thread count of the library (runtime/core/work_counter.h) has counted on this
// thread since a starting point, for tests that bound the work of a call by a count rather than
// by a time (which a loaded machine stretches). The counts exist only where QUOR_COUNT_WORK is
// defined, as CMake defines it for every build with the tests: a test that reads them does not
// build without them.
#ifndef QUOR_TESTS_SUPPORT_WORK_SINCE_H
#define QUOR_TESTS_SUPPORT_WORK_SINCE_H

#include "runtime/core/work_counter.h"

#ifndef QUOR_COUNT_WORK
#error "the library's work counts need QUOR_COUNT_WORK (set by CMake with QUOR_TESTS)"
#endif

namespace quor_test {

class WorkSince {
 public:
  // count: one of the library's thread_local counts, read on the thread that constructs this.
  explicit WorkSince(const u64& count) : count_(count), start_(count) {}
  // The count since construction or the last Restart.
  u64 Done() const { return count_ - start_; }
  void Restart() { start_ = count_; }

 private:
  const u64& count_;
  u64 start_;
};

}  // namespace quor_test

#endif
