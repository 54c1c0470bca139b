// Fields of binary data files held in memory, read in the byte order the file states whatever
// the machine's own, and the test that a field lies inside the bytes at all.
#ifndef QUOR_DATA_BINARY_FIELDS_H
#define QUOR_DATA_BINARY_FIELDS_H

#include <cstring>
#include <string>
#include <type_traits>

#include "quor/types.h"

namespace quor {

enum class ByteOrder { kLittle, kBig };

// True when the n bytes from offset lie inside bytes (no sum can wrap).
inline bool HoldsRange(const std::string& bytes, u64 offset, u64 n) {
  return offset <= bytes.size() && n <= bytes.size() - offset;
}

// The value of type T (an integer or a floating type of 2, 4 or 8 bytes) whose bytes start at
// p in the given order. The caller has checked the range.
template <class T>
T FieldAt(const char* p, ByteOrder order) {
  static_assert(
      std::is_arithmetic<T>::value && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8),
      "a field of 2, 4 or 8 bytes");
  u64 bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    const size_t at = order == ByteOrder::kBig ? i : sizeof(T) - 1 - i;
    bits = bits << 8 | static_cast<u8>(p[at]);
  }
  using Word =
      std::conditional_t<sizeof(T) == 2, u16, std::conditional_t<sizeof(T) == 4, u32, u64>>;
  const Word word = static_cast<Word>(bits);
  T value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

template <class T>
T FieldAt(const std::string& bytes, u64 offset, ByteOrder order) {
  return FieldAt<T>(bytes.data() + offset, order);
}

}  // namespace quor

#endif
