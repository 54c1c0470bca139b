// The FFC road through ZQ_CMD_RUN_SCRIPT: relaxation curves (QARRAY), the NMRD profile of the zones
// (FFCPROFILE) and profile fits (FIT modes 7 and 11) on a synthetic Stelar file whose zones
// relax at the rates of a known BPP dispersion; a temperature profile; and bad input, which
// leaves the data as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/status.h"
#include "recovery_zones.h"
#include "stelar_session.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_profile_road_test {

constexpr unsigned kZones = kRecoveryZones;

double ZoneRate(double f) { return RecoveryRate(f); }

// The recovery zones written in a shuffled order of fields, so that the profile has to sort them,
// each with a temperature of its own (280 K and up).
std::vector<SignalZone> Zones() {
  std::vector<SignalZone> zones = RecoveryZones(3);
  for (unsigned z = 0; z < kZones; ++z)
    zones[z].extra.push_back({"TEMP", "K", std::to_string(280 + 3 * z)});
  return zones;
}

class ProfileRoad : public StelarSession {
 protected:
  void SetUp() override {
    StelarSession::SetUp();
    zones = Zones();
    Load(zones);
  }
  ZqApp* Run(const std::string& script) {
    Forget();
    return StelarSession::Run(script.c_str());
  }
  // The curves and the field profile with K components.
  void BuildProfile(const char* K = "1") {
    Run(std::string("# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 1, 0, 2, , ") + K + "\n");
    ASSERT_EQ(host.app->status, ZQ_OK) << (reports.empty() ? "" : reports.back());
  }

  RecordingHost boxes;
  std::vector<SignalZone> zones;
};

TEST_F(ProfileRoad, FieldProfileAndItsFits) {
  BuildProfile();
  const cZqData& set = *Root();
  ASSERT_EQ(set.Rows(), 2u);
  ASSERT_EQ(set.Points(), kZones);
  EXPECT_EQ(set.RowKinds()[0], quor::ROW_PROFILE);
  EXPECT_EQ(set.RowKinds()[1], quor::ROW_PROFILE);
  // Row 0 the fields in ascending order, row 1 each zone's fitted R1 beside its field.
  std::vector<double> fields;
  for (const SignalZone& z : zones) fields.push_back(z.field_mhz);
  std::sort(fields.begin(), fields.end());
  for (unsigned i = 0; i < kZones; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(set.GetRow(0)[i], fields[i], 1e-6 * fields[i]);
    const unsigned z = static_cast<unsigned>(
        std::find_if(zones.begin(), zones.end(),
                     [&](const SignalZone& s) {
                       return std::fabs(s.field_mhz - fields[i]) <= 1e-6 * fields[i];
                     }) -
        zones.begin());
    ASSERT_LT(z, kZones);
    EXPECT_EQ(set.GetRow(1)[i], set.GetChild(z)->Results()[2]);
    EXPECT_NEAR(set.GetRow(1)[i], ZoneRate(fields[i]), 0.01 * ZoneRate(fields[i]));
  }
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find(" Components: 1\n # BRLX [MHz]  Rates [1/s]\n"), std::string::npos)
      << reports.back();

  Run("# Fit, 7, 0, 2, , 0, -1, 1, 1\n");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_NEAR(Root()->Results()[1], 0.5, 0.02 * 0.5);
  EXPECT_NEAR(Root()->Results()[2], 0.05, 0.02 * 0.05);
  EXPECT_NEAR(Root()->Results()[3], 5.0, 0.02 * 5.0);

  Run("# Fit, 11, 0, 2, , 0, -1, 1, 1, 0.25, 1\n");
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Root()->Results()[0], 1.0);
  EXPECT_NEAR(Root()->Results()[1], 0.5, 0.02 * 0.5);
  EXPECT_NEAR(Root()->Results()[2], 5e-8, 0.02 * 5e-8);
  EXPECT_NEAR(Root()->Results()[3], 5.0, 0.02 * 5.0);
}

