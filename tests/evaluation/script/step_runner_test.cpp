// Running one step over a data tree: the walk to the target nodes, the evaluation on a node
// or on its children, and what the host hears.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/script/runner.h"
#include "quor/status.h"

namespace quor_test {
namespace evaluation_script_step_runner_test {

using Codes = std::vector<u32>;

// Block k of zone z: x = i, real channel c + i with c = 10 z + k, imaginary channel -c.
cZqData* NewBlock(u64 z, u64 k, u64 points = 4) {
  const double c = 10.0 * z + k;
  return NewSignalNode(Table(points, [](double i) { return i; }),
                       Table(points, [c](double i) { return c + i; }),
                       Table(points, [c](double) { return -c; }));
}

// A data set of zones with the given block counts.
std::unique_ptr<cZqData> NewDataSet(const std::vector<u64>& blocks) {
  auto data_set = std::make_unique<cZqData>(0);
  for (u64 z = 0; z < blocks.size(); ++z) {
    auto* zone = new cZqData(0);
    for (u64 k = 0; k < blocks[z]; ++k) zone->AppendChild(NewBlock(z, k));
    data_set->AppendChild(zone);
  }
  return data_set;
}

constexpr u64 kMean = 1;

TEST(StepRunner, ReportsFrameTheOutcomeOfEveryStep) {
  auto data_set = NewDataSet({1});
  StepHost host;
  // No step: nothing runs, the report still goes out.
  StepRecord none(EVP_NONE, 1, 0, 0);
  EXPECT_EQ(quor::RunEvp(data_set.get(), &none.r, &host.evp), ZQ_OK);
  // The export placeholder.
  StepRecord export_step(EVP_EXPORT, 1, 0, 0);
  EXPECT_EQ(quor::RunEvp(data_set.get(), &export_step.r, &host.evp), ZQ_NOT_IMPLEMENTED);
  // A step that refuses its parameters fails at its first target.
  StepRecord dosy(EVP_DOSY, 1, 0, 0);
  EXPECT_EQ(quor::RunEvp(data_set.get(), &dosy.r, &host.evp), ZQ_ILLEGAL_PARAMETERS);
  // An id without a step, with a mode: refused before any target, and named.
  StepRecord unknown(EVP_UNKNOWN, 2, 0, 0);
  EXPECT_EQ(quor::RunEvp(data_set.get(), &unknown.r, &host.evp), ZQ_UNKNOWN_PROCEDURE_MODE);
  // A step with its own lines after the outcome.
  StepRecord quantify(EVP_QUANTIFY, kMean, EVP_NO_SECOND_VALUE, 0, "1, 2");
  EXPECT_EQ(quor::RunEvp(data_set.get(), &quantify.r, &host.evp), ZQ_OK);
  EXPECT_EQ(host.texts, (std::vector<std::string>{
                            "#: completed\n\n",
                            "#EXPORT\n Error: Not yet implemented\n Stop evaluation\n\n",
                            "#DOSY\n Error: Illegal parameters\n Stop evaluation\n\n",
                            "#\n Error: Unknown evaluation procedure mode\n Stop evaluation\n"
                            " Unknown step id: 4294967295\n\n",
                            "#QUANTIFY: completed\n Average in [1, 2]\n Real: 1.500000\n\n",
                        }));
  // The report is the host's only while it is handed over.
  EXPECT_EQ(quantify.r.report, nullptr);
  EXPECT_EQ(host.app.argument, 0u);
}

TEST(StepRunner, ModeZeroAndNullRecordsDoNothing) {
  auto data_set = NewDataSet({2});
  StepHost host;
  StepRecord off(EVP_UNKNOWN, 0, EVP_RESULT_READY, 0);
  EXPECT_EQ(quor::RunEvp(data_set.get(), &off.r, &host.evp), ZQ_OK);
  EXPECT_EQ(off.r.flags, 0u);  // the result bit is cleared before anything else
  EXPECT_EQ(quor::RunEvp(data_set.get(), nullptr, &host.evp), ZQ_OK);
  EXPECT_TRUE(host.codes.empty());
}

TEST(StepRunner, TargetsSelectNodesByLevelAndIndex) {
  struct Case {
    const char* what;
    u64 level, zone, block;
    u64 result_node;
    StatusCode status;
    std::vector<double> quantities;  // one per target, the mean of the real channel
  };
  // Zone z holds two blocks of 4 points; block k's mean over [0, 3] is 10 z + k + 1.5.
  const Case cases[] = {
      {"every block", 0, ~0ull, ~0ull, 0, ZQ_OK, {1.5, 2.5, 11.5, 12.5, 21.5, 22.5}},
      {"blocks of zone 1", 0, 1, ~0ull, 0, ZQ_OK, {11.5, 12.5}},
      {"block 1 of every zone", 0, ~0ull, 1, 0, ZQ_OK, {2.5, 12.5, 22.5}},
      {"block 0 of zone 2", 0, 2, 0, 0, ZQ_OK, {21.5}},
      {"zone 7 of three", 0, 7, ~0ull, 0, ZQ_MISSING_DATA_OBJECT, {}},
      {"block 5 of two", 0, ~0ull, 5, 0, ZQ_MISSING_DATA_OBJECT, {}},
      {"no node of level 4", 4, ~0ull, ~0ull, 0, ZQ_MISSING_DATA_OBJECT, {}},
      {"a missing linked result node", 0, 0, 0, 1, ZQ_MISSING_INPUT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data_set = NewDataSet({2, 2, 2});
    StepHost host;
    StepRecord r(EVP_QUANTIFY, kMean, EVP_NO_SECOND_VALUE, c.level, "0, 3");
    r.r.zoneIndex = c.zone;
    r.r.blockIndex = c.block;
    r.r.resultNode = c.result_node;
    EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, &host.evp), c.status);
    EXPECT_EQ(host.quantities, c.quantities);
  }
}

TEST(StepRunner, LevelZeroReachesAZoneWithoutBlocks) {
  auto data_set = std::make_unique<cZqData>(0);
  data_set->AppendChild(NewSignalNode({0, 1}, {4, 6}, {0, 0}));  // a zone that holds a curve
  StepHost host;
  StepRecord r(EVP_QUANTIFY, kMean, EVP_NO_SECOND_VALUE, 0);
  EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, &host.evp), ZQ_OK);
  EXPECT_EQ(host.quantities, (std::vector<double>{5.0}));
}

