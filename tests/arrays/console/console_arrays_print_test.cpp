// Console printers of real arrays, matrices and split complex signals (the texts on the
// console and in files, the file chosen with the save dialog and closed again), and console
// input of matrices typed row by row on a pipe.
#include "quor/console_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "quor/files.h"
#include "quor/signal_arrays.h"
#include "quor/status.h"
#include "runtime/console/console_arrays.h"
#include "support/console_session.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace arrays_console_console_arrays_print_test {

using quor_test::ConsoleInput;
using quor_test::OpenDescriptors;
using quor_test::Report;
using quor_test::RunConsole;
using quor_test::Shown;

constexpr u32 kConsole = 1, kFile = 2, kBoth = 3;

// text right-justified with blanks to width, as printf's field width lays it out.
std::string Pad(size_t width, const std::string& text) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A file of UTF-16 units (little-endian, as the machine stores them) read back as 7-bit text;
// a unit beyond 7 bits shows as '?'.
std::string FromUnits(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(bytes[i]) |
                          static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return bytes.size() % 2 ? text + "<odd>" : text;
}

// ---- Texts -----------------------------------------------------------------------------------

const real kTwo[] = {1.5, 2.0};
const std::string kTwoText = "Values\n 0 " + Pad(17, "1.5") + "\n 1 " + Pad(17, "2");

TEST(ConsoleArrays, ArrayLinesBothWidths) {
  const std::function<u32()> printers[] = {
      [] { return CoutRArr(u"Values", 2, kTwo, kConsole, 0); },
      [] { return CoutRArrA("Values", 2, kTwo, kConsole, 0); },
  };
  for (const auto& print : printers) {
    auto run = RunConsole(ConsoleInput::kDevNull, [&] {
      Report(std::to_string(print()));
      return 0;
    });
    EXPECT_EQ(run.output, kTwoText);
    EXPECT_EQ(run.report, "2\n");
  }
  EXPECT_EQ(CoutRArrA(nullptr, 2, nullptr, kConsole, 0), 0u);
}

// Indices are plain decimal (u32, never read as a wider type); values keep 14 significant
// digits; undefined values are written as such, never as a number.
TEST(ConsoleArrays, ArrayIndicesAndSpecialValues) {
  std::vector<real> v(12, 0.0);
  v[1] = 1.0 / 3.0;  // 0.333333333333333314829616256247...
  v[2] = -0.1;
  v[3] = 1e300;
  v[4] = std::numeric_limits<real>::quiet_NaN();
  v[5] = std::numeric_limits<real>::infinity();
  v[6] = -std::numeric_limits<real>::infinity();
  v[11] = 123456789012345.0;  // 15 digits: %g with 14 switches to the exponent form
  std::string expected = "\n 0 " + Pad(17, "0") + "\n 1 " + Pad(17, "0.33333333333333") + "\n 2 " +
                         Pad(17, "-0.1") + "\n 3 " + Pad(17, "1e+300") + "\n 4 " + Pad(17, "NaN") +
                         "\n 5 " + Pad(17, "+INF") + "\n 6 " + Pad(17, "-INF");
  for (int i = 7; i <= 10; ++i) expected += "\n " + std::to_string(i) + " " + Pad(17, "0");
  expected += "\n 11 " + Pad(17, "1.2345678901234e+14");
  EXPECT_EQ(Shown([&] { CoutRArrA(nullptr, 12, v.data(), kConsole, 0); }), expected);
}

// The indices are u32: the largest one prints as itself, not as a wider value with whatever
// lay beside it.
TEST(ConsoleArrays, LargestIndexText) {
  EXPECT_EQ(quor::IndexText(0xFFFFFFFFu), "4294967295");
  EXPECT_EQ(quor::IndexText(0), "0");
}

