// Importing tables of numbers from text files into a data tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/formats/registry.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/host_services.h"
#include "runtime/platform/boundary_text.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"
#include "support/text_fixtures.h"

namespace data_formats_text_text_import_test {

using quor::cZqAsciPars;
using quor::cZqData;
using quor_test::AllocationBudget;
using quor_test::TableRows;
using quor_test::TextTable;
using quor_test::TextTableOptions;

std::u16string W(const std::string& bytes) { return quor::FromPlatform(bytes); }

TextTableOptions Separated(const char* separator) {
  TextTableOptions options;
  options.separator = separator;
  return options;
}

std::vector<std::string> ParameterNames(const cZqAsciPars& parameters) {
  std::vector<std::string> names;
  std::string name;
  for (u64 at = parameters.NextItem(0, &name, nullptr, nullptr); at != cZqAsciPars::kNotFound;
       at = parameters.NextItem(at, &name, nullptr, nullptr))
    names.push_back(name);
  return names;
}

std::string ParameterText(const cZqAsciPars& parameters, const char* name) {
  std::string value;
  parameters.GetText(name, &value, nullptr);
  return value;
}

// The matrix of node holds rows in file order, one matrix row per column; a column missing in
// a row reads as 0.
void ExpectTable(const cZqData& node, const TableRows& rows, u64 columns) {
  ASSERT_EQ(node.Rows(), columns);
  ASSERT_EQ(node.Points(), rows.size());
  for (u64 r = 0; r < columns; ++r) {
    const real* row = node.GetRow(r);
    for (u64 i = 0; i < rows.size(); ++i) {
      const double expected = r < rows[i].size() ? rows[i][r] : 0.0;
      ASSERT_EQ(row[i], expected) << "row " << r << ", point " << i;
    }
  }
}

class TextImportTest : public ::testing::Test {
 protected:
  // Writes the file and imports it into the root.
  StatusCode Import(u64 type, const std::string& content, const std::string& name = "table.txt") {
    dir.Write(name, content);
    return root.ImportTextData(type, W(dir.File(name)).c_str());
  }

  quor_test::RecordingHost host;
  quor_test::TempDir dir;
  cZqData root;
};

// Where each type puts its parameters and its matrix.
struct TypeCase {
  u64 type;
  u64 columns;
  const char* experiment;
  std::vector<std::string> parameter_names;
  cZqData* (*parameter_node)(cZqData&);
  cZqData* (*data_node)(cZqData&);
  u64 height;  // of the root after the import
};

TEST_F(TextImportTest, EachTypeBuildsItsNodesParametersAndMatrix) {
  // x out of order, so that the grid's limits are neither the first nor the last x; the first
  // two rise, as a signal's times must.
  const TableRows rows = {
      {0.25, 3.0, -1.0}, {1.5, 2.5, 0.5}, {4.0, -7.75, 2.0}, {0.125, 1e-3, 0.0}, {0.75, 6e3, -3.5}};
  const std::vector<TypeCase> cases = {
      {DATA_SOURCE_TEXT,
       3,
       "Signal",
       {"BS", "XOFF", "DW", "EXP"},
       [](cZqData& r) { return r.FirstChild(); },
       [](cZqData& r) { return r.FirstChild() ? r.FirstChild()->FirstChild() : nullptr; },
       2},
      {DATA_SOURCE_TEXT_RELAXATION,
       2,
       "Relax Curve",
       {"NBLK", "BINI", "BEND", "EXP"},
       [](cZqData& r) { return r.FirstChild(); },
       [](cZqData& r) { return r.FirstChild(); },
       1},
      {DATA_SOURCE_TEXT_VF_PROFILE,
       2,
       "VF Profile",
       {"EXP"},
       [](cZqData& r) { return &r; },
       [](cZqData& r) { return &r; },
       0},
      {DATA_SOURCE_TEXT_VT_PROFILE,
       2,
       "VT Profile",
       {"EXP"},
       [](cZqData& r) { return &r; },
       [](cZqData& r) { return r.LinkedResult(); },
       0},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.experiment);
    cZqData fresh;
    dir.Write("table.csv", TextTable(rows, Separated(", ")));
    ASSERT_EQ(fresh.ImportTextData(c.type, W(dir.File("table.csv")).c_str()), ZQ_OK);
    EXPECT_EQ(fresh.Height(), c.height);
    cZqData* parameters = c.parameter_node(fresh);
    cZqData* data = c.data_node(fresh);
    ASSERT_NE(parameters, nullptr);
    ASSERT_NE(data, nullptr);

    EXPECT_EQ(parameters->source_type, c.type);
    EXPECT_STREQ(parameters->source_type_name, "TEXT");
    EXPECT_EQ(quor_test::Text(parameters->Info().file_name.Get()), u"table.csv");
    EXPECT_EQ(quor_test::Text(parameters->Info().source_folder.Get()), W(dir.path() + "/"));
    EXPECT_EQ(quor_test::Text(parameters->Info().source_path.Get()), W(dir.File("table.csv")));
    EXPECT_STREQ(parameters->Info().experiment_name.Get(), c.experiment);
    EXPECT_EQ(ParameterNames(parameters->parameters), c.parameter_names);
    EXPECT_EQ(ParameterText(parameters->parameters, "EXP"), c.experiment);

    ExpectTable(*data, rows, c.columns);
    EXPECT_EQ(data->x_grid_type, 0u);
    EXPECT_EQ(data->x_start, 0.125);
    EXPECT_EQ(data->x_end, 4.0);
    // Only the data node holds a matrix.
    if (parameters != data) {
      EXPECT_FALSE(parameters->HasMatrix());
    }
    if (data != &fresh) {
      EXPECT_FALSE(fresh.HasMatrix());
    }
  }
}

