// Console input of integer arrays typed on one line (read from a pipe) and the console and file
// printers of integer arrays and matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quor/console_arrays.h"
#include "quor/files.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace arrays_console_console_integer_arrays_test {

using quor_test::ConsoleInput;
using quor_test::OpenDescriptors;
using quor_test::Report;
using quor_test::RunConsole;
using quor_test::Shown;

constexpr u32 kConsole = 1, kFile = 2;

// "status count item item ..." for the first `shown` items.
template <class T>
std::string Outcome(StatusCode status, u32 count, const T* items, int shown) {
  std::string text = std::to_string(status) + " " + std::to_string(count);
  for (int i = 0; i < shown; ++i) text += " " + std::to_string(items[i]);
  return text;
}

// Each reader on the lines given through a pipe; the reports of the body, one per line.
std::string Reports(const std::function<void()>& body, const std::string& input) {
  return RunConsole(
             ConsoleInput::kPipe,
             [&] {
               body();
               return 0;
             },
             input)
      .report;
}

const std::string kMissing = std::to_string(ZQ_MISSING_ARGUMENTS);

TEST(ConsoleIntegerInput, CountAndCapacity) {
  const std::string reports = Reports(
      [] {
        i32 v[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        u32 three = 3;  // "4 5": fewer than asked, both kept
        StatusCode s = CinIArr(u"", &three, v, 10);
        Report(Outcome(s, three, v, 3));
        u32 any = 0;  // "4 5 word": what the line holds
        s = CinIArrA("", &any, v, 10);
        Report(Outcome(s, any, v, 3));
        u32 two = 2;  // "7 8 9": exactly two, the capacity replaced by the count
        std::fill(v, v + 10, -1);
        s = CinIArr(u"", &two, v, 0);
        Report(Outcome(s, two, v, 3));
        u32 zero = 0;
        Report(std::to_string(CinIArr(u"", &zero, v, 0)) + " " +
               std::to_string(CinIArr(u"", &zero, nullptr, 5)) + " " +
               std::to_string(CinIArr(u"", nullptr, v, 5)));
        u32 six = 6;  // capacity 5 below the count: refused before reading
        Report(std::to_string(CinIArrA("", &six, v, 5)));
        u32 many = 0;  // "1 2 3 4": the capacity bounds the reading
        std::fill(v, v + 10, -1);
        s = CinIArrA("", &many, v, 2);
        Report(Outcome(s, many, v, 3));
        u32 none = 0;  // the end of input
        Report(std::to_string(CinIArrA("", &none, v, 5)));
      },
      "4 5\n4 5 word\n7 8 9\n1 2 3 4\n");
  // The reading that ends a list stays in its element (0 for no number).
  EXPECT_EQ(reports, kMissing + " 3 4 5 0\n0 2 4 5 0\n0 2 7 8 -1\n" + kMissing + " " + kMissing +
                         " " + kMissing + "\n" + std::to_string(ZQ_ILLEGAL_PARAMETERS) +
                         "\n0 2 1 2 -1\n" + kMissing + "\n");
}

// Every kind reads its range and stops at the first item outside it; that item is not counted.
// The 32-bit kinds read numbers rounded to the kind, whose readers keep -2^31 and 2^32 - 1 out
// of the range (the range is symmetric, and all ones marks an undefined word); the 64-bit kinds
// read their digits exactly, beyond 2^53 too.
TEST(ConsoleIntegerInput, RangeOfEachKind) {
  const std::string reports = Reports(
      [] {
        i32 i[4] = {};
        u32 n = 0;
        StatusCode s = CinIArr(u"", &n, i, 4);  // "2147483647 -2147483647 -2147483648 1"
        Report(Outcome(s, n, i, 2));
        u32 u[4] = {};
        n = 0;
        s = CinUArrA("", &n, u, 4);  // "4294967294 0 4294967295 1"
        Report(Outcome(s, n, u, 2));
        i64 q[4] = {};
        n = 0;
        s = CinIQArr(u"", &n, q, 4);  // exact beyond 2^53, then 2^63 is too large
        Report(Outcome(s, n, q, 3));
        u64 uq[4] = {};
        n = 0;
        s = CinUQArrA("", &n, uq,
                      4);  // "18446744073709551615 9007199254740993 18446744073709551616"
        Report(Outcome(s, n, uq, 2));
        n = 0;
        s = CinUQArr(u"", &n, uq, 4);  // "-3"
        Report(std::to_string(s) + " " + std::to_string(n));
        n = 0;
        s = CinUArr(u"", &n, u, 4);  // "-3"
        Report(std::to_string(s) + " " + std::to_string(n));
      },
      "2147483647 -2147483647 -2147483648 1\n"
      "4294967294 0 4294967295 1\n"
      "-9223372036854775808 9007199254740993 9223372036854775807 9223372036854775808\n"
      "18446744073709551615 9007199254740993 18446744073709551616\n"
      "-3\n-3\n");
  EXPECT_EQ(reports,
            "0 2 2147483647 -2147483647\n"
            "0 2 4294967294 0\n"
            "0 3 -9223372036854775808 9007199254740993 9223372036854775807\n"
            "0 2 18446744073709551615 9007199254740993\n"
            "0 0\n0 0\n");
}

TEST(ConsoleIntegerInput, FractionsAndTextEndTheList) {
  const std::string reports = Reports(
      [] {
        i32 i[4] = {};
        u32 n = 0;
        CinIArrA("", &n, i, 4);  // "3 4.5 6"
        Report(std::to_string(n) + " " + std::to_string(i[0]));
        i64 q[4] = {};
        n = 0;
        CinIQArrA("", &n, q, 4);  // "3 4.5 6"
        Report(std::to_string(n) + " " + std::to_string(q[0]));
        n = 0;
        CinIArr(u"", &n, i, 4);  // "12abc 5"
        Report(std::to_string(n));
        n = 0;
        CinUQArr(u"", &n, reinterpret_cast<u64*>(q), 4);  // "  8\t9  "
        Report(std::to_string(n) + " " + std::to_string(q[0]) + " " + std::to_string(q[1]));
        n = 2;
        const StatusCode s = CinUArr(u"", &n, reinterpret_cast<u32*>(i), 4);  // "1 x 2"
        Report(std::to_string(s) + " " + std::to_string(i[0]));
      },
      "3 4.5 6\n3 4.5 6\n12abc 5\n  8\t9  \n1 x 2\n");
  EXPECT_EQ(reports, "1 3\n1 3\n0\n2 8 9\n" + kMissing + " 1\n");
}

// ---- Printers --------------------------------------------------------------------------------

TEST(ConsoleIntegerOutput, ArrayLines) {
  const i32 two[] = {4, 5};
  EXPECT_EQ(Shown([&] { CoutIArr(u"T", 2, two, kConsole, 0); }), "T\n 0 4\n 1 5");
  EXPECT_EQ(Shown([&] { CoutIArrA("T", 2, two, kConsole, 0); }), "T\n 0 4\n 1 5");
  const i32 low[] = {INT32_MIN, -1};
  EXPECT_EQ(Shown([&] { CoutIArrA(nullptr, 2, low, kConsole, 0); }), "\n 0 -2147483648\n 1 -1");
  const u32 high[] = {UINT32_MAX};
  EXPECT_EQ(Shown([&] { CoutUArr(nullptr, 1, high, kConsole, 0); }), "\n 0 4294967295");
  EXPECT_EQ(Shown([&] { CoutUArrA(nullptr, 1, high, kConsole, 0); }), "\n 0 4294967295");
  const i64 wide[] = {INT64_MIN, INT64_MAX};
  const std::string wide_text = "\n 0 -9223372036854775808\n 1 9223372036854775807";
  EXPECT_EQ(Shown([&] { CoutIQArr(nullptr, 2, wide, kConsole, 0); }), wide_text);
  EXPECT_EQ(Shown([&] { CoutIQArrA(nullptr, 2, wide, kConsole, 0); }), wide_text);
  const u64 top[] = {UINT64_MAX};
  EXPECT_EQ(Shown([&] { CoutUQArr(nullptr, 1, top, kConsole, 0); }), "\n 0 18446744073709551615");
  EXPECT_EQ(Shown([&] { CoutUQArrA(nullptr, 1, top, kConsole, 0); }), "\n 0 18446744073709551615");
  // Without an array only the title.
  EXPECT_EQ(Shown([&] { CoutIQArrA("T", 2, nullptr, kConsole, 0); }), "T");
}

TEST(ConsoleIntegerOutput, MatrixRowsAndArraysSideBySide) {
  const i64 m[] = {1, -2, 3, 4};  // column-major: rows (1 3) and (-2 4)
  const std::string text = "M\n1\t3\t\n-2\t4\t\n";
  EXPECT_EQ(Shown([&] { CoutIQMat(u"M\n", 2, 2, m, kConsole, 0); }), text);
  EXPECT_EQ(Shown([&] { CoutIQMatA("M\n", 2, 2, m, kConsole, 0); }), text);
  const i64 a[] = {1, -2}, b[] = {3, 4};
  EXPECT_EQ(Shown([&] { CoutIQArrMany(u"M\n", 2, kConsole, 0, a, b, nullptr); }), text);
  EXPECT_EQ(Shown([&] { CoutIQArrManyA("M\n", 2, kConsole, 0, a, b, nullptr); }), text);
  const u64 big[] = {UINT64_MAX, 7}, small[] = {0, 1};
  const std::string unsigned_text = "18446744073709551615\t0\t\n7\t1\t\n";
  EXPECT_EQ(Shown([&] { CoutUQArrMany(nullptr, 2, kConsole, 0, big, small, nullptr); }),
            unsigned_text);
  EXPECT_EQ(Shown([&] { CoutUQArrManyA(nullptr, 2, kConsole, 0, big, small, nullptr); }),
            unsigned_text);
  const u64 both[] = {UINT64_MAX, 7, 0, 1};
  EXPECT_EQ(Shown([&] { CoutUQMat(nullptr, 2, 2, both, kConsole, 0); }), unsigned_text);
  EXPECT_EQ(Shown([&] { CoutUQMatA(nullptr, 2, 2, both, kConsole, 0); }), unsigned_text);
  // One row of three, one column of three.
  EXPECT_EQ(Shown([&] { CoutIQMatA(nullptr, 1, 3, m, kConsole, 0); }), "1\t-2\t3\t\n");
  EXPECT_EQ(Shown([&] { CoutIQMatA(nullptr, 3, 1, m, kConsole, 0); }), "1\t\n-2\t\n3\t\n");
  // Nothing for no rows or no array.
  EXPECT_EQ(Shown([&] { CoutIQArrManyA("M", 0, kConsole, 0, a, nullptr); }), "");
  EXPECT_EQ(Shown([&] { CoutIQArrManyA("M", 2, kConsole, 0, nullptr); }), "");
  EXPECT_EQ(Shown([&] { CoutIQMatA("M", 0, 2, m, kConsole, 0); }), "M");
}

// A file asked for with the dialog gets the same text (UTF-16 units from the plain printers,
// bytes from the A forms) and is closed again.
TEST(ConsoleIntegerOutput, DialogFile) {
  const i32 two[] = {4, -5};
  const i64 a[] = {1, 2}, b[] = {3, 4};
  struct Case {
    const char* name;
    bool wide;
    std::function<void(u64 file)> print;
    std::string text;
  };
  const Case cases[] = {
      {"CoutIArr", true, [&](u64 f) { CoutIArr(u"T", 2, two, kFile, f); }, "T\n 0 4\n 1 -5"},
      {"CoutIArrA", false, [&](u64 f) { CoutIArrA("T", 2, two, kFile, f); }, "T\n 0 4\n 1 -5"},
      {"CoutIQArrMany", true, [&](u64 f) { CoutIQArrMany(u"M\n", 2, kFile, f, a, b, nullptr); },
       "M\n1\t3\t\n2\t4\t\n"},
      {"CoutIQArrManyA", false, [&](u64 f) { CoutIQArrManyA("M\n", 2, kFile, f, a, b, nullptr); },
       "M\n1\t3\t\n2\t4\t\n"},
  };
  for (const Case& c : cases) {
    for (u64 no_file : {u64{0}, ZQ_INVALID_HANDLE}) {
      quor_test::TempDir dir;
      quor_test::RecordingHost host;
      host.file_answers.push_back(dir.File("out.txt"));
      const int before = OpenDescriptors();
      c.print(no_file);
      EXPECT_EQ(OpenDescriptors(), before) << c.name;
      ASSERT_EQ(host.file_dialogs.size(), 1u) << c.name;
      std::string expected;
      for (char ch : c.text) expected += c.wide ? std::string{ch, '\0'} : std::string{ch};
      EXPECT_EQ(dir.Read("out.txt"), expected) << c.name;
    }
  }
}

}  // namespace arrays_console_console_integer_arrays_test
