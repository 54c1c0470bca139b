// Small helpers of the platform-layer tests: taking library strings, setting environment
// variables for one scope, and the running program's path read without the library.
#ifndef QUOR_TESTS_RUNTIME_PLATFORM_TEST_SUPPORT_H
#define QUOR_TESTS_RUNTIME_PLATFORM_TEST_SUPPORT_H

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "quor/memory.h"

namespace quor_test {

// The text of a library string, which is released; "<null>" for null.
inline std::u16string TakeW(wchar* p) {
  if (!p) return u"<null>";
  std::u16string s(p);
  KillString(reinterpret_cast<void**>(&p));
  return s;
}

inline std::string TakeA(char* p) {
  if (!p) return "<null>";
  std::string s(p);
  KillStringA(reinterpret_cast<void**>(&p));
  return s;
}

// Sets (or with null removes) an environment variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

inline std::string ExePath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace quor_test

#endif