TEST_F(TextImportTest, SignalAndCurveParametersDescribeTheTable) {
  const TableRows rows = {{0.25, 1.0}, {0.5, 2.0}, {4.0, 3.0}, {0.125, 4.0}};
  ASSERT_EQ(Import(DATA_SOURCE_TEXT, TextTable(rows)), ZQ_OK);
  const cZqAsciPars& zone = root.FirstChild()->parameters;
  EXPECT_EQ(ParameterText(zone, "BS"), "4");
  EXPECT_EQ(zone.GetReal("XOFF"), 0.25);
  // x of line 2 minus x of line 1: seconds in the table, microseconds in the zone.
  EXPECT_EQ(zone.GetReal("DW"), 250000.0);

  cZqData curve;
  dir.Write("curve.txt", TextTable(rows));
  ASSERT_EQ(curve.ImportTextData(DATA_SOURCE_TEXT_RELAXATION, W(dir.File("curve.txt")).c_str()),
            ZQ_OK);
  const cZqAsciPars& curve_zone = curve.FirstChild()->parameters;
  EXPECT_EQ(ParameterText(curve_zone, "NBLK"), "4");
  EXPECT_EQ(curve_zone.GetReal("BINI"), 0.125);
  EXPECT_EQ(curve_zone.GetReal("BEND"), 4.0);
}

TEST_F(TextImportTest, SeparatorsAndLineEndsReadTheSame) {
  const TableRows rows = quor_test::DecayRows(6, 3);
  for (const char* separator : {" ", "\t", ",", ", ", ",\t", "   ", " \t "}) {
    // A lone CR ends a line too: tables saved with the old Macintosh line ends.
    for (const std::string line_end : {"\n", "\r\n", "\r"}) {
      for (bool final_newline : {true, false}) {
        SCOPED_TRACE(std::string("separator '") + separator + "', line end " +
                     (line_end == "\n"   ? "LF"
                      : line_end == "\r" ? "CR"
                                         : "CR LF") +
                     (final_newline ? "" : ", no final line end"));
        TextTableOptions options;
        options.separator = separator;
        options.line_end = line_end;
        options.final_newline = final_newline;
        ASSERT_EQ(Import(DATA_SOURCE_TEXT, TextTable(rows, options)), ZQ_OK);
        ExpectTable(*root.FirstChild()->FirstChild(), rows, 3);
      }
    }
  }
}

// One data line, read as a signal (three columns) or a relaxation curve (two).
struct LineCase {
  const char* line;
  u64 type;
  StatusCode status;
  std::vector<double> values;  // expected x, first and (signal) second value
};

