// The Bruker reader: the parameters of "acqus" (with "acqu2s" and "difflist") into a zone's
// parameter list under the tree's keys, and the FIDs of the data file into its blocks.
#include "data/formats/bruker/bruker_reader.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "data/formats/bruker/bruker_group_delay.h"
#include "data/formats/registry.h"
#include "data/loading/binary_fields.h"
#include "data/loading/file_units.h"
#include "data/loading/line_reader.h"
#include "data/loading/reader_state.h"
#include "data/tree/data_node.h"
#include "data/tree/time_axis.h"
#include "quor/arrays_grids.h"
#include "quor/data_io.h"
#include "quor/host_services.h"
#include "quor/memory.h"
#include "quor/number_read.h"
#include "quor/os.h"
#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "runtime/numbers/number_read.h"

namespace quor {

namespace {

constexpr char kCaption[] = "Bruker data";
// TD counts real and imaginary items; a series' FID count stands in "acqu2s".
constexpr u64 kLargestTd = 0xFFFFFFFFull;
// FID counts beyond this are no whole numbers a double holds exactly.
constexpr u64 kLargestCount = 1ull << 53;
// Digits of the largest count a 64-bit word holds whatever the digits are.
constexpr size_t kMostDigits = 19;

// True when name (a file name with its extension) is text, letter case ignored.
bool SameNameIgnoringCase(const wchar* name, const char* text) {
  if (!name) return false;
  for (; *name && *text; ++name, ++text) {
    wchar a = *name;
    char b = *text;
    if (a >= u'A' && a <= u'Z') a = static_cast<wchar>(a - u'A' + u'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != static_cast<wchar>(b)) return false;
  }
  return *name == 0 && *text == 0;
}

// The whole number that text holds alone as decimal digits (blanks around them allowed), from
// 0 to largest. Counts and codes are written so; anything else is no count.
bool ReadWholeNumber(const std::string& text, u64 largest, u64* value) {
  const std::string digits = CleanedText(text);
  if (digits.empty() || digits.size() > kMostDigits) return false;
  u64 n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = 10 * n + static_cast<u64>(c - '0');
  }
  if (n > largest) return false;
  *value = n;
  return true;
}

// The decimal digits of a count.
std::string CountText(u64 n) { return std::to_string(n); }

// The text of a parameter file ("acqus", "acqu2s") and the lookups of its keys.
class ParameterFile {
 public:
  std::string text;

  // The value text of the line that holds key ("##$TD=" ...) first, from its first "=" on,
  // as it stands; false when the key is absent.
  bool Find(const char* key, std::string* value) const {
    u64 start, end;
    if (!FindBrukerKey(text, key, &start, &end)) return false;
    const u64 equals = text.find('=', start);  // the key holds one
    *value = text.substr(equals + 1, end - equals - 1);
    return true;
  }

  // Element k of the array that key introduces: the value lines after the key's line hold
  // white-separated numbers, counted on from 0. False when the key is absent or its lines end
  // (at the end of the file, or at a line without numbers) before element k.
  bool FindElement(const char* key, u64 k, std::string* item) {
    u64 at, end;
    if (!FindBrukerKey(text, key, &at, &end)) return false;
    LineReader lines(text.data() + at, text.size() - at);
    lines.Next();  // the key's line: the index range
    u64 first = 0;
    while (lines.Next()) {
      const u64 count = NumberOfRealItemsInStringA(lines.Text(), nullptr);
      if (count == 0) return false;
      if (k - first < count) {
        *item = Token(lines.Text(), k - first);
        return true;
      }
      first += count;
    }
    return false;
  }

