/*
 * Builds the main window with its menu and carries out the menu's commands: loading, undo, the
 * recent files, the about box and quitting. Loads go through SwapInLoadedData, which replaces the
 * data tree or restores the old one, and then the pages are rebuilt to match. Commands that change
 * the data are first refused while an evaluation runs. Windows are reached through pointers in
 * GuiState, and ExitCleanup takes them down in a fixed order while the application object still
 * exists.
 */
#include "gui/shell/main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multi_Label.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/export_dialog.h"
#include "gui/dialogs/nmr_calculator_window.h"
#include "gui/dialogs/script_automation.h"
#include "gui/dialogs/script_editor.h"
#include "gui/dialogs/setup_dialog.h"
#include "gui/dialogs/simulation_dialog.h"
#include "gui/pages/images.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"
#include "gui/shell/recent_files.h"
#include "quor/source_types.h"

namespace quor::gui {

namespace {

// FLTK colours hold red, green and blue in the upper three bytes and a palette index in the
// lowest. This one has red 0, green 0x70, blue 0xE0 and index 0, so it is a blue given by its RGB
// value.
constexpr Fl_Color kSelectionColour = 0x70E000;
constexpr char kRecentMenu[] = "&Data/Recent files";
constexpr char kClearRecents[] = "Clear recents";
constexpr char kManualName[] = "WinQuor_UserGuide.html";  // docs/user_guide.html

// Carries a source type code in a menu item's user data pointer; LoadByType and OpenRecentFile
// turn it back into a number.
void* Data(long value) { return reinterpret_cast<void*>(value); }

#define ITEM(label, key, action, data, flags) \
  { label, key, action, data, flags, 0, 0, 0, 0 }
#define END_MENU \
  { nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0 }

// The main menu, in three stretches around the load items of the source types, which come from
// the table of quor/source_types.h: the Data menu's after its title, the Import submenu's after
// its title.
const Fl_Menu_Item kDataMenuTitle[] = {ITEM("&Data", 0, nullptr, nullptr, FL_SUBMENU)};
// The first END_MENU closes the recent files, while Import stays open at the end of the array, so
// that the load items appended next fall into it.
const Fl_Menu_Item kDataMenuMiddle[] = {
    ITEM("Simulation...", 0, ShowSimulationDialog, nullptr, 0),
    ITEM("Recent files", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_DIVIDER),
    ITEM(kClearRecents, 0, OnClearRecents, nullptr, 0),
    END_MENU,
    ITEM("Import", 0, nullptr, nullptr, FL_SUBMENU),
};
// The first END_MENU closes Import. Of the two at the end, one closes Help and the other ends the
// whole menu, without which FLTK would read past the array.
const Fl_Menu_Item kMenusAfterImport[] = {
    END_MENU,
    ITEM("Export...", 0, ShowExportDialog, nullptr, FL_MENU_DIVIDER),
    ITEM("@fileopen Open file location", 0, OpenFileLocation, nullptr, 0),
    ITEM("@1+ Drop", 0, DropData, nullptr, FL_MENU_DIVIDER),
    ITEM("Exit", FL_Escape, ConfirmExit, nullptr, 0),
    END_MENU,
    ITEM("&Processing", 0, nullptr, nullptr, FL_SUBMENU),
    ITEM("Setup...", 0, ShowSetupDialog, nullptr, FL_MENU_DIVIDER),
    ITEM("@undo Undo", FL_CTRL + 'z', UndoStep, nullptr, 0),
    ITEM("@|< Restart", FL_CTRL + FL_Home, RestartEvaluation, nullptr, 0),
    END_MENU,
    ITEM("&Automation", 0, nullptr, nullptr, FL_SUBMENU),
    ITEM("@> Plain", 0, RunPlainAutomation, nullptr, 0),
    ITEM("@>> Plain + Profile", 0, RunProfileAutomation, nullptr, 0),
    ITEM("Script...", 0, ShowUserScript, nullptr, FL_MENU_INVISIBLE),
    END_MENU,
    ITEM("&Report", 0, nullptr, nullptr, FL_SUBMENU | FL_MENU_INVISIBLE),
    END_MENU,
    ITEM("&Utilities", 0, nullptr, nullptr, FL_SUBMENU),
    ITEM("NMR Calculator", 0, ShowNmrCalculator, nullptr, 0),
    END_MENU,
    ITEM("&Help", 0, nullptr, nullptr, FL_SUBMENU),
    ITEM("@-1filenew Manual", FL_F + 1, OpenManual, nullptr, 0),
    ITEM("Website", 0, OpenWebsite, nullptr, 0),
    ITEM("Contact us", 0, OpenContact, nullptr, 0),
    ITEM("@help About", 0, ShowAbout, nullptr, 0),
    END_MENU,
    END_MENU,
};

template <size_t n>
void Append(std::vector<Fl_Menu_Item>* menu, const Fl_Menu_Item (&items)[n]) {
  menu->insert(menu->end(), items, items + n);
}

// The load items of the source types the table puts in place, in the table's order.
void AppendLoadItems(std::vector<Fl_Menu_Item>* menu, u32 place) {
  for (const ZqSourceTypeRow& row : kZqSourceTypes)
    if (row.desktopMenu == place)
      menu->push_back(ITEM(row.desktopLabel, 0, LoadByType, Data(row.code), 0));
}

// The main menu that the menu bar copies; the bar's copy grows with the recent files.
std::vector<Fl_Menu_Item> MainMenu() {
  std::vector<Fl_Menu_Item> menu;
  Append(&menu, kDataMenuTitle);
  AppendLoadItems(&menu, ZQ_SOURCE_MENU_DATA);
  Append(&menu, kDataMenuMiddle);
  AppendLoadItems(&menu, ZQ_SOURCE_MENU_IMPORT);
  Append(&menu, kMenusAfterImport);
  return menu;
}

#undef ITEM
#undef END_MENU

struct MenuIcon {
  const char* path;
  const char* text;
  const char* const* xpm;
};
const MenuIcon kMenuIcons[] = {
    {"&Data/Simulation...", " Simulation...", kSimulationIconXpm},
    {"&Data/Export...", " Export...", kExportIconXpm},
    {"&Data/Exit", " Exit", kExitIconXpm},
    {"&Processing/Setup...", " Setup...", kSetupIconXpm},
    {"&Automation/Script...", " Script...", kScriptIconXpm},
    {"&Utilities/NMR Calculator", " NMR Calculator", kCalculatorIconXpm},
    {"&Help/Website", " Website", kWebsiteIconXpm},
    {"&Help/Contact us", " Contact us", kContactIconXpm},
};

// The images and labels of the icons live as long as the program.
struct IconLabel {
  std::unique_ptr<Fl_Pixmap> image;
  Fl_Multi_Label label;
};
std::vector<std::unique_ptr<IconLabel>>& IconLabels() {
  static std::vector<std::unique_ptr<IconLabel>> labels;
  return labels;
}

// FLTK draws an image label only once an image has been made the label of a menu item: that
// registers the label type, which a multi-label's image part needs too.
void RegisterImageLabels(Fl_Image* image) {
  Fl_Menu_Item item{};
  image->label(&item);
}

void AttachMenuIcons(Fl_Menu_Bar* bar) {
  auto& labels = IconLabels();
  labels.clear();
  for (const MenuIcon& icon : kMenuIcons) {
    // The path must match the labels exactly, "&" included. The search works once per item:
    // afterwards its label points to an Fl_Multi_Label and is no longer plain text.
    auto* item = const_cast<Fl_Menu_Item*>(bar->find_item(icon.path));
    if (!item) continue;
    // Allocated on its own, because the menu item keeps the address of the label, which must not
    // move when the vector grows.
    auto l = std::make_unique<IconLabel>();
    l->image = std::make_unique<Fl_Pixmap>(icon.xpm);
    RegisterImageLabels(l->image.get());
    l->label.labela = reinterpret_cast<const char*>(l->image.get());
    l->label.typea = _FL_IMAGE_LABEL;
    l->label.labelb = icon.text;
    l->label.typeb = FL_NORMAL_LABEL;
    l->label.label(item);
    labels.push_back(std::move(l));
  }
}

int RecentMenuIndex() {
  GuiState& g = Gui();
  return g.menuBar ? g.menuBar->find_index(kRecentMenu) : -1;
}

// The index of the recent-files item of path, -1 without one.
int FindRecentItem(const std::string& path) {
  GuiState& g = Gui();
  const int title = RecentMenuIndex();
  if (title < 0) return -1;
  const Fl_Menu_Item* items = g.menuBar->menu();
  const std::string text = RecentMenuText(path);
  // Ends at the null label that closes the submenu. Comparing the callback as well passes over
  // "Clear recents", even if a file's text were the same.
  for (int k = title + 1; items[k].label(); ++k)
    if (items[k].callback() == OpenRecentFile && text == items[k].label()) return k;
  return -1;
}

// Inserts the item of path at position; false, inserting nothing, for a path whose label the
// menu cannot take.
bool InsertRecentItem(int position, const std::string& path, u32 type) {
  if (!CanListRecentFile(path)) return false;
  // The label inserted here must read back as RecentMenuText(path), or FindRecentItem will not
  // find the item again.
  Gui().menuBar->insert(position, RecentMenuLabel(path).c_str(), 0, OpenRecentFile,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(type)));
  return true;
}

// Keys go to the widget with the focus first, and a text view keeps Ctrl+Home, Ctrl+Z and the
// like for itself: in the main window the menus' accelerators are tried before any widget.
int DispatchMenuShortcutsFirst(int event, Fl_Window* window) {
  GuiState& g = Gui();
  // test_shortcut runs the matching item's callback itself, so a match ends the event here. Keys
  // of other windows, and those typed while a modal window is open, go the normal way.
  if (event == FL_KEYBOARD && window && window == g.mainWindow && g.menuBar && !Fl::modal() &&
      g.menuBar->test_shortcut())
    return 1;
  return Fl::handle_(event, window);
}

}  // namespace

