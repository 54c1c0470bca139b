// The Spin Track reader through LoadZqDataEx: a generated header and its data files load into
// one zone with the delays as its row 0, its grid items and one block per data file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/instrument_load_support.h"
#include "quor/arrays_grids.h"
#include "quor/status.h"

namespace quor_test {
namespace data_formats_spin_track_spin_track_reader_test {

// The block count and the delays are not set here, because WriteSpinTrack takes both from its
// delays_us.
SignalZone Acquisition() {
  SignalZone z;
  z.bs = 4;
  z.dw_us = 2.0;
  z.xoff_s = 3e-5;
  z.field_mhz = 20.0;
  return z;
}

class SpinTrackReader : public InstrumentLoadTest {
 protected:
  // Keeps the header's path in header_, so that a test can compare it or load the same files again
  // after changing one.
  StatusCode LoadAcquisition(const std::vector<double>& delays_us,
                             const SpinTrackOptions& options = {}) {
    header_ = WriteSpinTrack(dir_.path(), "run", zone_, delays_us, options);
    return Load(DATA_SOURCE_RS, header_);
  }
  // Replaces block k's data file by text.
  void Rewrite(unsigned k, const std::string& text) {
    // SpinTrackDataFile(".", "run", 1) gives "./run.cdat(1).dat"; substr(2) cuts the "./" to leave
    // a name relative to the temporary folder.
    dir_.Write(SpinTrackDataFile(".", "run", k).substr(2), text);
  }

