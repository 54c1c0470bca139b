/*
 * Checks two structures that grow as items are added: paired arrays, which sum the values whose
 * keys lie close together, and range lists, which hold sorted, disjoint closed intervals. The
 * functions that may allocate, move or release the memory take the address of the caller's
 * pointer, so the tests keep that pointer in small owners whose destructors free it. Contents are
 * copied into vectors of pairs before they are compared. Randomised tests set both structures
 * against simple models, a map of totals and a table of covered grid points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "quor/arrays.h"
#include "quor/arrays_paired.h"
#include "quor/status.h"

namespace arrays_basics_paired_ranges_test {

// A paired structure released at the end of the test.
struct Paired {
  // Starts null, so the destructor also works in a test that stopped before the structure was
  // created: deleting through a null handle is accepted.
  PairedArrays* p = nullptr;
  ~Paired() { RArrPairedDelete(&p); }
};

// Returns (key, value) pairs, while RArrPairedAddPair takes the value first and the key second.
// The result is a copy, so it remains usable after later additions have moved the arrays.
std::vector<std::pair<double, double>> PairsOf(PairedArrays** handle) {
  u64 count = 0;
  real *values = nullptr, *keys = nullptr;
  EXPECT_EQ(RArrPairedGetPointers(&count, &values, &keys, handle), ZQ_OK);
  std::vector<std::pair<double, double>> pairs;
  for (u64 i = 0; i < count; ++i) pairs.emplace_back(keys[i], values[i]);
  return pairs;
}

TEST(PairedArrays, CloseKeysMerge) {
  Paired merging, separate;
  ASSERT_EQ(NewRArrPairedArrays(&merging.p, 0.1, 0), ZQ_OK);
  ASSERT_EQ(NewRArrPairedArrays(&separate.p, 0.0, 0), ZQ_OK);
  for (Paired* s : {&merging, &separate}) {
    EXPECT_EQ(RArrPairedAddPair(1, 5.0, &s->p), ZQ_OK);
    EXPECT_EQ(RArrPairedAddPair(2, 5.05, &s->p), ZQ_OK);
    EXPECT_EQ(RArrPairedAddPair(4, 6.0, &s->p), ZQ_OK);
  }
  using Pairs = std::vector<std::pair<double, double>>;
  // 5.05 lies within 0.1 of 5.0, so its value joins that pair, 1 + 2 = 3, and the first key is
  // kept. With a tolerance of 0 all three keys stay apart.
  EXPECT_EQ(PairsOf(&merging.p), (Pairs{{5.0, 3.0}, {6.0, 4.0}}));
  EXPECT_EQ(PairsOf(&separate.p), (Pairs{{5.0, 1.0}, {5.05, 2.0}, {6.0, 4.0}}));
  // The first close pair takes the value; a key exactly the tolerance away is not close.
  EXPECT_EQ(RArrPairedAddPair(10, 5.9, &merging.p), ZQ_OK);
  // The new key 5.9 is far from 5.0 and just under 0.1 from 6.0 in doubles, so the second pair
  // becomes 4 + 10 = 14 and the first stays at 3.
  EXPECT_EQ(PairsOf(&merging.p)[0].second, 3.0);
  EXPECT_EQ(PairsOf(&merging.p)[1].second, 14.0);
  // 6.25 is 0.25 away from the nearest key, 6.0, and starts a third pair.
  EXPECT_EQ(RArrPairedAddPair(1, 6.25, &merging.p), ZQ_OK);
  EXPECT_EQ(PairsOf(&merging.p).size(), 3u);
}

TEST(PairedArrays, RoomGrowsByTenAndKeepsThePairs) {
  Paired s;
  ASSERT_EQ(NewRArrPairedArrays(&s.p, 0.0, 0), ZQ_OK);
  // Asking for a room of 0 gives the default of 10.
  EXPECT_EQ(s.p->capacity, 10u);
  for (int i = 0; i < 9; ++i) ASSERT_EQ(RArrPairedAddPair(i, i, &s.p), ZQ_OK);
  EXPECT_EQ(s.p->capacity, 10u);
  // The tenth pair fills the room, and it grows at once rather than at the eleventh. This keeps
  // the capacity above the count after each addition.
  ASSERT_EQ(RArrPairedAddPair(9, 9, &s.p), ZQ_OK);
  EXPECT_EQ(s.p->capacity, 20u);
  const auto pairs = PairsOf(&s.p);
  ASSERT_EQ(pairs.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pairs[i], std::make_pair(double(i), double(i)));
  for (int i = 10; i < 1000; ++i) ASSERT_EQ(RArrPairedAddPair(i, i, &s.p), ZQ_OK);
  EXPECT_GT(s.p->capacity, s.p->count);
  EXPECT_EQ(PairsOf(&s.p)[999].first, 999.0);
}

TEST(PairedArrays, AccumulatesAHistogram) {
  // Keys on a grid of 0.5 with jitter below the tolerance: each grid point's total is the sum
  // of the values sent to it, counted here with a plain map.
  Paired s;
  // Keys of one bin differ by at most 0.08, below the tolerance of 0.2, and keys of neighbouring
  // bins by at least 0.42. Wider jitter or a larger tolerance could merge bins and break the
  // comparison.
  ASSERT_EQ(NewRArrPairedArrays(&s.p, 0.2, 3), ZQ_OK);
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<int> bin(0, 30);
  std::uniform_real_distribution<double> jitter(-0.04, 0.04), value(0, 1);
  std::map<int, double> totals;
  std::map<int, double> first_key;
  for (int draw = 0; draw < 2000; ++draw) {
    const int b = bin(rng);
    const double key = 0.5 * b + jitter(rng), v = value(rng);
    ASSERT_EQ(RArrPairedAddPair(v, key, &s.p), ZQ_OK);
    totals[b] += v;
    // emplace leaves an existing entry alone, so the map keeps the first key drawn for a bin, the
    // one the structure must keep too.
    first_key.emplace(b, key);
  }
  const auto pairs = PairsOf(&s.p);
  ASSERT_EQ(pairs.size(), totals.size());
  for (const auto& [key, total] : pairs) {
    // The jitter is at most 0.08 of a bin width, so rounding recovers the bin.
    const int b = static_cast<int>(std::lround(key / 0.5));
    EXPECT_EQ(key, first_key[b]);
    EXPECT_NEAR(total, totals[b], 1e-11);
  }
}

TEST(PairedArrays, MissingStructures) {
  PairedArrays* none = nullptr;
  u64 count = 77;
  // Any address that is not null will do, as it is not read through. It shows that the failing
  // call sets both pointers to null, while the count keeps its 77.
  real* values = reinterpret_cast<real*>(&count);
  real* keys = values;
  EXPECT_EQ(RArrPairedGetPointers(&count, &values, &keys, &none), ZQ_MISSING_INPUT);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(keys, nullptr);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(RArrPairedGetPointers(&count, &values, &keys, nullptr), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrPairedAddPair(1, 1, &none), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrPairedAddPair(1, 1, nullptr), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(RArrPairedReset(&none), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(NewRArrPairedArrays(nullptr, 0, 0), ZQ_MISSING_OUTPUT_BUFFER);
  RArrPairedDelete(&none);
  RArrPairedDelete(nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST(PairedArrays, ResetKeepsTheRoomAndDeleteClearsTheHandle) {
  PairedArrays* s = nullptr;
  ASSERT_EQ(NewRArrPairedArrays(&s, 0.0, 4), ZQ_OK);
  ASSERT_EQ(RArrPairedAddPair(1, 2, &s), ZQ_OK);
  real *values_before = nullptr, *values_after = nullptr;
  // Each output can be left out by passing null for it.
  ASSERT_EQ(RArrPairedGetPointers(nullptr, &values_before, nullptr, &s), ZQ_OK);
  // A reset sets the count to 0 but frees nothing: the values stay at the same address and the
  // room is still 4.
  ASSERT_EQ(RArrPairedReset(&s), ZQ_OK);
  u64 count = 5;
  ASSERT_EQ(RArrPairedGetPointers(&count, &values_after, nullptr, &s), ZQ_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(values_after, values_before);
  EXPECT_EQ(s->capacity, 4u);
  RArrPairedDelete(&s);
  EXPECT_EQ(s, nullptr);
}

TEST(PairedArrays, HugeRoomIsRefusedWithTheHandleNull) {
  // Starts as a pointer that is not null, so the check below proves that the failing call cleared
  // it.
  PairedArrays* s = reinterpret_cast<PairedArrays*>(&s);
  // This asks for 2^62 - 1 pairs. At 8 bytes an item the size would be 2^65 - 8, which no longer
  // fits in 64 bits, so the size computation itself has to be guarded.
  EXPECT_EQ(NewRArrPairedArrays(&s, 0.0, ~0ull / 4), ZQ_NO_MEMORY);
  EXPECT_EQ(s, nullptr);
}

// A range list as (low, high) pairs up to its end pair.
std::vector<std::pair<double, double>> Intervals(const real* list) {
  std::vector<std::pair<double, double>> out;
  // Low and high ends alternate in one flat array. The first pair whose high end is not above its
  // low end closes the list, and a null list counts as empty.
  for (u64 at = 0; list && list[at + 1] > list[at]; at += 2)
    out.emplace_back(list[at], list[at + 1]);
  return out;
}

struct Ranges {
  real* list = nullptr;
  // RArrRangesAddRange can replace or release the list through its address, so the owner frees
  // whatever the pointer holds at the end.
  ~Ranges() { RArrKill(reinterpret_cast<void**>(&list)); }
};

TEST(Ranges, AddingMergesAndKeepsOrder) {
  using List = std::vector<std::pair<double, double>>;
  Ranges r;
  u32 status = 99;
  r.list = NewRArrRanges(&status);
  ASSERT_NE(r.list, nullptr);
  EXPECT_EQ(status, ZQ_OK);
  EXPECT_EQ(RArrRangesCount(r.list), 0u);
  ASSERT_EQ(RArrRangesAddRange(&r.list, 4, 5), ZQ_OK);
  ASSERT_EQ(RArrRangesAddRange(&r.list, 1, 2), ZQ_OK);
  EXPECT_EQ(Intervals(r.list), (List{{1, 2}, {4, 5}}));
  EXPECT_EQ(RArrRangesCount(r.list), 2u);
  ASSERT_EQ(RArrRangesAddRange(&r.list, 3, 3), ZQ_OK);    // empty: nothing added
  ASSERT_EQ(RArrRangesAddRange(&r.list, 3.5, 3), ZQ_OK);  // reversed: nothing added
  EXPECT_EQ(Intervals(r.list), (List{{1, 2}, {4, 5}}));
  ASSERT_EQ(RArrRangesAddRange(&r.list, 2, 4), ZQ_OK);  // touches both ends
  EXPECT_EQ(Intervals(r.list), (List{{1, 5}}));
  ASSERT_EQ(RArrRangesAddRange(&r.list, 7, 8), ZQ_OK);
  ASSERT_EQ(RArrRangesAddRange(&r.list, -3, -2), ZQ_OK);
  ASSERT_EQ(RArrRangesAddRange(&r.list, 5.5, 6), ZQ_OK);
  EXPECT_EQ(Intervals(r.list), (List{{-3, -2}, {1, 5}, {5.5, 6}, {7, 8}}));
  // [4.5, 7.5] overlaps [1, 5], covers [5.5, 6] and reaches into [7, 8], so the three become [1,
  // 8].
  ASSERT_EQ(RArrRangesAddRange(&r.list, 4.5, 7.5), ZQ_OK);  // swallows two, joins a third
  EXPECT_EQ(Intervals(r.list), (List{{-3, -2}, {1, 8}}));
}

TEST(Ranges, AgreesWithACoverageOfRandomIntervals) {
  // Random intervals on a grid of quarters; whether each grid point is covered is kept in a
  // plain array and compared with the list after every addition.
  Ranges r;
  std::mt19937_64 rng(23);
  // Multiples of 0.25 up to 50 are exact in binary, so ends that touch are truly equal and have to
  // merge.
  std::uniform_int_distribution<int> point(0, 200);
  std::vector<bool> covered(201, false);
  for (int round = 0; round < 60; ++round) {
    const int a = point(rng), b = a + static_cast<int>(rng() % 9);
    if (b > 200) continue;
    ASSERT_EQ(RArrRangesAddRange(&r.list, a * 0.25, b * 0.25), ZQ_OK);
    // An empty interval adds nothing, not even its single point.
    if (b > a)
      for (int i = a; i <= b; ++i) covered[i] = true;
    for (int i = 0; i <= 200; ++i)
      ASSERT_EQ(RArrRangesPointIsIn(i * 0.25, r.list), covered[i]) << i * 0.25;
    const auto list = Intervals(r.list);
    // The strict comparison demands a real gap between neighbours; two intervals that merely
    // touched would fail.
    for (size_t k = 1; k < list.size(); ++k) ASSERT_LT(list[k - 1].second, list[k].first);
  }
}

TEST(Ranges, PointsAndNestedIntervals) {
  Ranges r;
  ASSERT_EQ(RArrRangesAddRange(&r.list, 1, 2), ZQ_OK);
  ASSERT_EQ(RArrRangesAddRange(&r.list, 3, 5), ZQ_OK);
  EXPECT_TRUE(RArrRangesPointIsIn(2, r.list));  // closed ends
  EXPECT_TRUE(RArrRangesPointIsIn(1, r.list));
  EXPECT_FALSE(RArrRangesPointIsIn(2.5, r.list));
  EXPECT_FALSE(RArrRangesPointIsIn(std::nan(""), r.list));
  u32 index = 0;
  // The ends may come in either order. The index counts entries of the flat array, not intervals,
  // so the second interval gives 2.
  EXPECT_TRUE(RArrRangesIntervalIsNested(4.5, 3, r.list, &index));
  EXPECT_EQ(index, 2u);
  EXPECT_TRUE(RArrRangesIntervalIsNested(1, 1.5, r.list, &index));
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(RArrRangesIntervalIsNested(1.5, 1.5, r.list, nullptr));
  // Both ends are covered, but by different intervals with the gap from 2 to 3 between them.
  // Testing the two end points alone would wrongly accept it.
  EXPECT_FALSE(RArrRangesIntervalIsNested(1.5, 3.5, r.list, &index));
  EXPECT_EQ(index, ~0u);
  EXPECT_FALSE(RArrRangesIntervalIsNested(1, 2, nullptr, &index));
  EXPECT_FALSE(RArrRangesPointIsIn(1, nullptr));
}

TEST(Ranges, EmptyListsAndMissingAddresses) {
  real* list = nullptr;
  EXPECT_EQ(RArrRangesAddRange(&list, 2, 1), ZQ_OK);  // still empty: stays null
  EXPECT_EQ(list, nullptr);
  u32 status = 0;
  list = NewRArrRanges(&status);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RArrRangesAddRange(&list, 2, 2), ZQ_OK);  // released, the pointer null
  EXPECT_EQ(list, nullptr);
  // A null list is a valid empty list, so counting it gives 0.
  EXPECT_EQ(RArrRangesCount(list), 0u);
  EXPECT_EQ(RArrRangesAddRange(nullptr, 1, 2), ZQ_MISSING_OUTPUT_BUFFER);
}

}  // namespace arrays_basics_paired_ranges_test
