// Drives the Export dialog as a user does: opens it, picks page, data and destination by their
// texts and presses Export; and reads back what an export wrote (CSV tables).
// Include after GoogleTest.
#ifndef QUOR_TESTS_GUI_EXPORT_DRIVER_H
#define QUOR_TESTS_GUI_EXPORT_DRIVER_H

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/dialogs/export_dialog.h"
#include "gui/shell/main_window.h"
#include "support/host_hooks.h"

namespace quor_test {

inline Fl_Window* ExportWindow() {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->label() && std::string(w->label()) == "WinQuor - Export") return w;
  return nullptr;
}

// The window's choices in order: Page, Data, Destination.
inline std::vector<Fl_Choice*> ExportChoices(Fl_Window* w) {
  std::vector<Fl_Choice*> list;
  for (int k = 0; k < w->children(); ++k)
    if (auto* c = dynamic_cast<Fl_Choice*>(w->child(k))) list.push_back(c);
  return list;
}

inline std::vector<std::string> ChoiceItems(Fl_Choice* c) {
  std::vector<std::string> items;
  for (int k = 0; k < c->size() - 1; ++k)
    if (c->menu()[k].label()) items.push_back(c->menu()[k].label());
  return items;
}

// Picks the item of text in the choice and runs its action.
inline bool PickChoice(Fl_Choice* c, const std::string& text) {
  for (int k = 0; k < c->size() - 1; ++k)
    if (c->menu()[k].label() && text == c->menu()[k].label()) {
      c->value(k);
      c->do_callback();
      return true;
    }
  return false;
}

inline void PressExport(Fl_Window* w) {
  for (int k = 0; k < w->children(); ++k)
    if (auto* b = dynamic_cast<Fl_Button*>(w->child(k)))
      if (b->label() && std::string(b->label()) == "Export") b->do_callback();
}

inline bool HasMessage(const RecordingHost& host, const std::string& text) {
  for (const auto& m : host.messages)
    if (m.text == text) return true;
  return false;
}

// Opens the dialog and chooses page, data and (unless null) destination; null without the
// window.
inline Fl_Window* ChooseExport(const char* page, const char* data, const char* destination) {
  quor::gui::ShowExportDialog(nullptr, nullptr);
  Fl_Window* w = ExportWindow();
  if (!w) return nullptr;
  std::vector<Fl_Choice*> c = ExportChoices(w);
  if (c.size() != 3) return nullptr;
  EXPECT_TRUE(PickChoice(c[0], page)) << page;
  EXPECT_TRUE(PickChoice(c[1], data)) << data;
  if (destination) {
    EXPECT_TRUE(PickChoice(c[2], destination)) << destination;
  }
  return w;
}

// Exports page, data and destination with answer for the save dialog (empty: cancelled);
// answers whether the window closed (it is closed here otherwise).
inline bool ExportCloses(RecordingHost& host, const std::string& answer, const char* page,
                         const char* data, const char* destination) {
  if (!answer.empty()) host.file_answers.push_back(answer);
  Fl_Window* w = ChooseExport(page, data, destination);
  if (!w) return false;
  PressExport(w);
  if (ExportWindow() == nullptr) return true;
  quor::gui::CloseAndDeleteWindow(nullptr, w);
  return false;
}

// A CSV text as lines of cells: lines end with CR LF (a last line without one counts), cells
// are separated by commas.
using CsvTable = std::vector<std::vector<std::string>>;
inline CsvTable ParseCsv(const std::string& text) {
  CsvTable table;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    const size_t next = end == std::string::npos ? text.size() : end + 2;
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> cells;
    size_t cell = start;
    for (size_t comma; (comma = text.find(',', cell)) < end; cell = comma + 1)
      cells.push_back(text.substr(cell, comma - cell));
    cells.push_back(text.substr(cell, end - cell));
    table.push_back(cells);
    start = next;
  }
  return table;
}

// A cell as a number (the C locale's reading); NaN when the whole cell is no number.
inline double CellValue(const std::string& cell) {
  const char* begin = cell.c_str();
  char* end = nullptr;
  const double x = std::strtod(begin, &end);
  return end != begin && *end == 0 ? x : std::strtod("nan", nullptr);
}

}  // namespace quor_test

#endif
