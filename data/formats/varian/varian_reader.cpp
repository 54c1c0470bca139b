// The Varian reader. "fid" is big-endian: a file header of 32 bytes, then the data blocks, each
// of "bytes per block" bytes: one or two block headers of 28 bytes (the first one's status says
// whether the block holds data and whether they are a spectrum), then the traces, pairs of
// real and imaginary values (16-bit or 32-bit integers or 32-bit floats, as the file status
// says). "procpar" holds one parameter per description line beginning with its name, its values
// on the next line after their count.
//
// Varian spectrometers record the imaginary channel with the opposite sign to Bruker's: a line
// above the carrier turns the other way. The blocks are stored as complex conjugates, so that
// FOURIER puts a line of either vendor on the same point (higher frequencies towards point 0,
// as the ppm axis reads). A stored spectrum is the usual transform of the recorded FID
// (numpy's fftshift(fft(fid)), higher frequencies first too), which is the conjugate of
// FOURIER of the conjugated FID times the square root of the point count: it is conjugated
// likewise and keeps its orientation.
#include "data/formats/varian/varian_reader.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "data/formats/registry.h"
#include "data/loading/binary_fields.h"
#include "data/loading/file_units.h"
#include "data/loading/line_reader.h"
#include "data/loading/reader_state.h"
#include "data/tree/params.h"
#include "data/tree/time_axis.h"
#include "quor/arrays_grids.h"
#include "quor/data_io.h"
#include "quor/number_read.h"
#include "quor/number_text.h"
#include "quor/status.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

constexpr char kCaption[] = "Varian data";

constexpr u64 kFileHeaderSize = 32;
constexpr u64 kBlockHeaderSize = 28;
constexpr u64 kTextBytes = 99;  // read of the description
constexpr u16 kFloatValues = 0x8;
constexpr u16 kLongValues = 0x4;
constexpr u16 kBlockHasData = 0x1;
constexpr u16 kBlockIsSpectrum = 0x2;

// The folder part of path with its last '/', or "./".
std::u16string FolderOf(const wchar* path) {
  const std::u16string full = path ? path : u"";
  const size_t slash = full.rfind(u'/');
  return slash == std::u16string::npos ? u"./" : full.substr(0, slash + 1);
}

bool IsNamedFid(const cZqFile& file) {
  const wchar* path = file.Path();
  const std::u16string name = path ? std::u16string(path).substr(FolderOf(path).size()) : u"";
  if (name.size() != 3) return false;
  const char16_t fid[] = u"fid";
  for (size_t i = 0; i < 3; ++i)
    if ((name[i] | 0x20) != fid[i]) return false;
  return true;
}

std::string RealText(real x, u32 digits) {
  char text[96];
  RealToBufferA(x, text, digits, 10);
  return text;
}

// The description: the first bytes of "text" with its line ends as blanks; empty when there is
// no readable file.
bool ReadDescription(const std::u16string& folder, std::string* description) {
  cZqFile file;
  const std::u16string path = folder + u"text";
  if (!file.SetName(path.c_str(), nullptr, nullptr) || CheckReadableKind(file) != ZQ_OK ||
      !file.OpenExisting(0, 0))
    return false;
  char bytes[kTextBytes];
  const i64 got = file.Read(bytes, kTextBytes);
  file.Close();
  if (got < 0) return false;
  // The text ends at a zero byte, as the item it becomes.
  *description = ItemValueText(std::string(bytes, static_cast<size_t>(got)).c_str());
  return true;
}

// The value line of the parameter whose description line begins with name (name and blank);
// false when no line begins so. A line without a value line after it gives an empty one.
bool FindParameter(std::string* procpar, const char* name, std::string* values) {
  const size_t length = std::char_traits<char>::length(name);
  LineReader lines(procpar);
  while (lines.Next()) {
    if (lines.Length() < length || std::char_traits<char>::compare(lines.Text(), name, length))
      continue;
    *values = lines.Next() ? lines.Text() : "";
    return true;
  }
  return false;
}

// Reads a value line: its count, and after it the first value's text (*rest). False for a count
// of 0 (or none).
bool FirstValue(const std::string& values, std::string* rest) {
  NumFlags flags = 0;
  u64 end = 0;
  const u32 count = StringToDwordA(values.c_str(), &flags, &end, 10);
  if ((flags & NUM_UNDEFINED) || count == 0) return false;
  *rest = values.substr(end);
  return true;
}

real LeadingReal(const std::string& text) {
  return StringToRealA(text.c_str(), nullptr, nullptr, 10);
}

