// The special functions where they used to lose digits, against the mpmath values of
// tests/fixtures/special/edge_accuracy.txt (gen_edge_accuracy.py, 50 to 60 digits): the
// complete elliptic integrals, the nome and the incomplete integral of the third kind next to
// their singular ends, gamma and what is built on gamma values at the top of the range of
// doubles, and Bessel Y at orders near an integer.
//
// Each function states its accuracy per region of its arguments, in ulps of the reference (Y in
// eps of the local amplitude, as its other tables): a tolerance class, as in the special-function
// tests of GSL, and not the 4 eps kappa of the family tables, which lets an error grow with the
// condition although the references are exact at the double arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/special_bessel.h"
#include "quor/special_beta.h"
#include "quor/special_elliptic.h"
#include "quor/special_factorials.h"
#include "quor/special_gamma.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_edge_accuracy_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// Tolerance classes: ulps of the reference rounded to a double, which lies within half an ulp of
// the exact value.
constexpr double kUlps1 = 1, kUlps2 = 2, kUlps4 = 4, kUlps8 = 8;
// For Y: eps of the local amplitude.
constexpr double kAmplitude16 = 16, kAmplitude32 = 32, kAmplitude512 = 512;

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

// A region of the first two arguments (the second unbounded for functions of one) and the
// error allowed there.
struct Region {
  double first_lo, first_hi;
  double second_lo, second_hi;
  double tolerance;
};

Region Anywhere(double tolerance) { return {-kInf, kInf, -kInf, kInf, tolerance}; }
Region FirstIn(double lo, double hi, double tolerance) { return {lo, hi, -kInf, kInf, tolerance}; }

struct Function {
  Evaluate evaluate;
  std::vector<Region> regions;
  bool against_amplitude = false;  // Y: rows hold x, the order and the amplitude
};

Evaluate Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}
Evaluate Of(real (*f)(real, real)) {
  return [f](const Args& a) { return f(a[0], a[1]); };
}
Evaluate Of(real (*f)(i64)) {
  return [f](const Args& a) { return f(static_cast<i64>(a[0])); };
}
Evaluate RealAndCount(real (*f)(real, i64)) {
  return [f](const Args& a) { return f(a[0], static_cast<i64>(a[1])); };
}
Evaluate RealAndWord(real (*f)(real, u64)) {
  return [f](const Args& a) { return f(a[0], static_cast<u64>(a[1])); };
}

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      // The complete integrals over the whole parameter range, 1 - 1e-15 and the largest double
      // below 1 included.
      {"rEllipticKm", {Of(rEllipticKm), {FirstIn(0, 1, kUlps4)}}},
      {"rEllipticK", {Of(rEllipticK), {FirstIn(0, 1, kUlps4)}}},
      {"rEllipticEm", {Of(rEllipticEm), {FirstIn(0, 1, kUlps4)}}},
      {"rEllipticE", {Of(rEllipticE), {FirstIn(0, 1, kUlps4)}}},
      {"rEllipticP", {[](const Args& a) { return rEllipticP(a[0], a[1]); }, {Anywhere(kUlps8)}}},
      {"rEllipticPm", {[](const Args& a) { return rEllipticPm(a[0], a[1]); }, {Anywhere(kUlps8)}}},
      // The nome below e^-pi comes from its series, the larger one from the smaller through
      // ln q ln q' = pi^2, whose exponent (up to pi in size) carries the rounding of both.
      {"rEllipticNomeQ", {Of(rEllipticNomeQ), {FirstIn(0, 0.5, kUlps4), FirstIn(0.5, 1, kUlps8)}}},
      {"rEllipticNomeQ1",
       {Of(rEllipticNomeQ1), {FirstIn(0.5, 1, kUlps4), FirstIn(0, 0.5, kUlps8)}}},
      {"rIncompleteEllipticF",
       {[](const Args& a) { return rIncompleteEllipticF(a[0], a[1]); }, {Anywhere(kUlps8)}}},
      {"rIncompleteEllipticE",
       {[](const Args& a) { return rIncompleteEllipticE(a[0], a[1]); }, {Anywhere(kUlps8)}}},
      {"rIncompleteEllipticP",
       {[](const Args& a) { return rIncompleteEllipticP(a[0], a[1], a[2]); }, {Anywhere(kUlps8)}}},
      // Gamma and 1/Gamma from the smallest arguments through the top of the range, where they
      // pass into the subnormal numbers.
      {"rGamma", {Of(rGamma), {Anywhere(kUlps4)}}},
      {"r1DivGamma", {Of(r1DivGamma), {Anywhere(kUlps4)}}},
      {"rGammaLn", {Of(rGammaLn), {Anywhere(kUlps8)}}},
      {"rFactorial", {Of(rFactorial), {Anywhere(kUlps1)}}},
      {"rFactorialLn", {Of(rFactorialLn), {Anywhere(kUlps1)}}},
      {"rDoubleFactorial", {Of(rDoubleFactorial), {Anywhere(kUlps4)}}},
      {"rMulByFact", {RealAndWord(rMulByFact), {Anywhere(kUlps4)}}},
      {"rDivByFact", {RealAndWord(rDivByFact), {Anywhere(kUlps4)}}},
      {"rBinomial", {RealAndCount(rBinomial), {Anywhere(kUlps4)}}},
      // The logarithms where the values are within reach of the scaled forms.
      {"rBinomialLn", {RealAndCount(rBinomialLn), {Anywhere(kUlps4)}}},
      {"rPochhammerLn", {RealAndCount(rPochhammerLn), {Anywhere(kUlps2)}}},
      {"riBinomial",
       {[](const Args& a) { return riBinomial(static_cast<i64>(a[0]), static_cast<i64>(a[1])); },
        {Anywhere(kUlps4)}}},
      {"riCatalanNumber", {Of(riCatalanNumber), {Anywhere(kUlps8)}}},
      {"rPochhammer", {RealAndCount(rPochhammer), {Anywhere(kUlps1)}}},
      {"rBeta", {Of(rBeta), {Anywhere(kUlps4)}}},
      // Y below x = 14 at orders that are not integers; negative orders from x = 6 on add the
      // rounding of J_a to cos(pi a) Y_a + sin(pi a) J_a (some 500 eps of the amplitude about
      // x = 12), and integer orders below x = 6 that of the series of Y_0 and Y_1.
      {"rBesselYnuDefinitive",
       {Of(rBesselYnuDefinitive),
        {{0, 14, 0, kInf, kAmplitude16}, {0, 6, -kInf, 0, kAmplitude16}},
        true}},
      {"rBesselYnu",
       {Of(rBesselYnu),
        {{0, 14, 0, kInf, kAmplitude16},
         {0, 6, -kInf, 0, kAmplitude16},
         {6, 14, -kInf, 0, kAmplitude512}},
        true}},
      {"rBesselYnuCloseIntegers",
       {Of(rBesselYnuCloseIntegers), {{0, 14, -kInf, kInf, kAmplitude32}}, true}},
  };
  return functions;
}

