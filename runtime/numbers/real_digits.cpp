/*
 * Turns a double into decimal digits by letting std::to_chars do the rounding and then reshaping
 * its text. Both entry points clamp the requested count, format the magnitude into a local buffer
 * and take the sign from the sign bit, so -0.0 stays negative. The scientific form reads the
 * exponent from the text; the fixed form works it out from the place of the point.
 */
#include "runtime/numbers/real_digits.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quor {

namespace {

// Splits to_chars' scientific text "d.ddde+XX" into digits and exponent.
DecimalDigits ParseScientific(const char* first, const char* last, bool negative) {
  DecimalDigits out;
  out.negative = negative;
  const char* e = static_cast<const char*>(std::memchr(first, 'e', last - first));
  for (const char* p = first; p < e; ++p)
    if (*p != '.') out.digits.push_back(*p);
  int exp = 0;
  // from_chars accepts a minus but not a plus, so a '+' is stepped over: "1.5e+03" gives the
  // digits 15 and exponent 3.
  std::from_chars(e + 1 + (e[1] == '+'), last, exp);
  out.exponent = exp;
  return out;
}

}  // namespace

DecimalDigits ScientificDigits(real x, int significant) {
  if (significant < 1) significant = 1;
  if (significant > kMaxSignificant) significant = kMaxSignificant;
  char buf[kMaxSignificant + 32];
  const bool negative = std::signbit(x);
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                               significant - 1);
  DecimalDigits d = ParseScientific(buf, r.ptr, negative);
  if (x == 0) d.exponent = 0;
  return d;
}

DecimalDigits FixedDigits(real x, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  std::string buf(330 + static_cast<size_t>(decimals), '\0');
  const bool negative = std::signbit(x);
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                               std::chars_format::fixed, decimals);
  DecimalDigits out;
  out.negative = negative;
  int int_digits = 0;
  bool seen_point = false;
  for (const char* p = buf.data(); p < r.ptr; ++p) {
    if (*p == '.') {
      seen_point = true;
      continue;
    }
    if (!seen_point) ++int_digits;
    out.digits.push_back(*p);
  }
  // Drop leading zeros, keeping one digit.
  size_t lead = 0;
  while (lead + 1 < out.digits.size() && out.digits[lead] == '0') ++lead;
  out.digits.erase(0, lead);
  // 0.0123 with 4 decimals collects "00123": one integer digit and two leading zeros give 1 - 1 -
  // 2 = -2, the place of the 1 in "123".
  out.exponent = int_digits - 1 - static_cast<int>(lead);
  if (out.digits == "0" || out.digits.find_first_not_of('0') == std::string::npos) out.exponent = 0;
  return out;
}

}  // namespace quor
