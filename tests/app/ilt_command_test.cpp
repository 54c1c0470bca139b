// ILT through ZQ_CMD_RUN_SCRIPT on relaxation curves made by QARRAY from a loaded Stelar file: what
// the host hears during the fit (60, 53, 63, 64), the host's Stop, the quiet flag, and the nodes
// the intermediate distributions go to.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/printf.h"
#include "quor/status.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_ilt_command_test {

constexpr char kIltAllZones[] = "# ILT, 1, 0, 1, , 0, -1, , , , , 0, 20000";

// What the host saw of one notification.
struct Heard {
  u32 code;
  u64 argument;
  std::string text;    // 63 and 64; 20: the step's report
  EvpRecord record{};  // 53
};

class IltCommand : public testing::Test {
 protected:
  void SetUp() override {
    host.react = [this](u32 code, u32*) {
      Heard h{code, host.app->argument, {}, {}};
      if (code == ZQ_NOTE_FIT_PROGRESS || code == ZQ_NOTE_FIT_ENDED)
        h.text = reinterpret_cast<const char*>(host.app->argument);
      if (code == ZQ_NOTE_STEP_REPORT) {
        const char* report = reinterpret_cast<const EvpRecord*>(host.app->argument)->report;
        h.text = report ? report : "";
      }
      if (code == ZQ_NOTE_RESULT_READY) {
        h.record = *reinterpret_cast<const EvpRecord*>(host.app->argument);
        h.record.report = h.record.selector = h.record.parameters = nullptr;
      }
      if (code == ZQ_NOTE_FIT_PROGRESS && first_answer != 0 && ++progress == 1)
        host.app->result = first_answer;
      heard.push_back(h);
      return false;
    };
    SignalZone a;
    a.nblk = 16;
    a.r2 = 2e4;
    SignalZone b = a;
    b.zone = 2;
    b.r1 = 20.0;
    dir.Write("run.sdf", StelarLayout1({a, b}));
    Load();
  }
  // Loads the file (ZQ_CMD_LOAD_DATA) and makes the zones' relaxation curves.
  void Load() {
    path = Wide(dir.File("run.sdf"));
    LoadStelarFile(host, path);
    ASSERT_EQ(host.app->status, ZQ_OK);
    host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15");
    ASSERT_EQ(host.app->status, ZQ_OK);
    host.Clear();
    heard.clear();
  }
  ZqApp* Run(const char* script) { return host.Send(ZQ_CMD_RUN_SCRIPT, script); }
  cZqData* Root() const { return host.app->dataRoot; }
  cZqData* Zone(u64 z) const { return Root()->GetChild(z); }
  // The text of the last step report heard.
  std::string StepReport() const {
    for (auto h = heard.rbegin(); h != heard.rend(); ++h)
      if (h->code == ZQ_NOTE_STEP_REPORT) return h->text;
    return "(no step report)";
  }
  // The fits heard: from each ZQ_NOTE_FIT_STARTS to its ZQ_NOTE_FIT_ENDED.
  std::vector<std::vector<Heard>> Fits() const {
    std::vector<std::vector<Heard>> fits;
    bool open = false;
    for (const Heard& h : heard) {
      if (h.code == ZQ_NOTE_FIT_STARTS) fits.emplace_back(), open = true;
      if (open) fits.back().push_back(h);
      if (h.code == ZQ_NOTE_FIT_ENDED) open = false;
    }
    return fits;
  }

  RecordingAppHost host;
  TempDir dir;
  std::u16string path;
  std::vector<Heard> heard;
  u64 first_answer = 0;  // written into the result field at the first 63 when not 0
  int progress = 0;
};

// The node a record names as a step target.
const cZqData* Named(const cZqData* root, const EvpRecord& r) {
  const cZqData* zone = root->GetChild(r.zoneIndex);
  return r.targetLevel == 1 ? zone : zone->GetChild(r.blockIndex);
}

// The texts as the library's printf engine writes them with the numbers read back from them.
std::string ProgressText(const std::string& text) {
  unsigned long long calls = 0, budget = 0;
  double value = 0, rms = 0;
  if (std::sscanf(text.c_str(), "n calls: %llu/%llu\ntarget function: %lf\nRMS deviations: %lf",
                  &calls, &budget, &value, &rms) != 4)
    return "(unreadable)";
  char out[512];
  SprintfToBufferA(out, sizeof out,
                   "n calls: %llu/%llu\ntarget function: %g\nRMS deviations: %g\nwait please...",
                   calls, budget, value, rms);
  return out;
}
unsigned long long EndCalls(const std::string& text) {
  unsigned long long calls = 0;
  double value = 0;
  if (std::sscanf(text.c_str(), "n calls: %llu\ntarget function: %lf", &calls, &value) != 2)
    return ~0ull;
  char out[512];
  SprintfToBufferA(out, sizeof out, "n calls: %llu\ntarget function: %g\nwait please...finished",
                   calls, value);
  EXPECT_EQ(text, out);
  return calls;
}

