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
#include "support/host_hooks.h"

namespace {

// Textbook Julian Day Numbers with integer arithmetic on astronomical years (1 BC = 0):
// Fliegel and Van Flandern for the Gregorian calendar, the matching formula for the Julian
// calendar. Divisions truncate; every divided quantity is positive for years after -4800.
i64 GregorianDayNumber(i64 y, i64 m, i64 d) {
  const i64 a = (m - 14) / 12;
  return (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
         (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075;
}

i64 JulianCalendarDayNumber(i64 y, i64 m, i64 d) {
  return 367 * y - (7 * (y + 5001 + (m - 9) / 7)) / 4 + (275 * m) / 9 + d + 1729777;
}

i64 ReferenceDayNumber(i32 year, i32 month, i32 day) {
  const i64 y = year < 0 ? year + 1 : year;
  const bool gregorian =
      year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
  return gregorian ? GregorianDayNumber(y, month, day) : JulianCalendarDayNumber(y, month, day);
}

int DaysIn(i32 year, i32 month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  const i32 y = year < 0 ? year + 1 : year;  // the Julian calendar's leap years are y % 4 == 0
  const bool gregorian = year > 1582;
  const bool leap = gregorian ? (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 : y % 4 == 0;
  return leap ? 29 : 28;
}

TEST(Calendar, KnownDays) {
  EXPECT_EQ(tDateToJulianDay(2000, 1, 1, 0.5), 2451545.5);
  EXPECT_EQ(tDateToJulianDay(2000, 1, 1, 0.0), 2451545.0);
  EXPECT_EQ(tDateToJulianDay(1582, 10, 15, 0), 2299161.0);
  EXPECT_EQ(tDateToJulianDay(1582, 10, 4, 0), 2299160.0);
  // Day 0 is 1 January 4713 BC, the year -4713 here (there is no year 0).
  EXPECT_EQ(tDateToJulianDay(-4713, 1, 1, 0), 0.0);
  EXPECT_EQ(tDateToJulianDay(-4712, 1, 1, 0), 366.0);  // 4713 BC was a leap year
  EXPECT_EQ(tDateToJulianDay(-1, 12, 31, 0), 1721423.0);
  EXPECT_EQ(tDateToJulianDay(1, 1, 1, 0), 1721424.0);
  EXPECT_TRUE(rIsNAN(tDateToJulianDay(0, 6, 1, 0)));

  i32 month = 0;
  u32 day = 0, year = 0;
  real fraction = 0;
  tJulianDayToDate(2451545.25, &month, &day, &year, &fraction);
  EXPECT_EQ(year, 2000u);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 1u);
  EXPECT_EQ(fraction, 0.25);
  tJulianDayToDate(2299160.0, &month, &day, &year, &fraction);
  EXPECT_EQ(year, 1582u);
  EXPECT_EQ(month, 10);
  EXPECT_EQ(day, 4u);
  EXPECT_EQ(fraction, 0.0);
  tJulianDayToDate(0.75, &month, &day, &year, nullptr);
  EXPECT_EQ(static_cast<i32>(year), -4713);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 1u);
  tJulianDayToDate(2451545.0, nullptr, nullptr, nullptr, nullptr);  // outputs may be null
  tJulianDayToDate(___NAN, &month, &day, &year, &fraction);
  EXPECT_TRUE(rIsNAN(fraction));
}

// Walks every day from 1 January 4713 BC (day 0) to 31 December 3000, counting Julian days: each
// date gives its count and back, and every 97th day agrees with the textbook formulas.
TEST(Calendar, DayByDayIdentityAndTextbookAgreement) {
  i64 count = 0;
  i32 year = -4713, month = 1, day = 1;
  for (;;) {
    const real jd = tDateToJulianDay(year, month, day, 0.0);
    ASSERT_EQ(jd, static_cast<real>(count)) << year << "-" << month << "-" << day;
    i32 m = 0;
    u32 d = 0, y = 0;
    real f = -1;
    tJulianDayToDate(jd + 0.5, &m, &d, &y, &f);
    ASSERT_EQ(static_cast<i32>(y), year) << count;
    ASSERT_EQ(m, month) << count;
    ASSERT_EQ(static_cast<i32>(d), day) << count;
    ASSERT_EQ(f, 0.5);
    if (count % 97 == 0) {
      ASSERT_EQ(ReferenceDayNumber(year, month, day), count) << year;
    }
    if (year == 3000 && month == 12 && day == 31) break;
    ++count;
    if (year == 1582 && month == 10 && day == 4) {
      day = 15;  // the days 5 to 14 October 1582 do not exist
    } else if (++day > DaysIn(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        if (++year == 0) year = 1;
      }
    }
  }
  EXPECT_EQ(count, ReferenceDayNumber(3000, 12, 31));
}

TEST(Calendar, MoonPhases) {
  u32 jd = 0;
  real fraction = 0;
  // New moon of 1 January 1900, 13:52 UT: Julian day 2415021.078.
  tMoonPhases(0, 0, &jd, &fraction);
  EXPECT_EQ(jd, 2415021u);
  EXPECT_NEAR(fraction, 0.078, 0.02);
  // New moon of 6 January 2000, 18:14 UT (2451550.26), and the full moon of 21 January 2000,
  // 04:40 UT (2451564.69), 1237 lunations later.
  tMoonPhases(1237, 0, &jd, &fraction);
  EXPECT_NEAR(jd + fraction, 2451550.26, 0.1);
  tMoonPhases(1237, 2, &jd, &fraction);
  EXPECT_NEAR(jd + fraction, 2451564.69, 0.1);
  // The phase is taken modulo 4.
  u32 jd5 = 0, jd1 = 0;
  real f5 = 0, f1 = 1;
  tMoonPhases(10, 5, &jd5, &f5);
  tMoonPhases(10, 1, &jd1, &f1);
  EXPECT_EQ(jd5, jd1);
  EXPECT_EQ(f5, f1);
  EXPECT_GE(f1, 0.0);
  EXPECT_LT(f1, 1.0);
}

TEST(FileTimes, SumAndDifferenceCarryBetweenHalves) {
  const FileTime one{1, 0}, high{0, 1}, low_max{0xFFFFFFFF, 0};
  FileTime out{};
  tFileTimesDifference(&high, &one, &out);
  EXPECT_EQ(out.low, 0xFFFFFFFFu);
  EXPECT_EQ(out.high, 0u);
  tFileTimesSum(&low_max, &one, &out);
  EXPECT_EQ(out.low, 0u);
  EXPECT_EQ(out.high, 1u);
  tFileTimesDifference(&one, &high, &out);  // wraps modulo 2^64
  EXPECT_EQ(out.low, 1u);
  EXPECT_EQ(out.high, 0xFFFFFFFFu);
}

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

TEST(Clocks, WaitsLastAtLeastTheirTimeWithoutSpinning) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  EXPECT_GE(tWaitInMicroSec(1000), 2u);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1));

  start = Clock::now();
  tOsWaitInMs(1, 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1));

  const double cpu = CpuSeconds();
  start = Clock::now();
  tOsWaitInMs(60, 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_LT(CpuSeconds() - cpu, 0.02);  // asleep, not polling

  quor_test::RecordingHost host;
  start = Clock::now();
  EXPECT_EQ(tOsWaitInMs(35, 1), 0u);  // the recording host handles no events
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(35));
  EXPECT_GE(host.pumps, 3u);
}

TEST(Clocks, ReadingsAgreeWithTheSystem) {
  // Seconds from 1601-01-01 to 1970-01-01: 369 years with 89 leap days.
  constexpr u64 kEpochGap = (369ull * 365 + 89) * 86400;
  FileTime ft{};
  tOsSystemTimeAsFileTime(&ft);
  const u64 units = (u64{ft.high} << 32) | ft.low;
  const i64 seconds = static_cast<i64>(units / 10000000ull - kEpochGap);
  EXPECT_LE(std::llabs(seconds - static_cast<i64>(time(nullptr))), 2);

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

  timespec mono;
  clock_gettime(CLOCK_MONOTONIC, &mono);
  const u64 ms = tOsSessionTimeInMs();
  EXPECT_LE(ms - static_cast<u64>(mono.tv_sec) * 1000u - static_cast<u64>(mono.tv_nsec) / 1000000u,
            50u);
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

}  // namespace
