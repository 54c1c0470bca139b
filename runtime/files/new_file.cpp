#include "runtime/files/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>

#include "quor/host_services.h"
#include "runtime/files/checked_file.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/temp_files.h"

namespace quor {

namespace {

// Links followed from one name before it counts as a loop (the system's own limit).
constexpr int kMaxLinkSteps = 40;

StatusCode FailureOf(const cZqFile& file) {
  return file.LastError() ? file.LastError() : ZQ_FILE_SYSTEM_ERROR;
}

// The mode a new file gets from open(): 0666 less the process's file creation mask, read
// without changing it (umask() would change it for every thread meanwhile).
mode_t NewFileMode() {
  unsigned mask = 022;
  if (FILE* status = fopen("/proc/self/status", "re")) {
    char line[128];
    while (fgets(line, sizeof line, status))
      if (sscanf(line, "Umask: %o", &mask) == 1) break;
    fclose(status);
  }
  return static_cast<mode_t>(0666 & ~mask);
}

// The content into the (empty) file at path, synced to disk by the close. Running out of
// memory is a status here, so that the caller still removes the file.
StatusCode FillAndSync(const std::string& path, const NewFileContent& write_content) {
  try {
    cZqFile file;
    if (!file.SetName(FromPlatform(path).c_str(), nullptr, nullptr) ||
        !file.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING))
      return FailureOf(file);
    if (const StatusCode status = write_content(&file)) return status;
    return file.Close() ? ZQ_OK : FailureOf(file);
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

StatusCode MoveFailure(int err, const std::string& target) {
  return err == EEXIST ? ZQ_FILE_SYSTEM_ERROR : StatusFromErrno(err, target.c_str());
}

}  // namespace

PreparedFile::~PreparedFile() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

StatusCode PreparedFile::Prepare(const std::string& target, const char* temporary_prefix,
                                 const NewFileContent& write_content) {
  if (target.empty()) return ZQ_ILLEGAL_FILE_NAME;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  target_ = target;
  struct stat existing;
  const bool replacing = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replacing ? existing.st_mode & 07777 : NewFileMode();
  std::string temporary;
  const int fd = CreateTemporaryFile(FolderOf(target), temporary_prefix, &temporary);
  if (fd < 0) return StatusFromErrno(errno, target.c_str());
  temporary_ = temporary;
  // The file keeps its owner where we may give it (root writing another user's file); else it
  // is ours. Before the mode, which a change of owner may clear bits of.
  if (replacing && fchown(fd, existing.st_uid, existing.st_gid) != 0) errno = 0;
  const bool mode_set = fchmod(fd, mode) == 0;
  const int err = errno;
  close(fd);
  const StatusCode status =
      mode_set ? FillAndSync(temporary_, write_content) : StatusFromErrno(err, nullptr);
  if (status) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  return status;
}

StatusCode PreparedFile::Placed(StatusCode status) {
  if (status) return status;
  temporary_.clear();
  SyncFolderOf(target_);
  return ZQ_OK;
}

StatusCode PreparedFile::PlaceNew() {
  if (temporary_.empty()) return ZQ_ILLEGAL_FILE_NAME;
  return Placed(MoveIntoPlace(temporary_, target_));
}

StatusCode PreparedFile::Replace() {
  if (temporary_.empty()) return ZQ_ILLEGAL_FILE_NAME;
  std::string target = target_;
  struct stat entry;
  if (lstat(target.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
    if (char* resolved = realpath(target.c_str(), nullptr)) {
      target = resolved;
      free(resolved);
    }
  }
  if (rename(temporary_.c_str(), target.c_str()) != 0)
    return StatusFromErrno(errno, target.c_str());
  return Placed(ZQ_OK);
}

StatusCode WriteNewFile(const std::string& target, const char* temporary_prefix,
                        const NewFileContent& write_content) {
  if (target.empty()) return ZQ_ILLEGAL_FILE_NAME;
  struct stat existing;
  if (lstat(target.c_str(), &existing) == 0) return ZQ_FILE_SYSTEM_ERROR;
  PreparedFile file;
  const StatusCode status = file.Prepare(target, temporary_prefix, write_content);
  return status ? status : file.PlaceNew();
}

std::string FolderOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
}

std::string LinkedPath(const std::string& path) {
  std::string named = path;
  for (int left = kMaxLinkSteps; left > 0; --left) {
    struct stat entry;
    if (lstat(named.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) break;
    std::string link(static_cast<size_t>(entry.st_size > 0 ? entry.st_size : PATH_MAX), '\0');
    const ssize_t n = readlink(named.c_str(), &link[0], link.size());
    if (n <= 0 || static_cast<size_t>(n) > link.size()) break;
    link.resize(static_cast<size_t>(n));
    named = link[0] == '/' ? link : FolderOf(named) + link;
  }
  return named;
}

StatusCode WriteReplacingFile(const std::string& target, const char* temporary_prefix,
                              const NewFileContent& write_content) {
  if (target.empty()) return ZQ_ILLEGAL_FILE_NAME;
  // The temporary file is made beside the file a link names, so that the rename stays within
  // one file system and the link stays a link.
  const std::string resolved = LinkedPath(target);
  struct stat entry;
  if (stat(resolved.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) return ZQ_FILE_SYSTEM_ERROR;
  PreparedFile file;
  const StatusCode status = file.Prepare(resolved, temporary_prefix, write_content);
  return status ? status : file.Replace();
}

StatusCode NameNewFile(cZqFile* target, const wchar* path, const NewFileDialog& dialog) {
  if (!path)
    return target->SetNameByDialog(dialog.title, dialog.initial_folder, dialog.default_extension,
                                   dialog.filter, dialog.flags, 0, nullptr)
               ? ZQ_OK
               : dialog.cancelled;
  std::u16string name(path);
  if (std::all_of(name.begin(), name.end(), [](wchar c) { return c <= 32; }))
    return ZQ_ILLEGAL_FILE_NAME;
  // The target is a file relative to the current folder, never one found on the search path.
  if (name.find_first_of(u"/\\") == std::u16string::npos) name.insert(0, u"./");
  return target->SetName(name.c_str(), nullptr, nullptr) ? ZQ_OK : ZQ_ILLEGAL_FILE_NAME;
}

StatusCode MoveIntoPlace(const std::string& from, const std::string& target) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return ZQ_OK;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return MoveFailure(errno, target);
  // File systems without the no-replace rename: a new hard link is just as exclusive.
  if (link(from.c_str(), target.c_str()) != 0) return MoveFailure(errno, target);
  unlink(from.c_str());
  return ZQ_OK;
}

}  // namespace quor
