// The Spin Track reader: a header file and one data file per block, read into one zone.
#include "data/formats/spin_track/spin_track_reader.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "data/formats/registry.h"
#include "data/loading/file_units.h"
#include "data/tree/time_axis.h"
#include "quor/arrays_grids.h"
#include "quor/data_io.h"
#include "quor/num_flags.h"
#include "quor/status.h"
#include "runtime/numbers/number_read.h"
#include "runtime/text/string_groom.h"

namespace quor {

namespace {

// `Open` looks for this text in the header file; `ReadDataFile` looks for the one below it in each
// block's data file.
constexpr char kDiscriminator[] = "Spin Track Data File";
constexpr char kDelayDiscriminator[] = "TAU =";
constexpr char kCaption[] = "Spin Track data";
constexpr real kGridTolerance = 1e-6;

// The first number of text, or the undefined real.
real LeadingNumber(const char* text, bool* found) {
  // ReadReal reports text without a number through NUM_UNDEFINED, so callers test found rather
  // than compare the value.
  u32 flags = 0;
  const real value = ReadReal(text, &flags, nullptr);
  *found = !(flags & NUM_UNDEFINED);
  return value;
}

// The delays as the "%g" texts of their values, separated by ",".
std::string DelayList(const std::vector<real>& delays) {
  // The C locale makes "%g" write "." as the decimal mark; a locale with a decimal comma would
  // make it look like the separators between the delays.
  const CLocaleScope c_locale;
  std::string list;
  for (real delay : delays) {
    char text[64];
    // "%g" keeps six significant digits: a delay of 0.00123456789 s is listed as 0.00123457. The
    // unrounded delays stay in delays_.
    std::snprintf(text, sizeof text, "%g", delay);
    if (!list.empty()) list += ',';
    list += text;
  }
  return list;
}

}  // namespace

void cZqResSysData::Reset() {
  cZqReaderState::Reset();
  delays_.clear();
}

StatusCode cZqResSysData::Open(const wchar* path) {
  const StatusCode status = ChooseFile(path, ReaderDialog(DATA_SOURCE_RS));
  if (status != ZQ_OK) return status;
  delays_.clear();
  switch (file.CheckDiscriminator(kDiscriminator, 0)) {
    case cZqFile::kDiscriminatorOk:
      return ReadText();
    case cZqFile::kCannotOpen:
      return ZQ_FILE_SYSTEM_ERROR;
    default:
      return ZQ_ILLEGAL_FILE;
  }
}

// The zone belongs to this method until Append hands it to the reader's list, so every failure
// before that ends in the delete below, which also accepts the null of a failed allocation.
StatusCode cZqResSysData::ReadHeader() {
  auto* zone = new (std::nothrow) cZqAsciZone();
  StatusCode status = zone ? ZQ_OK : ZQ_NO_MEMORY;
  LineReader lines(&text);
  // Passed over here, or it would be stored as the zone's first parameter.
  lines.NextNonEmpty();  // the discriminator line
  HeaderLine item;
  while (status == ZQ_OK && lines.Next()) {
    std::string line = lines.Text();
    CutoffComments(line.data(), "//");
    SplitHeaderLine(line.c_str(), 0, &item);
    status = zone->parameters.Append(item.name.c_str(), item.value.c_str(), item.unit.c_str());
  }
  if (status == ZQ_OK) {
    const u64 nblk = zone->parameters.GetQword("NBLK");
    const u64 bs = zone->parameters.GetQword("BS");
    if (nblk == kNoCount || bs == kNoCount)
      status = ZQ_MISSING_PARAMETERS;
    else if (nblk == 0 || bs == 0)
      status = ZQ_MISSING_INPUT;
  }
  if (status == ZQ_OK)
    Append(zone);
  else
    delete zone;
  // The zone has its own parameters by now, and lines, which reads from text, is not used after
  // this.
  text.Clear();
  return status;
}

// Header "/d/run.TD-Rel" gives "/d/run.cdat.dat" for block 0 and "/d/run.cdat(1).dat" for block 1.
// In "/d.1/run" the last dot stands before the last slash, so it belongs to a folder and the
// result is empty, which `ReadDataFile` answers with ZQ_ILLEGAL_FILE_NAME.
std::u16string cZqResSysData::DataFilePath(u64 k) const {
  const std::u16string header = file.Path() ? file.Path() : u"";
  const size_t dot = header.rfind(u'.');
  const size_t slash = header.rfind(u'/');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  std::u16string path = header.substr(0, dot);
  if (k == 0) return path + u".cdat.dat";
  path += u".cdat(";
  for (char c : std::to_string(k)) path += static_cast<char16_t>(c);
  return path + u").dat";
}

StatusCode cZqResSysData::ReadDataFile(cZqAsciZone* zone, u64 k, u64 bs) {
  const std::u16string path = DataFilePath(k);
  cZqFile data;
  if (path.empty() || !data.SetName(path.c_str(), nullptr, nullptr)) return ZQ_ILLEGAL_FILE_NAME;
  StatusCode status = CheckReadableKind(data);
  if (status != ZQ_OK) return status;
  switch (data.CheckDiscriminator(kDelayDiscriminator, 0)) {
    case cZqFile::kDiscriminatorOk:
      break;
    case cZqFile::kCannotOpen:
      return ZQ_FILE_SYSTEM_ERROR;
    default:
      return ZQ_ILLEGAL_FILE;
  }
  std::string data_text;
  if ((status = ReadRestOfFile(&data, &data_text)) != ZQ_OK) return status;
  LineReader lines(&data_text);
  if (!lines.NextNonEmpty()) return ZQ_UNEXPECTED_FILE_END;
  const char* separator = std::strchr(lines.Text(), '=');
  bool found = false;
  // The file gives the delay in microseconds: "TAU = 5000" is kept as 0.005 s. Without a "=" found
  // stays false and the file is refused below.
  const real delay = separator ? LeadingNumber(separator + 1, &found) * kSecondsPerMicrosecond : 0;
  if (!found || !std::isfinite(delay)) return ZQ_WRONG_INPUT_FORMAT;
  delays_.push_back(delay);

  // Each block takes the first bs data lines of its own file, so that a file with lines to
  // spare cannot shift the blocks after it.
  for (u64 count = 0; count < bs; ++count) {
    if (!lines.NextNonEmpty()) return ZQ_UNEXPECTED_FILE_END;
    const char* line = lines.Text() + FirstNonWhite(lines.Text());
    // Holds only for the first data line of the whole zone, and only when the header gave no
    // finite first point. A line that starts with 12.5 then gives 1.25e-05 s, the time that
    // `BuildZoneNode` takes as the start of every block.
    if (zone->data_line_count == 0 && !std::isfinite(FirstPointSeconds(zone->parameters))) {
      const real xoff = LeadingNumber(line, &found) * kSecondsPerMicrosecond;
      status = AppendFirstPointSeconds(&zone->parameters, AllDigits(xoff));
      if (status != ZQ_OK) return status;
    }
    if ((status = zone->AppendDataLine(line)) != ZQ_OK) return status;
  }
  return ZQ_OK;
}

// Delays evenly spaced on a linear or logarithmic scale are described by the grid type and their
// two ends; others are written out as a list. Needs at least one delay, as front() and back() are
// undefined on an empty vector.
StatusCode cZqResSysData::AddGridItems(cZqAsciZone* zone) const {
  cZqAsciPars& items = zone->parameters;
  StatusCode status;
  switch (RArrTestGridType(delays_.data(), delays_.size(), kGridTolerance)) {
    case GRID_LINEAR:
      status = items.Append("BGRD", "LIN", nullptr);
      break;
    case GRID_LOGARITHMIC:
      status = items.Append("BGRD", "LOG", nullptr);
      break;
    default:
      status = items.Append("BLST", DelayList(delays_).c_str(), nullptr);
      break;
  }
  if (status == ZQ_OK) status = items.Append("BINI", AllDigits(delays_.front()).c_str(), nullptr);
  if (status == ZQ_OK) status = items.Append("BEND", AllDigits(delays_.back()).c_str(), nullptr);
  return status;
}

StatusCode cZqResSysData::ReadDataFiles() {
  cZqAsciZone* zone = LastZone();
  if (!zone) return ZQ_MISSING_LIST_ITEM;
  const u64 nblk = zone->parameters.GetQword("NBLK");
  const u64 bs = zone->parameters.GetQword("BS");
  // Tested again because this method can be called without `ReadHeader`'s checks having passed.
  if (nblk == kNoCount || bs == kNoCount) return ZQ_MISSING_PARAMETERS;
  delays_.clear();
  StatusCode status = ZQ_OK;
  // The delays grow with the files actually found, never by the count the header claims.
  try {
    for (u64 k = 0; k < nblk && status == ZQ_OK; ++k) status = ReadDataFile(zone, k, bs);
    // Each file read adds one delay, so the list is empty here only for an NBLK of 0. This keeps
    // `AddGridItems` from running without delays.
    if (status == ZQ_OK && delays_.empty()) status = ZQ_MISSING_INPUT;
    if (status == ZQ_OK) status = AddGridItems(zone);
  } catch (const std::bad_alloc&) {
    status = ZQ_NO_MEMORY;
  }
  // A failure in a later file would otherwise leave the delays of the earlier ones visible through
  // `Delays`.
  if (status != ZQ_OK) delays_.clear();
  return status;
}

StatusCode cZqResSysData::BuildNodes(cZqData* root) {
  cZqAsciZone* zone = LastZone();
  if (!root || !zone) return ZQ_MISSING_INPUT;
  cZqData* node = NewZoneNode(DATA_SOURCE_RS, 0);
  if (!node) return ZQ_NO_MEMORY;
  // Row 0 holds the delays at full precision, in the order of the blocks that `BuildZoneNode` adds
  // next.
  StatusCode status = node->AppendRow(delays_.data(), delays_.size(), nullptr);
  if (status == ZQ_OK) status = zone->BuildZoneNode(node);
  if (status != ZQ_OK) {
    delete node;
    return status;
  }
  // The node joins root only once all its blocks are built, so a failure above leaves root as it
  // was.
  AppendZoneNode(root, node);
  return ZQ_OK;
}

// The steps depend on each other: `Open` fills the text that `ReadHeader` uses up, `ReadHeader`
// gives the zone and the counts that `ReadDataFiles` needs, and `BuildNodes` needs the delays and
// data lines. The first failure skips the rest, and root is not touched before `BuildNodes`.
StatusCode LoadSpinTrackData(cZqData* root, const wchar* path) {
  if (!root) return ZQ_MISSING_OUTPUT_BUFFER;
  cZqResSysData reader;
  StatusCode status = reader.Open(path);
  if (status == ZQ_OK) status = reader.ReadHeader();
  if (status == ZQ_OK) status = reader.ReadDataFiles();
  if (status != ZQ_OK) {
    reader.Reset();
    return status;
  }
  reader.state |= cZqReaderState::kLoaded;
  status = reader.BuildNodes(root);
  if (status == ZQ_OK) status = AttachDefaultScript(root);
  return status;
}

}  // namespace quor
