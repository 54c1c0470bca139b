// cZqFile: writing at the position and editing in place. An edit either completes or leaves
// the file as it was: small files are rewritten into a temporary file beside them that replaces
// them when complete; large ones are moved in place after their growth is reserved on disk.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "runtime/core/memory.h"
#include "runtime/files/checked_file.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/temp_files.h"

namespace quor {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr u64 kLineEndBytes = 2;
// The tail of a file moves through a buffer of this size.
constexpr u64 kMoveChunk = 32768;
// The prefix of the temporary copy an edit writes beside the file.
constexpr char kEditCopyPrefix[] = ".~ZQedit";

u64 g_edit_rewrite_limit = u64{4} << 20;

using ChunkBuffer = std::unique_ptr<char[]>;

// Copies count bytes from offset from of one handle to offset to of another (or the same, when
// the ranges do not overlap in the direction of the copy), chunk by chunk. A short read means
// the file changed under us. false with the error recorded.
bool CopyBytes(u64 source, u64 from, u64 destination, u64 to, u64 count, char* buffer) {
  while (count > 0) {
    const u64 chunk = std::min(count, kMoveChunk);
    const i64 got = ReadFileAt(source, buffer, chunk, from);
    if (got < 0) return false;
    if (static_cast<u64>(got) != chunk) {
      errno = EIO;
      return RecordFailure();
    }
    if (!WriteFileAt(destination, buffer, chunk, to)) return false;
    from += chunk;
    to += chunk;
    count -= chunk;
  }
  return true;
}

// Moves count bytes from offset from up to offset to (> from), last chunk first.
bool MoveUp(u64 handle, u64 from, u64 to, u64 count, char* buffer) {
  while (count > 0) {
    const u64 chunk = std::min(count, kMoveChunk);
    count -= chunk;
    if (!CopyBytes(handle, from + count, handle, to + count, chunk, buffer)) return false;
  }
  return true;
}

// Makes sure growth more bytes after size can be written: free space, then a reservation.
bool ReserveGrowth(u64 handle, u64 size, u64 growth) {
  const int fd = static_cast<int>(handle);
  struct stat st;
  if (fstat(fd, &st) != 0) return RecordFailure();
  if (!S_ISREG(st.st_mode)) return true;
  struct statvfs vfs;
  if (fstatvfs(fd, &vfs) == 0 && vfs.f_frsize > 0 &&
      vfs.f_bavail < growth / vfs.f_frsize + (growth % vfs.f_frsize != 0)) {
    errno = ENOSPC;
    return RecordFailure();
  }
  const int err = posix_fallocate(fd, static_cast<off_t>(size), static_cast<off_t>(growth));
  if (err == 0 || err == EOPNOTSUPP || err == EINVAL) return true;
  // A failed reservation may have extended the file; give it its old size back.
  while (ftruncate(fd, static_cast<off_t>(size)) != 0 && errno == EINTR) {
  }
  errno = err;
  return RecordFailure();
}

}  // namespace

u64 cZqFile::EditRewriteLimit() { return g_edit_rewrite_limit; }

void cZqFile::SetEditRewriteLimit(u64 bytes) { g_edit_rewrite_limit = bytes; }

void cZqFile::DropWindowAfterWrite(u64 end) {
  FreeBuffer();
  position_ = static_cast<i64>(end);
  if (position_ > size_) size_ = position_;
}

bool cZqFile::WriteBlock(const void* data, u64 n) {
  if (!BeginOnOpenFile()) return false;
  if (n == 0 || !data) return true;
  u64 end;
  if (position_ < 0 || !CheckedAdd(static_cast<u64>(position_), n, &end))
    return Fail(ZQ_FILE_SYSTEM_ERROR);
  if (!WriteFileAt(handle_, data, n, static_cast<u64>(position_))) {
    FreeBuffer();  // a part may have been written
    return Fail();
  }
  DropWindowAfterWrite(end);
  return true;
}

bool cZqFile::WriteStrings(const char* s1, const char* s2, const char* s3, const char* s4,
                           const char* s5) {
  if (!BeginOnOpenFile()) return false;
  for (const char* s : {s1, s2, s3, s4, s5})
    if (s && *s && !WriteBlock(s, strlen(s))) return false;
  return true;
}

bool cZqFile::WriteLine(const char* s1, const char* s2, const char* s3, const char* s4,
                        const char* s5) {
  return WriteStrings(s1, s2, s3, s4, s5) && WriteNewLine();
}

bool cZqFile::WriteNewLine() { return BeginOnOpenFile() && WriteBlock(kLineEnd, kLineEndBytes); }

bool cZqFile::TruncateHere() {
  if (!BeginOnOpenFile()) return false;
  FreeBuffer();
  if (position_ < 0 || !TruncateFileAt(handle_, static_cast<u64>(position_))) return Fail();
  size_ = position_;
  return true;
}

bool cZqFile::InsertBytes(u64 offset, const void* data, u64 n) {
  if (n == 0) return BeginOnOpenFile();
  if (!data) {
    BeginOnOpenFile();
    return Fail(ZQ_ILLEGAL_ARGUMENT);
  }
  return Splice(offset, 0, data, n);
}

