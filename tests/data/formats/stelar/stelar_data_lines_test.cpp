// The data lines of a Stelar zone read where they stand in the file: every line end of the
// readers (LF, CR LF, a lone CR, character 26, a zero byte), blank lines, white before a line,
// numbers in every form strtod reads, and the statuses and warnings of lines that do not hold
// a point. Also files made to be costly: many one-point zones, and a layout-2 header that names
// one item over and over.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/instrument_load_support.h"
#include "quor/status.h"
#include "support/peak_memory.h"

namespace quor_test {
namespace data_formats_stelar_stelar_data_lines_test {

// One layout-1 zone of one block of bs points, its data section as given.
std::string OneZone(size_t bs, const std::string& data) {
  return "STELAR Data File\r\nZONE=1\r\nNBLK=1\r\nBS=" + std::to_string(bs) +
         "\r\nDW=1\r\nXOFF=0\r\nDATA\r\n" + data;
}

class StelarDataLines : public InstrumentLoadTest {};

struct PointsCase {
  const char* what;
  std::string data;
  std::vector<double> re, im;  // the points as the file's text gives them
};

TEST_F(StelarDataLines, PointsReadAsTheLinesStandInTheFile) {
  const PointsCase cases[] = {
      {"CR LF", "1\t2\r\n3\t4\r\n", {1, 3}, {2, 4}},
      {"LF, a lone CR, 26 and a zero byte end lines; the last line needs no end",
       std::string("1 2\n3 4\r5 6\x1a") + "7 8" + std::string(1, '\0') + "9 10",
       {1, 3, 5, 7, 9},
       {2, 4, 6, 8, 10}},
      {"blank and empty lines are passed over, and white before a line",
       "  1\t2\r\n\r\n \t \r\n\t3 4\r\n\n",
       {1, 3},
       {2, 4}},
      {"numbers after a point's two are passed over", "1 2 99 100\r\n3 4 x\r\n", {1, 3}, {2, 4}},
      {"every form strtod reads",
       "+5 0x10\r\n.5 -.5\r\n1e2 1.\r\n-0 0X1p4\r\n1E+2 7e-1\r\n1e-400 -2.5e-3",
       {5, 0.5, 100, -0.0, 100, 0.0},
       {16, -0.5, 1, 16, 0.7, -0.0025}},
      {"numbers of many digits are read correctly rounded",
       "0.1000000000000000055511151231257827 9007199254740993\r\n"
       "123456789012345678901234567890 -1.7976931348623157e308\r\n",
       {0.1, 1.2345678901234568e29},
       {9007199254740992.0, -1.7976931348623157e308}},
  };
  for (const PointsCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LoadStelarText(OneZone(c.re.size(), c.data)), ZQ_OK);
    ASSERT_EQ(root_->GetChildCount(), 1u);
    const cZqData* block = Zone(0)->FirstChild();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->Points(), c.re.size());
    for (size_t i = 0; i < c.re.size(); ++i) {
      EXPECT_EQ(At(block, 1, i), c.re[i]) << "point " << i;
      EXPECT_EQ(At(block, 2, i), c.im[i]) << "point " << i;
      EXPECT_EQ(std::signbit(At(block, 1, i)), std::signbit(c.re[i])) << "point " << i;
    }
    EXPECT_TRUE(host_.messages.empty());
  }
}

struct RefusedCase {
  const char* what;
  std::string data;
  size_t bs;
  StatusCode status;
  const char* reason;
};

