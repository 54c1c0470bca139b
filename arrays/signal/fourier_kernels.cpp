// The unitary Fourier transform of split complex values by decimation in frequency: radix-4
// passes (after one radix-2 pass when log2 n is odd) on neighbouring offsets, four (AVX2) or two
// (baseline) at a time, with twiddles from tables made once per pass size and thread; the passes of
// each block of kCacheBlock values are done together while it stays in the cache. The last,
// twiddle-free radix-4 step is done during the bit-reversal reordering, which also scales. The
// centring costs no pass: for the inverse, the first pass reads the two halves crosswise; for the
// forward, the last step writes the two values of each pair crosswise (in bit-reversed order
// the pair 2p, 2p + 1 holds the frequencies k and k + n/2).
#include "arrays/signal/fourier_kernels.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "runtime/numbers/real_constants.h"

// The helpers below take and return vectors and are always inlined into one of the two
// compilations of the kernel (see vector_isa.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quor {
namespace {

#define QUOR_INLINE inline __attribute__((always_inline))

// Values of a block whose remaining passes are done together (256 KB of re and im).
constexpr u64 kCacheBlock = u64{1} << 14;

// The reordering moves tiles of up to 2^kMaxTileBits x 2^kMaxTileBits values.
constexpr int kMaxTileBits = 4;
constexpr u64 kMaxTile = u64{1} << kMaxTileBits;

// Sizes up to this are summed directly.
constexpr u64 kDirectSizes = 8;

u64 ReverseBits(u64 x, int bits) {
  u64 r = 0;
  for (int b = 0; b < bits; ++b, x >>= 1) r = (r << 1) | (x & 1);
  return r;
}

// Positions (h, mid, l) with h and l of tile_bits bits each (at least 2): a tile is the
// 2^tile_bits runs of 2^tile_bits neighbouring positions with one mid. Bit reversal takes
// (h, mid, l) to (rev l, rev mid, rev h).
struct Tiles {
  int tile_bits, mid_bits;
  u64 size;
  u64 reversed[kMaxTile];  // rev h of every h
  explicit Tiles(int bits = 4) {
    tile_bits = bits / 2 < kMaxTileBits ? bits / 2 : kMaxTileBits;
    mid_bits = bits - 2 * tile_bits;
    size = u64{1} << tile_bits;
    for (u64 x = 0; x < size; ++x) reversed[x] = ReverseBits(x, tile_bits);
  }
  u64 Run(u64 h, u64 mid) const { return (h << (tile_bits + mid_bits)) | (mid << tile_bits); }
};

// What one transform of n values (n > kDirectSizes) reads: the radix-2 table when log2 n is
// odd, the radix-4 table of quarter m at position log2 m, the scale 1/sqrt n and the tiles of
// the reordering.
struct Plan {
  u64 n = 0;  // 0 until the plan is made
  const real* radix2;
  const real* radix4[64];
  real scale;
  Tiles tiles;
};

// The plans of the sizes transformed so far on this thread with the twiddle tables they read,
// each twiddle computed directly from its angle, so no error accumulates along a pass. The
// radix-4 pass with quarters of m values turns by e^{2 pi i t / 4m} for t = j, 2j, 3j (j < m):
// six rows of m, the cosines and sines of j, then of 2j, then of 3j. The radix-2 pass with
// halves of h values turns by e^{2 pi i j / 2h}: two rows of h, the cosines and the sines.
class PlanCache {
 public:
  // Null when a table cannot be allocated.
  const Plan* For(u64 n) {
    const int bits = __builtin_ctzll(n);
    Plan& plan = plans_[bits];
    if (plan.n == n) return &plan;
    plan.scale = 1 / std::sqrt(static_cast<real>(n));
    plan.tiles = Tiles(bits);
    plan.radix2 = nullptr;
    if (bits % 2 && !(plan.radix2 = Table(&radix2_[bits - 1], n / 2, 1, n))) return nullptr;
    for (u64 m = (bits % 2) ? n / 8 : n / 4; m >= 4; m /= 4) {
      const int k = __builtin_ctzll(m);
      if (!(plan.radix4[k] = Table(&radix4_[k], m, 3, 4 * m))) return nullptr;
    }
    plan.n = n;
    return &plan;
  }

