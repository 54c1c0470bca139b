// Text data import: a plain table of numbers, one sample per line, read into a data tree. The
// source type decides how many columns are read, which nodes receive the table and which
// parameters describe it.
#include <cmath>
#include <cstring>
#include <new>

#include "data/formats/registry.h"
#include "data/loading/file_units.h"
#include "data/loading/line_reader.h"
#include "data/loading/reader_state.h"
#include "data/tree/data_node.h"
#include "data/tree/time_axis.h"
#include "quor/arrays.h"
#include "quor/arrays_search.h"
#include "quor/host_services.h"
#include "quor/number_read.h"
#include "quor/number_text.h"
#include "quor/reals.h"
#include "quor/status.h"
#include "quor/strings.h"
#include "runtime/core/memory.h"
#include "runtime/files/checked_file.h"
#include "runtime/numbers/number_text.h"
#include "runtime/numbers/number_text_digits.h"

namespace quor {
namespace {

constexpr u64 kInitialCapacity = 256;
constexpr u64 kMaxColumns = 3;
// Columns every data line must hold (x and the first value); a signal's third is optional.
constexpr u64 kRequiredColumns = 2;
constexpr char kComment[] = "//";

bool IsLeadingLine(const char* line) {
  return StringIsEmptyA(line) || StringStartsWithA(line, kComment, 1);
}

// Reads the number standing at *pos (after any blanks or control characters) and moves *pos
// past it; false when no number stands there.
bool ReadNumber(const char* line, u64* pos, real* value) {
  u32 flags = 0;
  u64 used = 0;
  *value = StringToRealA(line + *pos, &flags, &used, kDecimalRadix);
  if (flags & NUM_UNDEFINED) return false;
  *pos += used;
  return true;
}

// The numbers of one data line: x and the first value must stand there; a signal's third
// column may be missing and then reads as 0. A comma right after a number is stepped over, so
// it separates like blanks do. False when a required number is missing or a number read is not
// finite ("nan", "inf", or beyond the range of a real such as 1e999): no sample is made of it.
bool ReadDataLine(const char* line, u64 columns, real* values) {
  u64 pos = 0;
  for (u64 k = 0; k < columns; ++k) {
    if (k > 0 && line[pos] == ',') ++pos;
    if (!ReadNumber(line, &pos, &values[k])) {
      if (k < kRequiredColumns) return false;
      values[k] = 0.0;
    } else if (!std::isfinite(values[k])) {
      return false;
    }
  }
  return true;
}

// The columns of the table as read, growing by doubling.
class TextColumns {
 public:
  explicit TextColumns(u64 columns) : columns_(columns) {}
  ~TextColumns() {
    for (real*& column : data_) MemKill(reinterpret_cast<void**>(&column));
  }
  TextColumns(const TextColumns&) = delete;
  TextColumns& operator=(const TextColumns&) = delete;

  StatusCode Allocate() {
    u32 status = ZQ_OK;
    for (u64 k = 0; k < columns_ && !status; ++k) data_[k] = RArrNew0(&status, kInitialCapacity);
    if (!status) capacity_ = kInitialCapacity;
    return status;
  }
  // Reads the table from the line last read (its first data line) to the first empty line
  // or the end of the file. ZQ_WRONG_INPUT_FORMAT for a line without x or the first value, or
  // with a number that is not finite.
  StatusCode Read(LineReader* lines) {
    do {
      if (count_ == capacity_) {
        const StatusCode status = Grow();
        if (status) return status;
      }
      real values[kMaxColumns];
      if (!ReadDataLine(lines->Text(), columns_, values)) return ZQ_WRONG_INPUT_FORMAT;
      for (u64 k = 0; k < columns_; ++k) data_[k][count_] = values[k];
      ++count_;
    } while (lines->Next() && !lines->IsEmpty());
    return ZQ_OK;
  }

  u64 Count() const { return count_; }
  u64 Columns() const { return columns_; }
  const real* Column(u64 k) const { return data_[k]; }

 private:
  StatusCode Grow() {
    u64 capacity = 0;
    if (!CheckedMul(capacity_, 2, &capacity)) return ZQ_NO_MEMORY;
    for (u64 k = 0; k < columns_; ++k) {
      u32 status = ZQ_OK;
      real* grown = static_cast<real*>(ReallocItems(&status, data_[k], capacity, sizeof(real)));
      if (!grown) return status ? status : ZQ_NO_MEMORY;
      data_[k] = grown;
    }
    capacity_ = capacity;
    return ZQ_OK;
  }