// A zone whose lines hold no point is left out and named; the file, with no other zone, fails
// with the zone's status.
TEST_F(StelarDataLines, LinesWithoutAPointLeaveTheZoneOut) {
  const char* const kLacksNumber = "a data line lacks a number";
  const char* const kNotFinite = "a value is not finite";
  const RefusedCase cases[] = {
      {"a line with one number", "1\t\r\n", 1, ZQ_ILLEGAL_DATA, kLacksNumber},
      {"26 ends the line before its second number", std::string("1\x1a") + "2\r\n", 1,
       ZQ_ILLEGAL_DATA, kLacksNumber},
      {"a zero byte ends the line before its second number", std::string("1\0 2\r\n", 6), 1,
       ZQ_ILLEGAL_DATA, kLacksNumber},
      {"a comma is no separator", "1,2\r\n", 1, ZQ_ILLEGAL_DATA, kLacksNumber},
      {"an infinity", "1 2\r\n-inf 1\r\n", 2, ZQ_WRONG_INPUT_FORMAT, kNotFinite},
      {"a NaN after a sign", "1 2\r\n3 +nan\r\n", 2, ZQ_WRONG_INPUT_FORMAT, kNotFinite},
      {"a value beyond the range of a real", "1 1e999\r\n", 1, ZQ_WRONG_INPUT_FORMAT, kNotFinite},
      {"fewer lines than points", "1 2\r\n\r\n  \r\n", 2, ZQ_UNEXPECTED_FILE_END,
       "its data end before NBLK x BS points"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    host_.messages.clear();
    EXPECT_EQ(LoadStelarText(OneZone(c.bs, c.data)), c.status);
    EXPECT_EQ(root_->GetChildCount(), 0u);
    ExpectOneWarning({"Zone 1 was not loaded", c.reason});
  }
}

// The zone's data end at the line that starts with a letter, however the lines before it end;
// the next zone is read from that line's start. A layout-2 section line must begin at the
// line's first character, so white before it makes the file's format illegal.
std::string TwoLayout2Zones(const std::string& end, const std::string& before_section) {
  return "STELAR Data File\r\nVERSION = 1\r\nNBLK=1\r\nBS=1\r\nTAU=[LIN:1:2:1]\r\nDATA\r\n"
         "titles\r\n1 2 3 4" +
         end + before_section + "NMRD SEQUENCE NAME = /s/B.seq\r\nDATA\r\ntitles\r\n5 6 7 8\r\n";
}

TEST_F(StelarDataLines, ALetterAfterAnyLineEndBeginsTheNextZone) {
  const char* const ends[] = {"\r\n", "\n", "\r", "\x1a", "\r\n\r\n \t\r\n"};
  for (const char* end : ends) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    ASSERT_EQ(LoadStelarText(TwoLayout2Zones(end, "")), ZQ_OK);
    ASSERT_EQ(root_->GetChildCount(), 2u);
    EXPECT_EQ(At(Zone(0)->FirstChild(), 2, 0), 2.0);
    EXPECT_EQ(At(Zone(1)->FirstChild(), 1, 0), 5.0);
    EXPECT_STREQ(Zone(1)->Info().experiment_name.Get(), "B");
    EXPECT_EQ(LoadStelarText(TwoLayout2Zones(end, " \t")), ZQ_ILLEGAL_FORMAT);
  }
}

// ---- Files made to be costly ----

constexpr uint64_t kMemoryAllowance = uint64_t{4} << 20;

class CostlyStelarFile : public StelarDataLines {
 protected:
  // Writes text as a file and loads it: the status, with work in proportion to the file, and
  // with the peak memory rising by at most memory_allowed(size of the file) besides the
  // allocator's allowance.
  template <class Allowed>
  void ExpectBoundedLoad(const std::string& text, StatusCode status, Allowed memory_allowed) {
    dir_.Write("costly.sdf", text);
    PeakMemory memory;
    const bool measured = memory.Start() && !kBuiltWithAddressSanitizer;
    const TreeWork work;
    EXPECT_EQ(Load(DATA_SOURCE_STELAR, dir_.File("costly.sdf")), status);
    ExpectWorkInProportion(work, text.size());
    if (measured) {
      EXPECT_LE(memory.Growth(), memory_allowed(text.size()) + kMemoryAllowance)
          << text.size() << " bytes of file";
    }
  }
};

// 20,000 zones of one block of one point (about 0.8 MB). Each zone becomes two nodes with their
// matrices, parameters and names (about 1.8 kB in all), so the memory is bounded per zone; the
// work of the load grows with the zones alone, never with the zones read before each one.
TEST_F(CostlyStelarFile, ManyOnePointZones) {
  constexpr unsigned kZones = 20000;
  constexpr uint64_t kMemoryPerZone = 2560;
  std::string text = "STELAR Data File\r\n";
  for (unsigned z = 1; z <= kZones; ++z)
    text += "ZONE=" + std::to_string(z) + "\r\nNBLK=1\r\nBS=1\r\nDATA\r\n" +
            std::to_string(z % 97) + "\t-7\r\n";
  ExpectBoundedLoad(text, ZQ_OK, [](uint64_t) { return kMemoryPerZone * kZones; });
  ASSERT_EQ(root_->GetChildCount(), kZones);
  const cZqData* last = root_->LastChild();
  EXPECT_EQ(last->zone_number, kZones);
  EXPECT_EQ(At(last->FirstChild(), 1, 0), static_cast<double>(kZones % 97));
}

// A layout-2 header that names one item 200,000 times (about 1.4 MB) keeps one item, so it
// takes work and memory in proportion to the file; the zone has no TAU and is refused.
TEST_F(CostlyStelarFile, AnItemNamedOverAndOver) {
  constexpr unsigned kLines = 200000;
  constexpr uint64_t kMemoryPerFileByte = 4;
  std::string text = "STELAR Data File\r\nVERSION = 1\r\n";
  for (unsigned i = 0; i < kLines; ++i) text += "A = " + std::to_string(i % 10) + "\r\n";
  text += "DATA\r\ntitles\r\n";
  ExpectBoundedLoad(text, ZQ_MISSING_PARAMETERS,
                    [](uint64_t size) { return kMemoryPerFileByte * size; });
  EXPECT_EQ(root_->GetChildCount(), 0u);
}

}  // namespace data_formats_stelar_stelar_data_lines_test
}  // namespace quor_test
