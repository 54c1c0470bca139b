// Stelar files whose zone items are expressions over other items load with work in proportion
// to their size while each evaluation stays within the bound of 4,096 lookups: a zone of a long
// header whose items are looked up at its end, and many small zones that spend the bound in
// every item. Past the bound the load fails as before.
#include <gtest/gtest.h>

#include <string>

#include "data/instrument_load_support.h"
#include "quor/status.h"
#include "support/peak_memory.h"

namespace quor_test {
namespace data_loading_expression_header_load_test {

// A layout-1 zone: filler items, then P0 = 1, Pk = (P(k-1)+P(k-1)) up to P11 = 2048 (evaluating
// P11 looks up 4,094 values), then the items the reader evaluates as expressions over P11:
// NBLK 1, BS 8, DW 2 us, XOFF 1e-5 s, VFAC 1; nblk replaces the expression of NBLK.
std::string ExpressionZone(int number, int filler, const std::string& nblk = "(P11/2048)") {
  std::string text = "ZONE = " + std::to_string(number) + "\r\nEXP = IRPP/S\r\n";
  for (int k = 0; k < filler; ++k) text += "T" + std::to_string(k) + " = (T1MX*2)\r\n";
  text += "P0 = 1\r\n";
  for (int k = 1; k <= 11; ++k)
    text += "P" + std::to_string(k) + " = (P" + std::to_string(k - 1) + "+P" +
            std::to_string(k - 1) + ")\r\n";
  text += "NBLK = " + nblk +
          "\r\nBS = (P11/256)\r\nDW = (P11/1024)\r\nXOFF = (P11/2048e5)\r\nVFAC = (P11/2048)\r\n"
          "DATA\r\n";
  for (int i = 0; i < 8; ++i) text += std::to_string(100 * i) + "\t" + std::to_string(-i) + "\r\n";
  return text;
}

class ExpressionHeaders : public InstrumentLoadTest {
 protected:
  // Loads the zones and checks every zone's block; answers the bytes of parameter text the load
  // worked on.
  u64 ExpectLoaded(const std::string& zones, u64 zone_count) {
    const WorkSince work(quor::g_parameter_text_bytes);
    EXPECT_EQ(LoadStelarText("STELAR Data File\r\n" + zones), ZQ_OK);
    const u64 text_bytes = work.Done();
    ExpectBlocks(zone_count);
    return text_bytes;
  }

  void ExpectBlocks(u64 zone_count) {
    ASSERT_EQ(root_->GetChildCount(), zone_count);
    for (u64 z = 0; z < zone_count; z += 97) {
      ASSERT_EQ(Zone(z)->GetChildCount(), 1u);
      const cZqData* block = Zone(z)->GetChild(0);
      ASSERT_EQ(block->Points(), 8u);
      for (u64 i = 0; i < 8; ++i) {
        EXPECT_TRUE(Close(1e-5 + 2e-6 * i, At(block, 0, i))) << z << " " << i;
        EXPECT_EQ(At(block, 1, i), 100.0 * i);
        EXPECT_EQ(At(block, 2, i), -1.0 * i);
      }
    }
  }
};

TEST_F(ExpressionHeaders, ALongHeaderLooksUpItsEndFast) {
  // 100,000 items, about 1.9 MB of header before the chain.
  const std::string zone = ExpressionZone(1, 100000);
  EXPECT_LE(ExpectLoaded(zone, 1), kTextWorkPerFileByte * zone.size());
}

TEST_F(ExpressionHeaders, ManySmallZonesSpendingTheBoundLoadFast) {
  // Each zone spends the bound within its own short list, which it scans for every lookup:
  // twice the zones take twice the work, where a zone that looked through the zones before it
  // would take four times as much.
  std::string zones;
  for (int z = 1; z <= 1000; ++z) zones += ExpressionZone(z, 0);
  const u64 work_of_1000 = ExpectLoaded(zones, 1000);
  for (int z = 1001; z <= 2000; ++z) zones += ExpressionZone(z, 0);
  const u64 work_of_2000 = ExpectLoaded(zones, 2000);
  EXPECT_GT(work_of_1000, 0u);
  EXPECT_LE(work_of_2000, 2.5 * work_of_1000);
}

TEST_F(ExpressionHeaders, TheLookupBoundStillHolds) {
  // 1 + 4,094 + 1 lookups fit; one more does not, and ends the load.
  ASSERT_EQ(LoadStelarText("STELAR Data File\r\n" + ExpressionZone(1, 0, "((P11+P0)/2049)")),
            ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 1u);
  EXPECT_EQ(LoadStelarText("STELAR Data File\r\n" + ExpressionZone(1, 0, "((P11+P0+P0)/2050)")),
            ZQ_TOO_MANY_ITERATIONS);
  EXPECT_EQ(root_->GetChildCount(), 0u);
  EXPECT_TRUE(host_.messages.empty());
}

}  // namespace data_loading_expression_header_load_test
}  // namespace quor_test
