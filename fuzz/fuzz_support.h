// What the fuzz targets share: a private temporary folder for their input files, a silent host
// whose boxes answer OK and whose unexpected dialogs stop the run as a finding, the check of a
// zone's blocks, a check that names itself when it stops the run, and the mark of oracle code.
#ifndef QUOR_FUZZ_SUPPORT_H
#define QUOR_FUZZ_SUPPORT_H

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "data/tree/data_node.h"
#include "quor/host_services.h"
#include "quor/status.h"

// Stops the run as a finding when cond does not hold, naming the check.
#define QUOR_FUZZ_CHECK(cond)                                                        \
  do {                                                                               \
    if (!(cond)) {                                                                   \
      fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      __builtin_trap();                                                              \
    }                                                                                \
  } while (0)

// Marks a function of an oracle: the campaign's coverage counts the library's paths only, so
// that inputs are not kept for the paths they take through the checks.
#define QUOR_FUZZ_ORACLE __attribute__((no_sanitize("coverage")))

namespace quor_fuzz {

using FileDialogHook = char* (*)(void*, const ZqFileDialogRequest*, u32*);

inline std::string& Folder() {
  static std::string folder;
  return folder;
}

inline void RemoveFolder() {
  if (Folder().empty()) return;
  nftw(
      Folder().c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// Makes the folder (under $TMPDIR) and installs the silent host; file_dialog answers the open
// dialog (null: every dialog is a finding, the reader being given a path).
inline void SetUp(FileDialogHook file_dialog) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) abort();
  Folder() = pattern;
  atexit(RemoveFolder);
  ZqHostServices services{};
  services.size = sizeof services;
  services.message_box = [](void*, u32, const char*, const char*) -> i32 { return 1; };
  services.file_dialog =
      file_dialog ? file_dialog
                  : [](void*, const ZqFileDialogRequest*, u32*) -> char* { __builtin_trap(); };
  services.folder_dialog = [](void*, const char*) -> char* { __builtin_trap(); };
  services.shell_open = [](void*, const char*) -> StatusCode { __builtin_trap(); };
  ZqSetHostServices(&services);
}

// The path of name in the folder.
inline std::string PathOf(const std::string& name) { return Folder() + "/" + name; }
inline std::u16string WidePathOf(const std::string& name) {
  const std::string path = PathOf(name);
  return std::u16string(path.begin(), path.end());
}

inline bool WriteFile(const std::string& name, const std::string& bytes) {
  FILE* file = fopen(PathOf(name).c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

// Cuts input at every marker into the files named by names, in this order; a file whose part is
// missing is removed, so that no file of an earlier input stays in the folder.
template <size_t N>
inline bool WriteParts(const std::string& input, const char* marker,
                       const char* const (&names)[N]) {
  const size_t marker_size = strlen(marker);
  size_t from = 0;
  for (const char* name : names) {
    unlink(PathOf(name).c_str());
    if (from == std::string::npos) continue;
    const size_t end = input.find(marker, from);
    const std::string part = input.substr(from, end == std::string::npos ? end : end - from);
    if (!WriteFile(name, part)) return false;
    from = end == std::string::npos ? end : end + marker_size;
  }
  return true;
}

// Every block of zone holds a matrix of 3 rows of BS points.
inline void CheckBlocks(const quor::cZqData& zone) {
  const u64 bs = zone.parameters.GetQword("BS");
  for (u64 b = 0; b < zone.GetChildCount(); ++b) {
    const quor::cZqData* block = zone.GetChild(b);
    if (block->Rows() != 3 || block->Points() != bs || !block->HasMatrix()) __builtin_trap();
  }
}

}  // namespace quor_fuzz

#endif
