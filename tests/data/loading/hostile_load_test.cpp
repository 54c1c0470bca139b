// Files made to exhaust a reader: the seeds of the fuzzing campaign that do so (a header whose
// expressions name each parameter twice, level after level; a file of nothing but empty zones)
// and larger files of the same kind. Each load ends with its status, with work and memory in
// proportion to the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/instrument_load_support.h"
#include "quor/status.h"
#include "support/peak_memory.h"

namespace quor_test {
namespace data_loading_hostile_load_test {

// The lookups one expression may make before it is refused: a load that refuses the first
// expression past the bound makes no more.
constexpr u64 kLookupsOfOneExpression = quor::cZqAsciPars::kMaxExpressionLookups + 1;
// Peak memory a load may add, per byte of the file, besides a fixed allowance for the
// allocator's own arenas and pages.
constexpr uint64_t kMemoryPerFileByte = 20;
constexpr uint64_t kMemoryAllowance = uint64_t{4} << 20;

std::string CorpusFile(const std::string& name) {
  return std::string(QUOR_TEST_SOURCE_DIR) + "/../data/formats/stelar/fuzz_seeds/" + name;
}

// "ZONE=1" and "DATA" and nothing else, zone after zone, to about bytes.
std::string EmptyZones(size_t bytes) {
  const std::string zone = "ZONE=1\r\nDATA\r\n";
  std::string text = "STELAR Data File\r\n";
  text.reserve(bytes + zone.size());
  while (text.size() < bytes) text += zone;
  return text;
}

class HostileLoad : public InstrumentLoadTest {
 protected:
  // Loads the file at path as a Stelar file; checks the status, the work and the memory.
  void ExpectBoundedLoad(const std::string& path, StatusCode status) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    PeakMemory memory;
    const bool measured = memory.Start() && !kBuiltWithAddressSanitizer;
    const TreeWork work;
    EXPECT_EQ(Load(DATA_SOURCE_STELAR, path), status);
    ExpectWorkInProportion(work, size);
    EXPECT_LE(work.lookups.Done(), kLookupsOfOneExpression);
    if (measured) {
      EXPECT_LE(memory.Growth(), kMemoryPerFileByte * size + kMemoryAllowance)
          << size << " bytes of file";
    }
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
};

TEST_F(HostileLoad, SeedsOfTheFuzzingCampaign) {
  // 24 levels of P(n) = (P(n-1)+P(n-1)) ask for 2^24 lookups: past the bound at once.
  ExpectBoundedLoad(CorpusFile("deep_fan_out.sdf"), ZQ_TOO_MANY_ITERATIONS);
  // Zones without NBLK: the first of them fails the load.
  ExpectBoundedLoad(CorpusFile("many_empty_zones.sdf"), ZQ_MISSING_PARAMETERS);
}

TEST_F(HostileLoad, ManyEmptyZones) {
  dir_.Write("empty.sdf", EmptyZones(size_t{2} << 20));
  ExpectBoundedLoad(dir_.File("empty.sdf"), ZQ_MISSING_PARAMETERS);
}

// The same header in a Spin Track acquisition goes through the same bound.
TEST_F(HostileLoad, DeepFanOutInASpinTrackHeader) {
  SpinTrackOptions options;
  options.header_lines.push_back("P0 = 1");
  for (int i = 1; i <= 24; ++i)
    options.header_lines.push_back("P" + std::to_string(i) + " = (P" + std::to_string(i - 1) +
                                   "+P" + std::to_string(i - 1) + ")");
  options.header_lines.push_back("VFAC = (P24)");
  SignalZone zone;
  zone.bs = 4;
  const std::string header = WriteSpinTrack(dir_.path(), "run", zone, {100, 200}, options);
  struct stat info {};
  ASSERT_EQ(stat(header.c_str(), &info), 0) << header;
  const TreeWork work;
  EXPECT_EQ(Load(DATA_SOURCE_RS, header), ZQ_TOO_MANY_ITERATIONS);
  ExpectWorkInProportion(work, static_cast<uint64_t>(info.st_size));
  EXPECT_GT(work.lookups.Done(), 0u);
  EXPECT_LE(work.lookups.Done(), kLookupsOfOneExpression);
}

}  // namespace data_loading_hostile_load_test
}  // namespace quor_test
