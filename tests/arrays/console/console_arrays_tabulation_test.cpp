// Tabulation of a function over a grid typed at the console: the exact lines on the console
// and in the file chosen with the save dialog, the extra argument of the variants, and the
// answers when the grid, the dialog or the file fails.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <string>

#include "quor/console_arrays.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace arrays_console_console_arrays_tabulation_test {

using quor_test::ConsoleInput;
using quor_test::Report;
using quor_test::RunConsole;

// Grid type 0 (linear), from 0 to 1, 5 points; then the destination.
std::string GridInput(const std::string& destination) {
  return "0\n0\n1\n5\n" + destination + "\n";
}

const std::string kHeading = "\n x\t\t f(x) \n";
const std::string kEnd = "\n..................................................\n";

// The console harness drops every CR of what was shown, so the console side is compared
// without them; the file keeps its CR LF line ends.
std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

real Square(real x) { return x * x; }
real Times(real x, u32 d) { return x * d; }
real PlusQ(real x, u64 q) { return x + static_cast<real>(q); }
real Power(real x, real r) { return x > 0 ? std::pow(x, r) : 0.0; }

struct TabulationCase {
  const char* name;
  std::function<StatusCode()> run;
  // The table, each line " x\ty\r\n", worked out by hand for x = 0, 0.25, 0.5, 0.75, 1.
  std::string table;
};

TEST(Tabulation, FiveLinearPointsOnTheConsole) {
  const TabulationCase cases[] = {
      {"square", [] { return ConTabulateRFunctionR(Square, u"Squares"); },
       " 0\t0\r\n 0.25\t0.0625\r\n 0.5\t0.25\r\n 0.75\t0.5625\r\n 1\t1\r\n"},
      {"times d", [] { return ConTabulateRFunctionRD(Times, u"Times", 3); },
       " 0\t0\r\n 0.25\t0.75\r\n 0.5\t1.5\r\n 0.75\t2.25\r\n 1\t3\r\n"},
      {"plus q", [] { return ConTabulateRFunctionRQ(PlusQ, u"Plus", 1ull << 40); },
       " 0\t1099511627776\r\n 0.25\t1099511627776.25\r\n 0.5\t1099511627776.5\r\n"
       " 0.75\t1099511627776.75\r\n 1\t1099511627777\r\n"},
      {"power r", [] { return ConTabulateRFunctionRR(Power, u"Power", 0.5); },
       // sqrt(0.25) = 0.5, sqrt(0.5) = 0.707106781186547524..., sqrt(0.75) =
       // 0.866025403784438646...
       " 0\t0\r\n 0.25\t0.5\r\n 0.5\t0.707106781186548\r\n 0.75\t0.866025403784439\r\n 1\t1\r\n"},
  };
  for (const TabulationCase& c : cases) {
    auto run = RunConsole(
        ConsoleInput::kPipe,
        [&] {
          Report(std::to_string(c.run()));
          return 0;
        },
        GridInput("1"));
    EXPECT_EQ(run.report, "0\n") << c.name;
    EXPECT_TRUE(EndsWith(run.output, WithoutCr(kHeading + c.table + kEnd))) << c.name << "\n"
                                                                            << run.output;
  }
}

TEST(Tabulation, TitleAndGridDialogueComeFirst) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] { return static_cast<int>(ConTabulateRFunctionR(Square, u"Squares of x")); },
      GridInput("1"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output.rfind("Squares of x\n\n Data-grid specifications:", 0), 0u) << run.output;
}

// A locale with a decimal comma, or null when the machine has none.
const char* CommaLocaleName() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (loc) {
      freelocale(loc);
      return name;
    }
  }
  return nullptr;
}

// The file holds exactly the lines, with CR LF, and numbers with a point even when the
// program runs in a locale with a decimal comma; the console shows no table.
TEST(Tabulation, FileLinesEndInCrLfInTheCLocale) {
  quor_test::TempDir dir;
  const std::string path = dir.File("table.txt");
  const char* comma = CommaLocaleName();
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [&] {
        if (comma) setlocale(LC_ALL, comma);
        quor_test::RecordingHost host;
        host.file_answers.push_back(path);
        const StatusCode status = ConTabulateRFunctionRR(Power, u"Roots", 0.5);
        Report(std::to_string(status) + " " + std::to_string(host.file_dialogs.size()) + " " +
               (host.file_dialogs.empty() ? "" : host.file_dialogs[0].title));
        return 0;
      },
      GridInput("2"));
  EXPECT_EQ(run.report, "0 1 Specify a new file name\n");
  EXPECT_EQ(dir.Read("table.txt"),
            " 0\t0\r\n 0.25\t0.5\r\n 0.5\t0.707106781186548\r\n 0.75\t0.866025403784439\r\n"
            " 1\t1\r\n");
  EXPECT_EQ(run.output.find(kHeading), std::string::npos) << run.output;
  EXPECT_TRUE(EndsWith(run.output, "\n" + kEnd)) << run.output;
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed; C locale only";
}

