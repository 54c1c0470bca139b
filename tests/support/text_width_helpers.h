// Conversions between the two text widths for tests that run one table through both forms.
#ifndef QUOR_TESTS_RUNTIME_TEXT_WIDTH_HELPERS_H
#define QUOR_TESTS_RUNTIME_TEXT_WIDTH_HELPERS_H

#include <string>

namespace quor_test {

// A byte widens as a signed byte (0x80-0xFF become 0xFF80-0xFFFF), as the library does.
inline std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (char c : s) out.push_back(static_cast<char16_t>(static_cast<signed char>(c)));
  return out;
}

// A wide unit narrows to its low byte.
inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

}  // namespace quor_test

#endif
