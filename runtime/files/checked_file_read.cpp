// cZqFile: reading through the window, lines, positioning and the text search.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <climits>

#include "runtime/core/text_alloc.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/file_locate_string.h"
#include "runtime/platform/file_layer.h"
#include "runtime/platform/os_error.h"

namespace quor {

namespace {

// The usual window: 8 MiB, plus two bytes so that a window holding a whole file of up to 8 MiB
// is recognisably not full (the file ends inside it).
constexpr i64 kWindowBytes = 0x800002;
// Spare room past the last file byte. A 100 byte file gets a window of 102 bytes and fills only
// 100 of them, and 100 < 102 tells LoadWindow that nothing follows.
constexpr i64 kWindowSlack = 2;
// Bytes read at once when stepping back to a line's start.
constexpr i64 kBackScanChunk = 4096;

inline bool EndsLine(char c) { return c == '\n' || c == kEndOfTextMark || c == 0; }

}  // namespace

// Position and size stay as they are. The null window makes the next LoadWindow ask for the file
// size again.
void cZqFile::FreeBuffer() {
  free(window_);
  window_ = nullptr;
  window_capacity_ = 0;
  window_valid_ = 0;
  window_offset_ = 0;
}

// The old contents are gone afterwards, even when the allocation fails, so FillWindow has to
// follow before any byte is used.
bool cZqFile::ReserveWindow(i64 capacity) {
  FreeBuffer();
  window_ = static_cast<char*>(malloc(static_cast<size_t>(capacity)));
  if (!window_) return Fail(ZQ_NO_MEMORY);
  window_capacity_ = capacity;
  return true;
}

// Needs an allocated window. The valid count is zeroed before the read, so a failed read leaves no
// stale bytes that count as content.
bool cZqFile::FillWindow(i64 offset) {
  window_offset_ = offset;
  window_valid_ = 0;
  const i64 got = ReadFileAt(handle_, window_, static_cast<u64>(window_capacity_), offset);
  if (got < 0) return Fail();
  window_valid_ = got;
  return true;
}

i64 cZqFile::LoadWindow(i64 n) {
  if (!window_) {
    if (!FileSizeOf(handle_, &size_)) {
      size_ = INT64_MIN;
      return Fail(), -1;
    }
    if (size_ == 0) return 0;
    i64 capacity = size_ < kWindowBytes ? size_ + kWindowSlack : kWindowBytes;
    // A read larger than the usual window gets one that fits it, cut to what the file holds: at
    // position 0 of a 20 MiB file, n = 10 MiB reserves 10 MiB + 2 bytes.
    if (position_ < size_)
      capacity = std::max(capacity, std::min(n, size_ - position_) + kWindowSlack);
    if (!ReserveWindow(capacity)) return -2;
  } else {
    const i64 end = window_offset_ + window_valid_;
    const bool file_ends_inside = window_valid_ < window_capacity_;
    if (position_ >= window_offset_) {
      // Fewer than n bytes are enough when the file ends inside the window, since reading again
      // would add nothing.
      if (position_ < end && (n <= end - position_ || file_ends_inside)) return end - position_;
      if (position_ >= end && file_ends_inside) return 0;
    }
    if (n > window_capacity_) {
      // A single read larger than the window: grow it, but never beyond what the file holds.
      i64 size;
      if (!FileSizeOf(handle_, &size)) return Fail(), -1;
      size_ = size;
      if (position_ >= size) return 0;
      const i64 need = std::min(n, size - position_);
      if (need + kWindowSlack > window_capacity_ && !ReserveWindow(need + kWindowSlack)) return -1;
    } else if (position_ > window_offset_ && position_ < end) {
      // Keep the bytes from the position on and read the rest after them.
      const i64 keep = end - position_;
      // With a full window of 8388610 bytes at offset 0, position 8388600 and n = 100, the last 10
      // bytes move to the front and 8388600 more are read behind them. The two ranges can overlap,
      // hence memmove.
      memmove(window_, window_ + (position_ - window_offset_), static_cast<size_t>(keep));
      window_offset_ = position_;
      // Set before the read, so that if it fails the window still describes exactly the bytes it
      // kept.
      window_valid_ = keep;
      const i64 got = ReadFileAt(handle_, window_ + keep, static_cast<u64>(window_capacity_ - keep),
                                 position_ + keep);
      if (got < 0) return Fail(), -1;
      window_valid_ = keep + got;
      return window_valid_;
    }
  }
  if (!FillWindow(position_)) return -1;
  return window_valid_;
}

i64 cZqFile::Read(void* dest, i64 n) {
  if (n <= 0) return n;
  last_error_ = ZQ_OK;
  ClearErrorSlot();
  if (!IsOpen()) return Fail(ZQ_UNDEFINED_FILE), -1;
  if (position_ < 0) return Fail(ZQ_FILE_SYSTEM_ERROR), -1;
  const i64 available = LoadWindow(n);
  // At the end of the file or on a failure the position has not moved.
  if (available <= 0) return available;
  const i64 count = std::min(n, available);
  if (dest) memcpy(dest, window_ + (position_ - window_offset_), static_cast<size_t>(count));
  position_ += count;
  return count;
}

// n counts items, but the answer counts bytes: ReadWords(dest, 3) asks for 6 bytes and returns 6
// when they are all there.
i64 cZqFile::ReadItems(void* dest, i64 n, i64 item_size) {
  if (n <= 0) return n;
  i64 bytes;
  if (__builtin_mul_overflow(n, item_size, &bytes)) return Fail(ZQ_ILLEGAL_ARGUMENT), -1;
  return Read(dest, bytes);
}

// Collects the line piece by piece, so it may span several windows. For "ab", CR, LF, "cd" the
// first call delivers "ab" and answers 4, the second "cd" and answers 2, the third 0.
i64 cZqFile::ReadLineA(char** holder) {
  if (!holder) return -2;
  free(*holder);
  *holder = nullptr;
  std::string line;
  i64 consumed = 0;
  bool complete = false;
  try {
    while (!complete) {
      // Read(null, 1) loads the window at the position; the byte is taken back at once.
      const i64 got = Read(nullptr, 1);
      if (got <= 0) {
        if (got < 0) return got;
        break;
      }
      --position_;
      const char* from = window_ + (position_ - window_offset_);
      const i64 available = window_offset_ + window_valid_ - position_;
      i64 piece = 0;
      while (piece < available && !EndsLine(from[piece])) ++piece;
      complete = piece < available;
      if (complete) ++piece;
      line.append(from, static_cast<size_t>(piece));
      position_ += piece;
      consumed += piece;
    }
  } catch (const std::bad_alloc&) {
    return Fail(ZQ_NO_MEMORY), -2;
  }
  if (consumed == 0) return 0;
  if (complete) {
    const char terminator = line.back();
    line.pop_back();
    // Tested on the assembled line, so a CR that ended one window is still removed when its LF
    // began the next. An empty line gives an empty string and a count of 2, not 0.
    if (terminator == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
  }
  u32 status = ZQ_OK;
  *holder = NewTextCopyA(&status, line);
  if (!*holder) return Fail(status), -2;
  return consumed;
}

i64 cZqFile::SkipLine() {
  char* line = nullptr;
  const i64 result = ReadLineA(&line);
  free(line);
  return result;
}

// The window is kept, because LoadWindow compares it with the position at the next read. An offset
// beyond the end is accepted, and reading there delivers 0 bytes.
bool cZqFile::SeekTo(u64 offset) {
  if (!BeginOnOpenFile()) return false;
  if (offset > static_cast<u64>(INT64_MAX)) return Fail(ZQ_FILE_SYSTEM_ERROR);
  position_ = static_cast<i64>(offset);
  return true;
}

bool cZqFile::SeekRelative(i64 delta) {
  if (!BeginOnOpenFile()) return false;
  i64 to;
  if (__builtin_add_overflow(position_, delta, &to) || to < 0) return Fail(ZQ_FILE_SYSTEM_ERROR);
  position_ = to;
  return true;
}

bool cZqFile::SeekEnd() {
  if (!BeginOnOpenFile()) return false;
  i64 size;
  if (!FileSizeOf(handle_, &size)) return Fail();
  size_ = size;
  position_ = size;
  return true;
}

u64 cZqFile::Tell() {
  last_error_ = ZQ_OK;
  return IsOpen() ? static_cast<u64>(position_) : 0;
}

// Reads around the window and leaves the position alone. A negative offset answers false, so
// callers may pass p - 1 with p = 0.
bool cZqFile::ReadByteAt(i64 offset, char* byte) {
  return offset >= 0 && ReadFileAt(handle_, byte, 1, static_cast<u64>(offset)) == 1;
}

bool cZqFile::SeekLineStart() {
  if (!BeginOnOpenFile()) return false;
  const i64 p = position_;
  i64 size;
  if (!FileSizeOf(handle_, &size)) return Fail();
  char c = 0;
  i64 from = p - 1;  // where the backward search for the previous line end begins
  // An LF at the position belongs to the line it ends. If the byte before it is also an LF, that
  // line is empty and starts right here. Otherwise the search begins at p - 2, to step over the CR
  // of a CR LF pair.
  if (ReadByteAt(p, &c) && c == '\n') {
    char before = 0;
    if (ReadByteAt(p - 1, &before) && before == '\n') return true;
    from = p - 2;
  }
  // A position beyond the end starts its search at the last byte; in an empty file the loop is
  // skipped and the position becomes 0.
  from = std::min(from, size - 1);
  char chunk[kBackScanChunk];
  while (from >= 0) {
    // Chunks run backwards without overlap: from = 5000 reads bytes 905 to 5000, and the next
    // round starts at 904.
    const i64 begin = std::max<i64>(0, from - kBackScanChunk + 1);
    const i64 n = from - begin + 1;
    if (ReadFileAt(handle_, chunk, static_cast<u64>(n), static_cast<u64>(begin)) != n)
      return Fail();
    for (i64 i = n - 1; i >= 0; --i)
      if (chunk[i] == '\n' || chunk[i] == '\r') {
        position_ = begin + i + 1;
        return true;
      }
    from = begin - 1;
  }
  position_ = 0;  // the first line starts the file
  return true;
}

bool cZqFile::SeekPreviousLine() {
  if (!BeginOnOpenFile()) return false;
  const i64 p = position_;
  i64 size;
  char last = '\n';
  if (!FileSizeOf(handle_, &size)) return Fail();
  // After a last line without line end the position is still inside the line just read.
  const bool inside_last_line = p == size && ReadByteAt(p - 1, &last) && !EndsLine(last);
  if (!SeekLineStart()) return false;
  if (inside_last_line) return true;
  if (position_ == 0) return Fail(ZQ_FILE_SYSTEM_ERROR);
  // Steps onto the line end of the previous line, which the second SeekLineStart counts as part of
  // that line. In "ab" CR LF "cd" CR LF, position 8 goes to 7 and then to 4, the start of "cd".
  --position_;
  return SeekLineStart();
}

i64 cZqFile::LocateStringA(const char* text, u32 flags, u64 length, u8 wildcard) {
  if (!BeginOnOpenFile()) return -1;
  if (flags & ZQ_LOCATE_FROM_START) position_ = 0;
  const u64 m = text ? (length ? length : strlen(text)) : 0;
  if (m == 0) return 1;
  i64 size;
  if (!FileSizeOf(handle_, &size)) return Fail(), -1;
  if (m > static_cast<u64>(size)) return 0;
  const i64 start = position_;
  try {
    const TextMatcher<char> matcher(text, m, wildcard != 0, flags, static_cast<char>(wildcard));
    const i64 length_bytes = static_cast<i64>(m);
    for (;;) {
      // Used only to load the window with at least the text's length, if the file still has that
      // much; the advance is undone below.
      const i64 got = Read(nullptr, length_bytes);
      if (got <= 0) {
        position_ = start;
        return got < 0 ? -1 : 0;
      }
      position_ -= got;
      const i64 available = window_offset_ + window_valid_ - position_;
      if (available < length_bytes) break;
      const i64 at =
          matcher.Find(window_ + (position_ - window_offset_), static_cast<u64>(available));
      if (at >= 0) {
        position_ += at + ((flags & ZQ_LOCATE_SKIP_MATCH) ? length_bytes : 0);
        return 1;
      }
      // With a window over bytes 0 to 99 and a text of 5 bytes, the search resumes at 96, the
      // first start whose match would not have fitted. As at least 5 bytes were available, each
      // round moves forward.
      if (window_valid_ < window_capacity_) break;  // the file ends inside this window
      // The next window overlaps this one by the text's length - 1 bytes.
      position_ = window_offset_ + window_valid_ - (length_bytes - 1);
    }
  } catch (const std::bad_alloc&) {
    position_ = start;
    return Fail(ZQ_NO_MEMORY), -1;
  }
  position_ = start;
  return 0;
}

}  // namespace quor