// The spacing of the doubles at v (the smallest subnormal below the normal range).
double UlpOf(double v) {
  const int exponent = std::max(std::ilogb(v), std::numeric_limits<double>::min_exponent - 1);
  return std::ldexp(1.0, exponent - (std::numeric_limits<double>::digits - 1));
}

const Region* RegionOf(const Function& f, const ReferenceRow& row) {
  const double first = row.arguments[0];
  const double second = row.arguments.size() > 1 ? row.arguments[1] : 0.0;
  for (const Region& r : f.regions) {
    if (first >= r.first_lo && first <= r.first_hi && second >= r.second_lo &&
        second <= r.second_hi)
      return &r;
  }
  return nullptr;
}

::testing::AssertionResult Holds(double got, const ReferenceRow& row, const Function& f) {
  const Region* region = RegionOf(f, row);
  if (region == nullptr)
    return ::testing::AssertionFailure() << Describe(row) << " lies in no stated region";
  // Undefined values, infinities and values below half the smallest subnormal are exact.
  if (std::isnan(row.value) || std::isinf(row.value) || row.value == 0)
    return AgreesWithReference(got, row, 0.0);
  const double error = std::fabs(got - row.value);
  double allowed;
  if (f.against_amplitude) {
    if (row.arguments.size() != 3)
      return ::testing::AssertionFailure() << Describe(row) << " lacks its amplitude";
    allowed = region->tolerance * kEps * row.arguments[2];
  } else {
    allowed = region->tolerance * UlpOf(row.value);
  }
  if (error <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Describe(row) << " is " << got << ", not " << row.value << ": off by "
         << error / (f.against_amplitude ? kEps * row.arguments[2] : UlpOf(row.value))
         << (f.against_amplitude ? " eps of the amplitude" : " ulps") << ", allowed "
         << region->tolerance;
}

TEST(EdgeAccuracy, EveryCaseWithinItsStatedAccuracy) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("edge_accuracy.txt");
  // The complete third kind writes its step count to the console on every call: the values are
  // taken with the console captured, and checked once it is released.
  std::map<const ReferenceRow*, double> got;
  ::testing::internal::CaptureStdout();
  for (const ReferenceRow& row : rows) {
    const auto f = Functions().find(row.function);
    if (f != Functions().end()) got[&row] = f->second.evaluate(row.arguments);
  }
  ::testing::internal::GetCapturedStdout();
  ExpectEveryRowHolds(rows, Functions(), [&](const ReferenceRow& row, const Function& f) {
    return Holds(got.at(&row), row, f);
  });
}

// The cases that were reported lost, each in the table.
TEST(EdgeAccuracy, ReportedCasesAreInTheTable) {
  const std::vector<ReferenceRow> rows = ReadReferenceTable("edge_accuracy.txt");
  const std::vector<std::pair<std::string, Args>> cases = {
      {"rEllipticKm", {1 - 1e-12}},
      {"rEllipticKm", {1 - 1e-6}},
      {"rEllipticKm", {1 - 1e-15}},
      {"r1DivGamma", {171}},
      {"rFactorial", {100}},
      {"rGamma", {-150.01}},
      {"rBinomial", {1000, 500}},
      {"rBesselYnuCloseIntegers", {7, 2}},
      {"rEllipticE", {0.9999996976926755}},
      {"rEllipticPm", {0.99, 1 - 1e-15}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(RowsOf(rows, c.first, c.second).empty()) << c.first << " " << c.second[0];
}

}  // namespace math_special_edge_accuracy_test
}  // namespace quor_test
