// The control panel under a canvas: content toggles, the residual scale, the x scale and the
// block counter, and the popup menu of evaluation steps, as the plot kind's row of
// quor/plot_kinds.h names them.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Round_Button.H>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui/dialogs/script_automation.h"
#include "gui/dialogs/script_writer.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/text_fit.h"
#include "quor/plot_kinds.h"

namespace quor::gui {

namespace {

// Written in full this is 0x0070E000: no red, 0x70 green and 0xE0 blue, a clear blue.
constexpr Fl_Color kSelectionColour = 0x70E000;

// Every popup menu item: the chosen item's data is its step code, the menu's data the canvas.
void OnCanvasMenuCommand(Fl_Widget* widget, void*) {
  // The step code is held by the item and the canvas by the menu button, so one callback serves
  // the canvas menus. mvalue() is null when nothing has been picked.
  auto* menu = static_cast<Fl_Menu_Button*>(widget);
  const Fl_Menu_Item* item = menu ? menu->mvalue() : nullptr;
  if (!item) return;
  const auto code = static_cast<u32>(reinterpret_cast<uintptr_t>(item->user_data()));
  RunCanvasStep(static_cast<cCanvas*>(menu->user_data()), code);
}

// The null callback makes FLTK fall back on the menu button's own callback, which AttachPopupMenu
// sets. The closing zeros leave the label's type, font, size and colour at their defaults.
#define STEP(label, code) \
  { label, 0, nullptr, reinterpret_cast<void*>(code), 0, 0, 0, 0, 0 }
#define STEP_FLAGS(label, code, flags) \
  { label, 0, nullptr, reinterpret_cast<void*>(code), flags, 0, 0, 0, 0 }
#define SUBMENU(label, flags) \
  { label, 0, nullptr, nullptr, FL_SUBMENU | (flags), 0, 0, 0, 0 }
// A null label closes the innermost open submenu, or the whole table when none is open.
#define END_MENU \
  { nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0 }

// The first END_MENU closes the interpolation submenu, the second Points and the last the table;
// with one missing, the items after it would slide into the submenu. Hiding a submenu hides its
// contents too.
const Fl_Menu_Item kTableA[] = {
    SUBMENU(" Points", 0),
    STEP(" Remove first point", kStepRemoveFirstPoint),
    STEP(" Cut", kStepCut),
    STEP(" Reduction", kStepReduction),
    SUBMENU(" Interpolation / Extrapolation", FL_MENU_INVISIBLE),
    STEP_FLAGS(" Savitsky Golay", kStepInterpolation, FL_MENU_INACTIVE),
    END_MENU,
    STEP(" Resize / Zero Filling", kStepZeroFill),
    END_MENU,
    STEP(" Group delay correction", kStepGroupDelay),
    STEP(" Normalize", kStepNormalize),
    STEP(" Denoising", kStepDenoising),
    STEP_FLAGS(" 1st Derivative", kStepDerivative, FL_MENU_INVISIBLE),
    STEP_FLAGS(" Functions", kStepNone, FL_MENU_INVISIBLE),
    STEP(" Td-Phasing", kStepPhasing),
    STEP(" Apodization", kStepApodization),
    STEP(" Fourier Transform", kStepFourier),
    END_MENU,
};

const Fl_Menu_Item kTableB[] = {
    STEP(" Rebuild Relax curve", kStepBuildRelax),
    SUBMENU(" Points", 0),
    STEP(" Remove first point", kStepRemoveFirstPoint),
    STEP(" Cut", kStepCut),
    STEP(" Reduction", kStepReduction),
    END_MENU,
    STEP(" Normalize", kStepNormalize),
    STEP(" Denoising", kStepDenoising),
    STEP_FLAGS(" Functions", kStepNone, FL_MENU_INVISIBLE),
    STEP(" ILT: Discrete", kStepDiscreteIlt),
    STEP(" ILT: Continuous", kStepContinuousIlt),
    STEP(" Report data", kStepReport),
    END_MENU,
};

const Fl_Menu_Item kTableC[] = {
    STEP(" ILT: Discrete", kStepDiscreteIlt),
    STEP(" ILT: Continuous", kStepContinuousIlt),
    STEP(" Report data", kStepReport),
    END_MENU,
};

const Fl_Menu_Item kTableD[] = {
    STEP(" Denoising", kStepDenoising),
    STEP_FLAGS(" Phasing", kStepNone, FL_MENU_INACTIVE),
    STEP_FLAGS(" Baseline correction", kStepNone, FL_MENU_INACTIVE),
    STEP(" Report data", kStepReport),
    END_MENU,
};

// The two escaped bytes are the UTF-8 form of the small Greek omega, which FLTK draws as one
// character.
const Fl_Menu_Item kTableE[] = {
    STEP(" Rebuild Profile", kStepProfile),
    STEP(" Multiply by \xCF\x89", kStepMultiplyByOmega),
    STEP(" Fit", kStepProfileFit),
    STEP(" Report data", kStepReport),
    END_MENU,
};

const Fl_Menu_Item kTableF[] = {
    STEP_FLAGS(" Rebuild Profile", kStepProfile, FL_MENU_INACTIVE),
    STEP_FLAGS(" Fit", kStepProfileFit, FL_MENU_INACTIVE),
    STEP(" Report data", kStepReport),
    END_MENU,
};

#undef STEP
#undef STEP_FLAGS
#undef SUBMENU
#undef END_MENU

// The label is also the key by which ContentBitOf finds the view bit, so the two tables must spell
// it alike. The on member sets just the button's first state; the canvas starts from the kind's
// pageView, and the two should agree.
struct Toggle {
  const char* label;
  int width;
  Fl_Color colour;
  bool on;
};

// The colours are direct ones, such as 0xC0000000 for a dark red, except for the plain 0, which is
// entry 0 of FLTK's palette, its foreground colour.
const Toggle kSignalToggles[] = {{"Real", 50, 0xC0000000, true},
                                 {"Imag", 50, 0x00800000, true},
                                 {"Magn", 55, 0, false},
                                 {"Power", 60, 0x80808000, false}};
const Toggle kFitToggles[] = {{"Fit", 45, 0x0000F000, true}, {"Residuals", 80, 0xFF00FF00, true}};
const Toggle kRelaxToggles[] = {{"Data", 50, 0xC0000000, true},
                                {"Imag", 50, 0x00800000, false},
                                {"Fit", 40, 0x0000F000, true},
                                {"Residuals", 85, 0xFF00FF00, true}};
const Toggle kComponentsToggle = {"Components", 100, 0x80808000, true};
const Toggle kIltToggles[] = {{"Discrete ILT", 100, 0xC0000000, true},
                              {"Continuous ILT", 100, 0, true}};

struct ContentBit {
  const char* label;
  u32 bit;
};
const ContentBit kContentBits[] = {
    {"Imag", ZQ_VIEW_IMAG},       {"Magn", ZQ_VIEW_MAGN},         {"Power", ZQ_VIEW_POWR},
    {"Fit", ZQ_VIEW_FIT},         {"Data", ZQ_VIEW_DATA},         {"Residuals", ZQ_VIEW_DELTA},
    {"Components", ZQ_VIEW_COMP}, {"Discrete ILT", ZQ_VIEW_DILT}, {"Continuous ILT", ZQ_VIEW_CILT}};

// "Real" has no row in the table and gets its bit from the final return. A label missing from the
// table by mistake would therefore switch the real part.
u32 ContentBitOf(const char* label) {
  for (const ContentBit& c : kContentBits)
    if (label && std::strcmp(label, c.label) == 0) return c.bit;
  return ZQ_VIEW_REAL;
}

void OnContentToggle(Fl_Widget* widget, void* data) {
  auto* canvas = static_cast<cCanvas*>(data);
  auto* button = static_cast<Fl_Button*>(widget);
  const u32 bit = ContentBitOf(button->label());
  if (button->value())
    canvas->flags |= bit;
  else
    canvas->flags &= ~bit;
  // The plot itself is kept, and so is the present zoom: the changed flags go to the library with
  // the next draw.
  ResetCanvasView(canvas, false, true);
}

// The words, kScaleLabels and kScaleItems share one order, since the index of the chosen item
// picks from them.
constexpr u32 kScaleWords[] = {ZQ_VIEW_DELTA_X1, ZQ_VIEW_DELTA_X10, ZQ_VIEW_DELTA_X100,
                               ZQ_VIEW_DELTA_X1000};
constexpr u32 kScaleBits =
    ZQ_VIEW_DELTA_X1 | ZQ_VIEW_DELTA_X10 | ZQ_VIEW_DELTA_X100 | ZQ_VIEW_DELTA_X1000;
const char* const kScaleLabels[] = {"x1", "x10", "x100", "x1000"};

void OnScaleMenu(Fl_Widget* widget, void* data) {
  auto* button = static_cast<Fl_Menu_Button*>(widget);
  auto* canvas = static_cast<cCanvas*>(data);
  const int item = button->value();
  // FLTK gives -1 when no item has been chosen, and that must not index the tables.
  if (item < 0 || item > 3) return;
  button->label(kScaleLabels[item]);
  // The old scale bits are cleared together first, so that exactly one is set afterwards; draw
  // would otherwise take the smallest of them.
  canvas->flags = (canvas->flags & ~u32{kScaleBits}) | kScaleWords[item];
  // Dropping the plot also puts the canvas's scale back to 1; the next draw builds the plot anew
  // and then takes the scale from the flags. The view is read beforehand and survives.
  ResetCanvasView(canvas, true, true);
}

constexpr u32 kXScaleBits = ZQ_VIEW_X_LINEAR | ZQ_VIEW_X_LOG;

void OnXScaleMenu(Fl_Widget* widget, void* data) {
  auto* button = static_cast<Fl_Menu_Button*>(widget);
  auto* canvas = static_cast<cCanvas*>(data);
  canvas->flags &= ~kXScaleBits;
  canvas->flags |= button->value() == 1 ? ZQ_VIEW_X_LOG : ZQ_VIEW_X_LINEAR;
  // The plot is kept but the zoom is given up, so the new scale does not start with limits read
  // under the old one.
  ResetCanvasView(canvas, false, false);
}

void OnBlockCounterChanged(Fl_Widget* widget, void* data) {
  auto* counter = static_cast<Fl_Counter*>(widget);
  auto* canvas = static_cast<cCanvas*>(data);
  // The counter starts at 1 and blocks at 0, so 3 selects block 2. Its lower bound of 1 keeps the
  // subtraction from wrapping around.
  const u64 block = static_cast<u64>(counter->value()) - 1;
  canvas->id = ZQ_CANVAS_ID(ZQ_CANVAS_KIND(canvas->id), ZQ_CANVAS_ZONE(canvas->id), block);
  // The plot belongs to the old canvas id and has to be built anew under the new one, while the
  // kept view shows the next block at the same zoom.
  ResetCanvasView(canvas, true, true);
}

#define RADIO(label, flags) \
  { label, 0, nullptr, nullptr, FL_MENU_RADIO | (flags), 0, 0, 0, 0 }
// The preset mark on x1 has to match the label that BuildPlotPanel gives the button.
const Fl_Menu_Item kScaleItems[] = {RADIO("x1", FL_MENU_VALUE),
                                    RADIO("x10", 0),
                                    RADIO("x100", 0),
                                    RADIO("x1000", 0),
                                    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
const Fl_Menu_Item kXScaleItems[] = {
    RADIO("Lin", 0), RADIO("Log", 0), {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};
#undef RADIO

// Pixels a toggle keeps beside its round box, which is as high as the label size.
constexpr int kToggleBoxGaps = 5;

// The largest label size at which the toggle's round box and label fit its width.
int ToggleLabelSize(const Fl_Button* b) {
  // The round box is as high as the label size, so a smaller size also leaves the text more room:
  // a toggle 50 wide has 50 - 14 - 5 = 31 pixels for text at size 14 and 33 at size 12. The loop
  // therefore tries one size at a time, down to kSmallestFitSize.
  int s = b->labelsize();
  while (s > kSmallestFitSize &&
         SizeToFit(b->labelfont(), s, b->w() - s - kToggleBoxGaps, {b->label()}) < s)
    --s;
  return s;
}

// One label size for the toggles of a panel, at which no label runs under the next control.
void FitToggleLabels(const std::vector<Fl_Button*>& toggles) {
  // The tightest toggle decides the size for the whole panel, and FL_NORMAL_SIZE is the upper
  // limit.
  int size = FL_NORMAL_SIZE;
  for (const Fl_Button* b : toggles) size = std::min(size, ToggleLabelSize(b));
  for (Fl_Button* b : toggles) b->labelsize(size);
}

// Toggles from x rightwards at y, noted in made; answers the next free x.
int AddToggles(cCanvas* canvas, const Toggle* toggles, size_t count, int x, int y,
               std::vector<Fl_Button*>* made) {
  for (size_t k = 0; k < count; ++k) {
    const Toggle& t = toggles[k];
    // FLTK adds a new widget to the current group, which then owns it, so the page must be open
    // between begin and end when this runs.
    auto* b = new Fl_Round_Button(x, y, t.width, 20, t.label);
    made->push_back(b);
    b->selection_color(t.colour);
    b->value(t.on ? 1 : 0);
    b->callback(OnContentToggle, canvas);
    b->clear_visible_focus();
    x += t.width;
  }
  return x;
}

// Every kind with a plot page names the controls of the page, and only those kinds.
constexpr bool EveryPageNamesItsPanel() {
  // The second test rejects a panel number past the last one, which BuildPlotPanel would otherwise
  // send to its default branch and give the temperature profile's menu.
  for (const ZqPlotKindRow& row : kZqPlotKinds)
    if ((row.pageLabel != nullptr) != (row.panel != ZQ_PANEL_NONE) ||
        row.panel > ZQ_PANEL_TEMPERATURE_PROFILE)
      return false;
  return true;
}
static_assert(EveryPageNamesItsPanel(), "a plot page of quor/plot_kinds.h names no panel");

// The popup items added after a kind's table.
struct AddedItem {
  const char* label;
  long code;
};

}  // namespace

void AttachPopupMenu(cCanvas* canvas, const Fl_Menu_Item* items) {
  Fl_Group* saved = Fl_Group::current();
  // With no current group the menu button joins no parent, which is why the canvas's destructor
  // deletes it. The group is then restored, since BuildPlotPanel goes on adding controls to the
  // page.
  Fl_Group::current(nullptr);
  auto* menu = new Fl_Menu_Button(0, 0, 0, 0);
  Fl_Group::current(saved);
  menu->type(Fl_Menu_Button::POPUP3);
  // The copy gives the button an array of its own, which can be extended later without touching
  // the constant table.
  menu->copy(items);
  menu->selection_color(kSelectionColour);
  menu->callback(OnCanvasMenuCommand, canvas);
  canvas->menu = menu;
}

cCanvas* BuildPlotPanel(u64 id) {
  GuiState& g = Gui();
  const u32 kind = ZQ_CANVAS_KIND(id);
  const u64 i = ZQ_CANVAS_ZONE(id);
  // The kind is checked first because PageKindIndex and the row looked up below are used without a
  // further test.
  if (!IsPageKind(kind) || i >= g.pages.size()) return nullptr;
  Fl_Group* page = g.pages.plotPage[PageKindIndex(kind)][i];
  if (!page) return nullptr;
  page->begin();
  // The canvas ends 20 pixels above the page's bottom, where the controls begin: on a page 300
  // high it covers 5 to 280 and the row 280 to 300. A new window makes itself the current group,
  // so canvas->end() is needed for the controls to go to the page.
  auto* canvas =
      new cCanvas(page->x() + 1, page->y() + 5, page->w() - 2, page->h() - 25, id, g.app);
  canvas->end();
  canvas->box(FL_BORDER_BOX);
  canvas->readout = g.statusBar;
  const ZqPlotKindRow& row = *ZqPlotKindRowOf(kind);
  canvas->flags = row.pageView;
  std::vector<AddedItem> added;
  const Fl_Menu_Item* table = kTableA;
  // Asked once, for the wording of the relaxation item and the range of the block counter; neither
  // follows a later change in the number of blocks.
  const u64 blocks = QueryBlockCount(i);
  switch (row.panel) {
    case ZQ_PANEL_SIGNAL:
      added.push_back({" Signal Fit", kStepSignalFit});
      added.push_back({" Extract FID to new zone", kStepExtractBlock});
      added.push_back(
          {blocks < 2 ? " Promote to Relax curve" : " Build Relax curve", kStepBuildRelax});
      added.push_back({" Report data", kStepReport});
      break;
    case ZQ_PANEL_ALL_BLOCKS:
      added.push_back({" Build Relax curve", kStepBuildRelax});
      break;
    case ZQ_PANEL_RELAXATION:
      table = kTableB;
      break;
    case ZQ_PANEL_DISTRIBUTION:
      table = kTableC;
      break;
    case ZQ_PANEL_SPECTRUM:
      table = kTableD;
      break;
    case ZQ_PANEL_FIELD_PROFILE:
      table = kTableE;
      break;
    // The temperature profile is handled here; the static_assert above keeps out numbers beyond
    // it.
    default:
      table = kTableF;
      break;
  }
  // The menu must be attached before the loop below, as canvas->menu is null until then.
  AttachPopupMenu(canvas, table);
  // These go after the table's last item, at the top level. add() reads a slash in a label as a
  // submenu path, so labels such as " Resize / Zero Filling" belong in the tables, which are taken
  // as written.
  for (const AddedItem& item : added)
    canvas->menu->add(item.label, 0, OnCanvasMenuCommand, reinterpret_cast<void*>(item.code));
  if (row.panel == ZQ_PANEL_RELAXATION) {
    // Just the first five letters count, in either case, so "Angle 90" matches; a shorter name is
    // compared whole and does not. The extra item lands at index 1, between Rebuild Relax curve
    // and Points.
    std::string head = ExperimentName(i).substr(0, 5);
    for (char& c : head) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (head == "ANGLE")
      canvas->menu->insert(1, " Calibrate pulses", 0, OnCanvasMenuCommand,
                           reinterpret_cast<void*>(kStepCalibratePulses));
  }
  // This box of no width steers resizing: what lies to its left keeps its place, what lies to its
  // right follows the right edge, and what spans it, like the canvas, grows. It is as high as the
  // canvas, so the row below keeps its height.
  auto* middle = new Fl_Box(canvas->x() + canvas->w() / 2, canvas->y(), 0, canvas->h());
  page->resizable(middle);
  const int y = page->y() + page->h() - 20;
  int x = page->x() + 1;
  std::vector<Fl_Button*> toggles;
  switch (row.panel) {
    case ZQ_PANEL_SIGNAL:
      // The four toggles take 50 + 50 + 55 + 60 = 215 pixels, and the returned x puts Fit right
      // after them.
      x = AddToggles(canvas, kSignalToggles, 4, x, y, &toggles);
      AddToggles(canvas, kFitToggles, 2, x, y, &toggles);
      break;
    case ZQ_PANEL_ALL_BLOCKS:
    case ZQ_PANEL_SPECTRUM:
      AddToggles(canvas, kSignalToggles, 4, x, y, &toggles);
      break;
    case ZQ_PANEL_RELAXATION: {
      x = AddToggles(canvas, kRelaxToggles, 4, x, y, &toggles);
      auto* scale = new Fl_Menu_Button(x, y, 45, 19, "x1");
      scale->box(FL_FLAT_BOX);
      scale->labelsize(12);
      scale->copy(kScaleItems);
      scale->callback(OnScaleMenu, canvas);
      // The start steps over the 45 pixels of the scale button and a gap of 5: the relaxation
      // toggles take 225, so Components begins at 275.
      AddToggles(canvas, &kComponentsToggle, 1, x + 45 + 5, y, &toggles);
      break;
    }
    case ZQ_PANEL_DISTRIBUTION:
      AddToggles(canvas, kIltToggles, 2, x, y, &toggles);
      break;
    default:
      break;
  }
  // Has to wait until the toggles are all made, since they share one size.
  FitToggleLabels(toggles);
  const int right = page->x() + page->w();
  // The counter and the x scale button use the same corner, so a page gets one at most, and the
  // counter comes first.
  if ((row.flags & ZQ_PLOT_SHOWS_BLOCK) && blocks >= 2) {
    auto* counter = new Fl_Counter(right - 180, y, 180, 20);
    counter->type(FL_SIMPLE_COUNTER);
    counter->bounds(1, static_cast<double>(blocks));
    counter->step(1);
    counter->lstep(10);
    counter->value(1);
    counter->when(FL_WHEN_CHANGED);
    counter->callback(OnBlockCounterChanged, canvas);
  } else if (row.pageView & kXScaleBits) {
    // A page that starts with an x scale offers to switch it.
    auto* xscale = new Fl_Menu_Button(right - 70, y, 70, 20, "x scale");
    xscale->copy(kXScaleItems);
    // Writing through the cast is allowed because copy() has just given the button its own array;
    // without the copy, menu() could point at the constant table.
    Fl_Menu_Item* items = const_cast<Fl_Menu_Item*>(xscale->menu());
    // Marks the scale the page starts with: item 1 is Log and item 0 Lin, the order that
    // OnXScaleMenu also relies on.
    items[row.pageView & ZQ_VIEW_X_LOG ? 1 : 0].set();
    xscale->callback(OnXScaleMenu, canvas);
  }
  page->end();
  // Ending the page makes its parent the current group, so this keeps widgets created later from
  // joining it.
  Fl_Group::current(nullptr);
  page->redraw();
  return canvas;
}

}  // namespace quor::gui
