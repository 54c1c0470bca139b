// A limit on the size of files the process writes, for tests of writes that fail half-way:
// while it lives, a write beyond the limit fails with EFBIG instead of raising SIGXFSZ. Keep
// its scope tight: the limit holds for every file the process writes, logs included.
#ifndef QUOR_TEST_FILE_SIZE_LIMIT_H
#define QUOR_TEST_FILE_SIZE_LIMIT_H

#include <sys/resource.h>

#include <csignal>

namespace quor_test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // False when the limit could not be set (nothing is changed then).
  bool ok() const { return ok_; }

 private:
  struct rlimit saved_ = {};
  struct sigaction old_action_ = {};
  bool ok_ = false;
};

}  // namespace quor_test

#endif
