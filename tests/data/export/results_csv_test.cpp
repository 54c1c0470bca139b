// The CSV results export. Every expected file is built here from the table's layout with a
// number formatter of the test's own (snprintf's correctly rounded digits laid out as the
// library's number texts are), never from the library's output.
#include "data/export/results_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/host_services.h"
#include "quor/status.h"
#include "runtime/platform/boundary_text.h"
#include "support/file_size_limit.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace data_export_results_csv_test {

using quor::cZqData;
using quor::ExportResultsToCsv;
using quor::ExportZoneResults;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::u16string W(const std::string& path) { return quor::FromPlatform(path); }

// A real as the library writes it: NaN and infinities by name, zero as "0", else `digits`
// significant digits (0: 15) in fixed layout for exponents -3 to digits - 1 and as d.ddd e x
// beyond.
std::string Num(double x, int digits) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "+INF" : "-INF";
  if (x == 0) return "0";
  const int n = digits == 0 ? 15 : digits;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", n - 1, x);
  std::string text(buf);
  std::string sign;
  if (text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const size_t e_at = text.find('e');
  const int e = std::atoi(text.c_str() + e_at + 1);
  std::string d = text.substr(0, e_at);
  d.erase(1, 1);  // the point
  if (e < -3 || e >= n) return sign + d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(e);
  if (e < 0) return sign + "0." + std::string(static_cast<size_t>(-e - 1), '0') + d;
  return sign + d.substr(0, static_cast<size_t>(e) + 1) + "." +
         d.substr(static_cast<size_t>(e) + 1);
}
std::string V(double x) { return Num(x, 6); }  // a matrix value or statistic
std::string Hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", v);
  return buf;
}

TEST(CsvNumberTexts, TheTestsFormatterFollowsTheLayout) {
  EXPECT_EQ(V(1.5), "1.50000");
  EXPECT_EQ(V(-2.25), "-2.25000");
  EXPECT_EQ(V(123456.7), "123457.");
  EXPECT_EQ(V(1234567.0), "1.23457e6");
  EXPECT_EQ(V(0.00125), "0.00125000");
  EXPECT_EQ(V(0.000125), "1.25000e-4");
  EXPECT_EQ(Num(0.1, 0), "0.100000000000000");
  EXPECT_EQ(Num(1e15, 0), "1.00000000000000e15");
  EXPECT_EQ(V(0.0), "0");
}

// Rows x, real, imaginary (and more) of `points` points, values that tell block, row and
// point apart at 6 digits.
double Sample(int block, u64 row, u64 point) {
  return (block + 1) * 1.5 + static_cast<double>(row) * 10.25 - static_cast<double>(point) * 0.125;
}

cZqData* NewBlock(int block, u64 rows, u64 points) {
  auto* node = new cZqData(0);
  for (u64 r = 0; r < rows; ++r) {
    std::vector<double> row(points);
    for (u64 i = 0; i < points; ++i) row[i] = Sample(block, r, i);
    EXPECT_EQ(node->AppendRow(row.data(), points, nullptr), ZQ_OK);
  }
  return node;
}

std::unique_ptr<cZqData> NewZone(const std::vector<u64>& block_rows, u64 points) {
  auto zone = std::make_unique<cZqData>(0);
  for (size_t b = 0; b < block_rows.size(); ++b)
    zone->AppendChild(NewBlock(static_cast<int>(b), block_rows[b], points));
  return zone;
}

class ResultsCsv : public testing::Test {
 protected:
  // Exports into a new file of the test folder and answers its bytes ("" after a failure).
  std::string Export(cZqData* node, u32 options, StatusCode expected = ZQ_OK) {
    const std::string path = dir_.File("out" + std::to_string(count_++) + ".csv");
    EXPECT_EQ(ExportResultsToCsv(node, options, W(path).c_str()), expected);
    return expected == ZQ_OK ? dir_.Read(path.substr(dir_.path().size() + 1)) : "";
  }
  quor_test::RecordingHost host_;
  quor_test::TempDir dir_;
  int count_ = 0;
};

// Two blocks of x, real and imaginary with a shared x column: the block numbers stand over
// each block's real column.
TEST_F(ResultsCsv, BlocksSideBySideWithSharedX) {
  auto zone = NewZone({3, 3}, 4);
  std::string expected = "Block,,1,,2\r\n";
  for (u64 i = 0; i < 4; ++i)
    expected += V(Sample(0, 0, i)) + "," + V(Sample(0, 1, i)) + "," + V(Sample(0, 2, i)) + "," +
                V(Sample(1, 1, i)) + "," + V(Sample(1, 2, i)) + "\r\n";
  EXPECT_EQ(Export(zone.get(), CSV_BLOCKS | CSV_SHARED_X), expected);
}

