// Root solvers: the bracketing solvers on equations whose roots tests/fixtures/special/
// solvers.txt holds (gen_solvers.py, mpmath at 50 digits), their answers at the edges of a
// bracket, on NaN and on functions that would keep a careless loop running; the quadratic
// equation against the same table (closed form checked with polyroots) and its exact edges.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "quor/reals.h"
#include "quor/special_solvers.h"
#include "quor/status.h"
#include "support/reference_table.h"

namespace quor_test {
namespace math_special_elementary_solvers_test {

using Equation = std::function<double(double x, double p)>;

const std::map<std::string, Equation>& Equations() {
  static const std::map<std::string, Equation> equations = {
      {"eq.cos_minus_x", [](double x, double) { return std::cos(x) - x; }},
      {"eq.x_exp_x_minus_1", [](double x, double) { return x * std::exp(x) - 1; }},
      {"eq.wallis_cubic", [](double x, double) { return x * x * x - 2 * x - 5; }},
      {"eq.tan_minus_x", [](double x, double) { return std::tan(x) - x; }},
      {"eq.exp_neg_minus_x", [](double x, double) { return std::exp(-x) - x; }},
      {"eq.cube_minus_p", [](double x, double p) { return x * x * x - p; }},
      {"eq.log_minus_p", [](double x, double p) { return std::log(x) - p; }},
      {"eq.sin", [](double x, double) { return std::sin(x); }},
  };
  return equations;
}

// The callbacks are plain functions: the equation, its parameter and a call count live here.
// Past kRunaway calls a callback answers NaN, so a solver that failed to stop ends (and fails
// its test) instead of hanging.
constexpr long kRunaway = 100000;
struct Probe {
  std::function<double(double)> f;
  long calls = 0;
};
Probe probe;

double Probed(double x) {
  if (++probe.calls > kRunaway) return std::numeric_limits<double>::quiet_NaN();
  return probe.f(x);
}

double ProbedWithReal(double x, double p) {
  EXPECT_EQ(p, 0.125) << "the real parameter arrives unchanged";
  return Probed(x);
}

const std::uint64_t kPassedValue = 0xC0FFEE0123456789ull;
double ProbedWithValue(double x, std::uint64_t p) {
  EXPECT_EQ(p, kPassedValue) << "the pointer-sized parameter arrives unchanged";
  return Probed(x);
}

// The four solvers, each over the probe.
struct Solver {
  const char* name;
  std::function<double(double a, double b, double* fRoot, double tol)> solve;
};

const std::vector<Solver>& Solvers() {
  static const std::vector<Solver> solvers = {
      {"rSolveBinDiv", [](double a, double b, double* r,
                          double tol) { return rSolveBinDiv(a, b, Probed, r, tol); }},
      {"rSolveBinDivRp",
       [](double a, double b, double* r, double tol) {
         return rSolveBinDivRp(a, b, ProbedWithValue, kPassedValue, r, tol);
       }},
      {"rSolveNewton", [](double a, double b, double* r,
                          double tol) { return rSolveNewton(a, b, Probed, r, tol); }},
      {"rSolveNewtonRp",
       [](double a, double b, double* r, double tol) {
         return rSolveNewtonRp(a, b, ProbedWithReal, 0.125, r, tol);
       }},
  };
  return solvers;
}

double Solve(const Solver& solver, std::function<double(double)> f, double a, double b,
             double* fRoot, double tol) {
  probe.f = std::move(f);
  probe.calls = 0;
  return solver.solve(a, b, fRoot, tol);
}

// The distance from x to the next double away from zero.
double Spacing(double x) {
  const double m = std::fabs(x);
  return std::nextafter(m, std::numeric_limits<double>::infinity()) - m;
}

bool Negative(double v) { return v < 0; }

TEST(BracketingSolvers, FindTheReferenceRootsWithinTheirTolerance) {
  for (const ReferenceRow& row : ReadReferenceTable("solvers.txt")) {
    if (row.function.rfind("eq.", 0) != 0) continue;
    const auto equation = Equations().find(row.function);
    ASSERT_NE(equation, Equations().end()) << row.function;
    const double a = row.arguments[0], b = row.arguments[1], p = row.arguments[2];
    const auto f = [&equation, p](double x) { return equation->second(x, p); };
    for (const Solver& solver : Solvers()) {
      // tol 0 is 5 eps absolute; a negative tol can never be met, so the bracket closes to
      // neighbouring doubles.
      for (double tol : {0.0, -1.0, 1e-9}) {
        double fRoot = 0;
        const double got = Solve(solver, f, a, b, &fRoot, tol);
        const double width = tol > 0 ? tol : tol == 0 ? ___5EpsReal : 0;
        double allowed = width + 2 * Spacing(row.value);
        if (row.value != 0) allowed += ConditionedTolerance(row.condition) * std::fabs(row.value);
        EXPECT_LE(std::fabs(got - row.value), allowed)
            << solver.name << " tol " << tol << ": " << Describe(row) << " gives " << got;
        // The answer is the end on the side of f(a), with f there in fRoot.
        EXPECT_EQ(fRoot, f(got)) << solver.name << " " << Describe(row);
        if (fRoot != 0) {
          EXPECT_EQ(Negative(fRoot), Negative(f(a))) << solver.name;
        }
        EXPECT_LT(probe.calls, 3000) << solver.name << " " << Describe(row);
      }
    }
  }
}

TEST(BracketingSolvers, BisectionReturnsTheLowerSideEndOfTheFinalBracket) {
  double fRoot = 0;
  const double got = Solve(
      Solvers()[0], [](double x) { return x * x - 2; }, 0, 2, &fRoot, 1e-12);
  EXPECT_LE(got, std::sqrt(2.0));
  EXPECT_LE(std::sqrt(2.0) - got, 1e-12);
  EXPECT_LT(fRoot, 0);
  EXPECT_GT(fRoot, -3e-12);
  EXPECT_EQ(fRoot, got * got - 2);
  // Two end values, then halvings of the width 2 until it is at most 1e-12: 41 of them.
  EXPECT_EQ(probe.calls, 2 + 41);
}

// A function, a bracket and the root the solvers must find in it.
struct BracketCase {
  const char* what;
  std::function<double(double)> f;
  double a, b, root;
};

TEST(BracketingSolvers, FalsePositionClosesInFromBothEnds) {
  // Convex and concave functions hold one end fixed under plain false position; the
  // bisection steps move it, so the root comes out to the last bits in a few dozen calls
  // (bisection alone takes about 55).
  const BracketCase cases[] = {
      {"x^10 - 1", [](double x) { return std::pow(x, 10) - 1; }, 0, 1.5, 1},
      {"1 - x^10", [](double x) { return 1 - std::pow(x, 10); }, 1.5, 0, 1},
      {"exp(x) - 1e4", [](double x) { return std::exp(x) - 1e4; }, 0, 20, std::log(1e4)},
      {"cos x - x", [](double x) { return std::cos(x) - x; }, 0, 1, 0.73908513321516064},
  };
  for (const Solver& solver : {Solvers()[2], Solvers()[3]}) {
    for (const BracketCase& c : cases) {
      double fRoot = 0;
      const double got = Solve(solver, c.f, c.a, c.b, &fRoot, -1);
      EXPECT_LE(std::fabs(got - c.root), 4 * Spacing(c.root)) << solver.name << " " << c.what;
      EXPECT_LE(probe.calls, 45) << solver.name << " " << c.what;
    }
  }
}

TEST(BracketingSolvers, RootsAtAnEndOfTheBracketAreReturned) {
  const BracketCase cases[] = {
      {"f(a) = 0, f(b) < 0", [](double x) { return -x; }, 0, 1, 0},
      {"f(a) = 0, f(b) > 0", [](double x) { return x; }, 0, 1, 0},
      {"f(b) = 0, f(a) < 0", [](double x) { return x - 1; }, 0, 1, 1},
      {"f(b) = 0, f(a) > 0", [](double x) { return 1 - x; }, 0, 1, 1},
      {"f = 0 everywhere", [](double) { return 0.0; }, -3, 5, -3},
  };
  for (const Solver& solver : Solvers()) {
    for (const BracketCase& c : cases) {
      double fRoot = ___NAN;
      EXPECT_EQ(Solve(solver, c.f, c.a, c.b, &fRoot, 0), c.root) << solver.name << " " << c.what;
      EXPECT_EQ(fRoot, 0.0) << solver.name << " " << c.what;
      EXPECT_EQ(probe.calls, 2) << solver.name << " " << c.what;
    }
    // An exact zero met inside the bracket ends the search there.
    double fRoot = ___NAN;
    EXPECT_EQ(Solve(
                  solver, [](double x) { return x - 0.25; }, -1, 1, &fRoot, -1),
              0.25)
        << solver.name;
    EXPECT_EQ(fRoot, 0.0);
  }
}

TEST(BracketingSolvers, NoSignChangeAndNaNAreFailures) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double a, b;
    u32 status;  // carried by the NaN result
    long calls;  // the solver stops right after this many calls
  };
  const Case cases[] = {
      {"both ends positive", [](double x) { return x * x + 1; }, -1, 1, ZQ_OK, 2},
      {"both ends negative", [](double x) { return -std::exp(x); }, -1, 1, ZQ_OK, 2},
      {"NaN at a", [nan](double x) { return x < 0 ? nan : x - 0.5; }, -1, 1, ZQ_TOO_MANY_ITERATIONS,
       2},
      {"NaN at b", [nan](double x) { return x > 0 ? nan : x + 0.5; }, -1, 1, ZQ_TOO_MANY_ITERATIONS,
       2},
      {"NaN at both ends", [nan](double) { return nan; }, -1, 1, ZQ_TOO_MANY_ITERATIONS, 2},
      {"NaN at the first inner point", [nan](double x) { return std::fabs(x) < 0.9 ? nan : x; }, -1,
       1, ZQ_TOO_MANY_ITERATIONS, 3},
      {"sqrt(x) - 1 from -1", [](double x) { return std::sqrt(x) - 1; }, -1, 4,
       ZQ_TOO_MANY_ITERATIONS, 2},
  };
  for (const Solver& solver : Solvers()) {
    for (const Case& c : cases) {
      double fRoot = 1;
      const double got = Solve(solver, c.f, c.a, c.b, &fRoot, 0);
      EXPECT_TRUE(std::isnan(got)) << solver.name << " " << c.what;
      EXPECT_EQ(rGetERR(got), c.status) << solver.name << " " << c.what;
      EXPECT_TRUE(std::isnan(fRoot)) << solver.name << " " << c.what;
      EXPECT_EQ(probe.calls, c.calls) << solver.name << " " << c.what;
    }
  }
  // A null fRoot is allowed in every outcome.
  for (const Solver& solver : Solvers()) {
    EXPECT_TRUE(std::isnan(Solve(
        solver, [](double) { return 1.0; }, 0, 1, nullptr, 0)));
    EXPECT_NEAR(Solve(
                    solver, [](double x) { return x - 0.5; }, 0, 1, nullptr, 1e-10),
                0.5, 1e-10);
  }
}

