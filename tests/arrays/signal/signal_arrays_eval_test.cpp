// The evaluators by operation code of split complex arrays, their matrix and single-precision
// forms, and the magnitude-and-phase conversions, against plain std::complex loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

#include "quor/arrays_eval.h"
#include "quor/random.h"
#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "quor/status.h"

namespace arrays_signal_signal_arrays_eval_test {

using cplx = std::complex<double>;
using Values = std::vector<cplx>;
using Channel = std::vector<double>;
constexpr double kPi = 3.14159265358979323846;

// Layout of a split array: n real parts come first, then n imaginary parts, so value k sits at
// s[k] and s[n + k]. {1+2i, 3+4i} becomes {1, 3, 2, 4}.
std::vector<real> Split(const Values& v) {
  const size_t n = v.size();
  std::vector<real> s(2 * n);
  for (size_t k = 0; k < n; ++k) {
    s[k] = v[k].real();
    s[n + k] = v[k].imag();
  }
  return s;
}

// Inverse of Split. Callers also pass a braced pair of pointers or iterators; these do not convert
// to real, so the vector is built from the range between them.
Values Join(const std::vector<real>& s) {
  const size_t n = s.size() / 2;
  Values v(n);
  for (size_t k = 0; k < n; ++k) v[k] = {s[k], s[n + k]};
  return v;
}

Channel Re(const Values& v) {
  Channel c;
  for (cplx z : v) c.push_back(z.real());
  return c;
}
Channel Im(const Values& v) {
  Channel c;
  for (cplx z : v) c.push_back(z.imag());
  return c;
}
Values FromChannels(const Channel& re, const Channel& im) {
  Values v(re.size());
  for (size_t k = 0; k < re.size(); ++k) v[k] = {re[k], im[k]};
  return v;
}

// The braces evaluate their two draws left to right, so the real part takes the earlier variate
// and a fixed seed gives the same values on each run. The arguments of an ordinary function call
// would carry no such order.
Values RandomValues(std::mt19937_64& rng, size_t n) {
  std::normal_distribution<double> normal(0, 3);
  Values v(n);
  for (auto& z : v) z = {normal(rng), normal(rng)};
  return v;
}

// The centred unitary transform by its defining sum: X_k = n^-1/2 sum_j x_j e^{+2 pi i j k/n},
// the zero frequency moved to n/2; the inverse undoes it.
Values DirectForward(const Values& x) {
  const size_t n = x.size();
  Values X(n);
  for (size_t k = 0; k < n; ++k) {
    cplx s = 0;
    // Reducing j * k modulo n leaves the phase factor unchanged, as it has period n, and keeps the
    // angle below 2 pi, where it loses less precision. For n = 8 and j = k = 7, 49 % 8 = 1, so one
    // eighth of a turn is used.
    for (size_t j = 0; j < n; ++j) s += x[j] * std::polar(1.0, 2 * kPi * double(j * k % n) / n);
    // With n = 8, frequency 0 lands at index 4 and frequency 4 wraps round to index 0.
    X[(k + n / 2) % n] = s / std::sqrt(double(n));
  }
  return X;
}
// Reads each frequency from the shifted place where DirectForward stored it and uses the opposite
// sign in the exponent. The factor n^-1/2 on both sides makes the round trip give back x without
// further scaling.
Values DirectInverse(const Values& X) {
  const size_t n = X.size();
  Values x(n);
  for (size_t j = 0; j < n; ++j) {
    cplx s = 0;
    for (size_t k = 0; k < n; ++k)
      s += X[(k + n / 2) % n] * std::polar(1.0, -2 * kPi * double(j * k % n) / n);
    x[j] = s / std::sqrt(double(n));
  }
  return x;
}

// A channel operation applied to each half, with c1 on the real and c2 on the imaginary half.
using ChannelOp = std::function<Channel(const Channel& in, const Channel& out, double c)>;
// The real half is computed in a statement of its own because op may draw random numbers: as two
// arguments of one call the halves could be evaluated in either order, and the variates would then
// be swapped between them.
std::function<Values(const Values&, const Values&, double, double)> Halves(ChannelOp op) {
  return [op](const Values& in, const Values& out, double c1, double c2) {
    const Channel re = op(Re(in), Re(out), c1);  // the real half first
    return FromChannels(re, op(Im(in), Im(out), c2));
  };
}
ChannelOp EachItem(std::function<double(double x, double c)> f) {
  return [f](const Channel& in, const Channel&, double c) {
    Channel r(in.size());
    for (size_t i = 0; i < in.size(); ++i) r[i] = f(in[i], c);
    return r;
  };
}
// A real-array operation whose own tests pin it down; the split form must hand each half its
// constant.
ChannelOp ByRArrEval(u32 op) {
  // The result starts as a copy of the earlier output, so codes that read or add to their output
  // see the same contents as the split call. EXPECT is used because ASSERT returns without a value
  // and cannot stand in a lambda that returns a Channel.
  return [op](const Channel& in, const Channel& out, double c) {
    Channel r = out;
    EXPECT_EQ(RArrEval(in.size(), in.data(), r.data(), op, c), ZQ_OK);
    return r;
  };
}
// For codes that mix the real and imaginary part of one value, which Halves cannot express. The
// earlier output is ignored, so codes that accumulate need their own lambda.
std::function<Values(const Values&, const Values&, double, double)> EachValue(
    std::function<cplx(cplx z, double c1, double c2)> f) {
  return [f](const Values& in, const Values&, double c1, double c2) {
    Values r(in.size());
    for (size_t k = 0; k < in.size(); ++k) r[k] = f(in[k], c1, c2);
    return r;
  };
}

// One operation code with its constants and the reference that predicts the result. The reference
// gets the output as it was before the call, since some codes combine it with the input or keep
// half of it.
struct EvalCase {
  u32 op;
  double c1, c2;
  std::function<Values(const Values& in, const Values& out_before, double c1, double c2)> want;
  // When set, the generator must be seeded alike before the reference and before the tested call,
  // or the two draw different variates.
  bool seeded = false;  // draws random numbers
};

// Combines value k with its mirror n - k and leaves value 0 alone. For n = 8 the pairs are (1,7),
// (2,6), (3,5) and (4,4).
Values Pairing(Values y) {
  const size_t n = y.size();
  for (size_t k = 1; k <= n / 2; ++k) {
    // All four parts are read before any is written, as the writes overlap. For the middle value
    // of an even n both indices are the same and the later write wins: the real part ends as a - b
    // = 0 and the imaginary part as c + d, twice its old value.
    const double a = y[k].real(), b = y[n - k].real(), c = y[k].imag(), d = y[n - k].imag();
    y[k].real(a + b);
    y[n - k].real(a - b);
    y[k].imag(c - d);
    y[n - k].imag(c + d);
  }
  return y;
}

std::vector<EvalCase> EvalCases() {
  // Modes 0 to 5 serve codes 10 to 15. Even modes limit the value and odd modes return what lies
  // beyond the limit. With c = 1, the input -2.5 gives -2.5, -3.5, 1, 0, -1 and -1.5 in mode
  // order.
  const auto clip = [](int mode) {
    return EachItem([mode](double x, double c) {
      switch (mode) {
        case 0:
          return std::min(x, c);
        case 1:
          return x < c ? x - c : 0.0;
        case 2:
          return std::max(x, c);
        case 3:
          return x > c ? x - c : 0.0;
        case 4:
          return std::min(std::max(x, -c), c);
        default:
          return x > c ? x - c : (x < -c ? x + c : 0.0);
      }
    });
  };
  std::vector<EvalCase> cases = {
      {1, 0, 0, EachValue([](cplx z, double, double) { return z; })},
      {5, 0, 0, EachValue([](cplx z, double, double) {
         return cplx(std::fabs(z.real()), std::fabs(z.imag()));
       })},
      {6, 0, 0, EachValue([](cplx z, double, double) { return -z; })},
      {7, 0, 0, EachValue([](cplx z, double, double) {
         return cplx(z.real() * z.real(), z.imag() * z.imag());
       })},
      {8, 0, 0, EachValue([](cplx z, double, double) {
         // A square that keeps the sign: -3 becomes -9.
         return cplx(z.real() * std::fabs(z.real()), z.imag() * std::fabs(z.imag()));
       })},
      {2, 1.5, -2, EachValue([](cplx, double c1, double c2) { return cplx(c1, c2); })},
      {3, 1, 2, EachValue([](cplx z, double c1, double c2) { return z + cplx(c1, c2); })},
      {4, 2, -3,
       EachValue([](cplx z, double c1, double c2) { return cplx(z.real() * c1, z.imag() * c2); })},
      {9, 0, 0, Halves([](const Channel& in, const Channel&, double) {
         Channel r(in.size());
         double s = 0;
         // Running sum, each item including itself: {1, 2, 3} gives {1, 3, 6}. The sum restarts
         // for the imaginary half because s is local to one call.
         for (size_t i = 0; i < in.size(); ++i) r[i] = s += in[i];
         return r;
       })},
      {16, 0, 0, Halves([](const Channel& in, const Channel&, double) {
         return Channel(in.rbegin(), in.rend());
       })},
      {17, 0, 0, Halves([](const Channel& in, const Channel&, double) {
         Channel r = in;
         for (size_t i = in.size() / 2; i < in.size(); ++i) r[i] = 0;
         return r;
       })},
      {18, 0, 0, Halves([](const Channel& in, const Channel&, double) {
         Channel r = in;
         // Rounding up leaves the middle item of an odd length in place: with 5 items h = 3, so 0
         // and 3 swap, 1 and 4 swap, and 2 stays. With 8 items the two halves change places.
         const size_t h = (in.size() + 1) / 2;
         for (size_t i = 0; i < in.size() / 2; ++i) std::swap(r[i], r[i + h]);
         return r;
       })},
      {19, 2, -1, Halves(ByRArrEval(19))},
      {20, 3, 1, Halves(ByRArrEval(20))},
      {21, -2, 2, Halves(ByRArrEval(21))},
      {22, 1, 2, Halves(ByRArrEval(22))},
      {23, 0.5, -2, Halves([](const Channel& in, const Channel& out, double c) {
         // Accumulating code: the result starts from the earlier output, and c times the input is
         // added to it.
         Channel r = out;
         for (size_t i = 0; i < in.size(); ++i) r[i] += c * in[i];
         return r;
       })},
      {24, 0, 0, Halves([](const Channel& in, const Channel& out, double) {
         Channel r = out;
         for (size_t i = 0; i < in.size(); ++i) r[i] *= in[i];
         return r;
       })},
      {39, 0, 0, Halves([](const Channel& in, const Channel&, double) {
         Channel r = in;
         std::sort(r.begin(), r.end());
         return r;
       })},
      {40, 1.5, 2.5, Halves(ByRArrEval(40))},
      {41, 0.5, 2, Halves(ByRArrEval(41)), true},
      {25, 0, 0, EachValue([](cplx z, double, double) { return cplx(std::abs(z), z.imag()); })},
      {26, 0, 0, EachValue([](cplx z, double, double) { return cplx(std::abs(z), std::arg(z)); })},
      {27, 2, 0,
       [](const Values& in, const Values&, double c1, double) {
         // One common factor c1 / largest scales both parts, so phases stay as they are. The input
         // must hold a nonzero value, or this would divide by zero; c2 plays no part.
         double largest = 0;
         for (cplx z : in) largest = std::max(largest, std::abs(z));
         Values r = in;
         for (cplx& z : r) z = cplx(z.real() * c1 / largest, z.imag() * c1 / largest);
         return r;
       }},
      {28, 0, 0, EachValue([](cplx z, double, double) { return cplx(std::norm(z), z.imag()); })},
      {29, 0, 0, EachValue([](cplx z, double, double) { return cplx(std::norm(z), std::arg(z)); })},
      {30, 0, 0, EachValue([](cplx z, double, double) { return cplx(z.imag(), z.real()); })},
      {31, 0.75, -1.25, EachValue([](cplx z, double c1, double c2) { return z * cplx(c1, c2); })},
      {32, 0, 0,
       [](const Values& in, const Values&, double, double) {
         // To be read from the inside out: inverse transform, pairing of mirrored values, forward
         // transform. Pairing therefore acts on the transformed values, not on the input.
         return DirectForward(Pairing(DirectInverse(in)));
       }},
      {34, 0, 0, [](const Values& in, const Values&, double, double) { return DirectForward(in); }},
      {34, 1, 0, [](const Values& in, const Values&, double, double) { return DirectInverse(in); }},
      {35, 2.4, 0, Halves([](const Channel& in, const Channel&, double) {
         // Group delay of 2 points: fold, shift left, zero the tail.
         const size_t n = in.size(), g = 2;
         // With n = 8, items 2 to 7 move to 0 to 5 and items 6 and 7 stay zero. The two items
         // shifted out are then subtracted in mirrored order: r[0] = in[2] - in[1] and r[1] =
         // in[3] - in[0].
         Channel r(n, 0.0);
         for (size_t k = 0; k + g < n; ++k) r[k] = in[k + g];
         for (size_t k = 0; k < g; ++k) r[k] -= in[g - 1 - k];
         return r;
       })},
      {36, 0, 0,
       [](const Values& in, const Values& out, double, double) {
         Values r(in.size());
         for (size_t k = 0; k < in.size(); ++k) r[k] = in[k] * out[k];
         return r;
       }},
      {37, 0, 0,
       [](const Values& in, const Values& out, double, double) {
         // Only the imaginary half is replaced, by the real half of the input; the real half keeps
         // the earlier output. Code 38 does the reverse.
         Values r = out;
         for (size_t k = 0; k < in.size(); ++k) r[k].imag(in[k].real());
         return r;
       }},
      {38, 0, 0,
       [](const Values& in, const Values& out, double, double) {
         Values r = out;
         for (size_t k = 0; k < in.size(); ++k) r[k].real(in[k].imag());
         return r;
       }},
  };
  // The constants differ so that a mix-up of the halves shows: the real half is limited at 1, the
  // imaginary half at 0.5.
  for (int mode = 0; mode <= 5; ++mode)
    cases.push_back({u32(10 + mode), 1.0, 0.5, Halves(clip(mode))});
  return cases;
}

// The tolerance is absolute for values near zero and relative for large ones. A size mismatch ends
// only this helper, not the test that called it.
void ExpectValuesNear(const Values& got, const Values& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    const double tol = 1e-13 * (1 + std::abs(want[k]));
    EXPECT_NEAR(got[k].real(), want[k].real(), tol) << "value " << k;
    EXPECT_NEAR(got[k].imag(), want[k].imag(), tol) << "value " << k;
  }
}

