#include "complex_cases.h"

#include <algorithm>
#include <limits>

#include "math/complex/complex_ops.h"

namespace quor_test {

::testing::AssertionResult Near(Complex got, Complex want, double tolerance) {
  if (got == want) return ::testing::AssertionSuccess();  // an exact zero among them
  const double error = std::hypot(got.re - want.re, got.im - want.im);
  const double size = std::hypot(want.re, want.im);
  if (error <= tolerance * size) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.re << ", " << got.im << "), not (" << want.re << ", " << want.im
         << "): relative error " << error / size << ", allowed " << tolerance;
}

std::vector<ComplexRow> ReadComplexTable(const std::string& name) {
  // The shared reader takes the last two numbers of a line as reference and condition; the
  // imaginary part stands in the reference's place and the real part before it.
  std::vector<ComplexRow> rows;
  for (const ReferenceRow& row : ReadReferenceTable("complex", name)) {
    if (row.arguments.empty()) {
      ADD_FAILURE() << Describe(row) << ": a complex case needs two parts";
      return {};
    }
    ComplexRow complex_row;
    static_cast<ReferenceRow&>(complex_row) = row;
    complex_row.arguments.pop_back();
    complex_row.exact = Complex(row.arguments.back(), row.value);
    rows.push_back(complex_row);
  }
  return rows;
}

double ComplexTolerance(double condition) {
  return std::max(1e-13, 4 * std::numeric_limits<double>::epsilon() * condition);
}

void ExpectEveryComplexRowHolds(const std::string& table,
                                const std::map<std::string, ComplexEvaluate>& functions) {
  ExpectEveryRowHolds(
      ReadComplexTable(table), functions,
      [](const ComplexRow& row, const ComplexEvaluate& evaluate) {
        return Near(evaluate(row.arguments), row.exact, ComplexTolerance(row.condition))
               << " at " << Describe(row);
      });
}

}  // namespace quor_test
