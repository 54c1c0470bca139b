// Vector functions of n-dimensional vectors (VECTORnD).
#include <cmath>

#include "math/vectors/vector_kernels.h"
#include "quor/vectors.h"

using namespace quor::vectors;

namespace {

// Every component undefined, for an operation that has no sound values to give.
VECTORnD& Undefined(VECTORnD& a) {
  // With no data there is nothing to fill, and the vector goes back unchanged.
  if (a.data)
    for (u64 i = 0; i < a.n; ++i) a.data[i] = ___NAN;
  return a;
}

}  // namespace

extern "C" {

QUOR_API real rAbsSquareV(const VECTORnD& a) { return a.Holds() ? AbsSquare(a.n, a.data) : ___NAN; }
// The root of NaN is NaN, so a vector that fails the test in rAbsSquareV needs no second test
// here.
QUOR_API real rAbsV(const VECTORnD& a) { return std::sqrt(rAbsSquareV(a)); }
// The count comes from a, and b must cover it, because the kernel gets a single n for both arrays.
// The test runs first, so the kernel is not entered with operands that fail it.
QUOR_API real rScalarProductV(const VECTORnD& a, const VECTORnD& b) {
  return a.Holds() && a.Covers(b) ? Dot(a.n, a.data, b.data) : ___NAN;
}
QUOR_API real rCosAngleV(const VECTORnD& a, const VECTORnD& b) {
  return a.Holds() && a.Covers(b) ? CosAngle(a.n, a.data, b.data) : ___NAN;
}
QUOR_API real rChordalMetricV(const VECTORnD& a, const VECTORnD& b) {
  return a.Holds() && a.Covers(b) ? ChordalMetric(a.n, a.data, b.data) : ___NAN;
}
QUOR_API real rDistanceP(const VECTORnD& a, const VECTORnD& b) {
  return a.Holds() && a.Covers(b) ? std::sqrt(DistanceSquare(a.n, a.data, b.data)) : ___NAN;
}
// |b - a|, formed as a - b over a's count.
QUOR_API real rDistanceV(const VECTORnD& a, const VECTORnD& b) { return rAbsV(a - b); }

QUOR_API real rPtolemysExcessV(VECTORnD a, VECTORnD b, VECTORnD c, VECTORnD d) {
  return PtolemysExcess(rDistanceV(a, b), rDistanceV(b, c), rDistanceV(c, d), rDistanceV(d, a),
                        rDistanceV(a, c), rDistanceV(b, d));
}

// The test comes before the loop, so a mismatch never leaves a half-added vector: every component
// of a becomes NaN instead, and the old values are lost.
QUOR_API VECTORnD& vAddV(VECTORnD& a, const VECTORnD& b) {
  if (!a.data || !a.Covers(b)) return Undefined(a);
  for (u64 i = 0; i < a.n; ++i) a.data[i] += b.data[i];
  return a;
}
QUOR_API VECTORnD& vSubV(VECTORnD& a, const VECTORnD& b) {
  if (!a.data || !a.Covers(b)) return Undefined(a);
  for (u64 i = 0; i < a.n; ++i) a.data[i] -= b.data[i];
  return a;
}
QUOR_API VECTORnD& vMulV(VECTORnD& a, const real& s) {
  if (a.data)
    for (u64 i = 0; i < a.n; ++i) a.data[i] *= s;
  return a;
}
// A zero divisor, -0 included, makes all components NaN, where plain division would turn 1 into an
// infinity.
QUOR_API VECTORnD& vDivV(VECTORnD& a, const real& s) { return s == 0 ? Undefined(a) : a /= s; }
QUOR_API VECTORnD& vChangeSignV(VECTORnD& a) { return a = -a; }
// The vector is scaled in place; one without data is returned as it came.
QUOR_API VECTORnD& vVersorV(VECTORnD& a) {
  if (a.data) Versor(a.n, a.data);
  return a;
}

}  // extern "C"
