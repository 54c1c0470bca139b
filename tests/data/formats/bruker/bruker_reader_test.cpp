// The Bruker reader through LoadZqDataEx: synthetic acquisition folders load into the exact
// parameter texts, time grids and samples; damaged, hostile and incomplete folders give a clear
// status and leave the root as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/formats/bruker/bruker_files.h"
#include "data/instrument_load_support.h"
#include "quor/data_io.h"
#include "quor/status.h"

namespace data_formats_bruker_bruker_reader_test {

using namespace quor_test;

constexpr u64 kBruker = DATA_SOURCE_BRUKER;

// Tests fill a BrukerAcquisition, change the fields or key texts under test, write it to disk and
// load it through the public entry point. ExpectSamples wants exactly one zone even after several
// loads in one test, so Load has to begin with an empty root.
class BrukerReader : public InstrumentLoadTest {
 protected:
  // Writes into the fixture's own dir_, so repeated calls within a test reuse one folder. Cases
  // that must not see files of an earlier case take a TempDir of their own.
  StatusCode LoadFolder(const BrukerAcquisition& acquisition) {
    return Load(kBruker, WriteBrukerFolder(dir_.path(), acquisition));
  }
  // The zone loaded holds the samples of the acquisition in every block, with the time grid of
  // its spectral width: t_j = 1 / (2 SW) + j / SW seconds.
  void ExpectSamples(const BrukerAcquisition& a, unsigned blocks, double sw) const {
    // A failed ASSERT leaves only this helper, and the calling test carries on after it. The
    // counts are asserted before the loops so that no missing child or point is indexed.
    ASSERT_EQ(root_->GetChildCount(), 1u);
    const cZqData* zone = Zone(0);
    ASSERT_EQ(zone->GetChildCount(), blocks);
    for (unsigned b = 0; b < blocks; ++b) {
      const cZqData* block = zone->GetChild(b);
      // Row 0 is the time, row 1 the real part and row 2 the imaginary part.
      ASSERT_EQ(block->Rows(), 3u);
      ASSERT_EQ(block->Points(), a.points);
      EXPECT_TRUE(block->TestFlags(quor::DATA_TIME_DOMAIN));
      EXPECT_EQ(block->source_type, kBruker);
      for (unsigned j = 0; j < a.points; ++j) {
        // The grid starts half a dwell time after zero: for SW = 5000 the points lie at 1e-4 s,
        // 3e-4 s, 5e-4 s and so on. Times are computed and get a tolerance, while the samples
        // below must match exactly.
        EXPECT_TRUE(Close(0.5 / sw + j / sw, At(block, 0, j), 1e-13)) << b << " " << j;
        ASSERT_EQ(At(block, 1, j), a.Real(b, j)) << b << " " << j;
        ASSERT_EQ(At(block, 2, j), a.Imag(b, j)) << b << " " << j;
      }
    }
  }
  double Real(const char* name) const { return Zone(0)->parameters.GetReal(name); }
};

TEST_F(BrukerReader, EveryParameterOfTheKeyTableInOrder) {
  BrukerAcquisition a;
  a.difflist = {"2.5", "5.0", "7.5", "10.0"};
  ASSERT_EQ(LoadFolder(a), ZQ_OK);
  const cZqData* zone = Zone(0);
  EXPECT_EQ(zone->source_type, kBruker);
  EXPECT_STREQ(zone->source_type_name, "BRUKER");
  EXPECT_EQ(zone->Info().file_name.Get(), std::u16string(u"ser"));
  EXPECT_EQ(zone->Info().source_path.Get(), WidePath(dir_.File("ser")));
  EXPECT_EQ(zone->Info().source_folder.Get(), WidePath(dir_.path() + "/"));
  // The zone is only a container with parameters; the samples sit in its child blocks.
  EXPECT_EQ(zone->Rows(), 0u);

  // Raw values keep the blank after "=".
  struct Expected {
    const char* name;
    const char* value;
  } const texts[] = {
      {"BS", "100"},     {"SW", " 5000"}, {"GDLY", " 67.98"},   {"NUC", "1H"},
      {"SF", " 400.13"}, {"F1", " 1000"}, {"SYF1", " 400.131"}, {"C14", "14.5"},
      {"C17", "17.5"},   {"C18", "18.5"}, {"GREC", "0.016"},    {"DIFFT", "0.02"},
      {"PW90", "1.5"},   {"PW180", "3"},  {"PGRAD", "45"},      {"PULPROG", "stebpgp1s"},
      {"BYTORDA", " 0"}, {"DTYPA", " 0"}, {"NBLK", " 3"},       {"BINI", "2.5"},
      {"BEND", "7.5"},   {"BGRD", "Lin"}, {"BUNIT", "G/cm"},
  };
  for (const Expected& e : texts) {
    const ItemText item = ItemOf(zone, e.name);
    EXPECT_TRUE(item.found) << e.name;
    EXPECT_EQ(item.value, e.value) << e.name;
    EXPECT_EQ(item.unit, "") << e.name;
  }
  // The dwell time in microseconds, the first point's time in seconds.
  EXPECT_EQ(Real("DW"), 200.0);
  EXPECT_EQ(Real("XOFF"), 1e-4);
  // stebp: LITDEL = 2 p, DELTA1 = Delta - g / 2 with p = P30 = 45 us, Delta = D20, g = D16.
  EXPECT_TRUE(Close(9e-5, Real("LITDEL"), 1e-15));
  EXPECT_TRUE(Close(0.02 - 0.008, Real("DELTA1"), 1e-15));
  // GRPDLY holds a usable delay here, so the filter keys are not needed and must not appear as
  // items.
  EXPECT_FALSE(ItemOf(zone, "DECIM").found);
  EXPECT_FALSE(ItemOf(zone, "DSPFVS").found);

  // Comparing the whole list catches a missing, extra or repeated item as well as a wrong
  // position. The derived LITDEL and DELTA1 come right after PULPROG, and the four items of the
  // diffusion list stand at the end.
  const std::vector<std::string> order = {
      "BS",     "SW",     "DW",      "XOFF",  "GDLY",  "NUC",  "SF",    "F1",    "SYF1",
      "C14",    "C17",    "C18",     "GREC",  "DIFFT", "PW90", "PW180", "PGRAD", "PULPROG",
      "LITDEL", "DELTA1", "BYTORDA", "DTYPA", "NBLK",  "BINI", "BEND",  "BGRD",  "BUNIT"};
  std::vector<std::string> names;
  std::string name;
  // NextItem returns the position to continue from, and all ones once there are no more items.
  for (u64 at = zone->parameters.NextItem(0, &name, nullptr, nullptr); at != ~0ull;
       at = zone->parameters.NextItem(at, &name, nullptr, nullptr))
    names.push_back(name);
  EXPECT_EQ(names, order);
  ExpectSamples(a, 3, 5000);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(BrukerReader, SamplesInEveryItemTypeByteOrderAndLayout) {
  struct Case {
    int dtypa, bytorda;
    unsigned points;
    bool series, pad;
  } const cases[] = {
      {0, 0, 100, true, true},                              // 800 bytes of samples, 224 of padding
      {0, 1, 100, true, true},  {2, 0, 100, true, true},    // 1600 bytes padded to 2048
      {2, 1, 100, true, true},  {0, 0, 128, true, false},   // 1024 bytes: no padding
      {2, 1, 64, true, false},  {0, 1, 100, false, false},  // one FID needs no padding
      {2, 0, 100, false, true}, {0, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "DTYPA " << c.dtypa << " BYTORDA " << c.bytorda << " BS "
                                    << c.points << (c.series ? " ser" : " fid"));
    BrukerAcquisition a;
    a.dtypa = c.dtypa;
    a.bytorda = c.bytorda;
    a.points = c.points;
    a.series = c.series;
    a.pad = c.pad;
    // The fields and the key texts are separate members, so both have to be set to the same value.
    // Changing only the text, as UnknownItemTypeAndBadCounts does, makes the parameter file
    // disagree with the acquisition's own settings.
    a.keys["DTYPA"] = std::to_string(c.dtypa);
    a.keys["BYTORDA"] = std::to_string(c.bytorda);
    a.keys["SW_h"] = "7002.8";
    ASSERT_EQ(LoadFolder(a), ZQ_OK);
    ExpectSamples(a, c.series ? a.nblk : 1, 7002.8);
    // For a series the count is the raw text of the parameter file with its leading blank; for a
    // single FID the reader supplies a plain "1".
    EXPECT_EQ(ItemOf(Zone(0), "NBLK").value, c.series ? " 3" : "1");
  }
}

// Uses bytes spelled out by hand, so the byte order is checked without relying on the folder
// writer to encode it correctly.
TEST_F(BrukerReader, BigEndianIntegerBytes) {
  BrukerAcquisition a;
  a.series = false;
  a.points = 2;
  a.keys["BYTORDA"] = "1";
  WriteBrukerFolder(dir_.path(), a);
  // 00 00 01 00 is 256 big-endian; FF FF FF FE is -2; 7F FF FF FF the largest item.
  const std::string bytes("\x00\x00\x01\x00\xFF\xFF\xFF\xFE\x7F\xFF\xFF\xFF\x80\x00\x00\x00", 16);
  // Replaces the fid just written. Two points of two 4-byte items make 16 bytes; the string needs
  // that explicit length because it contains zero bytes.
  dir_.Write("fid", bytes);
  ASSERT_EQ(Load(kBruker, dir_.File("fid")), ZQ_OK);
  const cZqData* block = Zone(0)->GetChild(0);
  EXPECT_EQ(At(block, 1, 0), 256.0);
  EXPECT_EQ(At(block, 2, 0), -2.0);
  EXPECT_EQ(At(block, 1, 1), 2147483647.0);
  EXPECT_EQ(At(block, 2, 1), -2147483648.0);
}

TEST_F(BrukerReader, DiffusionQuantitiesOfThePulsePrograms) {
  // p = P30 = 45 us, Delta = D20 = 0.02 s, g = D16 = 0.016 s, alpha = CNST14 = 14.5,
  // tau = 2 P1 + g with P1 = 1.5 us.
  const double p = 45e-6, delta = 0.02, g = 0.016, alpha = 14.5, tau = 2 * 1.5e-6 + g;
  struct Case {
    const char* program;
    double litdel, delta1;
  } const cases[] = {
      {"stebpgp1s", 2 * p, delta - g / 2},
      {"ledbpgp2s", 2 * p, delta - g / 2},
      {"dstebpgp3s", 2 * p, delta - 8 * p / 3 - 3 * g},
      {"stegp1s", p, delta},
      {"ledgp2s", p, delta},
      {"dstegp3s", p, delta - 4 * p / 3 - g},
      {"Doneshot_2D", 2 * p,
       delta + 2 * p * (alpha * alpha - 2) / 6 + tau * (alpha * alpha - 1) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    BrukerAcquisition a;
    // The angle brackets belong to the parameter file's text and are gone from the loaded PULPROG
    // item.
    a.keys["PULPROG"] = std::string("<") + c.program + ">";
    ASSERT_EQ(LoadFolder(a), ZQ_OK);
    EXPECT_EQ(ItemOf(Zone(0), "PULPROG").value, c.program);
    EXPECT_TRUE(Close(c.litdel, Real("LITDEL"), 1e-15));
    EXPECT_TRUE(Close(c.delta1, Real("DELTA1"), 1e-14));
  }
  // Names outside the known families still load. The match is case-sensitive: "doneshot" and
  // "Stebp" do not count as "Doneshot" and "stebp".
  for (const char* other : {"<zg>", "<doneshot>", "<Stebp>"}) {
    BrukerAcquisition a;
    a.keys["PULPROG"] = other;
    ASSERT_EQ(LoadFolder(a), ZQ_OK);
    const ItemText litdel = ItemOf(Zone(0), "LITDEL"), delta1 = ItemOf(Zone(0), "DELTA1");
    // Both items must exist with empty text, so an unknown program differs from a zone that lacks
    // the items altogether.
    EXPECT_TRUE(litdel.found && litdel.value.empty()) << other;
    EXPECT_TRUE(delta1.found && delta1.value.empty()) << other;
  }
}

// A GRPDLY of -1, with or without blanks around it, means not given and sends the reader to the
// filter table; 16 and 10 then yield 69.5313. Other values, even -1.5, are kept as they stand. On
// the table path a missing DECIM ends in a delay of -1, but a missing DSPFVS fails the load.
TEST_F(BrukerReader, GroupDelayGivenOrFromTheFilterTable) {
  struct Case {
    const char* grpdly;
    const char* decim;  // null: no such key
    const char* dspfvs;
    StatusCode status;
    const char* gdly_text;  // null: compare the number
    double gdly;
  } const cases[] = {
      {"67.98", "16", "10", ZQ_OK, " 67.98", 0},
      {"-1", "16", "10", ZQ_OK, nullptr, 69.5313},
      {" -1 ", "2048", "11", ZQ_OK, nullptr, 72.0313},
      {"-1", "16", "13", ZQ_OK, nullptr, -1},
      {"-1", nullptr, "10", ZQ_OK, nullptr, -1},  // DECIM all ones: no row
      {"-1", "16", nullptr, ZQ_FILE_SYSTEM_ERROR, nullptr, 0},
      {"-1.5", nullptr, nullptr, ZQ_OK, " -1.5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grpdly);
    BrukerAcquisition a;
    a.keys["GRPDLY"] = c.grpdly;
    // Both keys are dropped first, so only what the case names is in the file and a null really
    // means an absent key.
    a.keys.erase("DECIM");
    a.keys.erase("DSPFVS");
    if (c.decim) a.keys["DECIM"] = c.decim;
    if (c.dspfvs) a.keys["DSPFVS"] = c.dspfvs;
    ASSERT_EQ(LoadFolder(a), c.status);
    if (c.status != ZQ_OK) {
      EXPECT_EQ(root_->GetChildCount(), 0u);
      continue;
    }
    if (c.gdly_text) {
      EXPECT_EQ(ItemOf(Zone(0), "GDLY").value, c.gdly_text);
      // The first case does supply DECIM and DSPFVS, yet they are left out of the zone because the
      // delay did not come from the table.
      EXPECT_FALSE(ItemOf(Zone(0), "DECIM").found);
      EXPECT_FALSE(ItemOf(Zone(0), "DSPFVS").found);
    } else {
      EXPECT_EQ(Real("GDLY"), c.gdly);
      EXPECT_EQ(ItemOf(Zone(0), "DECIM").found, c.decim != nullptr);
      // Appending a null pointer to a string is undefined, so a case that loads through the table
      // must name a DSPFVS. The one table case without it expects an error and has already left
      // the loop body.
      EXPECT_EQ(ItemOf(Zone(0), "DSPFVS").value, std::string(" ") + c.dspfvs);
    }
  }
}

TEST_F(BrukerReader, CarrierFrequencyWithoutSfo1AndOddPointCount) {
  BrukerAcquisition a;
  a.keys.erase("SFO1");
  // TD counts real and imaginary items together, so 201 gives 100 whole points and the odd item is
  // ignored.
  a.keys["TD"] = "201";  // halved downwards
  a.points = 100;
  ASSERT_EQ(LoadFolder(a), ZQ_OK);
  // Without SFO1 the carrier is BF1 plus the offset O1 converted from Hz to MHz: 400.13 + 0.001 =
  // 400.131. The comparison is exact, so the reader's arithmetic has to round as this expression
  // does.
  EXPECT_EQ(Real("SYF1"), 400.13 + 1000 * 1e-6);
  EXPECT_EQ(ItemOf(Zone(0), "BS").value, "100");
  BrukerAcquisition b;
  b.points = 8192;
  b.series = false;
  ASSERT_EQ(LoadFolder(b), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "BS").value, "8192");
}

// Array elements count from 0 and run on across line ends. With 10 values a line, element 14 is
// the fifth value of the second line; with one a line it stands on the fifteenth. Tabs and runs of
// mixed white space count as one separator.
TEST_F(BrukerReader, ArraysOverLinesOfAnyLengthAndWhiteSpace) {
  struct Case {
    unsigned per_line;
    const char* separator;
  } const cases[] = {{10, " "}, {1, " "}, {64, " "}, {7, "\t"}, {5, "  \t "}, {3, " \t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.per_line);
    BrukerAcquisition a;
    a.per_line = c.per_line;
    a.separator = c.separator;
    ASSERT_EQ(LoadFolder(a), ZQ_OK);
    EXPECT_EQ(ItemOf(Zone(0), "C14").value, "14.5");
    EXPECT_EQ(ItemOf(Zone(0), "C17").value, "17.5");
    EXPECT_EQ(ItemOf(Zone(0), "C18").value, "18.5");
    EXPECT_EQ(ItemOf(Zone(0), "GREC").value, "0.016");
    EXPECT_EQ(ItemOf(Zone(0), "DIFFT").value, "0.02");
    EXPECT_EQ(ItemOf(Zone(0), "PW90").value, "1.5");
    EXPECT_EQ(ItemOf(Zone(0), "PW180").value, "3");
    EXPECT_EQ(ItemOf(Zone(0), "PGRAD").value, "45");
  }
}

// BINI is the first line of the list and BEND the line numbered by the FID count, here 3. Five
// lines therefore give "4.5", and a list shorter than three gives an empty BEND. A line is taken
// whole, with its leading blank and unit.
TEST_F(BrukerReader, DiffusionListShortLongAndAbsent) {
  struct Case {
    std::vector<std::string> lines;
    const char* bini;
    const char* bend;
  } const cases[] = {
      {{"1.5", "3.0", "4.5"}, "1.5", "4.5"},
      {{"1.5", "3.0", "4.5", "6.0", "7.5"}, "1.5", "4.5"},
      {{"1.5", "3.0"}, "1.5", ""},
      {{" 0.25 G"}, " 0.25 G", ""},
  };
  for (const Case& c : cases) {
    BrukerAcquisition a;
    a.difflist = c.lines;
    ASSERT_EQ(LoadFolder(a), ZQ_OK);
    EXPECT_EQ(ItemOf(Zone(0), "BINI").value, c.bini);
    EXPECT_EQ(ItemOf(Zone(0), "BEND").value, c.bend);
    EXPECT_EQ(ItemOf(Zone(0), "BGRD").value, "Lin");
    EXPECT_EQ(ItemOf(Zone(0), "BUNIT").value, "G/cm");
  }
  // The absent case needs a new folder, as dir_ has been used for lists by the cases above.
  TempDir clean;
  ASSERT_EQ(Load(kBruker, WriteBrukerFolder(clean.path(), BrukerAcquisition())), ZQ_OK);
  for (const char* name : {"BINI", "BEND", "BGRD", "BUNIT"})
    EXPECT_FALSE(ItemOf(Zone(0), name).found) << name;
}

// The whole file name decides, without regard to case: a longer name such as "ser.bak" or a mere
// prefix such as "se" is refused. The name also selects between a series of three FIDs and a
// single one.
TEST_F(BrukerReader, DataFileNames) {
  struct Case {
    const char* name;
    bool series;
    StatusCode status;
  } const cases[] = {
      {"ser", true, ZQ_OK},
      {"SER", true, ZQ_OK},
      {"Fid", false, ZQ_OK},
      {"fid", false, ZQ_OK},
      {"ser.bak", true, ZQ_ILLEGAL_FILE_NAME},
      {"fid2", false, ZQ_ILLEGAL_FILE_NAME},
      {"se", true, ZQ_ILLEGAL_FILE_NAME},
  };
  for (const Case& c : cases) {
    // A folder for each case keeps the "ser" of one case from lying beside the "SER" of the next.
    TempDir folder;
    BrukerAcquisition a;
    a.series = c.series;
    a.data_name = c.name;
    root_ = std::make_unique<cZqData>(0);
    const std::u16string path = WidePath(WriteBrukerFolder(folder.path(), a));
    EXPECT_EQ(LoadZqDataEx(root_.get(), kBruker, path.c_str()), c.status) << c.name;
    EXPECT_EQ(root_->GetChildCount(), c.status == ZQ_OK ? 1u : 0u) << c.name;
    if (c.status == ZQ_OK) {
      EXPECT_EQ(Zone(0)->GetChildCount(), c.series ? 3u : 1u) << c.name;
    }
  }
}

TEST_F(BrukerReader, SingleFidNeedsNoSecondParameterFile) {
  BrukerAcquisition a;
  a.series = false;
  WriteBrukerFolder(dir_.path(), a);
  ASSERT_EQ(Load(kBruker, dir_.File("fid")), ZQ_OK);
  // The count is fixed at 1 for a fid, so nothing has to be read from acqu2s.
  EXPECT_EQ(ItemOf(Zone(0), "NBLK").value, "1");
  ExpectSamples(a, 1, 5000);
}

TEST_F(BrukerReader, MissingFilesAndKeys) {
  for (const char* file : {"acqus", "acqu2s", "ser"}) {
    TempDir folder;
    const std::string path = WriteBrukerFolder(folder.path(), BrukerAcquisition());
    // The removal is asserted because a file that was never there would make the case prove
    // nothing. The path keeps naming ser even when ser is the file removed.
    ASSERT_EQ(std::remove((folder.path() + "/" + file).c_str()), 0);
    root_ = std::make_unique<cZqData>(0);
    EXPECT_EQ(LoadZqDataEx(root_.get(), kBruker, WidePath(path).c_str()), ZQ_MISSING_FILE) << file;
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
  // These keys are required. SFO1 is not among them since BF1 and O1 can replace it, nor are DECIM
  // and DSPFVS, which matter only when GRPDLY is -1.
  for (const char* key : {"TD", "SW_h", "GRPDLY", "NUC1", "BF1", "O1", "CNST", "D", "P", "PULPROG",
                          "BYTORDA", "DTYPA"}) {
    BrukerAcquisition a;
    a.keys.erase(key);
    EXPECT_EQ(LoadFolder(a), ZQ_FILE_SYSTEM_ERROR) << key;
    EXPECT_EQ(root_->GetChildCount(), 0u) << key;
  }
  // acqu2s without its TD.
  BrukerAcquisition a;
  WriteBrukerFolder(dir_.path(), a);
  // TD0 is a deliberate near miss: a key has to match in full, so its 3 must not be taken for the
  // FID count.
  dir_.Write("acqu2s", "##TITLE= x\n##$TD0= 3\n##END=\n");
  EXPECT_EQ(Load(kBruker, dir_.File("ser")), ZQ_FILE_SYSTEM_ERROR);
}

// The reader needs elements 14, 17 and 18 of CNST, so an array that stops earlier fails the load.
// The declared range does not help: what counts is the values present before the next key, a blank
// line or the end of the file.
TEST_F(BrukerReader, ArrayEndingBeforeTheElementSought) {
  struct Case {
    const char* cnst;
  } const cases[] = {
      {"(0..9)\n0 1 2 3 4 5 6 7 8 9"},  // the file's next key follows
      {"(0..15)\n0 1 2 3 4 5 6 7\n\n8 9 10 11 12 13 14 15 16 17 18"},  // a blank line ends it
      {"(0..63)\n0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"},        // 17 but no 18
  };
  for (const Case& c : cases) {
    BrukerAcquisition a;
    a.keys["CNST"] = c.cnst;
    EXPECT_EQ(LoadFolder(a), ZQ_FILE_SYSTEM_ERROR) << c.cnst;
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
  // The array as the file's last line.
  BrukerAcquisition a;
  WriteBrukerFolder(dir_.path(), a);
  // Appends a second, short CNST as the last line. While the complete one stands before it the
  // load succeeds; once that is renamed, the search reaches the short array, which runs into the
  // end of the file after three values.
  std::string acqus = BrukerAcqus(a);
  acqus.erase(acqus.find("##END="));
  acqus += "##$CNST= (0..63)\n0 1 2";
  dir_.Write("acqus", acqus);
  EXPECT_EQ(Load(kBruker, dir_.File("ser")), ZQ_OK);  // the first CNST counts
  const size_t first = acqus.find("##$CNST=");
  // The new name has the same eight characters, so only the key changes and the rest of the text
  // keeps its place.
  acqus.replace(first, 8, "##$CNSX=");
  dir_.Write("acqus", acqus);
  EXPECT_EQ(Load(kBruker, dir_.File("ser")), ZQ_FILE_SYSTEM_ERROR);
}

// Only 0 and 2 are accepted as DTYPA. A TD of 1 halves to no points, and 2^32 is refused as a
// number, whereas 2^31 passes that check and fails later: 2^30 points of 8 bytes would need 8 GiB
// for the first FID.
TEST_F(BrukerReader, UnknownItemTypeAndBadCounts) {
  struct Case {
    const char* key;
    const char* value;
    StatusCode status;
  } const cases[] = {
      {"DTYPA", "1", ZQ_ILLEGAL_DATA_TYPE},
      {"DTYPA", "4", ZQ_ILLEGAL_DATA_TYPE},
      {"DTYPA", "int", ZQ_ILLEGAL_DATA_TYPE},
      {"DTYPA", "-2", ZQ_ILLEGAL_DATA_TYPE},
      {"TD", "1", ZQ_ILLEGAL_FORMAT},
      {"TD", "0", ZQ_ILLEGAL_FORMAT},
      {"TD", "-200", ZQ_ILLEGAL_FORMAT},
      {"TD", "200.5", ZQ_ILLEGAL_FORMAT},
      {"TD", "lots", ZQ_ILLEGAL_FORMAT},
      {"TD", "1e30", ZQ_ILLEGAL_FORMAT},
      {"TD", "4294967296", ZQ_ILLEGAL_FORMAT},
      {"TD", "2147483648", ZQ_UNEXPECTED_FILE_END},  // 2^30 points: no FID in the file
      {"SW_h", "0", ZQ_ILLEGAL_FORMAT},
      {"SW_h", "-5000", ZQ_ILLEGAL_FORMAT},
      {"SW_h", "wide", ZQ_ILLEGAL_FORMAT},
  };
  for (const Case& c : cases) {
    BrukerAcquisition a;
    a.keys[c.key] = c.value;
    EXPECT_EQ(LoadFolder(a), c.status) << c.key << " " << c.value;
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
  // The FID count in acqu2s must be a positive whole number. A large one is no error in itself, as
  // DataFileEndingInsideItsFids shows with 10^12.
  struct CountCase {
    const char* td;
    StatusCode status;
  } const counts[] = {
      {"0", ZQ_ILLEGAL_FORMAT}, {"2.5", ZQ_ILLEGAL_FORMAT},  {"-3", ZQ_ILLEGAL_FORMAT},
      {"", ZQ_ILLEGAL_FORMAT},  {"many", ZQ_ILLEGAL_FORMAT}, {"1e300", ZQ_ILLEGAL_FORMAT},
  };
  for (const CountCase& c : counts) {
    BrukerAcquisition a;
    WriteBrukerFolder(dir_.path(), a);
    dir_.Write("acqu2s", std::string("##$TD= ") + c.td + "\n");
    EXPECT_EQ(Load(kBruker, dir_.File("ser")), c.status) << c.td;
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

TEST_F(BrukerReader, DataFileEndingInsideItsFids) {
  // NBLK 8 declared, the file cut inside FID 6 (index 5): five FIDs load with a warning.
  BrukerAcquisition a;
  a.nblk = 8;
  WriteBrukerFolder(dir_.path(), a);
  std::string bytes = dir_.Read("ser");
  // One FID takes 1024 bytes, 800 of samples and 224 of padding; the cuts below are worked out
  // from this.
  ASSERT_EQ(bytes.size(), 8u * 1024u);
  // The sixth FID keeps 500 of its 800 sample bytes, so it is dropped and the count falls to 5.
  // NBLK is then rewritten without the blank of the raw text.
  dir_.Write("ser", bytes.substr(0, 5 * 1024 + 500));
  ASSERT_EQ(Load(kBruker, dir_.File("ser")), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "NBLK").value, "5");
  ExpectSamples(a, 5, 5000);
  ExpectOneWarning({"5 of 8", "3 are missing"});

  // The last FID without its padding is complete.
  host_.messages.clear();
  // Here the last FID has its full 800 sample bytes, so all 8 count, no warning is due and NBLK
  // keeps its raw text.
  dir_.Write("ser", bytes.substr(0, 7 * 1024 + 800));
  ASSERT_EQ(Load(kBruker, dir_.File("ser")), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "NBLK").value, " 8");
  EXPECT_TRUE(host_.messages.empty());

  // An absurd FID count is read as far as the file goes.
  dir_.Write("ser", bytes);
  dir_.Write("acqu2s", "##$TD= 1000000000000\n");
  ASSERT_EQ(Load(kBruker, dir_.File("ser")), ZQ_OK);
  EXPECT_EQ(ItemOf(Zone(0), "NBLK").value, "8");
  ExpectOneWarning({"8 of 1000000000000", "999999999992 are missing"});

  // Not one complete FID: nothing loads.
  for (size_t size : {size_t{0}, size_t{799}}) {
    dir_.Write("ser", bytes.substr(0, size));
    EXPECT_EQ(Load(kBruker, dir_.File("ser")), ZQ_UNEXPECTED_FILE_END) << size;
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

TEST_F(BrukerReader, GarbageAndRefusedInputs) {
  // The root is checked before the path: no ser has been written yet, but the status reports the
  // missing output and not a missing file.
  EXPECT_EQ(LoadZqDataEx(nullptr, kBruker, WidePath(dir_.File("ser")).c_str()),
            ZQ_MISSING_OUTPUT_BUFFER);
  // A folder named ser, and garbage parameter files.
  ASSERT_EQ(mkdir(dir_.File("ser").c_str(), 0700), 0);
  // There is no acqus in the folder either, so the check that ser is a regular file must come
  // before the parameter files are looked for.
  EXPECT_EQ(Load(kBruker, dir_.File("ser")), ZQ_ILLEGAL_FILE);
  TempDir other;
  BrukerAcquisition a;
  WriteBrukerFolder(other.path(), a);
  const std::string ser = other.path() + "/ser";
  // The length 8 keeps the three leading zero bytes, which would otherwise end the string at once.
  for (const std::string& acqus : {std::string(""), std::string("\0\0\0##$TD", 8),
                                   std::string(5000, '#'), std::string("##$TD=##$TD=##$TD=")}) {
    other.Write("acqus", acqus);
    // Which error comes back is left open; what matters is that the load fails and adds nothing to
    // the root. The ser file itself stays intact, so the failure comes from acqus.
    EXPECT_NE(Load(kBruker, ser), ZQ_OK);
    EXPECT_EQ(root_->GetChildCount(), 0u);
  }
}

}  // namespace data_formats_bruker_bruker_reader_test
