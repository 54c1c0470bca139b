// The simulator's dispatch: experiment names, the checks made before anything is made, the
// marks of a simulated zone and what a failed simulation leaves.
#include "data/simulation/simulator.h"

#include <gtest/gtest.h>

#include <string>

#include "../data_node_fixture.h"
#include "data/simulation/experiments.h"
#include "quor/status.h"
#include "simulation_fixture.h"

namespace quor_test {
namespace data_simulation_simulator_test {

using quor::cZqData;

// A complete text for every signal experiment: one exponential component and one relaxation
// component on a logarithmic grid.
const SimulationItems kSignalItems = {
    {"NOISE", "0"},   {"BS", "8"},    {"XOFF", "5"},    {"DW", "2"},      {"RPHS", "0"},
    {"BSLNR", "0"},   {"BSLNI", "0"}, {"EDLY", "1e-3"}, {"PW90", "1e-5"}, {"NLPL", "1"},
    {"TDCY", "1e-3"}, {"WDCY", "1"},  {"FOFF", "0"},    {"NBLK", "4"},    {"BGRD", "LOG"},
    {"BINI", "1e-3"}, {"BEND", "1"},  {"NRLX", "1"},    {"TRLX", "0.1"},  {"WRLX", "1"},
    {"SRLX", "0"},
};

std::string SignalText(const char* experiment) {
  return SimulationText({{"EXP", experiment}}) + '\r' + SimulationText(kSignalItems);
}

std::string SignalTextWithout(const char* experiment, const char* key) {
  return SimulationText({{"EXP", experiment}}) + '\r' + SimulationTextWithout(kSignalItems, key);
}

TEST(Simulator, WithoutRootZoneOrExperiment) {
  EXPECT_EQ(quor::SimulateExperiment(nullptr), ZQ_MISSING_DATA_OBJECT);
  cZqData root(0);
  EXPECT_EQ(quor::SimulateExperiment(&root), ZQ_MISSING_DATA_OBJECT);
  const SimulatedDataSet no_name(SimulationText(kSignalItems));
  EXPECT_EQ(no_name.status, ZQ_MISSING_PARAMETERS);
}

// A name of no experiment runs nothing and marks nothing.
TEST(Simulator, UnknownExperimentIsReported) {
  for (const char* name : {"s1p", "S1P ", "Phantom", "NMRD Profile", ""}) {
    SCOPED_TRACE(name);
    const SimulatedDataSet set(SignalText(name));
    EXPECT_EQ(set.status, ZQ_UNKNOWN_EXPERIMENT);
    EXPECT_EQ(set.Zone()->source_type, 0u);
    EXPECT_EQ(set.Zone()->Info().experiment_name.Get(), nullptr);
    EXPECT_EQ(set.Zone()->GetChildCount(), 0u);
  }
  const SimulatedDataSet profile("EXP=NMRD profile\rPRVAR=3\rNBRLX=4");
  EXPECT_EQ(profile.status, ZQ_UNKNOWN_EXPERIMENT);
  EXPECT_EQ(profile.root->source_type, 0u);
}

// Each experiment answers to its name, makes what it makes and is marked as a simulation of it.
TEST(Simulator, EveryExperimentIsMarkedWithItsName) {
  const struct {
    const char* name;
    u64 blocks;
    u64 zone_points;
  } cases[] = {
      {"S1P", 1, 0},   {"SR/S", 4, 0},          {"IR/S", 4, 0},           {"CPMG", 1, 0},
      {"ANGLE", 4, 0}, {"Phantom decay", 4, 0}, {"Phantom decays", 4, 0}, {"Relax Curve", 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SimulatedDataSet set(SignalText(c.name));
    ASSERT_EQ(set.status, ZQ_OK);
    const cZqData* zone = set.Zone();
    EXPECT_EQ(zone->source_type, DATA_SOURCE_SIMULATION);
    EXPECT_STREQ(zone->source_type_name, "SIMULATION");
    EXPECT_STREQ(zone->Info().experiment_name.Get(), c.name);
    EXPECT_EQ(zone->GetChildCount(), c.blocks);
    EXPECT_EQ(zone->Points(), c.zone_points);
    for (const cZqData* block = zone->FirstChild(); block; block = block->NextSibling()) {
      EXPECT_EQ(block->Points(), 8u);
      EXPECT_EQ(block->source_type, DATA_SOURCE_SIMULATION);
    }
  }
}

// The text gives XOFF and DW in microseconds; the zone keeps DW so and XOFF in seconds, as
// every zone of the tree does.
TEST(Simulator, ZoneHoldsTheSignalAxisInTheTreeUnits) {
  const SimulatedDataSet set(SignalText("S1P"));
  ASSERT_EQ(set.status, ZQ_OK);
  EXPECT_DOUBLE_EQ(set.Zone()->parameters.GetReal("XOFF"), 5e-6);
  EXPECT_EQ(set.Zone()->parameters.GetReal("DW"), 2.0);
  EXPECT_EQ(set.Zone()->parameters.GetReal("BS"), 8.0);
  const cZqData* block = set.Block(0);
  EXPECT_DOUBLE_EQ(block->GetRow(0)[0], 5e-6);
  EXPECT_DOUBLE_EQ(block->GetRow(0)[7], 5e-6 + 7 * 2e-6);
  EXPECT_DOUBLE_EQ(block->x_end, 5e-6 + 7 * 2e-6);
}

// Counts and models the experiment uses must be given: a missing one would mean 2^64 - 1
// points or blocks, or undefined data.
TEST(Simulator, MissingCountsAndModelsAreRefused) {
  const struct {
    const char* experiment;
    const char* key;
  } cases[] = {
      {"S1P", "BS"},           {"SR/S", "BS"},          {"SR/S", "NBLK"},
      {"IR/S", "NBLK"},        {"ANGLE", "NBLK"},       {"Phantom decay", "NBLK"},
      {"CPMG", "BS"},          {"Relax Curve", "NBLK"}, {"SR/S", "NRLX"},
      {"IR/S", "NRLX"},        {"ANGLE", "NRLX"},       {"CPMG", "NRLX"},
      {"Relax Curve", "NRLX"}, {"S1P", "NOISE"},        {"S1P", "XOFF"},
      {"SR/S", "BINI"},        {"CPMG", "EDLY"},        {"Relax Curve", "BSLNR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.experiment) + " without " + c.key);
    const SimulatedDataSet set(SignalTextWithout(c.experiment, c.key));
    EXPECT_EQ(set.status, ZQ_MISSING_PARAMETERS);
    EXPECT_EQ(set.Zone()->GetChildCount(), 0u);
    EXPECT_FALSE(set.Zone()->HasMatrix());
    EXPECT_EQ(set.Zone()->source_type, 0u);
  }
  // Experiments that need no relaxation model run without one.
  for (const char* name : {"S1P", "Phantom decay"})
    EXPECT_EQ(SimulatedDataSet(SignalTextWithout(name, "NRLX")).status, ZQ_OK) << name;
}

TEST(Simulator, IllegalGridsAndPulsesAreRefused) {
  const struct {
    const char* experiment;
    const char* items;
  } cases[] = {
      {"SR/S", "BINI=0"},  {"IR/S", "BEND=-1"}, {"ANGLE", "BINI=0"}, {"Relax Curve", "BINI=-0.5"},
      {"ANGLE", "PW90=0"}, {"SR/S", "TRLX=0"},  {"CPMG", "SRLX=-1"}, {"Relax Curve", "WRLX=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.experiment) + " with " + c.items);
    // The first item of a name is the one read, so these stand before the complete text.
    const SimulatedDataSet set(std::string("EXP=") + c.experiment + '\r' + c.items + '\r' +
                               SimulationText(kSignalItems));
    EXPECT_EQ(set.status, ZQ_ILLEGAL_PARAMETERS);
    EXPECT_EQ(set.Zone()->GetChildCount(), 0u);
    EXPECT_FALSE(set.Zone()->HasMatrix());
  }
  // A bound <= 0 is fine on a linear grid, and a one-block flip-angle series needs no grid.
  EXPECT_EQ(SimulatedDataSet("EXP=SR/S\rBGRD=LIN\rBINI=0\r" + SimulationText(kSignalItems)).status,
            ZQ_OK);
  EXPECT_EQ(
      SimulatedDataSet("EXP=ANGLE\rNBLK=1\rBINI=2e-5\rBEND=0\r" + SimulationText(kSignalItems))
          .status,
      ZQ_OK);
}

// More than 2^24 values are refused before anything is made; a block without points counts
// as one value, so no count of empty blocks gets through.
TEST(Simulator, OversizedSimulationsAreRefusedAtOnce) {
  const struct {
    const char* experiment;
    const char* items;
    StatusCode status;
  } cases[] = {
      {"S1P", "BS=16777217", ZQ_ILLEGAL_DATA_SIZE},
      {"SR/S", "BS=4096\rNBLK=4097", ZQ_ILLEGAL_DATA_SIZE},
      {"Phantom decay", "BS=0\rNBLK=16777217", ZQ_ILLEGAL_DATA_SIZE},
      {"Relax Curve", "NBLK=1e18", ZQ_ILLEGAL_DATA_SIZE},
      {"CPMG", "BS=1e30", ZQ_ILLEGAL_DATA_SIZE},
      {"SR/S", "BS=64\rNBLK=64", ZQ_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.experiment) + " with " + c.items);
    const SimulatedDataSet set(std::string("EXP=") + c.experiment + '\r' + c.items + '\r' +
                               SimulationText(kSignalItems));
    EXPECT_EQ(set.status, c.status);
    if (c.status) {
      EXPECT_EQ(set.Zone()->GetChildCount(), 0u);
    }
  }
  // The limit itself: 2^24 values in all are made, one more is refused (a block without points
  // counts as one value).
  const struct {
    u64 blocks, points;
    StatusCode status;
  } totals[] = {
      {4096, 4096, ZQ_OK},
      {4096, 4097, ZQ_ILLEGAL_DATA_SIZE},
      {1, u64{1} << 24, ZQ_OK},
      {u64{1} << 24, 0, ZQ_OK},
      {(u64{1} << 24) + 1, 0, ZQ_ILLEGAL_DATA_SIZE},
      {u64{1} << 40, u64{1} << 40, ZQ_ILLEGAL_DATA_SIZE},
  };
  for (const auto& t : totals)
    EXPECT_EQ(quor::CheckPointTotal(t.blocks, t.points), t.status) << t.blocks << " x " << t.points;
}

// A matrix that cannot be made ends the experiment with its status; the blocks made before it
// go again and nothing is marked.
TEST(Simulator, FirstFailedMatrixEndsTheExperiment) {
  for (const char* name :
       {"SR/S", "IR/S", "ANGLE", "Phantom decays", "S1P", "CPMG", "Relax Curve"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<cZqData> root(new cZqData(0));
    auto* zone = new cZqData(0);
    zone->parameters.AppendText(SignalText(name).c_str());
    root->AppendChild(zone);
    StatusCode status;
    {
      // A matrix is made as one block (its values); the second matrix fails (the first for
      // one-block kinds).
      const bool one = std::string(name) == "S1P" || std::string(name) == "CPMG" ||
                       std::string(name) == "Relax Curve";
      AllocationBudget budget(one ? 0 : 1);
      status = root->LoadBySourceType(DATA_SOURCE_SIMULATION, nullptr);
    }
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    EXPECT_EQ(zone->GetChildCount(), 0u);
    EXPECT_FALSE(zone->HasMatrix());
    EXPECT_EQ(zone->source_type, 0u);
    EXPECT_EQ(zone->Info().experiment_name.Get(), nullptr);
    EXPECT_DOUBLE_EQ(zone->parameters.GetReal("XOFF"), 5.0);  // still as the text gave it
  }
}

}  // namespace data_simulation_simulator_test
}  // namespace quor_test