TEST(StepRunner, TheResultNodeSwitchEvaluatesTheLinkedNode) {
  auto data_set = NewDataSet({1});
  data_set->GetChild(0)->SetLinkedResult(NewSignalNode({0, 1, 2}, {1, 2, 6}, {0, 0, 0}));
  StepHost host;
  StepRecord r(EVP_QUANTIFY, kMean, EVP_NO_SECOND_VALUE, 1);
  r.r.resultNode = 1;
  EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, &host.evp), ZQ_OK);
  EXPECT_EQ(host.quantities, (std::vector<double>{3.0}));
}

TEST(StepRunner, OnChildrenEveryChildIsAppliedAndTheTargetReportsOnce) {
  auto data_set = NewDataSet({3, 2});
  StepHost host;
  StepRecord r(EVP_QUANTIFY, kMean, EVP_ON_CHILDREN | EVP_OVERWRITE_WINDOW, 1, "0, 1");
  EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, &host.evp), ZQ_OK);
  // One result per zone (the last child's value), then the report.
  EXPECT_EQ(host.codes, (Codes{ZQ_NOTE_RESULT_READY, ZQ_NOTE_RESULT_READY, ZQ_NOTE_STEP_REPORT}));
  EXPECT_EQ(host.quantities, (std::vector<double>{2.5, 11.5}));
  // Every block's window took its own mean.
  for (u64 z = 0; z < 2; ++z)
    for (u64 k = 0; k < data_set->GetChild(z)->GetChildCount(); ++k) {
      const cZqData& block = *data_set->GetChild(z)->GetChild(k);
      const double mean = 10.0 * z + k + 0.5;
      EXPECT_EQ(Row(block, 1), (Values{mean, mean, 10.0 * z + k + 2, 10.0 * z + k + 3}));
    }
}

