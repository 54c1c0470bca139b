// What the desktop program's plots show of their axes: the texts a canvas draws (tick labels and
// axis titles, through a drawing callback that logs them), the ppm read-out of a spectrum in the
// status bar, and a plot exported as SVG as a viewer renders it without being told its size.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/data_plot.h"
#include "graphics/svg_picture.h"
#include "gui/canvas_pixels.h"
#include "gui/dialogs/script_automation.h"
#include "gui/dialogs/script_writer.h"
#include "gui/export_driver.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/shell/main_window.h"

namespace gui_plot_axes_test {

using quor::gui::cCanvas;
using quor::gui::FindCanvas;
using quor_test::GuiSession;
using quor_test::SignalZone;

// The texts drawn (primitive 31), with the host handle of the canvas they were drawn on.
struct DrawnText {
  u64 handle;
  std::string text;
};
std::vector<DrawnText> g_texts;
DrawCallback g_program_draw = nullptr;

i64 LoggingDraw(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer) {
  if (opcode == 31 && pointer) g_texts.push_back({handle, static_cast<const char*>(pointer)});
  return g_program_draw(handle, opcode, x1, y1, x2, y2, pointer);
}

// The program's command entry, whose host block hands the library the logging drawing callback
// in front of the program's own.
ZqApp* TextLoggingEntry(u32 code, ZqApp* app) {
  if (code == ZQ_CMD_RUN && app && app->argument) {
    auto* info = reinterpret_cast<ZqAppInfo*>(static_cast<uintptr_t>(app->argument));
    if (info->drawCallback != LoggingDraw) {
      g_program_draw = info->drawCallback;
      info->drawCallback = LoggingDraw;
    }
  }
  return LibCommand(code, app);
}

// The texts the canvas drew at its last draw (after a fresh one).
std::vector<std::string> TextsOf(cCanvas* canvas) {
  quor_test::WaitForPlot(canvas);
  g_texts.clear();
  quor_test::ReadCanvasPixels(canvas);  // draws it
  std::vector<std::string> texts;
  for (const DrawnText& t : g_texts)
    if (t.handle == reinterpret_cast<u64>(&canvas->id)) texts.push_back(t.text);
  return texts;
}

// The canvas of the plot kind on the page of the tests' one zone.
cCanvas* CanvasOf(u32 kind) { return FindCanvas(ZQ_CANVAS_ID(kind, 0, 0)); }

// Runs the popup step on the canvas of the kind; false without that canvas.
bool RunStepOn(u32 kind, u32 code) {
  cCanvas* canvas = CanvasOf(kind);
  if (!canvas) return false;
  quor::gui::RunCanvasStep(canvas, code);
  return true;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class PlotAxes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(quor_test::ConfigPath().c_str());
    g_texts.clear();
  }
  void TearDown() override { std::remove(quor_test::ConfigPath().c_str()); }
  // Runs the steps after loading the zones, then quits.
  void Run(const std::vector<SignalZone>& zones, const std::vector<GuiSession::Step>& steps) {
    dir.Write("zones.sdf", quor_test::StelarLayout1(zones));
    path = dir.File("zones.sdf");
    session.steps = {[&] {
      ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
      Fl::flush();
      session.Checked();
    }};
    session.steps.insert(session.steps.end(), steps.begin(), steps.end());
    session.steps.push_back(session.QuitStep());
    EXPECT_EQ(session.Run(TextLoggingEntry), 0);
  }

  quor_test::TempDir dir;
  std::string path;
  GuiSession session;
};

// A zone at 20 MHz with R1 = 1 + 30 / (1 + 20^2) 1/s, 16 delays from T1 / 20 to 4 T1 on a
// logarithmic grid, 64 points a block. Its discrete ILT spreads the one component over a factor 3
// about T1 = 0.93 s, so the time axis spans 0.31 .. 2.8 s: only the decade 10^0 lies on it, and it
// is labelled.
TEST_F(PlotAxes, TheIltOfAZoneSpanningOneDecadeLabelsItAndNamesItsAxes) {
  SignalZone zone;
  zone.zone = 5;
  zone.field_mhz = 20.0;
  zone.r1 = 1.0 + 30.0 / (1.0 + 20.0 * 20.0);
  zone.nblk = 16;
  zone.bs = 64;
  zone.bini_s = 0.05 / zone.r1;
  zone.bend_s = 4.0 / zone.r1;
  Run({zone}, {[&] {
                 ASSERT_TRUE(RunStepOn(ZQ_PLOT_CONCATENATED, quor::gui::kStepBuildRelax));
                 session.Checked();
               },
               [&] {
                 cCanvas* relax = CanvasOf(ZQ_PLOT_RELAXATION);
                 ASSERT_NE(relax, nullptr);
                 const std::vector<std::string> texts = TextsOf(relax);
                 EXPECT_TRUE(Has(texts, "\xCF\x84 [s]"));
                 EXPECT_TRUE(Has(texts, "magnetisation [a.u.]"));
                 ASSERT_TRUE(RunStepOn(ZQ_PLOT_RELAXATION, quor::gui::kStepDiscreteIlt));
                 session.Checked();
               },
               [&] {
                 cCanvas* ilt = CanvasOf(ZQ_PLOT_DISTRIBUTION);
                 ASSERT_NE(ilt, nullptr);
                 const std::vector<std::string> texts = TextsOf(ilt);
                 ASSERT_NE(ilt->plot, nullptr);
                 const auto* plot = static_cast<const quor::cZqDataPlot*>(ilt->plot);
                 const real lo = plot->window->x_origin, hi = lo + plot->window->x_range;
                 EXPECT_LT(lo, 0.0);  // the axis spans 10^0 and no other decade
                 EXPECT_GT(lo, -1.0);
                 EXPECT_GT(hi, 0.0);
                 EXPECT_LT(hi, 1.0);
                 EXPECT_TRUE(Has(texts, "10^0"));
                 EXPECT_TRUE(Has(texts, "T [s]"));
                 EXPECT_TRUE(Has(texts, "w [%]"));
                 session.Checked();
               }});
}

