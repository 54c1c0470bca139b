/*
 * Builds the processing setup window with FLTK and moves settings between its widgets, the
 * program's setup values and the text snapshot the script writer reads. One table holds the
 * window, a widget per SetupKey and the zone check lists: the tab builders fill it, and the
 * exchange functions look widgets up there and tell their sort from their class. A null window
 * pointer in that table means the dialog is not built; the exchange functions then do nothing or
 * fall back to the setup values. Closing copies the widgets into the values, saving also stores
 * them as text. The zone lists are not settings and are rebuilt from the loaded zones.
 */
#include "gui/dialogs/setup_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Tabs.H>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/dialogs/setup_text.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "quor/number_read.h"

namespace quor::gui {

namespace {

// An Fl_Color holds its bytes as red, green, blue and palette index, so this is red 0, green 0x70,
// blue 0xE0: a blue, not the green it would be as plain RGB.
constexpr Fl_Color kSelectionColour = 0x70E000;
constexpr int kFieldHeight = 20;
constexpr int kRowStep = 20;  // zone rows and automation checks
constexpr int kRuleRight = 380;

// The inner tabs' page: below their 25-pixel tab row.
constexpr int kPageLeft = 10, kPageTop = 60, kPageWidth = 380, kPageHeight = 280;

// The kind picks the widget class in MakeField and is not kept; KindOf finds it again from the
// widget itself.
enum FieldKind { kIntField, kRealField, kChoiceField, kCheckField };

// The position is in window coordinates, not relative to the page. FLTK keeps the label and
// tooltip pointers without copying the text, so both must outlive the dialog; string literals do.
struct Field {
  SetupKey key;
  FieldKind kind;
  int x, y, w;
  const char* label;
  const char* items;  // a choice's items, "|" between them
  const char* tooltip;
};

constexpr char kFromTip[] = "Index of the first point";
constexpr char kToTip[] = "Index of the ending point (negative means last)";
constexpr char kKeepTip[] = "Index of the first point to keep";
constexpr char kOrderTip[] = "Polynomial order";
constexpr char kPointsTip[] = "# interpolated points";
// The setting is the item's index, so the order is part of the stored format. From index 2 on, the
// size is two to the power of the index: 2 gives 4, 10 gives 1024, 20 gives 1048576.
constexpr char kZeroFillItems[] =
    "Current|Double|4|8|16|32|64|128|256|512|1024 (1K)|2048 (2K)|4096 (4K)|8192 (8K)|"
    "16384 (16K)|32768 (32K)|65536 (64K)|131072 (128k)|262144 (256k)|524288 (512k)|"
    "1048576 (1024k)";
// In both lists built from this, two items come first, so an index from 1 to 8 equals the number
// of exponentials: 1 is Monoexponential, 2 is 2-Exponential, 8 is 8-Exponential.
// OnSignalFitModelChanged tests that range, so an item inserted before these needs a change there.
constexpr char kExpModels[] =
    "2-Exponential|3-Exponential|4-Exponential|5-Exponential|6-Exponential|7-Exponential|"
    "8-Exponential";
const std::string kSignalFitItems = std::string("Auto Multi-Exponential|Monoexponential|") +
                                    kExpModels + "|Gaussian|Gaussian + Exponential";
const std::string kRelaxFitItems = std::string("Auto|Monoexponential|") + kExpModels;
// The items start at 0 without gaps, so the stored index is the component count itself.
constexpr char kCounts8[] = "0|1|2|3|4|5|6|7|8";
constexpr char kCounts5[] = "0|1|2|3|4|5";

// The label of a zone list's header and the experiments " Default" selects.
constexpr char kProfileListHeader[] =
    "    #  BRLX [MHz]  T [\xB0"
    "C]  Exp";
constexpr char kAutomationListHeader[] = "    #  Exp";
constexpr const char* kDefaultExperiments[] = {"PP/S", "PP1E/S", "NP/S", "NP1E/S"};

// Widgets the phasing mode shows and hides, beside the settings' own.
struct PhasingGroups {
  // The two sets occupy the same rows of the Phasing page, at y 112, 137 and 162, so at most one
  // of them may be visible at a time; OnPhasingModeChanged keeps it so.
  std::array<SetupKey, 4> automatic = {kPhasorRef, kPhasorFrom, kPhasorTo, kPhasorNc};
  std::array<SetupKey, 3> manual = {kTdPhReceiver, kTdPhOffset, kTdPhDrift};
};

// The table is value-initialized on first use, so its pointers start null, and DeleteSetupDialog
// brings it back to that state. A set window pointer is the sign that the widgets exist.
SetupDialogWidgets& Table() {
  static SetupDialogWidgets table{};
  return table;
}

// Returns the slot by reference so that MakeField can fill it. The slot is null until the tab that
// owns the key has been built.
Fl_Widget*& W(SetupKey k) { return Table().widget[k]; }

// The line below the text ends at right, which lets a caller keep space beside it: the Models
// heading stops at 280 because the "# comp" column begins at 300.
void Heading(const char* label, int x, int y, int right = kRuleRight) {
  auto* box = new Fl_Box(x, y, right - x, 18, label);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  box->labelfont(FL_HELVETICA_BOLD);
  auto* rule = new Fl_Box(x, y + 19, right - x, 1);
  rule->box(FL_FLAT_BOX);
  rule->color(FL_DARK3);
}

// FLTK's size() counts the terminating entry too, hence the minus one; a menu that never got an
// item has size 0 and must not give -1.
int ItemCount(const Fl_Choice* choice) { return choice->size() > 0 ? choice->size() - 1 : 0; }

// The new widget joins whichever FLTK group is open, so this must run between a Page and its
// EndPage or inside an open list. A key made twice would leave only the second widget in the
// table.
Fl_Widget* MakeField(const Field& f) {
  Fl_Widget* w = nullptr;
  switch (f.kind) {
    case kIntField:
      w = new Fl_Int_Input(f.x, f.y, f.w, kFieldHeight, f.label);
      break;
    case kRealField:
      w = new Fl_Float_Input(f.x, f.y, f.w, kFieldHeight, f.label);
      break;
    case kChoiceField: {
      auto* c = new Fl_Choice(f.x, f.y, f.w, kFieldHeight, f.label);
      // FLTK splits the text at "|" into separate items. A "/" inside an item would open a submenu
      // and shift the indices that the settings store, so item texts must do without it.
      c->add(f.items);
      w = c;
      break;
    }
    case kCheckField:
      w = new Fl_Check_Button(f.x, f.y, f.w, kFieldHeight, f.label);
      break;
  }
  if (f.tooltip) w->tooltip(f.tooltip);
  W(f.key) = w;
  return w;
}

void MakeFields(std::initializer_list<Field> fields) {
  for (const Field& f : fields) MakeField(f);
}

// An FLTK group opens itself on construction and collects the widgets made afterwards. Without the
// matching EndPage the next page would become a child of this one.
Fl_Group* Page(const char* label) {
  auto* page = new Fl_Group(kPageLeft, kPageTop, kPageWidth, kPageHeight, label);
  return page;
}

// The height is chosen so that the tabs end where their pages end: with top 35 it is 280 + 60 - 35
// = 305, which puts the bottom at 340, the same as 60 + 280.
Fl_Tabs* InnerTabs(int top) {
  auto* tabs = new Fl_Tabs(kPageLeft, top, kPageWidth, kPageHeight + kPageTop - top);
  tabs->box(FL_THIN_UP_BOX);
  tabs->selection_color(kSelectionColour);
  return tabs;
}

void EndPage(Fl_Group* page) { page->end(); }

// A tab of the dialog's tabs; only the first is in front.
Fl_Group* OuterTab(const char* label, bool front) {
  auto* tab = new Fl_Group(5, 30, 390, 315, label);
  if (!front) tab->hide();
  return tab;
}

// A hidden "mode " choice the normalization pages hold; it takes part in nothing.
void HiddenNormModeChoice(int y) {
  auto* mode = new Fl_Choice(70, y, 120, kFieldHeight, "mode ");
  mode->add("Maximum|Sum");
  mode->value(0);
  mode->hide();
}

// Greys out the second item so that the user cannot pick it. The item still counts, so a stored
// index of 1 passes the range test in SetupValuesToWidgets and is shown. The choice must already
// be in the table.
void InactiveSecondItem(SetupKey k) {
  auto* c = static_cast<Fl_Choice*>(W(k));
  c->mode(1, c->mode(1) | FL_MENU_INACTIVE);
}

// "Points" of the signals or the relaxation curves: cut, reduction and (signals) resize.
void PointsPage(SetupKey cutFrom, SetupKey cutTo, SetupKey reductMode, SetupKey reductFrom,
                SetupKey reductFac, bool resize) {
  Fl_Group* page = Page("Points");
  Heading("Cut", 20, 65);
  auto* note = new Fl_Box(20, 87, 300, 18, "remove points outside this interval:");
  note->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  MakeFields({{cutFrom, kIntField, 60, 107, 70, "from ", nullptr, kFromTip},
              {cutTo, kIntField, 200, 107, 70, "to ", nullptr, kToTip}});
  Heading("Reduction", 20, 135);
  MakeFields({{reductMode, kChoiceField, 70, 157, 120, "mode ", "Linear|Logarithmic", nullptr},
              {reductFrom, kIntField, 120, 182, 60, "starting point ", nullptr, kKeepTip},
              {reductFac, kIntField, 250, 182, 60, "factor ", nullptr, nullptr}});
  InactiveSecondItem(reductMode);
  // There is a single kZeroFillPar setting, so only one of the two Points pages may make its
  // widget.
  if (resize) {
    Heading("Resize", 20, 210);
    MakeField({kZeroFillPar, kChoiceField, 70, 232, 150, "size ", kZeroFillItems, nullptr});
  }
  EndPage(page);
}

void NormalizationPage(const char* label, SetupKey scale) {
  Fl_Group* page = Page(label);
  Heading("Normalization", 20, 65);
  HiddenNormModeChoice(87);
  MakeField({scale, kRealField, 70, 112, 100, "scale ", nullptr, nullptr});
  EndPage(page);
}

void DenoisingPage(const char* label, SetupKey mode, SetupKey order, SetupKey points) {
  Fl_Group* page = Page(label);
  MakeFields({{mode, kChoiceField, 70, 70, 150, "mode ", "Savizky-Golay", nullptr},
              {order, kIntField, 70, 95, 60, "order ", nullptr, kOrderTip},
              {points, kIntField, 70, 120, 60, "points ", nullptr, kPointsTip}});
  EndPage(page);
}

void TimeDomainTab() {
  Fl_Group* tab = OuterTab("Time Dom.", true);
  Fl_Tabs* inner = InnerTabs(35);
  PointsPage(kTdCutFrom, kTdCutTo, kTdReductMode, kTdReductFrom, kTdReductFac, true);
  NormalizationPage("Norm", kTdNormScale);
  DenoisingPage("Denoise", kTdDenoisMode, kTdDenoisOrd, kTdDenoisNp);

  Fl_Group* apodize = Page("Apodize");
  Heading("Modes", 20, 65);
  MakeFields({
      {kDoApoVesk, kCheckField, 20, 90, 120, " Raviveru", nullptr, "Raviveru: cos^2(a*t)"},
      {kApoVeskPar, kRealField, 230, 90, 80, "factor ", nullptr,
       "factor: # times the mean decay time, when cos^2 gets 0"},
      {kDoApoExp, kCheckField, 20, 115, 120, " Exponential", nullptr, "Exponential: exp(-a*t)"},
      {kApoExpPar, kRealField, 230, 115, 80, "[Hz] ", nullptr, "a = [Hz] * \xCF\x80"},
      {kDoApoGauss, kCheckField, 20, 140, 120, " Gaussian", nullptr, "Gaussian: exp(-a*t^2)"},
      {kApoGaussPar, kRealField, 230, 140, 80, "[Hz] ", nullptr,
       "a = ([Hz] * \xCF\x80)^2 / (4 log(2))"},
      {kDoApoSinc, kCheckField, 20, 165, 120, " Sinc", nullptr, "Sinc: sin(a*x)/(a*x)"},
      {kApoSincPar, kRealField, 230, 165, 80, "[Hz] ", nullptr, "a = [Hz] * \xCF\x80"},
  });
  EndPage(apodize);

  Fl_Group* phasing = Page("Phasing");
  Heading("Td-Phasing", 20, 65);
  MakeFields({
      {kPhasorMode, kChoiceField, 70, 87, 180,
       "mode: ", "Auto|Manual|Magnitude and Phase|Power and Phase", nullptr},
      {kPhasorRef, kChoiceField, 155, 112, 150,
       "reference block: ", "None|None (with sign)|First|Last|Strongest", nullptr},
      {kPhasorFrom, kIntField, 80, 137, 60, "fit from ", nullptr, kFromTip},
      {kPhasorTo, kIntField, 200, 137, 60, "to ", nullptr, kToTip},
      {kPhasorNc, kChoiceField, 155, 162, 80, "# coefficients ", "1|2|3 (FC)", nullptr},
      {kTdPhReceiver, kRealField, 20, 112, 80, " Receiver phase [\xB0]", nullptr, nullptr},
      {kTdPhOffset, kRealField, 20, 137, 80, " Offset [Hz]", nullptr, nullptr},
      {kTdPhDrift, kRealField, 20, 162, 80, " Offset drift [Hz/s]", nullptr, nullptr},
      {kDoRegPhase, kCheckField, 20, 112, 200, " Regularized phase", nullptr, nullptr},
  });
  // These fields start at the page's left edge, where FLTK's default label position, left of the
  // field, has no room.
  for (SetupKey k : {kTdPhReceiver, kTdPhOffset, kTdPhDrift}) W(k)->align(FL_ALIGN_RIGHT);
  W(kPhasorMode)->callback(OnPhasingModeChanged);
  EndPage(phasing);

  Fl_Group* fit = Page("Signal Fit");
  MakeFields({
      {kTdFitModel, kChoiceField, 70, 70, 200, "model: ", kSignalFitItems.c_str(), nullptr},
      {kTdFitComplex, kCheckField, 280, 70, 90, " Complex", nullptr, nullptr},
      {kTdFitFrom, kIntField, 60, 95, 70, "from ", nullptr, kFromTip},
      {kTdFitTo, kIntField, 200, 95, 70, "to ", nullptr, kToTip},
  });
  W(kTdFitModel)->callback(OnSignalFitModelChanged);
  EndPage(fit);
  inner->end();
  tab->end();
}

void FrequencyDomainTab() {
  Fl_Group* tab = OuterTab("Freq. Dom.", false);
  Heading("in progress", 20, 45);
  tab->end();
}

void RelaxTab() {
  Fl_Group* tab = OuterTab("Relax", false);
  Fl_Tabs* inner = InnerTabs(35);
  Fl_Group* build = Page("Build");
  Heading("Quantification", 20, 65);
  MakeFields({
      {kRelaxTarget, kChoiceField, 80, 87, 120, "channel: ", "Real|Magnitude", nullptr},
      {kRelaxMode, kChoiceField, 80, 112, 220, "mode: ", "Average|Savitsky-Golay extrapolation",
       nullptr},
      {kRelaxFrom, kIntField, 60, 137, 70, "from ", nullptr, kFromTip},
      {kRelaxTo, kIntField, 200, 137, 70, "to ", nullptr, kToTip},
  });
  EndPage(build);
  PointsPage(kRlxCutFrom, kRlxCutTo, kRlxReductMode, kRlxReductFrom, kRlxReductFac, false);
  NormalizationPage("Normalization", kRlxNormScale);
  DenoisingPage("Denoising", kRlxDenoisMode, kRlxDenoisOrd, kRlxDenoisNp);

  Fl_Group* fit = Page("Fit");
  Heading("Discrete ILT", 20, 65);
  MakeFields({
      {kRlxFitModel, kChoiceField, 70, 87, 200, "model: ", kRelaxFitItems.c_str(), nullptr},
      {kRlxFitFrom, kIntField, 60, 112, 70, "from ", nullptr, kFromTip},
      {kRlxFitTo, kIntField, 200, 112, 70, "to ", nullptr, kToTip},
  });
  EndPage(fit);

  Fl_Group* ilt = Page("ILT");
  Heading("Continuous ILT", 20, 65);
  MakeFields({
      {kIltMode, kChoiceField, 80, 87, 150, "Method: ", "Truncated SVD|ZqILT", nullptr},
      {kIltFrom, kIntField, 80, 112, 60, "fit from ", nullptr, kFromTip},
      {kIltTo, kIntField, 200, 112, 60, "to ", nullptr, kToTip},
      {kIltNcomp, kIntField, 120, 137, 60, "# components ", nullptr, nullptr},
      {kIltTmin, kRealField, 80, 162, 80, "Tmin [s] ", nullptr, nullptr},
      {kIltTmax, kRealField, 250, 162, 80, "Tmax [s] ", nullptr, nullptr},
      {kIltPar1, kRealField, 80, 187, 80, "Thr ", nullptr,
       "SVD: Eigenvalues threshold (relative to maximum)"},
      {kIltPar2, kRealField, 250, 187, 80, "Res ", nullptr, "ZqILT: Initial resolution in Nepers"},
      {kIltPar3, kRealField, 80, 212, 80, "Max calls ", nullptr,
       "ZqILT: Maximum number of calls of the objective funtion"},
      {kIltPar4, kRealField, 250, 212, 80, "Par4 ", nullptr, "Spare"},
  });
  // The spare field is hidden rather than left out, because the loops over the keys expect a
  // widget for each of them; its value still travels with the others.
  W(kIltPar4)->hide();
  EndPage(ilt);
  inner->end();
  tab->end();
}

// FLTK's own scrollbar draws its thumb in the dialog's grey on a darker trough, so the trough
// reads as the thumb and the list seems to scroll backwards: the thumb takes the selection colour
// on a light trough.
void MarkThumb(Fl_Scrollbar& bar) {
  bar.selection_color(kSelectionColour);
  bar.color(FL_LIGHT2);
}

// A list of check buttons; the ones made before end() is called go into it.
Fl_Scroll* ListScroll(int x, int y, int w, int h, const char* label) {
  auto* scroll = new Fl_Scroll(x, y, w, h, label);
  scroll->box(FL_DOWN_BOX);
  scroll->align(FL_ALIGN_TOP_LEFT);
  MarkThumb(scroll->scrollbar);
  MarkThumb(scroll->hscrollbar);
  return scroll;
}

Fl_Scroll* ZoneScroll(int x, int y, int w, int h, const char* label) {
  Fl_Scroll* scroll = ListScroll(x, y, w, h, label);
  // Closes the list while it is empty so that the next widgets go to the page again;
  // RebuildZoneCheckLists reopens it to add the rows.
  scroll->end();
  return scroll;
}

void ProfilesTab() {
  SetupDialogWidgets& t = Table();
  Fl_Group* tab = OuterTab("Profiles", false);
  Fl_Tabs* inner = InnerTabs(35);
  Fl_Group* build = Page("Build");
  build->hide();
  auto* select = new Fl_Box(20, 65, 100, kFieldHeight, "Select zones");
  select->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  MakeField({kFfcDoAuto, kCheckField, 120, 65, 90, " Default", nullptr, nullptr});
  W(kFfcDoAuto)->callback(OnDefaultZonesToggled);
  // This choice has no SetupKey. Only TakeSetupSnapshot reads it, WidgetsToSetupValues passes it
  // by, and a newly built dialog starts at Frequency again.
  t.profileVariable = new Fl_Choice(280, 65, 100, kFieldHeight, "variable ");
  t.profileVariable->add("Frequency|Temperature");
  t.profileVariable->value(0);
  t.profileZones = ZoneScroll(15, 92, 370, 243, nullptr);
  EndPage(build);

  Fl_Group* fit = Page("Fit");
  MakeFields({
      {kFfcFitRType, kChoiceField, 130, 65, 160,
       "Relaxation type: ", "Longitudinal (R1)|Transverse (R2)", nullptr},
      {kFfcFitFrom, kIntField, 80, 90, 60, "fit from ", nullptr, kFromTip},
      {kFfcFitTo, kIntField, 200, 90, 60, "to ", nullptr, kToTip},
      {kFfcDoFitOffset, kCheckField, 20, 115, 100, " fit offset", nullptr, "Do fit the offset"},
      {kFfcOffset, kRealField, 130, 115, 80, nullptr, nullptr, "Offset starting value [1/s]"},
  });
  Heading("Models", 20, 140, 280);
  auto* comp = new Fl_Box(300, 140, 80, 18, "# comp");
  comp->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  comp->labelfont(FL_HELVETICA_BOLD);
  const Field models[] = {
      {kFfcDoBPP, kCheckField, 20, 0, 260, " BPP", nullptr, nullptr},
      {kFfcDoTransl, kCheckField, 20, 0, 260, " Translation", nullptr, nullptr},
      {kFfcDoLorentz, kCheckField, 20, 0, 260, " Lorentz", nullptr, nullptr},
      {kFfcDoStrLorentz, kCheckField, 20, 0, 260, " Stretched Lorentz", nullptr,
       "Lorentz-like distribution with variable exponent"},
      {kFfcDoSolomon, kCheckField, 20, 0, 260, " Solomon (dipolar coupling)", nullptr, nullptr},
      {kFfcDoCole, kCheckField, 20, 0, 260, " Cole-Cole", nullptr, nullptr},
      {kFfcDoAquaions, kCheckField, 20, 0, 260, " Paramagnetic ions solution", nullptr,
       "Gd(III)-based paramagnetic contrast agents solution"},
  };
  // One entry for each model, in the same order as the models array; the loop below pairs them by
  // index.
  const char* counts[] = {kCounts8, kCounts8, kCounts8, kCounts5, kCounts5, kCounts5, "0|1"};
  int y = 162;
  // Rows are 22 pixels apart, from 162 for the first model to 162 + 6 * 22 = 294 for the last. The
  // y of 0 in the models array is only a filler that the loop replaces.
  for (size_t m = 0; m < 7; ++m, y += 22) {
    Field check = models[m];
    check.y = y;
    MakeField(check);
    // Each model's count is the setting after its check.
    MakeField({static_cast<SetupKey>(check.key + 1), kChoiceField, 300, y, 60, nullptr, counts[m],
               nullptr});
  }
  EndPage(fit);
  inner->end();
  // Brings the Fit page to the front although Build was added first; the page has to be a child of
  // the tabs before it can be selected.
  inner->value(fit);
  tab->end();
}

void AutomationTab() {
  SetupDialogWidgets& t = Table();
  Fl_Group* tab = OuterTab("Automation", false);
  Fl_Tabs* inner = InnerTabs(35);
  Fl_Group* page = Page("Zones && Commands selection");
  t.automationZones = ZoneScroll(15, 82, 175, 253, "Zones");
  Fl_Scroll* commands = ListScroll(195, 82, 190, 253, "Commands");
  const std::pair<SetupKey, const char*> timeDomain[] = {
      {kDoTdRemove1stPoint, " Remove first point"},
      {kDoTdCut, " Cut"},
      {kDoTdReduction, " Reduction"},
      {kDoTdResize, " Resize"},
      {kDoTdNormalize, " Normalize"},
      {kDoTdDenoising, " Denoising"},
      {kDoTdPhasing, " Td-Phasing"},
      {kDoTdFit, " Signal Fit"},
  };
  const std::pair<SetupKey, const char*> relax[] = {
      {kDoBuildRelax, " Build Relax curve"}, {kDoRlxCut, " Cut"},
      {kDoRlxReduction, " Reduction"},       {kDoRlxNormalize, " Normalize"},
      {kDoRlxDenoising, " Denoising"},       {kDoRlxFit, " Fit (Discrete ILT)"},
      {kDoIlt, " Continuous ILT"},
  };
  // Each check moves y down before using it. The eight time domain checks take 107 to 247, the
  // Relax heading lands at 272 and its seven checks take 292 to 412, past the list's bottom at
  // 335, so the list scrolls.
  int y = 87;
  Heading("Time Dom.", 200, y, 365);
  for (const auto& [key, label] : timeDomain)
    MakeField({key, kCheckField, 205, y += kRowStep, 160, label, nullptr, nullptr});
  Heading("Relax", 200, y += kRowStep + 5, 365);
  for (const auto& [key, label] : relax)
    MakeField({key, kCheckField, 205, y += kRowStep, 160, label, nullptr, nullptr});
  commands->end();
  EndPage(page);
  inner->end();
  tab->end();
}

// These three casts are unchecked: use them only where the key's widget is known to have that
// class, from KindOf or from the tab that made it. Integer and real fields both derive from
// Fl_Input.
Fl_Input* Input(SetupKey k) { return static_cast<Fl_Input*>(W(k)); }
Fl_Choice* Choice(SetupKey k) { return static_cast<Fl_Choice*>(W(k)); }
Fl_Check_Button* Check(SetupKey k) { return static_cast<Fl_Check_Button*>(W(k)); }

// Anything that is not a choice, a check or a real field counts as an integer field, even an empty
// slot. Each key below kSetupKeyCount therefore needs a widget before the loops run, or they would
// use a null pointer.
FieldKind KindOf(SetupKey k) {
  const Fl_Widget* w = W(k);
  if (dynamic_cast<const Fl_Choice*>(w)) return kChoiceField;
  if (dynamic_cast<const Fl_Check_Button*>(w)) return kCheckField;
  if (dynamic_cast<const Fl_Float_Input*>(w)) return kRealField;
  return kIntField;
}

// A choice's item index as the setting stores it.
u32 ChoiceValue(SetupKey k) {
  // FLTK answers -1 for a choice with nothing selected; that is stored as the first item.
  const int index = Choice(k)->value() < 0 ? 0 : Choice(k)->value();
  // The coefficient setting holds the number shown, not the index: item 0, "1", is stored as 1 and
  // item 2, "3 (FC)", as 3. SetupValuesToWidgets takes the one off again.
  return static_cast<u32>(index) + (k == kPhasorNc ? 1 : 0);
}

// visible() tells the check's own flag, not whether it can be seen on screen, so the answer does
// not change when another tab is in front or the window is hidden.
bool CheckValue(SetupKey k) {
  // The complex signal fit only counts while its check is offered.
  if (k == kTdFitComplex && !Check(k)->visible()) return false;
  return Check(k)->value() != 0;
}

void SetShown(Fl_Widget* w, bool shown) {
  if (shown)
    w->show();
  else
    w->hide();
}

// Letter case is ignored but the whole name must match: "np/s" is a default experiment, "NP/S 2"
// is not.
bool IsDefaultExperiment(const std::string& name) {
  for (const char* e : kDefaultExperiments)
    if (strcasecmp(name.c_str(), e) == 0) return true;
  return false;
}

// "@" starts a symbol in an FLTK label: a name shows as it is.
std::string LabelText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

Fl_Check_Button* ZoneCheck(Fl_Scroll* list, int row, const std::string& label) {
  auto* check = new Fl_Check_Button(list->x() + 10, list->y() + 10 + row * kRowStep, list->w() - 20,
                                    kRowStep);
  // The label text is a temporary, so FLTK has to take a copy; label() would keep a pointer to
  // freed memory.
  check->copy_label(LabelText(label).c_str());
  // A fixed-width font keeps the padded number columns of the rows in line with each other.
  check->labelfont(FL_COURIER);
  check->labelsize(12);
  return check;
}

// Sets the Profiles rows of the default experiments and shows the list only without " Default".
void ApplyDefaultZones() {
  SetupDialogWidgets& t = Table();
  if (!t.window) return;
  const bool automatic = Check(kFfcDoAuto)->value() != 0;
  SetShown(t.profileZones, !automatic);
  // With " Default" off, the rows keep the checks they have, so the list appears with the last
  // selection as a starting point.
  if (!automatic) return;
  for (size_t i = 0; i < t.profileRows.size(); ++i)
    t.profileRows[i]->value(IsDefaultExperiment(ExperimentName(i)) ? 1 : 0);
}

}  // namespace

SetupDialogWidgets& SetupDialog() { return Table(); }

// Reads the leading integer and ignores what follows: "-12x" gives -12 for a signed kind. For
// another kind the minus sign is not taken, so "-12" gives 0, as do an empty text and one that
// starts with a blank.
i64 ReadIntegerField(const char* text, SetupKind kind) {
  if (!text) return 0;
  const bool isSigned = kind == kSetupSigned;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || (isSigned && text[0] == '-')) negative = text[i++] == '-';
  const u64 limit = SetupMagnitudeLimit(kind, negative);
  u64 m = 0;
  // Clamping after each digit keeps m at the limit however long the text is, so the product cannot
  // grow out of range. With a limit of 100, "1234" runs through 1, 12, 100 and stays at 100.
  for (; text[i] >= '0' && text[i] <= '9'; ++i) m = std::min(limit, m * 10 + (text[i] - '0'));
  return negative ? -static_cast<i64>(m) : static_cast<i64>(m);
}

