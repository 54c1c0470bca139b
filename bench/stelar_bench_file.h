// A Stelar data file written into a fresh temporary folder for the benchmarks that load one,
// removed with the object.
#ifndef QUOR_BENCH_STELAR_BENCH_FILE_H
#define QUOR_BENCH_STELAR_BENCH_FILE_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace quor_bench {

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

 private:
  std::string folder_, path_;
  std::u16string wide_;
};

}  // namespace quor_bench

#endif
