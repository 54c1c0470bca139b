// The Oxford reader through LoadZqDataEx: generated ".RiDat" files, one or a series picked in
// the dialog, load into one zone with the block values as its row 0; damaged files give a clear
// status and leave the root alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/formats/oxford/oxford_files.h"
#include "data/instrument_load_support.h"
#include "quor/arrays_grids.h"
#include "quor/host_services.h"
#include "quor/status.h"

namespace quor_test {
namespace data_formats_oxford_oxford_reader_test {

// Items hold reals with 15 significant digits.
constexpr double kItemDigits = 1e-14;

// Seconds as the file's singles hold them.
double X0(const RiDatFile& f) { return double(f.dead1) + double(f.dead2); }
double BlockValue(const RiDatFile& f) {
  return f.first_time_us * 1e-6 - X0(f) - double(f.pw90) - double(f.pw180);
}

class OxfordReader : public InstrumentLoadTest {
 protected:
  StatusCode LoadFile(const RiDatFile& file, const std::string& name = "run.RiDat") {
    dir_.Write(name, RiDatBytes(file));
    return Load(DATA_SOURCE_OXFORD, dir_.File(name));
  }
  StatusCode LoadBytes(const std::string& bytes) {
    dir_.Write("run.RiDat", bytes);
    return Load(DATA_SOURCE_OXFORD, dir_.File("run.RiDat"));
  }
  // Writes the files and picks them all at once in the dialog.
  StatusCode LoadSeries(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string answer = dir_.path();
    for (const auto& [name, bytes] : files) {
      dir_.Write(name, bytes);
      answer += std::string(1, '\0') + name;
    }
    host_.file_answers = {answer};
    host_.file_answer_flags = ZQ_DIALOG_SEVERAL_CHOSEN;
    root_ = std::make_unique<cZqData>(0);
    return LoadZqDataEx(root_.get(), DATA_SOURCE_OXFORD, nullptr);
  }
  void ExpectNothingLoaded() const {
    EXPECT_EQ(root_->GetChildCount(), 0u);
    EXPECT_TRUE(host_.messages.empty());
  }
};

// Block of file f: n points from x0 on at the single-precision dwell time, the records' values.
void ExpectBlock(const cZqData* block, const RiDatFile& f, uint32_t n) {
  ASSERT_EQ(block->Points(), n);
  ASSERT_EQ(block->Rows(), 3u);
  EXPECT_EQ(block->source_type, DATA_SOURCE_OXFORD);
  EXPECT_STREQ(block->source_type_name, "OXFORD");
  EXPECT_EQ(block->NodeFlagsWord(), quor::DATA_TIME_DOMAIN);
  EXPECT_EQ(block->x_grid_type, u64{GRID_LINEAR});
  EXPECT_DOUBLE_EQ(block->x_start, X0(f));
  EXPECT_DOUBLE_EQ(block->x_end, X0(f) + double(f.dw) * (n - 1));
  for (uint32_t j = 0; j < n; ++j) {
    EXPECT_DOUBLE_EQ(At(block, 0, j), X0(f) + double(f.dw) * j) << j;
    EXPECT_EQ(At(block, 1, j), RiDatFile::Real(j)) << j;
    EXPECT_EQ(At(block, 2, j), RiDatFile::Imag(j)) << j;
  }
}

TEST_F(OxfordReader, OneFileGivesOneZoneOfOneBlock) {
  const RiDatFile f;
  ASSERT_EQ(LoadFile(f), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(zone->source_type, DATA_SOURCE_OXFORD);
  EXPECT_STREQ(zone->source_type_name, "OXFORD");
  EXPECT_EQ(std::u16string(zone->Info().file_name.Get()), u"run.RiDat");
  EXPECT_EQ(std::u16string(zone->Info().source_path.Get()), WidePath(dir_.File("run.RiDat")));
  EXPECT_FALSE(root_->Info().evaluation_script.IsSet());

  const std::vector<std::string> order = {"DEAD1", "DEAD2",  "XOFF", "PW90", "PW180", "SF",
                                          "F1",    "SYF1",   "BS",   "DW",   "RD",    "TAU",
                                          "NS",    "FILTER", "GAIN", "NECH", "SW",    "EXP",
                                          "INC2D", "SF2D",   "NBLK", "BINI", "BEND"};
  EXPECT_EQ(ItemNames(zone), order);
  // Every real keeps all the digits of its single or double: 7.5e-6f is 7.50000014...e-6.
  const struct {
    const char* name;
    double expected;
  } items[] = {
      {"DEAD1", double(f.dead1)},
      {"DEAD2", double(f.dead2)},
      // The sum of the two singles, not rounded back to seven digits.
      {"XOFF", double(f.dead1) + double(f.dead2)},
      {"PW90", double(f.pw90)},
      {"PW180", double(f.pw180)},
      {"SF", 19.95e6},
      {"F1", 1250.5},
      {"SYF1", 19.95e6 + 1250.5},
      {"BS", 6},
      {"RD", 0.5},
      {"TAU", double(1.5e-3f)},
      {"NS", 16},
      {"FILTER", 250000},
      {"GAIN", 12.5},
      {"NECH", 0},
      {"SW", 500000},
      {"INC2D", 0.25},
      {"SF2D", 19.95e6},
      {"NBLK", 1},
  };
  for (const auto& item : items)
    EXPECT_TRUE(Close(item.expected, RealItem(zone, item.name), kItemDigits))
        << item.name << " " << RealItem(zone, item.name);
  // The singles' rounding is kept: 7.5e-6f is 7.4999998105e-6 (numpy float32).
  EXPECT_GT(std::fabs(RealItem(zone, "XOFF") - 9.75e-6), 1e-14);
  // The file's dwell time is in seconds, the zone's DW in microseconds.
  EXPECT_NEAR(RealItem(zone, "DW"), 2.0, 2.0 * 1e-7);
  EXPECT_TRUE(Close(double(f.dw) * 1e6, RealItem(zone, "DW"), kItemDigits));
  EXPECT_EQ(ItemOf(zone, "EXP").value, "FID");

  // The first sample's time (40 µs) less dead times and pulses: 40 - 9.75 - 9 = 21.25 µs.
  EXPECT_NEAR(BlockValue(f), 21.25e-6, 1e-12);
  EXPECT_TRUE(Close(BlockValue(f), RealItem(zone, "BINI"), kItemDigits));
  EXPECT_EQ(RealItem(zone, "BINI"), RealItem(zone, "BEND"));
  ASSERT_EQ(zone->Rows(), 1u);
  ASSERT_EQ(zone->Points(), 1u);
  EXPECT_DOUBLE_EQ(At(zone, 0, 0), BlockValue(f));
  ASSERT_EQ(zone->GetChildCount(), 1u);
  ExpectBlock(zone->GetChild(0), f, 6);
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_TRUE(host_.file_dialogs.empty());
}

TEST_F(OxfordReader, CpmgTrainHasOnePointPerEcho) {
  RiDatFile f;
  f.experiment = "T2_CPMG_fast";
  f.nech = 500;
  ASSERT_EQ(LoadFile(f), ZQ_OK);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(RealItem(zone, "BS"), 500);
  EXPECT_EQ(RealItem(zone, "NECH"), 500);
  // BS moves behind EXP.
  const std::vector<std::string> names = ItemNames(zone);
  ASSERT_EQ(names.size(), 23u);
  const std::vector<std::string> middle(names.begin() + 12, names.begin() + 19);
  EXPECT_EQ(middle,
            (std::vector<std::string>{"FILTER", "GAIN", "NECH", "SW", "EXP", "BS", "INC2D"}));
  ExpectBlock(zone->GetChild(0), f, 500);

  // Case matters: "cpmg" is not a CPMG train.
  f.experiment = "cpmg";
  ASSERT_EQ(LoadFile(f), ZQ_OK);
  EXPECT_EQ(RealItem(Zone(0), "BS"), 6);
  EXPECT_EQ(Zone(0)->GetChild(0)->Points(), 6u);
}

TEST_F(OxfordReader, ExperimentNameFillsItsWholeField) {
  RiDatFile f;
  f.experiment = std::string(36, 'E');  // no zero byte inside the field
  ASSERT_EQ(LoadFile(f), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "EXP").value, std::string(36, 'E'));
}

TEST_F(OxfordReader, SeriesMakesOneBlockPerFileOfTheSameExperiment) {
  RiDatFile first, foreign, third;
  first.first_time_us = 1040.0;
  foreign.experiment = "SE";
  third.first_time_us = 540.0;
  ASSERT_EQ(LoadSeries({{"a.RiDat", RiDatBytes(first)},
                        {"b.RiDat", RiDatBytes(foreign)},
                        {"c.RiDat", RiDatBytes(third)}}),
            ZQ_OK);
  ASSERT_EQ(host_.file_dialogs.size(), 1u);
  EXPECT_EQ(host_.file_dialogs[0].title, "Specify an existing Oxford data file");
  EXPECT_EQ(host_.file_dialogs[0].filter, "Oxford data files (RiDat)|*.RiDat|All files|*.*|");
  EXPECT_EQ(host_.file_dialogs[0].flags, ZQ_DIALOG_MUST_EXIST | ZQ_DIALOG_MULTIPLE);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(std::u16string(zone->Info().file_name.Get()), u"a.RiDat");
  EXPECT_EQ(RealItem(zone, "NBLK"), 2);
  ASSERT_EQ(zone->GetChildCount(), 2u);
  ASSERT_EQ(zone->Points(), 2u);
  // Block values in file order; BINI and BEND the smallest and largest.
  EXPECT_DOUBLE_EQ(At(zone, 0, 0), BlockValue(first));
  EXPECT_DOUBLE_EQ(At(zone, 0, 1), BlockValue(third));
  EXPECT_TRUE(Close(BlockValue(third), RealItem(zone, "BINI"), kItemDigits));
  EXPECT_TRUE(Close(BlockValue(first), RealItem(zone, "BEND"), kItemDigits));
  EXPECT_NEAR(BlockValue(third), 521.25e-6, 1e-12);
  for (u64 k = 0; k < 2; ++k) ExpectBlock(zone->GetChild(k), first, 6);
  EXPECT_TRUE(host_.messages.empty());  // another experiment's file is no fault
}

TEST_F(OxfordReader, LaterFilesOfAnotherLayoutAreNamedInOneWarning) {
  RiDatFile first, moved, short_file, fewer, good;
  moved.d = 216;  // its samples start elsewhere
  fewer.bs = 5;   // another point count
  good.first_time_us = 80.0;
  std::string cut = RiDatBytes(short_file);
  cut.resize(first.a + first.b + 780);  // ends inside the experiment name
  ASSERT_EQ(LoadSeries({{"one.RiDat", RiDatBytes(first)},
                        {"moved.RiDat", RiDatBytes(moved)},
                        {"cut.RiDat", cut},
                        {"fewer.RiDat", RiDatBytes(fewer)},
                        {"good.RiDat", RiDatBytes(good)}}),
            ZQ_OK);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(zone->GetChildCount(), 2u);
  EXPECT_EQ(RealItem(zone, "NBLK"), 2);
  EXPECT_DOUBLE_EQ(At(zone, 0, 1), BlockValue(good));
  ExpectOneWarning({"moved.RiDat", "cut.RiDat", "fewer.RiDat", "too short"});
  EXPECT_EQ(host_.messages[0].text.find("good.RiDat"), std::string::npos);
}

TEST_F(OxfordReader, WarningNamesTenFilesLeftOutAndCountsTheRest) {
  RiDatFile first, moved;
  moved.d = 216;  // its samples start elsewhere
  std::vector<std::pair<std::string, std::string>> files = {{"one.RiDat", RiDatBytes(first)}};
  for (int k = 1; k <= 13; ++k)
    files.push_back({"m" + std::to_string(k) + ".RiDat", RiDatBytes(moved)});
  ASSERT_EQ(LoadSeries(files), ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 1u);
  ExpectOneWarning({"File m1.RiDat was not loaded", "File m10.RiDat", "... and 3 more files"});
  EXPECT_EQ(host_.messages[0].text.find("m11.RiDat"), std::string::npos);
}

TEST_F(OxfordReader, OneFileChosenInTheDialog) {
  const RiDatFile f;
  dir_.Write("only.RiDat", RiDatBytes(f));
  host_.file_answers = {dir_.File("only.RiDat")};
  root_ = std::make_unique<cZqData>(0);
  ASSERT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_OXFORD, nullptr), ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 1u);
  EXPECT_EQ(std::u16string(Zone(0)->Info().file_name.Get()), u"only.RiDat");
}

