// A private temporary folder per test, removed with everything in it.
#ifndef QUOR_TEST_TEMP_DIR_H
#define QUOR_TEST_TEMP_DIR_H

#include <set>
#include <string>

namespace quor_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path()/name
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  // The names in the folder (without "." and ".."), to show what a failed write left behind.
  std::set<std::string> Entries() const;

 private:
  std::string path_;
};

// The names in folder (without "." and "..").
std::set<std::string> EntriesOf(const std::string& folder);

// Makes folder the current folder while it lives, then returns to the one before.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder);
  ~CurrentFolder();
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  char* saved_;
};

}  // namespace quor_test

#endif
