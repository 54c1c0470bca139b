// The sums behind the vector functions of every dimension: n values from plain pointers.
#ifndef QUOR_MATH_VECTORS_VECTOR_KERNELS_H
#define QUOR_MATH_VECTORS_VECTOR_KERNELS_H

#include <cmath>

#include "quor/reals.h"
#include "quor/types.h"

namespace quor::vectors {

inline real AbsSquare(u64 n, const real* a) {
  real s = 0;
  for (u64 i = 0; i < n; ++i) s += a[i] * a[i];
  return s;
}

inline real Dot(u64 n, const real* a, const real* b) {
  real s = 0;
  for (u64 i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

inline real DistanceSquare(u64 n, const real* a, const real* b) {
  real s = 0;
  for (u64 i = 0; i < n; ++i) {
    const real d = a[i] - b[i];
    s += d * d;
  }
  return s;
}

inline real CosAngle(u64 n, const real* a, const real* b) {
  const real norms = std::sqrt(AbsSquare(n, a)) * std::sqrt(AbsSquare(n, b));
  return norms == 0 ? ___NAN : Dot(n, a, b) / norms;
}

inline real ChordalMetric(u64 n, const real* a, const real* b) {
  return std::sqrt(DistanceSquare(n, a, b) / ((1 + AbsSquare(n, a)) * (1 + AbsSquare(n, b))));
}

// a / |a| in place.
inline real* Versor(u64 n, real* a) {
  const real norm = std::sqrt(AbsSquare(n, a));
  for (u64 i = 0; i < n; ++i) a[i] /= norm;
  return a;
}

inline real* ChangeSign(u64 n, real* a) {
  for (u64 i = 0; i < n; ++i) a[i] = -a[i];
  return a;
}

// out := a + t (b - a).
inline real* TwoPoints(u64 n, const real* a, const real* b, real t, real* out) {
  for (u64 i = 0; i < n; ++i) out[i] = a[i] + t * (b[i] - a[i]);
  return out;
}

// |AB| |CD| + |BC| |DA| - |AC| |BD| from the six distances.
inline real PtolemysExcess(real ab, real bc, real cd, real da, real ac, real bd) {
  return ab * cd + bc * da - ac * bd;
}

}  // namespace quor::vectors

#endif
