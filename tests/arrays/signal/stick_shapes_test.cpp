#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quor/arrays_shapes.h"
#include "quor/status.h"

namespace arrays_signal_stick_shapes_test {

struct Moments {
  double mu, a1, m2, s2, m3, a3, m4, s4;
};

Moments SticksMoments(const std::vector<double>& x, const std::vector<double>& a,
                      StatusCode expected = ZQ_OK) {
  Moments m{9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(RArrSticksM1toM4(x.size(), x.data(), a.data(), &m.mu, &m.a1, &m.m2, &m.s2, &m.m3, &m.a3,
                             &m.m4, &m.s4),
            expected);
  return m;
}

void ExpectMoments(const Moments& got, const Moments& want) {
  const double g[] = {got.mu, got.a1, got.m2, got.s2, got.m3, got.a3, got.m4, got.s4};
  const double w[] = {want.mu, want.a1, want.m2, want.s2, want.m3, want.a3, want.m4, want.s4};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(g[i], w[i], 1e-15 * std::fmax(1, std::fabs(w[i]))) << i;
}

TEST(StickShapes, MomentsAgainstExactRationals) {
  ExpectMoments(SticksMoments({0, 2}, {1, 1}), {1, 1, 1, 0, 0, 1, 1, 0});
  // Amplitudes 1, 1, 2 at 0, 1, 3: mu = 7/4, deviations -7/4, -3/4, 5/4 with weights 1/4, 1/4,
  // 1/2.
  ExpectMoments(
      SticksMoments({0, 1, 3}, {1, 1, 2}),
      {7.0 / 4, 5.0 / 4, 27.0 / 16, -1.0 / 8, -15.0 / 32, 155.0 / 64, 933.0 / 256, -77.0 / 64});
  // Scaling the amplitudes changes nothing.
  ExpectMoments(
      SticksMoments({0, 1, 3}, {0.5, 0.5, 1}),
      {7.0 / 4, 5.0 / 4, 27.0 / 16, -1.0 / 8, -15.0 / 32, 155.0 / 64, 933.0 / 256, -77.0 / 64});
}

TEST(StickShapes, MomentStatuses) {
  // A negative total: illegal, outputs left at 0.
  ExpectMoments(SticksMoments({0, 1}, {1, -2}, ZQ_ILLEGAL_DATA), {0, 0, 0, 0, 0, 0, 0, 0});
  ExpectMoments(SticksMoments({0, 1}, {0, 0}, ZQ_ILLEGAL_DATA), {0, 0, 0, 0, 0, 0, 0, 0});
  ExpectMoments(SticksMoments({}, {}, ZQ_OK), {0, 0, 0, 0, 0, 0, 0, 0});
  double v[8];
  const double x[] = {1, 2};
  EXPECT_EQ(RArrSticksM1toM4(2, x, nullptr, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7),
            ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrSticksM1toM4(2, x, x, v, v + 1, nullptr, v + 3, v + 4, v + 5, v + 6, v + 7),
            ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(StickShapes, NormalisedMoments) {
  double r[7];
  const std::vector<double> x = {0, 2}, a = {1, 1};
  EXPECT_EQ(
      RArrShapeSticksM1toM4(2, x.data(), a.data(), r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6),
      1.0);
  const double two[] = {1, 1, 0, 0, 1, 1, 0};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(r[i], two[i], 1e-15) << i;
  // The three sticks above: sigma = 3 sqrt(3) / 4.
  const std::vector<double> x3 = {0, 1, 3}, a3 = {1, 1, 2};
  const double s3 = std::sqrt(3.0);
  EXPECT_NEAR(
      RArrShapeSticksM1toM4(3, x3.data(), a3.data(), r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6),
      3 * s3 / 4, 1e-15);
  const double three[] = {7.0 / 4,         5 / (3 * s3), -2.0 / 27,   -10 / (27 * s3),
                          155 / (81 * s3), 933.0 / 729,  -308.0 / 729};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(r[i], three[i], 1e-15 * std::fmax(1, three[i])) << i;
  // Failing moments answer the undefined real; one stick has no spread to divide by.
  EXPECT_TRUE(std::isnan(RArrShapeSticksM1toM4(2, x.data(), std::vector<double>{0, 0}.data(), r,
                                               r + 1, r + 2, r + 3, r + 4, r + 5, r + 6)));
  EXPECT_EQ(
      RArrShapeSticksM1toM4(1, x.data(), a.data(), r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6),
      0.0);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_TRUE(std::isnan(r[1]) && std::isnan(r[5]));
}

// The outputs of RArrShapeProps in their order.
struct Props {
  double mu, count, a1s, sigma, s2r, m3r, a3r, m3a3, m4r, s4m4;
};

StatusCode ShapeProps(const std::vector<double>& a, const std::vector<double>& x, double width,
                      unsigned k, Props* p) {
  return RArrShapeProps(x.size(), a.data(), x.data(), width, &p->mu, &p->count, &p->a1s, &p->sigma,
                        &p->s2r, &p->m3r, &p->a3r, &p->m3a3, &p->m4r, &p->s4m4, k);
}

void ExpectProps(const Props& got, const Props& want) {
  const double* g = &got.mu;
  const double* w = &want.mu;
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(g[i], w[i], 1e-14 * std::fmax(1, std::fabs(w[i]))) << i;
}

TEST(StickShapes, HistogramDescriptorsWorkedByHand) {
  Props p;
  // One stick at 0, width 1, k = 1: range -3..3 in 7 bins of 1; the box covers the bins at 0
  // and 1 (the upper end rounds up), so the histogram is two equal bins half a unit apart.
  ASSERT_EQ(ShapeProps({1}, {0}, 1, 1, &p), ZQ_OK);
  ExpectProps(p, {0.5, 2, 1, 0.5, 0, 0, 1, 0, 1, 0});
  // k = 2: 13 bins of 1/2; the box covers -1/2, 0 and 1/2: mu 0, count 9/3/2, M2 = 1/6,
  // A1 = 1/3, A3 = 1/12, M4 = 1/24.
  const double s6 = std::sqrt(6.0);
  ASSERT_EQ(ShapeProps({4}, {0}, 1, 2, &p), ZQ_OK);
  ExpectProps(p, {0, 1.5, s6 / 3, 1 / s6, 0, 0, s6 / 2, 0, 1.5, 0});
  // Amplitudes 1 at 0 and 3 at 2, k = 1: range -3..5 in 9 bins of 1; contents 1, 1, 3, 3 at
  // 0, 1, 2, 3: mu 2, deviations -2, -1, 0, 1 with weights 1/8, 1/8, 3/8, 3/8, so A1 = 3/4,
  // M2 = 1, S2 = -1/4, M3 = -3/4, A3 = 3/2, M4 = 5/2, S4 = -7/4; count 64/20.
  ASSERT_EQ(ShapeProps({1, 3}, {0, 2}, 1, 1, &p), ZQ_OK);
  ExpectProps(p, {2, 3.2, 0.75, 1, -0.25, -0.75, 1.5, -0.5, 2.5, -0.7});
  // Shifting every stick shifts only the centroid.
  ASSERT_EQ(ShapeProps({1, 3}, {100, 102}, 1, 1, &p), ZQ_OK);
  ExpectProps(p, {102, 3.2, 0.75, 1, -0.25, -0.75, 1.5, -0.5, 2.5, -0.7});
}

TEST(StickShapes, HistogramStatuses) {
  Props p;
  EXPECT_EQ(ShapeProps({1, -1}, {0, 2}, 1, 1, &p), ZQ_ILLEGAL_DATA);
  ExpectProps(p, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ShapeProps({0, 0}, {0, 2}, 1, 1, &p), ZQ_ILLEGAL_DATA);  // an empty histogram
  EXPECT_EQ(ShapeProps({}, {}, 1, 1, &p), ZQ_OK);
  for (double width : std::vector<double>{0.0, -1.0, std::nan(""), HUGE_VAL})
    EXPECT_EQ(ShapeProps({1}, {0}, width, 1, &p), ZQ_ILLEGAL_ARGUMENT) << width;
  EXPECT_EQ(ShapeProps({1}, {0}, 1, 0, &p), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(ShapeProps({1, 1}, {0, std::nan("")}, 1, 1, &p), ZQ_ILLEGAL_ARGUMENT);
  // More bins than memory can hold.
  EXPECT_EQ(ShapeProps({1, 1}, {0, 1e300}, 1e-300, 1, &p), ZQ_NO_MEMORY);
}

TEST(StickShapes, ChebyshevMomentsAgainstClosedForms) {
  // T_k(cos t) = cos(k t). Equal sticks at -1 and 1: u = cos(3 pi/4) and cos(pi/4).
  const double pi = std::acos(-1.0);
  const int K = 9;
  std::vector<double> C(K + 1, 7), S((K - 1) / 2 + 1, 7);
  const std::vector<double> x = {-1, 1}, a = {2, 2};
  ASSERT_EQ(RArrShapesChebyshev(2, x.data(), a.data(), K, C.data(), S.data()), ZQ_OK);
  EXPECT_NEAR(C[0], 2, 1e-15);
  EXPECT_NEAR(C[1], 0, 1e-15);
  EXPECT_NEAR(C[2], 1, 1e-15);
  EXPECT_NEAR(S[0], 1 / std::sqrt(2.0), 1e-15);
  for (int k = 3; k <= K; ++k) {
    EXPECT_NEAR(C[k], (std::cos(k * pi / 4) + std::cos(3 * k * pi / 4)) / 2, 1e-14) << k;
    if (k % 2) {
      EXPECT_NEAR(S[(k - 1) / 2], (std::cos(k * pi / 4) - std::cos(3 * k * pi / 4)) / 2, 1e-14)
          << k;
    }
  }
  // Amplitudes 1, 1, 2 at 0, 1, 3: mu = 7/4, sigma = 3 sqrt(3)/4, so u = d 4 / (3 sqrt(6)) for
  // the deviations d = -7/4, -3/4, 5/4, all inside [-1, 1]; weights 1/4, 1/4, 1/2, sum of their
  // squares 3/8.
  const std::vector<double> x3 = {0, 1, 3}, a3 = {1, 1, 2};
  const double w[] = {0.25, 0.25, 0.5};
  const double u[] = {-7 / (3 * std::sqrt(6.0)), -1 / std::sqrt(6.0), 5 / (3 * std::sqrt(6.0))};
  const int K3 = 6;
  std::vector<double> C3(K3 + 1), S3((K3 - 1) / 2 + 1);
  ASSERT_EQ(RArrShapesChebyshev(3, x3.data(), a3.data(), K3, C3.data(), S3.data()), ZQ_OK);
  EXPECT_NEAR(C3[0], 8.0 / 3, 1e-15);
  EXPECT_NEAR(C3[1], 7.0 / 4, 1e-15);
  EXPECT_NEAR(C3[2], 3 * std::sqrt(3.0) / 4, 1e-15);
  EXPECT_NEAR(S3[0], (7 + 3 + 2 * 5) / (4 * 3 * std::sqrt(6.0)), 1e-15);
  for (int k = 3; k <= K3; ++k) {
    double c = 0, s = 0;
    for (int i = 0; i < 3; ++i) {
      const double t = std::cos(k * std::acos(u[i]));
      c += w[i] * t;
      s += w[i] * (u[i] < 0 ? -t : t);
    }
    EXPECT_NEAR(C3[k], c, 1e-14) << k;
    if (k % 2) {
      EXPECT_NEAR(S3[(k - 1) / 2], s, 1e-14) << k;
    }
  }
}

TEST(StickShapes, ChebyshevOrderAndStatuses) {
  const std::vector<double> x = {-1, 1}, a = {1, 1};
  // An order below 3 counts as 2: three C values and S_0, nothing beyond.
  std::vector<double> C = {7, 7, 7, 7}, S = {7, 7};
  ASSERT_EQ(RArrShapesChebyshev(2, x.data(), a.data(), -5, C.data(), S.data()), ZQ_OK);
  EXPECT_EQ(C[3], 7);
  EXPECT_EQ(S[1], 7);
  EXPECT_NEAR(C[0], 2, 1e-15);
  // K = 3 fills C_3 and S_1: T_3(cos t) = cos 3t at t = pi/4 and 3 pi/4.
  ASSERT_EQ(RArrShapesChebyshev(2, x.data(), a.data(), 3, C.data(), S.data()), ZQ_OK);
  EXPECT_NEAR(C[3], 0, 1e-15);
  EXPECT_NEAR(S[1], -1 / std::sqrt(2.0), 1e-15);
  EXPECT_EQ(RArrShapesChebyshev(0, x.data(), a.data(), 3, C.data(), S.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrShapesChebyshev(2, nullptr, a.data(), 3, C.data(), S.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrShapesChebyshev(2, x.data(), a.data(), 3, nullptr, S.data()),
            ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(
      RArrShapesChebyshev(2, x.data(), std::vector<double>{1, -1}.data(), 3, C.data(), S.data()),
      ZQ_DIVISION_BY_ZERO);
  // Sticks all at one place have no spread to normalise by.
  C = {7, 7, 7, 7};
  EXPECT_EQ(
      RArrShapesChebyshev(2, std::vector<double>{3, 3}.data(), a.data(), 3, C.data(), S.data()),
      ZQ_DIVISION_BY_ZERO);
  EXPECT_EQ(C[0], 7);
}

}  // namespace arrays_signal_stick_shapes_test
