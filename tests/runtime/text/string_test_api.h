// The exported string functions of one width under common names, so that a typed test runs the
// same cases through the wide functions and through their 8-bit twins.
#ifndef QUOR_TESTS_RUNTIME_STRING_TEST_API_H
#define QUOR_TESTS_RUNTIME_STRING_TEST_API_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "quor/strings.h"

namespace string_test {

template <class C>
struct Api;

// Every 8-bit twin is named as its wide function followed by A.
#define STRING_TEST_API(suffix)                                              \
  static constexpr auto Len = StringLen##suffix;                             \
  static constexpr auto IsEmpty = StringIsEmpty##suffix;                     \
  static constexpr auto IsChrPresent = StringIsChrPresent##suffix;           \
  static constexpr auto CharCount = StringCharCount##suffix;                 \
  static constexpr auto New = NewString##suffix;                             \
  static constexpr auto NewCopy = NewCopyString##suffix;                     \
  static constexpr auto NewCopyEx = NewCopyStringEx##suffix;                 \
  static constexpr auto NewSection = NewCopyStringSection##suffix;           \
  static constexpr auto NewItem = NewCopyStringItem##suffix;                 \
  static constexpr auto Concat = NewStringsConcat##suffix;                   \
  static constexpr auto ToBuffer = StringToBuffer##suffix;                   \
  static constexpr auto SectionToBuffer = StringSectionToBuffer##suffix;     \
  static constexpr auto Append = StringAppend##suffix;                       \
  static constexpr auto Replace = StringReplace##suffix;                     \
  static constexpr auto EnforceLastChr = StringEnforceLastChr##suffix;       \
  static constexpr auto NextAlphaCount = StringNextAlphaCount##suffix;       \
  static constexpr auto Index1stChr = StringIndex1stChr##suffix;             \
  static constexpr auto IndexLastChr = StringIndexLastChr##suffix;           \
  static constexpr auto Index1stNonWhite = StringIndex1stNonWhite##suffix;   \
  static constexpr auto IndexLastNonWhite = StringIndexLastNonWhite##suffix; \
  static constexpr auto Index1stOfChars = StringIndex1stOfChars##suffix;     \
  static constexpr auto IndexLastOfChars = StringIndexLastOfChars##suffix;   \
  static constexpr auto IndexNthItem = StringIndexNthItem##suffix;           \
  static constexpr auto StartsWith = StringStartsWith##suffix;               \
  static constexpr auto EndsWith = StringEndsWith##suffix;                   \
  static constexpr auto Compare = StringsCompare##suffix;                    \
  static constexpr auto Locate = StringLocateSubString##suffix;              \
  static constexpr auto LocateEx = StringLocateSubStringEx##suffix;          \
  static constexpr auto Delete = StringDeleteSubString##suffix;              \
  static constexpr auto Groom = StringGroom##suffix;                         \
  static constexpr auto RestoreEscapes = StringRestoreEscapes##suffix;       \
  static constexpr auto CutoffComments = StringCutoffComments##suffix;       \
  static constexpr auto ReplaceChr = StringReplaceChrByChr##suffix;

template <>
struct Api<wchar> {
  STRING_TEST_API()
};
template <>
struct Api<char> {
  STRING_TEST_API(A)
};
#undef STRING_TEST_API

using Widths = ::testing::Types<char, char16_t>;

// 8-bit test text in the width C; bytes widen as the library's convention says (signed), written
// out here independently of the library.
template <class C>
std::basic_string<C> T(const std::string& bytes) {
  std::basic_string<C> out;
  for (unsigned char b : bytes) out += static_cast<C>(sizeof(C) == 1 || b < 0x80 ? b : 0xFF00u | b);
  return out;
}

// A heap block of exactly the text and its terminator, so that the sanitizer sees any read
// beyond it.
template <class C>
std::unique_ptr<C[]> Exact(const std::basic_string<C>& s) {
  std::unique_ptr<C[]> p(new C[s.size() + 1]);
  std::memcpy(p.get(), s.c_str(), (s.size() + 1) * sizeof(C));
  return p;
}

// The text of a block handed out by the library, which is then released; nullopt for null.
template <class C>
std::optional<std::basic_string<C>> Take(C* p) {
  if (!p) return std::nullopt;
  std::basic_string<C> s(p);
  std::free(p);
  return s;
}

template <class C>
std::optional<std::basic_string<C>> Some(const std::string& bytes) {
  return T<C>(bytes);
}

constexpr u64 kAll = ~0ull;

}  // namespace string_test

#endif
