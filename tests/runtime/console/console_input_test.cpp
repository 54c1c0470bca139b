// Console readers: lines, keys and numbers typed on a pseudo-terminal or read from a pipe, the
// re-prompts of the bounded readers, and the end of input, which must end every reader.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "quor/console.h"
#include "quor/mem_digits.h"
#include "quor/num_flags.h"
#include "quor/status.h"
#include "support/console_session.h"

namespace runtime_console_console_input_test {

using quor_test::ConsoleInput;
using quor_test::ConsoleSession;
using quor_test::Report;
using quor_test::RunConsole;

std::string Hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", v);
  return buf;
}

std::string RealText(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// ---- Pseudo-terminal -------------------------------------------------------------------------

TEST(ConsoleInputTerminal, BoundedReaderRepromptsUntilAccepted) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    u32 flags = 99;
    const u32 v = CinDwordMm(u"Count:", 1, 10, &flags);
    Report(std::to_string(v) + " " + Hex(flags));
    return 0;
  });
  // The terminal echoes typing as it arrives: wait for the whole prompt, input colour
  // included, so the echo cannot land inside it.
  ASSERT_TRUE(s.WaitFor("Count: \033[K\033[0;96m"));
  s.Type("abc\n");
  ASSERT_TRUE(s.WaitFor("    Illegal! Try again: "));
  s.Type("20\n");
  ASSERT_TRUE(s.WaitFor("    Too large! Try again: "));
  s.Type("0\n");
  ASSERT_TRUE(s.WaitFor("    Too small! Try again: "));
  s.Type("5\n");
  auto run = s.Finish();
  EXPECT_EQ(run.report, "5 0\n");
  // The prompt in the prompt colour, the rest of the line cleared, the typing in the input
  // colour (the terminal echoes it), then back to normal text.
  EXPECT_NE(run.output.find("\033[0;93m Count: \033[K\033[0;96mabc\n\033[0m"), std::string::npos)
      << run.output;
}

TEST(ConsoleInputTerminal, AbandonedAfterFourLines) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    u32 flags = 0;
    const u32 v = CinDwordMmA("n", 1, 10, &flags);
    Report(std::to_string(v) + " " + Hex(flags));
    return 0;
  });
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(s.WaitFor(i == 0 ? "n " : "Too large! Try again: "));
    s.Type("20\n");
  }
  EXPECT_EQ(s.Finish().report, std::to_string(20) + " " + Hex(NUM_ABOVELIMIT) + "\n");
}

TEST(ConsoleInputTerminal, KeysWithoutEnterArrowsIgnored) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    const wchar a = CinWaitKbHit(u"Key?", 0);   // an arrow first, then 'k'
    const wchar b = CinWaitKbHit(u"Once?", 1);  // an arrow: no character
    const wchar c = CinWaitKbHit(u"Esc?", 0);   // Escape alone
    const wchar d = CinWaitKbHit(u"Wide?", 0);  // a UTF-8 character
    Report(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
           std::to_string(d));
    return 0;
  });
  ASSERT_TRUE(s.WaitFor("Key?"));
  s.Type("\033[A");
  s.Type("k");
  ASSERT_TRUE(s.WaitFor("Once?"));
  s.Type("\033OB");
  ASSERT_TRUE(s.WaitFor("Esc?"));
  s.Type("\033");
  ASSERT_TRUE(s.WaitFor("Wide?"));
  s.Type("\xC3\xA9");
  auto run = s.Finish();
  EXPECT_EQ(run.report, "107 0 27 233\n");
  // Printable keys are echoed in the input colour; nothing of the arrows shows.
  EXPECT_NE(run.output.find("Key?\033[0;96mk\033[0m"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Wide?\033[0;96m\xC3\xA9\033[0m"), std::string::npos);
  EXPECT_EQ(run.output.find("[A"), std::string::npos);
}

TEST(ConsoleInputTerminal, KeyModeIsRestoredAfterTheKeyAndOnSignals) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    termios before{}, after{};
    tcgetattr(0, &before);
    const char key = CinWaitKbHitA("first", 0);
    tcgetattr(0, &after);
    Report(std::string(1, key) + " " + std::to_string(before.c_lflag == after.c_lflag) + " " +
           std::to_string((after.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO)));
    CinWaitKbHitA("second", 0);  // ended by SIGTERM
    return 0;
  });
  ASSERT_TRUE(s.WaitFor("first"));
  s.Type("z");
  ASSERT_TRUE(s.WaitFor("second"));
  termios during{};
  ASSERT_EQ(tcgetattr(s.terminal(), &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  kill(s.child(), SIGTERM);
  auto run = s.Finish();
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(run.report, "z 1 1\n");
  termios restored{};
  ASSERT_EQ(tcgetattr(s.terminal(), &restored), 0);
  EXPECT_EQ(restored.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(ConsoleInputTerminal, OverlongLineRestIsDropped) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    char a[5], b[5];
    const StatusCode s1 = CinToBufferA("one", a, sizeof a, 0);
    const StatusCode s2 = CinToBufferA("two", b, sizeof b, 0);
    Report(std::to_string(s1) + a + "|" + std::to_string(s2) + b);
    return 0;
  });
  ASSERT_TRUE(s.WaitFor("one "));
  s.Type("abcdefgh\n");
  ASSERT_TRUE(s.WaitFor("two "));
  s.Type("xy\n");
  EXPECT_EQ(s.Finish().report, "0abcd|0xy\n");
}

// ---- Pipes and the end of input ------------------------------------------------------------

TEST(ConsoleInputPipe, LinesAndKeys) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        char line[16];
        CinToBufferA("p", line, sizeof line, 0);  // "  a   b  c " groomed
        std::string got = std::string(line) + "|";
        CinToBufferA("p", line, 4, 0);  // "123456": the rest is dropped
        got += std::string(line) + "|";
        got += CinGetKeyA(0);  // "key rest": the first character of the line
        got += "|";
        char* s = CinNewStringA(nullptr);
        got += std::string(s ? s : "(null)") + "|";
        std::free(s);
        got += std::to_string(CinGetKey(0));               // an empty line is the line feed
        got += "|" + std::to_string(CinGetKeyA(1)) + "|";  // an arrow: no character
        got += std::string(1, CinGetKeyA(0));              // arrow lines skipped, then 'w'
        Report(got);
        return 0;
      },
      "  a   b  c \n123456\nkey rest\ncrlf\r\n\n\033[A\n\033[B\nw\n");
  EXPECT_EQ(run.report, "a b c|123|k|crlf|10|0|w\n");
}

