// The Export dialog: a page, what of it (the report, the parameters or a plot) and where to
// (a text, CSV or Stelar file, an SVG picture, the clipboard); and the clipboard copy of a
// canvas.
#ifndef QUOR_GUI_EXPORT_DIALOG_H
#define QUOR_GUI_EXPORT_DIALOG_H

#include "quor/types.h"

class Fl_Copy_Surface;
class Fl_Image_Surface;
class Fl_Widget;

namespace quor::gui {

class cCanvas;

// The Data choice's items: the report, the parameters, else a plot kind in the CanvasId bits.
constexpr u64 kExportReport = 0;
constexpr u64 kExportParameters = 1;

// The Destination choice's items.
enum ExportDestination : u64 {
  kToText = 0,
  kToCsv = 1,
  kToSvg = 3,
  kToClipboard = 4,
  kToStelar = 5,
};

void ShowExportDialog(Fl_Widget* widget, void* data);
// The Page choice's action: fills the Data choice (data) for the chosen page.
void FillExportDataChoice(Fl_Widget* page, void* data);
// The Data choice's action: fills the Destination choice (data) for the chosen data.
void FillExportDestinationChoice(Fl_Widget* data, void* destination);
// The Export button's action (data: the dialog window); the window goes after a successful
// export and stays for another try otherwise.
void ExportData(Fl_Widget* widget, void* data);
// Puts the canvas's picture, on white, on the clipboard.
void CopyCanvasImage(cCanvas* canvas);
// Makes surface the drawing target and draws the canvas into it at (0, 0) on white; the
// drawing callback then draws there without switching windows. The surface stays the target:
// the caller takes what it holds, deletes it and makes the display the target again. The
// clipboard copy draws through the first; the second takes the same picture as an image.
void DrawCanvasOnWhite(Fl_Copy_Surface* surface, cCanvas* canvas);
void DrawCanvasOnWhite(Fl_Image_Surface* surface, cCanvas* canvas);

}  // namespace quor::gui

#endif
