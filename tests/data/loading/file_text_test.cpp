// The text a reader reads a file into: every byte in order with a terminator after it, from the
// heap for a small text and from a mapping of its own for a large one, and the start of a large
// text given back to the system once a reader is done with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "data/loading/line_reader.h"
#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace data_loading_file_text_test {

using quor::FileText;

// A byte that depends on its offset, so that a byte out of place is seen.
char PatternAt(uint64_t i) { return static_cast<char>('a' + (i * 7 + i / 4099) % 26); }

// Appends n pattern bytes to text through Reserve and Extend.
void AppendPattern(FileText* text, uint64_t n) {
  ASSERT_TRUE(text->Reserve(n));
  char* at = text->Data() + text->Size();
  for (uint64_t i = 0; i < n; ++i) at[i] = PatternAt(text->Size() + i);
  text->Extend(n);
}

// The first offset from `from` on whose byte is not the pattern's, or the size.
uint64_t FirstWrongByte(const FileText& text, uint64_t from) {
  for (uint64_t i = from; i < text.Size(); ++i)
    if (text.Data()[i] != PatternAt(i)) return i;
  return text.Size();
}

// The resident memory of this process in bytes.
uint64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Pieces that take the text from the heap to a mapping and to a larger mapping.
TEST(FileText, GrowsThroughEverySizeKeepingItsBytes) {
  FileText text;
  EXPECT_EQ(text.Size(), 0u);
  EXPECT_STREQ(text.Data(), "");
  const uint64_t pieces[] = {1, 4095, kMiB, 2 * kMiB + 17, 5 * kMiB, 3};
  for (uint64_t piece : pieces) {
    SCOPED_TRACE(piece);
    const uint64_t before = text.Size();
    AppendPattern(&text, piece);
    ASSERT_EQ(text.Size(), before + piece);
    EXPECT_EQ(FirstWrongByte(text, 0), text.Size());
    EXPECT_EQ(text.Data()[text.Size()], '\0');
  }
  text.Clear();
  EXPECT_EQ(text.Size(), 0u);
  EXPECT_STREQ(text.Data(), "");
}

// Of a large text the memory before the offset goes back to the system in whole huge pages;
// what follows stays as it was. A small text keeps everything.
TEST(FileText, ReleasesTheStartOfALargeText) {
  FileText large;
  AppendPattern(&large, 24 * kMiB + 5);
  const uint64_t resident = ResidentBytes();
  large.ReleaseBefore(17 * kMiB + 3);
  EXPECT_EQ(FirstWrongByte(large, 16 * kMiB), large.Size());
  EXPECT_EQ(large.Data()[large.Size()], '\0');
  EXPECT_LE(ResidentBytes() + 15 * kMiB, resident) << "the start of the text is still resident";
  large.ReleaseBefore(large.Size());  // once more, up to the end, then cleared
  large.Clear();

  FileText small;
  AppendPattern(&small, 1000);
  small.ReleaseBefore(small.Size());
  EXPECT_EQ(FirstWrongByte(small, 0), small.Size());
}

// A file larger than the file's read window is read in pieces, byte for byte.
TEST(FileText, ReadsAFileLargerThanTheReadWindow) {
  const uint64_t size = 9 * kMiB + 123;
  std::string bytes(size, '\0');
  for (uint64_t i = 0; i < size; ++i) bytes[i] = PatternAt(i);
  TempDir dir;
  dir.Write("large.txt", bytes);
  const std::string path = dir.File("large.txt");
  quor::cZqFile file;
  ASSERT_TRUE(file.SetName(std::u16string(path.begin(), path.end()).c_str(), nullptr, nullptr));
  ASSERT_TRUE(file.OpenExisting(0, 0));
  FileText text;
  ASSERT_EQ(quor::ReadRestOfFile(&file, &text), ZQ_OK);
  EXPECT_FALSE(file.IsOpen());
  ASSERT_EQ(text.Size(), size);
  EXPECT_EQ(std::memcmp(text.Data(), bytes.data(), size), 0);
  EXPECT_EQ(text.Data()[size], '\0');
}

}  // namespace data_loading_file_text_test
}  // namespace quor_test