TEST(ConsoleInputPipe, WideLinesKeepTheirBytes) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        wchar line[16];
        CinToBuffer(u"w", line, 16, 0x8000);
        std::string units;
        for (const wchar* p = line; *p; ++p) units += Hex(*p) + ",";
        char* a = CinNewStringA(nullptr);
        Report(units + "|" + a);
        std::free(a);
        return 0;
      },
      " \xC2\xB5s \n \xC2\xB0"
      "C  x\n");
  // Wide: unchanged, one unit per byte (bytes widen as signed bytes); 8-bit: groomed, but
  // bytes 0x80-0xFF are text and stay.
  EXPECT_EQ(run.report,
            "20,ffc2,ffb5,73,20,|\xC2\xB0"
            "C x\n");
}

TEST(ConsoleInputPipe, SimpleNumberReaders) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        u32 f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0;
        const u32 a = CinDword(u"", &f1);  // "12abc"
        const u32 b = CinDwordA("", &f2);  // empty line
        const real c = CinReal(u"", &f3);  // "2.5"
        const real d = CinRealA("", &f4);  // "2.5x"
        const i32 e = CinLongA("", &f5);   // "-42"
        const i64 g = CinQlong(u"", &f6);  // "-9000000000"
        const u64 h = CinQwordA("", &f7);  // "18446744073709551614"
        Report(std::to_string(a) + " " + Hex(f1));
        Report(Hex(b) + " " + Hex(f2));
        Report(RealText(c) + " " + Hex(f3));
        Report(std::string(std::isnan(d) ? "nan" : "number") + " " +
               std::to_string((f4 & NUM_ILLEGALCHAR) != 0));
        Report(std::to_string(e) + " " + Hex(f5));
        // The strict readers also note the narrower types a value does not fit; only the
        // failure bits matter here.
        constexpr u32 kFailures = NUM_UNDEFINED | NUM_ILLEGALCHAR | NUM_OVERFLOW;
        Report(std::to_string(g) + " " + Hex(f6 & kFailures));
        Report(std::to_string(h) + " " + Hex(f7 & kFailures));
        return 0;
      },
      "12abc\n\n2.5\n2.5x\n-42\n-9000000000\n18446744073709551614\n");
  EXPECT_EQ(run.report,
            "12 0\nffffffff 10\n2.5 0\nnan 1\n-42 0\n-9000000000 0\n18446744073709551614 0\n");
}