  u64 columns_;
  u64 count_ = 0;
  u64 capacity_ = 0;
  real* data_[kMaxColumns] = {};
};

// Opens the file and reads its table; the root is not touched here. A failed read is
// reported, never taken for the end of the table.
StatusCode ReadTable(cZqFile* file, TextColumns* columns) {
  std::string text;
  StatusCode status = ReadWholeFile(file, &text);
  if (status) return status;
  LineReader lines(&text);
  bool found = false;
  while (!found && lines.Next()) found = !IsLeadingLine(lines.Text());
  if (!found) return ZQ_ILLEGAL_FORMAT;
  status = columns->Allocate();
  return status ? status : columns->Read(&lines);
}

// The node that holds the parameters and the node that receives the matrix.
struct ImportTargets {
  cZqData* parameters = nullptr;
  cZqData* data = nullptr;
};

// A new empty node appended to parent's children; null without memory.
cZqData* AppendNewChild(cZqData* parent) {
  auto* child = new (std::nothrow) cZqData(0);
  if (child && parent->AppendChild(child) != ZQ_OK) KillObject(&child);
  return child;
}

StatusCode MakeTargets(cZqData* root, TextTarget target, ImportTargets* targets) {
  targets->parameters = root;
  targets->data = root;
  switch (target) {
    case TextTarget::kBlockOfNewZone:
      targets->parameters = AppendNewChild(root);
      targets->data = targets->parameters ? AppendNewChild(targets->parameters) : nullptr;
      break;
    case TextTarget::kNewZone:
      targets->parameters = targets->data = AppendNewChild(root);
      break;
    case TextTarget::kLinkedResult:
      // Replaces (and deletes) a linked result node the root may hold.
      targets->data = new (std::nothrow) cZqData(0);
      if (targets->data) root->SetLinkedResult(targets->data);
      break;
    case TextTarget::kDataSet:
    case TextTarget::kNone:
      break;
  }
  return targets->parameters && targets->data ? ZQ_OK : ZQ_NO_MEMORY;
}

StatusCode FillMatrix(cZqData* node, const TextColumns& columns, real x_min, real x_max) {
  const u64 n = columns.Count();
  StatusCode status = node->SetData(n, columns.Columns(), 0, x_min, x_max);
  for (u64 r = 0; r < columns.Columns() && !status; ++r)
    status = node->SetRow(columns.Column(r), n, r);
  return status;
}

StatusCode AppendCount(cZqAsciPars* parameters, const char* name, u64 value) {
  char text[kQwordTextCap];
  QwordToBufferA(value, text, kDecimalRadix);
  return parameters->Append(name, text, nullptr);
}

// The dwell time of a signal table in microseconds, from its first two x values (in seconds);
// one sample has no spacing and a dwell time of 0. False when the x column falls or stands
// still at its start, or the step overflows in microseconds: no time axis is made of it.
bool SignalDwell(const TextColumns& columns, real* dwell) {
  const real* x = columns.Column(0);
  *dwell = columns.Count() > 1 ? (x[1] - x[0]) * kMicrosecondsPerSecond : 0.0;
  return columns.Count() < 2 || (*dwell > 0 && std::isfinite(*dwell));
}

StatusCode AppendReal(cZqAsciPars* parameters, const char* name, real value) {
  return parameters->Append(name, AllDigits(value).c_str(), nullptr);
}

// The parameters that describe the table on its parameter node, then the experiment name.
StatusCode DescribeTable(cZqData* node, const TextLayout& layout, const TextColumns& columns,
                         real x_min, real x_max) {
  cZqAsciPars* parameters = &node->parameters;
  const u64 n = columns.Count();
  const real* x = columns.Column(0);
  StatusCode status = ZQ_OK;
  if (layout.target == TextTarget::kBlockOfNewZone) {
    // The table's x is in seconds, a zone's DW in microseconds.
    real dwell;
    SignalDwell(columns, &dwell);
    status = AppendCount(parameters, "BS", n);
    if (!status) status = AppendFirstPointSeconds(parameters, AllDigits(x[0]));
    if (!status) status = AppendDwellTimeUs(parameters, AllDigits(dwell));
  } else if (layout.target == TextTarget::kNewZone) {
    status = AppendCount(parameters, "NBLK", n);
    if (!status) status = AppendReal(parameters, "BINI", x_min);
    if (!status) status = AppendReal(parameters, "BEND", x_max);
  }
  if (!status) status = parameters->Append("EXP", layout.experiment, nullptr);
  if (status) return status;
  NodeInfo* info = node->EditInfo();
  return info ? info->experiment_name.Set(layout.experiment) : ZQ_NO_MEMORY;
}

StatusCode BuildTree(cZqData* root, u64 type, const TextLayout& layout, const TextColumns& columns,
                     const cZqFile& file) {
  ImportTargets targets;
  StatusCode status = MakeTargets(root, layout.target, &targets);
  if (!status) status = StampSource(targets.parameters, type, file);
  if (status) return status;
  const real x_min = RArrMin(columns.Count(), columns.Column(0), nullptr);
  const real x_max = RArrMax(columns.Count(), columns.Column(0), nullptr);
  status = FillMatrix(targets.data, columns, x_min, x_max);
  if (!status) status = DescribeTable(targets.parameters, layout, columns, x_min, x_max);
  return status;
}

}  // namespace

StatusCode cZqData::ImportTextData(u64 type, const wchar* path) {
  const SourceType* source = FindSourceType(type);
  if (!source || source->text.columns == 0) return ZQ_UNKNOWN_DATA_SOURCE;
  const TextLayout& layout = source->text;
  cZqFile file;
  StatusCode status = ChooseFileToRead(&file, path, ReaderDialog(type));
  if (status) return status;
  TextColumns columns(layout.columns);
  status = ReadTable(&file, &columns);
  file.Close();
  if (status) return status;
  real dwell;
  if (layout.target == TextTarget::kBlockOfNewZone && !SignalDwell(columns, &dwell))
    return ZQ_WRONG_INPUT_FORMAT;
  // Only a table read completely replaces what the root held.
  Reset();
  return BuildTree(this, type, layout, columns, file);
}

}  // namespace quor
