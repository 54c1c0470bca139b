// FFCPROFILE's checks: what it refuses before any zone is fitted, leaving the data set as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"

namespace quor_test {
namespace evaluation_steps_ffc_profile_test {

// A data set of zones with the given experiment names; zones listed in `bare` have no curve.
std::unique_ptr<cZqData> DataSet(const std::vector<const char*>& names, u64 bare = ~0ull) {
  // The experiment names, one per zone, also set how many zones there are; an empty list gives a
  // data set without children.
  auto set = std::make_unique<cZqData>(0);
  for (u64 z = 0; z < names.size(); ++z) {
    auto* zone = new cZqData(0);
    // Zone z gets a field of z + 1 MHz, so three zones stand at 1, 2 and 3 MHz and no two share a
    // field.
    EXPECT_EQ(zone->parameters.Replace("BRLX", std::to_string(z + 1).c_str(), "MHz"), ZQ_OK);
    EXPECT_EQ(zone->experiment_name.Set(names[z]), ZQ_OK);
    // `bare` is compared as a single zone index. The default ~0ull equals no index, so every zone
    // then gets its rows x and y.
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
  // The first item of the parameters is the component count, the rest are zone indices: "1, 2, 0,
  // 2" names zone 2 twice, and "1, 0, 2" reaches past zones 0 and 1 when there are only two.
  const Case cases[] = {
      {"no components", {"NP/S", "PP/S"}, ~0ull, "0", ZQ_OK},
      {"no zones", {}, ~0ull, "1", ZQ_OK},
      {"19 components", {"NP/S"}, ~0ull, "19", ZQ_ILLEGAL_PARAMETERS},
      {"a repeated index", {"NP/S", "NP/S", "NP/S"}, ~0ull, "1, 2, 0, 2", ZQ_ILLEGAL_PARAMETERS},
      {"an index beyond the zones", {"NP/S", "NP/S"}, ~0ull, "1, 0, 2", ZQ_ILLEGAL_PARAMETERS},
      {"no zone of a relaxation experiment",
       {"np/s", "CPMG", "PP/S "},
       ~0ull,
       "1",
       ZQ_MISSING_INPUT},
      {"a listed zone without its curve", {"X", "Y", "Z"}, 2, "1, 0, 2", ZQ_MISSING_INPUT},
      {"a named zone without its curve", {"NP1E/S", "PP1E/S"}, 1, "", ZQ_MISSING_INPUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto set = DataSet(c.names, c.bare);
    // The copy has to be taken before the step runs, as the last check compares the data set with
    // it.
    const cZqData before(*set);
    StepRecord r(EVP_FFCPROFILE, 1, 0, 2, c.parameters);
    EXPECT_EQ(quor::EvpFfcProfile(set.get(), &r.r, nullptr), c.status);
    // The cases that return ZQ_OK must also stay silent and leave the ready flag unset.
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
    ExpectSameContent(*set, before);
  }
}

}  // namespace evaluation_steps_ffc_profile_test
}  // namespace quor_test
