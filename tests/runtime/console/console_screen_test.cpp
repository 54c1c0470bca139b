// Screen control on an 80 x 24 pseudo-terminal, and its answers without one.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "quor/console.h"
#include "runtime/platform/os_error.h"
#include "support/console_session.h"

namespace runtime_console_console_screen_test {

using quor_test::ConsoleInput;
using quor_test::ConsoleSession;
using quor_test::Report;
using quor_test::RunConsole;

TEST(ConsoleScreen, ClearingSequences) {
  auto body = [] {
    const u32 a = ConClear();
    const u32 b = ConClearEndOfLine();
    const u32 c = ConClearEndOfScreen();
    // The three results are joined into one string of digits, so 111 means that each call reported
    // success and 000 that none did.
    Report(std::to_string(a) + std::to_string(b) + std::to_string(c));
    return 0;
  };
  auto terminal = RunConsole(ConsoleInput::kTerminal, body);
  EXPECT_EQ(terminal.output, "\033[H\033[2J\033[K\033[J");
  EXPECT_EQ(terminal.report, "111\n");
  auto piped = RunConsole(ConsoleInput::kDevNull, body);
  EXPECT_EQ(piped.output, "");
  EXPECT_EQ(piped.report, "000\n");
}

// Columns and rows count from 0, and the end position itself is not erased. A non-zero move leaves
// the cursor at the start of the section; otherwise it returns to where it was.
struct SectionCase {
  u32 c1, r1, c2, r2;
  u8 move;
  const char* expected;
};

TEST(ConsoleScreen, SectionsAreErasedLineByLineInReadingOrder) {
  // ESC 7 saves the cursor and ESC 8 restores it; an octal escape takes at most three digits, so
  // \0337 is ESC followed by 7. Sequence positions count from 1, which turns row 2, column 5 into
  // 3;6. In the last row the end is clamped to column 79 of row 23, so that row loses 79 cells and
  // keeps its last one.
  const SectionCase cases[] = {
      {0, 0, 0, 0, 1, ""},  // nothing to blank, the cursor stays
      {5, 3, 5, 2, 1, ""},  // an end before the start blanks nothing
      // From column 5 of row 2 up to column 5 of row 3: 75 + 5 = 80 cells, one line's worth.
      {5, 2, 5, 3, 0, "\0337\033[3;6H\033[75X\033[4;1H\033[5X\0338"},
      // Positions beyond the screen are clamped to column 79 and row 23.
      {200, 0, 0, 1, 1, "\0337\033[1;80H\033[1X\033[1;80H"},
      {0, 22, 500, 500, 0, "\0337\033[23;1H\033[80X\033[24;1H\033[79X\0338"},
  };
  for (const auto& c : cases) {
    auto run = RunConsole(ConsoleInput::kTerminal, [&] {
      ConClearSection(c.c1, c.r1, c.c2, c.r2, c.move);
      return 0;
    });
    EXPECT_EQ(run.output, c.expected) << c.c1 << "," << c.r1 << " " << c.c2 << "," << c.r2;
  }
  EXPECT_EQ(RunConsole(ConsoleInput::kDevNull,
                       [] {
                         ConClearSection(0, 0, 5, 5, 1);
                         return 0;
                       })
                .output,
            "");
}

TEST(ConsoleScreen, CursorQueryAnswered) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    // The start values differ from the expected answer, so the report shows that both were
    // overwritten.
    u32 column = 99, row = 99;
    const StatusCode status = ConGetOrSetCursorLocation(&column, &row, 1);
    char* rest = CinNewStringA(nullptr);  // keys typed before the answer are kept
    Report(std::to_string(status) + " " + std::to_string(column) + " " + std::to_string(row) + " " +
           rest);
    std::free(rest);
    return 0;
  });
  // The test plays the terminal here: it waits for the position query before sending an answer.
  ASSERT_TRUE(s.WaitFor("\033[6n"));
  // The answer gives row 5 and column 10 counted from 1, which the call returns as column 9 and
  // row 4. The letters ab arrive first and must reach the line read afterwards.
  s.Type("ab\033[5;10R");
  ASSERT_TRUE(s.WaitFor("\033[K"));  // the line's prompt
  s.Type("cd\n");
  EXPECT_EQ(s.Finish().report, "0 9 4 abcd\n");
}

TEST(ConsoleScreen, CursorQueryWithoutAnswerTimesOut) {
  auto run = RunConsole(ConsoleInput::kTerminal, [] {
    // On a timeout both variables must keep their 7, and the error slot must hold ETIMEDOUT.
    u32 column = 7, row = 7;
    const StatusCode status = ConGetOrSetCursorLocation(&column, &row, 1);
    Report(std::to_string(status) + " " + std::to_string(column) + " " + std::to_string(row) + " " +
           std::to_string(quor::ErrorSlot() == ETIMEDOUT));
    return 0;
  });
  EXPECT_EQ(run.report, "5 7 7 1\n");
  EXPECT_EQ(run.output, "\033[6n");
}

TEST(ConsoleScreen, CursorMove) {
  auto body = [] {
    // Column 3 and row 4 are sent row first and counted from 1, hence 5;4.
    u32 column = 3, row = 4;
    Report(std::to_string(ConGetOrSetCursorLocation(&column, &row, 0)));
    return 0;
  };
  auto terminal = RunConsole(ConsoleInput::kTerminal, body);
  EXPECT_EQ(terminal.output, "\033[5;4H");
  EXPECT_EQ(terminal.report, "0\n");
  auto piped = RunConsole(ConsoleInput::kDevNull, [] {
    u32 column = 0, row = 0;
    const StatusCode set = ConGetOrSetCursorLocation(&column, &row, 0);
    // Without a terminal, setting and querying fail with the same status and nothing is written.
    const StatusCode get = ConGetOrSetCursorLocation(&column, &row, 1);
    Report(std::to_string(set) + " " + std::to_string(get) + " " +
           std::to_string(quor::ErrorSlot() == ENOTTY));
    return 0;
  });
  EXPECT_EQ(piped.output, "");
  EXPECT_EQ(piped.report, "5 5 1\n");
}

}  // namespace runtime_console_console_screen_test
