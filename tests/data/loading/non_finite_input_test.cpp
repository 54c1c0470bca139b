// Samples, signal times and delays that are not finite are refused by every reader, as the text
// import refuses them (ZQ_WRONG_INPUT_FORMAT): an overflowing number of a Stelar or Spin Track
// data line leaves its zone out (the others load), and a NaN or an infinity of Bruker, Varian or
// Oxford binary data, or a dwell time that overflows, loads nothing of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "data/formats/bruker/bruker_files.h"
#include "data/formats/oxford/oxford_files.h"
#include "data/formats/varian/varian_files.h"
#include "data/instrument_load_support.h"
#include "quor/status.h"

namespace quor_test {
namespace data_loading_non_finite_input_test {

const double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr char kValueNotFinite[] = "was not loaded: a value is not finite";
constexpr char kTimesNotFinite[] = "was not loaded: its times or delays are not finite";

// A layout-1 zone of one block of two points: the standard items with the changes given (an
// empty value leaves the item out), then the two data lines.
std::string StelarZone(int number, const std::vector<std::pair<std::string, std::string>>& changes,
                       const std::string& line1, const std::string& line2) {
  std::vector<std::pair<std::string, std::string>> items = {
      {"NBLK", "1"}, {"BS", "2"}, {"DW", "2"}, {"XOFF", "1e-5"}, {"BINI", "0.001"}, {"BEND", "1"}};
  for (const auto& [name, value] : changes) {
    bool replaced = false;
    for (auto& item : items)
      if (item.first == name) {
        item.second = value;
        replaced = true;
      }
    if (!replaced) items.push_back({name, value});
  }
  std::string text = "ZONE = " + std::to_string(number) + "\r\n";
  for (const auto& [name, value] : items)
    if (!value.empty()) text += name + " = " + value + "\r\n";
  return text + "DATA\r\n" + line1 + "\r\n" + line2 + "\r\n";
}

const std::string kGoodZone = StelarZone(1, {}, "1 2", "3 4");

using NonFiniteInput = InstrumentLoadTest;

TEST_F(NonFiniteInput, StelarZonesWithValuesThatAreNotFiniteAreLeftOut) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> changes;
    std::string line1, line2;
    const char* reason;
  } cases[] = {
      {"a sample beyond the reals", {}, "1 2", "3 1e999", kValueNotFinite},
      {"400 digits", {}, "1" + std::string(400, '0') + " 2", "3 4", kValueNotFinite},
      {"an infinity word", {}, "1 2", "-inf 4", kValueNotFinite},
      {"VFAC makes a sample overflow", {{"VFAC", "1e300"}}, "1e10 2", "3 4", kValueNotFinite},
      {"a time of the data lines", {{"EXPT", "1"}}, "1e999 1 2", "2 3 4", kValueNotFinite},
      {"XOFF", {{"XOFF", "1e999"}}, "1 2", "3 4", kTimesNotFinite},
      {"XOFF as an expression", {{"XOFF", "(1/0)"}}, "1 2", "3 4", kTimesNotFinite},
      {"DW", {{"DW", "-1e999"}}, "1 2", "3 4", kTimesNotFinite},
      {"the last time",
       {{"DW", "1e308"}, {"XOFF", "1.7976931348623157e308"}},
       "1 2",
       "3 4",
       kTimesNotFinite},
      {"BINI", {{"BINI", "1e999"}}, "1 2", "3 4", kTimesNotFinite},
      {"BEND", {{"BEND", "-1e999"}}, "1 2", "3 4", kTimesNotFinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = StelarZone(2, c.changes, c.line1, c.line2);
    host_.messages.clear();
    ASSERT_EQ(LoadStelarText("STELAR Data File\r\n" + kGoodZone + bad), ZQ_OK);
    ASSERT_EQ(root_->GetChildCount(), 1u);
    EXPECT_EQ(Zone(0)->zone_number, 1u);
    ExpectOneWarning({"Zone 2", c.reason});

    host_.messages.clear();
    EXPECT_EQ(LoadStelarText("STELAR Data File\r\n" + bad), ZQ_WRONG_INPUT_FORMAT);
    EXPECT_EQ(root_->GetChildCount(), 0u);
    ExpectOneWarning({"Zone 2", c.reason});
  }
  // An undefined XOFF or DW (absent, or not a number) is none given: the grid runs from 0 to 1.
  host_.messages.clear();
  ASSERT_EQ(LoadStelarText("STELAR Data File\r\n" + StelarZone(1, {{"XOFF", "nan"}}, "1 2", "3 4")),
            ZQ_OK);
  EXPECT_EQ(At(Zone(0)->GetChild(0), 0, 1), 1.0);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(NonFiniteInput, SpinTrackSamplesThatAreNotFiniteLoadNothing) {
  for (const char* line : {"4\t1e999\t2", "1e999\t1\t2"}) {
    SCOPED_TRACE(line);
    SignalZone zone;
    zone.bs = 4;
    const std::string header = WriteSpinTrack(dir_.path(), "run", zone, {100, 200});
    // The second data line of the second block's file.
    const std::string data = SpinTrackDataFile(dir_.path(), "run", 1);
    std::string text = dir_.Read(data.substr(dir_.path().size() + 1));
    size_t start = text.find('\n', text.find('\n') + 1) + 1;
    text.replace(start, text.find('\r', start) - start, line);
    dir_.Write(data.substr(dir_.path().size() + 1), text);
    EXPECT_EQ(Load(DATA_SOURCE_RS, header), ZQ_WRONG_INPUT_FORMAT);
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

TEST_F(NonFiniteInput, BrukerSamplesAndDwellTimesThatAreNotFiniteLoadNothing) {
  const struct {
    const char* what;
    double sample;            // of FID 1 at point 5, in place of the signal
    const char* sw = "5000";  // SW_h
  } cases[] = {
      {"an infinite sample", kInfinity},
      {"a NaN sample", kNaN},
      {"a dwell time beyond the reals in microseconds", 1.0, "1e-303"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    BrukerAcquisition a;
    a.dtypa = 2;
    a.keys["DTYPA"] = "2";
    a.keys["SW_h"] = c.sw;
    const double sample = c.sample;
    a.signal = [sample](unsigned b, unsigned j) {
      return b == 1 && j == 5 ? std::complex<double>(sample, 0) : std::complex<double>(j, b);
    };
    EXPECT_EQ(Load(DATA_SOURCE_BRUKER, WriteBrukerFolder(folder.path(), a)), ZQ_WRONG_INPUT_FORMAT);
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

TEST_F(NonFiniteInput, VarianSamplesAndDwellTimesThatAreNotFiniteLoadNothing) {
  const struct {
    const char* what;
    double sample;  // of block 1 at point 2
    const char* sw = " 5000";
  } cases[] = {
      {"an infinite sample", -kInfinity},
      {"a NaN sample", kNaN},
      {"a dwell time beyond the reals in microseconds", 1.0, " 1e-303"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VarianFid fid;
    fid.kind = VarianFid::kFloats;
    const double sample = c.sample;
    fid.recorded = [sample](int32_t b, uint32_t j) {
      return b == 1 && j == 2 ? std::complex<double>(1, sample) : std::complex<double>(j, b);
    };
    dir_.Write("fid", VarianFidBytes(fid));
    dir_.Write("procpar", ProcparText(StandardProcpar(c.sw)));
    EXPECT_EQ(Load(DATA_SOURCE_VARIAN, dir_.File("fid")), ZQ_WRONG_INPUT_FORMAT);
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

TEST_F(NonFiniteInput, OxfordSamplesAndTimesThatAreNotFiniteLoadNothing) {
  const RiDatFile file;
  const struct {
    const char* what;
    uint64_t offset;  // of a single set to an infinity
  } cases[] = {
      {"an infinite sample", file.SamplesOffset() + 16 * 3 + 4},
      {"an infinite dwell time", uint64_t{file.a} + file.b + 4},  // DW of the acquisition section
      {"an infinite dead time", file.a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = RiDatBytes(file);
    PutLittleU32(&bytes, c.offset, 0x7F800000u);
    dir_.Write("one.RiDat", bytes);
    EXPECT_EQ(Load(DATA_SOURCE_OXFORD, dir_.File("one.RiDat")), ZQ_WRONG_INPUT_FORMAT);
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

}  // namespace data_loading_non_finite_input_test
}  // namespace quor_test
