#include "runtime/text/token_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/formats/registry.h"
#include "quor/string_lists.h"
#include "support/text_width_helpers.h"

namespace runtime_text_token_reader_test {

using quor_test::Narrow;
using quor_test::Widen;

// A token written as its kind letter and text: S symbol, N name, D number, Q quoted string.
std::string Tag(u32 kind, const std::string& token) {
  switch (kind) {
    case TOKEN_SYMBOL:
      return "S" + token;
    case TOKEN_NAME:
      return "N" + token;
    case TOKEN_NUMBER:
      return "D" + token;
    case TOKEN_STRING:
      return "Q" + token;
    case TOKEN_END:
      return "E" + token;
    default:
      return "?" + token;
  }
}

// Every token of the text, read again at each end index, up to the end token (not included).
// Both widths must split the text the same way.
std::vector<std::string> Tokens(const std::string& text, bool cap = false) {
  std::vector<std::string> narrow, wide;
  std::vector<char> a(text.size() + 1);
  std::vector<char16_t> w(text.size() + 1);
  const std::u16string wtext = Widen(text);
  for (u64 pos = 0;;) {
    u64 end = 0;
    const u32 kind = cap ? ScriptParserCapA(a.data(), text.c_str() + pos, &end)
                         : ScriptParserA(a.data(), text.c_str() + pos, &end);
    if (kind == TOKEN_END) {
      EXPECT_STREQ(a.data(), "");
      EXPECT_EQ(pos + end, text.size());
      break;
    }
    narrow.push_back(Tag(kind, a.data()));
    pos += end;
  }
  for (u64 pos = 0;;) {
    u64 end = 0;
    const u32 kind = cap ? ScriptParserCap(w.data(), wtext.c_str() + pos, &end)
                         : ScriptParser(w.data(), wtext.c_str() + pos, &end);
    if (kind == TOKEN_END) break;
    wide.push_back(Tag(kind, Narrow(w.data())));
    pos += end;
  }
  EXPECT_EQ(narrow, wide) << text;
  return narrow;
}

std::vector<std::string> Split(const std::string& tagged) {
  std::vector<std::string> out;
  std::istringstream in(tagged);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

TEST(TokenReader, SplitsNamesNumbersStringsAndSymbols) {
  EXPECT_EQ(Tokens("  alpha2 = -3.5e+2, \"a\\\"b\" ;"),
            (std::vector<std::string>{"Nalpha2", "S=", "D-3.5e+2", "S,", "Qa\"b", "S;"}));
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"-x", "S- Nx"},         {".5", "D.5"},
      {"-.5", "D-.5"},         {"5.", "D5."},
      {"1e", "D1e"},           {"x_1", "Nx S_ D1"},
      {"+5", "S+ D5"},         {"- 5", "S- D5"},
      {"1.5.3", "D1.5 D.3"},   {"2e-x", "D2e- Nx"},
      {"7E+07Q", "D7E+07 NQ"}, {"A9b.c", "NA9b S. Nc"},
      {"-.", "S- S."},         {"", ""},
      {" \t\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), Split(c.tokens)) << c.text;
}

TEST(TokenReader, QuotedStrings) {
  struct Case {
    const char* text;
    const char* token;
    u64 end;
  } cases[] = {
      {"\"abc\" x", "abc", 5},
      {"\"abc", "abc", 4},  // no closing quote: to the end
      {"\"a\\", "a", 3},    // a backslash at the end ends it
      {"\"\\n\\t\\f\\r\\q\\\\\"", "\n\t\f\rq\\", 14},
      {"\"\"", "", 2},
      {"\" a b \"", " a b ", 7},
  };
  for (const Case& c : cases) {
    char token[32];
    u64 end = 0;
    EXPECT_EQ(ScriptParserA(token, c.text, &end), u32{TOKEN_STRING}) << c.text;
    EXPECT_STREQ(token, c.token) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

// Bytes 0x80-0xFF are text, not white: they come out as symbols, never dropped.
TEST(TokenReader, HighBytesAreSymbolsNotWhite) {
  EXPECT_EQ(Tokens("\xC2\xB5s"), (std::vector<std::string>{"S\xC2", "S\xB5", "Ns"}));
}

TEST(TokenReader, CapitalisedFormKeepsQuotedStrings) {
  EXPECT_EQ(Tokens("abc \"abc\" x1e5 1e5", true),
            (std::vector<std::string>{"NABC", "Qabc", "NX1E5", "D1E5"}));
}

TEST(TokenReader, CapacityVariantCutsTheTokenButPassesIt) {
  char token[8];
  std::memset(token, '#', sizeof token);
  u64 end = 0;
  EXPECT_EQ(quor::ReadScriptToken(token, 4, " abcdef+", &end, false), u32{TOKEN_NAME});
  EXPECT_STREQ(token, "abc");
  EXPECT_EQ(token[4], '#');
  EXPECT_EQ(end, 7u);
  EXPECT_EQ(quor::ReadScriptToken<char>(nullptr, 0, "x", &end, false), u32{TOKEN_NAME});
  EXPECT_EQ(quor::ReadScriptToken(token, 8, static_cast<const char*>(nullptr), &end, false),
            u32{TOKEN_END});
  EXPECT_EQ(end, 0u);
}

// The expected tokens of the lines, written out by hand (kind letter and text).
const std::pair<int, const char*> kExpectedLines[] = {
    {1, "S/ S/ NCuts Naway Npoints Noutside Nthe Nwindow S."},
    {2, "S# NWindow S, D0 S, D0 Nx0 S, D0 S, S, D3 S, D-1 S,"},
    {5, "S/ S/ Nmodes D2 S( D3 S) S: Nmagnitude Nand S( Nregularized S) Nphase"},
    {7, "S# NFunction S, D0 S, D0 Nx0 S, D0 S, S, D0 S, D-1 S,"},
    {9, "S/ S/ NCorrects Nphase S/ Noffset S. Npar S: Nipoint S, Nepoint S, Nn Ncoefficients"},
    {11,
     "S/ S/ Nmodes D2 S, D3 S, D4 S: Nphase Nwith Nthe Nstrongest S/ Nlast S/ Nfirst "
     "Nblock Nas Nreference"},
    {12, "S# NPhasor S, D0 S, D0 Nx0 S, D0 S, S- NFFC S, D0 S, D100 S, D2"},
    {14, "S/ S/ Nmode D1 S: NSavitsky S- NGolay"},
    {15, "S# NDenoising S, D0 S, D0 Nx0 S, D0 S, S, D0 S, D-1 S,"},
    {20, "S# NQuantify S, D0 S, D0 Nx0 S, D0 S, S, D0 S, D15 S,"},
    {24, "S/ S/ Nmode D2 S: Nfilter Nblock Ndata S( NCPMG Nonly S) S. D1 Nevery D10 S, Nfrom D3"},
    {25, "S# NQArray S, D0 S, D0 Nx0 S, D1 S, S, D3 S, D10 S,"},
    {27,
     "S/ S/ Nmode D1 S: Nmulti S- Nexponential Nfit S. Npar S: Nipoint S, Nepoint S, S( Nn "
     "Ncomponents S, NTmin S, NTmax S)"},
    {29, "S# NExpoFit S, D0 S, D0 Nx0 S, D1 S, S, D0 S, D-1 S, D20 S, D1e-3 S, D1"},
    {31, "S/ S/ NGenerate Na Ndata S& Nevaluation Nreport"},
    {32, "S# NReport S, D0 S, D0 Nx0 S, S* S, S, S* S, S* S,"},
    {35, "S# NExport S, D0 S, D0 Nx0 S, S* S, S, S* S, S* S, NStelar S, NTest S. Nsdf"},
};

// The library's own default evaluation script, the one the instrument readers put on a data set.
TEST(TokenReader, SplitsTheDefaultEvaluationScript) {
  const std::string script(quor::kDefaultEvaluationScript, quor::kDefaultEvaluationScriptLength);
  ASSERT_EQ(std::strlen(quor::kDefaultEvaluationScript), quor::kDefaultEvaluationScriptLength);
  // Tokens grouped by the line they start on (the script has no quoted strings, so a token
  // starts its own length before its end index).
  std::vector<std::vector<std::string>> by_line(36);
  std::vector<char> token(script.size() + 1);
  u64 pos = 0;
  for (;;) {
    u64 end = 0;
    const u32 kind = ScriptParserA(token.data(), script.c_str() + pos, &end);
    if (kind == TOKEN_END) {
      pos += end;  // the white after the last token
      break;
    }
    ASSERT_NE(kind, u32{TOKEN_STRING});
    const u64 start = pos + end - std::strlen(token.data());
    const int line = 1 + static_cast<int>(std::count(script.begin(), script.begin() + start, '\n'));
    by_line[line].push_back(Tag(kind, token.data()));
    pos += end;
  }
  EXPECT_EQ(pos, script.size());
  for (const auto& [line, tokens] : kExpectedLines)
    EXPECT_EQ(by_line[line], Split(tokens)) << "line " << line;

  // Every other line: the tokens give back the line without its white, and empty lines give
  // no token.
  std::istringstream lines(script);
  int number = 0;
  for (std::string text; std::getline(lines, text);) {
    ++number;
    std::string joined, dense;
    for (const std::string& t : by_line[number]) joined += t.substr(1);
    for (char c : text)
      if (c != ' ') dense += c;
    EXPECT_EQ(joined, dense) << "line " << number;
  }
  EXPECT_EQ(number, 35);
  // The whole script through the wide form as well.
  const std::vector<std::string> all = Tokens(script);
  size_t total = 0;
  for (const auto& l : by_line) total += l.size();
  EXPECT_EQ(all.size(), total);
}

}  // namespace runtime_text_token_reader_test