// The items of "procpar": SW with the dwell time it gives (DW in µs, XOFF in s), PW90, TEMP and
// NUC. ZQ_FILE_SYSTEM_ERROR when a parameter is missing, ZQ_ILLEGAL_FORMAT without a spectral
// width that gives a dwell time.
StatusCode ReadProcpar(std::string* procpar, cZqAsciPars* items) {
  std::string values, rest;
  if (!FindParameter(procpar, "sw ", &values)) return ZQ_FILE_SYSTEM_ERROR;
  if (!FirstValue(values, &rest)) return ZQ_ILLEGAL_FORMAT;
  const real sw = LeadingReal(rest);
  if (!(sw > 0) || !std::isfinite(1 / sw)) return ZQ_ILLEGAL_FORMAT;
  StatusCode status = AppendSpectralWidthHz(items, AllDigits(sw));
  if (!status) status = AppendDwellTimeUs(items, RealText(kMicrosecondsPerSecond / sw, 7));
  if (!status) status = AppendFirstPointSeconds(items, RealText(1 / sw, 7));

  struct Wanted {
    const char* name;
    const char* item;
    u32 digits;  // 0: the value line's text after the count as it stands
  };
  constexpr Wanted kWanted[] = {{"pw90 ", "PW90", 2}, {"temp ", "TEMP", 4}, {"tn ", "NUC", 0}};
  for (const Wanted& wanted : kWanted) {
    if (status != ZQ_OK) break;
    if (!FindParameter(procpar, wanted.name, &values)) return ZQ_FILE_SYSTEM_ERROR;
    if (!FirstValue(values, &rest)) continue;
    const std::string text =
        wanted.digits ? RealText(LeadingReal(rest), wanted.digits) : ItemValueText(rest);
    status = items->Append(wanted.item, text.c_str(), nullptr);
  }
  return status;
}

// The file header of "fid", checked against itself before anything is allocated.
struct FidHeader {
  i64 blocks = 0;
  u64 points = 0;      // complex points per trace
  u64 value_size = 0;  // bytes
  u16 status = 0;
  u64 block_size = 0;
  u64 data_offset = 0;  // in a block, after its headers

  // ZQ_ILLEGAL_FORMAT when the file is shorter than the header, or its sizes do not fit
  // together: one or two block headers, a block count and sizes that are not negative, the
  // points of a trace within the block's data, headers and data within the block.
  StatusCode Read(const std::string& bytes) {
    if (!HoldsRange(bytes, 0, kFileHeaderSize)) return ZQ_ILLEGAL_FORMAT;
    auto i32_at = [&](u64 offset) { return FieldAt<i32>(bytes, offset, ByteOrder::kBig); };
    blocks = i32_at(0);
    const i64 traces = i32_at(4);
    points = FieldAt<u32>(bytes, 8, ByteOrder::kBig) / 2;
    const i64 trace_size = i32_at(16);
    const i64 size = i32_at(20);
    status = FieldAt<u16>(bytes, 26, ByteOrder::kBig);
    const i64 headers = i32_at(28);
    value_size = status & (kFloatValues | kLongValues) ? 4 : 2;
    if (blocks < 0 || traces < 0 || trace_size < 0 || size < 0 || (headers != 1 && headers != 2))
      return ZQ_ILLEGAL_FORMAT;
    const u64 data_size = static_cast<u64>(traces) * static_cast<u64>(trace_size);
    block_size = static_cast<u64>(size);
    data_offset = kBlockHeaderSize * static_cast<u64>(headers);
    if (points == 0 || 2 * points * value_size > data_size || data_offset + data_size > block_size)
      return ZQ_ILLEGAL_FORMAT;
    return ZQ_OK;
  }
  u64 BlockStart(u64 b) const { return kFileHeaderSize + b * block_size; }
  // The blocks the file holds whole (block_size is at least one header's).
  u64 CompleteBlocks(u64 file_size) const {
    const u64 room = file_size > kFileHeaderSize ? (file_size - kFileHeaderSize) / block_size : 0;
    return room < static_cast<u64>(blocks) ? room : static_cast<u64>(blocks);
  }
  u16 BlockStatus(const std::string& bytes, u64 b) const {
    return FieldAt<u16>(bytes, BlockStart(b) + 2, ByteOrder::kBig);
  }
  real Value(const char* p) const {
    if (status & kFloatValues) return FieldAt<float>(p, ByteOrder::kBig);
    if (status & kLongValues) return FieldAt<i32>(p, ByteOrder::kBig);
    return FieldAt<i16>(p, ByteOrder::kBig);
  }
};

