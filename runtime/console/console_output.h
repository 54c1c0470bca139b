// Printing pieces of the console layer shared by its printers, readers, menus and tables.
#ifndef QUOR_RUNTIME_CONSOLE_CONSOLE_OUTPUT_H
#define QUOR_RUNTIME_CONSOLE_CONSOLE_OUTPUT_H

#include <string>

#include "quor/console.h"
#include "runtime/platform/boundary_text.h"

namespace quor {

// The bytes of a text of either width (wide text as UTF-8, see boundary_text.h); null gives "".
template <class C>
std::string ConsoleBytes(const C* text) {
  return ToPlatform(text);
}

template <class C>
void PrintText(const C* text);

// The text in the colour, then back to colour 0.
template <class C>
void PrintInColor(u32 color, const C* text);

// CoutError for either width.
template <class C>
u32 PrintError(StatusCode status, const C* text, u32 wait);

}  // namespace quor

#endif
