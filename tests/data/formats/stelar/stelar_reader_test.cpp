// The Stelar data file reader through LoadZqDataEx: generated files of both layouts load into
// the zones, blocks, parameters and x grids they were written from; bad files give statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/instrument_load_support.h"
#include "quor/arrays_grids.h"
#include "quor/status.h"
#include "support/default_script.h"

namespace quor_test {
namespace data_formats_stelar_stelar_reader_test {

SignalZone ZoneA() {
  SignalZone z;
  z.zone = 1;
  z.field_mhz = 10.0;
  z.nblk = 4;
  z.bs = 16;
  z.log_grid = true;
  z.bini_s = 1e-3;
  z.bend_s = 1.0;
  return z;
}

SignalZone ZoneB() {
  SignalZone z;
  z.zone = 2;
  z.field_mhz = 0.5;
  z.nblk = 3;
  z.bs = 8;
  z.dw_us = 5.0;
  z.xoff_s = 2.5e-5;
  z.log_grid = false;
  z.bini_s = 0.01;
  z.bend_s = 0.3;
  z.r1 = 12.0;
  z.amplitude = 250.0;
  return z;
}

// Every block of node holds zone z: bs points, row 0 the linear time grid from XOFF, rows 1
// and 2 the signal (through value(), which applies the file's number format).
template <class Value>
void ExpectBlocks(const cZqData* node, const SignalZone& z, Value value) {
  ASSERT_EQ(node->GetChildCount(), z.nblk);
  for (unsigned k = 0; k < z.nblk; ++k) {
    const cZqData* block = node->GetChild(k);
    ASSERT_EQ(block->Points(), z.bs);
    ASSERT_EQ(block->Rows(), 3u);
    EXPECT_EQ(block->GetChildCount(), 0u);
    EXPECT_EQ(block->source_type, DATA_SOURCE_STELAR);
    EXPECT_EQ(block->zone_number, node->zone_number);
    EXPECT_EQ(block->Info().experiment_type, ~0ull);  // the zone alone keeps the code
    EXPECT_EQ(block->x_grid_type, 0u);
    EXPECT_TRUE(Close(z.Time(0), block->x_start));
    EXPECT_TRUE(Close(z.Time(z.bs - 1), block->x_end));
    for (unsigned i = 0; i < z.bs; ++i) {
      EXPECT_TRUE(Close(z.Time(i), At(block, 0, i))) << "block " << k << " point " << i;
      EXPECT_TRUE(Close(value(z.Real(k, i)), At(block, 1, i))) << "block " << k << " point " << i;
      EXPECT_TRUE(Close(value(z.Imag(k, i)), At(block, 2, i))) << "block " << k << " point " << i;
    }
  }
}

void ExpectExact(const cZqData* node, const SignalZone& z) {
  ExpectBlocks(node, z, [](double x) { return x; });
}

class StelarReader : public InstrumentLoadTest {};

// ---- Layout 1 ----

struct FormatCase {
  const char* what;
  StelarOptions options;
  bool cr_only = false;  // the CR LF file with every line feed taken out
};

std::string WithoutLineFeeds(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

TEST_F(StelarReader, Layout1ZonesBlocksAndGridsInEveryLineFormat) {
  StelarOptions lf;
  lf.crlf = false;
  StelarOptions no_final;
  no_final.final_newline = false;
  StelarOptions lf_no_final = lf;
  lf_no_final.final_newline = false;
  const FormatCase cases[] = {{"CR LF", {}},
                              {"LF", lf},
                              {"no final line end", no_final},
                              {"LF, no final", lf_no_final},
                              {"CR", {}, true}};
  const std::vector<SignalZone> zones = {ZoneA(), ZoneB()};
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = StelarLayout1(zones, c.options);
    ASSERT_EQ(LoadStelarText(c.cr_only ? WithoutLineFeeds(text) : text), ZQ_OK);
    ASSERT_EQ(root_->GetChildCount(), 2u);
    EXPECT_EQ(root_->Height(), 2u);
    for (unsigned n = 0; n < 2; ++n) {
      const SignalZone& z = zones[n];
      const cZqData* zone = Zone(n);
      EXPECT_EQ(zone->zone_number, z.zone);
      EXPECT_EQ(zone->source_type, DATA_SOURCE_STELAR);
      EXPECT_STREQ(zone->source_type_name, "STELAR");
      EXPECT_STREQ(zone->Info().experiment_name.Get(), "IRPP/S");
      EXPECT_EQ(zone->Info().experiment_type, 0u);
      EXPECT_EQ(zone->x_grid_type, z.log_grid ? GRID_LOGARITHMIC : GRID_LINEAR);
      EXPECT_EQ(zone->x_start, z.bini_s);
      EXPECT_EQ(zone->x_end, z.bend_s);
      EXPECT_EQ(std::u16string(zone->Info().file_name.Get()), u"run.sdf");
      EXPECT_EQ(std::u16string(zone->Info().source_folder.Get()), WidePath(dir_.path() + "/"));
      EXPECT_EQ(std::u16string(zone->Info().source_path.Get()), WidePath(dir_.File("run.sdf")));
      const ItemText brlx = ItemOf(zone, "BRLX");
      EXPECT_EQ(brlx.unit, "MHz");
      EXPECT_EQ(std::stod(brlx.value), z.field_mhz);
      EXPECT_EQ(ItemOf(zone, "ZONE").value, std::to_string(z.zone));
      ExpectExact(zone, z);
    }
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_TRUE(host_.file_dialogs.empty());
  }
}

TEST_F(StelarReader, IntegerDataAreScaledByVfac) {
  for (double vfac : {1e-3, 0.5}) {
    StelarOptions o;
    o.integers = true;
    o.vfac = vfac;
    ASSERT_EQ(LoadStelarText(StelarLayout1({ZoneA()}, o)), ZQ_OK);
    // The file holds round(x / vfac); the reader gives that integer times vfac.
    ExpectBlocks(Zone(0), ZoneA(), [vfac](double x) { return std::round(x / vfac) * vfac; });
  }
}

TEST_F(StelarReader, TimeColumnOfZonesWithAnExperimentTypeCode) {
  SignalZone z = ZoneB();
  z.expt = 3;
  z.xoff_s = 1.25e-4;  // written as whole units of 1e-7 s
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(zone->Info().experiment_type, 3u);
  for (unsigned k = 0; k < z.nblk; ++k) {
    const cZqData* block = zone->GetChild(k);
    for (unsigned i = 0; i < z.bs; ++i) {
      EXPECT_TRUE(Close(std::round(z.Time(i) * 1e7) * 1e-7, At(block, 0, i)));
      EXPECT_TRUE(Close(z.Real(k, i), At(block, 1, i)));
    }
  }
}

TEST_F(StelarReader, CountsAndValuesGivenAsExpressions) {
  SignalZone z = ZoneB();
  z.values["NBLK"] = "( HALF + 1.5 )";  // 3
  z.values["BS"] = "(HALF*4+2)";        // 8
  z.values["DW"] = "(HALF*2 + 2)";      // 5
  z.extra = {{"HALF", "", "1.5"}};
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  ExpectExact(Zone(0), z);
}

TEST_F(StelarReader, ZeroBlocksReadsOneBlock) {
  SignalZone z = ZoneB();
  z.nblk = 1;
  z.values["NBLK"] = "0";
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  ExpectExact(Zone(0), z);
}

TEST_F(StelarReader, OnePointBlocksHaveTheirOffsetAsGrid) {
  SignalZone z = ZoneB();
  z.bs = 1;
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  ExpectExact(Zone(0), z);
}

TEST_F(StelarReader, MissingOffsetOrDwellGivesTheUnitGrid) {
  SignalZone z = ZoneB();
  z.omit = {"XOFF"};
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  const cZqData* block = Zone(0)->GetChild(0);
  for (unsigned i = 0; i < z.bs; ++i)
    EXPECT_TRUE(Close(static_cast<double>(i) / (z.bs - 1), At(block, 0, i)));
  EXPECT_EQ(block->x_start, 0.0);
  EXPECT_EQ(block->x_end, 1.0);
}

TEST_F(StelarReader, HeaderLinesSplitIntoNameUnitAndValue) {
  SignalZone z = ZoneB();
  z.extra = {{"T1MX : 2", "", ""}, {"  WEIRD   NAME ", "", " a   b "}};
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  // Layout 1 splits at "=" only: a line with ":" alone is a name.
  const ItemText whole = ItemOf(Zone(0), "T1MX : 2");
  EXPECT_TRUE(whole.found);
  EXPECT_EQ(whole.value, "");
  EXPECT_FALSE(ItemOf(Zone(0), "T1MX").found);
  const ItemText groomed = ItemOf(Zone(0), "WEIRD NAME");
  EXPECT_EQ(groomed.value, "a b");
  EXPECT_EQ(groomed.unit, "");

  z.extra = {{"T1MX : 2", "", ""}};
  ASSERT_EQ(LoadStelarText(StelarLayout2({z})), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "T1MX").value, "2");
}

TEST_F(StelarReader, ExperimentNameStopsAtTheFirstBlank) {
  SignalZone z = ZoneB();
  z.values["EXP"] = "NP/S 12";
  ASSERT_EQ(LoadStelarText(StelarLayout1({z})), ZQ_OK);
  EXPECT_STREQ(Zone(0)->Info().experiment_name.Get(), "NP/S");
}

TEST_F(StelarReader, DefaultScriptIsAttachedToTheRoot) {
  ASSERT_EQ(LoadStelarText(StelarLayout1({ZoneA()})), ZQ_OK);
  const std::string expected = ExpectedScript();
  ASSERT_EQ(expected.size(), 1327u);
  ASSERT_TRUE(root_->Info().evaluation_script.IsSet());
  EXPECT_EQ(std::string(root_->Info().evaluation_script.Get()), expected);
  // Only the root carries it.
  EXPECT_FALSE(Zone(0)->Info().evaluation_script.IsSet());

  ASSERT_EQ(LoadStelarText("STELAR Data File\r\nnonsense\r\n"), ZQ_ILLEGAL_FORMAT);
  EXPECT_FALSE(root_->Info().evaluation_script.IsSet());
}

// ---- Layout 2 ----

TEST_F(StelarReader, Layout2ZonesInheritParametersAndConvertTau) {
  SignalZone a = ZoneA(), b = ZoneB();
  a.extra = {{"ONLYA", "", "1"}};
  b.extra = {{"ONLYB", "", "2"}};
  const std::vector<SignalZone> zones = {a, b};
  ASSERT_EQ(LoadStelarText(StelarLayout2(zones)), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 2u);
  for (unsigned n = 0; n < 2; ++n) {
    const SignalZone& z = zones[n];
    const cZqData* zone = Zone(n);
    EXPECT_EQ(zone->zone_number, 0u);
    EXPECT_STREQ(zone->Info().experiment_name.Get(), "IRPP");
    EXPECT_EQ(ItemOf(zone, "BGRD").value, z.log_grid ? "LOG" : "LIN");
    EXPECT_EQ(std::stod(ItemOf(zone, "NBLK").value), z.nblk);
    EXPECT_TRUE(Close(z.bini_s, std::stod(ItemOf(zone, "BINI").value)));
    EXPECT_TRUE(Close(z.bend_s, std::stod(ItemOf(zone, "BEND").value)));
    EXPECT_EQ(std::stod(ItemOf(zone, "BRLX").value), z.field_mhz);
    EXPECT_EQ(zone->x_grid_type, z.log_grid ? GRID_LOGARITHMIC : GRID_LINEAR);
    EXPECT_TRUE(Close(z.bini_s, zone->x_start));
    EXPECT_TRUE(Close(z.bend_s, zone->x_end));
    ExpectExact(zone, z);
  }
  // The items in their order: the file's (a later zone's own moved behind those it inherits),
  // then BRLX from BR, then what TAU gives.
  const std::vector<std::string> derived = {"BRLX", "BGRD", "BINI", "BEND", "NBLK"};
  const std::vector<std::vector<std::string>> file_items = {
      {"VERSION", "NMRD SEQUENCE NAME", "BR", "BS", "DW", "TAU", "ONLYA"},
      {"VERSION", "ONLYA", "NMRD SEQUENCE NAME", "BR", "BS", "DW", "TAU", "ONLYB"}};
  for (unsigned n = 0; n < 2; ++n) {
    std::vector<std::string> expected = file_items[n];
    expected.insert(expected.end(), derived.begin(), derived.end());
    EXPECT_EQ(ItemNames(Zone(n)), expected) << "zone " << n;
  }
  // The second zone holds the first one's items and its own, each name once.
  const cZqData* second = Zone(1);
  EXPECT_TRUE(ItemOf(second, "VERSION").found);
  EXPECT_TRUE(ItemOf(second, "ONLYA").found);
  EXPECT_TRUE(ItemOf(second, "ONLYB").found);
  EXPECT_FALSE(ItemOf(Zone(0), "ONLYB").found);
  u64 offset = 0;
  std::string name, value, unit;
  std::vector<std::string> names;
  while ((offset = second->parameters.NextItem(offset, &name, &value, &unit)) != ~0ull) {
    for (const std::string& seen : names) EXPECT_NE(seen, name);
    names.push_back(name);
  }
}

// The delays of [LOG:10:1000:8] in seconds, written with all their digits: they read back as
// 1e-5 and 1e-3 to the last digit or so.
void ExpectTauItems(const cZqData* zone) {
  EXPECT_EQ(ItemOf(zone, "BGRD").value, "LOG");
  EXPECT_TRUE(Close(1e-5, std::stod(ItemOf(zone, "BINI").value), 1e-14));
  EXPECT_TRUE(Close(1e-3, std::stod(ItemOf(zone, "BEND").value), 1e-14));
}

TEST_F(StelarReader, TauWithTheGivenTextsAndExpressions) {
  SignalZone z = ZoneB();
  z.nblk = 8;
  z.log_grid = true;
  z.bini_s = 1e-5;
  z.bend_s = 1e-3;
  z.values["TAU"] = "[LOG:10:1000:8]";
  ASSERT_EQ(LoadStelarText(StelarLayout2({z})), ZQ_OK);
  ExpectTauItems(Zone(0));
  EXPECT_EQ(ItemOf(Zone(0), "NBLK").value, "8");

  z.values["TAU"] = "[ LOG : (T0*2) : (T0 * 200) : (4*2) ]";
  z.extra = {{"T0", "", "5"}};
  ASSERT_EQ(LoadStelarText(StelarLayout2({z})), ZQ_OK);
  ExpectTauItems(Zone(0));
  EXPECT_EQ(Zone(0)->GetChildCount(), 8u);
}

// A header line of a layout-2 zone replaces the first item of its name, which moves to the
// end; a name the zone holds twice (a "ZONE" section appends) loses its first item only.
TEST_F(StelarReader, Layout2HeaderLinesReplaceTheFirstItemOfTheirName) {
  const std::string text =
      "STELAR Data File\nVERSION = 2\nNMRD SEQUENCE NAME = /s/A.seq\nBS = 1\nX = 1\nY = 1\n"
      "X = 2\nTAU = [LIN:1:2:1]\nDATA\ntitles\n1 2 3 4\n"
      "ZONE = 5\nBS = 1\nTAU = [LIN:1:2:1]\nD = 1\nD = 2\nDATA\n1 2 3 4\n"
      "NMRD SEQUENCE NAME = /s/B.seq\nD = 3\nDATA\ntitles\n1 2 3 4\n";
  ASSERT_EQ(LoadStelarText(text), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 3u);
  const std::vector<std::string> derived = {"BGRD", "BINI", "BEND", "NBLK"};
  const std::vector<std::vector<std::string>> file_items = {
      {"VERSION", "NMRD SEQUENCE NAME", "BS", "Y", "X", "TAU"},
      {"ZONE", "BS", "TAU", "D", "D"},
      {"ZONE", "BS", "TAU", "D", "NMRD SEQUENCE NAME", "D"}};
  for (unsigned n = 0; n < 3; ++n) {
    std::vector<std::string> expected = file_items[n];
    // TAU replaced NBLK and added the grid items.
    expected.insert(expected.end(), derived.begin(), derived.end());
    EXPECT_EQ(ItemNames(Zone(n)), expected) << "zone " << n;
  }
  EXPECT_EQ(ItemOf(Zone(0), "X").value, "2");
  EXPECT_EQ(ItemOf(Zone(1), "D").value, "1");
  // D = 1 went, D = 2 stayed, D = 3 came last.
  std::vector<std::string> d_values;
  std::string name, value, unit;
  for (u64 at = Zone(2)->parameters.NextItem(0, &name, &value, &unit); at != ~0ull;
       at = Zone(2)->parameters.NextItem(at, &name, &value, &unit))
    if (name == "D") d_values.push_back(value);
  EXPECT_EQ(d_values, (std::vector<std::string>{"2", "3"}));
}

// A layout-2 header of many items reads with work in proportion to its length; a file that
// copies a long header into many zones is refused before it fills the memory.
TEST_F(StelarReader, LongLayout2HeadersStayCheap) {
  const std::string start_of_file =
      "STELAR Data File\nVERSION = 2\nNMRD SEQUENCE NAME = /s/A.seq\nBS = 1\n"
      "TAU = [LIN:1:2:1]\n";
  const std::string end_of_header = "DATA\ntitles\n1 2 3 4\n";
  std::string text = start_of_file;
  for (int i = 0; i < 100000; ++i)
    text += "P" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  text += end_of_header;
  // Replacing in the parameter text item by item moved the whole text for every item.
  const TreeWork work;
  ASSERT_EQ(LoadStelarText(text), ZQ_OK);
  ExpectWorkInProportion(work, text.size());
  EXPECT_EQ(ItemOf(Zone(0), "P99999").value, "99999");

  // Each zone holds a copy of the first zone's 32 kB of items, twice once built: a file of
  // 100 kB would take 140 MB, and a file of 10 MB 14 GB.
  text = start_of_file;
  for (int i = 0; i < 32; ++i)
    text += "Q" + std::to_string(i) + " = " + std::string(1000, 'v') + "\n";
  text += end_of_header;
  for (int z = 0; z < 2200; ++z) text += "NMRD SEQUENCE NAME = /s/B.seq\n" + end_of_header;
  EXPECT_EQ(LoadStelarText(text), ZQ_ILLEGAL_DATA_SIZE);
  EXPECT_EQ(root_->GetChildCount(), 0u);
}

// ---- Bad files ----

struct StatusCase {
  const char* what;
  std::string text;
  StatusCode status;
};

SignalZone With(SignalZone z, const std::string& name, const std::string& value) {
  z.values[name] = value;
  return z;
}

SignalZone Without(SignalZone z, const std::string& name) {
  z.omit.push_back(name);
  return z;
}

TEST_F(StelarReader, BadFilesGiveTheirStatus) {
  std::string garbage(4096, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) % 251);
  const std::string header_only = "STELAR Data File\r\nZONE = 1\r\nBS = 4\r\n";
  const StatusCase cases[] = {
      {"empty file", "", ZQ_ILLEGAL_FILE},
      {"binary garbage", garbage, ZQ_ILLEGAL_FILE},
      {"garbage after the discriminator", "STELAR Data File\r\n" + garbage, ZQ_ILLEGAL_FORMAT},
      {"discriminator alone", "STELAR Data File\r\n\r\n  \r\n", ZQ_UNEXPECTED_FILE_END},
      {"unknown first section", "STELAR Data File\r\nSTART = 1\r\n", ZQ_ILLEGAL_FORMAT},
      {"header cut off", header_only, ZQ_MISSING_INPUT},
      {"no NBLK", StelarLayout1({Without(ZoneA(), "NBLK")}), ZQ_MISSING_PARAMETERS},
      {"no BS", StelarLayout1({Without(ZoneA(), "BS")}), ZQ_MISSING_PARAMETERS},
      {"BS 0", StelarLayout1({With(ZoneA(), "BS", "0")}), ZQ_MISSING_PARAMETERS},
      {"negative BS", StelarLayout1({With(ZoneA(), "BS", "-16")}), ZQ_MISSING_PARAMETERS},
      {"NBLK not a number", StelarLayout1({With(ZoneA(), "NBLK", "many")}), ZQ_MISSING_PARAMETERS},
      {"10^6 blocks", StelarLayout1({With(ZoneA(), "NBLK", "1000000")}), ZQ_UNEXPECTED_FILE_END},
      {"10^12 points per block", StelarLayout1({With(ZoneA(), "BS", "1e12")}),
       ZQ_UNEXPECTED_FILE_END},
      {"points beyond 64 bits",
       StelarLayout1({With(With(ZoneA(), "BS", "1e300"), "NBLK", "1e300")}), ZQ_ILLEGAL_DATA_SIZE},
      {"no TAU", StelarLayout2({Without(ZoneA(), "TAU")}), ZQ_MISSING_PARAMETERS},
      {"TAU without [", StelarLayout2({With(ZoneA(), "TAU", "LOG:10:1000:8]")}),
       ZQ_WRONG_INPUT_FORMAT},
      {"TAU without ]", StelarLayout2({With(ZoneA(), "TAU", "[LOG:10:1000:8")}),
       ZQ_WRONG_INPUT_FORMAT},
      {"TAU with two fields", StelarLayout2({With(ZoneA(), "TAU", "[LOG:10]")}),
       ZQ_WRONG_INPUT_FORMAT},
      {"a later layout-2 section unknown", StelarLayout2({ZoneA()}) + "START = 2\r\nDATA\r\n",
       ZQ_ILLEGAL_FORMAT},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadStelarText(c.text), c.status);
    EXPECT_FALSE(root_->Info().evaluation_script.IsSet());
  }
  EXPECT_EQ(Load(DATA_SOURCE_STELAR, dir_.File("absent.sdf")), ZQ_MISSING_FILE);
}