TEST(ConsoleArrays, MatrixRowsAreTabSeparated) {
  const real m[] = {1, 2, 3, 4};  // column-major: rows (1 3) and (2 4)
  const std::string expected = "M\n " + Pad(20, "1") + "\t " + Pad(20, "3") + "\n " + Pad(20, "2") +
                               "\t " + Pad(20, "4") + "\n";
  EXPECT_EQ(Shown([&] { CoutRMat(u"M\n", 2, 2, m, kConsole, 0); }), expected);
  EXPECT_EQ(Shown([&] { CoutRMatA("M\n", 2, 2, m, kConsole, 0); }), expected);
  // 13 significant digits; a 2 x 3 matrix has three columns per row.
  const real wide[] = {M_PI, -2.5e-7, 0, 1e21, 7, 8};
  EXPECT_EQ(Shown([&] { CoutRMatA(nullptr, 2, 3, wide, kConsole, 0); }),
            " " + Pad(20, "3.14159265359") + "\t " + Pad(20, "0") + "\t " + Pad(20, "7") + "\n " +
                Pad(20, "-2.5e-07") + "\t " + Pad(20, "1e+21") + "\t " + Pad(20, "8") + "\n");
  // Without data only the title.
  EXPECT_EQ(Shown([&] { CoutRMatA("T", 2, 2, nullptr, kConsole, 0); }), "T");
  EXPECT_EQ(Shown([&] { CoutRMatA("T", 0, 2, m, kConsole, 0); }), "T");
}

TEST(ConsoleArrays, ArraysSideBySide) {
  const real a[] = {1, 2, 3}, b[] = {4, 5, 6};
  std::string expected = "AB\n";
  for (int i = 0; i < 3; ++i)
    expected +=
        " " + Pad(20, std::to_string(i + 1)) + "\t " + Pad(20, std::to_string(i + 4)) + "\n";
  EXPECT_EQ(Shown([&] { CoutRArrs(u"AB\n", 3, kConsole, 0, a, b, nullptr); }), expected);
  EXPECT_EQ(Shown([&] { CoutRArrsA("AB\n", 3, kConsole, 0, a, b, nullptr); }), expected);
  // One array is one column.
  EXPECT_EQ(Shown([&] { CoutRArrsA(nullptr, 2, kConsole, 0, b, nullptr); }),
            " " + Pad(20, "4") + "\n " + Pad(20, "5") + "\n");
  // Nothing at all for no rows or no array.
  EXPECT_EQ(Shown([&] { CoutRArrsA("AB", 0, kConsole, 0, a, b, nullptr); }), "");
  EXPECT_EQ(Shown([&] { CoutRArrsA("AB", 3, kConsole, 0, nullptr); }), "");
}

TEST(ConsoleArrays, SignalLines) {
  const real s[] = {1, M_PI, -1, 0.125};  // re: 1, pi; im: -1, 0.125
  // pi = 3.14159265358979323846...: 15 significant digits.
  const std::string expected = "\n 0\t" + Pad(17, "1") + "\t" + Pad(17, "-1") + "\n 1\t" +
                               Pad(17, "3.14159265358979") + "\t" + Pad(17, "0.125");
  EXPECT_EQ(Shown([&] { CoutSArr(2, s, kConsole, ZQ_INVALID_HANDLE); }), expected);
  EXPECT_EQ(Shown([&] { CoutSArrA(2, s, kConsole, ZQ_INVALID_HANDLE); }), expected);
  EXPECT_EQ(CoutSArrA(2, s, 0, ZQ_INVALID_HANDLE), 2u);
  EXPECT_EQ(CoutSArr(2, nullptr, 0, ZQ_INVALID_HANDLE), 0u);
}

// ---- Files -----------------------------------------------------------------------------------

struct FileCase {
  const char* name;
  bool wide;  // the file holds UTF-16 units
  std::function<void(u32 destination, u64 file)> print;
  std::string text;
};

const real kColumnA[] = {1, 2}, kColumnB[] = {3, 4};
const real kSignal[] = {1, 2, -1, -2};
const std::string kMatrixText = "M\n " + Pad(20, "1") + "\t " + Pad(20, "3") + "\n " +
                                Pad(20, "2") + "\t " + Pad(20, "4") + "\n";
const std::string kSignalText =
    "\n 0\t" + Pad(17, "1") + "\t" + Pad(17, "-1") + "\n 1\t" + Pad(17, "2") + "\t" + Pad(17, "-2");

