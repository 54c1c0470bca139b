// Console printers: the texts they make (in a pipe, without colours), the colour sequences on a
// terminal, and the markup.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "quor/console.h"
#include "quor/mem_digits.h"
#include "quor/status.h"
#include "support/console_session.h"
#include "support/temp_dir.h"

namespace runtime_console_console_output_test {

using quor_test::ConsoleInput;
using quor_test::RunConsole;

// Runs print in a console session of its own without a terminal and returns what it wrote. The
// exit check is an EXPECT because the ASSERT macros return without a value and cannot stand in a
// function that returns a string.
std::string Printed(std::function<void()> print) {
  auto run = RunConsole(ConsoleInput::kDevNull, [&] {
    print();
    return 0;
  });
  EXPECT_TRUE(run.exited);
  return run.output;
}

// One row of the table below: a call and the exact text it must leave, with a name that identifies
// the row when the comparison fails.
struct PrintCase {
  const char* name;
  std::function<void()> print;
  const char* expected;
};

TEST(ConsoleOutput, PrintersMakeTheirTexts) {
  // The width is a minimum that counts the sign: 42 in width 5 gets three spaces, -7 in width 4
  // gets two, and width 1 cuts nothing off. The all-ones and most negative 64-bit values print as
  // marks, not as numbers. Flag names each end in a space, one per known bit, so 0x4110 with its
  // three bits gives three names and 0x3000 gives the same name twice.
  const PrintCase cases[] = {
      {"Cout skips null", [] { Cout(u"a", nullptr, u"b"); }, "ab"},
      {"CoutA six", [] { CoutA("1", "2", "3", "4", "5", "6"); }, "123456"},
      {"CoutStr null", [] { CoutStr(nullptr); }, ""},
      {"CoutChar", [] { CoutChar(u"<", u'x', u">"); }, "<x>"},
      {"CoutBool", [] { CoutBoolA("", 1, "|"), CoutBool(nullptr, 0, nullptr); }, "true|false"},
      {"Dword padded", [] { CoutDword(u"[", 42, u"]", 5, 10); }, "[   42]"},
      {"Dword narrow", [] { CoutDwordA("[", 42, "]", 1, 10); }, "[42]"},
      {"Dword no width", [] { CoutDwordA("", 42, "", 0, 2); }, "101010"},
      {"Long padded", [] { CoutLong(u"", -7, u"", 4, 10); }, "  -7"},
      {"Qword hex", [] { CoutQwordA("", 255, "", 16); }, "FF"},
      {"Qword all ones", [] { CoutQword(u"", UINT64_MAX, u"", 10); }, "_InvalidQWORD"},
      {"Qlong most negative", [] { CoutQlongA("", INT64_MIN, "", 10); }, "_InvalidQLONG"},
      {"Qlong", [] { CoutQlong(u"", -1234567890123LL, u"", 10); }, "-1234567890123"},
      {"Pointer null", [] { CoutPointerA("", nullptr, ""); }, "NULL"},
      {"Pointer all ones", [] { CoutPointer(u"", reinterpret_cast<void*>(~uintptr_t{0}), u""); },
       "INVALID"},
      {"Pointer", [] { CoutPointerA("p=", reinterpret_cast<void*>(0x1A2B), ";"); }, "p=0x1A2B;"},
      // Correct rounding: 123 with three digits is "123.", never "122.".
      {"Real rounded", [] { CoutRealA("", 123.0, "", 3, 10); }, "123."},
      {"Real NaN", [] { CoutReal(u"x=", __builtin_nan(""), u"", 6, 10); }, "x=NaN"},
      {"NumFlags", [] { CoutNumFlagsA("<", 0x4110, ">"); },
       "<NUM_UNDEFINED NUM_OVERFLOW NUM_I64OVERFLOW >"},
      {"NumFlags pair twice", [] { CoutNumFlags(u"", 0x3000, u""); },
       "NUM_I32OVERFLOW NUM_I32OVERFLOW "},
      {"NumFlags options and unknown bits", [] { CoutNumFlagsA("<", 0x3 | 0x800, ">"); }, "<>"},
      {"Mem hex",
       [] {
         // Bytes print in memory order as two upper-case digits each, with no separator.
         const unsigned char b[] = {0x1A, 0xFF};
         CoutMemA("m:", b, 2, ZQ_MEM_HEX);
       },
       "m:1AFF"},
      {"Mem binary",
       [] {
         // Each bit becomes a digit: 0x81 is 128 + 1, hence a one at both ends and six zeros
         // between.
         const unsigned char b[] = {0x81};
         CoutMemA("", b, 1, ZQ_MEM_BINARY);
       },
       "10000001"},
      {"Mem other mode",
       [] {
         // A mode that is neither hex nor binary prints no bytes, but the text in front still
         // appears.
         const unsigned char b[] = {0x81};
         CoutMemA("m:", b, 1, 2);
       },
       "m:"},
      {"Coutf", [] { CoutfA("%d-%s", 5, "x"); }, "5-x"},
      {"Coutf wide", [] { Coutf(u"%u%%", 7u); }, "7%"},
      {"Prompt without terminal", [] { CoutPromptA("Name", "?"); }, "Name?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printed(c.print), c.expected) << c.name;
}

TEST(ConsoleOutput, WideTextLeavesAsUtf8AndWidenedBytesAsTheirByte) {
  // The expected literal is split after \xB0 because a hex escape takes every hex digit that
  // follows, and the C would become part of it.
  EXPECT_EQ(Printed([] { CoutStr(u"\u00B0C \u00B5s"); }),
            "\xC2\xB0"
            "C \xC2\xB5s");
  // 0xFFE9 is the byte 0xE9 widened: it goes back as that byte.
  EXPECT_EQ(Printed([] { CoutStr(u"\xFFE9"); }), "\xE9");
  // U+00E9 is a real character and becomes two UTF-8 bytes, unlike 0xFFE9 above, which shares its
  // low byte but leaves as one.
  EXPECT_EQ(Printed([] { CoutChr(u'\u00E9'); }), "\xC3\xA9");
  EXPECT_EQ(Printed([] { CoutChrA('z'); }), "z");
}

TEST(ConsoleOutput, ErrorLinesWithAndWithoutStatus) {
  auto run = RunConsole(ConsoleInput::kDevNull, [] {
    // A status other than ZQ_OK replaces the caller's text with the status line; with ZQ_OK the
    // caller's text is printed instead, without the leading space.
    quor_test::Report(std::to_string(CoutError(ZQ_OVERFLOW, u"not shown", 0)));
    CoutErrorA(ZQ_OK, "plain text", 0);
    return 0;
  });
  EXPECT_EQ(run.output, " Error 41: Overflow\nplain text\n");
  EXPECT_EQ(run.report, "0\n");  // no terminal: no colour was set
}

TEST(ConsoleOutput, ErrorWaitReturnsTheKey) {
  // The key is compared inside the session and turned into the exit code, so 0 means that q came
  // back. The q that ends the output is its echo.
  auto run = RunConsole(
      ConsoleInput::kPipe, [] { return CoutErrorA(ZQ_CONSOLE_ERROR, nullptr, 1) == 'q' ? 0 : 1; },
      "q\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            " Error 5: Console management error\n\n Hit any key to continue"
            "q");
}

TEST(ConsoleOutput, ColoursOnlyOnATerminal) {
  // One body runs with and without a terminal, so the two outputs may differ by the colour
  // sequences and nothing else.
  auto body = [] {
    CoutError(ZQ_OVERFLOW, nullptr, 0);
    ConScipioA("CeDisk full");
    // The result tells whether a colour was set: 1 on the terminal, 0 without one. On the terminal
    // the number 9 writes the reset sequence that ends the expected output.
    quor_test::Report(std::to_string(ConSetTextColorID(9)));
    return 0;
  };
  auto terminal = RunConsole(ConsoleInput::kTerminal, body);
  EXPECT_EQ(terminal.output,
            "\033[0;91m Error 41: Overflow\n\033[0m"
            "\033[0;91mDisk full"  // the markup leaves its colour set
            "\033[0m");
  EXPECT_EQ(terminal.report, "1\n");
  auto piped = RunConsole(ConsoleInput::kDevNull, body);
  EXPECT_EQ(piped.output, " Error 41: Overflow\nDisk full");
  EXPECT_EQ(piped.report, "0\n");
}

TEST(ConsoleOutput, PromptColourAndMarkupColours) {
  auto run = RunConsole(ConsoleInput::kTerminal, [] {
    // CoutPrompt resets the colour behind its text, whereas the markup calls below leave theirs
    // set. That is why the expected string has one reset after Go and none between the letters up
    // to z.
    CoutPrompt(u"Go");
    ConScipio(u"CgG");
    ConScipio(u"ChH");
    ConScipio(u"CiI");
    ConScipio(u"CmM");
    ConScipio(u"CpP");
    // In the markup the letter after C picks the colour and the rest is text. The letter z picks
    // the reset, while i and m share one colour.
    ConScipio(u"CzZ");
    // Setting a colour by number writes just the sequence, so the expected output ends with two
    // sequences and no text.
    ConSetTextColorID(3);
    ConSetTextColorID(6);
    return 0;
  });
  EXPECT_EQ(run.output,
            "\033[0;93mGo\033[0m\033[0;37mG\033[0;92mH\033[0;96mI\033[0;96mM\033[0;93mP"
            "\033[0mZ\033[0;94m\033[0;95m");
}

TEST(ConsoleOutput, MarkupTitleAndClear) {
  auto body = [] {
    // T sets the window title, sent as an escape sequence that the bell character closes. The two
    // X strings together yield a single clearing sequence, and null and Q yield nothing.
    ConScipioA("TData: x.sdf");
    ConScipio(u"X");
    ConScipio(u"Xs");
    ConScipio(nullptr);
    ConScipioA("Q ignored");
    return 0;
  };
  EXPECT_EQ(RunConsole(ConsoleInput::kTerminal, body).output,
            "\033]0;Data: x.sdf\007\033[H\033[2J");
  EXPECT_EQ(RunConsole(ConsoleInput::kDevNull, body).output, "");
}

// Markup text may come from a caller or from data: the shell command runs nothing.
TEST(ConsoleOutput, ShellMarkupRunsNothing) {
  // The directory is new for this test, so a file named ran could come only from the command.
  quor_test::TempDir dir;
  const std::string marker = dir.path() + "/ran";
  auto run = RunConsole(ConsoleInput::kDevNull, [&] {
    const std::string command = "Stouch " + marker;
    // Widening the command character by character gives both entry points the same text.
    const std::u16string wide(command.begin(), command.end());
    quor_test::Report(std::to_string(ConScipioA(command.c_str())) + " " +
                      std::to_string(ConScipio(wide.c_str())));
    return 0;
  });
  const std::string refused = std::to_string(ZQ_SHELL_COMMAND_ERROR);
  // The narrow and the wide call each return the error status.
  EXPECT_EQ(run.report, refused + " " + refused + "\n");
  EXPECT_EQ(run.output, "");
  struct stat st;
  // A non-zero result from stat means that the marker was not created.
  EXPECT_NE(stat(marker.c_str(), &st), 0);
}

}  // namespace runtime_console_console_output_test
