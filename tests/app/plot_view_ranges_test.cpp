// The value window a host sets through the command entry (ZQ_CMD_SET_RANGES, and
// ZQ_CMD_SET_PLOT_VIEW with its zoomed byte), checked by the pixels the conversion commands answer
// afterwards.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "app/app_test_support.h"
#include "data/tree/data_node.h"
#include "quor/app.h"
#include "support/plot_nodes.h"

namespace app_plot_view_ranges_test {

using quor_test::Adopt;
using quor_test::NewNode;
using quor_test::RecordingAppHost;

constexpr real kNan = std::numeric_limits<real>::quiet_NaN();
constexpr real kHuge = std::numeric_limits<real>::max();
// The recording host's canvas is 400 x 400 pixels: a value window from o over r maps v to
// units floor((v - o) 32768 / r + 1/2), then to the pixel column (u 400 + 16384) / 32768 and the
// pixel row (32768 - u) 400 / 32768.

class ViewRanges : public ::testing::Test {
 protected:
  void SetUp() override {
    quor_test::StartDesktopHost(host);
    // A relaxation curve in zone 0, whose plot ranges over tau 0.1 .. 0.4 and data 1 .. 4.
    host.app->dataRoot = new quor::cZqData(0);
    Adopt(host.app->dataRoot, NewNode({{0.1, 0.2, 0.4}, {4, 2, 1}}));
    host.Send(ZQ_CMD_CREATE_PLOT, &id);
    plot = quor_test::ResultAs<ZqDataPlot>(host.app);
    ASSERT_NE(plot, nullptr);
    request.plot = plot;
    request.value = &id;
  }
  void TearDown() override { host.Send(ZQ_CMD_DELETE_PLOT, &plot); }

  void Send(u32 code, real x1, real x2, real y1, real y2) {
    request.view[0].value = x1;
    request.view[1].value = x2;
    request.view[2].value = y1;
    request.view[3].value = y2;
    host.Send(code, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
  }
  i64 Pixel(u32 code, real value) {
    ZqPlotDrawRequest ask{};
    ask.plot = plot;
    ask.value = &value;
    return static_cast<i64>(host.Send(code, &ask)->result);
  }
  i64 XPixel(real x) { return Pixel(ZQ_CMD_X_VALUE_TO_PIXEL, x); }
  i64 YPixel(real y) { return Pixel(ZQ_CMD_Y_VALUE_TO_PIXEL, y); }

  RecordingAppHost host;
  u64 id = ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 0, 0);
  ZqDataPlot* plot = nullptr;
  ZqPlotDrawRequest request{};
};

// x from 1 to 5 (given as 5, 1) and y from 2 to 2: the empty y span shows 2 .. 3, so 2 lies on
// the bottom row, 3 on the top row and 2.5 halfway.
TEST_F(ViewRanges, EqualBoundsShowASpanOfOneAboveThem) {
  for (u32 code : {u32{ZQ_CMD_SET_RANGES}, u32{ZQ_CMD_SET_PLOT_VIEW}}) {
    SCOPED_TRACE(code);
    request.zoomed = 1;
    Send(code, 5, 1, 2, 2);
    EXPECT_EQ(YPixel(2.0), 400);
    EXPECT_EQ(YPixel(3.0), 0);
    EXPECT_EQ(YPixel(2.5), 200);
    EXPECT_EQ(XPixel(1.0), 0);
    EXPECT_EQ(XPixel(5.0), 400);
    EXPECT_EQ(XPixel(3.0), 200);
    // Equal x bounds likewise: 7 at the left edge, 7.25 a quarter across.
    Send(code, 7, 7, -1, 1);
    EXPECT_EQ(XPixel(7.0), 0);
    EXPECT_EQ(XPixel(7.25), 100);
    EXPECT_EQ(YPixel(0.0), 200);
  }
}

// An axis whose bounds are not finite, or whose span is not, keeps the window it had.
TEST_F(ViewRanges, BoundsThatAreNotFiniteLeaveTheirAxisAlone) {
  Send(ZQ_CMD_SET_RANGES, 0, 4, 0, 8);
  const struct {
    real x1, x2, y1, y2;
  } cases[] = {
      {kNan, 1, 2, kNan},
      {std::numeric_limits<real>::infinity(), 1, 2, -std::numeric_limits<real>::infinity()},
      {-kHuge, kHuge, kHuge, -kHuge},
  };
  for (const auto& c : cases) {
    Send(ZQ_CMD_SET_RANGES, c.x1, c.x2, c.y1, c.y2);
    EXPECT_EQ(XPixel(1.0), 100) << c.x1;
    EXPECT_EQ(YPixel(6.0), 100) << c.y1;
  }
}

}  // namespace app_plot_view_ranges_test
