/*
 * Lowers only the soft limit, which an unprivileged process may raise again, and ignores SIGXFSZ
 * meanwhile.
 */
#include "support/file_size_limit.h"

namespace quor_test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  if (sigaction(SIGXFSZ, &ignore, &old_action_) != 0) return;
  struct rlimit small = saved_;
  small.rlim_cur = bytes;
  ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  if (!ok_) sigaction(SIGXFSZ, &old_action_, nullptr);
}

FileSizeLimit::~FileSizeLimit() {
  if (!ok_) return;
  // Limit before handler: no write meets the small limit under the old action.
  setrlimit(RLIMIT_FSIZE, &saved_);
  sigaction(SIGXFSZ, &old_action_, nullptr);
}

}  // namespace quor_test
