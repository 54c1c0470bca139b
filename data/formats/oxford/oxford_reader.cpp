// The Oxford ".RiDat" reader. A file holds, little-endian: a header with the section offsets
// A, B, C and D; a parameter section at A; an acquisition section at A + B (points, dwell time,
// experiment name ...); a two-dimensional section at A + B + C; and at A + B + C + D one record
// of 16 bytes per point (real and imaginary part as singles, the sample's time in µs as a
// double). Dead times, pulse lengths and the dwell time are in seconds.
#include "data/formats/oxford/oxford_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/formats/registry.h"
#include "data/loading/binary_fields.h"
#include "data/loading/file_units.h"
#include "data/loading/line_reader.h"
#include "data/loading/reader_state.h"
#include "data/tree/params.h"
#include "data/tree/time_axis.h"
#include "quor/data_io.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/platform/boundary_text.h"

namespace quor {

namespace {

constexpr char kCaption[] = "Oxford data";

constexpr u64 kHeaderSize = 24;
constexpr u64 kParameterSectionSize = 32;
constexpr u64 kNameOffset = 760;  // of the experiment name in the acquisition section
constexpr u64 kNameSize = 36;
constexpr u64 kTwoDimensionalSectionSize = 108;
constexpr u64 kRecordSize = 16;
constexpr real kSamplesTimeUnit = 1e-6;  // the samples' time stamps count microseconds

enum class Section { kParameters, kAcquisition, kTwoDimensional };
enum class FieldType { kU32, kF32, kF64 };

// A field of a section: its name (the zone item it fills), where it stands and how it is stored.
struct HeaderField {
  const char* name;
  Section section;
  u64 offset;
  FieldType type;
};

// The fields the reader takes, as one table.
constexpr HeaderField kDead1 = {"DEAD1", Section::kParameters, 0, FieldType::kF32};
constexpr HeaderField kDead2 = {"DEAD2", Section::kParameters, 4, FieldType::kF32};
constexpr HeaderField kPw90 = {"PW90", Section::kParameters, 8, FieldType::kF32};
constexpr HeaderField kPw180 = {"PW180", Section::kParameters, 12, FieldType::kF32};
constexpr HeaderField kSf = {"SF", Section::kParameters, 16, FieldType::kF64};
constexpr HeaderField kF1 = {"F1", Section::kParameters, 24, FieldType::kF64};
constexpr HeaderField kBs = {"BS", Section::kAcquisition, 0, FieldType::kU32};
// In seconds; the tree's item is in µs.
constexpr HeaderField kDw = {kDwellTimeItem, Section::kAcquisition, 4, FieldType::kF32};
constexpr HeaderField kRd = {"RD", Section::kAcquisition, 28, FieldType::kF32};
constexpr HeaderField kTau = {"TAU", Section::kAcquisition, 32, FieldType::kF32};
constexpr HeaderField kNs = {"NS", Section::kAcquisition, 56, FieldType::kU32};
constexpr HeaderField kFilter = {"FILTER", Section::kAcquisition, 60, FieldType::kF32};
constexpr HeaderField kGain = {"GAIN", Section::kAcquisition, 724, FieldType::kF32};
constexpr HeaderField kNech = {"NECH", Section::kAcquisition, 728, FieldType::kU32};
constexpr HeaderField kSw = {kSpectralWidthItem, Section::kAcquisition, 732, FieldType::kF64};
constexpr HeaderField kInc2d = {"INC2D", Section::kTwoDimensional, 96, FieldType::kF32};
constexpr HeaderField kSf2d = {"SF2D", Section::kTwoDimensional, 100, FieldType::kF64};

real F32At(const std::string& bytes, u64 offset) {
  return FieldAt<float>(bytes, offset, ByteOrder::kLittle);
}
real F64At(const std::string& bytes, u64 offset) {
  return FieldAt<double>(bytes, offset, ByteOrder::kLittle);
}

// One file read into memory with the offsets of its sections.
struct RiDatFile {
  std::string bytes;
  u64 parameters = 0, acquisition = 0, two_dimensional = 0, samples = 0;

