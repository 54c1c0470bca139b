// Loading through ZQ_CMD_LOAD_DATA: the instrument files the host reads on ZQ_NOTE_LOAD_FILE, the
// types the library reads or refuses itself, and what a failed load leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "app_test_support.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_load_data_test {

using quor::cZqData;

std::string Text(const char* text) { return text ? text : "(null)"; }

class LoadDataTest : public testing::Test {
 protected:
  // Sends ZQ_CMD_LOAD_DATA for the file at path with the path given.
  void Load(u32 type, const std::u16string& path) {
    request = {};
    request.sourceType = type;
    request.path = path.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    host.Send(ZQ_CMD_LOAD_DATA, &request);
  }
  ZqApp* Query(u32 code, u64 index) { return host.Send(code, index); }
  cZqData* Root() const { return host.app->dataRoot; }

  RecordingAppHost host;
  TempDir dir;
  ZqLoadRequest request{};
};

// Two zones of a generated Stelar file, read by the host on ZQ_NOTE_LOAD_FILE and then queried
// through the zone commands; the expected values are those the file was written with.
TEST_F(LoadDataTest, GeneratedStelarFileAnswersTheZoneQueries) {
  SignalZone first;  // 4 blocks of 16 points, logarithmic delays 1e-3 .. 1 s
  SignalZone second;
  second.zone = 2;
  second.field_mhz = 20.0;
  second.nblk = 3;
  second.bs = 8;
  second.dw_us = 5.0;
  second.xoff_s = 2e-5;
  second.log_grid = false;
  second.bini_s = 0.01;
  second.bend_s = 0.5;
  dir.Write("signal.sdf", StelarLayout1({first, second}));
  const std::u16string path = Wide(dir.File("signal.sdf"));
  Load(5, path);

  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_LOAD_FILE, ZQ_NOTE_COMMAND_ENDED}));
  ASSERT_EQ(host.load_records.size(), 1u);
  EXPECT_EQ(host.load_records[0].sourceType, 5u);
  EXPECT_EQ(host.load_records[0].dataSet, host.app->dataRoot);
  EXPECT_EQ(host.load_records[0].path, request.path);
  EXPECT_EQ(host.load_records[0].zero, 0u);
  EXPECT_EQ(host.app->argument, reinterpret_cast<uintptr_t>(&request));

  EXPECT_EQ(Query(ZQ_CMD_ZONE_COUNT, 0)->result, 2u);
  const SignalZone* zones[] = {&first, &second};
  for (u64 z = 0; z < 2; ++z) {
    SCOPED_TRACE(z);
    const SignalZone& zone = *zones[z];
    EXPECT_EQ(Query(ZQ_CMD_BLOCK_COUNT, z)->result, zone.nblk);
    EXPECT_EQ(Query(ZQ_CMD_PARAMETER_COUNT, z)->result, 11u);  // the header items written
    EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_EXPERIMENT_NAME, z))), "IRPP/S");
    EXPECT_EQ(Query(ZQ_CMD_SOURCE_TYPE, z)->result, 5u);
    EXPECT_EQ(Text(ResultAs<char>(Query(ZQ_CMD_ZONE_NAME, z))), "STELAR");
    EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_SOURCE_PATH, z))), dir.path() + "/");
    EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_SOURCE_PATH_TOO, z))), dir.path() + "/");
    EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_FILE_NAME, z))), "signal.sdf");
    EXPECT_EQ(Narrow(ResultAs<wchar>(Query(ZQ_CMD_ZONE_FILE_PATH, z))), dir.File("signal.sdf"));
    // The zone's axis is the evolution delay, the block's the acquisition time.
    EXPECT_EQ(RealResult(Query(ZQ_CMD_ZONE_X_START, z)), zone.bini_s);
    EXPECT_EQ(RealResult(Query(ZQ_CMD_ZONE_X_END, z)), zone.bend_s);
    EXPECT_EQ(Query(ZQ_CMD_ZONE_GRID_TYPE, z)->result, zone.log_grid ? 2u : 1u);
    EXPECT_EQ(Query(ZQ_CMD_BLOCK_POINT_COUNT, z)->result, zone.bs);
    EXPECT_DOUBLE_EQ(RealResult(Query(ZQ_CMD_BLOCK_X_START, z)), zone.Time(0));
    EXPECT_DOUBLE_EQ(RealResult(Query(ZQ_CMD_BLOCK_X_END, z)), zone.Time(zone.bs - 1));

    ZqParameterRequest field{z, "BRLX", 0, nullptr};
    host.Send(ZQ_CMD_PARAMETER_VALUE, &field);
    ASSERT_EQ(host.app->status, ZQ_OK);
    char* value = ResultAs<char>(host.app);
    EXPECT_EQ(Text(value), Exact(zone.field_mhz));  // the unit "MHz" is left out
    host.Send(ZQ_CMD_FREE_RESULT, &value);
    EXPECT_EQ(value, nullptr);
  }
  // An index equal to the zone count names the data set for the queries that allow it.
  EXPECT_EQ(Query(ZQ_CMD_PARAMETER_COUNT, 2)->result, 0u);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(Query(ZQ_CMD_BLOCK_COUNT, 2)->status, ZQ_ILLEGAL_ARGUMENT);

  host.Clear();
  host.Send(ZQ_CMD_CLOSE_DATA);
  EXPECT_EQ(host.app->dataRoot, nullptr);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_DATA_CLOSED, ZQ_NOTE_COMMAND_ENDED}));
}

