// Console menus driven by keys typed on a pseudo-terminal or read from a pipe.
#include <gtest/gtest.h>

#include <string>

#include "quor/console.h"
#include "quor/status.h"
#include "support/console_session.h"

namespace runtime_console_console_menu_test {

using quor_test::ConsoleInput;
using quor_test::ConsoleSession;
using quor_test::Report;
using quor_test::RunConsole;

// Handler shared by the rows that can be chosen. Its report line carries the row's parameter and
// whether the context pointer was non-null, so a test reads from the report which row ran. It
// fails for the parameter ZQ_OVERFLOW alone, so a row selects failure through its data.
StatusCode Record(u32 parameter, void* context) {
  Report("handler " + std::to_string(parameter) + (context ? " with context" : ""));
  return parameter == ZQ_OVERFLOW ? ZQ_OVERFLOW : ZQ_OK;
}

// The first letter of a row's text is its key, and the row with null text ends the table. Row
// numbers count the title as 0, so the key b is found at 2.
const ConMenuItem kMenu[] = {
    {u"Main", nullptr, 8},    {u"a First", Record, 1},
    {u"b Second", Record, 2}, {u"e Fails", Record, ZQ_OVERFLOW},
    {nullptr, nullptr, 0},
};

// The one row with a handler fails, so the status ConMenuA returns can be traced to that handler.
const ConMenuItemA kMenuA[] = {
    {"Tools", nullptr, 0},
    {"t Try", Record, ZQ_OVERFLOW},
    {nullptr, nullptr, 0},
};

const std::string kRule = "\n " + std::string(59, '-');

TEST(ConsoleMenu, RunsTheChosenRowUntilAKeyOfNoRow) {
  int context = 0;
  ConsoleSession s(ConsoleInput::kTerminal, [&] {
    Report("returned " + std::to_string(ConMenu(kMenu, 0, &context)));
    return 0;
  });
  // Each key is typed after the prompt it answers has appeared; typed earlier, it could be taken
  // by another read.
  ASSERT_TRUE(s.WaitFor("Your choice: "));
  s.Type("b");
  ASSERT_TRUE(s.WaitFor("Hit any key to continue"));
  // This key answers the wait after the handler and chooses nothing, although x belongs to no row.
  s.Type("x");
  ASSERT_TRUE(s.WaitFor("Your choice: "));
  s.Type("B");  // keys are compared exactly: no row
  auto run = s.Finish();
  EXPECT_EQ(run.report, "handler 2 with context\nreturned 0\n");
  // Title and rule in the input colour, keys in the prompt colour, labels after a tab.
  const std::string shown =
      "\033[0;96m\nMain" + kRule + "\033[0m" +
      "\033[0;93m\n a\033[0m\t First\033[0;93m\n b\033[0m\t Second\033[0;93m\n e\033[0m\t Fails" +
      "\033[0;93m\n other\t terminate\033[0m" + kRule + "\033[0;93m\n Your choice: ";
  // Position 0 means that nothing, not even a clearing sequence, precedes the title.
  EXPECT_EQ(run.output.find(shown), 0u) << run.output;
  EXPECT_NE(run.output.find("Your choice: \033[0;96mB\033[0m other"), std::string::npos);
}

TEST(ConsoleMenu, ControlKeysBeepAndEndTheMenu) {
  ConsoleSession s(ConsoleInput::kTerminal,
                   [] { return static_cast<int>(ConMenu(kMenu, 0, nullptr)); });
  ASSERT_TRUE(s.WaitFor("Your choice: "));
  s.Type("\n");
  auto run = s.Finish();
  EXPECT_EQ(run.exit_code, 0);
  // The last prompt is located from the end, so the checks see just what the key caused: a beep,
  // with no echo of "other".
  const std::string after = run.output.substr(run.output.rfind("Your choice: "));
  EXPECT_EQ(after.find("other"), std::string::npos) << after;
  EXPECT_NE(after.find('\a'), std::string::npos) << after;
}

// The title row has no handler: its first letter is no choice.
TEST(ConsoleMenu, TitleLetterIsNoChoice) {
  EXPECT_EQ(ConFindMenuItem(u'M', kMenu), 0xFFFFFFFFu);
  EXPECT_EQ(ConFindMenuItem(u'b', kMenu), 2u);
  EXPECT_EQ(ConFindMenuItem(u'z', kMenu), 0xFFFFFFFFu);
  EXPECT_EQ(ConFindMenuItemA('T', kMenuA), 0xFFFFFFFFu);
  EXPECT_EQ(ConFindMenuItemA('t', kMenuA), 1u);
  EXPECT_EQ(ConFindMenuItem(u'a', nullptr), 0xFFFFFFFFu);
  // The same rule through the whole menu: M ends it as a foreign key would, and the empty report
  // shows that no handler ran.
  auto run = RunConsole(
      ConsoleInput::kPipe, [] { return static_cast<int>(ConMenu(kMenu, 0, nullptr)); }, "M\n");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.report, "");
  EXPECT_NE(run.output.find("Your choice: M other"), std::string::npos) << run.output;
}

