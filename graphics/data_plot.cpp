// Construction of the data plot: the canvas id decoded, the node, type, mode word, axes and
// units chosen by the plot kind's row of quor/plot_kinds.h, then the curve builder; and the
// register of the plots handed out.
#include "graphics/data_plot.h"

#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

#include "quor/arrays_grids.h"
#include "quor/plot_kinds.h"
#include "quor/reals.h"
#include "quor/strings.h"

namespace quor {

namespace {

// The plots CreateDataPlot handed out and not yet deleted, for every application object of the
// process: objects in other threads make and delete theirs at the same time, so every use of the
// set holds its lock.
class LivePlotSet {
 public:
  bool Contains(const void* plot) {
    std::lock_guard<std::mutex> hold(lock_);
    return plots_.count(plot) != 0;
  }
  void Insert(const void* plot) {
    std::lock_guard<std::mutex> hold(lock_);
    plots_.insert(plot);
  }
  void Erase(const void* plot) {
    std::lock_guard<std::mutex> hold(lock_);
    plots_.erase(plot);
  }

 private:
  std::mutex lock_;
  std::unordered_set<const void*> plots_;
};

LivePlotSet& LivePlots() {
  static LivePlotSet plots;
  return plots;
}

// Every kind names the node its plot reads.
constexpr bool EveryKindNamesItsSource() {
  for (const ZqPlotKindRow& row : kZqPlotKinds)
    if (row.source < ZQ_PLOT_OF_ZONE || row.source > ZQ_PLOT_OF_DATA_SET_RESULT) return false;
  return true;
}
static_assert(EveryKindNamesItsSource(), "a row of quor/plot_kinds.h names no node to read");

// The axes of a ZQ_PLOT_OF_QUANTITIES plot whose blocks lie on a logarithmic grid; on any other
// grid the plot keeps plain axes (0).
constexpr u32 kLogGridAxes =
    ZQ_AXES(ZQ_AXIS_LOG | ZQ_AXIS_TICKS_IN, ZQ_AXIS_VERTICAL | ZQ_AXIS_TICKS_IN);

bool IsPpm(const char* unit) { return unit && StringsCompareA(unit, "ppm", 0, 0) == 0; }

}  // namespace

bool IsLiveDataPlot(const void* plot) { return plot && LivePlots().Contains(plot); }

cZqDataPlot* CreateDataPlot(cZqData* node, cZqGw* plot_window) {
  auto* plot = new (std::nothrow) cZqDataPlot(node, plot_window);
  if (!plot) {
    delete plot_window;
    return nullptr;
  }
  if (!plot->data_node) {
    delete plot;
    return nullptr;
  }
  LivePlots().Insert(plot);
  return plot;
}

cZqDataPlot::cZqDataPlot(cZqData* node, cZqGw* plot_window) : cPlot(0, 0, 0, 0) {
  owned_window_ = plot_window;
  window = plot_window;
  data_node = node;
  if (!node) return;
  if (Construct(node) != ZQ_OK) {
    Reset();
    unit_text = nullptr;
    data_node = nullptr;
  }
}

cZqDataPlot::~cZqDataPlot() {
  LivePlots().Erase(this);
  delete owned_window_;
  owned_window_ = nullptr;
  window = nullptr;
}

StatusCode cZqDataPlot::Construct(cZqData* node) {
  u64 id = 0;
  if (window && window->handle) id = *reinterpret_cast<const u64*>(window->handle);
  const u32 kind = ZQ_CANVAS_KIND(id);
  cZqData* zone = node->GetChild(ZQ_CANVAS_ZONE(id));
  if (curves) curves->plot = this;
  block_number = ~0ull;

  const ZqPlotKindRow* row = ZqPlotKindRowOf(kind);
  if (!row) return ZQ_NOT_IMPLEMENTED;
  plot_type = row->plotType;
  mode = row->mode;
  range_options = row->rangeOptions;
  u32 axis_word = row->axisFlags;

  // The node the builder is given, and the node whose units the plot shows.
  cZqData* source = zone;
  const cZqData* units = nullptr;
  cZqData* first_block = zone ? zone->FirstChild() : nullptr;
  switch (row->source) {
    case ZQ_PLOT_OF_ZONE:
      break;
    case ZQ_PLOT_OF_BLOCKS:
      if (!first_block) return ZQ_MISSING_DATA_OBJECT;
      units = first_block;
      break;
    case ZQ_PLOT_OF_ZONE_RESULT:
      source = zone ? zone->LinkedResult() : nullptr;
      if (!source) return ZQ_MISSING_DATA_OBJECT;
      units = source;
      break;
    case ZQ_PLOT_OF_SPECTRA: {
      cZqData* spectrum = first_block ? first_block->LinkedResult() : nullptr;
      if (!spectrum) return ZQ_MISSING_DATA_OBJECT;
      unit_text = spectrum->x_unit.Get();
      if (axes && axes->x_axis && spectrum->x_display_factor != 0.0) {
        axes->x_axis->label_scale = spectrum->x_display_factor;
        axes->x_axis->label_offset = spectrum->x_display_offset;
        unit_scale = axes->x_axis->label_scale;
        unit_offset = axes->x_axis->label_offset;
      }
      break;
    }
    case ZQ_PLOT_OF_QUANTITIES: {
      if (!zone) return ZQ_MISSING_DATA_OBJECT;
      if (window) window->flags = cZqGw::kTurnLeft;
      std::string grid;
      const bool has_grid =
          zone->parameters.GetText("BGRD", &grid, nullptr) != cZqAsciPars::kNotFound;
      const u32 grid_type = has_grid ? RArrGridTypeFromNameA(grid.c_str()) : GRID_LINEAR;
      axis_word = grid_type == GRID_LOGARITHMIC ? kLogGridAxes : 0;
      const char* unit = zone->x_unit.Get();
      if (!unit || !*unit) {
        std::string bunit;
        zone->parameters.GetText("BUNIT", &bunit, nullptr);
        const StatusCode status = zone->x_unit.Set(bunit.c_str());
        if (status != ZQ_OK) return status;
      }
      units = zone;
      break;
    }
    case ZQ_PLOT_OF_DATA_SET:
      source = node;
      break;
    case ZQ_PLOT_OF_DATA_SET_RESULT:
      source = node->LinkedResult();
      break;
    default:
      return ZQ_NOT_IMPLEMENTED;
  }
  if (row->flags & ZQ_PLOT_SHOWS_BLOCK) block_number = ZQ_CANVAS_BLOCK(id);
  if (units) {
    unit_text = units->x_unit.Get();
    unit_scale = units->x_display_factor;
    unit_offset = units->x_display_offset;
  }
  // A plot in ppm knows the spectrometer frequency, so that its read-outs add Hz.
  if (IsPpm(unit_text)) frequency = first_block ? first_block->SpectrometerFrequency() : ___NAN;
  if ((row->flags & ZQ_PLOT_HIDES_AXES) && axes) axes->Hide();
  if (row->flags & ZQ_PLOT_IN_PERCENT) unit_text = "%";

  if (axes) axes->SetAxisFlags(axis_word);
  NameAxes();
  return BuildCurves(source);
}

}  // namespace quor
