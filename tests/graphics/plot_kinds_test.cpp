// The rows of the table of plot kinds that the data plot, the desktop program's plot pages and
// its Export dialog read, against the kinds' descriptions: the data plot's words (plot type, mode
// word, range options and axis word written as numbers there), the node it reads and the block it
// shows, the program's page labels and first views and the items of its Export dialog.
#include "quor/plot_kinds.h"

#include <gtest/gtest.h>

#include <set>

namespace graphics_plot_kinds_test {

struct Expected {
  u32 kind;
  u32 type;
  u32 mode;
  u32 range_options;
  u32 axis_word;
  u32 source;
  u32 flags;
  const char* page_label;  // null: no plot page
  u32 page_view;
  const char* export_label;  // null: not exported
};

// Written out by hand, not taken from the table: the words as hexadecimal numbers, the page
// labels as the program shows them. The block-quantities kind picks 0x02010210 over a
// logarithmic grid at run time; its row holds the plain axes.
constexpr u32 kBlock = ZQ_PLOT_SHOWS_BLOCK, kStelar = ZQ_PLOT_EXPORTS_STELAR;
constexpr Expected kDescribed[] = {
    {1, 4, 0x06000001u, 3, 0x00010200u, ZQ_PLOT_OF_BLOCKS, kBlock | kStelar, "Blocks", 0x63u,
     "Blocks"},
    {2, 3, 0x06800022u, 0, 0, ZQ_PLOT_OF_BLOCKS, kStelar, "Multiblock", 0x3u, "Multiblock"},
    {3, 2, 0x09000001u, 0, 0x02010200u, ZQ_PLOT_OF_ZONE, 0, "Relax", 0x50100F0u, "Relax"},
    {4, 6, 0x00000001u, 0, 0x02011210u, ZQ_PLOT_OF_ZONE_RESULT, 0, "ILT", 0x300u, "ILT"},
    {5, 5, 0x06000001u, 1, 0x00000600u, ZQ_PLOT_OF_SPECTRA, kBlock, "Freq. Dom.", 0x3u, nullptr},
    {6, 7, 0x00000401u, 0, 0x12011210u, ZQ_PLOT_OF_DATA_SET, 0, "VF", 0x60000F0u, "VF Profiles"},
    {7, 8, 0x00000401u, 0, 0x12111200u, ZQ_PLOT_OF_DATA_SET_RESULT, 0, "VT", 0x90000F0u,
     "VT Profiles"},
    {16, 100, 0x00000001u, 1, 0, ZQ_PLOT_OF_BLOCKS, kBlock, nullptr, 0, nullptr},
    {32, 3, 0x00000042u, 0, 0, ZQ_PLOT_OF_BLOCKS, ZQ_PLOT_HIDES_AXES, nullptr, 0, nullptr},
    {64, 102, 0x20000001u, 0, 0, ZQ_PLOT_OF_QUANTITIES, 0, nullptr, 0, nullptr},
    {256, 2, 0x01000001u, 0, 0x02010200u, ZQ_PLOT_OF_DATA_SET, ZQ_PLOT_IN_PERCENT, nullptr, 0,
     nullptr},
};

const Expected* DescriptionOf(u32 kind) {
  for (const Expected& e : kDescribed)
    if (e.kind == kind) return &e;
  return nullptr;
}

void ExpectLabel(const char* label, const char* described) {
  if (described)
    EXPECT_STREQ(label, described);
  else
    EXPECT_EQ(label, nullptr);
}

TEST(PlotKinds, EveryRowHoldsTheDescribedWordsAndLabels) {
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    SCOPED_TRACE(row.kind);
    const Expected* e = DescriptionOf(row.kind);
    ASSERT_NE(e, nullptr) << "no description of this row's kind: add it to kDescribed";
    EXPECT_EQ(row.plotType, e->type);
    EXPECT_EQ(row.mode, e->mode);
    EXPECT_EQ(row.rangeOptions, e->range_options);
    EXPECT_EQ(row.axisFlags, e->axis_word);
    EXPECT_EQ(row.source, e->source);
    EXPECT_EQ(row.flags, e->flags);
    ExpectLabel(row.pageLabel, e->page_label);
    EXPECT_EQ(row.pageView, e->page_view);
    ExpectLabel(row.exportLabel, e->export_label);
  }
}

// One row per kind, found by its kind; other kinds, and a key wider than a kind, have none.
TEST(PlotKinds, EachKindHasOneRowThatItsLookUpFinds) {
  std::set<u32> kinds;
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    EXPECT_TRUE(kinds.insert(row.kind).second) << "two rows for kind " << row.kind;
    EXPECT_EQ(ZqPlotKindRowOf(row.kind), &row) << row.kind;
  }
  for (u64 kind : {0ull, 8ull, 9ull, 15ull, 17ull, 128ull, 0x100000001ull}) {
    if (kind <= 0xFFFFFFFFull && kinds.count(static_cast<u32>(kind))) continue;
    EXPECT_EQ(ZqPlotKindRowOf(kind), nullptr) << kind;
  }
}

}  // namespace graphics_plot_kinds_test
