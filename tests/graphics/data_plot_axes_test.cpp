// What the axes of a data plot say: the quantity and unit each plot kind names on its axes, the
// spectrometer frequency a plot in ppm reads for its read-outs, and the point count of a
// spectrum that has no unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/data_plot.h"
#include "support/plot_nodes.h"

namespace graphics_data_plot_axes_test {

using quor::cZqData;
using quor_test::Adopt;
using quor_test::CanvasId;
using quor_test::Linear;
using quor_test::NewNode;
using quor_test::NewSignalBlock;
using quor_test::PlotOf;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
constexpr char kTau[] = "\xCF\x84";    // τ
constexpr char kOmega[] = "\xCF\x89";  // ω

// A data set with a plot of every kind: a field profile in the data set and a temperature
// profile as its linked result; zone 0 a relaxation curve over blocks in seconds whose first
// block holds a spectrum with the given unit, and an inverse Laplace result; zone 1 blocks
// transformed in place (unit "ppm"); zone 2 block quantities on a logarithmic grid in ms.
std::unique_ptr<cZqData> EveryKind(const char* spectrum_unit) {
  auto root = std::unique_ptr<cZqData>(NewNode({{0.1, 1, 10}, {9, 5, 1}}));
  root->SetLinkedResult(NewNode({{280, 300, 320}, {3, 2, 1}}));
  const std::vector<real> tau = Linear(4, 0.01, 0.4);
  cZqData* zone = Adopt(root.get(), NewNode({tau, {-1, 0, 0.5, 0.9}}));
  for (int b = 0; b < 2; ++b) Adopt(zone, NewSignalBlock(8, 0.01, 1.0));
  cZqData* spectrum = NewNode({Linear(8, 0, 7), Linear(8, 1, 8), Linear(8, 0, 0)});
  if (spectrum_unit) spectrum->x_unit.Set(spectrum_unit);
  zone->FirstChild()->SetLinkedResult(spectrum);
  cZqData* ilt = NewNode({{5, 50}, {1, 2}});
  ilt->WritableResults()[0] = 2;
  zone->SetLinkedResult(ilt);
  cZqData* in_place = Adopt(root.get(), new cZqData(0));
  Adopt(in_place, NewSignalBlock(8, 7, 1.0))->x_unit.Set("ppm");
  cZqData* quantities = Adopt(root.get(), NewNode({tau, {1, 2, 3, 4}, {2, 3, 4, 5}}));
  quantities->parameters.Append("BGRD", "Log", nullptr);
  quantities->parameters.Append("BUNIT", "ms", nullptr);
  return root;
}

// Every plot names its abscissa; an upright value axis names its values, while an axis drawn
// flat (the spectrum's and the concatenated blocks' second axis) or hidden (the stacked blocks)
// carries no title.
TEST(DataPlotAxes, EveryKindNamesItsQuantitiesAndUnits) {
  struct Case {
    u64 kind, zone;
    std::string x;
    const char* y;  // null: no title
  };
  const Case cases[] = {
      {1, 0, "time [s]", "signal [a.u.]"},
      {1, 1, "frequency [ppm]", "signal [a.u.]"},
      {2, 0, "time [s]", nullptr},
      {3, 0, std::string(kTau) + " [s]", "magnetisation [a.u.]"},
      {4, 0, "T [s]", "w [%]"},
      {5, 0, "frequency [ppm]", nullptr},
      {6, 0, std::string(kOmega) + " [MHz]", "rate [1/s]"},
      {7, 0, "1000/T [1/K]", "rate [1/s]"},
      {16, 0, "time [s]", nullptr},
      {64, 2, std::string(kTau) + " [ms]", "quantity [a.u.]"},
      {256, 0, std::string(kTau) + " [%]", "magnetisation [a.u.]"},
  };
  auto root = EveryKind("ppm");
  for (const Case& c : cases) {
    PlotOf p(root.get(), CanvasId(c.kind, c.zone, 0));
    ASSERT_NE(p.plot, nullptr) << c.kind;
    ASSERT_NE(p.plot->axes->x_axis->title, nullptr) << c.kind;
    EXPECT_EQ(std::string(p.plot->axes->x_axis->title), c.x) << c.kind;
    if (c.y) {
      ASSERT_NE(p.plot->axes->y_axis->title, nullptr) << c.kind;
      EXPECT_STREQ(p.plot->axes->y_axis->title, c.y) << c.kind;
    } else {
      EXPECT_EQ(p.plot->axes->y_axis->title, nullptr) << c.kind;
    }
  }
}

// The titles are drawn with the plot: both texts reach the canvas.
TEST(DataPlotAxes, TitlesAreDrawnWithThePlot) {
  auto root = EveryKind("ppm");
  std::vector<std::string> texts;
  struct Canvas {
    static i64 Draw(u64 handle, u32 opcode, i64, i64, i64, i64, void* pointer) {
      if (opcode == 41 || opcode == 42) return 400;
      if (opcode == 32) return 12;
      if (opcode == 31)
        reinterpret_cast<std::vector<std::string>*>(handle)->push_back(
            static_cast<const char*>(pointer));
      return 0;
    }
  };
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_DISTRIBUTION, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  quor::cZqGw window(reinterpret_cast<u64>(&texts), &Canvas::Draw);
  window.SetXRange(p.plot->window->x_range);
  window.SetXOrigin(p.plot->window->x_origin);
  window.SetYRange(p.plot->window->y_range);
  window.SetYOrigin(p.plot->window->y_origin);
  quor::cGrob::Draw(p.plot, &window, 0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "T [s]"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "w [%]"), texts.end());
}