TEST_F(StelarReader, ZonesCutShortAreLeftOutWithAWarning) {
  SignalZone a = ZoneA(), b = ZoneB(), c = ZoneB();
  c.zone = 3;
  const std::string full = StelarLayout1({a, b, c});
  // The third zone ends in the middle of its last block.
  ASSERT_EQ(LoadStelarText(DropLastLines(full, 3)), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 2u);
  ExpectExact(Zone(0), a);
  ExpectExact(Zone(1), b);
  ExpectOneWarning({"Zone 3 was not loaded"});
  EXPECT_EQ(host_.messages[0].text.find("Zone 2"), std::string::npos);
  EXPECT_TRUE(root_->Info().evaluation_script.IsSet());
}

TEST_F(StelarReader, ZoneWhoseHeaderIsCutOffIsNamed) {
  const std::string text = StelarLayout1({ZoneA()}) + "ZONE = 7\r\nBS = 4\r\n";
  ASSERT_EQ(LoadStelarText(text), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  ExpectExact(Zone(0), ZoneA());
  ExpectOneWarning({"Zone 7 was not loaded"});
}

TEST_F(StelarReader, FileWithoutACompleteZoneFails) {
  // Both zones claim one more block than they hold.
  const std::string text = StelarLayout1({With(ZoneA(), "NBLK", "5"), With(ZoneB(), "NBLK", "4")});
  EXPECT_EQ(LoadStelarText(text), ZQ_UNEXPECTED_FILE_END);
  EXPECT_EQ(root_->GetChildCount(), 0u);
  ExpectOneWarning({"Zone 1", "Zone 2"});
  EXPECT_FALSE(root_->Info().evaluation_script.IsSet());
}

// However many zones are left out, the warning names the first ten and counts the others.
TEST_F(StelarReader, WarningNamesTenZonesLeftOutAndCountsTheRest) {
  const struct {
    int left_out;
    const char* count_line;  // null: none
  } cases[] = {{10, nullptr}, {11, "... and 1 more zone"}, {1234, "... and 1,224 more zones"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left_out);
    // Each zone claims two points and holds one.
    std::string text = StelarLayout1({ZoneA()});
    for (int z = 2; z < 2 + c.left_out; ++z)
      text += "ZONE = " + std::to_string(z) + "\r\nNBLK = 1\r\nBS = 2\r\nDATA\r\n1 2\r\n";
    host_.messages.clear();
    ASSERT_EQ(LoadStelarText(text), ZQ_OK);
    ASSERT_EQ(root_->GetChildCount(), 1u);
    ASSERT_EQ(host_.messages.size(), 1u);
    std::string expected;
    for (int z = 2; z < 12; ++z)
      expected +=
          "Zone " + std::to_string(z) + " was not loaded: its data end before NBLK x BS points\n";
    if (c.count_line) expected += c.count_line;
    if (!c.count_line) expected.pop_back();
    EXPECT_EQ(host_.messages[0].text, expected);
  }
}

TEST_F(StelarReader, DataLineLackingANumberLeavesItsZoneOut) {
  std::string text = StelarLayout1({ZoneA(), ZoneB()});
  // The first data line of zone 2 loses its imaginary value.
  const size_t zone2 = text.find("ZONE = 2");
  const size_t data = text.find("DATA\r\n", zone2) + 6;
  const size_t tab = text.find('\t', data);
  text.erase(tab, text.find('\r', tab) - tab);
  ASSERT_EQ(LoadStelarText(text), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  EXPECT_EQ(Zone(0)->zone_number, 1u);
  ExpectOneWarning({"Zone 2 was not loaded: a data line lacks a number"});
}

TEST_F(StelarReader, LineStartingWithALetterEndsTheData) {
  // The zone's data end at the "NaN" line, which then begins a zone of its own that the end of
  // the file cuts off in its header.
  const std::string text = StelarLayout1({ZoneB()}) + "NaN\t1\r\n1\t2\r\n";
  ASSERT_EQ(LoadStelarText(text), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  ExpectExact(Zone(0), ZoneB());
  ExpectOneWarning({"header"});
}

// ---- Choosing the file ----

TEST_F(StelarReader, DialogOnlyWithoutAPath) {
  dir_.Write("chosen.sdf", StelarLayout1({ZoneB()}));
  host_.file_answers.push_back(dir_.File("chosen.sdf"));
  root_ = std::make_unique<cZqData>(0);
  ASSERT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_STELAR, nullptr), ZQ_OK);
  ASSERT_EQ(host_.file_dialogs.size(), 1u);
  const DialogCall& dialog = host_.file_dialogs[0];
  EXPECT_EQ(dialog.title, "Specify an existing Stelar data file");
  EXPECT_EQ(dialog.default_extension, "sdf");
  EXPECT_EQ(dialog.filter, "Stelar data files (sdf)|*.sdf|All files|*.*|");
  EXPECT_TRUE(dialog.flags & ZQ_DIALOG_MUST_EXIST);
  EXPECT_FALSE(dialog.flags & ZQ_DIALOG_SAVE);
  ExpectExact(Zone(0), ZoneB());

  // Cancelled: no file, nothing loaded.
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_STELAR, nullptr), ZQ_UNDEFINED_FILE);
  EXPECT_EQ(root_->GetChildCount(), 0u);

  // With a path no dialog is shown.
  ASSERT_EQ(Load(DATA_SOURCE_STELAR, dir_.File("chosen.sdf")), ZQ_OK);
  EXPECT_EQ(host_.file_dialogs.size(), 2u);
}