TEST(SignalArrayEval, EveryCodeMatchesComplexLoops) {
  std::mt19937_64 rng(34);
  // The length has to be a power of two, because the table includes the transforms of code 34.
  const size_t n = 8;
  const Values in = RandomValues(rng, n);
  const Values out_before = RandomValues(rng, n);
  for (const EvalCase& c : EvalCases()) {
    SCOPED_TRACE("op " + std::to_string(c.op) + " c1 " + std::to_string(c.c1));
    if (c.seeded) ZqSetRandomSeed(7);
    const Values want = c.want(in, out_before, c.c1, c.c2);
    const std::vector<real> source = Split(in);
    std::vector<real> out = Split(out_before);
    // Seeded a second time because the reference has already drawn from the generator; the tested
    // call must start from the same state.
    if (c.seeded) ZqSetRandomSeed(7);
    ASSERT_EQ(SArrEval(n, source.data(), out.data(), c.op, c.c1, c.c2), ZQ_OK);
    // The source must come through unchanged, for codes that work in several steps too.
    EXPECT_EQ(source, Split(in));
    ExpectValuesNear(Join(out), want);

    // The matrix form: each of three rows of the same data gives the same values.
    if (c.seeded) continue;
    // Codes that draw random numbers are left out here, since a single reference cannot stand for
    // three rows with different variates. A row takes 2 n reals, a full split array, so row r
    // begins at 2 n r.
    std::vector<real> rows_in, rows_out;
    for (int r = 0; r < 3; ++r) {
      rows_in.insert(rows_in.end(), source.begin(), source.end());
      const auto before = Split(out_before);
      rows_out.insert(rows_out.end(), before.begin(), before.end());
    }
    ASSERT_EQ(SMatEvalC(n, 3, rows_in.data(), rows_out.data(), c.op, c.c1, c.c2), ZQ_OK);
    for (int r = 0; r < 3; ++r)
      ExpectValuesNear(Join({rows_out.begin() + 2 * n * r, rows_out.begin() + 2 * n * (r + 1)}),
                       want);
  }
}

