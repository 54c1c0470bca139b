// Text crossing to and from the platform (file names, console, hooks, clipboard) is bytes.
// Bytes from the platform widen one unit per byte as a signed byte, never decoded; wide text
// going out narrows units 0xFF80-0xFFFF to their low byte and encodes other units above 0x7F
// as UTF-8, so platform -> wide -> platform is lossless and real UTF-16 text still shows.
#ifndef QUOR_RUNTIME_PLATFORM_BOUNDARY_TEXT_H
#define QUOR_RUNTIME_PLATFORM_BOUNDARY_TEXT_H

#include <string>

#include "quor/types.h"

namespace quor {

std::string ToPlatform(const wchar* text);  // null gives ""
std::string ToPlatform(const std::u16string& text);
inline std::string ToPlatform(const char* text) { return text ? std::string(text) : std::string(); }
std::u16string FromPlatform(const std::string& bytes);

}  // namespace quor

#endif
