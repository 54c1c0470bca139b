// The group-delay table of Bruker's digital filters.
#include "data/formats/bruker/bruker_group_delay.h"

#include <cmath>

#include "quor/number_read.h"

namespace quor {

namespace {

constexpr u64 kFirstVersion = 10;
constexpr u64 kVersions = 3;
constexpr u64 kFactorRows = 21;
constexpr real kNoEntry = -1;

// Rows: decimation factors 2, 3, 4, 6, 8, 12, ... 2048 (powers of two and three times them);
// columns: firmware versions 10, 11 and 12. The values are those of the table as written.
constexpr real kGroupDelay[kFactorRows][kVersions] = {
    {44.75, 46.0, 46.311},         // 2
    {33.5, 36.5, 36.53},           // 3
    {66.625, 48.0, 47.87},         // 4
    {59.0833, 50.1667, 50.229},    // 6
    {68.5625, 53.25, 53.289},      // 8
    {60.375, 69.5, 69.551},        // 12
    {69.5313, 72.25, 71.6},        // 16
    {61.0208, 70.1667, 70.184},    // 24
    {70.0156, 72.75, 72.138},      // 32
    {61.3438, 70.5, 70.528},       // 48
    {70.2578, 73.0, 72.348},       // 64
    {61.5052, 70.6667, 70.7},      // 96
    {70.3789, 72.5, 72.524},       // 128
    {61.5859, 71.3333, kNoEntry},  // 192
    {70.4395, 72.25, kNoEntry},    // 256
    {61.6263, 71.6667, kNoEntry},  // 384
    {70.4697, 72.125, kNoEntry},   // 512
    {61.6465, 71.8333, kNoEntry},  // 768
    {70.4849, 72.0625, kNoEntry},  // 1024
    {61.6566, 71.9167, kNoEntry},  // 1536
    {70.4924, 72.0313, kNoEntry},  // 2048
};

// log2 rounded half away from zero; minus infinity (a factor of 0) rounds to 0.
u64 RoundedLog2(real x) { return uRealRoundToQword(std::log2(x), nullptr); }

}  // namespace

real BrukerGroupDelay(u64 decim, u64 dspfvs) {
  if (dspfvs < kFirstVersion || dspfvs - kFirstVersion >= kVersions) return kNoEntry;
  u64 row;
  if (decim % 3 == 0)
    row = 2 * RoundedLog2(static_cast<real>(decim / 3)) + 1;
  else if (decim % 2 == 0)
    row = 2 * RoundedLog2(static_cast<real>(decim)) - 2;
  else
    return kNoEntry;
  if (row >= kFactorRows) return kNoEntry;
  return kGroupDelay[row][dspfvs - kFirstVersion];
}

}  // namespace quor
