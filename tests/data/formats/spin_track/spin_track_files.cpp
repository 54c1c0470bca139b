/*
 * Writes a Spin Track acquisition as text: a header with the block count and sampling items, then
 * one data file per delay. WriteSpinTrack takes each file's path from SpinTrackDataFile and each
 * value from SpinTrackReal, so a test can call the same two functions to find a file or compute
 * what it must hold.
 */
#include "data/formats/spin_track/spin_track_files.h"

#include <fstream>

namespace quor_test {

std::string SpinTrackDataFile(const std::string& folder, const std::string& base, unsigned k) {
  return folder + "/" + base +
         (k == 0 ? std::string(".cdat.dat") : ".cdat(" + std::to_string(k) + ").dat");
}

double SpinTrackReal(const SignalZone& z, double tau_s, unsigned i) {
  const double m = 1.0 - 2.0 * std::exp(-tau_s * z.r1);
  return z.amplitude * m * std::exp(-z.Time(i) * z.r2);
}

std::string WriteSpinTrack(const std::string& folder, const std::string& base, const SignalZone& z,
                           const std::vector<double>& delays_us, const SpinTrackOptions& options) {
  const std::string header = folder + "/" + base + ".TD-Rel";
  {
    // Binary mode keeps each "\r\n" as written on every platform; the enclosing block closes the
    // header before the data files are made.
    std::ofstream h(header, std::ios::binary);
    h << "Spin Track Data File\r\n";
    h << "// acquisition parameters\r\n";
    h << "NBLK = " << delays_us.size() << "\r\n";
    h << "BS = " << z.bs << "  // points per block\r\n";
    h << "DW = us = " << Exact(z.dw_us) << "\r\n";
    h << "BRLX = MHz = " << Exact(z.field_mhz) << "\r\n";
    for (const std::string& line : options.header_lines) h << line << "\r\n";
  }
  for (size_t k = 0; k < delays_us.size(); ++k) {
    std::ofstream d(SpinTrackDataFile(folder, base, static_cast<unsigned>(k)), std::ios::binary);
    d << "TAU = " << Exact(delays_us[k]) << "\r\n";
    for (unsigned i = 0; i < z.bs; ++i) {
      // Delays are in microseconds but the signal takes seconds: 100 becomes 1e-4.
      const double re = SpinTrackReal(z, delays_us[k] * 1e-6, i);
      d << Exact(z.Time(i) * 1e6) << "\t" << Exact(re) << "\t" << Exact(z.imag_fraction * re)
        << "\r\n";
    }
  }
  return header;
}

}  // namespace quor_test
