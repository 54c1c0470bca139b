#include "quor/nuclides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/reference_table.h"

namespace math_physics_nuclides_test {

using quor_test::AgreesWithReference;
using quor_test::ConditionedTolerance;
using quor_test::Describe;
using quor_test::ReadReferenceTable;
using quor_test::ReferenceRow;

// "function:symbol" rows call the symbol's function; the others take their arguments.
double Evaluate(const ReferenceRow& row) {
  const size_t colon = row.function.find(':');
  const std::string name = row.function.substr(0, colon);
  const std::string symbol = colon == std::string::npos ? "" : row.function.substr(colon + 1);
  const std::vector<double>& a = row.arguments;
  static const std::map<std::string, std::function<double(const char*, const std::vector<double>&)>>
      functions = {
          {"rNucTeslaToHz", [](const char* s, const auto& x) { return rNucTeslaToHz(s, x[0]); }},
          {"rNucHzToTesla", [](const char* s, const auto& x) { return rNucHzToTesla(s, x[0]); }},
          {"rNucGfactor", [](const char* s, const auto&) { return rNucGfactor(s); }},
          {"rNucMagneticMoment", [](const char* s, const auto&) { return rNucMagneticMoment(s); }},
          {"rNmrHzToTesla", [](const char*, const auto& x) { return rNmrHzToTesla(x[0], x[1]); }},
          {"rNmrTeslaToHz", [](const char*, const auto& x) { return rNmrTeslaToHz(x[0], x[1]); }},
          {"rNmrB1teslaToPw90",
           [](const char*, const auto& x) { return rNmrB1teslaToPw90(x[0], x[1]); }},
          {"rSpinSquareMagnitude",
           [](const char*, const auto& x) { return rSpinSquareMagnitude(static_cast<u32>(x[0])); }},
          {"rSpinMagnitude",
           [](const char*, const auto& x) { return rSpinMagnitude(static_cast<u32>(x[0])); }},
      };
  const auto f = functions.find(name);
  if (f == functions.end()) {
    ADD_FAILURE() << "no function " << Describe(row);
    return std::nan("");
  }
  return f->second(symbol.c_str(), a);
}

TEST(NuclideConversions, AgreeWithTheTableAndTheirFormulas) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("physics", "nuclides.txt");
  ASSERT_FALSE(rows.empty());
  for (const ReferenceRow& row : rows)
    EXPECT_TRUE(AgreesWithReference(Evaluate(row), row, ConditionedTolerance(row.condition)));
}

struct Row {
  const char* symbol;
  u32 id, z, a, spin;
  double mass, gamma, quadrupole, abundance;
};

TEST(NuclideTable, RowsOfTheCommonNuclides) {
  const Row rows[] = {
      {"1H", 1, 1, 1, 1, 1.007825032, 42.5763881, 0, 0.999885},
      {"2H", 7, 1, 2, 2, 2.01410177822, 6.53590335, 0.286, 0.000115},
      {"13C", 2, 6, 13, 1, 13.00335483544, 10.70839975, 0, 0.0107},
      {"19F", 3, 9, 19, 1, 18.99840316381, 40.07757, 0, 1},
      {"31P", 4, 15, 31, 1, 30.97376199935, 17.2514409, 0, 1},
      // The particles as CODATA 2010 gives them (Mohr, Taylor, Newell, Rev. Mod. Phys. 84, 1527
      // (2012)), rounded, the adjustment of the library's constants.
      {"e", 1000, 0, 0, 1, 0.0005485799095, -28024.9527, 0, 1},
      {"u", 1001, 0, 0, 1, 0.113428927, -135.53882, 0, 1},
      {"1n", 1002, 0, 1, 1, 1.008664916, -29.164694, 0, 1},
      {"235U", 1040, 92, 235, 7, 235.043929389, -0.8276, 493.6, 0.007204},
      // Corrected masses, from the Blue Obelisk data repository (Debian package bodr 10,
      // isotopes.xml): 1H, 10B (the table had that of 10C), 55Mn (that of 53Mn), 73Ge (that
      // of 73Ga).
      {"10B", 10, 5, 10, 6, 10.012937, 4.57519, 8.459, 0.199},
      {"55Mn", 52, 25, 55, 5, 54.9380451, 10.57625, 33, 1},
      {"73Ge", 55, 32, 73, 9, 72.9234589, -1.48973, -19.6, 0.0776},
      // Corrected spins (twice the spin), from the IUPAC table of NMR properties (Harris et
      // al., Pure Appl. Chem. 73, 1795 (2001)): 14N spin 1, 59Co 7/2, 50V 6, 138La 5, 176Lu 7;
      // from the same table 59Co's abundance (100 %) and quadrupole moment (42 fm^2).
      {"14N", 5, 7, 14, 2, 14.00307400067, 3.077706, 2.044, 0.9963},
      {"59Co", 30, 27, 59, 7, 58.933194104, 10.07769, 42, 1},
      {"50V", 1005, 23, 50, 12, 49.947156283, 4.250471, 21, 0.0025},
      {"138La", 73, 57, 138, 10, 137.907121256, 5.661523, 45, 0.0009},
      {"176Lu", 1035, 71, 176, 14, 175.94269311, 3.4511158, 497, 0.0259},
  };
  for (const Row& want : rows) {
    const NuclideRecord* got = FindNuclide(want.symbol);
    ASSERT_NE(got, nullptr) << want.symbol;
    EXPECT_STREQ(got->symbol, want.symbol);
    EXPECT_EQ(got->id, want.id) << want.symbol;
    EXPECT_EQ(got->z, want.z) << want.symbol;
    EXPECT_EQ(got->a, want.a) << want.symbol;
    EXPECT_EQ(got->spin, want.spin) << want.symbol;
    EXPECT_EQ(got->mass, want.mass) << want.symbol;
    EXPECT_EQ(got->gamma, want.gamma) << want.symbol;
    EXPECT_EQ(got->quadrupole, want.quadrupole) << want.symbol;
    EXPECT_EQ(got->abundance, want.abundance) << want.symbol;
  }
}

