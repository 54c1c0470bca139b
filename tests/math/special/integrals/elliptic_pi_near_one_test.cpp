// The complete integral of the third kind Pi(n | m) for characteristics next to 1, on both sides
// (1 -+ 1e-3 ... 1e-15 and the doubles next to 1), at parameters from 0 to the largest double
// below 1 and at several moduli, against the mpmath values of
// tests/fixtures/special/elliptic_pi_near_one.txt (gen_elliptic_pi_near_one.py, 50 digits, each
// checked against a quadrature of the defining integral or a closed form). The sum of the mean's
// series cancelled there, losing up to 1e-10 of Pi below 1 and a factor 1e6 above it next to
// m = 1; Carlson's form, with 1 - n exact, keeps it within 6 ulp of the reference.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quor/special_elliptic.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_integrals_elliptic_pi_near_one_test {

constexpr double kUlps = 6;

using Evaluate = std::function<double(const std::vector<double>&)>;

const std::map<std::string, Evaluate>& Functions() {
  static const std::map<std::string, Evaluate> functions = {
      {"rEllipticPm", [](const std::vector<double>& a) { return rEllipticPm(a[0], a[1]); }},
      {"rEllipticP", [](const std::vector<double>& a) { return rEllipticP(a[0], a[1]); }},
  };
  return functions;
}

TEST(EllipticPiNearOne, EveryCaseWithinSixUlps) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("elliptic_pi_near_one.txt");
  // Each call writes its step count to the console: the values are taken with the console
  // captured and checked once it is released.
  std::map<const ReferenceRow*, double> got;
  ::testing::internal::CaptureStdout();
  for (const ReferenceRow& row : rows) {
    const auto f = Functions().find(row.function);
    if (f != Functions().end()) got[&row] = f->second(row.arguments);
  }
  ::testing::internal::GetCapturedStdout();
  ExpectEveryRowHolds(rows, Functions(), [&](const ReferenceRow& row, const Evaluate&) {
    return AgreesWithinUlps(got.at(&row), row, kUlps);
  });
}

// The reported cases, each in the table: n = 1 - 1e-12 at m = 0 (1.1e-10 off) and n = 1 - 1e-14
// at m = 0.9 (3e-10 off).
TEST(EllipticPiNearOne, ReportedCasesAreInTheTable) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("elliptic_pi_near_one.txt");
  EXPECT_FALSE(RowsOf(rows, "rEllipticPm", {0.999999999999, 0.0}).empty());
  EXPECT_FALSE(RowsOf(rows, "rEllipticPm", {1 - 1e-14, 0.9}).empty());
}

}  // namespace math_special_integrals_elliptic_pi_near_one_test
}  // namespace quor_test