TEST(BracketingSolvers, EveryLoopEnds) {
  // Tolerances that the bracket can never meet, brackets as wide as the doubles, flat and
  // erratic functions: each call ends, within the cap, near the sign change where there is one.
  std::uint64_t state = 12345;
  // Signs at random inside the bracket [-1, 1], with a sign change between its ends.
  const auto erratic = [&state](double x) {
    if (x == -1 || x == 1) return x;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 63) ? 1.0 : -1.0;
  };
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double a, b, tol, root, near;  // near < 0: any point of the bracket will do
  };
  const double max = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"negative tol", [](double x) { return x - 3; }, 0, 10, -1, 3, 0},
      {"NaN tol", [](double x) { return x - 3; }, 0, 10, ___NAN, 3, 1e-14},
      {"root near 1e21, default tol", [](double x) { return x - 1e21; }, 0, 1e22, 0, 1e21, 3e5},
      {"the whole range of doubles", [](double x) { return x - 1e300; }, -max, max, 0, 1e300,
       1e285},
      {"a step with a tiny upper plateau", [](double x) { return x < 1 ? -1.0 : 1e-300; }, 0, 7, 0,
       1, 2e-15},
      {"a step with a tiny lower plateau", [](double x) { return x < 1 ? -1e-300 : 1.0; }, 0, 7, 0,
       1, 2e-15},
      {"a triple root", [](double x) { return (x - 1) * (x - 1) * (x - 1); }, 0, 3, 0, 1, 2e-15},
      {"erratic signs", erratic, -1, 1, -1, 0, -1},
  };
  for (const Solver& solver : Solvers()) {
    for (const Case& c : cases) {
      double fRoot = 0;
      const double got = Solve(solver, c.f, c.a, c.b, &fRoot, c.tol);
      EXPECT_LT(probe.calls, 20000) << solver.name << " " << c.what;
      EXPECT_FALSE(std::isnan(got)) << solver.name << " " << c.what;
      if (c.near >= 0)
        EXPECT_LE(std::fabs(got - c.root), c.near) << solver.name << " " << c.what;
      else
        EXPECT_TRUE(got >= c.a && got <= c.b) << solver.name << " " << c.what;
    }
  }
}