// The name is joined on without a separator, so the program folder has to end with one.
std::string ManualPath() { return Utf8(Gui().info.programFolder) + kManualName; }

void NotImplementedItem(Fl_Widget*, void*) { AlertNotImplemented(); }

void BuildMainWindow() {
  GuiState& g = Gui();
  static std::unique_ptr<Fl_RGB_Image> icon;
  static Fl_Pixmap iconPixmap(kSimulationIconXpm);
  if (!icon) icon = std::make_unique<Fl_RGB_Image>(&iconPixmap);
  Fl_Window::default_icon(icon.get());
  // With no current group, the new window becomes a top-level window and not a child of a group
  // left open. It is cleared again at the end for the dialogs built there.
  Fl_Group::current(nullptr);
  auto* window = new Fl_Double_Window(1000, 700, "WinQuor");
  g.mainWindow = window;
  window->size_range(500, 300);
  window->callback(ConfirmExit);
  auto* bar = new Fl_Menu_Bar(0, 0, window->w(), 25);
  bar->box(FL_FLAT_BOX);
  bar->down_box(FL_FLAT_BOX);
  bar->selection_color(kSelectionColour);
  // The temporary vector lives until the end of this statement, which is enough because the bar
  // copies the items. Icons and recent files must go into that copy, so they follow later.
  bar->copy(MainMenu().data());
  g.menuBar = bar;
  AttachMenuIcons(bar);
  const int recent = RecentMenuIndex();
  if (recent >= 0) FillRecentFilesMenu(recent + 1);
  g.splash = new Fl_Pixmap(kSplashXpm);
  // At 1000 x 700 the menu takes y 0 to 25, this container 25 to 675 and the status bar 675 to
  // 700. The container is the resizable part, so the two bars keep their height.
  auto* container = new Fl_Group(0, 25, window->w(), window->h() - 50);
  container->box(FL_NO_BOX);
  container->image(g.splash);
  char banner[1200];
  std::snprintf(banner, sizeof banner, "\n%s (an Ovelta application)", g.info.hostBanner);
  container->copy_label(banner);
  container->align(FL_ALIGN_INSIDE | FL_ALIGN_CLIP | FL_ALIGN_IMAGE_OVER_TEXT);
  container->end();
  g.pageContainer = container;
  auto* status = new Fl_Group(0, window->h() - 25, window->w(), 25);
  status->box(FL_FLAT_BOX);
  status->align(FL_ALIGN_INSIDE | FL_ALIGN_CENTER);
  status->end();
  g.statusBar = status;
  window->resizable(container);
  window->end();
  Fl_Group::current(nullptr);
  Fl::event_dispatch(DispatchMenuShortcutsFirst);
  BuildSetupDialog();
  BuildSimulationDialog();
}

