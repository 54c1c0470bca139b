// Exporting through ZQ_CMD_EXPORT_DATA (the host writes the instrument formats on
// ZQ_NOTE_EXPORT_FILE) and writing text files through ZQ_CMD_WRITE_TEXT_FILE; the library's own CSV
// results table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "app_test_support.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/file_size_limit.h"
#include "support/host_hooks.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace app_export_and_text_file_test {

using quor::cZqData;

// A data set of two zones, the first with two blocks.
cZqData* NewDataSet() {
  auto* root = new cZqData(0);
  for (int z = 0; z < 2; ++z) {
    auto* zone = new cZqData(0);
    for (int b = 0; b < 2 - z; ++b) zone->AppendChild(new cZqData(0));
    root->AppendChild(zone);
  }
  return root;
}

StatusCode WriteSucceeds(ZqDataNode*, u64, const wchar*) { return ZQ_OK; }
StatusCode WriteFails(ZqDataNode*, u64, const wchar*) { return ZQ_FILE_SYSTEM_ERROR; }

class ExportTest : public testing::Test {
 protected:
  void SetUp() override {
    host.app->dataRoot = NewDataSet();
    host.write = WriteSucceeds;
  }
  cZqData* Root() const { return host.app->dataRoot; }
  void Export(u32 format, i64 zone, i64 block) {
    request = {format, u"/tmp/out.sdf", nullptr, zone, block, 3};
    host.Clear();
    host.export_records.clear();
    host.Send(ZQ_CMD_EXPORT_DATA, &request);
  }
  RecordingAppHost host;
  ZqExportRequest request{};
};

TEST_F(ExportTest, InstrumentFormatsGoToTheHostWithTheChosenNode) {
  const struct {
    i64 zone, block;
    const cZqData* node;
  } cases[] = {{ZQ_EXPORT_WHOLE, ZQ_EXPORT_WHOLE, Root()},
               {0, ZQ_EXPORT_WHOLE, Root()->GetChild(0)},
               {0, 1, Root()->GetChild(0)->GetChild(1)},
               {1, 1, nullptr}};  // a missing block is passed on as no node
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << "," << c.block);
    Export(5, c.zone, c.block);
    EXPECT_EQ(host.app->status, ZQ_OK);
    EXPECT_EQ(host.Codes(),
              (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_EXPORT_FILE, ZQ_NOTE_COMMAND_ENDED}));
    EXPECT_EQ(host.notes[1].argument, reinterpret_cast<uintptr_t>(&request));
    ASSERT_EQ(host.export_records.size(), 1u);
    EXPECT_EQ(host.export_records[0].node, c.node);
    EXPECT_EQ(host.export_records[0].format, 5u);
    EXPECT_EQ(host.export_records[0].option, 3u);
    EXPECT_EQ(request.node, c.node);
  }
  host.write = WriteFails;
  Export(8, 0, ZQ_EXPORT_WHOLE);
  EXPECT_EQ(host.app->status, ZQ_FILE_SYSTEM_ERROR);  // the host's answer as it is
  EXPECT_EQ(host.Codes(), (Codes{ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_EXPORT_FILE, ZQ_NOTE_COMMAND_ENDED,
                                 ZQ_NOTE_COMMAND_FAILED}));
}

TEST_F(ExportTest, FailuresAndTheFormatsNotWrittenYet) {
  const struct {
    u32 format;
    i64 zone, block;
    StatusCode status;
  } cases[] = {
      {5, 2, ZQ_EXPORT_WHOLE, ZQ_ILLEGAL_ARGUMENT},  // no zone 2
      {5, -5, ZQ_EXPORT_WHOLE, ZQ_ILLEGAL_ARGUMENT},
      // The results table of the data set's linked result node (option 2), which it lacks.
      {10, ZQ_EXPORT_WHOLE, ZQ_EXPORT_WHOLE, ZQ_MISSING_DATA_OBJECT},
      {1, 0, ZQ_EXPORT_WHOLE, ZQ_NOT_IMPLEMENTED},
      {4, 0, ZQ_EXPORT_WHOLE, ZQ_NOT_IMPLEMENTED},
      {11, 0, ZQ_EXPORT_WHOLE, ZQ_NOT_IMPLEMENTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    Export(c.format, c.zone, c.block);
    EXPECT_EQ(host.app->status, c.status);
    EXPECT_EQ(host.Codes(), kFailed);
    EXPECT_TRUE(host.export_records.empty());
  }
  host.Send(ZQ_CMD_EXPORT_DATA);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_ARGUMENT);
  host.app->flags = ZQ_APP_QUIET;
  Export(5, 0, ZQ_EXPORT_WHOLE);
  EXPECT_EQ(host.app->status, ZQ_UNKNOWN_DATA_SOURCE);
  EXPECT_TRUE(host.notes.empty());
  host.app->flags = 0;
  host.Send(ZQ_CMD_CLOSE_DATA);
  Export(5, 0, ZQ_EXPORT_WHOLE);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_ARGUMENT);
  Export(5, ZQ_EXPORT_WHOLE,
         ZQ_EXPORT_WHOLE);  // the whole data set, which is missing: the host decides
  ASSERT_EQ(host.export_records.size(), 1u);
  EXPECT_EQ(host.export_records[0].node, nullptr);
}

