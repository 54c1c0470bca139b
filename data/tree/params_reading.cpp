// Number and white-space reading shared by the parameter list and the expression evaluator.
#include "data/tree/params_reading.h"

#include "quor/reals.h"
#include "runtime/numbers/number_read.h"
#include "runtime/text/string_groom.h"

namespace quor {

real ReadRealA(const char* text, u64* used) {
  u32 flags = 0;
  u64 end = 0;
  const real value = ReadReal(text, &flags, &end);
  const bool read = (flags & NUM_UNDEFINED) == 0;
  if (used) *used = read ? end : 0;
  return read ? value : ___NAN;
}

std::string TrimWhite(std::string_view text) {
  std::string copy(text);
  // Only the two ends go: inner blank runs and control characters stay as they are.
  Groom(copy.data(), GROOM_KEEP_BLANK_RUNS | GROOM_KEEP_CONTROLS);
  copy.resize(Length(copy.c_str()));
  return copy;
}

}  // namespace quor
