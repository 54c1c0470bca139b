// The Stelar writer and ExportToFileEx: the bytes written, write -> read round trips through
// LoadZqDataEx, refusals, and failed writes that leave nothing half-written behind.
#include "data/formats/stelar/stelar_writer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/formats/spin_track/spin_track_files.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/instrument_load_support.h"
#include "data/loading/ascii_zone.h"
#include "data/tree/data_node.h"
#include "quor/arrays_grids.h"
#include "quor/data_io.h"
#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "runtime/platform/boundary_text.h"
#include "support/file_size_limit.h"

namespace data_formats_stelar_stelar_writer_test {

using namespace quor;

constexpr u64 kStelar = DATA_SOURCE_STELAR;
// The format keeps every value to within this fraction of the zone's largest one.
constexpr real kResolution = 1.25e-6;
// Seconds per unit of the time column.
constexpr real kTimeUnit = 1e-7;

std::u16string W(const std::string& path) { return FromPlatform(path); }

struct Item {
  std::string name, value, unit;
};

// A block of three rows (x, re, im) of the given values.
cZqData* NewBlock(const std::vector<real>& x, const std::vector<real>& re,
                  const std::vector<real>& im) {
  auto* block = new cZqData(0);
  const u64 n = x.size();
  EXPECT_EQ(block->SetData(n, 3, GRID_LINEAR, n ? x.front() : 0.0, n ? x.back() : 0.0), ZQ_OK);
  EXPECT_EQ(block->SetRow(x.data(), n, 0), ZQ_OK);
  EXPECT_EQ(block->SetRow(re.data(), n, 1), ZQ_OK);
  EXPECT_EQ(block->SetRow(im.data(), n, 2), ZQ_OK);
  return block;
}

// A zone of `blocks` blocks of decaying, sign-changing signals of amplitude `amplitude`; x runs
// from x0 in steps of dx, or, with uneven, on a grid of growing steps (a time column).
std::unique_ptr<cZqData> NewZone(const std::vector<Item>& items, u64 blocks, u64 points, real x0,
                                 real dx, real amplitude, bool uneven = false) {
  auto zone = std::make_unique<cZqData>(0);
  zone->zone_number = 7;
  zone->x_grid_type = GRID_LOGARITHMIC;
  zone->x_start = 1e-3;
  zone->x_end = 2.0;
  for (const Item& item : items)
    EXPECT_EQ(zone->parameters.Append(item.name.c_str(), item.value.c_str(), item.unit.c_str()),
              ZQ_OK);
  for (u64 k = 0; k < blocks; ++k) {
    std::vector<real> x(points), re(points), im(points);
    for (u64 i = 0; i < points; ++i) {
      x[i] = uneven ? x0 + dx * std::pow(static_cast<real>(i), 1.5) : x0 + dx * i;
      const real decay = std::exp(-0.05 * i) * (1.0 - 1.8 * std::exp(-0.7 * k));
      re[i] = amplitude * decay * std::cos(0.3 * i);
      im[i] = amplitude * decay * std::sin(0.3 * i + 0.1 * k);
    }
    zone->AppendChild(NewBlock(x, re, im));
  }
  return zone;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

real LargestSample(const cZqData& zone) {
  real largest = 0;
  for (const cZqData* b = zone.FirstChild(); b; b = b->NextSibling())
    for (u64 r = 1; r <= 2; ++r)
      for (u64 i = 0; i < b->Points(); ++i) largest = std::max(largest, std::fabs(b->GetRow(r)[i]));
  return largest;
}

class StelarWriter : public quor_test::InstrumentLoadTest {
 protected:
  // Exports zone to a new file and loads that file into root_; answers its first zone.
  cZqData* RoundTrip(cZqData* zone, const std::string& name = "zone.sdf") {
    path_ = dir_.File(name);
    EXPECT_EQ(ExportToFileEx(zone, kStelar, W(path_).c_str()), ZQ_OK);
    text_ = dir_.Read(name);
    EXPECT_EQ(Load(kStelar, path_), ZQ_OK);
    EXPECT_EQ(root_->GetChildCount(), 1u);
    return root_->FirstChild();
  }

  // The items of `original`, except those named in `skip`, stand in `back` with the same value
  // and unit.
  static void ExpectItemsKept(const cZqAsciPars& original, const cZqAsciPars& back,
                              const std::set<std::string>& skip) {
    std::string name, value, unit, back_value, back_unit;
    for (u64 at = original.NextItem(0, &name, &value, &unit); at != cZqAsciPars::kNotFound;
         at = original.NextItem(at, &name, &value, &unit)) {
      if (skip.count(name)) continue;
      ASSERT_NE(back.GetText(name.c_str(), &back_value, &back_unit), cZqAsciPars::kNotFound)
          << name;
      EXPECT_EQ(back_value, value) << name;
      EXPECT_EQ(back_unit, unit) << name;
    }
  }

  // Every block keeps its points: values within the format's resolution, x within the
  // resolution of XOFF and DW (a grid) or of the time column.
  static void ExpectSamplesKept(const cZqData& original, const cZqData& back, bool time_column) {
    ASSERT_EQ(back.GetChildCount(), original.GetChildCount());
    const real tolerance = kResolution * LargestSample(original);
    const cZqData* b = back.FirstChild();
    for (const cZqData* a = original.FirstChild(); a; a = a->NextSibling(), b = b->NextSibling()) {
      ASSERT_EQ(b->Points(), a->Points());
      ASSERT_EQ(b->Rows(), 3u);
      for (u64 i = 0; i < a->Points(); ++i) {
        const real x = a->GetRow(0)[i];
        const real x_tolerance = time_column ? 0.5 * kTimeUnit * (1 + 1e-9) : 1e-12 * std::fabs(x);
        EXPECT_NEAR(b->GetRow(0)[i], x, x_tolerance) << "x " << i;
        EXPECT_NEAR(b->GetRow(1)[i], a->GetRow(1)[i], tolerance) << "re " << i;
        EXPECT_NEAR(b->GetRow(2)[i], a->GetRow(2)[i], tolerance) << "im " << i;
      }
    }
  }

  std::string path_, text_;
};

// The layout byte by byte: discriminator, an empty line, "ZONE" first, NAME=value and
// NAME=unit=value items, "VFAC" and "DATA" last, then one line per point.
TEST_F(StelarWriter, WritesTheLayoutByteByByte) {
  const struct {
    const char* expt;
    std::vector<std::string> data;
  } cases[] = {
      // Largest value 2.5: VFAC 2.5e-6, 2.5 -> 1000000, 0.001 -> 400 (0.001 / 2.5e-6).
      {"0", {"1000000\t-500000", "400\t0", "-1000000\t200000"}},
      // With EXPT not 0 the time in 1e-7 s comes first: 1.5e-5 s -> 150, 2.5e-5 -> 250, 1e-3.
      {"4", {"150\t1000000\t-500000", "250\t400\t0", "10000\t-1000000\t200000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expt);
    cZqData zone;
    zone.zone_number = 3;
    ASSERT_EQ(zone.parameters.Append("EXP", "IRPP/S", nullptr), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("EXPT", c.expt, nullptr), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("BRLX", "10", "MHz"), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("NBLK", "1", nullptr), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("BS", "3", nullptr), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("DW", "5", nullptr), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("XOFF", "1.5e-5", nullptr), ZQ_OK);
    ASSERT_EQ(zone.parameters.Append("VFAC", "7", nullptr), ZQ_OK);  // replaced, moved last
    zone.AppendChild(NewBlock({1.5e-5, 2.5e-5, 1e-3}, {2.5, 0.001, -2.5}, {-1.25, 0.0, 0.5}));
    const std::string path = dir_.File(std::string("layout") + c.expt + ".sdf");
    ASSERT_EQ(ExportToFileEx(&zone, kStelar, W(path).c_str()), ZQ_OK);

    const std::vector<std::string> lines = Lines(dir_.Read(path.substr(path.rfind('/') + 1)));
    std::vector<std::string> expected = {
        "STELAR Data File", "",       "ZONE=3", "EXP=IRPP/S", std::string("EXPT=") + c.expt,
        "BRLX=MHz=10",      "NBLK=1", "BS=3",   "DW=5",       "XOFF=1.5e-5"};
    ASSERT_EQ(lines.size(), expected.size() + 2 + c.data.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    const std::string& vfac = lines[expected.size()];
    ASSERT_EQ(vfac.rfind("VFAC=", 0), 0u) << vfac;
    EXPECT_EQ(std::strtod(vfac.c_str() + 5, nullptr), 2.5e-6);
    // "DATA" is the last item and the first data line has a line of its own.
    EXPECT_EQ(lines[expected.size() + 1], "DATA=");
    for (size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(lines[expected.size() + 2 + i], c.data[i]);
    EXPECT_EQ(host_.file_dialogs.size(), 0u);  // a path given opens no dialog
    // A new file's usual mode, not the owner-only mode of the temporary file it was written as.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  }
}

TEST_F(StelarWriter, AllZeroDataIsWrittenWithFactorOne) {
  auto zone = NewZone({{"NBLK", "2", ""}, {"BS", "4", ""}, {"DW", "1", ""}, {"XOFF", "0", ""}}, 2,
                      4, 0.0, 1e-6, 0.0);
  cZqData* back = RoundTrip(zone.get());
  const std::vector<std::string> lines = Lines(text_);
  auto data = std::find(lines.begin(), lines.end(), "DATA=");
  ASSERT_NE(data, lines.end());
  ASSERT_EQ(lines.end() - data - 1, 8);
  for (auto line = data + 1; line != lines.end(); ++line) EXPECT_EQ(*line, "0\t0");
  EXPECT_EQ(back->parameters.GetReal("VFAC"), 1.0);
  ExpectSamplesKept(*zone, *back, false);
}

// Zones built in memory come back with every parameter and every sample.
TEST_F(StelarWriter, ZonesBuiltInMemoryRoundTrip) {
  const std::vector<Item> grid_items = {
      {"EXP", "IRPP/S", ""}, {"EXPT", "0", ""},     {"BRLX", "MHz", "10"}, {"NBLK", "5", ""},
      {"BS", "64", ""},      {"DW", "2", ""},       {"XOFF", "1e-05", ""}, {"T1MX", "0.5", "s"},
      {"BGRD", "LOG", ""},   {"BINI", "0.001", ""}, {"BEND", "2", ""}};
  const struct {
    const char* label;
    std::vector<Item> items;
    real amplitude;
    bool time_column;
    u64 points = 64;
  } cases[] = {
      {"EXPT 0", grid_items, 3.7e4, false},
      {"EXPT 0, tiny values", grid_items, 2.2e-9, false},
      {"EXPT 12, time column",
       {{"EXPT", "12", ""}, {"NBLK", "5", ""}, {"BS", "64", ""}, {"BRLX", "MHz", "0.01"}},
       812.5,
       true},
      // Only a field: the writer adds what the reader needs (NBLK, BS, XOFF, DW, the grid).
      {"bare", {{"BRLX", "MHz", "20"}}, 1.0, false},
      {"bare, one point per block", {{"BRLX", "MHz", "20"}}, 1.0, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto zone = NewZone(c.items, 5, c.points, 1e-5, 2e-6, c.amplitude, c.time_column);
    cZqData* back = RoundTrip(zone.get(), std::string(c.label) + ".sdf");
    ASSERT_NE(back, nullptr);
    ExpectItemsKept(zone->parameters, back->parameters, {});
    ExpectSamplesKept(*zone, *back, c.time_column);
    EXPECT_EQ(back->zone_number, 7u);
    EXPECT_EQ(back->x_grid_type, static_cast<u64>(GRID_LOGARITHMIC));
    EXPECT_NEAR(back->x_start, 1e-3, 1e-18);
    EXPECT_NEAR(back->x_end, 2.0, 1e-14);
  }
}

// A zone of a layout-2 file is written in layout 1: no VERSION, NMRD SEQUENCE NAME or TAU,
// the items the reader derived from them kept, and the same experiment name and x values.
TEST_F(StelarWriter, ZoneFromALayout2FileRoundTrips) {
  quor_test::SignalZone first, second;
  second.r1 = 12.0;
  second.bs = 24;
  second.log_grid = false;
  second.extra = {{"RFA", "", "90"}};
  dir_.Write("two.sdf", quor_test::StelarLayout2({first, second}));
  cZqData source_root(0);
  ASSERT_EQ(LoadZqDataEx(&source_root, kStelar, W(dir_.File("two.sdf")).c_str()), ZQ_OK);
  ASSERT_EQ(source_root.GetChildCount(), 2u);
  cZqData* zone = source_root.GetChild(1);

  cZqData* back = RoundTrip(zone);
  for (const char* gone : {"VERSION", "NMRD SEQUENCE NAME", "TAU"})
    EXPECT_EQ(text_.find(gone), std::string::npos) << gone;
  EXPECT_EQ(Lines(text_)[2], "ZONE=1");  // a zone without number is written as zone 1
  ExpectItemsKept(zone->parameters, back->parameters, {"VERSION", "NMRD SEQUENCE NAME", "TAU"});
  EXPECT_EQ(back->parameters.GetText("VERSION", nullptr, nullptr), cZqAsciPars::kNotFound);
  ExpectSamplesKept(*zone, *back, false);
  EXPECT_EQ(back->FirstChild()->GetRow(0)[0], second.xoff_s);
  EXPECT_STREQ(back->Info().experiment_name.Get(), zone->Info().experiment_name.Get());
  EXPECT_EQ(back->x_grid_type, zone->x_grid_type);
  EXPECT_EQ(back->x_start, zone->x_start);
  EXPECT_EQ(back->x_end, zone->x_end);
}

// A zone of another format (a Spin Track acquisition, no "ZONE" item, no "EXPT") is written so
// that the Stelar reader reads it: its items, samples, x values and delays come back.
TEST_F(StelarWriter, ZoneFromASpinTrackAcquisitionRoundTrips) {
  quor_test::SignalZone z;
  z.bs = 20;
  const std::string header =
      quor_test::WriteSpinTrack(dir_.path(), "run", z, {100.0, 1000.0, 10000.0, 100000.0});
  cZqData source_root(0);
  ASSERT_EQ(LoadZqDataEx(&source_root, DATA_SOURCE_RS, W(header).c_str()), ZQ_OK);
  cZqData* zone = source_root.FirstChild();
  ASSERT_NE(zone, nullptr);

  cZqData* back = RoundTrip(zone);
  EXPECT_EQ(Lines(text_)[2], "ZONE=1");
  ExpectItemsKept(zone->parameters, back->parameters, {});
  ExpectSamplesKept(*zone, *back, false);
  EXPECT_EQ(back->x_grid_type, zone->x_grid_type);
  EXPECT_NEAR(back->x_start, zone->x_start, 1e-14 * std::fabs(zone->x_start));
  EXPECT_NEAR(back->x_end, zone->x_end, 1e-14 * std::fabs(zone->x_end));
}

// After points were cut from every block, BS is the new point count and XOFF the new x start;
// after a block was dropped NBLK is the new block count.
TEST_F(StelarWriter, CutZoneIsWrittenWithItsNewSize) {
  quor_test::SignalZone z;
  z.bs = 32;
  z.nblk = 4;
  dir_.Write("one.sdf", quor_test::StelarLayout1({z}));
  cZqData source_root(0);
  ASSERT_EQ(LoadZqDataEx(&source_root, kStelar, W(dir_.File("one.sdf")).c_str()), ZQ_OK);
  cZqData* zone = source_root.FirstChild();
  constexpr u64 kCutFront = 3, kKept = 25;
  for (cZqData* block = zone->FirstChild(); block; block = block->NextSibling()) {
    std::vector<real> rows[3];
    for (u64 r = 0; r < 3; ++r)
      rows[r].assign(block->GetRow(r) + kCutFront, block->GetRow(r) + kCutFront + kKept);
    cZqData* cut = NewBlock(rows[0], rows[1], rows[2]);
    block->Assign(*cut);
    delete cut;
  }
  delete zone->LastChild();

  cZqData* back = RoundTrip(zone);
  EXPECT_EQ(back->parameters.GetQword("BS"), kKept);
  EXPECT_EQ(back->parameters.GetQword("NBLK"), 3u);
  EXPECT_NEAR(back->parameters.GetReal("XOFF"), z.Time(kCutFront), 1e-14 * z.Time(kCutFront));
  ExpectItemsKept(zone->parameters, back->parameters, {"BS", "NBLK", "XOFF"});
  ExpectSamplesKept(*zone, *back, false);
}

// A signal imported from a text table gets its dwell time in microseconds, the unit of every DW
// in the data tree and in the file, so its times read back.
TEST_F(StelarWriter, ZoneFromATextTableRoundTripsItsTimes) {
  constexpr int kPoints = 12;
  constexpr real kStart = 1.5e-5, kStep = 4e-6;  // seconds
  std::string table;
  for (int i = 0; i < kPoints; ++i)
    table += quor_test::Exact(kStart + i * kStep) + " " + std::to_string(100 - 7 * i) + " " +
             std::to_string(3 * i) + "\n";
  dir_.Write("signal.txt", table);
  cZqData source_root(0);
  ASSERT_EQ(source_root.ImportTextData(DATA_SOURCE_TEXT, W(dir_.File("signal.txt")).c_str()),
            ZQ_OK);
  cZqData* zone = source_root.FirstChild();
  ASSERT_NE(zone, nullptr);

  cZqData* back = RoundTrip(zone);
  EXPECT_NEAR(zone->parameters.GetReal("DW"), kStep * 1e6, 1e-9);
  ExpectItemsKept(zone->parameters, back->parameters, {});
  ExpectSamplesKept(*zone, *back, false);
}

// Header lines with more separators than name, unit and value: every item as loaded reads back
// the same from the file the writer makes of it, and again after a second round.
TEST_F(StelarWriter, ItemsWithSeparatorsInTheirUnitsReadBackTheSame) {
  quor_test::SignalZone z;
  z.extra = {{"FOO", "MHz = 10", "20"},
             {"BAR", "a = b", ""},
             {"BAZ", "x=y", "z"},
             {"QUX", "", "5"},
             {"EMPTY", "=", "1"}};
  dir_.Write("eq.sdf", quor_test::StelarLayout1({z}));
  cZqData source_root(0);
  ASSERT_EQ(LoadZqDataEx(&source_root, kStelar, W(dir_.File("eq.sdf")).c_str()), ZQ_OK);
  cZqData* zone = source_root.FirstChild();
  std::string value, unit;
  zone->parameters.GetText("FOO", &value, &unit);
  EXPECT_EQ(value, "20");
  EXPECT_EQ(unit, "MHz = 10");
  zone->parameters.GetText("BAR", &value, &unit);
  EXPECT_EQ(value, "");
  EXPECT_EQ(unit, "a = b");

  cZqData* back = RoundTrip(zone);
  ExpectItemsKept(zone->parameters, back->parameters, {});
  cZqData again(0);
  again.AppendChild(new cZqData(*back));
  cZqData* twice = RoundTrip(again.FirstChild(), "twice.sdf");
  ExpectItemsKept(zone->parameters, twice->parameters, {});
}

TEST_F(StelarWriter, NamesAndValuesOfAnyLengthAreWrittenWhole) {
  const std::string name = "N" + std::string(5000, 'A');
  const std::string value(9000, '7');
  const std::string unit = "u" + std::string(600, 'b');
  auto zone = NewZone({{name, value, unit}, {"LONGVALUE", std::string(4200, 'x'), ""}}, 2, 8, 0.0,
                      1e-6, 5.0);
  cZqData* back = RoundTrip(zone.get());
  ExpectItemsKept(zone->parameters, back->parameters, {});
}

TEST_F(StelarWriter, RefusedZonesWriteNothing) {
  auto good = [] {
    return NewZone({{"NBLK", "2", ""}, {"BS", "4", ""}, {"EXPT", "0", ""}}, 2, 4, 0.0, 1e-6, 1.0);
  };
  auto with_value = [&](u64 row, real value, const char* expt) {
    auto zone = good();
    zone->parameters.Replace("EXPT", expt, nullptr);
    zone->LastChild()->GetRow(row)[2] = value;
    return zone;
  };
  const struct {
    const char* label;
    std::unique_ptr<cZqData> zone;
    StatusCode status;
  } cases[] = {
      {"NaN real value", with_value(1, NAN, "0"), ZQ_ILLEGAL_DATA},
      {"infinite imaginary value", with_value(2, -INFINITY, "0"), ZQ_ILLEGAL_DATA},
      {"NaN time", with_value(0, NAN, "3"), ZQ_ILLEGAL_DATA},
      {"no parameters",
       [&] {
         auto z = good();
         z->parameters.Clear();
         return z;
       }(),
       ZQ_MISSING_INPUT},
      {"blocks of different sizes",
       [&] {
         auto z = good();
         z->AppendChild(NewBlock({0, 1}, {1, 1}, {0, 0}));
         return z;
       }(),
       ZQ_ILLEGAL_DATA_SIZE},
      {"block without imaginary row",
       [&] {
         auto z = good();
         z->FirstChild()->SetData(4, 2, GRID_LINEAR, 0, 1);
         return z;
       }(),
       ZQ_MISSING_INPUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir_.File(std::string(c.label) + ".sdf");
    EXPECT_EQ(ExportToFileEx(c.zone.get(), kStelar, W(path).c_str()), c.status);
    EXPECT_FALSE(Exists(path));
  }
  EXPECT_TRUE(FolderEntries(dir_.path()).empty());
}

// The node must be a zone with blocks, checked before the type; then the type decides.
TEST_F(StelarWriter, ExportChecksTheNodeThenTheType) {
  auto zone = NewZone({{"NBLK", "1", ""}, {"BS", "4", ""}}, 1, 4, 0.0, 1e-6, 1.0);
  cZqData data_set(0);
  data_set.AppendChild(NewZone({{"BS", "4", ""}}, 1, 4, 0.0, 1e-6, 1.0).release());
  const std::string path = dir_.File("x.sdf");
  const struct {
    const char* label;
    cZqData* node;
    u64 type;
    StatusCode status;
  } cases[] = {
      {"data set", &data_set, kStelar, ZQ_WRONG_INPUT_FORMAT},
      {"data set, type 9", &data_set, DATA_SOURCE_VARIAN, ZQ_WRONG_INPUT_FORMAT},
      {"block", zone->FirstChild(), kStelar, ZQ_WRONG_INPUT_FORMAT},
      {"no node", nullptr, kStelar, ZQ_MISSING_INPUT},
      {"Bruker, no layout", zone.get(), DATA_SOURCE_BRUKER, ZQ_MISSING_PARAMETERS},
      {"Varian", zone.get(), DATA_SOURCE_VARIAN, ZQ_NOT_IMPLEMENTED},
      {"CSV", zone.get(), DATA_SOURCE_EXCEL, ZQ_UNKNOWN_DATA_SOURCE},
      {"code 13", zone.get(), 13, ZQ_UNKNOWN_DATA_SOURCE},
      {"text", zone.get(), DATA_SOURCE_TEXT, ZQ_UNKNOWN_DATA_SOURCE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ExportToFileEx(c.node, c.type, W(path).c_str()), c.status);
    EXPECT_FALSE(Exists(path));
  }
}

TEST_F(StelarWriter, AnExistingTargetIsRefusedAndKept) {
  auto zone = NewZone({{"NBLK", "1", ""}, {"BS", "4", ""}}, 1, 4, 0.0, 1e-6, 1.0);
  const std::string kept = "what the user had\r\n";
  dir_.Write("old.sdf", kept);
  ASSERT_EQ(symlink("nowhere", dir_.File("link.sdf").c_str()), 0);
  const std::set<std::string> before = FolderEntries(dir_.path());

  EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, W(dir_.File("old.sdf")).c_str()),
            ZQ_FILE_SYSTEM_ERROR);
  // A dangling link is a name taken too: writing through it would create its target.
  EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, W(dir_.File("link.sdf")).c_str()),
            ZQ_FILE_SYSTEM_ERROR);
  // The same file chosen in the save dialog.
  host_.file_answers.push_back(dir_.File("old.sdf"));
  EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, nullptr), ZQ_FILE_SYSTEM_ERROR);

  EXPECT_EQ(dir_.Read("old.sdf"), kept);
  EXPECT_FALSE(Exists(dir_.File("nowhere")));
  EXPECT_EQ(FolderEntries(dir_.path()), before);
}

// The last step, alone: a name taken after the target was checked is not taken over.
TEST_F(StelarWriter, TheFinishedFileNeverReplacesAnother) {
  dir_.Write("new", "complete");
  dir_.Write("taken", "someone else's");
  EXPECT_EQ(MoveIntoPlace(dir_.File("new"), dir_.File("taken")), ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(dir_.Read("taken"), "someone else's");
  EXPECT_EQ(dir_.Read("new"), "complete");

  ASSERT_EQ(MoveIntoPlace(dir_.File("new"), dir_.File("free")), ZQ_OK);
  EXPECT_EQ(dir_.Read("free"), "complete");
  EXPECT_EQ(FolderEntries(dir_.path()), (std::set<std::string>{"free", "taken"}));
}

TEST_F(StelarWriter, WithoutPathTheSaveDialogChoosesTheTarget) {
  auto zone = NewZone({{"NBLK", "1", ""}, {"BS", "4", ""}}, 1, 4, 0.0, 1e-6, 1.0);
  host_.file_answers.push_back(dir_.File("chosen"));
  ASSERT_EQ(ExportToFileEx(zone.get(), kStelar, nullptr), ZQ_OK);
  ASSERT_EQ(host_.file_dialogs.size(), 1u);
  const quor_test::DialogCall& dialog = host_.file_dialogs[0];
  EXPECT_EQ(dialog.title, "Specify a new Stelar data file");
  EXPECT_EQ(dialog.default_extension, "sdf");
  EXPECT_EQ(dialog.filter, "Stelar data files (.sdf)|*.sdf|All files|*.*|");
  EXPECT_TRUE(dialog.flags & ZQ_DIALOG_SAVE);
  EXPECT_EQ(Lines(dir_.Read("chosen.sdf"))[0], "STELAR Data File");

  host_.file_answers.push_back("");  // cancelled
  EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, nullptr), ZQ_MISSING_FILE);
  EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, u"  "), ZQ_ILLEGAL_FILE_NAME);
  EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, W(dir_.File("a*.sdf")).c_str()),
            ZQ_ILLEGAL_FILE_NAME);
  EXPECT_EQ(host_.file_dialogs.size(), 2u);
}