TEST_F(ProfileRoad, TemperatureProfileGoesToTheResultNode) {
  Run("# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 2, 0, 2, , 1, 3, 0, 7\n");
  ASSERT_EQ(host.app->status, ZQ_OK);
  const cZqData& set = *Root();
  EXPECT_FALSE(set.HasMatrix());
  const cZqData* result = set.LinkedResult();
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->Points(), 3u);
  ASSERT_EQ(result->Rows(), 2u);
  // Zones 0, 3 and 7 at 280, 289 and 301 K, in that order.
  const double temperatures[] = {280, 289, 301};
  const unsigned zone[] = {0, 3, 7};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(result->GetRow(0)[i], temperatures[i]);
    EXPECT_EQ(result->GetRow(1)[i], set.GetChild(zone[i])->Results()[2]);
  }
  EXPECT_NE(reports.back().find(" # T [K]  Rates [1/s]\n"), std::string::npos);
}

TEST_F(ProfileRoad, BadInputLeavesTheDataAsTheyWere) {
  BuildProfile();
  struct Case {
    const char* script;
    StatusCode status;
    const char* box;  // the error box shown first, if any
  };
  std::string twentyKinds = "# Fit, 11, 0, 2, , 0, -1, 1, 1, 0.25";
  for (int k = 0; k < 20; ++k) twentyKinds += ", 1";
  const Case cases[] = {
      {"# Fit, 7, 0, 2, , 0, -1, 10\n", ZQ_ILLEGAL_PARAMETERS, "Too many components for BPP"},
      {"# Fit, 11, 0, 2, , 0, -1, 3, 1, 0.25, 1\n", ZQ_ILLEGAL_ARGUMENT, nullptr},
      {twentyKinds.c_str(), ZQ_TOO_MANY_ITEMS, nullptr},
      {"# FFCProfile, 1, 0, 2, , 1, 2, 4, 2\n", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"# FFCProfile, 1, 0, 2, , 1, 2, 40\n", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"# FFCProfile, 1, 0, 2, , 19\n", ZQ_ILLEGAL_PARAMETERS, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const cZqData before(*Root());
    boxes.messages.clear();
    Run(c.script);
    EXPECT_EQ(host.app->status, c.status);
    if (c.box) {
      ASSERT_FALSE(boxes.messages.empty());
      EXPECT_EQ(boxes.messages[0].text, c.box);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("Error"), std::string::npos) << reports.back();
    ExpectSameContent(*Root(), before);
  }
}

TEST_F(ProfileRoad, ZonesWithoutCurvesOrNames) {
  // No curve built yet: the zones hold their blocks only.
  const cZqData before(*Root());
  Run("# FFCProfile, 1, 0, 2, , 1\n");
  EXPECT_EQ(host.app->status, ZQ_MISSING_INPUT);
  ExpectSameContent(*Root(), before);
  ASSERT_FALSE(boxes.messages.empty());
  EXPECT_EQ(boxes.messages[0].text, "Need to build Relax curve in zone 1");

  // No zone of a relaxation experiment and none listed: the message, and the curves the
  // script built before stay.
  for (unsigned z = 0; z < kZones; ++z)
    ASSERT_EQ(Root()->GetChild(z)->EditInfo()->experiment_name.Set("IRPP/S"), ZQ_OK);
  boxes.messages.clear();
  Run("# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 1, 0, 2, , 1\n");
  EXPECT_EQ(host.app->status, ZQ_OK);
  for (unsigned z = 0; z < kZones; ++z) EXPECT_EQ(Root()->GetChild(z)->Rows(), 3u) << z;
  EXPECT_EQ(Root()->Rows(), 0u);
  ASSERT_FALSE(boxes.messages.empty());
  EXPECT_EQ(boxes.messages[0].text, "No zones to build an NMRD profile");
}

}  // namespace app_profile_road_test
}  // namespace quor_test