// The imaginary part of the conjugate; a zero stays +0.
real Conjugated(real imaginary) { return 0.0 - imaginary; }

StatusCode ReadBlocks(const std::string& bytes, const FidHeader& header, u64 complete,
                      cZqData* zone) {
  const u64 n = header.points;
  const real x_start = FirstPointSeconds(zone->parameters);
  const real x_end =
      x_start + DwellTimeUs(zone->parameters) * kSecondsPerMicrosecond * static_cast<real>(n - 1);
  for (u64 b = 0; b < complete; ++b) {
    const u16 block_status = header.BlockStatus(bytes, b);
    if (!(block_status & kBlockHasData)) continue;
    StatusCode status;
    cZqData* block =
        NewSignalBlock(*zone, block_status & kBlockIsSpectrum ? DATA_FREQ_DOMAIN : DATA_TIME_DOMAIN,
                       n, x_start, x_end, &status);
    if (!block) return status;
    real* x = block->Matrix();
    real* re = x + n;
    real* im = re + n;
    const char* data = bytes.data() + header.BlockStart(b) + header.data_offset;
    for (u64 j = 0; j < n; ++j) {
      x[j] = RArrGridValue(j, GRID_LINEAR, n, x_start, x_end);
      re[j] = header.Value(data + 2 * j * header.value_size);
      im[j] = Conjugated(header.Value(data + (2 * j + 1) * header.value_size));
    }
    if (!HoldsFiniteValues(*block)) {
      KillObject(&block);
      return ZQ_WRONG_INPUT_FORMAT;
    }
    zone->AppendChild(block);
  }
  return ZQ_OK;
}

StatusCode LoadFid(cZqData* root, const wchar* path) {
  cZqReaderState reader;
  cZqFile& fid = reader.file;
  StatusCode status = ChooseFileToRead(&fid, path, ReaderDialog(DATA_SOURCE_VARIAN));
  if (status != ZQ_OK) return status;
  if (!IsNamedFid(fid)) return ZQ_ILLEGAL_FILE_NAME;
  const std::u16string folder = FolderOf(fid.Path());

  std::unique_ptr<cZqData> zone(new (std::nothrow) cZqData(0));
  if (!zone) return ZQ_NO_MEMORY;
  status = StampSource(zone.get(), DATA_SOURCE_VARIAN, fid);
  if (status != ZQ_OK) return status;
  cZqAsciPars& items = zone->parameters;
  std::string description;
  if (ReadDescription(folder, &description) &&
      (status = items.Append("TEXT", description.c_str(), nullptr)) != ZQ_OK)
    return status;

  {
    cZqFile procpar_file;
    std::string procpar;
    const std::u16string procpar_path = folder + u"procpar";
    if (!procpar_file.SetName(procpar_path.c_str(), nullptr, nullptr)) return ZQ_MISSING_FILE;
    status = ReadWholeFile(&procpar_file, &procpar);
    if (status == ZQ_OK) status = ReadProcpar(&procpar, &items);
    if (status != ZQ_OK) return status;
  }

  std::string bytes;
  FidHeader header;
  status = ReadWholeFile(&fid, &bytes);
  if (status == ZQ_OK) status = header.Read(bytes);
  if (status != ZQ_OK) return status;
  const u64 complete = header.CompleteBlocks(bytes.size());
  const u64 missing = static_cast<u64>(header.blocks) - complete;
  if (missing && !complete) return ZQ_UNEXPECTED_FILE_END;
  u64 loaded = 0;
  for (u64 b = 0; b < complete; ++b)
    if (header.BlockStatus(bytes, b) & kBlockHasData) ++loaded;
  status = items.Append("NBLK", std::to_string(loaded).c_str(), nullptr);
  if (!status) status = items.Append("BS", std::to_string(header.points).c_str(), nullptr);
  if (!status) status = ReadBlocks(bytes, header, complete, zone.get());
  if (status != ZQ_OK) return status;

  root->AppendChild(zone.release());
  if (missing) {
    reader.Note("The file ends before its last " + std::to_string(missing) + " of " +
                std::to_string(header.blocks) + " blocks; the " + std::to_string(complete) +
                " complete blocks were loaded.");
    reader.ShowNotes(kCaption);
  }
  return ZQ_OK;
}

}  // namespace

StatusCode LoadVarianData(cZqData* root, const wchar* path) {
  if (!root) return ZQ_MISSING_OUTPUT_BUFFER;
  return LoadFid(root, path);
}

}  // namespace quor