 private:
  // Rows of the cosines and sines of 2 pi q j / period, for q = 1 ... multiples and j < m.
  static const real* Table(std::vector<real>* table, u64 m, u64 multiples, u64 period) {
    if (table->empty()) {
      try {
        table->resize(2 * multiples * m);
      } catch (const std::exception&) {  // no memory, or more items than a vector takes
        return nullptr;
      }
      for (u64 q = 1; q <= multiples; ++q) {
        for (u64 j = 0; j < m; ++j) {
          const real angle = 2 * kPi * static_cast<real>(q * j) / static_cast<real>(period);
          (*table)[(2 * q - 2) * m + j] = std::cos(angle);
          (*table)[(2 * q - 1) * m + j] = std::sin(angle);
        }
      }
    }
    return table->data();
  }
  Plan plans_[64];
  std::vector<real> radix4_[64], radix2_[64];
};

// x <- x e^{+i a} forward, x e^{-i a} inverse, (c, s) = (cos a, sin a).
template <bool kInverse, class T>
QUOR_INLINE void Turn(T& xr, T& xi, const T& c, const T& s) {
  const T r = kInverse ? xr * c + xi * s : xr * c - xi * s;
  const T i = kInverse ? xi * c - xr * s : xi * c + xr * s;
  xr = r;
  xi = i;
}

// The radix-4 butterfly of decimation in frequency before its twiddles: a0 ... a3 (the values
// at offset j of the four quarters) become y0 = t0 + t2, y2 = t0 - t2, y1 = t1 + t3 and
// y3 = t1 - t3, in the order they are stored (quarters 0 to 3), with t0 = a0 + a2,
// t1 = a0 - a2, t2 = a1 + a3 and t3 = +-i (a1 - a3), the sign that of the kernel.
template <bool kInverse, class T>
QUOR_INLINE void Butterfly4(T& r0, T& i0, T& r1, T& i1, T& r2, T& i2, T& r3, T& i3) {
  const T t0r = r0 + r2, t0i = i0 + i2, t1r = r0 - r2, t1i = i0 - i2;
  const T t2r = r1 + r3, t2i = i1 + i3, dr = r1 - r3, di = i1 - i3;
  const T t3r = kInverse ? di : -di, t3i = kInverse ? -dr : dr;
  r0 = t0r + t2r;
  i0 = t0i + t2i;
  r1 = t0r - t2r;
  i1 = t0i - t2i;
  r2 = t1r + t3r;
  i2 = t1i + t3i;
  r3 = t1r - t3r;
  i3 = t1i - t3i;
}

// The AVX2 compilation works on vectors of four values, the baseline on vectors of two, as many
// as one of its registers holds; every value takes the same operations in the same order in
// both.

// One radix-4 pass over the blocks of 4m values (m a multiple of 4) of len values: quarter 1
// turned by the twiddle of 2j, quarter 2 by that of j, quarter 3 by that of 3j. With
// swap_halves the quarters are read as (2, 3, 0, 1): the halves of the input exchanged.
template <bool kInverse, class V>
QUOR_INLINE void Radix4Pass(real* re, real* im, u64 len, u64 m, const real* tw, bool swap_halves) {
  const real *c1 = tw, *s1 = tw + m, *c2 = tw + 2 * m, *s2 = tw + 3 * m, *c3 = tw + 4 * m,
             *s3 = tw + 5 * m;
  const u64 from = swap_halves ? 2 : 0;
  for (u64 b = 0; b < len; b += 4 * m) {
    real* r[4] = {re + b, re + b + m, re + b + 2 * m, re + b + 3 * m};
    real* i[4] = {im + b, im + b + m, im + b + 2 * m, im + b + 3 * m};
    const real *rr0 = r[from], *ri0 = i[from], *rr1 = r[from + 1], *ri1 = i[from + 1];
    const real *rr2 = r[from ^ 2], *ri2 = i[from ^ 2], *rr3 = r[(from ^ 2) + 1],
               *ri3 = i[(from ^ 2) + 1];
    for (u64 j = 0; j < m; j += kLanes<V>) {
      V r0 = Load<V>(rr0 + j), i0 = Load<V>(ri0 + j), r1 = Load<V>(rr1 + j), i1 = Load<V>(ri1 + j),
        r2 = Load<V>(rr2 + j), i2 = Load<V>(ri2 + j), r3 = Load<V>(rr3 + j), i3 = Load<V>(ri3 + j);
      Butterfly4<kInverse>(r0, i0, r1, i1, r2, i2, r3, i3);
      Turn<kInverse>(r1, i1, Load<V>(c2 + j), Load<V>(s2 + j));
      Turn<kInverse>(r2, i2, Load<V>(c1 + j), Load<V>(s1 + j));
      Turn<kInverse>(r3, i3, Load<V>(c3 + j), Load<V>(s3 + j));
      Store(r[0] + j, r0);
      Store(i[0] + j, i0);
      Store(r[1] + j, r1);
      Store(i[1] + j, i1);
      Store(r[2] + j, r2);
      Store(i[2] + j, i2);
      Store(r[3] + j, r3);
      Store(i[3] + j, i3);
    }
  }
}

// The radix-2 pass over the whole array (halves of h values, h a multiple of 4): a + b into the
// first half, (a - b) turned by the twiddle of j into the second, a and b read crosswise with
// swap_halves.
template <bool kInverse, class V>
QUOR_INLINE void Radix2Pass(real* re, real* im, u64 h, const real* tw, bool swap_halves) {
  const real *c = tw, *s = tw + h;
  const u64 a_at = swap_halves ? h : 0, b_at = h - a_at;
  for (u64 j = 0; j < h; j += kLanes<V>) {
    const V ar = Load<V>(re + a_at + j), ai = Load<V>(im + a_at + j);
    const V br = Load<V>(re + b_at + j), bi = Load<V>(im + b_at + j);
    V dr = ar - br, di = ai - bi;
    Turn<kInverse>(dr, di, Load<V>(c + j), Load<V>(s + j));
    Store(re + j, ar + br);
    Store(im + j, ai + bi);
    Store(re + h + j, dr);
    Store(im + h + j, di);
  }
}

// Rows to columns: lane k of v[e] becomes lane e of v[k]. __builtin_shufflevector is known to
// both compilers that build the library (GCC from 12, clang).
QUOR_INLINE void Transpose(Lanes4* v) {
  const Lanes4 t0 = __builtin_shufflevector(v[0], v[1], 0, 4, 2, 6);
  const Lanes4 t1 = __builtin_shufflevector(v[0], v[1], 1, 5, 3, 7);
  const Lanes4 t2 = __builtin_shufflevector(v[2], v[3], 0, 4, 2, 6);
  const Lanes4 t3 = __builtin_shufflevector(v[2], v[3], 1, 5, 3, 7);
  v[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  v[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  v[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  v[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
QUOR_INLINE void Transpose(Lanes2* v) {
  const Lanes2 t0 = __builtin_shufflevector(v[0], v[1], 0, 2);
  v[1] = __builtin_shufflevector(v[0], v[1], 1, 3);
  v[0] = t0;
}

// The last radix-4 step of the tile mid of both channels, scaled, into the buffers at the
// reversed positions: [rev l][rev h] takes (h, mid, l). With W lanes, W rows at a time: the
// rows a + e T/W (T the tile size) for the W values e in bit-reversed order, which reverse to
// the W neighbouring columns W rev(a) + 0 ... W - 1. Read by rows and turned into columns in
// blocks of W x W, their groups of four neighbours pass the step lane by lane and are written
// as one run of each of four rows. Forward, the two values of each pair trade places.
template <bool kInverse, class V>
QUOR_INLINE void LastStepTile(const real* re, const real* im, u64 mid, const Tiles& t, real scale,
                              real (*to_re)[kMaxTile], real (*to_im)[kMaxTile]) {
  constexpr u64 W = kLanes<V>;
  const u64 part = t.size / W, pair = kInverse ? 0 : 1;
  for (u64 a = 0; a < part; ++a) {
    u64 rows[W];
    for (u64 e = 0; e < W; ++e) rows[e] = t.Run(a + t.reversed[e * part] * part, mid);
    const u64 column = W * t.reversed[W * a];
    for (u64 l = 0; l < t.size; l += 4) {
      V r[4], i[4];
      for (u64 p = 0; p < 4; p += W) {
        for (u64 e = 0; e < W; ++e) {
          r[p + e] = Load<V>(re + rows[e] + l + p);
          i[p + e] = Load<V>(im + rows[e] + l + p);
        }
        Transpose(r + p);
        Transpose(i + p);
      }
      Butterfly4<kInverse>(r[0], i[0], r[1], i[1], r[2], i[2], r[3], i[3]);
      for (u64 k = 0; k < 4; ++k) {
        const u64 row = t.reversed[l + k];
        Store(to_re[row] + column, r[k ^ pair] * scale);
        Store(to_im[row] + column, i[k ^ pair] * scale);
      }
    }
  }
}

// Copies the buffer's rows to the runs of tile mid.
template <class V>
QUOR_INLINE void StoreTile(real* channel, u64 mid, const Tiles& t, const real (*buffer)[kMaxTile]) {
  for (u64 h = 0; h < t.size; ++h) {
    real* run = channel + t.Run(h, mid);
    for (u64 l = 0; l < t.size; l += kLanes<V>) Store(run + l, Load<V>(buffer[h] + l));
  }
}

// The last step, the scale and the move of every position p to rev p. A tile and its partner
// tile (rev mid) are read whole into buffers before either is written back.
template <bool kInverse, class V>
QUOR_INLINE void LastStepReordered(const Tiles& t, real* re, real* im, real scale) {
  real first_re[kMaxTile][kMaxTile], first_im[kMaxTile][kMaxTile];
  real second_re[kMaxTile][kMaxTile], second_im[kMaxTile][kMaxTile];
  for (u64 mid = 0; mid < (u64{1} << t.mid_bits); ++mid) {
    const u64 partner = ReverseBits(mid, t.mid_bits);
    if (partner < mid) continue;  // exchanged with its partner already
    LastStepTile<kInverse, V>(re, im, mid, t, scale, first_re, first_im);
    if (partner != mid) LastStepTile<kInverse, V>(re, im, partner, t, scale, second_re, second_im);
    StoreTile<V>(re, partner, t, first_re);
    StoreTile<V>(im, partner, t, first_im);
    if (partner != mid) {
      StoreTile<V>(re, mid, t, second_re);
      StoreTile<V>(im, mid, t, second_im);
    }
  }
}

template <bool kInverse, class V>
QUOR_INLINE void Transform(const Plan& plan, real* re, real* im) {
  const u64 n = plan.n;
  bool swap = kInverse;  // the inverse starts from the halves exchanged
  u64 m = n / 4;
  if (__builtin_ctzll(n) % 2) {
    Radix2Pass<kInverse, V>(re, im, n / 2, plan.radix2, swap);
    swap = false;
    m = n / 8;
  }
  for (; m >= 4 && 4 * m > kCacheBlock; m /= 4) {
    Radix4Pass<kInverse, V>(re, im, n, m, plan.radix4[__builtin_ctzll(m)], swap);
    swap = false;
  }
  if (m >= 4) {
    // Blocks of 4m values; with swap there is only one.
    for (u64 b = 0; b < n; b += 4 * m) {
      bool swap_block = swap;
      for (u64 q = m; q >= 4; q /= 4) {
        Radix4Pass<kInverse, V>(re + b, im + b, 4 * m, q, plan.radix4[__builtin_ctzll(q)],
                                swap_block);
        swap_block = false;
      }
    }
  }
  LastStepReordered<kInverse, V>(plan.tiles, re, im, plan.scale);
}

__attribute__((target("avx2"))) void TransformAvx2(const Plan& plan, real* re, real* im,
                                                   bool inverse) {
  if (inverse)
    Transform<true, Lanes4>(plan, re, im);
  else
    Transform<false, Lanes4>(plan, re, im);
}

void TransformBaseline(const Plan& plan, real* re, real* im, bool inverse) {
  if (inverse)
    Transform<true, Lanes2>(plan, re, im);
  else
    Transform<false, Lanes2>(plan, re, im);
}

#undef QUOR_INLINE

// n <= kDirectSizes: the sums themselves, with the roots of unity of order 8 written exactly
// (their cosines and sines are 0, +-1 and +-sqrt(1/2)).
void DirectTransform(u64 n, real* re, real* im, bool inverse) {
  constexpr real h = kSqrtHalf;
  static const real cos8[8] = {1, h, 0, -h, -1, -h, 0, h};
  static const real sin8[8] = {0, h, 1, h, 0, -h, -1, -h};
  real in_re[kDirectSizes], in_im[kDirectSizes];
  for (u64 j = 0; j < n; ++j) {
    const u64 from = inverse ? (j + n / 2) % n : j;  // the inverse starts from the halves exchanged
    in_re[j] = re[from];
    in_im[j] = im[from];
  }
  const real scale = 1 / std::sqrt(static_cast<real>(n));
  for (u64 k = 0; k < n; ++k) {
    real sr = 0, si = 0;
    for (u64 j = 0; j < n; ++j) {
      const u64 t = (j * k * (8 / n)) % 8;
      const real c = cos8[t], s = inverse ? -sin8[t] : sin8[t];
      sr += in_re[j] * c - in_im[j] * s;
      si += in_im[j] * c + in_re[j] * s;
    }
    const u64 to = inverse ? k : (k + n / 2) % n;
    re[to] = sr * scale;
    im[to] = si * scale;
  }
}

}  // namespace

bool CentredUnitaryFourier(u64 n, real* re, real* im, bool inverse, VectorIsa isa) {
  if (n <= kDirectSizes) {
    DirectTransform(n, re, im, inverse);
    return true;
  }
  thread_local PlanCache plans;
  const Plan* plan = plans.For(n);
  if (!plan) return false;
  if (isa == VectorIsa::kAvx2)
    TransformAvx2(*plan, re, im, inverse);
  else
    TransformBaseline(*plan, re, im, inverse);
  return true;
}

}  // namespace quor