TEST_F(ResultsCsv, BlocksSideBySideEachWithItsX) {
  auto zone = NewZone({3, 3}, 4);
  std::string expected = "Block,1,,,2\r\n";
  for (u64 i = 0; i < 4; ++i) {
    std::string line;
    for (int b = 0; b < 2; ++b)
      line += V(Sample(b, 0, i)) + "," + V(Sample(b, 1, i)) + "," + V(Sample(b, 2, i)) +
              (b == 0 ? "," : "");
    expected += line + "\r\n";
  }
  EXPECT_EQ(Export(zone.get(), CSV_BLOCKS), expected);
  // Without x: each block's real and imaginary columns, the numbers over the real ones.
  expected = "Block,1,,2\r\n";
  for (u64 i = 0; i < 4; ++i)
    expected += V(Sample(0, 1, i)) + "," + V(Sample(0, 2, i)) + "," + V(Sample(1, 1, i)) + "," +
                V(Sample(1, 2, i)) + "\r\n";
  EXPECT_EQ(Export(zone.get(), CSV_BLOCKS | CSV_NO_X), expected);
  EXPECT_EQ(Export(zone.get(), CSV_BLOCKS | CSV_NO_X | CSV_SHARED_X), expected);
}

// Blocks of 3, 3 and 2 rows: every block writes the rows all of them have.
TEST_F(ResultsCsv, TheSmallestRowCountOfTheBlocksIsWritten) {
  auto zone = NewZone({3, 3, 2}, 2);
  std::string expected = "Block,1,,2,,3\r\n";
  for (u64 i = 0; i < 2; ++i) {
    std::string line;
    for (int b = 0; b < 3; ++b)
      line += V(Sample(b, 0, i)) + "," + V(Sample(b, 1, i)) + (b < 2 ? "," : "");
    expected += line + "\r\n";
  }
  EXPECT_EQ(Export(zone.get(), CSV_BLOCKS), expected);
}

TEST_F(ResultsCsv, NodeWithTheXRowOnly) {
  std::unique_ptr<cZqData> node(NewBlock(0, 1, 3));
  EXPECT_EQ(Export(node.get(), 0), V(Sample(0, 0, 0)) + ",\r\n" + V(Sample(0, 0, 1)) + ",\r\n" +
                                       V(Sample(0, 0, 2)) + ",\r\n");
  EXPECT_EQ(Export(node.get(), CSV_NO_X), "\r\n\r\n\r\n");
}

TEST_F(ResultsCsv, UndefinedResults) {
  std::unique_ptr<cZqData> node(NewBlock(0, 2, 2));
  std::string expected = "Results,NaN\r\n";
  for (int k = 1; k < 20; ++k) expected += ",NaN\r\n";
  expected += "\r\n";
  for (u64 i = 0; i < 2; ++i) expected += V(Sample(0, 0, i)) + "," + V(Sample(0, 1, i)) + "\r\n";
  EXPECT_EQ(Export(node.get(), CSV_RESULTS), expected);
}

// Kinds and flags of a node that stored none read as data rows and unflagged points, and the
// export makes no block for them.
TEST_F(ResultsCsv, KindsAndFlagsOfANodeThatStoredNone) {
  std::unique_ptr<cZqData> node(NewBlock(0, 3, 2));
  std::string expected = "Chn,0,1,2\r\nFlags,0,0,0\r\n";
  for (u64 i = 0; i < 2; ++i)
    expected +=
        "0," + V(Sample(0, 0, i)) + "," + V(Sample(0, 1, i)) + "," + V(Sample(0, 2, i)) + "\r\n";
  EXPECT_EQ(Export(node.get(), CSV_CHANNELS | CSV_ROW_FLAGS | CSV_POINT_FLAGS), expected);
  EXPECT_EQ(std::as_const(*node).RowKinds(), nullptr);
  EXPECT_EQ(std::as_const(*node).PointFlags(), nullptr);
}

