// The spin Hamiltonian of a test system built in the full product space from Kronecker products
// of one-group operators, and LAPACK's dsyev: the independent reference of the spin tests.
#ifndef QUOR_TESTS_SPINSIM_SPIN_FULL_SPACE_H
#define QUOR_TESTS_SPINSIM_SPIN_FULL_SPACE_H

#include <gtest/gtest.h>
#include <lapacke.h>

#include <cmath>
#include <functional>
#include <vector>

#include "spin_test_systems.h"

namespace quor_test {

using Mat = std::vector<std::vector<double>>;  // a small dense one-group operator

inline Mat Identity(u32 c) {
  Mat m(c + 1, std::vector<double>(c + 1, 0.0));
  for (u32 x = 0; x <= c; ++x) m[x][x] = 1.0;
  return m;
}
// I_z on the levels x = 0 .. c (m = x - c/2).
inline Mat Iz(u32 c) {
  Mat m = Identity(c);
  for (u32 x = 0; x <= c; ++x) m[x][x] = x - c / 2.0;
  return m;
}
// I_+ takes level x to x + 1: <x+1| I_+ |x> = sqrt(S(S+1) - m(m+1)).
inline Mat Iplus(u32 c) {
  Mat m(c + 1, std::vector<double>(c + 1, 0.0));
  const double s = c / 2.0;
  for (u32 x = 0; x < c; ++x) {
    const double mz = x - s;
    m[x + 1][x] = std::sqrt(s * (s + 1) - mz * (mz + 1));
  }
  return m;
}
inline Mat Transpose(const Mat& a) {
  Mat t(a[0].size(), std::vector<double>(a.size()));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a[0].size(); ++j) t[j][i] = a[i][j];
  return t;
}
inline Mat Product(const Mat& a, const Mat& b) {
  Mat p(a.size(), std::vector<double>(b[0].size(), 0.0));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t k = 0; k < b.size(); ++k)
      for (size_t j = 0; j < b[0].size(); ++j) p[i][j] += a[i][k] * b[k][j];
  return p;
}

// The product space of the groups, the first group most significant.
struct Space {
  std::vector<u32> caps;
  size_t dim = 1;
  explicit Space(std::vector<u32> c) : caps(std::move(c)) {
    for (u32 cap : caps) dim *= cap + 1;
  }
  std::vector<u32> Levels(size_t index) const {
    std::vector<u32> x(caps.size());
    for (size_t g = caps.size(); g-- > 0;) {
      x[g] = static_cast<u32>(index % (caps[g] + 1));
      index /= caps[g] + 1;
    }
    return x;
  }
};

// full += coefficient * (F_0 kron F_1 kron ... kron F_(g-1)), column-major dim x dim; the
// Kronecker product is formed entry by entry, skipping the zeros of each factor's row.
inline void AddKron(std::vector<double>& full, const Space& sp, double coefficient,
                    const std::vector<Mat>& factors) {
  const size_t g = sp.caps.size();
  for (size_t row = 0; row < sp.dim; ++row) {
    const std::vector<u32> x = sp.Levels(row);
    std::function<void(size_t, size_t, double)> walk = [&](size_t f, size_t col, double value) {
      if (f == g) {
        full[col * sp.dim + row] += coefficient * value;
        return;
      }
      const auto& r = factors[f][x[f]];
      for (size_t y = 0; y < r.size(); ++y)
        if (r[y] != 0.0) walk(f + 1, col * (sp.caps[f] + 1) + y, value * r[y]);
    };
    walk(0, 0, 1.0);
  }
}

inline std::vector<Mat> Embed(const Space& sp, std::initializer_list<std::pair<size_t, Mat>> ops) {
  std::vector<Mat> f;
  for (u32 c : sp.caps) f.push_back(Identity(c));
  for (const auto& op : ops) f[op.first] = op.second;
  return f;
}

// H = sum_g [nu_g Iz_g + (q_g + 1.5 D_gg) Iz_g^2]
//   + sum_{g>h} [(J_gh + 2 D_gh) Iz_g Iz_h + (J_gh - D_gh)/2 (I+_g I-_h + I-_g I+_h)]
inline std::vector<double> FullHamiltonian(const Space& sp, const TestSystem& s) {
  std::vector<double> h(sp.dim * sp.dim, 0.0);
  const size_t g = sp.caps.size();
  for (size_t i = 0; i < g; ++i) {
    const u32 c = sp.caps[i];
    AddKron(h, sp, s.JValue(i, i), Embed(sp, {{i, Iz(c)}}));
    AddKron(h, sp, s.QValue(i) + 1.5 * s.DValue(i, i), Embed(sp, {{i, Product(Iz(c), Iz(c))}}));
    for (size_t j = 0; j < i; ++j) {
      const u32 d = sp.caps[j];
      AddKron(h, sp, s.JValue(i, j) + 2 * s.DValue(i, j), Embed(sp, {{i, Iz(c)}, {j, Iz(d)}}));
      const double flip = (s.JValue(i, j) - s.DValue(i, j)) / 2;
      AddKron(h, sp, flip, Embed(sp, {{i, Iplus(c)}, {j, Transpose(Iplus(d))}}));
      AddKron(h, sp, flip, Embed(sp, {{i, Transpose(Iplus(c))}, {j, Iplus(d)}}));
    }
  }
  return h;
}

inline std::vector<double> Eigenvalues(std::vector<double> a, size_t n,
                                       std::vector<double>* vectors) {
  std::vector<double> w(n);
  const lapack_int info =
      LAPACKE_dsyev(LAPACK_COL_MAJOR, vectors ? 'V' : 'N', 'L', static_cast<lapack_int>(n),
                    a.data(), static_cast<lapack_int>(n), w.data());
  EXPECT_EQ(info, 0);
  if (vectors) *vectors = a;
  return w;
}

inline std::vector<u32> CapsOf(const TestSystem& s) {
  std::vector<u32> caps;
  for (const Group& g : s.groups()) caps.push_back(g.twice_spin);
  return caps;
}

}  // namespace quor_test

#endif
