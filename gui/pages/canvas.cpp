/*
 * Shows a library plot in an FLTK window and turns mouse events into zoom, pan and read-out
 * requests. Commands go out through Send and SendRecord, and their answers are read from
 * Gui().app->result before another command is sent. The plot is created by the first draw;
 * presses, drags and moves are declined until it exists. A zoom or pan changes the library's view
 * first, then ReadViewRect copies the new limits into the canvas, and the next draw sends them
 * back. The canvases share one gesture record.
 */
#include "gui/pages/canvas.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "gui/shell/gui_state.h"

namespace quor::gui {

namespace {

// Stands for an unknown mouse position and also for a failed conversion in ValueToPixel, since no
// real pixel has this value.
constexpr i64 kNoPosition = INT64_MIN;
// FLTK colours hold red, green and blue in the upper three bytes; the lowest byte is a palette
// index, 0 for a direct colour.
constexpr Fl_Color kWhite = 0xFFFFFF00u;

// The gesture state, shared by all canvases: one gesture at a time on the one thread.
struct Gesture {
  int pressX = 0, pressY = 0;
  int button = 0;
  bool dragging = false;  // a drag position is known
  int dragX = 0, dragY = 0;
  // Set by a left drag even when the mask allows no zoom and nothing is drawn; bandShownOn tells
  // whether the band is visible.
  bool band = false;
  int bandX = 0, bandY = 0, bandW = 0, bandH = 0;
  const cCanvas* bandShownOn = nullptr;  // the canvas that draws the band over its plot
  i64 moveX = kNoPosition, moveY = kNoPosition;
};
Gesture gGesture;

bool XKeyHeld() { return Fl::get_key('x') != 0; }

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Zeroing matters beyond tidiness: the double click in handle sends a request with an untouched
// view, and its zero rectangle means the full extent.
ZqPlotDrawRequest InitPlotDrawRequest() {
  ZqPlotDrawRequest request;
  std::memset(&request, 0, sizeof request);
  request.scaleFactor = 1.0;
  return request;
}

ZqPlotDrawRequest CanvasRequest(const cCanvas* canvas) {
  ZqPlotDrawRequest request = InitPlotDrawRequest();
  request.plot = canvas->plot;
  request.canvasId = canvas->id;
  return request;
}

// The result word carries the bits of a double, so they are copied; a cast would convert the
// word's integer value instead. ValueToPixel casts because its answer is a whole number.
double RealResult() {
  double value;
  std::memcpy(&value, &Gui().app->result, sizeof value);
  return value;
}

// The request points at this function's own parameter, so the pointer holds just for the call. The
// command code must suit the type behind it: an i64 pixel here, a double in ValueToPixel.
double PixelToValue(cCanvas* canvas, u32 code, i64 pixel) {
  ZqPlotDrawRequest request = CanvasRequest(canvas);
  request.value = &pixel;
  if (!SendRecord(code, &request)) return std::nan("");
  return RealResult();
}

i64 ValueToPixel(cCanvas* canvas, u32 code, double value) {
  ZqPlotDrawRequest request = CanvasRequest(canvas);
  request.value = &value;
  if (!SendRecord(code, &request)) return kNoPosition;
  return static_cast<i64>(Gui().app->result);
}

}  // namespace

bool (*PanKeyHeld)() = XKeyHeld;

cCanvas::cCanvas(int x, int y, int w, int h, u64 canvasId, ZqApp* application)
    : Fl_Double_Window(x, y, w, h),
      id(canvasId),
      app(application),
      yMin(std::nan("")),
      yMax(std::nan("")),
      xMin(std::nan("")),
      xMax(std::nan("")) {}

cCanvas::~cCanvas() {
  // Without this, a later canvas allocated at the same address would take the old band for its
  // own.
  if (gGesture.bandShownOn == this) gGesture.bandShownOn = nullptr;
  if (plot) SendRecord(ZQ_CMD_DELETE_PLOT, &plot);
  if (readout) readout->copy_label("");
  // AttachPopupMenu creates the menu outside any group, so FLTK does not delete it with the
  // window. The readout is just cleared, since it is the shared status bar.
  delete menu;
}

void cCanvas::draw() {
  if (!app) return;
  // If creation fails the canvas is painted white, and the next draw tries again.
  if (!plot) {
    if (SendRecord(ZQ_CMD_CREATE_PLOT, &id)) {
      plot = reinterpret_cast<ZqDataPlot*>(static_cast<uintptr_t>(Gui().app->result));
      if (plot && Send(ZQ_CMD_PLOT_ORIENTATION, reinterpret_cast<uintptr_t>(plot)))
        orientation = Gui().app->result;
    }
  }
  if (!plot) {
    fl_rectf(0, 0, w(), h(), kWhite);
    return;
  }
  ZqPlotDrawRequest request = InitPlotDrawRequest();
  request.plot = plot;
  // The wheel factors are the canvas's own: the library reads those bits as layouts.
  request.optionFlags = flags & ~u32{kWheelStrong | kWheelFine};
  request.value = &id;
  request.zoomed = zoomed;
  request.view[0].value = xMin;
  request.view[1].value = xMax;
  request.view[2].value = yMin;
  request.view[3].value = yMax;
  request.scaleFactor = scale;
  request.xAxisMode = xMode;
  request.yAxisMode = yMode;
  SendRecord(ZQ_CMD_SET_PLOT_VIEW, &request);
  // The rubber band is drawn over the plot by the canvas itself (FLTK's overlay rectangle
  // frees with free() what it allocated with new[]).
  if (gGesture.bandShownOn == this) {
    fl_color(FL_BLACK);
    fl_line_style(FL_DOT);
    fl_rect(gGesture.bandX, gGesture.bandY, gGesture.bandW, gGesture.bandH);
  }
  // Widgets drawn later keep FLTK's plain line.
  fl_line_style(0);
  // These follow the request, so the scale and axis modes set here go out with the next draw,
  // while the flags went out with this one. If several scale bits are set, the smallest factor
  // wins.
  if (flags & ZQ_VIEW_DELTA_X1)
    scale = 1;
  else if (flags & ZQ_VIEW_DELTA_X10)
    scale = 10;
  else if (flags & ZQ_VIEW_DELTA_X100)
    scale = 100;
  else if (flags & ZQ_VIEW_DELTA_X1000)
    scale = 1000;
  if (flags & (ZQ_VIEW_X_LINEAR | ZQ_VIEW_X_LOG | ZQ_VIEW_Y_LINEAR | ZQ_VIEW_Y_LOG)) {
    // An axis without a bit gets 0: with just ZQ_VIEW_X_LOG set, xMode is 2 and yMode 0. With none
    // of the four bits set, both modes stay as they are.
    xMode = (flags & ZQ_VIEW_X_LINEAR) ? 1 : (flags & ZQ_VIEW_X_LOG) ? 2 : 0;
    yMode = (flags & ZQ_VIEW_Y_LINEAR) ? 1 : (flags & ZQ_VIEW_Y_LOG) ? 2 : 0;
  }
  UpdatePointReadout(this, gGesture.moveX, gGesture.moveY);
}

void ReadViewRect(cCanvas* canvas) {
  canvas->zoomed = 1;
  const i64 w = canvas->w(), h = canvas->h();
  if (!canvas->orientation) {
    canvas->xMin = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_X_VALUE, 0);
    canvas->xMax = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_X_VALUE, w);
    // Pixel rows count downwards, so the lowest y value is at the bottom: on a canvas 300 high,
    // yMin is read at row 300 and yMax at row 0.
    canvas->yMin = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_Y_VALUE, h);
    canvas->yMax = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_Y_VALUE, 0);
  } else {
    // With an orientation set, the axes are swapped: data x runs down the rows and data y runs
    // from the right edge to the left.
    canvas->xMin = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_Y_VALUE, 0);
    canvas->xMax = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_Y_VALUE, h);
    canvas->yMin = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_X_VALUE, w);
    canvas->yMax = PixelToValue(canvas, ZQ_CMD_PIXEL_TO_X_VALUE, 0);
  }
}

