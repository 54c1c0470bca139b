// The clocks, waits and date and time texts against the system's own readings.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "platform_test_support.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/time.h"
#include "runtime/platform/clock_work.h"
#include "support/host_hooks.h"
#include "support/work_since.h"

namespace runtime_platform_clocks_test {

// A wait lasts at least its time (a lower bound, which a loaded machine can only help to hold)
// and sleeps to its deadline instead of polling the clock: counted sleeps, not a time, show it.
TEST(Clocks, WaitsLastAtLeastTheirTimeWithoutSpinning) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  EXPECT_GE(tWaitInMicroSec(1000), 2u);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1));

  start = Clock::now();
  tOsWaitInMs(1, 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1));

  quor_test::WorkSince sleeps(quor::g_clock_sleeps);
  start = Clock::now();
  tOsWaitInMs(60, 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(sleeps.Done(), 1u);  // asleep until the deadline, not polling

  // With events, the wait pumps them, sleeps at most 10 ms, and again until the deadline, then
  // pumps once more: at least twice, and as a sleep never ends early, at most 35 / 10 + 2
  // times, each pump but the last followed by a sleep.
  quor_test::RecordingHost host;
  sleeps.Restart();
  start = Clock::now();
  EXPECT_EQ(tOsWaitInMs(35, 1), 0u);  // the recording host handles no events
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(35));
  EXPECT_GE(host.pumps, 2u);
  EXPECT_LE(host.pumps, 5u);
  EXPECT_EQ(sleeps.Done(), host.pumps - 1u);
}

TEST(Clocks, ReadingsAgreeWithTheSystem) {
  // Seconds from 1601-01-01 to 1970-01-01: 369 years with 89 leap days.
  constexpr u64 kEpochGap = (369ull * 365 + 89) * 86400;
  // Between two readings of the C library's clock, however long the process waited between them.
  FileTime ft{};
  const time_t before = time(nullptr);
  tOsSystemTimeAsFileTime(&ft);
  const time_t after = time(nullptr);
  const u64 units = (u64{ft.high} << 32) | ft.low;
  const i64 seconds = static_cast<i64>(units / 10000000ull - kEpochGap);
  EXPECT_GE(seconds, static_cast<i64>(before));
  EXPECT_LE(seconds, static_cast<i64>(after) + 1);  // time() may read a coarser clock

  // Both clocks against the C library's reading of the same second.
  const struct {
    void (*read)(ZqSystemTime*);
    tm* (*convert)(const time_t*, tm*);
  } clocks[] = {{tOsUniversalTime, gmtime_r}, {tOsLocalTime, localtime_r}};
  for (const auto& c : clocks) {
    const time_t now = time(nullptr);
    tm parts;
    c.convert(&now, &parts);
    ZqSystemTime st{};
    c.read(&st);
    EXPECT_EQ(st.year, parts.tm_year + 1900);
    EXPECT_EQ(st.month, parts.tm_mon + 1);
    EXPECT_LE(st.hour, 23);
    EXPECT_LE(st.milliseconds, 999);
    // Day of week from the Julian day (day 0 was a Monday).
    const real jd = tDateToJulianDay(st.year, st.month, st.day, 0);
    EXPECT_EQ(st.day_of_week, (static_cast<i64>(jd) + 1) % 7);
  }

  i64 frequency = 0, a = 0, b = 0;
  EXPECT_TRUE(tOsPerformanceClock(&frequency));
  EXPECT_EQ(frequency, 1000000000);
  EXPECT_TRUE(tOsPerformanceCount(&a));
  EXPECT_TRUE(tOsPerformanceCount(&b));
  EXPECT_LE(a, b);
  EXPECT_FALSE(tOsPerformanceCount(nullptr));
  EXPECT_FALSE(tOsPerformanceClock(nullptr));

  // The monotonic clock in ms, read around the session time.
  auto monotonic_ms = [] {
    timespec mono;
    clock_gettime(CLOCK_MONOTONIC, &mono);
    return static_cast<u64>(mono.tv_sec) * 1000u + static_cast<u64>(mono.tv_nsec) / 1000000u;
  };
  const u64 ms_before = monotonic_ms();
  const u64 ms = tOsSessionTimeInMs();
  EXPECT_GE(ms, ms_before);
  EXPECT_LE(ms, monotonic_ms());
  const u64 seed1 = ZqRandomSeed();
  const u64 seed2 = ZqRandomSeed();
  EXPECT_NE(seed1, 0u);
  EXPECT_LE(seed1, seed2);
}

TEST(Clocks, DateAndTimeTexts) {
  const ZqSystemTime t{2000, 1, 4, 6, 18, 14, 5, 0};  // Thursday, 6 January 2000, 18:14:05
  char date[64], clock[64];
  const i32 nd = tOsDateFormatA(&t, date, sizeof date);
  const i32 nt = tOsTimeFormatA(&t, clock, sizeof clock);
  ASSERT_GT(nd, 1);
  ASSERT_GT(nt, 1);
  EXPECT_EQ(static_cast<size_t>(nd), std::strlen(date) + 1);
  EXPECT_EQ(static_cast<size_t>(nt), std::strlen(clock) + 1);
  EXPECT_NE(std::string(date).find("06"), std::string::npos) << date;
  EXPECT_NE(std::string(clock).find("14"), std::string::npos) << clock;
  EXPECT_NE(std::string(date), std::string(clock));
  // The size rules: 0 asks for the size, a buffer too small gets nothing.
  EXPECT_EQ(tOsDateFormatA(&t, nullptr, 0), nd);
  char small[2] = {'x', 'x'};
  EXPECT_EQ(tOsTimeFormatA(&t, small, 2), 0);
  // The wide forms give the same text.
  wchar wide[64];
  EXPECT_EQ(tOsDateFormat(&t, wide, 64), nd);
  EXPECT_EQ(std::u16string(wide), std::u16string(date, date + nd - 1));
  EXPECT_EQ(tOsTimeFormat(&t, wide, 64), nt);
  // Dates that do not exist give nothing; a null time is now.
  const ZqSystemTime bad{2001, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_EQ(tOsDateFormatA(&bad, date, sizeof date), 0);
  EXPECT_GT(tOsDateFormatA(nullptr, date, sizeof date), 1);
}

TEST(Clocks, ClockTextsByLetterFormat) {
  // Read the clock around the call and retry when a second ended in between.
  for (int attempt = 0; attempt < 5; ++attempt) {
    char date[64], before[64], after[64];
    tOsDateFormatA(nullptr, date, sizeof date);
    tOsTimeFormatA(nullptr, before, sizeof before);
    const std::string text = quor_test::TakeA(NewStringFromOsClockA(nullptr));
    const std::string dash = quor_test::TakeA(NewStringFromOsClockA("t,-"));
    const std::string twice = quor_test::TakeA(NewStringFromOsClockA("dxd,|"));
    const std::u16string wtext = quor_test::TakeW(NewStringFromOsClock(u""));
    tOsTimeFormatA(nullptr, after, sizeof after);
    if (std::strcmp(before, after) != 0) continue;
    EXPECT_EQ(text, std::string(date) + " " + before);
    EXPECT_EQ(dash, std::string("-") + before);
    EXPECT_EQ(twice, std::string(date) + date);
    EXPECT_EQ(wtext, std::u16string(text.begin(), text.end()));
    break;
  }
  EXPECT_EQ(NewStringFromOsClockA(",x"), nullptr);
  EXPECT_EQ(NewStringFromOsClockA("xyz"), nullptr);
}

}  // namespace runtime_platform_clocks_test