namespace {

// Loads the request's data set in place of the present one, which comes back on failure.
StatusCode SwapInLoadedData(ZqLoadRequest* request) {
  GuiState& g = Gui();
  if (!g.app) return ZQ_MISSING_ARGUMENTS;
  if (RefusedWhileEvaluating()) return kRefusedWhileEvaluating;
  // The old tree is set aside and not deleted, so that a failed load can bring it back. Nothing
  // has changed before this point, which makes the early returns harmless to the present data.
  ZqDataNode* old = g.app->dataRoot;
  g.app->dataRoot = nullptr;
  SendRecord(ZQ_CMD_LOAD_DATA, request);
  const StatusCode status = g.app->status;
  if (status != ZQ_OK) {
    if (g.app->dataRoot) {
      // A failed load may leave a partly built tree, which is deleted before the old one returns.
      // That command overwrites the status, so the load's own is written back.
      ZqDataNode* made = g.app->dataRoot;
      SendRecord(ZQ_CMD_DELETE_OBJECT, &made);
    }
    g.app->dataRoot = old;
    g.app->status = status;
    return status;
  }
  // The old tree goes only now that the new one has loaded.
  if (old) SendRecord(ZQ_CMD_DELETE_OBJECT, &old);
  return ZQ_OK;
}

// The profiles page alone, with the canvas of the profile's kind.
void ShowProfilePage(u32 kind) {
  ResetZoneTabs();
  BuildProfilesPage();
  // The first false asks for the canvas to be created, as RefreshPlots passes the opposite of
  // create there; the second does not keep an earlier view.
  RefreshCanvas(ZQ_CANVAS_ID(kind, 0, 0), false, false);
}

}  // namespace