void ZoomToPixels(cCanvas* canvas, i64 x, i64 y, i64 width, i64 height) {
  ZqPlotDrawRequest request = CanvasRequest(canvas);
  // For this command the four view slots mean x, y, width and height, not the data limits that
  // draw puts in them. The limits must be read after the command, as it changes what the pixels
  // stand for.
  request.view[0].pixel = x;
  request.view[1].pixel = y;
  request.view[2].pixel = width;
  request.view[3].pixel = height;
  SendRecord(ZQ_CMD_ZOOM_TO_PIXEL_RECT, &request);
  ReadViewRect(canvas);
  canvas->redraw();
}

void UpdatePointReadout(cCanvas* canvas, i64 x, i64 y) {
  if (!canvas->readout) return;
  if (x == kNoPosition || y == kNoPosition) {
    canvas->readout->copy_label("");
    return;
  }
  ZqPlotPointRequest request{x, y, canvas->id};
  const char* text = nullptr;
  if (SendRecord(ZQ_CMD_PICK_POINT, &request))
    text = reinterpret_cast<const char*>(static_cast<uintptr_t>(Gui().app->result));
  // The text stays the plot's own; the label keeps a copy for as long as it shows.
  canvas->readout->copy_label(text ? text : "");
}

double PixelToX(cCanvas* c, i64 pixel) { return PixelToValue(c, ZQ_CMD_PIXEL_TO_X_VALUE, pixel); }
double PixelToY(cCanvas* c, i64 pixel) { return PixelToValue(c, ZQ_CMD_PIXEL_TO_Y_VALUE, pixel); }
i64 XToPixel(cCanvas* c, double value) { return ValueToPixel(c, ZQ_CMD_X_VALUE_TO_PIXEL, value); }
i64 YToPixel(cCanvas* c, double value) { return ValueToPixel(c, ZQ_CMD_Y_VALUE_TO_PIXEL, value); }

