// Text data import: a plain table of numbers, one sample per line, read into a data tree. The
// source type decides how many columns are read, which nodes receive the table and which
// parameters describe it.
#include <cstring>
#include <new>

#include "data/data_node.h"
#include "data/reader_state.h"
#include "data/source_types.h"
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

namespace quor {
namespace {

constexpr u32 kDecimal = 10;
constexpr u64 kInitialCapacity = 256;
constexpr u64 kMaxColumns = 3;
// Columns every data line must hold (x and the first value); a signal's third is optional.
constexpr u64 kRequiredColumns = 2;
constexpr char kComment[] = "//";

// The dialog that asks for the table without a path; it starts in the folder of the last file
// chosen.
constexpr FileChoice kChoice = {u"Select an existing text data file", nullptr,
                                u"Text files (.txt, .csv, .dat)|*.txt;*.csv;*.dat|All files|*.*|"};

// What one text source type reads and builds.
struct TextLayout {
  u64 type;
  u64 columns;  // also the rows of the matrix: x, the first value, the second value
  const char* experiment;
};

constexpr TextLayout kLayouts[] = {
    {DATA_SOURCE_TEXT, 3, "Signal"},
    {DATA_SOURCE_TEXT_RELAXATION, 2, "Relax Curve"},
    {DATA_SOURCE_TEXT_VF_PROFILE, 2, "VF Profile"},
    {DATA_SOURCE_TEXT_VT_PROFILE, 2, "VT Profile"},
};

const TextLayout* LayoutOf(u64 type) {
  for (const TextLayout& layout : kLayouts)
    if (layout.type == type) return &layout;
  return nullptr;
}

// Reads a file line by line; the last line read is released with the reader. The file's lines
// end at a line feed; a lone CR inside one also ends a line here, so that a table saved with
// CR line ends is read line by line instead of as one line whose first row alone is imported.
class TableLineReader {
 public:
  explicit TableLineReader(cZqFile* file) : file_(file) {}
  ~TableLineReader() { MemKill(reinterpret_cast<void**>(&text_)); }
  TableLineReader(const TableLineReader&) = delete;
  TableLineReader& operator=(const TableLineReader&) = delete;

  // The next line into Text(); false at the end of the file and on a failed read, whose
  // status Status() then tells.
  bool Next() {
    if (rest_ && *rest_) {
      line_ = rest_;
      CutAtCarriageReturn();
      return true;
    }
    const i64 got = file_->ReadLineA(&text_);
    if (got < 0 && !status_)
      status_ = file_->LastError() ? file_->LastError() : ZQ_FILE_SYSTEM_ERROR;
    if (got <= 0) return false;
    line_ = text_;
    CutAtCarriageReturn();
    return true;
  }
  const char* Text() const { return line_; }
  StatusCode Status() const { return status_; }

 private:
  // Ends the current line at its first CR; what follows is the next line (none when the CR
  // closes the file's line).
  void CutAtCarriageReturn() {
    char* cr = std::strchr(line_, '\r');
    rest_ = nullptr;
    if (!cr) return;
    *cr = '\0';
    rest_ = cr + 1;
  }

