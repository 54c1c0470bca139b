/*
 * Lets the user pick a page, a piece of its data and a destination, and carries out that export.
 * The three choices form a chain: a change of page refills the data items, which in turn refills
 * the destinations. An item carries its meaning as a number in its user data, not in its label.
 * ExportData reads these numbers back and branches to the report text, the parameter text or
 * ExportPlot, which sends a command or copies the picture.
 */
#include "gui/dialogs/export_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Copy_Surface.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <string>

#include "gui/pages/canvas.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/main_window.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/graphics.h"
#include "quor/plot_kinds.h"

namespace quor::gui {

namespace {

// A plot the dialog exports is the plot of a page.
constexpr bool EveryExportedKindHasAPage() {
  // Evaluated at compile time, so a row with an export label but no page label stops the build;
  // ExportPlot looks for the plot on a page's canvas.
  for (const ZqPlotKindRow& row : kZqPlotKinds)
    if (row.exportLabel && !row.pageLabel) return false;
  return true;
}
static_assert(EveryExportedKindHasAPage(), "a kind of quor/plot_kinds.h exports without a page");

// The dialog window with its three choices.
class cExportWindow : public Fl_Double_Window {
 public:
  cExportWindow() : Fl_Double_Window(350, 180, "WinQuor - Export") {}
  // The window's group owns the three choices and deletes them with itself; these pointers only
  // let ExportData read them.
  Fl_Choice* page = nullptr;
  Fl_Choice* data = nullptr;
  Fl_Choice* destination = nullptr;
};

void AddItem(Fl_Choice* choice, const char* label, u64 data) {
  // FLTK copies the label, so a caller's local buffer will do, but it reads '/' as a submenu path
  // and '&' as a shortcut mark.
  choice->add(label, 0, nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(data)));
}

u64 ItemData(const Fl_Choice* choice) {
  const Fl_Menu_Item* item = choice->mvalue();
  // Without a selection the answer is 0, the same number as kExportReport, kToText and the first
  // zone.
  return item ? static_cast<u64>(reinterpret_cast<uintptr_t>(item->user_data())) : 0;
}

Fl_Choice* NewChoice(int y, const char* label) {
  auto* choice = new Fl_Choice(90, y, 250, 20, label);
  choice->align(FL_ALIGN_LEFT);
  return choice;
}

void Alert(const char* text) { ShowMessage(ZQ_MESSAGE_WARNING, text); }

// The page of the Page choice: the chosen zone or profiles page, else the page in front.
u64 ChosenPage(const Fl_Choice* page) {
  // The position is tested, not the number: "Current" and "Zone 1" both carry 0.
  return page->value() == 0 ? CurrentPageIndex() : ItemData(page);
}

u32 ExportParameters(u64 p) {
  GuiState& g = Gui();
  if (!Send(ZQ_CMD_PARAMETER_TEXT, p) || !g.app->result) {
    Alert("Parameters not found.");
    return ZQ_MISSING_INPUT;
  }
  char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(g.app->result));
  // Name and value alternate, each ended by a tab: one line "name=value" per parameter.
  bool name = true;
  // Changed in place, as the length stays the same: "A", tab, "1", tab, "B", tab, "2", tab becomes
  // the lines A=1 and B=2.
  for (char* c = text; *c; ++c)
    if (*c == '\t') {
      *c = name ? '=' : '\n';
      name = !name;
    }
  ZqTextFileRequest request{ZQ_TEXT_FILE_PLAIN, 0, nullptr, text};
  const ZqApp* app = SendRecord(ZQ_CMD_WRITE_TEXT_FILE, &request);
  const u32 status = app ? app->status : ZQ_MISSING_INPUT;
  // The free command takes the address of a pointer; the status was copied out first, so this
  // second command cannot change the answer.
  void* owned = text;
  Send(ZQ_CMD_FREE_RESULT, static_cast<u64>(reinterpret_cast<uintptr_t>(&owned)));
  return status;
}

// Sends an export request with ZQ_CMD_EXPORT_DATA; answers its status.
u32 SendExport(u32 format, i64 zone, i64 block, u32 option) {
  ZqExportRequest request{format, nullptr, nullptr, zone, block, option};
  const ZqApp* app = SendRecord(ZQ_CMD_EXPORT_DATA, &request);
  return app ? app->status : ZQ_MISSING_INPUT;
}

