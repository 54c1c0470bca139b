// Integer arrays: counts, extremes, searches, skip fills, sorting and monotony, on small cases
// worked by hand and against the standard library's algorithms on random data of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "quor/arrays_integer.h"
#include "quor/status.h"

namespace arrays_basics_integer_arrays_test {

// The largest u64, 18446744073709551615, stands for "no such index". An index below n can never
// equal it, so a search that found nothing is told apart from a hit at index 0.
constexpr u64 kNone = ~0ull;

// The operations of one kind, so that one typed test covers all four.
template <class T>
struct Kind;

// Pastes the prefix onto each operation's name, so Kind<i32>::Above calls IArrAboveCount with its
// arguments unchanged. The specializations are complete, so their bodies compile even where no
// test calls them: an operation added here must exist under all four prefixes.
#define QUOR_TEST_KIND(T, prefix)                                                            \
  template <>                                                                                \
  struct Kind<T> {                                                                           \
    static u64 Above(u64 n, const T* a, T t) { return prefix##AboveCount(n, a, t); }         \
    static u64 Below(u64 n, const T* a, T t) { return prefix##BelowCount(n, a, t); }         \
    static u64 Band(u64 n, const T* a, T lo, T hi, u64* above, u64* below) {                 \
      return prefix##BandCount(n, a, lo, hi, above, below);                                  \
    }                                                                                        \
    static u64 Max(u64 n, const T* a) { return prefix##Max(n, a); }                          \
    static u64 Min(u64 n, const T* a) { return prefix##Min(n, a); }                          \
    static StatusCode MinMax(u64 n, const T* a, u64* lo, u64* hi) {                          \
      return prefix##MinMax(n, a, lo, hi);                                                   \
    }                                                                                        \
    static bool Present(u64 n, const T* a, T v, u64* i) {                                    \
      return prefix##IsValuePresent(n, a, v, i);                                             \
    }                                                                                        \
    static u64 Block(u64 n, const T* a, T v, u64* length) {                                  \
      return prefix##LongestBlock(n, a, v, length);                                          \
    }                                                                                        \
    static StatusCode SkipFill(u64 n, T* a, u64 start, u64 step, T v) {                      \
      return prefix##SkipFill(n, a, start, step, v);                                         \
    }                                                                                        \
    static T* Sort(u64 n, T* a, i32 direction) { return prefix##HeapSort(n, a, direction); } \
    static bool Monotonous(u64 n, const T* a, u8 strict, u64* i) {                           \
      return prefix##IsMonotonous(n, a, strict, i);                                          \
    }                                                                                        \
  };

// The primary template Kind is declared but has no body. A type added to Kinds without its own
// line here therefore fails to compile instead of being skipped.
QUOR_TEST_KIND(i32, IArr)
QUOR_TEST_KIND(u32, UArr)
QUOR_TEST_KIND(i64, IQArr)
QUOR_TEST_KIND(u64, UQArr)
#undef QUOR_TEST_KIND

template <class T>
class IntegerArrays : public testing::Test {};
using Kinds = testing::Types<i32, u32, i64, u64>;
// googletest registers the typed cases under IntegerArrays/0 to IntegerArrays/3, in the order of
// Kinds. The plain TEST cases further down run once, under the bare name.
TYPED_TEST_SUITE(IntegerArrays, Kinds);

// Values over the whole range of T, with many repeats (so ties and runs occur).
template <class T>
std::vector<T> RandomItems(size_t n, unsigned seed) {
  // The output of this engine is fixed by the C++ standard, so a seed gives the same items on
  // every platform and a failure can be repeated from its seed.
  std::mt19937_64 rng(seed);
  // Both ends of the range are in the pool, so a comparison done by subtracting would overflow and
  // show up as a wrong order. For the unsigned kinds min() is 0, which makes 0 twice as likely
  // there. The braces evaluate the three rng() calls from left to right, so the pool depends on
  // the seed alone.
  const T pool[] = {std::numeric_limits<T>::min(),
                    std::numeric_limits<T>::max(),
                    T(0),
                    T(1),
                    T(7),
                    static_cast<T>(rng()),
                    static_cast<T>(rng()),
                    static_cast<T>(rng())};
  std::vector<T> items(n);
  // The 8 must equal the number of pool entries: a larger one would read past the array, a smaller
  // one would leave entries unused.
  for (T& x : items) x = pool[rng() % 8];
  return items;
}

TYPED_TEST(IntegerArrays, AgreeWithStandardAlgorithms) {
  using T = TypeParam;
  using K = Kind<T>;
  // The sizes run from 8 items for seed 1 to 141 for seed 20.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::vector<T> a = RandomItems<T>(1 + seed * 7, seed);
    const u64 n = a.size();
    // The threshold is an item of the array, so at least one item equals it. That item must be
    // counted neither above nor below, which catches >= written in place of >.
    const T t = a[seed % n];
    EXPECT_EQ(K::Above(n, a.data(), t),
              static_cast<u64>(std::count_if(a.begin(), a.end(), [t](T x) { return x > t; })));
    EXPECT_EQ(K::Below(n, a.data(), t),
              static_cast<u64>(std::count_if(a.begin(), a.end(), [t](T x) { return x < t; })));
    // Both limits are items and are put in order first. An item equal to lo or hi belongs to the
    // band, so the three counts add up to n.
    const T lo = std::min(a[0], a[n - 1]), hi = std::max(a[0], a[n - 1]);
    // Starting from 99 rather than 0 shows that the call writes these counts, even where the right
    // count is 0.
    u64 above = 99, below = 99;
    EXPECT_EQ(K::Band(n, a.data(), lo, hi, &above, &below),
              static_cast<u64>(
                  std::count_if(a.begin(), a.end(), [&](T x) { return lo <= x && x <= hi; })));
    EXPECT_EQ(above,
              static_cast<u64>(std::count_if(a.begin(), a.end(), [&](T x) { return x > hi; })));
    EXPECT_EQ(below,
              static_cast<u64>(std::count_if(a.begin(), a.end(), [&](T x) { return x < lo; })));

    // max_element and min_element both return the first of equal items, which makes the earliest
    // index the required answer when the extreme is repeated.
    const u64 first_max = std::max_element(a.begin(), a.end()) - a.begin();
    const u64 first_min = std::min_element(a.begin(), a.end()) - a.begin();
    EXPECT_EQ(K::Max(n, a.data()), first_max);
    EXPECT_EQ(K::Min(n, a.data()), first_min);
    u64 at_lo = 0, at_hi = 0;
    // The ASSERT ends the test on a failing status, because the two indexes are used as subscripts
    // right after it.
    ASSERT_EQ(K::MinMax(n, a.data(), &at_lo, &at_hi), ZQ_OK);
    EXPECT_EQ(a[at_lo], a[first_min]);
    EXPECT_EQ(a[at_hi], a[first_max]);
    EXPECT_EQ(at_lo, first_min);
    EXPECT_EQ(at_hi, first_max);

    u64 index = 0;
    // 7 is in the pool but may be absent from a short array, so hits and misses can both occur. On
    // a miss the index must be overwritten with kNone, not left at 0.
    const bool present = K::Present(n, a.data(), T(7), &index);
    const auto found = std::find(a.begin(), a.end(), T(7));
    EXPECT_EQ(present, found != a.end());
    EXPECT_EQ(index, found != a.end() ? static_cast<u64>(found - a.begin()) : kNone);

    // The longest run of a value: the first of the longest found by trying every start.
    const T v = a[n / 2];
    u64 best = kNone, best_length = 0;
    for (u64 i = 0; i < n; ++i) {
      // Counts how far v repeats from i onwards. A start inside a run finds just the rest of it:
      // in a run of three the starts give 3, 2 and 1.
      u64 len = 0;
      while (i + len < n && a[i + len] == v) ++len;
      // The strict comparison keeps the earlier start when two runs are equally long. As v is an
      // item of a, some start has a length of at least 1 and best does not stay kNone.
      if (len > best_length) best = i, best_length = len;
    }
    u64 length = 99;
    EXPECT_EQ(K::Block(n, a.data(), v, &length), best);
    EXPECT_EQ(length, best_length);

    // The sort works in place, so each direction gets its own copy and a stays as drawn.
    std::vector<T> up = a, down = a, expected = a;
    std::sort(expected.begin(), expected.end());
    // Besides sorting, the call has to return the address it was given. Direction 1 means rising
    // order and -1 falling order.
    EXPECT_EQ(K::Sort(n, up.data(), 1), up.data());
    EXPECT_EQ(up, expected);
    // Equal integers cannot be told apart, so the reversed rising order is the one possible
    // falling order.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(K::Sort(n, down.data(), -1), down.data());
    EXPECT_EQ(down, expected);
  }
}

TYPED_TEST(IntegerArrays, SkipFill) {
  using T = TypeParam;
  using K = Kind<T>;
  // Ten zeros, start 1 and step 3 fill the indexes 1, 4 and 7; the next one, 10, is past the end.
  std::vector<T> a(10, T(0));
  ASSERT_EQ(K::SkipFill(10, a.data(), 1, 3, T(5)), ZQ_OK);
  EXPECT_EQ(a, (std::vector<T>{0, 5, 0, 0, 5, 0, 0, 5, 0, 0}));
  // In 64 bits 9 + (2^64 - 1) wraps to 8. A loop that merely tested i < n would then walk down
  // through 8, 7 and so on to 0, which is why a[0] is checked as well.
  ASSERT_EQ(K::SkipFill(10, a.data(), 9, ~0ull, T(8)), ZQ_OK);  // no wrap-around
  EXPECT_EQ(a[9], T(8));
  EXPECT_EQ(a[0], T(0));
  ASSERT_EQ(K::SkipFill(10, a.data(), 10, 1, T(9)), ZQ_OK);  // starts past the end
  EXPECT_EQ(std::count(a.begin(), a.end(), T(9)), 0);
  // A step of 0 would never move on.
  EXPECT_EQ(K::SkipFill(10, a.data(), 0, 0, T(9)), ZQ_ILLEGAL_ARGUMENT);
  // The refused call must not have written anything, not even the item at the start index.
  EXPECT_EQ(std::count(a.begin(), a.end(), T(9)), 0);
  EXPECT_EQ(K::SkipFill(0, a.data(), 0, 1, T(9)), ZQ_MISSING_INPUT);
  EXPECT_EQ(K::SkipFill(10, nullptr, 0, 1, T(9)), ZQ_MISSING_INPUT);
}

TYPED_TEST(IntegerArrays, MissingData) {
  using T = TypeParam;
  using K = Kind<T>;
  const T a[] = {1, 2};
  // The two missing inputs differ for the counts: a null array gives kNone, while an array of no
  // items has a true count of 0. Band, below, returns 0 in both situations.
  EXPECT_EQ(K::Above(2, nullptr, T(0)), kNone);
  EXPECT_EQ(K::Below(2, nullptr, T(0)), kNone);
  EXPECT_EQ(K::Above(0, a, T(0)), 0u);
  EXPECT_EQ(K::Below(0, a, T(5)), 0u);
  u64 above = 9, below = 9;
  EXPECT_EQ(K::Band(0, a, T(0), T(1), &above, &below), 0u);
  EXPECT_EQ(above, 0u);
  EXPECT_EQ(below, 0u);
  EXPECT_EQ(K::Band(2, nullptr, T(0), T(1), nullptr, nullptr), 0u);
  EXPECT_EQ(K::Max(0, a), kNone);
  EXPECT_EQ(K::Min(2, nullptr), kNone);
  // MinMax has to set both indexes to kNone when it fails, so a caller who ignores the status does
  // not take 0 for a valid position.
  u64 lo = 0, hi = 0;
  EXPECT_EQ(K::MinMax(0, a, &lo, &hi), ZQ_MISSING_INPUT);
  EXPECT_EQ(lo, kNone);
  EXPECT_EQ(hi, kNone);
  EXPECT_EQ(K::MinMax(2, nullptr, &lo, &hi), ZQ_MISSING_INPUT);
  u64 index = 0;
  EXPECT_FALSE(K::Present(2, nullptr, T(1), &index));
  EXPECT_EQ(index, kNone);
  u64 length = 9;
  EXPECT_EQ(K::Block(2, nullptr, T(1), &length), kNone);
  EXPECT_EQ(length, 0u);
  // An empty sort returns null although the address passed was not null, so the result cannot
  // stand in for the caller's own pointer. The cast just fits the signature, as there are no items
  // to move.
  EXPECT_EQ(K::Sort(0, const_cast<T*>(a), 1), nullptr);
  EXPECT_EQ(K::Sort(2, nullptr, 1), nullptr);
  // With fewer than three items the answer depends on the count: a single item gives false and the
  // pair {1, 2} gives true.
  index = 5;
  EXPECT_FALSE(K::Monotonous(2, nullptr, 0, &index));
  EXPECT_FALSE(K::Monotonous(1, a, 0, &index));
  EXPECT_TRUE(K::Monotonous(2, a, 1, &index));
  EXPECT_EQ(index, 5u);  // untouched for n < 3
}

TEST(IntegerArrays, ExtremesFollowSignedness) {
  const i32 a[] = {3, 7, 7};
  EXPECT_EQ(IArrMax(3, a), 1u);
  const u32 bits[] = {1, 4294967295u};
  EXPECT_EQ(UArrMax(2, bits), 1u);
  // The same 32 bits are 4294967295 as u32 and -1 as i32, so the largest item moves from index 1
  // to index 0. C++ allows an object to be read through the signed or unsigned variant of its own
  // type.
  EXPECT_EQ(IArrMax(2, reinterpret_cast<const i32*>(bits)), 0u);  // {1, -1}
  // The top bit alone is 2^63 as u64 but the smallest i64, so here too the answer changes from 1
  // to 0.
  const u64 wide[] = {5, 0x8000000000000000ull};
  EXPECT_EQ(UQArrMax(2, wide), 1u);
  EXPECT_EQ(IQArrMax(2, reinterpret_cast<const i64*>(wide)), 0u);
  EXPECT_EQ(UArrAboveCount(2, bits, 1), 1u);
  EXPECT_EQ(IArrAboveCount(2, reinterpret_cast<const i32*>(bits), 1), 0u);
  const i32 one[] = {4};
  u64 lo = 9, hi = 9;
  EXPECT_EQ(IArrMinMax(1, one, &lo, &hi), ZQ_OK);
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, 0u);
  // A new minimum is not compared with the maximum.
  const i64 dip[] = {5, 1, 9, 9};
  // 1 replaces 5 as the minimum at index 1, then 9 replaces 5 as the maximum at index 2. The
  // second 9 is equal, not larger, and leaves the index alone.
  EXPECT_EQ(IQArrMinMax(4, dip, &lo, &hi), ZQ_OK);
  EXPECT_EQ(lo, 1u);
  EXPECT_EQ(hi, 2u);
}

TEST(IntegerArrays, SortCases) {
  i64 three[] = {5, -1, 3};
  EXPECT_EQ(IQArrHeapSort(3, three, 1), three);
  EXPECT_EQ(std::vector<i64>(three, three + 3), (std::vector<i64>{-1, 3, 5}));
  // Exactly the two 32-bit items move, not 64-bit ones.
  i32 two[] = {2, 1, 99};
  // Direction 0 sorts upwards, as 1 does. The 99 lies beyond the two items and must stay in place.
  IArrHeapSort(2, two, 0);
  EXPECT_EQ(std::vector<i32>(two, two + 3), (std::vector<i32>{1, 2, 99}));
  u32 unsigned_order[] = {4294967295u, 0, 2};
  UArrHeapSort(3, unsigned_order, 1);
  EXPECT_EQ(std::vector<u32>(unsigned_order, unsigned_order + 3),
            (std::vector<u32>{0, 2, 4294967295u}));
}

TEST(IntegerArrays, SearchCases) {
  const i32 a[] = {4, 5, 5};
  u64 index = 0;
  EXPECT_TRUE(IArrIsValuePresent(3, a, 5, &index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(IArrIsValuePresent(3, a, 6, &index));
  EXPECT_EQ(index, kNone);
  EXPECT_TRUE(UArrIsValuePresent(3, reinterpret_cast<const u32*>(a), 4, nullptr));

  // The value 1 has a run of two at index 0 and a run of three at index 3, so a search that
  // stopped at the first run would return 0.
  const i32 runs[] = {1, 1, 2, 1, 1, 1};
  u64 length = 0;
  EXPECT_EQ(IArrLongestBlock(6, runs, 1, &length), 3u);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(IArrLongestBlock(6, runs, 2, &length), 2u);  // a single item is a run of one
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(IArrLongestBlock(6, runs, 3, &length), kNone);
  EXPECT_EQ(length, 0u);
  const u64 tie[] = {7, 7, 0, 7, 7};
  EXPECT_EQ(UQArrLongestBlock(5, tie, 7, &length), 0u);  // the first of equal lengths
  EXPECT_EQ(length, 2u);

  const i32 swing[] = {1, -1, 1};
  u64 down = 0, up = 0;
  // The step from 1 to -1 goes down through the level 0 and the step back goes up, one each. The
  // returned total is their sum.
  EXPECT_EQ(IArrSignInversionsCount(3, swing, 0, &down, &up), 2u);
  EXPECT_EQ(down, 1u);
  EXPECT_EQ(up, 1u);
  // An item equal to the level counts as above it.
  const i64 touches[] = {-2, 0, -1, 3, 3, -5};
  // With 0 taken as above, the steps are up to 0, down to -1, up to 3 and down to -5, four in all.
  // Taking 0 as below would leave just the last two.
  EXPECT_EQ(IQArrSignInversionsCount(6, touches, 0, &down, &up), 4u);
  EXPECT_EQ(down, 2u);
  EXPECT_EQ(up, 2u);
  EXPECT_EQ(IQArrSignInversionsCount(6, touches, 0, nullptr, nullptr), 4u);
  EXPECT_EQ(IArrSignInversionsCount(1, swing, 0, &down, &up), 0u);
  EXPECT_EQ(down, 0u);
  EXPECT_EQ(IArrSignInversionsCount(3, nullptr, 0, &down, &up), 0u);
}

TEST(IntegerArrays, Monotony) {
  // The index is n - 1 when the result is true. Otherwise it is the middle of the first three
  // neighbours that break the order: {0, 4, 9, 3, 8} fails at 4, 9, 3 and gives 2, and {1, 2, 2,
  // 3} when strict fails at 1, 2, 2 and gives 1.
  struct Case {
    std::vector<i32> items;
    u8 strict;
    bool result;
    u64 index;
  };
  const Case cases[] = {
      {{1, 3, 2}, 0, false, 1},    {{1, 2, 3}, 0, true, 2},     {{1, 2, 2, 3}, 0, true, 3},
      {{1, 2, 2, 3}, 1, false, 1}, {{3, 2, 2, 1}, 1, false, 1}, {{5, 4, 1}, 1, true, 2},
      {{1, 2, 2, 1}, 0, true, 3},  {{2, 2, 2}, 1, false, 1},    {{0, 4, 9, 3, 8}, 0, false, 2},
  };
  for (const Case& c : cases) {
    // No case expects 77, so an index that was not written makes the comparison fail.
    u64 index = 77;
    EXPECT_EQ(IArrIsMonotonous(c.items.size(), c.items.data(), c.strict, &index), c.result)
        << testing::PrintToString(c.items) << " strict " << int(c.strict);
    EXPECT_EQ(index, c.index) << testing::PrintToString(c.items);
  }
  // Signedness: {0, -1, -5} falls, but as u32 -1 is the largest item, a turning point.
  const i32 bits[] = {0, -1, -5};
  u64 index = 0;
  EXPECT_TRUE(IArrIsMonotonous(3, bits, 0, &index));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(UArrIsMonotonous(3, reinterpret_cast<const u32*>(bits), 0, &index));
  EXPECT_EQ(index, 1u);
  const i64 falling[] = {9, 3, -4};
  EXPECT_TRUE(IQArrIsMonotonous(3, falling, 1, &index));
  EXPECT_EQ(index, 2u);
  // Read as u64, -4 is 2^64 - 4, so the items fall from 9 to 3 and then rise.
  EXPECT_FALSE(UQArrIsMonotonous(3, reinterpret_cast<const u64*>(falling), 1, &index));
}

}  // namespace arrays_basics_integer_arrays_test
