/*
 * Fills the tabs of a zone's page with FLTK views of what the library answers to quiet queries. An
 * answer stands in the shared app->result, so it is read before the next query, and texts the
 * library hands over are copied and then given back. A report pane starts with a header ending in
 * a fixed mark, by which clearing later finds where to cut. For undo, the pane lengths are taken
 * before a run, the text added since is kept after it, and undoing removes the newest kept text
 * from the panes.
 */
#include "gui/pages/views.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "quor/app.h"
#include "quor/number_read.h"

namespace quor::gui {

namespace {

constexpr Fl_Color kSelectionColour = 0x70E000;
constexpr const char kDashes[] = " --------------------------\n";

u64 Address(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)); }

// Releases a text the library answered (ZQ_CMD_FREE_RESULT).
void FreeLibraryText(void* text) {
  // The command gets the address of this pointer variable, not the address of the text.
  if (text) Send(ZQ_CMD_FREE_RESULT, Address(&text));
}

// The answer of a quiet query as a pointer; null when it failed or answered none.
const void* QuietPointer(u32 code, u64 argument) {
  GuiState& g = Gui();
  // A result of 0 counts as no answer, so callers need only one null check.
  if (SendQuietly(code, argument) != ZQ_OK || !g.app || !g.app->result) return nullptr;
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(g.app->result));
}

std::string QuietWideText(u32 code, u64 argument) {
  return Utf8(static_cast<const wchar*>(QuietPointer(code, argument)));
}

// Appends part when the whole text stays within capacity, else what fits of it, cut at a
// whole character.
void AppendBounded(std::string& text, const std::string& part, size_t capacity) {
  // Capacity counts a closing zero, so the text stops at capacity - 1 bytes; once it is full,
  // further parts are cut away again.
  text += part;
  BoundUtf8(text, capacity);
}

Fl_Text_Display* DisplayOf(Fl_Group* tab) {
  if (!tab) return nullptr;
  // Looks at direct children only and takes the first display; the popup menu of a report pane is
  // passed over.
  for (int k = 0; k < tab->children(); ++k)
    if (auto* display = dynamic_cast<Fl_Text_Display*>(tab->child(k))) return display;
  return nullptr;
}

// A display that deletes its buffer with itself.
class cTextView : public Fl_Text_Display {
 public:
  using Fl_Text_Display::Fl_Text_Display;
  ~cTextView() override {
    Fl_Text_Buffer* b = mBuffer;
    if (!b) return;
    // The base destructor would unhook its callbacks from mBuffer, so the buffer is detached and
    // the pointer cleared before it is deleted.
    b->remove_modify_callback(buffer_modified_cb, this);
    b->remove_predelete_callback(buffer_predelete_cb, this);
    mBuffer = nullptr;
    delete b;
  }
};

// A read-only text view over the tab's area (below its top 7 pixels), as the tab's resizable
// part, holding text.
Fl_Text_Display* NewTextView(Fl_Group* tab, const std::string& text) {
  tab->begin();
  auto* display = new cTextView(tab->x(), tab->y() + 7, tab->w(), tab->h() - 7);
  display->selection_color(kSelectionColour);
  auto* buffer = new Fl_Text_Buffer(1024, 1024);
  buffer->text(text.c_str());
  display->buffer(buffer);
  tab->end();
  tab->resizable(display);
  // Ending the tab makes its parent the current group; clearing it keeps widgets created later
  // from landing there.
  Fl_Group::current(nullptr);
  return display;
}

// Where the evaluation reports of a report text start: after the header's dashed line and the
// empty line; -1 without that mark.
int HeaderEnd(Fl_Text_Buffer* buffer) {
  char* text = buffer->text();
  const char* mark = std::strstr(text, "-\n\n");
  // The 3 steps over the mark itself: in "ab-\n\nX" the mark is at 2 and the result is 5, the
  // index of X. The first mark in the text counts.
  const int end = mark ? static_cast<int>(mark - text) + 3 : -1;
  std::free(text);
  return end;
}

void OnReportMenu(Fl_Widget* w, void* data) {
  auto* menu = static_cast<Fl_Menu_Button*>(w);
  auto* tab = static_cast<Fl_Group*>(data);
  const Fl_Menu_Item* item = menu->mvalue();
  if (!item || !item->label()) return;
  // The label chooses the action, and any label other than this one exports, so the text here must
  // match the one given to the menu.
  if (std::strcmp(item->label(), "Clear") == 0)
    ClearReportToHeader(tab);
  else
    ExportTextBuffer(ReportBuffer(tab));
}

}  // namespace

