// File handles: opening by the mode word, closing, transfers, the file pointer and the size.
#include "runtime/platform/file_layer.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "quor/os.h"
#include "runtime/core/memory.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"

namespace quor {

namespace {

// Descriptors 0 to 2 belong to the standard streams; no handle of ours uses them.
constexpr int kFirstOwnDescriptor = 3;
// The largest single transfer asked of the platform.
constexpr u64 kMaxPiece = 0x40000000;

bool DescriptorOf(u64 handle, int* fd) {
  if (handle > static_cast<u64>(INT_MAX)) {
    errno = EBADF;
    return false;
  }
  *fd = static_cast<int>(handle);
  return true;
}

// Moves a new descriptor above the standard streams.
int KeepAboveStandardStreams(int fd) {
  if (fd < 0 || fd >= kFirstOwnDescriptor) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstOwnDescriptor);
  const int saved = errno;
  close(fd);
  errno = saved;
  return moved;
}

int OpenFlags(u32 mode) {
  int flags = O_CLOEXEC | ((mode & ZQ_OPEN_READ_WRITE) ? O_RDWR : O_RDONLY);
  if (mode & ZQ_OPEN_CREATE_NEW) return flags | O_CREAT | O_EXCL;
  if (mode & ZQ_OPEN_EXISTING) return flags | ((mode & ZQ_OPEN_EMPTY) ? O_TRUNC : 0);
  if (mode & ZQ_OPEN_EMPTY) return flags | O_CREAT | O_TRUNC;
  return flags | O_CREAT;
}

mode_t CreationPermissions(u32 mode) { return (mode & ZQ_OPEN_READ_ONLY_FILE) ? 0444 : 0666; }

i64 ReadFailure() {
  RecordFailure();
  return -1;
}

// True when every byte of offset .. offset + n can be addressed by the platform.
bool OffsetFits(u64 offset, u64 n) {
  u64 end;
  if (CheckedAdd(offset, n, &end) && end <= static_cast<u64>(INT64_MAX)) return true;
  errno = EINVAL;
  return false;
}

// Runs step(done, piece) in pieces until n bytes are moved: the bytes moved, or -1 with the
// error recorded. A read that delivers nothing is the end of the file; a write that takes
// nothing is a full disk.
template <class Step>
i64 TransferLoop(u64 n, bool writing, Step step) {
  u64 done = 0;
  while (done < n) {
    const ssize_t moved = step(done, static_cast<size_t>(std::min(n - done, kMaxPiece)));
    if (moved < 0 && errno == EINTR) continue;
    if (moved == 0 && writing) errno = ENOSPC;
    if (moved < 0 || (moved == 0 && writing)) return ReadFailure();
    if (moved == 0) break;
    done += static_cast<u64>(moved);
  }
  return static_cast<i64>(done);
}

template <class Step>
i64 ReadLoop(u64 n, Step step) {
  return TransferLoop(n, false, step);
}

template <class Step>
bool WriteLoop(u64 n, Step step) {
  return TransferLoop(n, true, step) >= 0;
}

u64 OpenWithMessage(const std::string& path, u32 mode, const char* cannot_create) {
  ClearErrorSlot();
  const u64 handle = OpenFileHandle(path, mode);
  if (handle == kInvalidHandle && (mode & ZQ_OPEN_MESSAGE)) {
    const u32 slot = ErrorSlot();
    const bool exists = AttributeWordOf(path) != ZQ_ATTR_MISSING;
    OsMessageA(ZQ_MESSAGE_ERROR, exists ? "File already exists" : cannot_create, nullptr);
    SetErrorSlot(slot);
  }
  return handle;
}

template <class Unit>
i64 ReadUnits(u64 handle, Unit* buffer, u64 n) {
  ClearErrorSlot();
  u64 bytes = 0;
  if (!CheckedMul(n, sizeof(Unit), &bytes)) {
    errno = EINVAL;
    return ReadFailure();
  }
  if (!buffer) {
    errno = EFAULT;
    return ReadFailure();
  }
  const i64 got = ReadFileBytes(handle, buffer, bytes);
  if (got < 0) return -1;
  const u64 units = static_cast<u64>(got) / sizeof(Unit);
  buffer[units] = 0;
  return static_cast<i64>(units);
}

template <class Unit>
u64 TextLength(const Unit* text) {
  u64 n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

template <class Unit>
bool WriteText(u64 handle, const Unit* text) {
  ClearErrorSlot();
  return WriteFileBytes(handle, text, TextLength(text) * sizeof(Unit));
}

template <class Unit>
bool PrintTexts(u64 handle, std::initializer_list<const Unit*> texts) {
  ClearErrorSlot();
  if (handle == kInvalidHandle) return true;
  for (const Unit* text : texts)
    if (text && !WriteFileBytes(handle, text, TextLength(text) * sizeof(Unit))) return false;
  return true;
}

}  // namespace

bool RecordFailure(const std::string& path) {
  RecordFileError(errno, path.empty() ? nullptr : path.c_str());
  return false;
}

u64 OpenFileHandle(const std::string& path, u32 mode) {
  const int fd =
      KeepAboveStandardStreams(open(path.c_str(), OpenFlags(mode), CreationPermissions(mode)));
  if (fd < 0) {
    RecordFailure(path);
    return kInvalidHandle;
  }
  if ((mode & ZQ_OPEN_AT_END) && lseek(fd, 0, SEEK_END) < 0) {
    RecordFailure(path);
    close(fd);
    return kInvalidHandle;
  }
  return static_cast<u64>(fd);
}

bool CloseFileHandle(u64* holder, bool sync) {
  if (!holder || *holder == kInvalidHandle || *holder == 0) return true;
  int fd;
  if (!DescriptorOf(*holder, &fd) || fd < kFirstOwnDescriptor) {
    errno = EBADF;
    return RecordFailure();
  }
  bool ok = true;
  if (sync) {
    const int flags = fcntl(fd, F_GETFL);
    // Devices and pipes have nothing to sync (EINVAL, EROFS).
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fsync(fd) != 0 && errno != EINVAL &&
        errno != EROFS) {
      RecordFailure();
      ok = false;
    }
  }
  *holder = kInvalidHandle;
  if (close(fd) != 0 && errno != EINTR) {
    RecordFailure();
    ok = false;
  }
  return ok;
}

