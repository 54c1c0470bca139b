// Synthetic Stelar data files (both layouts) written from the format's description, holding
// relaxation signals with known rates.
#ifndef QUOR_TEST_STELAR_FILES_H
#define QUOR_TEST_STELAR_FILES_H

#include <string>
#include <vector>

#include "data/formats/signal_zone.h"

namespace quor_test {

struct StelarOptions {
  bool final_newline = true;
  bool crlf = true;
  bool integers = false;  // data as integers with a VFAC item (as an instrument writes them)
  double vfac = 1e-3;     // with integers: stored value = round(signal / vfac)
};

// Layout 1: every zone starts with "ZONE = n".
std::string StelarLayout1(const std::vector<SignalZone>& zones, const StelarOptions& options = {});
// Layout 2: "VERSION" first, later zones introduced by "NMRD SEQUENCE NAME", a column title
// line after DATA, data lines "re im magnitude time_us", the delays given by a TAU item.
std::string StelarLayout2(const std::vector<SignalZone>& zones, const StelarOptions& options = {});

}  // namespace quor_test

#endif
