// The recent files: the text of the configuration file's list (ZQ_CMD_READ_RECENT_FILES), the
// menu labels of paths and the entry sent to ZQ_CMD_ADD_RECENT_FILE.
#ifndef QUOR_GUI_RECENT_FILES_H
#define QUOR_GUI_RECENT_FILES_H

#include <string>
#include <vector>

#include "quor/app.h"

namespace quor::gui {

struct RecentFile {
  std::string path;
  u32 type;
};

// The list keeps this many files, the newest first.
constexpr size_t kMaxRecentFiles = 20;

// The entries of ZQ_CMD_READ_RECENT_FILES's text: a path in double quotes and the decimal source
// type, white bytes between entries. Only the first kMaxRecentFiles entries are read; of those, the
// ones the list cannot hold are left out.
std::vector<RecentFile> ParseRecentFiles(const char* text);

// A path the list can hold: not empty, without a double quote, CR or LF (the list's line form
// has no room for them), and with a menu label that FLTK can take (FitsMenuInsert).
bool CanListRecentFile(const std::string& path);

// FLTK's menu insert copies each level of a label, its escapes removed, into a stack buffer of
// this many bytes (terminator included) without checking the length.
constexpr size_t kMenuInsertBuffer = 1024;
// Whether every level of label fits that buffer.
bool FitsMenuInsert(const std::string& label);

// The label handed to the menu's insert: FLTK reads '/' as a submenu separator, '\' as an
// escape, '&' as the shortcut marker and a leading '_' as a divider, so each is escaped and the
// menu shows and keeps the path as it is ('&' kept doubled).
std::string RecentMenuLabel(const std::string& path);
// The label as the menu keeps it after the insert.
std::string RecentMenuText(const std::string& path);
// The path of a kept label.
std::string PathOfRecentMenuText(const char* text);

// Sends ZQ_CMD_ADD_RECENT_FILE for path through entry; answers the status (ZQ_ILLEGAL_ARGUMENT,
// nothing sent, for a path the list cannot hold).
StatusCode SendRecentFile(ZqApp* (*entry)(u32, ZqApp*), ZqApp* app, u32 type,
                          const std::string& path);

}  // namespace quor::gui

#endif
