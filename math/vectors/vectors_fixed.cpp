// Vector functions of 2-D and 3-D vectors given as plain arrays of reals.
#include <cmath>

#include "math/vectors/vector_kernels.h"
#include "quor/vectors.h"
#include "runtime/core/exports.h"

using namespace quor::vectors;

namespace {

// The rotation of the coordinates (u, v) by theta: u toward v.
real* Rotate(real* a, u64 u, u64 v, real theta) {
  // The angle is in radians, as std::cos and std::sin take it.
  const real c = std::cos(theta), s = std::sin(theta);
  // Both old components are read before either is written, because the new a[v] still needs the
  // old a[u]. With (1, 0) and theta = pi/2 the result is (0, 1) up to rounding.
  const real x = a[u], y = a[v];
  a[u] = x * c - y * s;
  a[v] = x * s + y * c;
  return a;
}

}  // namespace

extern "C" {

// No length comes with these arrays, so a V2 function needs at least two reals behind each pointer
// and a V3 function three.
QUOR_API real rAbsSquareV2(const real* a) { return AbsSquare(2, a); }
QUOR_API real rAbsSquareV3(const real* a) { return AbsSquare(3, a); }
// The root of the sum of squares: (3, 4) gives 25 and then 5.
QUOR_API real rAbsV2(const real* a) { return std::sqrt(AbsSquare(2, a)); }
QUOR_API real rAbsV3(const real* a) { return std::sqrt(AbsSquare(3, a)); }
QUOR_API real rScalarProductV2(const real* a, const real* b) { return Dot(2, a, b); }
QUOR_API real rScalarProductV3(const real* a, const real* b) { return Dot(3, a, b); }
QUOR_API real rCosAngleV2(const real* a, const real* b) { return CosAngle(2, a, b); }
QUOR_API real rCosAngleV3(const real* a, const real* b) { return CosAngle(3, a, b); }
QUOR_API real rChordalMetricV2(const real* a, const real* b) { return ChordalMetric(2, a, b); }
QUOR_API real rChordalMetricV3(const real* a, const real* b) { return ChordalMetric(3, a, b); }
QUOR_API real rDistanceP2(const real* a, const real* b) {
  return std::sqrt(DistanceSquare(2, a, b));
}
QUOR_API real rDistanceP3(const real* a, const real* b) {
  return std::sqrt(DistanceSquare(3, a, b));
}
// |b - a| is the distance of the points.
QUOR_API real rDistanceV2(const real* a, const real* b) QUOR_ALIAS_OF(rDistanceP2);
QUOR_API real rDistanceV3(const real* a, const real* b) QUOR_ALIAS_OF(rDistanceP3);

// The points are taken as corners in the order a, b, c, d: first the four sides around, then the
// two diagonals. Swapping two points changes which distances count as diagonals.
QUOR_API real rPtolemysExcessV2(const real* a, const real* b, const real* c, const real* d) {
  return PtolemysExcess(rDistanceV2(a, b), rDistanceV2(b, c), rDistanceV2(c, d), rDistanceV2(d, a),
                        rDistanceV2(a, c), rDistanceV2(b, d));
}
QUOR_API real rPtolemysExcessV3(const real* a, const real* b, const real* c, const real* d) {
  return PtolemysExcess(rDistanceV3(a, b), rDistanceV3(b, c), rDistanceV3(c, d), rDistanceV3(d, a),
                        rDistanceV3(a, c), rDistanceV3(b, d));
}
// Works on distances the caller already has, in the same order as above, so it does not depend on
// the dimension.
QUOR_API real rPtolemysExcess(real ab, real bc, real cd, real da, real ac, real bd) {
  return PtolemysExcess(ab, bc, cd, da, ac, bd);
}

QUOR_API real* vChangeSignV2(real* a) { return ChangeSign(2, a); }
QUOR_API real* vChangeSignV3(real* a) { return ChangeSign(3, a); }
QUOR_API real* vVersorV2(real* a) { return Versor(2, a); }
QUOR_API real* vVersorV3(real* a) { return Versor(3, a); }
// The product a x b replaces a. All three components are formed before the first store, since each
// needs old values of a: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
QUOR_API real* vVectorProductV3(real* a, const real* b) {
  const real x = a[1] * b[2] - a[2] * b[1];
  const real y = a[2] * b[0] - a[0] * b[2];
  const real z = a[0] * b[1] - a[1] * b[0];
  a[0] = x;
  a[1] = y;
  a[2] = z;
  return a;
}

QUOR_API real* vRotateV2(real* a, real theta) { return Rotate(a, 0, 1, theta); }
// A turn about z changes a[0] and a[1] alone, so the 2-D function serves as it is and a[2] keeps
// its value.
QUOR_API real* vRotateByZV3(real* a, real theta) QUOR_ALIAS_OF(vRotateV2);
// Turns y toward z and leaves a[0] as it was.
QUOR_API real* vRotateByXV3(real* a, real theta) { return Rotate(a, 1, 2, theta); }
QUOR_API real* vRotateByYV3(real* a, real theta) { return Rotate(a, 0, 2, theta); }

QUOR_API real* rTwoPointsMnf2D(const real* a, const real* b, real t, real* out) {
  return TwoPoints(2, a, b, t, out);
}
QUOR_API real* rTwoPointsMnf3D(const real* a, const real* b, real t, real* out) {
  return TwoPoints(3, a, b, t, out);
}

}  // extern "C"