i64 ReadFileBytes(u64 handle, void* buffer, u64 n) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return ReadFailure();
  u8* out = static_cast<u8*>(buffer);
  return ReadLoop(n, [&](u64 done, size_t piece) { return read(fd, out + done, piece); });
}

bool WriteFileBytes(u64 handle, const void* data, u64 n) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (n == 0 || !data) return true;
  const u8* in = static_cast<const u8*>(data);
  return WriteLoop(n, [&](u64 done, size_t piece) { return write(fd, in + done, piece); });
}

i64 ReadFileAt(u64 handle, void* buffer, u64 n, u64 offset) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return ReadFailure();
  if (!OffsetFits(offset, n)) return ReadFailure();
  u8* out = static_cast<u8*>(buffer);
  return ReadLoop(n, [&](u64 done, size_t piece) {
    return pread(fd, out + done, piece, static_cast<off_t>(offset + done));
  });
}

bool WriteFileAt(u64 handle, const void* data, u64 n, u64 offset) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (n == 0 || !data) return true;
  if (!OffsetFits(offset, n)) return RecordFailure();
  const u8* in = static_cast<const u8*>(data);
  return WriteLoop(n, [&](u64 done, size_t piece) {
    return pwrite(fd, in + done, piece, static_cast<off_t>(offset + done));
  });
}

bool TryLockFileHandle(u64 handle, bool exclusive, bool* held) {
  *held = false;
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  while (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return true;
    if (errno != EINTR) return RecordFailure();
  }
  *held = true;
  return true;
}

