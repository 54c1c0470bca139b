// The Varian reader through LoadZqDataEx: generated experiment folders ("fid", "procpar",
// "text") load into one zone with one block per data block; damaged files give a clear status
// and leave the root alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/formats/varian/varian_files.h"
#include "data/instrument_load_support.h"
#include "quor/arrays_grids.h"
#include "quor/host_services.h"
#include "quor/status.h"

namespace quor_test {
namespace data_formats_varian_varian_reader_test {

constexpr uint64_t kFirstValue = 32 + 28;  // of block 0 with one block header

// Each load replaces root_, while dir_ and host_ live on through the whole test: files written
// earlier stay in the folder, and messages pile up until the test clears them.
class VarianReader : public InstrumentLoadTest {
 protected:
  // Writes the folder and loads its "fid" (named name).
  StatusCode LoadFolder(const std::string& fid_bytes,
                        const std::vector<ProcparEntry>& procpar = StandardProcpar(),
                        const std::string& name = "fid") {
    // Both files are rewritten on every call, but "text" is left alone, so a test that wants a
    // description writes it before calling this.
    dir_.Write(name, fid_bytes);
    dir_.Write("procpar", ProcparText(procpar));
    return Load(DATA_SOURCE_VARIAN, dir_.File(name));
  }
  StatusCode LoadFid(const VarianFid& fid) { return LoadFolder(VarianFidBytes(fid)); }
  // This holds after a failed load because Load starts from a fresh root. The message check covers
  // the whole test so far, so a test that expected a warning must clear host_.messages before
  // calling this.
  void ExpectNothingLoaded() const {
    EXPECT_EQ(root_->GetChildCount(), 0u);
    EXPECT_TRUE(host_.messages.empty());
  }
};

// block holds block b of fid: BS points of its first trace on the grid x0 + dw j, conjugated
// (Varian's imaginary channel has the opposite sign).
void ExpectBlock(const cZqData* block, const VarianFid& fid, int32_t b, double x0, double dw,
                 u32 flag = quor::DATA_TIME_DOMAIN) {
  // np counts real and imaginary values separately, so a point takes two of them: an np of 1024
  // gives 512 points.
  const uint32_t n = fid.np / 2;
  // At computes an index from Points without checking it, so the size checks must stop the helper
  // before the loop. ASSERT returns only from this function; the calling test goes on.
  ASSERT_EQ(block->Points(), n);
  ASSERT_EQ(block->Rows(), 3u);
  EXPECT_EQ(block->source_type, DATA_SOURCE_VARIAN);
  EXPECT_STREQ(block->source_type_name, "VARIAN");
  EXPECT_EQ(block->NodeFlagsWord(), flag);
  EXPECT_EQ(block->x_grid_type, u64{GRID_LINEAR});
  // The tolerance is relative to the expected value and leaves room for floating-point rounding
  // only, so a grid built from a differently rounded width or offset would fail here.
  EXPECT_TRUE(Close(x0, block->x_start, 1e-15));
  EXPECT_TRUE(Close(x0 + dw * (n - 1), block->x_end, 1e-15));
  for (uint32_t j = 0; j < n; ++j) {
    EXPECT_TRUE(Close(x0 + dw * j, At(block, 0, j), 1e-15)) << j;
    // Real parts sit at the even value indexes and imaginary parts at the odd ones: point 3 is
    // made of values 6 and 7. Both are compared exactly, since a sample should pass through the
    // load without rounding.
    EXPECT_EQ(At(block, 1, j), VarianFid::Value(b, 2 * j)) << b << " " << j;
    EXPECT_EQ(At(block, 2, j), -VarianFid::Value(b, 2 * j + 1)) << b << " " << j;
  }
}

TEST_F(VarianReader, ExperimentFolderGivesOneZone) {
  dir_.Write("text", "Sample 7\r\nwater, 25 C");
  const VarianFid fid;
  ASSERT_EQ(LoadFid(fid), ZQ_OK);
  ASSERT_EQ(root_->GetChildCount(), 1u);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(zone->source_type, DATA_SOURCE_VARIAN);
  EXPECT_STREQ(zone->source_type_name, "VARIAN");
  EXPECT_EQ(std::u16string(zone->Info().file_name.Get()), u"fid");
  EXPECT_EQ(std::u16string(zone->Info().source_path.Get()), WidePath(dir_.File("fid")));
  EXPECT_EQ(std::u16string(zone->Info().source_folder.Get()), WidePath(dir_.path() + "/"));
  EXPECT_FALSE(root_->Info().evaluation_script.IsSet());

  // ItemNames walks the list from its start, so this comparison fixes the order of the items and
  // also fails on an extra one.
  EXPECT_EQ(ItemNames(zone), (std::vector<std::string>{"TEXT", "SW", "DW", "XOFF", "PW90", "TEMP",
                                                       "NUC", "NBLK", "BS"}));
  // CR and LF each become a space, hence the two spaces between the lines.
  EXPECT_EQ(ItemOf(zone, "TEXT").value, "Sample 7  water, 25 C");
  EXPECT_EQ(RealItem(zone, "SW"), 5000);
  // A spectral width of 5000 Hz: a dwell time of 200 µs, the first point at 0.0002 s.
  EXPECT_EQ(RealItem(zone, "DW"), 200);
  EXPECT_EQ(RealItem(zone, "XOFF"), 0.0002);
  EXPECT_EQ(RealItem(zone, "PW90"), 12);  // 12.25 to two digits
  EXPECT_EQ(RealItem(zone, "TEMP"), 25);
  EXPECT_EQ(ItemOf(zone, "NUC").value, " \"H1\"");  // as the line holds it
  EXPECT_EQ(RealItem(zone, "NBLK"), 3);
  EXPECT_EQ(RealItem(zone, "BS"), 4);

  ASSERT_EQ(zone->GetChildCount(), 3u);
  for (int32_t b = 0; b < 3; ++b) ExpectBlock(zone->GetChild(b), fid, b, 0.0002, 0.0002);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(VarianReader, ValueTypesOfTheFileStatus) {
  // The bytes are in file order, most significant first: 00 00 01 00 as a long is 256, and FF FE
  // as a short is -2. The strings are built with explicit lengths because some hold zero bytes, at
  // which a plain literal would end.
  const struct {
    VarianFid::Kind kind;
    std::string bytes;
    double expected;
  } cases[] = {
      {VarianFid::kShorts, std::string("\xFF\xFE", 2), -2.0},
      {VarianFid::kLongs, std::string("\x00\x00\x01\x00", 4), 256.0},
      {VarianFid::kLongs, std::string("\xFF\xFF\xFF\xFE", 4), -2.0},
      {VarianFid::kFloats, std::string("\x3F\x80\x00\x00", 4), 1.0},
      {VarianFid::kFloats, std::string("\xC0\x49\x0F\xDB", 4), double(-3.14159274101257324)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    VarianFid fid;
    fid.kind = c.kind;
    std::string bytes = VarianFidBytes(fid);
    // Replacing as many bytes as are put in keeps every later offset. Only the real part of the
    // first point of block 0 changes, at byte 60.
    bytes.replace(kFirstValue, c.bytes.size(), c.bytes);
    ASSERT_EQ(LoadFolder(bytes), ZQ_OK);
    const cZqData* block = Zone(0)->GetChild(0);
    EXPECT_EQ(At(block, 1, 0), c.expected);
    // The rest as written, the imaginary channel conjugated.
    EXPECT_EQ(At(block, 2, 0), -VarianFid::Value(0, 1));
    // Values further on show that the reader steps by the right width for each kind: a wrong width
    // could still get the first value right but would miss value 6 here, or the last point of the
    // last block below.
    EXPECT_EQ(At(block, 1, 3), VarianFid::Value(0, 6));
    EXPECT_EQ(At(Zone(0)->GetChild(2), 2, 3), -VarianFid::Value(2, 7));
  }
}

TEST_F(VarianReader, BlocksWithoutDataAreSkippedAndSpectraFlagged) {
  VarianFid fid;
  fid.blocks = 4;
  // One status per block. The block with 0 is left out and the one with 3 comes back flagged as a
  // spectrum, so the zone's children 0, 1 and 2 are blocks 0, 2 and 3 of the file. ExpectBlock
  // takes the file's block number, not the child's index.
  fid.block_status = {1, 0, 3, 1};
  ASSERT_EQ(LoadFid(fid), ZQ_OK);
  const cZqData* zone = Zone(0);
  ASSERT_EQ(zone->GetChildCount(), 3u);
  EXPECT_EQ(RealItem(zone, "NBLK"), 3);  // the blocks the zone holds
  ExpectBlock(zone->GetChild(0), fid, 0, 0.0002, 0.0002);
  ExpectBlock(zone->GetChild(1), fid, 2, 0.0002, 0.0002, quor::DATA_FREQ_DOMAIN);
  ExpectBlock(zone->GetChild(2), fid, 3, 0.0002, 0.0002);
}

TEST_F(VarianReader, OnlyTheFirstTraceAfterTheBlockHeaders) {
  VarianFid fid;
  // With a second header the first value no longer sits at kFirstValue, and with three traces a
  // block is longer than the data taken from it. A reader that skipped one header, or went on to
  // the next trace instead of the next block, would give wrong values.
  fid.block_headers = 2;
  fid.traces = 3;
  fid.np = 1024;
  fid.kind = VarianFid::kLongs;
  ASSERT_EQ(LoadFid(fid), ZQ_OK);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(RealItem(zone, "BS"), 512);
  ASSERT_EQ(zone->GetChildCount(), 3u);
  for (int32_t b = 0; b < 3; ++b) ExpectBlock(zone->GetChild(b), fid, b, 0.0002, 0.0002);
}

TEST_F(VarianReader, DescriptionIsCutAt99Bytes) {
  std::string text;
  // The loop runs until the text has at least 300 bytes and the write cuts it to exactly 300, well
  // past the limit of 99.
  for (int i = 0; text.size() < 300; ++i) text += "line " + std::to_string(i) + "\n";
  dir_.Write("text", text.substr(0, 300));
  ASSERT_EQ(LoadFid(VarianFid()), ZQ_OK);
  std::string expected = text.substr(0, 99);
  // One byte replaces one byte, so it makes no difference to the expected text whether the cut or
  // the replacement comes first.
  for (char& c : expected)
    if (c == '\n') c = ' ';
  EXPECT_EQ(ItemOf(Zone(0), "TEXT").value, expected);

  // Without "text" there is no TEXT item; an "=" cannot split the item.
  dir_.Write("text", "T1 = 2 s");
  ASSERT_EQ(LoadFid(VarianFid()), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "TEXT").value, "T1 : 2 s");
}

TEST_F(VarianReader, NoDescriptionNoTextItem) {
  ASSERT_EQ(LoadFid(VarianFid()), ZQ_OK);
  EXPECT_FALSE(ItemOf(Zone(0), "TEXT").found);
  EXPECT_EQ(ItemNames(Zone(0)).front(), "SW");
}

TEST_F(VarianReader, ParametersAreFoundOnlyAtTheStartOfALine) {
  // "xsw" and a comment line holding "sw " come first; only the line that begins with "sw "
  // counts.
  std::vector<ProcparEntry> entries = {{"xsw", 1, " 777"}, {"note sw", 1, " 1"}};
  // The decoys stand before the standard entries, so a search that took the first "sw" found
  // anywhere would answer 777 or 1 instead of 3000.
  for (const ProcparEntry& e : StandardProcpar(" 3000")) entries.push_back(e);
  ASSERT_EQ(LoadFolder(VarianFidBytes(VarianFid()), entries), ZQ_OK);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(RealItem(zone, "SW"), 3000);
  // 1e6 / 3000 µs and 1 / 3000 s, seven digits each.
  EXPECT_EQ(RealItem(zone, "DW"), 333.3333);
  EXPECT_EQ(RealItem(zone, "XOFF"), 0.0003333333);
  // The grid is built from the rounded items, not from the spectral width: 333.3333 µs differs
  // from 1/3000 s by about one part in 10^7, far more than ExpectBlock tolerates.
  ExpectBlock(zone->GetChild(0), VarianFid(), 0, 0.0003333333, 333.3333e-6);
}

TEST_F(VarianReader, ProcparValues) {
  // A missing line and a bad value give different statuses: without an "sw" or "temp" line the
  // load ends in ZQ_FILE_SYSTEM_ERROR, while an "sw" line with no usable positive number ends in
  // ZQ_ILLEGAL_FORMAT.
  const struct {
    const char* what;
    std::vector<ProcparEntry> procpar;
    StatusCode status;
  } cases[] = {
      {"no temp",
       {{"sw", 1, " 5000"}, {"pw90", 1, " 10"}, {"tn", 1, " \"H1\""}},
       ZQ_FILE_SYSTEM_ERROR},
      {"no sw",
       {{"pw90", 1, " 10"}, {"temp", 1, " 25"}, {"tn", 1, " \"H1\""}},
       ZQ_FILE_SYSTEM_ERROR},
      {"sw without values", StandardProcpar(""), ZQ_ILLEGAL_FORMAT},
      {"sw 0", StandardProcpar(" 0"), ZQ_ILLEGAL_FORMAT},
      {"sw negative", StandardProcpar(" -5000"), ZQ_ILLEGAL_FORMAT},
      {"sw not a number", StandardProcpar(" wide"), ZQ_ILLEGAL_FORMAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadFolder(VarianFidBytes(VarianFid()), c.procpar), c.status);
    ExpectNothingLoaded();
  }
  // A value count of 0 leaves the item out.
  std::vector<ProcparEntry> entries = StandardProcpar();
  // The lines themselves stay in the file and only their counts change, which is why this loads
  // although a missing "temp" line above does not.
  for (ProcparEntry& e : entries)
    if (e.name == "pw90" || e.name == "tn") e.count = 0;
  ASSERT_EQ(LoadFolder(VarianFidBytes(VarianFid()), entries), ZQ_OK);
  EXPECT_EQ(ItemNames(Zone(0)),
            (std::vector<std::string>{"SW", "DW", "XOFF", "TEMP", "NBLK", "BS"}));
}

TEST_F(VarianReader, FileNamesAndTheDialog) {
  EXPECT_EQ(LoadFolder(VarianFidBytes(VarianFid()), StandardProcpar(), "FID"), ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 3u);
  // The file exists under this name, so it is the name that is refused; upper case "FID" was
  // accepted just before.
  EXPECT_EQ(LoadFolder(VarianFidBytes(VarianFid()), StandardProcpar(), "fid.orig"),
            ZQ_ILLEGAL_FILE_NAME);
  ExpectNothingLoaded();
  EXPECT_EQ(Load(DATA_SOURCE_VARIAN, dir_.File("bad*/fid")), ZQ_ILLEGAL_FILE_NAME);

  // The loads above wrote their data under other names, so "fid" has to be written here; "procpar"
  // is still in the folder from them.
  dir_.Write("fid", VarianFidBytes(VarianFid()));
  host_.file_answers = {dir_.File("fid"), ""};
  // Load always passes a path, so the dialog is reached only by calling LoadZqDataEx directly with
  // a null one, and the fresh root has to be made by hand.
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_VARIAN, nullptr), ZQ_OK);
  EXPECT_EQ(root_->GetChildCount(), 1u);
  ASSERT_EQ(host_.file_dialogs.size(), 1u);
  EXPECT_EQ(host_.file_dialogs[0].title, "Specify an existing Varian data file");
  EXPECT_EQ(host_.file_dialogs[0].filter, "Varian data files (fid)|fid|All files|*.*|");
  root_ = std::make_unique<cZqData>(0);
  EXPECT_EQ(LoadZqDataEx(root_.get(), DATA_SOURCE_VARIAN, nullptr), ZQ_UNDEFINED_FILE);
  ExpectNothingLoaded();
}

TEST_F(VarianReader, MissingFilesLoadNothing) {
  dir_.Write("fid", VarianFidBytes(VarianFid()));
  EXPECT_EQ(Load(DATA_SOURCE_VARIAN, dir_.File("fid")), ZQ_MISSING_FILE);  // no procpar
  ExpectNothingLoaded();
  // A second folder is needed because dir_ already holds a "fid".
  TempDir other;
  other.Write("procpar", ProcparText(StandardProcpar()));
  EXPECT_EQ(Load(DATA_SOURCE_VARIAN, other.File("fid")), ZQ_MISSING_FILE);  // no fid
  ExpectNothingLoaded();
}

TEST_F(VarianReader, HeadersThatDoNotFitTogetherLoadNothing) {
  const std::string good = VarianFidBytes(VarianFid());
  // Each patched case differs from a file that loads in a single big-endian header field, so the
  // refusal can be put down to that field.
  auto patched = [&](uint64_t offset, uint32_t value) {
    std::string bytes = good;
    PutBigU32(&bytes, offset, value);
    return bytes;
  };
  // Several values matter for their sign as well as their size: 2^32 - 2 values per trace is -2 as
  // a signed number, which a check against an upper limit alone would let through. One value is
  // half a point, so it leaves no points at all.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 31)},
      {"no block header", patched(28, 0)},
      {"three block headers", patched(28, 3)},
      {"2^31 blocks", patched(0, 0x80000000u)},
      {"-1 blocks", patched(0, 0xFFFFFFFFu)},
      {"negative traces", patched(4, 0xFFFFFFFFu)},
      {"negative bytes per trace", patched(16, 0xFFFFFFFEu)},
      {"negative bytes per block", patched(20, 0x80000000u)},
      {"no values", patched(8, 1)},
      {"values beyond the trace", patched(8, 10)},
      {"values per trace 2^32 - 2", patched(8, 0xFFFFFFFEu)},
      {"trace beyond the block", patched(16, 36)},
      {"block smaller than its header", patched(20, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadFolder(c.bytes), ZQ_ILLEGAL_FORMAT);
    ExpectNothingLoaded();
  }
}

TEST_F(VarianReader, FileEndingBeforeItsLastBlock) {
  VarianFid fid;
  const std::string good = VarianFidBytes(fid);
  const uint64_t block = static_cast<uint64_t>(fid.BlockBytes());
  // One and a half blocks of three: the first loads, a warning counts the two missing.
  ASSERT_EQ(LoadFolder(good.substr(0, 32 + block + block / 2)), ZQ_OK);
  ASSERT_EQ(Zone(0)->GetChildCount(), 1u);
  EXPECT_EQ(RealItem(Zone(0), "NBLK"), 1);
  ExpectBlock(Zone(0)->GetChild(0), fid, 0, 0.0002, 0.0002);
  ExpectOneWarning({"2 of 3"});
  // Load does not clear the recorded messages and ExpectOneWarning wants exactly one, so the next
  // warning would fail the check without this.
  host_.messages.clear();

  // A count of 2^31 - 1 blocks with one in the file.
  std::string huge = good.substr(0, 32 + block);
  // The count is the largest a signed 32-bit number holds. One block is present, so 2147483647 - 1
  // = 2147483646 are reported missing, and the load must go by what the file holds, not by the
  // count.
  PutBigU32(&huge, 0, 0x7FFFFFFFu);
  ASSERT_EQ(LoadFolder(huge), ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 1u);
  ExpectOneWarning({"2147483646 of 2147483647"});
  host_.messages.clear();

  // Not one complete block.
  EXPECT_EQ(LoadFolder(good.substr(0, 32 + block - 1)), ZQ_UNEXPECTED_FILE_END);
  ExpectNothingLoaded();
  // The header alone still announces three blocks, so this is a cut file; the same 32 bytes with a
  // count of 0 load below.
  EXPECT_EQ(LoadFolder(good.substr(0, 32)), ZQ_UNEXPECTED_FILE_END);
  ExpectNothingLoaded();

  // No blocks at all is an empty acquisition, not a damaged one.
  std::string none = good.substr(0, 32);
  PutBigU32(&none, 0, 0);
  ASSERT_EQ(LoadFolder(none), ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 0u);
  // The item is present with the value 0, not left out.
  EXPECT_EQ(RealItem(Zone(0), "NBLK"), 0);
  EXPECT_TRUE(host_.messages.empty());
}

}  // namespace data_formats_varian_varian_reader_test
}  // namespace quor_test
