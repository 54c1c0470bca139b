#include "support/lock_holder.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/platform/file_layer.h"

namespace quor_test {

namespace {

constexpr char kTaken = 'L';
constexpr char kLetGo = 'U';

bool ReadByte(int fd, char* byte) {
  for (;;) {
    const ssize_t n = read(fd, byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

void WriteByte(int fd, char byte) {
  while (write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

// Keeps a lock that is held until the command pipe closes or the longest hold has passed.
void KeepUntilLetGo(int command) {
  pollfd until = {command, POLLIN, 0};
  while (poll(&until, 1, kLongestHoldMs) < 0 && errno == EINTR) {
  }
}

// Closes every descriptor above the standard streams but keep and keep_too: the child keeps
// nothing of the test's (a lock it made meanwhile on a description the child shared would stay
// held while the child lives).
void CloseOthers(int keep, int keep_too) {
  const int low = keep < keep_too ? keep : keep_too;
  const int high = keep < keep_too ? keep_too : keep;
  const int ranges[][2] = {{3, low - 1}, {low + 1, high - 1}, {high + 1, INT_MAX}};
  for (const auto& range : ranges) {
    if (range[0] > range[1]) continue;
    if (syscall(SYS_close_range, range[0], range[1], 0) == 0) continue;
    for (int fd = range[0]; fd <= range[1] && fd < 65536; ++fd) close(fd);
  }
}

// The child: takes the lock, tells, keeps it until let go, lets go and tells. Only calls that
// are safe after a fork (the library's lock, on a path made before it, allocates nothing when it
// is had at once).
[[noreturn]] void Hold(const std::string& path, bool exclusive, Holder holder, int command,
                       int answer) {
  CloseOthers(command, answer);
  if (holder == Holder::kLibrary) {
    {
      const quor::AdvisoryLock lock(path, exclusive, quor::LockWait{0, nullptr});
      if (lock.Status() != ZQ_OK) _exit(1);
      WriteByte(answer, kTaken);
      KeepUntilLetGo(command);
    }
  } else {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) _exit(1);
    WriteByte(answer, kTaken);
    KeepUntilLetGo(command);
    close(fd);
  }
  WriteByte(answer, kLetGo);
  _exit(0);
}

}  // namespace

LockHolder::LockHolder(const std::string& path, bool exclusive, Holder holder) {
  int command[2], answer[2];
  if (pipe2(command, O_CLOEXEC) != 0) return;
  if (pipe2(answer, O_CLOEXEC) != 0) {
    close(command[0]);
    close(command[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(command[1]);
    close(answer[0]);
    Hold(path, exclusive, holder, command[0], answer[1]);
  }
  close(command[0]);
  close(answer[1]);
  command_ = command[1];
  answer_ = answer[0];
  char byte = 0;
  took_ = pid_ > 0 && ReadByte(answer_, &byte) && byte == kTaken;
}

bool LockHolder::HeldThroughout() const {
  if (!took_ || released_) return false;
  pollfd let_go = {answer_, POLLIN, 0};
  return poll(&let_go, 1, 0) == 0;
}

void LockHolder::Release() {
  if (command_ >= 0) close(command_);
  command_ = -1;
  char byte = 0;
  if (took_ && !released_) ReadByte(answer_, &byte);
  released_ = true;
}

LockHolder::~LockHolder() {
  Release();
  if (answer_ >= 0) close(answer_);
  if (pid_ > 0)
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace quor_test
