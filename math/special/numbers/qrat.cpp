// Means of two rationals and the sums and products of variable argument lists of rationals.
#include "quor/qrat.h"

#include <cstdarg>

#include "math/special/numbers/qrat_ops.h"
#include "quor/num_flags.h"
#include "quor/status.h"

namespace {

using namespace quor;

// a^(p - 1) for every signed p, the most negative one included (whose p - 1 has no signed
// word): for p <= 0 the power of 1/a to |p| + 1.
Qrat PowerBelow(const Qrat& a, i64 p, u32* flags) {
  if (p > 0) return qrat::Pow(a, static_cast<u64>(p) - 1, flags);
  return qrat::Pow(qrat::Quotient(qrat::FromInt(1), a, flags), (0 - static_cast<u64>(p)) + 1,
                   flags);
}

// Folds the list into *out: start maps the first value, step takes in each later one. n = 0
// reads nothing and gives the empty value.
template <class Start, class Step>
StatusCode Fold(Qrat* out, u64 n, va_list values, Qrat empty, Start start, Step step) {
  if (!out) return ZQ_MISSING_OUTPUT_BUFFER;
  if (n == 0) {
    *out = empty;
    return ZQ_OK;
  }
  u32 flags = 0;
  Qrat total = start(va_arg(values, Qrat), &flags);
  for (u64 i = 1; i < n; ++i) total = step(total, va_arg(values, Qrat), &flags);
  *out = total;
  return (flags & NUM_OVERFLOW) ? ZQ_OVERFLOW : ZQ_OK;
}

const Qrat kZero = {0, 1};
const Qrat kOne = {1, 1};

Qrat Copy(const Qrat& q, u32*) { return q; }

Qrat Square(const Qrat& q, u32* flags) { return qrat::Product(q, q, flags); }

Qrat Magnitude(const Qrat& q, u32* flags) {
  return qrat::Less(q, kZero) ? qrat::Negation(q, flags) : q;
}

Qrat AddSquare(const Qrat& total, const Qrat& q, u32* flags) {
  return qrat::Sum(total, Square(q, flags), flags);
}

Qrat AddMagnitude(const Qrat& total, const Qrat& q, u32* flags) {
  return qrat::Less(q, kZero) ? qrat::Difference(total, q, flags) : qrat::Sum(total, q, flags);
}

Qrat AddInverse(const Qrat& total, const Qrat& q, u32* flags) {
  return qrat::Sum(total, qrat::Inverse(q, flags), flags);
}

}  // namespace

extern "C" QUOR_API Qrat QratMeanA(Qrat a, Qrat b) { return qrat::ArithmeticMean(a, b); }

extern "C" QUOR_API Qrat QratMeanH(Qrat a, Qrat b) { return qrat::HarmonicMean(a, b); }

extern "C" QUOR_API Qrat QratMeanLehmer(Qrat a, Qrat b, i64 p) {
  if (p == 1) return qrat::ArithmeticMean(a, b);
  if (p == 0) return qrat::HarmonicMean(a, b);
  const Qrat upper = qrat::Sum(qrat::PowSigned(a, p), qrat::PowSigned(b, p));
  const Qrat lower = qrat::Sum(PowerBelow(a, p, nullptr), PowerBelow(b, p, nullptr));
  return qrat::Quotient(upper, lower);
}

// Each list function is one fold; the va_list is taken here, where the arguments are.
#define QUOR_QRAT_FOLD(name, empty, start, step)                        \
  extern "C" QUOR_API StatusCode name(Qrat* out, u64 n, ...) {          \
    va_list values;                                                     \
    va_start(values, n);                                                \
    const StatusCode status = Fold(out, n, values, empty, start, step); \
    va_end(values);                                                     \
    return status;                                                      \
  }

QUOR_QRAT_FOLD(QratVaSum, kZero, Copy, qrat::Sum)
QUOR_QRAT_FOLD(QratVaProduct, kOne, Copy, qrat::Product)
QUOR_QRAT_FOLD(QratVaSumAbs, kZero, Magnitude, AddMagnitude)
QUOR_QRAT_FOLD(QratVaSumInv, kZero, qrat::Inverse, AddInverse)
QUOR_QRAT_FOLD(QratVaSumSqr, kZero, Square, AddSquare)
