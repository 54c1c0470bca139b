// Complex square and cube roots with their antiderivatives and derivatives, roots of reals and
// roots of unity and of -1.
#include "math/complex/complex_exp_log.h"
#include "quor/complex_elementary.h"
#include "quor/special.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// Apart from the real square root, each root is formed in polar form: a real root of the modulus
// times a unit vector at the matching fraction of the argument. The branch index flips the sign of
// square roots and turns the angle of the others. The exported functions at the end store the
// result in their first argument and return it.
constexpr real kThird = 1.0 / 3, kTwoThirds = 2.0 / 3;
constexpr real kTwoPiThirds = kTwoPi / 3;

// The low bit of the unsigned word is the parity for negative k too, where -3 % 2 would give -1.
bool IsOdd(i64 k) { return (static_cast<u64>(k) & 1u) != 0; }

Complex OnBranch(Complex root, i64 k) { return IsOdd(k) ? -root : root; }

}  // namespace

Complex cSqrtBranch(Complex z, i64 k) { return OnBranch(rSqrt(cAbs(z)) * cUnit(0.5 * cArg(z)), k); }

Complex cSqrtA(Complex z, i64 k) { return (kTwoThirds * z) * cSqrtBranch(z, k); }

Complex cSqrtD(Complex z, i64 k) {
  // Half the reciprocal of the root, hence the negated angle; an odd k negates it just as it
  // negates the root.
  return OnBranch((0.5 / rSqrt(cAbs(z))) * cUnit(-0.5 * cArg(z)), k);
}

// The branch is k mod 3 taken into 0, 1, 2 for every k, negative ones included.
Complex cCbrt(Complex z, i64 k) {
  // The sign of % follows k, so k = -1 gives -1, then 2, and the angle turns by -2 pi / 3.
  const i64 branch = (k % 3 + 3) % 3;
  real theta = kThird * cArg(z);
  if (branch == 1) theta += kTwoPiThirds;
  if (branch == 2) theta -= kTwoPiThirds;
  return rCbrt(cAbs(z)) * cUnit(theta);
}

Complex cCbrtA(Complex z, i64 k) { return (0.75 * z) * cCbrt(z, k); }

Complex cCbrtD(Complex z, i64 k) {
  const Complex c = cCbrt(z, k);
  // One third of 1 / c^2: for z = 8, c is 2 and the result 1/12.
  return (kThird * (1.0 / c)) * (1.0 / c);
}

Complex crSqrt(real x, i64 k) {
  const Complex root = x >= 0 ? Complex(rSqrt(x), 0.0) : Complex(0.0, rSqrt(-x));
  return OnBranch(root, k);
}

Complex crRoot(real x, u64 n, u64 k) {
  if (n == 0) return UndefinedComplex;
  if (x == 0) return {0.0, 0.0};
  if (n == 1) return Complex(x);
  const real order = static_cast<real>(n);
  // k is reduced while still an integer, since above 2^53 the conversion could lose its residue.
  // With x = -8, n = 3, k = 1, theta is 2 pi / 3 + pi / 3 = pi and the root -2.
  real theta = (static_cast<real>(k % n) * kTwoPi) / order;
  if (x < 0) theta += kPi / order;
  return rRoot(x < 0 ? -x : x, n) * cUnit(theta);
}

Complex cRootOfUnity(u64 n, u64 k) {
  if (n <= 1) return Complex(1);
  return cUnit(kTwoPi * static_cast<real>(k % n) / static_cast<real>(n));
}

Complex cRootOfMinusOne(u64 n, u64 k) {
  if (n == 0) return Complex(1);
  if (n == 1) return Complex(-1);
  // The angles are odd multiples of pi / n: n = 2 gives i for k = 0 and -i for k = 1.
  return cUnit(kPi * (2.0 * static_cast<real>(k % n) + 1.0) / static_cast<real>(n));
}

}  // namespace quor

extern "C" QUOR_API Complex& ccSqrt(Complex& z, i64 k) { return z = quor::cSqrtBranch(z, k); }

extern "C" QUOR_API Complex& ccSqrtA(Complex& z, i64 k) { return z = quor::cSqrtA(z, k); }

extern "C" QUOR_API Complex& ccSqrtD(Complex& z, i64 k) { return z = quor::cSqrtD(z, k); }

extern "C" QUOR_API Complex& ccCbrt(Complex& z, i64 k) { return z = quor::cCbrt(z, k); }

extern "C" QUOR_API Complex& ccCbrtA(Complex& z, i64 k) { return z = quor::cCbrtA(z, k); }

extern "C" QUOR_API Complex& ccCbrtD(Complex& z, i64 k) { return z = quor::cCbrtD(z, k); }

extern "C" QUOR_API Complex& ccrSqrt(Complex& out, real x, i64 k) {
  return out = quor::crSqrt(x, k);
}

extern "C" QUOR_API Complex& ccrRoot(Complex& out, real x, u64 n, u64 k) {
  return out = quor::crRoot(x, n, k);
}

extern "C" QUOR_API Complex& ccrCbrt(Complex& out, real x, u64 k) {
  return out = quor::crRoot(x, 3, k);
}

extern "C" QUOR_API Complex& ccRootOfUnity(Complex& out, u64 n, u64 k) {
  return out = quor::cRootOfUnity(n, k);
}

extern "C" QUOR_API Complex& ccRootOfMinusOne(Complex& out, u64 n, u64 k) {
  return out = quor::cRootOfMinusOne(n, k);
}