// One equation's roots, as rows smaller, larger and imag of the table give them: a real pair
// (imag 0) or re -+ i im.
struct RootPair {
  std::complex<double> first, second;
};

RootPair Pair(double smaller, double larger, double imag) {
  return {{smaller, -imag}, {larger, imag}};
}

// Each computed root within max(1e-14, 4 eps kappa) |z| of the true root z, kappa the
// condition of that root. Near a double root a rounding can turn a close real pair into a
// complex pair or back; the distance in the complex plane judges both alike.
TEST(Quadratic, AgreesWithTheReferenceRoots) {
  std::vector<ReferenceRow> rows;
  for (const ReferenceRow& row : ReadReferenceTable("solvers.txt"))
    if (row.function.rfind("quadratic.", 0) == 0) rows.push_back(row);
  ASSERT_EQ(rows.size() % 3, 0u);
  for (size_t i = 0; i < rows.size(); i += 3) {
    const ReferenceRow &smaller = rows[i], &larger = rows[i + 1], &imag = rows[i + 2];
    ASSERT_EQ(smaller.function, "quadratic.smaller") << Describe(smaller);
    ASSERT_EQ(larger.function, "quadratic.larger") << Describe(larger);
    ASSERT_EQ(imag.function, "quadratic.imag") << Describe(imag);
    const std::vector<double>& abc = smaller.arguments;
    double root1 = ___NAN, im = ___NAN;
    const double result = rSolveQuadratic(abc[0], abc[1], abc[2], &root1, &im);
    const RootPair want = Pair(smaller.value, larger.value, imag.value);
    const RootPair got = Pair(result, root1, im);
    const std::pair<const ReferenceRow*, std::complex<double>> checks[] = {
        {&smaller, got.first - want.first}, {&larger, got.second - want.second}};
    for (const auto& [row, error] : checks) {
      const double size = std::abs(row == &smaller ? want.first : want.second);
      const double allowed = size == 0 ? 0 : ConditionedTolerance(row->condition) * size;
      EXPECT_LE(std::abs(error), allowed)
          << Describe(*row) << ": " << result << ", " << root1 << ", i " << im;
    }
    if (imag.value == 0 && std::abs(smaller.value - larger.value) > 1e-6 * std::abs(larger.value)) {
      EXPECT_EQ(im, 0.0) << "well separated real roots: " << Describe(imag);
    }
  }
}

