// The whole-file read and the line reader the data file readers share.
#include "data/loading/line_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "quor/status.h"
#include "runtime/files/checked_file.h"
#include "runtime/text/char_classes.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// What is read past the size a file had when its read began, a piece at a time.
constexpr u64 kReadPiece = 4096;

// Every line end is a byte up to 26, so most bytes are passed with one comparison.
bool EndsLine(char c) {
  const u8 b = static_cast<u8>(c);
  return b <= static_cast<u8>(kEndOfTextMark) &&
         (b == '\n' || b == '\r' || b == static_cast<u8>(kEndOfTextMark) || b == 0);
}

}  // namespace

StatusCode CheckReadableKind(const cZqFile& file) {
  struct stat info;
  if (stat(file.PlatformName().c_str(), &info) != 0) return ZQ_OK;
  return S_ISREG(info.st_mode) ? ZQ_OK : ZQ_ILLEGAL_FILE;
}

StatusCode ReadRestOfFile(cZqFile* file, std::string* text) {
  StatusCode status = ZQ_OK;
  try {
    // The size the file has now is read in one piece; a file that grows meanwhile is read on in
    // small pieces until its end, without making room it does not need.
    u64 expected = 0;
    if (file->UpdateSize() && file->Size() > file->Position())
      expected = static_cast<u64>(file->Size() - file->Position());
    for (;;) {
      char piece[kReadPiece];
      const u64 at = text->size();
      if (expected) text->resize(at + expected);
      char* into = expected ? text->data() + at : piece;
      const i64 got = file->Read(into, static_cast<i64>(expected ? expected : sizeof piece));
      if (expected)
        text->resize(at + static_cast<u64>(std::max<i64>(got, 0)));
      else if (got > 0)
        text->append(piece, static_cast<size_t>(got));
      expected = 0;
      if (got > 0) continue;
      if (got < 0) status = file->LastError() ? file->LastError() : ZQ_FILE_SYSTEM_ERROR;
      break;
    }
  } catch (const std::bad_alloc&) {
    status = ZQ_NO_MEMORY;
  }
  file->Close();
  return status;
}

StatusCode ReadWholeFile(cZqFile* file, std::string* bytes) {
  const StatusCode status = CheckReadableKind(*file);
  if (status != ZQ_OK) return status;
  if (!file->OpenExisting(0, 0)) return ZQ_MISSING_FILE;
  return ReadRestOfFile(file, bytes);
}

StatusCode ReadWholeFile(const wchar* path, std::string* text) {
  cZqFile file;
  if (!file.SetName(path, nullptr, nullptr)) return ZQ_ILLEGAL_FILE_NAME;
  return ReadWholeFile(&file, text);
}

void LineReader::Restore() {
  if (restore_) text_[end_] = saved_;
  restore_ = false;
}

u64 LineReader::LineEnd(u64 from) const {
  u64 end = from;
  while (end < length_ && !EndsLine(text_[end])) ++end;
  return end;
}

bool LineReader::Next() {
  Restore();
  if (next_ >= length_) {
    read_ = false;
    start_ = next_ = length_;
    line_length_ = 0;
    return false;
  }
  start_ = next_;
  const u64 end = LineEnd(start_);
  line_length_ = end - start_;
  next_ = end < length_ ? end + 1 : end;
  if (end < length_ && text_[end] == '\r' && next_ < length_ && text_[next_] == '\n') ++next_;
  if (end < length_) {
    end_ = end;
    saved_ = text_[end];
    text_[end] = '\0';
    restore_ = true;
  }
  read_ = true;
  return true;
}

bool LineReader::NextNonEmpty() {
  while (Next())
    if (!IsEmpty()) return true;
  return false;
}

bool LineReader::IsEmpty() const { return FirstNonWhite(Text()) == Length(); }

void LineReader::StepBack() {
  Restore();
  if (read_) next_ = start_;
  read_ = false;
  line_length_ = 0;
}

u64 FirstNonWhite(const char* line) {
  u64 i = 0;
  while (IsWhite(line[i])) ++i;
  return i;
}

}  // namespace quor