TEST(SignalArrayEval, UnknownCodesAnswerAndLeaveOut) {
  std::vector<real> in(8, 1.0), out(8, 5.0);
  // Codes below, between and above the known ones, up to the largest u32. The prefilled 5.0 shows
  // that a refused code writes nothing.
  for (u32 op : {0u, 33u, 42u, 43u, 44u, 100u, 0xFFFFFFFFu}) {
    EXPECT_EQ(SArrEval(4, in.data(), out.data(), op, 1, 2), ZQ_UNKNOWN_COMMAND) << op;
    EXPECT_EQ(out, std::vector<real>(8, 5.0));
  }
}

// In split layout {3, 0, 4, 0} holds the values 3+4i and 0. The largest magnitude is 5, so the
// factor is 2/5 and the first value becomes 1.2+1.6i, found at out[0] and out[2].
TEST(SignalArrayEval, NormalizationTargetIsByValue) {
  // Code 27 normalises to c1; the largest magnitude is not handed back (c1 is a value).
  real a[4] = {3, 0, 4, 0};
  real out[4];
  ASSERT_EQ(SArrEval(2, a, out, 27, 2, 0), ZQ_OK);
  EXPECT_DOUBLE_EQ(out[0], 1.2);
  EXPECT_DOUBLE_EQ(out[2], 1.6);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[3], 0.0);
  real zeros[4] = {0, 0, 0, 0};
  EXPECT_EQ(SArrEval(2, zeros, out, 27, 2, 0), ZQ_OVERFLOW);
}

