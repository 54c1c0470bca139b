// NMRD profile terms against frequency and temperature, and the paramagnetic-ion model.
#include "arrays/profiles/profile_terms.h"

#include <cmath>

#include "math/complex/complex_ops.h"
#include "math/physics/physical_constants.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_integration.h"
#include "quor/complex_elementary.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "quor/special_bessel.h"
#include "runtime/numbers/real_constants.h"

namespace quor {
namespace {

constexpr u64 kTranslationSamples = 100;
// Stops short of g = 1, where tan(pi g / 2) has its pole; the last sample lies at t of about 63.7.
constexpr real kTranslationGridEnd = 0.99;
constexpr real kElectronSpin = 2.5;
// omega_S / omega_I, the electron's Larmor frequency per proton Larmor frequency.
constexpr real kElectronProtonRatio = 658.2276;

// The u-independent part of each translational sample, (pi/2) J_3/2(t)^2 (t + t^3), and t^4,
// computed once: a sample is then factor / (t^4 + u^2).
struct TranslationTable {
  real factor[kTranslationSamples];
  real t4[kTranslationSamples];
};

TranslationTable MakeTranslationTable() {
  TranslationTable table{};
  for (u64 m = 0; m < kTranslationSamples; ++m) {
    const real g = RArrGridValue(m, GRID_LINEAR, kTranslationSamples, 0.0, kTranslationGridEnd);
    const real t = std::tan(kPi * g / 2);
    const real j = rBesselJnu(t, 1.5);
    // The substitution t = tan(pi g / 2) brings dt = (pi/2)(1 + t^2) dg, which turns the
    // integrand's factor t into t + t^3.
    table.factor[m] = kPi / 2 * j * j * (t + t * t * t);
    table.t4[m] = t * t * t * t;
  }
  return table;
}

const TranslationTable& Translation() {
  // Built on the first call; C++ makes the initialisation of a local static happen once even with
  // concurrent callers.
  static const TranslationTable table = MakeTranslationTable();
  return table;
}

// Kinds 1 to 6 at u with amplitude `amplitude` and third parameter `third`.
real ShapeTerm(u32 selector, u32 kind, real u, real amplitude, real third) {
  const bool r1 = (selector & kProfileR1) != 0;
  const bool r2 = !r1 && (selector & kProfileR2) != 0;
  const real u2 = u * u;
  switch (kind) {
    case PROFILE_TERM_BPP:
      // 1 / (0.25 + u2) is 4 / (1 + 4 u2), the term at twice the frequency.
      if (r1) return amplitude * (1 / (1 + u2) + 1 / (0.25 + u2));
      if (r2) return amplitude * (3 + 5 / (1 + u2) + 2 / (1 + 4 * u2));
      return 0;
    case PROFILE_TERM_TRANSLATION:
      return r1 ? amplitude * TranslationIntegral(u) : 0;
    case PROFILE_TERM_LORENTZ:
      return amplitude / (1 + u2);
    case PROFILE_TERM_STRETCHED_LORENTZ:
      return amplitude / (1 + rPow(u, third));
    case PROFILE_TERM_SOLOMON: {
      // third is the second spin's frequency in units of the first, so the three terms of common
      // lie at the difference, the single and the sum frequency. At u = 0 common is 1 + 3 + 6 =
      // 10.
      const real minus = (1 - third) * u, plus = (1 + third) * u;
      const real common = 1 / (1 + minus * minus) + 3 / (1 + u2) + 6 / (1 + plus * plus);
      if (r1) return amplitude * common;
      const real shift = third * u;
      if (r2) return amplitude * (4 + common + 6 / (1 + shift * shift));
      return 0;
    }
    case PROFILE_TERM_COLE_COLE: {
      const real c = std::cos(third * kPi / 4);
      const real w = rPow(u, third / 2);
      // For third = 2, c vanishes and w = u, which leaves the plain Lorentzian. Both forms give
      // amplitude / 2 at w = 1, so the switch causes no jump.
      if (w <= 1) return amplitude * (1 + w * c) / (1 + 2 * w * c + w * w);
      // Divided through by w^2, so that a w beyond the square root of the largest double gives
      // its small value instead of infinity over infinity.
      const real v = 1 / w;
      return amplitude * (v * v + c * v) / (v * v + 2 * c * v + 1);
    }
    default:
      return 0;
  }
}

// Re[(1 + z/4) / (1 + z + 4z^2/9 + z^3/9)], the outer-sphere spectral density.
real OuterSphereDensity(Complex z) {
  const Complex z2 = z * z;
  const Complex numerator = 1.0 + z / 4.0;
  const Complex denominator = 1.0 + z + 4.0 * z2 / 9.0 + z2 * z / 9.0;
  return (numerator / denominator).re;
}

Complex PrincipalSqrt(real re, real im) {
  Complex z(re, im);
  return ccSqrt(z, 0);
}

}  // namespace

// These counts also set how far the term functions advance through a parameter array, so they must
// match the items read there.
u64 ProfileTermParamCount(u32 kind) {
  switch (kind) {
    case PROFILE_TERM_BPP:
    case PROFILE_TERM_TRANSLATION:
    case PROFILE_TERM_LORENTZ:
      return 2;
    case PROFILE_TERM_STRETCHED_LORENTZ:
    case PROFILE_TERM_SOLOMON:
    case PROFILE_TERM_COLE_COLE:
      return 3;
    case PROFILE_TERM_PARAMAGNETIC_IONS:
      return kParamagneticParamCount;
    default:
      return 0;
  }
}

real TranslationIntegral(real u) {
  const TranslationTable& table = Translation();
  const real u2 = u * u;
  real samples[kTranslationSamples];
  // The sample at t = 0 is 0 for every u; keeping it so at u = 0 avoids 0/0 there.
  for (u64 m = 0; m < kTranslationSamples; ++m)
    samples[m] = table.factor[m] == 0 ? 0 : table.factor[m] / (table.t4[m] + u2);
  // The 100 samples bound 99 intervals, a multiple of three as the 3/8 rule requires.
  return RArrSimpson38Ex(kTranslationSamples, samples) / (kTranslationSamples - 1);
}

real ParamagneticIonRate(real frequency, u64 selector, real offset, real q, real r, real A,
                         real delta, real tauM, real tauV, real tauR, real d, real D) {
  const bool r1 = (selector & kProfileR1) != 0;
  const bool r2 = !r1 && (selector & kProfileR2) != 0;
  // Returns before any correlation time is used as a divisor.
  if (!r1 && !r2) return offset;
  const real S = kElectronSpin;
  const real wI = kHzPerMHz * frequency;
  const real wS = std::fabs(kElectronProtonRatio * wI);

  // Electron relaxation by the zero-field splitting.
  const real B = 0.04 * (4 * S * (S + 1) - 3) * delta * delta;
  const real x = wS * wS * tauV * tauV;
  // At zero frequency both electron rates equal 5 B tauV, since 1 + 4 = 5 and 0.5 * (3 + 5 + 2) =
  // 5. For spin 5/2, B is 0.04 * 32 = 1.28 times delta squared.
  const real R1e = B * tauV * (1 / (1 + x) + 4 / (1 + 4 * x));
  const real R2e = 0.5 * B * tauV * (3 + 5 / (1 + x) + 2 / (1 + 4 * x));

  const real kM = 1 / tauM;
  const real tauE1 = 1 / (kM + R1e);
  const real tauE2 = 1 / (kM + R2e);
  // Independent processes add as rates, so the fastest one sets the correlation time. The dipolar
  // times include rotation; tauE1 and tauE2 omit it because tumbling does not modulate the scalar
  // coupling.
  const real tauC1 = 1 / (kM + R1e + 1 / tauR);
  const real tauC2 = 1 / (kM + R2e + 1 / tauR);

  // Relaxation of the bound nucleus.
  real RM = 0;
  if (selector & kParamagneticDipolar) {
    const real r2pow = r * r;
    const real Kd = 2.872017e-43 / (r2pow * r2pow * r2pow);
    const real j1 = tauC1 / (1 + wI * wI * tauC1 * tauC1);
    const real j2 = tauC2 / (1 + wS * wS * tauC2 * tauC2);
    // At zero frequency tauC1 = tauC2 and both forms give 10 Kd tauC1: 3 + 7 for R1, half of 4 + 3
    // + 13 for R2.
    RM += r1 ? Kd * (3 * j1 + 7 * j2) : 0.5 * Kd * (4 * tauC1 + 3 * j1 + 13 * j2);
  }
  if (selector & kParamagneticScalar) {
    const real Ks = 0.6666666 * S * (S + 1) * A * A;
    const real j = tauE2 / (1 + wS * wS * tauE2 * tauE2);
    RM += r1 ? Ks * j : 0.5 * Ks * (tauE1 + j);
  }
  real inner = 0;
  if (RM != 0) {
    const real P = 1.8001e-5 * q;
    // The R2 quotient reduces to P / (1 / RM + tauM), the R1 expression. Slow bound relaxation
    // gives about P RM, fast relaxation is capped by exchange at P / tauM.
    inner = r1 ? P / (1 / RM + tauM) : (P / tauM) * RM * (RM + kM) / ((RM + kM) * (RM + kM));
  }

  real outer = 0;
  if (selector & kParamagneticOuterSphere) {
    const real tauD = d * d / D;
    const real JI = OuterSphereDensity(PrincipalSqrt(tauD * R1e, tauD * wI));
    const real JS = OuterSphereDensity(PrincipalSqrt(tauD * R2e, tauD * wS));
    // The R2 prefactor is half the R1 one, so the two agree where both densities are 1: 3 + 7 = 10
    // against (3 + 13 + 4) / 2 = 10.
    outer = r1 ? 3.219839e-19 / (d * D) * (3 * JI + 7 * JS)
               : 1.6099195e-19 / (d * D) * (3 * JI + 13 * JS + 4);
  }
  return inner + outer + offset;
}

}  // namespace quor

