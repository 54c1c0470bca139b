/*
 * Both outgoing overloads end in Narrow, the null-terminated one after measuring its text, and
 * FromPlatform is the inverse for bytes that came from the platform.
 */
#include "runtime/platform/boundary_text.h"

namespace quor {

namespace {

void AppendUtf8(std::string& out, u32 cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Narrow(const wchar* p, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const u32 u = p[i];
    if (u >= 0xFF80) {
      out.push_back(static_cast<char>(u & 0xFF));  // a widened byte goes back as it came
    } else if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, one code point of four bytes;
      // the extra step of i below skips the second unit.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (p[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace

std::string ToPlatform(const wchar* text) {
  if (!text) return std::string();
  size_t n = 0;
  while (text[n]) ++n;
  return Narrow(text, n);
}

std::string ToPlatform(const std::u16string& text) { return Narrow(text.data(), text.size()); }

std::u16string FromPlatform(const std::string& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  // Going through i8 makes the sign extension independent of whether plain char is signed: byte
  // 0xE9 becomes 0xFFE9, which Narrow turns back into 0xE9, while 0x41 stays 0x0041.
  for (char c : bytes) out.push_back(static_cast<wchar>(static_cast<i16>(static_cast<i8>(c))));
  return out;
}

}  // namespace quor