  // The section offsets from the header (sums of 32-bit values: they cannot wrap); false for a
  // file shorter than the header.
  bool ReadOffsets() {
    if (!HoldsRange(bytes, 0, kHeaderSize)) return false;
    parameters = U32At(8);
    acquisition = parameters + U32At(12);
    two_dimensional = acquisition + U32At(16);
    samples = two_dimensional + U32At(20);
    return true;
  }
  u32 U32At(u64 offset) const { return FieldAt<u32>(bytes, offset, ByteOrder::kLittle); }
  // The value of a field of the sections (read checked, by HoldsRange, by the caller).
  real Value(const HeaderField& f) const {
    const u64 at = f.offset + (f.section == Section::kParameters    ? parameters
                               : f.section == Section::kAcquisition ? acquisition
                                                                    : two_dimensional);
    switch (f.type) {
      case FieldType::kU32:
        return U32At(at);
      case FieldType::kF32:
        return F32At(bytes, at);
      case FieldType::kF64:
        break;
    }
    return F64At(bytes, at);
  }
  u64 Count(const HeaderField& f) const { return static_cast<u64>(Value(f)); }
  bool HoldsName() const { return HoldsRange(bytes, acquisition + kNameOffset, kNameSize); }
  // The experiment name: up to its first zero byte or the field's end.
  std::string Name() const {
    const char* field = bytes.data() + acquisition + kNameOffset;
    return std::string(field, std::find(field, field + kNameSize, '\0'));
  }
  // The point count of the experiment: NECH for a CPMG train, else BS.
  u64 Points(bool cpmg) const { return Count(cpmg ? kNech : kBs); }
  bool SameLayout(const RiDatFile& other) const {
    return parameters == other.parameters && acquisition == other.acquisition &&
           two_dimensional == other.two_dimensional && samples == other.samples;
  }
};

// The zone's parameters in the order the reader writes them, the time items in the data
// tree's units.
class ZoneItems {
 public:
  explicit ZoneItems(cZqAsciPars* list) : list_(list) {}
  void Real(const char* name, real value) { Text(name, AllDigits(value)); }
  void Count(const char* name, u64 value) { Text(name, std::to_string(value)); }
  void Text(const char* name, const std::string& value) {
    if (status_ == ZQ_OK) status_ = list_->Append(name, value.c_str(), nullptr);
  }
  void Replace(const char* name, u64 value) {
    if (status_ == ZQ_OK) status_ = list_->Replace(name, std::to_string(value).c_str(), nullptr);
  }
  StatusCode Status() const { return status_; }

 private:
  cZqAsciPars* list_;
  StatusCode status_ = ZQ_OK;
};

// What the first file says about the whole series.
struct Series {
  RiDatFile first;
  std::string name;  // the experiment name every block shares
  bool cpmg = false;
  u64 points = 0;
  real x0 = 0, dw = 0, pw90 = 0, pw180 = 0;  // seconds
};

// Reads the first file's header and sections into the zone's items and checks that its
// samples lie inside it. ZQ_FILE_SYSTEM_ERROR for a file that ends inside a section,
// ZQ_ILLEGAL_FORMAT for no points or samples past its end.
StatusCode ReadFirstFile(Series* series, cZqAsciPars* list) {
  RiDatFile& file = series->first;
  const std::string& bytes = file.bytes;
  if (!file.ReadOffsets() || !HoldsRange(bytes, file.parameters, kParameterSectionSize) ||
      !HoldsRange(bytes, file.acquisition, kNameOffset + kNameSize) ||
      !HoldsRange(bytes, file.two_dimensional, kTwoDimensionalSectionSize))
    return ZQ_FILE_SYSTEM_ERROR;
  ZoneItems items(list);
  auto copy = [&](const HeaderField& f) {
    if (f.type == FieldType::kU32)
      items.Count(f.name, file.Count(f));
    else
      items.Real(f.name, file.Value(f));
  };
  series->x0 = file.Value(kDead1) + file.Value(kDead2);
  series->pw90 = file.Value(kPw90);
  series->pw180 = file.Value(kPw180);
  copy(kDead1);
  copy(kDead2);
  items.Real(kFirstPointItem, series->x0);
  copy(kPw90);
  copy(kPw180);
  copy(kSf);
  copy(kF1);
  items.Real("SYF1", file.Value(kSf) + file.Value(kF1));

  series->dw = file.Value(kDw);
  series->name = file.Name();
  series->cpmg = series->name.find("CPMG") != std::string::npos;
  series->points = file.Points(series->cpmg);
  copy(kBs);
  items.Real(kDwellTimeItem, series->dw * kMicrosecondsPerSecond);  // the tree's DW is in µs
  for (const HeaderField* f : {&kRd, &kTau, &kNs, &kFilter, &kGain, &kNech}) copy(*f);
  copy(kSw);
  items.Text("EXP", ItemValueText(series->name));
  // A CPMG train has one point per echo.
  if (series->cpmg) items.Replace("BS", series->points);

  copy(kInc2d);
  copy(kSf2d);
  if (items.Status() != ZQ_OK) return items.Status();

  if (series->points == 0 || !HoldsRange(bytes, file.samples, kRecordSize * series->points))
    return ZQ_ILLEGAL_FORMAT;
  return ZQ_OK;
}

// The block of one file read at the series' layout, and its block value: the first sample's
// time less the dead times and pulse lengths. ZQ_ILLEGAL_FORMAT when the file ends inside its
// samples.
StatusCode ReadBlock(const Series& series, const RiDatFile& file, const cZqData& zone,
                     cZqData** block, real* block_value) {
  const u64 n = series.points;
  if (!HoldsRange(file.bytes, file.samples, kRecordSize * n)) return ZQ_ILLEGAL_FORMAT;
  StatusCode status;
  cZqData* node = NewSignalBlock(zone, DATA_TIME_DOMAIN, n, series.x0,
                                 series.x0 + series.dw * static_cast<real>(n - 1), &status);
  if (!node) return status;
  real* x = node->Matrix();
  real* re = x + n;
  real* im = re + n;
  for (u64 j = 0; j < n; ++j) {
    const u64 record = file.samples + kRecordSize * j;
    x[j] = series.x0 + series.dw * static_cast<real>(j);
    re[j] = F32At(file.bytes, record);
    im[j] = F32At(file.bytes, record + 4);
  }
  *block_value = F64At(file.bytes, file.samples + 8) * kSamplesTimeUnit - series.x0 - series.pw90 -
                 series.pw180;
  if (!HoldsFiniteValues(*node) || !std::isfinite(*block_value)) {
    KillObject(&node);
    return ZQ_WRONG_INPUT_FORMAT;
  }
  *block = node;
  return ZQ_OK;
}

// Names and reads one chosen file whole.
StatusCode ReadChosenFile(const std::u16string& path, bool from_dialog, cZqFile* file,
                          std::string* bytes) {
  if (!file->SetName(path.c_str(), nullptr, nullptr))
    return from_dialog ? ZQ_UNDEFINED_FILE : ZQ_ILLEGAL_FILE_NAME;
  return ReadWholeFile(file, bytes);
}

// The load of one series; the zone goes to the root only when it is complete.
class cZqOxfordData : public cZqReaderState {
 public:
  StatusCode Load(cZqData* root, const wchar* path) {
    std::vector<std::u16string> paths;
    bool from_dialog = false;
    StatusCode status =
        ChooseFilesToRead(path, ReaderDialog(DATA_SOURCE_OXFORD), &paths, &from_dialog);
    if (status == ZQ_OK)
      status = ReadChosenFile(paths[0], from_dialog, &file, &series_.first.bytes);
    if (status != ZQ_OK) return status;

    std::unique_ptr<cZqData> zone(new (std::nothrow) cZqData(0));
    if (!zone) return ZQ_NO_MEMORY;
    status = StampSource(zone.get(), DATA_SOURCE_OXFORD, file);
    if (status == ZQ_OK) status = ReadFirstFile(&series_, &zone->parameters);
    if (status == ZQ_OK) status = AddBlock(zone.get(), series_.first);
    std::string().swap(series_.first.bytes);
    for (size_t k = 1; k < paths.size() && status == ZQ_OK; ++k)
      status = ReadLaterFile(zone.get(), paths[k], from_dialog);
    if (status == ZQ_OK) status = AddSeriesItems(zone.get());
    if (status != ZQ_OK) return status;
    root->AppendChild(zone.release());
    ShowNotes(kCaption);
    return ZQ_OK;
  }