TEST(StepRunner, StrongestChildHasTheLargestSquaredModulusFirstOnTies) {
  cZqData zone(0);
  zone.AppendChild(NewSignalNode({0, 1}, {3, 0}, {4, 0}));   // |z|^2 = 25
  zone.AppendChild(NewSignalNode({0, 1}, {0, -6}, {0, 0}));  // 36
  zone.AppendChild(NewSignalNode({0, 1}, {6, 0}, {0, 0}));   // 36, later
  zone.AppendChild(NewSignalNode({0, 1}, {1, 1}, {1, 1}));   // 2
  EXPECT_EQ(quor::FindStrongestChild(&zone), zone.GetChild(1));
  cZqData empty(0);
  EXPECT_EQ(quor::FindStrongestChild(&empty), nullptr);
}

// A step that logs its passes by the node's number, and fails a pass on the node numbered in
// the record's first point.
std::string pass_log;
StatusCode LogPass(char pass, cZqData* node, EvpRecord* record) {
  pass_log += pass + std::to_string(node->zone_number) + " ";
  return record->firstPoint == node->zone_number + 100 * (pass == 'P') ? ZQ_ILLEGAL_ARGUMENT
                                                                       : ZQ_OK;
}
StatusCode LogPrepare(cZqData* node, EvpRecord* record, quor::EvpHost*) {
  return LogPass('P', node, record);
}
StatusCode LogApply(cZqData* node, EvpRecord* record, quor::EvpHost*) {
  return LogPass('A', node, record);
}

