// The console demonstration: what it shows of the default configuration and of the global
// profile of its three-spin system, and its status.
#include "spinsim/spin_demo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "quor/status.h"
#include "support/console_session.h"

namespace spinsim_spin_demo_test {

struct Shown {
  const char* label;
  double value;
};

// Each label follows the previous one, and the number after it is the value.
void ExpectLines(const std::string& shown, size_t from, const Shown* lines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const std::string label = std::string("\n ") + lines[i].label + ": ";
    const size_t at = shown.find(label, from);
    ASSERT_NE(at, std::string::npos) << lines[i].label;
    const double value = std::strtod(shown.c_str() + at + label.size(), nullptr);
    EXPECT_NEAR(value, lines[i].value, 1e-12 * std::abs(lines[i].value)) << lines[i].label;
    from = at + label.size();
  }
}

TEST(SpinDemonstration, ShowsDefaultsAndTheGlobalProfile) {
  // The console runs in a child process: its status is read from a run here.
  const std::string shown = quor_test::Shown([] { quor::RunSpinDemonstration(0, nullptr); });
  EXPECT_EQ(quor::RunSpinDemonstration(0, nullptr), ZQ_OK);
  const std::string configuration =
      "\n\n Default Quennet configuration:\n -------------------------";
  const std::string profile = "\n\n Global Spin Forest Profile:\n -------------------------";
  const size_t c = shown.find(configuration);
  const size_t p = shown.find(profile);
  ASSERT_EQ(c, 0u) << shown;
  ASSERT_NE(p, std::string::npos) << shown;
  // The defaults of a new instance.
  const Shown settings[] = {
      {"MaxExecutionTime", 600},        {"MaxNumberOfTransitions", 10000000},
      {"MaxManifoldDimension", 65535},  {"TransitionsIntensityThresholdOverride", 1e-8},
      {"DesiredFragmentationOrder", 1}, {"FragmentIfEqvSizeExceeds", 11}};
  ExpectLines(shown.substr(0, p), 0, settings, 6);
  EXPECT_EQ(shown.find("SpectrumOversampling"), std::string::npos);
  // Three coupled spins 1/2, not split: manifolds of 1, 3, 3, 1 states, 3 x 1 + 3 x 3 = 12 main
  // and 3 combination transitions (15 pairs in all); the time and memory of the cost model.
  const Shown fields[] = {{"ParentUserId", 0},
                          {"ParentSubId", 0},
                          {"WeightFactor", 0},
                          {"SplittingLevel", 0},
                          {"Branches", 1},
                          {"EquivalentSize", 3},
                          {"EnabledEqvGroups", 3},
                          {"Subsystems", 1},
                          {"ExeSubsystems", 1},
                          {"NumberOfManifolds", 4},
                          {"LargestManifoldDimension", 3},
                          {"NumberOfStates", 8},
                          {"MainTransitions", 12},
                          {"C1Transitions", 3},
                          {"AllTransitions", 15},
                          {"ExecutionTime", 5.3615e-6},
                          {"BytesOfRAM", 456}};
  ExpectLines(shown, p, fields, 17);
  EXPECT_EQ(shown.find("HighestManifold"), std::string::npos);
}

TEST(SpinDemonstration, NullProfileShowsOnlyTheHeading) {
  EXPECT_EQ(quor_test::Shown([] { quor::CoutSpinProfile(u"\n heading", nullptr); }), "\n heading");
  EXPECT_EQ(quor_test::Shown([] { quor::CoutSpinConfiguration(nullptr, nullptr); }), "");
}

}  // namespace spinsim_spin_demo_test
