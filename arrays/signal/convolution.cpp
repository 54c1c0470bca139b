// Convolution of real arrays with end-padded input, and the Gaussian and moving-average
// smoothers built on it. Every operation keeps the window of input values it still needs in a
// ring of k values and reads the input ahead of the output, so out may be the input array.
#include <cmath>

#include "quor/arrays.h"
#include "quor/arrays_smoothing.h"
#include "quor/special.h"
#include "runtime/core/array_storage.h"
#include "runtime/numbers/real_constants.h"

using namespace quor;

namespace {

// Widths whose kernel would have 2^61 values or more cannot be allocated.
constexpr real kLongestHalfKernel = 0x1p60;

// The input padded by repeating its ends, read at m >= 0 (the padding before index 0 is filled
// in by the callers). The last value is kept aside, since out may overwrite it before the
// padding after the end is read.
class PaddedInput {
 public:
  PaddedInput(const real* in, u64 n) : in_(in), n_(n), first_(in[0]), last_(in[n - 1]) {}
  real first() const { return first_; }
  real operator()(u64 m) const { return m < n_ ? in_[m] : last_; }

 private:
  const real* in_;
  u64 n_;
  real first_, last_;
};

// A ring of k values holding x_(i-h) ... x_(i-h+k-1), oldest first from `start`.
class Window {
 public:
  // Starts at i = 0: h copies of x_0's padding, then x_0 ... x_(k-1-h).
  StatusCode Start(const PaddedInput& x, u64 k, u64 h) {
    u32 status;
    ring_ = RArrNew(&status, k);
    if (!ring_) return status;
    k_ = k;
    for (u64 j = 0; j < h; ++j) ring_[j] = x.first();
    for (u64 j = h; j < k; ++j) ring_[j] = x(j - h);
    return ZQ_OK;
  }
  ~Window() { RArrKill(reinterpret_cast<void**>(&ring_)); }

  // sum over j of kernel_j * (the j-th oldest value), j ascending.
  real Weighted(const real* kernel) const {
    real s = 0.0;
    const u64 tail = k_ - start_;
    for (u64 j = 0; j < tail; ++j) s += kernel[j] * ring_[start_ + j];
    for (u64 j = tail; j < k_; ++j) s += kernel[j] * ring_[j - tail];
    return s;
  }
  // Replaces the oldest value by the next one; returns the value that left.
  real Advance(real next) {
    const real left = ring_[start_];
    ring_[start_] = next;
    if (++start_ == k_) start_ = 0;
    return left;
  }

 private:
  real* ring_ = nullptr;
  u64 k_ = 0;
  u64 start_ = 0;
};

StatusCode Convolute(u64 n, const real* in, real* out, u64 k, const real* kernel) {
  const PaddedInput x(in, n);
  const u64 h = (k - 1) / 2;
  Window window;
  const StatusCode status = window.Start(x, k, h);
  if (status != ZQ_OK) return status;
  for (u64 i = 0; i < n; ++i) {
    out[i] = window.Weighted(kernel);
    window.Advance(x(i + k - h));
  }
  return ZQ_OK;
}

// The normalised Gaussian kernel of half width w > 0 into *kernel (2h + 1 values), or null
// when h is 0.
StatusCode NewGaussKernel(real w, real** kernel, u64* k) {
  *kernel = nullptr;
  static const real kReach = std::sqrt(-std::log(0.01) / kLn2);
  const real half = std::floor(w * kReach + 0.5);
  if (!(half < kLongestHalfKernel)) return ZQ_NO_MEMORY;
  const u64 h = static_cast<u64>(half);
  if (h == 0) return ZQ_OK;
  *k = 2 * h + 1;
  u32 status;
  real* values = RArrNew(&status, *k);
  if (!values) return status;
  real sum = 0.0;
  for (u64 j = 0; j < *k; ++j) {
    const real distance = static_cast<real>(j < h ? h - j : j - h) / w;
    values[j] = rExp(-kLn2 * distance * distance);
    sum += values[j];
  }
  for (u64 j = 0; j < *k; ++j) values[j] /= sum;
  *kernel = values;
  return ZQ_OK;
}

// Convolution with the Gaussian kernel of half width w; nothing is written for a kernel of
// one point.
StatusCode GaussConvolute(u64 n, const real* in, real* out, real w) {
  real* kernel;
  u64 k = 0;
  StatusCode status = NewGaussKernel(w, &kernel, &k);
  if (status != ZQ_OK || !kernel) return status;
  status = Convolute(n, in, out, k, kernel);
  RArrKill(reinterpret_cast<void**>(&kernel));
  return status;
}

StatusCode CheckSmoothing(const real* in, const real* out, real width) {
  if (!in) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (!std::isfinite(width)) return ZQ_ILLEGAL_ARGUMENT;
  return ZQ_OK;
}

}  // namespace

extern "C" QUOR_API StatusCode RArrConvolute(u64 n, const real* in, real* out, u64 k,
                                             const real* kernel) {
  if (n == 0 || k == 0) return ZQ_OK;
  if (!in || !kernel) return ZQ_MISSING_INPUT;
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  return Convolute(n, in, out, k, kernel);
}

extern "C" QUOR_API StatusCode RArrGaussConvolution(u64 n, const real* in, real w, real* out) {
  if (n == 0) return ZQ_OK;
  const StatusCode status = CheckSmoothing(in, out, w);
  if (status != ZQ_OK) return status;
  const real count = static_cast<real>(n);
  if (w < -0.001 / count) w = -w * count;
  if (w < 0.01) return ZQ_OK;
  return GaussConvolute(n, in, out, w);
}

extern "C" QUOR_API StatusCode RArrGaussSmooth(u64 n, const real* in, real* out, real w) {
  if (n == 0) return ZQ_OK;
  const StatusCode status = CheckSmoothing(in, out, w);
  if (status != ZQ_OK) return status;
  const real count = static_cast<real>(n);
  if (w < -0.001 / count)
    w = -w * count;
  else if (!(w > 0.001))
    return ZQ_OK;
  return GaussConvolute(n, in, out, w);
}

extern "C" QUOR_API StatusCode RArrIpGaussSmooth(u64 n, real* a, real w) {
  return RArrGaussSmooth(n, a, a, w);
}

extern "C" QUOR_API StatusCode RArrRectConvolution(u64 n, const real* in, real width, real* out) {
  if (n == 0) return ZQ_OK;
  StatusCode status = CheckSmoothing(in, out, width);
  if (status != ZQ_OK) return status;
  if (width < 0) width = -width * static_cast<real>(n);
  const real rounded = std::floor(width + 0.5);
  if (!(rounded < 2 * kLongestHalfKernel)) return ZQ_NO_MEMORY;
  u64 k = static_cast<u64>(rounded);
  if (k % 2 == 0) ++k;
  if (k < 2) return ZQ_OK;
  const u64 h = (k - 1) / 2;
  const PaddedInput x(in, n);
  Window window;
  status = window.Start(x, k, h);
  if (status != ZQ_OK) return status;
  // The sum over the window x_(i-h) ... x_(i+h), moved on by one value at a time.
  real sum = static_cast<real>(h) * x.first();
  for (u64 m = 0; m <= h; ++m) sum += x(m);
  const real scale = 1.0 / static_cast<real>(k);
  for (u64 i = 0;; ++i) {
    out[i] = sum * scale;
    if (i + 1 == n) break;
    const real entering = x(i + 1 + h);
    sum -= window.Advance(entering);
    sum += entering;
  }
  return ZQ_OK;
}
