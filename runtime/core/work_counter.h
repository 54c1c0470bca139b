// Counts of the work kernels do (loop steps, calls, bytes scanned), kept so that tests can bound
// that work: a count is the same on any machine and under any load, where a time is not. The
// shipped library writes no memory shared between threads for them:
// - A kernel with a count of its own (the terms of a series, the divisions and steps of a
//   search) hands it to the caller of an internal entry point that asks for it; the exported
//   function asks for none.
// - Work that spans many calls and objects (the bytes of parameter text a load works on, the
//   siblings stepped over, the sleeps of the waits) is added with QUOR_ADD_WORK to a count of
//   the calling thread, declared and defined under #ifdef QUOR_COUNT_WORK. CMake defines
//   QUOR_COUNT_WORK only in builds with the tests (QUOR_TESTS); without it neither the counts
//   nor the additions are compiled, and neither are the tests that read them. Each thread
//   writes only its own count, so two threads never share a cache line for it.
#ifndef QUOR_RUNTIME_CORE_WORK_COUNTER_H
#define QUOR_RUNTIME_CORE_WORK_COUNTER_H

#include "quor/types.h"

namespace quor {

// Work counted in a local tally while a call runs, added to *total when the call ends, if the
// caller gave a total (nothing is written otherwise).
class WorkTally {
 public:
  explicit WorkTally(u64* total) : total_(total) {}
  ~WorkTally() {
    if (total_) *total_ += count_;
  }
  WorkTally(const WorkTally&) = delete;
  WorkTally& operator=(const WorkTally&) = delete;

  void Add(u64 amount) { count_ += amount; }

 private:
  u64* total_;
  u64 count_ = 0;
};

}  // namespace quor

#ifdef QUOR_COUNT_WORK
// Adds amount to count, a thread_local u64 of the calling thread.
#define QUOR_ADD_WORK(count, amount) static_cast<void>((count) += (amount))
#else
#define QUOR_ADD_WORK(count, amount) static_cast<void>(0)
#endif

#endif
