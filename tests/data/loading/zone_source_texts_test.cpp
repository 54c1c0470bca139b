// The zones of one file hold its name, folder and path as one shared text each, not a copy per
// zone, so that a file of many small zones does not pay for its path once per zone.
#include <gtest/gtest.h>

#include <string>

#include "data/instrument_load_support.h"
#include "quor/status.h"

namespace quor_test {
namespace data_loading_zone_source_texts_test {

constexpr unsigned kZones = 40;

// kZones one-point zones numbered from 1.
std::string OnePointZones() {
  std::string text = "STELAR Data File\r\n";
  for (unsigned z = 1; z <= kZones; ++z)
    text += "ZONE=" + std::to_string(z) + "\r\nNBLK=1\r\nBS=1\r\nDATA\r\n1\t-7\r\n";
  return text;
}

class ZoneSourceTexts : public InstrumentLoadTest {};

TEST_F(ZoneSourceTexts, EveryZoneOfAFileSharesItsNameFolderAndPath) {
  ASSERT_EQ(LoadStelarText(OnePointZones(), "zones.sdf"), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), kZones);
  const cZqData* first = Zone(0);
  EXPECT_EQ(std::u16string(first->Info().file_name.Get()), u"zones.sdf");
  EXPECT_EQ(std::u16string(first->Info().source_folder.Get()), WidePath(dir_.path() + "/"));
  EXPECT_EQ(std::u16string(first->Info().source_path.Get()), WidePath(dir_.File("zones.sdf")));
  for (unsigned z = 1; z < kZones; ++z) {
    SCOPED_TRACE(z);
    const cZqData* zone = Zone(z);
    EXPECT_EQ(zone->zone_number, z + 1);
    EXPECT_EQ(zone->Info().file_name.Get(), first->Info().file_name.Get());
    EXPECT_EQ(zone->Info().source_folder.Get(), first->Info().source_folder.Get());
    EXPECT_EQ(zone->Info().source_path.Get(), first->Info().source_path.Get());
  }
}

TEST_F(ZoneSourceTexts, ZonesKeepTheTextsWhenTheZoneTheyCameWithIsDeleted) {
  ASSERT_EQ(LoadStelarText(OnePointZones(), "zones.sdf"), ZQ_OK);
  cZqData* first = Zone(0);
  delete first;
  ASSERT_EQ(root_->GetChildCount(), kZones - 1);
  const cZqData* last = Zone(kZones - 2);
  EXPECT_EQ(std::u16string(last->Info().file_name.Get()), u"zones.sdf");
  EXPECT_EQ(std::u16string(last->Info().source_path.Get()), WidePath(dir_.File("zones.sdf")));
}

}  // namespace data_loading_zone_source_texts_test
}  // namespace quor_test
