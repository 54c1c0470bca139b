// FileLocateString and FileLocateStringA: a text search through an open file from its pointer.
#include "runtime/files/file_locate_string.h"

#include "runtime/platform/file_layer.h"

namespace quor {

namespace {

template <class C>
i64 LocateText(u64 handle, const C* text, u32 flags, u64 length, C wildcard) {
  ClearErrorSlot();
  if (handle == kInvalidHandle) return -1;
  const u64 m = text ? (length ? length : Length(text)) : 0;
  // The length is checked before the pattern is read for its table.
  using Matcher = i64 (*)(void*, const C*, u64);
  if (m == 0 || m > kMaxLocateLength)
    return LocateInFile(handle, m, flags, static_cast<Matcher>(nullptr), nullptr);
  const TextMatcher<C> matcher(text, m, true, flags, wildcard);
  return LocateInFile(handle, m, flags, &TextMatcher<C>::FindIn,
                      const_cast<TextMatcher<C>*>(&matcher));
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API i64 FileLocateString(u64 handle, const wchar* text, u32 flags, u64 length,
                                         wchar wildcard) {
  return LocateText(handle, text, flags, length, wildcard);
}

extern "C" QUOR_API i64 FileLocateStringA(u64 handle, const char* text, u32 flags, u64 length,
                                          u8 wildcard) {
  return LocateText(handle, text, flags, length, static_cast<char>(wildcard));
}