std::vector<FileCase> FileCases() {
  const real m[] = {1, 2, 3, 4};
  return {
      {"CoutRArr", true, [](u32 d, u64 f) { CoutRArr(u"Values", 2, kTwo, d, f); }, kTwoText},
      {"CoutRArrA", false, [](u32 d, u64 f) { CoutRArrA("Values", 2, kTwo, d, f); }, kTwoText},
      {"CoutRMat", true, [m](u32 d, u64 f) { CoutRMat(u"M\n", 2, 2, m, d, f); }, kMatrixText},
      {"CoutRMatA", false, [m](u32 d, u64 f) { CoutRMatA("M\n", 2, 2, m, d, f); }, kMatrixText},
      {"CoutRArrs", true,
       [](u32 d, u64 f) { CoutRArrs(u"M\n", 2, d, f, kColumnA, kColumnB, nullptr); }, kMatrixText},
      {"CoutRArrsA", false,
       [](u32 d, u64 f) { CoutRArrsA("M\n", 2, d, f, kColumnA, kColumnB, nullptr); }, kMatrixText},
      {"CoutSArr", true, [](u32 d, u64 f) { CoutSArr(2, kSignal, d, f); }, kSignalText},
      {"CoutSArrA", false, [](u32 d, u64 f) { CoutSArrA(2, kSignal, d, f); }, kSignalText},
  };
}

std::string FileText(const FileCase& c, const std::string& bytes) {
  return c.wide ? FromUnits(bytes) : bytes;
}

// With the file bit and no file given, the printer asks for a new file, writes the whole text
// and closes the file again: no descriptor is left open.
TEST(ConsoleArraysFile, DialogFileIsWrittenAndClosed) {
  for (const FileCase& c : FileCases()) {
    quor_test::TempDir dir;
    quor_test::RecordingHost host;
    host.file_answers.push_back(dir.File("out.txt"));
    const int before = OpenDescriptors();
    c.print(kFile, ZQ_INVALID_HANDLE);
    EXPECT_EQ(OpenDescriptors(), before) << c.name;
    ASSERT_EQ(host.file_dialogs.size(), 1u) << c.name;
    EXPECT_EQ(host.file_dialogs[0].title, "Specify a new file name");
    EXPECT_EQ(FileText(c, dir.Read("out.txt")), c.text) << c.name;
  }
}

// The real-array printers take handle 0 as "no file given" too; the signal printers only the
// invalid handle.
TEST(ConsoleArraysFile, HandleZeroAsksForAFile) {
  for (const FileCase& c : FileCases()) {
    if (std::string(c.name).find("SArr") != std::string::npos) continue;
    quor_test::TempDir dir;
    quor_test::RecordingHost host;
    host.file_answers.push_back(dir.File("zero.txt"));
    c.print(kFile, 0);
    EXPECT_EQ(host.file_dialogs.size(), 1u) << c.name;
    EXPECT_EQ(FileText(c, dir.Read("zero.txt")), c.text) << c.name;
  }
}

// A file the caller gives is written at its pointer and stays open for the caller.
TEST(ConsoleArraysFile, CallersFileStaysOpen) {
  for (const FileCase& c : FileCases()) {
    quor_test::TempDir dir;
    quor_test::RecordingHost host;
    const std::string path = dir.File("mine.txt");
    u64 file = FileOpenA(path.c_str(), ZQ_OPEN_READ_WRITE | ZQ_OPEN_CREATE_NEW);
    ASSERT_NE(file, ZQ_INVALID_HANDLE);
    c.print(kFile, file);
    EXPECT_TRUE(host.file_dialogs.empty()) << c.name;
    EXPECT_TRUE(FileWriteBinary(file, c.wide ? "!\0" : "!", c.wide ? 2 : 1)) << c.name;
    EXPECT_TRUE(FileClose(&file, 0));
    EXPECT_EQ(FileText(c, dir.Read("mine.txt")), c.text + "!") << c.name;
  }
}

// A cancelled dialog drops the file: the console still gets everything and the printer
// answers as usual.
TEST(ConsoleArraysFile, CancelledDialogPrintsOnTheConsoleOnly) {
  for (const FileCase& c : FileCases()) {
    auto run = RunConsole(ConsoleInput::kDevNull, [&] {
      quor_test::RecordingHost host;  // no answer: cancel
      c.print(kBoth, ZQ_INVALID_HANDLE);
      Report(std::to_string(host.file_dialogs.size()));
      return 0;
    });
    EXPECT_EQ(run.report, "1\n") << c.name;
    EXPECT_EQ(run.output, c.text) << c.name;
  }
  // The answer of the counting printers is unchanged by the cancel.
  quor_test::RecordingHost host;
  EXPECT_EQ(CoutSArrA(2, kSignal, kFile, ZQ_INVALID_HANDLE), 2u);
  EXPECT_EQ(CoutRArrA(nullptr, 2, kTwo, kFile, 0), 2u);
  EXPECT_EQ(host.file_dialogs.size(), 2u);
}

