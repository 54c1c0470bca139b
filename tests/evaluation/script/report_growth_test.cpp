// The step report as it grows: appends inside a run keep the text whole at any length, follow a
// text replaced behind their back, keep nested runs apart and take time in proportion to the
// text; the frame goes around the text in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "quor/evaluation.h"
#include "support/cpu_time.h"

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

TEST(ReportGrowth, ManyAppendsKeepTheWholeTextAndTakeTimeInProportionToIt) {
  constexpr unsigned kLines = 200000;  // about 2.5 MB
  std::vector<std::string> lines(kLines);
  std::string expected;
  for (unsigned i = 0; i < kLines; ++i) {
    lines[i] = Line(i);
    expected += lines[i];
  }
  Record record;
  const double start = quor_test::ProcessCpuSeconds();
  {
    quor::ReportRun run(&record.r);
    for (const std::string& line : lines)
      ASSERT_EQ(quor::AppendReportText(&record.r, line.data(), line.size()), ZQ_OK);
  }
  const double seconds = quor_test::ProcessCpuSeconds() - start;
  EXPECT_EQ(record.Report(), expected);
  // Measuring or copying the text at every append would take seconds.
  EXPECT_LT(seconds, 0.2);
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
