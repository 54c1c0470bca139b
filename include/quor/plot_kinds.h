// What each plot kind of a canvas id shows: the recipe of the library's curve builder (the data
// plot type), the mode word, the range options and the axis flags the data plot starts with, the
// node it reads and whether it shows the id's block; and the desktop program's plot page of that
// kind (its label, controls and first view) and its item in the Export dialog. The library's
// data plot, the desktop program's plot pages and its Export dialog read this one table.
#ifndef QUOR_PLOT_KINDS_H
#define QUOR_PLOT_KINDS_H

#include <stddef.h>

#include "quor/plot_drawing.h"
#include "quor/types.h"

// DataPlotType: which recipe of the curve builder a data plot runs.
enum DataPlotType QUOR_U32_BASE {
  ZQ_PLOT_TYPE_RELAXATION = 2,
  ZQ_PLOT_TYPE_ALL_BLOCKS = 3,
  ZQ_PLOT_TYPE_SIGNAL = 4,
  ZQ_PLOT_TYPE_SPECTRUM = 5,
  ZQ_PLOT_TYPE_DISTRIBUTION = 6,
  ZQ_PLOT_TYPE_FIELD_PROFILE = 7,
  ZQ_PLOT_TYPE_TEMPERATURE_PROFILE = 8,
  ZQ_PLOT_TYPE_APODIZATION = 100,
  ZQ_PLOT_TYPE_QUANTITIES = 102,
};

// PlotMode: the bits of a plot's mode word.
enum PlotMode QUOR_U32_BASE {
  ZQ_PLOT_MODE_OVERLAY = 0x1,    // the curves of one node over one another
  ZQ_PLOT_MODE_MULTI_ROW = 0x2,  // the blocks of a zone, laid out by the bits 0x10 to 0x100
  ZQ_PLOT_MODE_ROWS_OVERLAY = 0x10,
  ZQ_PLOT_MODE_CONCATENATED = 0x20,
  ZQ_PLOT_MODE_STACKED = 0x40,
  ZQ_PLOT_MODE_MAP = 0x80,
  ZQ_PLOT_MODE_CONTOURS = 0x100,
  ZQ_PLOT_MODE_ROW_LIMIT = 0x200,    // the stacked layout's row limit applies
  ZQ_PLOT_MODE_EVERY_POINT = 0x400,  // no decimation
  ZQ_PLOT_MODE_AUTO_X = 0x100000,    // the x range gets its margin
  ZQ_PLOT_MODE_AUTO_Y = 0x200000,    // the y range gets its margin
  ZQ_PLOT_MODE_STACKED_SEPARATORS = 0x400000,
  ZQ_PLOT_MODE_CONCATENATED_SEPARATORS = 0x800000,
  ZQ_PLOT_MODE_IMAGINARY_CURVE = 0x1000000,  // a relaxation curve's imaginary channel
  ZQ_PLOT_MODE_MAGNITUDE = 0x2000000,        // the magnitude curves
  ZQ_PLOT_MODE_POWER = 0x4000000,            // the power curves
  ZQ_PLOT_MODE_COMPONENTS = 0x8000000,       // a relaxation curve's fit components
  ZQ_PLOT_MODE_NO_TITLE = 0x10000000,
  ZQ_PLOT_MODE_TURN_LEFT_WINDOW = 0x20000000,
  ZQ_PLOT_MODE_TURN_RIGHT_WINDOW = 0x40000000,
  ZQ_PLOT_MODE_ROTATED = 0x60000000,  // either turn
};

// Range options of a data plot: the value range common to every block of the zone, and to both
// channels.
enum PlotRangeOptions QUOR_U32_BASE {
  ZQ_PLOT_RANGE_ALL_BLOCKS = 0x1,
  ZQ_PLOT_RANGE_BOTH_CHANNELS = 0x2,
};

// AxisFlags: the flag word of an axis.
enum AxisFlags QUOR_U32_BASE {
  ZQ_AXIS_KIND_MASK = 0xF,
  ZQ_AXIS_VERTICAL = 0x1,
  ZQ_AXIS_SCALE_MASK = 0xF0,
  ZQ_AXIS_LOG = 0x10,
  ZQ_AXIS_TICKS_MASK = 0xF00,
  ZQ_AXIS_TICKS_OUT = 0x100,
  ZQ_AXIS_TICKS_IN = 0x200,
  ZQ_AXIS_LABEL_ZERO = 0x400,
  ZQ_AXIS_LOG_GRID = 0x1000,
};

// The axis word of a plot: the x axis's AxisFlags in the low 16 bits, the y axis's in the high.
#define ZQ_AXES(x, y) ((u32)(x) | ((u32)(y) << 16))

