// Clocks, date and time texts, and waits on the monotonic clock.
#include <errno.h>
#include <locale.h>
#include <time.h>

#include <cstring>
#include <new>
#include <string>

#include "quor/os.h"
#include "quor/time.h"
#include "runtime/core/file_time.h"
#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/clock_work.h"

namespace quor {

#ifdef QUOR_COUNT_WORK
thread_local u64 g_clock_sleeps = 0;
#endif

namespace {

constexpr u64 kPumpStepNs = 10000000ull;  // 10 ms between event rounds

timespec Now(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return ts;
}

u64 Nanoseconds(const timespec& ts) {
  return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}

timespec FromNanoseconds(u64 ns) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ns / 1000000000ull);
  ts.tv_nsec = static_cast<long>(ns % 1000000000ull);
  return ts;
}

// Sleeps on the monotonic clock until the deadline (in ns), resuming after signals.
void SleepUntil(u64 deadline_ns) {
  QUOR_ADD_WORK(g_clock_sleeps, 1);
  const timespec until = FromNanoseconds(deadline_ns);
  // The deadline is absolute, so going back to sleep after a signal does not lengthen the wait.
  // clock_nanosleep returns the error number itself and leaves errno alone.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// Start plus amount units, in ns. Both steps are checked, because a wrapped result would lie in
// the past and end the wait at once: a wait of 2^64 - 1 ms already overflows in the
// multiplication.
u64 DeadlineAfter(u64 start_ns, u64 amount, u64 unit_ns) {
  u64 span, deadline;
  if (__builtin_mul_overflow(amount, unit_ns, &span) ||
      __builtin_add_overflow(start_ns, span, &deadline))
    return ~u64{0} >> 1;  // far beyond any real wait
  return deadline;
}

void FillSystemTime(const timespec& ts, bool local, ZqSystemTime* out) {
  tm parts;
  const time_t seconds = ts.tv_sec;
  if (local)
    localtime_r(&seconds, &parts);
  else
    gmtime_r(&seconds, &parts);
  // struct tm counts years from 1900 and months from 0, the record from 0 and 1. ToTm takes the
  // same offsets off again.
  out->year = static_cast<u16>(parts.tm_year + 1900);
  out->month = static_cast<u16>(parts.tm_mon + 1);
  out->day_of_week = static_cast<u16>(parts.tm_wday);
  out->day = static_cast<u16>(parts.tm_mday);
  out->hour = static_cast<u16>(parts.tm_hour);
  out->minute = static_cast<u16>(parts.tm_min);
  out->second = static_cast<u16>(parts.tm_sec);
  // Cut off, not rounded, so 999999999 ns stays 999 and never becomes 1000, which ToTm would
  // refuse.
  out->milliseconds = static_cast<u16>(ts.tv_nsec / 1000000);
}

bool IsLeapYear(u32 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000, which 400
// divides, but 28 in 1900.
u32 DaysInMonth(u32 year, u32 month) {
  static const u8 kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The record as a struct tm; false for a date or time that does not exist.
bool ToTm(const ZqSystemTime& t, tm* out) {
  // The order matters: the month is known to be in range before DaysInMonth indexes its table with
  // it. The record's day_of_week is not checked, since the weekday is worked out from the date
  // below.
  if (t.year < 1601 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.milliseconds > 999)
    return false;
  // Clears the fields that are not set below, such as the zone fields some C libraries add to
  // struct tm.
  std::memset(out, 0, sizeof *out);
  out->tm_year = t.year - 1900;
  out->tm_mon = t.month - 1;
  out->tm_mday = t.day;
  out->tm_hour = t.hour;
  out->tm_min = t.minute;
  out->tm_sec = t.second;
  // Julian day 0 was a Monday.
  const double jd = tDateToJulianDay(t.year, t.month, t.day, 0.0);
  // Day 0 gives (0 + 1) % 7 = 1, which is Monday in struct tm, where Sunday is 0.
  out->tm_wday = static_cast<int>((static_cast<i64>(jd) + 1) % 7);
  out->tm_yday = static_cast<int>(jd - tDateToJulianDay(t.year, 1, 1, 0.0));
  // A negative value says that it is not known whether summer time applies.
  out->tm_isdst = -1;
  return true;
}

// The user's time formats, kept apart from the process's global locale.
locale_t TimeLocale() {
  // Made once, on first use, and kept for the life of the process. The empty name takes the locale
  // from the environment; newlocale gives 0 if that one is not installed, and the plain "C"
  // formats serve instead.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}

// The date (%x) or time (%X) text of time (null: now).
bool FormatClock(const ZqSystemTime* time, const char* format, std::string* out) {
  ZqSystemTime now;
  if (!time) {
    tOsLocalTime(&now);
    time = &now;
  }
  tm parts;
  if (!ToTm(*time, &parts)) return false;
  char buffer[256];
  const size_t n = strftime_l(buffer, sizeof buffer, format, &parts, TimeLocale());
  // strftime_l returns 0 when the text does not fit, and the buffer's content is then unspecified,
  // so it must not be used.
  if (n == 0) return false;
  out->assign(buffer, n);
  return true;
}

// Copies text into the caller's buffer: the units written with the terminator; with size 0
// the units needed; 0 when it does not fit.
template <class S, class C>
i32 CopyOut(const S& text, C* buffer, u32 size) {
  const u64 needed = text.size() + 1;
  // Tested before the buffer, so a caller may ask for the size with a null buffer. For a text of 8
  // units size 0 returns 9, size 8 returns 0, and size 9 copies and returns 9.
  if (size == 0) return static_cast<i32>(needed);
  if (!buffer || needed > size) return 0;
  std::memcpy(buffer, text.data(), text.size() * sizeof(C));
  buffer[text.size()] = 0;
  return static_cast<i32>(needed);
}

template <class C>
i32 FormatInto(const ZqSystemTime* time, const char* format, C* buffer, u32 size) {
  // Memory failure becomes 0 here, as no exception may leave through the C functions that call
  // this.
  try {
    std::string text;
    if (!FormatClock(time, format, &text)) return 0;
    // Chosen by the width of the caller's unit at compile time: 16-bit callers get the locale's
    // bytes widened, and size counts units, not bytes.
    if constexpr (sizeof(C) == 2)
      return CopyOut(FromPlatform(text), buffer, size);
    else
      return CopyOut(text, buffer, size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The clock text of a letter format (see quor/time.h); false when nothing was added.
bool ClockText(const std::string& given, std::string* out) {
  const std::string format = given.empty() ? std::string("dt, ") : given;
  // The letters stand before the first comma and the separator is all that follows it: "dt, "
  // gives the letters "dt" and a separator of one blank. Without a comma the separator is empty.
  const size_t comma = format.find(',');
  const std::string letters = format.substr(0, comma);
  const std::string separator = comma == std::string::npos ? "" : format.substr(comma + 1);
  // Read once for all letters, so a date and a time in one text belong to the same moment even
  // around midnight.
  ZqSystemTime now;
  tOsLocalTime(&now);
  bool any = false;
  for (char letter : letters) {
    std::string piece;
    // Other letters, and pieces that cannot be formatted, are passed over and leave the result of
    // the function as it was.
    if (letter == 'd' && FormatClock(&now, "%x", &piece)) {
      *out += piece;
      any = true;
    } else if (letter == 't' && FormatClock(&now, "%X", &piece)) {
      *out += separator + piece;
      any = true;
    }
  }
  return any;
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API void tOsLocalTime(ZqSystemTime* time) {
  if (time) FillSystemTime(Now(CLOCK_REALTIME), true, time);
}

extern "C" QUOR_API void tOsUniversalTime(ZqSystemTime* time) {
  if (time) FillSystemTime(Now(CLOCK_REALTIME), false, time);
}

extern "C" QUOR_API void tOsSystemTimeAsFileTime(FileTime* time) {
  if (!time) return;
  const timespec ts = Now(CLOCK_REALTIME);
  *time = ToFileTime(FileTimeTicks(ts.tv_sec, static_cast<u64>(ts.tv_nsec)));
}

// The count below is in nanoseconds, so the frequency is fixed at 10^9 per second; change the two
// together.
extern "C" QUOR_API bool tOsPerformanceClock(i64* frequency) {
  if (!frequency) return false;
  *frequency = 1000000000;
  return true;
}

extern "C" QUOR_API bool tOsPerformanceCount(i64* count) {
  if (!count) return false;
  *count = static_cast<i64>(Nanoseconds(Now(CLOCK_MONOTONIC)));
  return true;
}

// Taken from the monotonic clock, so setting the system's date or time does not make it jump.
extern "C" QUOR_API u64 tOsSessionTimeInMs(void) {
  return Nanoseconds(Now(CLOCK_MONOTONIC)) / 1000000ull;
}

extern "C" QUOR_API i32 tOsDateFormat(const ZqSystemTime* time, wchar* buffer, u32 size) {
  return FormatInto(time, "%x", buffer, size);
}
extern "C" QUOR_API i32 tOsDateFormatA(const ZqSystemTime* time, char* buffer, u32 size) {
  return FormatInto(time, "%x", buffer, size);
}
extern "C" QUOR_API i32 tOsTimeFormat(const ZqSystemTime* time, wchar* buffer, u32 size) {
  return FormatInto(time, "%X", buffer, size);
}
extern "C" QUOR_API i32 tOsTimeFormatA(const ZqSystemTime* time, char* buffer, u32 size) {
  return FormatInto(time, "%X", buffer, size);
}

// Without pump the result is 1; with pump it is the sum of what the event rounds returned.
extern "C" QUOR_API u64 tOsWaitInMs(u64 milliseconds, u8 pump) {
  const u64 deadline = DeadlineAfter(Nanoseconds(Now(CLOCK_MONOTONIC)), milliseconds, 1000000ull);
  if (!pump) {
    SleepUntil(deadline);
    return 1;
  }
  u64 handled = 0;
  for (;;) {
    // Comes before the time check, so even a wait of 0 ms handles the queued events once.
    handled += OsProcessQueuedMessages();
    const u64 now = Nanoseconds(Now(CLOCK_MONOTONIC));
    if (now >= deadline) return handled;
    // A wait of 25 ms with quick event rounds sleeps about 10, 10 and 5 ms. The sum cannot
    // overflow, because it is used only where the deadline is at least one step away.
    SleepUntil(deadline - now < kPumpStepNs ? deadline : now + kPumpStepNs);
  }
}

// Returns how often the clock was read: once for the start and once after each sleep, so 2 when
// the first sleep reaches the deadline.
extern "C" QUOR_API u64 tWaitInMicroSec(u64 microseconds) {
  const u64 deadline = DeadlineAfter(Nanoseconds(Now(CLOCK_MONOTONIC)), microseconds, 1000ull);
  u64 reads = 1;
  do {
    SleepUntil(deadline);
    ++reads;
  } while (Nanoseconds(Now(CLOCK_MONOTONIC)) < deadline);
  return reads;
}

extern "C" QUOR_API u64 ZqRandomSeed(void) { return Nanoseconds(Now(CLOCK_MONOTONIC)); }

extern "C" QUOR_API wchar* NewStringFromOsClock(const wchar* format) {
  try {
    std::string text;
    // A null format arrives here as an empty text and so selects the default format of ClockText.
    if (!ClockText(ToPlatform(format), &text)) return nullptr;
    return NewTextCopyW(nullptr, FromPlatform(text));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" QUOR_API char* NewStringFromOsClockA(const char* format) {
  try {
    std::string text;
    if (!ClockText(ToPlatform(format), &text)) return nullptr;
    return NewTextCopyA(nullptr, text);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
