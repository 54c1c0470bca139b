// The elliptic family against the high-precision values of tests/fixtures/special/elliptic.txt
// (gen_elliptic.py, mpmath at 50 digits and more for large arguments), and what the family fixes
// exactly: values at the ends of the domains, closed forms, symmetries of the Jacobi functions,
// statuses, and the diagnostic lines of the iterative functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../exact_cases.h"
#include "quor/reals.h"
#include "quor/special_elliptic.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_integrals_elliptic_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// This is 2^-52, about 2.2e-16, the gap between 1 and the next double. Tolerances are written as
// small multiples of it.
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kPi = 3.14159265358979323846;
// Halving a double is exact, so this is the double nearest pi/2, about 6e-17 below the true value.
// The tests pass it as the upper end of the incomplete integrals.
constexpr double kHalfPi = kPi / 2;

// The principal value of R_J (p < 0) comes from R_J of a positive fourth argument, R_C and R_F
// of the arguments, b R_J + 3 (R_C - R_F), which cancel by the ratio of the logarithm of the
// spread of the arguments to the value: a few hundred units in the last place where the
// arguments span 600 orders of magnitude. The accuracy decided for the family, 1e-12, holds.
constexpr double kEllipticAccuracy = 1e-12;

// The family's accuracy is a floor, and a row's condition widens the tolerance once 4 eps times it
// passes 1e-12, that is from a condition of about 1126.
double CarlsonRjTolerance(double condition) {
  return std::max(kEllipticAccuracy, 4 * kEps * condition);
}

using Args = std::vector<double>;
using Evaluate = std::function<double(const Args&)>;

// The parameter list of f selects the overload, so the table of functions can write Of(name)
// whatever the number of arguments. Arguments are taken by position with no length check, so a row
// must carry at least as many numbers as f takes.
Evaluate Of(real (*f)(real)) {
  return [f](const Args& a) { return f(a[0]); };
}

Evaluate Of(real (*f)(real, real)) {
  return [f](const Args& a) { return f(a[0], a[1]); };
}

// Three arguments occur in two shapes here, (n, phi, k) for rIncompleteEllipticP and three
// interchangeable ones for rCarlsonIntegralRf. The row must list them in the order of the call.
Evaluate Of(real (*f)(real, real, real)) {
  return [f](const Args& a) { return f(a[0], a[1], a[2]); };
}

// This overload serves rCarlsonIntegralRj, whose last argument is the distinguished one and may be
// negative.
Evaluate Of(real (*f)(real, real, real, real)) {
  return [f](const Args& a) { return f(a[0], a[1], a[2], a[3]); };
}

// What a table row needs besides its own data: how to call the function, and how to turn the row's
// condition into the tolerance handed to AgreesWithReference.
struct Function {
  Evaluate evaluate;
  double (*tolerance)(double condition);
};

// Maps the name in a row's function column to its entry. The reference test also walks this map to
// find functions that have no row, so adding an entry here means adding rows to the table too.
const std::map<std::string, Function>& Functions() {
  // Built on the first call and returned by reference afterwards, so an iterator from one call can
  // be compared with end() from another.
  static const std::map<std::string, Function> functions = {
      {"rEllipticK", {Of(rEllipticK), ConditionedTolerance}},
      {"rEllipticE", {Of(rEllipticE), ConditionedTolerance}},
      {"rEllipticKm", {Of(rEllipticKm), ConditionedTolerance}},
      {"rEllipticEm", {Of(rEllipticEm), ConditionedTolerance}},
      {"rEllipticP", {Of(rEllipticP), ConditionedTolerance}},
      {"rEllipticPm", {Of(rEllipticPm), ConditionedTolerance}},
      {"rEllipticNomeQ", {Of(rEllipticNomeQ), ConditionedTolerance}},
      {"rEllipticNomeQ1", {Of(rEllipticNomeQ1), ConditionedTolerance}},
      {"rIncompleteEllipticF", {Of(rIncompleteEllipticF), ConditionedTolerance}},
      {"rIncompleteEllipticE", {Of(rIncompleteEllipticE), ConditionedTolerance}},
      {"rIncompleteEllipticFm", {Of(rIncompleteEllipticFm), ConditionedTolerance}},
      {"rIncompleteEllipticP", {Of(rIncompleteEllipticP), ConditionedTolerance}},
      {"rCarlsonIntegralRc", {Of(rCarlsonIntegralRc), ConditionedTolerance}},
      {"rCarlsonIntegralRf", {Of(rCarlsonIntegralRf), ConditionedTolerance}},
      {"rCarlsonIntegralRj", {Of(rCarlsonIntegralRj), CarlsonRjTolerance}},
      {"rSn", {Of(rSn), ConditionedTolerance}},
      {"rCn", {Of(rCn), ConditionedTolerance}},
      {"rDn", {Of(rDn), ConditionedTolerance}},
      {"rCd", {Of(rCd), ConditionedTolerance}},
      {"rCs", {Of(rCs), ConditionedTolerance}},
      {"rDc", {Of(rDc), ConditionedTolerance}},
      {"rDs", {Of(rDs), ConditionedTolerance}},
      {"rSc", {Of(rSc), ConditionedTolerance}},
      {"rSd", {Of(rSd), ConditionedTolerance}},
      {"rNc", {Of(rNc), ConditionedTolerance}},
      {"rNd", {Of(rNd), ConditionedTolerance}},
      {"rNs", {Of(rNs), ConditionedTolerance}},
      {"rSnInv", {Of(rSnInv), ConditionedTolerance}},
      {"rCnInv", {Of(rCnInv), ConditionedTolerance}},
      {"rDnInv", {Of(rDnInv), ConditionedTolerance}},
  };
  return functions;
}

using Results = std::vector<::testing::AssertionResult>;

// The iterative functions write a line to the console on every call. Checks run with the
// console captured, where the test's own messages would go as well, so their results are
// gathered and reported once it is released.
template <class Body>
void CheckQuietly(Body body) {
  // The results live outside the capture and outlast it. GoogleTest allows one stdout capture at a
  // time, so a body must not call ConsoleTextOf or CheckQuietly itself.
  Results results;
  ::testing::internal::CaptureStdout();
  // The body appends to the results instead of using EXPECT macros, whose messages would land in
  // the captured text that is dropped on the next line.
  body(results);
  ::testing::internal::GetCapturedStdout();
  // The loop does not stop at the first failure, so one run reports each failed comparison of the
  // body.
  for (const auto& result : results) EXPECT_TRUE(result);
}

