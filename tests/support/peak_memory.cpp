#include "support/peak_memory.h"

#include <fstream>
#include <string>

namespace quor_test {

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

}  // namespace quor_test
