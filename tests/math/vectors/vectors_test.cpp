/*
 * Checks the vector, triangle, ellipse and vector-to-text functions of quor/vectors.h against
 * values worked out by hand or by separate formulas. Many geometric functions come in 2-D, 3-D and
 * n-D forms, and the same points are often passed to more than one form so that their answers must
 * agree. Exact comparison is used where the arithmetic is exact, and a tolerance where rounding
 * enters. Undefined cases are expected to give NaN rather than stop the program. The in-place
 * tests reuse one vector from step to step, so their statements depend on order.
 */
#include "quor/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quor/number_text.h"

namespace math_vectors_vectors_test {

const double kNan = std::nan("");

// Widens char by char, which is right for ASCII only: where char is signed, a byte above 0x7F
// would turn into a unit such as 0xFFC2.
std::u16string Text(const char* s) {
  return std::u16string(s, s + std::char_traits<char>::length(s));
}

// The list's array lives only to the end of the caller's full expression, so the tests rely on the
// constructor copying the values.
VECTORnD Nd(std::initializer_list<double> values) {
  return VECTORnD(values.size(), values.begin());
}

// The inputs keep most results whole: |a2| = 5, |a3| = 3, a2.b2 = -12 + 12 = 0 and a3.b3 = 2 - 2 +
// 8 = 8. Only |b3| = sqrt(4 + 1 + 16) = sqrt(21) is irrational.
TEST(VectorNorms, ClosedFormsInEveryDimension) {
  const double a2[] = {3, 4}, b2[] = {-4, 3};
  const double a3[] = {1, 2, 2}, b3[] = {2, -1, 4};
  const VECTORnD an = Nd({1, 2, 2}), bn = Nd({2, -1, 4});
  EXPECT_EQ(rAbsSquareV2(a2), 25);
  EXPECT_EQ(rAbsV2(a2), 5);
  EXPECT_EQ(rAbsSquareV3(a3), 9);
  EXPECT_EQ(rAbsV3(a3), 3);
  EXPECT_EQ(rAbsV(an), 3);
  EXPECT_EQ(rAbsSquareV(an), 9);
  EXPECT_EQ(rScalarProductV2(a2, b2), 0);
  EXPECT_EQ(rScalarProductV3(a3, b3), 8);
  EXPECT_EQ(rScalarProductV(an, bn), 8);
  EXPECT_DOUBLE_EQ(rCosAngleV3(a3, b3), 8 / (3 * std::sqrt(21.0)));
  EXPECT_DOUBLE_EQ(rCosAngleV(an, bn), 8 / (3 * std::sqrt(21.0)));
  EXPECT_EQ(rCosAngleV2(a2, b2), 0);
  // |a - b|^2 = 1 + 9 + 4 = 14 over (1 + 9)(1 + 21).
  EXPECT_DOUBLE_EQ(rChordalMetricV3(a3, b3), std::sqrt(14.0 / 220));
  EXPECT_DOUBLE_EQ(rChordalMetricV(an, bn), std::sqrt(14.0 / 220));
  // a2 - b2 = (7, 1) gives 50, and both points have 1 + 25 = 26 under the root.
  EXPECT_DOUBLE_EQ(rChordalMetricV2(a2, b2), std::sqrt(50.0 / (26 * 26)));
  EXPECT_EQ(rDistanceP2(a2, b2), std::sqrt(50.0));
  EXPECT_EQ(rDistanceV2(a2, b2), std::sqrt(50.0));
  EXPECT_EQ(rDistanceP3(a3, b3), std::sqrt(14.0));
  EXPECT_EQ(rDistanceV3(a3, b3), std::sqrt(14.0));
  EXPECT_EQ(rDistanceP(an, bn), std::sqrt(14.0));
  EXPECT_EQ(rDistanceV(an, bn), std::sqrt(14.0));
}

// A zero vector has no direction, and the quotient for the cosine is 0/0. Both argument positions
// are tried, since either length can be the zero one.
TEST(VectorNorms, AngleWithAZeroVectorIsUndefined) {
  const double zero[] = {0, 0, 0}, a[] = {1, 2, 3};
  EXPECT_TRUE(std::isnan(rCosAngleV3(zero, a)));
  EXPECT_TRUE(std::isnan(rCosAngleV3(a, zero)));
  EXPECT_TRUE(std::isnan(rCosAngleV2(zero, a)));
  EXPECT_TRUE(std::isnan(rCosAngleV(Nd({0, 0}), Nd({1, 1}))));
}

TEST(PtolemysExcess, ZeroOnACircleAndPositiveOffIt) {
  const double a[] = {1, 1}, b[] = {-1, 1}, c[] = {-1, -1}, d[] = {1, -1};
  // A square of side 2 with diagonals 2 sqrt(2): 2*2 + 2*2 - 8 = 0, up to the rounding of the
  // roots.
  EXPECT_NEAR(rPtolemysExcessV2(a, b, c, d), 0, 4e-15);
  // Four points of a circle of radius 5 about (1, 2, 3) in a tilted plane.
  const double p[] = {6, 2, 3}, q[] = {1, 5, 7}, r[] = {-4, 2, 3}, s[] = {1, -1, -1};
  // The offsets from the centre are (5,0,0), (0,3,4) and their negatives, a square of side 5
  // sqrt(2): 50 + 50 - 100 = 0.
  EXPECT_NEAR(rPtolemysExcessV3(p, q, r, s), 0, 1e-13);
  EXPECT_NEAR(rPtolemysExcessV(Nd({6, 2, 3}), Nd({1, 5, 7}), Nd({-4, 2, 3}), Nd({1, -1, -1})), 0,
              1e-13);
  // Moving one corner inwards off the circle: |AB| |CD| + |BC| |DA| > |AC| |BD|.
  const double inside[] = {0.5, -0.5};
  // Here |CD| = |DA| = sqrt(2.5), so the excess is about 6.32 - 6 = 0.32, well clear of rounding.
  EXPECT_GT(rPtolemysExcessV2(a, b, c, inside), 0.1);
  // AB CD + BC DA - AC BD.
  EXPECT_EQ(rPtolemysExcess(1, 2, 3, 4, 5, 6), 3 + 8 - 30);
}

// R v for the 3 x 3 matrix R (rows).
void MatrixTimes(const double m[3][3], const double* v, double* out) {
  // out must not overlap v, because out[0] is written before the later rows read v[0].
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

TEST(Rotations, AgreeWithRotationMatrices) {
  const double v[] = {0.3, -1.7, 2.9};
  // 1e-15 relative to the length of the vector.
  const double tolerance = 1e-15 * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const double plane_tolerance = 1e-15 * std::hypot(v[0], v[1]);
  // The angles cover zero, both signs, a quarter and a half turn, and values beyond a half turn
  // either way.
  for (double theta : {0.0, 0.1, -0.7, 1.5707963267948966, 2.5, 3.141592653589793, -4.0, 10.0}) {
    const double c = std::cos(theta), s = std::sin(theta);
    // Counter-clockwise about z and about x; about y x is turned toward z (the right-handed
    // rotation by -theta).
    const double rz[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    const double rx[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    const double ry[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    const struct {
      real* (*rotate)(real*, real);
      const double (*matrix)[3];
    } cases[] = {{vRotateByZV3, rz}, {vRotateByXV3, rx}, {vRotateByYV3, ry}};
    for (const auto& k : cases) {
      // The rotations overwrite their argument, so each case starts from a new copy while v stays
      // intact for the matrix product.
      double got[] = {v[0], v[1], v[2]}, want[3];
      EXPECT_EQ(k.rotate(got, theta), got);
      MatrixTimes(k.matrix, v, want);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << theta << " " << i;
    }
    double plane[] = {v[0], v[1]};
    vRotateV2(plane, theta);
    EXPECT_NEAR(plane[0], c * v[0] - s * v[1], plane_tolerance);
    EXPECT_NEAR(plane[1], s * v[0] + c * v[1], plane_tolerance);
  }
}

TEST(Rotations, SenseOfAQuarterTurn) {
  // This double lies just below pi/2: its cosine is about 6e-17, hence the 1e-16 tolerance, while
  // its sine rounds to exactly 1.
  const double quarter = 1.5707963267948966;
  double x[] = {1, 0, 0}, y[] = {0, 1, 0}, x2[] = {1, 0, 0};
  vRotateByZV3(x, quarter);  // x to y
  EXPECT_NEAR(x[0], 0, 1e-16);
  EXPECT_EQ(x[1], 1);
  vRotateByXV3(y, quarter);  // y to z
  EXPECT_NEAR(y[1], 0, 1e-16);
  EXPECT_EQ(y[2], 1);
  vRotateByYV3(x2, quarter);  // x to z
  EXPECT_NEAR(x2[0], 0, 1e-16);
  EXPECT_EQ(x2[2], 1);
  // The 2-D rotation and the rotation about z are one function.
  EXPECT_EQ(&vRotateV2, &vRotateByZV3);
}

TEST(VectorOperations, InPlaceForms) {
  double a[] = {1, 2, 3};
  const double b[] = {4, 5, 6};
  // The result replaces a, although each component needs two old ones: (12 - 15, 12 - 6, 5 - 8) =
  // (-3, 6, -3). Storing a component too early would spoil the next.
  EXPECT_EQ(vVectorProductV3(a, b), a);
  EXPECT_EQ(a[0], -3);
  EXPECT_EQ(a[1], 6);
  EXPECT_EQ(a[2], -3);
  double v2[] = {3, -4}, v3[] = {0, 0, 2};
  vVersorV2(v2);
  EXPECT_DOUBLE_EQ(v2[0], 0.6);
  EXPECT_DOUBLE_EQ(v2[1], -0.8);
  vVersorV3(v3);
  EXPECT_EQ(v3[2], 1);
  // The sign changes act on the unit vectors left by the calls above, so -0.8 becomes 0.8 and 1
  // becomes -1.
  vChangeSignV2(v2);
  EXPECT_DOUBLE_EQ(v2[1], 0.8);
  vChangeSignV3(v3);
  EXPECT_EQ(v3[2], -1);
  const double p[] = {1, 2, 3}, q[] = {3, 6, -1};
  double out[3];
  // The point is p + t (q - p); with t = 0.25 that is (1 + 0.5, 2 + 1, 3 - 1).
  EXPECT_EQ(rTwoPointsMnf3D(p, q, 0.25, out), out);
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(out[2], 2);
  // t is not clamped to the segment: t = 2 gives 1 + 2*2 = 5 and 2 + 2*4 = 10.
  rTwoPointsMnf2D(p, q, 2, out);  // beyond b
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 10);
}

TEST(VectorOperations, ClassMembersOfVector3D) {
  const VECTOR3D a{1, 2, 3}, b{4, 5, 6};
  const VECTOR3D c = Cross(a, b);
  EXPECT_EQ(c.x, -3);
  EXPECT_EQ(c.y, 6);
  EXPECT_EQ(c.z, -3);
  const VECTOR3D d = PointToPoint(a, b);
  EXPECT_EQ(d.x, 3);
  // The sum is a + b/2 = (3, 4.5, 6), halved on the next line to (1.5, 2.25, 3).
  VECTOR3D e = 2.0 * a + b * 0.5 - a;
  e /= 2;
  EXPECT_EQ(e.x, 1.5);
  EXPECT_EQ(e.z, 3);
}

// One vector runs through the whole chain: (1.5, 1, 7), back to (1, 2, 3), then (2, 4, 6), (0.5,
// 1, 1.5) and its negative. A new step in the middle changes the later expected values.
TEST(NDimensionalVectors, InPlaceArithmetic) {
  VECTORnD a = Nd({1, 2, 3});
  const VECTORnD b = Nd({0.5, -1, 4});
  vAddV(a, b);
  EXPECT_EQ(a.data[1], 1);
  vSubV(a, b);
  EXPECT_EQ(a.data[2], 3);
  vMulV(a, 2.0);
  EXPECT_EQ(a.data[0], 2);
  vDivV(a, 4.0);
  EXPECT_EQ(a.data[2], 1.5);
  vChangeSignV(a);
  EXPECT_EQ(a.n, 3u);
  EXPECT_EQ(a.data[0], -0.5);
  vVersorV(a);
  EXPECT_DOUBLE_EQ(rAbsV(a), 1);
  // Division by zero must make the components NaN, not the infinities that plain floating-point
  // division of nonzero values would give.
  vDivV(a, 0.0);
  for (u64 i = 0; i < a.n; ++i) EXPECT_TRUE(std::isnan(a.data[i]));
}

TEST(NDimensionalVectors, AssignmentFollowsTheSourceCount) {
  VECTORnD shorter = Nd({1});
  const VECTORnD longer = Nd({1, 2, 3, 4, 5, 6, 7, 8});
  shorter = longer;  // the block grows with the count
  // A wrong count stops the test here, before the loop could read past the block.
  ASSERT_EQ(shorter.n, 8u);
  for (u64 i = 0; i < 8; ++i) EXPECT_EQ(shorter.data[i], i + 1.0);
  shorter.data[0] = 9;
  EXPECT_EQ(longer.data[0], 1);  // its own block
  VECTORnD back = Nd({5, 6});
  back = Nd({7});
  ASSERT_EQ(back.n, 1u);
  EXPECT_EQ(back.data[0], 7);
  // Self-assignment must not free or overwrite the block before its values are read.
  back = back;
  EXPECT_EQ(back.data[0], 7);
}

TEST(NDimensionalVectors, ShorterSecondVectorIsUndefined) {
  VECTORnD a = Nd({1, 2, 3});
  const VECTORnD b = Nd({1, 2});
  EXPECT_TRUE(std::isnan(rScalarProductV(a, b)));
  EXPECT_TRUE(std::isnan(rDistanceP(a, b)));
  EXPECT_TRUE(std::isnan(rDistanceV(a, b)));
  EXPECT_TRUE(std::isnan(rChordalMetricV(a, b)));
  EXPECT_TRUE(std::isnan(rCosAngleV(a, b)));
  // The mismatch spoils the whole destination, including the components that have a partner in b.
  vAddV(a, b);
  for (u64 i = 0; i < a.n; ++i) EXPECT_TRUE(std::isnan(a.data[i]));
  // A longer second vector is read over the first one's count.
  EXPECT_EQ(rScalarProductV(b, Nd({3, 4, 100})), 11);
}

TEST(NDimensionalVectors, UnallocatedBlockGivesUndefinedResults) {
  // 2^61 doubles need 2^64 bytes, one more than a 64-bit size can hold. A byte count that wrapped
  // to 0 might yield a non-null block, which the assertion below would catch.
  const VECTORnD huge(u64{1} << 61);  // more than the heap can give
  ASSERT_EQ(huge.data, nullptr);
  EXPECT_TRUE(std::isnan(rAbsV(huge)));
  const VECTORnD copy(huge);
  EXPECT_EQ(copy.data, nullptr);
  const VECTORnD small = Nd({1, 2});
  EXPECT_TRUE(std::isnan(rDistanceV(small, huge)));
  VECTORnD target = Nd({1, 2});
  vAddV(target, huge);
  EXPECT_TRUE(std::isnan(target.data[0]));
}

TEST(Triangles, ClosedForms) {
  // The excess is the longest side minus the other two: 5 - 7 = -2 for a real triangle, 0 for a
  // flat one, and positive when the sides cannot meet.
  EXPECT_EQ(rTriangularExcess(3, 4, 5), -2);
  EXPECT_EQ(rTriangularExcess(1, 2, 3), 0);
  EXPECT_EQ(rTriangularExcess(1, 1, 3), 1);
  EXPECT_EQ(rTriangleArea(3, 4, 5), 6);
  EXPECT_EQ(rTriangleArea(1, 2, 3), 0);
  EXPECT_TRUE(std::isnan(rTriangleArea(1, 1, 3)));
  EXPECT_DOUBLE_EQ(rTriangleArea(2, 2, 2), std::sqrt(3.0));
  // These return the cosine and sine of the angle opposite the first side, not an angle: (9 + 16 -
  // 25) / 24 = 0 here, and (16 + 25 - 9) / 40 = 0.8 for sides 3, 4, 5.
  EXPECT_EQ(rTriangleAcos(5, 3, 4), 0);
  EXPECT_EQ(rTriangleAsin(5, 3, 4), 1);
  EXPECT_DOUBLE_EQ(rTriangleAcos(3, 4, 5), 0.8);
  EXPECT_DOUBLE_EQ(rTriangleAsin(3, 4, 5), 0.6);
  EXPECT_DOUBLE_EQ(rTriangleAcos(1, 1, 1), 0.5);
  EXPECT_TRUE(std::isnan(rTriangleAcos(1, 1, 3)));
  EXPECT_TRUE(std::isnan(rTriangleAcos(1, 0, 3)));
  EXPECT_TRUE(std::isnan(rTriangleAsin(1, 1, 3)));
  // The median to the hypotenuse is half of it; the centroid is 2/3 of the way along.
  EXPECT_EQ(rTriangleMedian(5, 3, 4), 2.5);
  EXPECT_DOUBLE_EQ(rTriangleA2Centroid(5, 3, 4), 5.0 / 3);
  EXPECT_TRUE(std::isnan(rTriangleMedian(10, 1, 1)));
}

TEST(Ellipse, PerimeterAgainstEllipticIntegrals) {
  const double two_pi = 6.283185307179586;
  EXPECT_DOUBLE_EQ(rEllipsePerimeter(1, 1), two_pi);
  // With one semi-axis zero the ellipse is a segment of length 4 traced there and back.
  EXPECT_DOUBLE_EQ(rEllipsePerimeter(2, 0), 8);
  EXPECT_EQ(rEllipsePerimeter(0, 0), 0);
  EXPECT_TRUE(std::isnan(rEllipsePerimeter(-1, 2)));
  EXPECT_TRUE(std::isnan(rEllipsePerimeter(2, -1)));
  // 4 a E(1 - b^2/a^2), mpmath: 4*3*ellipe(8/9) and 4*2*ellipe(3/4).
  EXPECT_NEAR(rEllipsePerimeter(3, 1), 13.364893220555258, 1e-14 * 13.4);
  // Swapping the semi-axes must not change the result.
  EXPECT_NEAR(rEllipsePerimeter(1, 3), 13.364893220555258, 1e-14 * 13.4);
  EXPECT_NEAR(rEllipsePerimeter(1, 2), 9.688448220547676, 1e-14 * 9.7);
}

// The number as the library writes it with `digits` significant digits.
std::u16string Number(double x, u32 digits) {
  char16_t buf[128];
  // The string is built from the returned length. Expected texts use the library's own number
  // writer, so the tests below check layout rather than digits.
  const u64 n = RealToBuffer(x, buf, digits, 10);
  return std::u16string(buf, n);
}

TEST(VectorText, FormatsAndDelimiters) {
  char16_t buf[512];
  const VECTOR2D v2{1.5, -2};
  // Each slash stands for the next component, and the text around it is copied.
  const std::u16string fmt2 = Text("(/, /)");
  const std::u16string want2 = Text("(") + Number(1.5, 4) + Text(", ") + Number(-2, 4) + Text(")");
  EXPECT_EQ(v2ToBuffer(&v2, buf, 4, fmt2.c_str()), want2.size());
  EXPECT_EQ(std::u16string(buf), want2);
  const VECTOR3D v3{1, 2, 0.25};
  // The slash after the last component ends the output, so "ignored" is never written.
  const std::u16string fmt3 = Text("x=/ y=/ z=/ end/ignored");
  v3ToBuffer(&v3, buf, 0, fmt3.c_str());
  EXPECT_EQ(std::u16string(buf), Text("x=") + Number(1, 0) + Text(" y=") + Number(2, 0) +
                                     Text(" z=") + Number(0.25, 0) + Text(" end"));
  // Without slashes the numbers follow the text with nothing between them.
  const std::u16string bare = Text("v");
  v2ToBuffer(&v2, buf, 3, bare.c_str());
  EXPECT_EQ(std::u16string(buf), Text("v") + Number(1.5, 3) + Number(-2, 3));
  // The first character opens the list, the last closes it, and those between separate the values.
  const std::u16string delimiters = Text("(, )");
  const std::u16string want3 =
      Text("(") + Number(1, 2) + Text(", ") + Number(2, 2) + Text(", ") + Number(3, 2) + Text(")");
  EXPECT_EQ(vToBuffer(3, Nd({1, 2, 3}), buf, 2, delimiters.c_str()), want3.size());
  EXPECT_EQ(std::u16string(buf), want3);
  // A count of zero leaves just the two brackets, and the returned length leaves out the
  // terminator.
  EXPECT_EQ(vToBuffer(0, Nd({1, 2, 3}), buf, 0, delimiters.c_str()), 2u);
  EXPECT_EQ(std::u16string(buf), Text("()"));
  // No more values than the vector holds.
  vToBuffer(5, Nd({4}), buf, 2, delimiters.c_str());
  EXPECT_EQ(std::u16string(buf), Text("(") + Number(4, 2) + Text(")"));
}

}  // namespace math_vectors_vectors_test
