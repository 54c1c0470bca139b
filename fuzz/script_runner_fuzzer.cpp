// Runs arbitrary evaluation scripts with ZQ_CMD_RUN_SCRIPT on a copy of a small data set of three
// relaxation zones, undo copies on. A script that fails must leave the data set exactly as it
// was (the same root, the same deep text, no version behind it); one that succeeds must leave a
// tree that reads back, one version behind it, and undo (ZQ_CMD_UNDO) must bring back exactly
// the data set of before. The host hears every report and result and answers nothing; boxes
// answer OK, and a dialog stops the run as a finding. Scripts of more than kMaxScriptBytes
// bytes or kMaxSections sections, or beyond the step-line bounds, are skipped.
#include <algorithm>
#include <cstdint>
#include <string>

#include "tree_support.h"

namespace {

constexpr size_t kMaxScriptBytes = 2048;
constexpr size_t kMaxSections = 8;

ZqApp* app = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app = quor_fuzz::SetUpCommandTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxScriptBytes) return 0;
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (static_cast<size_t>(std::count(script.begin(), script.end(), '#')) > kMaxSections ||
      !quor_fuzz::NumbersAreSmall(script) || quor_fuzz::FitWork(script) > quor_fuzz::kMaxFitWork)
    return 0;
  auto* root = new quor::cZqData(quor_fuzz::RelaxationDataSet());
  app->dataRoot = root;
  static std::string before;
  quor_fuzz::Snapshot(root, &before);
  const StatusCode status = quor_fuzz::Send(app, ZQ_CMD_RUN_SCRIPT, script.c_str());
  const quor::cZqData* after = app->dataRoot;
  if (status != ZQ_OK) {
    // Taken back: the data set of before, unchanged.
    QUOR_FUZZ_CHECK(after == root && quor_fuzz::VersionsBehind(after) == 0);
    QUOR_FUZZ_CHECK(quor_fuzz::SameTree(after, before));
  } else {
    // The run worked on a copy: the data set of before stands behind it untouched.
    QUOR_FUZZ_CHECK(after && after != root && after->PreviousVersion() == root);
    QUOR_FUZZ_CHECK(quor_fuzz::VersionsBehind(after) == 1 && quor_fuzz::SameTree(root, before));
    quor_fuzz::CheckReadsBack(*after);
    quor_fuzz::Send(app, ZQ_CMD_UNDO);
    QUOR_FUZZ_CHECK(app->result == 1 && app->dataRoot == root);
    QUOR_FUZZ_CHECK(quor_fuzz::SameTree(root, before));
  }
  quor_fuzz::Send(app, ZQ_CMD_CLOSE_DATA);
  return 0;
}