TEST_F(TextImportTest, NumbersOfADataLine) {
  constexpr u64 kSignal = DATA_SOURCE_TEXT;
  constexpr u64 kCurve = DATA_SOURCE_TEXT_RELAXATION;
  const std::vector<LineCase> cases = {
      // A comma separates, it is never a decimal mark.
      {"1,5", kCurve, ZQ_OK, {1, 5}},
      {"1,5,7", kSignal, ZQ_OK, {1, 5, 7}},
      {"  \t1\t 5", kCurve, ZQ_OK, {1, 5}},
      {"1e-3 2.5E2", kCurve, ZQ_OK, {1e-3, 250}},
      {"-0.5, -2", kCurve, ZQ_OK, {-0.5, -2}},
      // A blank before the comma, or a semicolon, leaves no number where the value belongs.
      {"1 ,5", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1;5", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1,", kSignal, ZQ_WRONG_INPUT_FORMAT, {}},
      {"x 5", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      // The imaginary part is optional: missing or unreadable, it is 0.
      {"1 5", kSignal, ZQ_OK, {1, 5, 0}},
      {"1 5 ;7", kSignal, ZQ_OK, {1, 5, 0}},
      {"1 5 ,7", kSignal, ZQ_OK, {1, 5, 0}},
      // A number that is not finite is no sample, in whichever column it stands.
      {"1 5 inf", kSignal, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1 5 -inf", kSignal, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1 5 nan", kSignal, ZQ_WRONG_INPUT_FORMAT, {}},
      {"nan 5", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1 NaN", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1e999 5", kCurve, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1 -1e999", kSignal, ZQ_WRONG_INPUT_FORMAT, {}},
      {"1 5 1e400", kSignal, ZQ_WRONG_INPUT_FORMAT, {}},
      // Text after the last number read is ignored.
      {"1 5 // note", kCurve, ZQ_OK, {1, 5}},
      {"1 5 7 8 volts", kSignal, ZQ_OK, {1, 5, 7}},
      {"1 5 7", kCurve, ZQ_OK, {1, 5}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\", type " + std::to_string(c.type));
    cZqData fresh;
    dir.Write("line.txt", std::string(c.line) + "\n");
    ASSERT_EQ(fresh.ImportTextData(c.type, W(dir.File("line.txt")).c_str()), c.status);
    if (c.status != ZQ_OK) {
      EXPECT_EQ(fresh.GetChildCount(), 0u);
      continue;
    }
    const cZqData* data = c.type == kSignal ? fresh.FirstChild()->FirstChild() : fresh.FirstChild();
    ExpectTable(*data, {c.values}, c.values.size());
  }
}

TEST_F(TextImportTest, CommentsAndBlankLinesBeforeTheTableArePassedOver) {
  const TableRows rows = quor_test::DecayRows(4, 2);
  TextTableOptions options;
  options.leading = {
      "// time/s  amplitude", "   // indented heading", "\t//tab first", "", "   ", "\t", "//"};
  ASSERT_EQ(Import(DATA_SOURCE_TEXT_RELAXATION, TextTable(rows, options)), ZQ_OK);
  ExpectTable(*root.FirstChild(), rows, 2);
}

TEST_F(TextImportTest, TheTableEndsAtTheFirstEmptyLine) {
  const TableRows head = {{1, 10}, {2, 20}};
  for (const char* blank : {"", "  ", "\t", "\r"}) {
    SCOPED_TRACE(std::string("blank line of ") + std::to_string(std::string(blank).size()));
    const std::string text = TextTable(head) + blank + "\n3 30\nnot a number\n// comment\n";
    ASSERT_EQ(Import(DATA_SOURCE_TEXT_VF_PROFILE, text), ZQ_OK);
    ExpectTable(root, head, 2);
  }
}

TEST_F(TextImportTest, ACommentLineInsideTheTableIsAnError) {
  const std::string text = "1 10\n2 20\n// a note\n3 30\n";
  EXPECT_EQ(Import(DATA_SOURCE_TEXT_VF_PROFILE, text), ZQ_WRONG_INPUT_FORMAT);
  EXPECT_FALSE(root.HasMatrix());
}

TEST_F(TextImportTest, LongTablesKeepEveryLineInFileOrder) {
  // Around the doublings of the column capacity (256, 512, 1024).
  for (size_t count : {255u, 256u, 257u, 511u, 512u, 513u, 1500u}) {
    SCOPED_TRACE(count);
    const TableRows rows = quor_test::DecayRows(count, 3);
    ASSERT_EQ(Import(DATA_SOURCE_TEXT, TextTable(rows, Separated("\t"))), ZQ_OK);
    const cZqData* zone = root.FirstChild();
    ExpectTable(*zone->FirstChild(), rows, 3);
    EXPECT_EQ(ParameterText(zone->parameters, "BS"), std::to_string(count));
    // Written with 15 significant digits, the most a double always keeps; DW in microseconds.
    const double dw = (rows[1][0] - rows[0][0]) * 1e6;
    EXPECT_NEAR(zone->parameters.GetReal("XOFF"), rows[0][0], 1e-14 * rows[0][0]);
    EXPECT_NEAR(zone->parameters.GetReal("DW"), dw, 1e-14 * dw);
    EXPECT_EQ(zone->FirstChild()->x_start, rows.front()[0]);
    EXPECT_EQ(zone->FirstChild()->x_end, rows.back()[0]);
  }
}

TEST_F(TextImportTest, OneLineTables) {
  // A single sample has no spacing: its dwell time is 0, not the negative of its x.
  ASSERT_EQ(Import(DATA_SOURCE_TEXT, "0.5 3 4"), ZQ_OK);
  const cZqAsciPars& signal = root.FirstChild()->parameters;
  EXPECT_EQ(ParameterText(signal, "BS"), "1");
  EXPECT_EQ(signal.GetReal("XOFF"), 0.5);
  EXPECT_EQ(signal.GetReal("DW"), 0.0);
  ExpectTable(*root.FirstChild()->FirstChild(), {{0.5, 3, 4}}, 3);

  ASSERT_EQ(Import(DATA_SOURCE_TEXT_RELAXATION, "0.5 3\n"), ZQ_OK);
  const cZqData* curve = root.FirstChild();
  EXPECT_EQ(ParameterText(curve->parameters, "NBLK"), "1");
  EXPECT_EQ(curve->parameters.GetReal("BINI"), 0.5);
  EXPECT_EQ(curve->parameters.GetReal("BEND"), 0.5);
  EXPECT_EQ(curve->x_start, 0.5);
  EXPECT_EQ(curve->x_end, 0.5);
}

// A failed import leaves the root exactly as it was.
struct FailureCase {
  const char* what;
  const char* content;  // null: no file is written
  const char* name;
  StatusCode status;
};

TEST_F(TextImportTest, FailuresLeaveTheRootAsItWas) {
  const std::vector<FailureCase> cases = {
      {"missing file", nullptr, "absent.txt", ZQ_MISSING_FILE},
      {"rejected name", nullptr, "bad*name.txt", ZQ_ILLEGAL_FILE_NAME},
      {"empty file", "", "t.txt", ZQ_ILLEGAL_FORMAT},
      {"only line ends", "\n\n\r\n", "t.txt", ZQ_ILLEGAL_FORMAT},
      {"only comments", "// a\n  // b\n\n//c", "t.txt", ZQ_ILLEGAL_FORMAT},
      {"heading in words", "time signal\n1 2\n", "t.txt", ZQ_WRONG_INPUT_FORMAT},
      {"bad line after good ones", "1 2\n3 4\n5 x\n", "t.txt", ZQ_WRONG_INPUT_FORMAT},
      {"binary bytes", "\x01\x7f\xfe\xff\x02", "t.txt", ZQ_WRONG_INPUT_FORMAT},
      {"a NaN sample after good ones", "1 2\n3 4\nnan 5\n", "t.txt", ZQ_WRONG_INPUT_FORMAT},
      {"a sample beyond the reals", "1 2\n3 1e999\n5 6\n", "t.txt", ZQ_WRONG_INPUT_FORMAT},
      // Neither is a file of data; a FIFO would block the first read for ever.
      {"a folder", nullptr, "folder", ZQ_ILLEGAL_FILE},
      {"a FIFO", nullptr, "fifo", ZQ_ILLEGAL_FILE},
  };
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  cZqData* data_set = quor_test::NewDataSet(2, 2, 4);
  const cZqData before(*data_set);
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.content) dir.Write(c.name, c.content);
    for (u64 type : {1, 14, 15, 16}) {
      EXPECT_EQ(data_set->ImportTextData(type, W(dir.File(c.name)).c_str()), c.status);
      quor_test::ExpectSameContent(*data_set, before);
    }
  }
  delete data_set;
}

