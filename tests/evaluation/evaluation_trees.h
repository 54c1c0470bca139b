// Data trees built in memory for the evaluation tests, and a host callback that keeps the
// step reports and result notifications the runner sends.
#ifndef QUOR_TESTS_EVALUATION_EVALUATION_TREES_H
#define QUOR_TESTS_EVALUATION_EVALUATION_TREES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/evp_host_app.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/evaluation.h"

namespace quor_test {

using quor::cZqData;
using Values = std::vector<double>;

// A node of three rows: x, the real channel and the imaginary channel.
inline cZqData* NewSignalNode(const Values& x, const Values& re, const Values& im) {
  auto* node = new cZqData(0);
  EXPECT_EQ(node->AppendRow(x.data(), x.size(), nullptr), ZQ_OK);
  EXPECT_EQ(node->AppendRow(re.data(), re.size(), nullptr), ZQ_OK);
  EXPECT_EQ(node->AppendRow(im.data(), im.size(), nullptr), ZQ_OK);
  return node;
}

// n values f(i) for i = 0 .. n - 1.
inline Values Table(u64 n, const std::function<double(double)>& f) {
  Values v(n);
  for (u64 i = 0; i < n; ++i) v[i] = f(static_cast<double>(i));
  return v;
}

inline Values Row(const cZqData& node, u64 r) {
  const real* row = node.GetRow(r);
  return row ? Values(row, row + node.Points()) : Values();
}

// A host callback on a plain application object: keeps every notification code, the text of
// every step report (ZQ_NOTE_STEP_REPORT) and the record's quantity at every result
// (ZQ_NOTE_RESULT_READY).
struct StepHost {
  StepHost() {
    current = this;
    app.hostCallback = Callback;
  }
  ~StepHost() { current = nullptr; }
  StepHost(const StepHost&) = delete;
  StepHost& operator=(const StepHost&) = delete;

  static u32 Callback(u32 code, ZqApp* app) {
    const auto* record = reinterpret_cast<const EvpRecord*>(static_cast<uintptr_t>(app->argument));
    current->codes.push_back(code);
    if (code == ZQ_NOTE_STEP_REPORT) {
      current->texts.push_back(record->report ? record->report : "(none)");
      current->parameters.push_back(record->parameters ? record->parameters : "(none)");
    }
    if (code == ZQ_NOTE_RESULT_READY) current->quantities.push_back(record->quantity);
    return 0;
  }
  static inline StepHost* current = nullptr;

  ZqApp app{};
  // The engine's host over app, as the command entry hands it.
  quor::AppEvpHost evp{&app};
  std::vector<u32> codes;
  std::vector<std::string> texts, parameters;
  std::vector<double> quantities;
};

// A record of step id and mode with the given flags, target and parameter text (owned by the
// object).
struct StepRecord {
  StepRecord(u64 id, u64 mode, u32 flags, u64 level, const char* parameters = nullptr) {
    EvpRecordInit(&r);
    r.stepId = id;
    r.mode = mode;
    r.flags = flags;
    r.targetLevel = level;
    if (parameters) {
      text = parameters;
      r.parameters = text.data();
    }
  }
  ~StepRecord() {
    // The record's own texts are the library's; the parameters are this object's.
    r.parameters = nullptr;
    std::free(r.report);
    std::free(r.selector);
    std::free(r.coefficients);
  }
  StepRecord(const StepRecord&) = delete;
  StepRecord& operator=(const StepRecord&) = delete;
  std::string Report() const { return r.report ? r.report : ""; }
  std::string text;
  EvpRecord r;
};

// A row of a table of step runs: the mode and parameter text, the status and report expected.
struct StepCase {
  const char* what;
  u64 mode;
  const char* parameters;
  StatusCode status;
  const char* report;
};

}  // namespace quor_test

#endif