// DATA_SOURCE_EXCEL: the library writes the CSV table itself, with no ZQ_NOTE_EXPORT_FILE. A zone
// of two blocks of x and two values, exported side by side with one x column (options 0x11).
TEST_F(ExportTest, ResultsTableIsWrittenByTheLibrary) {
  TempDir dir;
  cZqData* zone = Root()->GetChild(0);
  const double x[] = {0.5, 1.5}, re[] = {2, -4}, im[] = {0.25, 8};
  for (int b = 0; b < 2; ++b) {
    cZqData* block = zone->GetChild(b);
    block->AppendRow(x, 2, nullptr);
    block->AppendRow(re, 2, nullptr);
    block->AppendRow(im, 2, nullptr);
    block->GetRow(1)[0] += b;  // 2 and 3 in the first line
  }
  const std::u16string path = Wide(dir.File("zone.csv"));
  request = {DATA_SOURCE_EXCEL,        path.c_str(), nullptr, 0, ZQ_EXPORT_WHOLE,
             CSV_BLOCKS | CSV_SHARED_X};
  host.Clear();
  host.Send(ZQ_CMD_EXPORT_DATA, &request);
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  EXPECT_TRUE(host.export_records.empty());
  EXPECT_EQ(dir.Read("zone.csv"),
            "Block,,1,,2\r\n"
            "0.500000,2.00000,0.250000,3.00000,0.250000\r\n"
            "1.50000,-4.00000,8.00000,-4.00000,8.00000\r\n");
  // The same target again: the file exists, so the name must be chosen anew; it stays as it is.
  const std::string written = dir.Read("zone.csv");
  host.Clear();
  host.Send(ZQ_CMD_EXPORT_DATA, &request);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_FILE_NAME);
  EXPECT_EQ(host.Codes(), kFailed);
  EXPECT_EQ(dir.Read("zone.csv"), written);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"zone.csv"});
  // Blocks of different lengths are refused before any file is made.
  const double more[] = {1, 2, 3};
  zone->GetChild(1)->SetData(3, 0, 0, 0, 0);
  for (int r = 0; r < 3; ++r) zone->GetChild(1)->AppendRow(more, 3, nullptr);
  const std::u16string other = Wide(dir.File("other.csv"));
  request.path = other.c_str();
  host.Send(ZQ_CMD_EXPORT_DATA, &request);
  EXPECT_EQ(host.app->status, ZQ_ILLEGAL_DATA_SIZE);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"zone.csv"});
}

class TextFileTest : public testing::Test {
 protected:
  void Write(u64 kind, const std::u16string* path, const char* text) {
    request = {kind, 0, path ? path->c_str() : nullptr, text};
    host.Clear();
    host.Send(ZQ_CMD_WRITE_TEXT_FILE, &request);
  }
  RecordingAppHost host;
  RecordingHost hooks;
  TempDir dir;
  ZqTextFileRequest request{};
};

TEST_F(TextFileTest, WritesANewFileNamedByTheHost) {
  const std::u16string path = Wide(dir.File("report.txt"));
  Write(ZQ_TEXT_FILE_PLAIN, &path, "line 1\r\nline 2\r\n");
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(host.Codes(), kSucceeded);
  EXPECT_EQ(dir.Read("report.txt"), "line 1\r\nline 2\r\n");
  EXPECT_TRUE(hooks.file_dialogs.empty());
}

