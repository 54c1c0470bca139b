// The Bruker writer through ExportToFileEx: write -> read round trips through the Bruker
// reader, the bytes and parameter lines written, backups, refusals that leave every file as it
// was, and failed writes that change nothing.
#include "data/formats/bruker/bruker_writer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/formats/bruker/bruker_files.h"
#include "data/instrument_load_support.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/data_io.h"
#include "quor/evaluation.h"
#include "quor/status.h"
#include "support/file_size_limit.h"

namespace data_formats_bruker_bruker_writer_test {

using namespace quor_test;
using quor::cZqData;

constexpr u64 kBruker = DATA_SOURCE_BRUKER;

// The lines of a text (a line ends at "\n"; "\r" stays with its line).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The lines of after that differ from those of before, which must have as many.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = Lines(before), b = Lines(after);
  EXPECT_EQ(a.size(), b.size());
  std::vector<std::string> changed;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) changed.push_back(b[i]);
  return changed;
}

class BrukerWriter : public InstrumentLoadTest {
 protected:
  // Reads the acquisition written into the folder "source" of the test's folder.
  cZqData* LoadSource(const BrukerAcquisition& a) {
    Source(a);
    EXPECT_EQ(Load(kBruker, dir_.File("source/" + a.DataName())), ZQ_OK);
    return root_->GetChildCount() ? Zone(0) : nullptr;
  }
  void Source(const BrukerAcquisition& a) {
    mkdir(dir_.File("source").c_str(), 0700);
    WriteBrukerFolder(dir_.File("source"), a);
  }
  // A fresh, empty folder of the test's folder.
  std::string Folder(const std::string& name) {
    mkdir(dir_.File(name).c_str(), 0700);
    return dir_.File(name);
  }
  StatusCode Export(cZqData* zone, const std::string& folder) {
    return ExportToFileEx(zone, kBruker, WidePath(folder).c_str());
  }
  // Every file of a folder with its bytes.
  std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    TempDirView view(folder);
    for (const std::string& name : view.Entries()) files[name] = dir_.Read(Relative(folder) + name);
    return files;
  }
  std::string Relative(const std::string& folder) const {
    return folder.substr(dir_.path().size() + 1) + "/";
  }

  // The entries of a folder that is not a TempDir.
  struct TempDirView {
    explicit TempDirView(std::string f) : folder(std::move(f)) {}
    std::set<std::string> Entries() const {
      std::set<std::string> names;
      if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
          if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.insert(e->d_name);
        closedir(d);
      }
      return names;
    }
    std::string folder;
  };
};

TEST_F(BrukerWriter, DoublesRoundTripExactlyAndAcqusChangesInTwoLines) {
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    TempDir scratch;
    BrukerAcquisition a;
    a.dtypa = 2;
    a.bytorda = order;
    a.keys["DTYPA"] = "2";
    a.keys["BYTORDA"] = std::to_string(order);
    a.keys["TD"] = "200  ";  // rewritten without the blanks
    WriteBrukerFolder(scratch.path(), a);
    const std::string source_acqus = scratch.Read("acqus");
    ASSERT_EQ(Load(kBruker, scratch.path() + "/ser"), ZQ_OK);
    std::unique_ptr<cZqData> first = std::move(root_);

    const std::string target = Folder(order ? "big" : "little");
    first->GetChild(0)->parameters.Replace("GDLY", "71.24567", nullptr);
    ASSERT_EQ(Export(first->GetChild(0), target), ZQ_OK);
    // The source folder is as it was; the target has the data file and acqus, no backups.
    EXPECT_EQ(scratch.Read("acqus"), source_acqus);
    EXPECT_EQ(TempDirView(target).Entries(), (std::set<std::string>{"acqus", "ser"}));
    EXPECT_EQ(ChangedLines(source_acqus, dir_.Read(Relative(target) + "acqus")),
              (std::vector<std::string>{"##$GRPDLY= 71.2457", "##$TD= 200"}));
    // The layout of the reader: three blocks of 1600 bytes padded to 2048.
    const std::string bytes = dir_.Read(Relative(target) + "ser");
    ASSERT_EQ(bytes.size(), 3u * 2048u);
    EXPECT_EQ(bytes.substr(1600, 448), std::string(448, '\0'));

    // The acqu2s the reader wants for a series.
    dir_.Write(Relative(target) + "acqu2s", scratch.Read("acqu2s"));
    ASSERT_EQ(Load(kBruker, target + "/ser"), ZQ_OK);
    const cZqData* zone = Zone(0);
    ASSERT_EQ(zone->GetChildCount(), 3u);
    for (unsigned b = 0; b < 3; ++b)
      for (unsigned j = 0; j < a.points; ++j) {
        ASSERT_EQ(At(zone->GetChild(b), 1, j), a.Real(b, j)) << b << " " << j;
        ASSERT_EQ(At(zone->GetChild(b), 2, j), a.Imag(b, j)) << b << " " << j;
      }
  }
}

