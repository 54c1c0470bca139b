// Exported names that share one body. The alias gets the address of its target, so both names
// are one function; the argument types of an alias may differ only where the calling convention
// passes them alike (pointers of any kind, integers of one width).
//   extern "C" QUOR_API real rPeriodToHz(real t) QUOR_ALIAS_OF(rHzToPeriod);
#ifndef QUOR_RUNTIME_CORE_EXPORTS_H
#define QUOR_RUNTIME_CORE_EXPORTS_H

#include "quor/types.h"

#define QUOR_ALIAS_OF(target) __attribute__((alias(#target)))

#endif
