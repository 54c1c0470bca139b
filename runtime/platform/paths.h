// Internal path helpers shared by the path exports, the system texts and the dialogs; the same
// rules in both widths ('/' separates, '\' reads as '/', ':' is ordinary).
#ifndef QUOR_RUNTIME_PLATFORM_PATHS_H
#define QUOR_RUNTIME_PLATFORM_PATHS_H

#include <cstddef>
#include <string>

#include "quor/paths.h"

namespace quor {

template <class C>
inline bool IsPathSeparator(C c) {
  return c == C('/') || c == C('\\');
}

// Index of the first character after the last separator of the n characters at p.
template <class C>
size_t CleanNameOffset(const C* p, size_t n) {
  for (size_t i = n; i > 0; --i)
    if (IsPathSeparator(p[i - 1])) return i;
  return 0;
}

// Where the fraction that code names (see quor/paths.h) lies in the n characters at p; false
// when it does not exist.
template <class C>
bool FractionSpan(const C* p, size_t n, u32 code, size_t* start, size_t* length) {
  const size_t clean = CleanNameOffset(p, n);
  size_t dot = n;
  for (size_t i = n; i > clean; --i)
    if (p[i - 1] == C('.')) {
      dot = i - 1;
      break;
    }
  *start = 0;
  *length = n;
  switch (code) {
    case ZQ_PATH_EXTENSION:
      if (dot == n) return false;
      *start = dot + 1;
      *length = n - dot - 1;
      return true;
    case ZQ_PATH_BASE_NAME:
      *start = clean;
      *length = dot - clean;
      return true;
    case ZQ_PATH_CLEAN_NAME:
      *start = clean;
      *length = n - clean;
      return true;
    case ZQ_PATH_FOLDER:
      *length = clean;
      return clean > 0;
    case ZQ_PATH_DRIVE:
      return false;
    default:
      return true;
  }
}

// Turns every '\' of the n characters at p into '/'.
template <class C>
void MakeSlashes(C* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] == C('\\')) p[i] = C('/');
}

inline std::string Slashed(std::string s) {
  MakeSlashes(&s[0], s.size());
  return s;
}

inline size_t CleanNameOffset(const std::string& path) {
  return CleanNameOffset(path.data(), path.size());
}

// The fraction of a platform path; false when it does not exist.
bool PathFraction(const std::string& path, u32 code, std::string* out);

// folder + '/' + name; an empty folder gives the name alone.
std::string CombinePath(const std::string& folder, const std::string& name);

// A path as bytes for the platform, with '\' read as '/'; null gives "".
std::string PlatformPath(const wchar* path);
std::string PlatformPath(const char* path);

}  // namespace quor

#endif
