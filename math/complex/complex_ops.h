// Arithmetic on Complex: the operators against complex, real and unsigned-word operands, and
// the integer powers by squaring.
//
// Each operator is the textbook formula in a fixed order of operations; none tests for a zero
// divisor, a NaN or an overflow, and none rescales, so what IEEE arithmetic gives is the
// result: (1, 2) / (0, 0) is (NaN, NaN). An unsigned word is converted to the nearest double
// before use. The operators stand in the global namespace beside the type, so that argument-
// dependent lookup finds them from every namespace.
#ifndef QUOR_MATH_COMPLEX_COMPLEX_OPS_H
#define QUOR_MATH_COMPLEX_COMPLEX_OPS_H

#include "quor/value_types.h"
#include "runtime/numbers/power_kernels.h"

inline Complex operator+(Complex z, Complex w) { return {z.re + w.re, z.im + w.im}; }
inline Complex operator+(Complex z, real x) { return {z.re + x, z.im}; }
inline Complex operator+(real x, Complex z) { return {z.re + x, z.im}; }
inline Complex operator-(Complex z, Complex w) { return {z.re - w.re, z.im - w.im}; }
inline Complex operator-(Complex z, real x) { return {z.re - x, z.im}; }
inline Complex operator-(real x, Complex z) { return {x - z.re, -z.im}; }
// Both sign bits flipped: -(0, 0) is (-0, -0).
inline Complex operator-(Complex z) { return {-z.re, -z.im}; }

inline Complex operator*(Complex z, Complex w) {
  return {z.re * w.re - z.im * w.im, z.re * w.im + z.im * w.re};
}
inline Complex operator*(real x, Complex z) { return {x * z.re, x * z.im}; }
inline Complex operator*(Complex z, real x) { return x * z; }
inline Complex operator*(u64 n, Complex z) { return static_cast<real>(n) * z; }
inline Complex operator*(Complex z, u64 n) { return static_cast<real>(n) * z; }

inline Complex operator/(Complex z, Complex w) {
  const real d = w.re * w.re + w.im * w.im;
  return {(z.re * w.re + z.im * w.im) / d, (z.im * w.re - z.re * w.im) / d};
}
inline Complex operator/(real x, Complex z) {
  const real d = z.re * z.re + z.im * z.im;
  return {(z.re * x) / d, (-z.im * x) / d};
}
inline Complex operator/(Complex z, real x) { return {z.re / x, z.im / x}; }
inline Complex operator/(Complex z, u64 n) { return z / static_cast<real>(n); }

inline Complex& operator+=(Complex& z, Complex w) { return z = z + w; }
inline Complex& operator*=(Complex& z, real x) { return z = z * x; }
inline Complex& operator*=(Complex& z, Complex w) { return z = z * w; }
inline Complex& operator/=(Complex& z, real x) { return z = z / x; }
inline Complex& operator/=(Complex& z, u64 n) { return z = z / n; }

// Both parts equal, so a value with a NaN part equals nothing, itself included.
inline bool operator==(Complex z, Complex w) { return z.re == w.re && z.im == w.im; }

namespace quor {

// z^n by the scan of PowerBySquaring: (1, 0) for n = 0 (also for a zero or NaN z), z itself for
// n = 1; no overflow check.
inline Complex cPowerBySquaring(Complex z, u64 n) {
  return PowerBySquaring(z, n, Complex(1), [](Complex a, Complex b) { return a * b; });
}

// z^n for a signed n: a negative n raises the reciprocal (1, 0) / z, so z = 0 gives NaN parts.
inline Complex ciPower(Complex z, i64 n) {
  if (n >= 0) return cPowerBySquaring(z, static_cast<u64>(n));
  return cPowerBySquaring(Complex(1) / z, 0 - static_cast<u64>(n));
}

// True when either part is not a number.
inline bool cIsNaN(Complex z) { return z.re != z.re || z.im != z.im; }

}  // namespace quor

#endif