StatusCode LoadData(u32 type, const std::string* path) {
  // Declared apart from the request, which only points into it, so that the text lives through the
  // load.
  const std::u16string wide = path ? Wide(*path) : std::u16string();
  ZqLoadRequest request{type, path ? wide.c_str() : nullptr, path ? ZQ_LOAD_PATH_GIVEN : 0u,
                        nullptr};
  const StatusCode status = SwapInLoadedData(&request);
  if (status != ZQ_OK) return status;
  const ZqSourceTypeRow* row = ZqSourceTypeRowOf(type);
  // A type whose table row names a profile plot gets the profiles page alone; other types, and
  // those without a row, get zone pages. With a path given, as from OpenRecentFile, this branch
  // leaves the recent files as they are.
  if (row && row->profilePlot) {
    ShowProfilePage(row->profilePlot);
    SetWindowTitle(nullptr);
    if (!path) UpdateRecentFiles(type);
  } else {
    RebuildZonePages();
  }
  return ZQ_OK;
}

StatusCode LoadSimulation(const std::string& text, u32 profileKind) {
  ZqLoadRequest request{DATA_SOURCE_SIMULATION, nullptr, 0u, text.c_str()};
  const StatusCode status = SwapInLoadedData(&request);
  if (status != ZQ_OK) return status;
  if (profileKind != 0) {
    ShowProfilePage(profileKind);
    SetWindowTitle(u"Simulation");
  } else {
    RebuildZonePages();
  }
  return ZQ_OK;
}

void LoadByType(Fl_Widget*, void* data) {
  LoadData(static_cast<u32>(reinterpret_cast<uintptr_t>(data)), nullptr);
}

void OpenRecentFile(Fl_Widget* widget, void* data) {
  auto* bar = static_cast<Fl_Menu_*>(widget);
  const Fl_Menu_Item* item = bar ? bar->mvalue() : nullptr;
  if (!item || !item->label()) return;
  // A string of its own, since the label belongs to a menu whose items are removed and inserted as
  // the list changes.
  const std::string path = PathOfRecentMenuText(item->label());
  LoadData(static_cast<u32>(reinterpret_cast<uintptr_t>(data)), &path);
}

void FillRecentFilesMenu(int p) {
  GuiState& g = Gui();
  if (!g.menuBar || SendQuietly(ZQ_CMD_READ_RECENT_FILES, 0) != ZQ_OK || !g.app->result) return;
  const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(g.app->result));
  // The position moves on only after an insertion, so the file order is kept. With the submenu
  // title at 5, the first two files land at 6 and 7 and "Clear recents" moves to 8.
  for (const RecentFile& file : ParseRecentFiles(text))
    if (InsertRecentItem(p, file.path, file.type)) ++p;
  // The command takes the address of the result field, not of the text. The text is no longer used
  // after this.
  u64 address = reinterpret_cast<uintptr_t>(&g.app->result);
  Send(ZQ_CMD_FREE_RESULT, address);
}

