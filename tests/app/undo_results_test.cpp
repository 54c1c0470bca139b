// The fit results of the undo versions of the evaluation commands: a run that rewrites a zone's
// results leaves the version behind with the results it had, and undo (ZQ_CMD_UNDO) brings them
// back; the zones the run did not fit share their results with that version; a run that runs out of
// memory on the way, its results included, is taken back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app_script_host.h"
#include "data/data_node_fixture.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "recovery_zones.h"

namespace quor_test {
namespace app_undo_results_test {

// The relaxation curve and one rate of every zone.
constexpr char kRates[] = "# QArray, 1, 0, 1, , 0, 15\n# Fit, 3, 0, 1, , 0, -1, 1\n";
// A line through the curve of the first zone: its results 0 and 1 rewritten.
constexpr char kLineOfFirstZone[] = "# Fit, 1, 0, 1z0, , 0, -1\n";

// The least-squares slope and intercept of the zone's curve (row 1 over row 0).
void LineOf(const cZqData& zone, double* slope, double* intercept) {
  const real* x = zone.GetRow(0);
  const real* y = zone.GetRow(1);
  const u64 n = zone.Points();
  double mx = 0, my = 0;
  for (u64 i = 0; i < n; ++i) mx += x[i] / n, my += y[i] / n;
  double sxy = 0, sxx = 0;
  for (u64 i = 0; i < n; ++i) sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
  *slope = sxy / sxx;
  *intercept = my - *slope * mx;
}

using UndoResults = ScriptCommandTest;

TEST_F(UndoResults, AVersionKeepsTheResultsALaterRunRewrote) {
  const std::vector<SignalZone> zones = RecoveryZones();
  Load(zones);
  ASSERT_EQ(Run(kRates)->status, ZQ_OK);
  std::vector<std::vector<real>> rates;
  for (unsigned z = 0; z < zones.size(); ++z) {
    const cZqData& zone = *Root()->GetChild(z);
    EXPECT_EQ(zone.Results()[0], 1.0) << z;
    EXPECT_NEAR(zone.Results()[2], zones[z].r1, 0.01 * zones[z].r1) << z;
    rates.push_back(ResultValues(zone));
  }

  ASSERT_EQ(Run(kLineOfFirstZone)->status, ZQ_OK);
  ASSERT_EQ(ChainLength(Root()), 2u);
  const cZqData& fitted = *Root()->GetChild(0);
  double slope, intercept;
  LineOf(fitted, &slope, &intercept);
  EXPECT_NEAR(fitted.Results()[0], slope, 1e-9 * std::fabs(slope));
  EXPECT_NEAR(fitted.Results()[1], intercept, 1e-9 * std::fabs(intercept));
  // The values the line does not write hold nothing: the rates of the fit before are gone.
  std::vector<real> line(rates[0].size(), ___NAN);
  line[0] = fitted.Results()[0];
  line[1] = fitted.Results()[1];
  ExpectResults(fitted, line);
  const cZqData* version = Root()->PreviousVersion();
  ExpectResults(*version->GetChild(0), rates[0]);
  for (unsigned z = 1; z < zones.size(); ++z)
    EXPECT_EQ(Root()->GetChild(z)->Results(), version->GetChild(z)->Results()) << z;

  ASSERT_EQ(host.Send(ZQ_CMD_UNDO)->result, 1u);
  for (unsigned z = 0; z < zones.size(); ++z) ExpectResults(*Root()->GetChild(z), rates[z]);
}

// Every allocation of the run in turn fails, from the undo copy's nodes to the fit row and the
// zone's results, until the run goes through.
TEST_F(UndoResults, ARunWithoutMemoryForItsResultsIsTakenBack) {
  Load(RecoveryZones());
  ASSERT_EQ(Run(kRates)->status, ZQ_OK);
  const std::unique_ptr<cZqData> rates = OwnCopy(*Root());
  StatusCode status = ZQ_NO_MEMORY;
  for (u64 budget = 0; status != ZQ_OK; ++budget) {
    ASSERT_LT(budget, 1000u);
    {
      AllocationBudget limit(budget);
      status = Run(kLineOfFirstZone)->status;
    }
    if (status == ZQ_OK) break;
    EXPECT_EQ(status, ZQ_NO_MEMORY) << budget;
    EXPECT_EQ(ChainLength(Root()), 1u) << budget;
    ExpectSameContent(*rates, *Root());
  }
  EXPECT_EQ(ChainLength(Root()), 2u);
  EXPECT_NE(Root()->GetChild(0)->Results()[0], rates->GetChild(0)->Results()[0]);
}

}  // namespace app_undo_results_test
}  // namespace quor_test