TEST(SignalArrayEval, MatrixStopsAtTheFirstFailure) {
  // Six points are no power of two: the transform refuses the first row and the rest stay.
  std::vector<real> in(2 * 6 * 2, 1.0), out(2 * 6 * 2, 9.0);
  EXPECT_EQ(SMatEvalC(6, 2, in.data(), out.data(), 34, 0, 0), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(out, std::vector<real>(24, 9.0));
  // Zero rows succeed even with null pointers, whereas with two rows a null pointer is reported.
  EXPECT_EQ(SMatEvalC(6, 0, nullptr, nullptr, 1, 0, 0), ZQ_OK);
  EXPECT_EQ(SMatEvalC(6, 2, in.data(), nullptr, 1, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SMatEvalC(6, 2, nullptr, out.data(), 1, 0, 0), ZQ_MISSING_INPUT);
}

// CFArrEval computes in doubles and stores floats.
TEST(SignalArrayEval, FloatCodesMatchComplexLoops) {
  std::mt19937_64 rng(35);
  const size_t n = 9;
  // Float arrays are interleaved: value k lies at 2k and 2k + 1, unlike the split layout of the
  // real arrays.
  std::vector<float> in(2 * n);
  std::normal_distribution<float> normal(0, 2);
  for (float& f : in) f = normal(rng);
  const double c1 = 0.5, c2 = -1.5;
  struct FloatCase {
    u32 op;
    std::function<cplx(cplx z)> want;
  };
  // Codes 37 and 38 differ from their split forms: the half that is not replaced comes from the
  // input, not from the earlier output. The prefilled 7.0 would show up otherwise.
  const std::vector<FloatCase> cases = {
      {1, [](cplx z) { return z; }},
      {2, [&](cplx) { return cplx(c1, c2); }},
      {3, [&](cplx z) { return z + cplx(c1, c2); }},
      {4, [&](cplx z) { return cplx(z.real() * c1, z.imag() * c2); }},
      {25, [](cplx z) { return cplx(std::abs(z), z.imag()); }},
      {26, [](cplx z) { return cplx(std::abs(z), std::arg(z)); }},
      {28, [](cplx z) { return cplx(std::norm(z), z.imag()); }},
      {30, [](cplx z) { return cplx(z.imag(), z.real()); }},
      {31, [&](cplx z) { return z * cplx(c1, c2); }},
      {37, [](cplx z) { return cplx(z.real(), z.real()); }},
      {38, [](cplx z) { return cplx(z.imag(), z.imag()); }},
      // Every other code copies.
      {0, [](cplx z) { return z; }},
      {5, [](cplx z) { return z; }},
      {27, [](cplx z) { return z; }},
      {34, [](cplx z) { return z; }},
      {99, [](cplx z) { return z; }},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.op);
    std::vector<float> out(2 * n, 7.0f);
    ASSERT_EQ(CFArrEval(n, in.data(), out.data(), c.op, c1, c2), ZQ_OK);
    for (size_t k = 0; k < n; ++k) {
      const cplx want = c.want({in[2 * k], in[2 * k + 1]});
      // 4e-7 is a little over three float epsilons, enough for rounding the double result to
      // float.
      EXPECT_NEAR(out[2 * k], want.real(), 4e-7 * (1 + std::abs(want.real())));
      EXPECT_NEAR(out[2 * k + 1], want.imag(), 4e-7 * (1 + std::abs(want.imag())));
    }
  }
  // Noise: the variates of the generator, real part first.
  std::vector<float> out(2 * n);
  ZqSetRandomSeed(11);
  ASSERT_EQ(CFArrEval(n, in.data(), out.data(), 41, c1, c2), ZQ_OK);
  // Replays the same sequence. The draws must keep this order, real before imaginary and value by
  // value, for the exact comparison to hold; the sum is formed in double and rounded to float
  // once.
  ZqSetRandomSeed(11);
  for (size_t k = 0; k < n; ++k) {
    const double re = in[2 * k] + pRgNormal(0, c1);
    const double im = in[2 * k + 1] + pRgNormal(0, c2);
    EXPECT_EQ(out[2 * k], static_cast<float>(re));
    EXPECT_EQ(out[2 * k + 1], static_cast<float>(im));
  }
  EXPECT_EQ(CFArrEval(n, nullptr, out.data(), 1, 0, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(CFArrEval(n, in.data(), nullptr, 1, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

// Deleter for unique_ptr. SArrKill wants the address of a pointer, so the pointer passed by value
// is put in a local first. Taking void* lets it serve both real and float arrays.
struct Kill {
  void operator()(void* p) const {
    void* holder = p;
    SArrKill(&holder);
  }
};

TEST(SignalArrayEval, NewArraysHoldTheEvaluation) {
  const Values in = {{1, 2}, {-3, 0.5}, {0, -1}, {2, 2}};
  const auto s = Split(in);
  u32 status = 99;
  // Accumulating codes start from zero.
  std::unique_ptr<real, Kill> product(NewSArrEval(&status, 4, s.data(), 36, 0, 0));
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  // Code 36 multiplies the input by the earlier output; with that at zero all eight reals must be
  // zero.
  EXPECT_EQ(std::vector<real>(product.get(), product.get() + 8), std::vector<real>(8, 0.0));
  std::unique_ptr<real, Kill> shifted(NewSArrEval(&status, 4, s.data(), 3, 1, -1));
  ASSERT_NE(shifted, nullptr);
  ExpectValuesNear(Join({shifted.get(), shifted.get() + 8}), {{2, 1}, {-2, -0.5}, {1, -2}, {3, 1}});
  EXPECT_EQ(NewSArrEval(&status, 4, s.data(), 33, 0, 0), nullptr);
  EXPECT_EQ(status, ZQ_UNKNOWN_COMMAND);

  std::vector<float> floats = {1, 2, -3, 0.5f, 0, -1, 2, 2};
  std::unique_ptr<real, Kill> widened(NewSArrFromCFArrEval(&status, 4, floats.data(), 30, 0, 0));
  ASSERT_NE(widened, nullptr);
  ExpectValuesNear(Join({widened.get(), widened.get() + 8}), {{2, 1}, {0.5, -3}, {-1, 0}, {2, 2}});
  // Code 0 copies here, as in CFArrEval, while SArrEval answers it with ZQ_UNKNOWN_COMMAND.
  std::unique_ptr<real, Kill> plain(NewSArrFromCFArrEval(&status, 4, floats.data(), 0, 0, 0));
  ASSERT_NE(plain, nullptr);
  ExpectValuesNear(Join({plain.get(), plain.get() + 8}), in);
  // Four points transform; six would not, and the block is given back.
  EXPECT_EQ(NewSArrFromCFArrEval(&status, 3, floats.data(), 34, 0, 0), nullptr);
  EXPECT_EQ(status, ZQ_ILLEGAL_ARGUMENT);
  status = 99;
  // An empty input also gives null, but with ZQ_OK, so a caller has to read the status to tell it
  // from a failure. The 99 set before shows that the status is written.
  EXPECT_EQ(NewSArrFromCFArrEval(&status, 0, floats.data(), 1, 0, 0), nullptr);
  EXPECT_EQ(status, ZQ_OK);

  // The result is interleaved although the source is split: 1+2i becomes the neighbours 2 and 3.
  std::unique_ptr<float, Kill> narrowed(NewCFArrFromSArrEval(&status, 4, s.data(), 3, 1, 1));
  ASSERT_NE(narrowed, nullptr);
  EXPECT_EQ(std::vector<float>(narrowed.get(), narrowed.get() + 8),
            (std::vector<float>{2, 3, -2, 1.5f, 1, 0, 3, 3}));

  real* matrix = reinterpret_cast<real*>(1);
  std::vector<real> rows = s;
  rows.insert(rows.end(), s.begin(), s.end());
  ASSERT_EQ(NewSMatEvalC(4, 2, rows.data(), &matrix, 6, 0, 0), ZQ_OK);
  ASSERT_NE(matrix, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], -rows[i]);
  void* holder = matrix;
  SArrKill(&holder);
  // A non-null marker, never dereferenced: the null seen after the failed call must then have been
  // stored by the call itself.
  matrix = reinterpret_cast<real*>(1);
  EXPECT_EQ(NewSMatEvalC(4, 2, rows.data(), &matrix, 33, 0, 0), ZQ_UNKNOWN_COMMAND);
  EXPECT_EQ(matrix, nullptr);
  EXPECT_EQ(NewSMatEvalC(4, 2, rows.data(), nullptr, 1, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalArrayEval, MagnitudeNormalisation) {
  real in[4] = {3, 0, 4, 0};
  real out[4] = {9, 9, 9, 9};
  // Goes in as the wanted largest magnitude and comes back as the one found in the input, here
  // |3+4i| = 5. It therefore has to be set again before each further call.
  real c = 2;
  ASSERT_EQ(SArrNormalizeMagnitude(2, in, out, &c), ZQ_OK);
  EXPECT_DOUBLE_EQ(out[0], 1.2);
  EXPECT_DOUBLE_EQ(out[2], 1.6);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(c, 5.0);
  // A target of zero is valid and clears the output, whereas an all-zero input cannot be scaled
  // and leaves the output as it was.
  c = 0;
  ASSERT_EQ(SArrNormalizeMagnitude(2, in, out, &c), ZQ_OK);
  EXPECT_EQ(std::vector<real>(out, out + 4), std::vector<real>(4, 0.0));
  real zeros[4] = {0, 0, 0, 0};
  real kept[4] = {9, 9, 9, 9};
  c = 1;
  EXPECT_EQ(SArrNormalizeMagnitude(2, zeros, kept, &c), ZQ_OVERFLOW);
  EXPECT_EQ(kept[0], 9.0);
  EXPECT_EQ(SArrNormalizeMagnitude(2, nullptr, out, &c), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrNormalizeMagnitude(2, in, nullptr, &c), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrNormalizeMagnitude(2, in, out, nullptr), ZQ_MISSING_INPUT);
}

TEST(SignalArrayEval, PhaseConversionsInPlace) {
  // Phases on the axes and in each quadrant, (-pi, pi]; the negative real axis gives +pi.
  const Values in = {{1, 0}, {0, 2}, {-3, 0}, {0, -1}, {1, 1}, {-1, -1}};
  for (bool power : {false, true}) {
    std::vector<real> a = Split(in);
    // Source and destination are the same array, so both parts of a value must be read before
    // either is stored. For -3+0i, storing the magnitude 3 first would turn the phase from pi into
    // atan2(0, 3) = 0.
    ASSERT_EQ((power ? SArrConvertToPowerAndPhase : SArrConvertToMagnitudeAndPhase)(
                  in.size(), a.data(), a.data()),
              ZQ_OK);
    for (size_t k = 0; k < in.size(); ++k) {
      EXPECT_NEAR(a[k], power ? std::norm(in[k]) : std::abs(in[k]), 1e-15);
      EXPECT_NEAR(a[in.size() + k], std::atan2(in[k].imag(), in[k].real()), 1e-15);
    }
    // Index 2 is the value -3+0i. The comparison is exact, so neither -pi nor a nearby value
    // passes.
    EXPECT_EQ(a[in.size() + 2], kPi);
    EXPECT_EQ(SArrConvertToMagnitudeAndPhase(1, nullptr, a.data()), ZQ_MISSING_INPUT);
    EXPECT_EQ(SArrConvertToPowerAndPhase(1, a.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  }
}

}  // namespace arrays_signal_signal_arrays_eval_test
