// Simulated experiments through ZQ_CMD_LOAD_DATA: what a host sees of the simulated zone, and that
// a refused simulation leaves the host's data as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/status.h"

namespace quor_test {
namespace app_simulation_command_test {

using quor::cZqData;

const char kFid[] =
    "EXP=S1P\rNOISE=0\rBS=16\rXOFF=0\rDW=10\rRPHS=0\rBSLNR=0\rBSLNI=0\rNLPL=1\rTDCY=1e-4\r"
    "WDCY=1\rFOFF=0";

std::string Text(const char* text) { return text ? text : "(null)"; }

TEST(SimulationCommand, SimulatedZoneAnswersTheZoneQueries) {
  RecordingAppHost host;
  ZqLoadRequest request{DATA_SOURCE_SIMULATION, nullptr, 0, kFid};
  host.Send(ZQ_CMD_LOAD_DATA, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);  // the library simulates; the host is not asked
  EXPECT_EQ(host.Send(ZQ_CMD_ZONE_COUNT)->result, 1u);
  EXPECT_EQ(host.Send(ZQ_CMD_SOURCE_TYPE, 0u)->result, 12u);
  EXPECT_EQ(Text(ResultAs<char>(host.Send(ZQ_CMD_ZONE_NAME, 0u))), "SIMULATION");
  EXPECT_EQ(Text(ResultAs<char>(host.Send(ZQ_CMD_EXPERIMENT_NAME, 0u))), "S1P");
  EXPECT_EQ(host.Send(ZQ_CMD_BLOCK_COUNT, 0u)->result, 1u);
  EXPECT_EQ(host.Send(ZQ_CMD_BLOCK_POINT_COUNT, 0u)->result, 16u);
  EXPECT_DOUBLE_EQ(RealResult(host.Send(ZQ_CMD_BLOCK_X_END, 0u)), 15 * 10e-6);
  // A second simulation appends its zone to the data set.
  host.Send(ZQ_CMD_LOAD_DATA, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Send(ZQ_CMD_ZONE_COUNT)->result, 2u);
}

// A profile replaces the zone the command made: a field profile in the data set itself, a
// temperature profile in its linked result node.
TEST(SimulationCommand, ProfilesTakeThePlaceOfTheZone) {
  const std::string common =
      "EXP=NMRD profile\rNOISE=0\rNBRLX=6\rBRLXGRD=LIN\rBRLX=1e7\rROFF=1\rLOREN=1\r"
      "LORET=1e-9\rLOREW=1e8\rLOREAE=5e3";
  for (const char* variable : {"1", "2"}) {
    SCOPED_TRACE(variable);
    const bool temperature = variable[0] == '2';
    const std::string text = std::string("PRVAR=") + variable + "\rBRLXINI=" +
                             (temperature ? "280\rBRLXEND=330\r" : "0.1\rBRLXEND=30\r") + common;
    RecordingAppHost host;
    ZqLoadRequest request{DATA_SOURCE_SIMULATION, nullptr, 0, text.c_str()};
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(host.Send(ZQ_CMD_ZONE_COUNT)->result, 0u);
    // Index 0, the zone count, names the data set.
    EXPECT_EQ(host.Send(ZQ_CMD_SOURCE_TYPE, 0u)->result, 12u);
    EXPECT_EQ(Text(ResultAs<char>(host.Send(ZQ_CMD_EXPERIMENT_NAME, 0u))), "NMRD profile");
    const cZqData* root = host.app->dataRoot;
    ASSERT_NE(root, nullptr);
    const cZqData* holder = temperature ? root->LinkedResult() : root;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Points(), 6u);
    EXPECT_DOUBLE_EQ(holder->GetRow(0)[5], temperature ? 330.0 : 30.0);
    EXPECT_EQ(root->Points(), temperature ? 0u : 6u);
  }
}

// Every refusal: the status, and the host's data set exactly as before the command (or no
// data set when there was none).
TEST(SimulationCommand, RefusedSimulationsLeaveTheDataAsTheyWere) {
  const struct {
    std::string text;
    StatusCode status;
  } cases[] = {
      {"NOISE=0", ZQ_MISSING_PARAMETERS},
      {"EXP=T1rho", ZQ_UNKNOWN_EXPERIMENT},
      {"EXP=SR/S\rNOISE=0\rBS=16\rXOFF=0\rDW=10\rRPHS=0\rBSLNR=0\rBSLNI=0\rNBLK=3",
       ZQ_MISSING_PARAMETERS},  // no relaxation model
      {std::string("BS=1e9\r") + kFid, ZQ_ILLEGAL_DATA_SIZE},
      {"EXP=Relax Curve\rNOISE=0\rNBLK=5\rBGRD=LOG\rBINI=0\rBEND=1\rBSLNR=0\rNRLX=1\rTRLX=1\r"
       "WRLX=1\rSRLX=0",
       ZQ_ILLEGAL_PARAMETERS},
      {"EXP=S1P\rNLPL=2\rTDCY=1e-3\rWDCY=1 1\rFOFF=0 0", ZQ_WRONG_INPUT_FORMAT},
      {"EXP=S1P\rNGSS=1\rWDCY=1\rFOFF=0", ZQ_NOT_THIS_LIST_ITEM},
      {"EXP=NMRD profile\rPRVAR=1\rNBRLX=8\rBRLXINI=1\rBRLXEND=10\rNOISE=0\rROFF=1",
       ZQ_IMPOSSIBLE_TASK},  // it would replace the zones held
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingAppHost host;
    host.app->dataRoot = NewDataSet(2, 2, 4);
    const std::unique_ptr<cZqData> before(new cZqData(*host.app->dataRoot));
    ZqLoadRequest request{DATA_SOURCE_SIMULATION, nullptr, 0, c.text.c_str()};
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes(), kFailed);
    ASSERT_NE(host.app->dataRoot, nullptr);
    ExpectSameContent(*host.app->dataRoot, *before);

    if (c.status == ZQ_IMPOSSIBLE_TASK) continue;  // a data set of its own takes the profile
    RecordingAppHost fresh;
    fresh.Send(ZQ_CMD_LOAD_DATA, &request);
    EXPECT_EQ(fresh.app->status, c.status);
    EXPECT_EQ(fresh.app->dataRoot, nullptr);
  }
}

}  // namespace app_simulation_command_test
}  // namespace quor_test
