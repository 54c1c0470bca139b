// The coupling graph of a spin system: nodes are its groups, an edge joins two coupled groups.
// One packed lower-triangular table of counters holds the edges off the diagonal and the node
// degrees on it, so an edge, a distance and a degree are single look-ups.
#ifndef QUOR_SPINSIM_COUPLING_GRAPH_H
#define QUOR_SPINSIM_COUPLING_GRAPH_H

#include "quor/types.h"

namespace quor {

// Graph flag: a growth step found nothing new, or one node reaches every other node.
constexpr u32 kGraphSaturated = 4;

// Edge kinds the splitting pipeline uses (primes that multiply; kind 1 counts).
constexpr u32 kEdgeCount = 1;
constexpr u32 kEdgeScalar = 2;
constexpr u32 kEdgeDipolar = 3;

class cZqKgraph {
 public:
  cZqKgraph() = default;
  virtual ~cZqKgraph();
  cZqKgraph(const cZqKgraph&) = delete;
  cZqKgraph& operator=(const cZqKgraph&) = delete;

  // Back to the empty graph; the tables are released.
  void Reset();
  // Reset, then n nodes without edges. ZQ_NO_MEMORY when the table cannot be had.
  StatusCode Init(u32 n);
  static u64 PackedIndex(u32 i, u32 j) {
    const u64 a = i > j ? i : j;
    const u64 b = i > j ? j : i;
    return a * (a + 1) / 2 + b;
  }
  // Kind 1 adds 1 to the pair's counter; another kind sets an empty pair to it and multiplies
  // a set one by it. Each addition raises both degrees. Kind 0 and i = j do nothing.
  // ZQ_MISSING_DATA_OBJECT without a table, ZQ_ILLEGAL_ARGUMENT for a node not below n.
  StatusCode AddEdge(u32 i, u32 j, u32 kind);
  // Mode 1: the pair's entry (the degree for i = j); mode 0: 0. ZQ_MISSING_DATA_OBJECT without
  // a table, -ZQ_ILLEGAL_ARGUMENT for a node not below n.
  i32 Edge(u32 i, u32 j, u32 mode) const;
  // Labels the connected components (a non-zero Edge in that mode joins two nodes), numbered
  // in the order of their lowest node. ZQ_MISSING_DATA_OBJECT without a table, ZQ_NO_MEMORY;
  // mode 0 does nothing.
  StatusCode Components(u32 mode);
  // The component count, computed first when it is not known yet (0 when that fails).
  u32 ComponentCount(u32 mode);
  // One step of growth from base: after k steps on a fresh graph, every pair at most k coupling
  // steps apart holds its distance, the others 0, unless the growth saturated earlier.
  // ZQ_SIZE_MISMATCH for a base of another node count, ZQ_NO_MEMORY; a failure changes nothing.
  StatusCode Grow(const cZqKgraph& base);

  u32 Flags() const { return flags_; }
  u32 NodeCount() const { return n_; }
  u32 EdgeAdditions() const { return edges_; }
  u32 GrowthSteps() const { return steps_; }
  u32 Degree(u32 i) const { return table_[PackedIndex(i, i)]; }
  u32 Entry(u32 i, u32 j) const { return table_[PackedIndex(i, j)]; }
  // Component tables (valid once the components are computed).
  const u32* ComponentSizes() const { return sizes_; }
  const u32* ComponentOf() const { return labels_; }
  u32 KnownComponentCount() const { return components_; }

 private:
  u32 flags_ = 0;
  u32 n_ = 0;
  u32 edges_ = 0;
  u32* table_ = nullptr;
  u32 steps_ = 0;
  u32 components_ = 0;
  u32* sizes_ = nullptr;
  u32* labels_ = nullptr;
};

}  // namespace quor

#endif