using namespace quor;

extern "C" QUOR_API real VFProfileTerm(u32 selector, real frequency, u32 kind, const real* params,
                                       u64* index) {
  if (!params || !index) return ___NAN;
  const u64 count = ProfileTermParamCount(kind);
  // An unknown kind yields 0 and leaves *index alone. Otherwise the index moves past this term
  // before evaluation, even if the selector makes the result 0, so successive calls can walk an
  // array of terms.
  if (count == 0) return 0;
  const real* p = params + *index;
  *index += count;
  if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) {
    if (!(selector & kProfileR1)) return 0;
    // The offset is passed as 0, so the term holds only the inner- and outer-sphere parts.
    return ParamagneticIonRate(frequency, selector, 0, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                               p[7], p[8]);
  }
  const real u = p[0] * frequency * kHzPerMHz;
  return ShapeTerm(selector, kind, u, p[1], count > 2 ? p[2] : 0);
}

extern "C" QUOR_API real VTProfileTerm(u32 selector, real temperature, u32 kind, const real* params,
                                       u64* index) {
  if (!params || !index) return ___NAN;
  // This kind has no temperature form; the return comes before *index is advanced.
  if (kind == PROFILE_TERM_PARAMAGNETIC_IONS) return 0;
  const u64 count = ProfileTermParamCount(kind);
  if (count == 0) return 0;
  const real* p = params + *index;
  *index += count + 2;
  // Arrhenius law: with positive p[1], tau grows as the temperature falls. The prefactor, energy
  // and frequency replace the single scale of u used against frequency, hence two more parameters
  // per term: four or five in all.
  const real tau = p[0] * std::exp(p[1] / (kMolarGasConstant * temperature));
  const real u = p[2] * tau;
  // An overflowing tau makes the amplitude p[3] * tau infinite too, and the Lorentzian would
  // become infinity over infinity; 0 is its limit, as tau / (1 + u^2) falls like 1 / tau.
  if ((kind == PROFILE_TERM_BPP || kind == PROFILE_TERM_LORENTZ) && !std::isfinite(u)) return 0;
  return ShapeTerm(selector, kind, u, p[3] * tau, count > 2 ? p[4] : 0);
}
