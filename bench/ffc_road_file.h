// The Stelar data files of the FFC road benchmarks. The road file: zones of a non-polarised
// "NP/S" recovery at fields log-spaced from 0.01 to 40 MHz, each zone relaxing at the rate of a
// BPP dispersion (offset 0.5, c = 5, tau = 0.05 us), every block a decaying signal. The
// measured file: zones recorded as a relaxometer records them, with noise. The benchmarks that
// load them take their silent host from stelar_bench_file.h.
#ifndef QUOR_BENCH_FFC_ROAD_FILE_H
#define QUOR_BENCH_FFC_ROAD_FILE_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/stelar_bench_file.h"

namespace quor_bench {

// The zone's R1 at f MHz.
inline double RoadZoneRate(double f) {
  const double u = 0.05 * f;
  return 0.5 + 5 * (1 / (1 + u * u) + 4 / (1 + 4 * u * u));
}

// Layout 1, integer data with a VFAC item, as an instrument writes them; the build-up sampled
// on a logarithmic delay grid.
inline void WriteRoadFile(const std::string& path, int zones, int blocks, int points) {
  std::ofstream out(path, std::ios::binary);
  out << "STELAR Data File\r\n";
  char line[64];
  for (int z = 1; z <= zones; ++z) {
    const double f = 0.01 * std::pow(4000.0, (z - 1) / (zones - 1.0));
    out << "ZONE = " << z << "\r\nEXP = NP/S\r\nEXPT = 0\r\nBRLX = MHz = " << f
        << "\r\nNBLK = " << blocks << "\r\nBS = " << points
        << "\r\nDW = 2\r\nXOFF = 1e-5\r\nBGRD = LOG\r\nBINI = 0.002\r\nBEND = 8\r\n"
        << "VFAC = 1e-3\r\nDATA\r\n";
    for (int k = 0; k < blocks; ++k) {
      const double tau = 0.002 * std::pow(4000.0, k / (blocks - 1.0));
      const double m = 1.0 - std::exp(-tau * RoadZoneRate(f));
      for (int i = 0; i < points; ++i) {
        const double re = 1e6 * m * std::exp(-(1e-5 + 2e-6 * i) * 2000.0);
        std::snprintf(line, sizeof line, "%.0f\t%.0f\r\n", re, 0.1 * re);
        out << line;
      }
    }
  }
}

// Normal deviates from a fixed seed (xorshift64* and the Box-Muller transform), so that the
// measured file is the same on every machine.
class BenchNoise {
 public:
  explicit BenchNoise(uint64_t seed) : state_(seed | 1) {}
  double Next() {
    const double u = Uniform(), v = Uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
  }

 private:
  double Uniform() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return (static_cast<double>((state_ * 2685821657736338717ull) >> 11) + 0.5) /
           9007199254740992.0;
  }
  uint64_t state_;
};

// The R1 (1/s) of the measured file at f MHz: an offset and two BPP terms, from about 2 s^-1 at
// 40 MHz to about 150 s^-1 at 10 kHz.
inline double MeasuredZoneRate(double f) {
  auto bpp = [](double c, double corner, double f) {
    const double u = f / corner;
    return c * (1 / (1 + u * u) + 4 / (1 + 4 * u * u));
  };
  return 1.5 + bpp(8, 0.05, f) + bpp(22, 3.0, f);
}

// A layout-1 file as a relaxometer writes it: zones at fields log-spaced from 0.01 to 40 MHz,
// pre-polarised ("PP/S") below 10 MHz, where the magnetisation falls from its level at the
// polarisation field (25 MHz) towards that of the relaxation field, and non-polarised ("NP/S")
// from 10 MHz up, where it grows from 0; `blocks` delays log-spaced from 0.03 T1 to 4 T1 (the
// relaxometer's setting from an estimate of T1); each block `points` samples of a free induction
// decay (R2* 2000 s^-1, 2 us apart) with normal noise of 0.5 % of the polarised signal, written
// as integers with a VFAC item. With a share s > 0, that share of the magnetisation relaxes
// five times faster than R1 (a second component; the delays stay set by R1).
inline void WriteMeasuredFile(const std::string& path, int zones, int blocks, int points,
                              double share = 0) {
  std::ofstream out(path, std::ios::binary);
  out << "STELAR Data File\r\n";
  BenchNoise noise(20270117);
  char line[64];
  for (int z = 1; z <= zones; ++z) {
    const double f = 0.01 * std::pow(4000.0, (z - 1) / (zones - 1.0));
    const double r1 = MeasuredZoneRate(f);
    const bool polarised = f < 10;
    out << "ZONE = " << z << "\r\nEXP = " << (polarised ? "PP/S" : "NP/S") << "\r\nEXPT = 0"
        << "\r\nBRLX = MHz = " << f << "\r\nNBLK = " << blocks << "\r\nBS = " << points
        << "\r\nDW = 2\r\nXOFF = 1e-5\r\nBGRD = LOG\r\nBINI = " << 0.03 / r1
        << "\r\nBEND = " << 4 / r1 << "\r\nVFAC = 1e-3\r\nDATA\r\n";
    const double equilibrium = f / 25.0;
    for (int k = 0; k < blocks; ++k) {
      const double tau = 0.03 / r1 * std::pow(4 / 0.03, k / (blocks - 1.0));
      const double decay = (1 - share) * std::exp(-tau * r1) + share * std::exp(-5 * tau * r1);
      const double m =
          polarised ? equilibrium + (1 - equilibrium) * decay : equilibrium * (1 - decay);
      for (int i = 0; i < points; ++i) {
        const double re = 1e6 * (m * std::exp(-(1e-5 + 2e-6 * i) * 2000.0) + 0.005 * noise.Next());
        const double im = 1e6 * 0.005 * noise.Next();
        std::snprintf(line, sizeof line, "%.0f\t%.0f\r\n", re, im);
        out << line;
      }
    }
  }
}

}  // namespace quor_bench

#endif