 private:
  StatusCode AddBlock(cZqData* zone, const RiDatFile& file) {
    cZqData* block = nullptr;
    real value = 0;
    const StatusCode status = ReadBlock(series_, file, *zone, &block, &value);
    if (status != ZQ_OK) return status;
    zone->AppendChild(block);
    block_values_.push_back(value);
    return ZQ_OK;
  }

  // A later file of the series: a block when it is of the same experiment and layout.
  StatusCode ReadLaterFile(cZqData* zone, const std::u16string& path, bool from_dialog) {
    cZqFile later;
    RiDatFile data;
    StatusCode status = ReadChosenFile(path, from_dialog, &later, &data.bytes);
    if (status != ZQ_OK) return status;
    const char* fault = nullptr;
    if (!data.ReadOffsets() || !data.HoldsName())
      fault = "too short for an experiment name";
    else if (data.Name() != series_.name)
      return ZQ_OK;  // another experiment's file
    else if (!data.SameLayout(series_.first) || data.Points(series_.cpmg) != series_.points)
      fault = "its section offsets or point count differ from the first file's";
    if (fault) {
      // Named as the user picked it: the name without its folder.
      const std::string name = ToPlatform(path.substr(path.find_last_of(u"/\\") + 1));
      NoteDroppedFile(name, fault);
      return ZQ_OK;
    }
    return AddBlock(zone, data);
  }

  StatusCode AddSeriesItems(cZqData* zone) {
    ZoneItems items(&zone->parameters);
    items.Count("NBLK", block_values_.size());
    items.Real("BINI", *std::min_element(block_values_.begin(), block_values_.end()));
    items.Real("BEND", *std::max_element(block_values_.begin(), block_values_.end()));
    if (items.Status() != ZQ_OK) return items.Status();
    return zone->AppendRow(block_values_.data(), block_values_.size(), nullptr);
  }

  Series series_;
  std::vector<real> block_values_;
};

}  // namespace

StatusCode LoadOxfordData(cZqData* root, const wchar* path) {
  if (!root) return ZQ_MISSING_OUTPUT_BUFFER;
  cZqOxfordData reader;
  return reader.Load(root, path);
}

}  // namespace quor
