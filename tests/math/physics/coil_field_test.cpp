#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/physics.h"
#include "quor/status.h"

namespace math_physics_coil_field_test {

const double kMu0Over4Pi = 9.999999988573333e-8;
const double kTwoPi = 6.283185307179586;

// The corners of a regular N-gon of circumradius r about the origin in the x-y plane.
std::vector<double> Polygon(unsigned n, double r) {
  std::vector<double> points;
  for (unsigned k = 0; k < n; ++k) {
    const double phi = kTwoPi * k / n;
    points.insert(points.end(), {r * std::cos(phi), r * std::sin(phi), 0});
  }
  return points;
}

TEST(CoilField, CentreOfARegularPolygon) {
  const double origin[] = {0, 0, 0};
  for (unsigned n : {3u, 4u, 5u, 7u, 10u, 64u, 1000u, 10000u}) {
    for (double r : {0.01, 1.0, 3.5}) {
      const std::vector<double> path = Polygon(n, r);
      double field[3] = {0, 0, 0};
      double* accumulator = field;
      ASSERT_EQ(CoilMagneticField(path.data(), n, origin, &accumulator, 1), ZQ_OK);
      const double want = kMu0Over4Pi * n * std::sin(kTwoPi / n) / r;
      EXPECT_NEAR(field[2], want, 1e-13 * want) << n << " " << r;
      EXPECT_NEAR(field[0], 0, 1e-12 * want);
      EXPECT_NEAR(field[1], 0, 1e-12 * want);
    }
  }
  // Many sides approach the circular loop's mu0 / (2 R).
  const std::vector<double> path = Polygon(10000, 1);
  double field[3] = {0, 0, 0};
  double* accumulator = field;
  CoilMagneticField(path.data(), 10000, origin, &accumulator, 1);
  EXPECT_NEAR(field[2], 1.25663706e-6 / 2, 1e-6 * 1.25663706e-6 / 2);
}

TEST(CoilField, AddsToTheCallersSumWithoutScalingIt) {
  const std::vector<double> path = Polygon(4, 1);
  const double origin[] = {0, 0, 0};
  double field[3] = {1, -2, 3};
  double* accumulator = field;
  ASSERT_EQ(CoilMagneticField(path.data(), 4, origin, &accumulator, 1), ZQ_OK);
  EXPECT_EQ(field[0], 1);
  EXPECT_EQ(field[1], -2);
  EXPECT_NEAR(field[2], 3 + 4 * kMu0Over4Pi, 1e-15);
  // No points: nothing to add.
  ASSERT_EQ(CoilMagneticField(path.data(), 0, origin, &accumulator, 1), ZQ_OK);
  EXPECT_NEAR(field[2], 3 + 4 * kMu0Over4Pi, 1e-15);
}

TEST(CoilField, SegmentsOfOpenAndClosedPaths) {
  // Three corners of the square: the open path has two segments (element at (1,0) then at
  // (-1, 0) after the odd segment's final point), the closed one three.
  const double path[] = {1, 0, 0, 0, 1, 0, -1, 0, 0};
  const double origin[] = {0, 0, 0};
  double open[3] = {0, 0, 0}, shut[3] = {0, 0, 0};
  double *po = open, *pc = shut;
  ASSERT_EQ(CoilMagneticField(path, 3, origin, &po, 0), ZQ_OK);
  ASSERT_EQ(CoilMagneticField(path, 3, origin, &pc, 1), ZQ_OK);
  // Each side of length sqrt 2 seen from a corner at distance 1: |d x r| / |r|^3 = 1; the closing
  // side (-1,0) -> (1,0) is along r and adds nothing.
  EXPECT_NEAR(open[2], 2 * kMu0Over4Pi, 1e-22);
  EXPECT_NEAR(shut[2], 2 * kMu0Over4Pi, 1e-22);
  // A single closed point: a segment from the point to itself.
  double one[3] = {0, 0, 0};
  double* p1 = one;
  const double elsewhere[] = {0, 0, 1};
  EXPECT_EQ(CoilMagneticField(path, 1, elsewhere, &p1, 1), ZQ_OK);
  EXPECT_EQ(one[2], 0);
  EXPECT_EQ(CoilMagneticField(path, 1, path, &p1, 1), ZQ_DIVISION_BY_ZERO);
}

TEST(CoilField, Failures) {
  const double path[] = {1, 0, 0, 0, 1, 0, -1, 0, 0};
  const double origin[] = {0, 0, 0};
  double field[3] = {5, 5, 5};
  double* accumulator = field;
  double* missing = nullptr;
  EXPECT_EQ(CoilMagneticField(nullptr, 3, origin, &accumulator, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CoilMagneticField(path, 3, nullptr, &accumulator, 0), ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(CoilMagneticField(path, 3, origin, &missing, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CoilMagneticField(path, 3, origin, nullptr, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(field[2], 5);
  // On the second corner: the first segment's final point already fails, nothing is added.
  const double corner[] = {0, 1, 0};
  EXPECT_EQ(CoilMagneticField(path, 3, corner, &accumulator, 0), ZQ_DIVISION_BY_ZERO);
  EXPECT_EQ(field[0], 5);
  EXPECT_EQ(field[2], 5);
  // On the last corner: the first segment is summed before the second fails.
  const double last[] = {-1, 0, 0};
  EXPECT_EQ(CoilMagneticField(path, 3, last, &accumulator, 0), ZQ_DIVISION_BY_ZERO);
  EXPECT_NE(field[2], 5);
}

TEST(BiotSavartKernel, BothFormsAndTheGuard) {
  const double a[] = {0, 0, 0}, b[] = {1, 0, 0}, p[] = {0, 2, 0};
  double ini[3], end[3];
  double *pi = ini, *pe = end;
  ASSERT_EQ(rBiotSavartKernel(a, b, p, &pi, &pe), ZQ_OK);
  // d = (1,0,0); r_ini = (0,2,0): (0,0,2)/8; r_end = (-1,2,0): (0,0,2)/5^1.5.
  EXPECT_NEAR(ini[2], 0.25, 1e-16);
  EXPECT_NEAR(end[2], 2 / std::pow(5.0, 1.5), 1e-16);
  const VECTOR3D va{0, 0, 0}, vb{1, 0, 0}, vp{0, 2, 0};
  VECTOR3D vi, ve;
  ASSERT_EQ(pBiotSavartKernel(&va, &vb, &vp, &vi, &ve), ZQ_OK);
  EXPECT_EQ(vi.z, ini[2]);
  EXPECT_EQ(ve.z, end[2]);
  EXPECT_EQ(vi.x, 0);
  // p on the final point: B_ini is final, the second output holds r_end.
  EXPECT_EQ(pBiotSavartKernel(&va, &vb, &vb, &vi, &ve), ZQ_DIVISION_BY_ZERO);
  EXPECT_EQ(vi.z, 0);
  EXPECT_EQ(ve.x, 0);
  // 1e-5 m from the initial point is inside the guard (|r|^3 = 1e-15).
  const VECTOR3D near{0, 1e-5, 0};
  EXPECT_EQ(pBiotSavartKernel(&va, &vb, &near, &vi, &ve), ZQ_DIVISION_BY_ZERO);
  EXPECT_EQ(vi.y, 1e-5);
}

TEST(ElectromagneticVectors, ClosedForms) {
  const VECTOR3D v{2, 0, 0}, e{0, 1, 0}, b{0, 0, 3};
  VECTOR3D f;
  EXPECT_EQ(vLorentzForceV3(&f, 2, &v, &e, &b), &f);
  // v x B = (0, -6, 0).
  EXPECT_EQ(f.y, 2 * (1 - 6));
  const VECTOR3D parallel{0, 0, 7};
  vLorentzForceV3(&f, -1.5, &parallel, &e, &b);
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.y, -1.5);
  EXPECT_EQ(f.z, 0);
  const VECTOR3D j{1, -2, 0.5};
  vv3MagDipMomOfSurfelJ(&f, &j, 4);
  EXPECT_EQ(f.y, -8);
  EXPECT_EQ(rMagDipMomOfCurrentLoop(2, 3), 3.141592653589793 * 12);
  const VECTOR3D zero{0, 0, 0}, e2{3, 4, 0};
  EXPECT_EQ(rEB2EnergyDensity(&e2, &zero, 8.8541878128e-12, 1.25663706e-6),
            0.5 * 8.8541878128e-12 * 25);
  EXPECT_NEAR(rEB2EnergyDensity(&zero, &b, 1, 2), 0.5 * 9 / 2, 1e-15);
}

}  // namespace math_physics_coil_field_test