// Does nothing when the window exists, so callers may run it whenever they need the dialog. The
// window is left hidden; ShowSetupDialog shows it.
void BuildSetupDialog() {
  SetupDialogWidgets& t = Table();
  if (t.window) return;
  ReadStoredSetupText();
  // A group left open elsewhere would otherwise adopt the new window as its child.
  Fl_Group::current(nullptr);
  auto* window = new Fl_Double_Window(400, 410, "Quor - Processing Setup");
  t.window = window;
  window->callback(CloseSetup);
  auto* tabs = new Fl_Tabs(5, 5, 390, 340);
  tabs->box(FL_THIN_UP_BOX);
  tabs->selection_color(kSelectionColour);
  TimeDomainTab();
  FrequencyDomainTab();
  RelaxTab();
  ProfilesTab();
  AutomationTab();
  tabs->end();
  auto* save = new Fl_Button(10, 360, 80, 30, "Save");
  save->callback(SaveSetup);
  auto* saveClose = new Fl_Button(116, 360, 176, 30, "Save && Close");
  saveClose->callback(SaveAndCloseSetup);
  auto* close = new Fl_Button(308, 360, 80, 30, "Close");
  close->callback(CloseSetup);
  window->end();
  window->resizable(nullptr);
  // Equal minimum and maximum sizes fix the window, since the widgets stand at fixed coordinates.
  window->size_range(400, 410, 400, 410);
  Fl_Group::current(nullptr);
  // The settings go in before the zone lists are built, because RebuildZoneCheckLists ends by
  // applying the " Default" check, which must have its value by then.
  SetupValuesToWidgets();
  RebuildZoneCheckLists();
}

