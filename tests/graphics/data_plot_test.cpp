/*
 * Checks the plot built for a canvas id: which curves it holds and in what order, their values,
 * colours and flags, and the range its window starts with. Each test builds a tree with the data
 * set at the root, zones below it, blocks below the zones and results on linked nodes, then opens
 * a plot on it through PlotOf. CurvesOf turns the plot's linked list into a comparable vector, and
 * ExpectX and ExpectY hold the window against AutoSpan. A plot may borrow rows and texts from the
 * tree, so the tree is declared first and outlives it.
 */
#include "graphics/data_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quor/plot_kinds.h"
#include "quor/reals.h"
#include "quor/result_slots.h"
#include "support/codes_without_rows.h"
#include "support/plot_nodes.h"

namespace graphics_data_plot_test {

using quor::cGwArr;
using quor::cGwData;
using quor::cZqData;
using quor::cZqDataPlot;
using quor_test::Adopt;
using quor_test::AutoSpan;
using quor_test::CanvasId;
using quor_test::Linear;
using quor_test::Map;
using quor_test::NewNode;
using quor_test::NewSignalBlock;
using quor_test::PlotOf;
using quor_test::Rows;
using quor_test::Span;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
constexpr u32 kBlack = 0x00000000u, kRed = 0xC0000000u, kGreen = 0x00800000u, kBlue = 0x0000F000u,
              kMagenta = 0xFF00FF00u, kLightGreen = 0x80FF8000u, kGrey = 0x80808000u;

// A copy of the curve fields the tests compare. With operator== a whole expected list can be
// checked at once, so a missing, extra or reordered curve fails as well as a wrong colour.
struct Curve {
  std::string name;
  u32 colour;
  u32 flags;
  u64 row;
  bool operator==(const Curve& o) const {
    return name == o.name && colour == o.colour && flags == o.flags && row == o.row;
  }
};
std::ostream& operator<<(std::ostream& os, const Curve& c) {
  // The stream is set back to decimal before the row, otherwise the row and whatever the caller
  // prints next would appear in hexadecimal.
  return os << "{" << c.name << ", " << std::hex << c.colour << ", " << c.flags << std::dec << ", "
            << c.row << "}";
}

// Lists the curves in link order. A null set gives an empty list and a curve without a name gets
// an empty one, so neither case stops a test with a crash.
std::vector<Curve> CurvesOf(const cGwData* set) {
  std::vector<Curve> out;
  for (const cGwArr* c = set ? set->first : nullptr; c; c = c->next)
    out.push_back({c->name ? c->name : "", c->colour, c->flags, c->source_row});
  return out;
}

// Copies the values out of the curve. A null curve gives an empty vector, so a curve that was not
// found shows up in ExpectNear as a wrong size.
std::vector<real> ValuesOf(const cGwArr* c) {
  return c ? std::vector<real>(c->values, c->values + c->count) : std::vector<real>();
}

// Counts from 0 and returns null past the end. The set itself must not be null, and callers that
// read a field of the result must know that the curve exists.
const cGwArr* Nth(const cGwData* set, u64 index) {
  const cGwArr* c = set->first;
  for (u64 i = 0; c && i < index; ++i) c = c->next;
  return c;
}

void ExpectNear(const std::vector<real>& got, const std::vector<real>& want, real tol) {
  // A failed ASSERT leaves only this helper, so the calling test goes on. The check must come
  // first, because the loop indexes both vectors by the size of one.
  ASSERT_EQ(got.size(), want.size());
  for (u64 i = 0; i < got.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << i;
    } else {
      // The tolerance is nearly absolute around zero and relative for large values: a tol of 1e-13
      // allows about 7.6e-12 at 75. A tol of 0 demands equality. A NaN is matched only by a NaN,
      // since no distance to it can be measured.
      EXPECT_NEAR(got[i], want[i], tol * (1.0 + std::fabs(want[i]))) << i;
    }
  }
}

// Compares the window with the span a test derives through AutoSpan from the lowest and highest
// value, the margin as a fraction, and whether zero must be included.
void ExpectX(const cZqDataPlot& p, Span s) {
  EXPECT_NEAR(p.window->x_origin, s.origin, 1e-12 * (1 + std::fabs(s.origin)));
  EXPECT_NEAR(p.window->x_range, s.range, 1e-12 * (1 + std::fabs(s.range)));
}
void ExpectY(const cZqDataPlot& p, Span s) {
  EXPECT_NEAR(p.window->y_origin, s.origin, 1e-12 * (1 + std::fabs(s.origin)));
  EXPECT_NEAR(p.window->y_range, s.range, 1e-12 * (1 + std::fabs(s.range)));
}

// Min and Max need at least one element, because they dereference the iterator found.
real Min(const std::vector<real>& v) { return *std::min_element(v.begin(), v.end()); }
real Max(const std::vector<real>& v) { return *std::max_element(v.begin(), v.end()); }

// ---- Relaxation curves (ZQ_PLOT_RELAXATION and ZQ_PLOT_DATA_SET_RELAXATION) ----

