// File times: 100 ns ticks since 1601-01-01 UTC, as one count or in the two halves of FileTime.
#ifndef QUOR_RUNTIME_CORE_FILE_TIME_H
#define QUOR_RUNTIME_CORE_FILE_TIME_H

#include "quor/time.h"

namespace quor {

constexpr u64 kFileTimeTicksPerSecond = 10000000;
// From 1601-01-01, where file times start, to 1970-01-01, where POSIX times start.
constexpr u64 kSecondsFrom1601To1970 = 11644473600ull;

// A 64-bit count as a file time.
inline FileTime ToFileTime(u64 v) {
  return FileTime{static_cast<u32>(v), static_cast<u32>(v >> 32)};
}
inline u64 FromFileTime(const FileTime& t) { return (u64{t.high} << 32) | t.low; }

// A POSIX time (seconds and nanoseconds since 1970) as file-time ticks; 0 before 1601.
inline u64 FileTimeTicks(i64 seconds, u64 nanoseconds) {
  const i64 since_1601 = seconds + static_cast<i64>(kSecondsFrom1601To1970);
  if (since_1601 < 0) return 0;
  return static_cast<u64>(since_1601) * kFileTimeTicksPerSecond + nanoseconds / 100;
}

}  // namespace quor

#endif
