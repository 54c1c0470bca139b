// SArrFT in two threads at once: each thread makes its own twiddle tables as it meets new sizes
// (one thread from the smallest size up, the other from the largest down), and every transform
// gives the bits it gives alone on this thread.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "quor/signal_fourier.h"
#include "quor/status.h"

namespace quor_test {
namespace threads_fourier_threads_test {

using Values = std::vector<double>;

constexpr u64 kLargestBits = 14;

Values Signal(u64 bits) {
  std::mt19937_64 random(bits);
  std::normal_distribution<double> normal(0, 1);
  Values v(u64{2} << bits);
  for (double& x : v) x = normal(random);
  return v;
}

// The forward and then the inverse transform of every size in the order given, each result kept.
std::vector<Values> Transforms(const std::vector<u64>& order) {
  std::vector<Values> out;
  for (u64 bits : order) {
    Values v = Signal(bits);
    const u64 n = u64{1} << bits;
    if (SArrFT(n, v.data(), 0) != ZQ_OK) return {};
    out.push_back(v);
    if (SArrFT(n, v.data(), 1) != ZQ_OK) return {};
    out.push_back(v);
  }
  return out;
}

TEST(FourierThreads, TwoThreadsGiveTheResultsOfOne) {
  std::vector<u64> up, down;
  for (u64 bits = 0; bits <= kLargestBits; ++bits) up.push_back(bits);
  down.assign(up.rbegin(), up.rend());
  // The two threads first, so that neither finds a size already prepared on this thread.
  std::vector<Values> got_up, got_down;
  std::thread first([&] { got_up = Transforms(up); });
  std::thread second([&] { got_down = Transforms(down); });
  first.join();
  second.join();
  const std::vector<Values> alone_up = Transforms(up), alone_down = Transforms(down);
  ASSERT_EQ(alone_up.size(), 2 * up.size());
  EXPECT_EQ(got_up, alone_up);
  EXPECT_EQ(got_down, alone_down);
}

}  // namespace threads_fourier_threads_test
}  // namespace quor_test