void DeleteSetupDialog() {
  SetupDialogWidgets& t = Table();
  if (t.window) {
    t.window->hide();
    // FLTK puts this deletion off until control is back in its event loop, so the call also works
    // from a callback of one of the window's own widgets. The children go with the window. The
    // table is cleared at once, so no later call finds the old pointers; edits not yet copied to
    // the setup values are lost.
    Fl::delete_widget(t.window);
  }
  t = SetupDialogWidgets{};
}

// Overwrites whatever the widgets hold with the program's values. How a value is shown depends on
// the widget's class, how it is read on the setting's kind.
void SetupValuesToWidgets() {
  SetupDialogWidgets& t = Table();
  if (!t.window) return;
  const SetupValues& v = Gui().setup;
  for (u32 n = 0; n < kSetupKeyCount; ++n) {
    const auto k = static_cast<SetupKey>(n);
    const SetupKind kind = kSetupKeys[k].kind;
    switch (KindOf(k)) {
      case kIntField:
        Input(k)->value(FormatSetupValue(kind, v.value[k]).c_str());
        break;
      case kRealField:
        // The field gets at most six significant digits, for example 0.123457 for 0.1234567, and
        // WidgetsToSetupValues later reads that text.
        Input(k)->value(FormatC("%g", v.Real(k)).c_str());
        break;
      case kChoiceField: {
        // An index the choice does not hold (a text from elsewhere) selects its first item.
        i64 index = static_cast<i64>(v.Unsigned(k)) - (k == kPhasorNc ? 1 : 0);
        if (index < 0 || index >= ItemCount(Choice(k))) index = 0;
        Choice(k)->value(static_cast<int>(index));
        break;
      }
      case kCheckField:
        // A check may stand for a flag or for a number setting; for a number, anything but 0 shows
        // as checked.
        Check(k)->value(kind == kSetupFlag ? v.Flag(k) : v.Unsigned(k) != 0);
        break;
    }
  }
  // Setting a value from code does not run an FLTK widget's callback, so the handlers are called
  // here to bring the dependent widgets in line. They come after the loop because they read
  // choices and checks it has just set.
  OnSignalFitModelChanged(nullptr, nullptr);
  OnPhasingModeChanged(nullptr, nullptr);
  OnDefaultZonesToggled(nullptr, nullptr);
}