// A signal's dwell time comes from its first two x values: a table whose times fall or stand
// still there, or whose step overflows in microseconds, makes no signal and leaves the root
// as it was. As a relaxation curve the same table loads: its x values need no order.
TEST_F(TextImportTest, ASignalNeedsAFiniteRisingFirstStep) {
  const struct {
    const char* what;
    const char* table;
  } cases[] = {
      {"falling", "0.25 1\n0.125 2\n0.5 3\n"},
      {"standing", "0.25 1\n0.25 2\n0.5 3\n"},
      {"a step beyond the reals in microseconds", "-1e303 1\n1e303 2\n"},
  };
  cZqData* data_set = quor_test::NewDataSet(2, 2, 4);
  const cZqData before(*data_set);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("t.txt", c.table);
    EXPECT_EQ(data_set->ImportTextData(DATA_SOURCE_TEXT, W(dir.File("t.txt")).c_str()),
              ZQ_WRONG_INPUT_FORMAT);
    quor_test::ExpectSameContent(*data_set, before);
    cZqData curve;
    EXPECT_EQ(curve.ImportTextData(DATA_SOURCE_TEXT_RELAXATION, W(dir.File("t.txt")).c_str()),
              ZQ_OK);
  }
  delete data_set;
}

TEST_F(TextImportTest, WithoutAPathADialogAsksForTheFile) {
  dir.Write("chosen.dat", "1 2\n3 4\n");
  host.file_answers = {"", dir.File("chosen.dat")};
  EXPECT_EQ(root.ImportTextData(DATA_SOURCE_TEXT_VF_PROFILE, nullptr), ZQ_UNDEFINED_FILE);
  EXPECT_FALSE(root.HasMatrix());
  ASSERT_EQ(root.ImportTextData(DATA_SOURCE_TEXT_VF_PROFILE, nullptr), ZQ_OK);
  ExpectTable(root, {{1, 2}, {3, 4}}, 2);
  EXPECT_EQ(quor_test::Text(root.Info().source_path.Get()), W(dir.File("chosen.dat")));

  ASSERT_EQ(host.file_dialogs.size(), 2u);
  const quor_test::DialogCall& call = host.file_dialogs[0];
  EXPECT_EQ(call.title, "Select an existing text data file");
  EXPECT_EQ(call.filter, "Text files (.txt, .csv, .dat)|*.txt;*.csv;*.dat|All files|*.*|");
  EXPECT_NE(call.flags & ZQ_DIALOG_MUST_EXIST, 0u);
  EXPECT_EQ(call.flags & ZQ_DIALOG_SAVE, 0u);
}