void cCanvas::ClearBand() {
  if (gGesture.bandShownOn != this) return;
  // The band was painted over the plot, so it disappears just by drawing the plot again.
  gGesture.bandShownOn = nullptr;
  redraw();
}

int cCanvas::handle(int event) {
  Gesture& g = gGesture;
  const int ex = Fl::event_x(), ey = Fl::event_y();
  switch (event) {
    // Answering 1 makes FLTK send the drags and the release that follow to this canvas.
    case FL_PUSH:
      if (!plot) return 0;
      g.pressX = ClampInt(ex, 0, w() - 1);
      g.pressY = ClampInt(ey, 0, h() - 1);
      g.band = false;
      g.button = Fl::event_button();
      return 1;
    case FL_DRAG: {
      if (!plot) return 0;
      const int x = ClampInt(ex, 0, w()), y = ClampInt(ey, 0, h());
      // A pan moves by the step since the last drag event; the first one is measured from the
      // press.
      const int previousX = g.dragging ? g.dragX : g.pressX;
      const int previousY = g.dragging ? g.dragY : g.pressY;
      g.dragX = x;
      g.dragY = y;
      g.dragging = true;
      if (g.button != FL_LEFT_MOUSE) {
        g.pressX = x;
        g.pressY = y;
      } else if ((mask & (kPanX | kPanY)) && PanKeyHeld()) {
        ClearBand();
        g.band = false;
        // Dragging right from 100 to 110 gives dx = -10, a view that starts 10 pixels further
        // left, so the plot follows the mouse. The press point is kept, so letting go of the pan
        // key resumes the band from there.
        const i64 dx = (mask & kPanX) ? previousX - x : 0;
        const i64 dy = (mask & kPanY) ? previousY - y : 0;
        ZoomToPixels(this, dx, dy, w(), h());
      } else {
        g.band = true;
        // The corners are sorted so that a drag in either direction works: press at 200, drag to
        // 150, and the band starts at 150 with width 50.
        g.bandX = std::min(g.pressX, x);
        g.bandY = std::min(g.pressY, y);
        g.bandW = std::max(g.pressX, x) - g.bandX;
        g.bandH = std::max(g.pressY, y) - g.bandY;
        if (mask & (kZoomX | kZoomY)) {
          if (!(mask & kZoomX)) {
            g.bandX = 0;
            g.bandW = w();
          }
          if (!(mask & kZoomY)) {
            g.bandY = 0;
            g.bandH = h();
          }
          g.bandShownOn = this;
          redraw();
        }
        UpdatePointReadout(this, x, y);
      }
      return 1;
    }
    case FL_RELEASE:
      // This takes the band off the screen but leaves its numbers, which the zoom below still
      // needs.
      ClearBand();
      if (!plot) return 0;
      if (g.button == FL_LEFT_MOUSE && g.band && g.bandW > 5 && g.bandH > 5 &&
          (mask & (kZoomX | kZoomY))) {
        // The rectangle runs from one width left of the canvas to one width right of it: at 400
        // pixels, from -400 over 1200, so the old view becomes the middle third.
        if ((mask & kCtrlBandZoomsOut) && Fl::event_state(FL_CTRL))
          ZoomToPixels(this, -w(), 0, 3 * i64{w()}, h());
        else
          ZoomToPixels(this, g.bandX, g.bandY, g.bandW, g.bandH);
      } else if (g.button == FL_LEFT_MOUSE) {
        // Bands of 5 pixels or less also end up here, so a slight slip of the mouse does not spoil
        // a double click. Clearing zoomed, instead of reading the view back, avoids holding the
        // full extent as a fixed view.
        if (Fl::event_clicks() > 0 && mask) {
          ZqPlotDrawRequest request = CanvasRequest(this);
          SendRecord(ZQ_CMD_ZOOM_TO_PIXEL_RECT, &request);
          zoomed = 0;
          redraw();
        }
      } else if (g.button == FL_RIGHT_MOUSE) {
        fl_cursor(FL_CURSOR_DEFAULT);
        if (menu) menu->popup();
      }
      g.band = false;
      g.dragging = false;
      return 1;
    case FL_LEAVE:
      fl_cursor(FL_CURSOR_DEFAULT);
      if (readout) readout->copy_label("");
      return 1;
    case FL_ENTER:
      return 1;
    case FL_MOVE:
      if (!plot) return 0;
      g.moveX = ex;
      g.moveY = ey;
      UpdatePointReadout(this, ex, ey);
      fl_cursor(FL_CURSOR_CROSS);
      return 1;
    case FL_MOUSEWHEEL: {
      if (!plot || !(mask & kWheelZoom) || ex < 0 || ey < 0 || ex >= w() || ey >= h()) return 0;
      const int dy = Fl::event_dy();
      // A negative dy is the wheel turned away from the user, which zooms in.
      double factor = dy < 0 ? 2.0 : 0.75;
      if (flags & kWheelStrong)
        factor = dy < 0 ? 4.0 : 0.33;
      else if (flags & kWheelFine)
        factor = dy < 0 ? 1.33 : 0.8;
      if (!Fl::event_state(FL_CTRL)) {
        ZqPlotDrawRequest request = CanvasRequest(this);
        request.value = &plot;
        request.view[0].value = factor;
        SendRecord(ZQ_CMD_ZOOM_Y, &request);
      } else {
        ZqPlotDrawRequest request = CanvasRequest(this);
        // Both rectangles keep the point under the mouse in place. At width 400 and ex 100,
        // zooming in takes 50 to 250, where 100 is again a quarter of the way; zooming out starts
        // at -33 with width 533.
        if (dy < 0) {
          request.view[0].pixel = ex / 2;
          request.view[2].pixel = w() / 2;
        } else {
          request.view[0].pixel = -ex / 3;
          request.view[2].pixel = i64{w()} * 4 / 3;
        }
        request.view[3].pixel = h();
        SendRecord(ZQ_CMD_ZOOM_TO_PIXEL_RECT, &request);
      }
      ReadViewRect(this);
      redraw();
      return 1;
    }
    default:
      return Fl_Double_Window::handle(event);
  }
}

void ResetCanvasView(cCanvas* canvas, bool dropPlot, bool keepView) {
  // The view has to be read before the plot is deleted, because the pixel conversions go through
  // the plot. Without a plot, the limits read earlier stay in force.
  if (keepView && canvas->plot) ReadViewRect(canvas);
  if (dropPlot) {
    if (canvas->plot) SendRecord(ZQ_CMD_DELETE_PLOT, &canvas->plot);
    canvas->plot = nullptr;
    if (canvas->readout) canvas->readout->copy_label("");
    canvas->scale = 1.0;
    canvas->xMode = 0;
    canvas->yMode = 0;
  }
  if (!keepView) canvas->zoomed = 0;
  canvas->redraw();
}

}  // namespace quor::gui
