// Values that are not finite are taken in neither by the simulator (ZQ_CMD_LOAD_DATA with
// DATA_SOURCE_SIMULATION) nor by the parameter edit (ZQ_CMD_SET_PARAMETER): a simulation whose
// results would overflow, a distribution of rates so wide that its nodes do, a temperature profile
// that reaches 0 K or below; a parameter value that reads as NaN or an infinity. A refused
// simulation loads nothing, a refused edit changes no zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/status.h"

namespace quor_test {
namespace app_non_finite_values_test {

using quor::cZqData;

// Items joined by carriage returns, as the host hands a simulation text over.
std::string Items(std::initializer_list<const char*> items) {
  std::string text;
  for (const char* item : items) text += std::string(text.empty() ? "" : "\r") + item;
  return text;
}

const std::string kCpmg = Items({"EXP=CPMG", "NOISE=0", "BS=16", "RPHS=0", "BSLNR=0", "BSLNI=0",
                                 "EDLY=1e-3", "PW90=1e-5", "NRLX=2", "TRLX=0.1 0.01", "WRLX=1 1"});
const std::string kFid = Items({"EXP=S1P", "NOISE=0", "BS=8", "XOFF=0", "DW=2", "RPHS=0", "BSLNR=0",
                                "BSLNI=0", "NLPL=2", "TDCY=1e-3 1e-3", "FOFF=0 0"});
const std::string kCurve = Items({"EXP=Relax Curve", "NOISE=0", "NBLK=8", "BGRD=LOG", "BINI=1e-3",
                                  "BEND=1", "BSLNR=0", "NRLX=2", "TRLX=0.1 0.01", "SRLX=0 0"});
const std::string kTemperatureProfile =
    Items({"EXP=NMRD profile", "PRVAR=2", "NOISE=0", "NBRLX=8", "BRLXGRD=LIN", "BRLX=1e7", "ROFF=0",
           "BPPN=1", "BPPT=1e-12", "BPPW=1e9", "BPPAE=1e4", "BRLXEND=300"});

// Loads the simulation (ZQ_CMD_LOAD_DATA) into an application without data.
ZqApp* Simulate(RecordingAppHost& host, const std::string& text) {
  if (host.app->dataRoot) host.Send(ZQ_CMD_CLOSE_DATA);
  ZqLoadRequest request{};
  request.sourceType = DATA_SOURCE_SIMULATION;
  request.simulationText = text.c_str();
  return host.Send(ZQ_CMD_LOAD_DATA, &request);
}

// Every value of the node's matrix and of its children's.
bool AllFinite(const cZqData& node) {
  for (u64 i = 0; i < node.Rows() * node.Points(); ++i)
    if (!std::isfinite(node.Matrix()[i])) return false;
  for (u64 c = 0; c < node.GetChildCount(); ++c)
    if (!AllFinite(*node.GetChild(c))) return false;
  return !node.LinkedResult() || AllFinite(*node.LinkedResult());
}

TEST(NonFiniteValues, SimulationsWhoseResultsAreNotFiniteLoadNothing) {
  const struct {
    const char* what;
    std::string text;  // the first item of a name is the one read: changes stand first
    StatusCode status;
  } cases[] = {
      // A width of 110 decades puts nodes of the rate distribution at e^760.
      {"CPMG with a rate distribution beyond the reals", "SRLX=0 110\r" + kCpmg,
       ZQ_ILLEGAL_PARAMETERS},
      {"CPMG with a wide but finite distribution", "SRLX=0 2\r" + kCpmg, ZQ_OK},
      {"CPMG whose echoes overflow", "SRLX=0 0\rWRLX=1e308 1e307\rBSLNR=1e308\r" + kCpmg,
       ZQ_ILLEGAL_PARAMETERS},
      {"a FID whose components add up beyond the reals", "WDCY=1e308 1e308\r" + kFid,
       ZQ_ILLEGAL_PARAMETERS},
      {"a FID of finite components", "WDCY=1 1\r" + kFid, ZQ_OK},
      {"a relaxation curve that overflows", "WRLX=1e308 1e307\rBSLNR=1e308\r" + kCurve,
       ZQ_ILLEGAL_PARAMETERS},
      {"a finite relaxation curve", "WRLX=1 1\r" + kCurve, ZQ_OK},
      {"a temperature profile from 0 K", "BRLXINI=0\r" + kTemperatureProfile,
       ZQ_ILLEGAL_PARAMETERS},
      {"a temperature profile from -50 K", "BRLXINI=-50\r" + kTemperatureProfile,
       ZQ_ILLEGAL_PARAMETERS},
      {"a temperature profile down to 0 K", "BRLXINI=300\rBRLXEND=0\r" + kTemperatureProfile,
       ZQ_ILLEGAL_PARAMETERS},
      {"a temperature profile from 250 K", "BRLXINI=250\r" + kTemperatureProfile, ZQ_OK},
  };
  RecordingAppHost host;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Simulate(host, c.text)->status, c.status);
    if (c.status == ZQ_OK) {
      ASSERT_NE(host.app->dataRoot, nullptr);
      EXPECT_TRUE(AllFinite(*host.app->dataRoot));
    } else {
      EXPECT_EQ(host.app->dataRoot, nullptr);
    }
  }
}