  SignalZone zone_ = Acquisition();
  std::string header_;
};

// Every block k holds the signal of delays_us[k]: row 0 the time column in seconds.
void ExpectBlocks(const cZqData* zone, const SignalZone& z, const std::vector<double>& delays_us) {
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_EQ(zone->GetChildCount(), delays_us.size());
  for (unsigned k = 0; k < delays_us.size(); ++k) {
    const cZqData* block = zone->GetChild(k);
    ASSERT_EQ(block->Points(), z.bs);
    ASSERT_EQ(block->Rows(), 3u);
    EXPECT_EQ(block->source_type, DATA_SOURCE_RS);
    for (unsigned i = 0; i < z.bs; ++i) {
      // The expected value is computed anew from the delay, not read from the file. The
      // comparisons use Close because the times and delays went through microseconds and back,
      // which can round the last digits.
      const double re = SpinTrackReal(z, delays_us[k] * 1e-6, i);
      EXPECT_TRUE(Close(z.Time(i), At(block, 0, i))) << k << " " << i;
      EXPECT_TRUE(Close(re, At(block, 1, i))) << k << " " << i;
      EXPECT_TRUE(Close(z.imag_fraction * re, At(block, 2, i))) << k << " " << i;
    }
  }
}

TEST_F(SpinTrackReader, LogarithmicDelaysMakeOneZone) {
  // Each delay is ten times the one before, so the grid is logarithmic: 100 us to 10000 us, or
  // 1e-4 s to 1e-2 s.
  const std::vector<double> delays = {100, 1000, 10000};
  ASSERT_EQ(LoadAcquisition(delays), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(zone->source_type, DATA_SOURCE_RS);
  EXPECT_STREQ(zone->source_type_name, "RS");
  EXPECT_EQ(zone->zone_number, 0u);
  EXPECT_FALSE(zone->Info().experiment_name.IsSet());
  EXPECT_EQ(std::u16string(zone->Info().file_name.Get()), u"run.TD-Rel");
  EXPECT_EQ(std::u16string(zone->Info().source_path.Get()), WidePath(header_));

  EXPECT_EQ(ItemOf(zone, "BGRD").value, "LOG");
  // A zone describes its delays either by BGRD with BINI and BEND or by a list in BLST, so a
  // recognised grid must leave no list.
  EXPECT_FALSE(ItemOf(zone, "BLST").found);
  EXPECT_TRUE(Close(1e-4, std::stod(ItemOf(zone, "BINI").value), 1e-14));
  EXPECT_TRUE(Close(1e-2, std::stod(ItemOf(zone, "BEND").value), 1e-14));
  EXPECT_EQ(zone->x_grid_type, GRID_LOGARITHMIC);
  EXPECT_TRUE(Close(1e-4, zone->x_start, 1e-14));
  EXPECT_TRUE(Close(1e-2, zone->x_end, 1e-14));

  // The delays in seconds are the zone's one row.
  ASSERT_EQ(zone->Rows(), 1u);
  ASSERT_EQ(zone->Points(), 3u);
  for (unsigned k = 0; k < 3; ++k) EXPECT_TRUE(Close(delays[k] * 1e-6, At(zone, 0, k)));
  ExpectBlocks(zone, zone_, delays);
  // The script is set on the root by a load that succeeds; BadAcquisitionsGiveTheirStatus expects
  // it unset after a failure.
  EXPECT_TRUE(root_->Info().evaluation_script.IsSet());
  EXPECT_TRUE(host_.file_dialogs.empty());
}

TEST_F(SpinTrackReader, DelayGridIsClassified) {
  struct Case {
    std::vector<double> delays_us;
    const char* bgrd;  // null: none, a BLST instead
    const char* blst;
  };
  // Equal steps of 100 give LIN and a constant factor of 10 gives LOG. 100, 200, 500 has steps 100
  // and 300 and factors 2 and 2.5, so it becomes a list. Two delays would fit either grid and are
  // listed too. The list is in seconds: 250 us is 0.00025 and 1e6 us is 1.
  const Case cases[] = {
      {{100, 200, 300}, "LIN", nullptr},
      {{100, 1000, 10000, 100000}, "LOG", nullptr},
      {{100, 200, 500}, nullptr, "0.0001,0.0002,0.0005"},
      {{250, 1e6}, nullptr, "0.00025,1"},
  };
  for (const Case& c : cases) {
    // The cases write over the same files. The four-delay case leaves run.cdat(3).dat behind, and
    // the three-delay case after it must still load three blocks, as its NBLK says.
    ASSERT_EQ(LoadAcquisition(c.delays_us), ZQ_OK);
    const cZqData* zone = Zone(0);
    EXPECT_EQ(ItemOf(zone, "BGRD").found, c.bgrd != nullptr);
    if (c.bgrd) {
      EXPECT_EQ(ItemOf(zone, "BGRD").value, c.bgrd);
    }
    EXPECT_EQ(ItemOf(zone, "BLST").found, c.blst != nullptr);
    if (c.blst) {
      EXPECT_EQ(ItemOf(zone, "BLST").value, c.blst);
    }
    // A zone with a delay list has the linear grid type as well; only LOG differs.
    EXPECT_EQ(zone->x_grid_type,
              c.bgrd && std::string(c.bgrd) == "LOG" ? GRID_LOGARITHMIC : GRID_LINEAR);
    ExpectBlocks(zone, zone_, c.delays_us);
  }
}

TEST_F(SpinTrackReader, HeaderItemsCommentsAndUnits) {
  SpinTrackOptions options;
  // Three forms in turn: name, unit and value; a line that is wholly a comment; and a value
  // followed by a comment, which must not become part of it.
  options.header_lines = {"T1 = ms = 20", "// NOTE = not an item", "PULSE = 4.5 // us"};
  ASSERT_EQ(LoadAcquisition({100, 200, 300}, options), ZQ_OK);
  const cZqData* zone = Zone(0);
  const ItemText t1 = ItemOf(zone, "T1");
  EXPECT_EQ(t1.unit, "ms");
  EXPECT_EQ(t1.value, "20");
  EXPECT_EQ(ItemOf(zone, "PULSE").value, "4.5");
  EXPECT_EQ(ItemOf(zone, "BS").value, "4");  // written "BS = 4  // points per block"
  EXPECT_EQ(ItemOf(zone, "DW").unit, "us");
  // The commented line must make no item under either name, with or without its slashes.
  EXPECT_FALSE(ItemOf(zone, "NOTE").found);
  EXPECT_FALSE(ItemOf(zone, "// NOTE").found);
}

TEST_F(SpinTrackReader, OffsetFromTheFirstDataLineUnlessTheHeaderHasOne) {
  // The header written here has no XOFF, so the reader must take the offset from the data.
  ASSERT_EQ(LoadAcquisition({100, 200, 300}), ZQ_OK);
  // The first number of the first data line, in seconds.
  EXPECT_TRUE(Close(zone_.Time(0), std::stod(ItemOf(Zone(0), "XOFF").value)));
  const double dw = zone_.dw_us * 1e-6;
  EXPECT_TRUE(Close(zone_.Time(0), Zone(0)->GetChild(0)->x_start));
  EXPECT_TRUE(Close(zone_.Time(0) + 3 * dw, Zone(0)->GetChild(0)->x_end));

  SpinTrackOptions options;
  // The data files still start at their own time, so 7e-5 can only come from the header. The
  // blocks then run from 7e-5 s to 7.6e-5 s, three steps of 2 us further.
  options.header_lines = {"XOFF = 7e-5"};
  ASSERT_EQ(LoadAcquisition({100, 200, 300}, options), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "XOFF").value, "7e-5");
  // The count shows that the header's XOFF was kept as the one item and not joined by a second
  // from the data.
  EXPECT_EQ(Zone(0)->parameters.Count(), 8u);  // NBLK BS DW BRLX XOFF BGRD BINI BEND
  EXPECT_TRUE(Close(7e-5, Zone(0)->GetChild(0)->x_start));
  EXPECT_TRUE(Close(7e-5 + 3 * dw, Zone(0)->GetChild(0)->x_end));
}

TEST_F(SpinTrackReader, DataFileWithLinesToSpareKeepsTheBlocksAligned) {
  const std::vector<double> delays = {100, 200, 300};
  header_ = WriteSpinTrack(dir_.path(), "run", zone_, delays);
  // Block 0 gets two lines beyond its four points. If they were taken as points, the values 99 and
  // 98 would turn up in a block and shift those that follow.
  Rewrite(0, dir_.Read("run.cdat.dat") + "99\t99\t99\r\n98\t98\t98\r\n");
  ASSERT_EQ(Load(DATA_SOURCE_RS, header_), ZQ_OK);
  ExpectBlocks(Zone(0), zone_, delays);
}

TEST_F(SpinTrackReader, BadAcquisitionsGiveTheirStatus) {
  const std::vector<double> delays = {100, 200, 300};
  struct Case {
    const char* what;
    std::vector<std::string> header_lines;
    std::string block1;  // replaces block 1's data file; "-" removes it
    StatusCode status;
  };
  // The blocks have four points. The file that ends early has two data lines, while the one
  // lacking a number has all four, so that its short line and not the count decides the status.
  const Case cases[] = {
      {"second data file missing", {}, "-", ZQ_FILE_SYSTEM_ERROR},
      {"data file ends early", {}, "TAU = 200\r\n1\t2\t3\r\n4\t5\t6\r\n", ZQ_UNEXPECTED_FILE_END},
      {"data file empty", {}, "", ZQ_ILLEGAL_FILE},
      {"data file without TAU", {}, "1\t2\t3\r\n", ZQ_ILLEGAL_FILE},
      {"delay not a number", {}, "TAU = soon\r\n1\t2\t3\r\n", ZQ_WRONG_INPUT_FORMAT},
      {"data line lacking a number",
       {},
       "TAU = 200\r\n1\t2\r\n4\t5\t6\r\n7\t8\t9\r\n1\t1\t1\r\n",
       ZQ_ILLEGAL_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpinTrackOptions options;
    options.header_lines = c.header_lines;
    // Writes the whole acquisition anew before block 1 is damaged, which also repairs or restores
    // the file the previous case changed or removed.
    header_ = WriteSpinTrack(dir_.path(), "run", zone_, delays, options);
    if (c.block1 == "-")
      std::remove(SpinTrackDataFile(dir_.path(), "run", 1).c_str());
    else
      Rewrite(1, c.block1);
    EXPECT_EQ(Load(DATA_SOURCE_RS, header_), c.status);
    // Block 0 is good in each case, yet nothing of it may stay in the root once block 1 fails.
    EXPECT_EQ(root_->GetChildCount(), 0u);
    EXPECT_FALSE(root_->Info().evaluation_script.IsSet());
  }
}

TEST_F(SpinTrackReader, BadHeadersGiveTheirStatus) {
  struct Case {
    const char* what;
    std::string header;
    StatusCode status;
  };
  const Case cases[] = {
      {"no discriminator", "NBLK = 3\r\nBS = 4\r\n", ZQ_ILLEGAL_FILE},
      {"empty", "", ZQ_ILLEGAL_FILE},
      {"no NBLK", "Spin Track Data File\r\nBS = 4\r\n", ZQ_MISSING_PARAMETERS},
      {"no BS", "Spin Track Data File\r\nNBLK = 3\r\n", ZQ_MISSING_PARAMETERS},
      {"BS in a comment only", "Spin Track Data File\r\nNBLK = 3\r\n// BS = 4\r\n",
       ZQ_MISSING_PARAMETERS},
      {"NBLK 0", "Spin Track Data File\r\nNBLK = 0\r\nBS = 4\r\n", ZQ_MISSING_INPUT},
      {"BS 0", "Spin Track Data File\r\nNBLK = 3\r\nBS = 0\r\n", ZQ_MISSING_INPUT},
      // Absurd counts find the files missing or short before anything of their size is made.
      {"10^15 blocks", "Spin Track Data File\r\nNBLK = 1e15\r\nBS = 4\r\n", ZQ_FILE_SYSTEM_ERROR},
      {"10^12 points", "Spin Track Data File\r\nNBLK = 3\r\nBS = 1e12\r\n", ZQ_UNEXPECTED_FILE_END},
  };
  // The three data files of four points stay good throughout; only the header changes. So 1e15
  // blocks fail at a file that does not exist, and 1e12 points fail where a file's four lines end.
  WriteSpinTrack(dir_.path(), "run", zone_, {100, 200, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("run.TD-Rel", c.header);
    EXPECT_EQ(Load(DATA_SOURCE_RS, dir_.File("run.TD-Rel")), c.status);
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
  EXPECT_EQ(Load(DATA_SOURCE_RS, dir_.File("absent.TD-Rel")), ZQ_FILE_SYSTEM_ERROR);
  // Without an extension there are no data file names.
  dir_.Write("noextension", "Spin Track Data File\r\nNBLK = 1\r\nBS = 4\r\n");
  EXPECT_EQ(Load(DATA_SOURCE_RS, dir_.File("noextension")), ZQ_ILLEGAL_FILE_NAME);
}

TEST_F(SpinTrackReader, DataFileThatIsAFifoIsRefusedBeforeAnyRead) {
  // A first load that succeeds shows the files are good, so the later refusal comes from the
  // replaced file alone.
  ASSERT_EQ(LoadAcquisition({100, 200}), ZQ_OK);
  const std::string second = dir_.File(SpinTrackDataFile(".", "run", 1).substr(2));
  ASSERT_EQ(std::remove(second.c_str()), 0);
  // mkfifo fails if the name exists, hence the removal before it. Opening a FIFO for reading
  // normally waits for a writer and none comes here, so a reader that opened it that way would
  // hang the test instead of failing it.
  ASSERT_EQ(mkfifo(second.c_str(), 0600), 0);
  EXPECT_EQ(Load(DATA_SOURCE_RS, header_), ZQ_ILLEGAL_FILE);
  EXPECT_EQ(root_->GetChildCount(), 0u);
}

TEST_F(SpinTrackReader, DialogOnlyWithoutAPath) {
  header_ = WriteSpinTrack(dir_.path(), "run", zone_, {100, 200, 300});
  // One answer is queued for two loads: the first takes it, and the second finds none, which
  // counts as a cancelled dialog.
  host_.file_answers.push_back(header_);
  root_ = std::make_unique<cZqData>(0);
  ASSERT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_RS, nullptr), ZQ_OK);
  ASSERT_EQ(host_.file_dialogs.size(), 1u);
  EXPECT_EQ(host_.file_dialogs[0].title, "Specify an existing Spin Track header file");
  EXPECT_EQ(host_.file_dialogs[0].default_extension, "TD-Rel");
  EXPECT_EQ(host_.file_dialogs[0].filter,
            "Spin Track header file (*.TD-Rel)|*.TD-Rel|All files|*.*|");
  EXPECT_EQ(root_->GetChildCount(), 1u);

  // A new root, so that the zone of the first load is not counted after the cancelled one.
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_RS, nullptr), ZQ_UNDEFINED_FILE);
  EXPECT_EQ(root_->GetChildCount(), 0u);
}

}  // namespace data_formats_spin_track_spin_track_reader_test
}  // namespace quor_test