// One block with everything on: results, channels, row kinds, statistics and point flags.
class FullBlock : public ResultsCsv {
 protected:
  void SetUp() override {
    const std::vector<double> x = {0.0, 0.001, 0.002, 0.003};
    const std::vector<double> re = {4.0, -3.0, 1.0, 0.5};
    const std::vector<double> im = {0.0, -4.0, 2.5, 0.5};
    for (const auto* row : {&x, &re, &im}) node_.AppendRow(row->data(), 4, nullptr);
    node_.RowKinds()[1] = 0xA5;
    node_.RowKinds()[2] = quor::ROW_FIT;
    node_.PointFlags()[1] = 0x1F;
    node_.PointFlags()[3] = 0x80000000u;
    node_.RowStatistics()[1 * quor::kRowStatisticCount + quor::ROW_STAT_SCALE] = 0.25;
    node_.RowStatistics()[2 * quor::kRowStatisticCount + quor::ROW_STAT_NOISE] = 0.0125;
    for (u32 k = 0; k < quor::kResultCount; ++k) node_.WritableResults()[k] = 1.0 / (k + 3);
    node_.WritableResults()[7] = kNaN;
    rows_ = {x, re, im};
  }
  // The statistics of the rows, worked out here: mean, minimum, maximum, the largest modulus
  // and power of re + i im (|-3 - 4i| = 5), the scale (1 unless stored) and the stored noise;
  // rows of four points have no noise level of their own (the fit passes every point).
  std::string StatisticsLines(u64 first_row) const {
    std::string text;
    for (int q = 0; q < 10; ++q) {
      text += "Qval" + std::to_string(q);
      for (u64 r = first_row; r < 3; ++r) {
        double value = kNaN;
        const std::vector<double>& row = rows_[r];
        if (q == 3 && r == 2) value = 0.0125;
        if (q == 4) value = (row[0] + row[1] + row[2] + row[3]) / 4;
        if (q == 5) value = *std::min_element(row.begin(), row.end());
        if (q == 6) value = *std::max_element(row.begin(), row.end());
        if (q == 7) value = 5.0;
        if (q == 8) value = 25.0;
        if (q == 9) value = r == 1 ? 0.25 : 1.0;
        text += "," + V(value);
      }
      text += "\r\n";
    }
    return text;
  }
  cZqData node_{0};
  std::vector<std::vector<double>> rows_;
};

TEST_F(FullBlock, EverySection) {
  const u32 all = CSV_CHANNELS | CSV_ROW_FLAGS | CSV_POINT_FLAGS | CSV_STATISTICS | CSV_RESULTS;
  std::string expected = "Results," + Num(1.0 / 3, 0) + "\r\n";
  for (u32 k = 1; k < 20; ++k) expected += "," + Num(k == 7 ? kNaN : 1.0 / (k + 3), 0) + "\r\n";
  expected += "\r\nChn,0,1,2\r\nFlags,0,A5,2\r\n";
  expected += StatisticsLines(0);
  const unsigned flags[] = {0, 0x1F, 0, 0x80000000u};
  for (u64 i = 0; i < 4; ++i)
    expected +=
        Hex(flags[i]) + "," + V(rows_[0][i]) + "," + V(rows_[1][i]) + "," + V(rows_[2][i]) + "\r\n";
  EXPECT_EQ(Export(&node_, all), expected);
  EXPECT_EQ(Hex(flags[3]), "80000000");
}

TEST_F(FullBlock, WithoutX) {
  const u32 options = CSV_NO_X | CSV_CHANNELS | CSV_ROW_FLAGS | CSV_STATISTICS | CSV_RESULTS;
  std::string expected = "Results";
  for (u32 k = 1; k < 20; ++k) expected += "," + Num(k == 7 ? kNaN : 1.0 / (k + 3), 0) + "\r\n";
  expected += "\r\nChn,1,2\r\nFlags,A5,2\r\n";
  expected += StatisticsLines(1);
  for (u64 i = 0; i < 4; ++i) expected += V(rows_[1][i]) + "," + V(rows_[2][i]) + "\r\n";
  EXPECT_EQ(Export(&node_, options), expected);
}

TEST_F(FullBlock, FirstChannelOnly) {
  const u32 options = CSV_FIRST_CHANNEL | CSV_CHANNELS | CSV_RESULTS;
  const std::string expected = "Results," + Num(1.0 / 3, 0) + "\r\n," + Num(0.25, 0) +
                               "\r\n\r\nChn,0,1\r\n" + V(rows_[0][0]) + "," + V(rows_[1][0]) +
                               "\r\n" + V(rows_[0][1]) + "," + V(rows_[1][1]) + "\r\n" +
                               V(rows_[0][2]) + "," + V(rows_[1][2]) + "\r\n" + V(rows_[0][3]) +
                               "," + V(rows_[1][3]) + "\r\n";
  EXPECT_EQ(Export(&node_, options), expected);
}