TEST_F(StelarReader, IllegalPathIsRefused) {
  EXPECT_EQ(Load(DATA_SOURCE_STELAR, dir_.File("a*b.sdf")), ZQ_ILLEGAL_FILE_NAME);
}

// A FIFO would block the first read for ever; a folder holds no data. Both readers refuse
// them before reading anything.
TEST_F(StelarReader, PathsThatNameNoRegularFileAreRefused) {
  ASSERT_EQ(mkdir(dir_.File("folder.sdf").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir_.File("fifo.sdf").c_str(), 0600), 0);
  for (u64 type : {DATA_SOURCE_STELAR, DATA_SOURCE_RS}) {
    for (const char* name : {"folder.sdf", "fifo.sdf"}) {
      EXPECT_EQ(Load(type, dir_.File(name)), ZQ_ILLEGAL_FILE) << type << " " << name;
      EXPECT_EQ(root_->GetChildCount(), 0u);
    }
  }
}

// ---- Dispatch by source type ----

TEST(LoadZqDataEx, DispatchBySourceType) {
  RecordingHost host;
  cZqData root(0);
  root.parameters.Append("KEEP", "1", nullptr);
  for (u64 type : {0ull, 1ull, 2ull, 12ull, 13ull, 14ull, 17ull, ~0ull}) {
    EXPECT_EQ(LoadZqDataEx(&root, type, u"/nowhere/x"), ZQ_UNKNOWN_DATA_SOURCE) << type;
  }
  // The Oxford reader opens the path it is given; the Varian reader takes only a "fid", the
  // Bruker reader only data files named "ser" or "fid".
  EXPECT_EQ(LoadZqDataEx(&root, DATA_SOURCE_OXFORD, u"/nowhere/x"), ZQ_MISSING_FILE);
  EXPECT_EQ(LoadZqDataEx(&root, DATA_SOURCE_VARIAN, u"/nowhere/x"), ZQ_ILLEGAL_FILE_NAME);
  EXPECT_EQ(LoadZqDataEx(&root, DATA_SOURCE_BRUKER, u"/nowhere/x"), ZQ_ILLEGAL_FILE_NAME);
  EXPECT_EQ(LoadZqDataEx(&root, DATA_SOURCE_BRUKER, u"/nowhere/ser"), ZQ_MISSING_FILE);
  EXPECT_EQ(root.GetChildCount(), 0u);
  EXPECT_EQ(root.parameters.Count(), 1u);
  EXPECT_FALSE(root.Info().evaluation_script.IsSet());
  EXPECT_EQ(LoadZqDataEx(nullptr, DATA_SOURCE_STELAR, u"/nowhere/x"), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(LoadZqDataEx(nullptr, DATA_SOURCE_RS, u"/nowhere/x"), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(LoadZqDataEx(nullptr, DATA_SOURCE_OXFORD, u"/nowhere/x"), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_EQ(LoadZqDataEx(nullptr, DATA_SOURCE_VARIAN, u"/nowhere/x"), ZQ_MISSING_OUTPUT_BUFFER);
  EXPECT_TRUE(host.file_dialogs.empty());
}

}  // namespace data_formats_stelar_stelar_reader_test
}  // namespace quor_test
