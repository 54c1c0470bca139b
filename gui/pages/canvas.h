// The plot canvas: the FLTK window that owns the library plot of one CanvasId, hands the
// library its view on every draw, turns mouse gestures into zoom and pan requests and shows the
// value under the mouse in the status bar; and the panel of display controls under it.
#ifndef QUOR_GUI_CANVAS_H
#define QUOR_GUI_CANVAS_H

#include <FL/Fl_Double_Window.H>

#include "quor/app.h"

class Fl_Menu_Button;
struct Fl_Menu_Item;
class Fl_Widget;

namespace quor::gui {

// A canvas's id is a canvas id of quor/app.h (ZQ_CANVAS_ID): its zone part is the page index
// (N for the profiles page), its kind one of the plot pages' kinds, ZQ_PLOT_SIGNAL to
// ZQ_PLOT_TEMPERATURE_PROFILE. Its option word holds the view bits (ZQ_VIEW_*) it sends with
// each draw, and these bits of the canvas's own, taken out before the word goes to the library
// (which would read them as layouts):
enum CanvasWheelFlags : u32 {
  kWheelStrong = 0x100000,  // the wheel zooms by 4 or 0.33
  kWheelFine = 0x400000,    // by 1.33 or 0.8
};

// Interaction mask bits.
enum InteractionMask : u32 {
  kZoomX = 0x1,
  kZoomY = 0x2,
  kWheelZoom = 0x4,
  kCtrlBandZoomsOut = 0x8,
  kPanX = 0x10,
  kPanY = 0x20,
};

class cCanvas : public Fl_Double_Window {
 public:
  cCanvas(int x, int y, int w, int h, u64 id, ZqApp* app);
  ~cCanvas() override;
  void draw() override;
  int handle(int event) override;
  // Takes the rubber band off the plot.
  void ClearBand();

  u32 flags = 0;
  u64 id;
  ZqApp* app;
  ZqDataPlot* plot = nullptr;
  u64 orientation = 0;
  double scale = 1.0;
  u32 xMode = 0, yMode = 0;
  u8 zoomed = 0;
  double yMin, yMax, xMin, xMax;
  u32 mask = 0x3F;
  Fl_Menu_Button* menu = nullptr;
  Fl_Widget* readout = nullptr;
};

// Drops the plot (the next draw builds it anew) and/or keeps the present view in force.
void ResetCanvasView(cCanvas* canvas, bool dropPlot, bool keepView);
// The present view of the plot as the canvas's view rectangle (data units); zoomed from then on.
void ReadViewRect(cCanvas* canvas);
// Zooms (or pans) to a pixel rectangle of the canvas; (0, 0, 0, 0) is the full extent.
void ZoomToPixels(cCanvas* canvas, i64 x, i64 y, i64 width, i64 height);
// The read-out of the point at (x, y) in the status bar; INT64_MIN in either clears it.
void UpdatePointReadout(cCanvas* canvas, i64 x, i64 y);
// Conversions between the canvas's pixels and the plot's data values.
double PixelToX(cCanvas* canvas, i64 pixel);
double PixelToY(cCanvas* canvas, i64 pixel);
i64 XToPixel(cCanvas* canvas, double value);
i64 YToPixel(cCanvas* canvas, double value);

// Whether the pan key (X) is held: the keyboard's state, or a test's stand-in.
extern bool (*PanKeyHeld)();

// The canvas and its control panel on the plot page of id; null without that page.
cCanvas* BuildPlotPanel(u64 id);

// The popup menu of a canvas, holding a copy of items.
void AttachPopupMenu(cCanvas* canvas, const Fl_Menu_Item* items);

}  // namespace quor::gui

#endif