// A node of two rows (a relaxation curve) has no complex signal: its modulus and power lines
// stay undefined, and nothing beyond its rows is read.
TEST_F(ResultsCsv, StatisticsOfATwoRowCurve) {
  std::unique_ptr<cZqData> curve(NewBlock(0, 2, 3));
  std::string expected;
  for (int q = 0; q < 10; ++q) {
    expected += "Qval" + std::to_string(q);
    for (u64 r = 0; r < 2; ++r) {
      double value = kNaN;
      if (q == 4) value = (Sample(0, r, 0) + Sample(0, r, 1) + Sample(0, r, 2)) / 3;
      if (q == 5) value = Sample(0, r, 2);  // the samples fall with the point
      if (q == 6) value = Sample(0, r, 0);
      if (q == 9) value = 1.0;
      expected += "," + V(value);
    }
    expected += "\r\n";
  }
  for (u64 i = 0; i < 3; ++i) expected += V(Sample(0, 0, i)) + "," + V(Sample(0, 1, i)) + "\r\n";
  EXPECT_EQ(Export(curve.get(), CSV_STATISTICS), expected);
}

// The linked result node (a temperature profile) is exported in place of the node; the
// results are the given node's.
TEST_F(ResultsCsv, LinkedResultNode) {
  cZqData root(0);
  root.SetLinkedResult(NewBlock(4, 2, 3));
  root.WritableResults()[1] = 0.5;
  std::string expected = "Results,NaN\r\n,0.500000000000000\r\n";
  for (int k = 2; k < 20; ++k) expected += ",NaN\r\n";
  expected += "\r\n";
  for (u64 i = 0; i < 3; ++i) expected += V(Sample(4, 0, i)) + "," + V(Sample(4, 1, i)) + "\r\n";
  EXPECT_EQ(Export(&root, CSV_LINKED | CSV_RESULTS), expected);
}

// Enough lines to pass the text to the file in several blocks.
TEST_F(ResultsCsv, LargeTablesArriveWhole) {
  auto zone = NewZone({3, 3, 3}, 3000);
  std::string expected = "Block,,1,,2,,3\r\n";
  for (u64 i = 0; i < 3000; ++i) {
    expected += V(Sample(0, 0, i));
    for (int b = 0; b < 3; ++b) expected += "," + V(Sample(b, 1, i)) + "," + V(Sample(b, 2, i));
    expected += "\r\n";
  }
  ASSERT_GT(expected.size(), 3u * 32768);
  EXPECT_EQ(Export(zone.get(), CSV_BLOCKS | CSV_SHARED_X), expected);
}