// The reverse of SetupValuesToWidgets: it turns field texts into numbers without any message. Bad
// input becomes 0 or its readable start, or is clamped to the kind's limit.
void WidgetsToSetupValues() {
  SetupDialogWidgets& t = Table();
  if (!t.window) return;
  SetupValues& v = Gui().setup;
  for (u32 n = 0; n < kSetupKeyCount; ++n) {
    const auto k = static_cast<SetupKey>(n);
    const SetupKind kind = kSetupKeys[k].kind;
    switch (KindOf(k)) {
      case kIntField: {
        const i64 x = ReadIntegerField(Input(k)->value(), kind);
        // The value has to go into the member that matches the kind. The narrowing casts rely on
        // the limit ReadIntegerField applied for that same kind.
        if (kind == kSetupSigned)
          v.value[k].i = static_cast<i32>(x);
        else
          v.value[k].u = static_cast<u32>(x);
        break;
      }
      case kRealField: {
        NumFlags flags = 0;
        const double x = StringToRealA(Input(k)->value(), &flags, nullptr, 10);
        v.value[k].r = (flags & NUM_UNDEFINED) ? 0.0 : x;
        break;
      }
      case kChoiceField:
        v.value[k].u = ChoiceValue(k);
        break;
      case kCheckField:
        if (kind == kSetupFlag)
          v.value[k].flag = CheckValue(k) ? 1 : 0;
        else
          v.value[k].u = CheckValue(k) ? 1 : 0;
        break;
    }
  }
}