// A zone of "SW" 10000 Hz at "SYF1" 20 MHz transformed from the popup of its Blocks canvas:
// the "Freq. Dom." plot labels ppm (point 0 reads 500 ppm, point 63 reads 0) and its status bar
// read-out gives the ppm under the mouse and the Hz at 20 MHz.
TEST_F(PlotAxes, TheFrequencyDomainPlotShowsPpmAndHertz) {
  SignalZone zone;
  zone.nblk = 2;
  zone.bs = 64;
  zone.extra = {{"SW", "", "10000"}, {"SYF1", "", "20"}};
  Run({zone}, {[&] {
                 ASSERT_TRUE(RunStepOn(ZQ_PLOT_SIGNAL, quor::gui::kStepFourier));
                 session.Checked();
               },
               [&] {
                 cCanvas* c = CanvasOf(ZQ_PLOT_SPECTRUM);
                 ASSERT_NE(c, nullptr);
                 const std::vector<std::string> texts = TextsOf(c);
                 for (const char* label : {"500", "400", "100", "0", "frequency [ppm]"})
                   EXPECT_TRUE(Has(texts, label)) << label;
                 // The point under pixel column x: the plot's own conversion gives its index
                 // value, whose ppm follow from the 500 ppm over 63 points.
                 const i64 x = c->w() / 3;
                 const double point = quor::gui::PixelToX(c, x);
                 const double ppm = (63.0 - point) * 500.0 / 63.0;
                 quor::gui::UpdatePointReadout(c, x, c->h() / 2);
                 const std::string text = c->readout->label() ? c->readout->label() : "";
                 double shown = 0, hertz = 0;
                 ASSERT_EQ(std::sscanf(text.c_str(), "x = %lf [ppm] = %lf [Hz]", &shown, &hertz), 2)
                     << text;
                 EXPECT_NEAR(shown, ppm, 5e-5 * std::fabs(ppm) + 1e-9) << text;
                 EXPECT_NEAR(hertz, 20.0 * ppm, 1e-3 + 1e-4 * std::fabs(20.0 * ppm)) << text;
                 session.Checked();
               }});
}

// The Export dialog writes a plot as SVG at 1000 x 1000; rendered without size flags it is
// 1000 x 1000 pixels, white, with the time axis dark along the row of y = 0 and the axes'
// titles in the file.
TEST_F(PlotAxes, AnExportedSvgRendersAtItsOwnSize) {
  SignalZone zone;
  zone.nblk = 1;
  zone.bs = 16;
  const std::string svg = dir.File("blocks.svg");
  Run({zone}, {[&] {
        cCanvas* c = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0));
        ASSERT_NE(c, nullptr);
        quor_test::WaitForPlot(c);
        ASSERT_NE(c->plot, nullptr);
        ASSERT_TRUE(
            quor_test::ExportCloses(session.host, svg, "Zone 1", "Blocks", "SVG image (.svg)"));
        const std::string text = quor_test::ReadFileText(svg);
        EXPECT_NE(text.find("> time [s] </text>"), std::string::npos);
        EXPECT_NE(text.find("> signal [a.u.] </text>"), std::string::npos);
        quor_test::Picture pic;
        ASSERT_TRUE(quor_test::RenderSvg(svg, "", &pic));
        ASSERT_EQ(pic.width, 1000u);
        ASSERT_EQ(pic.height, 1000u);
        // The file shows the canvas's value window: y = 0 at unit floor((0 - origin) 32768 / range
        // + 1/2), pixel row (32768 - u) 1000 / 32768.
        const auto* plot = static_cast<const quor::cZqDataPlot*>(c->plot);
        const i64 u = static_cast<i64>(
            std::floor(-plot->window->y_origin * 32768.0 / plot->window->y_range + 0.5));
        const i64 row = (32768 - u) * 1000 / 32768;
        ASSERT_GT(row, 1);
        ASSERT_LT(row, 998);
        for (i64 x : {100, 400, 700}) EXPECT_LT(pic.Darkest(x, row), 3 * 160) << x;
        EXPECT_TRUE(pic.IsWhite(995, 995));
        EXPECT_TRUE(pic.IsWhite(500, (row + 999) / 2));
        session.Checked();
      }});
}

}  // namespace gui_plot_axes_test
