// What the engine asks of its host during a step with a long fit (ILT): a host that wants no
// reports is asked nothing, not even whether to stop; one that wants them hears the fit of the
// node it runs on and can stop it.
#include "evaluation/script/evp_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/fitting/laplace_reference.h"
#include "evaluation/script/runner.h"
#include "quor/status.h"

namespace quor_test {
namespace evaluation_script_evp_host_test {

using Calls = std::vector<std::string>;

// Keeps the name of every operation the engine calls, in order, and answers the stop request
// as told.
class LoggingHost final : public quor::EvpHost {
 public:
  LoggingHost(bool wanted, bool stop) : wanted_(wanted), stop_(stop) {}

  bool ReportsWanted() const override { return wanted_; }
  void ReportStep(const EvpRecord* record) override {
    calls.push_back("step");
    report = record->report ? record->report : "";
  }
  void ReportResult(const EvpRecord*) override { calls.push_back("result"); }
  void NoteFittedSibling(u64) override { calls.push_back("sibling"); }
  void FitStarts(const cZqData* node) override {
    calls.push_back("start");
    fitted = node;
  }
  void FitProgresses(const char*) override { calls.push_back("progress"); }
  void FitEnded(const char*) override { calls.push_back("end"); }
  bool StopRequested() const override {
    calls.push_back("stop?");
    return stop_;
  }

  mutable Calls calls;
  std::string report;
  const cZqData* fitted = nullptr;

 private:
  bool wanted_;
  bool stop_;
};

// A data set of one zone holding the noisy two-component curve of the inverse Laplace fixture.
std::unique_ptr<cZqData> TwoRateDataSet() {
  const LaplaceReference ref;
  auto data_set = std::make_unique<cZqData>(0);
  data_set->AppendChild(NewSignalNode(ref.t, ref.y, Values(ref.t.size(), 0.0)));
  return data_set;
}

// The ILT of zone 0 (a leaf, so level 0) with a budget of 20000 calls.
StatusCode RunIlt(cZqData* data_set, quor::EvpHost* host) {
  StepRecord r(EVP_ILT, 1, 0, 0, "0, -1, , , , , 0, 20000");
  r.r.zoneIndex = 0;
  return quor::RunEvp(data_set, &r.r, host);
}

TEST(EvpHost, AHostThatWantsNoReportsIsAskedNothingAndTheFitRunsToItsEnd) {
  const auto unhosted = TwoRateDataSet();
  ASSERT_EQ(RunIlt(unhosted.get(), nullptr), ZQ_OK);
  // Its stop answer would end the fit at once if the engine read it.
  LoggingHost quiet(false, true);
  const auto data_set = TwoRateDataSet();
  ASSERT_EQ(RunIlt(data_set.get(), &quiet), ZQ_OK);
  EXPECT_EQ(quiet.calls, Calls{});
  ExpectSameContent(*data_set, *unhosted);
}

TEST(EvpHost, AListeningHostHearsTheFitOfItsNodeAndStopsIt) {
  struct Case {
    const char* what;
    bool stop;
    const char* outcome;  // how the step's report begins
  };
  const Case cases[] = {
      {"stopped at the first new best value", true, "#ILT: stopped by the user\n"},
      {"left to run", false, "#ILT: completed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoggingHost host(true, c.stop);
    const auto data_set = TwoRateDataSet();
    ASSERT_EQ(RunIlt(data_set.get(), &host), ZQ_OK);
    EXPECT_EQ(host.fitted, data_set->GetChild(0));
    ASSERT_GE(host.calls.size(), 7u);
    // The first new best value brings an intermediate distribution, its text and the question.
    EXPECT_EQ(Calls(host.calls.begin(), host.calls.begin() + 4),
              (Calls{"start", "result", "progress", "stop?"}));
    // The fit's end, the step's result and its report.
    EXPECT_EQ(Calls(host.calls.end() - 3, host.calls.end()), (Calls{"end", "result", "step"}));
    if (c.stop)
      EXPECT_EQ(host.calls.size(), 7u);
    else
      EXPECT_GT(host.calls.size(), 7u);
    EXPECT_EQ(host.report.rfind(c.outcome, 0), 0u) << host.report;
  }
}

}  // namespace evaluation_script_evp_host_test
}  // namespace quor_test