// The node a plot kind's plot reads, and whose units it shows. Every row names one.
enum ZqPlotSource QUOR_U32_BASE {
  ZQ_PLOT_OF_ZONE = 1,         // the zone (a relaxation curve); no unit
  ZQ_PLOT_OF_BLOCKS = 2,       // the zone, which holds a block; the units of its first block
  ZQ_PLOT_OF_SPECTRA = 3,      // the zone, whose first block holds its spectrum as its linked
                               // result: the spectrum's unit and axis scale
  ZQ_PLOT_OF_ZONE_RESULT = 4,  // the zone's linked result node, which exists; its units
  ZQ_PLOT_OF_QUANTITIES = 5,   // the zone with its unit (BUNIT where it has none) and the axes of
                               // its grid (BGRD)
  ZQ_PLOT_OF_DATA_SET = 6,     // the data set; no unit
  ZQ_PLOT_OF_DATA_SET_RESULT = 7,  // the data set's linked result node; no unit
};

// What else the data plot and the desktop program do by kind (ZqPlotKindRow.flags).
enum ZqPlotKindFlags QUOR_U32_BASE {
  ZQ_PLOT_SHOWS_BLOCK = 0x1,  // the canvas id's block is the block shown (its page has a block
                              // counter); other kinds do not read the block
  ZQ_PLOT_HIDES_AXES = 0x2,
  ZQ_PLOT_IN_PERCENT = 0x4,      // the plot's unit is "%"
  ZQ_PLOT_EXPORTS_STELAR = 0x8,  // the Export dialog offers the page's zone as a Stelar file
};

// The controls of a plot page in the desktop program: the popup menu of steps on its canvas and
// the toggles, scale and counter under it.
enum ZqPlotPanel QUOR_U32_BASE {
  ZQ_PANEL_NONE = 0,  // the kind has no plot page
  ZQ_PANEL_SIGNAL = 1,
  ZQ_PANEL_ALL_BLOCKS = 2,
  ZQ_PANEL_RELAXATION = 3,
  ZQ_PANEL_DISTRIBUTION = 4,
  ZQ_PANEL_SPECTRUM = 5,
  ZQ_PANEL_FIELD_PROFILE = 6,
  ZQ_PANEL_TEMPERATURE_PROFILE = 7,
};

typedef struct ZqPlotKindRow {
  u32 kind;          // PlotKind
  u32 plotType;      // DataPlotType
  u32 mode;          // PlotMode
  u32 rangeOptions;  // PlotRangeOptions
  u32 axisFlags;     // ZQ_AXES; ZQ_PLOT_OF_QUANTITIES chooses its own from the zone's grid
  u32 source;        // ZqPlotSource
  u32 flags;         // ZqPlotKindFlags
  // The desktop program's plot page of the kind (on the profiles page for the data set's kinds,
  // else on the zone's page): its label, its controls (ZqPlotPanel) and the view word
  // (ZQ_VIEW_*) its canvas starts with; a page without a label has neither.
  const char* pageLabel;
  u32 panel;
  u32 pageView;
  // The item of the Export dialog's Data choice that exports the page's plot; null: none. Its
  // table (CSV) holds the node the plot reads: the data set's or the zone's, its linked result
  // for a result, the block shown, the blocks side by side for all of them; none of spectra.
  const char* exportLabel;
} ZqPlotKindRow;

// What the curve and profile pages show at first: data, fit, residuals and components.
#define ZQ_PAGE_VIEW_CURVES (ZQ_VIEW_DATA | ZQ_VIEW_FIT | ZQ_VIEW_DELTA | ZQ_VIEW_COMP)

