// Julian days and calendar dates against textbook formulas, moon phases, file-time arithmetic.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/time.h"
#include "support/host_hooks.h"

namespace runtime_numbers_calendar_test {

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

}  // namespace runtime_numbers_calendar_test