// ---- Matrix input ----------------------------------------------------------------------------

struct MatrixInputCase {
  const char* name;
  std::string input;  // the lines typed
  u32 rows, columns;  // given
  i32 require_rows, fixed_columns;
  StatusCode status;
  u32 rows_out, columns_out;  // after the call
  std::vector<real> matrix;   // the first rows_out x columns_out elements, column-major
};

std::string MatrixReport(StatusCode status, u32 rows, u32 columns, const real* m) {
  std::string text =
      std::to_string(status) + " " + std::to_string(rows) + "x" + std::to_string(columns) + ":";
  if (status == ZQ_OK)
    for (u64 i = 0; i < u64{rows} * columns; ++i) text += " " + std::to_string(m[i]);
  return text;
}

TEST(ConsoleArraysInput, MatrixTypedRowByRow) {
  const MatrixInputCase cases[] = {
      {"two rows", "1 2 3\n4 5 6\n", 2, 3, 0, 0, ZQ_OK, 2, 3, {1, 4, 2, 5, 3, 6}},
      {"short second row", "1 2 3\n4 5\n", 2, 3, 0, 0, ZQ_OK, 1, 3, {1, 2, 3}},
      {"short second row required", "1 2 3\n4 5\n", 2, 3, 1, 0, ZQ_MISSING_ARGUMENTS, 2, 3, {}},
      {"fixed row refuses two", "1 2\n4 5 6\n", 2, 3, 0, 1, ZQ_MISSING_ARGUMENTS, 2, 3, {}},
      {"fixed rows", "1 2 3\n4 5 6\n", 2, 3, 1, 1, ZQ_OK, 2, 3, {1, 4, 2, 5, 3, 6}},
      {"first row sets the length", "1 2\n3 4\n5 6\n", 3, 4, 1, 0, ZQ_OK, 3, 2, {1, 3, 5, 2, 4, 6}},
      {"longer rows are cut", "1 2 3 4\n5 6 7\n", 2, 2, 0, 0, ZQ_OK, 2, 2, {1, 5, 2, 6}},
      {"input ends early", "1 2\n3 4\n", 5, 2, 0, 0, ZQ_OK, 2, 2, {1, 3, 2, 4}},
      {"no input", "", 2, 2, 0, 0, ZQ_MISSING_ARGUMENTS, 2, 2, {}},
      {"first line without numbers", "\n1 2\n", 2, 2, 0, 0, ZQ_MISSING_ARGUMENTS, 2, 2, {}},
      {"no rows", "1 2\n", 0, 2, 0, 0, ZQ_MISSING_ARGUMENTS, 0, 2, {}},
      {"no columns", "1 2\n", 2, 0, 0, 0, ZQ_MISSING_ARGUMENTS, 2, 0, {}},
  };
  for (const MatrixInputCase& c : cases) {
    std::string expected = MatrixReport(c.status, c.rows_out, c.columns_out, c.matrix.data());
    for (bool wide : {true, false}) {
      auto run = RunConsole(
          ConsoleInput::kPipe,
          [&] {
            std::vector<real> m(64, -99.0);
            u32 rows = c.rows, columns = c.columns;
            const StatusCode status = wide ? CinRMat(u"Matrix:", &rows, &columns, m.data(),
                                                     c.require_rows, c.fixed_columns)
                                           : CinRMatA("Matrix:", &rows, &columns, m.data(),
                                                      c.require_rows, c.fixed_columns);
            Report(MatrixReport(status, rows, columns, m.data()));
            return 0;
          },
          c.input);
      EXPECT_EQ(run.report, expected + "\n") << c.name << (wide ? " (wide)" : " (8-bit)");
    }
  }
}

TEST(ConsoleArraysInput, PromptComesFirstAndNullMatrixIsRefused) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        real m[4];
        u32 rows = 2, columns = 2;
        return static_cast<int>(CinRMatA("Type the matrix", &rows, &columns, m, 0, 0));
      },
      "1 2\n3 4\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output.rfind("Type the matrix", 0), 0u) << run.output;
  u32 rows = 2, columns = 2;
  EXPECT_EQ(CinRMat(u"x", &rows, &columns, nullptr, 0, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CinRMatA("x", nullptr, &columns, nullptr, 0, 0), ZQ_MISSING_ARGUMENTS);
}

}  // namespace arrays_console_console_arrays_print_test
