// FFCPROFILE's checks: what it refuses before any zone is fitted, leaving the data set as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"

namespace quor_test {
namespace evaluation_steps_fits_ffc_profile_test {

// A data set of zones with the given experiment names; zones listed in `bare` have no curve.
std::unique_ptr<cZqData> DataSet(const std::vector<const char*>& names, u64 bare = ~0ull) {
  auto set = std::make_unique<cZqData>(0);
  for (u64 z = 0; z < names.size(); ++z) {
    auto* zone = new cZqData(0);
    EXPECT_EQ(zone->parameters.Replace("BRLX", std::to_string(z + 1).c_str(), "MHz"), ZQ_OK);
    EXPECT_EQ(zone->EditInfo()->experiment_name.Set(names[z]), ZQ_OK);
    if (z != bare) {
      const Values x = Table(8, [](double i) { return 0.01 * (i + 1); });
      const Values y = Table(8, [](double i) { return std::exp(-0.3 * (i + 1)); });
      EXPECT_EQ(zone->AppendRow(x.data(), x.size(), nullptr), ZQ_OK);
      EXPECT_EQ(zone->AppendRow(y.data(), y.size(), nullptr), ZQ_OK);
    }
    EXPECT_EQ(set->AppendChild(zone), ZQ_OK);
  }
  return set;
}

TEST(FfcProfile, RefusalsBeforeAnyZoneIsFitted) {
  struct Case {
    const char* what;
    std::vector<const char*> names;
    u64 bare;
    const char* parameters;
    StatusCode status;
  };
  const Case cases[] = {
      {"no components", {"NP/S", "PP/S"}, ~0ull, "0", ZQ_OK},
      {"no zones", {}, ~0ull, "1", ZQ_OK},
      {"19 components", {"NP/S"}, ~0ull, "19", ZQ_ILLEGAL_PARAMETERS},
      {"a repeated index", {"NP/S", "NP/S", "NP/S"}, ~0ull, "1, 2, 0, 2", ZQ_ILLEGAL_PARAMETERS},
      {"an index beyond the zones", {"NP/S", "NP/S"}, ~0ull, "1, 0, 2", ZQ_ILLEGAL_PARAMETERS},
      {"no zone of a relaxation experiment", {"np/s", "CPMG", "PP/S "}, ~0ull, "1", ZQ_OK},
      {"a listed zone without its curve", {"X", "Y", "Z"}, 2, "1, 0, 2", ZQ_MISSING_INPUT},
      {"a named zone without its curve", {"NP1E/S", "PP1E/S"}, 1, "", ZQ_MISSING_INPUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto set = DataSet(c.names, c.bare);
    const cZqData before(*set);
    StepRecord r(EVP_FFCPROFILE, 1, 0, 2, c.parameters);
    EXPECT_EQ(quor::EvpFfcProfile(set.get(), &r.r, nullptr), c.status);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    ExpectSameContent(*set, before);
  }
}

// Zones whose curves recover from zero: zone 0 with three rates and a ripple of 0.01 %, zones 1
// and 2 with three rates of their own (ripple 0.01 %) or with one (ripple 1 %).
std::unique_ptr<cZqData> RecoveringZones(bool threeRates) {
  auto set = std::make_unique<cZqData>(0);
  const double fields[] = {20.0, 0.5, 3.0};
  for (u64 z = 0; z < 3; ++z) {
    auto* zone = new cZqData(0);
    EXPECT_EQ(zone->parameters.Replace("BRLX", std::to_string(fields[z]).c_str(), "MHz"), ZQ_OK);
    const Values x = Table(32, [](double i) { return 1e-3 * std::pow(2000.0, i / 31); });
    const bool one = z > 0 && !threeRates;
    const double s = 1.0 + 0.5 * static_cast<double>(z);  // the rates of zone z, s times zone 0's
    Values y;
    for (u64 i = 0; i < x.size(); ++i) {
      const double t = x[i];
      // A deterministic ripple.
      const double ripple = (one ? 1e-2 : 1e-4) * std::sin(7.3 * static_cast<double>(i) + z);
      y.push_back(ripple + (one ? 1 - std::exp(-(3.0 + z) * t)
                                : 1 - 0.3 * std::exp(-s * t) - 0.3 * std::exp(-20 * s * t) -
                                      0.4 * std::exp(-400 * s * t)));
    }
    EXPECT_EQ(zone->AppendRow(x.data(), x.size(), nullptr), ZQ_OK);
    EXPECT_EQ(zone->AppendRow(y.data(), y.size(), nullptr), ZQ_OK);
    EXPECT_EQ(zone->AppendChild(new cZqData(0)), ZQ_OK);  // a block: the zone stands at level 1
    EXPECT_EQ(set->AppendChild(zone), ZQ_OK);
  }
  return set;
}

// The profile's column of each zone, in field order: the rates of the zone's own fit of K
// components; undefined throughout for a zone whose fit failed, which keeps the one rate of an
// earlier fit (a count of 1).
void ExpectZoneColumns(const cZqData& set, const u64 (&order)[3], u64 K) {
  for (u64 i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "zone " << order[i]);
    const cZqData& zone = *set.GetChild(order[i]);
    EXPECT_NEAR(set.GetRow(0)[i], zone.parameters.GetReal("BRLX"), 0.0);
    const bool failed = zone.Results()[0] == 1.0;
    if (!failed) {
      EXPECT_EQ(zone.Results()[0], static_cast<double>(K));
    }
    for (u64 c = 0; c < K; ++c) {
      if (failed) {
        EXPECT_TRUE(std::isnan(set.GetRow(1 + c)[i])) << c;
      } else {
        EXPECT_EQ(set.GetRow(1 + c)[i], zone.Results()[2 + c]) << c;
      }
    }
  }
}

// The zones whose fit failed, as the report's last line counts them.
u64 FailedCount(const cZqData& set, const u64 (&order)[3]) {
  u64 failed = 0;
  for (const u64 z : order) failed += set.GetChild(z)->Results()[0] == 1.0;
  return failed;
}

TEST(FfcProfile, AutomaticComponentCountFromTheFirstZone) {
  // The number of rates comes from zone 0's automatic fit, and every later zone is fitted with
  // as many; each gives its own rates. Zones of one rate cannot always give three: a zone whose
  // fit fails stays in the profile without rates, never with the one rate an earlier fit of one
  // component left in it, and the profile holds the others.
  auto failing = RecoveringZones(false);
  StepRecord earlier(EVP_FIT, 3, 0, 1, "0, -1, 1");
  ASSERT_EQ(quor::RunEvp(failing.get(), &earlier.r, nullptr), ZQ_OK);
  StepRecord partly(EVP_FFCPROFILE, 1, 0, 2, "-1, 0, 1, 2");
  ASSERT_EQ(quor::EvpFfcProfile(failing.get(), &partly.r, nullptr), ZQ_OK) << partly.Report();
  const u64 order[] = {1, 2, 0};  // sorted by field: 0.5, 3 and 20 MHz
  const u64 K = static_cast<u64>(failing->GetChild(0)->Results()[0]);
  ASSERT_GE(K, 2u);
  ASSERT_EQ(failing->Rows(), K + 1);
  ASSERT_EQ(failing->Points(), 3u);
  ExpectZoneColumns(*failing, order, K);
  const u64 failed = FailedCount(*failing, order);
  if (failed > 0) {
    const std::string count = " Fits failed in " + std::to_string(failed) + " of 3 zones";
    EXPECT_NE(partly.Report().find(count), std::string::npos) << partly.Report();
  }

  auto set = RecoveringZones(true);
  StepRecord r(EVP_FFCPROFILE, 1, 0, 2, "-1, 0, 1, 2");
  ASSERT_EQ(quor::EvpFfcProfile(set.get(), &r.r, nullptr), ZQ_OK) << r.Report();
  ASSERT_EQ(static_cast<u64>(set->GetChild(0)->Results()[0]), K);
  ASSERT_EQ(set->Rows(), K + 1);
  ASSERT_EQ(set->Points(), 3u);
  for (u64 row = 0; row <= K; ++row) EXPECT_EQ(set->RowKinds()[row], quor::ROW_PROFILE);
  EXPECT_EQ(r.Report().find("fit failed"), std::string::npos) << r.Report();
  ExpectZoneColumns(*set, order, K);
  EXPECT_TRUE(r.r.flags & EVP_RESULT_READY);
}

}  // namespace evaluation_steps_fits_ffc_profile_test
}  // namespace quor_test