TEST_F(StelarWriter, FailedCreationIsReported) {
  auto zone = NewZone({{"NBLK", "1", ""}, {"BS", "4", ""}}, 1, 4, 0.0, 1e-6, 1.0);
  dir_.Write("plain", "x");
  for (const std::string& path : {dir_.File("missing/zone.sdf"), dir_.File("plain/zone.sdf")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, W(path).c_str()), ZQ_MISSING_FOLDER);
  }
  if (geteuid() != 0) {  // permissions bind everyone but root
    const std::string locked = dir_.File("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    EXPECT_EQ(ExportToFileEx(zone.get(), kStelar, W(locked + "/zone.sdf").c_str()),
              ZQ_FILE_NOT_ACCESSIBLE);
    EXPECT_TRUE(FolderEntries(locked).empty());
    chmod(locked.c_str(), 0755);
  }
}

// A write that fails half-way (here the file size limit stops it) is reported, and neither
// the target nor the temporary file stays behind.
TEST_F(StelarWriter, AWriteFailingHalfWayLeavesNothing) {
  auto zone = NewZone({{"NBLK", "8", ""}, {"BS", "256", ""}}, 8, 256, 0.0, 1e-6, 1.0);
  StatusCode status;
  {
    quor_test::FileSizeLimit limit(4096);  // the file needs about 25 kB
    ASSERT_TRUE(limit.ok());
    status = ExportToFileEx(zone.get(), kStelar, W(dir_.File("big.sdf")).c_str());
  }

  EXPECT_EQ(status, ZQ_FILE_SYSTEM_ERROR);  // EFBIG has no status of its own
  EXPECT_TRUE(FolderEntries(dir_.path()).empty());
}

TEST_F(StelarWriter, WritingIntoAFullDeviceIsReported) {
  auto zone = NewZone({{"NBLK", "1", ""}, {"BS", "4", ""}}, 1, 4, 0.0, 1e-6, 1.0);
  cZqAsciZone file_zone;
  ASSERT_EQ(ExportStelarZone(&file_zone, zone.get()), ZQ_OK);
  cZqFile full(u"/dev/full", nullptr, nullptr);
  if (!full.Open(ZQ_OPEN_READ_WRITE | ZQ_OPEN_EXISTING)) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(file_zone.WriteStelarZone(&full), ZQ_DISK_FULL);
  cZqFile closed;
  EXPECT_EQ(file_zone.WriteStelarZone(&closed), ZQ_UNDEFINED_FILE);
}

}  // namespace data_formats_stelar_stelar_writer_test