std::vector<double> Row(const cZqData& node, u64 r) {
  const real* row = node.GetRow(r);
  return std::vector<double>(row, row + node.Points());
}

// The distribution points after the components in the node's result node.
u64 DistributionPoints(const cZqData& node) {
  const cZqData* result = node.LinkedResult();
  return result ? result->Points() - static_cast<u64>(node.Results()[0]) : 0;
}

TEST_F(IltCommand, EachFitReportsItsProgressAndItsZone) {
  Run(kIltAllZones);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const auto fits = Fits();
  ASSERT_EQ(fits.size(), 2u);
  for (u64 z = 0; z < 2; ++z) {
    SCOPED_TRACE(z);
    const std::vector<Heard>& fit = fits[z];
    // 60 with the zone's address in the argument, its low byte 1.
    const u64 zone = static_cast<u64>(reinterpret_cast<uintptr_t>(Zone(z)));
    EXPECT_EQ(fit.front().argument & ~0xFFull, zone & ~0xFFull);
    EXPECT_EQ(fit.front().argument & 0xFF, 1u);
    EXPECT_EQ(fit.back().code, static_cast<u32>(ZQ_NOTE_FIT_ENDED));
    const unsigned long long calls = EndCalls(fit.back().text);
    EXPECT_GT(calls, 100u);
    EXPECT_LE(calls, 20000u + 60u);  // the budget is checked once per simplex step
    // 53 comes before the 1st, 11th, 21st ... 63, and at no other place.
    u64 reports = 0;
    for (u64 i = 1; i + 1 < fit.size(); ++i) {
      const Heard& h = fit[i];
      if (h.code == ZQ_NOTE_FIT_PROGRESS) {
        ++reports;
        EXPECT_EQ(fit[i - 1].code == ZQ_NOTE_RESULT_READY, reports % 10 == 1) << reports;
        EXPECT_EQ(h.text, ProgressText(h.text));
        EXPECT_NE(h.text.find("/20000\n"), std::string::npos);
      } else {
        ASSERT_EQ(h.code, static_cast<u32>(ZQ_NOTE_RESULT_READY)) << i;
        EXPECT_EQ(h.record.stepId, static_cast<u64>(EVP_ILT));
        EXPECT_EQ(h.record.targetLevel, 1u);
        EXPECT_EQ(h.record.zoneIndex, z);
        EXPECT_EQ(fit[i + 1].code, static_cast<u32>(ZQ_NOTE_FIT_PROGRESS));
      }
    }
    EXPECT_GT(reports, 11u);
    EXPECT_GT(DistributionPoints(*Zone(z)), 0u);
  }
  EXPECT_EQ(heard.back().code, static_cast<u32>(ZQ_NOTE_COMMAND_ENDED));
  EXPECT_EQ(heard[heard.size() - 2].code, static_cast<u32>(ZQ_NOTE_STEP_REPORT));
}

TEST_F(IltCommand, StopInTheFirstProgressEndsThatFitOnly) {
  // An answer left in the result field by an earlier command is no stop request.
  host.app->result = 1;
  first_answer = 1;
  Run(kIltAllZones);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const auto fits = Fits();
  ASSERT_EQ(fits.size(), 2u);
  // The first fit: 53, one 63, 64 after fewer calls than the budget; its best distribution
  // stored.
  ASSERT_EQ(fits[0].size(), 4u);
  EXPECT_EQ(fits[0][1].code, static_cast<u32>(ZQ_NOTE_RESULT_READY));
  EXPECT_EQ(fits[0][2].code, static_cast<u32>(ZQ_NOTE_FIT_PROGRESS));
  EXPECT_LT(EndCalls(fits[0][3].text), 20000u);
  EXPECT_GT(DistributionPoints(*Zone(0)), 0u);
  // The second fit starts with the stop request cleared and runs on.
  u64 reports = 0;
  for (const Heard& h : fits[1]) reports += h.code == ZQ_NOTE_FIT_PROGRESS;
  EXPECT_GT(reports, 1u);
  // The step's report says that a fit of it was stopped, not that it completed.
  const std::string report = StepReport();
  EXPECT_EQ(report.rfind("#ILT: stopped by the user\n", 0), 0u) << report;
  EXPECT_NE(report.find(" Stopped by the user: the fit ended early"), std::string::npos) << report;
}

