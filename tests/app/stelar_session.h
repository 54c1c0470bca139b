// The evaluation commands' fixture under the name the fit tests use.
#ifndef QUOR_TESTS_APP_STELAR_SESSION_H
#define QUOR_TESTS_APP_STELAR_SESSION_H

#include "app_script_host.h"

namespace quor_test {

using StelarSession = ScriptCommandTest;

}  // namespace quor_test

#endif
