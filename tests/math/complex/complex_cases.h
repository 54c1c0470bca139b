// Helpers of the complex tests: exact comparison of complex values (bit for bit, so that signed
// zeros count; any NaN matches a NaN) and the reference tables of tests/fixtures/complex/.
#ifndef QUOR_TESTS_COMPLEX_COMPLEX_CASES_H
#define QUOR_TESTS_COMPLEX_COMPLEX_CASES_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quor/value_types.h"
#include "support/reference_table.h"

namespace quor_test {

// The same bits, or both not a number whatever their sign and payload. (SameBits of
// math/special/exact_cases.h compares every bit.)
inline bool SamePartBits(double a, double b) {
  if (std::isnan(b)) return std::isnan(a);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline ::testing::AssertionResult Same(Complex got, Complex want) {
  if (SamePartBits(got.re, want.re) && SamePartBits(got.im, want.im)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.re << ", " << got.im << "), not (" << want.re << ", " << want.im << ")";
}

// |got - want| <= tolerance |want|, the error measured on the modulus.
::testing::AssertionResult Near(Complex got, Complex want, double tolerance);

// One case of a complex reference table: the function's name, its arguments (complex
// arguments as two numbers, re then im), the exact value rounded to doubles and the condition
// kappa = sum |x_i df/dx_i| / |f| over the arguments that vary continuously. (The base's real
// value holds the imaginary part; exact holds both.)
struct ComplexRow : ReferenceRow {
  Complex exact;
};

// The rows of tests/fixtures/complex/<name>: "function arguments... re im kappa".
std::vector<ComplexRow> ReadComplexTable(const std::string& name);

// max(1e-13, 4 eps kappa).
double ComplexTolerance(double condition);

using ComplexEvaluate = std::function<Complex(const std::vector<double>&)>;

// The complex argument at a[at], a[at + 1] of a table row.
inline Complex Z(const std::vector<double>& a, size_t at = 0) { return {a[at], a[at + 1]}; }

// The evaluation of a row for a function of one complex value (a cc function writing into it).
template <class F>
ComplexEvaluate Unary(F f) {
  return [f](const std::vector<double>& a) {
    Complex z = Z(a);
    return f(z);
  };
}

// Every row of the table agrees with its function of the map (by name) within its tolerance,
// and every function of the map has a row.
void ExpectEveryComplexRowHolds(const std::string& table,
                                const std::map<std::string, ComplexEvaluate>& functions);

}  // namespace quor_test

#endif