// A zone exported through ZQ_CMD_EXPORT_DATA (the host writing it on ZQ_NOTE_EXPORT_FILE) reads
// back with the same blocks, parameters and axes.
TEST_F(LoadDataTest, ExportedZoneLoadsBack) {
  SignalZone zone;
  zone.nblk = 5;
  zone.bs = 12;
  zone.field_mhz = 7.5;
  dir.Write("source.sdf", StelarLayout1({zone}));
  Load(5, Wide(dir.File("source.sdf")));
  ASSERT_EQ(host.app->status, ZQ_OK);

  const std::u16string target = Wide(dir.File("copy.sdf"));
  ZqExportRequest request{5, target.c_str(), nullptr, 0, ZQ_EXPORT_WHOLE, 0};
  host.Clear();
  host.Send(ZQ_CMD_EXPORT_DATA, &request);
  ASSERT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(),
            (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_EXPORT_FILE, ZQ_NOTE_COMMAND_ENDED}));

  // The whole data set is no zone: the writer refuses it and the command reports that.
  const std::u16string whole_target = Wide(dir.File("whole.sdf"));
  ZqExportRequest whole{5, whole_target.c_str(), nullptr, ZQ_EXPORT_WHOLE, ZQ_EXPORT_WHOLE, 0};
  host.Clear();
  host.Send(ZQ_CMD_EXPORT_DATA, &whole);
  EXPECT_EQ(host.app->status, ZQ_WRONG_INPUT_FORMAT);
  EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_EXPORT_FILE, ZQ_NOTE_COMMAND_ENDED,
                                 ZQ_NOTE_COMMAND_FAILED}));

  RecordingAppHost reader;
  ZqLoadRequest load{5, target.c_str(), ZQ_LOAD_PATH_GIVEN, nullptr};
  reader.Send(ZQ_CMD_LOAD_DATA, &load);
  ASSERT_EQ(reader.app->status, ZQ_OK);
  EXPECT_EQ(reader.Send(ZQ_CMD_ZONE_COUNT)->result, 1u);
  EXPECT_EQ(reader.Send(ZQ_CMD_BLOCK_COUNT, 0u)->result, zone.nblk);
  EXPECT_EQ(reader.Send(ZQ_CMD_BLOCK_POINT_COUNT, 0u)->result, zone.bs);
  EXPECT_EQ(RealResult(reader.Send(ZQ_CMD_ZONE_X_START, 0u)), zone.bini_s);
  EXPECT_EQ(RealResult(reader.Send(ZQ_CMD_ZONE_X_END, 0u)), zone.bend_s);
  EXPECT_EQ(Text(ResultAs<char>(reader.Send(ZQ_CMD_EXPERIMENT_NAME, 0u))), "IRPP/S");
  ZqParameterRequest field{0, "BRLX", 0, nullptr};
  reader.Send(ZQ_CMD_PARAMETER_VALUE, &field);
  char* value = ResultAs<char>(reader.app);
  EXPECT_EQ(std::stod(Text(value)), zone.field_mhz);
  reader.Send(ZQ_CMD_FREE_RESULT, &value);
  const auto* copy = reader.app->dataRoot->GetChild(0)->GetChild(4);
  // The file holds integers scaled so that the largest value is 1e6: one step of that scale
  // is the tolerance.
  const double step = zone.amplitude / 1e6;
  for (unsigned i = 0; i < zone.bs; ++i) EXPECT_NEAR(copy->GetRow(1)[i], zone.Real(4, i), step);
}

