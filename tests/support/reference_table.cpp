/*
 * Reads tables of reference cases and compares computed values with them by relative error, by
 * ulps or by error against an amplitude. ReadReferenceTable turns each case line into a
 * ReferenceRow, whose arguments and line number Describe later puts into the failure messages.
 * AgreesWithinUlps and AgreesWithinAmplitude pass references that their own measure cannot treat
 * on to AgreesWithReference. Problems in a table are reported as gtest failures, and the caller
 * then gets an empty list.
 */
#include "support/reference_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace quor_test {

namespace {

bool ParseReal(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole field must be consumed: "1.5x" stops at the x and is refused, as is an empty text.
  // strtod also accepts "nan" and "inf", which undefined values and infinite conditions need.
  return end && *end == '\0' && end != text.c_str();
}

}  // namespace

std::vector<ReferenceRow> ReadReferenceTable(const std::string& name) {
  return ReadReferenceTable("special", name);
}

std::vector<ReferenceRow> ReadReferenceTable(const std::string& area, const std::string& name) {
  std::vector<ReferenceRow> rows;
  const std::string path = std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/" + area + "/" + name;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read the reference table " << path;
    return rows;
  }
  std::string line;
  // The count advances on skipped blank and comment lines too, so it matches the line an editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceRow row;
    row.line = number;
    fields >> row.function;
    std::vector<double> numbers;
    for (std::string field; fields >> field;) {
      double value;
      if (!ParseReal(field, &value)) {
        ADD_FAILURE() << path << ":" << number << ": not a number: " << field;
        return {};
      }
      numbers.push_back(value);
    }
    if (numbers.size() < 2) {
      ADD_FAILURE() << path << ":" << number << ": a case needs a reference and a condition";
      return {};
    }
    // Value and condition are taken off the end, so the number of arguments may vary: "f 1 2 0.5
    // 3" gives arguments 1 and 2, value 0.5 and condition 3. Two numbers alone leave a row without
    // arguments.
    row.condition = numbers.back();
    numbers.pop_back();
    row.value = numbers.back();
    numbers.pop_back();
    row.arguments = numbers;
    rows.push_back(row);
  }
  if (rows.empty()) ADD_FAILURE() << "the reference table " << path << " holds no case";
  return rows;
}

double ConditionedTolerance(double condition) {
  constexpr double kFloor = 1e-14;
  // 4 eps is about 8.9e-16, so the floor decides up to a condition of about 11; a condition of 100
  // gives about 8.9e-14.
  return std::max(kFloor, 4 * std::numeric_limits<double>::epsilon() * condition);
}

::testing::AssertionResult AgreesWithReference(double got, const ReferenceRow& row,
                                               double tolerance) {
  const double want = row.value;
  if (std::isnan(want)) {
    if (std::isnan(got)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(row) << " is " << got << ", not undefined";
  }
  // Must come before the finite check, since this is where equal infinities and a zero for a zero
  // pass.
  if (got == want) return ::testing::AssertionSuccess();
  // No useful relative error exists here, so the tolerance, even an infinite one, cannot let a
  // wrong value through.
  if (!std::isfinite(want) || want == 0 || !std::isfinite(got))
    return ::testing::AssertionFailure() << Describe(row) << " is " << got << ", not " << want;
  const double error = std::fabs(got - want) / std::fabs(want);
  if (error <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Describe(row) << " is " << got << ", not " << want << " (relative error " << error
         << ", allowed " << tolerance << ")";
}

double UlpOf(double v) {
  // The exponent is held at -1022 or above, so zero and the subnormals get 2^-1074; for 1.0 the
  // exponent is 0 and the result 2^-52.
  const int exponent = std::max(std::ilogb(v), std::numeric_limits<double>::min_exponent - 1);
  return std::ldexp(1.0, exponent - (std::numeric_limits<double>::digits - 1));
}

::testing::AssertionResult AgreesWithinUlps(double got, const ReferenceRow& row, double ulps) {
  if (std::isnan(row.value) || std::isinf(row.value) || row.value == 0)
    return AgreesWithReference(got, row, 0.0);
  const double error = std::fabs(got - row.value) / UlpOf(row.value);
  if (error <= ulps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(row) << " is " << got << ", not " << row.value
                                       << " (off by " << error << " ulp, allowed " << ulps << ")";
}

::testing::AssertionResult AgreesWithinAmplitude(double got, const ReferenceRow& row,
                                                 double tolerance) {
  // Written as a negated comparison so that a NaN amplitude is refused along with zero and
  // negative ones.
  if (row.arguments.empty() || !(row.arguments.back() > 0))
    return ::testing::AssertionFailure() << Describe(row) << " has no amplitude";
  if (std::isnan(row.value)) return AgreesWithReference(got, row, tolerance);
  const double amplitude = row.arguments.back();
  // With amplitude 2 and tolerance 1e-14, an error up to 2e-14 passes, even where the reference is
  // 0.
  const double allowed = tolerance * amplitude;
  const double error = std::fabs(got - row.value);
  if (error <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(row) << " is " << got << ", not " << row.value
                                       << " (error " << error / amplitude << " of the amplitude "
                                       << amplitude << ", allowed " << tolerance << ")";
}

std::vector<const ReferenceRow*> RowsOf(const std::vector<ReferenceRow>& rows,
                                        const std::string& function,
                                        const std::vector<double>& leading) {
  // The pointers lead into the caller's rows, so that vector must outlive the result and stay
  // unchanged.
  std::vector<const ReferenceRow*> found;
  for (const ReferenceRow& row : rows) {
    // The size check must precede std::equal, which would otherwise read past the end of a shorter
    // argument list. Empty leading arguments match all rows of the function.
    if (row.function != function || row.arguments.size() < leading.size()) continue;
    if (std::equal(leading.begin(), leading.end(), row.arguments.begin())) found.push_back(&row);
  }
  return found;
}

std::string Describe(const ReferenceRow& row) {
  std::ostringstream text;
  // Seventeen significant digits identify a double exactly, so an argument copied from a message
  // reproduces the case.
  text.precision(17);
  text << row.function << "(";
  for (size_t i = 0; i < row.arguments.size(); ++i) text << (i ? ", " : "") << row.arguments[i];
  text << ") at line " << row.line;
  return text.str();
}

}  // namespace quor_test