// A zone laid out as a relaxation-curve fit leaves it: the decay 2 e^{-5t} + e^{-50t} + 0.1
// in row 1, a fit row, and two components (rates 5 and 50) ahead of one distribution point in
// the linked result node.
struct RelaxationSet {
  RelaxationSet() {
    root = std::make_unique<cZqData>(0);
    // Six zones are made so that the one under test has index 5. The others hold different values,
    // so a plot of the wrong zone would be noticed.
    for (u64 z = 0; z < 6; ++z) Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
    zone = root->GetChild(5);
    // The source of the assignment stays alive in kept as long as the set does, so the rows shared
    // with it still have a second holder when the plot reads them.
    zone->Assign(*NewNodeKept());
  }
  cZqData* NewNodeKept() {
    kept.reset(NewNode({tau, data, fit}, {0, 0, 2}));
    // Result 0 is the number of components and result 1 the offset added to each of them.
    kept->WritableResults()[0] = 2;
    kept->WritableResults()[1] = 0.1;
    // Row 0 holds rates and row 1 amplitudes. The third point lies beyond the count of 2, so
    // drawing it as a component would be an error.
    kept->SetLinkedResult(NewNode({{5, 50, 999}, {2, 1, 7}}));
    return kept.get();
  }
  // tau must be declared before data and fit, because members are initialised in the order of
  // declaration and both are computed from it.
  std::vector<real> tau = {0.001, 0.01, 0.03, 0.1, 0.3, 1.0};
  std::vector<real> data =
      Map(tau, [](real t) { return 2 * std::exp(-5 * t) + std::exp(-50 * t) + 0.1; });
  std::vector<real> fit =
      Map(tau, [](real t) { return 2.01 * std::exp(-5 * t) + 0.99 * std::exp(-50 * t) + 0.1; });
  std::unique_ptr<cZqData> root;
  std::unique_ptr<cZqData> kept;
  // Not owned here: the zone belongs to root.
  cZqData* zone = nullptr;
};

