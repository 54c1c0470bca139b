// The step report as it grows: appends inside a run keep the text whole at any length and move
// it only when its room doubles, follow a text replaced behind their back and keep nested runs
// apart; the frame goes around the text in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "quor/evaluation.h"

namespace evaluation_script_report_growth_test {

// A record whose texts are released when it goes.
struct Record {
  Record() { EvpRecordInit(&r); }
  ~Record() { quor::ReleaseEvpTexts(&r); }
  std::string Report() const { return r.report ? r.report : "(none)"; }
  EvpRecord r;
};

std::string Line(unsigned i) {
  char line[32];
  std::snprintf(line, sizeof line, " Line %u\n", i);
  return line;
}

// A report that grows by doubling its room moves (is reallocated elsewhere) at most once per
// doubling; one copied whole at every append moves with every append, which makes the time of
// a long report grow with the square of its length.
TEST(ReportGrowth, ManyAppendsKeepTheWholeTextAndMoveItRarely) {
  constexpr unsigned kLines = 20000;  // about 220 kB, 10 doublings of the first 256 bytes
  Record record;
  std::string expected;
  u64 moves = 0;
  {
    quor::ReportRun run(&record.r);
    for (unsigned i = 0; i < kLines; ++i) {
      const std::string line = Line(i);
      const char* before = record.r.report;
      ASSERT_EQ(quor::AppendReportText(&record.r, line.data(), line.size()), ZQ_OK);
      if (record.r.report != before) ++moves;
      expected += line;
    }
  }
  EXPECT_EQ(record.Report(), expected);
  EXPECT_LE(moves, 16u);
  // The formatted form appends the same way.
  Record formatted;
  quor::ReportRun run(&formatted.r);
  for (unsigned i = 0; i < 1000; ++i)
    ASSERT_EQ(quor::AppendReport(&formatted.r, " Line %u\n", i), ZQ_OK);
  EXPECT_EQ(formatted.Report(), expected.substr(0, expected.find(Line(1000))));
}

TEST(ReportGrowth, OutsideARunAppendsStillJoinTheText) {
  Record record;
  ASSERT_EQ(quor::AppendReport(&record.r, " a %d\n", 1), ZQ_OK);
  ASSERT_EQ(quor::AppendReportText(&record.r, " b\n c", 3), ZQ_OK);
  ASSERT_EQ(quor::AppendReportText(&record.r, "", 0), ZQ_OK);
  EXPECT_EQ(record.Report(), " a 1\n b\n");
}

TEST(ReportGrowth, ATextReplacedBehindTheRunIsMeasuredAgain) {
  Record record;
  quor::ReportRun run(&record.r);
  ASSERT_EQ(quor::AppendReport(&record.r, "%s", "first"), ZQ_OK);
  // A host hands the record a text of its own, shorter than what the run wrote.
  std::free(record.r.report);
  record.r.report = static_cast<char*>(std::malloc(3));
  std::memcpy(record.r.report, "xy", 3);
  ASSERT_EQ(quor::AppendReport(&record.r, "%s", "z"), ZQ_OK);
  EXPECT_EQ(record.Report(), "xyz");
  // And one taken away.
  std::free(record.r.report);
  record.r.report = nullptr;
  ASSERT_EQ(quor::AppendReport(&record.r, "%s", "new"), ZQ_OK);
  EXPECT_EQ(record.Report(), "new");
}

TEST(ReportGrowth, NestedRunsKeepTheirRecordsApart) {
  Record outer, inner;
  std::string outer_text, inner_text;
  quor::ReportRun outer_run(&outer.r);
  for (unsigned i = 0; i < 300; ++i) {
    ASSERT_EQ(quor::AppendReport(&outer.r, " Line %u\n", i), ZQ_OK);
    outer_text += Line(i);
    // A step that runs another record's step (as FFCPROFILE runs FIT) in the middle.
    quor::ReportRun inner_run(&inner.r);
    ASSERT_EQ(quor::AppendReport(&inner.r, " Line %u\n", 1000 + i), ZQ_OK);
    inner_text += Line(1000 + i);
    ASSERT_EQ(quor::AppendReport(&outer.r, "%s", "+\n"), ZQ_OK);
    outer_text += "+\n";
  }
  EXPECT_EQ(outer.Report(), outer_text);
  EXPECT_EQ(inner.Report(), inner_text);
}

TEST(ReportGrowth, TheFrameGoesAroundTheText) {
  Record empty;
  ASSERT_EQ(quor::WrapReport(&empty.r, "#STEP: completed\n", "\n"), ZQ_OK);
  EXPECT_EQ(empty.Report(), "#STEP: completed\n\n");
  Record lines;
  quor::ReportRun run(&lines.r);
  ASSERT_EQ(quor::AppendReport(&lines.r, "%s", " one\n two\n"), ZQ_OK);
  ASSERT_EQ(quor::WrapReport(&lines.r, "#STEP\n Error: x\n Stop evaluation\n", "\n"), ZQ_OK);
  EXPECT_EQ(lines.Report(), "#STEP\n Error: x\n Stop evaluation\n one\n two\n\n");
}

}  // namespace evaluation_script_report_growth_test
