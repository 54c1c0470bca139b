// Text search through an open file, buffer by buffer. Consecutive buffers overlap by the text's
// length - 1 units, so a match that straddles two reads is still found.
#include <algorithm>
#include <vector>

#include "runtime/files/file_locate_string.h"

namespace quor {

namespace {

constexpr u64 kMinLocateBuffer = 32768;  // units

template <class Unit, class Matcher>
i64 Locate(u64 handle, u64 length, u32 flags, Matcher find, void* context) {
  if (handle == kInvalidHandle) return -1;
  if ((flags & ZQ_LOCATE_FROM_START) && !SeekFile(handle, 0, 0, nullptr)) return -1;
  if (length == 0) return 1;
  if (length > kMaxLocateLength) return -2;
  std::vector<Unit> buffer;
  try {
    buffer.resize(std::max(2 * length, kMinLocateBuffer));
  } catch (const std::bad_alloc&) {
    return -2;
  }
  const u64 capacity = buffer.size() * sizeof(Unit);
  for (;;) {
    const i64 got = ReadFileBytes(handle, buffer.data(), capacity);
    if (got < 0) return -1;
    if (got == 0) return 0;
    const u64 read_units = static_cast<u64>(got) / sizeof(Unit);
    u64 units = read_units;
    if (!(flags & ZQ_LOCATE_PAST_END_MARK))
      units = std::find(buffer.begin(), buffer.begin() + units, static_cast<Unit>(kEndOfTextMark)) -
              buffer.begin();
    if (units < length) return 0;
    const i64 at = find(context, buffer.data(), units);
    if (at >= 0) {
      const i64 back = at * static_cast<i64>(sizeof(Unit)) - got;
      const i64 skip = (flags & ZQ_LOCATE_SKIP_MATCH) ? static_cast<i64>(length * sizeof(Unit)) : 0;
      return SeekFile(handle, back + skip, 1, nullptr) ? 1 : -1;
    }
    // The end of the file, or the end-of-text mark: nothing after it is searched.
    if (static_cast<u64>(got) < capacity || units < read_units) return 0;
    const i64 overlap = static_cast<i64>((length - 1) * sizeof(Unit));
    if (!SeekFile(handle, -overlap, 1, nullptr)) return -1;
  }
}

}  // namespace

i64 LocateInFile(u64 handle, u64 length, u32 flags, LocateMatcherA find, void* context) {
  return Locate<char>(handle, length, flags, find, context);
}

i64 LocateInFile(u64 handle, u64 length, u32 flags, LocateMatcherW find, void* context) {
  return Locate<wchar>(handle, length, flags, find, context);
}

}  // namespace quor