// Moments and g-factors share the constants of every other physics function, those of CODATA
// 2010 (Mohr, Taylor, Newell, Rev. Mod. Phys. 84, 1527 (2012)): h = 6.62606957e-34 J s,
// muN = 5.05078353e-27 J/T, muB = 9.27400968e-24 J/T. In closed form, with gamma / 2 pi in MHz/T
// and 2I twice the spin:
//   mu = (2I / 2) h gamma 1e6,   g = h gamma 1e6 / muN   (the electron: / muB).
// For 1H (gamma'p / 2 pi = 42.5763881) these give mu = 1.4105705479496e-26 J/T (1.41057055e-26)
// and g = 5.5855513884975 (about 5.5855513885);
// CODATA 2018's h = 6.62607015e-34, muN = 5.0507837461e-27 would give 1.41057067e-26 and
// 5.58555164, 8.8e-8 and 4.5e-8 away.
TEST(NuclideConversions, MomentsAndGfactorsUseTheLibrarysConstants) {
  constexpr double kPlanck = 6.62606957e-34;
  constexpr double kNuclearMagneton = 5.05078353e-27;
  constexpr double kBohrMagneton = 9.27400968e-24;
  constexpr double kRelative = 1e-9;  // far below the 4.5e-8 between the two adjustments
  EXPECT_NEAR(rNucMagneticMoment("1H"), 1.4105705479496e-26, kRelative * 1.41e-26);
  EXPECT_NEAR(rNucGfactor("1H"), 5.5855513884975, kRelative * 5.59);
  const NuclideRecord* rows = FindNuclide("1H");
  ASSERT_NE(rows, nullptr);
  for (u32 i = 0; i < uListedNuclidesCount(); ++i) {
    const NuclideRecord& row = rows[i];
    const double h_gamma = kPlanck * row.gamma * 1e6;
    const double moment = 0.5 * row.spin * h_gamma;
    EXPECT_NEAR(rNucMagneticMoment(row.symbol), moment, kRelative * std::fabs(moment))
        << row.symbol;
    if (row.z == 0 && row.id != 1002) continue;  // the electron and the muon: below
    const double g = h_gamma / kNuclearMagneton;
    EXPECT_NEAR(rNucGfactor(row.symbol), g, kRelative * std::fabs(g)) << row.symbol;
  }
  // The electron against the Bohr magneton: -2.00231930625 (its gamma_e / 2 pi rounded to
  // -28024.9527 MHz/T; CODATA 2010 g_e = -2.00231930436); the muon its measured g-factor.
  EXPECT_NEAR(rNucGfactor("e"), kPlanck * -28024.9527e6 / kBohrMagneton, kRelative * 2.0);
  EXPECT_NEAR(rNucGfactor("e"), -2.00231930625, kRelative * 2.0);
  EXPECT_EQ(rNucGfactor("u"), -2.0023318418);
}