TEST_F(TextImportTest, TypesThatAreNoTextTablesAreRefusedWithoutADialog) {
  for (u64 type : {0, 2, 5, 12, 13, 17}) {
    EXPECT_EQ(root.ImportTextData(type, nullptr), ZQ_UNKNOWN_DATA_SOURCE) << type;
  }
  EXPECT_TRUE(host.file_dialogs.empty());
}

TEST_F(TextImportTest, AnImportReplacesWhatTheRootHeld) {
  cZqData* data_set = quor_test::NewDataSet(2, 2, 4);
  dir.Write("curve.txt", "1 10\n2 20\n");
  ASSERT_EQ(data_set->ImportTextData(DATA_SOURCE_TEXT_RELAXATION, W(dir.File("curve.txt")).c_str()),
            ZQ_OK);
  ASSERT_EQ(data_set->GetChildCount(), 1u);
  EXPECT_EQ(data_set->parameters.Count(), 0u);
  EXPECT_FALSE(data_set->Info().evaluation_script.IsSet());
  EXPECT_EQ(data_set->source_type, 0u);
  ExpectTable(*data_set->FirstChild(), {{1, 10}, {2, 20}}, 2);
  delete data_set;
}

TEST_F(TextImportTest, AProfileByTemperatureReplacesTheLinkedResultNode) {
  auto* old_result = new cZqData(0);
  const real old_row[] = {7.0, 8.0, 9.0};
  old_result->AppendRow(old_row, 3, nullptr);
  root.SetLinkedResult(old_result);  // deleted by the import (the leak checker would tell)

  ASSERT_EQ(Import(DATA_SOURCE_TEXT_VT_PROFILE, "280 1.5\n300 1.25\n320 1\n"), ZQ_OK);
  ExpectTable(*root.LinkedResult(), {{280, 1.5}, {300, 1.25}, {320, 1}}, 2);
  ASSERT_EQ(Import(DATA_SOURCE_TEXT_VT_PROFILE, "250 2\n"), ZQ_OK);
  ExpectTable(*root.LinkedResult(), {{250, 2}}, 2);
  EXPECT_EQ(root.GetChildCount(), 0u);
  EXPECT_FALSE(root.HasMatrix());
}

TEST_F(TextImportTest, AFailedMatrixAllocationIsReported) {
  for (u64 type : {1, 14, 15, 16}) {
    SCOPED_TRACE(type);
    // The description of the node the table is stamped on comes first.
    AllocationBudget budget(1);
    EXPECT_EQ(Import(type, "1 2 3\n4 5 6\n"), ZQ_NO_MEMORY);
  }
}

}  // namespace data_formats_text_text_import_test
