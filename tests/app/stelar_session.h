// A test fixture for the evaluation commands: a recording host that keeps the step reports
// (20) and the record's quantity at every result (53), and a data set loaded from a Stelar file
// written for the test (command 98).
#ifndef QUOR_TESTS_APP_STELAR_SESSION_H
#define QUOR_TESTS_APP_STELAR_SESSION_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "fixtures/instruments/instrument_fixtures.h"
#include "quor/app.h"
#include "quor/evaluation.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace quor_test {

class StelarSession : public testing::Test {
 protected:
  void SetUp() override {
    host.react = [this](u32 code, u32*) {
      const auto* record = reinterpret_cast<const EvpRecord*>(host.app->argument);
      if (code == ZQ_NOTE_STEP_REPORT) reports.push_back(record->report ? record->report : "");
      if (code == ZQ_NOTE_RESULT_READY) quantities.push_back(record->quantity);
      return false;
    };
  }
  // Writes and loads a Stelar file of the zones (command 98).
  void Load(const std::vector<SignalZone>& zones) {
    dir.Write("run.sdf", StelarLayout1(zones));
    path = Wide(dir.File("run.sdf"));
    ZqLoadRequest request{};
    request.sourceType = DATA_SOURCE_STELAR;
    request.path = path.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
    Forget();
  }
  void Forget() {
    host.Clear();
    reports.clear();
    quantities.clear();
  }
  ZqApp* Run(const char* script) { return host.Send(ZQ_CMD_RUN_SCRIPT, script); }
  quor::cZqData* Root() const { return host.app->dataRoot; }

  RecordingAppHost host;
  TempDir dir;
  std::u16string path;
  std::vector<std::string> reports;
  std::vector<double> quantities;
};

}  // namespace quor_test

#endif
