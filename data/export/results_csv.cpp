// The CSV results export. Cells are separated by one comma and lines end with CR LF; counts
// are decimal, row kinds and point flags upper-case hexadecimal, result values have every
// digit a double holds, matrix values and statistics 6 significant digits.
#include "data/export/results_csv.h"

#include <functional>
#include <new>
#include <string>

#include "data/formats/registry.h"
#include "data/tree/data_node.h"
#include "quor/number_text.h"
#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/new_file.h"

namespace quor {

namespace {

constexpr u32 kDecimal = 10, kHexadecimal = 16;
constexpr u32 kAllDigits = 0;  // as many digits as a double holds
constexpr u32 kValueDigits = 6;
// The text is handed to the file in blocks of about this size.
constexpr size_t kFlushSize = 32768;
constexpr size_t kNumberTextSize = 80;
constexpr u64 kStatisticLines = kRowStatisticCount;
constexpr char kTemporaryPrefix[] = ".~ZQcsv";
constexpr char kLineEnd[] = "\r\n";

// The node, the exported node S and the table's dimensions.
struct Table {
  cZqData* node;
  cZqData* s;
  u32 options;
  u64 points = 0;  // P, the point count of S (and of every block)
  u64 rows = 0;    // R, the rows written of every node
  u64 blocks = 0;  // B, the nodes side by side
  bool Has(u32 option) const { return (options & option) != 0; }
  // The first row of the exported rows 0 to R - 1.
  u64 FirstRow() const { return Has(CSV_NO_X) ? 1 : 0; }
  // Whether block b (0 for S) writes its x value in a data line.
  bool WritesX(u64 b) const { return !Has(CSV_NO_X) && !(Has(CSV_SHARED_X) && b > 0); }
};

cZqData* ExportedNode(cZqData* node, u32 options) {
  cZqData* s = node;
  if (options & CSV_BLOCKS) s = s->FirstChild();
  if (options & CSV_LINKED) s = node->LinkedResult();
  return s;
}

// P, R and B. Every block is read with S's point count, so a block of another length is
// refused rather than read beyond its end.
StatusCode Measure(Table* t) {
  t->points = t->s->Points();
  t->rows = t->s->Rows();
  t->blocks = 1;
  if (t->Has(CSV_BLOCKS)) {
    t->blocks = t->s->SiblingCount();
    for (const cZqData* b = t->s->NextSibling(); b; b = b->NextSibling())
      if (b->Rows() < t->rows) t->rows = b->Rows();
  }
  if (t->Has(CSV_FIRST_CHANNEL) && t->rows > 2) t->rows = 2;
  if (t->points == 0 || t->rows == 0 || t->blocks == 0) return ZQ_MISSING_INPUT;
  if (t->Has(CSV_BLOCKS))
    for (const cZqData* b = t->s->NextSibling(); b; b = b->NextSibling())
      if (b->Points() != t->points) return ZQ_ILLEGAL_DATA_SIZE;
  return ZQ_OK;
}

// Takes each full block of the table's text: a file, or a text in memory.
using CsvSink = std::function<StatusCode(const std::string& block)>;

// The table's text, handed to the sink whenever a block of it is full.
class CsvText {
 public:
  explicit CsvText(const CsvSink& sink) : sink_(sink) {
    text_.reserve(kFlushSize + kFlushSize / 2);
  }

  void Put(const char* s) { text_ += s; }
  void Comma() { text_ += ','; }
  void EndLine() { text_ += kLineEnd; }
  void Real(real x, u32 digits) {
    char buf[kNumberTextSize];
    RealToBufferA(x, buf, digits, kDecimal);
    text_ += buf;
  }
  void Count(u64 n) {
    char buf[kNumberTextSize];
    QwordToBufferA(n, buf, kDecimal);
    text_ += buf;
  }
  void Hex(u32 word) {
    char buf[kNumberTextSize];
    DwordToBufferA(word, buf, kHexadecimal);
    text_ += buf;
  }
  StatusCode FlushWhenFull() { return text_.size() >= kFlushSize ? Flush() : ZQ_OK; }
  StatusCode Flush() {
    if (text_.empty()) return ZQ_OK;
    const StatusCode status = sink_(text_);
    text_.clear();
    return status;
  }

