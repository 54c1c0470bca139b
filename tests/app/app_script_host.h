// A test fixture for the evaluation commands: a recording host that keeps the step reports
// (ZQ_NOTE_STEP_REPORT) and the quantities of the results (ZQ_NOTE_RESULT_READY), and loads a
// Stelar file of given zones (ZQ_CMD_LOAD_DATA).
#ifndef QUOR_TESTS_APP_APP_SCRIPT_HOST_H
#define QUOR_TESTS_APP_APP_SCRIPT_HOST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "data/data_node_fixture.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/evaluation.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/text_fixtures.h"

namespace quor_test {

class ScriptCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    host.react = [this](u32 code, u32*) {
      const auto* record = reinterpret_cast<const EvpRecord*>(host.app->argument);
      if (code == ZQ_NOTE_STEP_REPORT) reports.push_back(record->report ? record->report : "");
      if (code == ZQ_NOTE_RESULT_READY) quantities.push_back(record->quantity);
      return false;
    };
  }
  // Writes and loads a Stelar file of the zones (ZQ_CMD_LOAD_DATA) in place of the data set loaded
  // before (ZQ_CMD_CLOSE_DATA).
  void Load(const std::vector<SignalZone>& zones) {
    if (Root()) host.Send(ZQ_CMD_CLOSE_DATA);
    dir.Write("run.sdf", StelarLayout1(zones));
    path = Wide(dir.File("run.sdf"));
    LoadStelarFile(host, path);
    ASSERT_EQ(host.app->status, ZQ_OK);
    Forget();
  }
  // Writes the rows as a text table and loads it (ZQ_CMD_LOAD_DATA) as sourceType
  // (DATA_SOURCE_TEXT_RELAXATION, DATA_SOURCE_TEXT_VF_PROFILE ...) in place of the data before.
  void LoadTable(const TableRows& rows, u32 sourceType) {
    if (Root()) host.Send(ZQ_CMD_CLOSE_DATA);
    dir.Write("table.txt", TextTable(rows));
    LoadFileAs(host, sourceType, Wide(dir.File("table.txt")));
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  void Forget() {
    host.Clear();
    reports.clear();
    quantities.clear();
  }
  ZqApp* Run(const char* script) { return host.Send(ZQ_CMD_RUN_SCRIPT, script); }
  // Runs a script that fails with status and checks that the failure was announced and taken
  // back: the data set as before and no version kept. The reports stay for the caller.
  void RunFailing(const char* script, StatusCode status) {
    const quor::cZqData before(*Root());
    Forget();
    Run(script);
    EXPECT_EQ(host.app->status, status);
    EXPECT_EQ(host.Codes().back(), static_cast<u32>(ZQ_NOTE_COMMAND_FAILED));
    ExpectSameContent(*Root(), before);
    EXPECT_EQ(ChainLength(Root()), 0u);
  }
  quor::cZqData* Root() const { return host.app->dataRoot; }

  RecordingAppHost host;
  TempDir dir;
  std::u16string path;
  std::vector<std::string> reports;
  std::vector<double> quantities;
};

}  // namespace quor_test

#endif
