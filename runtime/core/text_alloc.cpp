/*
 * Copies counted text into a new heap block and terminates it, with one template serving both
 * character widths. The source needs no terminator, and n = 0 still gives an allocated empty
 * string.
 */
#include "runtime/core/text_alloc.h"

#include <cstring>

namespace quor {

namespace {

template <class C>
C* NewTextCopy(u32* status, const C* s, u64 n) {
  u64 units;
  if (!CheckedAdd(n, 1, &units)) {
    SetStatus(status, ZQ_NO_MEMORY);
    return nullptr;
  }
  auto* p = static_cast<C*>(AllocItems(status, units, sizeof(C)));
  if (!p) return nullptr;
  if (n) std::memcpy(p, s, static_cast<size_t>(n) * sizeof(C));
  p[n] = 0;
  return p;
}

}  // namespace

char* NewTextCopyA(u32* status, const char* s, u64 n) { return NewTextCopy(status, s, n); }

wchar* NewTextCopyW(u32* status, const wchar* s, u64 n) { return NewTextCopy(status, s, n); }

}  // namespace quor