namespace {

// The pauses of a lock's wait between two tries: the first after the wait begins and after
// anything happened to the entry, doubled after each quiet one up to the longest. With a watch,
// only a release that tells nothing (a holder that unlocks without closing, or one on another
// machine) waits out the longest pause; without one, every release may.
constexpr i64 kFirstPauseNs = 250000;
constexpr i64 kLongestWatchedPauseNs = 50000000;
constexpr i64 kLongestPauseNs = 8000000;
constexpr i64 kNsPerMs = 1000000;

i64 MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<i64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The entry's change time, where holders' marks show; {0, 0} when it cannot be read.
timespec ChangeTimeOf(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return timespec{0, 0};
  return st.st_ctim;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An inotify watch of a locked entry: a holder that closes its handle (and so lets go) or marks
// its turn wakes the wait. Without one (no inotify, or no instance left) the wait only pauses.
class LockWatch {
 public:
  explicit LockWatch(const std::string& path)
      : fd_(KeepAboveStandardStreams(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))) {
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_CLOSE | IN_ATTRIB) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~LockWatch() {
    if (fd_ >= 0) close(fd_);
  }
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;

  bool Watching() const { return fd_ >= 0; }

  // Sleeps at most ns, less when something happens to the entry or a signal comes; true when
  // something happened.
  bool Sleep(i64 ns) {
    const timespec pause = {static_cast<time_t>(ns / 1000000000),
                            static_cast<long>(ns % 1000000000)};
    if (fd_ < 0) {
      nanosleep(&pause, nullptr);
      return false;
    }
    pollfd events = {fd_, POLLIN, 0};
    return ppoll(&events, 1, &pause, nullptr) > 0;
  }

  // Reads what has come; true when a holder marked its turn on the entry itself (its times
  // set: IN_ATTRIB without a name), which its change time may not show when two marks fall
  // within one tick of the file system's clock.
  bool Marked() {
    bool marked = false;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while (fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events lost to a full queue may have held a mark.
        if ((event->mask & (IN_ATTRIB | IN_Q_OVERFLOW)) && event->len == 0) marked = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return marked;
  }

 private:
  int fd_;
};

// Marks the holder's turn: the entry's times become now. Where the holder may not set them
// (another user's read-only folder), its turn goes unmarked and waiters count it as keeping the
// lock.
void MarkTurn(int fd) { futimens(fd, nullptr); }

}  // namespace

bool AdvisoryLock::WaitForLock(const std::string& path, bool exclusive, const LockWait& wait,
                               bool* held) {
  *held = false;
  int fd;
  if (!DescriptorOf(handle_, &fd)) return RecordFailure();
  if (wait.bound_ms == 0) return true;
  const i64 bound = static_cast<i64>(wait.bound_ms) * kNsPerMs;
  LockWatch watch(path);
  const i64 longest = watch.Watching() ? kLongestWatchedPauseNs : kLongestPauseNs;
  timespec seen = ChangeTimeOf(fd);
  i64 deadline = MonotonicNs() + bound;
  i64 pause = kFirstPauseNs;
  for (;;) {
    ++tries_;
    if (wait.before_try) wait.before_try(tries_);
    if (!TryLockFileHandle(handle_, exclusive, held)) return false;
    if (*held) return true;
    const i64 now = MonotonicNs();
    const timespec changed = ChangeTimeOf(fd);
    if (watch.Marked() || !SameTime(changed, seen)) {
      seen = changed;
      deadline = now + bound;
      ++turns_seen_;
      pause = kFirstPauseNs;
    }
    if (now >= deadline) return true;
    pause =
        watch.Sleep(std::min(pause, deadline - now)) ? kFirstPauseNs : std::min(2 * pause, longest);
  }
}

AdvisoryLock::AdvisoryLock(const std::string& path, bool exclusive, const LockWait& wait)
    : handle_(OpenFileHandle(path, ZQ_OPEN_EXISTING)) {
  if (handle_ == kInvalidHandle) {
    status_ = LastRecordedFileError();
    return;
  }
  bool held = false;
  bool failed = !TryLockFileHandle(handle_, exclusive, &held);
  if (!failed && !held) failed = !WaitForLock(path, exclusive, wait, &held);
  if (held) {
    MarkTurn(static_cast<int>(handle_));
    return;
  }
  if (failed) {
    status_ = LastRecordedFileError();
  } else {
    SetErrorSlot(ZQ_FILE_SHARING_ERROR);
    status_ = ZQ_FILE_SHARING_ERROR;
  }
  CloseFileHandle(&handle_, false);
}

AdvisoryLock::~AdvisoryLock() { CloseFileHandle(&handle_, false); }

bool SeekFile(u64 handle, i64 distance, u32 method, u64* position) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (method > 2) {
    errno = EINVAL;
    return RecordFailure();
  }
  const off_t at = lseek(fd, static_cast<off_t>(distance), kWhence[method]);
  if (at < 0) return RecordFailure();
  if (position) *position = static_cast<u64>(at);
  return true;
}

