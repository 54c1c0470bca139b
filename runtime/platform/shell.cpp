// The clipboard and opening files, URLs and mail addresses, all through the host hooks.
#include <cstring>
#include <new>
#include <string>

#include "quor/os.h"
#include "runtime/core/text_alloc.h"
#include "runtime/platform/boundary_text.h"
#include "runtime/platform/host_services.h"
#include "runtime/text/char_classes.h"

namespace quor {

namespace {

// Passes clipboard texts and open requests to the host hooks, in a wide and a narrow form that
// share one template each. Texts are turned into platform bytes first, and a failing hook is
// reported as one general status for its service. URLs and mail addresses are completed into a
// full target and then take the same ShellOpen path as files. Allocation failures are caught here,
// so no bad_alloc leaves the exported functions.
constexpr u64 kClipboardLimit = 0xFFFFFFFDull;  // bytes, with the terminator

template <class C>
u64 Length(const C* s) {
  u64 n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

template <class C>
StatusCode TextToClipboard(const C* text) {
  // The size is checked before conversion and counts the terminator in units of C. With two-byte
  // characters the longest accepted text has 2147483645 of them: 2147483646 * 2 = 4294967292, just
  // under the limit.
  if ((Length(text) + 1) * sizeof(C) >= kClipboardLimit) return ZQ_ILLEGAL_DATA_SIZE;
  try {
    return HostClipboardSet(ToPlatform(text)) == ZQ_OK ? ZQ_OK : ZQ_CLIPBOARD_ERROR;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

template <class C>
StatusCode ShellOpen(const C* target) {
  try {
    const std::string t = ToPlatform(target);
    if (t.empty()) return ZQ_SHELL_COMMAND_ERROR;
    return HostShellOpen(t) == ZQ_OK ? ZQ_OK : ZQ_SHELL_COMMAND_ERROR;
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

// True when url starts with "scheme:" (a letter, then letters, digits, '+', '-' or '.'),
// and what follows the ':' is not a port number ("localhost:8080" has no scheme).
bool HasScheme(const std::string& url) {
  if (url.empty() || !IsLetter(Code(url[0]))) return false;
  size_t i = 1;
  while (i < url.size() && (IsLetter(Code(url[i])) || IsDecDigit(Code(url[i])) || url[i] == '+' ||
                            url[i] == '-' || url[i] == '.'))
    ++i;
  if (i >= url.size() || url[i] != ':') return false;
  return i + 1 >= url.size() || !IsDecDigit(Code(url[i + 1]));
}

template <class C>
StatusCode OpenUrl(const C* url) {
  try {
    std::string target = ToPlatform(url);
    if (target.empty()) return ZQ_MISSING_ARGUMENTS;
    if (!HasScheme(target)) target.insert(0, "http://");
    return ShellOpen(target.c_str());
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

// Percent-encodes every byte but the unreserved characters and those in keep.
std::string PercentEncoded(const std::string& text, const char* keep) {
  std::string out;
  for (char c : text) {
    const u32 b = Code(c);
    if (IsLetter(b) || IsDecDigit(b) || b == '-' || b == '.' || b == '_' || b == '~' ||
        (c && std::strchr(keep, c))) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // Two digits, high half first: a blank (0x20) becomes "%20".
      out.push_back(DigitChar(b >> 4));
      out.push_back(DigitChar(b & 0xF));
    }
  }
  return out;
}

bool StartsWithMailto(const std::string& s) {
  static const char kPrefix[] = "mailto:";
  // sizeof counts the terminator, so the prefix has 7 characters, the number MailTo erases. Letter
  // case is ignored.
  if (s.size() < sizeof kPrefix - 1) return false;
  for (size_t i = 0; i + 1 < sizeof kPrefix; ++i)
    if (ToLower(s[i]) != kPrefix[i]) return false;
  return true;
}

// An existing "mailto:" is removed before encoding, since its ':' would otherwise be encoded too.
// Only '@' is kept in the address; a '?' or '&' there is encoded and cannot start a query. An
// empty subject is left out.
template <class C>
StatusCode MailTo(const C* address, const C* subject) {
  try {
    std::string to = ToPlatform(address);
    if (StartsWithMailto(to)) to.erase(0, 7);
    if (to.empty()) return ZQ_MISSING_ARGUMENTS;
    std::string target = "mailto:" + PercentEncoded(to, "@");
    const std::string about = ToPlatform(subject);
    if (!about.empty()) target += "?subject=" + PercentEncoded(about, "");
    return ShellOpen(target.c_str());
  } catch (const std::bad_alloc&) {
    return ZQ_NO_MEMORY;
  }
}

}  // namespace

}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode OsTextToClipboard(const wchar* text) {
  return TextToClipboard(text);
}
extern "C" QUOR_API StatusCode OsTextToClipboardA(const char* text) {
  return TextToClipboard(text);
}

// Gives null both when the host has no text to hand over and when memory runs out; the caller
// cannot tell the two apart.
extern "C" QUOR_API wchar* NewOsTextFromClipboard(void) {
  try {
    std::string text;
    if (!HostClipboardGet(&text)) return nullptr;
    return NewTextCopyW(nullptr, FromPlatform(text));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" QUOR_API char* NewOsTextFromClipboardA(void) {
  try {
    std::string text;
    if (!HostClipboardGet(&text)) return nullptr;
    return NewTextCopyA(nullptr, text);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" QUOR_API StatusCode OsShellOpen(const wchar* target) { return ShellOpen(target); }
extern "C" QUOR_API StatusCode OsShellOpenA(const char* target) { return ShellOpen(target); }

extern "C" QUOR_API StatusCode OsOpenUrl(const wchar* url, u64, u64, u64) { return OpenUrl(url); }
extern "C" QUOR_API StatusCode OsOpenUrlA(const char* url, u64, u64, u64) { return OpenUrl(url); }

extern "C" QUOR_API StatusCode OsMailTo(const wchar* address, const wchar* subject, u64, u64) {
  return MailTo(address, subject);
}
extern "C" QUOR_API StatusCode OsMailToA(const char* address, const char* subject, u64, u64) {
  return MailTo(address, subject);
}
