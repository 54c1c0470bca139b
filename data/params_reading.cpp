// Number and white-space reading shared by the parameter list and the expression evaluator.
#include "data/params_reading.h"

#include <locale.h>
#include <stdlib.h>

#include "quor/reals.h"

namespace quor {

namespace {

// The C locale, made once; never freed, as it serves every later call.
locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c_locale;
}

}  // namespace

real ReadRealA(const char* text, u64* used) {
  if (used) *used = 0;
  if (!text) return ___NAN;
  const char* start = text;
  while (IsWhiteByte(*start)) ++start;
  if (*start == '\0') return ___NAN;
  char* end = nullptr;
  const real value = strtod_l(start, &end, CLocale());
  if (end == start) return ___NAN;
  if (used) *used = static_cast<u64>(end - text);
  return value;
}

std::string_view TrimWhite(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsWhiteByte(text[begin])) ++begin;
  while (end > begin && IsWhiteByte(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace quor
