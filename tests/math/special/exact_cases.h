// Tables of exact expected values for the scalar-function tests: each case names the call, holds
// the value it returned and the value it must return (a NaN for the undefined real).
#ifndef QUOR_TESTS_MATH_SPECIAL_EXACT_CASES_H
#define QUOR_TESTS_MATH_SPECIAL_EXACT_CASES_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace quor_test {

struct ExactCase {
  const char* what;
  double got;
  double want;
};

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bit for bit, so that the sign of a zero and of an infinity count; any NaN for a NaN.
inline void ExpectExact(const std::vector<ExactCase>& cases) {
  for (const ExactCase& c : cases) {
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
    else
      EXPECT_TRUE(SameBits(c.got, c.want)) << c.what << " = " << c.got << ", not " << c.want;
  }
}

}  // namespace quor_test

#endif
