// The state and helpers the Stelar and Spin Track readers share.
#include "data/reader_state.h"

#include <cstdlib>
#include <cstring>

#include "data/source_types.h"
#include "quor/host_services.h"
#include "quor/number_text.h"
#include "quor/os.h"
#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/text/string_groom.h"

namespace quor {

namespace {

// Takes a new wide text made by the file into an owned text and releases it; a missing text
// is a lack of memory when it is required.
StatusCode TakeWide(wchar* text, OwnedTextW* into, bool required) {
  if (!text && required) return ZQ_NO_MEMORY;
  const StatusCode status = into->Set(text);
  // The status is kept across the release, so the new text is freed whether or not the copy
  // succeeded. Only the local pointer can be cleared here, which is enough because callers pass
  // the fresh text straight in.
  MemKill(reinterpret_cast<void**>(&text));
  return status;
}

}  // namespace

StatusCode ChooseFileToRead(cZqFile* file, const wchar* path, const FileChoice& choice) {
  // Only a null path brings up the dialog; an empty one still goes to SetName.
  if (path) return file->SetName(path, nullptr, nullptr) ? ZQ_OK : ZQ_ILLEGAL_FILE_NAME;
  u32 flags = 0;
  if (file->SetNameByDialog(choice.title, nullptr, choice.default_extension, choice.filter,
                            ZQ_DIALOG_MUST_EXIST, 0, &flags))
    return ZQ_OK;
  // The dialog fails alike for a cancel and for lack of memory; the file's last error tells them
  // apart.
  return file->LastError() == ZQ_NO_MEMORY ? ZQ_NO_MEMORY : ZQ_UNDEFINED_FILE;
}

StatusCode StampSource(cZqData* node, u64 type, const cZqFile& file) {
  node->source_type = type;
  node->source_type_name = DataSourceTypeName(type);
  // The first failure stops the chain and leaves the node partly marked, so NewZoneNode deletes
  // it. A missing folder is not taken as a lack of memory.
  StatusCode status = TakeWide(file.NewFileName(), &node->file_name, true);
  if (!status) status = TakeWide(file.NewFolder(), &node->source_folder, false);
  if (!status) status = node->source_path.Set(file.Path());
  return status;
}

cZqReaderState::~cZqReaderState() { Reset(); }

// The notes and the folder stay, so LoadStelarData can still show the notes after resetting a
// failed load.
void cZqReaderState::Reset() {
  state &= ~kLoaded;
  file.Close();
  DeleteAll();
}

StatusCode cZqReaderState::ChooseFile(const wchar* path, const FileChoice& choice) {
  StatusCode status = ChooseFileToRead(&file, path, choice);
  if (status != ZQ_OK) return status;
  status = TakeWide(file.NewFolder(), &folder, false);
  // Runs even when keeping the folder failed; that status is still returned.
  Reset();
  return status;
}

// The caller owns the node until it is appended to a parent.
cZqData* cZqReaderState::NewZoneNode(u64 source_type, u64 zone_number) {
  auto* node = new (std::nothrow) cZqData(0);
  if (!node) return nullptr;
  node->zone_number = zone_number;
  if (StampSource(node, source_type, file) != ZQ_OK) {
    delete node;
    return nullptr;
  }
  return node;
}

void cZqReaderState::NoteDroppedZone(u64 zone, const char* reason) {
  notes_.push_back("Zone " + std::to_string(zone) + " was not loaded: " + reason);
}

void cZqReaderState::ShowNotes(const char* caption) const {
  if (notes_.empty()) return;
  std::string text;
  for (const std::string& note : notes_) text += note + "\n";
  // Drops the line feed after the last note; the early return guarantees there is one.
  text.pop_back();
  OsMessageA(ZQ_MESSAGE_WARNING, text.c_str(), caption);
}

std::string CleanedText(std::string part) {
  Groom(part.data(), 0);
  // Grooming works on the buffer and leaves the string's size as it was, so the size is cut to the
  // terminator.
  part.resize(std::strlen(part.c_str()));
  return part;
}

// "DW = us = 10" gives name DW, unit us, value 10; in "A=B=C=D" the value is "C=D". An "=" wins
// even when the alternative stands earlier: "A:B=C" has the name "A:B". A split at the alternative
// never yields a unit.
void SplitHeaderLine(const char* line, char alternative, HeaderLine* item) {
  const std::string text = line ? line : "";
  size_t separator = text.find('=');
  if (separator == std::string::npos && alternative) separator = text.find(alternative);
  if (separator == std::string::npos) {
    item->name = CleanedText(text);
    item->unit.clear();
    item->value.clear();
    return;
  }
  item->name = CleanedText(text.substr(0, separator));
  const std::string rest = text.substr(separator + 1);
  const size_t second = rest.find('=');
  if (second == std::string::npos) {
    item->unit.clear();
    item->value = CleanedText(rest);
  } else {
    item->unit = CleanedText(rest.substr(0, second));
    item->value = CleanedText(rest.substr(second + 1));
  }
}

LineReader::~LineReader() { std::free(line_); }

LineReader::Result LineReader::Next() {
  // Taken before the read, so that StepBack can return to this line.
  start_ = file_->Tell();
  const i64 got = file_->ReadLineA(&line_);
  if (got > 0) return kLine;
  if (got == 0) return kEnd;
  return got == -2 ? kNoMemory : kReadFailure;
}

LineReader::Result LineReader::NextNonEmpty() {
  for (;;) {
    const Result result = Next();
    if (result != kLine || !IsEmpty()) return result;
  }
}

bool LineReader::IsEmpty() const { return Text()[FirstNonWhite(Text())] == 0; }

StatusCode LineStatus(LineReader::Result result) {
  switch (result) {
    case LineReader::kLine:
      return ZQ_OK;
    case LineReader::kEnd:
      return ZQ_UNEXPECTED_FILE_END;
    case LineReader::kNoMemory:
      return ZQ_NO_MEMORY;
    default:
      return ZQ_FILE_SYSTEM_ERROR;
  }
}

StatusCode PassOverFirstLine(cZqFile* file) {
  // The reader frees only its line buffer; the file stays open, positioned after the line passed
  // over.
  LineReader reader(file);
  return LineStatus(reader.NextNonEmpty());
}

u64 FirstNonWhite(const char* line) {
  u64 i = 0;
  while (line[i] && static_cast<u8>(line[i]) <= 32) ++i;
  return i;
}

StatusCode AttachDefaultScript(cZqData* root) {
  return root->evaluation_script.Set(kDefaultEvaluationScript);
}

}  // namespace quor