TEST(DataPlotRelaxation, CanvasOfZoneFiveWithFitAndComponents) {
  RelaxationSet s;
  // The hexadecimal digits spell kind 3, block 2 and zone 5. The id is written out rather than
  // made by CanvasId, so the layout of the bits is tested too.
  PlotOf p(s.root.get(), 0x0000000300002005ull);
  ASSERT_NE(p.plot, nullptr);
  EXPECT_EQ(p.plot->data_node, s.root.get());
  EXPECT_EQ(p.plot->block_number, ~0ull);  // the id's block 2 is not used
  EXPECT_EQ(p.plot->plot_type, 2u);
  EXPECT_EQ(p.plot->mode, 0x09000001u | 0x300000u);
  EXPECT_EQ(p.plot->axes->x_axis->flags, 0x0200u);
  EXPECT_EQ(p.plot->axes->y_axis->flags, 0x0201u);
  // Two components give three "comp" curves, because the last one is the offset alone.
  const std::vector<Curve> want = {
      {"tau", kBlack, 0x80000001u, 1},    {"data", kRed, 0xC0005000u, 1},
      {"comp", kGrey, 0x80002000u, 1},    {"comp", kGrey, 0x80002000u, 1},
      {"comp", kGrey, 0x80002000u, 1},    {"fit", kBlue, 0xC0002000u, 1},
      {"delta", kMagenta, 0x80002000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  const cGwData* set = p.plot->curves;
  // borrowed: the plot reads the zone's row in place, still shared with the kept node
  EXPECT_EQ(Nth(set, 1)->values, static_cast<const cZqData*>(s.zone)->GetRow(1));
  EXPECT_EQ(Nth(set, 1)->symbol_size, 3u);
  // Each component is its amplitude times the decay, raised by the offset 0.1. At t = 0.1 the
  // first one is 2 * e^-0.5 + 0.1, about 1.313.
  ExpectNear(ValuesOf(Nth(set, 2)), Map(s.tau, [](real t) { return 2 * std::exp(-5 * t) + 0.1; }),
             1e-14);
  ExpectNear(ValuesOf(Nth(set, 3)), Map(s.tau, [](real t) { return std::exp(-50 * t) + 0.1; }),
             1e-14);
  ExpectNear(ValuesOf(Nth(set, 4)), std::vector<real>(6, 0.1), 0);
  std::vector<real> delta(6);
  // The difference is data minus fit, and the sign matters for the range below: it is negative
  // here, about -0.006 at t = 0.1, so it sets the lower end of y.
  for (int i = 0; i < 6; ++i) delta[i] = s.data[i] - s.fit[i];
  ExpectNear(ValuesOf(Nth(set, 6)), delta, 1e-15);
  // x: the abscissa with zero and 5 % margins; y: every shown curve.
  ExpectX(*p.plot, AutoSpan(0.001, 1.0, 0.05, true));
  real lo = Min(delta), hi = std::max(Max(s.data), Max(s.fit));
  ExpectY(*p.plot, AutoSpan(lo, hi, 0.05, true));
}

TEST(DataPlotRelaxation, ComponentCountsThatCannotBeUsed) {
  struct Case {
    const char* what;
    real r0;
    bool linked;
    u64 comps;  // "comp" curves expected
  };
  // The expected counts include the curve of the offset alone. A count of 5 is cut to the 3 points
  // of the result node, giving 3 + 1, and -1 leaves just the offset. A count that is not a number,
  // or a missing result node, drops the offset curve as well.
  const Case cases[] = {
      {"count above the result node's points is clamped", 5, true, 3 + 1},
      {"count not a number", kNan, true, 0},
      {"no linked result node", 2, false, 0},
      {"negative count", -1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RelaxationSet s;
    s.zone->WritableResults()[0] = c.r0;
    if (!c.linked) s.zone->SetLinkedResult(nullptr);
    PlotOf p(s.root.get(), CanvasId(ZQ_PLOT_RELAXATION, 5, 0));
    ASSERT_NE(p.plot, nullptr);
    u64 comps = 0;
    for (const Curve& curve : CurvesOf(p.plot->curves)) comps += curve.name == "comp";
    EXPECT_EQ(comps, c.comps);
    // The difference depends on the fit row only, so it must be there however many components
    // could be drawn.
    EXPECT_NE(p.plot->curves->FindCurve("delta", nullptr), nullptr);
  }
}

// The values stored by each fit's layout (quor/result_slots.h), all 20 written: r0 = 2.23, r1 =
// 0.1, the others 7. The zone's result node holds two components (rates 5 and 50) ahead of a
// distribution point. Only a layout that keeps its components draws them, r0 of them raised by
// its offset; every other draws none, whatever its first two values are.
TEST(DataPlotRelaxation, OnlyALayoutThatKeepsComponentsDrawsThem) {
  real values[quor::kResultCount];
  for (real& v : values) v = 7;
  // The fraction is dropped, so 2.23 means two components. Together with the offset this makes the
  // three "comp" curves expected below.
  values[0] = 2.23;
  values[1] = 0.1;
  for (const ZqResultSlots& slots : kZqResultSlots) {
    SCOPED_TRACE(slots.layout);
    RelaxationSet s;
    // The mask has the lowest kResultCount bits set, one for each value, so all 20 values are
    // stored. The shift needs kResultCount to be below the width of an unsigned int.
    s.zone->StoreResults(slots.layout, values, (1u << quor::kResultCount) - 1);
    PlotOf p(s.root.get(), CanvasId(ZQ_PLOT_RELAXATION, 5, 0));
    ASSERT_NE(p.plot, nullptr);
    const bool keeps = slots.layout == ZQ_RESULTS_UNRECORDED ||
                       slots.layout == ZQ_RESULTS_EXPONENTIALS ||
                       slots.layout == ZQ_RESULTS_DISCRETE_COMPONENTS;
    std::vector<std::string> names;
    for (const Curve& c : CurvesOf(p.plot->curves)) names.push_back(c.name);
    std::vector<std::string> want = {"tau", "data"};
    if (keeps) want.insert(want.end(), 3, "comp");
    want.insert(want.end(), {"fit", "delta"});
    EXPECT_EQ(names, want);
    // Without components the curve at index 2 is already the fit, so the value checks below would
    // read the wrong curves.
    if (!keeps) continue;
    const cGwData* set = p.plot->curves;
    ExpectNear(ValuesOf(Nth(set, 2)), Map(s.tau, [](real t) { return 2 * std::exp(-5 * t) + 0.1; }),
               1e-14);
    ExpectNear(ValuesOf(Nth(set, 3)), Map(s.tau, [](real t) { return std::exp(-50 * t) + 0.1; }),
               1e-14);
    ExpectNear(ValuesOf(Nth(set, 4)), std::vector<real>(6, 0.1), 0);
  }
}

TEST(DataPlotRelaxation, WithoutFitRowAnImaginaryRowIsShown) {
  auto root = std::make_unique<cZqData>(0);
  const std::vector<real> t = {1, 2, 4};
  // No row kinds are given, so the third row is not taken for a fit. It appears as "imag", and
  // there is no "delta" either.
  Adopt(root.get(), NewNode({t, {5, 3, 1}, {-1, -2, -3}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_RELAXATION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  const std::vector<Curve> want = {{"tau", kBlack, 0x80000001u, 1},
                                   {"data", kRed, 0xC0005000u, 1},
                                   {"imag", kGreen, 0xC0005000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  EXPECT_EQ(Nth(p.plot->curves, 2)->symbol_kind, 3u);
  EXPECT_EQ(Nth(p.plot->curves, 2)->symbol_size, 6u);
  // Both rows count for the range: -3 comes from the imaginary row and 5 from the data row.
  ExpectY(*p.plot, AutoSpan(-3, 5, 0.05, true));
}

TEST(DataPlotRelaxation, DataSetCurveHasThePercentUnit) {
  auto root = std::unique_ptr<cZqData>(NewNode({{1, 2, 3}, {10, 20, 30}}));
  Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_DATA_SET_RELAXATION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_STREQ(p.plot->unit_text, "%");
  EXPECT_EQ(p.plot->mode, 0x01000001u | 0x300000u);
  // These are the rows of the data set itself. Zone 0 holds 3 and 4, which would appear here if
  // the plot looked into the zone.
  EXPECT_EQ(ValuesOf(Nth(p.plot->curves, 1)), (std::vector<real>{10, 20, 30}));
}

// ---- Signals of one block (ZQ_PLOT_SIGNAL) ----

TEST(DataPlotSignal, BlockThreeOfZoneOneWithTwoFitRows) {
  auto root = std::make_unique<cZqData>(0);
  // A zone without blocks in front, so that the zone number 1 in the id has to be honoured.
  Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  zone->x_unit.Set("s");
  zone->x_display_factor = 1.0;
  for (u64 b = 0; b < 3; ++b) Adopt(zone, NewSignalBlock(8, 0.7, 1.0 + static_cast<real>(b)));
  const std::vector<real> t = Linear(8, 0.0, 0.7);
  const std::vector<real> re = Map(t, [](real x) { return 3 * std::cos(x); });
  // The shift by -4 gives the imaginary row a minimum below that of the real row, so the y range
  // checked below depends on both rows being read.
  const std::vector<real> im = Map(t, [](real x) { return 3 * std::sin(x) - 4; });
  const std::vector<real> fit_re = Map(re, [](real v) { return 0.9 * v; });
  const std::vector<real> fit_im = Map(im, [](real v) { return 0.8 * v; });
  Adopt(zone, NewNode({t, re, im, fit_re, fit_im}, {0, 0, 0, 2, 2}));
  // The first block gets a unit and a factor other than the zone's, so the test can tell which of
  // the two the plot reads.
  zone->FirstChild()->x_unit.Set("ms");
  zone->FirstChild()->x_display_factor = 1000.0;

  PlotOf p(root.get(), 0x0000000100003001ull);
  ASSERT_NE(p.plot, nullptr);
  EXPECT_EQ(p.plot->block_number, 3u);
  EXPECT_EQ(p.plot->plot_type, 4u);
  EXPECT_STREQ(p.plot->unit_text, "ms");  // the zone's first block
  EXPECT_EQ(p.plot->unit_scale, 1000.0);
  EXPECT_EQ(p.plot->axes->x_axis->flags, 0x0200u);
  EXPECT_EQ(p.plot->axes->y_axis->flags, 0x0001u);
  // Each fit is followed by its own difference: the first pair belongs to the real row, the second
  // to the imaginary one. The last field is the block number 3.
  const std::vector<Curve> want = {
      {"time", kBlack, 0xC0000001u, 3},      {"real", kRed, 0xC0000000u, 3},
      {"imag", kGreen, 0xC0000000u, 3},      {"magn", kBlack, 0x80000000u, 3},
      {"powr", kGrey, 0x80000000u, 3},       {"fit", kBlue, 0xC0002000u, 3},
      {"delta", kMagenta, 0x80002000u, 3},   {"fit", kBlue, 0xC0002000u, 3},
      {"delta", kLightGreen, 0x80002000u, 3}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  const cGwData* set = p.plot->curves;
  std::vector<real> magn(8), powr(8), d1(8), d2(8);
  for (int i = 0; i < 8; ++i) magn[i] = std::hypot(re[i], im[i]);
  // The power is divided by the largest magnitude, so both curves have the same peak. At t = 0 the
  // values 3 and -4 give magnitude 5 and power 25 / 5 = 5; at t = 0.7 they are about 3.09 and
  // 1.91.
  for (int i = 0; i < 8; ++i) powr[i] = (re[i] * re[i] + im[i] * im[i]) / Max(magn);
  for (int i = 0; i < 8; ++i) d1[i] = re[i] - fit_re[i];
  for (int i = 0; i < 8; ++i) d2[i] = im[i] - fit_im[i];
  ExpectNear(ValuesOf(Nth(set, 3)), magn, 1e-15);
  ExpectNear(ValuesOf(Nth(set, 4)), powr, 1e-14);
  ExpectNear(ValuesOf(Nth(set, 6)), d1, 1e-15);
  ExpectNear(ValuesOf(Nth(set, 8)), d2, 1e-15);
  // x with a margin of 0.5 %; y over rows 1 and 2 of every block of the zone (options 3).
  ExpectX(*p.plot, AutoSpan(0.0, 0.7, 0.005, true));
  real lo = 0, hi = 0;
  // The first value starts both limits. Starting them from 0 would hide a range that does not
  // reach zero.
  bool first = true;
  // All four blocks are searched although one is drawn, so the y range does not depend on which
  // block is shown.
  for (cZqData* b = zone->FirstChild(); b; b = b->NextSibling()) {
    for (u64 r = 1; r <= 2; ++r) {
      const real* row = b->GetRow(r);
      for (u64 i = 0; i < b->Points(); ++i) {
        lo = first ? row[i] : std::min(lo, row[i]);
        hi = first ? row[i] : std::max(hi, row[i]);
        first = false;
      }
    }
  }
  ExpectY(*p.plot, AutoSpan(lo, hi, 0.05, true));
}

TEST(DataPlotSignal, AllZeroBlockHasZeroPower) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  // The largest magnitude is 0 here, and dividing by it would give NaN. The power row must be
  // plain zeros instead.
  Adopt(zone, NewNode({{0, 1, 2}, {0, 0, 0}, {0, 0, 0}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  const cGwArr* powr = p.plot->curves->FindCurve("powr", nullptr);
  ASSERT_NE(powr, nullptr);
  EXPECT_EQ(ValuesOf(powr), (std::vector<real>{0, 0, 0}));
}

TEST(DataPlotSignal, MissingZoneBlockOrFirstBlockYieldsNoPlot) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  Adopt(root.get(), new cZqData(0));  // zone 1 without blocks
  Adopt(zone, NewSignalBlock(4, 1.0, 1.0));
  // In order: a block past the last one, a zone without blocks, a zone that does not exist, three
  // more kinds on the zone without blocks, a kind that is not in the table, and kind 0.
  for (u64 id : {CanvasId(ZQ_PLOT_SIGNAL, 0, 1), CanvasId(ZQ_PLOT_SIGNAL, 1, 0),
                 CanvasId(ZQ_PLOT_SIGNAL, 7, 0), CanvasId(ZQ_PLOT_CONCATENATED, 1, 0),
                 CanvasId(ZQ_PLOT_STACKED, 1, 0), CanvasId(ZQ_PLOT_APODIZATION, 1, 0),
                 CanvasId(quor_test::kKindWithoutRow, 0, 0), CanvasId(0, 0, 0)}) {
    PlotOf p(root.get(), id);
    EXPECT_EQ(p.plot, nullptr) << std::hex << id;
  }
  PlotOf none(nullptr, CanvasId(ZQ_PLOT_SIGNAL, 0, 0));
  EXPECT_EQ(none.plot, nullptr);
}

// ---- Spectra (ZQ_PLOT_SPECTRUM) ----

TEST(DataPlotSpectrum, TransformedZoneShowsPpmWithAxisScale) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  zone->parameters.Append("SYF1", "20.5", nullptr);
  cZqData* block = Adopt(zone, NewSignalBlock(4, 1.0, 1.0));
  cZqData* spectrum = NewNode({{4, 2, 0, -2}, {1, 5, 2, 0}, {0, -1, 3, 1}});
  spectrum->x_unit.Set("ppm");
  // Factor and offset differ from 1 and 0, so a plot that kept neutral values would fail. They
  // must reach both the plot and the labels of the x axis.
  spectrum->x_display_factor = 2.0;
  spectrum->x_display_offset = 0.5;
  block->SetLinkedResult(spectrum);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SPECTRUM, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_STREQ(p.plot->unit_text, "ppm");
  EXPECT_EQ(p.plot->unit_scale, 2.0);
  EXPECT_EQ(p.plot->unit_offset, 0.5);
  EXPECT_EQ(p.plot->axes->x_axis->label_scale, 2.0);
  EXPECT_EQ(p.plot->axes->x_axis->label_offset, 0.5);
  EXPECT_EQ(p.plot->frequency, 20.5);
  EXPECT_EQ(p.plot->axes->x_axis->flags, 0x0600u);
  const std::vector<Curve> want = {{"ppm", kBlack, 0xC0000001u, 0},
                                   {"real", kRed, 0xC0000000u, 0},
                                   {"imag", kGreen, 0xC0000000u, 0},
                                   {"magn", kBlack, 0x80000000u, 0},
                                   {"powr", kGrey, 0x80000000u, 0}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  // x does not include zero; y over every block's spectrum, real channel only (options 1).
  ExpectX(*p.plot, AutoSpan(-2, 4, 0.05, false));
  // With the imaginary row counted, the lower end would be -1 instead of 0. The magnitude, which
  // reaches sqrt(26), about 5.1, does not raise the upper end of 5 either.
  ExpectY(*p.plot, AutoSpan(0, 5, 0.05, true));
}

TEST(DataPlotSpectrum, WithoutLinkedNodeOrImaginaryRowThereIsNoPlot) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  cZqData* block = Adopt(zone, NewSignalBlock(4, 1.0, 1.0));
  {
    PlotOf p(root.get(), CanvasId(ZQ_PLOT_SPECTRUM, 0, 0));
    EXPECT_EQ(p.plot, nullptr);
  }
  block->SetLinkedResult(NewNode({{4, 2, 0}, {1, 5, 2}}));  // no imaginary channel
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SPECTRUM, 0, 0));
  EXPECT_EQ(p.plot, nullptr);
}

// ---- Inverse Laplace distributions (ZQ_PLOT_DISTRIBUTION) ----

// The 128 time constants of the histogram: a logarithmic grid from a to b.
std::vector<real> LogGrid(real a, real b) {
  // 128 points make 127 equal steps of the logarithm, so the first is a and the last is b. Both
  // ends must be positive. From 0.1/3 to 0.3 each point is about 1.0175 times the one before.
  std::vector<real> g(128);
  for (int i = 0; i < 128; ++i) g[i] = a * std::pow(b / a, i / 127.0);
  return g;
}
// Measures the distance as a ratio, to match the even steps of the grid in the logarithm. A tie
// keeps the lower index, and the grid and t must be positive.
u64 NearestLog(const std::vector<real>& grid, real t) {
  u64 best = 0;
  for (u64 i = 1; i < grid.size(); ++i)
    if (std::fabs(std::log(grid[i] / t)) < std::fabs(std::log(grid[best] / t))) best = i;
  return best;
}

struct IltZone {
  // rates and amplitudes, the first m of them discrete components.
  IltZone(const std::vector<real>& rates, const std::vector<real>& amplitudes, real m) {
    root = std::make_unique<cZqData>(0);
    zone = Adopt(root.get(), new cZqData(0));
    Adopt(zone, NewSignalBlock(4, 1.0, 1.0));
    cZqData* ilt = NewNode({rates, amplitudes});
    // The count tells the plot where the discrete components end; the points after them form the
    // continuous distribution.
    ilt->WritableResults()[0] = m;
    zone->SetLinkedResult(ilt);
  }
  std::unique_ptr<cZqData> root;
  cZqData* zone;
};

TEST(DataPlotDistribution, SingleComponentSpreadsOverAFactorThree) {
  IltZone z({10.0}, {2.0}, 1);
  PlotOf p(z.root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_EQ(p.plot->second_curves, nullptr);  // m = n
  EXPECT_EQ(p.plot->axes->x_axis->flags, 0x1210u);
  const std::vector<Curve> want = {{"time", kBlack, 0x80000000u, 1},
                                   {"dilt", kRed, 0x80002000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  // A rate of 10 is a time of 0.1. With one time the smallest and the largest are equal, so
  // widening by the root of their ratio would leave a grid of no width; a factor of 3 on each side
  // is used instead.
  const std::vector<real> grid = LogGrid(0.1 / 3, 0.3);
  ExpectNear(ValuesOf(Nth(p.plot->curves, 0)), Map(grid, [](real v) { return std::log10(v); }),
             1e-13);
  // 0.1 lies midway between grid points 63 and 64; all of the weight is in one of them.
  const std::vector<real> bins = ValuesOf(Nth(p.plot->curves, 1));
  ASSERT_EQ(bins.size(), 128u);
  for (u64 i = 0; i < 128; ++i) {
    if (i != 63 && i != 64) {
      EXPECT_EQ(bins[i], 0.0) << i;
    }
  }
  // The amplitude 2 is scaled by 100 / 2. Rounding decides which of the two middle bins gets it,
  // so the sum is checked here and the next line makes sure that it was not split.
  EXPECT_NEAR(bins[63] + bins[64], 100.0, 1e-12);
  EXPECT_TRUE(bins[63] == 0.0 || bins[64] == 0.0);
  ExpectX(*p.plot, AutoSpan(std::log10(0.1 / 3), std::log10(0.3), 0.05, true));
  ExpectY(*p.plot, AutoSpan(0, 100, 0.05, true));
}

TEST(DataPlotDistribution, ContinuousPartScaledToTheHistogramAndShownPositive) {
  // Two components (rates 2 and 200) and a continuous part summing to a negative number.
  IltZone z({2, 200, 1, 4, 16}, {3, 1, -0.5, -2, 1}, 2);
  PlotOf p(z.root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  ASSERT_NE(p.plot->second_curves, nullptr);
  const std::vector<Curve> want2 = {{"time", kBlack, 0x80000000u, 1},
                                    {"cilt", kBlack, 0x80004000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->second_curves), want2);
  // Times 1/200 .. 1/2 widened by sqrt(b/a) = 10 on each side; bins scaled to sum to 100.
  const std::vector<real> grid = LogGrid(0.005 / 10, 0.5 * 10);
  // The discrete amplitudes 3 and 1 sum to 4, so each is multiplied by 100 / 4 = 25. The bins are
  // found by the times 1/2 and 1/200, which gives 75 and 25.
  std::vector<real> bins(128, 0.0);
  bins[NearestLog(grid, 0.5)] += 3 * 25.0;
  bins[NearestLog(grid, 0.005)] += 1 * 25.0;
  ExpectNear(ValuesOf(Nth(p.plot->curves, 1)), bins, 1e-13);
  // c = 25 * 3; the continuous amplitudes scaled to that peak and negated (their sum is < 0).
  ExpectNear(ValuesOf(Nth(p.plot->second_curves, 1)), {0.5 * 75 / 2, 2.0 * 75 / 2, -1.0 * 75 / 2},
             1e-13);
  // The rates 1, 4 and 16 become the times 1, 0.25 and 0.0625, shown as logarithms: 0, about
  // -0.602 and about -1.204.
  ExpectNear(ValuesOf(Nth(p.plot->second_curves, 0)), {0.0, std::log10(0.25), std::log10(1 / 16.0)},
             1e-13);
  // The axes object moved behind the second curves among the plot's children.
  EXPECT_EQ(p.plot->children->Last(), p.plot->axes);
  ExpectX(*p.plot, AutoSpan(std::log10(0.0005), std::log10(5.0), 0.05, true));
  // The lower end of -37.5 occurs only in the second set, so both sets count for the y range.
  ExpectY(*p.plot, AutoSpan(-37.5, 75, 0.05, true));
}

TEST(DataPlotDistribution, WithoutUsableComponentsTheContinuousCurvesAreThePlot) {
  struct Case {
    const char* what;
    std::vector<real> rates, amplitudes;
    real m;
  };
  // In the second case the count of 2 covers a zero and a NaN. Neither gives a finite time, so no
  // histogram is made, and the two points behind them form the continuous curve just as in the
  // first case.
  const Case cases[] = {
      {"no discrete components", {1, 10}, {4, 2}, 0},
      {"only a zero and an undefined rate", {0, kNan, 1, 10}, {1, 1, 4, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IltZone z(c.rates, c.amplitudes, c.m);
    PlotOf p(z.root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
    ASSERT_NE(p.plot, nullptr);
    const std::vector<Curve> want = {{"time", kBlack, 0x80000000u, 1},
                                     {"cilt", kBlack, 0x80004000u, 1}};
    EXPECT_EQ(CurvesOf(p.plot->curves), want);
    ASSERT_NE(p.plot->second_curves, nullptr);  // the emptied first set took its place
    EXPECT_TRUE(CurvesOf(p.plot->second_curves).empty());
    ExpectNear(ValuesOf(Nth(p.plot->curves, 1)), {4, 2}, 0);  // unscaled without a histogram
  }
}

TEST(DataPlotDistribution, ZeroAmplitudeSumIsNotScaledAndBadRatesAreLeftOut) {
  // The rate 0 has no finite time, so its amplitude 9 is left out of the sum too. The other two
  // cancel, 1 - 1 = 0, and no factor could bring that sum to 100, so the bins keep 1 and -1.
  IltZone z({0, 5, 50}, {9, 1, -1}, 3);
  PlotOf p(z.root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  const std::vector<real> grid = LogGrid(0.02 / std::sqrt(10.0), 0.2 * std::sqrt(10.0));
  std::vector<real> bins(128, 0.0);
  bins[NearestLog(grid, 0.2)] = 1;
  bins[NearestLog(grid, 0.02)] = -1;
  ExpectNear(ValuesOf(Nth(p.plot->curves, 1)), bins, 0);
  // Had the rate 0 taken part in the grid, its infinite time would have made the abscissa infinite
  // or undefined.
  for (real v : ValuesOf(Nth(p.plot->curves, 0))) EXPECT_TRUE(std::isfinite(v));
}

TEST(DataPlotDistribution, MissingResultNodeYieldsNoPlot) {
  auto root = std::make_unique<cZqData>(0);
  Adopt(Adopt(root.get(), new cZqData(0)), NewSignalBlock(4, 1.0, 1.0));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
  EXPECT_EQ(p.plot, nullptr);
}

// ---- Profiles (ZQ_PLOT_FIELD_PROFILE and ZQ_PLOT_TEMPERATURE_PROFILE) ----

TEST(DataPlotProfile, FieldProfileOnLogarithmicFieldAxis) {
  const std::vector<real> f = {0.01, 0.1, 1, 10};
  const std::vector<real> rate = {20, 15, 8, 2};
  const std::vector<real> fit = {19, 15.5, 8.2, 1.9};
  const std::vector<real> comp = {5, 4, 3, 1};
  // The second list gives the kind of each row: 1 is drawn as the rate, 2 as the fit and 3 as a
  // component.
  auto root = std::unique_ptr<cZqData>(NewNode({f, rate, fit, comp}, {0, 1, 2, 3}));
  Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_FIELD_PROFILE, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_EQ(p.plot->axes->x_axis->flags, 0x1210u);
  EXPECT_EQ(p.plot->axes->y_axis->flags, 0x1201u);
  // The component is the last row of the node but comes before the rate here, so the curves do not
  // follow the order of the rows.
  const std::vector<Curve> want = {{"x", kBlack, 0x80000001u, 1},
                                   {"comp", kGrey, 0x80002000u, 1},
                                   {"rate", kRed, 0x80005000u, 1},
                                   {"fit", kBlue, 0x80002000u, 1},
                                   {"delta", kMagenta, 0x80002000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  ExpectNear(ValuesOf(Nth(p.plot->curves, 0)), {-2, -1, 0, 1}, 1e-15);
  // The rate axis is linear, so the differences are plain ones: 20 - 19 = 1 and 15 - 15.5 = -0.5.
  // The second one is the lower end of y below.
  ExpectNear(ValuesOf(Nth(p.plot->curves, 4)), {1, -0.5, -0.2, 0.1}, 1e-14);
  ExpectX(*p.plot, AutoSpan(-2, 1, 0.05, true));
  ExpectY(*p.plot, AutoSpan(-0.5, 20, 0.05, true));
}

TEST(DataPlotProfile, TemperatureProfileOnLogarithmicRateAxisHasNoDelta) {
  auto root = std::make_unique<cZqData>(0);
  Adopt(root.get(), NewNode({{1, 2}, {3, 4}}));
  {
    PlotOf p(root.get(), CanvasId(ZQ_PLOT_TEMPERATURE_PROFILE, 0, 0));
    EXPECT_EQ(p.plot, nullptr);  // no linked result node
  }
  root->SetLinkedResult(NewNode({{250, 300, 400}, {10, 100, 1000}, {11, 90, 1000}}, {0, 1, 2}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_TEMPERATURE_PROFILE, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_EQ(p.plot->plot_type, 8u);
  // The differences between rate and fit are -1, 10 and 0. The first and the last have no
  // logarithm and could not be shown on this axis.
  const std::vector<Curve> want = {{"x", kBlack, 0x80000001u, 1},
                                   {"rate", kRed, 0x80005000u, 1},
                                   {"fit", kBlue, 0x80002000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  // The abscissa is 1000/T, so rising temperatures give falling values: 250 K becomes 4 and 400 K
  // becomes 2.5.
  ExpectNear(ValuesOf(Nth(p.plot->curves, 0)), {4, 1000.0 / 300, 2.5}, 1e-15);
  ExpectNear(ValuesOf(Nth(p.plot->curves, 1)), {1, 2, 3}, 1e-15);
  ExpectNear(ValuesOf(Nth(p.plot->curves, 2)), {std::log10(11.0), std::log10(90.0), 3}, 1e-15);
}

// ---- Block quantities (ZQ_PLOT_QUANTITIES) ----

TEST(DataPlotQuantities, GridAndUnitFromTheZoneParameters) {
  struct Case {
    const char* bgrd;  // null: none
    u32 x_flags, y_flags;
  };
  const Case cases[] = {{"Logarithmic", 0x0210, 0x0201}, {nullptr, 0, 0}, {"Lin", 0, 0}};
  // Longer than a usual fixed buffer, to show that the unit text arrives uncut.
  const std::string long_unit(300, 'u');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bgrd ? c.bgrd : "none");
    auto root = std::make_unique<cZqData>(0);
    const std::vector<real> tau = {0.01, 0.1, 1, 10};
    cZqData* zone = Adopt(root.get(), NewNode({tau, {1, 2, 3, 4}, {5, 6, 7, 8}}));
    if (c.bgrd) zone->parameters.Append("BGRD", c.bgrd, nullptr);
    zone->parameters.Append("BUNIT", long_unit.c_str(), nullptr);
    PlotOf p(root.get(), CanvasId(ZQ_PLOT_QUANTITIES, 0, 0));
    ASSERT_NE(p.plot, nullptr);
    EXPECT_EQ(p.plot->axes->x_axis->flags, c.x_flags);
    EXPECT_EQ(p.plot->axes->y_axis->flags, c.y_flags);
    EXPECT_EQ(p.plot->window->flags, 1u);
    EXPECT_EQ(p.plot->mode & 0x20000000u, 0x20000000u);
    EXPECT_EQ(std::string(zone->x_unit.Get()), long_unit);
    // Compares the pointers, not the characters: the plot borrows the text of the zone's x_unit,
    // so the zone has to outlive the plot.
    EXPECT_EQ(p.plot->unit_text, zone->x_unit.Get());
    const std::vector<Curve> want = {{"tau", kBlack, 0x80000001u, 1},
                                     {"qtot", kGrey, 0xC0002000u, 1},
                                     {"qr", kRed, 0xC0002000u, 1}};
    EXPECT_EQ(CurvesOf(p.plot->curves), want);
    const bool log = c.x_flags == 0x0210;
    const std::vector<real> x = log ? Map(tau, [](real v) { return std::log10(v); }) : tau;
    ExpectNear(ValuesOf(Nth(p.plot->curves, 0)), x, 1e-15);
    ExpectX(*p.plot, AutoSpan(x.front(), x.back(), 1.0 / 8, false));
    // The range spans both quantity rows, 1 from the first and 8 from the second.
    ExpectY(*p.plot, AutoSpan(1, 8, 0.05, true));
  }
}

// ---- All blocks (ZQ_PLOT_CONCATENATED, ZQ_PLOT_STACKED), previews (ZQ_PLOT_APODIZATION) ----

TEST(DataPlotAllBlocks, FortyBlocksOfSixtyFourPointsAreLinesOnly) {
  // The two sizes lie on either side of the limit: 64 points add the flag 0x2000 to every curve,
  // while 32 points do not.
  for (u64 points : {64u, 32u}) {
    SCOPED_TRACE(points);
    auto root = std::make_unique<cZqData>(0);
    cZqData* zone = Adopt(root.get(), new cZqData(0));
    for (u64 b = 0; b < 40; ++b) Adopt(zone, NewSignalBlock(points, 0.25, 1.0 + b));
    PlotOf p(root.get(), CanvasId(ZQ_PLOT_CONCATENATED, 0, 0));
    ASSERT_NE(p.plot, nullptr);
    EXPECT_EQ(p.plot->curves->row_count, 40u);
    const u32 lines = points > 32 ? 0x2000u : 0;
    // The time curve comes once for all blocks and is followed by four curves for each, 1 + 40 * 4
    // = 161 in all. The last field tells which block a curve belongs to.
    std::vector<Curve> want = {{"time", kBlack, 0xC0000000u | lines, 0}};
    for (u64 b = 0; b < 40; ++b) {
      want.push_back({"real", kRed, 0xC0000000u | lines, b});
      want.push_back({"imag", kGreen, 0xC0000000u | lines, b});
      want.push_back({"magn", kBlack, 0x80000000u | lines, b});
      want.push_back({"powr", kGrey, 0x80000000u | lines, b});
    }
    EXPECT_EQ(CurvesOf(p.plot->curves), want);
    // Concatenated: x from 0 to 40 periods without margin.
    ExpectX(*p.plot, AutoSpan(0, 40 * 0.25, 0, true));
  }
}

TEST(DataPlotAllBlocks, StackedRangeAndHiddenAxes) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  for (u64 b = 0; b < 5; ++b) Adopt(zone, NewNode({{0, 1, 2}, {0, 2.0 + b, 1}, {-1, 0, 0}}));
  // The unit stands on the first block and the frequency on the zone, so the plot has to combine
  // the two.
  zone->FirstChild()->x_unit.Set("ppm");
  zone->parameters.Append("SYF1", "40", nullptr);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_STACKED, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_TRUE(p.plot->axes->IsHidden());
  EXPECT_EQ(p.plot->frequency, 40.0);
  // Values -1 .. 6; y maximum times floor(5 / 2), minimum -(that) / (2 * 5 - 1).
  const real hi = 6.0 * 2;
  // With five blocks the upper end is 6 * 2 = 12 and the lower end is -12 / 9, about -1.33. The
  // smallest value in the data, -1, plays no part in either.
  ExpectY(*p.plot, AutoSpan(-hi / 9, hi, 0, true));
  ExpectX(*p.plot, AutoSpan(0, 2, 0, true));
}

TEST(DataPlotApodization, ReferenceComesFromTheFirstBlock) {
  auto root = std::make_unique<cZqData>(0);
  cZqData* zone = Adopt(root.get(), new cZqData(0));
  cZqData* first = Adopt(zone, NewNode({{0, 1, 2}, {1, 2, 3}, {0, 0, 0}}));
  Adopt(zone, NewNode({{0, 1, 2}, {4, 5, 6}, {0, 0, 0}}));
  // The reference has other values and fewer points than the blocks, so it cannot be mistaken for
  // one of their rows.
  first->SetLinkedResult(NewNode({{9, 8}, {7, 7}}));
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_APODIZATION, 0, 1));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_EQ(p.plot->block_number, 1u);
  // The reference carries block number 0 although block 1 is shown, since it is taken from the
  // first block's linked result.
  const std::vector<Curve> want = {{"time", kBlack, 0xC0000000u, 1},
                                   {"refreal", kGrey, 0xC0000000u, 0},
                                   {"real", kRed, 0xC0000000u, 1},
                                   {"imag", kGreen, 0xC0000000u, 1}};
  EXPECT_EQ(CurvesOf(p.plot->curves), want);
  // Equal pointers mean that the curve reads the row in place, without a copy.
  EXPECT_EQ(Nth(p.plot->curves, 1)->values, first->LinkedResult()->GetRow(1));
  // y over row 1 of every block (options 1).
  ExpectY(*p.plot, AutoSpan(1, 6, 0.05, true));
  ExpectX(*p.plot, AutoSpan(0, 2, 5e-05, true));
}

// ---- Every kind of quor/plot_kinds.h ----

// A data set that holds every node a plot kind reads: an NMRD profile on the data set and on
// its linked result node, a zone that is a relaxation curve (with quantities rows) with its ILT
// result node, and two signal blocks in it, each with its spectrum.
struct EveryNodeSet {
  EveryNodeSet() {
    root.reset(NewNode({{0.01, 0.1, 1, 10}, {1.5, 1.2, 0.9, 0.5}}, {0, 1}));
    root->SetLinkedResult(NewNode({{250, 300, 400}, {10, 100, 1000}}, {0, 1}));
    const std::vector<real> tau = {0.001, 0.01, 0.1, 1};
    cZqData* zone = Adopt(root.get(), NewNode({tau, {4, 3, 2, 1}, {1, 2, 3, 4}}));
    cZqData* ilt = NewNode({{10, 5, 1}, {2, 1, 0.5}});
    ilt->WritableResults()[0] = 1;  // one discrete component, then the distribution
    zone->SetLinkedResult(ilt);
    for (real amplitude : {1.0, 2.0}) {
      cZqData* block = Adopt(zone, NewSignalBlock(8, 1.0, amplitude));
      block->SetLinkedResult(NewNode({{4, 2, 0, -2}, {1, 5, 2, 0}, {0, -1, 3, 1}}));
    }
  }
  std::unique_ptr<cZqData> root;
};

// Each row's kind draws curves from the node its row names, with its row's type, mode word and
// range options, axis titles, the block of the canvas id where the row says it shows one (block
// 1 here), hidden axes and the unit "%" where the row says so.
TEST(DataPlotKinds, EveryKindDrawsFromASmallTreeAsItsRowSays) {
  // One tree serves every row of the table. Each plot is local to its turn of the loop, so only
  // one is open at a time.
  EveryNodeSet set;
  for (const ZqPlotKindRow& row : kZqPlotKinds) {
    SCOPED_TRACE(row.kind);
    const bool shows_block = row.flags & ZQ_PLOT_SHOWS_BLOCK;
    PlotOf p(set.root.get(), CanvasId(row.kind, 0, shows_block ? 1 : 0));
    ASSERT_NE(p.plot, nullptr);
    EXPECT_EQ(p.plot->plot_type, row.plotType);
    // Only the bits named by the row are required; a plot may set further ones.
    EXPECT_EQ(p.plot->mode & row.mode, row.mode);
    EXPECT_EQ(p.plot->range_options, row.rangeOptions);
    ASSERT_NE(p.plot->curves, nullptr);
    EXPECT_GE(CurvesOf(p.plot->curves).size(), 2u);  // an abscissa and a curve
    ASSERT_NE(p.plot->axes, nullptr);
    ASSERT_NE(p.plot->axes->x_axis->title, nullptr);
    EXPECT_STRNE(p.plot->axes->x_axis->title, "");
    // A kind that shows no single block must hold the value with all bits set, not 0, which would
    // mean the first block.
    EXPECT_EQ(p.plot->block_number, shows_block ? 1u : ~0ull);
    EXPECT_EQ(p.plot->axes->IsHidden(), (row.flags & ZQ_PLOT_HIDES_AXES) != 0);
    if (row.flags & ZQ_PLOT_IN_PERCENT) {
      EXPECT_STREQ(p.plot->unit_text, "%");
    }
  }
}

}  // namespace graphics_data_plot_test
