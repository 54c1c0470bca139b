// The state and helpers the readers of data files share.
#include "data/loading/reader_state.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "data/formats/registry.h"
#include "quor/arrays_grids.h"
#include "quor/dialogs.h"
#include "quor/host_services.h"
#include "quor/number_text.h"
#include "quor/os.h"
#include "quor/status.h"
#include "quor/strings.h"
#include "runtime/core/memory.h"
#include "runtime/platform/os_error.h"
#include "runtime/text/string_groom.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// Takes a new wide text made by the file into an owned text and releases it; a missing text
// is a lack of memory when it is required.
StatusCode TakeWide(wchar* text, OwnedTextW* into, bool required) {
  // Consumes text: the caller must not use or free it after the call. Only a required text that is
  // null ends early; a null one that is optional still goes on to Set.
  if (!text && required) return ZQ_NO_MEMORY;
  const StatusCode status = into->Set(text);
  // Released whether or not Set succeeded, so a failure does not leak the text.
  MemKill(reinterpret_cast<void**>(&text));
  return status;
}

// n with its digits in groups of three: 399990 reads "399,990".
std::string GroupedCount(u64 n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an inserted comma never shifts the places still to come: 1234567
  // becomes "1234,567" with at = 7, then "1,234,567" with at = 4, and at = 1 ends the loop.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

StatusCode ChooseFileToRead(cZqFile* file, const wchar* path, const ZqFileDialogTexts& choice) {
  if (path) {
    if (!file->SetName(path, nullptr, nullptr)) return ZQ_ILLEGAL_FILE_NAME;
    return CheckReadableKind(*file);
  }
  u32 flags = 0;
  if (file->SetNameByDialog(choice.title, nullptr, choice.defaultExtension, choice.filter,
                            ZQ_DIALOG_MUST_EXIST, 0, &flags))
    return CheckReadableKind(*file);
  return file->LastError() == ZQ_NO_MEMORY ? ZQ_NO_MEMORY : ZQ_UNDEFINED_FILE;
}

StatusCode ChooseFilesToRead(const wchar* path, const ZqFileDialogTexts& choice,
                             std::vector<std::u16string>* paths, bool* from_dialog) {
  paths->clear();
  *from_dialog = path == nullptr;
  // A given path is passed on as it is; neither its name nor the kind of file is checked here.
  if (path) {
    paths->emplace_back(path);
    return ZQ_OK;
  }
  // A null from the dialog can mean a cancel or a lack of memory, and only the error slot tells
  // them apart. It is cleared first so that an older ZQ_NO_MEMORY is not taken for this call's.
  ClearErrorSlot();
  u32 flags = 0;
  wchar* chosen =
      NewOsFileSelectDialog(choice.title, nullptr, choice.defaultExtension, choice.filter,
                            ZQ_DIALOG_MUST_EXIST | ZQ_DIALOG_MULTIPLE, 0, &flags);
  if (!chosen) return ErrorSlot() == ZQ_NO_MEMORY ? ZQ_NO_MEMORY : ZQ_UNDEFINED_FILE;
  StatusCode status = ZQ_OK;
  try {
    if (flags & ZQ_DIALOG_SEVERAL_CHOSEN) {
      // The folder, then the names, each ended by a zero; an empty text ends the block.
      std::u16string folder = chosen;
      if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
      // Starts behind the folder's terminator. A block of "/data", "a.dat", "b.dat" and an empty
      // text gives "/data/a.dat" and "/data/b.dat".
      for (const wchar* name = chosen + StringLen(chosen) + 1; *name; name += StringLen(name) + 1)
        paths->push_back(folder + name);
    } else {
      paths->emplace_back(chosen);
    }
    // Reached with no paths only when the several-files flag is set but no name follows the
    // folder; that counts as nothing chosen.
    if (paths->empty()) status = ZQ_UNDEFINED_FILE;
  } catch (const std::bad_alloc&) {
    // Caught here so that chosen is still released below. paths may already hold some of the
    // files, so the caller must go by the status.
    status = ZQ_NO_MEMORY;
  }
  MemKill(reinterpret_cast<void**>(&chosen));
  return status;
}

StatusCode StampSource(cZqData* node, u64 type, const cZqFile& file) {
  // The type and its name are set before the texts are made, so they stay on the node even when
  // the call fails.
  node->source_type = type;
  node->source_type_name = DataSourceTypeName(type);
  SourceTexts texts;
  StatusCode status = texts.MakeFrom(file);
  if (!status) status = texts.ShareWith(node);
  return status;
}

StatusCode SourceTexts::MakeFrom(const cZqFile& file) {
  // Built in a local first and swapped in only when all three succeeded; the earlier texts then go
  // away with made.
  SourceTexts made;
  StatusCode status = TakeWide(file.NewFileName(), &made.file_name, true);
  if (!status) status = TakeWide(file.NewFolder(), &made.folder, false);
  if (!status) status = made.path.Set(file.Path());
  if (status) return status;
  file_name.Swap(made.file_name);
  folder.Swap(made.folder);
  path.Swap(made.path);
  return ZQ_OK;
}

StatusCode SourceTexts::ShareWith(cZqData* node) const {
  // Asked for before any text is copied, which is why a failure leaves the node's texts unchanged.
  NodeInfo* info = node->EditInfo();
  if (!info) return ZQ_NO_MEMORY;
  info->file_name.CopyFrom(file_name);
  info->source_folder.CopyFrom(folder);
  info->source_path.CopyFrom(path);
  return ZQ_OK;
}

void SourceTexts::Clear() {
  file_name.Clear();
  folder.Clear();
  path.Clear();
}

cZqData* NewSignalBlock(const cZqData& zone, u32 flag, u64 points, real x_start, real x_end,
                        StatusCode* status) {
  auto* block = new (std::nothrow) cZqData(0);
  if (!block) {
    *status = ZQ_NO_MEMORY;
    return nullptr;
  }
  block->source_type = zone.source_type;
  block->source_type_name = zone.source_type_name;
  block->SetFlags(flag, false);
  *status = block->SetData(points, 3, GRID_LINEAR, x_start, x_end);
  // On failure the return below relies on KillObject having set block to null.
  if (*status != ZQ_OK) KillObject(&block);
  return block;
}

bool HoldsFiniteValues(const cZqData& node) {
  const real* values = node.Matrix();
  // The matrix is checked as one run of rows times points values; a node without any counts as
  // finite.
  const u64 count = node.Rows() * node.Points();
  for (u64 i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

std::string ItemValueText(std::string text) {
  for (char& c : text) {
    // Each character is replaced singly, so the length stays the same and a CR LF pair becomes two
    // blanks.
    if (c == '\r' || c == '\n') c = ' ';
    if (c == '=') c = ':';
  }
  return text;
}

cZqReaderState::~cZqReaderState() { Reset(); }

// Leaves folder, the name held by file and the notes alone: ChooseFile sets the first two before
// it calls this. The shared texts and last_zone_ must go, or the next load would stamp its nodes
// with the old file's texts and compare them with a zone of the earlier load. A LineReader that
// still has a line open in text must not outlive this call, since it writes the saved character
// back.
void cZqReaderState::Reset() {
  state &= ~kLoaded;
  file.Close();
  DeleteAll();
  text.Clear();
  zone_texts_.Clear();
  last_zone_ = nullptr;
}

StatusCode cZqReaderState::ChooseFile(const wchar* path, const ZqFileDialogTexts& choice) {
  StatusCode status = ChooseFileToRead(&file, path, choice);
  if (status != ZQ_OK) return status;
  status = TakeWide(file.NewFolder(), &folder, false);
  Reset();
  return status;
}

cZqData* cZqReaderState::NewZoneNode(u64 source_type, u64 zone_number) {
  // file_name alone shows whether all three texts exist, because MakeFrom swaps them in together.
  if (!zone_texts_.file_name.IsSet() && zone_texts_.MakeFrom(file) != ZQ_OK) return nullptr;
  auto* node = new (std::nothrow) cZqData(0);
  if (!node) return nullptr;
  node->zone_number = zone_number;
  node->source_type = source_type;
  node->source_type_name = DataSourceTypeName(source_type);
  if (zone_texts_.ShareWith(node) != ZQ_OK) {
    delete node;
    return nullptr;
  }
  return node;
}

void cZqReaderState::AppendZoneNode(cZqData* root, cZqData* node) {
  // Only neighbours are compared: with descriptions A, A, B, A the second shares with the first,
  // but the fourth keeps its own. The node appended last must therefore stay alive until the next
  // append or Reset.
  if (last_zone_) node->ShareInfoIfEqual(*last_zone_);
  root->AppendChild(node);
  last_zone_ = node;
}

void cZqReaderState::NoteDroppedZone(u64 zone, const char* reason) {
  zones_.Add("Zone " + std::to_string(zone) + " was not loaded: " + reason);
}

void cZqReaderState::NoteDroppedFile(const std::string& name, const char* reason) {
  files_.Add("File " + name + " was not loaded: " + reason);
}

void cZqReaderState::LeftOut::Add(std::string line) {
  // more_ starts to count only once named_ is full, so Any() need not look at it. Twelve zones
  // left out give ten lines and "... and 2 more zones".
  if (named_.size() < kNamedLeftOut)
    named_.push_back(std::move(line));
  else
    ++more_;
}

void cZqReaderState::LeftOut::AppendTo(std::string* text) const {
  for (const std::string& line : named_) *text += line + "\n";
  if (more_)
    *text += "... and " + GroupedCount(more_) + " more " + (more_ == 1 ? one_ : several_) + "\n";
}

void cZqReaderState::ShowNotes(const char* caption) const {
  if (!HasNotes()) return;
  std::string text;
  zones_.AppendTo(&text);
  files_.AppendTo(&text);
  for (const std::string& note : notes_) text += note + "\n";
  // Drops the last line feed; HasNotes() above guarantees that there is one.
  text.pop_back();
  OsMessageA(ZQ_MESSAGE_WARNING, text.c_str(), caption);
}

namespace {

// part, cleaned, into *into, whose room is used again. A part that holds no control character
// and no two blanks in a row inside its white ends is what the clean-up leaves of it once they
// are cut off.
void CleanInto(std::string_view part, std::string* into) {
  size_t first = 0, end = part.size();
  while (first < end && IsWhite(part[first])) ++first;
  while (end > first && IsWhite(part[end - 1])) --end;
  bool plain = true;
  // The look at part[i + 1] stays inside the part: the character at end - 1 is not white, so a
  // blank always has another character after it.
  for (size_t i = first; i < end && plain; ++i)
    plain = !IsControl(part[i]) && !(part[i] == ' ' && part[i + 1] == ' ');
  into->assign(part.data() + first, end - first);
  if (plain) return;
  Groom(into->data(), 0);
  // Groom works in place on the terminated text, so the string's size has to be brought back to
  // the new terminator.
  into->resize(std::strlen(into->c_str()));
}

}  // namespace

std::string CleanedText(std::string part) {
  Groom(part.data(), 0);
  part.resize(std::strlen(part.c_str()));
  return part;
}

void SplitHeaderLine(const char* line, char alternative, HeaderLine* item) {
  const std::string_view text = line ? line : "";
  size_t separator = text.find('=');
  // Tried only when there is no "=" at all: with ':' as the alternative, "x:1=2" still splits into
  // "x:1" and "2".
  if (separator == std::string_view::npos && alternative) separator = text.find(alternative);
  if (separator == std::string_view::npos) {
    CleanInto(text, &item->name);
    // The caller may use one item for many lines, so what an earlier line left must not remain.
    item->unit.clear();
    item->value.clear();
    return;
  }
  CleanInto(text.substr(0, separator), &item->name);
  const std::string_view rest = text.substr(separator + 1);
  // A value can hold no "=" (a parameter list ends a value there), a unit can: with more than
  // two separators the unit runs to the last one, so the item reads back the same once it has
  // been written to a file again.
  const size_t last = rest.rfind('=');
  if (last == std::string_view::npos) {
    item->unit.clear();
    CleanInto(rest, &item->value);
  } else {
    // For "BR=a=b=3" the rest is "a=b=3", which gives the unit "a=b" and the value "3".
    CleanInto(rest.substr(0, last), &item->unit);
    CleanInto(rest.substr(last + 1), &item->value);
  }
}

StatusCode AttachDefaultScript(cZqData* root) {
  // The script is kept in the node's description, so a root that cannot get one is reported as a
  // lack of memory.
  NodeInfo* info = root->EditInfo();
  return info ? info->evaluation_script.Set(kDefaultEvaluationScript) : ZQ_NO_MEMORY;
}

}  // namespace quor
