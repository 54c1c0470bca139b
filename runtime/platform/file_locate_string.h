// The matcher of the text searches in files (FileLocateString and the file object's search):
// the skip table is built once for the pattern and serves every chunk of the file.
#ifndef QUOR_RUNTIME_PLATFORM_FILE_LOCATE_STRING_H
#define QUOR_RUNTIME_PLATFORM_FILE_LOCATE_STRING_H

#include "runtime/string_search.h"

namespace quor {

template <class C>
class TextMatcher {
 public:
  // The exact search of pattern[0..m), or with extended the search with options
  // (LOCATE_NO_CASE) and wildcard (0: none). The pattern must outlive the matcher; m > 0.
  TextMatcher(const C* pattern, u64 m, bool extended, u32 options, C wildcard)
      : pattern_(pattern), m_(m), extended_(extended), options_(options), wildcard_(wildcard) {
    if (!extended_) {
      BuildSkipTable(pattern_, m_, table_);
      return;
    }
    // The extended search scans the pattern without its leading and trailing wildcards.
    u64 first = 0, end = m_;
    if (wildcard_) {
      while (first < end && pattern_[first] == wildcard_) ++first;
      while (end > first && pattern_[end - 1] == wildcard_) --end;
    }
    BuildSkipTableEx(pattern_ + first, end - first, options_, wildcard_, table_);
  }

  u64 length() const { return m_; }

  // Index of the first match in text[0..n), or -1; needs n > 0.
  i64 Find(const C* text, u64 n) const {
    if (n < m_) return -1;
    const C* at = extended_ ? LocateSubStringEx(text, pattern_, n, m_, options_, wildcard_, table_)
                            : LocateSubString(text, pattern_, n, m_, table_);
    return at ? static_cast<i64>(at - text) : -1;
  }

  // The form LocateInFile calls.
  static i64 FindIn(void* matcher, const C* text, u64 n) {
    return static_cast<const TextMatcher*>(matcher)->Find(text, n);
  }

 private:
  const C* pattern_;
  u64 m_;
  bool extended_;
  u32 options_;
  C wildcard_;
  SkipTable table_;
};

}  // namespace quor

#endif
