// The data plot: the plot one canvas of the host shows, built from the rows of the data tree.
// The host names a zone, a block and a plot kind with a 64-bit canvas id; the construction picks
// the data node, the plot type, the mode word, the axes and the units, and the curve builder
// fills the plot with named curves (the first one the abscissa) and sets its ranges.
#ifndef QUOR_GRAPHICS_DATA_PLOT_H
#define QUOR_GRAPHICS_DATA_PLOT_H

#include "data/tree/data_node.h"
#include "graphics/graphic_objects.h"
#include "quor/plot_kinds.h"
#include "quor/status.h"
#include "quor/types.h"

namespace quor {

// What a spectrum whose transform stored no unit counts along its abscissa: the axis title and
// the unit of its read-outs.
constexpr char kPointUnit[] = "point";

class cZqDataPlot : public cPlot {
 public:
  // Builds the plot of the canvas whose id the window's host handle points to. The plot owns
  // the window from here on. A plot that could not be built is left empty with no data node.
  cZqDataPlot(cZqData* node, cZqGw* plot_window);
  // Forgets the plot in the register of live plots and deletes the window.
  ~cZqDataPlot() override;

  // Fills the plot from node by the plot type and mode word; 0, 14, 47 or 0x80001.
  StatusCode BuildCurves(cZqData* node);
  // The channel curves of block number block of the zone ("real", "imag", and with the mode's
  // magnitude and power bits "magn" and "powr"); 14 without that block.
  StatusCode AddChannelCurves(cZqData* zone, u64 block);

  // The abscissa curve's values become the plot's own copy (nothing when they already are);
  // false when the copy cannot be made.
  bool OwnAbscissa();

  // Read-outs, each into a 256-character buffer of the plot that the host must not free.
  const char* XCursorText(real c1, real c2);
  const char* YCursorText(real c1, real c2);
  // Null without window, curve set or abscissa.
  const char* PointText(i64 pixel_x, i64 pixel_y);

  // Titles the axes with the quantity and unit the plot shows, by plot type and unit text; the
  // value axis only where it stands upright.
  void NameAxes();

  cZqData* data_node = nullptr;  // borrowed; null after a failed construction
  u64 block_number = ~0ull;

 private:
  StatusCode Construct(cZqData* node);
  StatusCode BuildRelaxation(cZqData* node);
  StatusCode BuildSignal(cZqData* zone);
  StatusCode BuildSpectrum(cZqData* zone);
  StatusCode BuildDistribution(cZqData* node);
  StatusCode BuildProfile(cZqData* node);
  StatusCode BuildApodization(cZqData* zone);
  StatusCode BuildQuantities(cZqData* node);
  StatusCode BuildAllBlocks(cZqData* zone);
  void LimitsFromAbscissa();
  void LimitsFromValues();
  // Limits from the abscissa and the values, each range with its automatic margin.
  void RangeFromCurves();
  // The y range from the limits given (have_limits) or else from the values.
  void RangeY(bool have_limits);
  bool XLog() const;
  bool YLog() const;

  cZqGw* owned_window_ = nullptr;
};

// A new data plot of node in window, or null (the window deleted with it) when the plot could
// not be built or there is no node.
cZqDataPlot* CreateDataPlot(cZqData* node, cZqGw* plot_window);
// True for a plot CreateDataPlot handed out that has not been deleted since.
bool IsLiveDataPlot(const void* plot);

}  // namespace quor

#endif
