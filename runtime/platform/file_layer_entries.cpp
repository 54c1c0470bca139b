// Whole files by path: presence and attributes, copying and deleting.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "runtime/platform/file_layer.h"
#include "runtime/platform/os_error.h"

namespace quor {

namespace {

constexpr u64 kCopyBlock = 1 << 16;

// Closes a descriptor this file opened (errors of a close after a completed transfer are
// caught by the fsync before it).
void CloseQuietly(int fd) {
  if (fd >= 0) close(fd);
}

// The file a copy replaces: an existing link is followed, so the copy lands where it points.
// False, with errno set, when the destination exists and is not a plain file.
bool ResolveDestination(const std::string& to, const struct stat& source, std::string* target,
                        bool* exists, bool* same_file) {
  *target = to;
  *exists = false;
  *same_file = false;
  struct stat st;
  if (lstat(to.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(to.c_str(), resolved)) return errno == ENOENT;  // a dangling link is replaced
    *target = resolved;
    if (stat(resolved, &st) != 0) return false;
  }
  *exists = true;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  *same_file = st.st_dev == source.st_dev && st.st_ino == source.st_ino;
  return true;
}

// Copies the bytes of src into dst and gives dst the source's permissions and times.
bool CopyContents(int src, int dst, const struct stat& source) {
  std::vector<u8> block(kCopyBlock);
  for (;;) {
    const i64 got = ReadFileBytes(static_cast<u64>(src), block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) break;
    if (!WriteFileBytes(static_cast<u64>(dst), block.data(), static_cast<u64>(got))) return false;
  }
  const struct timespec times[2] = {source.st_atim, source.st_mtim};
  if (fchmod(dst, source.st_mode & 07777) != 0 || futimens(dst, times) != 0 || fsync(dst) != 0)
    return RecordFailure();
  return true;
}

// Puts the finished temporary file in place of target. Without replace an existing target stays
// and the move fails with EEXIST.
bool MoveIntoPlace(const std::string& temporary, const std::string& target, bool replace) {
  if (replace) return rename(temporary.c_str(), target.c_str()) == 0 || RecordFailure(target);
  if (link(temporary.c_str(), target.c_str()) != 0) return RecordFailure(target);
  unlink(temporary.c_str());
  return true;
}

}  // namespace

u32 AttributeWordOf(const std::string& path) {
  struct stat st;
  if (path.empty()) {
    errno = ENOENT;
    return ZQ_ATTR_MISSING;
  }
  if (stat(path.c_str(), &st) != 0) return ZQ_ATTR_MISSING;
  u32 word = 0;
  if (S_ISDIR(st.st_mode)) word |= ZQ_ATTR_FOLDER;
  if ((st.st_mode & 0222) == 0) word |= ZQ_ATTR_READ_ONLY;
  return word;
}

bool CopyFileContents(const std::string& from, const std::string& to, bool fail_if_exists) {
  const int src = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (src < 0) return RecordFailure(from);
  struct stat source;
  bool ok = fstat(src, &source) == 0;
  if (ok && !S_ISREG(source.st_mode)) {
    errno = S_ISDIR(source.st_mode) ? EISDIR : EINVAL;
    ok = false;
  }
  if (!ok) {
    CloseQuietly(src);
    return RecordFailure(from);
  }
  std::string target;
  bool exists = false, same_file = false;
  ok = ResolveDestination(to, source, &target, &exists, &same_file);
  if (ok && exists && fail_if_exists) {
    errno = EEXIST;
    ok = false;
  }
  if (!ok) {
    CloseQuietly(src);
    return RecordFailure(to);
  }
  if (same_file) {
    CloseQuietly(src);
    return true;
  }
  // The copy is written beside the target and takes its place only when complete.
  std::string temporary = CombinePath(PatternFolder(target), ".~zq-copy-XXXXXX");
  const int dst = mkostemp(temporary.data(), O_CLOEXEC);
  if (dst < 0) {
    CloseQuietly(src);
    return RecordFailure(target);
  }
  ok = CopyContents(src, dst, source);
  CloseQuietly(src);
  if (close(dst) != 0 && ok) ok = RecordFailure(target);
  if (ok) ok = MoveIntoPlace(temporary, target, !fail_if_exists);
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool DeleteFilePath(const std::string& path) {
  return unlink(path.c_str()) == 0 || RecordFailure(path);
}

}  // namespace quor

using namespace quor;

namespace {

bool CopyGuarded(const std::string& from, const std::string& to, u32 fail_if_exists) {
  ClearErrorSlot();
  return CopyFileContents(from, to, fail_if_exists != 0);
}

bool IsPresentGuarded(const std::string& path, u32* attributes) {
  ClearErrorSlot();
  const u32 word = AttributeWordOf(path);
  if (attributes) *attributes = word;
  if (word == ZQ_ATTR_MISSING) RecordFileError(errno, path.c_str());
  return word != ZQ_ATTR_MISSING;
}

}  // namespace

extern "C" QUOR_API bool FileCopy(const wchar* from, const wchar* to, u32 fail_if_exists) {
  return GuardMemory(
      false, [&] { return CopyGuarded(PlatformPath(from), PlatformPath(to), fail_if_exists); });
}

extern "C" QUOR_API bool FileCopyA(const char* from, const char* to, u32 fail_if_exists) {
  return GuardMemory(
      false, [&] { return CopyGuarded(PlatformPath(from), PlatformPath(to), fail_if_exists); });
}

extern "C" QUOR_API bool FileDelete(const wchar* path) {
  ClearErrorSlot();
  return DeleteFilePath(PlatformPath(path));
}

extern "C" QUOR_API bool FileDeleteA(const char* path) {
  ClearErrorSlot();
  return DeleteFilePath(PlatformPath(path));
}

extern "C" QUOR_API bool FileIsPresent(const wchar* path, u32* attributes) {
  return IsPresentGuarded(PlatformPath(path), attributes);
}

extern "C" QUOR_API bool FileIsPresentA(const char* path, u32* attributes) {
  return IsPresentGuarded(PlatformPath(path), attributes);
}

extern "C" QUOR_API u32 FileGetAttributes(const wchar* path) {
  u32 word;
  IsPresentGuarded(PlatformPath(path), &word);
  return word;
}

extern "C" QUOR_API u32 FileGetAttributesA(const char* path) {
  u32 word;
  IsPresentGuarded(PlatformPath(path), &word);
  return word;
}
