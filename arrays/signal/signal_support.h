// Helpers shared by the split complex signal array families.
#ifndef QUOR_ARRAYS_SIGNAL_SIGNAL_SUPPORT_H
#define QUOR_ARRAYS_SIGNAL_SIGNAL_SUPPORT_H

#include "quor/signal_arrays.h"
#include "quor/status.h"

namespace quor {

// ZQ_MISSING_INPUT without in, ZQ_MISSING_OUTPUT_BUFFER without out, else ZQ_OK.
inline StatusCode CheckInOut(const void* in, const void* out) {
  if (!in) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  return ZQ_OK;
}

// A block of the library's allocations, released when it goes out of scope.
template <class T>
class SignalBlock {
 public:
  explicit SignalBlock(T* block = nullptr) : block_(block) {}
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;
  ~SignalBlock() {
    void* holder = block_;
    SArrKill(&holder);
  }
  T* get() const { return block_; }
  void reset(T* block) {
    void* holder = block_;
    SArrKill(&holder);
    block_ = block;
  }

 private:
  T* block_;
};

}  // namespace quor

#endif
