// Calendar dates and Julian days, moon phases and file-time arithmetic.
#include <cmath>

#include "quor/reals.h"
#include "quor/time.h"
#include "runtime/core/file_time.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// day + 31 (month + 12 year) of 15 October 1582, the first Gregorian day.
constexpr i64 kGregorianStartKey = 15 + 31 * (10 + 12 * 1582);
// Julian Day Number of 15 October 1582.
constexpr i64 kGregorianStartDay = 2299161;

// Trunc rounds toward zero and Floor toward minus infinity: -0.5 becomes 0 with the first and -1
// with the second. The date formulas depend on which one is used.
i64 Trunc(double x) { return static_cast<i64>(x); }
i64 Floor(double x) { return static_cast<i64>(std::floor(x)); }

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API real tDateToJulianDay(i32 year, i32 month, i32 day, real fraction) {
  if (year == 0) return ___NAN;
  // There is no year 0, so years before it move up by one to make the count continuous: -1 becomes
  // 0.
  i64 jy = year < 0 ? i64{year} + 1 : year;
  i64 jm;
  if (month > 2) {
    jm = i64{month} + 1;
  } else {
    // January and February count as the last months of the previous year, which puts the leap day
    // at the year's end.
    jy -= 1;
    jm = i64{month} + 13;
  }
  i64 jd = static_cast<i32>(Floor(365.25 * static_cast<double>(jy)) +
                            Floor(30.6001 * static_cast<double>(jm)) + day + 1720995);
  // The key uses the caller's year and month, not the shifted jy and jm. For 15 October 1582 the
  // sum above is 2299171, ja is 15 and the correction 2 - 15 + 3 = -10 gives 2299161. The day
  // before, 4 October, stays uncorrected at 2299160, so the day numbers run on without a gap.
  if (day + 31 * (i64{month} + 12 * i64{year}) >= kGregorianStartKey) {
    const i64 ja = Trunc(0.01 * static_cast<double>(jy));
    jd += 2 - ja + Trunc(0.25 * static_cast<double>(ja));
  }
  return static_cast<real>(jd) + fraction;
}

// The inverse of tDateToJulianDay. Each output pointer may be null; a day outside the i32 range
// gives a zero date and a NaN fraction.
extern "C" QUOR_API void tJulianDayToDate(real julianDay, i32* month, u32* day, u32* year,
                                          real* fraction) {
  const double whole = std::floor(julianDay);
  if (!(whole >= -2147483648.0 && whole < 2147483648.0)) {  // also NaN
    if (month) *month = 0;
    if (day) *day = 0;
    if (year) *year = 0;
    if (fraction) *fraction = ___NAN;
    return;
  }
  const i64 j = static_cast<i64>(whole);
  i64 a = j;
  if (j >= kGregorianStartDay) {
    // Undoes the Gregorian correction so that one set of steps below serves both calendars: for
    // 2299161 alpha is 11 and a becomes 2299171.
    const i64 alpha = Trunc((static_cast<double>(j) - 1867216.25) / 36524.25);
    a = j + 1 + alpha - Trunc(0.25 * static_cast<double>(alpha));
  } else if (j < 0) {
    // Trunc would round the wrong way on negative days, so they are first moved up by whole blocks
    // of 36525 days, 100 years each. For -1 the shift is one block, giving 36524; the year is
    // moved back by the same number of centuries below.
    a = j + 36525 * (1 - j / 36525);
  }
  const i64 b = a + 1524;
  const i64 c = Trunc(6680.0 + (static_cast<double>(b - 2439870) - 122.1) / 365.25);
  const i64 d = Trunc(static_cast<double>(365 * c) + 0.25 * static_cast<double>(c));
  const i64 e = Trunc(static_cast<double>(b - d) / 30.6001);
  const i64 dd = b - d - Trunc(30.6001 * static_cast<double>(e));
  i64 mm = e - 1;
  if (mm > 12) mm -= 12;
  i64 yy = c - 4715;
  if (mm > 2) --yy;
  // Skips year 0 again: 0 becomes -1. This comes before the century shift is taken back.
  if (yy <= 0) --yy;
  if (j < 0) yy -= 100 * (1 - j / 36525);
  if (month) *month = static_cast<i32>(mm);
  if (day) *day = static_cast<u32>(dd);
  // A negative year is stored as its 32-bit pattern, so callers must read it back as i32: -1
  // arrives as 4294967295.
  if (year) *year = static_cast<u32>(static_cast<i32>(yy));
  if (fraction) *fraction = julianDay - static_cast<real>(j);
}

extern "C" QUOR_API void tMoonPhases(i32 lunation, i32 phase, u32* julianDay, real* fraction) {
  constexpr double kRad = kPi / 180.0;
  // Brings any phase into 0 to 3, negative ones included: -1 becomes 3. The lunation is not
  // adjusted for the wrap.
  const i64 p = ((i64{phase} % 4) + 4) % 4;
  const double n = lunation;
  const double c = n + static_cast<double>(p) / 4.0;
  const double t = c / 1236.85;
  const double t2 = t * t;
  // A coarse whole-day count of 28 days per lunation and 7 per phase. The term 1.53058868 * c in x
  // supplies the rest of the 29.53058868 days, so the two must change together.
  const i64 jd = 2415020 + 28 * i64{lunation} + 7 * p;
  const double s = 359.2242 + 29.105356 * c;
  const double m = 306.0253 + 385.816918 * c + 0.01073 * t2;
  double x = 0.75933 + 1.53058868 * c + (0.0001178 - 1.55e-7 * t) * t2;
  if (p == 0 || p == 2)
    x += (0.1734 - 0.000393 * t) * std::sin(kRad * s) - 0.4068 * std::sin(kRad * m);
  else
    x += (0.1721 - 0.0004 * t) * std::sin(kRad * s) - 0.628 * std::sin(kRad * m);
  // Rounds down for negative x as well, since a plain cast would leave a negative fraction: -0.3
  // gives -1 and a fraction of 0.7.
  const double i = x >= 0 ? std::floor(x) : std::ceil(x - 1.0);
  if (julianDay) *julianDay = static_cast<u32>(jd + static_cast<i64>(i));
  if (fraction) *fraction = x - i;
}

extern "C" QUOR_API void tFileTimesSum(const FileTime* a, const FileTime* b, FileTime* out) {
  // With any null pointer nothing is written. Both operands are read before the store, so out may
  // be the same object as a or b.
  if (a && b && out) *out = ToFileTime(FromFileTime(*a) + FromFileTime(*b));
}

extern "C" QUOR_API void tFileTimesDifference(const FileTime* a, const FileTime* b, FileTime* out) {
  if (a && b && out) *out = ToFileTime(FromFileTime(*a) - FromFileTime(*b));
}
