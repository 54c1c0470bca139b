// The zones of the fit and profile command tests: an "NP/S" experiment whose rate follows a BPP
// dispersion of the field.
#ifndef QUOR_TESTS_APP_RECOVERY_ZONES_H
#define QUOR_TESTS_APP_RECOVERY_ZONES_H

#include <cmath>
#include <vector>

#include "data/formats/signal_zone.h"

namespace quor_test {

constexpr unsigned kRecoveryZones = 10;

// R1 (1/s) at the Larmor frequency nu (MHz): offset 0.5 plus a BPP term of c = 5 and
// tau = 0.05 us.
inline double RecoveryRate(double nu) {
  const double u = 0.05 * nu;
  return 0.5 + 5.0 * (1.0 / (1.0 + u * u) + 4.0 / (1.0 + 4.0 * u * u));
}

// Ten zones of an "NP/S" experiment: fields log-spaced from 0.01 to 40 MHz, 16 blocks on
// logarithmic delays from 1 ms to 2 s, the magnetisation recovering from zero with the rate of
// the field, 0.1 % normal noise. Zone z takes the field of rank (z * stride) mod 10; a stride
// coprime to 10 (1, 3, 7, 9) uses every field once.
inline std::vector<SignalZone> RecoveryZones(unsigned stride = 1) {
  std::vector<SignalZone> zones;
  for (unsigned z = 0; z < kRecoveryZones; ++z) {
    SignalZone zone;
    zone.zone = z + 1;
    const unsigned rank = (z * stride) % kRecoveryZones;
    zone.field_mhz = 0.01 * std::pow(4000.0, rank / (kRecoveryZones - 1.0));
    zone.nblk = 16;
    zone.bini_s = 1e-3;
    zone.bend_s = 2.0;
    zone.log_grid = true;
    zone.r1 = RecoveryRate(zone.field_mhz);
    zone.saturation = true;
    zone.noise = 1e-3;
    zone.noise_seed = 100 + z;
    zone.values["EXP"] = "NP/S";
    zones.push_back(zone);
  }
  return zones;
}

// The zones of RecoveryZones without noise, the magnetisation recovering with two rates: 60 % at
// the rate of the field and 40 % at 8 times it. Two components fit any window of them that
// holds both rates exactly.
inline std::vector<SignalZone> TwoRateRecoveryZones() {
  std::vector<SignalZone> zones = RecoveryZones();
  for (SignalZone& zone : zones) {
    zone.noise = 0;
    const SignalZone axes = zone;
    zone.signal = [axes](unsigned k, unsigned, bool imag) {
      const double tau = axes.Delay(k);
      return imag ? 0.0
                  : axes.amplitude *
                        (1 - 0.6 * std::exp(-axes.r1 * tau) - 0.4 * std::exp(-8 * axes.r1 * tau));
    };
  }
  return zones;
}

}  // namespace quor_test

#endif
