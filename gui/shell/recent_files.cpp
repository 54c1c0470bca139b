/*
 * Converts recent files between the stored list text, the label handed to FLTK's insert and the
 * label the menu keeps. Reading and sending share CanListRecentFile, so an entry refused for
 * sending is also dropped when read. A kept label, with only '&' still doubled, leads back to the
 * path.
 */
#include "gui/shell/recent_files.h"

#include <cstdlib>

#include "quor/status.h"

namespace quor::gui {

std::vector<RecentFile> ParseRecentFiles(const char* text) {
  std::vector<RecentFile> files;
  if (!text) return files;
  const char* p = text;
  // Counts entries read, not kept, so a dropped one still uses up a place; text without an opening
  // quote ends the list.
  for (size_t read = 0; *p == '"' && read < kMaxRecentFiles; ++read) {
    const char* start = ++p;
    while (*p && *p != '"') ++p;
    RecentFile file{std::string(start, p), 0};
    if (*p == '"') ++p;
    char* end = nullptr;
    file.type = static_cast<u32>(std::strtoul(p, &end, 10));
    p = end;
    while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
    if (CanListRecentFile(file.path)) files.push_back(file);
  }
  return files;
}

bool CanListRecentFile(const std::string& path) {
  return !path.empty() && path.find_first_of("\"\r\n") == std::string::npos &&
         FitsMenuInsert(RecentMenuLabel(path));
}

// Walks the label as FLTK's insert copies it: a leading '/' is taken as it stands; else each
// level up to an unescaped '/' (a leading '_' skipped, "\x" copied as x) goes through the buffer.
bool FitsMenuInsert(const std::string& label) {
  const char* p = label.c_str();
  while (*p != '/') {
    if (*p == '_') ++p;
    size_t copied = 1;  // the terminator
    for (; *p && *p != '/'; ++p, ++copied)
      if (*p == '\\' && p[1]) ++p;
    // A level of 1023 bytes makes 1024 with its terminator and still fits.
    if (copied > kMenuInsertBuffer) return false;
    if (*p != '/') break;
    ++p;
  }
  return true;
}

std::string RecentMenuLabel(const std::string& path) {
  std::string label;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    // With every '/' escaped the path is a single level, so '_' needs an escape only at its start.
    if (c == '/' || c == '\\' || (c == '_' && i == 0)) label += '\\';
    if (c == '&') label += '&';
    label += c;
  }
  return label;
}

std::string RecentMenuText(const std::string& path) {
  std::string text;
  for (const char c : path) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

std::string PathOfRecentMenuText(const char* text) {
  std::string path;
  if (!text) return path;
  for (const char* p = text; *p; ++p) {
    path += *p;
    // Marks are taken in pairs: "&&&&" gives "&&".
    if (*p == '&' && p[1] == '&') ++p;
  }
  return path;
}

StatusCode SendRecentFile(ZqApp* (*entry)(u32, ZqApp*), ZqApp* app, u32 type,
                          const std::string& path) {
  if (!app || !entry) return ZQ_MISSING_ARGUMENTS;
  if (!CanListRecentFile(path)) return ZQ_ILLEGAL_ARGUMENT;
  // The request is on this stack and points at path's characters, so the argument holds only
  // during the entry call.
  ZqRecentFileRequest request{type, {0, 0}, path.c_str()};
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&request));
  entry(ZQ_CMD_ADD_RECENT_FILE, app);
  return app->status;
}

}  // namespace quor::gui