// A minus sign is never a huge unsigned number.
TEST(ConsoleInputPipe, UnsignedReadersRefuseAMinusSign) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        u32 f1 = 0, f2 = 0, f3 = 0, f4 = 0;
        const u32 a = CinDwordA("", &f1);
        const u64 b = CinQword(u"", &f2);
        const u64 c = CinQwordMmA("n", 1, 0xFFFFFFFFFFFFFFFEull, &f3);  // "-5", then "7"
        const u32 d = CinDwordMm(u"m", 0, 100, &f4);                    // " -0", then "3"
        Report(Hex(a) + " " + Hex(f1 & (NUM_UNDEFINED | NUM_ILLEGALCHAR)));
        Report(Hex(b) + " " + Hex(f2 & (NUM_UNDEFINED | NUM_ILLEGALCHAR)));
        Report(std::to_string(c) + " " + Hex(f3) + " " + std::to_string(d) + " " + Hex(f4));
        return 0;
      },
      "-1\n-5\n-5\n7\n -0\n3\n");
  EXPECT_EQ(run.report, "ffffffff 30\nffffffffffffffff 30\n7 0 3 0\n");
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '!'), 2) << run.output;
  EXPECT_NE(run.output.find("    Illegal! Try again: "), std::string::npos);
}

TEST(ConsoleInputPipe, BoundedReadersOfEachKind) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        u32 f1 = 0, f2 = 0, f3 = 0, f4 = 0;
        const i32 a = CinLongMmA("", -5, 5, &f1);      // "-6", "x", "-5"
        const i64 b = CinQlongMm(u"", 0, 10, &f2);     // "10"
        const real c = CinRealMm(u"", 0.5, 1.5, &f3);  // "2", "1.25"
        const real d = CinRealMmA("", 0.5, 1.5, &f4);  // end of input after "0.1"
        Report(std::to_string(a) + " " + Hex(f1) + " " + std::to_string(b) + " " + Hex(f2));
        Report(RealText(c) + " " + Hex(f3) + " " + (std::isnan(d) ? "nan " : "number ") + Hex(f4));
        return 0;
      },
      "-6\nx\n-5\n10\n2\n1.25\n0.1\n");
  EXPECT_EQ(run.report, "-5 0 10 0\n1.25 0 nan " + Hex(NUM_UNDEFINED) + "\n");
  // -6 too small, x illegal, 2 too large, 0.1 too small.
  const size_t small = run.output.find("Too small! Try again: ");
  ASSERT_NE(small, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Illegal! Try again: ", small), std::string::npos);
}

TEST(ConsoleInputPipe, ListsOfReals) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        real v[5] = {-1, -1, -1, -1, -1};
        u32 n = 0;
        const StatusCode s1 = CinRArr(u"", &n, v, 5);  // "1 2 3"
        Report(std::to_string(s1) + " " + std::to_string(n) + " " + RealText(v[0]) + " " +
               RealText(v[1]) + " " + RealText(v[2]) + " " + (std::isnan(v[3]) ? "nan" : "?") +
               " " + RealText(v[4]));
        u32 four = 4;
        Report(std::to_string(CinRArrA("", &four, v, 5)));  // "1 2 3": too few
        u32 six = 6;
        Report(std::to_string(CinRArr(u"", &six, v, 5)));  // refused before reading
        u32 zero = 0;
        const StatusCode no_room = CinRArr(u"", &zero, v, 0);
        const StatusCode no_array = CinRArr(u"", &zero, nullptr, 5);
        Report(std::to_string(no_room) + " " + std::to_string(no_array));
        u32 two = 2;
        const StatusCode s2 = CinRArrA("", &two, v, 0);  // "7.5 -8 9": two wanted
        Report(std::to_string(s2) + " " + RealText(v[0]) + " " + RealText(v[1]) + " " +
               RealText(v[2]));
        return 0;
      },
      "1 2 3\n1 2 3\n7.5 -8 9\n");
  const std::string missing = std::to_string(ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(run.report, "0 3 1 2 3 nan -1\n" + missing + "\n" +
                            std::to_string(ZQ_ILLEGAL_PARAMETERS) + "\n" + missing + " " + missing +
                            "\n0 7.5 -8 3\n");
}