 private:
  const CsvSink& sink_;
  std::string text_;
};

// "Block", the shared x column's empty cell, then each block number over its group of columns.
void PutBlockLine(const Table& t, CsvText* out) {
  out->Put("Block");
  out->Comma();
  if (t.Has(CSV_SHARED_X) && !t.Has(CSV_NO_X)) out->Comma();
  const u64 group = t.Has(CSV_NO_X) || t.Has(CSV_SHARED_X) ? t.rows - 1 : t.rows;
  for (u64 b = 1; b <= t.blocks; ++b) {
    out->Count(b);
    if (b < t.blocks)
      for (u64 c = 0; c < group; ++c) out->Comma();
  }
  out->EndLine();
}

// "Results" and the selected result values of the given node, one per line, then an empty line.
void PutResults(const Table& t, CsvText* out) {
  out->Put("Results");
  for (u64 k = 0; k < kResultCount; ++k) {
    const bool selected = k == 1 || (k == 0 ? !t.Has(CSV_NO_X) : !t.Has(CSV_FIRST_CHANNEL));
    if (!selected) continue;
    out->Comma();
    out->Real(t.node->Results()[k], kAllDigits);
    out->EndLine();
  }
  out->EndLine();
}

// A line of one cell per exported row after its first cell.
template <class Cell>
void PutRowLine(const Table& t, const char* first, CsvText* out, Cell cell) {
  out->Put(first);
  for (u64 r = t.FirstRow(); r < t.rows; ++r) {
    out->Comma();
    cell(r);
  }
  out->EndLine();
}

StatusCode PutStatistics(const Table& t, CsvText* out) {
  for (u64 q = 0; q < kStatisticLines; ++q) {
    char first[8] = "Qval0";
    first[4] = static_cast<char>('0' + q);
    PutRowLine(t, first, out,
               [&t, q, out](u64 r) { out->Real(t.s->GetRowStatistic(r, q), kValueDigits); });
    if (const StatusCode status = out->FlushWhenFull()) return status;
  }
  return ZQ_OK;
}

StatusCode PutDataLines(const Table& t, CsvText* out) {
  for (u64 i = 0; i < t.points; ++i) {
    if (t.Has(CSV_POINT_FLAGS)) {
      out->Hex(t.s->FlagsOfPoint(i));
      out->Comma();
    }
    u64 b = 0;
    for (const cZqData* node = t.s; b < t.blocks; node = node->NextSibling(), ++b) {
      const real* values = node->Matrix();
      if (t.WritesX(b)) {
        out->Real(values[i], kValueDigits);
        out->Comma();
      }
      for (u64 r = 1; r < t.rows; ++r) {
        out->Real(values[r * t.points + i], kValueDigits);
        if (r + 1 < t.rows || b + 1 < t.blocks) out->Comma();
      }
      if (const StatusCode status = out->FlushWhenFull()) return status;
    }
    out->EndLine();
  }
  return ZQ_OK;
}

StatusCode WriteTable(const Table& t, const CsvSink& sink) {
  CsvText out(sink);
  if (t.Has(CSV_BLOCKS)) PutBlockLine(t, &out);
  if (t.Has(CSV_RESULTS)) PutResults(t, &out);
  if (t.Has(CSV_CHANNELS)) PutRowLine(t, "Chn", &out, [&out](u64 r) { out.Count(r); });
  if (t.Has(CSV_ROW_FLAGS))
    PutRowLine(t, "Flags", &out, [&t, &out](u64 r) { out.Hex(t.s->KindOfRow(r)); });
  if (t.Has(CSV_STATISTICS))
    if (const StatusCode status = PutStatistics(t, &out)) return status;
  if (const StatusCode status = PutDataLines(t, &out)) return status;
  return out.Flush();
}

// The save dialog starts in the source folder of S or its nearest ancestor with parameters.
const wchar* DialogFolder(const cZqData* s) {
  const cZqData* owner = s->FindParameterOwner();
  return owner ? owner->Info().source_folder.Get() : nullptr;
}

}  // namespace

StatusCode ExportResultsToCsv(cZqData* node, u32 options, const wchar* path) {
  if (!node) return ZQ_MISSING_DATA_OBJECT;
  try {
    Table t{node, ExportedNode(node, options), options};
    if (!t.s) return ZQ_MISSING_DATA_OBJECT;
    const NewFileDialog dialog = {u"Select a new CSV file", DialogFolder(t.s), u"csv",
                                  u"Comma-Separated Values (*.csv)|*.csv|All files (*.*)|*.*|",
                                  ZQ_UNDEFINED_FILE};
    cZqFile target;
    if (const StatusCode status = NameNewFile(&target, path, dialog)) return status;
    NodeInfo* info = node->EditInfo();
    if (!info) return ZQ_NO_MEMORY;
    if (const StatusCode status = info->export_path.Set(target.Path())) return status;
    if (const StatusCode status = Measure(&t)) return status;
    return WriteNewFile(target.PlatformName(), kTemporaryPrefix, [&t](cZqFile* file) {
      return WriteTable(t, [file](const std::string& block) -> StatusCode {
        if (file->WriteBlock(block.data(), block.size())) return ZQ_OK;
        return file->LastError() ? file->LastError() : ZQ_FILE_SYSTEM_ERROR;
      });
    });
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

StatusCode ResultsCsvText(cZqData* node, u32 options, std::string* text) {
  if (!node) return ZQ_MISSING_DATA_OBJECT;
  try {
    Table t{node, ExportedNode(node, options), options};
    if (!t.s) return ZQ_MISSING_DATA_OBJECT;
    if (const StatusCode status = Measure(&t)) return status;
    std::string out;
    const StatusCode status = WriteTable(t, [&out](const std::string& block) {
      out += block;
      return ZQ_OK;
    });
    if (status == ZQ_OK) text->swap(out);
    return status;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

StatusCode ExportZoneResults(cZqData* node, u64 format, u32 options, const wchar* path) {
  const SourceType* type = FindSourceType(format);
  if (!type) return ZQ_UNKNOWN_DATA_SOURCE;
  switch (type->results) {
    case ResultsRoute::kCsv:
      return ExportResultsToCsv(node, options, path);
    case ResultsRoute::kNotBuilt:
      return ZQ_NOT_IMPLEMENTED;
    case ResultsRoute::kHost:
      break;
  }
  return ZQ_UNKNOWN_DATA_SOURCE;
}

}  // namespace quor
