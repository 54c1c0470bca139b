// The three text views on the left of every page: Info (what the zone is), Parameters (its
// acquisition parameters, read-only) and Report (the evaluation log, to which every step of the
// page appends its report), with the texts they show.
#ifndef QUOR_GUI_VIEWS_H
#define QUOR_GUI_VIEWS_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "quor/types.h"

class Fl_Group;
class Fl_Text_Buffer;

namespace quor::gui {

// The bound of the Info and header texts, in bytes, the terminating zero included.
constexpr size_t kViewTextCapacity = 8192;

// text cut to at most capacity - 1 bytes, at the start of a whole UTF-8 character.
void BoundUtf8(std::string& text, size_t capacity);

// What page i is (i = N: the data set), lines separated by CR LF; missing items left out.
std::string ZoneInfoText(u64 i);
// The report header of zone i: file name, folder, zone number and the date.
std::string ZoneHeaderText(u64 zone);
// The title, dashed lines and the header (null: none) the report of a page starts with.
std::string ReportStartText(const char* header);

// Appends label and the value text of the zone's parameter name, within capacity; nothing when
// the zone has no such parameter.
void AppendParameterLine(u64 zone, std::string& text, size_t capacity, const char* name,
                         const char* label);
// The parameter's value as a number; NaN when it is missing.
double ParameterAsReal(u64 zone, const char* name);

// Fill the Info, Parameters and Report tabs of page i.
void BuildInfoPane(u64 i);
void BuildParametersPane(u64 i);
void BuildReportPane(Fl_Group* tab, const char* header);

// The text buffer of a report tab; null without its display.
Fl_Text_Buffer* ReportBuffer(Fl_Group* tab);
// Cuts the report of the tab back to its header.
void ClearReportToHeader(Fl_Group* tab);
// Appends a step's report to the report pane of page i, scrolls to its end and brings the
// Report tab to the front.
void AppendReport(u64 i, const char* text);
// Writes the buffer's text to a file the user names (ZQ_CMD_WRITE_TEXT_FILE); answers the status.
u32 ExportTextBuffer(Fl_Text_Buffer* buffer);

// The reports of the runs that undo can take back: before a run the lengths of every report
// pane are taken; after it, what it appended is kept, as a new version's reports when the run
// kept an undo copy, else with the reports of the version it ran on. An undo that restored the
// data takes the last version's reports out of the panes that still end with them.
struct ReportLengths {
  std::vector<std::pair<Fl_Group*, int>> panes;
};
ReportLengths TakeReportLengths();
void KeepRunReports(const ReportLengths& before, bool newVersion);
void RemoveUndoneReports();
// Forgets every kept run (the panes were cut back or rebuilt).
void ForgetRunReports();

}  // namespace quor::gui

#endif
