// A locale whose decimal separator is a comma, for tests that show that the library's number
// texts ignore the program's locale.
#ifndef QUOR_TEST_COMMA_LOCALE_H
#define QUOR_TEST_COMMA_LOCALE_H

#include <locale.h>

namespace quor_test {

// A new locale object with a decimal comma (release with freelocale), or null when the machine
// has none installed.
locale_t CommaLocale();

}  // namespace quor_test

#endif
