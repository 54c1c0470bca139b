// The state the library keeps for the whole process, used from two threads: the error slot,
// which like errno belongs to the thread that failed, and the one random stream, which two
// threads share without drawing a value twice or losing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "quor/files.h"
#include "quor/os_error.h"
#include "quor/random.h"
#include "quor/status.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace threads_process_state_test {

// Each thread fails in its own way, the other fails in between, and each still reads its own
// failure.
TEST(ProcessState, EachThreadReadsItsOwnFileError) {
  TempDir dir;
  std::promise<void> first_failed, second_failed;
  StatusCode seen[2] = {ZQ_OK, ZQ_OK};
  std::thread first([&] {
    if (FileOpenA(dir.File("no/such/f.txt").c_str(), ZQ_OPEN_EXISTING) != ZQ_INVALID_HANDLE) return;
    first_failed.set_value();
    second_failed.get_future().wait();
    seen[0] = LastFileError();
  });
  std::thread second([&] {
    first_failed.get_future().wait();
    if (FileOpenA(dir.File("absent.txt").c_str(), ZQ_OPEN_EXISTING) == ZQ_INVALID_HANDLE)
      seen[1] = LastFileError();
    second_failed.set_value();
  });
  first.join();
  second.join();
  EXPECT_EQ(seen[0], ZQ_MISSING_FOLDER);
  EXPECT_EQ(seen[1], ZQ_MISSING_FILE);
}

// The values of one seed, drawn by one thread, and the same number drawn by two threads at once
// from the same seed: one stream, so the same values in another order.
TEST(ProcessState, TwoThreadsShareTheOneRandomStream) {
  constexpr u64 kSeed = 20240611;
  constexpr size_t kEach = 50000;
  const struct {
    const char* name;
    real (*draw)();
  } samplers[] = {{"uniform", pRgUniform0}, {"normal", pRgNormal0}};
  for (const auto& s : samplers) {
    SCOPED_TRACE(s.name);
    ZqSetRandomSeed(kSeed);
    std::vector<real> lone(2 * kEach);
    for (real& v : lone) v = s.draw();

    ZqSetRandomSeed(kSeed);
    std::vector<real> shared(2 * kEach);
    auto fill = [&](size_t from) {
      for (size_t i = from; i < from + kEach; ++i) shared[i] = s.draw();
    };
    std::thread a(fill, 0), b(fill, kEach);
    a.join();
    b.join();
    std::sort(lone.begin(), lone.end());
    std::sort(shared.begin(), shared.end());
    EXPECT_TRUE(lone == shared);
  }
}

}  // namespace threads_process_state_test
}  // namespace quor_test
