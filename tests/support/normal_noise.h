// Normal deviates by the Box-Muller transform of a 64-bit Mersenne twister (whose stream the
// C++ standard fixes), so that the same seed gives the same values everywhere.
#ifndef QUOR_TESTS_SUPPORT_NORMAL_NOISE_H
#define QUOR_TESTS_SUPPORT_NORMAL_NOISE_H

#include <cmath>
#include <random>

namespace quor_test {

class NormalNoise {
 public:
  explicit NormalNoise(unsigned seed) : engine_(seed) {}
  double Next() {
    const double u1 = (static_cast<double>(engine_() >> 11) + 1.0) * 0x1.0p-53;
    const double u2 = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace quor_test

#endif