// Unlike WidgetsToSetupValues this passes on number fields as typed, so the script writer can
// still tell an invalid number and name its field. It reads the live widgets, so edits count
// before they are saved.
SetupSnapshot TakeSetupSnapshot() {
  SetupDialogWidgets& t = Table();
  SetupSnapshot s;
  // Without a dialog the texts come from the setup values, and the zone row lists stay empty.
  if (!t.window) {
    const SetupValues& v = Gui().setup;
    for (u32 k = 0; k < kSetupKeyCount; ++k)
      s.text[k] = FormatSetupValue(kSetupKeys[k].kind, v.value[k]);
    return s;
  }
  for (u32 n = 0; n < kSetupKeyCount; ++n) {
    const auto k = static_cast<SetupKey>(n);
    switch (KindOf(k)) {
      case kIntField:
      case kRealField:
        s.text[k] = Input(k)->value();
        break;
      case kChoiceField:
        s.text[k] = std::to_string(ChoiceValue(k));
        break;
      case kCheckField:
        s.text[k] = CheckValue(k) ? "1" : "0";
        break;
    }
  }
  s.profileVariable = t.profileVariable->value() == 1 ? 1 : 0;
  // Entry i belongs to zone i: the rows were added in zone order and the header check is not among
  // them.
  for (const Fl_Check_Button* row : t.profileRows) s.profileZoneRows.push_back(row->value() != 0);
  for (const Fl_Check_Button* row : t.automationRows)
    s.automationZoneRows.push_back(row->value() != 0);
  return s;
}

