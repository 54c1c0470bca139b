// The rows of quor/source_types.h: each holds its dialog as its reader's description gives it,
// its type's reader (or the text import) shows that dialog, and reads a small file of the type
// by the type's route.
#include "quor/source_types.h"

#include <gtest/gtest.h>

#include <string>

#include "data/formats/registry.h"
#include "data/tree/data_node.h"
#include "quor/data_io.h"
#include "quor/host_services.h"
#include "quor/status.h"
#include "support/host_hooks.h"
#include "support/source_type_files.h"
#include "support/temp_dir.h"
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

const Dialog* DescribedDialog(u32 type) {
  for (const Dialog& d : kDescribed)
    if (d.type == type) return &d;
  return nullptr;
}

// Loads the file at path (null: its dialog asks) into root by the type's route: the library
// reads it, or answers that the host reads it and the host calls the type's reader.
StatusCode LoadByRoute(quor::cZqData* root, u32 type, const wchar* path) {
  const StatusCode status = root->LoadBySourceType(type, path);
  const quor::SourceType* registered = quor::FindSourceType(type);
  if (registered && registered->load == quor::LoadRoute::kHost) {
    EXPECT_EQ(status, ZQ_UNKNOWN_DATA_SOURCE)
        << "the library leaves an instrument file to the host";
    return LoadZqDataEx(root, type, path);
  }
  return status;
}

// Every row of the table shows the dialog its reader's description gives.
TEST(ReaderDialogs, EveryRowHoldsItsDescribedDialog) {
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    SCOPED_TRACE(row.code);
    const Dialog* d = DescribedDialog(row.code);
    ASSERT_NE(d, nullptr) << "no dialog described for this row's type: add its reader's dialog "
                             "to kDescribed";
    EXPECT_EQ(Text(row.dialog.title), d->title);
    if (d->default_extension)
      EXPECT_EQ(Text(row.dialog.defaultExtension), d->default_extension);
    else
      EXPECT_EQ(row.dialog.defaultExtension, nullptr);
    EXPECT_EQ(Text(row.dialog.filter), d->filter);
  }
}

// Without a path each row's type asks with its row's dialog; the user cancels it.
TEST(ReaderDialogs, EachReaderShowsTheDialogOfItsRow) {
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    SCOPED_TRACE(row.code);
    quor_test::RecordingHost host;
    quor::cZqData root(0);
    EXPECT_EQ(LoadByRoute(&root, row.code, nullptr), ZQ_UNDEFINED_FILE);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const quor_test::DialogCall& call = host.file_dialogs[0];
    EXPECT_EQ(call.title, Text(row.dialog.title));
    EXPECT_EQ(call.default_extension, Text(row.dialog.defaultExtension));
    EXPECT_EQ(call.filter, Text(row.dialog.filter));
    EXPECT_TRUE(call.flags & ZQ_DIALOG_MUST_EXIST);
  }
}

// Every row's type reads a small file of its type by its route, picked in its dialog: zones that
// carry the type, or a profile on the data set.
TEST(SourceTypes, EachRowLoadsASmallFileOfItsType) {
  quor_test::TempDir dir;
  for (const ZqSourceTypeRow& row : kZqSourceTypes) {
    SCOPED_TRACE(row.code);
    const std::string path = quor_test::WriteSourceTypeFile(row.code, dir);
    ASSERT_FALSE(path.empty()) << "no small file of this type: add its writer to "
                                  "tests/support/source_type_files.cpp";
    quor_test::RecordingHost host;
    host.file_answers = {path};
    quor::cZqData root(0);
    ASSERT_EQ(LoadByRoute(&root, row.code, nullptr), ZQ_OK);
    EXPECT_TRUE(host.messages.empty());
    const quor::cZqData* profile =
        row.profilePlot == ZQ_PLOT_TEMPERATURE_PROFILE ? root.LinkedResult() : &root;
    if (row.profilePlot) {
      ASSERT_NE(profile, nullptr);
      EXPECT_GT(profile->Points(), 0u);
      EXPECT_EQ(root.GetChildCount(), 0u);
    } else {
      EXPECT_GT(root.GetChildCount(), 0u);
    }
    for (const quor::cZqData* zone = root.FirstChild(); zone; zone = zone->NextSibling())
      EXPECT_EQ(zone->source_type, row.code);
  }
}

}  // namespace data_formats_source_types_test
