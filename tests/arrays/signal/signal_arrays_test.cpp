/*
 * Checks the array functions for split complex signals against std::complex arithmetic and
 * hand-worked values. Split builds the layout the functions take and At reads one value back.
 * PointOps lists element-wise operations that a single test drives through the same out-of-place,
 * in-place, null-pointer and zero-count steps, while separate tests cover reductions, allocation,
 * conversion to and from interleaved floats, copies and fills. Random inputs come from generators
 * with fixed seeds, and outputs are often preset to odd values so that a missing write shows.
 */
#include "quor/signal_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

#include "quor/reals.h"
#include "quor/status.h"

namespace arrays_signal_signal_arrays_test {

using cplx = std::complex<double>;

// Split layout: n real parts, then n imaginary parts.
std::vector<real> Split(const std::vector<cplx>& values) {
  const size_t n = values.size();
  std::vector<real> s(2 * n);
  for (size_t k = 0; k < n; ++k) {
    s[k] = values[k].real();
    s[n + k] = values[k].imag();
  }
  return s;
}

// The imaginary part sits half the vector further on, so the length must be even: with six reals,
// At(s, 1) reads s[1] and s[4].
cplx At(const std::vector<real>& s, size_t k) { return {s[k], s[s.size() / 2 + k]}; }

// The generator is taken by reference, so a second call carries on the sequence and gives
// different values, as in and out_before need.
std::vector<cplx> RandomValues(std::mt19937_64& rng, size_t n) {
  std::normal_distribution<double> normal(0, 10);
  std::vector<cplx> v(n);
  for (auto& x : v) x = {normal(rng), normal(rng)};
  return v;
}

// The tolerance grows with the modulus of the wanted value, and the added 1 keeps it above zero
// when that value is 0. Both parts share it, because cancellation in a complex product can leave a
// small part with an error on the scale of the whole value.
void ExpectNear(cplx got, cplx want, size_t k) {
  const double tol = 1e-14 * (1 + std::abs(want));
  EXPECT_NEAR(got.real(), want.real(), tol) << "value " << k;
  EXPECT_NEAR(got.imag(), want.imag(), tol) << "value " << k;
}

// unique_ptr passes its pointer by value, but SArrKill wants the address of a pointer, which it
// sets to null, so a local variable stands in between. Taking void* lets the same deleter serve
// blocks of real and of float.
struct Deleter {
  void operator()(void* p) const {
    void* holder = p;
    SArrKill(&holder);
  }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

// One element-wise operation: its out-of-place and in-place forms and what it must give for
// value k of in (and of out before the call).
struct PointOp {
  const char* name;
  std::function<StatusCode(u64, const real*, real*)> apply;
  std::function<StatusCode(u64, real*)> apply_in_place;  // may be empty
  // Only MulBySArr's reference uses out_before; the others ignore it.
  std::function<cplx(cplx in, cplx out_before)> reference;
};

// Both parts are nonzero and differ in size and sign, so a swapped or dropped part in a product
// changes the result.
const cplx kC(0.75, -1.25);

// The constants given to the library appear again in each reference and must be changed together.
// MulByReal scales the two parts separately: 3 + 4i becomes 6 - 2i. A nullptr in the third place
// makes an empty std::function, which tells the test to skip the in-place checks.
std::vector<PointOp> PointOps() {
  return {
      {"AddConst", [](u64 n, const real* i, real* o) { return SArrAddConst(n, i, o, 0.5, -3); },
       [](u64 n, real* a) { return SArrIpAddConst(n, a, 0.5, -3); },
       [](cplx v, cplx) { return v + cplx(0.5, -3); }},
      {"MulByReal", [](u64 n, const real* i, real* o) { return SArrMulByReal(n, i, o, 2, -0.5); },
       [](u64 n, real* a) { return SArrIpMulByReal(n, a, 2, -0.5); },
       [](cplx v, cplx) { return cplx(v.real() * 2, v.imag() * -0.5); }},
      {"MulByComplex",
       [](u64 n, const real* i, real* o) {
         return SArrMulByComplex(n, i, o, kC.real(), kC.imag());
       },
       [](u64 n, real* a) { return SArrIpMulByComplex(n, a, kC.real(), kC.imag()); },
       [](cplx v, cplx) { return v * kC; }},
      {"MulBySArr", SArrMulBySArr, nullptr, [](cplx v, cplx out) { return v * out; }},
      {"InvertSign", SArrInvertSign, SArrIpInvertSign, [](cplx v, cplx) { return -v; }},
      {"SwapRealAndImaginary", SArrSwapRealAndImaginary, nullptr,
       [](cplx v, cplx) { return cplx(v.imag(), v.real()); }},
      {"ReplaceRealByMagnitude", SArrReplaceRealByMagnitude, SArrIpReplaceRealByMagnitude,
       [](cplx v, cplx) { return cplx(std::abs(v), v.imag()); }},
      {"ReplaceRealByPower", SArrReplaceRealByPower, SArrIpReplaceRealByPower,
       [](cplx v, cplx) { return cplx(std::norm(v), v.imag()); }},
  };
}

TEST(SignalArrays, PointOperationsMatchComplexArithmetic) {
  std::mt19937_64 rng(6103);
  const size_t n = 257;
  const auto in = RandomValues(rng, n);
  const auto out_before = RandomValues(rng, n);
  for (const PointOp& op : PointOps()) {
    SCOPED_TRACE(op.name);
    const std::vector<real> source = Split(in);
    // The output starts from known values rather than zeros because MulBySArr multiplies into what
    // is already there.
    std::vector<real> out = Split(out_before);
    ASSERT_EQ(op.apply(n, source.data(), out.data()), 0u);
    EXPECT_EQ(source, Split(in));  // the input is left alone
    for (size_t k = 0; k < n; ++k) ExpectNear(At(out, k), op.reference(in[k], out_before[k]), k);

    // In place: the array is both input and output.
    std::vector<real> same = Split(in);
    ASSERT_EQ(op.apply(n, same.data(), same.data()), 0u);
    // With one array in both roles the old output is the input itself, so the reference gets in[k]
    // twice; for MulBySArr this means the square of each value.
    for (size_t k = 0; k < n; ++k) ExpectNear(At(same, k), op.reference(in[k], in[k]), k);
    if (op.apply_in_place) {
      std::vector<real> twin = Split(in);
      ASSERT_EQ(op.apply_in_place(n, twin.data()), 0u);
      // Compared exactly, not within a tolerance: the in-place form must give the same reals as
      // the two-pointer form called on one array.
      EXPECT_EQ(twin, same);
    }

    // Missing blocks; a zero count touches nothing.
    EXPECT_EQ(op.apply(n, nullptr, out.data()), ZQ_MISSING_INPUT);
    EXPECT_EQ(op.apply(n, source.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
    if (op.apply_in_place) {
      EXPECT_EQ(op.apply_in_place(n, nullptr), ZQ_MISSING_INPUT);
    }
    // out still holds the results of the first call, so the zero-count call must leave those in
    // place, not merely avoid an error.
    const std::vector<real> kept = out;
    EXPECT_EQ(op.apply(0, source.data(), out.data()), 0u);
    EXPECT_EQ(out, kept);
  }
}

// (1 + 2i) squared is -3 + 4i. Both new parts need both old ones: if the real part were stored
// first and then reused, the imaginary part would come out as 2 * -3 * 2 = -12.
TEST(SignalArrays, InPlaceProductSquares) {
  real a[2] = {1, 2};
  ASSERT_EQ(SArrIpMulBySArr(1, a), ZQ_OK);
  EXPECT_EQ(a[0], -3.0);
  EXPECT_EQ(a[1], 4.0);
}

TEST(SignalArrays, ReductionsMatchComplexArithmetic) {
  std::mt19937_64 rng(42);
  for (size_t n : {1u, 2u, 100u, 1001u}) {
    SCOPED_TRACE(n);
    const auto values = RandomValues(rng, n);
    const auto s = Split(values);
    // A start of -1 lies below every squared modulus, so the first value is taken even if it is 0.
    // The strict comparison below keeps the earliest of equal values, the same rule the library
    // must follow for ties.
    double max_norm = -1, sum_norm = 0;
    size_t max_index = 0;
    for (size_t k = 0; k < n; ++k) {
      sum_norm += std::norm(values[k]);
      if (std::norm(values[k]) > max_norm) max_norm = std::norm(values[k]), max_index = k;
    }
    // 12345 is larger than any index in these arrays, so a call that fails to write the index is
    // caught.
    u64 index = 12345;
    EXPECT_NEAR(SArrMaxPower(n, s.data(), &index), max_norm, 1e-14 * max_norm);
    EXPECT_EQ(index, max_index);
    index = 12345;
    EXPECT_NEAR(SArrMaxMagnitude(n, s.data(), &index), std::abs(values[max_index]),
                1e-14 * max_norm);
    EXPECT_EQ(index, max_index);
    EXPECT_NEAR(SArrMeanPower(n, s.data()), sum_norm / n, 1e-12 * sum_norm / n);
    // The mean magnitude is the root of the mean power, not the average of the moduli: moduli 1
    // and 7 give sqrt(50 / 2) = 5, not 4.
    EXPECT_NEAR(SArrMeanMagnitude(n, s.data()), std::sqrt(sum_norm / n),
                1e-12 * std::sqrt(sum_norm / n));
    // The index pointer is optional.
    EXPECT_NEAR(SArrMaxPower(n, s.data(), nullptr), max_norm, 1e-14 * max_norm);
  }
}

TEST(SignalArrays, ReductionEdges) {
  // Ties go to the first value.
  const auto tie = Split({{3, 4}, {1, 0}, {-4, 3}, {0, 5}});
  u64 index = 99;
  // The powers are 25, 1, 25 and 25, all exact in floating point, so points 0, 2 and 3 tie and 0
  // must be reported.
  EXPECT_EQ(SArrMaxPower(4, tie.data(), &index), 25.0);
  EXPECT_EQ(index, 0u);

  // Undefined values never win: the start value comes back with index 0.
  const std::vector<real> undefined(6, ___NAN);
  index = 99;
  EXPECT_EQ(SArrMaxPower(3, undefined.data(), &index), -___MaxReal);
  EXPECT_EQ(index, 0u);
  // The power form gives back its negative start value here; a square root of that is NaN, which
  // the magnitude form must return.
  EXPECT_TRUE(std::isnan(SArrMaxMagnitude(3, undefined.data(), &index)));
  EXPECT_TRUE(std::isnan(SArrMeanPower(3, undefined.data())));

  // No data: undefined, and the index all ones.
  for (u64 n : {0ull, 3ull}) {
    // A count of 0 goes with a real array and a count of 3 with a null one, so each reason for
    // having no data is tested without the other.
    const real* array = n ? nullptr : tie.data();
    index = 99;
    EXPECT_TRUE(std::isnan(SArrMaxPower(n, array, &index)));
    EXPECT_EQ(index, ~0ull);
    EXPECT_TRUE(std::isnan(SArrMaxMagnitude(n, array, &index)));
    EXPECT_TRUE(std::isnan(SArrMeanPower(n, array)));
    EXPECT_TRUE(std::isnan(SArrMeanMagnitude(n, array)));
  }
}

TEST(SignalArrays, Creation) {
  std::mt19937_64 rng(7);
  const size_t n = 33;
  const auto values = RandomValues(rng, n);
  const auto s = Split(values);
  // 77 is preset before most calls to show that the status is really written, on success as well
  // as on failure.
  u32 status = 77;

  Owned<real> zeros(SArrNew0(&status, n));
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  // A block for n values holds 2n reals, both halves of the split layout.
  EXPECT_EQ(std::vector<real>(zeros.get(), zeros.get() + 2 * n), std::vector<real>(2 * n, 0.0));

  status = 77;
  Owned<real> fresh(SArrNew(&status, n));
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(status, ZQ_OK);

  status = 77;
  Owned<real> copy(SArrNewCopy(&status, n, s.data()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(std::vector<real>(copy.get(), copy.get() + 2 * n), s);

  std::vector<real> re(n), im(n);
  for (size_t k = 0; k < n; ++k) re[k] = values[k].real(), im[k] = values[k].imag();
  Owned<real> joined(SArrNewFromTwoRArrs(&status, n, re.data(), im.data()));
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(std::vector<real>(joined.get(), joined.get() + 2 * n), s);

  // Missing sources give no block.
  status = 77;
  EXPECT_EQ(SArrNewFromTwoRArrs(&status, n, re.data(), nullptr), nullptr);
  EXPECT_EQ(status, ZQ_MISSING_INPUT);
  status = 77;
  EXPECT_EQ(SArrNewCopy(&status, n, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_MISSING_INPUT);

  // Counts whose byte size cannot exist are refused without asking the heap.
  for (u64 huge : {1ull << 62, ~0ull}) {
    status = 77;
    EXPECT_EQ(SArrNew(&status, huge), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    status = 77;
    EXPECT_EQ(CFArrNew(&status, huge), nullptr);
    EXPECT_EQ(status, ZQ_NO_MEMORY);
  }
  status = 77;
  // A zero count also returns null but with ZQ_OK, so a caller needs the status to tell it from a
  // failed allocation.
  EXPECT_EQ(SArrNew(&status, 0), nullptr);
  EXPECT_EQ(status, ZQ_OK);

  void* holder = SArrNew(&status, 4);
  ASSERT_NE(holder, nullptr);
  SArrKill(&holder);
  EXPECT_EQ(holder, nullptr);
  // The first call set holder to null, so this one and the next check that a null pointer and a
  // null address are both accepted.
  SArrKill(&holder);
  SArrKill(nullptr);
}

// The float arrays are interleaved while the real arrays are split: with n = 50, value 3 moves
// from places 3 and 53 to places 6 and 7, and back again.
TEST(SignalArrays, SinglePrecisionConversions) {
  std::mt19937_64 rng(11);
  const size_t n = 50;
  const auto values = RandomValues(rng, n);
  const auto s = Split(values);
  u32 status = 77;

  Owned<float> cf(NewCFArrFromSArr(&status, n, s.data()));
  ASSERT_NE(cf, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  for (size_t k = 0; k < n; ++k) {
    // Narrowing rounds to the nearest float, as the language's conversion does.
    EXPECT_EQ(cf.get()[2 * k], static_cast<float>(values[k].real()));
    EXPECT_EQ(cf.get()[2 * k + 1], static_cast<float>(values[k].imag()));
  }

  Owned<real> back(NewSArrFromCFArr(&status, n, cf.get()));
  ASSERT_NE(back, nullptr);
  for (size_t k = 0; k < n; ++k) {
    // Every float has an exact double, so widening is compared with equality. The check against
    // the original values further down needs a tolerance because narrowing has already rounded
    // them.
    EXPECT_EQ(back.get()[k], static_cast<double>(cf.get()[2 * k]));
    EXPECT_EQ(back.get()[n + k], static_cast<double>(cf.get()[2 * k + 1]));
    EXPECT_NEAR(back.get()[k], values[k].real(), 1e-6 * std::abs(values[k]));
  }

  std::vector<real> reals(n);
  // Takes the real parts alone, so the output needs n reals rather than 2n.
  ASSERT_EQ(CFArrCopyToRArr(n, cf.get(), reals.data()), ZQ_OK);
  for (size_t k = 0; k < n; ++k) EXPECT_EQ(reals[k], back.get()[k]);

  std::vector<float> floats(n);
  // These values are exact in a float, which lets the widened results be compared with equality.
  for (size_t k = 0; k < n; ++k) floats[k] = static_cast<float>(k) - 0.5f;
  status = 77;
  Owned<real> widened(NewSArrFromFArr(&status, n, floats.data()));
  ASSERT_NE(widened, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  for (size_t k = 0; k < n; ++k) {
    EXPECT_EQ(widened.get()[k], static_cast<double>(k) - 0.5);
    EXPECT_EQ(widened.get()[n + k], 0.0);
  }

  // Missing input or no values.
  status = 77;
  EXPECT_EQ(NewCFArrFromSArr(&status, 0, s.data()), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  status = 77;
  // A null source here gives a null block with ZQ_OK, unlike SArrNewCopy, which reports
  // ZQ_MISSING_INPUT.
  EXPECT_EQ(NewSArrFromCFArr(&status, n, nullptr), nullptr);
  EXPECT_EQ(status, ZQ_OK);
  status = 77;
  EXPECT_EQ(NewSArrFromFArr(&status, 0, floats.data()), nullptr);
  EXPECT_EQ(status, 77u);  // left as it was
  std::vector<real> sink(2 * n);
  std::vector<float> fsink(2 * n);
  // The copy forms report a zero count as missing input, whereas NewCFArrFromSArr above returns
  // ZQ_OK for it.
  EXPECT_EQ(CFArrToSArrCopy(0, cf.get(), sink.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(CFArrToSArrCopy(n, nullptr, sink.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(CFArrToSArrCopy(n, cf.get(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrToCFArrCopy(0, s.data(), fsink.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrToCFArrCopy(n, s.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(CFArrCopyToRArr(n, nullptr, sink.data()), ZQ_MISSING_INPUT);
  EXPECT_EQ(CFArrCopyToRArr(n, cf.get(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
}

TEST(SignalArrays, CopiesAndFills) {
  const auto s = Split({{1, -1}, {2, -2}, {3, -3}});
  std::vector<real> out(6, 9.0);

  ASSERT_EQ(SArrCopy(3, s.data(), out.data()), ZQ_OK);
  EXPECT_EQ(out, s);

  out = s;
  ASSERT_EQ(SArrCopyRealIntoImag(3, s.data(), out.data()), ZQ_OK);
  EXPECT_EQ(out, (std::vector<real>{1, 2, 3, 1, 2, 3}));
  out = s;
  // Source and destination are the same array, so only the real half changes.
  ASSERT_EQ(SArrCopyImagIntoReal(3, out.data(), out.data()), ZQ_OK);
  EXPECT_EQ(out, (std::vector<real>{-1, -2, -3, -1, -2, -3}));

  const real re[3] = {4, 5, 6}, im[3] = {7, 8, 9};
  ASSERT_EQ(SArrFillFromTwoRArrs(3, out.data(), re, im), ZQ_OK);
  EXPECT_EQ(out, (std::vector<real>{4, 5, 6, 7, 8, 9}));

  // The one number goes into both halves, which makes each value 3 + 3i.
  ASSERT_EQ(SArrFill(3, out.data(), 3.0), ZQ_OK);
  EXPECT_EQ(out, std::vector<real>(6, 3.0));
  ASSERT_EQ(SArrZero(3, out.data()), ZQ_OK);
  EXPECT_EQ(out, std::vector<real>(6, 0.0));

  // These three share a signature, so one loop can check how they treat null pointers.
  for (auto copy : {SArrCopy, SArrCopyRealIntoImag, SArrCopyImagIntoReal}) {
    EXPECT_EQ(copy(3, nullptr, out.data()), ZQ_MISSING_INPUT);
    EXPECT_EQ(copy(3, s.data(), nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  }
  EXPECT_EQ(SArrFillFromTwoRArrs(3, nullptr, re, im), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrFillFromTwoRArrs(3, out.data(), nullptr, im), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrFill(3, nullptr, 1.0), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(SArrZero(3, nullptr), ZQ_MISSING_OUTPUT_BUFFER);

  // Points 1 and 3 of 5 become 2 - 7i; the others keep their values.
  std::vector<real> five = Split({{1, 10}, {1, 10}, {1, 10}, {1, 10}, {1, 10}});
  // Start 1 and step 2 reach points 1 and 3, and the next, 5, is past the end. The imaginary parts
  // of those points are at places 6 and 8.
  ASSERT_EQ(SArrSkipFill(5, five.data(), 1, 2, 2.0, -7.0), ZQ_OK);
  EXPECT_EQ(five, (std::vector<real>{1, 2, 1, 2, 1, 10, -7, 10, -7, 10}));
  // A step of 0 would never move on from the start, so it is refused.
  EXPECT_EQ(SArrSkipFill(5, five.data(), 0, 0, 0.0, 0.0), ZQ_ILLEGAL_ARGUMENT);
  // A null array counts as missing input here, while SArrFill and SArrZero call it a missing
  // output buffer.
  EXPECT_EQ(SArrSkipFill(5, nullptr, 0, 1, 0.0, 0.0), ZQ_MISSING_INPUT);
  EXPECT_EQ(SArrSkipFill(5, five.data(), 9, 1, 0.0, 0.0), ZQ_OK);  // start beyond the end
  EXPECT_EQ(five[0], 1.0);
}

}  // namespace arrays_signal_signal_arrays_test
