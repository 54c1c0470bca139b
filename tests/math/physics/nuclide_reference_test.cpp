// Every row of the nuclide table against published tables: tests/fixtures/physics/
// nuclide_reference.txt, written by gen_nuclide_reference.py from the Blue Obelisk Data
// Repository (spins, abundances, moments, masses) and the IUPAC table of nuclear spin
// properties (Harris et al., Pure Appl. Chem. 73, 1795 (2001): gyromagnetic ratios and
// quadrupole moments), the particles from CODATA 2018.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "quor/nuclides.h"

namespace math_physics_nuclide_reference_test {

struct Reference {
  u32 twice_spin = 0;
  std::string abundance;  // "-" for the particles
  double mass = 0, gamma = 0;
  std::string gamma_source;
  double quadrupole = 0;
  std::string moment;  // in nuclear magnetons; "-" where the source has none
};

std::map<std::string, Reference> ReadReferences() {
  const std::string path =
      std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/physics/nuclide_reference.txt";
  std::ifstream in(path);
  std::map<std::string, Reference> references;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string symbol;
    Reference r;
    if (!(fields >> symbol >> r.twice_spin >> r.abundance >> r.mass >> r.gamma >> r.gamma_source >>
          r.quadrupole >> r.moment)) {
      ADD_FAILURE() << path << ": cannot read " << line;
      return {};
    }
    references[symbol] = r;
  }
  if (references.empty()) ADD_FAILURE() << "cannot read " << path;
  return references;
}

// Relative tolerances of the gyromagnetic ratio by source. Tables of NMR gyromagnetic ratios
// differ by the shielding of the nuclei they were measured in (the proton in water against the
// bare proton is 2.6e-5, the helion in gas 6e-5, a few heavy nuclei up to 9e-5); a ratio from a
// magnetic moment of three or four digits, without diamagnetic correction, holds to about 1 %;
// the particles carry the ratios of CODATA 2010, the adjustment of the library's constants, which
// lie within 8e-8 of those of 2018 (the muon's; the electron's 4.5e-8).
double GammaTolerance(const std::string& source) {
  if (source == "iupac") return 1e-4;
  if (source == "moment") return 1e-2;
  if (source == "codata") return 1e-7;
  ADD_FAILURE() << "unknown source " << source;
  return 0;
}

// CODATA 2010, the library's constant.
constexpr double kNuclearMagneton = 5.05078353e-27;  // J/T

TEST(NuclideReference, EveryRowAgreesWithThePublishedTables) {
  const std::map<std::string, Reference> references = ReadReferences();
  ASSERT_FALSE(references.empty());
  // The rows are contiguous up to the end row; walking them reaches the second 179Hf too.
  const NuclideRecord* rows = FindNuclide("1H");
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(uListedNuclidesCount(), 123u);
  for (u32 i = 0; i < uListedNuclidesCount(); ++i) {
    const NuclideRecord& row = rows[i];
    SCOPED_TRACE(row.symbol);
    const auto found = references.find(row.symbol);
    ASSERT_NE(found, references.end());
    const Reference& r = found->second;
    EXPECT_EQ(row.spin, r.twice_spin);
    // The isotopic compositions recommended in 1997 and in 2001 differ by up to about 2 % for
    // rare isotopes (3He, 15N, 33S).
    if (r.abundance != "-") {
      const double abundance = std::stod(r.abundance);
      EXPECT_NEAR(row.abundance, abundance, 0.03 * abundance + 1e-7);
    }
    // Atomic mass evaluations of 2003 and 2016 differ by less than 2e-7.
    EXPECT_NEAR(row.mass, r.mass, 1e-6 * r.mass);
    EXPECT_NEAR(row.gamma, r.gamma, GammaTolerance(r.gamma_source) * std::fabs(r.gamma));
    // In fm^2 throughout (a slip to barns is off a hundredfold); quadrupole moments that were not
    // revised between 2001 and 2008 moved by up to about 2 %.
    EXPECT_NEAR(row.quadrupole, r.quadrupole, 0.025 * std::fabs(r.quadrupole) + 0.01);
    // I h gamma, against moments partly older than the IUPAC ratios (235U: -0.35 against
    // -0.38): a tenth still catches a wrong spin, sign or unit.
    if (r.moment != "-") {
      const double moment = std::stod(r.moment);
      EXPECT_NEAR(rNucMagneticMoment(row.symbol) / kNuclearMagneton, moment,
                  0.1 * std::fabs(moment));
    }
  }
}

// Rows whose ratios were once off the IUPAC table by 2e-4 to 4e-3 (a slip in a digit, a value of
// another isotope or of an older measurement) hold that table's values. The cases give gamma in
// 10^7 rad s^-1 T^-1 as Harris et al. 2001 (Table 1) print it; the nuclide table holds gamma times
// 10 / 2 pi (MHz/T) rounded to eight digits, within 5e-8 relative. Their g-factors and moments are
// checked in nuclides_test.cpp against gen_nuclides.py.
TEST(NuclideReference, RatiosOfTheIupacTable) {
  const struct {
    const char* symbol;
    double gamma;  // 10^7 rad s^-1 T^-1
  } cases[] = {
      {"19F", 25.18148},   {"41K", 0.68606808}, {"95Mo", -1.751},  {"99Tc", 6.046},
      {"101Ru", -1.377},   {"135Ba", 2.67550},  {"151Eu", 6.6510}, {"153Eu", 2.9369},
      {"155Gd", -0.82132}, {"161Dy", -0.9201},  {"175Lu", 3.0552}, {"176Lu", 2.1684},
      {"179Hf", -0.6821},  {"207Pb", 5.58046},  {"97Mo", -1.788},  {"99Ru", -1.229},
      {"143Nd", -1.457},   {"177Hf", 1.086},
  };
  constexpr double kPi = 3.14159265358979323846;
  const NuclideRecord* rows = FindNuclide("1H");
  ASSERT_NE(rows, nullptr);
  for (const auto& c : cases) {
    const double gamma_mhz = c.gamma * 10 / (2 * kPi);
    // Every row of the symbol: 179Hf stands twice, with two quadrupole moments.
    int found = 0;
    for (u32 i = 0; i < uListedNuclidesCount(); ++i) {
      if (std::string(rows[i].symbol) != c.symbol) continue;
      ++found;
      EXPECT_NEAR(rows[i].gamma, gamma_mhz, 5e-8 * std::fabs(gamma_mhz))
          << c.symbol << ", id " << rows[i].id;
    }
    EXPECT_EQ(found, std::string(c.symbol) == "179Hf" ? 2 : 1) << c.symbol;
  }
}

// 1H and 3He carry the shielded ratios an NMR experiment sees, gamma'p / 2 pi and gamma'h / 2 pi
// (CODATA 2018: 42.576 384 74(46) and -32.434 099 42(38) MHz/T; the table holds those of
// CODATA 2006, 42.576 3881 and -32.4341, within 1e-7), not the IUPAC ratios of the bare nuclei
// (42.577 48 and -32.436 03), 2.6e-5 and 6e-5 away.
TEST(NuclideReference, ProtonAndHelionKeepTheirShieldedRatios) {
  const struct {
    const char* symbol;
    double shielded;
  } cases[] = {{"1H", 42.57638474}, {"3He", -32.43409942}};
  for (const auto& c : cases) {
    const NuclideRecord* row = FindNuclide(c.symbol);
    ASSERT_NE(row, nullptr) << c.symbol;
    EXPECT_NEAR(row->gamma, c.shielded, 1e-7 * std::fabs(c.shielded)) << c.symbol;
  }
}

}  // namespace math_physics_nuclide_reference_test