TEST(ConsoleInputPipe, SampleGrid) {
  auto grid = [](const std::string& input) {
    return RunConsole(
        ConsoleInput::kPipe,
        [] {
          u64 type = 0, count = 0;
          real lo = 0, hi = 0;
          const StatusCode s = CinRArrGrid(&type, &lo, &hi, &count);
          Report(std::to_string(s) + " " + std::to_string(type) + " " + RealText(lo) + " " +
                 RealText(hi) + " " + std::to_string(count));
          return 0;
        },
        input);
  };
  EXPECT_EQ(grid("1\n0.5\n100\n50\n").report, "0 2 0.5 100 50\n");
  // A linear grid may start at or below zero; a logarithmic one may not.
  EXPECT_EQ(grid("0\n-3\n3\n7\n").report, "0 1 -3 3 7\n");
  auto log_grid = grid("1\n0\n2\n4\n5\n");
  EXPECT_EQ(log_grid.report, "0 2 2 4 5\n");
  EXPECT_NE(log_grid.output.find("Too small! Try again:"), std::string::npos);
  // A maximum below the minimum is too small.
  auto swapped = grid("3\n10\n5\n20\n9\n");
  EXPECT_EQ(swapped.report, "0 4 10 20 9\n");
  const size_t maximum = swapped.output.find("Maximum value :");
  ASSERT_NE(maximum, std::string::npos);
  EXPECT_NE(swapped.output.find("Too small! Try again: ", maximum), std::string::npos)
      << swapped.output;
  // A negative point count never becomes a huge one; the end of input leaves ZQ_ILLEGAL_DATA.
  const std::string refused = std::to_string(ZQ_ILLEGAL_DATA);
  EXPECT_EQ(grid("2\n1\n2\n-5\n").report.substr(0, refused.size() + 1), refused + " ");
  // Inputs still outside their limits after the re-prompts are refused, each value stored.
  EXPECT_EQ(grid("1\n0\n-1\n0\n-2\n").report, refused + " 2 -2 0 0\n");
  EXPECT_EQ(grid("0\n5\n1\n2\n3\n4\n").report, refused + " 1 5 4 0\n");
  EXPECT_EQ(grid("0\n0\n1\n0\n0\n0\n0\n").report, refused + " 1 0 1 0\n");
}

TEST(ConsoleInputPipe, DestinationAndBytes) {
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        std::string got;
        for (int i = 0; i < 3; ++i) got += std::to_string(CinOutputDestination()) + " ";
        unsigned char bytes[4] = {0, 0, 0, 0};
        const StatusCode s1 = CinMemA("", bytes, sizeof bytes, ZQ_MEM_HEX);
        got += std::to_string(s1) + " " + Hex(bytes[0]) + Hex(bytes[1]);
        const StatusCode s2 = CinMemA("", bytes, sizeof bytes, ZQ_MEM_HEX);  // "zz"
        got += " " + std::to_string(s2);
        Report(got);
        return 0;
      },
      "2\n1\n7\n1AFF\nzz\n");
  EXPECT_EQ(run.report, "2 1 3 0 1aff " + std::to_string(ZQ_ILLEGAL_INPUT) + "\n");
  EXPECT_NE(run.output.find(" \n Print to:\n 1      only console\n 2      only file\n other  both "
                            "console and file\n "),
            std::string::npos);
}

// With no more input every reader answers at once: keys with Escape, lines with "no input".
TEST(ConsoleInputPipe, NothingWaitsAtTheEndOfInput) {
  for (ConsoleInput input : {ConsoleInput::kDevNull, ConsoleInput::kClosed, ConsoleInput::kPipe}) {
    auto run = RunConsole(input, [] {
      wchar w[8];
      char a[8];
      u32 f = 0, n = 0;
      real r[2];
      u64 t = 0, c = 0;
      real lo = 0, hi = 0;
      u8 bytes[2];
      std::string got;
      auto add = [&](const std::string& piece) { got += piece + " "; };
      add(std::to_string(CinGetKey(0)));
      add(std::to_string(CinGetKeyA(1)));
      add(std::to_string(CinWaitKbHit(u"?", 0)));
      add(std::to_string(CinToBuffer(u"", w, 8, 0)));
      add(std::to_string(CinToBufferA("", a, 8, 0)));
      add(std::to_string(CinNewString(u"") == nullptr));
      const u32 dword = CinDword(u"", &f);
      add(Hex(dword) + "/" + Hex(f));
      const u64 qword = CinQwordMmA("", 0, 9, &f);
      add(Hex(qword) + "/" + Hex(f));
      const i32 lng = CinLongMm(u"", 0, 9, &f);
      add(Hex(static_cast<u32>(lng)) + "/" + Hex(f));
      const real x = CinReal(u"", &f);
      add(std::string(std::isnan(x) ? "nan" : "?") + "/" + Hex(f));
      add(std::to_string(CinRArr(u"", &n, r, 2)));
      add(std::to_string(CinRArrGrid(&t, &lo, &hi, &c)));
      add(std::to_string(CinOutputDestination()));
      add(std::to_string(CinMemA("", bytes, 2, ZQ_MEM_HEX)));
      const ConMenuItem menu[] = {
          {u"Menu", nullptr, 0}, {u"a A", nullptr, 0}, {nullptr, nullptr, 0}};
      got += std::to_string(ConMenu(menu, 0, nullptr));
      Report(got);
      return 0;
    });
    EXPECT_TRUE(run.exited) << "killed by signal " << run.signal;
    EXPECT_EQ(run.report,
              "27 27 27 14 14 1 ffffffff/10 ffffffffffffffff/10 80000000/10 nan/10 22 15 3 14 0\n");
  }
}

}  // namespace runtime_console_console_input_test
