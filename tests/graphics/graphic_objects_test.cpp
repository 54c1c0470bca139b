/*
 * Checks the graphic object tree, the curves and curve sets, and the plot built from them, mostly
 * by comparing recorded results with literal expectations. The tree tests hang logging objects
 * under a root, run cGrob::Draw or ForEach over them and compare the order of the calls. The curve
 * tests read back the fields derived at construction and trace who owns the value block. The last
 * test draws a whole plot into a recording canvas and checks opcodes and pixels. Logs are declared
 * before the trees that write to them, because the objects keep only a pointer.
 */
#include "graphics/graphic_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "quor/strings.h"
#include "support/recording_canvas.h"

namespace graphics_graphic_objects_test {

using quor::cAxes;
using quor::cGrob;
using quor::cGwArr;
using quor::cGwData;
using quor::cPlot;
using quor::cZqGw;
using quor::cZqListItem;
using quor_test::RecordedPrimitive;
using quor_test::RecordingCanvas;

// NaN compares unequal to everything, itself included, so a field expected to hold it has to be
// checked with std::isnan instead of EXPECT_EQ.
constexpr real kNan = std::numeric_limits<real>::quiet_NaN();

// A graphic object that logs its slots as "<name>+" (body) and "<name>-" (overlay).
class LoggingGrob : public cGrob {
 public:
  LoggingGrob(std::string name, std::vector<std::string>* log)
      : cGrob(0, 0), name_(std::move(name)), log_(log) {}
  void DrawBody(cZqGw*, u32) override { log_->push_back(name_ + "+"); }
  void DrawOverlay(cZqGw*, u32) override { log_->push_back(name_ + "-"); }

