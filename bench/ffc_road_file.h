// The Stelar data file of the FFC road benchmarks: zones of a non-polarised "NP/S" recovery at
// fields log-spaced from 0.01 to 40 MHz, each zone relaxing at the rate of a BPP dispersion
// (offset 0.5, c = 5, tau = 0.05 us), every block a decaying signal. The benchmarks that load it
// take their silent host from stelar_bench_file.h.
#ifndef QUOR_BENCH_FFC_ROAD_FILE_H
#define QUOR_BENCH_FFC_ROAD_FILE_H

#include <cmath>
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

}  // namespace quor_bench

#endif