// The dialog is built on the first call only; later calls show the same widgets with the contents
// they were left with.
void ShowSetupDialog(Fl_Widget*, void*) {
  BuildSetupDialog();
  if (Table().window) Table().window->show();
}

void SaveSetup(Fl_Widget*, void*) {
  WidgetsToSetupValues();
  StoreSetupText();
}

void SaveAndCloseSetup(Fl_Widget*, void*) {
  SaveSetup(nullptr, nullptr);
  if (Table().window) Table().window->hide();
}

// Also runs when the user closes the window through its frame. The edits are kept, not discarded:
// they reach the setup values but are not stored as text, which only saving does.
void CloseSetup(Fl_Widget*, void*) {
  if (Table().window) Table().window->hide();
  WidgetsToSetupValues();
}

// Mode 0 shows the automatic fields, 1 the manual ones, 2 and 3 only the regularization check. The
// hidden fields keep their contents and are still copied and saved.
void OnPhasingModeChanged(Fl_Widget*, void*) {
  if (!Table().window) return;
  const int mode = Choice(kPhasorMode)->value();
  const PhasingGroups groups;
  for (SetupKey k : groups.automatic) SetShown(W(k), mode == 0);
  for (SetupKey k : groups.manual) SetShown(W(k), mode == 1);
  SetShown(W(kDoRegPhase), mode == 2 || mode == 3);
  Table().window->redraw();
}

