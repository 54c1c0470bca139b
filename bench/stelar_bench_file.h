// What the benchmarks that load Stelar files share: a host that answers message boxes at once,
// a file written into a fresh temporary folder and removed with the object, and the measure of one
// run of a step in a fresh process (its time and the growth of its peak resident memory), which a
// benchmark takes by running its own program again with an argument that names the step.
#ifndef QUOR_BENCH_STELAR_BENCH_FILE_H
#define QUOR_BENCH_STELAR_BENCH_FILE_H

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "quor/host_services.h"

namespace quor_bench {

// Message boxes answered at once, so that nothing waits for a user.
class SilentHost {
 public:
  SilentHost() {
    services_.size = sizeof services_;
    services_.message_box = [](void*, u32, const char*, const char*) -> i32 { return 1; };
    ZqSetHostServices(&services_);
  }
  ~SilentHost() { ZqSetHostServices(nullptr); }
  SilentHost(const SilentHost&) = delete;
  SilentHost& operator=(const SilentHost&) = delete;

 private:
  ZqHostServices services_{};
};

class StelarFile {
 public:
  // write(path) writes the file.
  template <class Writer>
  StelarFile(const char* name, Writer write) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    path_ = folder_ + "/" + name;
    write(path_);
    wide_.assign(path_.begin(), path_.end());
  }
  ~StelarFile() {
    std::remove(path_.c_str());
    rmdir(folder_.c_str());
  }
  StelarFile(const StelarFile&) = delete;
  StelarFile& operator=(const StelarFile&) = delete;
  const char16_t* Path() const { return wide_.c_str(); }
  const std::string& NarrowPath() const { return path_; }
  uint64_t Size() const {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  }

 private:
  std::string folder_, path_;
  std::u16string wide_;
};

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline uint64_t ProcessMemory(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::strtoull(line.c_str() + n + 1, nullptr, 10) * 1024;
  return 0;
}

// One run of step in this process, measured: its time on the wall and by how much the peak
// resident memory rose above the memory resident before it (the kernel's peak is reset first).
// Printed as "seconds bytes" for the process that asked for it.
template <class Step>
int MeasureOnce(Step step) {
  if (FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", reset);
    std::fclose(reset);
  }
  const uint64_t before = ProcessMemory("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  const bool done = step();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const uint64_t peak = ProcessMemory("VmHWM");
  std::printf("%.9f %llu\n", seconds,
              static_cast<unsigned long long>(peak > before ? peak - before : 0));
  return done ? 0 : 1;
}

// The measure of one run in a fresh process: this program run with argument (its own path
// from /proc/self/exe); false when the run failed.
struct FreshRun {
  double seconds = 0;
  uint64_t peak_growth = 0;
};
inline bool RunFresh(const std::string& argument, FreshRun* run) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = 0;
  const std::string command = std::string("'") + self + "' '" + argument + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  unsigned long long growth = 0;
  const bool read = std::fscanf(child, "%lf %llu", &run->seconds, &growth) == 2;
  run->peak_growth = growth;
  return pclose(child) == 0 && read;
}

}  // namespace quor_bench

#endif
