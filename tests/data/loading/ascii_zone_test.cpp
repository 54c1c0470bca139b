// The data text of a file zone: every line stored with CR LF in order, in room that grows with
// the text.
#include "data/loading/ascii_zone.h"

#include <gtest/gtest.h>

#include <string>

namespace data_loading_ascii_zone_test {

// Lines of every length the text grows through: the store takes them whole, and the room it
// holds stays within a small factor of what it stores, so that a file of many short zones
// takes memory in proportion to its size.
TEST(AsciiZone, DataTextKeepsEveryLineInRoomInProportion) {
  for (unsigned count : {1u, 2u, 37u, 1000u, 20000u}) {
    SCOPED_TRACE(count);
    quor::cZqAsciZone zone;
    std::string expected;
    for (unsigned i = 0; i < count; ++i) {
      const std::string line = std::to_string(i) + "\t-" + std::string(i % 7, '5');
      ASSERT_EQ(zone.AppendDataLine(line.c_str()), 0u);
      expected += line + "\r\n";
    }
    EXPECT_EQ(zone.data_line_count, count);
    ASSERT_EQ(zone.DataLength(), expected.size());
    EXPECT_EQ(std::string(zone.DataText()), expected);
    EXPECT_GE(zone.DataCapacity(), zone.DataLength());
    EXPECT_LE(zone.DataCapacity(), 2 * zone.DataLength());
  }
}

TEST(AsciiZone, ResetForgetsTheText) {
  quor::cZqAsciZone zone;
  ASSERT_EQ(zone.AppendDataLine("1\t2"), 0u);
  ASSERT_EQ(zone.AppendDataLine(""), 0u);  // an empty line is stored as its line end
  EXPECT_EQ(std::string(zone.DataText()), "1\t2\r\n\r\n");
  zone.Reset();
  EXPECT_EQ(zone.DataText(), nullptr);
  EXPECT_EQ(zone.DataLength(), 0u);
  EXPECT_EQ(zone.data_line_count, 0u);
}

}  // namespace data_loading_ascii_zone_test