TEST(Tabulation, BothDestinationsGetTheSameLines) {
  quor_test::TempDir dir;
  const std::string path = dir.File("both.txt");
  const std::string table = " 0\t0\r\n 0.25\t0.0625\r\n 0.5\t0.25\r\n 0.75\t0.5625\r\n 1\t1\r\n";
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [&] {
        quor_test::RecordingHost host;
        host.file_answers.push_back(path);
        Report(std::to_string(ConTabulateRFunctionR(Square, u"Both")));
        return 0;
      },
      GridInput("3"));
  EXPECT_EQ(run.report, "0\n");
  EXPECT_TRUE(EndsWith(run.output, WithoutCr(kHeading + table + kEnd))) << run.output;
  EXPECT_EQ(dir.Read("both.txt"), table);
}

// A cancelled dialog is an undefined file, not an allocation failure; without the file bit no
// dialog is shown at all.
TEST(Tabulation, CancelledDialogAnswersUndefinedFile) {
  for (const char* destination : {"2", "3"}) {
    auto run = RunConsole(
        ConsoleInput::kPipe,
        [] {
          quor_test::RecordingHost host;  // no answer: the dialog is cancelled
          const StatusCode status = ConTabulateRFunctionR(Square, u"T");
          Report(std::to_string(status) + " " + std::to_string(host.file_dialogs.size()));
          return 0;
        },
        GridInput(destination));
    EXPECT_EQ(run.report, std::to_string(ZQ_UNDEFINED_FILE) + " 1\n") << destination;
    EXPECT_EQ(run.output.find(kHeading), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(" 0.25\t"), std::string::npos) << run.output;
  }
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        quor_test::RecordingHost host;
        const StatusCode status = ConTabulateRFunctionR(Square, u"T");
        Report(std::to_string(status) + " " + std::to_string(host.file_dialogs.size()));
        return 0;
      },
      GridInput("1"));
  EXPECT_EQ(run.report, "0 0\n");
}

// A file that cannot take the lines is reported; the console still shows the whole table.
TEST(Tabulation, FailedFileWriteIsReported) {
  quor_test::TempDir dir;
  const std::string path = dir.File("small.txt");
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [&] {
        quor_test::RecordingHost host;
        host.file_answers.push_back(path);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};  // room for the first line only
        setrlimit(RLIMIT_FSIZE, &limit);
        Report(std::to_string(ConTabulateRFunctionR(Square, u"T")));
        return 0;
      },
      GridInput("3"));
  // The file layer maps "file too large" to its plain file-system error.
  EXPECT_EQ(run.report, std::to_string(ZQ_FILE_SYSTEM_ERROR) + "\n");
  EXPECT_TRUE(EndsWith(run.output, " 1\t1\n" + kEnd)) << run.output;
  EXPECT_EQ(dir.Read("small.txt").substr(0, 6), " 0\t0\r\n");
}

int g_calls = 0;
real Counted(real x) {
  ++g_calls;
  return x;
}

TEST(Tabulation, GridFailureEndsIt) {
  auto run = RunConsole(ConsoleInput::kPipe, [] {
    const StatusCode status = ConTabulateRFunctionR(Counted, u"T");
    Report(std::to_string(status) + " " + std::to_string(g_calls));
    return 0;
  });  // no input at all
  EXPECT_EQ(run.report, std::to_string(ZQ_ILLEGAL_DATA) + " 0\n");
  EXPECT_EQ(run.output.find(kHeading), std::string::npos);
}

TEST(Tabulation, NullFunctionIsRefused) {
  EXPECT_EQ(ConTabulateRFunctionR(nullptr, u"T"), ZQ_MISSING_FUNCTION);
  EXPECT_EQ(ConTabulateRFunctionRD(nullptr, u"T", 1), ZQ_MISSING_FUNCTION);
  EXPECT_EQ(ConTabulateRFunctionRQ(nullptr, u"T", 1), ZQ_MISSING_FUNCTION);
  EXPECT_EQ(ConTabulateRFunctionRR(nullptr, u"T", 1), ZQ_MISSING_FUNCTION);
}

}  // namespace arrays_console_console_arrays_tabulation_test
