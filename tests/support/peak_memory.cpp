#include "support/peak_memory.h"

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>
#include <cstddef>

extern "C" {
// The sanitizer allocator's interface (sanitizer/allocator_interface.h, not shipped with GCC).
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace quor_test {

#if defined(__SANITIZE_ADDRESS__)

namespace {

// Bytes allocated since the hooks were installed less those freed (of any age, so it may be
// below 0), and the peak of that count since the last Start.
std::atomic<int64_t> g_allocated{0};
std::atomic<int64_t> g_allocated_peak{0};

void OnMalloc(const volatile void*, size_t size) {
  const int64_t now =
      g_allocated.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
  int64_t peak = g_allocated_peak.load();
  while (now > peak && !g_allocated_peak.compare_exchange_weak(peak, now)) {
  }
}

void OnFree(const volatile void* p) {
  g_allocated.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}

}  // namespace

bool PeakMemory::Start() {
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  const int64_t now = g_allocated.load();
  g_allocated_peak.store(now);
  start_ = static_cast<uint64_t>(now);
  return hooked;
}

uint64_t PeakMemory::Growth() const {
  const int64_t growth = g_allocated_peak.load() - static_cast<int64_t>(start_);
  return growth > 0 ? static_cast<uint64_t>(growth) : 0;
}

#else

namespace {

// A "Name:   123 kB" line of /proc/self/status, in bytes; 0 when absent.
uint64_t StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, name.size() + 1, name + ":") == 0)
      return std::stoull(line.substr(name.size() + 1)) * 1024;
  return 0;
}

}  // namespace

bool PeakMemory::Start() {
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5";
  reset.close();
  start_ = StatusBytes("VmRSS");
  return reset.good() && start_ > 0 && StatusBytes("VmHWM") <= start_ + (1u << 20);
}

uint64_t PeakMemory::Growth() const {
  const uint64_t peak = StatusBytes("VmHWM");
  return peak > start_ ? peak - start_ : 0;
}

#endif

}  // namespace quor_test
