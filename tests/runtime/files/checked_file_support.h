// Shared pieces of the file object tests: wide names for paths and a folder with named files.
#ifndef QUOR_TESTS_RUNTIME_CHECKED_FILE_SUPPORT_H
#define QUOR_TESTS_RUNTIME_CHECKED_FILE_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "runtime/files/checked_file.h"
#include "runtime/platform/boundary_text.h"
#include "support/temp_dir.h"

namespace checked_file_test {

inline std::u16string W(const std::string& bytes) { return quor::FromPlatform(bytes); }

inline std::string Narrow(const wchar* text) { return text ? quor::ToPlatform(text) : "(null)"; }

class FileTest : public ::testing::Test {
 protected:
  // Writes bytes to a file of the folder and names `file` after it.
  void Make(const std::string& bytes, const std::string& name = "f") {
    dir.Write(name, bytes);
    Name(name);
  }
  void Name(const std::string& name) {
    ASSERT_TRUE(file.SetName(W(dir.File(name)).c_str(), nullptr, nullptr));
  }
  std::string Contents(const std::string& name = "f") const { return dir.Read(name); }

  quor_test::TempDir dir;
  quor::cZqFile file;
};

}  // namespace checked_file_test

#endif