bool cZqFile::DeleteRange(u64 offset, u64 n) {
  if (!BeginOnOpenFile()) return false;
  if (n == 0) return true;
  return Splice(offset, n, nullptr, 0);
}

bool cZqFile::ReplaceRange(u64 offset, u64 old_length, const void* data, i64 new_length) {
  if (!data || new_length <= 0) return DeleteRange(offset, old_length);
  return Splice(offset, old_length, data, static_cast<u64>(new_length));
}

bool cZqFile::Splice(u64 offset, u64 old_length, const void* data, u64 n) {
  if (!BeginOnOpenFile()) return false;
  if (IsReadOnly()) {
    errno = EBADF;
    RecordFailure();
    return Fail();
  }
  i64 current;
  if (!FileSizeOf(handle_, &current)) return Fail();
  const u64 size = static_cast<u64>(current);
  size_ = current;
  // Deleting at or beyond the end changes nothing; inserting there would leave a hole.
  if (offset >= size && n == 0) return true;
  if (offset > size) return Fail(ZQ_ILLEGAL_ARGUMENT);
  old_length = std::min(old_length, size - offset);
  if (old_length == 0 && n == 0) return true;
  const u64 kept = size - old_length;
  if (n > static_cast<u64>(INT64_MAX) - kept) return Fail(ZQ_ILLEGAL_ARGUMENT);
  const u64 new_size = kept + n;
  FreeBuffer();
  bool tried = false;
  bool done;
  try {
    done = (std::max(size, new_size) <= g_edit_rewrite_limit &&
            SpliceByRewrite(size, offset, old_length, data, n, &tried)) ||
           (!tried && SpliceInPlace(size, offset, old_length, data, n));
  } catch (const std::bad_alloc&) {
    return Fail(ZQ_NO_MEMORY);
  }
  if (!done) return Fail();
  size_ = static_cast<i64>(new_size);
  position_ = static_cast<i64>(offset + n);
  return true;
}

bool cZqFile::SpliceByRewrite(u64 size, u64 offset, u64 old_length, const void* data, u64 n,
                              bool* tried) {
  *tried = false;
  struct stat open_file, named_file;
  if (fstat(static_cast<int>(handle_), &open_file) != 0 || !S_ISREG(open_file.st_mode))
    return false;
  // The copy replaces the file the path names (through any link); only when that is the file
  // this object has open.
  char* resolved = realpath(PlatformName().c_str(), nullptr);
  if (!resolved) return false;
  const std::string target = resolved;
  free(resolved);
  if (stat(target.c_str(), &named_file) != 0 || named_file.st_dev != open_file.st_dev ||
      named_file.st_ino != open_file.st_ino)
    return false;

  const std::string folder = target.substr(0, target.rfind('/') + 1);
  std::string copy_path;
  const int copy_fd = CreateTemporaryFile(folder, kEditCopyPrefix, &copy_path);
  if (copy_fd < 0) {
    // A folder we may not write to: edit in place instead.
    if (errno == EACCES || errno == EPERM) return false;
    *tried = true;
    return RecordFailure(folder);
  }
  *tried = true;
  const u64 copy = static_cast<u64>(copy_fd);
  ChunkBuffer buffer(new char[kMoveChunk]);
  const u64 tail = offset + old_length;
  const bool written = CopyBytes(handle_, 0, copy, 0, offset, buffer.get()) &&
                       WriteFileAt(copy, data, n, offset) &&
                       CopyBytes(handle_, tail, copy, offset + n, size - tail, buffer.get());
  bool complete = written && (fsync(copy_fd) == 0 || RecordFailure()) &&
                  (fchmod(copy_fd, open_file.st_mode & 07777) == 0 || RecordFailure());
  if (complete) {
    // Keeps the owner where we may (root editing another user's file); otherwise it is ours.
    if (fchown(copy_fd, open_file.st_uid, open_file.st_gid) != 0) errno = 0;
    complete = rename(copy_path.c_str(), target.c_str()) == 0 || RecordFailure(target);
  }
  if (!complete) {
    const int saved = errno;
    unlink(copy_path.c_str());
    close(copy_fd);
    errno = saved;
    return false;
  }
  SyncFolderOf(target);
  u64 old_handle = handle_;
  handle_ = copy;
  CloseFileHandle(&old_handle, false);
  return true;
}

bool cZqFile::SpliceInPlace(u64 size, u64 offset, u64 old_length, const void* data, u64 n) {
  ChunkBuffer buffer(new char[kMoveChunk]);
  const u64 tail = offset + old_length;
  if (n > old_length) {
    const u64 growth = n - old_length;
    return ReserveGrowth(handle_, size, growth) &&
           MoveUp(handle_, tail, tail + growth, size - tail, buffer.get()) &&
           WriteFileAt(handle_, data, n, offset);
  }
  const u64 shrink = old_length - n;
  return WriteFileAt(handle_, data, n, offset) &&
         (shrink == 0 ||
          (CopyBytes(handle_, tail, handle_, offset + n, size - tail, buffer.get()) &&
           TruncateFileAt(handle_, size - shrink)));
}

}  // namespace quor