void UpdateRecentFiles(u32 type) {
  GuiState& g = Gui();
  if (type == DATA_SOURCE_SIMULATION || !g.menuBar) return;
  if (SendQuietly(ZQ_CMD_ZONE_FILE_PATH, 0) != ZQ_OK || !g.app->result) return;
  std::string name = Utf8(reinterpret_cast<const wchar*>(static_cast<uintptr_t>(g.app->result)));
  // A name the list or the menu cannot hold is neither listed nor sent.
  if (!CanListRecentFile(name)) return;
  // An existing item is removed before the new one goes in right below the title, so a file opened
  // again moves to the top and is not listed twice.
  const int old = FindRecentItem(name);
  if (old >= 0) g.menuBar->remove(old);
  InsertRecentItem(RecentMenuIndex() + 1, name, type);
  QueueConfigWrite({ZQ_CMD_ADD_RECENT_FILE, name, type});
}

void OnClearRecents(Fl_Widget*, void*) {
  GuiState& g = Gui();
  QueueConfigWrite({ZQ_CMD_CLEAR_RECENT_FILES, std::string()});
  const int title = RecentMenuIndex();
  if (title < 0) return;
  while (g.menuBar->menu()[title + 1].label()) g.menuBar->remove(title + 1);
  // The loop removed "Clear recents" along with the files: items move up after each removal, so
  // the same index is cleared until the submenu's end. The item is therefore inserted again.
  g.menuBar->insert(title + 1, kClearRecents, 0, OnClearRecents);
}

void SetWindowTitle(const wchar* text) {
  GuiState& g = Gui();
  if (!g.mainWindow) return;
  std::string name;
  if (text) {
    name = Utf8(text);
  } else {
    if (SendQuietly(ZQ_CMD_ZONE_FILE_PATH, 0) != ZQ_OK || !g.app->result) return;
    name = Utf8(reinterpret_cast<const wchar*>(static_cast<uintptr_t>(g.app->result)));
  }
  if (name.size() > 1024) name.resize(1024);
  // The name is added to the present label: "WinQuor" and "Simulation" give "WinQuor -
  // Simulation". The label is copied, because this string ends with the function.
  const std::string title =
      std::string(g.mainWindow->label() ? g.mainWindow->label() : "") + " - " + name;
  g.mainWindow->copy_label(title.c_str());
}

void DropData(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (RefusedWhileEvaluating()) return;
  fl_cursor(FL_CURSOR_DEFAULT);
  Send(ZQ_CMD_CLOSE_DATA);
  ResetZoneTabs();
  if (g.mainWindow) g.mainWindow->redraw();
}

void OpenFileLocation(Fl_Widget*, void*) { Send(ZQ_CMD_OPEN_ZONE_LOCATION, CurrentPageIndex()); }

void UndoStep(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (RefusedWhileEvaluating()) return;
  Send(ZQ_CMD_UNDO);
  // A result of zero is taken to mean that no step was undone, and the reports then stay.
  if (g.app && g.app->result) RemoveUndoneReports();
}

void RestartEvaluation(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (RefusedWhileEvaluating()) return;
  // Undoes step after step until the result is zero, or at once stops without an application
  // object. Only then are the report pages cut back to their headers, so they match the data's
  // first state.
  do {
    Send(ZQ_CMD_UNDO);
  } while (g.app && g.app->result);
  for (u64 i = 0; i < g.pages.size(); ++i) ClearReportToHeader(g.pages.report[i]);
  ForgetRunReports();
}

