// Heap copies of text handed to callers (released with KillString / KillStringA).
#ifndef QUOR_RUNTIME_CORE_TEXT_ALLOC_H
#define QUOR_RUNTIME_CORE_TEXT_ALLOC_H

#include <string>

#include "runtime/core/memory.h"

namespace quor {

// A malloc'd copy of the first n units of s with a terminator; null with ZQ_NO_MEMORY when it
// cannot be allocated (n + 1 is checked for wrap-around).
char* NewTextCopyA(u32* status, const char* s, u64 n);
wchar* NewTextCopyW(u32* status, const wchar* s, u64 n);

inline char* NewTextCopyA(u32* status, const std::string& s) {
  return NewTextCopyA(status, s.data(), s.size());
}
inline wchar* NewTextCopyW(u32* status, const std::u16string& s) {
  return NewTextCopyW(status, s.data(), s.size());
}

}  // namespace quor

#endif