TEST_F(LoadDataTest, MissingFileLeavesNoDataSet) {
  Load(5, Wide(dir.File("absent.sdf")));
  EXPECT_NE(host.app->status, ZQ_OK);
  EXPECT_EQ(host.app->dataRoot, nullptr);
  EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_LOAD_FILE, ZQ_NOTE_COMMAND_ENDED,
                                 ZQ_NOTE_COMMAND_FAILED}));
}

// Stand-ins for the host's reader: one that appends a zone and succeeds, one that appends a
// zone and then fails.
StatusCode AppendZone(ZqDataNode* root, u64, const wchar*) {
  root->AppendChild(new cZqData(0));
  return ZQ_OK;
}
StatusCode AppendZoneAndFail(ZqDataNode* root, u64, const wchar*) {
  root->AppendChild(new cZqData(0));
  return ZQ_BAD_FILE_DISCRIMINATOR;
}

TEST_F(LoadDataTest, HostsAnswerToTheLoadNotificationIsTheStatus) {
  const struct {
    RecordingAppHost::Loader loader;
    StatusCode status;
    bool kept;
  } cases[] = {{AppendZone, ZQ_OK, true}, {AppendZoneAndFail, ZQ_BAD_FILE_DISCRIMINATOR, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    RecordingAppHost fresh;
    fresh.load = c.loader;
    ZqLoadRequest load{5, nullptr, 0, nullptr};
    fresh.Send(ZQ_CMD_LOAD_DATA, &load);
    EXPECT_EQ(fresh.app->status, c.status);
    EXPECT_EQ(fresh.app->dataRoot != nullptr, c.kept);
    EXPECT_EQ(fresh.Codes(),
              c.kept ? (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_LOAD_FILE, ZQ_NOTE_COMMAND_ENDED})
                     : (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_LOAD_FILE, ZQ_NOTE_COMMAND_ENDED,
                              ZQ_NOTE_COMMAND_FAILED}));
    ASSERT_EQ(fresh.load_records.size(), 1u);
    EXPECT_EQ(fresh.load_records[0].path, nullptr);  // no path flag: the host asks the user
  }
}

TEST_F(LoadDataTest, TypesTheLibraryAnswersItself) {
  const struct {
    u32 type;
    u32 flags;
    StatusCode status;
  } cases[] = {
      {2, 0, ZQ_NOT_IMPLEMENTED},                // JSON
      {11, 0, ZQ_NOT_IMPLEMENTED},               // clipboard
      {12, 0, ZQ_MISSING_PARAMETERS},            // a simulated FID without its points (BS)
      {5, ZQ_LOAD_PATH_GIVEN, ZQ_MISSING_FILE},  // the path flag without a path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RecordingAppHost fresh;
    ZqLoadRequest load{c.type, nullptr, c.flags, "EXP=S1P\rNOISE=0"};
    fresh.Send(ZQ_CMD_LOAD_DATA, &load);
    EXPECT_EQ(fresh.app->status, c.status);
    EXPECT_EQ(fresh.app->dataRoot, nullptr);
    EXPECT_EQ(fresh.Codes(), kFailed);
    EXPECT_EQ(fresh.app->argument, reinterpret_cast<uintptr_t>(&load));
  }
}

