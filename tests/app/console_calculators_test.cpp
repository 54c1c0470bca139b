// The console's NMR calculator menu, typed on a pseudo-terminal and fed from a pipe: the
// proton and nuclide conversions, the pulse relation and the nuclide information, their closing
// texts, and the end of input, which ends every calculator.
#include "app/console_calculators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quor/status.h"
#include "support/console_session.h"
#include "support/reference_table.h"

namespace quor_test {
namespace app_console_calculators_test {

// gamma / 2 pi in MHz/T, the published values the nuclide table holds (IUPAC table of NMR
// properties, Harris et al., Pure Appl. Chem. 73, 1795 (2001)); the proton calculators use
// the proton's.
constexpr double kProton = 42.5763881;
constexpr double kCarbon13 = 10.70839975;
constexpr double kNitrogen15 = -4.317267067;
// A 10 us 90-degree pulse is a quarter period of a 25 kHz nutation: B1 = 25 kHz / gamma.
constexpr double kPulse = 1e-5;
constexpr double kB1OfPulse = 25e3 / (kProton * 1e6);

// Values read back from 15 printed digits.
constexpr double kPrinted = 1e-14;

int RunMenu() {
  Report("returned " + std::to_string(quor::RunNmrCalculatorMenu(0, nullptr)));
  return 0;
}

// How a number prompt ends on the terminal: the rest of the line cleared, the input colour set.
std::string Prompt(const std::string& text) { return text + " \033[K\033[0;96m"; }

std::string Exact(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// The numbers printed after each label from position from on, in order.
std::vector<double> ValuesAfter(const std::string& shown, const std::string& label,
                                size_t from = 0) {
  std::vector<double> values;
  for (size_t at = shown.find(label, from); at != std::string::npos; at = shown.find(label, at + 1))
    values.push_back(std::strtod(shown.c_str() + at + label.size(), nullptr));
  return values;
}

::testing::AssertionResult Near(double got, double want) {
  if (std::fabs(got - want) <= kPrinted * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Exact(got) << " is not " << Exact(want);
}

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Near(got[i], want[i])) << i;
}

// ---- Pseudo-terminal --------------------------------------------------------------------------

const std::string kChoice = "Your choice: ";
const std::string kFieldPrompt = Prompt("Magnetic field [Tesla]:");
const std::string kFrequencyPrompt = Prompt("Larmor frequency [Mhz]:");

// Past the key wait after a calculator, out of the menu, and to the end of the run.
ConsoleRun LeaveMenu(ConsoleSession& s) {
  EXPECT_TRUE(Play(s, {{"Hit any key to continue", " "}, {kChoice, "q"}}));
  ConsoleRun run = s.Finish();
  EXPECT_EQ(run.report, "returned 0\n");
  return run;
}

// The field of the printed proton frequency is the field that was typed.
TEST(NmrCalculatorTerminal, ProtonFrequencyAndFieldRoundTrip) {
  ConsoleSession s(ConsoleInput::kTerminal, RunMenu);
  ASSERT_TRUE(Play(s, {{kChoice, "t"}, {kFieldPrompt, "1.0\n"}, {" MHz", ""}}));
  const std::vector<double> frequency = ValuesAfter(s.output(), " Larmor frequency: ");
  ASSERT_EQ(frequency.size(), 1u);
  EXPECT_TRUE(Near(frequency[0], kProton));
  ASSERT_TRUE(Play(s, {{kFieldPrompt, "done\n"},
                       {"Wrong input", ""},
                       {"Hit any key to continue", " "},
                       {kChoice, "h"},
                       {kFrequencyPrompt, Exact(frequency[0]) + "\n"},
                       {" T", ""},
                       {kFrequencyPrompt, "\n"}}));
  const ConsoleRun run = LeaveMenu(s);
  ExpectValues(ValuesAfter(run.output, " Magnetic field: "), {1.0});
}

// "b" and "s" compute one relation: the same input prints the same number.
TEST(NmrCalculatorTerminal, PulseLengthAndB1AreOneRelation) {
  const std::string pulse = Prompt("1H 90-degrees flip B1 pulse duration [s]:");
  const std::string b1_prompt = Prompt("B1 magnitude [T]:");
  ConsoleSession s(ConsoleInput::kTerminal, RunMenu);
  ASSERT_TRUE(Play(s, {{kChoice, "b"},
                       {pulse, Exact(kPulse) + "\n"},
                       {pulse, "-\n"},
                       {"Hit any key to continue", " "},
                       {kChoice, "s"},
                       {b1_prompt, Exact(kPulse) + "\n"},
                       {b1_prompt, "-\n"}}));
  const ConsoleRun run = LeaveMenu(s);
  const std::vector<double> b1 = ValuesAfter(run.output, " B1 magnitude: ");
  const std::vector<double> length = ValuesAfter(run.output, " pulse duration: ");
  ExpectValues(b1, {kB1OfPulse});
  ExpectValues(length, {kB1OfPulse});
  ASSERT_EQ(b1.size(), 1u);
  ASSERT_EQ(length.size(), 1u);
  EXPECT_EQ(b1[0], length[0]);
}

TEST(NmrCalculatorTerminal, NuclideInformationUntilAnUnknownSymbol) {
  const std::string question = "Which nuclide are you interested in? ";
  ConsoleSession s(ConsoleInput::kTerminal, RunMenu);
  ASSERT_TRUE(Play(s, {{kChoice, "i"},
                       {Prompt(question), "1H\n"},
                       {"Abundance [%]", ""},
                       {Prompt(question), "Qq\n"}}));  // asked again
  const ConsoleRun run = LeaveMenu(s);
  const size_t first = run.output.find(question);
  const size_t second = run.output.find(question, first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string facts = run.output.substr(first, second - first);
  for (const char* label :
       {"\n Atomic number [Z]     1", "\n Mass number [A]       1", "\n Spin [hbar/2]         1",
        "\n Mass [AU]             ", "\n Gamma ratio [MHz/T]   ", "\n g-factor              ",
        "\n Magnetic moment [J/T] ", "\n Quadrupole momentum   ", "\n Abundance [%]         "})
    EXPECT_NE(facts.find(label), std::string::npos) << label << " in " << facts;
  ExpectValues(ValuesAfter(facts, "Gamma ratio [MHz/T]   "), {kProton});
  const std::string after = run.output.substr(second);
  const size_t missing = after.find("\n ! Nuclide not found !\n ..........\n");
  ASSERT_NE(missing, std::string::npos) << after;
  EXPECT_NE(after.find("Error 13: Missing list item", missing), std::string::npos) << after;
}

TEST(NmrCalculatorTerminal, NuclideFrequencyFromField) {
  ConsoleSession s(ConsoleInput::kTerminal, RunMenu);
  ASSERT_TRUE(Play(s, {{kChoice, "l"},
                       {Prompt("Nuclide:"), "13C\n"},
                       {kFieldPrompt, "1.0\n"},
                       {Prompt("Nuclide:"), "\n"},
                       {kFieldPrompt, "\n"}}));
  const ConsoleRun run = LeaveMenu(s);
  ExpectValues(ValuesAfter(run.output, " Larmor frequency: "), {kCarbon13});
}

// ---- Piped input ------------------------------------------------------------------------------

TEST(NmrCalculatorPiped, ConversionsAndTheirClosingTexts) {
  struct Case {
    std::string input;  // the menu key, the lines the calculator reads, the key after it
    const char* label;
    std::vector<double> want;
    const char* closing;  // the last prompt and the closing text
  };
  const double tesla_of_400 = 400 / kProton;
  const Case cases[] = {
      {"t\n1\n9.4\n1e\n\nq\n",
       " Larmor frequency: ",
       {kProton, 9.4 * kProton},
       "Magnetic field [Tesla]: \n Wrong input"},
      {"h\n42.5763881\n400\nx\n\nq\n",
       " Magnetic field: ",
       {1.0, tesla_of_400},
       "Larmor frequency [Mhz]:  Wrong input"},
      {"b\n1e-5\n2e-6\n\n\nq\n",
       " B1 magnitude: ",
       {kB1OfPulse, 5 * kB1OfPulse},
       "duration [s]: \n Wrong input"},
      {"s\n" + Exact(kB1OfPulse) + "\n.\n\nq\n",
       " pulse duration: ",
       {kPulse},
       "B1 magnitude [T]: \n Wrong input"},
      // The nuclide is asked before every value; an element finds its first nuclide.
      {"0\n13C\n10.70839975\nC\n100\n1H\nno\n\nq\n",
       " Magnetic field: ",
       {1.0, 100 / kCarbon13},
       "Larmor frequency [Mhz]:  Wrong input"},
      {"l\n13C\n1\n15N\n2\n1H\n\n\nq\n",
       " Larmor frequency: ",
       {kCarbon13, 2 * kNitrogen15},
       "Magnetic field [Tesla]: \n Wrong input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ConsoleRun run = RunConsole(ConsoleInput::kPipe, RunMenu, c.input);
    EXPECT_EQ(run.report, "returned 0\n");
    ExpectValues(ValuesAfter(run.output, c.label), c.want);
    EXPECT_NE(run.output.find(std::string(c.closing) + "\n Hit any key to continue"),
              std::string::npos)
        << run.output;
  }
}

// An unknown nuclide makes the conversion answer the undefined real, printed as such.
TEST(NmrCalculatorPiped, UnknownNuclidePrintsNaN) {
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, RunMenu, "l\nQq\n1\n\n\nq\n");
  EXPECT_NE(run.output.find(" Larmor frequency: NaN MHz"), std::string::npos) << run.output;
  EXPECT_EQ(run.report, "returned 0\n");
}

TEST(NmrCalculatorPiped, NuclideFactsAgainstThePublishedTable) {
  const ConsoleRun run = RunConsole(ConsoleInput::kPipe, RunMenu, "i\n2H\nZz\n\nq\n");
  EXPECT_EQ(run.report, "returned 0\n");
  // Deuterium: Z 1, A 2, spin 1; mass (AME), ratio, Q in fm^2 and abundance of the IUPAC table;
  // g-factor and moment from tests/fixtures/physics/nuclides.txt (mpmath).
  const std::vector<ReferenceRow> rows = ReadReferenceTable("physics", "nuclides.txt");
  const auto g = RowsOf(rows, "rNucGfactor:2H", {});
  const auto moment = RowsOf(rows, "rNucMagneticMoment:2H", {});
  ASSERT_EQ(g.size(), 1u);
  ASSERT_EQ(moment.size(), 1u);
  const struct {
    const char* line;
    double want;
  } facts[] = {
      {"\n Atomic number [Z]     ", 1},
      {"\n Mass number [A]       ", 2},
      {"\n Spin [hbar/2]         ", 2},
      {"\n Mass [AU]             ", 2.01410177822},
      {"\n Gamma ratio [MHz/T]   ", 6.53590335},
      {"\n g-factor              ", g[0]->value},
      {"\n Magnetic moment [J/T] ", moment[0]->value},
      {"\n Quadrupole momentum   ", 0.286},
      {"\n Abundance [%]         ", 0.0115},
  };
  size_t at = 0;
  for (const auto& fact : facts) {
    at = run.output.find(fact.line, at);
    ASSERT_NE(at, std::string::npos) << fact.line << " in order in " << run.output;
    EXPECT_TRUE(
        Near(std::strtod(run.output.c_str() + at + std::strlen(fact.line), nullptr), fact.want))
        << fact.line;
  }
  // Integers print as integers.
  EXPECT_NE(run.output.find("\n Spin [hbar/2]         2\n"), std::string::npos);
  EXPECT_NE(run.output.find("in?  \n ! Nuclide not found !\n ..........\n Error 13: "),
            std::string::npos)
      << run.output;
}

// The end of input is no number: every calculator ends, the menu too, and nothing waits.
TEST(NmrCalculatorPiped, EndOfInputEndsEveryCalculator) {
  for (const char* input : {"t\n1\n", "h", "b\n3\n4", "s\n", "0\n1H\n", "l\n", "i\n1H\n", ""}) {
    SCOPED_TRACE(input);
    const ConsoleRun run = RunConsole(ConsoleInput::kPipe, RunMenu, input);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.report, "returned 0\n");
  }
  for (ConsoleInput input : {ConsoleInput::kDevNull, ConsoleInput::kClosed}) {
    const ConsoleRun run = RunConsole(input, RunMenu);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.report, "returned 0\n");
  }
}

}  // namespace app_console_calculators_test
}  // namespace quor_test
