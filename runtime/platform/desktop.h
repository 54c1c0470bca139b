// Internal helpers of the desktop services.
#ifndef QUOR_RUNTIME_PLATFORM_DESKTOP_H
#define QUOR_RUNTIME_PLATFORM_DESKTOP_H

#include <string>

namespace quor {

// The default caption of message boxes: the program's name without extension.
std::string ProgramCaption();

// Sets the terminal's title (when standard output is a terminal); used by the console markup.
void SetConsoleTitle(const std::string& title);

}  // namespace quor

#endif