void OpenManual(Fl_Widget*, void*) {
  // With an empty program folder this would be the bare file name, which stat would look up in the
  // working directory; the test below treats that case as not found.
  const std::string path = ManualPath();
  struct stat st;
  // The desktop's opener reports a missing file only after it has started, so the file is
  // looked for first. A failure of the opener is the opener's to show: it knows what went wrong.
  if (Utf8(Gui().info.programFolder).empty() || stat(path.c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    ShowMessage(ZQ_MESSAGE_WARNING, "Manual not found:\n" + path);
    return;
  }
  if (ShellOpen(path) == ZQ_NOT_IMPLEMENTED) AlertNotImplemented();
}

// The project has no web site or contact address.
void OpenWebsite(Fl_Widget*, void*) { AlertNotImplemented(); }
void OpenContact(Fl_Widget*, void*) { AlertNotImplemented(); }

void ShowAbout(Fl_Widget*, void*) {
  GuiState& g = Gui();
  // Closing the box by its frame only hides it under FLTK's default callback. The pointer then
  // stays set, and the same window is shown again.
  if (g.aboutWindow) {
    g.aboutWindow->show();
    return;
  }
  Fl_Group::current(nullptr);
  auto* window = new Fl_Window(500, 350, "About");
  window->set_modal();
  auto* box = new Fl_Box(20, 20, 460, 240);
  box->image(g.splash);
  // The web-site and contact lines are the link buttons below the text, which stands at the
  // top of the box so that no button covers it.
  char text[1400];
  // Fl::version() holds the minor version in hundredths and the patch in ten-thousandths, so four
  // decimals show it in full.
  std::snprintf(text, sizeof text, "\n%s\n%s\n%s %.4f", g.info.hostBanner,
                "developed by the Quor project", "graphics based on FLTK", Fl::version());
  box->copy_label(text);
  box->labelsize(16);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_IMAGE_OVER_TEXT);
  const char* labels[2] = {"Website", "Contact us"};
  Fl_Callback* actions[2] = {OpenWebsite, OpenContact};
  for (int k = 0; k < 2; ++k) {
    auto* b = new Fl_Button(213, 206 + 18 * k, 150, 18, labels[k]);
    b->box(FL_FLAT_BOX);
    b->labelcolor(FL_BLUE);
    b->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    b->clear_visible_focus();
    b->callback(actions[k]);
  }
  auto* ok = new Fl_Button(200, 300, 100, 30, "OK");
  ok->callback(CloseAbout);
  window->end();
  window->resizable(nullptr);
  Fl_Group::current(nullptr);
  g.aboutWindow = window;
  window->show();
}

void CloseAbout(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (!g.aboutWindow) return;
  g.aboutWindow->hide();
  // Deferred deletion, because the OK button that calls this is a child of the window.
  Fl::delete_widget(g.aboutWindow);
  g.aboutWindow = nullptr;
}

void ConfirmExit(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (g.evaluationRunning) {
    // The data go only once the evaluation has let go of them.
    if (ShowMessage(ZQ_MESSAGE_YES_NO, kStopAndQuitQuestion) == 1) {
      // With the flag set, ShowFitProgress answers ZQ_FIT_STOP at its next report even if a new
      // progress window has been built. StopFit marks the fit as stopped and closes the present
      // window.
      g.exitAfterEvaluation = true;
      StopFit();
    }
    return;
  }
  if (ShowMessage(ZQ_MESSAGE_YES_NO, "Are you sure you want to quit?") == 1) ExitCleanup();
}

void ExitAfterEvaluation(void*) {
  // ExitCleanup sets mainWindow to null, so a call after the program has already been taken down
  // does nothing.
  if (Gui().mainWindow) ExitCleanup();
}

// The application object must still exist, since closing the data sends a command to it;
// destroying it is left to RunWinQuor. Pending configuration writes are finished first, while the
// windows are still there.
void ExitCleanup() {
  GuiState& g = Gui();
  g.exitAfterEvaluation = false;
  EndConfigWrites();
  // The dispatcher reads the main window and the menu bar, so FLTK's own handling returns before
  // they go.
  Fl::event_dispatch(nullptr);
  Send(ZQ_CMD_CLOSE_DATA);
  ResetZoneTabs();
  if (g.aboutWindow) CloseAbout(nullptr, nullptr);
  CloseNmrCalculators();
  CloseUserScript();
  DeleteSetupDialog();
  DeleteSimulationDialog();
  if (g.progressWindow) {
    g.progressWindow->hide();
    Fl::delete_widget(g.progressWindow);
    g.progressWindow = nullptr;
  }
  if (g.mainWindow) {
    g.mainWindow->hide();
    // The window is deleted later, but the splash image already at the end of this function, so
    // the container must let go of it first.
    if (g.pageContainer) g.pageContainer->image(nullptr);
    Fl::delete_widget(g.mainWindow);
    g.mainWindow = nullptr;
    g.pageContainer = nullptr;
    g.menuBar = nullptr;
    g.statusBar = nullptr;
  }
  delete g.splash;
  g.splash = nullptr;
  // Every other window the program opened goes too, so the event loop ends.
  while (Fl_Window* w = Fl::first_window()) w->hide();
}

// A window callback whose user data is the window to close; null is ignored. Deferred deletion
// lets it run from the window's own widgets.
void CloseAndDeleteWindow(Fl_Widget*, void* data) {
  auto* window = static_cast<Fl_Window*>(data);
  if (!window) return;
  window->hide();
  Fl::delete_widget(window);
}

}  // namespace quor::gui
