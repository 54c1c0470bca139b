// A running count of the work a kernel has done (loop steps, calls, bytes scanned), kept so that
// tests can bound that work: a count is the same on any machine and under any load, where a time
// is not. A kernel counts in a local variable and adds once per call, so a counter costs at most
// one relaxed atomic addition per call. Counts from several threads add up; a reader takes the
// difference of two readings around the work it bounds.
#ifndef QUOR_RUNTIME_CORE_WORK_COUNTER_H
#define QUOR_RUNTIME_CORE_WORK_COUNTER_H

#include <atomic>

#include "quor/types.h"

namespace quor {

class WorkCounter {
 public:
  constexpr WorkCounter() = default;
  WorkCounter(const WorkCounter&) = delete;
  WorkCounter& operator=(const WorkCounter&) = delete;

  // Nothing to add touches no shared memory: a call that did no counted work (GetChild(0), a
  // tally left at 0) costs no atomic operation, and threads counting nothing do not contend.
  void Add(u64 amount) {
    if (amount != 0) count_.fetch_add(amount, std::memory_order_relaxed);
  }
  u64 Count() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<u64> count_{0};
};

// Work counted in a local tally while a call runs, added to its counter once when the call ends.
class WorkTally {
 public:
  explicit WorkTally(WorkCounter& counter) : counter_(counter) {}
  ~WorkTally() { counter_.Add(count_); }
  WorkTally(const WorkTally&) = delete;
  WorkTally& operator=(const WorkTally&) = delete;

  void Add(u64 amount) { count_ += amount; }

 private:
  WorkCounter& counter_;
  u64 count_ = 0;
};

}  // namespace quor

#endif
