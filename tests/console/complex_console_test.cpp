// The complex console readers with piped input, and the printers on the console and in a file.
#include <gtest/gtest.h>

#include <string>

#include "quor/complex_text.h"
#include "support/console_session.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace console_complex_console_test {

// Each value becomes "re,im;", so {1.5, -2} gives "1.5,-2;" and a count of 0 gives an empty
// string.
std::string Values(const Complex* z, u32 n) {
  std::string s;
  char buf[64];
  for (u32 i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%g,%g;", z[i].re, z[i].im);
    s += buf;
  }
  return s;
}

// The text without carriage returns; wide files hold UTF-16 units, their high bytes dropped.
std::string NoCr(const std::string& s, bool wide = false) {
  std::string out;
  // A wide file is read two bytes at a time, keeping the first, which is the low byte of a
  // little-endian unit. This suits ASCII text only.
  for (size_t i = 0; i < s.size(); i += wide ? 2 : 1)
    if (s[i] != '\r') out += s[i];
  return out;
}

TEST(ComplexConsole, ValuesAndArraysFromPipedLines) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        // The calls share one input stream, so their order must match the piped lines. Each adds a
        // field ended by "|" to the report, and the last goes without one.
        Complex z;
        NumFlags f = CinComplex(z, u"z");
        std::string got = std::to_string(f) + ":" + Values(&z, 1) + "|";
        // The second line has an "x" after the number: the flags come back as 32, yet the value
        // (3,4) is still stored.
        f = CinComplexA(z, "z");
        got += std::to_string(f) + ":" + Values(&z, 1) + "|";
        Complex a[3];
        // The count goes in as 0 and comes back as 2, the number of values on the line. Later
        // calls pass 3, so the same two values no longer suffice.
        u32 count = 0;
        StatusCode st = CinCArr(u"a", &count, a, 3);
        got += std::to_string(st) + ":" + std::to_string(count) + ":" + Values(a, count) + "|";
        count = 3;
        got += std::to_string(CinCArr(u"a", &count, a, 3)) + "|";
        count = 3;
        got += std::to_string(CinCArrA("a", &count, a, 3)) + "|";
        got += std::to_string(CinCArrA("a", &count, a, 2)) + "|";
        got += std::to_string(CinComplex(z, u"z")) + "|";  // input ended
        count = 1;
        got += std::to_string(CinCArr(u"a", &count, a, 1));
        Report(got);
        return 0;
      },
      "(1.5, -2)\n  (3,4) x\n(1, 2) (3, 4)\n(1, 2) (3, 4)\n(5,6)\n");
  EXPECT_EQ(run.report, "0:1.5,-2;|32:3,4;|0:2:1,2;3,4;|14|22|22|16|24\n");
}

TEST(ComplexConsole, MatrixRowsBecomeColumnMajor) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        Complex m[6];
        u32 rows = 2, cols = 2;
        // Row r, column c lands at index r + c * rows: (2,0) from row 0, column 1 goes to 0 + 1 *
        // 2 = 2, giving the order 1, 3, 2, 4.
        StatusCode st = CinCMat(u"M", &rows, &cols, m, 1, 1);
        std::string got = std::to_string(st) + ":" + std::to_string(rows) + "x" +
                          std::to_string(cols) + ":" + Values(m, 4) + "|";
        // Free width, fewer rows than allowed: an empty line ends the matrix.
        rows = 2;
        cols = 3;
        st = CinCMatA("M", &rows, &cols, m, 0, 0);
        got += std::to_string(st) + ":" + std::to_string(rows) + "x" + std::to_string(cols) + ":" +
               Values(m, 3) + "|";
        // The previous call brought rows down to 1, so both sizes are set anew. One row and an
        // empty line now answer 14, because the last two arguments are 1 instead of 0.
        rows = 2;
        cols = 2;
        got += std::to_string(CinCMat(u"M", &rows, &cols, m, 1, 1));
        Report(got);
        return 0;
      },
      "(1,0) (2,0)\n(3,0) (4,0)\n(7,1) (8,2) (9,3)\n\n(1,1) (2,2)\n\n");
  EXPECT_EQ(run.report, "0:2x2:1,0;3,0;2,0;4,0;|0:1x3:7,1;8,2;9,3;|14\n");
}

TEST(ComplexConsole, PrintersOnConsoleAndInFile) {
  TempDir dir;
  const std::string path = dir.File("c.txt");
  auto run = RunConsole(ConsoleInput::kDevNull, [&] {
    RecordingHost host;
    host.file_answers.push_back(path);
    const Complex v[2] = {{1, -2}, {0.5, 1e10}};
    // The fourth argument picks the target: 2 sends this table to the file the host names, and 1
    // sends the next one to the console. Only the first asks for a file, hence one dialog in the
    // report.
    CoutCArrA("T", 2, v, 2, 0);
    CoutCArr(u"C", 2, v, 1, 0);
    // Three digits print 1 as "1.00", whereas the 0 passed above leaves 0.5 as it is.
    CoutComplexA("<", Complex(1, -2), ">", 3);
    Report(std::to_string(host.file_dialogs.size()));
    return 0;
  });
  EXPECT_EQ(run.report, "1\n");
  EXPECT_EQ(NoCr(dir.Read("c.txt")), "T\n 0\t(1, -2)\n 1\t(0.5, 1e+10)");
  EXPECT_NE(run.output.find("C\n 0\t(1, -2)\n 1\t(0.5, 1e+10)"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("T\n"), std::string::npos);
  EXPECT_NE(run.output.find("<(1.00, -2.00)>"), std::string::npos);

  const std::string mpath = dir.File("m.txt");
  auto mrun = RunConsole(ConsoleInput::kDevNull, [&] {
    RecordingHost host;
    host.file_answers.push_back(mpath);
    // The values are stored by columns, so the printed first row takes elements 0 and 2: (1, 0)
    // and (2, -1).
    const Complex m[4] = {{1, 0}, {3, 0}, {2, -1}, {4, 0.25}};
    CoutCMat(u"M", 2, 2, m, 2, ~0ull);
    return 0;
  });
  // The printer with the char16_t title writes UTF-16 to the file, so the text is read as wide.
  EXPECT_EQ(NoCr(dir.Read("m.txt"), true), "M\n (1, 0)\t (2, -1)\t\n (3, 0)\t (4, 0.25)\t\n");
}

}  // namespace console_complex_console_test
}  // namespace quor_test
