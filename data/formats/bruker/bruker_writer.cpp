// The Bruker writer: a zone's blocks into the data file of an acquisition folder, and the
// folder's "acqus" with its group delay and point count brought up to date.
#include "data/formats/bruker/bruker_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "data/formats/bruker/bruker_reader.h"
#include "data/loading/line_reader.h"
#include "data/tree/data_node.h"
#include "data/tree/node_transform.h"
#include "quor/dialogs.h"
#include "quor/memory.h"
#include "quor/number_read.h"
#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/new_file.h"
#include "runtime/numbers/number_read.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/os_error.h"
#include "runtime/platform/paths.h"

namespace quor {

namespace {

constexpr wchar kFolderTitle[] = u"Select or create a folder";
constexpr char kBackupSuffix[] = ".backup";
constexpr char kTemporaryPrefix[] = ".bruker-";
// The largest integer sample: the zone's largest magnitude is written as this.
constexpr real kIntegerFullScale = 1e7;
constexpr char kGroupDelayKey[] = "##$GRPDLY=";
constexpr char kPointCountKey[] = "##$TD=";
constexpr char kEndKey[] = "##END=";

// The layout of the data file, from the zone's parameters.
struct Layout {
  u64 blocks = 0;     // NBLK
  u64 item_size = 0;  // by DTYPA
  bool integers = false;
  bool big_endian = false;
  real group_delay = 0;  // GDLY; not finite: the file's line stays
  u64 points = 0;        // of every block written
};

StatusCode ReadLayout(const cZqData& zone, Layout* layout) {
  const cZqData* owner = zone.FindParameterOwner();
  if (!owner) return ZQ_MISSING_PARAMETERS;
  const cZqAsciPars& items = owner->parameters;
  const u64 nblk = items.GetQword("NBLK");
  const u64 bs = items.GetQword("BS");
  const u64 order = items.GetQword("BYTORDA");
  const u64 type = items.GetQword("DTYPA");
  if (nblk == cZqAsciPars::kNotFound || nblk == 0 || bs == cZqAsciPars::kNotFound ||
      order == cZqAsciPars::kNotFound || type == cZqAsciPars::kNotFound)
    return ZQ_MISSING_PARAMETERS;
  layout->item_size = BrukerItemSize(type);
  if (!layout->item_size) return ZQ_ILLEGAL_DATA_TYPE;
  layout->blocks = nblk;
  layout->integers = type == kBrukerIntegers;
  layout->big_endian = order == kBrukerBigEndian;
  layout->group_delay = items.GetReal("GDLY");
  return ZQ_OK;
}

// The first NBLK blocks hold real and imaginary rows of one point count and finite values.
StatusCode CheckBlocks(cZqData* zone, Layout* layout) {
  if (zone->GetChildCount() < layout->blocks) return ZQ_MISSING_INPUT;
  cZqData* block = zone->FirstChild();
  for (u64 b = 0; b < layout->blocks; ++b, block = block->NextSibling()) {
    if (block->Rows() < 3 || block->Points() == 0 || !block->HasMatrix()) return ZQ_MISSING_INPUT;
    if (b == 0) layout->points = block->Points();
    if (block->Points() != layout->points) return ZQ_ILLEGAL_DATA_SIZE;
    for (u64 r = 1; r <= 2; ++r) {
      const real scale = layout->integers ? 1.0 : block->RowScale(r);
      const real* row = block->GetRow(r);
      for (u64 j = 0; j < layout->points; ++j)
        if (!std::isfinite(row[j] * scale)) return ZQ_ILLEGAL_DATA;
    }
  }
  return ZQ_OK;
}

// The factor that makes the largest magnitude of the blocks' real and imaginary rows the
// full scale of the integers; 0 when every value is 0.
real IntegerScale(const cZqData* zone, const Layout& layout) {
  real largest = 0;
  const cZqData* block = zone->FirstChild();
  for (u64 b = 0; b < layout.blocks; ++b, block = block->NextSibling())
    for (u64 r = 1; r <= 2; ++r) {
      const real* row = block->GetRow(r);
      for (u64 j = 0; j < layout.points; ++j) largest = std::fmax(largest, std::fabs(row[j]));
    }
  return largest > 0 ? kIntegerFullScale / largest : 0;
}

void PutItem(u8* into, u64 word, u64 size, bool big_endian) {
  for (u64 b = 0; b < size; ++b) {
    const u64 shift = 8 * (big_endian ? size - 1 - b : b);
    into[b] = static_cast<u8>(word >> shift);
  }
}

// Writes the blocks as the data file's content: each block whole, padding included.
StatusCode WriteBlocks(cZqFile* file, cZqData* zone, const Layout& layout) {
  const u64 stride = BrukerBlockStride(layout.points, layout.item_size);
  const real factor = layout.integers ? IntegerScale(zone, layout) : 0;
  std::vector<u8> buffer(stride);
  cZqData* block = zone->FirstChild();
  for (u64 b = 0; b < layout.blocks; ++b, block = block->NextSibling()) {
    std::fill(buffer.begin(), buffer.end(), u8{0});
    for (u64 j = 0; j < layout.points; ++j)
      for (u64 r = 1; r <= 2; ++r) {
        u8* item = &buffer[(2 * j + r - 1) * layout.item_size];
        if (layout.integers) {
          const i32 value = iRealRoundToLong(block->GetValue(j, r, false) * factor, nullptr);
          PutItem(item, static_cast<u32>(value), 4, layout.big_endian);
        } else {
          const real value = block->GetValue(j, r, true);
          u64 word;
          std::memcpy(&word, &value, sizeof word);
          PutItem(item, word, 8, layout.big_endian);
        }
      }
    if (!file->WriteBlock(buffer.data(), stride))
      return file->LastError() ? file->LastError() : ZQ_FILE_SYSTEM_ERROR;
  }
  return ZQ_OK;
}

// The line end the text uses ("\r\n" when its first line ends so, else "\n").
std::string LineEndOf(const std::string& text) {
  const size_t first = text.find_first_of("\r\n");
  return first != std::string::npos && text.compare(first, 2, "\r\n") == 0 ? "\r\n" : "\n";
}

// Sets the line of key to line: from the key to the line's end, the line end kept; without
// the key, line becomes a line of its own before "##END=" (at the end without it).
void SetKeyLine(std::string* text, const char* key, const std::string& line) {
  u64 start, end;
  if (FindBrukerKey(*text, key, &start, &end)) {
    text->replace(start, end - start, line);
    return;
  }
  const std::string line_end = LineEndOf(*text);
  u64 at = text->size();
  if (FindBrukerKey(*text, kEndKey, &start, &end)) {
    at = start;
  } else if (!text->empty() && text->back() != '\n' && text->back() != '\r') {
    *text += line_end;
    at = text->size();
  }
  text->insert(at, line + line_end);
}

// "acqus" with the group delay and the point count of the blocks written.
void UpdateParameters(std::string* acqus, const Layout& layout) {
  const CLocaleScope c_locale;
  char line[64];
  if (std::isfinite(layout.group_delay)) {
    std::snprintf(line, sizeof line, "%s %g", kGroupDelayKey, layout.group_delay);
    SetKeyLine(acqus, kGroupDelayKey, line);
  }
  std::snprintf(line, sizeof line, "%s %llu", kPointCountKey,
                static_cast<unsigned long long>(2 * layout.points));
  SetKeyLine(acqus, kPointCountKey, line);
}

bool Exists(const std::string& path) {
  struct stat entry;
  return lstat(path.c_str(), &entry) == 0;
}

// Keeps the file at path once as path + ".backup": an existing backup stays as it is.
StatusCode BackUp(const std::string& path) {
  const std::string backup = path + kBackupSuffix;
  if (!Exists(path) || Exists(backup)) return ZQ_OK;
  if (CopyFileContents(path, backup, true)) return ZQ_OK;
  const StatusCode status = LastRecordedFileError();
  return status ? status : ZQ_FILE_SYSTEM_ERROR;
}

// The folder to write to: the one given, or the one chosen in the folder dialog.
StatusCode ChooseFolder(const wchar* folder, std::string* path) {
  if (folder) {
    *path = PlatformPath(folder);
    return ZQ_OK;
  }
  wchar* chosen = NewOsFolderSelectDialog(kFolderTitle, 0, 0);
  if (!chosen) return ZQ_NO_MEMORY;
  *path = PlatformPath(chosen);
  MemKill(reinterpret_cast<void**>(&chosen));
  return path->empty() ? ZQ_FILE_SYSTEM_ERROR : ZQ_OK;
}

// The data file's name: the zone's, else "ser" ("fid" for one block).
StatusCode DataFileName(const cZqData& zone, const Layout& layout, std::string* name) {
  *name = ToPlatform(zone.Info().file_name.Get());
  if (name->empty()) *name = layout.blocks == 1 ? "fid" : "ser";
  return name->find('/') == std::string::npos ? ZQ_OK : ZQ_ILLEGAL_FILE_NAME;
}

// The text of "acqus" to start from: the target folder's, else the source folder's.
StatusCode ReadParameterFile(const std::string& target, const cZqData& zone, std::string* text) {
  if (Exists(target)) return ReadWholeFile(FromPlatform(target).c_str(), text);
  const OwnedTextW& folder = zone.Info().source_folder;
  if (!folder.IsSet()) return ZQ_MISSING_FILE;
  const std::u16string source = std::u16string(folder.Get()) + u"acqus";
  return ReadWholeFile(source.c_str(), text);
}

StatusCode WriteSignal(cZqData* zone, const cZqData& named, const wchar* folder_path,
                       Layout* layout) {
  if (StatusCode status = CheckBlocks(zone, layout)) return status;
  std::string folder, name, acqus;
  StatusCode status = ChooseFolder(folder_path, &folder);
  if (status == ZQ_OK) status = DataFileName(named, *layout, &name);
  if (status != ZQ_OK) return status;
  const std::string data_path = CombinePath(folder, name);
  const std::string acqus_path = CombinePath(folder, "acqus");
  if ((status = ReadParameterFile(acqus_path, named, &acqus)) != ZQ_OK) return status;
  UpdateParameters(&acqus, *layout);

  // Backups first: without them nothing changes. Then both files are completed beside their
  // targets, and only then take their places.
  if ((status = BackUp(data_path)) != ZQ_OK || (status = BackUp(acqus_path)) != ZQ_OK)
    return status;
  PreparedFile data, parameters;
  status = data.Prepare(data_path, kTemporaryPrefix,
                        [&](cZqFile* file) { return WriteBlocks(file, zone, *layout); });
  if (status == ZQ_OK)
    status = parameters.Prepare(acqus_path, kTemporaryPrefix, [&acqus](cZqFile* file) {
      return file->WriteBlock(acqus.data(), acqus.size())
                 ? ZQ_OK
                 : (file->LastError() ? file->LastError() : ZQ_FILE_SYSTEM_ERROR);
    });
  if (status == ZQ_OK) status = data.Replace();
  if (status == ZQ_OK) status = parameters.Replace();
  return status;
}

// The inverse transform of every block below node (node itself when it has none) in list
// order, up to the first that fails.
StatusCode TransformBlocksToTimeDomain(cZqData* node) {
  if (!node->FirstChild()) return TransformToTimeDomain(node);
  for (cZqData* child = node->FirstChild(); child; child = child->NextSibling())
    if (StatusCode status = TransformBlocksToTimeDomain(child)) return status;
  return ZQ_OK;
}

}  // namespace

StatusCode SignalOfSpectrum(const cZqData& zone, std::unique_ptr<cZqData>* signal) {
  signal->reset();
  std::unique_ptr<cZqData> copy(new (std::nothrow) cZqData(0));
  if (!copy) return ZQ_NO_MEMORY;
  if (StatusCode status = copy->CopyFrom(zone)) return status;
  if (StatusCode status = TransformBlocksToTimeDomain(copy.get())) return status;
  *signal = std::move(copy);
  return ZQ_OK;
}

StatusCode ExportBrukerData(cZqData* zone, const wchar* folder) {
  if (!zone) return ZQ_MISSING_INPUT;
  Layout layout;
  if (StatusCode status = ReadLayout(*zone, &layout)) return status;
  const cZqData* first = zone->FirstChild();
  if (!first) return ZQ_MISSING_INPUT;
  // A spectrum is written as its signal, from a copy: the zone itself stays a spectrum.
  std::unique_ptr<cZqData> signal;
  cZqData* source = zone;
  if (first->TestFlags(DATA_FREQ_DOMAIN)) {
    if (StatusCode status = SignalOfSpectrum(*zone, &signal)) return status;
    source = signal.get();
    first = source->FirstChild();
  }
  if (!first || !first->TestFlags(DATA_TIME_DOMAIN)) return ZQ_ILLEGAL_DATA;
  return WriteSignal(source, *zone, folder, &layout);
}

}  // namespace quor
