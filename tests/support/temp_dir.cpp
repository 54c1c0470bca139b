/*
 * Gives a test a folder of its own that is deleted with its contents at the end of the object's
 * life, and switches the current folder for a scope. File names passed to Write and Read are
 * relative to that folder.
 */
#include "support/temp_dir.h"

#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quor_test {

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-test-XXXXXX";
  // mkdtemp replaces the six X in place, so the pattern must be a writable string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // FTW_DEPTH visits contents before their folder, as remove fails on a folder that is not empty;
  // FTW_PHYS removes links without following them.
  nftw(
      path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); },
      16, FTW_DEPTH | FTW_PHYS);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> TempDir::Entries() const { return EntriesOf(path_); }

std::set<std::string> EntriesOf(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

CurrentFolder::CurrentFolder(const std::string& folder) : saved_(getcwd(nullptr, 0)) {
  EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
}

CurrentFolder::~CurrentFolder() {
  EXPECT_EQ(chdir(saved_), 0);
  // getcwd with a null buffer allocated this path, so it is freed here, after the last use.
  free(saved_);
}

}  // namespace quor_test