// A spectrum whose transform stored no unit counts points: its axis title and read-outs say so
// instead of reading the points as seconds.
TEST(DataPlotAxes, SpectrumWithoutUnitCountsPoints) {
  auto root = EveryKind(nullptr);
  PlotOf p(root.get(), CanvasId(ZQ_PLOT_SPECTRUM, 0, 0));
  ASSERT_NE(p.plot, nullptr);
  EXPECT_STREQ(p.plot->axes->x_axis->title, "point");
  EXPECT_STREQ(p.plot->XCursorText(255, kNan), "c: 255 [point]");
  EXPECT_STREQ(p.plot->XCursorText(300, 200), "c1: 300.000, c2: 200.000, c1-c2: 100.000 [point]");
  // The x window 0..8 on 400 pixels: pixel 125 is 2.5, nearest sample 2 (a tie to the higher).
  p.plot->window->SetXOrigin(0);
  p.plot->window->SetXRange(8);
  const std::string text = p.plot->PointText(125, 200);
  EXPECT_EQ(text.rfind("x = 2.5 [point], y = ", 0), 0u) << text;
  EXPECT_NE(text.find(", Point 3"), std::string::npos) << text;
}

// A plot in ppm reads the spectrometer frequency where the transform finds the parameters:
// "SYF1", else "SF" (MHz); the read-outs then add Hz. Without a positive one they add nothing.
TEST(DataPlotAxes, PpmPlotsReadTheSpectrometerFrequency) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> parameters;
    const char* addition;  // of markers 4 and 3.5 ppm
  };
  const Case cases[] = {
      {{{"SYF1", "20"}, {"SF", "30"}}, " = 10.0 [Hz]"},
      {{{"SF", "30"}}, " = 15.0 [Hz]"},
      {{{"SYF1", "0"}, {"SF", "40"}}, " = 20.0 [Hz]"},
      {{{"SF", "-5"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    for (PlotKind kind : {ZQ_PLOT_SIGNAL, ZQ_PLOT_SPECTRUM}) {  // in place, or as the first block's
                                                                // linked result
      auto root = EveryKind("ppm");
      cZqData* zone = root->GetChild(kind == ZQ_PLOT_SIGNAL ? 1 : 0);
      for (const auto& [name, value] : c.parameters) zone->parameters.Append(name, value, nullptr);
      PlotOf p(root.get(), CanvasId(kind, kind == ZQ_PLOT_SIGNAL ? 1 : 0, 0));
      ASSERT_NE(p.plot, nullptr);
      EXPECT_EQ(std::string(p.plot->XCursorText(4, 3.5)),
                std::string("c1: 4.000, c2: 3.500, c1-c2: 0.500 [ppm]") + c.addition)
          << kind << " " << c.addition;
    }
  }
}

}  // namespace graphics_data_plot_axes_test
