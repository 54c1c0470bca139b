// A file time (two 32-bit halves of a count of 100-ns units) as one 64-bit count and back.
#ifndef QUOR_RUNTIME_CORE_FILE_TIME_H
#define QUOR_RUNTIME_CORE_FILE_TIME_H

#include "quor/time.h"

namespace quor {

inline FileTime ToFileTime(u64 v) {
  return FileTime{static_cast<u32>(v), static_cast<u32>(v >> 32)};
}
inline u64 FromFileTime(const FileTime& t) { return (u64{t.high} << 32) | t.low; }

}  // namespace quor

#endif