 private:
  // The white-separated token at index of line.
  static std::string Token(const char* line, u64 index) {
    const char* p = line;
    for (u64 i = 0;; ++i) {
      while (*p && static_cast<u8>(*p) <= ' ') ++p;
      const char* start = p;
      while (static_cast<u8>(*p) > ' ') ++p;
      if (i == index) return std::string(start, p);
      if (!*p) return std::string();
    }
  }
};

// The text of an angle-bracket value ("<1H>" gives 1H): after the first "<" up to the
// first ">" (the whole value without them).
std::string BracketText(const std::string& value) {
  const size_t open = value.find('<');
  const size_t from = open == std::string::npos ? 0 : open + 1;
  const size_t close = value.find('>', from);
  return value.substr(from, close == std::string::npos ? std::string::npos : close - from);
}

// The file name of folder, read whole into *text (ReadWholeFile).
StatusCode ReadSideFile(const std::u16string& folder, const wchar* name, std::string* text) {
  return ReadWholeFile((folder + name).c_str(), text);
}

// The diffusion quantities of the common diffusion pulse programs, in seconds: the gradient
// pulse length as the sequence uses it (LITDEL) and the effective diffusion time (DELTA1).
struct DiffusionTimes {
  bool known = false;
  real litdel = 0, delta1 = 0;
};

DiffusionTimes DiffusionTimesOf(const std::string& program, const cZqAsciPars& items) {
  const real p = items.GetReal("PGRAD") * kSecondsPerMicrosecond;
  const real big_delta = items.GetReal("DIFFT");
  const real g = items.GetReal("GREC");
  const real alpha = items.GetReal("C14");
  const real tau = 2 * items.GetReal("PW90") * kSecondsPerMicrosecond + g;
  const auto starts = [&program](const char* prefix) {
    return program.compare(0, std::strlen(prefix), prefix) == 0;
  };
  DiffusionTimes t;
  t.known = true;
  if (starts("stebp") || starts("ledbp")) {
    t.litdel = 2 * p;
    t.delta1 = big_delta - g / 2;
  } else if (starts("dstebp")) {
    t.litdel = 2 * p;
    t.delta1 = big_delta - 8 * p / 3 - 3 * g;
  } else if (starts("ste") || starts("led")) {
    t.litdel = p;
    t.delta1 = big_delta;
  } else if (starts("dste")) {
    t.litdel = p;
    t.delta1 = big_delta - 4 * p / 3 - g;
  } else if (starts("Doneshot")) {
    t.litdel = 2 * p;
    t.delta1 = big_delta + 2 * p * (alpha * alpha - 2) / 6 + tau * (alpha * alpha - 1) / 2;
  } else {
    t.known = false;
  }
  return t;
}

// One load of an acquisition folder.
class BrukerLoad {
 public:
  StatusCode Run(cZqData* root, const wchar* path);

 private:
  StatusCode ChooseDataFile(const wchar* path);
  StatusCode ReadAcquisitionParameters();
  StatusCode ReadGroupDelay();
  StatusCode ReadArrayItems();
  StatusCode ReadFidCount();
  StatusCode CheckDataFile();
  StatusCode ReadDiffusionList();
  StatusCode BuildBlocks();

  // Appends the raw value of key under name; ZQ_FILE_SYSTEM_ERROR when key is absent.
  StatusCode AppendRaw(const char* name, const char* key, std::string* value = nullptr);
  StatusCode Append(const char* name, const std::string& value) {
    return zone_->parameters.Append(name, value.c_str(), nullptr);
  }

