/*
 * Checks the self-diffusion coefficient of water against a stored reference table and at the
 * limits of its temperature range, then the element table through its two lookups. Both lookups
 * must lead to the same record, which is tested by comparing pointers, and must return null for
 * anything the table does not list.
 */
#include "quor/elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/reference_table.h"

namespace math_physics_elements_test {

using quor_test::AgreesWithReference;
using quor_test::ConditionedTolerance;
using quor_test::ReadReferenceTable;
using quor_test::ReferenceRow;

TEST(WaterDiffusion, AgreesWithItsFormulaOverTheLiquidRange) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("physics", "water_diffusion.txt");
  // Without this check an empty table would skip the loop and the test would pass having compared
  // nothing.
  ASSERT_FALSE(rows.empty());
  for (const ReferenceRow& row : rows) {
    ASSERT_EQ(row.function, "SelfDifCoefWater");
    EXPECT_TRUE(AgreesWithReference(SelfDifCoefWater(row.arguments[0]), row,
                                    ConditionedTolerance(row.condition)));
  }
}

TEST(WaterDiffusion, UndefinedOutsideTheLiquidRange) {
  // The range is 273.15 to 373.15 kelvin; the first two values miss it by 0.01 on either side.
  for (double t : {273.14, 373.16, 0.0, -300.0, 1e9, std::nan(""), HUGE_VAL}) {
    EXPECT_TRUE(std::isnan(SelfDifCoefWater(t))) << t;
  }
  // Both ends belong to the range.
  EXPECT_FALSE(std::isnan(SelfDifCoefWater(273.15)));
  EXPECT_FALSE(std::isnan(SelfDifCoefWater(373.15)));
}

TEST(ElementTable, LookupsBySymbolAndAtomicNumber) {
  const struct {
    const char* symbol;
    unsigned z, a;
  } rows[] = {{"H", 1, 1},    {"D", 1, 2},    {"Li", 3, 6},   {"Be", 4, 9},  {"B", 5, 11},
              {"C", 6, 12},   {"N", 7, 14},   {"O", 8, 16},   {"F", 9, 19},  {"Na", 11, 23},
              {"Mg", 12, 24}, {"Al", 13, 27}, {"Si", 14, 28}, {"P", 15, 31}, {"S", 16, 32},
              {"Cl", 17, 35}, {"Br", 35, 79}, {"I", 53, 127}};
  for (const auto& want : rows) {
    const ElementRecord* got = GetElement(want.symbol);
    ASSERT_NE(got, nullptr) << want.symbol;
    EXPECT_EQ(got->z, want.z) << want.symbol;
    EXPECT_EQ(got->a, want.a) << want.symbol;
    EXPECT_STREQ(got->symbol, want.symbol);
    // Deuterium shares Z = 1 with hydrogen, so looking up its atomic number cannot lead back to
    // its row.
    if (std::string(want.symbol) != "D") {
      EXPECT_EQ(GetElementByAnum(want.z), got) << want.symbol;
    }
  }
  // Z = 1 is hydrogen, never deuterium.
  ASSERT_NE(GetElementByAnum(1), nullptr);
  EXPECT_STREQ(GetElementByAnum(1)->symbol, "H");
  // Symbols match whole and case-sensitively, with no blanks trimmed; Fe and He are real elements
  // that have no row.
  for (const char* missing : {"h", "d", "CL", "Fe", "H ", " H", "", "He"})
    EXPECT_EQ(GetElement(missing), nullptr) << "'" << missing << "'";
  EXPECT_EQ(GetElement(nullptr), nullptr);
  // A gap in the listed atomic numbers gives null, not a neighbouring element.
  for (unsigned z : {0u, 2u, 10u, 18u, 36u, 54u, 1000u})
    EXPECT_EQ(GetElementByAnum(z), nullptr) << z;
}

}  // namespace math_physics_elements_test