// Zones 0 and 1 hold BINI = 0.001, BEND = (BINI*1000) and W = 4; zone 1 also T1 = 2.
class ParameterEdit : public testing::Test {
 protected:
  void SetUp() override {
    host.app->dataRoot = NewDataSet(2, 1, 4);
    for (u64 z = 0; z < 2; ++z) {
      Zone(z)->parameters.Append("BINI", "0.001", nullptr);
      Zone(z)->parameters.Append("BEND", "(BINI*1000)", nullptr);
      Zone(z)->parameters.Append("W", "4", nullptr);
    }
    Zone(1)->parameters.Append("T1", "2", nullptr);
  }
  cZqData* Zone(u64 z) const { return host.app->dataRoot->GetChild(z); }
  StatusCode Set(u64 zone, const char* name, const char* value) {
    const ZqParameterRequest request{zone, name, 0, value};
    return host.Send(ZQ_CMD_SET_PARAMETER, &request)->status;
  }
  std::string Value(u64 zone, const char* name) const {
    std::string value;
    Zone(zone)->parameters.GetText(name, &value, nullptr);
    return value;
  }

  RecordingAppHost host;
};

TEST_F(ParameterEdit, ValuesThatReadAsNumbersThatAreNotFiniteAreRefused) {
  const struct {
    const char* name;
    const char* value;
    StatusCode status;
  } cases[] = {
      {"BINI", "nan", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", " NaN ", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "-inf", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "1e999", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "1e999 s", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "(1/0)", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "(ABSENT*2)", ZQ_WRONG_INPUT_FORMAT},
      // Over the list as it would be: BEND would refer to itself.
      {"BEND", "(BEND*2)", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "0.002", ZQ_OK},
      {"BINI", "(W/1000)", ZQ_OK},
      // BEND refers to BINI: set to refer back, neither has a value.
      {"BINI", "(BEND/1000)", ZQ_WRONG_INPUT_FORMAT},
      {"BINI", "10 ms", ZQ_OK},
      {"EXP", "information", ZQ_OK},
      {"EXP", "nano", ZQ_OK},
      {"BGRD", "LOG", ZQ_OK},
      {"NOTE", "", ZQ_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    const std::string before = Value(0, c.name);
    EXPECT_EQ(Set(0, c.name, c.value), c.status);
    EXPECT_EQ(Value(0, c.name), c.status == ZQ_OK ? c.value : before);
  }
  EXPECT_TRUE(std::isfinite(Zone(0)->parameters.GetReal("BEND")));
}

TEST_F(ParameterEdit, ARefusalInOneZoneChangesNoZone) {
  // (T1*2) is finite in zone 1 only.
  const cZqData before(*host.app->dataRoot);
  EXPECT_EQ(Set(~0ull, "BINI", "(T1*2)"), ZQ_WRONG_INPUT_FORMAT);
  ExpectSameContent(*host.app->dataRoot, before);
  EXPECT_EQ(Set(~0ull, "BINI", "(0.5*4)"), ZQ_OK);
  EXPECT_EQ(Value(0, "BINI"), "(0.5*4)");
  EXPECT_EQ(Value(1, "BINI"), "(0.5*4)");
}

}  // namespace app_non_finite_values_test
}  // namespace quor_test
