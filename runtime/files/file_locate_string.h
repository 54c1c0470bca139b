// Text searches in files (FileLocateString and the file object's search): the buffer walk
// through an open file, and the matcher whose skip table is built once for the pattern and
// serves every chunk of the file.
#ifndef QUOR_RUNTIME_FILES_FILE_LOCATE_STRING_H
#define QUOR_RUNTIME_FILES_FILE_LOCATE_STRING_H

#include "runtime/platform/file_layer.h"
#include "runtime/text/string_search.h"

namespace quor {

// Character 26 ends the text of a file: searches stop at it (unless ZQ_LOCATE_PAST_END_MARK),
// and so do the checked file's lines.
constexpr char kEndOfTextMark = 26;

// Text search in an open file from the file pointer: the buffer, end-of-text and overlap logic
// of FileLocateString. find(text, n) answers the index of the first match of the search text
// in text[0..n) or -1; length is the search text's length in units (1 to kMaxLocateLength).
// Answers 1 with the pointer on the match (after it with ZQ_LOCATE_SKIP_MATCH), 0 when not found,
// -1 when a read or seek fails, -2 without memory for the buffer.
constexpr u64 kMaxLocateLength = 0x1000000;
using LocateMatcherA = i64 (*)(void* context, const char* text, u64 n);
using LocateMatcherW = i64 (*)(void* context, const wchar* text, u64 n);
i64 LocateInFile(u64 handle, u64 length, u32 flags, LocateMatcherA find, void* context);
i64 LocateInFile(u64 handle, u64 length, u32 flags, LocateMatcherW find, void* context);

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
