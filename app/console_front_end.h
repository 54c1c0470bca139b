// The console front end: the menus a console host gets from ZQ_CMD_RUN (loading, dropping and
// selecting data, evaluating, exporting, the calculators and the manuals), the zone selection
// kept in bit 0 (DATA_SELECTED) of the nodes, and the console title that shows what is loaded.
#ifndef QUOR_APP_CONSOLE_FRONT_END_H
#define QUOR_APP_CONSOLE_FRONT_END_H

#include <string>

#include "quor/app.h"
#include "quor/console.h"

namespace quor {

// Refreshes the title, then runs the Main menu with app as context until a key of no row.
// Nothing without an object.
void RunConsoleFrontEnd(ZqApp* app);

// The title markup: "T <file name> [n] Selected: ALL", "... Selected: <k>", "... Selected: None"
// with data, "T <host banner> (an Ovelta utility)" without; at most 255 bytes.
std::string ConsoleTitleText(const ZqApp* app);
// Sets the console title to ConsoleTitleText.
void RefreshConsoleTitle(const ZqApp* app);

// The selection editor (parameter 1 edit, 2 select all, 3 unselect all, 4 view); app->status.
StatusCode EditZoneSelection(u32 parameter, void* context);
// Reads zone IDs from text: a non-negative one selects the zone whose "ZONE" parameter it is, a
// negative one unselects it; a ',' or ';' right after a number is skipped, any other text that
// is no number is stepped over.
void ApplySelectionText(ZqApp* app, const wchar* text);
// Prints the zone list; ZQ_MISSING_INPUT without data.
StatusCode PrintZoneList(ZqApp* app);

// Reads the script file at path (null: asks for one on the console, an empty answer taking the
// user's script of the configuration file), lists its active steps and, when the user agrees,
// makes it the data set's evaluation script. The status is also left in app->status.
StatusCode SetUpEvaluationTask(ZqApp* app, const wchar* path);

// The built-in inversion-recovery simulation of the "Generate synthetic data" entry: parameter
// items for DATA_SOURCE_SIMULATION.
extern const char kSyntheticDataText[];

}  // namespace quor

#endif
