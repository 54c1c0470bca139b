// The group delay of Bruker's digital filters by decimation factor and firmware version: every
// entry of the published table, and factors and versions off it.
#include "data/formats/bruker/bruker_group_delay.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace data_formats_bruker_bruker_group_delay_test {

using quor::BrukerGroupDelay;

constexpr double kNone = -1;

// The filter's table: decimation factor, then the delays in points for firmware 10, 11, 12.
struct Row {
  u64 decim;
  double delay[3];
};
constexpr Row kTable[] = {
    {2, {44.75, 46.0, 46.311}},        {3, {33.5, 36.5, 36.53}},
    {4, {66.625, 48.0, 47.87}},        {6, {59.0833, 50.1667, 50.229}},
    {8, {68.5625, 53.25, 53.289}},     {12, {60.375, 69.5, 69.551}},
    {16, {69.5313, 72.25, 71.6}},      {24, {61.0208, 70.1667, 70.184}},
    {32, {70.0156, 72.75, 72.138}},    {48, {61.3438, 70.5, 70.528}},
    {64, {70.2578, 73.0, 72.348}},     {96, {61.5052, 70.6667, 70.7}},
    {128, {70.3789, 72.5, 72.524}},    {192, {61.5859, 71.3333, kNone}},
    {256, {70.4395, 72.25, kNone}},    {384, {61.6263, 71.6667, kNone}},
    {512, {70.4697, 72.125, kNone}},   {768, {61.6465, 71.8333, kNone}},
    {1024, {70.4849, 72.0625, kNone}}, {1536, {61.6566, 71.9167, kNone}},
    {2048, {70.4924, 72.0313, kNone}},
};

TEST(BrukerGroupDelay, EveryEntryOfTheTableHoldsExactly) {
  for (const Row& row : kTable)
    for (u64 version = 10; version <= 12; ++version)
      EXPECT_EQ(BrukerGroupDelay(row.decim, version), row.delay[version - 10])
          << "DECIM " << row.decim << " DSPFVS " << version;
}

TEST(BrukerGroupDelay, FactorsAndVersionsOffTheTable) {
  const u64 kMissing = UINT64_MAX;  // what a reader passes for a key it did not find
  struct Case {
    u64 decim, version;
    double expected;
  } const cases[] = {
      {16, 13, kNone},  // no such firmware version
      {16, 9, kNone},        {16, 0, kNone},      {16, kMissing, kNone},
      {kMissing, 10, kNone},                                       // divisible by 3, row 125
      {1, 10, kNone},        {5, 11, kNone},      {7, 12, kNone},  // odd, not 3k
      {4096, 10, kNone},     {6144, 11, kNone},                    // rows 22 and 23
      {10, 10, 68.5625},  // log2 10 = 3.32 rounds to 3: the row of 8
      {9, 11, 69.5},      // log2 3 = 1.58 rounds to 2: the row of 12
      {0, 10, 33.5},      // divisible by 3, log2 0 rounds to 0: the row of 3
      {12, 12, 69.551},      {2048, 11, 72.0313}, {3072, 10, kNone},  // 3 * 1024: row 21
      {1400, 10, 70.4849},  // log2 1400 = 10.45 rounds to 10: the row of 1024
      {1500, 10, 61.6566},  // divisible by 3, log2 500 = 8.97: the row of 1536
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrukerGroupDelay(c.decim, c.version), c.expected)
        << "DECIM " << c.decim << " DSPFVS " << c.version;
}

}  // namespace data_formats_bruker_bruker_group_delay_test
