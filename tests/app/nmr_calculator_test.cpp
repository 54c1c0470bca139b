// ZQ_CMD_NMR_CALC: Larmor frequency and field, B1 field and pulse length of a nuclide, and the
// TAB-separated facts of a nuclide, through the recording host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace app_nmr_calculator_test {

// gamma / 2 pi in Hz/T of the published values the nuclide table holds (IUPAC table of NMR
// properties, Harris et al., Pure Appl. Chem. 73, 1795 (2001)).
constexpr double kProton = 42.5763881e6;
constexpr double kCarbon13 = 10.70839975e6;
constexpr double kNitrogen15 = -4.317267067e6;

constexpr u64 kUntouched = 0x5A5A5A5A5A5A5A5Aull;

double Relative(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

// Sends a conversion of value for symbol; the result field starts as kUntouched.
double Convert(RecordingAppHost& host, u32 mode, const char* symbol, double value) {
  const char* const symbol_address[] = {symbol};
  ZqNmrCalcRequest request{mode, &value, symbol_address};
  host.app->result = kUntouched;
  host.Send(ZQ_CMD_NMR_CALC, &request);
  EXPECT_EQ(host.app->status, ZQ_OK);
  return RealResult(host.app);
}

TEST(NmrCalcCommand, ConvertsWithTheNuclidesRatio) {
  struct Case {
    u32 mode;
    const char* symbol;
    double input;
    double want;  // closed form in the published ratio
  };
  const Case cases[] = {
      // The proton's Larmor frequency at 1 T is its ratio; 400 MHz lies at 9.3949 T.
      {ZQ_NMR_TESLA_TO_HZ, "1H", 1.0, kProton},
      {ZQ_NMR_TESLA_TO_HZ, "1H", 9.4, 9.4 * kProton},
      {ZQ_NMR_HZ_TO_TESLA, "1H", 400e6, 400e6 / kProton},
      // A symbol without mass number names the first nuclide of the element (13C for C).
      {ZQ_NMR_TESLA_TO_HZ, "13C", 1.0, kCarbon13},
      {ZQ_NMR_TESLA_TO_HZ, "C", 1.0, kCarbon13},
      {ZQ_NMR_HZ_TO_TESLA, "13C", 100e6, 100e6 / kCarbon13},
      // A negative ratio gives negative results.
      {ZQ_NMR_TESLA_TO_HZ, "15N", 2.0, 2.0 * kNitrogen15},
      // A 90-degree pulse lasts a quarter of the nutation period: 10 us at a nutation of
      // 25 kHz, the B1 field whose Larmor frequency is 25 kHz.
      {ZQ_NMR_B1_TO_PW90, "1H", 25e3 / kProton, 1e-5},
      {ZQ_NMR_PW90_TO_B1, "1H", 1e-5, 25e3 / kProton},
      {ZQ_NMR_B1_TO_PW90, "13C", 1e-3, 0.25 / (kCarbon13 * 1e-3)},
  };
  RecordingAppHost host;
  for (const Case& c : cases) {
    host.Clear();
    EXPECT_LT(Relative(Convert(host, c.mode, c.symbol, c.input), c.want), 1e-15)
        << c.mode << " " << c.symbol << " " << c.input;
    EXPECT_EQ(host.Codes(), kSucceeded);
  }
}

TEST(NmrCalcCommand, ConversionsUndoEachOther) {
  RecordingAppHost host;
  const double hz = Convert(host, ZQ_NMR_TESLA_TO_HZ, "1H", 1.0);
  EXPECT_NEAR(Convert(host, ZQ_NMR_HZ_TO_TESLA, "1H", hz), 1.0, 1e-15);
  for (const char* symbol : {"1H", "2H", "15N"}) {
    for (double input : {2.5e-6, 1e-3, 0.7}) {
      const double b1 = Convert(host, ZQ_NMR_PW90_TO_B1, symbol, input);
      EXPECT_EQ(Convert(host, ZQ_NMR_B1_TO_PW90, symbol, input), b1) << symbol << " " << input;
      EXPECT_LT(Relative(Convert(host, ZQ_NMR_B1_TO_PW90, symbol, b1), input), 1e-15)
          << symbol << " " << input;
    }
  }
}

// A zero value divides by zero as the formula does; no status.
TEST(NmrCalcCommand, ZeroPulseGivesAnInfiniteField) {
  RecordingAppHost host;
  EXPECT_EQ(Convert(host, ZQ_NMR_PW90_TO_B1, "1H", 0.0), INFINITY);
  EXPECT_EQ(Convert(host, ZQ_NMR_PW90_TO_B1, "15N", 0.0), -INFINITY);
}

TEST(NmrCalcCommand, UnknownNuclideAnswersZero) {
  RecordingAppHost host;
  for (u32 mode : {ZQ_NMR_HZ_TO_TESLA, ZQ_NMR_TESLA_TO_HZ, ZQ_NMR_B1_TO_PW90, ZQ_NMR_PW90_TO_B1}) {
    for (const char* symbol : {"Qx", "999H", ""}) {
      Convert(host, mode, symbol, 1.0);
      EXPECT_EQ(host.app->result, 0u) << mode << " " << symbol;
    }
  }
  const char* unknown = "Zz";
  ZqNmrCalcRequest request{ZQ_NMR_NUCLIDE_INFO, &unknown, nullptr};
  host.app->result = kUntouched;
  host.Send(ZQ_CMD_NMR_CALC, &request);
  EXPECT_EQ(host.app->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
}

TEST(NmrCalcCommand, UnknownModeChangesNothing) {
  RecordingAppHost host;
  double value = 1.0;
  const char* symbol = "1H";
  for (u32 mode : {0u, 6u, 7u, 0xFFFFFFFFu}) {
    for (ZqNmrCalcRequest request :
         {ZqNmrCalcRequest{mode, &value, &symbol}, ZqNmrCalcRequest{mode, nullptr, nullptr}}) {
      host.Clear();
      host.app->result = kUntouched;
      host.Send(ZQ_CMD_NMR_CALC, &request);
      EXPECT_EQ(host.app->result, kUntouched) << mode;
      EXPECT_EQ(host.app->status, ZQ_OK) << mode;
      EXPECT_EQ(host.Codes(), kSucceeded) << mode;
    }
  }
}

TEST(NmrCalcCommand, MissingArgumentsLeaveTheResult) {
  RecordingAppHost host;
  double value = 1.0;
  const char* symbol = "1H";
  const char* no_symbol = nullptr;
  const ZqNmrCalcRequest requests[] = {
      {ZQ_NMR_TESLA_TO_HZ, nullptr, &symbol},   {ZQ_NMR_TESLA_TO_HZ, &value, nullptr},
      {ZQ_NMR_HZ_TO_TESLA, &value, &no_symbol}, {ZQ_NMR_B1_TO_PW90, nullptr, nullptr},
      {ZQ_NMR_NUCLIDE_INFO, nullptr, &symbol},  {ZQ_NMR_NUCLIDE_INFO, &no_symbol, &symbol},
  };
  for (const ZqNmrCalcRequest& request : requests) {
    host.Clear();
    host.app->result = kUntouched;
    host.Send(ZQ_CMD_NMR_CALC, &request);
    EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS) << request.mode;
    EXPECT_EQ(host.app->result, kUntouched) << request.mode;
    EXPECT_EQ(host.Codes(), kFailed) << request.mode;
  }
  host.app->result = kUntouched;
  host.Send(ZQ_CMD_NMR_CALC);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(host.app->result, kUntouched);
}

std::vector<std::string> SplitAtTabs(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(text.substr(start, tab - start));
  fields.push_back(text.substr(start));
  return fields;
}

// A field that is a whole number text, read exactly.
double Number(const std::string& field) {
  char* end = nullptr;
  const double value = std::strtod(field.c_str(), &end);
  EXPECT_TRUE(!field.empty() && *end == 0) << "'" << field << "'";
  return value;
}

// The nuclide's value of a function of tests/fixtures/physics/nuclides.txt (mpmath, from the
// published ratio and spin).
double ReferenceOf(const std::string& function, const std::string& symbol) {
  static const std::vector<ReferenceRow> rows = ReadReferenceTable("physics", "nuclides.txt");
  const auto found = RowsOf(rows, function + ":" + symbol, {});
  EXPECT_EQ(found.size(), 1u) << function << " " << symbol;
  return found.empty() ? NAN : found[0]->value;
}

TEST(NmrCalcCommand, NuclideInformationText) {
  // Published table data: masses (AME), ratios, quadrupole moments in fm^2 and abundances of
  // the IUPAC table of NMR properties.
  struct Case {
    const char* asked;
    const char* symbol;
    u32 z, a, twice_spin;
    double mass, gamma, quadrupole, abundance_percent;
  };
  const Case cases[] = {
      {"1H", "1H", 1, 1, 1, 1.007825032, 42.5763881, 0.0, 99.9885},
      {"2H", "2H", 1, 2, 2, 2.01410177822, 6.53590335, 0.286, 0.0115},
      {"C", "13C", 6, 13, 1, 13.00335483544, 10.70839975, 0.0, 1.07},
      {"15N", "15N", 7, 15, 1, 15.00010889959, -4.317267067, 0.0, 0.364},
      {"14N", "14N", 7, 14, 2, 14.00307400067, 3.077706, 2.044, 99.63},
  };
  const char* labels[] = {"Name",
                          nullptr,
                          "Atomic number [Z]",
                          nullptr,
                          "Mass number [A]",
                          nullptr,
                          "Spin [hbar/2]",
                          nullptr,
                          "Mass [AU]",
                          nullptr,
                          "Gamma ratio [MHz/T]",
                          nullptr,
                          "g-factor",
                          nullptr,
                          "Magnetic moment [J/T]",
                          nullptr,
                          "Quadrupole momentum",
                          nullptr,
                          "Abundance [%]",
                          nullptr};
  RecordingAppHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ZqNmrCalcRequest request{ZQ_NMR_NUCLIDE_INFO, &c.asked, nullptr};
    host.Clear();
    host.Send(ZQ_CMD_NMR_CALC, &request);
    EXPECT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(host.Codes(), kSucceeded);
    char* text = ResultAs<char>(host.app);
    ASSERT_NE(text, nullptr);
    const std::vector<std::string> fields = SplitAtTabs(text);
    ASSERT_EQ(fields.size(), 20u) << text;
    for (size_t i = 0; i < fields.size(); i += 2) EXPECT_EQ(fields[i], labels[i]);
    EXPECT_EQ(fields[1], c.symbol);
    // Whole numbers as unsigned decimal integers.
    EXPECT_EQ(fields[3], std::to_string(c.z));
    EXPECT_EQ(fields[5], std::to_string(c.a));
    EXPECT_EQ(fields[7], std::to_string(c.twice_spin));
    EXPECT_EQ(Number(fields[9]), c.mass);
    EXPECT_EQ(Number(fields[11]), c.gamma);
    EXPECT_LT(Relative(Number(fields[13]), ReferenceOf("rNucGfactor", c.symbol)), 1e-14);
    EXPECT_LT(Relative(Number(fields[15]), ReferenceOf("rNucMagneticMoment", c.symbol)), 1e-14);
    EXPECT_EQ(Number(fields[17]), c.quadrupole);
    EXPECT_LT(Relative(Number(fields[19]), c.abundance_percent), 1e-14);
    // The text belongs to the host, which releases it with ZQ_CMD_FREE_RESULT.
    u64 holder = host.app->result;
    host.Send(ZQ_CMD_FREE_RESULT, &holder);
    EXPECT_EQ(holder, 0u);
  }
}

}  // namespace app_nmr_calculator_test
}  // namespace quor_test