TEST_F(TextFileTest, ExistingFileIsRefusedAndKept) {
  dir.Write("kept.txt", "old content");
  // A dangling link is a name taken too: writing through it would create its target.
  ASSERT_EQ(symlink("nowhere", dir.File("link.txt").c_str()), 0);
  const std::set<std::string> before = dir.Entries();
  for (const char* name : {"kept.txt", "link.txt"}) {
    SCOPED_TRACE(name);
    hooks.messages.clear();
    const std::u16string path = Wide(dir.File(name));
    Write(ZQ_TEXT_FILE_PLAIN, &path, "new");
    EXPECT_EQ(host.app->status, ZQ_FILE_NOT_ACCESSIBLE);
    EXPECT_EQ(host.Codes(), kFailed);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Invalid file.");
  }
  EXPECT_EQ(dir.Read("kept.txt"), "old content");
  EXPECT_EQ(dir.Entries(), before);
}

// A bare name is a file in the current folder, written there whole.
TEST_F(TextFileTest, BareNameIsWrittenInTheCurrentFolder) {
  CurrentFolder here(dir.path());
  const std::u16string path = u"bare.txt";
  Write(ZQ_TEXT_FILE_PLAIN, &path, "text");
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(dir.Read("bare.txt"), "text");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"bare.txt"});
}

TEST_F(TextFileTest, FileThatCannotBeCreatedIsAFailure) {
  const std::u16string path = Wide(dir.File("no/such/folder/out.csv"));
  Write(ZQ_TEXT_FILE_CSV, &path, "a,b\r\n");
  EXPECT_EQ(host.app->status, ZQ_FILE_NOT_ACCESSIBLE);
  EXPECT_EQ(hooks.messages.size(), 1u);
}

// A write that fails half-way (the file size limit stops it) is a failure too, and leaves
// neither a truncated file under the target's name nor the temporary file behind.
TEST_F(TextFileTest, WriteThatFailsHalfWayIsAFailure) {
  const std::string text(20000, 'x');
  const std::u16string path = Wide(dir.File("big.txt"));
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    Write(ZQ_TEXT_FILE_PLAIN, &path, text.c_str());
  }
  EXPECT_EQ(host.app->status, ZQ_FILE_NOT_ACCESSIBLE);
  EXPECT_EQ(host.Codes(), kFailed);
  EXPECT_TRUE(hooks.messages.empty());  // the file was created: no "Invalid file."
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(TextFileTest, WithoutPathTheUserChoosesInASaveDialog) {
  const struct {
    u64 kind;
    const char* filter;
    const char* extension;
  } kinds[] = {{ZQ_TEXT_FILE_PLAIN, "Text files (*.txt)|*.txt|", "txt"},
               {ZQ_TEXT_FILE_CSV, "Comma-Separated Values (*.csv)|*.csv|", "csv"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.extension);
    const std::string name = std::string("chosen.") + k.extension;
    hooks.file_dialogs.clear();
    hooks.file_answers = {dir.File(name)};
    Write(k.kind, nullptr, "x,y\r\n");
    EXPECT_EQ(host.app->status, ZQ_OK);
    ASSERT_EQ(hooks.file_dialogs.size(), 1u);
    EXPECT_EQ(hooks.file_dialogs[0].title, "Select a new file");
    EXPECT_EQ(hooks.file_dialogs[0].filter, k.filter);
    EXPECT_EQ(hooks.file_dialogs[0].default_extension, k.extension);
    EXPECT_TRUE(hooks.file_dialogs[0].flags & ZQ_DIALOG_SAVE);
    EXPECT_EQ(dir.Read(name), "x,y\r\n");
  }
}

TEST_F(TextFileTest, CancelledDialogAndMissingRequestWriteNothing) {
  Write(ZQ_TEXT_FILE_PLAIN, nullptr, "text");  // no answer: the dialog is cancelled
  EXPECT_EQ(host.app->status, ZQ_OK);
  EXPECT_EQ(hooks.file_dialogs.size(), 1u);
  host.Send(ZQ_CMD_WRITE_TEXT_FILE);
  EXPECT_EQ(host.app->status, ZQ_MISSING_ARGUMENTS);
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_TRUE(dir.Entries().empty());
}

// Without a path only the two kinds have a dialog: another kind writes nothing and says so.
TEST_F(TextFileTest, OtherKindWithoutPathIsNotImplemented) {
  hooks.file_answers = {dir.File("never.txt")};
  for (const u64 kind : {u64{0}, u64{2}, u64{5}, u64{11}, ~u64{0}}) {
    SCOPED_TRACE(kind);
    Write(kind, nullptr, "text");
    EXPECT_EQ(host.app->status, ZQ_NOT_IMPLEMENTED);
    EXPECT_EQ(host.Codes(), kFailed);
  }
  EXPECT_TRUE(hooks.file_dialogs.empty());
  EXPECT_TRUE(hooks.messages.empty());
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace app_export_and_text_file_test
}  // namespace quor_test