TEST_F(ResultsCsv, NodesWithoutDataAreRefusedBeforeAnyFile) {
  auto zone = NewZone({}, 0);
  cZqData empty(0);
  auto mixed = NewZone({3, 3}, 4);
  mixed->AppendChild(NewBlock(2, 3, 5));  // one point more than the others
  auto linked = NewZone({3}, 2);
  linked->SetLinkedResult(NewBlock(3, 2, 2));
  const struct {
    const char* label;
    cZqData* node;
    u32 options;
    StatusCode status;
  } cases[] = {
      {"no node", nullptr, 0, ZQ_MISSING_DATA_OBJECT},
      {"zone without blocks", zone.get(), CSV_BLOCKS, ZQ_MISSING_DATA_OBJECT},
      {"no linked node", zone.get(), CSV_LINKED, ZQ_MISSING_DATA_OBJECT},
      {"no points", &empty, 0, ZQ_MISSING_INPUT},
      {"blocks of a linked node, which has no parent", linked.get(), CSV_BLOCKS | CSV_LINKED,
       ZQ_MISSING_INPUT},
      {"a zone of blocks of different lengths", mixed.get(), CSV_BLOCKS, ZQ_ILLEGAL_DATA_SIZE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Export(c.node, c.options, c.status);
  }
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(ResultsCsv, ExistingTargetIsRefusedAndKept) {
  std::unique_ptr<cZqData> node(NewBlock(0, 3, 2));
  dir_.Write("taken.csv", "someone's table\r\n");
  EXPECT_EQ(ExportResultsToCsv(node.get(), 0, W(dir_.File("taken.csv")).c_str()),
            ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(dir_.Read("taken.csv"), "someone's table\r\n");
  EXPECT_EQ(dir_.Entries(), std::set<std::string>{"taken.csv"});
}

// A write that fails half-way is reported, and neither the target nor the temporary file is
// left behind.
TEST_F(ResultsCsv, WriteCutShortIsReportedAndLeavesNoFile) {
  auto zone = NewZone({3, 3}, 4000);
  StatusCode status;
  {
    quor_test::FileSizeLimit limit(8192);  // the table needs about 200 kB
    ASSERT_TRUE(limit.ok());
    status = ExportResultsToCsv(zone.get(), CSV_BLOCKS, W(dir_.File("big.csv")).c_str());
  }
  EXPECT_EQ(status, ZQ_FILE_SYSTEM_ERROR);  // EFBIG has no status of its own
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(ResultsCsv, TargetByPathOrByTheSaveDialog) {
  std::unique_ptr<cZqData> zone = NewZone({3}, 2);
  zone->parameters.Append("NBLK", "1", nullptr);
  zone->EditInfo()->source_folder.Set(W(dir_.path() + "/").c_str());
  host_.file_answers.push_back(dir_.File("chosen"));
  ASSERT_EQ(ExportResultsToCsv(zone.get(), CSV_BLOCKS, nullptr), ZQ_OK);
  ASSERT_EQ(host_.file_dialogs.size(), 1u);
  const quor_test::DialogCall& dialog = host_.file_dialogs[0];
  EXPECT_EQ(dialog.title, "Select a new CSV file");
  EXPECT_EQ(dialog.default_extension, "csv");
  EXPECT_EQ(dialog.filter, "Comma-Separated Values (*.csv)|*.csv|All files (*.*)|*.*|");
  EXPECT_EQ(dialog.initial_folder, dir_.path() + "/");  // the block's nearest owner of items
  EXPECT_TRUE(dialog.flags & ZQ_DIALOG_SAVE);
  EXPECT_EQ(dir_.Read("chosen.csv").substr(0, 7), "Block,1");
  ASSERT_NE(zone->Info().export_path.Get(), nullptr);
  EXPECT_EQ(std::u16string(zone->Info().export_path.Get()), W(dir_.File("chosen.csv")));

  host_.file_answers.push_back("");  // cancelled
  EXPECT_EQ(ExportResultsToCsv(zone.get(), CSV_BLOCKS, nullptr), ZQ_UNDEFINED_FILE);
  EXPECT_EQ(ExportResultsToCsv(zone.get(), CSV_BLOCKS, u" \t"), ZQ_ILLEGAL_FILE_NAME);
  EXPECT_EQ(ExportResultsToCsv(zone.get(), CSV_BLOCKS, W(dir_.File("a|b.csv")).c_str()),
            ZQ_ILLEGAL_FILE_NAME);
  // The path is the node's export path even when the data are then refused.
  cZqData empty(0);
  Export(&empty, 0, ZQ_MISSING_INPUT);
  ASSERT_NE(empty.Info().export_path.Get(), nullptr);
  EXPECT_EQ(std::u16string(empty.Info().export_path.Get()), W(dir_.File("out0.csv")));
  EXPECT_EQ(dir_.Entries(), std::set<std::string>{"chosen.csv"});
}

TEST_F(ResultsCsv, FormatsByTheTableOfSourceTypes) {
  std::unique_ptr<cZqData> node(NewBlock(0, 3, 2));
  for (const u64 format : {1, 2, 3, 4, 11})
    EXPECT_EQ(ExportZoneResults(node.get(), format, 0, u"unused.csv"), ZQ_NOT_IMPLEMENTED)
        << format;
  for (const u64 format : {0, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 99})
    EXPECT_EQ(ExportZoneResults(node.get(), format, 0, u"unused.csv"), ZQ_UNKNOWN_DATA_SOURCE)
        << format;
  EXPECT_EQ(ExportZoneResults(nullptr, DATA_SOURCE_EXCEL, 0, u"unused.csv"),
            ZQ_MISSING_DATA_OBJECT);
  const std::string path = dir_.File("by_format.csv");
  ASSERT_EQ(ExportZoneResults(node.get(), DATA_SOURCE_EXCEL, CSV_NO_X, W(path).c_str()), ZQ_OK);
  EXPECT_EQ(dir_.Read("by_format.csv"), V(Sample(0, 1, 0)) + "," + V(Sample(0, 2, 0)) + "\r\n" +
                                            V(Sample(0, 1, 1)) + "," + V(Sample(0, 2, 1)) + "\r\n");
  EXPECT_EQ(dir_.Entries(), std::set<std::string>{"by_format.csv"});
}

}  // namespace data_export_results_csv_test
