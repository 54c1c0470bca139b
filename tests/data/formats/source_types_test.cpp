// The open-file dialogs of the readers: the table of quor/source_types.h holds them as the
// readers' descriptions give them, and each reader (and the text import for each of its four
// types) shows the dialog of its own row.
#include "quor/source_types.h"

#include <gtest/gtest.h>

#include <string>

#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/host_services.h"
#include "quor/status.h"
#include "support/host_hooks.h"
#include "support/text_width_helpers.h"

namespace data_formats_source_types_test {

struct Dialog {
  u32 type;
  const char* title;
  const char* default_extension;  // null: none
  const char* filter;
};

constexpr char kTextTitle[] = "Select an existing text data file";
constexpr char kTextFilter[] = "Text files (.txt, .csv, .dat)|*.txt;*.csv;*.dat|All files|*.*|";

// Written from the readers' descriptions, not from the table.
constexpr Dialog kDescribed[] = {
    {DATA_SOURCE_STELAR, "Specify an existing Stelar data file", "sdf",
     "Stelar data files (sdf)|*.sdf|All files|*.*|"},
    {DATA_SOURCE_RS, "Specify an existing Spin Track header file", "TD-Rel",
     "Spin Track header file (*.TD-Rel)|*.TD-Rel|All files|*.*|"},
    {DATA_SOURCE_OXFORD, "Specify an existing Oxford data file", nullptr,
     "Oxford data files (RiDat)|*.RiDat|All files|*.*|"},
    {DATA_SOURCE_BRUKER, "Specify an existing Bruker data file", nullptr,
     "Bruker data files (ser; fid)|ser; fid|All files|*.*|"},
    {DATA_SOURCE_VARIAN, "Specify an existing Varian data file", nullptr,
     "Varian data files (fid)|fid|All files|*.*|"},
    {DATA_SOURCE_TEXT, kTextTitle, nullptr, kTextFilter},
    {DATA_SOURCE_TEXT_RELAXATION, kTextTitle, nullptr, kTextFilter},
    {DATA_SOURCE_TEXT_VF_PROFILE, kTextTitle, nullptr, kTextFilter},
    {DATA_SOURCE_TEXT_VT_PROFILE, kTextTitle, nullptr, kTextFilter},
};

// The 8-bit form of a wide text of the table; an absent one is empty, as the dialog hook gets it.
std::string Text(const wchar* text) { return text ? quor_test::Narrow(std::u16string(text)) : ""; }

bool ReadByTheLibrary(u32 type) {
  return type == DATA_SOURCE_TEXT || type == DATA_SOURCE_TEXT_RELAXATION ||
         type == DATA_SOURCE_TEXT_VF_PROFILE || type == DATA_SOURCE_TEXT_VT_PROFILE;
}

TEST(ReaderDialogs, TheTableHoldsEachAsDescribed) {
  for (const Dialog& d : kDescribed) {
    SCOPED_TRACE(d.type);
    const ZqSourceTypeRow* row = ZqSourceTypeRowOf(d.type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(row->dialog.title), d.title);
    if (d.default_extension)
      EXPECT_EQ(Text(row->dialog.defaultExtension), d.default_extension);
    else
      EXPECT_EQ(row->dialog.defaultExtension, nullptr);
    EXPECT_EQ(Text(row->dialog.filter), d.filter);
  }
}

// Without a path each reader asks with its row's dialog; the user cancels it.
TEST(ReaderDialogs, EachReaderShowsTheDialogOfItsRow) {
  for (const Dialog& d : kDescribed) {
    SCOPED_TRACE(d.type);
    const ZqSourceTypeRow* row = ZqSourceTypeRowOf(d.type);
    ASSERT_NE(row, nullptr);
    quor_test::RecordingHost host;
    quor::cZqData root(0);
    const StatusCode status = ReadByTheLibrary(d.type) ? root.LoadBySourceType(d.type, nullptr)
                                                       : LoadZqDataEx(&root, d.type, nullptr);
    EXPECT_EQ(status, ZQ_UNDEFINED_FILE);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const quor_test::DialogCall& call = host.file_dialogs[0];
    EXPECT_EQ(call.title, Text(row->dialog.title));
    EXPECT_EQ(call.default_extension, Text(row->dialog.defaultExtension));
    EXPECT_EQ(call.filter, Text(row->dialog.filter));
    EXPECT_TRUE(call.flags & ZQ_DIALOG_MUST_EXIST);
  }
}

}  // namespace data_formats_source_types_test