bool FileSizeOf(u64 handle, i64* size) {
  int fd;
  struct stat st;
  if (!DescriptorOf(handle, &fd) || fstat(fd, &st) != 0) return RecordFailure();
  if (size) *size = static_cast<i64>(st.st_size);
  return true;
}

bool TruncateFileAt(u64 handle, u64 size) {
  int fd;
  if (!DescriptorOf(handle, &fd)) return RecordFailure();
  if (size > static_cast<u64>(INT64_MAX)) {
    errno = EINVAL;
    return RecordFailure();
  }
  while (ftruncate(fd, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return RecordFailure();
  return true;
}

bool SyncFolderOf(const std::string& path) {
  std::string folder = path.substr(0, path.rfind('/') + 1);
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 FileOpen(const wchar* path, u32 mode) {
  return OpenWithMessage(PlatformPath(path), mode, "Can't create file");
}

extern "C" QUOR_API u64 FileOpenA(const char* path, u32 mode) {
  return OpenWithMessage(PlatformPath(path), mode, "Cant't create file");
}

extern "C" QUOR_API bool FileClose(u64* holder, u8 flush) {
  ClearErrorSlot();
  return CloseFileHandle(holder, flush != 0);
}

extern "C" QUOR_API bool OsKillHandle(u64* holder) {
  ClearErrorSlot();
  return CloseFileHandle(holder, false);
}

extern "C" QUOR_API bool OsFlushFileOrPortBuffers(u64 handle) {
  ClearErrorSlot();
  int fd;
  if (!DescriptorOf(handle, &fd) || fsync(fd) != 0) return RecordFailure();
  return true;
}

extern "C" QUOR_API i64 FileReadBinary(u64 handle, void* buffer, u64 n) {
  ClearErrorSlot();
  if (!buffer && n) {
    errno = EFAULT;
    return ReadFailure();
  }
  return ReadFileBytes(handle, buffer, n);
}

extern "C" QUOR_API bool FileWriteBinary(u64 handle, const void* data, u64 n) {
  ClearErrorSlot();
  return WriteFileBytes(handle, data, n);
}

extern "C" QUOR_API i64 FileRead(u64 handle, wchar* buffer, u64 n) {
  return ReadUnits(handle, buffer, n);
}

extern "C" QUOR_API i64 FileReadA(u64 handle, char* buffer, u64 n) {
  return ReadUnits(handle, buffer, n);
}

extern "C" QUOR_API bool FileWrite(u64 handle, const wchar* text) {
  return WriteText(handle, text);
}

extern "C" QUOR_API bool FileWriteA(u64 handle, const char* text) {
  return WriteText(handle, text);
}

extern "C" QUOR_API bool FilePrint(u64 handle, const wchar* s1, const wchar* s2, const wchar* s3,
                                   const wchar* s4) {
  return PrintTexts(handle, {s1, s2, s3, s4});
}

extern "C" QUOR_API bool FilePrintA(u64 handle, const char* s1, const char* s2, const char* s3,
                                    const char* s4) {
  return PrintTexts(handle, {s1, s2, s3, s4});
}

extern "C" QUOR_API u32 FileSetPointer(u64 handle, i64 distance, u32 method, u64* position) {
  ClearErrorSlot();
  if (handle == 0 || handle == kInvalidHandle) return 0xFFFFFFFF;
  return SeekFile(handle, distance, method, position) ? 1 : 0;
}

extern "C" QUOR_API u32 FileGetPointer(u64 handle, u64* position) {
  return FileSetPointer(handle, 0, 1, position);
}

extern "C" QUOR_API u32 FileRewind(u64 handle, u64* position) {
  return FileSetPointer(handle, 0, 0, position);
}

extern "C" QUOR_API u32 FileMoveToEnd(u64 handle, u64* position) {
  return FileSetPointer(handle, 0, 2, position);
}

extern "C" QUOR_API bool FileGetSize(u64 handle, i64* size) {
  ClearErrorSlot();
  if (size) *size = INT64_MIN;
  return FileSizeOf(handle, size);
}

extern "C" QUOR_API bool FileTruncate(u64 handle) {
  ClearErrorSlot();
  u64 here = 0;
  return SeekFile(handle, 0, 1, &here) && TruncateFileAt(handle, here);
}