TEST_F(OxfordReader, DamagedFirstFilesLoadNothing) {
  const RiDatFile f;
  const std::string good = RiDatBytes(f);
  const uint64_t acquisition = uint64_t{f.a} + f.b;
  auto cut = [&](uint64_t size) { return good.substr(0, size); };
  auto patched = [&](uint64_t offset, uint32_t value) {
    std::string bytes = good;
    PutLittleU32(&bytes, offset, value);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    StatusCode status;
  } cases[] = {
      {"empty", "", ZQ_FILE_SYSTEM_ERROR},
      {"header cut", cut(20), ZQ_FILE_SYSTEM_ERROR},
      {"header only", cut(24), ZQ_FILE_SYSTEM_ERROR},
      {"inside the parameters", cut(f.a + 30), ZQ_FILE_SYSTEM_ERROR},
      {"inside the acquisition section", cut(acquisition + 500), ZQ_FILE_SYSTEM_ERROR},
      {"inside the experiment name", cut(acquisition + 795), ZQ_FILE_SYSTEM_ERROR},
      {"inside the two-dimensional section", cut(acquisition + f.c + 100), ZQ_FILE_SYSTEM_ERROR},
      {"before the samples", cut(f.SamplesOffset()), ZQ_ILLEGAL_FORMAT},
      {"inside the last record", cut(good.size() - 1), ZQ_ILLEGAL_FORMAT},
      {"A past the end", patched(8, 0xFFFFFFF0u), ZQ_FILE_SYSTEM_ERROR},
      {"all offsets huge", patched(20, 0xFFFFFFFFu), ZQ_ILLEGAL_FORMAT},
      {"BS 0", patched(acquisition, 0), ZQ_ILLEGAL_FORMAT},
      {"BS 2^32 - 1", patched(acquisition, 0xFFFFFFFFu), ZQ_ILLEGAL_FORMAT},
      {"BS one too many", patched(acquisition, 7), ZQ_ILLEGAL_FORMAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadBytes(c.bytes), c.status);
    ExpectNothingLoaded();
  }
  RiDatFile cpmg;
  cpmg.experiment = "CPMG";
  cpmg.nech = 0;
  EXPECT_EQ(LoadFile(cpmg), ZQ_ILLEGAL_FORMAT);
  cpmg.nech = 100;
  cpmg.records = 99;
  EXPECT_EQ(LoadFile(cpmg), ZQ_ILLEGAL_FORMAT);
  ExpectNothingLoaded();
}

