// The console's NMR calculator: a menu of Larmor, B1 and nuclide calculators that the console
// front end's Utilities menu runs.
#ifndef QUOR_APP_CONSOLE_CALCULATORS_H
#define QUOR_APP_CONSOLE_CALCULATORS_H

#include "quor/console.h"

namespace quor {

// Runs the calculator menu (the console is cleared before each showing) until a key of no
// row; ZQ_OK. A menu handler: both arguments are ignored.
StatusCode RunNmrCalculatorMenu(u32 parameter, void* context);

}  // namespace quor

#endif
