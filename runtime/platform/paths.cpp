// Path exports: clean-name offsets, fractions, joining and the search-path locator.
#include "runtime/platform/paths.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/system_texts.h"

namespace quor {

std::string PlatformPath(const wchar* path) { return Slashed(ToPlatform(path)); }
std::string PlatformPath(const char* path) { return Slashed(ToPlatform(path)); }

bool PathFraction(const std::string& path, u32 code, std::string* out) {
  size_t start, length;
  // On failure *out is left as it was.
  if (!FractionSpan(path.data(), path.size(), code, &start, &length)) return false;
  *out = Slashed(path.substr(start, length));
  return true;
}

std::string CombinePath(const std::string& folder, const std::string& name) {
  std::string out = Slashed(folder);
  // An empty folder gets no slash, since that would turn a relative name into one under the root.
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out += Slashed(name);
  return out;
}

namespace {

template <class C>
size_t Length(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// The overloads let the templates below pick the matching allocator by character type.
char* NewCopy(const char* s, size_t n) { return NewTextCopyA(nullptr, s, n); }
wchar* NewCopy(const wchar* s, size_t n) { return NewTextCopyW(nullptr, s, n); }

template <class C>
u64 CleanOffset(const C* path) {
  return path ? CleanNameOffset(path, Length(path)) : 0;
}

template <class C>
C* NewFraction(const C* path, u32 code) {
  if (!path) return nullptr;
  size_t start, length;
  if (!FractionSpan(path, Length(path), code, &start, &length)) return nullptr;
  C* out = NewCopy(path + start, length);
  // Slashes are changed in the new copy, so the caller's path stays as it was.
  if (out) MakeSlashes(out, length);
  return out;
}

template <class C>
C* NewCombination(const C* folder, const C* name) {
  if (!folder || !name) return nullptr;
  const size_t nf = Length(folder), nn = Length(name);
  const bool slash = nf > 0 && !IsPathSeparator(folder[nf - 1]);
  // For folder "ab" and name "c", total is 2 + 1 + 1 = 4: the slash goes to index 2, the name to 4
  // - 1 = 3 and the closing zero to 4, which is why one more item is allocated.
  const size_t total = nf + (slash ? 1 : 0) + nn;
  auto* out = static_cast<C*>(AllocItems(nullptr, total + 1, sizeof(C)));
  if (!out) return nullptr;
  std::copy(folder, folder + nf, out);
  if (slash) out[nf] = C('/');
  std::copy(name, name + nn, out + total - nn);
  out[total] = 0;
  MakeSlashes(out, total);
  return out;
}

bool IsExistingFile(const std::string& path) {
  struct stat st;
  // stat follows links, and whatever is not a folder counts, including devices and pipes.
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Folders of a list separated by ':'; an empty entry stands for the current folder.
void AppendFolderList(const std::string& list, TextItems* folders) {
  size_t start = 0;
  for (;;) {
    const size_t colon = list.find(':', start);
    // With no further colon the length is huge and substr cuts it at the end of the list. "/a::/b"
    // gives "/a", "." and "/b", and an empty list gives just ".".
    const std::string entry = list.substr(start, colon - start);
    folders->push_back({entry.empty() ? std::string(".") : entry});
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
}

TextItems SearchFolders(const wchar* search_path) {
  TextItems folders;
  // A list from the caller replaces the default places entirely. Otherwise the order is the
  // program's folder, the current folder, then PATH, and it matters because LocateFile takes the
  // first hit.
  if (search_path) {
    AppendFolderList(PlatformPath(search_path), &folders);
    return folders;
  }
  std::string program_folder;
  if (SystemText(kTextProgramFolder, false, &program_folder)) folders.push_back({program_folder});
  folders.push_back({"."});
  if (const char* path = std::getenv("PATH")) AppendFolderList(path, &folders);
  return folders;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string cwd;
  // If the current folder cannot be determined, the path is returned still relative rather than
  // failing the search.
  if (!SystemText(kTextCurrentFolder, false, &cwd)) return path;
  // Candidates from the "." entry start with "./", which is dropped here: with current folder
  // "/w", "./x" becomes "/w/x". Other "." or ".." parts are not resolved.
  return CombinePath(cwd, path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

bool LocateFile(const wchar* name, const wchar* extension, const wchar* search_path,
                std::string* found) {
  std::string file = PlatformPath(name);
  if (file.empty()) return false;
  std::string ext = ToPlatform(extension);
  const size_t clean = CleanNameOffset(file);
  // The dot is looked for only from the clean name on, so one in a folder name does not count:
  // "a.b/tool" with extension "txt" becomes "a.b/tool.txt". A name that already has a dot keeps
  // its own ending.
  if (!ext.empty() && file.find('.', clean) == std::string::npos) {
    if (ext[0] != '.') file.push_back('.');
    file += ext;
  }
  if (clean > 0) {  // a name with a folder of its own is not searched for
    // Such a name is tested as given, so a relative one is taken from the current folder and
    // search_path plays no part.
    if (!IsExistingFile(file)) return false;
    *found = Absolute(file);
    return true;
  }
  for (const TextItem& folder : SearchFolders(search_path)) {
    const std::string candidate = CombinePath(folder.text, file);
    if (IsExistingFile(candidate)) {
      *found = Absolute(candidate);
      return true;
    }
  }
  return false;
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API u64 OffsetToCleanNameInPath(const wchar* path) { return CleanOffset(path); }
extern "C" QUOR_API u64 OffsetToCleanNameInPathA(const char* path) { return CleanOffset(path); }

extern "C" QUOR_API wchar* NewFilePathFraction(const wchar* path, u32 code) {
  return NewFraction(path, code);
}
extern "C" QUOR_API char* NewFilePathFractionA(const char* path, u32 code) {
  return NewFraction(path, code);
}

extern "C" QUOR_API wchar* NewFilePathCombination(const wchar* folder, const wchar* name) {
  return NewCombination(folder, name);
}
extern "C" QUOR_API char* NewFilePathCombinationA(const char* folder, const char* name) {
  return NewCombination(folder, name);
}

extern "C" QUOR_API wchar* NewFilePathLocator(const wchar* name, const wchar* extension,
                                              const wchar* searchPath, wchar** filePart) {
  ClearErrorSlot();
  // Cleared first, so that every failure below leaves the caller with null.
  if (filePart) *filePart = nullptr;
  try {
    std::string found;
    if (!LocateFile(name, extension, searchPath, &found)) {
      // With no path to examine, ENOENT maps to ZQ_MISSING_FILE, even when a folder in the name
      // was what was missing.
      RecordFileError(ENOENT, nullptr);
      return nullptr;
    }
    u32 status = ZQ_OK;
    wchar* result = NewTextCopyW(&status, FromPlatform(found));
    if (!result) {
      SetErrorSlot(status);
      return nullptr;
    }
    if (filePart) *filePart = result + CleanNameOffset(found);
    return result;
  } catch (const std::bad_alloc&) {
    // The exception must not leave a function with C linkage, so it is turned into a status in the
    // slot.
    SetErrorSlot(ZQ_NO_MEMORY);
    return nullptr;
  }
}
