// The number readers as templates over the text width, for internal callers.
#ifndef QUOR_RUNTIME_NUMBERS_NUMBER_READ_H
#define QUOR_RUNTIME_NUMBERS_NUMBER_READ_H

#include <locale.h>

#include "quor/number_read.h"

namespace quor {

// The option bits a caller may set in the flag word before a call.
constexpr u32 kNumOptionBits = NUM_OPT_RADIX_PREFIX | NUM_OPT_KEEP_ON_OVERFLOW;

// The process's C locale object for strtod_l and friends (made once, never freed).
locale_t CNumericLocale();

// Makes the C runtime's conversions of this thread (snprintf and kin) use the C locale while
// alive, whatever locale the program has set; the global locale is never changed.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(CNumericLocale() ? uselocale(CNumericLocale()) : locale_t{}) {}
  ~CLocaleScope() {
    if (previous_) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

template <class C>
real ReadReal(const C* text, u32* flags, u64* end);
// The real that starts at text (no white before it), as ReadReal reads it, for a reader that
// knows where the text's line ends (last): the plain decimal form is read directly, any other
// through ReadReal. False when no number stands there; *used counts the characters read.
bool ReadRealWithin(const char* text, const char* last, real* value, u64* used);
template <class C>
u64 ReadQwordStrict(const C* text, u32* flags, u64* end);
template <class C>
i64 ReadQlongStrict(const C* text, u32* flags, u64* end);
template <class C>
u32 ReadDwordStrict(const C* text, u32* flags, u64* end);
template <class C>
i32 ReadLongStrict(const C* text, u32* flags, u64* end);

}  // namespace quor

#endif
