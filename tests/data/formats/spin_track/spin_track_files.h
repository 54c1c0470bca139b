// Synthetic Spin Track acquisitions (a header and one data file per block) written from the
// format's description, holding relaxation signals with known rates.
#ifndef QUOR_TEST_SPIN_TRACK_FILES_H
#define QUOR_TEST_SPIN_TRACK_FILES_H

#include <string>
#include <vector>

#include "data/formats/signal_zone.h"

namespace quor_test {

struct SpinTrackOptions {
  std::vector<std::string> header_lines;  // further header lines, written as given
};

// Writes a Spin Track header "<base>.TD-Rel" and its data files "<base>.cdat.dat",
// "<base>.cdat(1).dat", ... into folder; answers the header's path. Block k's data file holds
// the delay delays_us[k] on its first line and bs lines "t_us re im".
std::string WriteSpinTrack(const std::string& folder, const std::string& base,
                           const SignalZone& zone, const std::vector<double>& delays_us,
                           const SpinTrackOptions& options = {});
// Path of block k's data file beside the header "<folder>/<base>.TD-Rel".
std::string SpinTrackDataFile(const std::string& folder, const std::string& base, unsigned k);
// The signal of a Spin Track block at the delay tau (seconds), point i.
double SpinTrackReal(const SignalZone& zone, double tau_s, unsigned i);

}  // namespace quor_test

#endif
