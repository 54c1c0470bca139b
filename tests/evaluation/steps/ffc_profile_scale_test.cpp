// FFCPROFILE over many zones: each zone's fit costs the zone's own work, never a walk over the
// whole data set, so the step's work grows linearly with the zones; and a zone that is not a
// node of level 1 is fitted (or refused) as the walk from the data set decides.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "data/tree/tree_work.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/script/runner.h"
#include "evaluation/script/script_work.h"
#include "support/work_since.h"

namespace quor_test {
namespace evaluation_steps_ffc_profile_scale_test {

constexpr u64 kPoints = 8;

// The rate of zone z (1/s): 1 to 2 over 1,000 zones.
double ZoneRate(u64 z) { return 1.0 + static_cast<double>(z) / 1000.0; }

// Zone z: a recovery 1 - exp(-R t) at 8 delays from 0.05 to 5 s, a field of zones - z MHz (so
// that the profile reverses the zones' order), and `blocks` blocks without data, which make it a
// node of level 1 and the data set as many nodes as a loaded one.
cZqData* RecoveryZone(u64 z, u64 zones, u64 blocks) {
  auto* zone = new cZqData(0);
  const std::string field = std::to_string(zones - z);
  EXPECT_EQ(zone->parameters.Replace("BRLX", field.c_str(), "MHz"), ZQ_OK);
  EXPECT_EQ(zone->EditInfo()->experiment_name.Set("NP/S"), ZQ_OK);
  const Values t = Table(kPoints, [](double i) { return 0.05 * std::pow(100.0, i / 7); });
  const double rate = ZoneRate(z);
  const Values y = Table(kPoints, [&](double i) { return 1 - std::exp(-rate * t[i]); });
  EXPECT_EQ(zone->AppendRow(t.data(), kPoints, nullptr), ZQ_OK);
  EXPECT_EQ(zone->AppendRow(y.data(), kPoints, nullptr), ZQ_OK);
  for (u64 k = 0; k < blocks; ++k) EXPECT_EQ(zone->AppendChild(new cZqData(0)), ZQ_OK);
  return zone;
}

// The nodes a run of a step walks to and looks at on its way, and the siblings stepped over to
// reach a zone by its index: all that a walk over the whole data set for every zone fit costs.
u64 TreeWalkOf(const std::function<void()>& run) {
  const WorkSince visits(quor::g_walk_visits), steps(quor::g_child_index_steps);
  run();
  return visits.Done() + steps.Done();
}

TEST(FfcProfileScale, TheProfileCostsWhatItsZoneFitsCost) {
  // 1,000 zones of 32 blocks: 33,000 nodes, which a walk over the whole data set for every zone
  // fit visits 33 million times.
  constexpr u64 kZones = 1000;
  constexpr u64 kBlocks = 32;
  auto set = std::make_unique<cZqData>(0);
  for (u64 z = 0; z < kZones; ++z)
    ASSERT_EQ(set->AppendChild(RecoveryZone(z, kZones, kBlocks)), ZQ_OK);
  StepHost host;
  // The same fits alone: one FIT step on every zone, whose walk visits each zone once.
  StepRecord fits(EVP_FIT, 3, 0, 1, "0, -1, 1");
  const u64 fitted =
      TreeWalkOf([&] { ASSERT_EQ(quor::RunEvp(set.get(), &fits.r, &host.evp), ZQ_OK); });
  StepRecord profile(EVP_FFCPROFILE, 1, 0, 2, "1");
  const u64 profiled =
      TreeWalkOf([&] { ASSERT_EQ(quor::RunEvp(set.get(), &profile.r, &host.evp), ZQ_OK); });
  // The fits alone look at each of the 33,000 nodes about once; the profile about three times
  // (a zone's height is tested before its fit and again by the walk from it). A walk from the
  // data set for every zone fit steps over half the zones on average to reach its zone, 500,000
  // steps more; one over the whole data set, 33 million.
  EXPECT_GE(fitted, kZones * (kBlocks + 1));
  EXPECT_LT(profiled, 4 * fitted);

  // A report for the fits, one for every zone fit of the profile and one for the profile.
  EXPECT_EQ(host.texts.size(), 1 + kZones + 1);
  ASSERT_EQ(set->Rows(), 2u);
  ASSERT_EQ(set->Points(), kZones);
  for (u64 i = 0; i < kZones; i += 37) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set->GetRow(0)[i], static_cast<double>(i + 1));
    const double rate = ZoneRate(kZones - 1 - i);
    EXPECT_NEAR(set->GetRow(1)[i], rate, 1e-4 * rate);
  }
}

TEST(FfcProfileScale, AZoneWithoutBlocksIsLeftToTheWalk) {
  // Zone 1 has no blocks: it is no node of level 1, and the walk from the data set to it finds
  // no target, which fails that zone's fit; the profile goes on without it.
  auto set = std::make_unique<cZqData>(0);
  for (u64 z = 0; z < 3; ++z)
    ASSERT_EQ(set->AppendChild(RecoveryZone(z, 3, z == 1 ? 0 : 2)), ZQ_OK);
  StepHost host;
  StepRecord r(EVP_FFCPROFILE, 1, 0, 2, "1");
  EXPECT_EQ(quor::RunEvp(set.get(), &r.r, &host.evp), ZQ_OK);
  ASSERT_EQ(host.texts.size(), 4u);
  EXPECT_EQ(host.texts[1],
            "#FIT\n Error: " + std::string(ZqErrorStringA(quor::kMissingTargetStatus)) +
                "\n Zone left out of the NMRD profile\n Target 1z1: no node of level 1\n\n");
  EXPECT_NE(host.texts[3].find(" Fits failed in 1 of 3 zones (zone 2): their rates are undefined"),
            std::string::npos)
      << host.texts[3];
  // Fields 3, 2 and 1 MHz: the profile reverses the zones, zone 1 without a rate.
  ASSERT_EQ(set->Points(), 3u);
  EXPECT_NEAR(set->GetRow(1)[0], ZoneRate(2), 1e-4 * ZoneRate(2));
  EXPECT_TRUE(std::isnan(set->GetRow(1)[1]));
  EXPECT_NEAR(set->GetRow(1)[2], ZoneRate(0), 1e-4 * ZoneRate(0));
  EXPECT_TRUE(std::isnan(set->GetChild(1)->Results()[0]));
}

}  // namespace evaluation_steps_ffc_profile_scale_test
}  // namespace quor_test
