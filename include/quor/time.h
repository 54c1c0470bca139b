// Calendar dates and Julian days, moon phases, file-time arithmetic, clocks, date and time
// texts and waits.
#ifndef QUOR_TIME_H
#define QUOR_TIME_H

#include <stdbool.h>

#include "quor/types.h"

// File times: 100-ns intervals since 1601-01-01 (UTC), low half first.
typedef struct FileTime {
  u32 low;
  u32 high;
} FileTime;

// A broken-down clock reading. day_of_week: 0 Sunday.
typedef struct ZqSystemTime {
  u16 year;
  u16 month;
  u16 day_of_week;
  u16 day;
  u16 hour;
  u16 minute;
  u16 second;
  u16 milliseconds;
} ZqSystemTime;

QUOR_BEGIN_C
// Julian day (days since noon of 1 January 4713 BC) of a date plus a fraction of a day. Year
// 0 does not exist (1 BC is -1) and gives the undefined real. Dates before 15 October 1582
// are in the Julian calendar, later ones in the Gregorian.
QUOR_API real tDateToJulianDay(i32 year, i32 month, i32 day, real fraction);
// The date of a Julian day and the fraction julianDay - floor(julianDay). A negative year is
// stored as its two's complement. Any output may be null.
QUOR_API void tJulianDayToDate(real julianDay, i32* month, u32* day, u32* year, real* fraction);
// Julian Day Number and fraction of phase (0 new moon, 1 first quarter, 2 full moon, 3 last
// quarter; taken modulo 4) of lunation n counted from the first new moon of January 1900.
QUOR_API void tMoonPhases(i32 lunation, i32 phase, u32* julianDay, real* fraction);
// out = a + b and out = a - b, modulo 2^64.
QUOR_API void tFileTimesSum(const FileTime* a, const FileTime* b, FileTime* out);
QUOR_API void tFileTimesDifference(const FileTime* a, const FileTime* b, FileTime* out);

QUOR_API void tOsLocalTime(ZqSystemTime* time);
QUOR_API void tOsUniversalTime(ZqSystemTime* time);
QUOR_API void tOsSystemTimeAsFileTime(FileTime* time);
// A monotonic counter in nanoseconds: frequency 1e9.
QUOR_API bool tOsPerformanceClock(i64* frequency);
QUOR_API bool tOsPerformanceCount(i64* count);
// Milliseconds on the monotonic clock (since the system started).
QUOR_API u64 tOsSessionTimeInMs(void);
// The date (strftime %x) or the time of day (%X) of time (null: now, local) in the user's
// locale. Answers the characters written with the terminator; with size 0 the characters
// needed; 0 when the buffer is too small or the time is not a valid date.
QUOR_API i32 tOsDateFormat(const ZqSystemTime* time, wchar* buffer, u32 size);
QUOR_API i32 tOsDateFormatA(const ZqSystemTime* time, char* buffer, u32 size);
QUOR_API i32 tOsTimeFormat(const ZqSystemTime* time, wchar* buffer, u32 size);
QUOR_API i32 tOsTimeFormatA(const ZqSystemTime* time, char* buffer, u32 size);
// Sleeps (on the monotonic clock) for the given time. With pump set the host's events are
// handled every 10 ms and their number answered; otherwise the number of sleeps.
QUOR_API u64 tOsWaitInMs(u64 milliseconds, u8 pump);
// Sleeps for the given time; answers the number of clock reads.
QUOR_API u64 tWaitInMicroSec(u64 microseconds);
// The monotonic counter, as a seed.
QUOR_API u64 ZqRandomSeed(void);
// The local date and time by a letter format: the letters before the first ',' ('d' the date,
// 't' the separator and the time, others nothing), the separator after it; null or empty is
// "dt, ". Null when nothing was added.
QUOR_API wchar* NewStringFromOsClock(const wchar* format);
QUOR_API char* NewStringFromOsClockA(const char* format);
QUOR_END_C

#endif
