// The whole-file read and the line reader the data file readers share.
#include "data/loading/line_reader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "quor/status.h"
#include "runtime/core/memory.h"
#include "runtime/files/checked_file.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

// What is read past the size a file had when its read began, a piece at a time.
constexpr u64 kReadPiece = 4096;
// The most read through the file's window at once (the window's usual size).
constexpr u64 kReadChunk = u64{8} << 20;

StatusCode FailureOf(const cZqFile& file) {
  return file.LastError() ? file.LastError() : ZQ_FILE_SYSTEM_ERROR;
}

StatusCode CloseAfter(cZqFile* file, StatusCode status) {
  file->Close();
  return status;
}

// The two texts a file is read into: the text the most callers take, and the FileText of the
// readers that parse large files.
class StringRoom {
 public:
  explicit StringRoom(std::string* text) : text_(text) {}
  // n writable bytes after the text, or null without memory; Take(got) then keeps got of them.
  char* Room(u64 n) {
    at_ = text_->size();
    text_->resize(at_ + n);
    return text_->data() + at_;
  }
  void Take(u64 got) { text_->resize(at_ + got); }

 private:
  std::string* text_;
  u64 at_ = 0;
};

class FileTextRoom {
 public:
  explicit FileTextRoom(FileText* text) : text_(text) {}
  char* Room(u64 n) { return text_->Reserve(n) ? text_->Data() + text_->Size() : nullptr; }
  void Take(u64 got) { text_->Extend(got); }

 private:
  FileText* text_;
};

template <class Room>
StatusCode ReadRestInto(cZqFile* file, Room room) {
  StatusCode status = ZQ_OK;
  try {
    // Room for the size the file has now is made at once; a file that grows meanwhile is read on
    // in small pieces until its end, without making room it does not need.
    u64 expected = 0;
    if (file->UpdateSize() && file->Size() > file->Position())
      expected = static_cast<u64>(file->Size() - file->Position());
    if (expected) {
      char* into = room.Room(expected);
      if (!into) return CloseAfter(file, ZQ_NO_MEMORY);
      // In pieces no larger than the file's window, so that the window does not grow to the
      // size of the file beside the text.
      u64 done = 0;
      while (done < expected) {
        const i64 got =
            file->Read(into + done, static_cast<i64>(std::min(expected - done, kReadChunk)));
        if (got <= 0) {
          if (got < 0) status = FailureOf(*file);
          break;
        }
        done += static_cast<u64>(got);
      }
      room.Take(done);
      if (status != ZQ_OK || done < expected) return CloseAfter(file, status);
    }
    for (;;) {
      char piece[kReadPiece];
      const i64 got = file->Read(piece, static_cast<i64>(sizeof piece));
      if (got <= 0) {
        if (got < 0) status = FailureOf(*file);
        break;
      }
      char* at = room.Room(static_cast<u64>(got));
      if (!at) return CloseAfter(file, ZQ_NO_MEMORY);
      std::memcpy(at, piece, static_cast<size_t>(got));
      room.Take(static_cast<u64>(got));
    }
  } catch (const std::bad_alloc&) {
    status = ZQ_NO_MEMORY;
  }
  return CloseAfter(file, status);
}

}  // namespace

namespace {

// Texts from this size on get a mapping of their own in whole huge pages, so that the kernel
// can back them with few large pages and a part that has been read goes back to the system
// without leaving holes in the heap.
constexpr u64 kHugePage = u64{2} << 20;

u64 RoundUpTo(u64 n, u64 unit) { return (n + unit - 1) / unit * unit; }

// A new mapping of at least bytes bytes (whole pages) that starts at a huge page, so that every
// whole huge page of it can be one; null when there is none.
char* MapText(u64 bytes, u64* length) {
  static const u64 page = static_cast<u64>(sysconf(_SC_PAGESIZE));
  if (bytes > (~0ull >> 2)) return nullptr;
  *length = RoundUpTo(bytes, page);
  const u64 span = *length + kHugePage;  // room to start at a huge page
  void* map = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(map);
  const uintptr_t aligned = RoundUpTo(start, kHugePage);
  if (aligned > start) munmap(map, aligned - start);
  const uintptr_t end = aligned + *length;
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
  madvise(reinterpret_cast<void*>(aligned), *length, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

bool FileText::Reserve(u64 n) {
  u64 needed;
  if (!CheckedAdd(size_, n, &needed) || needed == ~0ull) return false;
  if (bytes_ && needed <= capacity_) return true;
  // What is needed, or twice the room held so far when that is more, so that a text read on
  // in small pieces grows a logarithmic number of times.
  u64 capacity = needed;
  if (capacity_ > needed / 2 && !CheckedMul(capacity_, 2, &capacity)) capacity = needed;
  if (capacity + 1 < kHugePage && !mapped_) {
    u32 status = ZQ_OK;
    void* grown = ReallocItems(&status, bytes_, capacity + 1, 1);
    if (!grown) return false;
    bytes_ = static_cast<char*>(grown);
  } else {
    u64 length = 0;
    char* map = MapText(capacity + 1, &length);
    if (!map) return false;
    if (bytes_) std::memcpy(map + released_, bytes_ + released_, size_ - released_);
    const u64 size = size_, released = released_;
    Clear();
    bytes_ = map;
    size_ = size;
    mapped_ = length;
    released_ = released;
    capacity = length - 1;
  }
  bytes_[size_] = '\0';
  capacity_ = capacity;
  return true;
}

void FileText::Extend(u64 n) {
  size_ += n;
  bytes_[size_] = '\0';
}

void FileText::Clear() {
  if (mapped_)
    munmap(bytes_ + released_, mapped_ - released_);
  else
    std::free(bytes_);
  bytes_ = nullptr;
  size_ = capacity_ = mapped_ = released_ = 0;
}

void FileText::ReleaseBefore(u64 offset) {
  if (!mapped_) return;
  const u64 to = std::min(offset, size_) / kHugePage * kHugePage;
  if (to < released_ + kReleaseStep) return;
  if (munmap(bytes_ + released_, to - released_) == 0) released_ = to;
}

StatusCode CheckReadableKind(const cZqFile& file) {
  struct stat info;
  if (stat(file.PlatformName().c_str(), &info) != 0) return ZQ_OK;
  return S_ISREG(info.st_mode) ? ZQ_OK : ZQ_ILLEGAL_FILE;
}

StatusCode ReadRestOfFile(cZqFile* file, std::string* text) {
  return ReadRestInto(file, StringRoom(text));
}

StatusCode ReadRestOfFile(cZqFile* file, FileText* text) {
  return ReadRestInto(file, FileTextRoom(text));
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
  return static_cast<u64>(FindLineEnd(text_ + from, text_ + length_) - text_);
}

void LineReader::MoveTo(u64 offset) {
  Restore();
  read_ = false;
  line_length_ = 0;
  start_ = next_ = std::min(offset, length_);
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

const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a mask of the bytes that end a line.
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i mark = _mm_set1_epi8(kEndOfTextMark);
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, mark), _mm_cmpeq_epi8(bytes, zero)));
    const int mask = _mm_movemask_epi8(ends);
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !EndsLine(*p)) ++p;
  return p;
}

u64 FirstNonWhite(const char* line) {
  u64 i = 0;
  while (IsWhite(line[i])) ++i;
  return i;
}

}  // namespace quor