// Text tables the library reads itself: a good one loads; one with a sample that is not a finite
// number, or a path that names a FIFO or a folder, is refused and leaves no data set.
TEST_F(LoadDataTest, TextTablesThroughTheCommandEntry) {
  dir.Write("good.txt", "0.001 10\n0.002 8\n0.004 5\n");
  dir.Write("nan.txt", "0.001 10\n0.002 nan\n0.004 5\n");
  dir.Write("huge.txt", "0.001 10\n1e999 8\n");
  ASSERT_EQ(mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.File("folder.txt").c_str(), 0700), 0);
  const struct {
    const char* name;
    StatusCode status;
  } cases[] = {{"good.txt", ZQ_OK},
               {"nan.txt", ZQ_WRONG_INPUT_FORMAT},
               {"huge.txt", ZQ_WRONG_INPUT_FORMAT},
               {"fifo.txt", ZQ_ILLEGAL_FILE},
               {"folder.txt", ZQ_ILLEGAL_FILE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.Send(ZQ_CMD_CLOSE_DATA);
    const std::u16string path = Wide(dir.File(c.name));
    Load(DATA_SOURCE_TEXT_RELAXATION, path);
    EXPECT_EQ(host.app->status, c.status);
    if (c.status == ZQ_OK) {
      ASSERT_NE(Root(), nullptr);
      ASSERT_EQ(Root()->GetChildCount(), 1u);
      EXPECT_EQ(Root()->FirstChild()->Points(), 3u);
    } else {
      EXPECT_EQ(Root(), nullptr);
    }
  }
}

// Like every other handler, a load without its request is a missing argument, not a success.
TEST_F(LoadDataTest, WithoutRequestTheArgumentIsMissing) {
  host.Send(ZQ_CMD_LOAD_DATA);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_EQ(host.app->dataRoot, nullptr);
  EXPECT_EQ(host.Codes(), kFailed);
}

TEST_F(LoadDataTest, WithoutNotificationsTheInstrumentTypesStayUnknown) {
  for (bool quiet : {true, false}) {
    SCOPED_TRACE(quiet);
    RecordingAppHost fresh;
    if (quiet)
      fresh.app->flags = ZQ_APP_QUIET;
    else
      fresh.app->hostCallback = nullptr;
    ZqLoadRequest load{5, nullptr, 0, nullptr};
    fresh.Send(ZQ_CMD_LOAD_DATA, &load);
    EXPECT_EQ(fresh.app->status, ZQ_UNKNOWN_DATA_SOURCE);
    EXPECT_EQ(fresh.app->dataRoot, nullptr);
    EXPECT_TRUE(fresh.notes.empty());
  }
}

// A load into a data set the host left in place fills it; a failed one leaves it as it was,
// without the zones the failed reader had appended.
TEST_F(LoadDataTest, FailedLoadIntoExistingDataKeepsItAsItWas) {
  auto* root = new cZqData(0);
  root->AppendChild(new cZqData(0));
  host.app->dataRoot = root;
  host.load = AppendZoneAndFail;
  ZqLoadRequest load{5, nullptr, 0, nullptr};
  host.Send(ZQ_CMD_LOAD_DATA, &load);
  EXPECT_EQ(host.app->status, ZQ_BAD_FILE_DISCRIMINATOR);
  ASSERT_EQ(host.app->dataRoot, root);
  EXPECT_EQ(root->GetChildCount(), 1u);

  host.load = AppendZone;
  host.Send(ZQ_CMD_LOAD_DATA, &load);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(root->GetChildCount(), 2u);

  ZqLoadRequest simulation{12, nullptr, 0, "EXP=S1P"};
  host.Send(ZQ_CMD_LOAD_DATA, &simulation);
  EXPECT_EQ(host.app->status, ZQ_MISSING_PARAMETERS);  // no BS
  EXPECT_EQ(root->GetChildCount(), 2u);  // the zone prepared for the simulator is gone again

  ZqLoadRequest no_path{5, nullptr, ZQ_LOAD_PATH_GIVEN, nullptr};
  host.Send(ZQ_CMD_LOAD_DATA, &no_path);
  EXPECT_EQ(host.app->status, ZQ_MISSING_FILE);
  EXPECT_EQ(host.app->dataRoot, root);
}

}  // namespace app_load_data_test
}  // namespace quor_test