TEST(ConsoleMenu, OneActionWithoutKeyWait) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    // With these flags the menu returns after one handler, so the test types a single key and no
    // answer to a wait.
    Report("returned " + std::to_string(ConMenu(kMenu, 0x24, nullptr)));
    return 0;
  });
  ASSERT_TRUE(s.WaitFor("Your choice: "));
  s.Type("a");
  auto run = s.Finish();
  EXPECT_EQ(run.report, "handler 1\nreturned 0\n");
  EXPECT_EQ(run.output.find("Hit any key"), std::string::npos);
  EXPECT_EQ(run.output.substr(run.output.size() - 1), "\n");
}

TEST(ConsoleMenu, FailingHandlerIsShownAndTheMenuGoesOn) {
  // The input splits into e, an empty line for the key wait, a, another empty line, and q, which
  // ends the wide menu. Then t and a last empty line serve the narrow one. The wide menu returns 0
  // although e failed, while the single action hands its handler's status back.
  auto run = RunConsole(
      ConsoleInput::kPipe,
      [] {
        Report("wide " + std::to_string(ConMenu(kMenu, 0, nullptr)));
        Report("narrow " + std::to_string(ConMenuA(kMenuA, MENU_ONE_ACTION, nullptr)));
        return 0;
      },
      "e\n\na\n\nq\nt\n\n");
  const std::string failed = std::to_string(ZQ_OVERFLOW);
  EXPECT_EQ(run.report, "handler " + failed + "\nhandler 1\nwide 0\nhandler " + failed +
                            "\nnarrow " + failed + "\n");
  EXPECT_NE(run.output.find("Your choice: e Error 41: Overflow\n\n Hit any key to continue"),
            std::string::npos)
      << run.output;
}

TEST(ConsoleMenu, ClearingFlags) {
  ConsoleSession s(ConsoleInput::kTerminal, [] {
    return static_cast<int>(
        ConMenu(kMenu, MENU_CLEAR_BEFORE | MENU_CLEAR_AFTER | MENU_ONE_ACTION, nullptr));
  });
  ASSERT_TRUE(s.WaitFor("Your choice: "));
  s.Type("a");
  ASSERT_TRUE(s.WaitFor("Hit any key"));
  s.Type(" ");
  auto run = s.Finish();
  const std::string clear = "\033[H\033[2J";
  ASSERT_EQ(run.output.find(clear), 0u);
  // The search starts behind the first sequence, so it finds the second clearing. The assertion
  // against npos has to come first, because npos is the largest size_t and would pass the
  // comparison below.
  const size_t second = run.output.find(clear, clear.size());
  ASSERT_NE(second, std::string::npos);
  EXPECT_GT(second, run.output.find("Your choice: "));
}

TEST(ConsoleMenu, NullTableReturnsAtOnce) {
  auto run = RunConsole(ConsoleInput::kDevNull, [] {
    // The sum is 0 when both calls return 0, so one exit code covers the wide and the narrow form.
    return static_cast<int>(ConMenu(nullptr, 0, nullptr) + ConMenuA(nullptr, 4, nullptr));
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "");
}

}  // namespace runtime_console_console_menu_test
