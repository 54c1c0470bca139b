/*
 * Compares the sorting functions with a plain heap sort written here, and the order tests with a
 * plain scan. ReferenceSort attaches each key's starting index as a tag, sorts by key alone, and
 * so records where equal keys and NaNs end up. The in-place sorts are compared with its keys bit
 * by bit, while companion and index sorts are compared with its tags. Because ties must match as
 * well, a library sort that merely orders correctly would fail these tests if it used different
 * heap steps. Fixed generator seeds make the random rounds repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "quor/arrays.h"
#include "quor/arrays_sort.h"
#include "quor/status.h"

namespace arrays_basics_sorting_test {

// The textbook heap sort, written recursively on (key, tag) pairs: the right child is taken
// only when it is strictly greater than the left one, and an item sinks only below a strictly
// greater child. Tags show where equal keys end up.
template <class K>
struct Tagged {
  K key;
  // Starting index of the key. Comparators receive keys only, so the tag travels along without
  // influencing the order.
  u64 tag;
};

// Returns true when the first key must end up behind the second. It has to be strict: returning
// true for equal keys would move ties and change the tags.
template <class K>
using After = std::function<bool(const K&, const K&)>;

// Expects the subtrees below `root` to be heaps already and restores the heap property for `root`
// itself. Items from `size` on are never touched, which protects the part that is already sorted.
template <class K>
void ReferenceSift(std::vector<Tagged<K>>& a, size_t root, size_t size, const After<K>& after) {
  const size_t left = 2 * root + 1, right = left + 1;
  if (left >= size) return;
  size_t child = left;
  // The bound is tested first because a parent may have only a left child.
  if (right < size && after(a[right].key, a[left].key)) child = right;
  if (after(a[child].key, a[root].key)) {
    std::swap(a[root], a[child]);
    ReferenceSift(a, child, size, after);
  }
}

// Builds a heap with the last key in order on top, then repeatedly moves the top behind the
// shrinking heap and sifts the item that took its place.
template <class K>
std::vector<Tagged<K>> ReferenceSort(const std::vector<K>& keys, const After<K>& after) {
  std::vector<Tagged<K>> a;
  for (size_t i = 0; i < keys.size(); ++i) a.push_back({keys[i], i});
  const size_t n = a.size();
  // Starts at the last item that has a child and works back to the root, so the subtrees are heaps
  // before their parent is sifted. For n = 5 the roots are 1 and 0. Using i - 1 avoids counting an
  // unsigned index below zero.
  for (size_t i = n / 2; i > 0; --i) ReferenceSift(a, i - 1, n, after);
  // Stops at one remaining item, which is in place by then; empty input skips both loops.
  for (size_t end = n; end > 1; --end) {
    std::swap(a[0], a[end - 1]);
    ReferenceSift(a, 0, end - 1, after);
  }
  return a;
}

// The == operator would call -0.0 and 0.0 equal and a NaN different from itself; comparing bytes
// settles both cases.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Few distinct values, so equal keys are common; -0.0 equals 0.0 and shows their order.
std::vector<double> RandomKeys(std::mt19937_64& rng, size_t n, bool with_nan) {
  std::uniform_int_distribution<int> pick(-5, 5);
  // Creating one item too many and removing it leaves the vector with storage, so data() is not
  // null even for n = 0. A copy of the vector need not keep that storage.
  std::vector<double> a(n + 1);
  a.pop_back();
  for (double& v : a) {
    const int k = pick(rng);
    // The keys are multiples of 1.5 from -7.5 to 7.5. A draw of 5 becomes NaN when asked for, and
    // a draw of 0 takes one more random bit for its sign.
    v = k == 5 && with_nan ? NAN : (k == 0 ? (rng() & 1 ? -0.0 : 0.0) : k * 1.5);
  }
  return a;
}

// "After" means larger keys go last, so the ascending order uses > and the descending one <.
const After<double> kAscending = [](const double& a, const double& b) { return a > b; };
const After<double> kDescending = [](const double& a, const double& b) { return a < b; };

TEST(HeapSort, EdgeCases) {
  double a[] = {3, 1, 2};
  // On success the sort returns the array it was given; a zero count or a null array gives null.
  EXPECT_EQ(RArrIpHeapSort(3, a, 1), a);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[2], 3.0);
  EXPECT_EQ(RArrIpHeapSort(3, a, -1), a);
  EXPECT_EQ(a[0], 3.0);
  EXPECT_EQ(a[2], 1.0);
  double one[] = {4};
  EXPECT_EQ(RArrIpHeapSort(1, one, 1), one);
  EXPECT_EQ(one[0], 4.0);
  EXPECT_EQ(RArrIpHeapSort(0, one, 1), nullptr);
  EXPECT_EQ(RArrIpHeapSort(3, nullptr, 1), nullptr);

  const double src[] = {2, -1, 0.5};
  double dst[3];
  // Direction 0 sorts ascending, and the source must keep its order.
  EXPECT_EQ(RArrHeapSortCopy(3, src, dst, 0), ZQ_OK);
  EXPECT_EQ(dst[0], -1.0);
  EXPECT_EQ(dst[2], 2.0);
  EXPECT_EQ(src[0], 2.0);
  EXPECT_EQ(RArrHeapSortCopy(3, src, nullptr, 0), ZQ_MISSING_OUTPUT_BUFFER);
  // An empty copy is reported as missing input, not as success.
  EXPECT_EQ(RArrHeapSortCopy(0, src, dst, 0), ZQ_MISSING_INPUT);
  EXPECT_EQ(RArrHeapSortCopy(3, nullptr, dst, 0), ZQ_MISSING_INPUT);
}

// NaN compares false with everything, so keys holding one have no single correct order. The result
// then depends on which comparisons are made in which sequence, and matching the reference pins
// down those steps too.
TEST(HeapSort, MatchesTheReferenceBitForBit) {
  std::mt19937_64 rng(1);
  for (int round = 0; round < 400; ++round) {
    // The first four rounds cover the lengths 0 to 3, where parents with no child or one child
    // occur.
    const size_t n = round < 4 ? round : 1 + rng() % 60;
    const auto keys = RandomKeys(rng, n, round % 2 == 1);
    for (i32 direction : {1, 0, -1}) {
      // Each direction starts from the original keys, because the final place of equal keys
      // depends on the starting order.
      auto got = keys;
      RArrIpHeapSort(n, got.data(), direction);
      const auto want = ReferenceSort(keys, direction < 0 ? kDescending : kAscending);
      for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameBits(got[i], want[i].key)) << "round " << round << " item " << i;
    }
  }
}

TEST(HeapSort, OrdersLikeStdSortWithoutNaN) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  std::vector<double> a(5000);
  for (double& v : a) v = value(rng);
  auto want = a;
  std::sort(want.begin(), want.end());
  RArrIpHeapSort(a.size(), a.data(), 1);
  EXPECT_EQ(a, want);
  // Runs on the ascending result of the call above, so this also covers input in fully reversed
  // order.
  RArrIpHeapSort(a.size(), a.data(), -1);
  std::reverse(want.begin(), want.end());
  EXPECT_EQ(a, want);
}

TEST(HeapSort, ComparatorSortsFollowTheReference) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 200; ++round) {
    const size_t n = rng() % 40;
    const auto keys = RandomKeys(rng, n, true);
    for (i32 direction : {1, -1}) {
      auto got = keys;
      RArrHeapSortItems(n, got.data(), direction, RArrAbsCompare);
      // Turns the three-way comparator into the yes/no form the reference needs. Descending puts a
      // behind b when a compares lower; ascending swaps the arguments. Since the reference asks
      // the same comparator, the test assumes nothing about how it ranks NaN.
      const After<double> after = direction < 0
                                      ? After<double>([](const double& a, const double& b) {
                                          return RArrAbsCompare(&a, &b) < 0;
                                        })
                                      : After<double>([](const double& a, const double& b) {
                                          return RArrAbsCompare(&b, &a) < 0;
                                        });
      const auto want = ReferenceSort(keys, after);
      for (size_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(got[i], want[i].key)) << round;

      // The index sort leaves the values alone and lists the same order.
      std::vector<u64> index(n + 1);
      RArrAbsIndexHeapSort(n, keys.data(), index.data(), direction);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(index[i], want[i].tag) << round;
    }
  }
}

TEST(CompanionSort, EdgeCases) {
  double keys[] = {3, 1, 2};
  double companion[] = {30, 10, 20};
  // The companion is reordered by the moves of the keys, not by its own values. Unused companion
  // slots are null.
  EXPECT_EQ(RArrHeapSortR(keys, 3, companion, nullptr, nullptr, nullptr, nullptr, nullptr), keys);
  EXPECT_EQ(keys[0], 1.0);
  EXPECT_EQ(companion[0], 10.0);
  EXPECT_EQ(companion[2], 30.0);

  i64 lkeys[] = {1, -1};
  EXPECT_EQ(RArrHeapSortL(lkeys, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), lkeys);
  EXPECT_EQ(lkeys[0], -1);
  // Read as signed, 2^63 would be negative and come first; the unsigned order puts 1 in front.
  u64 dkeys[] = {1ull << 63, 1};
  RArrHeapSortD(dkeys, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(dkeys[0], 1u);

  u64 k1[] = {1, 0, 1};
  double k2[] = {5, 9, 4};
  // The first array decides and the second breaks ties: (1, 5), (0, 9), (1, 4) become (0, 9), (1,
  // 4), (1, 5).
  EXPECT_EQ(RArrHeapSortDR(k1, k2, 3, nullptr, nullptr, nullptr), k2);
  EXPECT_EQ(k1[0], 0u);
  EXPECT_EQ(k1[2], 1u);
  EXPECT_EQ(k2[0], 9.0);
  EXPECT_EQ(k2[1], 4.0);
  EXPECT_EQ(k2[2], 5.0);
  EXPECT_EQ(RArrHeapSortDR(nullptr, k2, 3, nullptr, nullptr, nullptr), k2);
  EXPECT_EQ(RArrHeapSortR(nullptr, 3, companion, nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

// Six companions, each a permutation record under a different type, follow the keys exactly
// as the reference moves its tags.
TEST(CompanionSort, TieOrderMatchesTheReference) {
  std::mt19937_64 rng(4);
  for (int round = 0; round < 300; ++round) {
    const size_t n = round < 3 ? round : 1 + rng() % 50;
    const auto keys = RandomKeys(rng, n, round % 3 == 0);
    const auto want = ReferenceSort(keys, kAscending);
    std::vector<u64> c[6];
    // Each value encodes both item and companion: item 2 of companion 4 holds 16. Swapped
    // companions are therefore noticed as well as misplaced items.
    for (int k = 0; k < 6; ++k)
      for (size_t i = 0; i < n; ++i) c[k].push_back(i * 6 + k);
    auto got = keys;
    RArrHeapSortR(got.data(), n, c[0].data(), c[1].data(), c[2].data(), nullptr, c[4].data(),
                  c[5].data());
    for (size_t i = 0; i < n; ++i) {
      ASSERT_TRUE(SameBits(got[i], want[i].key));
      for (int k : {0, 1, 2, 4, 5}) ASSERT_EQ(c[k][i], want[i].tag * 6 + k) << round;
      ASSERT_EQ(c[3][i], i * 6 + 3);  // skipped companion untouched
    }

    // Integer keys: the same algorithm, signed and unsigned.
    std::vector<i64> lkeys;
    std::vector<u64> dkeys;
    for (double v : keys) {
      // Doubling turns multiples of 1.5 into whole numbers, so distinct keys stay distinct and the
      // cast loses nothing. NaN needs a substitute because converting it to an integer is
      // undefined.
      const i64 k = std::isnan(v) ? 99 : static_cast<i64>(v * 2);
      lkeys.push_back(k);
      // Negative keys become huge unsigned values: -3 turns into 2^64 - 3 and sorts behind the
      // positive ones, so the two key types produce different orders.
      dkeys.push_back(static_cast<u64>(k));
    }
    // The references must be computed first, since the sorts below overwrite lkeys and dkeys.
    const auto lwant = ReferenceSort<i64>(lkeys, [](const i64& a, const i64& b) { return a > b; });
    const auto dwant = ReferenceSort<u64>(dkeys, [](const u64& a, const u64& b) { return a > b; });
    std::vector<u64> ltag(n), dtag(n);
    for (size_t i = 0; i < n; ++i) ltag[i] = dtag[i] = i;
    RArrHeapSortL(lkeys.data(), n, ltag.data(), nullptr, nullptr, nullptr, nullptr, nullptr);
    RArrHeapSortD(dkeys.data(), n, nullptr, dtag.data(), nullptr, nullptr, nullptr, nullptr);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(ltag[i], lwant[i].tag);
      ASSERT_EQ(dtag[i], dwant[i].tag);
    }

    // Two keys: the pair order of the reference.
    std::vector<std::pair<u64, double>> pairs;
    std::vector<u64> k1(n + 1);
    std::vector<double> k2 = keys;
    for (size_t i = 0; i < n; ++i) {
      // Only three distinct first keys, so the second key often has to decide.
      k1[i] = rng() % 3;
      pairs.push_back({k1[i], keys[i]});
    }
    const auto pwant = ReferenceSort<std::pair<u64, double>>(
        pairs, [](const std::pair<u64, double>& a, const std::pair<u64, double>& b) {
          // If either second key is NaN the last comparison is false both ways, and the sift
          // treats the pair as a tie.
          return a.first > b.first || (a.first == b.first && a.second > b.second);
        });
    std::vector<u64> ptag(n + 1);
    for (size_t i = 0; i < n; ++i) ptag[i] = i;
    RArrHeapSortDR(k1.data(), k2.data(), n, nullptr, nullptr, ptag.data());
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(ptag[i], pwant[i].tag) << round;
      ASSERT_EQ(k1[i], pwant[i].key.first);
    }
  }
}

TEST(IndexSort, MatchesTheReferenceAndLeavesValuesAlone) {
  std::mt19937_64 rng(6);
  for (int round = 0; round < 300; ++round) {
    const size_t n = round < 3 ? round : 1 + rng() % 50;
    const auto keys = RandomKeys(rng, n, round % 2 == 0);
    const auto before = keys;
    for (i32 direction : {1, -1}) {
      const auto want = ReferenceSort(keys, direction < 0 ? kDescending : kAscending);
      // The index is a new allocation that the caller releases with UQArrKill; for no items the
      // result is null and there is nothing to release.
      u64* index = RArrNewSortIndex(n, keys.data(), direction, nullptr);
      if (n == 0) {
        EXPECT_EQ(index, nullptr);
        continue;
      }
      ASSERT_NE(index, nullptr);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(index[i], want[i].tag) << round;
      UQArrKill(reinterpret_cast<void**>(&index));
    }
    // Compared by bits, because == would fail on an unchanged NaN.
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(keys[i], before[i]));
  }
  const double one[] = {7};
  u64* index = RArrNewSortIndex(1, one, 1, nullptr);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index[0], 0u);
  UQArrKill(reinterpret_cast<void**>(&index));
  // For a single value the absolute-value variant returns null, while RArrNewSortIndex above
  // returns the index {0}.
  EXPECT_EQ(RArrNewAbsSortIndex(1, one, 1), nullptr);
  EXPECT_EQ(RArrNewSortIndex(3, nullptr, 1, nullptr), nullptr);
}

// Reports the left index of the first failing pair through `at`, or all ones when no pair fails. A
// decreasing test is the increasing test with the two items of each pair exchanged.
template <class T>
bool NaiveMonotone(const std::vector<T>& a, bool strict, bool increasing, u64* at) {
  // Written as i + 1 < size because size - 1 would wrap around for an empty vector.
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    const T x = increasing ? a[i] : a[i + 1], y = increasing ? a[i + 1] : a[i];
    if (y < x || (strict && y == x)) {
      *at = i;
      return false;
    }
  }
  *at = ~0ull;
  return true;
}

template <class T>
void CheckOrderTests(bool (*inc)(u64, const T*, u8, u64*), bool (*dec)(u64, const T*, u8, u64*),
                     const std::vector<T>& values) {
  std::mt19937_64 rng(9);
  for (int round = 0; round < 200; ++round) {
    // At least two items, because the library returns false for shorter input while the naive scan
    // would return true.
    const size_t n = 2 + rng() % 6;
    std::vector<T> a;
    for (size_t i = 0; i < n; ++i) a.push_back(values[rng() % values.size()]);
    // Sorting every other round makes increasing sequences common; random ones would mostly fail
    // early.
    if (round % 2) std::sort(a.begin(), a.end());
    for (u8 strict : {0, 1}) {
      u64 want_at, at = 5;
      EXPECT_EQ(inc(n, a.data(), strict, &at), NaiveMonotone(a, strict, true, &want_at));
      EXPECT_EQ(at, want_at);
      EXPECT_EQ(dec(n, a.data(), strict, &at), NaiveMonotone(a, strict, false, &want_at));
      EXPECT_EQ(at, want_at);
    }
  }
}

TEST(OrderTests, EveryKindAgreesWithANaiveScan) {
  CheckOrderTests<double>(RArrIsIncreasing, RArrIsDecreasing, {-2, -1, 0, 1, 2});
  CheckOrderTests<i32>(IArrIsIncreasing, IArrIsDecreasing, {-5, -1, 0, 3});
  // The two large values have the top bit set, so a signed comparison would order them before 0.
  CheckOrderTests<u32>(UArrIsIncreasing, UArrIsDecreasing, {0, 1, 0x80000000u, 0xFFFFFFFFu});
  // Subtracting INT64_MIN from INT64_MAX overflows, so a test based on the sign of a difference
  // would get these pairs wrong.
  CheckOrderTests<i64>(IQArrIsIncreasing, IQArrIsDecreasing, {INT64_MIN, -1, 0, INT64_MAX});
  CheckOrderTests<u64>(UQArrIsIncreasing, UQArrIsDecreasing, {0, 1, 1ull << 63, ~0ull});
}

TEST(OrderTests, EdgeCases) {
  const double a[] = {1, 2, 2, 3};
  u64 at = 7;
  EXPECT_TRUE(RArrIsIncreasing(4, a, 0, &at));
  EXPECT_EQ(at, ~0ull);
  // The strict test fails at the pair of equal 2s, whose left index is 1.
  EXPECT_FALSE(RArrIsIncreasing(4, a, 1, &at));
  EXPECT_EQ(at, 1u);
  const double neg[] = {-2, -1};
  EXPECT_TRUE(RArrIsIncreasing(2, neg, 1, nullptr));
  const i32 ints[] = {-1, 0};
  EXPECT_TRUE(IArrIsIncreasing(2, ints, 1, nullptr));
  // Too short or missing: false, index untouched.
  at = 7;
  EXPECT_FALSE(RArrIsIncreasing(1, a, 0, &at));
  EXPECT_FALSE(RArrIsDecreasing(4, nullptr, 0, &at));
  EXPECT_EQ(at, 7u);
  // A NaN never fails a pair.
  const double with_nan[] = {3, NAN, 1};
  // Only neighbours are compared: 3 against NaN and NaN against 1 both pass, and 3 is never held
  // against 1.
  EXPECT_TRUE(RArrIsIncreasing(3, with_nan, 1, &at));
}

}  // namespace arrays_basics_sorting_test
