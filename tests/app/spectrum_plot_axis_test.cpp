// The frequency axis of a spectrum plot after the FOURIER step, through the command entry: the
// plot takes the ppm axis the transform stored (its tick labels, title and cursor read-out, with
// Hz where the spectrometer frequency is known), and counts points where the transform stored
// no unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "data/formats/stelar/stelar_files.h"
#include "quor/app.h"
#include "quor/status.h"
#include "support/temp_dir.h"

namespace app_spectrum_plot_axis_test {

using quor_test::HeaderItem;
using quor_test::RecordingAppHost;
using quor_test::SignalZone;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
constexpr unsigned kPoints = 64;

class SpectrumAxis : public ::testing::Test {
 protected:
  void SetUp() override { quor_test::StartDesktopHost(host); }
  void TearDown() override {
    if (plot) host.Send(ZQ_CMD_DELETE_PLOT, &plot);
  }

  // Loads one zone of two blocks of kPoints points with the extra header items, transforms
  // every block into its linked result and draws the spectrum plot of the first block.
  void TransformAndDraw(const std::vector<HeaderItem>& items) {
    SignalZone zone;
    zone.nblk = 2;
    zone.bs = kPoints;
    zone.extra = items;
    dir.Write("z.sdf", quor_test::StelarLayout1({zone}));
    const std::u16string path = quor_test::Wide(dir.File("z.sdf"));
    quor_test::LoadStelarFile(host, path);
    ASSERT_EQ(host.app->status, ZQ_OK);
    host.Send(ZQ_CMD_RUN_SCRIPT, "# Fourier, 1, 0, 0, , 1");
    ASSERT_EQ(host.app->status, ZQ_OK);
    host.Send(ZQ_CMD_CREATE_PLOT, &id);
    plot = quor_test::ResultAs<ZqDataPlot>(host.app);
    ASSERT_NE(plot, nullptr);
    ZqPlotDrawRequest view{};
    view.plot = plot;
    view.value = &id;
    view.optionFlags = ZQ_VIEW_REAL;
    host.primitives.clear();
    host.Send(ZQ_CMD_SET_PLOT_VIEW, &view);
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& p : host.primitives)
      if (p.opcode == 31) texts.push_back(p.text);
    return texts;
  }
  std::string CursorText(real c1, real c2) {
    ZqPlotDrawRequest request{};
    request.plot = plot;
    request.view[0].value = c1;
    request.view[1].value = c2;
    const char* text = quor_test::ResultAs<const char>(host.Send(ZQ_CMD_X_CURSOR_TEXT, &request));
    return text ? text : "(null)";
  }

  RecordingAppHost host;
  quor_test::TempDir dir;
  u64 id = ZQ_CANVAS_ID(ZQ_PLOT_SPECTRUM, 0, 0);
  ZqDataPlot* plot = nullptr;
};

// SW 10000 Hz at 20 MHz spans 500 ppm: point 0 reads 500 ppm, point 63 reads 0. The x window
// shows the points 0 .. 63 with 5 % margins, 525 .. -25 ppm, whose ticks step by 100 ppm (a span
// of 550) and include 0. The frequency is SYF1, or the base frequency SF where a zone gives no
// SYF1 (a simulated zone, a file without the offset frequency).
class SpectrumAxisAt20MHz : public SpectrumAxis,
                            public ::testing::WithParamInterface<std::vector<HeaderItem>> {};

TEST_P(SpectrumAxisAt20MHz, ThePpmAxisTheTransformStored) {
  std::vector<HeaderItem> items = {{"SW", "", "10000"}};
  items.insert(items.end(), GetParam().begin(), GetParam().end());
  TransformAndDraw(items);
  const std::vector<std::string> texts = Texts();
  for (const char* label : {"500", "400", "300", "200", "100", "0", "frequency [ppm]"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
  for (const char* label : {"10", "60", "600", "-100"})
    EXPECT_EQ(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
  // Points 10 and 20 read (63 - i) 500 / 63 ppm: 420.635 and 341.270, 79.365 ppm apart, which
  // at 20 MHz are 1587.3 Hz.
  EXPECT_EQ(CursorText(10, 20), "c1: 420.635, c2: 341.270, c1-c2: 79.365 [ppm] = 1587.3 [Hz]");
  EXPECT_EQ(CursorText(10, kNan), "c: 420.6 [ppm]");
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SpectrumAxisAt20MHz,
                         ::testing::Values(std::vector<HeaderItem>{{"SYF1", "", "20"}},
                                           std::vector<HeaderItem>{{"SF", "", "20"}},
                                           std::vector<HeaderItem>{{"SYF1", "", "0"},
                                                                   {"SF", "", "20"}}),
                         [](const ::testing::TestParamInfo<std::vector<HeaderItem>>& info) {
                           std::string name;
                           for (const HeaderItem& item : info.param) name += item.name + item.value;
                           return name;
                         });

// Without a spectrometer frequency the transform stores no unit: the axis counts the points
// (0 .. 63, ticks of 10) and the read-out says points, not seconds.
TEST_F(SpectrumAxis, WithoutAFrequencyThePointsAreCounted) {
  TransformAndDraw({{"SW", "", "10000"}});
  const std::vector<std::string> texts = Texts();
  for (const char* label : {"0", "10", "60", "point"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
  EXPECT_EQ(CursorText(10, 20), "c1: 10.000, c2: 20.000, c1-c2: -10.000 [point]");
  EXPECT_EQ(CursorText(0.5, kNan), "c: 0.5 [point]");
}

}  // namespace app_spectrum_plot_axis_test
