// The table of plot kinds that the data plot and the desktop program's plot pages read, against
// the words of the data plot's description (plot type, mode word, range options and axis word
// written as numbers there) and the labels of the program's plot pages.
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
  const char* page_label;  // null: no plot page
};

// Written out by hand, not taken from the table: the words as hexadecimal numbers, the page
// labels as the program shows them. The block-quantities kind picks 0x02010210 over a
// logarithmic grid at run time; its row holds the plain axes.
constexpr Expected kDescribed[] = {
    {1, 4, 0x06000001u, 3, 0x00010200u, "Blocks"},
    {2, 3, 0x06800022u, 0, 0, "Multiblock"},
    {3, 2, 0x09000001u, 0, 0x02010200u, "Relax"},
    {4, 6, 0x00000001u, 0, 0x02011210u, "ILT"},
    {5, 5, 0x06000001u, 1, 0x00000600u, "Freq. Dom."},
    {6, 7, 0x00000401u, 0, 0x12011210u, "VF"},
    {7, 8, 0x00000401u, 0, 0x12111200u, "VT"},
    {16, 100, 0x00000001u, 1, 0, nullptr},
    {32, 3, 0x00000042u, 0, 0, nullptr},
    {64, 102, 0x20000001u, 0, 0, nullptr},
    {256, 2, 0x01000001u, 0, 0x02010200u, nullptr},
};

TEST(PlotKinds, EveryRowHoldsTheDescribedWordsAndPageLabel) {
  for (const Expected& e : kDescribed) {
    SCOPED_TRACE(e.kind);
    const ZqPlotKindRow* row = ZqPlotKindRowOf(e.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, e.kind);
    EXPECT_EQ(row->plotType, e.type);
    EXPECT_EQ(row->mode, e.mode);
    EXPECT_EQ(row->rangeOptions, e.range_options);
    EXPECT_EQ(row->axisFlags, e.axis_word);
    if (e.page_label)
      EXPECT_STREQ(row->pageLabel, e.page_label);
    else
      EXPECT_EQ(row->pageLabel, nullptr);
  }
}

TEST(PlotKinds, OnlyTheDescribedKindsHaveARow) {
  std::set<u32> described;
  for (const Expected& e : kDescribed) described.insert(e.kind);
  std::set<u32> rows;
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    EXPECT_TRUE(described.count(row.kind)) << "a row for kind " << row.kind;
    EXPECT_TRUE(rows.insert(row.kind).second) << "two rows for kind " << row.kind;
  }
  for (u64 kind : {0ull, 8ull, 9ull, 15ull, 17ull, 128ull, 0x100000001ull})
    EXPECT_EQ(ZqPlotKindRowOf(kind), nullptr) << kind;
}

}  // namespace graphics_plot_kinds_test
