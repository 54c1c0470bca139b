/*
 * Checks a coupling graph in two roles: collecting pair values, degrees and connected components,
 * and growing a second graph from a base until its entries hold path lengths. The table of small
 * graphs covers the first role; edges go in before values and components are read. The growth
 * tests fill a base through Init and AddEdge, then call Grow repeatedly on a separate graph, which
 * needs no Init and gains at most one distance per call until its saturated flag is set. Small
 * shapes have results worked out by hand, and random graphs are compared with a breadth-first
 * search that does not use the graph class.
 */
#include "spinsim/coupling_graph.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <tuple>
#include <vector>

#include "quor/status.h"

namespace spinsim_coupling_graph_test {

using quor::cZqKgraph;

// The pair may be given in either order. Kind 0 is accepted but adds nothing, kind 1 raises the
// value by one, and kinds 2 and 3 act as factors.
struct EdgeAdd {
  u32 i, j, kind;
};
struct Entry {
  u32 i, j, value;
};

// component_of has one component number per node and component_sizes one size per component, so
// the sizes of a case must add up to n.
struct GraphCase {
  const char* name;
  u32 n;
  std::vector<EdgeAdd> edges;
  std::vector<Entry> entries;  // off-diagonal values and degrees (i == j) to check
  u32 edge_additions;
  std::vector<u32> component_of;
  std::vector<u32> component_sizes;
};

// The diagonal counts additions, not distinct neighbours: adding the pair 0,1 twice leaves both
// nodes at degree 2. For the component numbers, edges 5-1, 4-2 and 2-0 join nodes 0, 2, 4 and
// nodes 1, 5 and leave 3 alone, which gives 0, 1, 0, 2, 0, 1 and sizes 3, 2, 1.
const std::vector<GraphCase> kGraphCases = {
    {"no edges: every node alone", 4, {}, {{0, 0, 0}, {3, 2, 0}}, 0, {0, 1, 2, 3}, {1, 1, 1, 1}},
    {"scalar then dipolar multiply",
     3,
     {{1, 0, 2}, {0, 1, 3}},
     {{1, 0, 6}, {0, 0, 2}, {1, 1, 2}, {2, 2, 0}},
     2,
     {0, 0, 1},
     {2, 1}},
    {"kind 1 counts",
     3,
     {{2, 1, 1}, {1, 2, 1}},
     {{2, 1, 2}, {1, 1, 2}, {2, 2, 2}},
     2,
     {0, 1, 1},
     {1, 2}},
    {"self pair and kind 0 change nothing",
     3,
     {{1, 1, 2}, {2, 0, 0}},
     {{1, 1, 0}, {2, 0, 0}, {0, 0, 0}},
     0,
     {0, 1, 2},
     {1, 1, 1}},
    {"components numbered by their lowest node",
     6,
     {{5, 1, 2}, {4, 2, 2}, {2, 0, 3}},
     {{5, 1, 2}, {2, 0, 3}, {2, 2, 2}},
     3,
     {0, 1, 0, 2, 0, 1},
     {3, 2, 1}},
    {"chain joined through a high node",
     5,
     {{0, 4, 2}, {4, 1, 2}, {1, 3, 2}},
     {{4, 0, 2}, {4, 4, 2}},
     3,
     {0, 0, 1, 0, 0},
     {4, 1}},
};

TEST(CouplingGraph, EdgesDegreesAndComponents) {
  for (const GraphCase& c : kGraphCases) {
    SCOPED_TRACE(c.name);
    cZqKgraph g;
    ASSERT_EQ(g.Init(c.n), ZQ_OK);
    for (const EdgeAdd& e : c.edges) EXPECT_EQ(g.AddEdge(e.i, e.j, e.kind), ZQ_OK);
    // Calls that change nothing are not counted, although AddEdge returns ZQ_OK for them as well.
    EXPECT_EQ(g.EdgeAdditions(), c.edge_additions);
    for (const Entry& e : c.entries) {
      EXPECT_EQ(g.Edge(e.i, e.j, 1), static_cast<i32>(e.value)) << e.i << "," << e.j;
      EXPECT_EQ(g.Edge(e.j, e.i, 1), static_cast<i32>(e.value)) << e.j << "," << e.i;
      // Mode 0 yields 0 even where a value is stored, such as the 6 of the second case.
      EXPECT_EQ(g.Edge(e.i, e.j, 0), 0);
    }
    // Asking with mode 1 computes the components, so this comes before the two arrays are read. A
    // wrong count ends the test here, before the loops index them.
    ASSERT_EQ(g.ComponentCount(1), c.component_sizes.size());
    for (u32 i = 0; i < c.n; ++i) EXPECT_EQ(g.ComponentOf()[i], c.component_of[i]) << i;
    for (size_t k = 0; k < c.component_sizes.size(); ++k)
      EXPECT_EQ(g.ComponentSizes()[k], c.component_sizes[k]) << k;
  }
}

TEST(CouplingGraph, StatusesOfBadCalls) {
  cZqKgraph empty;
  EXPECT_EQ(empty.AddEdge(1, 0, 2), ZQ_MISSING_DATA_OBJECT);
  // Edge reports errors through its i32 result: without Init the status comes back as it is, while
  // an index out of range gives the negated status, as checked below.
  EXPECT_EQ(empty.Edge(0, 0, 1), static_cast<i32>(ZQ_MISSING_DATA_OBJECT));
  EXPECT_EQ(empty.Components(1), ZQ_MISSING_DATA_OBJECT);
  EXPECT_EQ(empty.ComponentCount(1), 0u);

  cZqKgraph g;
  ASSERT_EQ(g.Init(3), ZQ_OK);
  EXPECT_EQ(g.AddEdge(3, 0, 2), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(g.AddEdge(0, 7, 2), ZQ_ILLEGAL_ARGUMENT);
  EXPECT_EQ(g.EdgeAdditions(), 0u);
  EXPECT_EQ(g.Edge(0, 3, 1), -static_cast<i32>(ZQ_ILLEGAL_ARGUMENT));
  EXPECT_EQ(g.Edge(3, 0, 1), -static_cast<i32>(ZQ_ILLEGAL_ARGUMENT));
  // Mode 0 leaves the components uncomputed.
  EXPECT_EQ(g.Components(0), ZQ_OK);
  EXPECT_EQ(g.KnownComponentCount(), 0u);

  // A later growth step from a base of another size is refused and changes nothing.
  cZqKgraph base;
  ASSERT_EQ(base.Init(4), ZQ_OK);
  base.AddEdge(0, 1, 2);
  base.AddEdge(1, 2, 2);
  base.AddEdge(2, 3, 2);
  cZqKgraph grown;
  ASSERT_EQ(grown.Grow(base), ZQ_OK);
  cZqKgraph other;
  ASSERT_EQ(other.Init(3), ZQ_OK);
  other.AddEdge(0, 1, 2);
  // Nodes 2 and 0 of the path are two apart, so their entry would become 2 if this refused step
  // had run.
  EXPECT_EQ(grown.Grow(other), ZQ_SIZE_MISMATCH);
  EXPECT_EQ(grown.GrowthSteps(), 1u);
  EXPECT_EQ(grown.Entry(2, 0), 0u);
}

TEST(CouplingGraph, PathOfFourGrowsToDistanceTwoThenSaturates) {
  cZqKgraph base;
  ASSERT_EQ(base.Init(4), ZQ_OK);
  base.AddEdge(0, 1, 2);
  base.AddEdge(1, 2, 2);
  base.AddEdge(2, 3, 2);
  cZqKgraph g;
  // The first step turns the coupling value 2 of each base edge into distance 1.
  ASSERT_EQ(g.Grow(base), ZQ_OK);
  EXPECT_EQ(g.GrowthSteps(), 1u);
  EXPECT_EQ(g.Flags() & quor::kGraphSaturated, 0u);
  EXPECT_EQ(g.Entry(1, 0), 1u);
  EXPECT_EQ(g.Entry(2, 1), 1u);
  EXPECT_EQ(g.Entry(2, 0), 0u);
  EXPECT_EQ(g.Degree(1), 2u);
  ASSERT_EQ(g.Grow(base), ZQ_OK);
  EXPECT_EQ(g.GrowthSteps(), 2u);
  EXPECT_EQ(g.Entry(2, 0), 2u);
  EXPECT_EQ(g.Entry(3, 1), 2u);
  EXPECT_EQ(g.Entry(3, 0), 0u);
  // Node 1 now reaches 0 and 2 at distance 1 and 3 at distance 2. Those are all n - 1 = 3 other
  // nodes, which sets the flag even though nodes 3 and 0, three apart, have no entry.
  EXPECT_EQ(g.Degree(1), 3u);
  EXPECT_NE(g.Flags() & quor::kGraphSaturated, 0u);
  // A saturated graph grows no more.
  ASSERT_EQ(g.Grow(base), ZQ_OK);
  EXPECT_EQ(g.Entry(3, 0), 0u);
  EXPECT_EQ(g.GrowthSteps(), 2u);
}

TEST(CouplingGraph, CompleteBaseSaturatesAtOnce) {
  cZqKgraph base;
  ASSERT_EQ(base.Init(5), ZQ_OK);
  // All 10 pairs are coupled, so one step already gives each node its 4 neighbours.
  for (u32 i = 1; i < 5; ++i)
    for (u32 j = 0; j < i; ++j) base.AddEdge(i, j, 2);
  cZqKgraph g;
  ASSERT_EQ(g.Grow(base), ZQ_OK);
  EXPECT_NE(g.Flags() & quor::kGraphSaturated, 0u);
  EXPECT_EQ(g.GrowthSteps(), 1u);
}

TEST(CouplingGraph, EdgelessBaseSaturatesWithoutStep) {
  cZqKgraph base;
  ASSERT_EQ(base.Init(3), ZQ_OK);
  cZqKgraph g;
  // No pair is one apart, so the call adds nothing, sets the flag and does not count as a step.
  ASSERT_EQ(g.Grow(base), ZQ_OK);
  EXPECT_NE(g.Flags() & quor::kGraphSaturated, 0u);
  EXPECT_EQ(g.GrowthSteps(), 0u);
}

// Distances by breadth-first search; -1 for unreachable nodes.
std::vector<std::vector<int>> Distances(const std::vector<std::vector<bool>>& adj) {
  const size_t n = adj.size();
  std::vector<std::vector<int>> d(n, std::vector<int>(n, -1));
  for (size_t s = 0; s < n; ++s) {
    std::queue<size_t> q;
    d[s][s] = 0;
    q.push(s);
    while (!q.empty()) {
      const size_t x = q.front();
      q.pop();
      for (size_t y = 0; y < n; ++y) {
        // A negative distance doubles as the "not visited" mark. The queue hands out nodes in
        // order of distance, so the first value written is the shortest.
        if (adj[x][y] && d[s][y] < 0) {
          d[s][y] = d[s][x] + 1;
          q.push(y);
        }
      }
    }
  }
  return d;
}

TEST(CouplingGraph, GrowthMatchesBreadthFirstSearchOnRandomGraphs) {
  std::mt19937 rng(20261213);
  for (int trial = 0; trial < 200; ++trial) {
    // n runs from 2 to 14 and p from 0.08 to 0.476; at low p a graph may fall into several
    // components.
    const u32 n = 2 + rng() % 13;
    const double p = 0.08 + 0.4 * (rng() % 100) / 100.0;
    std::vector<std::vector<bool>> adj(n, std::vector<bool>(n, false));
    cZqKgraph base;
    ASSERT_EQ(base.Init(n), ZQ_OK);
    for (u32 i = 1; i < n; ++i) {
      for (u32 j = 0; j < i; ++j) {
        if ((rng() % 1000) / 1000.0 < p) {
          adj[i][j] = adj[j][i] = true;
          base.AddEdge(i, j, 2);
        }
      }
    }
    const auto dist = Distances(adj);
    cZqKgraph g;
    // A shortest path has at most n - 1 edges, so n calls suffice even when the last one finds
    // nothing new.
    for (u32 attempt = 1; attempt <= n + 1; ++attempt) {
      const u32 before = g.GrowthSteps();
      ASSERT_EQ(g.Grow(base), ZQ_OK);
      // New pairs this step: those exactly before + 1 apart.
      u32 fresh = 0;
      for (u32 i = 0; i < n; ++i)
        for (u32 j = 0; j < i; ++j)
          if (dist[i][j] == static_cast<int>(before) + 1) ++fresh;
      const u32 steps = g.GrowthSteps();
      EXPECT_EQ(steps, fresh ? before + 1 : before) << "trial " << trial;
      bool reaches_all = false;
      for (u32 i = 0; i < n; ++i) {
        u32 within = 0;
        for (u32 j = 0; j < n; ++j) {
          if (i == j) continue;
          const int d = dist[i][j];
          // Pairs farther apart than the steps taken so far, and unreachable ones with d = -1,
          // must read 0.
          const u32 expected = d > 0 && d <= static_cast<int>(steps) ? static_cast<u32>(d) : 0;
          if (steps > 0) {
            ASSERT_EQ(g.Entry(i, j), expected) << "trial " << trial << " pair " << i << "," << j;
          }
          if (expected) ++within;
        }
        if (steps > 0) {
          EXPECT_EQ(g.Degree(i), within) << "trial " << trial << " node " << i;
        }
        if (within == n - 1) reaches_all = true;
      }
      const bool saturated = (g.Flags() & quor::kGraphSaturated) != 0;
      // Growth ends in one of two ways: a step finds no new pair, as in a disconnected graph, or
      // some node has reached all the others.
      EXPECT_EQ(saturated, fresh == 0 || reaches_all) << "trial " << trial;
      if (saturated) break;
    }
    EXPECT_NE(g.Flags() & quor::kGraphSaturated, 0u) << "trial " << trial;
  }
}

}  // namespace spinsim_coupling_graph_test
