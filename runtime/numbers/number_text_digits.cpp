#include "runtime/numbers/number_text_digits.h"

#include <cmath>

namespace quor {

namespace {

// Unsigned big integer, little-endian 32-bit limbs in a fixed array (no heap, nothing for
// the linker to export); just what long division in a small radix needs. The values met here
// stay below 2^1200: a double's exact value scaled by radix^k with |k| <= 1100.
class BigUnsigned {
 public:
  explicit BigUnsigned(u64 v) {
    limbs_[0] = static_cast<u32>(v);
    limbs_[1] = static_cast<u32>(v >> 32);
    size_ = 2;
    Trim();
  }

  void ShiftLeft(unsigned bits) {
    if (size_ == 0) return;
    const unsigned whole = bits / 32, part = bits % 32;
    if (part) {
      u32 carry = 0;
      for (unsigned i = 0; i < size_; ++i) {
        const u32 next = limbs_[i] >> (32 - part);
        limbs_[i] = (limbs_[i] << part) | carry;
        carry = next;
      }
      if (carry) Push(carry);
    }
    if (whole) {
      Grow(whole);
      for (unsigned i = size_; i-- > whole;) limbs_[i] = limbs_[i - whole];
      for (unsigned i = 0; i < whole; ++i) limbs_[i] = 0;
    }
  }

  void MulSmall(u32 m) {
    u64 carry = 0;
    for (unsigned i = 0; i < size_; ++i) {
      const u64 t = static_cast<u64>(limbs_[i]) * m + carry;
      limbs_[i] = static_cast<u32>(t);
      carry = t >> 32;
    }
    if (carry) Push(static_cast<u32>(carry));
    Trim();
  }

  void MulPow(u32 radix, int k) {
    for (int i = 0; i < k; ++i) MulSmall(radix);
  }

  // Requires *this >= b.
  void Sub(const BigUnsigned& b) {
    u64 borrow = 0;
    for (unsigned i = 0; i < size_; ++i) {
      const u64 sub = (i < b.size_ ? b.limbs_[i] : 0) + borrow;
      const u64 cur = limbs_[i];
      borrow = cur < sub;
      limbs_[i] = static_cast<u32>(cur - sub);
    }
    Trim();
  }

  bool IsZero() const { return size_ == 0; }

  friend int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (unsigned i = a.size_; i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

  // floor(*this / d) for a quotient known to be below 16; *this becomes the remainder.
  u32 DivSmallQuotient(const BigUnsigned& d) {
    u32 q = 0;
    while (Compare(*this, d) >= 0) {
      Sub(d);
      ++q;
    }
    return q;
  }

 private:
  static constexpr unsigned kMaxLimbs = 64;

  void Push(u32 limb) {
    Grow(1);
    limbs_[size_ - 1] = limb;
  }
  void Grow(unsigned n) {
    // Past the bound the value is saturated rather than written out of range; the callers'
    // values never come near it.
    size_ = size_ + n <= kMaxLimbs ? size_ + n : kMaxLimbs;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }
  u32 limbs_[kMaxLimbs] = {};
  unsigned size_ = 0;
};

// |x| as the fraction num/den scaled so that 1 <= num/den < radix; returns the exponent k
// with |x| = (num/den) * radix^k exactly.
int ScaleToUnit(real x, u32 radix, BigUnsigned* num, BigUnsigned* den) {
  int bexp;
  const real frac = std::frexp(std::fabs(x), &bexp);
  // frac * 2^53 is an integer for every double, subnormals included.
  *num = BigUnsigned(static_cast<u64>(std::ldexp(frac, 53)));
  *den = BigUnsigned(1);
  const int e2 = bexp - 53;
  if (e2 >= 0)
    num->ShiftLeft(static_cast<unsigned>(e2));
  else
    den->ShiftLeft(static_cast<unsigned>(-e2));
  // An estimate within one of the true exponent, then exact correction.
  int k = static_cast<int>(std::floor((bexp - 1) * std::log(2.0) / std::log(double(radix))));
  if (k >= 0)
    den->MulPow(radix, k);
  else
    num->MulPow(radix, -k);
  while (Compare(*num, *den) < 0) {
    num->MulSmall(radix);
    --k;
  }
  for (;;) {
    BigUnsigned top = *den;
    top.MulSmall(radix);
    if (Compare(*num, top) < 0) break;
    *den = top;
    ++k;
  }
  return k;
}

}  // namespace

RadixDigits RoundedRadixDigits(real x, int significant, u32 radix) {
  if (significant < 1) significant = 1;
  BigUnsigned num(0), den(0);
  RadixDigits out;
  out.exponent = ScaleToUnit(x, radix, &num, &den);
  for (int i = 0; i < significant; ++i) {
    if (i) num.MulSmall(radix);
    out.digits.push_back(static_cast<char>(num.DivSmallQuotient(den)));
  }
  // Round half to even on the exact remainder.
  num.ShiftLeft(1);
  const int c = Compare(num, den);
  const bool up = c > 0 || (c == 0 && (out.digits.back() & 1));
  if (up) {
    size_t i = out.digits.size();
    while (i > 0 && static_cast<u32>(out.digits[i - 1]) == radix - 1) out.digits[--i] = 0;
    if (i > 0) {
      ++out.digits[i - 1];
    } else {
      out.digits[0] = 1;  // all digits carried over: radix^(exponent+1)
      ++out.exponent;
    }
  }
  return out;
}

real ExactMantissa(real x, u32 radix, int* exponent) {
  BigUnsigned num(0), den(0);
  *exponent = ScaleToUnit(x, radix, &num, &den);
  // Integer part (below 16, so four bits) and 60 fraction bits, plus a sticky bit, make a
  // 64-bit fixed-point value whose conversion to double rounds correctly.
  u64 fixed = num.DivSmallQuotient(den);
  for (int i = 0; i < 60; ++i) {
    num.ShiftLeft(1);
    fixed <<= 1;
    if (Compare(num, den) >= 0) {
      num.Sub(den);
      fixed |= 1;
    }
  }
  if (!num.IsZero()) fixed |= 1;
  real m = std::ldexp(static_cast<real>(fixed), -60);
  if (m >= radix) m = std::nextafter(static_cast<real>(radix), 0.0);
  return m;
}

}  // namespace quor