// The plot of the page's canvas of kind to the destination; answers whether it was exported.
bool ExportPlot(u64 p, u32 kind, u64 destination) {
  cCanvas* canvas = FindCanvas(ZQ_CANVAS_ID(kind, p, 0));
  if (!canvas) {
    Alert("Canvas not found.");
    return false;
  }
  // A canvas without a plot gets one here and keeps it, so a second export can reuse it.
  if (!canvas->plot && SendRecord(ZQ_CMD_CREATE_PLOT, &canvas->id) && Gui().app->status == ZQ_OK)
    canvas->plot = reinterpret_cast<ZqDataPlot*>(static_cast<uintptr_t>(Gui().app->result));
  if (!canvas->plot) {
    Alert("Missing data.");
    return false;
  }
  const i64 zone = static_cast<i64>(p);
  switch (destination) {
    case kToCsv: {
      // The table of the node the plot reads.
      const ZqPlotKindRow& row = *ZqPlotKindRowOf(kind);
      if (row.source == ZQ_PLOT_OF_SPECTRA) return false;  // no table of this plot
      i64 block = ZQ_EXPORT_WHOLE;
      // The number of the Profiles item is the zone count, which names no zone, so profiles kinds
      // ask for the whole set instead.
      i64 z = IsProfilesKind(kind) ? ZQ_EXPORT_WHOLE : zone;
      u32 option = 0;
      // The first match wins: a plot of results goes out as CSV_LINKED even if its row also shows
      // a block. The block is read from the canvas's own id, because the id used for the lookup
      // has 0 in that place.
      if (row.source == ZQ_PLOT_OF_ZONE_RESULT || row.source == ZQ_PLOT_OF_DATA_SET_RESULT)
        option = CSV_LINKED;
      else if (row.flags & ZQ_PLOT_SHOWS_BLOCK)
        block = static_cast<i64>(ZQ_CANVAS_BLOCK(canvas->id));
      else if (row.source == ZQ_PLOT_OF_BLOCKS)
        option = CSV_BLOCKS | CSV_SHARED_X;
      return SendExport(DATA_SOURCE_EXCEL, z, block, option) == ZQ_OK;
    }
    case kToSvg: {
      ZqPlotDrawRequest request{};
      request.plot = canvas->plot;
      request.canvasId = canvas->id;
      request.optionFlags = SVG_OPEN_WHEN_WRITTEN;
      request.view[0].word = 1000;
      request.view[1].word = 1000;
      const ZqApp* app = SendRecord(ZQ_CMD_SAVE_SVG, &request);
      return app && app->status == ZQ_OK;
    }
    case kToClipboard:
      CopyCanvasImage(canvas);
      return true;
    case kToStelar:
      return SendExport(DATA_SOURCE_STELAR, zone, ZQ_EXPORT_WHOLE, 0) == ZQ_OK;
    default:
      AlertNotImplemented();
      return false;
  }
}

// The drawing of both surfaces: they share no base class that draws widgets.
template <class Surface>
void DrawOnWhite(Surface* surface, cCanvas* canvas) {
  if (!surface || !canvas) return;
  GuiState& g = Gui();
  // Must come before the fill, since FLTK draws on the current surface. The flag is up only around
  // the drawing, while the surface stays current for the caller.
  surface->set_current();
  g.copySurfaceActive = true;
  fl_color(FL_WHITE);
  fl_rectf(0, 0, canvas->w(), canvas->h());
  surface->draw(canvas, 0, 0);
  g.copySurfaceActive = false;
}

}  // namespace

void ShowExportDialog(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (!g.app || !g.app->dataRoot) {
    Alert("Nothing to export");
    return;
  }
  auto* w = new cExportWindow();
  w->page = NewChoice(20, "Page ");
  w->data = NewChoice(43, "Data ");
  w->destination = NewChoice(66, "Destination ");
  const u64 n = QueryZoneCount();
  AddItem(w->page, "Current", 0);
  // With 3 zones the Profiles item carries 3 and the zones carry 0 to 2, so the number alone tells
  // FillExportDataChoice which sort of page was chosen.
  if (g.profilesPage) AddItem(w->page, "Profiles", n);
  for (u64 i = 0; i < n; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "Zone %llu", static_cast<unsigned long long>(i + 1));
    AddItem(w->page, label, i);
  }
  w->page->value(0);
  w->page->callback(FillExportDataChoice, w->data);
  w->data->callback(FillExportDestinationChoice, w->destination);
  auto* cancel = new Fl_Button(176, 130, 80, 30, "Cancel");
  cancel->callback(CloseAndDeleteWindow, w);
  auto* ok = new Fl_Button(259, 130, 80, 30, "Export");
  ok->callback(ExportData, w);
  w->end();
  w->set_modal();
  Fl_Group::current(nullptr);
  // Fills Data and, through its callback, Destination for the first time; the value of Page and
  // both callbacks must be set by then.
  FillExportDataChoice(w->page, w->data);
  w->show();
}