TEST_F(OxfordReader, FilesThatCannotBeReadLoadNothing) {
  const RiDatFile f;
  ASSERT_EQ(mkdir(dir_.File("folder.RiDat").c_str(), 0700), 0);
  const struct {
    const char* what;
    std::string path;
    StatusCode status;
  } cases[] = {
      {"missing", dir_.File("none.RiDat"), ZQ_MISSING_FILE},
      {"a folder", dir_.File("folder.RiDat"), ZQ_ILLEGAL_FILE},
      {"a rejected name", dir_.File("bad*name.RiDat"), ZQ_ILLEGAL_FILE_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(DATA_SOURCE_OXFORD, c.path), c.status);
    ExpectNothingLoaded();
  }
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_OXFORD, nullptr), ZQ_UNDEFINED_FILE);
  ExpectNothingLoaded();

  // A later file missing, or cut inside its samples, ends the load.
  std::string cut = RiDatBytes(f);
  cut.resize(cut.size() - 16);
  EXPECT_EQ(LoadSeries({{"a.RiDat", RiDatBytes(f)}, {"b.RiDat", cut}}), ZQ_ILLEGAL_FORMAT);
  ExpectNothingLoaded();
  host_.file_answers = {dir_.path() + std::string("\0a.RiDat\0gone.RiDat", 19)};
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_OXFORD, nullptr), ZQ_MISSING_FILE);
  ExpectNothingLoaded();
  // A chosen name that is no valid name.
  host_.file_answers = {dir_.path() + std::string("\0bad*.RiDat", 11)};
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_OXFORD, nullptr), ZQ_UNDEFINED_FILE);
  ExpectNothingLoaded();
}

}  // namespace data_formats_oxford_oxford_reader_test
}  // namespace quor_test
