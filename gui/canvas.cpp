/*
 * Holds the basic behaviour of a plot canvas, a plain white window that gives up its plot with a
 * command, either when it is destroyed or when ResetCanvasView is told to drop it, and blanks the
 * readout at the same time.
 */
#include "gui/canvas.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/fl_draw.H>

#include <cmath>

#include "gui/gui_state.h"

namespace quor::gui {

cCanvas::cCanvas(int x, int y, int w, int h, u64 canvasId, ZqApp* application)
    : Fl_Double_Window(x, y, w, h),
      id(canvasId),
      app(application),
      yMin(std::nan("")),
      yMax(std::nan("")),
      xMin(std::nan("")),
      xMax(std::nan("")) {}

// The menu is owned and deleted here; the readout is only blanked.
cCanvas::~cCanvas() {
  if (plot) SendRecord(ZQ_CMD_LAST_PLOT - 17, &plot);  // 10004: delete the plot
  if (readout) readout->copy_label("");
  delete menu;
}

void cCanvas::draw() { fl_rectf(0, 0, w(), h(), static_cast<Fl_Color>(0xFFFFFF00u)); }

int cCanvas::handle(int event) {
  if (event == FL_LEAVE) {
    fl_cursor(FL_CURSOR_DEFAULT);
    if (readout) readout->copy_label("");
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void ResetCanvasView(cCanvas* canvas, bool dropPlot, bool keepView) {
  if (dropPlot) {
    if (canvas->plot) SendRecord(ZQ_CMD_LAST_PLOT - 17, &canvas->plot);
    if (canvas->readout) canvas->readout->copy_label("");
    canvas->scale = 1.0;
    canvas->xMode = 0;
    canvas->yMode = 0;
  }
  // The zoom can be kept even when the plot itself is dropped.
  if (!keepView) canvas->zoomed = 0;
  canvas->redraw();
}

}  // namespace quor::gui
