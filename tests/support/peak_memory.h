// The growth of the process's peak resident memory over a stretch of a test, from the kernel's
// own counters (/proc/self/clear_refs resets the peak, /proc/self/status reports it). In builds
// with AddressSanitizer, whose shadow memory and quarantine make the resident memory say little
// about the code's, it is the growth of the peak of the bytes allocated and not yet freed, from
// the sanitizer allocator's hooks (memory freed during the stretch that was allocated before it
// lowers the count).
#ifndef QUOR_TEST_PEAK_MEMORY_H
#define QUOR_TEST_PEAK_MEMORY_H

#include <cstdint>

namespace quor_test {

class PeakMemory {
 public:
  // Resets the peak to the memory resident (allocated) now; false when the kernel (the
  // sanitizer) offers no reset (no hooks).
  bool Start();
  // Bytes by which the peak has risen above the memory resident at Start.
  uint64_t Growth() const;

 private:
  uint64_t start_ = 0;
};

// True in builds with AddressSanitizer, whose redzones and quarantine are memory of its own and
// whose checks make every access several times slower.
constexpr bool kBuiltWithAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace quor_test

#endif