TEST_F(BrukerWriter, IntegersRoundTripWithinOneStepOfTheFullScale) {
  BrukerAcquisition a;
  a.nblk = 4;
  a.points = 256;
  cZqData* zone = LoadSource(a);
  ASSERT_NE(zone, nullptr);
  std::unique_ptr<cZqData> first = std::move(root_);
  // The zone's largest magnitude becomes 10^7: every sample is scaled by 10^7 / largest.
  double largest = 0;
  for (unsigned b = 0; b < a.nblk; ++b)
    for (unsigned j = 0; j < a.points; ++j)
      largest = std::max({largest, std::fabs(a.Real(b, j)), std::fabs(a.Imag(b, j))});
  const double factor = 1e7 / largest;

  const std::string target = Folder("out");
  ASSERT_EQ(Export(zone, target), ZQ_OK);
  dir_.Write("out/acqu2s", dir_.Read("source/acqu2s"));
  ASSERT_EQ(Load(kBruker, target + "/ser"), ZQ_OK);
  double written_largest = 0;
  for (unsigned b = 0; b < a.nblk; ++b)
    for (unsigned j = 0; j < a.points; ++j)
      for (unsigned r = 1; r <= 2; ++r) {
        const double exact = (r == 1 ? a.Real(b, j) : a.Imag(b, j)) * factor;
        const double read = At(Zone(0)->GetChild(b), r, j);
        ASSERT_LE(std::fabs(read - exact), 0.5 + 1e-9) << b << " " << j << " " << r;
        written_largest = std::max(written_largest, std::fabs(read));
      }
  EXPECT_EQ(written_largest, 1e7);
}

