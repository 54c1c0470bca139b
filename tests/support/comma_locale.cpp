/*
 * Tries a fixed list of locale names and returns the first one that is installed and really writes
 * its decimal point as a comma; the caller owns it.
 */
#include "support/comma_locale.h"

#include <initializer_list>

namespace quor_test {

locale_t CommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                           "nl_NL.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
    locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (!loc) continue;
    // localeconv reads the calling thread's current locale, so loc is put in force for this one
    // look.
    const locale_t old = uselocale(loc);
    const bool comma = localeconv()->decimal_point[0] == ',';
    uselocale(old);
    if (comma) return loc;
    freelocale(loc);
  }
  return static_cast<locale_t>(0);
}

}  // namespace quor_test