 private:
  std::string name_;
  // Not owned. The objects of a tree share one log, so its order is the order of calls across the
  // whole tree.
  std::vector<std::string>* log_;
};

// Root r holds a and b, and a holds a1 and a2. The AddChild order matters, since the expected logs
// are stated relative to it.
struct Tree {
  explicit Tree(std::vector<std::string>* log) : root(new LoggingGrob("r", log)) {
    a = new LoggingGrob("a", log);
    b = new LoggingGrob("b", log);
    a1 = new LoggingGrob("a1", log);
    a2 = new LoggingGrob("a2", log);
    root->AddChild(a);
    root->AddChild(b);
    a->AddChild(a1);
    a->AddChild(a2);
  }
  // Deletes the root alone, because a parent takes its children with it. A node that a test has
  // already deleted must therefore have left its parent's list by now, or it would be freed twice.
  ~Tree() { delete root; }
  LoggingGrob* root;
  LoggingGrob *a, *b, *a1, *a2;
};

using Log = std::vector<std::string>;

TEST(GraphicTree, WalkOrder) {
  RecordingCanvas canvas(200, 100);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  struct Case {
    u32 walk_flags;
    u32 root_list_flags;
    Log expected;
  };
  const Case cases[] = {
      // Last added first, at every level.
      {0, 0, {"r+", "b+", "b-", "a+", "a2+", "a2-", "a1+", "a1-", "a-", "r-"}},
      // Walk flag bit 0: insertion order everywhere.
      {1, 0, {"r+", "a+", "a1+", "a1-", "a2+", "a2-", "a-", "b+", "b-", "r-"}},
      // List flag bit 0 on the root's list only.
      {0, 1, {"r+", "a+", "a2+", "a2-", "a1+", "a1-", "a-", "b+", "b-", "r-"}},
  };
  for (const Case& c : cases) {
    Log log;
    Tree tree(&log);
    // Touches one list and is not inherited: in the third case a comes before b, yet a2 still
    // comes before a1 because a's own list keeps its default order. The tree is rebuilt for each
    // case so that the flag does not carry over.
    tree.root->children->flags = c.root_list_flags;
    cGrob::Draw(tree.root, &w, c.walk_flags);
    EXPECT_EQ(log, c.expected) << "walk flags " << c.walk_flags << " list " << c.root_list_flags;
  }
}

TEST(GraphicTree, HiddenObjectsAndLists) {
  RecordingCanvas canvas(200, 100);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  {
    Log log;
    Tree tree(&log);
    tree.root->Hide();
    EXPECT_TRUE(tree.root->IsHidden());
    cGrob::Draw(tree.root, &w, 0);
    EXPECT_TRUE(log.empty());
  }
  {
    Log log;
    Tree tree(&log);
    // Hiding the list differs from hiding its owner: the children vanish, but the root's own body
    // and overlay still run.
    tree.root->children->flags |= quor::kGrobHidden;
    EXPECT_TRUE(tree.root->children->IsHidden());
    cGrob::Draw(tree.root, &w, 0);
    EXPECT_EQ(log, (Log{"r+", "r-"}));
  }
  {
    Log log;
    Tree tree(&log);
    // Takes a1 and a2 out of the drawing as well, while the sibling b is unaffected.
    tree.a->Hide();
    cGrob::Draw(tree.root, &w, 0);
    EXPECT_EQ(log, (Log{"r+", "b+", "b-", "r-"}));
  }
}

TEST(GraphicTree, WindowChoice) {
  RecordingCanvas canvas(200, 100);
  cZqGw own(canvas.Handle(), RecordingCanvas::Draw);
  cZqGw blind(canvas.Handle(), nullptr);
  Log log;
  Tree tree(&log);
  cGrob::Draw(tree.b, nullptr, 0);  // no window at all
  cGrob::Draw(tree.b, &blind, 0);   // a window without a callback
  EXPECT_TRUE(log.empty());
  // An object's own window serves when the caller passes none, so the same call that drew nothing
  // above now fills the log.
  tree.b->window = &own;
  cGrob::Draw(tree.b, nullptr, 0);
  EXPECT_EQ(log, (Log{"b+", "b-"}));
}

// An object whose child list could not be made is drawn without children.
TEST(GraphicTree, ObjectWithoutChildListDrawsItsSlots) {
  RecordingCanvas canvas(200, 100);
  cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
  Log log;
  LoggingGrob lone("x", &log);
  delete lone.children;
  // Cleared after the delete so that nothing can reach the freed list through this pointer.
  lone.children = nullptr;
  LoggingGrob never("never", &log);
  lone.AddChild(&never);  // ignored without a list
  cGrob::Draw(&lone, &w, 0);
  EXPECT_EQ(log, (Log{"x+", "x-"}));
}

TEST(GraphicTree, ForEachStopsAtTheFirstNonZeroAnswer) {
  Log log;
  Tree tree(&log);
  // Travels through the void pointer of ForEach, as the visitor captures nothing.
  struct Seen {
    std::vector<cZqListItem*> items;
    cZqListItem* stop;
  } seen{{}, tree.b};
  auto visit = [](cZqListItem* item, void* context, u32) -> i32 {
    auto* s = static_cast<Seen*>(context);
    s->items.push_back(item);
    // 7 is an arbitrary non-zero value; ForEach has to hand back this very number, not just some
    // sign that it stopped.
    return item == s->stop ? 7 : 0;
  };
  // With 1 the walk follows insertion order: a answers 0, so it goes on to b, which answers 7 and
  // ends it.
  EXPECT_EQ(tree.root->children->ForEach(visit, &seen, 1), 7);
  EXPECT_EQ(seen.items, (std::vector<cZqListItem*>{tree.a, tree.b}));
  seen.items.clear();
  EXPECT_EQ(tree.root->children->ForEach(visit, &seen, 0), 7);  // b comes first backwards
  EXPECT_EQ(seen.items.size(), 1u);
  cGrob empty(0, 0);
  EXPECT_EQ(empty.children->ForEach(visit, &seen, 0), 0);
}

TEST(GraphicTree, DeletingAChildUnlinksIt) {
  Log log;
  Tree tree(&log);
  delete tree.a;  // takes a1 and a2 with it
  EXPECT_EQ(tree.root->children->Count(), 1u);
  EXPECT_EQ(tree.root->children->First(), tree.b);
}

struct CurveCase {
  std::vector<real> values;
  // Only finite values count: {-1, infinity, 3} gives -1 to 3. With no finite value at all the
  // range falls back to 0 to 1.
  real minimum, maximum;
  // 1 for values that never fall, -1 for falling ones, 0 for neither. Equal values and a single
  // point count as 1. A NaN is not treated alike both ways: {3, NaN, 1} still gives -1, but {1,
  // NaN, 2} gives 0.
  i64 direction;
};

TEST(Curves, ExtremesAndDirection) {
  const CurveCase cases[] = {
      {{3, kNan, 1}, 1, 3, -1}, {{1, 1, 2}, 1, 2, 1},
      {{1, 2, 1}, 1, 2, 0},     {{1, kNan, 2}, 1, 2, 0},
      {{5, 4, 3, 2}, 2, 5, -1}, {{2, 2, 2}, 2, 2, 1},
      {{kNan, 4, 7}, 4, 7, 0},  {{-1, std::numeric_limits<real>::infinity(), 3}, -1, 3, 0},
      {{kNan, kNan}, 0, 1, 0},  {{4}, 4, 4, 1},
  };
  for (const CurveCase& c : cases) {
    cGwArr curve(c.values.data(), c.values.size(), 0, 0, "c", 0, 1, true);
    EXPECT_EQ(curve.count, c.values.size());
    EXPECT_EQ(curve.minimum, c.minimum) << "case starting " << c.values[0];
    EXPECT_EQ(curve.maximum, c.maximum) << "case starting " << c.values[0];
    EXPECT_EQ(curve.direction, c.direction) << "case starting " << c.values[0];
  }
  // A null block is accepted with count 0. The direction is then 0, unlike the 1 of a single
  // point.
  cGwArr empty(nullptr, 0, 0, 0, "e", 0, 1, true);
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(empty.minimum, 0.0);
  EXPECT_EQ(empty.maximum, 1.0);
  EXPECT_EQ(empty.direction, 0);
  EXPECT_EQ(empty.symbol_kind, 1u);
  EXPECT_EQ(empty.symbol_size, 2u);
}

TEST(Curves, CopyAndOwnership) {
  std::vector<real> source{1, 2, 3};
  cGwArr copied(source.data(), 3, 4, 0x80000000u, "real", 0xFF000000u, 2, true);
  EXPECT_NE(copied.values, source.data());
  // Changing the source after construction shows that the curve reads its own copy.
  source[0] = 99;
  EXPECT_EQ(copied.values[0], 1.0);
  EXPECT_EQ(copied.source_row, 4u);
  EXPECT_STREQ(copied.name, "real");
  EXPECT_EQ(copied.colour, 0xFF000000u);
  EXPECT_EQ(copied.line_width, 2u);

  // Bits 31 and 30 both set: the block is only forgotten (it stays valid for its owner).
  auto* block = static_cast<real*>(std::malloc(3 * sizeof(real)));
  block[0] = 1, block[1] = 2, block[2] = 3;
  {
    // The final false means no copy, so values is the caller's pointer itself.
    cGwArr borrowed(block, 3, 0, 0xC0000000u, "b", 0, 1, false);
    EXPECT_EQ(borrowed.values, block);
    borrowed.Clear();
    EXPECT_EQ(borrowed.values, nullptr);
    EXPECT_EQ(borrowed.count, 0u);
    EXPECT_EQ(borrowed.maximum, 1.0);
  }
  EXPECT_EQ(block[2], 3.0);  // still ours: a freed block would be reported by the sanitizer
  // A copy the curve made is its own, whatever the flags say: freed with the curve (the leak
  // checker of the sanitizer build reports it otherwise), and also when bit 30 is set.
  { cGwArr own_copy(source.data(), 3, 0, 0, "c", 0, 1, true); }
  { cGwArr own_copy(source.data(), 3, 0, 0xC0000000u, "c", 0, 1, true); }
  // Bit 31 alone: the curve frees the caller's block (a leak would be reported otherwise).
  { cGwArr owner(block, 3, 0, 0x80000000u, "o", 0, 1, false); }
}

TEST(CurveSet, ChainFindAndCaption) {
  const real v[] = {1, 2, 3};
  cGwData set;
  EXPECT_EQ(set.FirstCurve(), nullptr);
  EXPECT_EQ(set.LastCurve(), nullptr);
  // Null values add no curve: the count further down is 4, not 5.
  EXPECT_EQ(set.AddCurve(nullptr, 3, 0, "x", 0, 0, true), nullptr);
  cGwArr* x = set.AddCurve(v, 3, 0, "x", 0, 0, true);
  cGwArr* fit1 = set.AddCurve(v, 3, 1, "fit", 0, 0, true);
  cGwArr* real1 = set.AddCurve(v, 3, 1, "real", 0, 0, true);
  cGwArr* fit2 = set.AddCurve(v, 3, 2, "fit", 0, 0, false);
  EXPECT_EQ(set.CurveCount(), 4u);
  EXPECT_EQ(set.FirstCurve(), x);
  EXPECT_EQ(set.LastCurve(), fit2);
  EXPECT_EQ(fit1->previous, x);
  EXPECT_EQ(fit1->next, real1);
  EXPECT_EQ(fit2->owner, &set);
  EXPECT_EQ(set.FindCurve("fit", nullptr), fit1);
  // Starting from real1 leaves fit1 behind, so the second curve of that name is found. Passing
  // null starts at the head of the chain.
  EXPECT_EQ(set.FindCurve("fit", real1), fit2);
  // The whole name has to match, including its case.
  EXPECT_EQ(set.FindCurve("fi", nullptr), nullptr);
  EXPECT_EQ(set.FindCurve("FIT", nullptr), nullptr);
  EXPECT_EQ(set.FindCurve("magn", nullptr), nullptr);
  set.SetCaption("rows");
  EXPECT_STREQ(set.caption, "rows");
  set.SetCaption(nullptr);
  EXPECT_EQ(set.caption, nullptr);
  set.Clear();
  EXPECT_EQ(set.CurveCount(), 0u);
  EXPECT_EQ(set.FirstCurve(), nullptr);
}

TEST(CurveSet, ApplyContentShowsAndHidesByName) {
  const real v[] = {1, 2};
  cGwData set;
  const char* names[] = {"x",     "real", "imag", "magn", "powr", "data", "fit",
                         "delta", "comp", "apod", "dilt", "cilt", "other"};
  for (const char* name : names) set.AddCurve(v, 2, 0, name, 0, 0, true);
  set.FindCurve("data", nullptr)->flags |= 3;   // hidden before, shown after
  set.FindCurve("other", nullptr)->flags |= 1;  // keeps its state
  set.ApplyContent(16 | 32);
  for (cGwArr* c = set.FirstCurve(); c; c = c->next) {
    const std::string name = c->name;
    // Content 16 | 32 selects data and fit; the other curves that have a content bit get both low
    // flag bits set.
    u32 expected = 3;
    if (name == "data" || name == "fit" || name == "x") expected = 0;
    if (name == "other") expected = 1;
    EXPECT_EQ(c->flags & 3, expected) << name;
  }
  // Each bit names its curve.
  struct Bit {
    u32 mask;
    const char* name;
  };
  // The masks double along the list except for the last: apod is 4096, not 1024.
  const Bit bits[] = {{1, "real"},   {2, "imag"},   {4, "magn"},   {8, "powr"},
                      {16, "data"},  {32, "fit"},   {64, "delta"}, {128, "comp"},
                      {256, "dilt"}, {512, "cilt"}, {4096, "apod"}};
  for (const Bit& bit : bits) {
    // The set is reused, so each call must also hide what the previous one showed: mask 2 shows
    // imag and has to hide real again.
    set.ApplyContent(bit.mask);
    for (cGwArr* c = set.FirstCurve(); c; c = c->next) {
      const std::string name = c->name;
      if (name == "x" || name == "other") continue;
      EXPECT_EQ(c->flags & 3, name == bit.name ? 0u : 3u) << bit.mask << " " << name;
    }
  }
}

TEST(Plot, ResetDefaultsAndChildren) {
  cPlot plot(3, 0x10000001u, 5, 6);
  EXPECT_EQ(plot.plot_type, 3u);
  EXPECT_EQ(plot.mode, 0x10000001u);
  EXPECT_EQ(plot.range_options, 5u);
  EXPECT_EQ(plot.fourth, 6u);
  ASSERT_NE(plot.curves, nullptr);
  ASSERT_NE(plot.axes, nullptr);
  // Curves then axes in the child list.
  EXPECT_EQ(plot.children->Count(), 2u);
  EXPECT_EQ(plot.children->First(), plot.curves);
  EXPECT_EQ(plot.children->Last(), plot.axes);
  EXPECT_EQ(plot.axes->children->First(), plot.axes->x_axis);
  EXPECT_EQ(plot.axes->children->Last(), plot.axes->y_axis);
  const real v[] = {1, 2};
  plot.curves->AddCurve(v, 2, 0, "x", 0, 0, true);
  // The test keeps no pointer of its own, so the object is left to the plot once Reset has nulled
  // this member.
  plot.second_curves = new cGwData();
  // These fields are moved off their defaults so that the checks after Reset cannot pass merely
  // because nothing changed.
  plot.x_min = 5;
  plot.y_max = 9;
  plot.x_margin = 0.3;
  plot.x_includes_zero = 0;
  plot.background = 0x12345600u;
  plot.tilt = 30;
  plot.Reset();
  EXPECT_EQ(plot.mode, 0u);
  EXPECT_EQ(plot.x_min, -0.1);
  EXPECT_EQ(plot.x_max, 1.0);
  EXPECT_EQ(plot.y_min, -0.1);
  EXPECT_EQ(plot.y_max, 1.0);
  EXPECT_EQ(plot.x_margin, 0.0);
  EXPECT_EQ(plot.y_margin, 0.0);
  EXPECT_EQ(plot.x_includes_zero, 1);
  EXPECT_EQ(plot.y_includes_zero, 1);
  EXPECT_EQ(plot.background, 0xFFFFFF00u);
  EXPECT_EQ(plot.tilt, 0.0);
  EXPECT_TRUE(std::isnan(plot.frequency));
  EXPECT_EQ(plot.second_curves, nullptr);
  EXPECT_EQ(plot.curves->CurveCount(), 0u);
  EXPECT_EQ(plot.children->Count(), 2u);
  EXPECT_EQ(plot.children->First(), plot.curves);
}

TEST(Plot, AxisFlagsWord) {
  // One word carries both axes: the low 16 bits go to x and the high 16 bits to y, so 0x00010200
  // splits into 0x200 and 0x1.
  cAxes axes(0x00010200u, nullptr);
  EXPECT_EQ(axes.x_axis->flags, 0x200u);
  EXPECT_EQ(axes.y_axis->flags, 0x1u);
  EXPECT_EQ(axes.x_axis->label_scale, 1.0);
  EXPECT_EQ(axes.x_axis->line_width, 1u);
}

// A plot clears to its background, draws its axes (y before x), then its curves, then the title.
TEST(Plot, DrawsBackgroundAxesAndTitle) {
  struct Case {
    u32 mode;
    const char* title;
    bool title_drawn;
  };
  // The title needs non-empty text and mode bit 28 clear; an empty and a null title are both left
  // out.
  const Case cases[] = {
      {0, "T1 decay", true}, {0, "", false}, {0, nullptr, false}, {0x10000000u, "T1 decay", false}};
  for (const Case& c : cases) {
    RecordingCanvas canvas(640, 480);
    cZqGw w(canvas.Handle(), RecordingCanvas::Draw);
    cPlot plot(1, c.mode, 0, 0);
    if (c.title) plot.title = NewCopyStringA(c.title, 0, ~u64{0});
    plot.background = 0xEEEEEE00u;
    plot.axes->SetAxisFlags(0x00010000u);  // bare lines
    // Colours one axis only, so that the pen colour checked below tells which axis was drawn
    // first.
    plot.axes->y_axis->colour = 0x0000FF00u;
    canvas.Clear();
    cGrob::Draw(&plot, &w, 0);
    // 12 and 22 lay down the background, then each axis gives a pen (13) and a line (21), and 31
    // is the title text. The plot has no curves, so nothing comes between the axes and the title.
    std::vector<u32> expected{12, 22, 13, 21, 13, 21};
    if (c.title_drawn) expected.push_back(31);
    ASSERT_EQ(canvas.Opcodes(), expected) << (c.title ? c.title : "null");
    // The colour is recorded through a signed 32-bit value, so 0xEEEEEE00 comes back as
    // -286331392. The y axis colour has its top bit clear and needs no such cast.
    EXPECT_EQ(canvas.primitives[0].x1, static_cast<i64>(static_cast<i32>(0xEEEEEE00u)));
    EXPECT_EQ(canvas.primitives[2].x1, 0x0000FF00);  // the y axis first
    // The y axis stands at x 0, the x axis at y 0 (default origins 0, ranges 1).
    EXPECT_EQ(canvas.primitives[3].x1, 0);
    EXPECT_EQ(canvas.primitives[3].y2, 0);
    // Pixel rows count downward, so y 0 in plot units is row 480, the bottom edge.
    EXPECT_EQ(canvas.primitives[5].y1, 480);
    EXPECT_EQ(canvas.primitives[5].x2, 640);
    if (c.title_drawn) {
      const RecordedPrimitive& t = canvas.primitives.back();
      EXPECT_EQ(t.text, c.title);
      // Plot units run to 32768 across the window. x is rounded to nearest: 500 units are 9.77
      // pixels and give 10, where truncation would give 9.
      EXPECT_EQ(t.x1, (500 * 640 + 16384) / 32768);
      // y is flipped first and then truncated: 22778 * 480 / 32768 is 333.66 and gives 333.
      EXPECT_EQ(t.y1, (32768 - 9990) * 480 / 32768);
    }
  }
}

}  // namespace graphics_graphic_objects_test