void OnSignalFitModelChanged(Fl_Widget*, void*) {
  if (!Table().window) return;
  const int model = Choice(kTdFitModel)->value();
  const bool exponential = model >= 1 && model <= 8;
  SetShown(W(kTdFitComplex), exponential);
  // Clears the check along with hiding it, so switching from an exponential model to Gaussian and
  // back leaves it off.
  if (!exponential) Check(kTdFitComplex)->value(0);
  Table().window->redraw();
}

void OnDefaultZonesToggled(Fl_Widget*, void*) {
  ApplyDefaultZones();
  if (Table().window) Table().window->redraw();
}

// One callback serves both lists; the header that was clicked decides which rows follow it. It
// works one way: changing a single row does not alter the header.
void SetAllZoneChecks(Fl_Widget* widget, void*) {
  SetupDialogWidgets& t = Table();
  auto* header = static_cast<Fl_Check_Button*>(widget);
  // Both header pointers are null while no zones are listed, so a null widget would match the
  // profile header in the comparison below.
  if (!header) return;
  std::vector<Fl_Check_Button*>* rows = nullptr;
  if (header == t.profileHeader)
    rows = &t.profileRows;
  else if (header == t.automationHeader)
    rows = &t.automationRows;
  if (!rows) return;
  for (Fl_Check_Button* row : *rows) row->value(header->value());
  if (t.window) t.window->redraw();
}