TEST(StepRunner, PreparePassesRunOnTheReferenceChildOrOnEachChild) {
  struct Case {
    const char* what;
    u32 flags;
    u64 fail;  // the node whose apply fails, 100 + the node whose prepare fails
    bool with_prepare;
    StatusCode status;
    const char* log;
  };
  const Case cases[] = {
      {"the target itself", 0, 99, true, ZQ_OK, "P9 A9 "},
      {"each child", EVP_ON_CHILDREN, 99, true, ZQ_OK, "P0 A0 P1 A1 P2 A2 "},
      {"first as reference", EVP_ON_CHILDREN | EVP_REF_FIRST, 99, true, ZQ_OK, "P0 A0 A1 A2 "},
      {"last as reference", EVP_ON_CHILDREN | EVP_REF_LAST, 99, true, ZQ_OK, "P2 A0 A1 A2 "},
      {"first wins over last", EVP_ON_CHILDREN | EVP_REF_FIRST | EVP_REF_LAST, 99, true, ZQ_OK,
       "P0 A0 A1 A2 "},
      {"strongest as reference", EVP_ON_CHILDREN | EVP_REF_STRONGEST, 99, true, ZQ_OK,
       "P1 A0 A1 A2 "},
      {"last wins over strongest", EVP_ON_CHILDREN | EVP_REF_LAST | EVP_REF_STRONGEST, 99, true,
       ZQ_OK, "P2 A0 A1 A2 "},
      {"reference flags without children flag", EVP_REF_FIRST, 99, true, ZQ_OK, "P9 A9 "},
      {"an apply fails", EVP_ON_CHILDREN, 1, true, ZQ_ILLEGAL_ARGUMENT, "P0 A0 P1 A1 "},
      {"the reference's prepare fails", EVP_ON_CHILDREN | EVP_REF_STRONGEST, 101, true,
       ZQ_ILLEGAL_ARGUMENT, "P1 "},
      {"a prepare fails", 0, 109, true, ZQ_ILLEGAL_ARGUMENT, "P9 "},
      {"no prepare pass", EVP_ON_CHILDREN | EVP_REF_FIRST, 99, false, ZQ_OK, "A0 A1 A2 "},
  };
  cZqData zone(0);
  zone.zone_number = 9;
  const double moduli[] = {1, 10, 2};  // child 1 is the strongest
  for (u64 k = 0; k < 3; ++k) {
    cZqData* child = NewSignalNode({0, 1}, {moduli[k], 0}, {0, 0});
    child->zone_number = k;
    zone.AppendChild(child);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const quor::StepRow row{EVP_WINDOW, c.with_prepare ? LogPrepare : nullptr, LogApply};
    StepRecord r(EVP_WINDOW, 1, c.flags, 1);
    r.r.firstPoint = c.fail;
    pass_log.clear();
    EXPECT_EQ(quor::EvaluateNodeWith(&row, &zone, &r.r, nullptr), c.status);
    EXPECT_EQ(pass_log, c.log);
  }
  // An unknown step fails at its first pass; on children only when there are some.
  StepRecord r(EVP_UNKNOWN, 1, EVP_ON_CHILDREN, 1);
  EXPECT_EQ(quor::EvaluateNodeWith(nullptr, &zone, &r.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
  cZqData empty(0);
  EXPECT_EQ(quor::EvaluateNodeWith(nullptr, &empty, &r.r, nullptr), ZQ_OK);
  r.r.flags = 0;
  EXPECT_EQ(quor::EvaluateNodeWith(nullptr, &empty, &r.r, nullptr), ZQ_UNKNOWN_PROCEDURE_MODE);
}

// Zone 1: three blocks without points; zone 2: two blocks of 4 points and no curve of its own;
// zone 3: a block without points, then one of 4 points.
std::unique_ptr<cZqData> NewDataSetWithEmptyBlocks() {
  auto data_set = std::make_unique<cZqData>(0);
  const std::vector<std::vector<u64>> points = {{0, 0, 0}, {4, 4}, {0, 4}};
  for (u64 z = 0; z < points.size(); ++z) {
    auto* zone = new cZqData(0);
    for (u64 k = 0; k < points[z].size(); ++k) zone->AppendChild(NewBlock(z, k, points[z][k]));
    data_set->AppendChild(zone);
  }
  return data_set;
}

constexpr char kNoPointInZone1[] =
    "\n Error: Missing input data\n Stop evaluation\n Zone 1: no point to work on\n\n";

// A step that finds no point to work on in any node it targets did nothing: it fails, naming
// the zone, and the data stay as they were.
TEST(StepRunner, AStepWithoutAPointInAnyTargetFailsNamingTheZone) {
  struct Case {
    const char* what;
    u64 id, mode;
    u32 flags;
    u64 level, zone;
    const char* parameters;
    StatusCode status;
    std::string report;
  };
  const Case cases[] = {
      {"cut every block of zone 1", EVP_WINDOW, 1, 0, 0, 0, "1, -1", ZQ_MISSING_INPUT,
       std::string("#WINDOW") + kNoPointInZone1},
      {"the mean of zone 1's blocks", EVP_QUANTIFY, kMean, EVP_ON_CHILDREN | EVP_NO_SECOND_VALUE, 1,
       0, "0, 3", ZQ_MISSING_INPUT, std::string("#QUANTIFY") + kNoPointInZone1},
      {"the relaxation curve of zone 1", EVP_QARRAY, kMean, 0, 1, 0, "0, -1", ZQ_MISSING_INPUT,
       std::string("#QARRAY") + kNoPointInZone1},
      {"pulse lengths from zone 1's blocks", EVP_CALIBPULSE, 1, 0, 0, 0, nullptr, ZQ_MISSING_INPUT,
       std::string("#CALIBPULSE") + kNoPointInZone1},
      {"a fit of zone 2, whose curve is not built", EVP_FIT, 3, 0, 1, 1, nullptr, ZQ_MISSING_INPUT,
       "#FIT\n Error: Missing input data\n Stop evaluation\n Zone 2: no point to work on\n\n"},
      // Blocks that differ in length give no curve, also when the first is the empty one.
      {"the relaxation curve of zone 3", EVP_QARRAY, kMean, 0, 1, 2, "0, -1", ZQ_ILLEGAL_DATA_SIZE,
       "#QARRAY\n Error: Illegal data size\n Stop evaluation\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data_set = NewDataSetWithEmptyBlocks();
    const auto before = OwnCopy(*data_set);
    StepHost host;
    StepRecord r(c.id, c.mode, c.flags, c.level, c.parameters);
    r.r.zoneIndex = c.zone;
    EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, &host.evp), c.status);
    EXPECT_EQ(host.texts, std::vector<std::string>{c.report});
    EXPECT_EQ(host.codes, Codes{ZQ_NOTE_STEP_REPORT});  // no result
    ExpectSameContent(*data_set, *before);
  }
}

// Beside targets with points, those without are passed over and the step completes.
TEST(StepRunner, TargetsWithoutPointsBesideOthersArePassedOver) {
  auto data_set = NewDataSetWithEmptyBlocks();
  StepHost host;
  StepRecord cut(EVP_WINDOW, 1, 0, 0, "1, -1");
  EXPECT_EQ(quor::RunEvp(data_set.get(), &cut.r, &host.evp), ZQ_OK);
  ASSERT_EQ(host.texts.size(), 1u);
  EXPECT_EQ(host.texts[0].rfind("#WINDOW: completed\n", 0), 0u) << host.texts[0];
  const std::vector<std::vector<u64>> points = {{0, 0, 0}, {3, 3}, {0, 3}};
  for (u64 z = 0; z < points.size(); ++z)
    for (u64 k = 0; k < points[z].size(); ++k)
      EXPECT_EQ(data_set->GetChild(z)->GetChild(k)->Points(), points[z][k]) << z << " " << k;
  // One result per zone whose blocks had points, the mean of its last block's real channel: c + 1,
  // c + 2 and c + 3 after the cut, c = 10 z + k.
  StepHost means;
  StepRecord mean(EVP_QUANTIFY, kMean, EVP_ON_CHILDREN | EVP_NO_SECOND_VALUE, 1, "0, 2");
  EXPECT_EQ(quor::RunEvp(data_set.get(), &mean.r, &means.evp), ZQ_OK);
  EXPECT_EQ(means.quantities, (std::vector<double>{13.0, 23.0}));
}

TEST(StepRunner, QuietOrAbsentHostsGetNothingAndTheStepStillRuns) {
  auto data_set = NewDataSet({1});
  StepHost host;
  host.app.flags = ZQ_APP_QUIET;
  StepRecord r(EVP_QUANTIFY, kMean, EVP_NO_SECOND_VALUE, 0, "0, 3");
  EXPECT_EQ(quor::RunEvp(data_set.get(), &r.r, &host.evp), ZQ_OK);
  EXPECT_TRUE(host.codes.empty());
  EXPECT_EQ(r.r.quantity, 1.5);
  EXPECT_EQ(r.r.flags & EVP_RESULT_READY, EVP_RESULT_READY);
  // Without an application object the report stays in the record.
  StepRecord alone(EVP_QUANTIFY, kMean, EVP_NO_SECOND_VALUE, 0, "0, 3");
  EXPECT_EQ(quor::RunEvp(data_set.get(), &alone.r, nullptr), ZQ_OK);
  EXPECT_EQ(alone.Report(), " Average in [0, 3]\n Real: 1.500000\n");
}

}  // namespace evaluation_script_step_runner_test
}  // namespace quor_test
