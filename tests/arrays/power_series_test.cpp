/*
 * Checks arithmetic on truncated power series held as coefficient arrays. In the Ogf calls entry k
 * is the coefficient of x^k, in the Egf calls it is the coefficient of x^k / k!, so the same array
 * means different functions in the two families. Expected values come from short closed forms, and
 * some tests feed one call's output into the next, so the order of calls matters there. The last
 * tests cover shared input and output buffers, conversion between the two forms, and the statuses
 * for bad input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/arrays_series.h"
#include "quor/status.h"

namespace {

// The tolerance is relative above magnitude 1 and absolute below it: 1e-14 allows 3.2e-13 at an
// expected 32 but 1e-14 at 0.25. A tolerance of 0 demands equality. The size assertion keeps the
// loop in range, but on failure it leaves only this helper and the calling test goes on.
void ExpectSeries(const std::vector<double>& got, const std::vector<double>& expected, double tol) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < got.size(); ++k)
    EXPECT_NEAR(got[k], expected[k], tol * std::fmax(1.0, std::fabs(expected[k]))) << "k = " << k;
}

TEST(PowerSeries, OrdinaryArithmeticAgainstExactRationals) {
  std::vector<double> b(4);
  // 1 / (1 - x) = 1 + x + x^2 + x^3.
  ASSERT_EQ(RArrOgf1Div(4, std::vector<double>{1, -1, 0, 0}.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 1, 1, 1}, 1e-14);
  // 1 / (2 + x): 1/2, -1/4, 1/8, -1/16.
  ASSERT_EQ(RArrOgf1Div(4, std::vector<double>{2, 1, 0, 0}.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {0.5, -0.25, 0.125, -0.0625}, 1e-14);
  // (1 + 2x)(3 - x + x^2) = 3 + 5x - x^2 + 2x^3.
  const std::vector<double> p = {1, 2, 0, 0}, q = {3, -1, 1, 0};
  ASSERT_EQ(RArrOgfMul(4, p.data(), q.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {3, 5, -1, 2}, 1e-14);
  // (3 + 5x - x^2 + 2x^3) / (3 - x + x^2) = 1 + 2x exactly.
  std::vector<double> c(4);
  // b still holds the product from the multiplication above. The second quotient coefficient is (5
  // - (-1) * 1) / 3 = 2.
  ASSERT_EQ(RArrOgfDiv(4, b.data(), q.data(), c.data()), ZQ_OK);
  ExpectSeries(c, {1, 2, 0, 0}, 1e-14);
  // sqrt((1 + x)^2) = 1 + x; sqrt(4 + x): 2, 1/4, -1/64, 1/512.
  std::vector<double> r(3);
  ASSERT_EQ(RArrOgfSqrt(3, std::vector<double>{1, 2, 1}.data(), r.data()), ZQ_OK);
  ExpectSeries(r, {1, 1, 0}, 1e-14);
  // Squaring the root term by term gives 2 * 2 * r1 = 1, so r1 = 1/4, then 4 * r2 + r1^2 = 0, so
  // r2 = -1/64.
  ASSERT_EQ(RArrOgfSqrt(4, std::vector<double>{4, 1, 0, 0}.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {2, 0.25, -1.0 / 64, 1.0 / 512}, 1e-14);
}

TEST(PowerSeries, ExponentialArithmeticAgainstExactRationals) {
  // Products in this form carry binomial weights: for k = 2, 1 + 2 + 1 = 4.
  const std::vector<double> ones(6, 1.0);  // e^x
  std::vector<double> b(6);
  // e^x e^x = e^(2x): 2^k.
  ASSERT_EQ(RArrEgfMul(6, ones.data(), ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 2, 4, 8, 16, 32}, 1e-14);
  // 1 / e^x = e^(-x): (-1)^k.
  ASSERT_EQ(RArrEgf1Div(6, ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, -1, 1, -1, 1, -1}, 1e-14);
  // e^(2x) / e^x = e^x; sqrt(e^(2x)) = e^x, and sqrt(4 e^x) = 2 e^(x/2): 2 / 2^k.
  const std::vector<double> twos = {1, 2, 4, 8, 16, 32};
  ASSERT_EQ(RArrEgfDiv(6, twos.data(), ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, ones, 1e-14);
  ASSERT_EQ(RArrEgfDiv(6, ones.data(), ones.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 0, 0, 0, 0, 0}, 1e-14);
  ASSERT_EQ(RArrEgfSqrt(6, twos.data(), b.data()), ZQ_OK);
  ExpectSeries(b, ones, 1e-14);
  ASSERT_EQ(RArrEgfSqrt(6, std::vector<double>(6, 4.0).data(), b.data()), ZQ_OK);
  ExpectSeries(b, {2, 1, 0.5, 0.25, 0.125, 0.0625}, 1e-14);
  // Sums and differences of small integers are exact in double, hence the zero tolerance here and
  // below.
  ASSERT_EQ(RArrEgfAdd(6, ones.data(), twos.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {2, 3, 5, 9, 17, 33}, 0);
  ASSERT_EQ(RArrEgfSub(6, ones.data(), twos.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {0, -1, -3, -7, -15, -31}, 0);
}

TEST(PowerSeries, OutputMayBeAnInput) {
  std::vector<double> a = {1, -1, 0, 0};
  ASSERT_EQ(RArrOgf1Div(4, a.data(), a.data()), ZQ_OK);
  ExpectSeries(a, {1, 1, 1, 1}, 1e-14);
  std::vector<double> e(5, 1.0);
  // All three pointers are the same. Writing results in ascending order straight into e would
  // spoil later ones: with e[1] already 2, entry 2 would become 1 + 2 * 2 * 2 + 1 = 10 instead of
  // 4.
  ASSERT_EQ(RArrEgfMul(5, e.data(), e.data(), e.data()), ZQ_OK);
  ExpectSeries(e, {1, 2, 4, 8, 16}, 1e-14);
}

TEST(PowerSeries, Conversions) {
  std::vector<double> b(6), a(6, 1.0);
  ASSERT_EQ(RArrOgfOfEgf(6, a.data(), b.data()), ZQ_OK);
  ExpectSeries(b, {1, 1, 0.5, 1.0 / 6, 1.0 / 24, 1.0 / 120}, 1e-15);
  ASSERT_EQ(RArrEgfOfOgf(6, b.data(), a.data()), ZQ_OK);
  ExpectSeries(a, std::vector<double>(6, 1.0), 1e-15);
  // b keeps the separately computed result, so it serves as the reference for the in-place
  // conversion.
  ASSERT_EQ(RArrIpOgfOfEgf(6, a.data()), ZQ_OK);
  ExpectSeries(a, b, 1e-15);
  ASSERT_EQ(RArrIpEgfOfOgf(6, a.data()), ZQ_OK);
  ExpectSeries(a, std::vector<double>(6, 1.0), 1e-15);
}

TEST(PowerSeries, StatusesAndIllegalLeadingCoefficients) {
  // A quotient divides by the leading coefficient, and a negative one has no real square root.
  const std::vector<double> zero_lead = {0, 1, 2}, neg_lead = {-4, 1, 0}, ok = {1, 1, 1};
  std::vector<double> out = {7, 7, 7};
  EXPECT_EQ(RArrOgf1Div(3, zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgf1Div(3, zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrOgfDiv(3, ok.data(), zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgfDiv(3, ok.data(), zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrOgfSqrt(3, neg_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgfSqrt(3, neg_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  EXPECT_EQ(RArrEgfSqrt(3, zero_lead.data(), out.data()), ZQ_ILLEGAL_DATA);
  ExpectSeries(out, {7, 7, 7}, 0);  // nothing written
  EXPECT_EQ(RArrOgfMul(3, nullptr, ok.data(), out.data()), ZQ_MISSING_INPUT);
  // A count of zero gives the same status as a null input, even with valid pointers.
  EXPECT_EQ(RArrOgfMul(0, ok.data(), ok.data(), out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEgfAdd(3, ok.data(), nullptr, out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrEgfSub(3, ok.data(), ok.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrOgf1Div(3, ok.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrOgfOfEgf(3, nullptr, out.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrIpEgfOfOgf(0, out.data()), ZQ_MISSING_INPUT);
}

}  // namespace