void BoundUtf8(std::string& text, size_t capacity) {
  if (capacity == 0) {
    text.clear();
    return;
  }
  if (text.size() < capacity) return;
  // With capacity 4 and the bytes 61 61 C3 A9, end starts at 3 on A9, which continues a character,
  // and moves to 2; the two-byte character goes whole and "aa" remains.
  size_t end = capacity - 1;
  // A byte 10xxxxxx continues the character before it: the cut goes before that character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

void AppendParameterLine(u64 zone, std::string& text, size_t capacity, const char* name,
                         const char* label) {
  ZqParameterRequest request{zone, name, 0, nullptr};
  const auto* value =
      static_cast<const char*>(QuietPointer(ZQ_CMD_PARAMETER_VALUE, Address(&request)));
  // A parameter without an answer adds nothing, not even its label.
  if (!value) return;
  const std::string line = std::string(label) + value;
  FreeLibraryText(const_cast<char*>(value));
  AppendBounded(text, line, capacity);
}

// NaN stands both for a missing parameter and for one without a number; it compares unequal to
// itself, so callers need an isnan test.
double ParameterAsReal(u64 zone, const char* name) {
  ZqParameterRequest request{zone, name, 0, nullptr};
  const auto* value =
      static_cast<const char*>(QuietPointer(ZQ_CMD_PARAMETER_VALUE, Address(&request)));
  if (!value) return std::numeric_limits<double>::quiet_NaN();
  // The library's reader: the C locale whatever the user's, NaN when no number is there.
  const double x = StringToRealA(value, nullptr, nullptr, 10);
  FreeLibraryText(const_cast<char*>(value));
  return x;
}

std::string ZoneInfoText(u64 i) {
  constexpr size_t cap = kViewTextCapacity;
  std::string text;
  // The first query only tests that there is a path, so the label is never written alone; the
  // second one reads it.
  if (QuietPointer(ZQ_CMD_ZONE_FILE_PATH, i))
    AppendBounded(text, "File: " + QuietWideText(ZQ_CMD_ZONE_FILE_PATH, i) + "\r\n", cap);
  if (const auto* origin = static_cast<const char*>(QuietPointer(ZQ_CMD_ZONE_NAME, i)))
    AppendBounded(text, std::string("Origin: ") + origin, cap);
  if (const auto* name = static_cast<const char*>(QuietPointer(ZQ_CMD_EXPERIMENT_NAME, i)))
    AppendBounded(text, std::string("\r\nExperiment: ") + name, cap);
  static const char* const kFirst[][2] = {{"USER", "\r\nUser: "},
                                          {"OPER", "\r\nOperator: "},
                                          {"SMPL", "\r\nSample: "},
                                          {"TEXT", "\r\nText: "},
                                          {"NUC", "\r\nNuclide: "},
                                          {"INST", "\r\nInstrument: "},
                                          {"SF", "\r\nSpectrometer frequency: "},
                                          {"TEMP", "\r\nTemperature: "}};
  for (const auto& p : kFirst) AppendParameterLine(i, text, cap, p[0], p[1]);
  // The line appears from two blocks on; a zone with a single block gets none.
  if (SendQuietly(ZQ_CMD_BLOCK_COUNT, i) == ZQ_OK && Gui().app->result > 1) {
    char line[48];
    std::snprintf(line, sizeof line, "\r\nNumber of Blocks: %llu",
                  static_cast<unsigned long long>(Gui().app->result));
    AppendBounded(text, line, cap);
  }
  static const char* const kLast[][2] = {
      {"BS", "\r\nBlock size: "}, {"NS", "\r\nNumber of scans : "}, {"NOTES", "\r\nNotes: "}};
  for (const auto& p : kLast) AppendParameterLine(i, text, cap, p[0], p[1]);
  return text;
}

std::string ZoneHeaderText(u64 zone) {
  constexpr size_t cap = kViewTextCapacity;
  std::string text;
  AppendBounded(text, " File: " + QuietWideText(ZQ_CMD_ZONE_FILE_NAME, zone) + " \n", cap);
  AppendBounded(text, " URL:  " + QuietWideText(ZQ_CMD_ZONE_SOURCE_PATH_TOO, zone) + "\n", cap);
  char line[48];
  // Zones count from 0 inside and from 1 on display: zone 0 reads "Zone: 1".
  std::snprintf(line, sizeof line, " Zone: %llu\n", static_cast<unsigned long long>(zone + 1));
  AppendBounded(text, line, cap);
  std::string date;
  if (auto* time = static_cast<const char*>(QuietPointer(ZQ_CMD_LOCAL_TIME_TEXT, 0))) {
    date = time;
    FreeLibraryText(const_cast<char*>(time));
  }
  AppendBounded(text, " Date: " + date, cap);
  return text;
}

std::string ReportStartText(const char* header) {
  std::string text = " Evaluation Log and Report\n";
  text += kDashes;
  if (header) {
    text += header;
    text += "\n";
    text += kDashes;
  }
  // This empty line after the dashes forms the "-\n\n" that HeaderEnd searches for; without it
  // clearing would find no mark and do nothing.
  text += "\n";
  return text;
}

void BuildInfoPane(u64 i) {
  GuiState& g = Gui();
  if (i >= g.pages.size() || !g.pages.info[i]) return;
  // The display would show each CR as a box at the line's end.
  std::string text = ZoneInfoText(i);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  NewTextView(g.pages.info[i], text)->box(FL_BORDER_BOX);
}

void BuildParametersPane(u64 i) {
  GuiState& g = Gui();
  if (i >= g.pages.size() || !g.pages.parameters[i]) return;
  Fl_Group* tab = g.pages.parameters[i];
  tab->begin();
  auto* scroll = new Fl_Scroll(tab->x(), tab->y() + 7, tab->w(), tab->h() - 7);
  scroll->box(FL_BORDER_BOX);
  scroll->type(Fl_Scroll::BOTH);
  const int valueWidth = (g.pageContainer ? g.pageContainer->w() : tab->w()) - 100;
  u64 count = 0;
  if (SendQuietly(ZQ_CMD_PARAMETER_COUNT, i) == ZQ_OK) count = g.app->result;
  const auto* text = static_cast<const char*>(QuietPointer(ZQ_CMD_PARAMETER_TEXT, i));
  const char* p = text;
  // The text is a run of fields split by tabs, name and value in turn: "A\t1\tB\t2" gives the rows
  // A, 1 and B, 2. The loop ends at the count or at the text's end, whichever comes first.
  for (u64 j = 0; p && *p && j < count; ++j) {
    for (int k = 0; k < 2 && *p; ++k) {
      std::string field;
      // The input shows one line, so a line break inside a value becomes a comma: "a\nb" reads
      // "a,b".
      for (; *p && *p != '\t'; ++p) field += *p == '\n' ? ',' : *p;
      if (*p == '\t') ++p;
      auto* input = new Fl_Input(scroll->x() + 100 * k, scroll->y() + 20 * static_cast<int>(j),
                                 k == 0 ? 100 : valueWidth, 20);
      input->box(FL_THIN_DOWN_BOX);
      input->value(field.c_str());
      // The grid shows the parameters; nothing typed there would be stored, so it takes none.
      input->readonly(1);
    }
  }
  // Freed only now, since p walks through this text during the loop.
  FreeLibraryText(const_cast<char*>(text));
  auto* rest = new Fl_Box(scroll->x() + 100, scroll->y(), 1, 1);
  scroll->resizable(rest);
  scroll->end();
  tab->end();
  tab->resizable(scroll);
  Fl_Group::current(nullptr);
}

void BuildReportPane(Fl_Group* tab, const char* header) {
  if (!tab) return;
  Fl_Text_Display* display = NewTextView(tab, ReportStartText(header));
  tab->begin();
  // Added after the display and covering it, so it sees clicks first; as a POPUP3 menu it is not
  // drawn and opens on the right button.
  auto* menu = new Fl_Menu_Button(display->x(), display->y(), display->w(), display->h());
  menu->type(Fl_Menu_Button::POPUP3);
  menu->selection_color(kSelectionColour);
  menu->add("Clear", 0, OnReportMenu, tab);
  menu->add("Export to file", 0, OnReportMenu, tab);
  tab->end();
  Fl_Group::current(nullptr);
}

Fl_Text_Buffer* ReportBuffer(Fl_Group* tab) {
  Fl_Text_Display* display = DisplayOf(tab);
  return display ? display->buffer() : nullptr;
}

void ClearReportToHeader(Fl_Group* tab) {
  Fl_Text_Buffer* buffer = ReportBuffer(tab);
  const int from = buffer ? HeaderEnd(buffer) : -1;
  if (from >= 0) buffer->remove(from, buffer->length());
}

void AppendReport(u64 i, const char* text) {
  GuiState& g = Gui();
  if (i >= g.pages.size() || !g.pages.report[i]) return;
  Fl_Group* tab = g.pages.report[i];
  Fl_Text_Display* display = DisplayOf(tab);
  if (display && display->buffer()) {
    // A null text adds nothing, but the view still scrolls to its end and the tab still comes to
    // the front.
    if (text) display->buffer()->append(text);
    display->insert_position(display->buffer()->length());
    display->show_insert_position();
  }
  if (auto* tabs = dynamic_cast<Fl_Tabs*>(tab->parent())) tabs->value(tab);
}

namespace {

// What one run appended to each pane.
struct RunReports {
  std::vector<std::pair<Fl_Group*, std::string>> appended;
};

// Runs kept beyond the library's undo depth are never asked for; the bound keeps the list
// small.
constexpr size_t kKeptRuns = 256;

std::vector<RunReports>& KeptRuns() {
  static std::vector<RunReports> runs;
  return runs;
}

std::string BufferText(Fl_Text_Buffer* buffer, int from) {
  char* text = buffer->text_range(from, buffer->length());
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

}  // namespace

ReportLengths TakeReportLengths() {
  ReportLengths lengths;
  for (Fl_Group* tab : Gui().pages.report)
    if (Fl_Text_Buffer* buffer = ReportBuffer(tab))
      lengths.panes.emplace_back(tab, buffer->length());
  return lengths;
}

// Call after a run with the lengths taken before it. With newVersion a new record begins;
// otherwise the added text joins the newest record, and is dropped if there is none.
void KeepRunReports(const ReportLengths& before, bool newVersion) {
  auto& runs = KeptRuns();
  if (newVersion) {
    if (runs.size() >= kKeptRuns) runs.erase(runs.begin());
    runs.emplace_back();
  }
  if (runs.empty()) return;
  RunReports& run = runs.back();
  for (Fl_Group* tab : Gui().pages.report) {
    Fl_Text_Buffer* buffer = ReportBuffer(tab);
    if (!buffer) continue;
    // A pane built during the run (the profiles page) held its header alone.
    auto was = std::find_if(before.panes.begin(), before.panes.end(),
                            [tab](const auto& pane) { return pane.first == tab; });
    const int length = was != before.panes.end() ? was->second : HeaderEnd(buffer);
    // A pane 120 long before and 150 now gives its last 30 bytes; one that did not grow, or was
    // cleared to less, gives none.
    if (length < 0 || buffer->length() <= length) continue;
    const std::string text = BufferText(buffer, length);
    auto kept = std::find_if(run.appended.begin(), run.appended.end(),
                             [tab = tab](const auto& entry) { return entry.first == tab; });
    // Joining the pieces keeps one text per pane, which can later be matched as a whole against
    // the pane's end.
    if (kept == run.appended.end())
      run.appended.emplace_back(tab, text);
    else
      kept->second += text;
  }
}

void RemoveUndoneReports() {
  auto& runs = KeptRuns();
  if (runs.empty()) return;
  for (const auto& [tab, text] : runs.back().appended) {
    Fl_Text_Buffer* buffer = ReportBuffer(tab);
    // A pane shorter than the kept text cannot end with it, and the start position below would be
    // negative.
    if (!buffer || buffer->length() < static_cast<int>(text.size())) continue;
    const int from = buffer->length() - static_cast<int>(text.size());
    // A pane cleared or written since keeps its text.
    if (BufferText(buffer, from) == text) buffer->remove(from, buffer->length());
  }
  // The record goes even when no pane matched, so that records stay in step with the undo steps.
  runs.pop_back();
}

// The records hold plain tab pointers that RemoveUndoneReports follows, so they must be dropped
// before a later undo could meet a deleted tab.
void ForgetRunReports() { KeptRuns().clear(); }

u32 ExportTextBuffer(Fl_Text_Buffer* buffer) {
  if (!buffer) return ZQ_ILLEGAL_ARGUMENT;
  char* text = buffer->text();
  // The request only points at the text, so the copy is freed after the command has returned.
  ZqTextFileRequest request{ZQ_TEXT_FILE_PLAIN, 0, nullptr, text};
  ZqApp* app = SendRecord(ZQ_CMD_WRITE_TEXT_FILE, &request);
  std::free(text);
  return app ? app->status : ZQ_ILLEGAL_ARGUMENT;
}

}  // namespace quor::gui
