// The texts of the program's text views: a buffer's text and a page's Report pane.
#ifndef QUOR_TESTS_GUI_REPORT_PANES_H
#define QUOR_TESTS_GUI_REPORT_PANES_H

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>
#include <string>

#include "gui/pages/views.h"
#include "gui/shell/gui_state.h"

namespace quor_test {

inline std::string BufferText(Fl_Text_Buffer* buffer) {
  if (!buffer) return std::string();
  char* text = buffer->text();
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

inline std::string ReportText(u64 page) {
  const auto& report = quor::gui::Gui().pages.report;
  return page < report.size() ? BufferText(quor::gui::ReportBuffer(report[page])) : std::string();
}

}  // namespace quor_test

#endif
