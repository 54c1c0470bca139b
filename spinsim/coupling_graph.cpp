/*
 * Stores the edges and node degrees of an undirected graph in one packed table, finds its
 * connected components and grows step distances from a base graph. AddEdge, Edge and Components
 * need a table, which Init makes; Grow makes its own on the first step and reaches one step
 * further per call. ComponentCount reuses a stored count, so run Components again after adding
 * edges.
 */
#include "spinsim/coupling_graph.h"

#include <cstring>

#include "quor/status.h"
#include "spinsim/spin_memory.h"

namespace quor {

cZqKgraph::~cZqKgraph() { Reset(); }

void cZqKgraph::Reset() {
  flags_ = 0;
  n_ = 0;
  edges_ = 0;
  steps_ = 0;
  components_ = 0;
  SpinFree(table_);
  SpinFree(sizes_);
  SpinFree(labels_);
}

StatusCode cZqKgraph::Init(u32 n) {
  Reset();
  if (n == 0) return ZQ_OK;
  // For n = 4 the last index is 3 * 4 / 2 + 3 = 9, giving 10 entries. With n = 0, n - 1 would
  // wrap, hence the early return.
  table_ = SpinNewArray<u32>(PackedIndex(n - 1, n - 1) + 1);
  if (!table_) return ZQ_NO_MEMORY;
  n_ = n;
  return ZQ_OK;
}

StatusCode cZqKgraph::AddEdge(u32 i, u32 j, u32 kind) {
  if (!table_) return ZQ_MISSING_DATA_OBJECT;
  if (kind == 0 || i == j) return ZQ_OK;
  if ((i > j ? i : j) >= n_) return ZQ_ILLEGAL_ARGUMENT;
  u32& entry = table_[PackedIndex(i, j)];
  // Products keep the kinds separable: scalar, then dipolar gives 2, then 6.
  if (kind == kEdgeCount)
    entry += 1;
  else
    entry = entry == 0 ? kind : entry * kind;
  ++edges_;
  ++table_[PackedIndex(i, i)];
  ++table_[PackedIndex(j, j)];
  return ZQ_OK;
}

i32 cZqKgraph::Edge(u32 i, u32 j, u32 mode) const {
  if (!table_) return static_cast<i32>(ZQ_MISSING_DATA_OBJECT);
  if (mode == 0) return 0;
  if (i >= n_ || j >= n_) return -static_cast<i32>(ZQ_ILLEGAL_ARGUMENT);
  return static_cast<i32>(table_[PackedIndex(i, j)]);
}

StatusCode cZqKgraph::Components(u32 mode) {
  if (!table_) return ZQ_MISSING_DATA_OBJECT;
  if (mode == 0) return ZQ_OK;
  u32* labels = SpinNewArray<u32>(n_);
  u32* stack = SpinNewArray<u32>(n_);
  if (!labels || !stack) {
    SpinFree(labels);
    SpinFree(stack);
    return ZQ_NO_MEMORY;
  }
  u32 count = 0;
  for (u32 s = 0; s < n_; ++s) {
    if (labels[s] != 0) continue;
    labels[s] = ++count;
    u32 top = 0;
    stack[top++] = s;
    while (top > 0) {
      const u32 x = stack[--top];
      // Nodes below s already have labels from earlier rounds.
      for (u32 y = s + 1; y < n_; ++y) {
        if (labels[y] == 0 && Edge(x, y, mode) != 0) {
          // Labelling on push puts a node on the stack at most once, so n_ slots suffice.
          labels[y] = count;
          stack[top++] = y;
        }
      }
    }
  }
  SpinFree(stack);
  u32* sizes = SpinNewArray<u32>(count);
  if (!sizes) {
    SpinFree(labels);
    return ZQ_NO_MEMORY;
  }
  for (u32 i = 0; i < n_; ++i) {
    // Labels started at 1 because 0 marked unvisited nodes; now they index sizes.
    --labels[i];
    ++sizes[labels[i]];
  }
  SpinFree(sizes_);
  SpinFree(labels_);
  sizes_ = sizes;
  labels_ = labels;
  components_ = count;
  return ZQ_OK;
}

u32 cZqKgraph::ComponentCount(u32 mode) {
  if (components_ == 0 && Components(mode) != ZQ_OK) components_ = 0;
  return components_;
}

StatusCode cZqKgraph::Grow(const cZqKgraph& base) {
  if ((flags_ & kGraphSaturated) != 0 || base.n_ == 0) return ZQ_OK;
  const u32 n = base.n_;
  u32 added = 0;
  if (steps_ == 0) {
    cZqKgraph fresh;
    if (StatusCode status = fresh.Init(n)) return status;
    for (u32 i = 0; i < n; ++i) {
      fresh.table_[PackedIndex(i, i)] = base.table_[PackedIndex(i, i)];
      for (u32 j = 0; j < i; ++j) {
        if (base.table_[PackedIndex(i, j)] != 0) {
          fresh.table_[PackedIndex(i, j)] = 1;
          ++added;
        }
      }
    }
    Reset();
    n_ = n;
    table_ = fresh.table_;
    // Ownership has moved; otherwise the destructor of fresh would free the table.
    fresh.table_ = nullptr;
    fresh.n_ = 0;
  } else {
    if (n != n_) return ZQ_SIZE_MISMATCH;
    const u64 entries = PackedIndex(n - 1, n - 1) + 1;
    u32* next = SpinNewArray<u32>(entries);
    if (!next) return ZQ_NO_MEMORY;
    // New distances go into a copy, so they cannot extend paths within the same step.
    std::memcpy(next, table_, entries * sizeof(u32));
    for (u32 i = 1; i < n; ++i) {
      for (u32 j = 0; j < i; ++j) {
        if (table_[PackedIndex(i, j)] != 0) continue;
        for (u32 v = 0; v < n; ++v) {
          // Diagonal entries are degrees, not distances.
          if (v == i || v == j) continue;
          // On the path 0-1-2-3, step 2 gives pair (3, 1) distance 2; step 3 extends it over the
          // edge 1-0, so (3, 0) gets 3.
          if (table_[PackedIndex(i, v)] == steps_ && base.table_[PackedIndex(v, j)] != 0) {
            next[PackedIndex(i, j)] = steps_ + 1;
            ++next[PackedIndex(i, i)];
            ++next[PackedIndex(j, j)];
            ++added;
            break;
          }
        }
      }
    }
    SpinFree(table_);
    table_ = next;
  }
  if (added == 0) {
    flags_ |= kGraphSaturated;
    return ZQ_OK;
  }
  ++steps_;
  for (u32 i = 0; i < n; ++i) {
    // One such node is enough: on the path 0-1-2, node 1 has degree 2 after the first step, so
    // growth ends and pair (2, 0) stays 0.
    if (table_[PackedIndex(i, i)] == n - 1) {
      flags_ |= kGraphSaturated;
      break;
    }
  }
  return ZQ_OK;
}

}  // namespace quor
