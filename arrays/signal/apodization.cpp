// Apodization windows. The windows with a closed-form step from one sample to the next carry
// their factor by multiplications: an exponential of a quadratic in t by ratios whose own ratio
// is constant, a cosine or sine by the addition theorems.
#include <cmath>

#include "quor/arrays_apodization.h"
#include "quor/number_read.h"
#include "quor/scalars.h"
#include "quor/special.h"
#include "quor/status.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// Window 2 ends at this multiple of the decay time when its Par1 is 0.
constexpr real kDefaultDecayMultiple = 4.0;

struct Samples {
  u64 n;
  real* values;
  real t_first;
  real dt;
  real Time(u64 i) const { return t_first + static_cast<real>(i) * dt; }
};

void Zero(const Samples& s, u64 from) {
  for (u64 i = from; i < s.n; ++i) s.values[i] = 0.0;
}

// cos and sin of omega t_i, advanced by omega dt per sample.
class Rotation {
 public:
  Rotation(real omega, const Samples& s)
      : c_(std::cos(omega * s.t_first)),
        s_(std::sin(omega * s.t_first)),
        step_c_(std::cos(omega * s.dt)),
        step_s_(std::sin(omega * s.dt)) {}
  real Cos() const { return c_; }
  real Sin() const { return s_; }
  void Advance() {
    const real c = c_ * step_c_ - s_ * step_s_;
    s_ = s_ * step_c_ + c_ * step_s_;
    c_ = c;
  }

 private:
  real c_, s_, step_c_, step_s_;
};

void Exponential(const Samples& s, real broadening) {
  const real lambda = kPi * broadening;
  real f = rExp(-lambda * s.t_first);
  const real step = rExp(-lambda * s.dt);
  for (u64 i = 0; i < s.n; ++i) {
    s.values[i] *= f;
    f *= step;
  }
}

void Raviveru(const Samples& s, real t_last, real multiple, real decay_time) {
  real end = t_last;
  if (std::isfinite(decay_time))
    end = decay_time * (multiple == 0 ? kDefaultDecayMultiple : multiple);
  if (end > t_last) end = t_last;
  const real omega = kHalfPi / end;
  for (u64 i = 0; i < s.n; ++i) {
    const real t = s.Time(i);
    if (t > end) {
      s.values[i] = 0.0;
    } else {
      // t = 0 is the window's start even when it ends there too (no 0/0).
      const real c = t == 0 ? 1.0 : std::cos(omega * t);
      s.values[i] *= c * c;
    }
  }
}

// Samples before the end time are windowed, the first one at or after it and all later ones
// are zeroed; an end time at or before t_first (or a step that never reaches it) zeroes all.
u64 SamplesBefore(const Samples& s, real end) {
  const real q = (end - s.t_first) / s.dt;
  if (!(q > 0)) return 0;
  if (q >= static_cast<real>(s.n)) return s.n;
  const u64 m = static_cast<u64>(std::ceil(q));
  return m < s.n ? m : s.n;
}

void Cos2Tmax(const Samples& s, real end) {
  if (end == 0) {
    Zero(s, 0);
    return;
  }
  const u64 m = SamplesBefore(s, end);
  Rotation rotation(kHalfPi / end, s);
  for (u64 i = 0; i < m; ++i) {
    s.values[i] *= rotation.Cos() * rotation.Cos();
    rotation.Advance();
  }
  Zero(s, m);
}

// exp(-g t^2 - lambda t): the ratio of neighbouring factors is r q^i.
void GaussLorentz(const Samples& s, real width, real broadening) {
  // 4 ln 2 divides the Gaussian width's exponent.
  const real g = (kPi * width) * (kPi * width) / kFourLn2;
  const real lambda = kPi * broadening;
  const real t0 = s.t_first, dt = s.dt;
  real f = rExp(-g * t0 * t0 - lambda * t0);
  const real r = rExp(-g * (2 * dt * t0 + dt * dt) - lambda * dt);
  const real q = rExp(-2 * g * dt * dt);
  real u = 1.0;
  for (u64 i = 0; i < s.n; ++i) {
    s.values[i] *= f;
    f = f * r * u;
    u *= q;
  }
}

void Sinc(const Samples& s, real frequency) {
  if (frequency == 0) return;
  const real omega = kPi * frequency;
  Rotation rotation(omega, s);
  for (u64 i = 0; i < s.n; ++i) {
    const real angle = omega * s.Time(i);
    s.values[i] *= angle == 0 ? 1.0 : rotation.Sin() / angle;
    rotation.Advance();
  }
}

// c t^2 exp(-c t^2) as u = A e with A = c t^2 and e = exp(-A): A grows by B, B by C.
void MaxwellBoltzmann(const Samples& s, real scale) {
  if (scale == 0) {
    Zero(s, 0);
    return;
  }
  const real c = 1.0 / (scale * scale);
  const real t0 = s.t_first, dt = s.dt;
  const real a = c * t0 * t0;
  const real b = c * dt * (2 * t0 + dt);
  const real cc = 2 * c * dt * dt;
  const real e = rExp(-a);
  real u = a * e, v = b * e, z = cc * e, r = rExp(-b);
  const real d = rExp(-cc);
  for (u64 i = 0; i < s.n; ++i) {
    s.values[i] *= u;
    u = (u + v) * r;
    v = (v + z) * r;
    z = z * r;
    r = r * d;
  }
}

StatusCode Smoothstep(const Samples& s, real midpoint, real order) {
  const u64 k = uRealRoundToQword(order, nullptr);
  if (midpoint == 0) return ZQ_OK;
  if (k == 0) {
    for (u64 i = 0; i < s.n; ++i) s.values[i] *= 0.5;
    return ZQ_OK;
  }
  if (midpoint < 0) return ZQ_ILLEGAL_ARGUMENT;
  real t = s.t_first;
  for (u64 i = 0; i < s.n; ++i) {
    const real x = ruPower(t / midpoint, k);
    // Far beyond the midpoint the power overflows; the step has reached its limit 1 there.
    s.values[i] *= std::isinf(x) ? 1.0 : x / (1 + x);
    t += s.dt;
  }
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrApodization(u64 window, u64 n, real* values, real t_first,
                                               real t_last, const real* parameters) {
  if (!values) return ZQ_MISSING_INPUT;
  if (n < 2) return ZQ_OK;
  if (window < APODIZATION_EXPONENTIAL || window > APODIZATION_SMOOTHSTEP) return ZQ_UNKNOWN_ID;
  if (!parameters) return ZQ_MISSING_ARGUMENTS;
  const Samples s{n, values, t_first, (t_last - t_first) / static_cast<real>(n - 1)};
  const real par1 = parameters[0], par2 = parameters[1];
  switch (window) {
    case APODIZATION_EXPONENTIAL:
      Exponential(s, par1);
      break;
    case APODIZATION_RAVIVERU:
      Raviveru(s, t_last, par1, par2);
      break;
    case APODIZATION_COS2_TMAX:
      Cos2Tmax(s, par1);
      break;
    case APODIZATION_GAUSS:
      GaussLorentz(s, par1, 0.0);
      break;
    case APODIZATION_GAUSS_LORENTZ:
      GaussLorentz(s, par1, par2);
      break;
    case APODIZATION_SINC:
      Sinc(s, par1);
      break;
    case APODIZATION_MAXWELL_BOLTZMANN:
      MaxwellBoltzmann(s, par1);
      break;
    case APODIZATION_SMOOTHSTEP:
      return Smoothstep(s, par1, par2);
  }
  return ZQ_OK;
}