TEST(NuclideTable, EveryRowIsWellFormed) {
  ASSERT_EQ(uListedNuclidesCount(), 123u);
  // Walk the rows through the first one: they are contiguous up to the end row.
  const NuclideRecord* first = FindNuclide("1H");
  ASSERT_NE(first, nullptr);
  for (u32 i = 0; i < uListedNuclidesCount(); ++i) {
    const NuclideRecord& row = first[i];
    EXPECT_NE(row.id, 0u) << i;
    EXPECT_NE(row.id, 1003u) << i;
    // A nuclide's symbol is its mass number and an element; the mass lies within 0.1 u of A.
    if (row.z > 0) {
      EXPECT_EQ(std::to_string(row.a),
                std::string(row.symbol).substr(0, std::to_string(row.a).size()))
          << row.symbol;
      EXPECT_NEAR(row.mass, row.a, 0.1) << row.symbol;
    }
    EXPECT_GE(row.abundance, 0.0) << row.symbol;
    EXPECT_LE(row.abundance, 1.0) << row.symbol;
    EXPECT_NE(row.gamma, 0.0) << row.symbol;
  }
  EXPECT_EQ(first[uListedNuclidesCount()].id, 0u);
  EXPECT_STREQ(first[uListedNuclidesCount()].symbol, "none");
}

TEST(NuclideLookup, BySymbolOrByElement) {
  const struct {
    const char* query;
    const char* found;  // null: no row
  } cases[] = {
      {"1H", "1H"},   {"H", "1H"},      {"C", "13C"},     {"Sn", "119Sn"},  {"n", "1n"},
      {"e", "e"},     {"u", "u"},       {"1n", "1n"},     {"235U", "235U"}, {"U", "235U"},
      {"h", nullptr}, {"1h", nullptr},  {" 1H", nullptr}, {"1H ", nullptr}, {"none", nullptr},
      {"", nullptr},  {"12C", nullptr}, {"Hf", "177Hf"},
  };
  for (const auto& c : cases) {
    const NuclideRecord* row = FindNuclide(c.query);
    if (!c.found) {
      EXPECT_EQ(row, nullptr) << "'" << c.query << "'";
    } else {
      ASSERT_NE(row, nullptr) << "'" << c.query << "'";
      EXPECT_STREQ(row->symbol, c.found) << "'" << c.query << "'";
    }
  }
  EXPECT_EQ(FindNuclide(nullptr), nullptr);
  // 179Hf stands twice; the first row wins.
  ASSERT_NE(FindNuclide("179Hf"), nullptr);
  EXPECT_EQ(FindNuclide("179Hf")->id, 76u);
  EXPECT_EQ(FindNuclide("179Hf")->quadrupole, 379.0);
}

TEST(NuclideConversions, UnknownSymbolsAndSigns) {
  for (const char* bad : {"Xx", "", "1h"}) {
    EXPECT_TRUE(std::isnan(rNucTeslaToHz(bad, 1))) << bad;
    EXPECT_TRUE(std::isnan(rNucHzToTesla(bad, 1))) << bad;
    EXPECT_TRUE(std::isnan(rNucGfactor(bad))) << bad;
    EXPECT_TRUE(std::isnan(rNucMagneticMoment(bad))) << bad;
  }
  EXPECT_TRUE(std::isnan(rNucTeslaToHz(nullptr, 1)));
  // Negative ratios give negative frequencies and fields: nothing takes an absolute value.
  EXPECT_LT(rNucTeslaToHz("15N", 1), 0.0);
  EXPECT_LT(rNucHzToTesla("29Si", 1e6), 0.0);
  // The pulse-length relation is symmetric: one body for both directions.
  EXPECT_EQ(rNmrPw90ToB1tesla(5.8718e-6, 42576388.1), rNmrB1teslaToPw90(5.8718e-6, 42576388.1));
  EXPECT_NEAR(rNmrB1teslaToPw90(0.001, 42576388.1), 5.8718e-6, 1e-10);
  EXPECT_EQ(rSpinSquareMagnitude(3), 3.75);
  // No checks: a zero ratio divides by zero.
  EXPECT_TRUE(std::isinf(rNmrHzToTesla(1, 0)));
}

}  // namespace math_physics_nuclides_test
