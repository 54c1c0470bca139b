// Simulated NMRD profiles against the closed forms of their terms, computed here: a field
// profile in the data set itself, a temperature profile in its linked result node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../data_node_fixture.h"
#include "quor/random.h"
#include "quor/status.h"
#include "simulation_fixture.h"

namespace quor_test {
namespace data_simulation_nmrd_profiles_test {

using quor::cZqData;

constexpr double kGasConstant = 8.31446261815324;  // J/(mol K)
constexpr double kClosedFormTolerance = 1e-10;

// BPP rates of amplitude a at u, the correlation time times the frequency in Hz: R1 a (1/(1+u^2) +
// 4/(1+4u^2)), R2 a (3 + 5/(1+u^2) + 2/(1+4u^2)).
double BppR1(double a, double u) { return a * (1 / (1 + u * u) + 4 / (1 + 4 * u * u)); }
double BppR2(double a, double u) { return a * (3 + 5 / (1 + u * u) + 2 / (1 + 4 * u * u)); }

void ExpectRow(const double* got, const std::vector<double>& want) {
  const double scale = LargestMagnitude(want.data(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], kClosedFormTolerance * scale) << "point " << i;
}

// One BPP term plus ROFF on a logarithmic grid of frequencies (MHz), as R1 and as R2.
TEST(NmrdProfiles, FieldProfileOfOneBppTerm) {
  const double tau = 2e-8, weight = 3e6, roff = 0.25, first = 0.001, last = 10;
  const u64 n = 25;
  for (const bool transverse : {false, true}) {
    SCOPED_TRACE(transverse ? "R2" : "R1");
    const SimulatedDataSet set(SimulationText({{"EXP", "NMRD profile"},
                                               {"PRVAR", "1"},
                                               {"RLXTYP", transverse ? "2" : "1"},
                                               {"NOISE", "0"},
                                               {"NBRLX", std::to_string(n)},
                                               {"BRLXGRD", "LOG"},
                                               {"BRLXINI", Digits(first)},
                                               {"BRLXEND", Digits(last)},
                                               {"ROFF", Digits(roff)},
                                               {"BPPN", "1"},
                                               {"BPPT", Digits(tau)},
                                               {"BPPW", Digits(weight)},
                                               {"XOFF", "4"}}));
    ASSERT_EQ(set.status, ZQ_OK);
    const cZqData& root = *set.root;
    // The profile replaces the data set: no zone, the simulation's parameters on the root.
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(root.LinkedResult(), nullptr);
    EXPECT_EQ(root.source_type, DATA_SOURCE_SIMULATION);
    EXPECT_STREQ(root.source_type_name, "SIMULATION");
    EXPECT_STREQ(root.Info().experiment_name.Get(), "NMRD profile");
    EXPECT_EQ(root.parameters.GetReal("BPPT"), tau);
    EXPECT_DOUBLE_EQ(root.parameters.GetReal("XOFF"), 4e-6);  // seconds in the tree
    EXPECT_EQ(root.x_grid_type, 2u);
    ASSERT_EQ(root.Rows(), 2u);
    ASSERT_EQ(root.Points(), n);
    std::vector<double> f, rate;
    for (u64 j = 0; j < n; ++j) {
      f.push_back(first * std::pow(last / first, static_cast<double>(j) / (n - 1)));
      const double u = tau * f.back() * 1e6;
      rate.push_back((transverse ? BppR2(weight, u) : BppR1(weight, u)) + roff);
    }
    ExpectRow(root.GetRow(0), f);
    ExpectRow(root.GetRow(1), rate);
  }
}

// A BPP and a Lorentz term against temperature at BRLX: tau = tau0 exp(Ea / RT), u = BRLX
// tau, amplitude A tau; each term reads its own four parameters.
TEST(NmrdProfiles, TemperatureProfileInTheLinkedResult) {
  const double brlx = 2e7, roff = 0.5, first = 250, last = 350;
  const double bpp_tau0 = 1e-13, bpp_ea = 2e4, bpp_a = 4e9;
  const double lor_tau0 = 3e-12, lor_ea = 1.2e4, lor_a = 2e8;
  const u64 n = 21;
  const SimulatedDataSet set(SimulationText({{"EXP", "NMRD profile"},
                                             {"PRVAR", "2"},
                                             {"RLXTYP", "1"},
                                             {"NOISE", "0"},
                                             {"NBRLX", std::to_string(n)},
                                             {"BRLXGRD", "LIN"},
                                             {"BRLXINI", Digits(first)},
                                             {"BRLXEND", Digits(last)},
                                             {"BRLX", Digits(brlx)},
                                             {"ROFF", Digits(roff)},
                                             {"BPPN", "1"},
                                             {"BPPT", Digits(bpp_tau0)},
                                             {"BPPW", Digits(bpp_a)},
                                             {"BPPAE", Digits(bpp_ea)},
                                             {"LOREN", "1"},
                                             {"LORET", Digits(lor_tau0)},
                                             {"LOREW", Digits(lor_a)},
                                             {"LOREAE", Digits(lor_ea)}}));
  ASSERT_EQ(set.status, ZQ_OK);
  const cZqData& root = *set.root;
  EXPECT_EQ(root.GetChildCount(), 0u);
  EXPECT_EQ(root.Points(), 0u);  // the data set's own matrix stays empty
  EXPECT_EQ(root.source_type, DATA_SOURCE_SIMULATION);
  ASSERT_NE(root.LinkedResult(), nullptr);
  const cZqData& result = *root.LinkedResult();
  ASSERT_EQ(result.Rows(), 2u);
  ASSERT_EQ(result.Points(), n);
  std::vector<double> temperature, rate;
  for (u64 j = 0; j < n; ++j) {
    const double t = first + (last - first) * j / (n - 1);
    const double tau_b = bpp_tau0 * std::exp(bpp_ea / (kGasConstant * t));
    const double tau_l = lor_tau0 * std::exp(lor_ea / (kGasConstant * t));
    const double u_l = brlx * tau_l;
    temperature.push_back(t);
    rate.push_back(BppR1(bpp_a * tau_b, brlx * tau_b) + lor_a * tau_l / (1 + u_l * u_l) + roff);
  }
  ExpectRow(result.GetRow(0), temperature);
  ExpectRow(result.GetRow(1), rate);
}

// Without terms every point is ROFF, whatever the noise: the noise is relative to the terms.
TEST(NmrdProfiles, WithoutTermsEveryPointIsTheOffset) {
  const SimulatedDataSet set(SimulationText({{"EXP", "NMRD profile"},
                                             {"PRVAR", "1"},
                                             {"NOISE", "0.3"},
                                             {"NBRLX", "9"},
                                             {"BRLXGRD", "LOG"},
                                             {"BRLXINI", "0.01"},
                                             {"BRLXEND", "20"},
                                             {"ROFF", "1.75"}}));
  ASSERT_EQ(set.status, ZQ_OK);
  for (u64 j = 0; j < 9; ++j) EXPECT_EQ(set.root->GetRow(1)[j], 1.75);
}

// (S + ROFF) + S z with z normal of deviation NOISE: the relative residuals have NOISE's
// statistics; a fixed seed repeats the profile bit for bit.
TEST(NmrdProfiles, NoiseIsRelativeToTheTerms) {
  const double tau = 1e-7, a = 5e6, noise = 0.04, roff = 2;
  const u64 n = 4000;
  const std::string text = SimulationText({{"EXP", "NMRD profile"},
                                           {"PRVAR", "1"},
                                           {"NOISE", Digits(noise)},
                                           {"NBRLX", std::to_string(n)},
                                           {"BRLXGRD", "LOG"},
                                           {"BRLXINI", "0.01"},
                                           {"BRLXEND", "100"},
                                           {"ROFF", Digits(roff)},
                                           {"BPPN", "1"},
                                           {"BPPT", Digits(tau)},
                                           {"BPPW", Digits(a)}});
  ZqSetRandomSeed(99);
  const SimulatedDataSet set(text);
  ZqSetRandomSeed(99);
  const SimulatedDataSet again(text);
  ASSERT_EQ(set.status, ZQ_OK);
  ASSERT_EQ(again.status, ZQ_OK);
  EXPECT_EQ(std::memcmp(set.root->Matrix(), again.root->Matrix(), 2 * n * sizeof(double)), 0);
  std::vector<double> z;
  for (u64 j = 0; j < n; ++j) {
    const double s = BppR1(a, tau * set.root->GetRow(0)[j] * 1e6);
    z.push_back((set.root->GetRow(1)[j] - roff - s) / s);
  }
  ExpectNoise(z, noise);
}

const SimulationItems kProfileItems = {
    {"EXP", "NMRD profile"}, {"PRVAR", "2"},     {"NOISE", "0"},     {"NBRLX", "8"},
    {"BRLXGRD", "LOG"},      {"BRLXINI", "250"}, {"BRLXEND", "300"}, {"BRLX", "1e7"},
    {"ROFF", "0"},           {"BPPN", "1"},      {"BPPT", "1e-12"},  {"BPPW", "1e9"},
    {"BPPAE", "1e4"},
};

// A refused profile leaves the data set as it was: its names, its older versions and its
// zone (which the load command takes away).
TEST(NmrdProfiles, RefusedProfilesChangeNothing) {
  const struct {
    std::string text;
    StatusCode status;
  } cases[] = {
      {SimulationTextWithout(kProfileItems, "NBRLX"), ZQ_MISSING_PARAMETERS},
      {SimulationTextWithout(kProfileItems, "BRLX"), ZQ_MISSING_PARAMETERS},
      {SimulationTextWithout(kProfileItems, "ROFF"), ZQ_MISSING_PARAMETERS},
      {SimulationTextWithout(kProfileItems, "BPPAE"), ZQ_NOT_THIS_LIST_ITEM},
      {"BRLXINI=0\r" + SimulationText(kProfileItems), ZQ_ILLEGAL_PARAMETERS},
      {"NBRLX=16777217\r" + SimulationText(kProfileItems), ZQ_ILLEGAL_DATA_SIZE},
      {"PRVAR=0\r" + SimulationText(kProfileItems), ZQ_UNKNOWN_EXPERIMENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<cZqData> root(new cZqData(0));
    root->EditInfo()->file_name.Set(u"kept.sdf");
    root->parameters.Append("NOTE", "kept", nullptr);
    root->SetPreviousVersion(new cZqData(0));
    auto* zone = new cZqData(0);
    zone->parameters.AppendText(c.text.c_str());
    root->AppendChild(zone);
    const cZqData before(*root);
    EXPECT_EQ(root->LoadBySourceType(DATA_SOURCE_SIMULATION, nullptr), c.status);
    ExpectSameContent(*root, before);
    EXPECT_NE(root->PreviousVersion(), nullptr);
  }
}

// Loaded data are never replaced: other zones, a profile in the data set or in its linked
// result node refuse the profile before anything changes.
TEST(NmrdProfiles, DataSetsHoldingDataRefuseTheProfile) {
  for (int held = 0; held < 3; ++held) {
    SCOPED_TRACE(held);
    std::unique_ptr<cZqData> root(held == 0 ? NewDataSet(2, 1, 4) : new cZqData(0));
    const double values[] = {1, 2, 3};
    if (held == 1) root->AppendRow(values, 3, nullptr);
    if (held == 2) root->SetLinkedResult(NewBlock(0, 0, 3));
    auto* zone = new cZqData(0);
    zone->parameters.AppendText(SimulationText(kProfileItems).c_str());
    root->AppendChild(zone);
    const cZqData before(*root);
    EXPECT_EQ(root->LoadBySourceType(DATA_SOURCE_SIMULATION, nullptr), ZQ_IMPOSSIBLE_TASK);
    ExpectSameContent(*root, before);
  }
}

// A matrix that cannot be made fails the profile and leaves the data set as it was; a profile
// that succeeds keeps the data set's older versions.
TEST(NmrdProfiles, FailedMatrixChangesNothingAndSuccessKeepsVersions) {
  for (const char* variable : {"1", "2"}) {
    SCOPED_TRACE(variable);
    std::unique_ptr<cZqData> root(new cZqData(0));
    auto* older = new cZqData(0);
    root->SetPreviousVersion(older);
    auto* zone = new cZqData(0);
    zone->parameters.AppendText(
        (std::string("PRVAR=") + variable + '\r' + SimulationText(kProfileItems)).c_str());
    root->AppendChild(zone);
    const cZqData before(*root);
    {
      AllocationBudget budget(0);
      EXPECT_EQ(root->LoadBySourceType(DATA_SOURCE_SIMULATION, nullptr), ZQ_NO_MEMORY);
    }
    ExpectSameContent(*root, before);
    ASSERT_EQ(root->LoadBySourceType(DATA_SOURCE_SIMULATION, nullptr), ZQ_OK);
    EXPECT_EQ(root->PreviousVersion(), older);
    EXPECT_EQ(root->GetChildCount(), 0u);
  }
}

}  // namespace data_simulation_nmrd_profiles_test
}  // namespace quor_test
