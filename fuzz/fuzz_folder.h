// What the reader fuzz targets share: a private temporary folder for the files an input
// becomes (removed at exit), a silent host whose dialogs stop the run as a finding (the
// readers are always given a path), and whole-file writes.
#ifndef QUOR_FUZZ_FUZZ_FOLDER_H
#define QUOR_FUZZ_FUZZ_FOLDER_H

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "quor/host_services.h"
#include "quor/status.h"

namespace quor_fuzz {

// The folder MakeFolder made ("" before).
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

// Makes the folder under $TMPDIR (else /tmp) and has it removed at exit.
inline void MakeFolder() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) abort();
  Folder() = pattern;
  atexit(RemoveFolder);
}

// Boxes are answered at once; a file or folder dialog or a shell open is a finding.
inline void InstallSilentHost() {
  ZqHostServices services{};
  services.size = sizeof services;
  services.message_box = [](void*, u32, const char*, const char*) -> i32 { return 1; };
  services.file_dialog = [](void*, const ZqFileDialogRequest*, u32*) -> char* {
    __builtin_trap();  // the reader was given a path
  };
  services.folder_dialog = [](void*, const char*) -> char* { __builtin_trap(); };
  services.shell_open = [](void*, const char*) -> StatusCode { __builtin_trap(); };
  ZqSetHostServices(&services);
}

// Writes bytes as the file name of the folder; false when that fails.
inline bool WriteFolderFile(const std::string& name, const std::string& bytes) {
  const std::string path = Folder() + "/" + name;
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

// The wide path of the file name of the folder.
inline std::u16string WidePathOf(const std::string& name) {
  const std::string path = Folder() + "/" + name;
  return std::u16string(path.begin(), path.end());
}

}  // namespace quor_fuzz

#endif
