// Reference values of the special functions: the tables that the generators under
// tests/fixtures/special/ write with mpmath (see reftable.py there for the format), and the
// relative tolerances the tests hold the library to.
#ifndef QUOR_TEST_REFERENCE_TABLE_H
#define QUOR_TEST_REFERENCE_TABLE_H

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quor_test {

struct ReferenceRow {
  std::string function;
  std::vector<double> arguments;
  double value = 0;      // the exact value rounded to a double; NaN where it is undefined
  double condition = 0;  // kappa = sum |x_i df/dx_i| / |f|; infinite at a zero of f
  int line = 0;          // in the table, for messages
};

// The rows of tests/fixtures/<area>/<name>, the area being "special" unless named ("arrays",
// "probability" ...); a test fails (and the list is empty) when the table cannot be read or a
// line is malformed.
std::vector<ReferenceRow> ReadReferenceTable(const std::string& name);
std::vector<ReferenceRow> ReadReferenceTable(const std::string& area, const std::string& name);

// The tolerance of a function whose result is within a few roundings of the exact value of its
// (rounded) arguments: max(1e-14, 4 eps kappa), relative.
double ConditionedTolerance(double condition);

// got against the row's value: NaN for NaN, equal infinities, an exact zero for a zero, else the
// relative difference within tolerance.
::testing::AssertionResult AgreesWithReference(double got, const ReferenceRow& row,
                                               double tolerance);

// The spacing of the doubles at v (the smallest subnormal below the normal range).
double UlpOf(double v);

// got within `ulps` units in the last place of the row's reference (which lies within half an
// ulp of the exact value): a tolerance class independent of the condition, for references exact
// at the double arguments. Undefined values, infinities and zeros are matched exactly.
::testing::AssertionResult AgreesWithinUlps(double got, const ReferenceRow& row, double ulps);

// For an oscillating function whose rows end with the local amplitude A (and whose condition is
// relative to A): got within tolerance * A of the reference, so a zero of the function keeps
// the tolerance of its neighbourhood.
::testing::AssertionResult AgreesWithinAmplitude(double got, const ReferenceRow& row,
                                                 double tolerance);

// The rows of `function` whose first arguments are `leading`, for tests that a case stands in
// the table.
std::vector<const ReferenceRow*> RowsOf(const std::vector<ReferenceRow>& rows,
                                        const std::string& function,
                                        const std::vector<double>& leading);

// The row as text for a failure message: "function(arg, ...) at line n".
std::string Describe(const ReferenceRow& row);

// Checks each row with holds(row, entry), entry being what `functions` (a map keyed by function
// name) holds for the row's function: a row of a function the map lacks fails, and so does a
// function of the map that has no row, so a table and its test cannot drift apart unseen.
// Row is ReferenceRow or a type derived from it.
template <class Row, class Map, class Holds>
void ExpectEveryRowHolds(const std::vector<Row>& rows, const Map& functions, Holds holds) {
  EXPECT_FALSE(rows.empty());
  std::set<std::string> seen;
  for (const Row& row : rows) {
    const auto entry = functions.find(row.function);
    if (entry == functions.end()) {
      ADD_FAILURE() << "no function " << Describe(row);
      continue;
    }
    seen.insert(row.function);
    EXPECT_TRUE(holds(row, entry->second));
  }
  for (const auto& entry : functions) EXPECT_EQ(seen.count(entry.first), 1u) << entry.first;
}

}  // namespace quor_test

#endif
