// The normal-equations kernel of the separable searches: the non-negative least squares of
// small column sets against scipy.optimize.nnls (tests/fixtures/fits/non_negative_normal.txt,
// from gen_non_negative_normal.py beside it), with the entry and pivot floors both searches use,
// and Levenberg and Marquardt's damped step against its closed form.
#include "evaluation/fitting/normal_equations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/vector_table.h"

namespace evaluation_fitting_normal_equations_test {

// The entry and pivot floors of the profile fits' search and of the multi-exponential rate
// search (whose entry is the root of its floor times the values' squares).
struct Floors {
  real entry, floor;
};
constexpr Floors kFloors[] = {{1e-12, 1e-13}, {1e-5, 1e-10}};

TEST(NormalEquations, NonNegativeSolvesReachScipysSquaresAndCoefficients) {
  const std::vector<quor_test::VectorCase> table =
      quor_test::ReadVectorTable("fits/non_negative_normal.txt");
  ASSERT_FALSE(table.empty());
  for (const Floors& floors : kFloors) {
    for (const quor_test::VectorCase& c : table) {
      SCOPED_TRACE(testing::Message() << c.name << ", pivot floor " << floors.floor);
      const u64 n = static_cast<u64>(c.Field("rows")[0]);
      const u64 k = static_cast<u64>(c.Field("cols")[0]);
      const std::vector<double>& a = c.Field("a");  // column-major
      const std::vector<double>& b = c.Field("b");
      const std::vector<double>& x = c.Field("x");
      ASSERT_EQ(a.size(), n * k);
      real bb = 0;
      for (u64 i = 0; i < n; ++i) bb += b[i] * b[i];
      std::vector<real> gram(k * k), t(k), coefficients(k), factor(k * k), solved(k);
      for (u64 j = 0; j < k; ++j) {
        for (u64 i = 0; i < n; ++i) t[j] += a[j * n + i] * b[i];
        for (u64 q = 0; q < k; ++q)
          for (u64 i = 0; i < n; ++i) gram[j * k + q] += a[j * n + i] * a[q * n + i];
      }
      std::vector<u64> set(k);
      std::vector<unsigned char> marks(k);
      const quor::NonNegativeScratch work{factor.data(), solved.data(), set.data(), marks.data()};
      if (!quor::SolvePositive(gram.data(), k, t.data(), k, floors.floor, work,
                               coefficients.data()))
        quor::NonNegativeNormal(gram.data(), k, t.data(), k, floors.entry * std::sqrt(bb),
                                floors.floor, work, coefficients.data());
      real squares = 0;
      for (u64 i = 0; i < n; ++i) {
        real r = -b[i];
        for (u64 j = 0; j < k; ++j) r += a[j * n + i] * coefficients[j];
        squares += r * r;
      }
      for (u64 j = 0; j < k; ++j) EXPECT_GE(coefficients[j], 0.0) << "coefficient " << j;
      // Columns within the pivot floor of the others count as one (the nearly repeated one may
      // stand for the one it repeats): the squares are those of scipy's answer to that
      // resolution.
      const real best = c.Field("squares")[0];
      EXPECT_LE(squares, best * (1 + 1e-9) + floors.floor * bb);
      EXPECT_GE(squares, best * (1 - 1e-9) - 1e-24 * bb);
      // Independent columns have one answer: the normal equations square their condition.
      const real condition = c.Field("condition")[0];
      if (!(condition < 1e4)) continue;
      const real largest = std::max(1.0, *std::max_element(x.begin(), x.end()));
      for (u64 j = 0; j < k; ++j)
        EXPECT_NEAR(coefficients[j], x[j], 1e-13 * condition * condition * largest)
            << "coefficient " << j;
    }
  }
}

// (A + damping max(diag A, least)) s = g in closed form for a 2 x 2 system: s = M^-1 g with
// M^-1 = [m11 -m01; -m01 m00] / det. A singular matrix is refused at its pivot unless the
// damping raises it.
TEST(NormalEquations, DampedStepsSolveTheRaisedSystem) {
  struct Case {
    real a00, a01, a11, g0, g1, damping, least;
    bool solvable;
  };
  const Case cases[] = {
      {4, 1, 3, 1, 2, 0, 0, true},     // the Gauss-Newton step itself
      {4, 1, 3, 1, 2, 0.5, 0, true},   // each diagonal raised by half of itself
      {1e-6, 0, 2, 1, 1, 1, 1, true},  // a small diagonal raised by the least entry
      {1, 1, 1, 1, 1, 0, 0, false},    // singular, undamped
      {1, 1, 1, 1, 1, 1, 0, true},     // the same, damped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "a " << c.a00 << " " << c.a01 << " " << c.a11 << ", damping " << c.damping);
    const real a[4] = {c.a00, c.a01, c.a01, c.a11}, g[2] = {c.g0, c.g1};
    real raised[4], step[2];
    const bool solved = quor::DampedStep(a, g, 2, c.damping, c.least, 1e-12, raised, step);
    ASSERT_EQ(solved, c.solvable);
    if (!solved) continue;
    const real m00 = c.a00 + c.damping * std::fmax(c.a00, c.least);
    const real m11 = c.a11 + c.damping * std::fmax(c.a11, c.least);
    const real det = m00 * m11 - c.a01 * c.a01;
    EXPECT_NEAR(step[0], (m11 * c.g0 - c.a01 * c.g1) / det, 1e-12 * std::fabs(step[0]) + 1e-15);
    EXPECT_NEAR(step[1], (m00 * c.g1 - c.a01 * c.g0) / det, 1e-12 * std::fabs(step[1]) + 1e-15);
  }
}

}  // namespace evaluation_fitting_normal_equations_test