  cZqFile* file_;
  char* text_ = nullptr;
  char* line_ = nullptr;
  char* rest_ = nullptr;
  StatusCode status_ = ZQ_OK;
};

bool IsLeadingLine(const char* line) {
  return StringIsEmptyA(line) || StringStartsWithA(line, kComment, 1);
}

// Reads the number standing at *pos (after any blanks or control characters) and moves *pos
// past it; false when no number stands there.
bool ReadNumber(const char* line, u64* pos, real* value) {
  u32 flags = 0;
  u64 used = 0;
  *value = StringToRealA(line + *pos, &flags, &used, kDecimal);
  if (flags & NUM_UNDEFINED) return false;
  *pos += used;
  return true;
}

// The numbers of one data line: x and the first value must stand there; a third column that
// is missing or not finite reads as 0. A comma right after a number is stepped over, so it
// separates like blanks do. False when a required number is missing.
bool ReadDataLine(const char* line, u64 columns, real* values) {
  u64 pos = 0;
  for (u64 k = 0; k < columns; ++k) {
    if (k > 0 && line[pos] == ',') ++pos;
    const bool found = ReadNumber(line, &pos, &values[k]);
    if (k < kRequiredColumns) {
      if (!found) return false;
    } else if (!found || rIsNAN(values[k])) {
      values[k] = 0.0;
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
  // or the end of the file. 28 for a line without x or the first value; a failed read gives
  // its status.
  StatusCode Read(TableLineReader* line) {
    do {
      if (count_ == capacity_) {
        const StatusCode status = Grow();
        if (status) return status;
      }
      real values[kMaxColumns];
      if (!ReadDataLine(line->Text(), columns_, values)) return ZQ_WRONG_INPUT_FORMAT;
      for (u64 k = 0; k < columns_; ++k) data_[k][count_] = values[k];
      ++count_;
    } while (line->Next() && !StringIsEmptyA(line->Text()));
    return line->Status();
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
  if (!file->OpenExisting(0, 0)) return ZQ_MISSING_FILE;
  TableLineReader line(file);
  bool found = false;
  while (!found && line.Next()) found = !IsLeadingLine(line.Text());
  if (!found) return line.Status() ? line.Status() : ZQ_ILLEGAL_FORMAT;
  const StatusCode status = columns->Allocate();
  return status ? status : columns->Read(&line);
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

StatusCode MakeTargets(cZqData* root, u64 type, ImportTargets* targets) {
  targets->parameters = root;
  targets->data = root;
  switch (type) {
    case DATA_SOURCE_TEXT:
      targets->parameters = AppendNewChild(root);
      targets->data = targets->parameters ? AppendNewChild(targets->parameters) : nullptr;
      break;
    case DATA_SOURCE_TEXT_RELAXATION:
      targets->parameters = targets->data = AppendNewChild(root);
      break;
    case DATA_SOURCE_TEXT_VT_PROFILE:
      // Replaces (and deletes) a linked result node the root may hold.
      targets->data = new (std::nothrow) cZqData(0);
      if (targets->data) root->SetLinkedResult(targets->data);
      break;
    default:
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
  QwordToBufferA(value, text, kDecimal);
  return parameters->Append(name, text, nullptr);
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
  if (layout.type == DATA_SOURCE_TEXT) {
    // One sample has no spacing: its dwell time is 0.
    const real dwell = n > 1 ? x[1] - x[0] : 0.0;
    status = AppendCount(parameters, "BS", n);
    if (!status) status = AppendReal(parameters, "XOFF", x[0]);
    if (!status) status = AppendReal(parameters, "DW", dwell);
  } else if (layout.type == DATA_SOURCE_TEXT_RELAXATION) {
    status = AppendCount(parameters, "NBLK", n);
    if (!status) status = AppendReal(parameters, "BINI", x_min);
    if (!status) status = AppendReal(parameters, "BEND", x_max);
  }
  if (!status) status = parameters->Append("EXP", layout.experiment, nullptr);
  if (!status) status = node->experiment_name.Set(layout.experiment);
  return status;
}

StatusCode BuildTree(cZqData* root, const TextLayout& layout, const TextColumns& columns,
                     const cZqFile& file) {
  ImportTargets targets;
  StatusCode status = MakeTargets(root, layout.type, &targets);
  if (!status) status = StampSource(targets.parameters, layout.type, file);
  if (status) return status;
  const real x_min = RArrMin(columns.Count(), columns.Column(0), nullptr);
  const real x_max = RArrMax(columns.Count(), columns.Column(0), nullptr);
  status = FillMatrix(targets.data, columns, x_min, x_max);
  if (!status) status = DescribeTable(targets.parameters, layout, columns, x_min, x_max);
  return status;
}

}  // namespace

StatusCode cZqData::ImportTextData(u64 type, const wchar* path) {
  const TextLayout* layout = LayoutOf(type);
  if (!layout) return ZQ_UNKNOWN_DATA_SOURCE;
  cZqFile file;
  StatusCode status = ChooseFileToRead(&file, path, kChoice);
  if (status) return status;
  TextColumns columns(layout->columns);
  status = ReadTable(&file, &columns);
  file.Close();
  if (status) return status;
  // Only a table read completely replaces what the root held.
  Reset();
  return BuildTree(this, *layout, columns, file);
}

}  // namespace quor