// The rows' order is the order of the Export dialog's items.
QUOR_TABLE ZqPlotKindRow kZqPlotKinds[] = {
    {ZQ_PLOT_CONCATENATED, ZQ_PLOT_TYPE_ALL_BLOCKS,
     ZQ_PLOT_MODE_MULTI_ROW | ZQ_PLOT_MODE_CONCATENATED | ZQ_PLOT_MODE_CONCATENATED_SEPARATORS |
         ZQ_PLOT_MODE_MAGNITUDE | ZQ_PLOT_MODE_POWER,
     0, 0, ZQ_PLOT_OF_BLOCKS, ZQ_PLOT_EXPORTS_STELAR, "Multiblock", ZQ_PANEL_ALL_BLOCKS,
     ZQ_VIEW_REAL | ZQ_VIEW_IMAG, "Multiblock"},
    {ZQ_PLOT_SIGNAL, ZQ_PLOT_TYPE_SIGNAL,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_MAGNITUDE | ZQ_PLOT_MODE_POWER,
     ZQ_PLOT_RANGE_ALL_BLOCKS | ZQ_PLOT_RANGE_BOTH_CHANNELS,
     ZQ_AXES(ZQ_AXIS_TICKS_IN, ZQ_AXIS_VERTICAL), ZQ_PLOT_OF_BLOCKS,
     ZQ_PLOT_SHOWS_BLOCK | ZQ_PLOT_EXPORTS_STELAR, "Blocks", ZQ_PANEL_SIGNAL,
     ZQ_VIEW_REAL | ZQ_VIEW_IMAG | ZQ_VIEW_FIT | ZQ_VIEW_DELTA, "Blocks"},
    {ZQ_PLOT_RELAXATION, ZQ_PLOT_TYPE_RELAXATION,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_IMAGINARY_CURVE | ZQ_PLOT_MODE_COMPONENTS, 0,
     ZQ_AXES(ZQ_AXIS_TICKS_IN, ZQ_AXIS_VERTICAL | ZQ_AXIS_TICKS_IN), ZQ_PLOT_OF_ZONE, 0, "Relax",
     ZQ_PANEL_RELAXATION,
     ZQ_PAGE_VIEW_CURVES | ZQ_VIEW_DELTA_X1 | ZQ_VIEW_X_LINEAR | ZQ_VIEW_Y_LINEAR, "Relax"},
    {ZQ_PLOT_DISTRIBUTION, ZQ_PLOT_TYPE_DISTRIBUTION, ZQ_PLOT_MODE_OVERLAY, 0,
     ZQ_AXES(ZQ_AXIS_LOG | ZQ_AXIS_TICKS_IN | ZQ_AXIS_LOG_GRID,
             ZQ_AXIS_VERTICAL | ZQ_AXIS_TICKS_IN),
     ZQ_PLOT_OF_ZONE_RESULT, 0, "ILT", ZQ_PANEL_DISTRIBUTION, ZQ_VIEW_DILT | ZQ_VIEW_CILT, "ILT"},
    {ZQ_PLOT_SPECTRUM, ZQ_PLOT_TYPE_SPECTRUM,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_MAGNITUDE | ZQ_PLOT_MODE_POWER, ZQ_PLOT_RANGE_ALL_BLOCKS,
     ZQ_AXES(ZQ_AXIS_TICKS_IN | ZQ_AXIS_LABEL_ZERO, 0), ZQ_PLOT_OF_SPECTRA, ZQ_PLOT_SHOWS_BLOCK,
     "Freq. Dom.", ZQ_PANEL_SPECTRUM, ZQ_VIEW_REAL | ZQ_VIEW_IMAG, NULL},
    {ZQ_PLOT_FIELD_PROFILE, ZQ_PLOT_TYPE_FIELD_PROFILE,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_EVERY_POINT, 0,
     ZQ_AXES(ZQ_AXIS_LOG | ZQ_AXIS_TICKS_IN | ZQ_AXIS_LOG_GRID,
             ZQ_AXIS_VERTICAL | ZQ_AXIS_TICKS_IN | ZQ_AXIS_LOG_GRID),
     ZQ_PLOT_OF_DATA_SET, 0, "VF", ZQ_PANEL_FIELD_PROFILE,
     ZQ_PAGE_VIEW_CURVES | ZQ_VIEW_X_LOG | ZQ_VIEW_Y_LINEAR, "VF Profiles"},
    {ZQ_PLOT_TEMPERATURE_PROFILE, ZQ_PLOT_TYPE_TEMPERATURE_PROFILE,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_EVERY_POINT, 0,
     ZQ_AXES(ZQ_AXIS_TICKS_IN | ZQ_AXIS_LOG_GRID,
             ZQ_AXIS_VERTICAL | ZQ_AXIS_LOG | ZQ_AXIS_TICKS_IN | ZQ_AXIS_LOG_GRID),
     ZQ_PLOT_OF_DATA_SET_RESULT, 0, "VT", ZQ_PANEL_TEMPERATURE_PROFILE,
     ZQ_PAGE_VIEW_CURVES | ZQ_VIEW_X_LINEAR | ZQ_VIEW_Y_LOG, "VT Profiles"},
    {ZQ_PLOT_APODIZATION, ZQ_PLOT_TYPE_APODIZATION, ZQ_PLOT_MODE_OVERLAY, ZQ_PLOT_RANGE_ALL_BLOCKS,
     0, ZQ_PLOT_OF_BLOCKS, ZQ_PLOT_SHOWS_BLOCK, NULL, ZQ_PANEL_NONE, 0, NULL},
    {ZQ_PLOT_STACKED, ZQ_PLOT_TYPE_ALL_BLOCKS, ZQ_PLOT_MODE_MULTI_ROW | ZQ_PLOT_MODE_STACKED, 0, 0,
     ZQ_PLOT_OF_BLOCKS, ZQ_PLOT_HIDES_AXES, NULL, ZQ_PANEL_NONE, 0, NULL},
    {ZQ_PLOT_QUANTITIES, ZQ_PLOT_TYPE_QUANTITIES,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_TURN_LEFT_WINDOW, 0, 0, ZQ_PLOT_OF_QUANTITIES, 0, NULL,
     ZQ_PANEL_NONE, 0, NULL},
    {ZQ_PLOT_DATA_SET_RELAXATION, ZQ_PLOT_TYPE_RELAXATION,
     ZQ_PLOT_MODE_OVERLAY | ZQ_PLOT_MODE_IMAGINARY_CURVE, 0,
     ZQ_AXES(ZQ_AXIS_TICKS_IN, ZQ_AXIS_VERTICAL | ZQ_AXIS_TICKS_IN), ZQ_PLOT_OF_DATA_SET,
     ZQ_PLOT_IN_PERCENT, NULL, ZQ_PANEL_NONE, 0, NULL},
};

#undef ZQ_PAGE_VIEW_CURVES

// ZqPlotKindRowOf(kind): the row of kind, null for a kind without one.
QUOR_TABLE_LOOKUP(ZqPlotKindRow, ZqPlotKindRowOf, kZqPlotKinds, kind)

#endif