TEST_F(IltCommand, OnlyTheLowByteOfTheResultAsksToStop) {
  // The host's answer to the first 63, and whether the fit stops there.
  const struct {
    u64 answer;
    bool stops;
  } cases[] = {
      {0x100, false},               // higher bytes only
      {0xFFFFFFFFFFFFFF00, false},  // every byte but the low one
      {0x180, true},                // a low byte with bit 0 clear
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Load();
    progress = 0;
    first_answer = c.answer;
    Run("# ILT, 1, 0, 1z0, , 0, -1, , , , , 0, 20000");
    ASSERT_EQ(host.app->status, ZQ_OK);
    const auto fits = Fits();
    ASSERT_EQ(fits.size(), 1u);
    u64 reports = 0;
    for (const Heard& h : fits[0]) reports += h.code == ZQ_NOTE_FIT_PROGRESS;
    EXPECT_EQ(reports == 1, c.stops) << reports;
    const std::string report = StepReport();
    EXPECT_EQ(report.rfind(c.stops ? "#ILT: stopped by the user\n" : "#ILT: completed\n", 0), 0u)
        << report;
  }
}

TEST_F(IltCommand, AFitThatRanToItsEndCompletes) {
  Run(kIltAllZones);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const std::string report = StepReport();
  EXPECT_EQ(report.rfind("#ILT: completed\n", 0), 0u) << report;
  EXPECT_EQ(report.find("Stopped by the user"), std::string::npos) << report;
}

TEST_F(IltCommand, QuietRunIsTheFullRunWithoutNotifications) {
  Run(kIltAllZones);
  ASSERT_EQ(host.app->status, ZQ_OK);
  const cZqData heard_run(*Root());
  Load();
  host.app->flags |= ZQ_APP_QUIET;
  Run(kIltAllZones);
  host.app->flags &= ~ZQ_APP_QUIET;
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(host.Codes().empty());
  for (u64 z = 0; z < 2; ++z) ExpectSameContent(*Zone(z), *heard_run.GetChild(z));
}

TEST_F(IltCommand, StepsInARowAndOnABlockWriteIntoTheirOwnNodes) {
  Run("# ILT, 1, 0, 1z0, , 0, -1, , , , , 0, 400\n# ILT, 1, 0, 1z1, , 0, -1, , , , , 0, 400");
  ASSERT_EQ(host.app->status, ZQ_OK);
  auto fits = Fits();
  ASSERT_EQ(fits.size(), 2u);
  for (u64 z = 0; z < 2; ++z) {
    SCOPED_TRACE(z);
    for (const Heard& h : fits[z])
      if (h.code == ZQ_NOTE_RESULT_READY) {
        EXPECT_EQ(Named(Root(), h.record), Zone(z));
      }
    EXPECT_GT(DistributionPoints(*Zone(z)), 0u);
  }

  // On block 15 of zone 1: its 53 records name that block, and only it gets a result node.
  Load();
  const cZqData before(*Root());
  Run("# ILT, 1, 0, 0z1b15, , 0, -1, , , , , 0, 400");
  ASSERT_EQ(host.app->status, ZQ_OK);
  fits = Fits();
  ASSERT_EQ(fits.size(), 1u);
  const cZqData* block = Zone(1)->GetChild(15);
  u64 named = 0;
  for (const Heard& h : fits[0])
    if (h.code == ZQ_NOTE_RESULT_READY) {
      EXPECT_EQ(h.record.targetLevel, 0u);
      EXPECT_EQ(Named(Root(), h.record), block);
      ++named;
    }
  EXPECT_GT(named, 0u);
  EXPECT_GT(DistributionPoints(*block), 0u);
  for (u64 z = 0; z < 2; ++z) {
    // The zones keep the curves and results QARRAY made; the other blocks get no result node.
    SCOPED_TRACE(z);
    ASSERT_NE(Zone(z)->LinkedResult(), nullptr);
    ExpectSameContent(*Zone(z)->LinkedResult(), *before.GetChild(z)->LinkedResult());
    for (u64 r = 0; r < Zone(z)->Rows(); ++r)
      EXPECT_EQ(Row(*Zone(z), r), Row(*before.GetChild(z), r));
    for (u64 k = 0; k < Zone(z)->GetChildCount(); ++k)
      if (Zone(z)->GetChild(k) != block) {
        EXPECT_EQ(Zone(z)->GetChild(k)->LinkedResult(), nullptr);
      }
  }
}

}  // namespace app_ilt_command_test
}  // namespace quor_test