  cZqFile data_;
  std::u16string folder_;
  bool series_ = false;
  ParameterFile acqus_;
  cZqData* zone_ = nullptr;
  u64 points_ = 0;     // BS
  u64 item_size_ = 0;  // bytes per item
  bool big_endian_ = false;
  u64 declared_ = 0;  // the FID count the parameters give
  u64 blocks_ = 0;    // the complete FIDs of the data file, at most declared_
  std::string nblk_text_;
};

StatusCode BrukerLoad::ChooseDataFile(const wchar* path) {
  if (const StatusCode status = ChooseFileToRead(&data_, path, ReaderDialog(DATA_SOURCE_BRUKER)))
    return status;
  wchar* name = data_.NewFileName();
  wchar* folder = data_.NewFolder();
  series_ = SameNameIgnoringCase(name, "ser");
  const bool single = SameNameIgnoringCase(name, "fid");
  if (folder) folder_ = folder;
  const bool named = name != nullptr;
  MemKill(reinterpret_cast<void**>(&name));
  MemKill(reinterpret_cast<void**>(&folder));
  if (!named) return ZQ_NO_MEMORY;
  return series_ || single ? ZQ_OK : ZQ_ILLEGAL_FILE_NAME;
}

StatusCode BrukerLoad::AppendRaw(const char* name, const char* key, std::string* value) {
  std::string text;
  if (!acqus_.Find(key, &text)) return ZQ_FILE_SYSTEM_ERROR;
  if (value) *value = text;
  return Append(name, text);
}

StatusCode BrukerLoad::ReadGroupDelay() {
  std::string delay;
  if (!acqus_.Find("##$GRPDLY=", &delay)) return ZQ_FILE_SYSTEM_ERROR;
  if (CleanedText(delay) != "-1") return Append("GDLY", delay);
  // Older files leave the delay to the filter's table.
  StatusCode status = ZQ_OK;
  std::string text;
  u64 decim = ~0ull, version = ~0ull;
  if (acqus_.Find("##$DECIM=", &text)) {
    decim = StringToDwordA(text.c_str(), nullptr, nullptr, 10);
    status = Append("DECIM", text);
  }
  if (status == ZQ_OK && acqus_.Find("##$DSPFVS=", &text)) {
    version = StringToDwordA(text.c_str(), nullptr, nullptr, 10);
    status = Append("DSPFVS", text);
  } else if (status == ZQ_OK) {
    status = ZQ_FILE_SYSTEM_ERROR;
  }
  if (status != ZQ_OK) return status;
  return Append("GDLY", AllDigits(BrukerGroupDelay(decim, version)));
}

StatusCode BrukerLoad::ReadArrayItems() {
  struct Element {
    const char* name;
    const char* key;
    u64 index;
  };
  static constexpr Element kElements[] = {
      {"C14", "##$CNST=", 14}, {"C17", "##$CNST=", 17}, {"C18", "##$CNST=", 18},
      {"GREC", "##$D=", 16},   {"DIFFT", "##$D=", 20},  {"PW90", "##$P=", 1},
      {"PW180", "##$P=", 2},   {"PGRAD", "##$P=", 30},
  };
  for (const Element& element : kElements) {
    std::string item;
    if (!acqus_.FindElement(element.key, element.index, &item)) return ZQ_FILE_SYSTEM_ERROR;
    if (const StatusCode status = Append(element.name, item)) return status;
  }
  return ZQ_OK;
}

StatusCode BrukerLoad::ReadAcquisitionParameters() {
  std::string td, text;
  if (!acqus_.Find("##$TD=", &td)) return ZQ_FILE_SYSTEM_ERROR;
  u64 items = 0;
  if (!ReadWholeNumber(td, kLargestTd, &items) || items / 2 == 0) return ZQ_ILLEGAL_FORMAT;
  points_ = items / 2;
  StatusCode status = Append("BS", CountText(points_));
  if (status == ZQ_OK) status = AppendRaw(kSpectralWidthItem, "##$SW_h=", &text);
  if (status != ZQ_OK) return status;
  const real sw = StringToRealA(text.c_str(), nullptr, nullptr, 10);
  if (!(sw > 0) || !std::isfinite(1 / sw)) return ZQ_ILLEGAL_FORMAT;
  // The tree keeps the dwell time in microseconds and the first point's time in seconds.
  status = Append(kDwellTimeItem, AllDigits(kMicrosecondsPerSecond / sw));
  if (status == ZQ_OK) status = Append(kFirstPointItem, AllDigits((1 / sw) / 2));
  if (status == ZQ_OK) status = ReadGroupDelay();
  if (status == ZQ_OK && acqus_.Find("##$NUC1=", &text)) {
    status = Append("NUC", BracketText(text));
  } else if (status == ZQ_OK) {
    status = ZQ_FILE_SYSTEM_ERROR;
  }
  if (status == ZQ_OK) status = AppendRaw("SF", "##$BF1=");
  if (status == ZQ_OK) status = AppendRaw("F1", "##$O1=");
  if (status == ZQ_OK && !acqus_.Find("##$SFO1=", &text)) {
    const cZqAsciPars& items_read = zone_->parameters;
    text = AllDigits(items_read.GetReal("SF") + items_read.GetReal("F1") * 1e-6);
  }
  if (status == ZQ_OK) status = Append("SYF1", text);
  if (status == ZQ_OK) status = ReadArrayItems();
  if (status == ZQ_OK && acqus_.Find("##$PULPROG=", &text)) {
    const std::string program = BracketText(text);
    status = Append("PULPROG", program);
    const DiffusionTimes times = DiffusionTimesOf(program, zone_->parameters);
    if (status == ZQ_OK) status = Append("LITDEL", times.known ? AllDigits(times.litdel) : "");
    if (status == ZQ_OK) status = Append("DELTA1", times.known ? AllDigits(times.delta1) : "");
  } else if (status == ZQ_OK) {
    status = ZQ_FILE_SYSTEM_ERROR;
  }
  if (status == ZQ_OK) status = AppendRaw("BYTORDA", "##$BYTORDA=", &text);
  if (status != ZQ_OK) return status;
  u64 order = 0;
  big_endian_ = ReadWholeNumber(text, kLargestCount, &order) && order == kBrukerBigEndian;
  if ((status = AppendRaw("DTYPA", "##$DTYPA=", &text)) != ZQ_OK) return status;
  u64 type = ~0ull;
  if (!ReadWholeNumber(text, kLargestCount, &type) || !BrukerItemSize(type))
    return ZQ_ILLEGAL_DATA_TYPE;
  item_size_ = BrukerItemSize(type);
  return ZQ_OK;
}

StatusCode BrukerLoad::ReadFidCount() {
  if (!series_) {
    declared_ = 1;
    nblk_text_ = "1";
    return ZQ_OK;
  }
  ParameterFile second;
  if (const StatusCode status = ReadSideFile(folder_, u"acqu2s", &second.text)) return status;
  if (!second.Find("##$TD=", &nblk_text_)) return ZQ_FILE_SYSTEM_ERROR;
  if (!ReadWholeNumber(nblk_text_, kLargestCount, &declared_) || declared_ == 0)
    return ZQ_ILLEGAL_FORMAT;
  return ZQ_OK;
}

StatusCode BrukerLoad::CheckDataFile() {
  if (!data_.OpenExisting(0, 0)) return ZQ_MISSING_FILE;
  if (!data_.UpdateSize()) return data_.LastError() ? data_.LastError() : ZQ_FILE_SYSTEM_ERROR;
  const u64 size = static_cast<u64>(data_.Size());
  const u64 samples = 2 * points_ * item_size_;
  const u64 complete =
      size < samples ? 0 : (size - samples) / BrukerBlockStride(points_, item_size_) + 1;
  if (complete == 0) return ZQ_UNEXPECTED_FILE_END;
  blocks_ = complete < declared_ ? complete : declared_;
  return Append("NBLK", blocks_ == declared_ ? nblk_text_ : CountText(blocks_));
}

StatusCode BrukerLoad::ReadDiffusionList() {
  std::string text;
  if (ReadSideFile(folder_, u"difflist", &text) != ZQ_OK) return ZQ_OK;  // not a diffusion run
  LineReader lines(&text);
  std::string first, last;
  if (lines.Next()) first = last = lines.Text();
  // The gradient of the last FID loaded; empty when the list is shorter.
  for (u64 n = 1; n < blocks_; ++n) {
    if (!lines.Next()) {
      last.clear();
      break;
    }
    last = lines.Text();
  }
  StatusCode status = Append("BINI", first);
  if (status == ZQ_OK) status = Append("BEND", last);
  if (status == ZQ_OK) status = Append("BGRD", "Lin");
  if (status == ZQ_OK) status = Append("BUNIT", "G/cm");
  return status;
}

// An item of the data file (a 32-bit integer or a double) as a double, in the file's byte order.
real ItemValue(const u8* bytes, u64 item_size, bool big_endian) {
  const char* field = reinterpret_cast<const char*>(bytes);
  const ByteOrder order = big_endian ? ByteOrder::kBig : ByteOrder::kLittle;
  return item_size == 4 ? FieldAt<i32>(field, order) : FieldAt<double>(field, order);
}

StatusCode BrukerLoad::BuildBlocks() {
  const cZqAsciPars& items = zone_->parameters;
  const real xoff = FirstPointSeconds(items);
  const real step = DwellTimeUs(items) * kSecondsPerMicrosecond;
  const u64 stride = BrukerBlockStride(points_, item_size_);
  const u64 samples = 2 * points_ * item_size_;
  std::vector<u8> bytes(samples);
  for (u64 b = 0; b < blocks_; ++b) {
    if (!data_.SeekTo(b * stride) ||
        data_.Read(bytes.data(), static_cast<i64>(samples)) != static_cast<i64>(samples))
      return data_.LastError() ? data_.LastError() : ZQ_UNEXPECTED_FILE_END;
    auto* block = new (std::nothrow) cZqData(0);
    if (!block) return ZQ_NO_MEMORY;
    zone_->AppendChild(block);
    block->source_type = zone_->source_type;
    block->source_type_name = zone_->source_type_name;
    block->SetFlags(DATA_TIME_DOMAIN, false);
    const real x_end = xoff + step * static_cast<real>(points_ - 1);
    if (const StatusCode status = block->SetData(points_, 3, GRID_LINEAR, xoff, x_end))
      return status;
    real* x = block->GetRow(0);
    real* re = block->GetRow(1);
    real* im = block->GetRow(2);
    for (u64 j = 0; j < points_; ++j) {
      x[j] = xoff + step * static_cast<real>(j);
      re[j] = ItemValue(&bytes[2 * j * item_size_], item_size_, big_endian_);
      im[j] = ItemValue(&bytes[(2 * j + 1) * item_size_], item_size_, big_endian_);
    }
    if (!HoldsFiniteValues(*block)) return ZQ_WRONG_INPUT_FORMAT;
  }
  data_.Close();
  return ZQ_OK;
}

StatusCode BrukerLoad::Run(cZqData* root, const wchar* path) {
  StatusCode status = ChooseDataFile(path);
  if (status != ZQ_OK) return status;
  // The zone joins the tree only once it is complete.
  auto* zone = new (std::nothrow) cZqData(0);
  if (!zone) return ZQ_NO_MEMORY;
  zone_ = zone;
  status = StampSource(zone, DATA_SOURCE_BRUKER, data_);
  if (status == ZQ_OK) status = ReadSideFile(folder_, u"acqus", &acqus_.text);
  if (status == ZQ_OK) status = ReadAcquisitionParameters();
  std::string().swap(acqus_.text);
  if (status == ZQ_OK) status = ReadFidCount();
  if (status == ZQ_OK) status = CheckDataFile();
  if (status == ZQ_OK) status = ReadDiffusionList();
  if (status == ZQ_OK) status = BuildBlocks();
  data_.Close();
  if (status != ZQ_OK) {
    delete zone;
    return status;
  }
  root->AppendChild(zone);
  if (blocks_ < declared_) {
    const std::string note = "The data file holds " + CountText(blocks_) + " of " +
                             CountText(declared_) + " FIDs: " + CountText(declared_ - blocks_) +
                             " are missing.";
    OsMessageA(ZQ_MESSAGE_WARNING, note.c_str(), kCaption);
  }
  return ZQ_OK;
}

}  // namespace

bool FindBrukerKey(const std::string& text, const char* key, u64* start, u64* end) {
  *start = text.find(key);
  if (*start == std::string::npos) return false;
  static const std::string kLineEnds("\n\r\x1a", 4);  // the zero byte too
  *end = text.find_first_of(kLineEnds, *start);
  if (*end == std::string::npos) *end = text.size();
  return true;
}

u64 BrukerItemSize(u64 data_type) {
  switch (data_type) {
    case kBrukerIntegers:
      return 4;
    case kBrukerDoubles:
      return 8;
    default:
      return 0;
  }
}

u64 BrukerBlockStride(u64 points, u64 item_size) {
  const u64 samples = 2 * points * item_size;
  return (samples + kBrukerBlockAlignment - 1) / kBrukerBlockAlignment * kBrukerBlockAlignment;
}

StatusCode LoadBrukerData(cZqData* root, const wchar* path) {
  if (!root) return ZQ_MISSING_OUTPUT_BUFFER;
  BrukerLoad load;
  return load.Run(root, path);
}

}  // namespace quor
