// References of the integer tests: random 64-bit words and exact arithmetic on 128-bit words.
#ifndef QUOR_TESTS_MATH_SPECIAL_INTEGER_REFERENCES_H
#define QUOR_TESTS_MATH_SPECIAL_INTEGER_REFERENCES_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quor/types.h"

namespace quor_test {

using u128 = unsigned __int128;
using i128 = __int128;

// Random words drawn so that the values where word arithmetic goes wrong come up often: 0, 1,
// all ones, powers of two and their neighbours, and words of every bit length, not only the
// near-2^64 values a uniform draw gives.
class RandomWords {
 public:
  explicit RandomWords(u64 seed) : rng_(seed) {}

  u64 operator()() {
    switch (rng_() % 8) {
      case 0: {
        static constexpr u64 kEdges[] = {0,
                                         1,
                                         2,
                                         3,
                                         ~u64{0},
                                         ~u64{0} - 1,
                                         u64{1} << 63,
                                         (u64{1} << 63) - 1,
                                         (u64{1} << 63) + 1,
                                         u64{1} << 32,
                                         (u64{1} << 32) - 1,
                                         (u64{1} << 32) + 1};
        return kEdges[rng_() % (sizeof kEdges / sizeof kEdges[0])];
      }
      case 1: {
        const u64 power = u64{1} << (rng_() % 64);
        return power + (rng_() % 3) - 1;
      }
      case 2:
      case 3:
      case 4:
        return rng_() >> (rng_() % 64);  // every bit length alike
      default:
        return rng_();
    }
  }

  // A word in [1, limit], with the bit lengths spread as above.
  u64 NonZeroUpTo(u64 limit) { return (*this)() % limit + 1; }

  std::mt19937_64& Engine() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

// Euclid on 128-bit words, a reference independent of the library's own loop.
inline u128 ReferenceGcd(u128 a, u128 b) {
  while (b) {
    const u128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// One case of an integer reference table under tests/fixtures/special/ (a generator there
// writes it with Python integers): the function's name, then its arguments and its value, all
// unsigned 64-bit integers in decimal.
struct IntegerRow {
  std::string function;
  std::vector<u64> numbers;
  int line = 0;
};

// The rows of tests/fixtures/special/<name>, lines beginning with '#' skipped; a test fails
// (and the list is empty) when the table cannot be read or a field is not a number.
inline std::vector<IntegerRow> ReadIntegerTable(const std::string& name) {
  const std::string path = std::string(QUOR_TEST_SOURCE_DIR) + "/fixtures/special/" + name;
  std::ifstream in(path);
  std::vector<IntegerRow> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    IntegerRow row;
    row.line = number;
    fields >> row.function;
    for (std::string field; fields >> field;) {
      char* end = nullptr;
      row.numbers.push_back(std::strtoull(field.c_str(), &end, 10));
      if (field[0] == '-' || *end != '\0') {
        ADD_FAILURE() << path << ":" << number << ": not an unsigned integer: " << field;
        return {};
      }
    }
    rows.push_back(row);
  }
  if (rows.empty()) ADD_FAILURE() << "cannot read the integer table " << path;
  return rows;
}

}  // namespace quor_test

#endif
