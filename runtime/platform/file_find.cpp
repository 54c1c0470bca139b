// Finding folder entries by a pattern, the FileInfo record, and the operations on every entry
// a pattern finds. Found names carry no folder; whatever acts on them joins the pattern's
// folder, never the current one.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "runtime/core/exports.h"
#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/file_layer.h"
#include "runtime/core/file_time.h"

namespace quor {

namespace {

// Lists the entries a pattern names and builds the find calls, group copy, group delete and
// full-info lookup on that listing. EntrySearch splits a pattern into folder and name part, then
// yields one described entry per Next. The exported find calls keep a search in a map under a
// numeric handle, so a caller goes from FileFindFirst through FileFindNext to FileFindClose, which
// also closes the folder. Copy and delete gather the full list before they touch a file, so their
// own changes cannot disturb the folder being read. Failures travel through errno into the error
// slot.
u32 EntryAttributes(const std::string& name, u32 mode) {
  u32 attributes = 0;
  if ((mode & 0222) == 0) attributes |= ZQ_FILE_ATTRIBUTE_READ_ONLY;
  if (!name.empty() && name[0] == '.') attributes |= ZQ_FILE_ATTRIBUTE_HIDDEN;
  if (S_ISDIR(mode)) attributes |= ZQ_FILE_ATTRIBUTE_FOLDER;
  return attributes ? attributes : ZQ_FILE_ATTRIBUTE_NORMAL;
}

// The status of path, following a link; a dangling link is described itself.
bool StatusOf(const std::string& path, struct statx* st) {
  // The creation time is a request: a file system may leave it out, so stx_mask has to be checked
  // before stx_btime is used.
  const u32 wanted = STATX_BASIC_STATS | STATX_BTIME;
  return statx(AT_FDCWD, path.c_str(), 0, wanted, st) == 0 ||
         statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, wanted, st) == 0;
}

// Expects an initialized record: valid is extended with |=, and the owned text pointers are not
// touched.
void FillFoundFields(const std::string& name, const struct statx& st, FileInfo* info) {
  info->valid |= ZQ_INFO_FOUND;
  info->attributes = EntryAttributes(name, st.stx_mode);
  info->size = st.stx_size;
  info->last_access_time = FileTimeTicks(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
  info->last_write_time = FileTimeTicks(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
  const statx_timestamp& created = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
  info->creation_time = FileTimeTicks(created.tv_sec, created.tv_nsec);
}

bool HasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

// Needed because "*" would otherwise match both, and a group operation would be handed the folder
// itself and its parent.
bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// One running search: the entries of a folder that match a name pattern.
class EntrySearch {
 public:
  ~EntrySearch() {
    if (dir_) closedir(dir_);
  }

  // False (errno set) when the folder cannot be read.
  bool Start(const std::string& pattern) {
    // The folder keeps its final slash, so its length is where the names begin: "logs/a*.txt"
    // gives "logs/" and "a*.txt". Wildcards are looked for in the second part; in the folder part
    // they are ordinary characters.
    folder_ = PatternFolder(pattern);
    names_ = pattern.substr(folder_.size());
    if (HasWildcard(names_)) {
      dir_ = opendir(folder_.empty() ? "." : folder_.c_str());
      return dir_ != nullptr;
    }
    single_pending_ = true;  // a plain name is looked up directly, like any path
    return true;
  }

  // The next matching entry; false (errno ENOENT) when there is none.
  bool Next(FoundEntry* entry) {
    // A plain name that does not exist also ends here: its status fails, and the second round has
    // neither a pending name nor an open folder.
    while (NextName(&entry->name)) {
      struct statx st;
      if (!StatusOf(CombinePath(folder_, entry->name), &st)) continue;  // removed meanwhile
      // Initializes rather than erases, since a found record owns no texts that would need
      // freeing.
      InitializeFileInfo(&entry->info);
      FillFoundFields(entry->name, st, &entry->info);
      return true;
    }
    errno = ENOENT;
    return false;
  }

  const std::string& folder() const { return folder_; }

 private:
  // Yields a plain name once, then nothing. A pattern such as "logs/" leaves an empty name and so
  // finds nothing.
  bool NextName(std::string* name) {
    if (single_pending_) {
      single_pending_ = false;
      *name = names_;
      return !names_.empty() && !IsDotEntry(names_);
    }
    if (!dir_) return false;
    while (const struct dirent* d = readdir(dir_)) {
      const std::string found = d->d_name;
      if (!IsDotEntry(found) && NameMatches(names_, found)) {
        *name = found;
        return true;
      }
    }
    return false;
  }

  std::string folder_;
  std::string names_;
  // Owned by the search; stays null for a plain name, which needs no listing.
  DIR* dir_ = nullptr;
  bool single_pending_ = false;
};

// The searches opened by FileFindFirst, by handle. Handles count up from 1, so that they are
// neither 0 nor the invalid handle.
std::map<u64, std::unique_ptr<EntrySearch>>& Searches() {
  static std::map<u64, std::unique_ptr<EntrySearch>> searches;
  return searches;
}
// Raised before use and never lowered, so a closed handle is not given out again and later calls
// with it fail with EBADF.
u64 g_last_search = 0;

// Starts a search of pattern and takes its first entry; null (the error recorded) when the
// folder cannot be read or nothing matches.
std::unique_ptr<EntrySearch> FirstEntry(const std::string& pattern, FoundEntry* entry) {
  auto search = std::make_unique<EntrySearch>();
  // Both steps report through errno, so the failure must be recorded before anything else runs,
  // including the closedir in the search's destructor.
  if (!search->Start(pattern) || !search->Next(entry)) {
    RecordFailure(pattern);
    return nullptr;
  }
  return search;
}

// Frees the name left by the previous call, so a caller can pass the same variable throughout a
// loop. It must hold null or a name from malloc, not an uninitialized pointer.
template <class Unit>
void ReleaseName(Unit** name) {
  if (name) {
    free(*name);
    *name = nullptr;
  }
}

// Hands the found name to the caller; false with ZQ_NO_MEMORY when it cannot be copied.
bool HandOutName(const std::string& found, wchar** name) {
  if (!name) return true;
  u32 status = ZQ_OK;
  *name = NewTextCopyW(&status, FromPlatform(found));
  if (status) SetErrorSlot(status);
  return status == ZQ_OK;
}

bool HandOutName(const std::string& found, char** name) {
  if (!name) return true;
  u32 status = ZQ_OK;
  *name = NewTextCopyA(&status, found);
  if (status) SetErrorSlot(status);
  return status == ZQ_OK;
}

// The name goes first: if it cannot be copied, info stays in the erased state its callers gave it.
bool Deliver(const FoundEntry& entry, wchar** name, FileInfo* info) {
  if (!HandOutName(entry.name, name)) return false;
  if (info) *info = entry.info;
  return true;
}

// Reads the first bytes of an ELF file: its binary type, or ZQ_BINARY_NONE for anything else.
u32 BinaryTypeOf(const std::string& path, u32 mode) {
  // Without any execute bit the file is not even opened.
  if (!S_ISREG(mode) || (mode & 0111) == 0) return ZQ_BINARY_NONE;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ZQ_BINARY_NONE;
  u8 head[5] = {};
  const i64 got = ReadFileAt(static_cast<u64>(fd), head, sizeof head, 0);
  close(fd);
  // The literal is split because E is a hex digit and would be taken into the \x escape. The byte
  // after these four is the ELF class: 1 for 32-bit, 2 for 64-bit.
  if (got != 5 || memcmp(head,
                         "\x7f"
                         "ELF",
                         4) != 0)
    return ZQ_BINARY_NONE;
  if (head[4] == 1) return ZQ_BINARY_32BIT;
  if (head[4] == 2) return ZQ_BINARY_64BIT;
  return ZQ_BINARY_NONE;
}

// The find record of path plus what this platform adds: the size on disk and the binary type.
template <class Unit>
bool FullInfo(const std::string& path, Unit** name, FileInfo* info) {
  ClearErrorSlot();
  ReleaseName(name);
  FoundEntry entry;
  auto search = FirstEntry(path, &entry);
  if (!search) return false;
  if (info) {
    // Must precede the assignment, which overwrites the text pointers and would leak what they
    // held.
    EraseFileInfo(info);
    *info = entry.info;
    const std::string full = CombinePath(search->folder(), entry.name);
    struct statx st;
    if (StatusOf(full, &st)) {
      // stx_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are
      // 4096 bytes. A sparse file can thus take less than its size.
      info->compressed_size = st.stx_blocks * 512;
      info->valid |= ZQ_INFO_COMPRESSED_SIZE;
      info->binary_type = BinaryTypeOf(full, st.stx_mode);
      if (info->binary_type != ZQ_BINARY_NONE) info->valid |= ZQ_INFO_BINARY_TYPE;
    }
  }
  return HandOutName(entry.name, name);
}

// The two constants are marker values of the callback's type, so they must be ruled out before the
// pointer is called.
bool MayOverwrite(ZqOverwriteQuery overwrite, const std::string& destination) {
  if (overwrite == ZQ_OVERWRITE_NEVER) return false;
  if (overwrite == ZQ_OVERWRITE_ALWAYS) return true;
  return overwrite(FromPlatform(destination).c_str()) != 0;
}

bool CopyEntries(const std::string& pattern, const std::string& folder, ZqOverwriteQuery overwrite,
                 u32* count) {
  std::vector<FoundEntry> entries;
  if (!FindAllEntries(pattern, &entries)) return false;
  const std::string source_folder = PatternFolder(pattern);
  for (const FoundEntry& entry : entries) {
    if (entry.IsFolder()) continue;
    const std::string destination = CombinePath(folder, entry.name);
    const bool exists = AttributeWordOf(destination) != ZQ_ATTR_MISSING;
    if (exists && !MayOverwrite(overwrite, destination)) continue;
    // Counted before the attempt: if the second of three copies fails, count is 2 and the first
    // copy stays. Folders and refused overwrites are not counted.
    if (count) ++*count;
    // Passing !exists asks the copy to fail if a destination that was absent a moment ago has
    // appeared, since nobody was asked about overwriting it.
    if (!CopyFileContents(CombinePath(source_folder, entry.name), destination, !exists))
      return false;
  }
  return true;
}

bool DeleteEntries(const std::string& pattern, u32* count) {
  std::vector<FoundEntry> entries;
  if (!FindAllEntries(pattern, &entries)) return false;
  const std::string folder = PatternFolder(pattern);
  u32 first_failure = 0;
  for (const FoundEntry& entry : entries) {
    if (entry.IsFolder()) continue;
    if (count) ++*count;
    // Unlike the copy, a failure does not stop the loop. The first error is kept and put back at
    // the end, because later deletions may change the slot.
    if (!DeleteFilePath(CombinePath(folder, entry.name)) && !first_failure)
      first_failure = ErrorSlot();
  }
  if (first_failure) SetErrorSlot(first_failure);
  return first_failure == 0;
}

}  // namespace

std::string PatternFolder(const std::string& pattern) {
  const auto slash = pattern.find_last_of('/');
  return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// Compares byte by byte, remembering the latest star and where its match began. With "a*bc" and
// "abbc", the star first takes nothing, b matches, then c meets b; the star takes one b and the
// rest fits. A '?' stands for one byte, so a multibyte character needs several.
bool NameMatches(const std::string& pattern, const std::string& name) {
  // Taken literally, this pattern would demand a dot and miss a name like "README".
  if (pattern == "*.*") return true;  // the customary "every name", dot or not
  size_t p = 0, n = 0;
  size_t star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Leftover pattern means no match: "a?" does not match "a", while "a*" does, its star taking
  // nothing.
  return p == pattern.size();
}

// Appends to the list without clearing it.
bool FindAllEntries(const std::string& pattern, std::vector<FoundEntry>* entries) {
  EntrySearch search;
  if (!search.Start(pattern)) return RecordFailure(pattern);
  FoundEntry entry;
  while (search.Next(&entry)) entries->push_back(entry);
  return true;
}

}  // namespace quor

using namespace quor;

// Frees nothing, so it suits a fresh record; one that may own texts goes through EraseFileInfo.
extern "C" QUOR_API void InitializeFileInfo(FileInfo* info) {
  if (!info) return;
  memset(info, 0, sizeof *info);
  info->attributes = 0xFFFFFFFF;
}

extern "C" QUOR_API void InitializeFileInfoA(FileInfo* info) QUOR_ALIAS_OF(InitializeFileInfo);

// Reads the pointers before resetting them, so the record must have been initialized once. The
// reset leaves them null, which makes a second erase harmless.
extern "C" QUOR_API void EraseFileInfo(FileInfo* info) {
  if (!info) return;
  free(info->display_name);
  free(info->type_name);
  free(info->icon_location);
  free(info->version_block);
  InitializeFileInfo(info);
}

extern "C" QUOR_API void EraseFileInfoA(FileInfo* info) QUOR_ALIAS_OF(EraseFileInfo);

extern "C" QUOR_API u64 FileFindFirst(const wchar* pattern, wchar** name, FileInfo* info) {
  return GuardMemory(kInvalidHandle, [&] {
    ClearErrorSlot();
    ReleaseName(name);
    EraseFileInfo(info);
    FoundEntry entry;
    auto search = FirstEntry(PlatformPath(pattern), &entry);
    // If the name cannot be copied, the search is dropped here and its folder closed; the caller
    // gets no handle to close.
    if (!search || !Deliver(entry, name, info)) return kInvalidHandle;
    const u64 handle = ++g_last_search;
    Searches()[handle] = std::move(search);
    return handle;
  });
}

extern "C" QUOR_API bool FileFindNext(u64 handle, wchar** name, FileInfo* info) {
  return GuardMemory(false, [&] {
    ClearErrorSlot();
    ReleaseName(name);
    EraseFileInfo(info);
    const auto found = Searches().find(handle);
    if (found == Searches().end()) {
      errno = EBADF;
      return RecordFailure();
    }
    FoundEntry entry;
    if (!found->second->Next(&entry)) {
      // Replaces the ENOENT left by Next, so the end of a search differs from a first search that
      // found nothing. The handle stays open until FileFindClose.
      errno = ENODATA;  // no more entries
      return RecordFailure();
    }
    return Deliver(entry, name, info);
  });
}

extern "C" QUOR_API bool FileFindClose(u64 handle, wchar** name) {
  ClearErrorSlot();
  ReleaseName(name);
  // Erasing the map entry destroys the search and closes its folder; a second close finds no entry
  // and fails.
  if (Searches().erase(handle) == 0) {
    errno = EBADF;
    return RecordFailure();
  }
  return true;
}

extern "C" QUOR_API bool FilesCopy(const wchar* pattern, const wchar* folder,
                                   ZqOverwriteQuery overwrite, u32* count) {
  // Set before the guarded part, so count is defined even when converting the paths runs out of
  // memory.
  if (count) *count = 0;
  return GuardMemory(false, [&] {
    ClearErrorSlot();
    return CopyEntries(PlatformPath(pattern), PlatformPath(folder), overwrite, count);
  });
}

extern "C" QUOR_API bool FilesDelete(const wchar* pattern, u32* count) {
  if (count) *count = 0;
  return GuardMemory(false, [&] {
    ClearErrorSlot();
    return DeleteEntries(PlatformPath(pattern), count);
  });
}

extern "C" QUOR_API bool FileGetFullInfo(const wchar* path, wchar** name, FileInfo* info) {
  return GuardMemory(false, [&] { return FullInfo(PlatformPath(path), name, info); });
}

extern "C" QUOR_API bool FileGetFullInfoA(const char* path, char** name, FileInfo* info) {
  return GuardMemory(false, [&] { return FullInfo(PlatformPath(path), name, info); });
}
