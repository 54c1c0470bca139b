// Small data trees for the plot tests, built with the data node's own functions: nodes from
// rows of values with their row kinds, zones of blocks, linked result nodes and result values
// laid out as the fit steps store them; a data plot on a canvas of fixed size, and the window's
// automatic axis range the plots are checked against.
#ifndef QUOR_TEST_PLOT_NODES_H
#define QUOR_TEST_PLOT_NODES_H

#include <cmath>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "graphics/data_plot.h"
#include "quor/types.h"

namespace quor_test {

using Rows = std::vector<std::vector<real>>;

// A free node whose matrix holds the rows (all of one length) with the given kinds (data rows
// for kinds not given).
inline quor::cZqData* NewNode(const Rows& rows, const std::vector<u32>& kinds = {}) {
  auto* node = new quor::cZqData(0);
  const u64 points = rows.empty() ? 0 : rows[0].size();
  node->SetData(points, rows.size(), 0, points ? rows[0].front() : 0.0,
                points ? rows[0].back() : 0.0);
  for (u64 r = 0; r < rows.size(); ++r) node->SetRow(rows[r].data(), points, r);
  for (u64 r = 0; r < kinds.size() && r < rows.size(); ++r) node->RowKinds()[r] = kinds[r];
  return node;
}

// Appends child to parent and answers the child.
inline quor::cZqData* Adopt(quor::cZqData* parent, quor::cZqData* child) {
  parent->AppendChild(child);
  return child;
}

// n points from first to last in equal steps.
inline std::vector<real> Linear(u64 n, real first, real last) {
  std::vector<real> v(n);
  for (u64 i = 0; i < n; ++i)
    v[i] = n > 1 ? first + (last - first) * static_cast<real>(i) / static_cast<real>(n - 1) : first;
  return v;
}

// f applied to every value.
template <class F>
std::vector<real> Map(const std::vector<real>& x, F f) {
  std::vector<real> y(x.size());
  for (u64 i = 0; i < x.size(); ++i) y[i] = f(x[i]);
  return y;
}

// A signal block of n points over t in [0, t_end]: a decaying cosine and sine scaled by
// amplitude.
inline quor::cZqData* NewSignalBlock(u64 n, real t_end, real amplitude) {
  const std::vector<real> t = Linear(n, 0.0, t_end);
  return NewNode(
      {t,
       Map(t, [&](real x) { return amplitude * std::exp(-x / t_end) * std::cos(9 * x / t_end); }),
       Map(t, [&](real x) { return amplitude * std::exp(-x / t_end) * std::sin(9 * x / t_end); })});
}

// A canvas that only answers its size: 400 pixels both ways.
inline i64 SizeOnlyCanvas(u64, u32 opcode, i64, i64, i64, i64, void*) {
  return opcode == 41 || opcode == 42 ? 400 : 0;
}

// The canvas id of a plot kind, zone and block.
inline u64 CanvasId(u64 kind, u64 zone, u64 block) { return (kind << 32) | (block << 12) | zone; }

// A plot made as ZQ_CMD_CREATE_PLOT makes it, with the canvas id the window points to.
struct PlotOf {
  PlotOf(quor::cZqData* root, u64 canvas_id) : id(canvas_id) {
    plot = quor::CreateDataPlot(root, new quor::cZqGw(reinterpret_cast<u64>(&id), SizeOnlyCanvas));
  }
  ~PlotOf() { delete plot; }
  PlotOf(const PlotOf&) = delete;
  PlotOf& operator=(const PlotOf&) = delete;
  u64 id;
  quor::cZqDataPlot* plot = nullptr;
};

// The window's automatic range of the axis documentation: limits lo..hi, widened to include 0
// when asked, with a margin of fraction times the span on each side.
struct Span {
  real origin, range;
};
inline Span AutoSpan(real lo, real hi, real fraction, bool include_zero) {
  if (include_zero && lo > 0 && hi > 0) lo = 0;
  if (include_zero && lo < 0 && hi < 0) hi = 0;
  const real m = fraction * (hi - lo);
  return {lo - m, hi + m - (lo - m)};
}

}  // namespace quor_test

#endif