TEST_F(BrukerWriter, BytesOfEachItemTypeAndOrder) {
  // A zone of two blocks whose largest magnitude is 10^7 already: the integer factor is 1.
  struct Case {
    int dtypa, bytorda;
    size_t size;         // of the file: two blocks of 100 points
    std::string sample;  // the bytes of block 0's first imaginary item, 256
  } const cases[] = {
      {0, 0, 2048, std::string("\x00\x01\x00\x00", 4)},
      {0, 1, 2048, std::string("\x00\x00\x01\x00", 4)},
      {2, 0, 4096, std::string("\x00\x00\x00\x00\x00\x00\x70\x40", 8)},
      {2, 1, 4096, std::string("\x40\x70\x00\x00\x00\x00\x00\x00", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dtypa << " " << c.bytorda);
    cZqData zone(0);
    zone.parameters.Append("NBLK", "2", nullptr);
    zone.parameters.Append("BS", "100", nullptr);
    zone.parameters.Append("BYTORDA", std::to_string(c.bytorda).c_str(), nullptr);
    zone.parameters.Append("DTYPA", std::to_string(c.dtypa).c_str(), nullptr);
    for (int b = 0; b < 2; ++b) {
      auto* block = new cZqData(quor::DATA_TIME_DOMAIN);
      ASSERT_EQ(block->SetData(100, 3, GRID_LINEAR, 0, 99), ZQ_OK);
      block->GetRow(1)[0] = b ? -1e7 : 3;
      block->GetRow(2)[0] = 256;
      zone.AppendChild(block);
    }
    TempDir out;
    out.Write("acqus", "##$TD= 1\n##$GRPDLY= 0\n##END=\n");
    ASSERT_EQ(Export(&zone, out.path()), ZQ_OK);
    const std::string bytes = out.Read("ser");
    ASSERT_EQ(bytes.size(), c.size);
    const size_t item = c.sample.size();
    EXPECT_EQ(bytes.substr(item, item), c.sample);
    // Everything after block 0's first point is 0 up to block 1.
    EXPECT_EQ(bytes.substr(2 * item, c.size / 2 - 2 * item),
              std::string(c.size / 2 - 2 * item, '\0'));
    EXPECT_EQ(out.Read("acqus"), "##$TD= 200\n##$GRPDLY= 0\n##END=\n");
  }
}

TEST_F(BrukerWriter, ParameterLinesWrittenAndAdded) {
  struct Case {
    const char* acqus;
    const char* gdly;
    unsigned points;
    const char* expected;
  } const cases[] = {
      {"##TITLE= a\n##$GRPDLY= 1\n##$TD= 2\n##END=\n", "67.9841766357422", 8192,
       "##TITLE= a\n##$GRPDLY= 67.9842\n##$TD= 16384\n##END=\n"},
      // Without either line: both are added before "##END=", in the file's line ends.
      {"##TITLE= a\r\n##$SW_h= 5000\r\n##END=\r\n", "-1", 4,
       "##TITLE= a\r\n##$SW_h= 5000\r\n##$GRPDLY= -1\r\n##$TD= 8\r\n##END=\r\n"},
      {"##$GRPDLY= 3\n##END=\n", "69.5313", 4, "##$GRPDLY= 69.5313\n##$TD= 8\n##END=\n"},
      {"##$TD= 3\n##$END", "0.5", 4, "##$TD= 8\n##$END\n##$GRPDLY= 0.5\n"},
      // A zone without a group delay keeps the file's.
      {"##$GRPDLY= 12\n##$TD= 3 \n##END=", nullptr, 2, "##$GRPDLY= 12\n##$TD= 4\n##END="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acqus);
    cZqData zone(0);
    zone.parameters.Append("NBLK", "1", nullptr);
    zone.parameters.Append("BS", "7", nullptr);
    zone.parameters.Append("BYTORDA", "0", nullptr);
    zone.parameters.Append("DTYPA", "2", nullptr);
    if (c.gdly) zone.parameters.Append("GDLY", c.gdly, nullptr);
    auto* block = new cZqData(0);
    block->SetFlags(quor::DATA_TIME_DOMAIN, false);
    ASSERT_EQ(block->SetData(c.points, 3, GRID_LINEAR, 0, 1), ZQ_OK);
    zone.AppendChild(block);
    TempDir out;
    out.Write("acqus", c.acqus);
    ASSERT_EQ(Export(&zone, out.path()), ZQ_OK);
    EXPECT_EQ(out.Read("acqus"), c.expected);
    EXPECT_EQ(out.Read("acqus.backup"), c.acqus);
    // A zone not read from a file with one block writes "fid".
    EXPECT_EQ(out.Entries(), (std::set<std::string>{"acqus", "acqus.backup", "fid"}));
  }
}

TEST_F(BrukerWriter, BackupsAreMadeOnceInTheSourceFolder) {
  BrukerAcquisition a;
  a.keys["GRPDLY"] = "-1";  // from the filter's table: 69.5313
  a.keys["TD"] = "0200";
  cZqData* zone = LoadSource(a);
  ASSERT_NE(zone, nullptr);
  const std::string ser = dir_.Read("source/ser"), acqus = dir_.Read("source/acqus");
  const std::string source = dir_.File("source");
  ASSERT_EQ(chmod((source + "/ser").c_str(), 0640), 0);
  ASSERT_EQ(chmod((source + "/acqus").c_str(), 0604), 0);
  ASSERT_EQ(Export(zone, source), ZQ_OK);
  // The files replaced keep their modes.
  struct stat info;
  ASSERT_EQ(stat((source + "/ser").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(stat((source + "/acqus").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(dir_.Read("source/ser.backup"), ser);
  EXPECT_EQ(dir_.Read("source/acqus.backup"), acqus);
  EXPECT_EQ(ChangedLines(acqus, dir_.Read("source/acqus")),
            (std::vector<std::string>{"##$GRPDLY= 69.5313", "##$TD= 200"}));
  // The second export changes the data and keeps the first backups.
  zone->GetChild(0)->GetRow(1)[0] += 1000;
  ASSERT_EQ(Export(zone, source), ZQ_OK);
  EXPECT_EQ(dir_.Read("source/ser.backup"), ser);
  EXPECT_EQ(dir_.Read("source/acqus.backup"), acqus);
  EXPECT_NE(dir_.Read("source/ser"), ser);
  EXPECT_EQ(TempDirView(source).Entries(),
            (std::set<std::string>{"acqu2s", "acqus", "acqus.backup", "ser", "ser.backup"}));
  // Read back: the changed sample is there.
  ASSERT_EQ(Load(kBruker, source + "/ser"), ZQ_OK);
  EXPECT_EQ(Zone(0)->GetChildCount(), 3u);
}

TEST_F(BrukerWriter, RefusalsWriteNothing) {
  BrukerAcquisition a;
  a.nblk = 2;
  cZqData* loaded = LoadSource(a);
  ASSERT_NE(loaded, nullptr);
  const std::string target = Folder("target");
  dir_.Write("target/ser", "old data");
  dir_.Write("target/acqus", "##$TD= 1\n");
  const auto before = Snapshot(target);

  struct Case {
    const char* label;
    std::function<void(cZqData*)> spoil;
    StatusCode status;
  } const cases[] = {
      {"no NBLK", [](cZqData* z) { z->parameters.Delete("NBLK"); }, ZQ_MISSING_PARAMETERS},
      {"no BS", [](cZqData* z) { z->parameters.Delete("BS"); }, ZQ_MISSING_PARAMETERS},
      {"no BYTORDA", [](cZqData* z) { z->parameters.Delete("BYTORDA"); }, ZQ_MISSING_PARAMETERS},
      {"no DTYPA", [](cZqData* z) { z->parameters.Delete("DTYPA"); }, ZQ_MISSING_PARAMETERS},
      {"NBLK 0", [](cZqData* z) { z->parameters.Replace("NBLK", "0", nullptr); },
       ZQ_MISSING_PARAMETERS},
      {"DTYPA 1", [](cZqData* z) { z->parameters.Replace("DTYPA", "1", nullptr); },
       ZQ_ILLEGAL_DATA_TYPE},
      {"more blocks than the zone has",
       [](cZqData* z) { z->parameters.Replace("NBLK", "3", nullptr); }, ZQ_MISSING_INPUT},
      {"a block of fewer points",
       [](cZqData* z) { z->GetChild(1)->SetData(50, 3, GRID_LINEAR, 0, 1); }, ZQ_ILLEGAL_DATA_SIZE},
      {"a block without channels",
       [](cZqData* z) { z->GetChild(1)->SetData(100, 1, GRID_LINEAR, 0, 1); }, ZQ_MISSING_INPUT},
      {"NaN", [](cZqData* z) { z->GetChild(1)->GetRow(2)[7] = std::nan(""); }, ZQ_ILLEGAL_DATA},
      {"infinity", [](cZqData* z) { z->GetChild(0)->GetRow(1)[0] = HUGE_VAL; }, ZQ_ILLEGAL_DATA},
      {"not a signal",
       [](cZqData* z) { z->GetChild(0)->ClearFlags(quor::DATA_TIME_DOMAIN, false); },
       ZQ_ILLEGAL_DATA},
      {"a file name with a separator", [](cZqData* z) { z->EditInfo()->file_name.Set(u"../ser"); },
       ZQ_ILLEGAL_FILE_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    cZqData zone(*loaded);
    c.spoil(&zone);
    EXPECT_EQ(Export(&zone, target), c.status);
    EXPECT_EQ(Snapshot(target), before);
  }
  EXPECT_EQ(ExportToFileEx(nullptr, kBruker, WidePath(target).c_str()), ZQ_MISSING_INPUT);

  // No acqus in the target folder nor in the zone's source folder.
  const std::string empty = Folder("empty");
  cZqData orphan(*loaded);
  orphan.EditInfo()->source_folder.Set(WidePath(dir_.File("nowhere/")).c_str());
  EXPECT_EQ(Export(&orphan, empty), ZQ_MISSING_FILE);
  orphan.EditInfo()->source_folder.Clear();
  EXPECT_EQ(Export(&orphan, empty), ZQ_MISSING_FILE);
  EXPECT_TRUE(TempDirView(empty).Entries().empty());

  // A cancelled folder dialog.
  host_.folder_answers.push_back("");
  EXPECT_EQ(ExportToFileEx(loaded, kBruker, nullptr), ZQ_FILE_SYSTEM_ERROR);
  EXPECT_EQ(host_.folder_dialogs.size(), 1u);
}

TEST_F(BrukerWriter, FolderFromTheDialog) {
  BrukerAcquisition a;
  cZqData* zone = LoadSource(a);
  ASSERT_NE(zone, nullptr);
  const std::string target = Folder("chosen");
  host_.folder_answers.push_back(target);
  ASSERT_EQ(ExportToFileEx(zone, kBruker, nullptr), ZQ_OK);
  ASSERT_EQ(host_.folder_dialogs.size(), 1u);
  EXPECT_EQ(host_.folder_dialogs[0], "Select or create a folder");
  EXPECT_EQ(TempDirView(target).Entries(), (std::set<std::string>{"acqus", "ser"}));
}

TEST_F(BrukerWriter, SpectrumZoneIsWrittenAsItsSignal) {
  // The blocks are transformed to spectra in place; the writer writes their signals (the inverse
  // transform of a copy) and leaves the zone a spectrum. A point count that is no power of two
  // has no transform: the Fourier step's message and status, and nothing written.
  struct Case {
    unsigned points;
    StatusCode status;
  };
  for (const Case& c : {Case{1024, ZQ_OK}, Case{1000, ZQ_ILLEGAL_ARGUMENT}}) {
    SCOPED_TRACE(c.points);
    BrukerAcquisition a;
    a.points = c.points;
    a.dtypa = 2;
    a.keys["DTYPA"] = "2";
    cZqData* zone = LoadSource(a);
    ASSERT_NE(zone, nullptr);
    for (u64 b = 0; b < zone->GetChildCount(); ++b) {
      cZqData* block = zone->GetChild(b);
      if (c.status == ZQ_OK) {
        EvpRecord record;
        EvpRecordInit(&record);
        record.mode = 1;
        ASSERT_EQ(quor::EvpFourier(block, &record, nullptr), ZQ_OK);
        std::free(record.report);
      }
      block->ClearFlags(quor::DATA_TIME_DOMAIN, false);
      block->SetFlags(quor::DATA_FREQ_DOMAIN, false);
    }
    std::vector<std::vector<double>> spectra;
    for (u64 b = 0; b < zone->GetChildCount(); ++b)
      spectra.emplace_back(zone->GetChild(b)->GetRow(1),
                           zone->GetChild(b)->GetRow(1) + 2 * c.points);
    const std::string source = dir_.File("source");
    const auto before = Snapshot(source);
    host_.messages.clear();
    ASSERT_EQ(Export(zone, source), c.status);
    // The zone stays a spectrum.
    for (u64 b = 0; b < zone->GetChildCount(); ++b) {
      const cZqData* block = zone->GetChild(b);
      EXPECT_TRUE(block->TestFlags(quor::DATA_FREQ_DOMAIN));
      EXPECT_FALSE(block->TestFlags(quor::DATA_TIME_DOMAIN));
      EXPECT_EQ(std::vector<double>(block->GetRow(1), block->GetRow(1) + 2 * c.points), spectra[b]);
    }
    if (c.status != ZQ_OK) {
      EXPECT_EQ(Snapshot(source), before);
      ASSERT_EQ(host_.messages.size(), 1u);
      EXPECT_EQ(host_.messages[0].text, "1000 points: needs to be 2^n");
      continue;
    }
    EXPECT_TRUE(host_.messages.empty());
    ASSERT_EQ(Load(kBruker, source + "/ser"), ZQ_OK);
    const cZqData* written = Zone(0);
    ASSERT_EQ(written->GetChildCount(), a.nblk);
    for (unsigned b = 0; b < a.nblk; ++b) {
      const cZqData* block = written->GetChild(b);
      ASSERT_EQ(block->Points(), c.points);
      EXPECT_TRUE(block->TestFlags(quor::DATA_TIME_DOMAIN));
      for (unsigned j = 0; j < c.points; ++j) {
        ASSERT_NEAR(At(block, 1, j), a.Real(b, j), 1e-9) << b << " " << j;
        ASSERT_NEAR(At(block, 2, j), a.Imag(b, j), 1e-9) << b << " " << j;
      }
    }
  }
}

TEST_F(BrukerWriter, AFullDiskLeavesTheOldFilesAsTheyWere) {
  BrukerAcquisition a;
  a.nblk = 8;  // 8 kB of data
  cZqData* zone = LoadSource(a);
  ASSERT_NE(zone, nullptr);
  const std::string source = dir_.File("source");
  // With the backups made already, the new data file is the first to hit the limit; without
  // them, the backup of the old one.
  for (bool backups : {true, false}) {
    SCOPED_TRACE(backups);
    std::remove((source + "/ser.backup").c_str());
    std::remove((source + "/acqus.backup").c_str());
    if (backups) {
      dir_.Write("source/ser.backup", "old backup");
      dir_.Write("source/acqus.backup", "old backup");
    }
    zone->GetChild(0)->GetRow(1)[0] += 1;  // the new data differ from the old
    const auto before = Snapshot(source);
    StatusCode status;
    {
      FileSizeLimit limit(4096);
      ASSERT_TRUE(limit.ok());
      status = Export(zone, source);
    }
    EXPECT_EQ(status, ZQ_FILE_SYSTEM_ERROR);  // EFBIG has no status of its own
    EXPECT_EQ(Snapshot(source), before);
  }
}

}  // namespace data_formats_bruker_bruker_writer_test