// Has to run again when the loaded zones change, because the rows are matched to zones by position
// alone. Checks the user set by hand are replaced by the starting selection.
void RebuildZoneCheckLists() {
  SetupDialogWidgets& t = Table();
  if (!t.window) return;
  // clear() deletes the row widgets, so the vectors and header pointers that refer to them must be
  // emptied before anything else uses them.
  t.profileZones->clear();
  t.automationZones->clear();
  t.profileRows.clear();
  t.automationRows.clear();
  t.profileHeader = nullptr;
  t.automationHeader = nullptr;
  const u64 n = QueryZoneCount();
  if (n > 0) {
    // Rows are placed for an unscrolled list; with an old scroll offset still in force they would
    // end up displaced.
    t.profileZones->scroll_to(0, 0);
    t.profileZones->begin();
    t.profileHeader = ZoneCheck(t.profileZones, 0, kProfileListHeader);
    t.profileHeader->callback(SetAllZoneChecks);
    for (u64 i = 0; i < n; ++i) {
      const std::string name = ExperimentName(i);
      Fl_Check_Button* row =
          ZoneCheck(t.profileZones, static_cast<int>(i) + 1,
                    FormatC("%3llu %-9.5g %-5.2g %s", static_cast<unsigned long long>(i + 1),
                            ParameterAsReal(i, "BRLX"), ParameterAsReal(i, "TEMP"), name.c_str()));
      // The starting selection is the default experiments even when " Default" is off; the
      // automation list instead starts with every zone checked.
      row->value(IsDefaultExperiment(name) ? 1 : 0);
      t.profileRows.push_back(row);
    }
    t.profileZones->end();
    t.automationZones->scroll_to(0, 0);
    t.automationZones->begin();
    t.automationHeader = ZoneCheck(t.automationZones, 0, kAutomationListHeader);
    t.automationHeader->callback(SetAllZoneChecks);
    for (u64 i = 0; i < n; ++i) {
      Fl_Check_Button* row = ZoneCheck(
          t.automationZones, static_cast<int>(i) + 1,
          FormatC("%3llu %s", static_cast<unsigned long long>(i + 1), ExperimentName(i).c_str()));
      row->value(1);
      t.automationRows.push_back(row);
    }
    t.automationZones->end();
    // Ending a list makes its parent page the open group again, and widgets created later in the
    // program would be added to that page.
    Fl_Group::current(nullptr);
  }
  // With " Default" on this sets the same checks once more; what matters here is that the list is
  // shown or hidden to suit. It also runs with no zones, when there are no rows to set.
  ApplyDefaultZones();
  t.window->redraw();
}

}  // namespace quor::gui