// ExpectExact's comparison, as a result.
::testing::AssertionResult Exact(const ExactCase& c) {
  // NaN is unequal even to itself, so a wanted NaN is met by any NaN, whatever its bits. Other
  // values go to SameBits, with no tolerance.
  if (std::isnan(c.want) ? std::isnan(c.got) : SameBits(c.got, c.want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << c.what << " = " << c.got << ", not " << c.want;
}

// The counterpart of ExpectExact for use inside CheckQuietly: it stores the outcomes, where
// ExpectExact would report them while the console is still captured.
void AddExact(Results& results, const std::vector<ExactCase>& cases) {
  for (const ExactCase& c : cases) results.push_back(Exact(c));
}

// A double to 17 significant digits.
std::string Digits(double x) {
  // Seventeen significant digits are enough to tell any two doubles apart, so a failure message
  // shows a difference even in the last bit.
  std::ostringstream text;
  text.precision(17);
  text << x;
  return text.str();
}

// Relative agreement of two computed values, for identities and known values.
::testing::AssertionResult Near(const std::string& what, double got, double want,
                                double tolerance) {
  // The equality test comes first because two equal infinities have a NaN difference, which would
  // fail the second test. With a wanted 0 the allowance is 0 as well, so just a zero of either
  // sign passes, as the check of rEllipticP(3, 0) needs. A computed NaN fails both tests.
  if (got == want || std::fabs(got - want) <= tolerance * std::fabs(want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " = " << Digits(got) << ", not " << Digits(want);
}

// "name(a, b)" with the arguments to 17 digits.
std::string Call(const char* name, double a, double b) {
  // Used for messages alone. Some callers pass a phrase as the name, such as "sn(K + t) at m, t",
  // and then the two numbers are the loop values rather than the arguments of the call.
  return std::string(name) + "(" + Digits(a) + ", " + Digits(b) + ")";
}

// Checks the table and the map against each other in both directions: a row that names an unknown
// function fails, and so does a mapped function that no row names. An empty table therefore cannot
// pass.
TEST(EllipticReference, EveryCaseWithinItsTolerance) {
  std::set<std::string> seen;
  // Read before the capture starts, so that a message printed while reading would still reach the
  // console.
  const std::vector<ReferenceRow> rows = ReadReferenceTable("elliptic.txt");
  CheckQuietly([&](Results& results) {
    for (const ReferenceRow& row : rows) {
      const auto function = Functions().find(row.function);
      if (function == Functions().end()) {
        // An unknown name is recorded as a failure and skipped, so the remaining rows are still
        // evaluated.
        results.push_back(::testing::AssertionFailure() << "no function " << row.function);
        continue;
      }
      seen.insert(row.function);
      const double got = function->second.evaluate(row.arguments);
      // The tolerance is worked out per row from its condition, so an ill-conditioned argument
      // loosens its own row and not the others.
      results.push_back(AgreesWithReference(got, row, function->second.tolerance(row.condition)));
    }
  });
  // This runs after the console is released, so a plain EXPECT can be used. A set holds a name at
  // most once, so the count is 0 for a function without rows and 1 however many it has.
  for (const auto& entry : Functions()) EXPECT_EQ(seen.count(entry.first), 1u) << entry.first;
}

// K and E start at pi/2, and at 1 K has its pole while E falls to 1. Finite arguments outside [0,
// 1] must give NaN, but infinities are returned unchanged, so +inf comes from rEllipticK(1) as a
// pole and from rEllipticK(+inf) as the argument itself.
TEST(EllipticEdges, CompleteIntegralsAtTheEnds) {
  ExpectExact({
      {"rEllipticK(0)", rEllipticK(0.0), kHalfPi},
      {"rEllipticE(0)", rEllipticE(0.0), kHalfPi},
      {"rEllipticK(1)", rEllipticK(1.0), kInf},
      {"rEllipticE(1)", rEllipticE(1.0), 1.0},
      {"rEllipticKm(1)", rEllipticKm(1.0), kInf},
      {"rEllipticEm(1)", rEllipticEm(1.0), 1.0},
      {"rEllipticK(-0.1)", rEllipticK(-0.1), kNaN},
      {"rEllipticK(1.1)", rEllipticK(1.1), kNaN},
      {"rEllipticE(-0.1)", rEllipticE(-0.1), kNaN},
      {"rEllipticE(1.1)", rEllipticE(1.1), kNaN},
      {"rEllipticKm(-0.5)", rEllipticKm(-0.5), kNaN},
      {"rEllipticKm(1.5)", rEllipticKm(1.5), kNaN},
      {"rEllipticEm(-0.5)", rEllipticEm(-0.5), kNaN},
      {"rEllipticEm(1.5)", rEllipticEm(1.5), kNaN},
      // An undefined argument (NaN or an infinity) is handed back as it is.
      {"rEllipticK(NaN)", rEllipticK(kNaN), kNaN},
      {"rEllipticK(+inf)", rEllipticK(kInf), kInf},
      {"rEllipticE(-inf)", rEllipticE(-kInf), -kInf},
      {"rEllipticKm(+inf)", rEllipticKm(kInf), kInf},
      {"rEllipticEm(NaN)", rEllipticEm(kNaN), kNaN},
      {"rEllipticPm(0.5, -inf)", rEllipticPm(0.5, -kInf), -kInf},
      {"rEllipticP(0.5, NaN)", rEllipticP(0.5, kNaN), kNaN},
  });
}

// rEllipticP takes the modulus k, of either sign up to 1 in size, and rEllipticPm the parameter m
// = k^2. That is why k = -1 is a legal end of the domain here while m = -0.5 gives NaN.
TEST(EllipticEdges, ThirdKindCompleteAtItsSingularities) {
  CheckQuietly([](Results& results) {
    // Near k = 1 and for n < 1, Pi grows like K / (1 - n). For n = 2 the principal value subtracts
    // Pi(1/2), which grows like 2K, so K - 2K heads for -inf, the value wanted in the rows with n
    // = 2.
    AddExact(results, {
                          // The integral diverges at n = 1, and at k = 1 for n < 1; for n > 1 the
                          // principal value K - Pi(k^2/n) falls without bound as k reaches 1.
                          {"rEllipticP(1, 0.5)", rEllipticP(1.0, 0.5), kInf},
                          {"rEllipticP(1, 0)", rEllipticP(1.0, 0.0), kInf},
                          {"rEllipticP(0.5, 1)", rEllipticP(0.5, 1.0), kInf},
                          {"rEllipticP(-3, 1)", rEllipticP(-3.0, 1.0), kInf},
                          {"rEllipticP(2, 1)", rEllipticP(2.0, 1.0), -kInf},
                          {"rEllipticP(2, -1)", rEllipticP(2.0, -1.0), -kInf},
                          {"rEllipticPm(1, 0.25)", rEllipticPm(1.0, 0.25), kInf},
                          // The integrand vanishes as |n| grows.
                          {"rEllipticP(-inf, 0.5)", rEllipticP(-kInf, 0.5), 0.0},
                          {"rEllipticP(+inf, 0.5)", rEllipticP(kInf, 0.5), 0.0},
                          {"rEllipticP(NaN, 0.5)", rEllipticP(kNaN, 0.5), kNaN},
                          {"rEllipticP(0.5, 1.5)", rEllipticP(0.5, 1.5), kNaN},
                          {"rEllipticP(0.5, -1.5)", rEllipticP(0.5, -1.5), kNaN},
                          {"rEllipticPm(0.5, 1.5)", rEllipticPm(0.5, 1.5), kNaN},
                          {"rEllipticPm(0.5, -0.5)", rEllipticPm(0.5, -0.5), kNaN},
                      });
    // The principal value at k = 0 beyond n = 1 (a zero of either sign).
    results.push_back(Near("rEllipticP(3, 0)", rEllipticP(3.0, 0.0), 0.0, 0.0));
  });
}

// With n = 0 the factor 1 / (1 - n sin^2) of the integrand is 1, so the third kind must agree with
// the first. This ties together functions that the table checks one by one.
TEST(EllipticEdges, ThirdKindOfCharacteristicZeroIsTheFirstKind) {
  CheckQuietly([](Results& results) {
    for (double k : {0.0, 1e-8, 0.3, 0.9, 0.999999, -0.6}) {
      // rEllipticK gives NaN for a negative modulus, while rEllipticP accepts one. The integral
      // depends on k^2 alone, so the comparison for k = -0.6 uses K(0.6).
      const double K = rEllipticK(std::fabs(k));
      results.push_back(Near(Call("rEllipticP", 0.0, k), rEllipticP(0.0, k), K, 1e-14));
      results.push_back(Near(Call("rIncompleteEllipticP(0, pi/2, k) at k", kHalfPi, k),
                             rIncompleteEllipticP(0.0, kHalfPi, std::fabs(k)), K, 1e-14));
    }
    for (double phi : {0.1, 0.7, 1.3}) {
      // The argument orders differ: rIncompleteEllipticP takes (n, phi, k), rIncompleteEllipticF
      // takes (k, phi). Swapping two of them still compiles, since all are reals.
      results.push_back(Near(Call("rIncompleteEllipticP(0, phi, 0.8) at phi, k", phi, 0.8),
                             rIncompleteEllipticP(0.0, phi, 0.8), rIncompleteEllipticF(0.8, phi),
                             1e-14));
    }
    // At k = 0 the integral is pi / (2 sqrt(1 - n)) for n < 1.
    results.push_back(Near("rEllipticP(0.75, 0)", rEllipticP(0.75, 0.0), kPi, 1e-15));
    // The formula gives pi / (2 sqrt(4)) = pi/4 here, and pi / (2 sqrt(0.25)) = pi for n = 0.75
    // above.
    results.push_back(Near("rEllipticP(-3, 0)", rEllipticP(-3.0, 0.0), kPi / 4, 1e-15));
  });
}

// The two nomes mirror each other: q runs from 0 to 1 as m does, and q1 from 1 down to 0.
// Out-of-range numbers give NaN and an infinity comes back as it is, as with the complete
// integrals of the first and second kind.
TEST(EllipticEdges, Nome) {
  ExpectExact({
      {"rEllipticNomeQ(0)", rEllipticNomeQ(0.0), 0.0},
      {"rEllipticNomeQ(1)", rEllipticNomeQ(1.0), 1.0},
      {"rEllipticNomeQ1(1)", rEllipticNomeQ1(1.0), 0.0},
      {"rEllipticNomeQ1(0)", rEllipticNomeQ1(0.0), 1.0},
      {"rEllipticNomeQ(-0.1)", rEllipticNomeQ(-0.1), kNaN},
      {"rEllipticNomeQ(1.1)", rEllipticNomeQ(1.1), kNaN},
      {"rEllipticNomeQ1(-0.1)", rEllipticNomeQ1(-0.1), kNaN},
      {"rEllipticNomeQ1(1.1)", rEllipticNomeQ1(1.1), kNaN},
      {"rEllipticNomeQ(NaN)", rEllipticNomeQ(kNaN), kNaN},
      {"rEllipticNomeQ1(-inf)", rEllipticNomeQ1(-kInf), -kInf},
  });
  // q(1/2) = e^-pi, where K(m) = K(1 - m).
  EXPECT_TRUE(Near("rEllipticNomeQ(0.5)", rEllipticNomeQ(0.5), 0.043213918263772249774, 4 * kEps));
  // q1(m) = q(1 - m), at parameters whose complement is a double.
  for (double m : {0x1p-40, 0.0625, 0.25, 0.5, 0.75, 0.9, 1 - 1e-9}) {
    // The right side computes 1 - m in doubles, so m must be chosen to make that exact. With m =
    // 1e-20 the difference would round to 1, and q1(m) would be compared with q(1) = 1.
    EXPECT_TRUE(
        Near(Call("rEllipticNomeQ1", m, 1 - m), rEllipticNomeQ1(m), rEllipticNomeQ(1 - m), 1e-14));
  }
}

// Both functions take (k, phi). The accepted range of phi is one-sided: 2 lies above pi/2 and
// gives NaN, whereas values below -pi/2 are legal and are checked through the periods further
// down.
TEST(EllipticEdges, IncompleteIntegralsOfTheFirstAndSecondKind) {
  CheckQuietly([](Results& results) {
    for (double phi : {0.0, 1e-300, 0.5, -1.2, kHalfPi, -kHalfPi}) {
      // At k = 0 both integrands are 1, so the result must be phi itself, with no rounding, even
      // at 1e-300 and at either end of the first half period.
      AddExact(results, {
                            {"rIncompleteEllipticF(0, phi)", rIncompleteEllipticF(0.0, phi), phi},
                            {"rIncompleteEllipticE(0, phi)", rIncompleteEllipticE(0.0, phi), phi},
                        });
    }
    // Unlike the complete integrals, these functions answer an undefined argument with NaN and do
    // not hand it back: phi = -inf gives NaN.
    AddExact(results,
             {
                 {"rIncompleteEllipticF(0.5, 2)", rIncompleteEllipticF(0.5, 2.0), kNaN},
                 {"rIncompleteEllipticE(0.5, 2)", rIncompleteEllipticE(0.5, 2.0), kNaN},
                 {"rIncompleteEllipticF(-0.1, 1)", rIncompleteEllipticF(-0.1, 1.0), kNaN},
                 {"rIncompleteEllipticF(1.1, 1)", rIncompleteEllipticF(1.1, 1.0), kNaN},
                 {"rIncompleteEllipticF(NaN, 1)", rIncompleteEllipticF(kNaN, 1.0), kNaN},
                 {"rIncompleteEllipticF(0.5, NaN)", rIncompleteEllipticF(0.5, kNaN), kNaN},
                 {"rIncompleteEllipticE(0.5, -inf)", rIncompleteEllipticE(0.5, -kInf), kNaN},
                 // At k = 1 the first kind has the pole of K(1) beyond -pi/2.
                 {"rIncompleteEllipticF(1, -2)", rIncompleteEllipticF(1.0, -2.0), -kInf},
             });
    // F(k, pi/2) and E(k, pi/2) are the complete integrals.
    for (double k : {0.1, 0.5, 0.9, 0.999999}) {
      // kHalfPi falls short of pi/2 by about 6e-17. At k = 0.999999 the integrand of F reaches
      // about 707 there, so the shortfall costs some 4e-14 against a value near 8, well inside the
      // tolerance.
      results.push_back(Near(Call("rIncompleteEllipticF", k, kHalfPi),
                             rIncompleteEllipticF(k, kHalfPi), rEllipticK(k), 1e-13));
      results.push_back(Near(Call("rIncompleteEllipticE", k, kHalfPi),
                             rIncompleteEllipticE(k, kHalfPi), rEllipticE(k), 1e-13));
    }
    // Each half period below -pi/2 adds twice the complete integral; at k = 1, E adds 2.
    for (double k : {0.3, 0.8}) {
      // phi - 3 pi is about -9.82, three steps of pi below -0.4. Each step subtracts twice the
      // complete integral, hence the 6 K and 6 E in the wanted values.
      const double phi = -0.4;
      results.push_back(Near(Call("rIncompleteEllipticF", k, phi - 3 * kPi),
                             rIncompleteEllipticF(k, phi - 3 * kPi),
                             rIncompleteEllipticF(k, phi) - 6 * rEllipticK(k), 1e-13));
      results.push_back(Near(Call("rIncompleteEllipticE", k, phi - 3 * kPi),
                             rIncompleteEllipticE(k, phi - 3 * kPi),
                             rIncompleteEllipticE(k, phi) - 6 * rEllipticE(k), 1e-13));
    }
    // At k = 1 the integrand of E is |cos|. From 0 down to -pi/2 it contributes -1, and from there
    // to -2 another -(1 - sin 2), in all -2 + sin 2, about -1.0907; sin(pi - 2) is the same number
    // as sin 2.
    results.push_back(Near("rIncompleteEllipticE(1, -2)", rIncompleteEllipticE(1.0, -2.0),
                           -2.0 + std::sin(kPi - 2.0), 1e-14));
  });
}

TEST(EllipticEdges, IncompleteEllipticsStatuses) {
  // 7 and 8 are markers: the failing calls below receive these two variables, and the test ends by
  // checking that neither was written.
  real F = 7, E = 8;
  std::vector<StatusCode> statuses;
  real F2 = 0, E2 = 0, F1 = 0, E1 = 0;
  CheckQuietly([&](Results&) {
    // Elements of a braced list are evaluated from left to right, so the statuses line up with the
    // expected list: five illegal arguments, then a null pointer for either output. In those last
    // two the other pointer is valid, and its target must stay unwritten as well.
    statuses = {
        rIncompleteElliptics(0.5, 2.0, &F, &E),     rIncompleteElliptics(-0.5, 1.0, &F, &E),
        rIncompleteElliptics(1.5, 1.0, &F, &E),     rIncompleteElliptics(kNaN, 1.0, &F, &E),
        rIncompleteElliptics(0.5, -kInf, &F, &E),   rIncompleteElliptics(0.5, 1.0, nullptr, &E),
        rIncompleteElliptics(0.5, 1.0, &F, nullptr)};
    statuses.push_back(rIncompleteElliptics(0.5, 1.0, &F2, &E2));
    // The single-valued functions are called with the arguments of the successful pair call. The
    // comparison below is exact, so both routes must give the same value, not merely a close one.
    F1 = rIncompleteEllipticF(0.5, 1.0);
    E1 = rIncompleteEllipticE(0.5, 1.0);
  });
  const std::vector<StatusCode> expected = {
      ZQ_ILLEGAL_ARGUMENT, ZQ_ILLEGAL_ARGUMENT, ZQ_ILLEGAL_ARGUMENT, ZQ_ILLEGAL_ARGUMENT,
      ZQ_ILLEGAL_ARGUMENT, ZQ_MISSING_INPUT,    ZQ_MISSING_INPUT,    ZQ_OK};
  EXPECT_EQ(statuses, expected);
  EXPECT_EQ(F, 7.0);
  EXPECT_EQ(E, 8.0);
  EXPECT_EQ(F2, F1);
  EXPECT_EQ(E2, E1);
}

// The arguments are (n, phi, k). Here phi is limited to [0, pi/2]: -0.1 gives NaN, although the
// first and second kinds accept negative angles, and 1.6 lies just above pi/2 = 1.5708.
TEST(EllipticEdges, IncompleteThirdKind) {
  ExpectExact({
      {"rIncompleteEllipticP(0.5, -0.1, 0.5)", rIncompleteEllipticP(0.5, -0.1, 0.5), kNaN},
      {"rIncompleteEllipticP(0.5, 1.6, 0.5)", rIncompleteEllipticP(0.5, 1.6, 0.5), kNaN},
      {"rIncompleteEllipticP(0.5, 1, 1.1)", rIncompleteEllipticP(0.5, 1.0, 1.1), kNaN},
      {"rIncompleteEllipticP(0.5, 1, -0.1)", rIncompleteEllipticP(0.5, 1.0, -0.1), kNaN},
      {"rIncompleteEllipticP(NaN, 1, 0.5)", rIncompleteEllipticP(kNaN, 1.0, 0.5), kNaN},
      {"rIncompleteEllipticP(0.5, NaN, 0.5)", rIncompleteEllipticP(0.5, kNaN, 0.5), kNaN},
      {"rIncompleteEllipticP(0.5, 0, 0.5)", rIncompleteEllipticP(0.5, 0.0, 0.5), 0.0},
      // n sin^2 phi = 1: the integrand has a pole at the upper end.
      {"rIncompleteEllipticP(1, pi/2, 0.5)", rIncompleteEllipticP(1.0, kHalfPi, 0.5), kInf},
  });
}

// With equal arguments x, R_C and R_F are x^(-1/2) and R_J is x^(-3/2), so unit arguments give
// exactly 1. Where the integrals diverge, as for R_C(1, 0) or R_F with two zeros, the wanted
// answer is NaN, not the infinity that the complete integrals give at a pole.
TEST(EllipticEdges, CarlsonIntegrals) {
  ExpectExact({
      {"rCarlsonIntegralRc(1, 1)", rCarlsonIntegralRc(1.0, 1.0), 1.0},
      {"rCarlsonIntegralRf(1, 1, 1)", rCarlsonIntegralRf(1.0, 1.0, 1.0), 1.0},
      {"rCarlsonIntegralRj(1, 1, 1, 1)", rCarlsonIntegralRj(1.0, 1.0, 1.0, 1.0), 1.0},
      {"rCarlsonIntegralRc(1, 0)", rCarlsonIntegralRc(1.0, 0.0), kNaN},
      {"rCarlsonIntegralRc(-1, 1)", rCarlsonIntegralRc(-1.0, 1.0), kNaN},
      {"rCarlsonIntegralRc(+inf, 1)", rCarlsonIntegralRc(kInf, 1.0), kNaN},
      {"rCarlsonIntegralRc(NaN, 1)", rCarlsonIntegralRc(kNaN, 1.0), kNaN},
      {"rCarlsonIntegralRc(1, NaN)", rCarlsonIntegralRc(1.0, kNaN), kNaN},
      {"rCarlsonIntegralRf(0, 0, 1)", rCarlsonIntegralRf(0.0, 0.0, 1.0), kNaN},
      {"rCarlsonIntegralRf(-1, 1, 2)", rCarlsonIntegralRf(-1.0, 1.0, 2.0), kNaN},
      {"rCarlsonIntegralRf(1, 2, +inf)", rCarlsonIntegralRf(1.0, 2.0, kInf), kNaN},
      {"rCarlsonIntegralRf(1, NaN, 2)", rCarlsonIntegralRf(1.0, kNaN, 2.0), kNaN},
      {"rCarlsonIntegralRj(1, 2, 3, 0)", rCarlsonIntegralRj(1.0, 2.0, 3.0, 0.0), kNaN},
      {"rCarlsonIntegralRj(0, 0, 3, 1)", rCarlsonIntegralRj(0.0, 0.0, 3.0, 1.0), kNaN},
      {"rCarlsonIntegralRj(1, 2, 3, NaN)", rCarlsonIntegralRj(1.0, 2.0, 3.0, kNaN), kNaN},
      {"rCarlsonIntegralRj(1, 2, 3, -inf)", rCarlsonIntegralRj(1.0, 2.0, 3.0, -kInf), kNaN},
  });
  EXPECT_TRUE(Near("rCarlsonIntegralRc(0, 1)", rCarlsonIntegralRc(0.0, 1.0), kHalfPi, 4 * kEps));
  // R_F(x, y, y) = R_C(x, y); R_J is symmetric in its first three arguments.
  EXPECT_TRUE(
      Near("R_F(x, y, y)", rCarlsonIntegralRf(0.3, 2.0, 2.0), rCarlsonIntegralRc(0.3, 2.0), 1e-15));
  // The permutation moves the first three arguments and leaves the fourth, 1.5, in place, because
  // the symmetry does not extend to it.
  EXPECT_TRUE(Near("R_J symmetric", rCarlsonIntegralRj(0.5, 2.0, 3.0, 1.5),
                   rCarlsonIntegralRj(3.0, 0.5, 2.0, 1.5), 1e-15));
}

// ---- Jacobi functions ----

struct JacobiTriple {
  double sn, cn, dn;
};

// sn, cn and dn at (u | m); NaNs with a failed result when rSnCnDn answers a status.
JacobiTriple Triple(Results& results, double m, double u) {
  // NaN makes the comparisons that use the triple fail too when the call fails, since rSnCnDn
  // leaves its outputs alone on an error.
  JacobiTriple t{kNaN, kNaN, kNaN};
  const StatusCode status = rSnCnDn(m, u, &t.sn, &t.cn, &t.dn);
  if (status != ZQ_OK)
    results.push_back(::testing::AssertionFailure()
                      << Call("rSnCnDn", m, u) << " answers " << status);
  return t;
}

// The functions accept parameters from -1 to 1. The list has both ends, the circular case 0, the
// hyperbolic case 1, values close to those two, and negative parameters.
const double kParameters[] = {0.0, 1e-10, 0.3, 0.5, 0.9, 0.999999, 1 - 1e-12, 1.0, -0.4, -1.0};

// ns, cs and ds divide by sn, which is 0 at u = 0. The pole has opposite signs on its two sides,
// and the wanted answer there is NaN, for each parameter in the list.
TEST(JacobiEdges, AtZero) {
  CheckQuietly([](Results& results) {
    for (double m : kParameters) {
      AddExact(results, {
                            {"rSn(m, 0)", rSn(m, 0.0), 0.0},
                            {"rCn(m, 0)", rCn(m, 0.0), 1.0},
                            {"rDn(m, 0)", rDn(m, 0.0), 1.0},
                            {"rNs(m, 0)", rNs(m, 0.0), kNaN},
                            {"rCs(m, 0)", rCs(m, 0.0), kNaN},
                            {"rDs(m, 0)", rDs(m, 0.0), kNaN},
                        });
    }
  });
}

// At m = 0 the functions become sin and cos, at m = 1 tanh and sech, which the standard library
// provides as an independent reference.
TEST(JacobiEdges, CircularAndHyperbolicLimits) {
  CheckQuietly([](Results& results) {
    for (double u : {1e-5, 0.4, 1.0, 2.0, 3.0, 10.0, -7.25, 123.0}) {
      // The reduction by the period 2 pi (a double) moves u by up to eps |u|.
      const double reduced = 1e-12 + 4 * kEps * std::fabs(u);
      // The allowance grows with the argument: at u = 123 the second term adds about 1.1e-13 to
      // the fixed 1e-12.
      results.push_back(Near(Call("rSn", 0.0, u), rSn(0.0, u), std::sin(u), reduced));
      results.push_back(Near(Call("rCn", 0.0, u), rCn(0.0, u), std::cos(u), reduced));
      // At m = 1 the quarter period is infinite and there is no period to reduce by, so the
      // tolerances do not depend on u.
      results.push_back(Near(Call("rSn", 1.0, u), rSn(1.0, u), std::tanh(u), 1e-15));
      results.push_back(Near(Call("rCn", 1.0, u), rCn(1.0, u), 1 / std::cosh(u), 1e-14));
      results.push_back(Near(Call("rDn", 1.0, u), rDn(1.0, u), 1 / std::cosh(u), 1e-14));
    }
    // sech underflows past u = 745 without an overflow on the way; the quotients keep their
    // limits there (cd = dc = 1, cosh and sinh overflow), and ns keeps its pole at u = 0.
    AddExact(results, {{"rCn(1, 800)", rCn(1.0, 800.0), 0.0},
                       {"rSn(1, -800)", rSn(1.0, -800.0), -1.0},
                       {"rCd(1, 800)", rCd(1.0, 800.0), 1.0},
                       {"rDc(1, -800)", rDc(1.0, -800.0), 1.0},
                       {"rNc(1, 800)", rNc(1.0, 800.0), kInf},
                       {"rSc(1, -800)", rSc(1.0, -800.0), -kInf},
                       {"rSd(1, 800)", rSd(1.0, 800.0), kInf},
                       {"rNs(1, 0)", rNs(1.0, 0.0), kNaN}});
  });
}

TEST(JacobiEdges, SymmetriesOfThePeriod) {
  CheckQuietly([](Results& results) {
    // rEllipticKm gives NaN for a negative parameter, hence the transformation. For m = -0.6, mu
    // is 0.6 / 1.6 = 0.375 and the quarter period is K(0.375) / sqrt(1.6).
    for (double m : {0.2, 0.5, 0.95, -0.6}) {
      // The quarter period of a negative parameter is K(mu) / sqrt(1 - m), mu = -m / (1 - m).
      const double K = m >= 0 ? rEllipticKm(m) : rEllipticKm(-m / (1 - m)) / std::sqrt(1 - m);
      for (double t : {0.01, 0.3, 0.9}) {
        // The two points lie at equal distances on either side of K. sn and dn are even about K
        // and cn is odd, which fixes the signs in the three comparisons.
        const JacobiTriple below = Triple(results, m, K - t), above = Triple(results, m, K + t);
        results.push_back(Near(Call("sn(K + t) at m, t", m, t), above.sn, below.sn, 1e-12));
        // cn vanishes at K, so a rounding error d in the argument becomes about d / t relative to
        // the value: 1e-16 grows to 1e-14 at t = 0.01. The tolerance has to leave room for that.
        results.push_back(Near(Call("cn(K + t) at m, t", m, t), above.cn, -below.cn, 1e-12));
        results.push_back(Near(Call("dn(K + t) at m, t", m, t), above.dn, below.dn, 1e-12));
        // 4K is a period shared by sn and cn. dn already repeats after 2K, and it is not compared
        // here.
        const JacobiTriple shifted = Triple(results, m, t + 4 * K), plain = Triple(results, m, t);
        results.push_back(Near(Call("sn(t + 4K) at m, t", m, t), shifted.sn, plain.sn, 1e-12));
        results.push_back(Near(Call("cn(t + 4K) at m, t", m, t), shifted.cn, plain.cn, 1e-12));
        // Parity: sn odd, cn and dn even, to the last bit.
        const JacobiTriple negative = Triple(results, m, -(K + t));
        // The argument of the negative triple is the exact negation of the one used for the triple
        // above K, so equality without a tolerance can be demanded.
        AddExact(results, {{"sn(-u)", negative.sn, -above.sn},
                           {"cn(-u)", negative.cn, above.cn},
                           {"dn(-u)", negative.dn, above.dn}});
      }
      // These three points are extremes, where the derivative is 0. The rounding of K then enters
      // just to second order, which is why 1e-15 can hold here and not in the shifted comparisons
      // above.
      results.push_back(Near(Call("rCn(m, 2K) at m, K", m, K), rCn(m, 2 * K), -1.0, 1e-15));
      results.push_back(Near(Call("rSn(m, 3K) at m, K", m, K), rSn(m, 3 * K), -1.0, 1e-15));
      results.push_back(Near(Call("rSn(m, K) at m, K", m, K), rSn(m, K), 1.0, 1e-15));
      // cn(K) is 0 or tiny: its reciprocal is undefined or huge.
      const double nc = rNc(m, K);
      // K is rounded by around 1e-16, so cn(K) has about that size and either sign. Its reciprocal
      // should be far beyond 1e10 in magnitude, or NaN when cn comes out as exactly 0.
      if (!(std::isnan(nc) || std::fabs(nc) > 1e10))
        results.push_back(::testing::AssertionFailure() << Call("rNc", m, K) << " = " << nc);
    }
  });
}

TEST(JacobiEdges, IllegalParameterOrArgument) {
  // The values 1, 2 and 3 are markers, checked at the end to show that a failing call writes none
  // of its outputs, even those whose pointers are valid.
  JacobiTriple t{1, 2, 3};
  std::vector<StatusCode> statuses;
  std::vector<ExactCase> cases;
  CheckQuietly([&](Results&) {
    // The order of the calls matters: four bad parameters, three bad arguments, then three null
    // pointers. The checks below split the statuses by position.
    for (double m : {1.5, -1.5, kNaN, kInf})
      statuses.push_back(rSnCnDn(m, 1.0, &t.sn, &t.cn, &t.dn));
    for (double u : {kNaN, kInf, -kInf}) statuses.push_back(rSnCnDn(0.5, u, &t.sn, &t.cn, &t.dn));
    statuses.push_back(rSnCnDn(0.5, 1.0, nullptr, &t.cn, &t.dn));
    statuses.push_back(rSnCnDn(0.5, 1.0, &t.sn, nullptr, &t.dn));
    statuses.push_back(rSnCnDn(0.5, 1.0, &t.sn, &t.cn, nullptr));
    // The values are computed while the console is captured but judged by ExpectExact after its
    // release, so that a failure message is seen. Where rSnCnDn answers a status, the
    // single-valued functions give NaN.
    cases = {
        {"rSn(1.5, 1)", rSn(1.5, 1.0), kNaN},    {"rCn(-1.5, 1)", rCn(-1.5, 1.0), kNaN},
        {"rDn(0.5, NaN)", rDn(0.5, kNaN), kNaN}, {"rCd(2, 1)", rCd(2.0, 1.0), kNaN},
        {"rNs(0.5, inf)", rNs(0.5, kInf), kNaN},
    };
  });
  // Seven is the four parameters plus the three arguments of the loops above; adding a value to
  // either loop means changing this count and the two splits below.
  const std::vector<StatusCode> expected(7, ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(std::vector<StatusCode>(statuses.begin(), statuses.begin() + 7), expected);
  EXPECT_EQ(std::vector<StatusCode>(statuses.begin() + 7, statuses.end()),
            std::vector<StatusCode>(3, ZQ_MISSING_INPUT));
  EXPECT_EQ(t.sn, 1.0);
  EXPECT_EQ(t.cn, 2.0);
  EXPECT_EQ(t.dn, 3.0);
  ExpectExact(cases);
}

// The inverses take (m, x) and return the smallest u >= 0. x lies in [0, 1] for sn and cn, but in
// [sqrt(1 - m), 1] for dn, so rDnInv(0.5, 0.5) is NaN because dn stays above 0.7071 there.
// Negative parameters give NaN, although the forward functions accept them.
TEST(JacobiEdges, Inverses) {
  CheckQuietly([](Results& results) {
    AddExact(results,
             {
                 {"rSnInv(0.5, 1.2)", rSnInv(0.5, 1.2), kNaN},
                 {"rSnInv(0.5, -0.1)", rSnInv(0.5, -0.1), kNaN},
                 {"rCnInv(0.5, -0.1)", rCnInv(0.5, -0.1), kNaN},
                 {"rCnInv(0.5, 1.1)", rCnInv(0.5, 1.1), kNaN},
                 {"rDnInv(0.5, 0.5)", rDnInv(0.5, 0.5), kNaN},
                 {"rDnInv(0.5, 1.1)", rDnInv(0.5, 1.1), kNaN},
                 {"rSnInv(-0.5, 0.5)", rSnInv(-0.5, 0.5), kNaN},
                 {"rCnInv(1.5, 0.5)", rCnInv(1.5, 0.5), kNaN},
                 {"rDnInv(NaN, 0.9)", rDnInv(kNaN, 0.9), kNaN},
                 {"rSnInv(0.5, NaN)", rSnInv(0.5, kNaN), kNaN},
                 {"rSnInv(0.5, 0)", rSnInv(0.5, 0.0), 0.0},
                 {"rCnInv(0.5, 1)", rCnInv(0.5, 1.0), 0.0},
                 {"rDnInv(0.5, 1)", rDnInv(0.5, 1.0), 0.0},
                 // dn(u | 0) = 1 for every u; the smallest is given.
                 {"rDnInv(0, 1)", rDnInv(0.0, 1.0), 0.0},
                 {"rDnInv(0, 0.9)", rDnInv(0.0, 0.9), kNaN},
                 {"rSnInv(1, 1)", rSnInv(1.0, 1.0), kInf},
                 {"rCnInv(1, 0)", rCnInv(1.0, 0.0), kInf},
                 {"rDnInv(1, 0)", rDnInv(1.0, 0.0), kInf},
                 {"rIncompleteEllipticFm(1, 1)", rIncompleteEllipticFm(1.0, 1.0), kInf},
                 {"rIncompleteEllipticFm(-0.5, 0.5)", rIncompleteEllipticFm(-0.5, 0.5), kNaN},
             });
    // (Near m = 1 the quarter period is too sensitive to m for these comparisons: the table
    // holds those cases.)
    for (double m : {1e-10, 0.3, 0.5, 0.9}) {
      const double K = rEllipticKm(m);
      // On the first quarter period sn rises to 1 and cn falls to 0, both reached at K, so these
      // two inverses must return the quarter period.
      results.push_back(Near(Call("rSnInv", m, 1.0), rSnInv(m, 1.0), K, 1e-14));
      results.push_back(Near(Call("rCnInv", m, 0.0), rCnInv(m, 0.0), K, 1e-14));
      // sn(K/2) = 1 / sqrt(1 + sqrt(1 - m)).
      const double s = 1 / std::sqrt(1 + std::sqrt(1 - m));
      // For m = 0.5, s is 1 / sqrt(1.7071) = 0.7654. This checks a point inside the range against
      // a closed form, without relying on the forward functions.
      results.push_back(Near(Call("rSnInv", m, s), rSnInv(m, s), K / 2, 1e-12));
      // Round trips through the functions.
      for (double x : {0.01, 0.3, 0.6, 0.95}) {
        // A round trip shows that the pair is consistent, not that either function is right; the
        // known values above and the table cover that.
        results.push_back(Near(Call("sn(snInv(x)) at m, x", m, x), rSn(m, rSnInv(m, x)), x, 1e-13));
        results.push_back(Near(Call("cn(cnInv(x)) at m, x", m, x), rCn(m, rCnInv(m, x)), x, 1e-13));
        // Maps x from (0, 1) into the range of dn, which starts at sqrt(1 - m). For m = 0.5 and x
        // = 0.3, d is 0.7071 + 0.2929 * 0.3 = 0.795. Using x itself would give NaN whenever it lay
        // below that start.
        const double d = std::sqrt(1 - m) + (1 - std::sqrt(1 - m)) * x;
        results.push_back(Near(Call("dn(dnInv(d)) at m, d", m, d), rDn(m, rDnInv(m, d)), d, 1e-13));
      }
    }
  });
}

// ---- Diagnostic lines ----

// The console text written while `call` runs.
template <class F>
std::string ConsoleTextOf(F call) {
  ::testing::internal::CaptureStdout();
  // The capture is already running here, so this helper must not be used inside a CheckQuietly
  // body, which holds a capture of its own.
  call();
  return ::testing::internal::GetCapturedStdout();
}

// The label and a step count in decimal, nothing else.
::testing::AssertionResult OneStepLine(const std::string& text, const std::string& label) {
  // substr throws when its start lies past the end. Clamping to the length of the text makes a
  // short or empty text yield no digits, which the next test reports as an ordinary failure.
  const std::string digits = text.substr(std::min(text.size(), label.size()));
  // At least one digit is required after the label, and nothing may follow the digits. A second
  // diagnostic line would bring in a newline and fail, which is how the one-line rule is enforced.
  if (text.compare(0, label.size(), label) != 0 || digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return ::testing::AssertionFailure() << "console text \"" << text << "\"";
  return ::testing::AssertionSuccess();
}

// Fixes the console output as part of the functions' behaviour: which calls write a line, its
// exact wording, and which calls stay silent. A function that reaches its result through another
// one must still leave a single line.
TEST(EllipticDiagnostics, EveryIterativeCallWritesOneLine) {
  // The labels are compared character by character, including the leading newline and the two
  // spaces that end the second one. No newline follows the count.
  const std::string steps = "\n Iterative steps= ", terms = "\n terms =  ";
  real a, b, c;
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"rIncompleteElliptics", [&] { rIncompleteElliptics(0.5, 1.0, &a, &b); }},
      {"rIncompleteEllipticF", [] { rIncompleteEllipticF(0.5, 1.0); }},
      {"rIncompleteEllipticE at k = 1", [] { rIncompleteEllipticE(1.0, 1.0); }},
      {"rIncompleteEllipticFm", [] { rIncompleteEllipticFm(0.5, 0.5); }},
      {"rSnCnDn", [&] { rSnCnDn(0.5, 1.0, &a, &b, &c); }},
      {"rSnCnDn at a negative parameter", [&] { rSnCnDn(-0.5, 1.0, &a, &b, &c); }},
      {"rSn", [] { rSn(0.5, -3.0); }},
      {"rNs", [] { rNs(0.9, 100.0); }},
      {"rSnInv", [] { rSnInv(0.5, 0.5); }},
      {"rCnInv", [] { rCnInv(0.5, 0.5); }},
      {"rDnInv", [] { rDnInv(0.5, 0.9); }},
  };
  // Here the form of the line is checked and the number left open, so a change in the iteration
  // count does not fail these calls.
  for (const auto& call : calls)
    EXPECT_TRUE(OneStepLine(ConsoleTextOf(call.second), steps)) << call.first;
  // The complete integrals of the third kind use the other label, whether called with the modulus
  // or the parameter.
  EXPECT_TRUE(OneStepLine(ConsoleTextOf([] { rEllipticP(0.5, 0.9); }), terms));
  EXPECT_TRUE(OneStepLine(ConsoleTextOf([] { rEllipticPm(-2.0, 0.5); }), terms));
  // Closed forms and series count no steps.
  EXPECT_EQ(ConsoleTextOf([] { rEllipticP(1.0, 0.5); }), terms + "0");
  // A call without iteration still writes its line, with a count of 0, and does not leave it out.
  // The four cases are k = 1, m = 1, a very small u and x = 0.
  EXPECT_EQ(ConsoleTextOf([] { rIncompleteEllipticF(1.0, 0.5); }), steps + "0");
  EXPECT_EQ(ConsoleTextOf([] { rSn(1.0, 2.0); }), steps + "0");
  EXPECT_EQ(ConsoleTextOf([] { rCn(0.5, 1e-5); }), steps + "0");
  EXPECT_EQ(ConsoleTextOf([] { rSnInv(0.5, 0.0); }), steps + "0");
  // The value at u = 1 of the parameter 1/2 lies 47 halvings into the quarter period.
  EXPECT_EQ(ConsoleTextOf([] { rSn(0.5, 1.0); }), steps + "47");
  // Failures write nothing, and neither do the functions without an iteration.
  const std::vector<std::function<void()>> silent = {
      [&] { rSnCnDn(1.5, 1.0, &a, &b, &c); },
      [] { rSnInv(0.5, 2.0); },
      [] { rIncompleteEllipticF(0.5, 2.0); },
      [] { rEllipticK(0.5); },
      [] { rEllipticNomeQ(0.3); },
      [] { rCarlsonIntegralRj(1.0, 2.0, 3.0, -1.0); }};
  // The first three calls have illegal arguments and the last three legal ones. Comparing with the
  // empty string also rules out a label written before the arguments are checked.
  for (const auto& call : silent) EXPECT_EQ(ConsoleTextOf(call), "");
}

}  // namespace math_special_integrals_elliptic_test
}  // namespace quor_test
