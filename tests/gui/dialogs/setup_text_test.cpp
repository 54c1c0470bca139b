// The setup text: the defaults' text, reading against the templates (prefixes, white space,
// another key list), round trips and the locale.
#include "gui/dialogs/setup_text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/setup_texts.h"
#include "support/comma_locale.h"

namespace gui_dialogs_setup_text_test {

namespace qg = quor::gui;

using quor_test::Fill;
using quor_test::kDefaults;
using quor_test::kTemplate;

TEST(SetupText, DefaultsGiveTheTemplateFilledWithTheDefaults) {
  // The two sizes pin the test's own template and defaults, so an accidental edit there shows as
  // such and not as a fault of the writer.
  ASSERT_EQ(std::strlen(kTemplate), 1401u);
  ASSERT_EQ(kDefaults.size(), 92u);
  const std::string text = qg::WriteSetupText(qg::DefaultSetupValues());
  EXPECT_EQ(text, Fill(kDefaults));
  // The capacity counts the terminating null, so the text itself may be one byte shorter at most.
  EXPECT_LE(text.size(), qg::kSetupTextCapacity - 1);
  for (const char* line : {"\r\nIltNcomp 128\r\n", "\r\nIltTmin 0.0001\r\n", "\r\nFfcDoBPP 1\r\n",
                           "\r\nFfcBPPN 1\r\n", "\r\nTdCutTo -1\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Values unlike every default, in the forms the writer gives them: each signed one negative,
// unsigned ones above 2^31, reals with fractions and exponents, every flag set.
std::vector<std::string> OtherValues() {
  std::vector<std::string> values;
  for (u32 k = 0; k < qg::kSetupKeyCount; ++k) {
    switch (qg::kSetupKeys[k].kind) {
      case qg::kSetupSigned:
        // The key's index goes into the number, so a value that ends up under a neighbouring key
        // is noticed: key 1 gets -1001 and key 50 gets -1050.
        values.push_back(std::to_string(-1000 - static_cast<int>(k)));
        break;
      case qg::kSetupUnsigned:
        // Larger than a signed 32-bit number can hold, yet below 4294967295 for every key, so
        // treating it as signed anywhere on the way would show.
        values.push_back(std::to_string(4000000000u + k));
        break;
      case qg::kSetupReal:
        // Odd keys get a negative number with a large exponent, even keys a positive one with a
        // small exponent. For k = 51, 51 % 9 + 1 is 7 and the text "-7.5e+12"; for k = 52 it is
        // "8.125e-07".
        values.push_back(k % 2 ? "-" + std::to_string(k % 9 + 1) + ".5e+12"
                               : std::to_string(k % 9 + 1) + ".125e-07");
        break;
      case qg::kSetupFlag:
        values.push_back("1");
        break;
    }
  }
  return values;
}

// Compares the keys from first up to but not including after. Each is read through the accessor of
// its kind, because a flag fills only one byte of its slot and the bytes behind it may differ
// between equal values.
void ExpectValuesEqual(const qg::SetupValues& a, const qg::SetupValues& b, u32 first, u32 after) {
  for (u32 k = first; k < after; ++k) {
    const auto key = static_cast<qg::SetupKey>(k);
    switch (qg::kSetupKeys[k].kind) {
      case qg::kSetupSigned:
        EXPECT_EQ(a.Signed(key), b.Signed(key)) << qg::kSetupKeys[k].key;
        break;
      case qg::kSetupUnsigned:
        EXPECT_EQ(a.Unsigned(key), b.Unsigned(key)) << qg::kSetupKeys[k].key;
        break;
      case qg::kSetupReal:
        EXPECT_EQ(a.Real(key), b.Real(key)) << qg::kSetupKeys[k].key;
        break;
      case qg::kSetupFlag:
        EXPECT_EQ(a.Flag(key), b.Flag(key)) << qg::kSetupKeys[k].key;
        break;
    }
  }
}

TEST(SetupText, ATextOfOtherValuesIsReadWholeAndWrittenAgainAsItWas) {
  const std::string text = Fill(OtherValues());
  // Every byte marked, so a read that wrote more than its value's bytes shows.
  qg::SetupValues values;
  // Filling the whole object also means that no default is there to hide a setting the reader
  // missed.
  std::memset(&values, 0xA5, sizeof values);
  EXPECT_EQ(qg::ReadSetupText(text.c_str(), &values), 92u);
  EXPECT_EQ(values.Signed(qg::kTdCutTo), -1001);
  EXPECT_EQ(values.Signed(qg::kIltNcomp), -1050);
  EXPECT_EQ(values.Unsigned(qg::kZeroFillPar), 4000000005u);
  EXPECT_EQ(values.Real(qg::kIltTmin), 7.5e+12 * -1);  // k = 51
  EXPECT_EQ(values.Real(qg::kIltTmax), 8.125e-07);     // k = 52
  for (u32 k = 0; k < qg::kSetupKeyCount; ++k) {
    if (qg::kSetupKeys[k].kind != qg::kSetupFlag) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&values.value[k]);
    EXPECT_EQ(bytes[0], 1) << qg::kSetupKeys[k].key;
    // The first byte must be 1 and all the others still 0xA5: the reader may write a flag as a
    // single byte only.
    for (size_t b = 1; b < sizeof values.value[k]; ++b)
      EXPECT_EQ(bytes[b], 0xA5) << qg::kSetupKeys[k].key << " byte " << b;
  }
  EXPECT_EQ(qg::WriteSetupText(values), text);
  // Starts from the defaults, not from a copy of values, so the equality below can only come from
  // reading the text.
  qg::SetupValues again = qg::DefaultSetupValues();
  EXPECT_EQ(qg::ReadSetupText(qg::WriteSetupText(values).c_str(), &again), 92u);
  ExpectValuesEqual(values, again, 0, qg::kSetupKeyCount);
}

// A text that is the defaults' text up to line `line` (from 1), then `rest`.
std::string DefaultsThen(size_t line, const std::string& rest) {
  const std::string text = Fill(kDefaults);
  size_t at = 0;
  for (size_t k = 1; k < line; ++k) at = text.find("\r\n", at) + 2;
  return text.substr(0, at) + rest;
}

struct ReadCase {
  const char* name;
  std::string text;
  u32 read;  // settings read
  qg::SetupKey key;
  const char* value;  // the value of key afterwards, as the writer gives it
};

TEST(SetupText, ReadingFollowsTheTemplateAndStopsAtTheFirstMismatch) {
  // Signed values take a base prefix, so 0x1F is 31 and -010 is -8, while unsigned ones are
  // decimal and 010 is 10. White space in the template matches any run in the text, even none. A
  // value out of range stops the reading like a wrong key and leaves its setting unchanged.
  const std::vector<ReadCase> cases = {
      {"hexadecimal and octal signed", "TdCutFrom 0x1F\r\nTdCutTo -010\r\n", 2, qg::kTdCutTo, "-8"},
      {"hexadecimal first", "TdCutFrom 0x1F\r\n", 1, qg::kTdCutFrom, "31"},
      {"plus sign", "TdCutFrom +12 TdCutTo 3", 2, qg::kTdCutFrom, "12"},
      {"any run of white space", "TdCutFrom\t\t7\n\n  TdCutTo   -5 TdReductMode\r\n4", 3,
       qg::kTdReductMode, "4"},
      {"no white space where the template has some", "TdCutFrom7TdCutTo-5", 2, qg::kTdCutTo, "-5"},
      {"unsigned takes no minus", "TdCutFrom 1\r\nTdCutTo 2\r\nTdReductMode -3\r\n", 2,
       qg::kTdReductMode, "0"},
      {"unsigned is decimal", "TdCutFrom 1\r\nTdCutTo 2\r\nTdReductMode 010\r\n", 3,
       qg::kTdReductMode, "10"},
      {"signed out of range", "TdCutFrom 2147483648\r\n", 0, qg::kTdCutFrom, "0"},
      {"lowest signed", "TdCutFrom -2147483648\r\n", 1, qg::kTdCutFrom, "-2147483648"},
      {"unsigned out of range", "TdCutFrom 1 TdCutTo 2 TdReductMode 4294967296", 2,
       qg::kTdReductMode, "0"},
      {"leading white space before the first key", " TdCutFrom 1", 0, qg::kTdCutFrom, "0"},
      {"a key in another case", "tdcutfrom 1", 0, qg::kTdCutFrom, "0"},
      {"a key cut short", "TdCut 1", 0, qg::kTdCutFrom, "0"},
      {"a value missing", "TdCutFrom x1", 0, qg::kTdCutFrom, "0"},
      {"empty text", "", 0, qg::kTdCutFrom, "0"},
      {"real forms", DefaultsThen(7, "TdNormScale -.5E+3\r\nDoApoVesk 1"), 8, qg::kTdNormScale,
       "-500"},
      {"an infinite real", DefaultsThen(7, "TdNormScale -inf\r\nDoApoVesk 1"), 8, qg::kTdNormScale,
       "-inf"},
      {"an undefined real", DefaultsThen(9, "ApoVeskPar nan\r\nDoApoExp 1"), 10, qg::kApoVeskPar,
       "nan"},
      {"flag of 7 reads as set", DefaultsThen(8, "DoApoVesk 7\r\nApoVeskPar 2"), 9, qg::kDoApoVesk,
       "1"},
      {"another key list", DefaultsThen(11, "ApoExpPar 3\r\nDoApoGauss 1\r\nApoSinc 9\r\n"), 12,
       qg::kDoApoGauss, "1"},
      {"after the last key", Fill(kDefaults) + "Extra 5\r\n", 92, qg::kDoIlt, "0"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins with fresh defaults, so a setting that was not read shows its default, such
    // as the "0" of TdReductMode after "-3".
    qg::SetupValues values = qg::DefaultSetupValues();
    // The count is the number of settings read before the mismatch: with DefaultsThen(11, ...) ten
    // come from the defaults and two from the rest, which gives 12 before ApoSinc fails to match.
    EXPECT_EQ(qg::ReadSetupText(c.text.c_str(), &values), c.read);
    EXPECT_EQ(qg::FormatSetupValue(qg::kSetupKeys[c.key].kind, values.value[c.key]), c.value);
  }
}

TEST(SetupText, AMismatchKeepsTheValuesReadAndLeavesTheRestAsTheyWere) {
  // Another key list: its first ten keys are ours, its eleventh is not.
  const std::vector<std::string> other = OtherValues();
  std::string text = Fill(other);
  size_t at = 0;
  for (int k = 0; k < 10; ++k) at = text.find("\r\n", at) + 2;
  text = text.substr(0, at) + "ApoExpWidth 9\r\n" + text.substr(text.find("\r\n", at) + 2);
  qg::SetupValues values = qg::DefaultSetupValues();
  EXPECT_EQ(qg::ReadSetupText(text.c_str(), &values), 10u);
  qg::SetupValues expected = qg::DefaultSetupValues();
  ASSERT_EQ(qg::ReadSetupText(Fill(other).c_str(), &expected), 92u);
  // The first ten values must equal those of a full read and the rest the defaults, so a mismatch
  // neither undoes what was read nor resets anything.
  ExpectValuesEqual(values, expected, 0, 10);
  ExpectValuesEqual(values, qg::DefaultSetupValues(), 10, qg::kSetupKeyCount);
}

TEST(SetupText, ADecimalCommaLocaleChangesNothing) {
  const locale_t comma = quor_test::CommaLocale();
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  const std::string other = Fill(OtherValues());
  // Only the calls under test run with the comma locale, and their results are kept. The checks
  // follow once the old locale is back and the comma one freed, so a failing check cannot leave
  // the thread in the wrong locale.
  const locale_t previous = uselocale(comma);
  const std::string defaults = qg::WriteSetupText(qg::DefaultSetupValues());
  qg::SetupValues values = qg::DefaultSetupValues();
  const u32 read = qg::ReadSetupText(other.c_str(), &values);
  const std::string written = qg::WriteSetupText(values);
  uselocale(previous);
  freelocale(comma);
  EXPECT_EQ(defaults, Fill(kDefaults));
  EXPECT_EQ(read, 92u);
  EXPECT_EQ(written, other);
  EXPECT_EQ(values.Real(qg::kIltTmax), 8.125e-07);
}

}  // namespace gui_dialogs_setup_text_test