void FillExportDataChoice(Fl_Widget* widget, void* target) {
  auto* page = static_cast<Fl_Choice*>(widget);
  auto* data = static_cast<Fl_Choice*>(target);
  if (!page || !data) return;
  const u64 n = QueryZoneCount();
  u64 p = ChosenPage(page);
  if (p == kNoPage) p = n;
  data->clear();
  AddItem(data, "Report", kExportReport);
  if (p != n) AddItem(data, "Acquisition parameters", kExportParameters);
  // The plots of the page's kinds that the Export dialog offers, in the table's order.
  for (const ZqPlotKindRow& row : kZqPlotKinds)
    if (row.exportLabel && IsProfilesKind(row.kind) == (p == n))
      AddItem(data, row.exportLabel, ZQ_CANVAS_ID(row.kind, 0, 0));
  data->value(0);
  // Setting the value runs no callback, so without this call Destination would keep the items of
  // the former data.
  data->do_callback();
}

void FillExportDestinationChoice(Fl_Widget* widget, void* target) {
  auto* data = static_cast<Fl_Choice*>(widget);
  auto* destination = static_cast<Fl_Choice*>(target);
  if (!data || !destination) return;
  const u64 what = ItemData(data);
  destination->clear();
  if (what == kExportReport || what == kExportParameters) {
    AddItem(destination, "Text (.txt)", kToText);
  } else {
    const ZqPlotKindRow* row = ZqPlotKindRowOf(ZQ_CANVAS_KIND(what));
    // Being added first, the Stelar file is the preselected destination for the kinds that support
    // it; for the others it is the CSV file.
    if (row && (row->flags & ZQ_PLOT_EXPORTS_STELAR))
      AddItem(destination, "Stelar Data File (.sdf)", kToStelar);
    AddItem(destination, "Spreadsheet document (.csv)", kToCsv);
    AddItem(destination, "SVG image (.svg)", kToSvg);
    AddItem(destination, "Bitmap (Clipboard)", kToClipboard);
  }
  destination->value(0);
}

void ExportData(Fl_Widget*, void* window) {
  auto* w = static_cast<cExportWindow*>(window);
  if (!w) return;
  GuiState& g = Gui();
  u64 p = ChosenPage(w->page);
  if (p == kNoPage) p = 0;
  const u64 what = ItemData(w->data);
  bool done = false;
  if (what == kExportReport) {
    Fl_Text_Buffer* buffer = p < g.pages.size() ? ReportBuffer(g.pages.report[p]) : nullptr;
    if (!buffer)
      Alert("Report not found.");
    else
      done = ExportTextBuffer(buffer) == ZQ_OK;
  } else if (what == kExportParameters) {
    done = ExportParameters(p) == ZQ_OK;
  } else {
    done = ExportPlot(p, ZQ_CANVAS_KIND(what), ItemData(w->destination));
  }
  // Comes last because w must not be used once it has been closed.
  if (done) CloseAndDeleteWindow(nullptr, w);
}

void CopyCanvasImage(cCanvas* canvas) {
  if (!canvas) return;
  auto* surface = new Fl_Copy_Surface(canvas->w(), canvas->h());
  DrawCanvasOnWhite(surface, canvas);
  delete surface;  // the picture goes to the clipboard
  // DrawOnWhite left the surface current; without this step later drawing could still be aimed at
  // the deleted one.
  Fl_Display_Device::display_device()->set_current();
}

void DrawCanvasOnWhite(Fl_Copy_Surface* surface, cCanvas* canvas) { DrawOnWhite(surface, canvas); }

void DrawCanvasOnWhite(Fl_Image_Surface* surface, cCanvas* canvas) { DrawOnWhite(surface, canvas); }

}  // namespace quor::gui
