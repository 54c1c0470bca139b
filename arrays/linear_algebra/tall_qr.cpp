// Householder QR of tall matrices in panels: the reflections of kPanel columns are made one
// after the other within the panel, then applied to every later column (and the right-hand
// sides) together in their compact form I - Y T Y^T, as two products with the panel Y that run
// four rows at a time over blocks of columns held in registers. Each later column then passes
// through the processor twice per panel instead of twice per reflection.
#include "arrays/linear_algebra/tall_qr.h"

#include "arrays/linear_algebra/linear_algebra_kernels.h"

// The helpers below take and return Lanes4 and are always inlined into one of the two
// compilations of the kernel (see vector_isa.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quor {
namespace {

#define QUOR_INLINE inline __attribute__((always_inline))
// The loops over the few columns and rows of a block, unrolled so that their sums stay in
// registers.
#define QUOR_UNROLL _Pragma("GCC unroll 8")

// Reflections made and applied together.
constexpr u64 kPanel = 16;
// Later columns handled together by the two products, per compilation: the AVX2 compilation has
// sixteen registers of four doubles, the baseline sixteen of two.
constexpr int kDotColumnsAvx2 = 4, kDotColumnsBaseline = 2;
constexpr int kUpdateRowsAvx2 = 2, kUpdateRowsBaseline = 1;
constexpr int kUpdateColumns = 4;

QUOR_INLINE real LaneSum(const Lanes4& v) { return (v[0] + v[1]) + (v[2] + v[3]); }

// w(j, k) = y_j . c_k for JB columns of y and KB columns of c over m rows (w has leading
// dimension ldw). Every product has four running sums, of the rows i with i mod 4 = 0, 1, 2, 3
// up to the last multiple of four, added as ((0 + 1) + (2 + 3)), and then the rows left, in
// order: the same sums whatever JB and KB are.
template <int JB, int KB>
QUOR_INLINE void DotBlock(u64 m, const real* y, u64 ldy, const real* c, u64 ldc, real* w, u64 ldw) {
  Lanes4 acc[JB][KB];
  QUOR_UNROLL
  for (int j = 0; j < JB; ++j) QUOR_UNROLL
  for (int k = 0; k < KB; ++k) acc[j][k] = Lanes4{0, 0, 0, 0};
  u64 i = 0;
  for (; i + 4 <= m; i += 4) {
    Lanes4 cv[KB];
    QUOR_UNROLL
    for (int k = 0; k < KB; ++k) cv[k] = Load<Lanes4>(c + k * ldc + i);
    QUOR_UNROLL
    for (int j = 0; j < JB; ++j) {
      const Lanes4 yv = Load<Lanes4>(y + j * ldy + i);
      QUOR_UNROLL
      for (int k = 0; k < KB; ++k) acc[j][k] += yv * cv[k];
    }
  }
  QUOR_UNROLL
  for (int j = 0; j < JB; ++j) {
    QUOR_UNROLL
    for (int k = 0; k < KB; ++k) {
      real s = LaneSum(acc[j][k]);
      for (u64 t = i; t < m; ++t) s += y[j * ldy + t] * c[k * ldc + t];
      w[k * ldw + j] = s;
    }
  }
}

// The products y_j . c_k of all b columns of y with KB columns of c.
template <int KB>
QUOR_INLINE void DotPanel(u64 m, u64 b, const real* y, u64 ldy, const real* c, u64 ldc, real* w) {
  u64 j = 0;
  for (; j + 2 <= b; j += 2) DotBlock<2, KB>(m, y + j * ldy, ldy, c, ldc, w + j, b);
  if (j < b) DotBlock<1, KB>(m, y + j * ldy, ldy, c, ldc, w + j, b);
}

// c_k -= sum_j y_j u(j, k) for KB columns of c, u b x KB; each item subtracts its sum over j,
// taken in order, RB groups of four rows at a time.
template <int RB, int KB>
QUOR_INLINE void UpdateBlock(u64 m, u64 b, const real* y, u64 ldy, const real* u, real* c,
                             u64 ldc) {
  u64 i = 0;
  for (; i + 4 * RB <= m; i += 4 * RB) {
    Lanes4 acc[RB][KB];
    QUOR_UNROLL
    for (int g = 0; g < RB; ++g) {
      const Lanes4 yv = Load<Lanes4>(y + i + 4 * g);
      QUOR_UNROLL
      for (int k = 0; k < KB; ++k) acc[g][k] = yv * u[k * b];
    }
    for (u64 j = 1; j < b; ++j) {
      QUOR_UNROLL
      for (int g = 0; g < RB; ++g) {
        const Lanes4 yv = Load<Lanes4>(y + j * ldy + i + 4 * g);
        QUOR_UNROLL
        for (int k = 0; k < KB; ++k) acc[g][k] += yv * u[k * b + j];
      }
    }
    QUOR_UNROLL
    for (int g = 0; g < RB; ++g) QUOR_UNROLL
    for (int k = 0; k < KB; ++k) {
      real* ck = c + k * ldc + i + 4 * g;
      Store(ck, Load<Lanes4>(ck) - acc[g][k]);
    }
  }
  for (; i < m; ++i) {
    QUOR_UNROLL
    for (int k = 0; k < KB; ++k) {
      real s = y[i] * u[k * b];
      for (u64 j = 1; j < b; ++j) s += y[j * ldy + i] * u[k * b + j];
      c[k * ldc + i] -= s;
    }
  }
}

// One panel's reflections, in their compact form: y (m x b, leading dimension ldy, column j
// zero above row j) and the upper triangular t (b x b, column-major) with
// H_0 ... H_(b-1) = I - Y T Y^T.
struct Panel {
  const real* y;
  u64 ldy, m, b;
  real t[kPanel * kPanel];
};

// c <- (I - Y T Y^T)^T c = c - Y (T^T (Y^T c)) for `cols` columns of m rows (leading dimension
// ldc), KB at a time.
template <int DOT_KB, int RB>
QUOR_INLINE void ApplyPanel(const Panel& panel, real* c, u64 ldc, u64 cols) {
  const u64 b = panel.b;
  real w[kPanel * kUpdateColumns], u[kPanel * kUpdateColumns];
  for (u64 k0 = 0; k0 < cols; k0 += kUpdateColumns) {
    const u64 kb = cols - k0 < kUpdateColumns ? cols - k0 : kUpdateColumns;
    real* ck = c + k0 * ldc;
    u64 k = 0;
    for (; k + DOT_KB <= kb; k += DOT_KB)
      DotPanel<DOT_KB>(panel.m, b, panel.y, panel.ldy, ck + k * ldc, ldc, w + k * b);
    for (; k < kb; ++k) DotPanel<1>(panel.m, b, panel.y, panel.ldy, ck + k * ldc, ldc, w + k * b);
    // u = T^T w, T upper triangular.
    for (k = 0; k < kb; ++k) {
      for (u64 j = 0; j < b; ++j) {
        real s = 0;
        for (u64 i = 0; i <= j; ++i) s += panel.t[j * b + i] * w[k * b + i];
        u[k * b + j] = s;
      }
    }
    if (kb == kUpdateColumns) {
      UpdateBlock<RB, kUpdateColumns>(panel.m, b, panel.y, panel.ldy, u, ck, ldc);
    } else {
      for (k = 0; k < kb; ++k)
        UpdateBlock<RB, 1>(panel.m, b, panel.y, panel.ldy, u + k * b, ck + k * ldc, ldc);
    }
  }
}

// target -= (head . target / head[0]) head over len items: reflection by head (head . head =
// 2 head[0]).
QUOR_INLINE void Reflect(u64 len, const real* head, real* target) {
  real dot;
  DotBlock<1, 1>(len, head, 0, target, 0, &dot, 1);
  const real t = -dot / head[0];
  u64 i = 0;
  for (; i + 4 <= len; i += 4)
    Store(target + i, Load<Lanes4>(target + i) + t * Load<Lanes4>(head + i));
  for (; i < len; ++i) target[i] += t * head[i];
}

// Makes the reflections of columns j0 ... j0 + b - 1, applying each to the panel's later columns,
// moves the panel's part of R into r (zeroing it in a, so that the panel's columns from row j0
// down are Y) and forms T.
template <int DOT_KB>
QUOR_INLINE void FactorPanel(real* a, u64 n, u64 p, u64 j0, u64 b, real* r, Panel* panel) {
  real tau[kPanel];
  for (u64 jj = 0; jj < b; ++jj) {
    const u64 j = j0 + jj;
    real* head = a + j * n + j;
    const real d = MakeReflector(n - j, head);
    r[j * p + j] = d;
    tau[jj] = d != 0 ? 1 / head[0] : 0.0;
    if (d == 0) continue;
    for (u64 kk = jj + 1; kk < b; ++kk) Reflect(n - j, head, a + (j0 + kk) * n + j);
  }
  for (u64 kk = 1; kk < b; ++kk) {
    real* column = a + (j0 + kk) * n;
    for (u64 ii = 0; ii < kk; ++ii) {
      r[(j0 + kk) * p + j0 + ii] = column[j0 + ii];
      column[j0 + ii] = 0.0;
    }
  }
  panel->y = a + j0 * n + j0;
  panel->ldy = n;
  panel->m = n - j0;
  panel->b = b;
  // T(0:j, j) = -tau_j T(0:j, 0:j) Y(:, 0:j)^T y_j, T(j, j) = tau_j.
  real g[kPanel * kPanel];
  for (u64 kk = 0; kk < b; ++kk)
    DotPanel<1>(panel->m, b, panel->y, n, panel->y + kk * n, n, g + kk * b);
  real* t = panel->t;
  for (u64 jj = 0; jj < b; ++jj) {
    for (u64 ii = 0; ii < jj; ++ii) {
      real s = 0;
      for (u64 l = ii; l < jj; ++l) s += t[l * b + ii] * g[jj * b + l];
      t[jj * b + ii] = -tau[jj] * s;
    }
    t[jj * b + jj] = tau[jj];
    for (u64 ii = jj + 1; ii < b; ++ii) t[jj * b + ii] = 0.0;
  }
}

template <int DOT_KB, int RB>
QUOR_INLINE void FactorTallQRWith(real* a, u64 n, u64 p, real* r, real* c, u64 nc) {
  for (u64 j0 = 0; j0 < p; j0 += kPanel) {
    const u64 b = p - j0 < kPanel ? p - j0 : kPanel;
    Panel panel;
    FactorPanel<DOT_KB>(a, n, p, j0, b, r, &panel);
    const u64 j1 = j0 + b;
    ApplyPanel<DOT_KB, RB>(panel, a + j1 * n + j0, n, p - j1);
    ApplyPanel<DOT_KB, RB>(panel, c + j0, n, nc);
    // Rows j0 ... j1 - 1 of the later columns are final.
    for (u64 k = j1; k < p; ++k)
      for (u64 j = j0; j < j1; ++j) r[k * p + j] = a[k * n + j];
  }
}

__attribute__((target("avx2"))) void FactorTallQRAvx2(real* a, u64 n, u64 p, real* r, real* c,
                                                      u64 nc) {
  FactorTallQRWith<kDotColumnsAvx2, kUpdateRowsAvx2>(a, n, p, r, c, nc);
}

void FactorTallQRBaseline(real* a, u64 n, u64 p, real* r, real* c, u64 nc) {
  FactorTallQRWith<kDotColumnsBaseline, kUpdateRowsBaseline>(a, n, p, r, c, nc);
}

#undef QUOR_INLINE
#undef QUOR_UNROLL

}  // namespace

void FactorTallQR(real* a, u64 n, u64 p, real* r, real* c, u64 nc, VectorIsa isa) {
  if (isa == VectorIsa::kAvx2)
    FactorTallQRAvx2(a, n, p, r, c, nc);
  else
    FactorTallQRBaseline(a, n, p, r, c, nc);
}

void ApplyTallQ(const real* a, u64 n, u64 p, const real* r, real* v) {
  for (u64 j = p; j-- > 0;) {
    if (r[j * p + j] == 0) continue;
    const real* head = a + j * n + j;
    real dot = 0;
    for (u64 i = 0; i < n - j; ++i) dot += head[i] * v[j + i];
    AddScaled(n - j, -dot / head[0], head, v + j);
  }
}

}  // namespace quor