TEST(Quadratic, ExactEdges) {
  const double nan = ___NAN;
  struct Case {
    double a, b, c;
    double result, root1, imag;
    int ulps;  // 0: exact
  };
  const Case cases[] = {
      {1, -3, 2, 1, 2, 0, 0},
      {1, 3, 2, -2, -1, 0, 0},
      {2, -6, 4, 1, 2, 0, 0},
      {-1, 3, -2, 1, 2, 0, 0},
      {1, 0, 1, 0, 0, 1, 0},
      {1, 2, 5, -1, -1, 2, 0},
      {0, 2, 4, -2, -2, 0, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {1, -2, 1, 1, 1, 0, 0},  // a double root
      {1, 0, 0, 0, 0, 0, 0},   // the double root at 0: no 0/0
      {-7, 0, 0, 0, 0, 0, 0},
      {4, 8, 0, -2, 0, 0, 0},  // one root at 0
      {4, -8, 0, 0, 2, 0, 0},
      {1, -1e8, 1, 1e-8, 1e8, 0, 2},  // no cancellation in the small root
      {1e-300, -2e-300, -3e-300, -1, 3, 0, 1},
      {1e300, 1e300, -2e300, -2, 1, 0, 1},
  };
  for (const Case& c : cases) {
    double root1 = nan, imag = nan;
    const double result = rSolveQuadratic(c.a, c.b, c.c, &root1, &imag);
    const double tolerance = c.ulps * std::numeric_limits<double>::epsilon();
    EXPECT_NEAR(result, c.result, tolerance * std::fabs(c.result))
        << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(root1, c.root1, tolerance * std::fabs(c.root1)) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(imag, c.imag) << c.a << " " << c.b << " " << c.c;
  }
  double root1 = 0, imag = 1;
  EXPECT_TRUE(std::isnan(rSolveQuadratic(0, 0, 1, &root1, &imag)));
  EXPECT_TRUE(std::isnan(root1));
  EXPECT_EQ(imag, 0.0);
  EXPECT_TRUE(std::isnan(rSolveQuadratic(nan, 1, 1, &root1, &imag)));
  EXPECT_TRUE(std::isnan(root1));
}

TEST(Quadratic, CoefficientsWhoseRatiosOverflow) {
  // b/a beyond the doubles: the larger root overflows, the smaller one is still -c/b.
  double root1 = 0, imag = 1;
  EXPECT_EQ(rSolveQuadratic(1e-310, 1, 1, &root1, &imag), -___PlsINF);
  EXPECT_NEAR(root1, -1, 1e-15);
  EXPECT_EQ(imag, 0.0);
  // x^2 + 2h x + c with h^2 far beyond the doubles: roots -2h and -c/(2h).
  EXPECT_NEAR(rSolveQuadratic(1, 1e200, 1e100, &root1, &imag), -1e200, 1e185);
  EXPECT_NEAR(root1 / -1e-100, 1, 1e-15);
  // A complex pair with a huge imaginary part: re = -1, im = 1e200.
  EXPECT_NEAR(rSolveQuadratic(1e-300, 2e-300, 1e100, &root1, &imag), -1, 1e-15);
  EXPECT_NEAR(imag / 1e200, 1, 1e-15);
}

}  // namespace math_special_elementary_solvers_test
}  // namespace quor_test
