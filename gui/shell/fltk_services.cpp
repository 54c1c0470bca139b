#include "gui/shell/fltk_services.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>

#include <cstdlib>
#include <cstring>
#include <string>

namespace quor::gui {

namespace {

char* Copy(const std::string& text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 2));
  if (!p) return nullptr;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  p[text.size() + 1] = 0;
  return p;
}

i32 MessageBox(void*, u32 kind, const char* text, const char* caption) {
  if (caption) fl_message_title(caption);
  const char* t = text ? text : "";
  switch (kind) {
    case ZQ_MESSAGE_INFORMATION:
      fl_message("%s", t);
      return 1;
    case ZQ_MESSAGE_YES_NO:
      return fl_choice("%s", "No", "Yes", nullptr, t);
    case ZQ_MESSAGE_YES_NO_CANCEL: {
      const int a = fl_choice("%s", "Cancel", "Yes", "No", t);
      return a == 1 ? 1 : a == 2 ? 0 : -1;
    }
    default:
      fl_alert("%s", t);
      return 1;
  }
}

// The library's filter "text|a;b|..." in the chooser's form "text\t{a,b}\n...".
std::string ChooserFilter(const char* filter) {
  std::string out;
  if (!filter) return out;
  std::string f = filter;
  size_t p = 0;
  while (p < f.size()) {
    const size_t bar1 = f.find('|', p);
    if (bar1 == std::string::npos) break;
    size_t bar2 = f.find('|', bar1 + 1);
    if (bar2 == std::string::npos) bar2 = f.size();
    std::string patterns = f.substr(bar1 + 1, bar2 - bar1 - 1);
    const bool several = patterns.find(';') != std::string::npos;
    for (char& c : patterns)
      if (c == ';') c = ',';
    out += f.substr(p, bar1 - p) + "\t" + (several ? "{" + patterns + "}" : patterns) + "\n";
    p = bar2 + 1;
  }
  return out;
}

char* FileDialog(void*, const ZqFileDialogRequest* request, u32* flags_out) {
  Fl_Native_File_Chooser chooser;
  const bool save = request->flags & ZQ_DIALOG_SAVE;
  const bool multiple = request->flags & ZQ_DIALOG_MULTIPLE;
  chooser.type(save       ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
               : multiple ? Fl_Native_File_Chooser::BROWSE_MULTI_FILE
                          : Fl_Native_File_Chooser::BROWSE_FILE);
  if (request->title) chooser.title(request->title);
  if (request->initial_folder) chooser.directory(request->initial_folder);
  const std::string filter = ChooserFilter(request->filter);
  if (!filter.empty()) chooser.filter(filter.c_str());
  if (save && (request->flags & ZQ_DIALOG_OVERWRITE_PROMPT))
    chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
  if (chooser.show() != 0 || chooser.count() < 1) return nullptr;
  if (flags_out) *flags_out = request->flags;
  if (chooser.count() == 1) return Copy(chooser.filename());
  // Several files: the folder, then the names, each ended by a zero, and one more zero.
  std::string first = chooser.filename(0);
  const size_t slash = first.rfind('/');
  std::string list = first.substr(0, slash == std::string::npos ? 0 : slash);
  list += '\0';
  for (int k = 0; k < chooser.count(); ++k) {
    std::string name = chooser.filename(k);
    const size_t s = name.rfind('/');
    list += name.substr(s == std::string::npos ? 0 : s + 1);
    list += '\0';
  }
  if (flags_out) *flags_out |= ZQ_DIALOG_SEVERAL_CHOSEN;
  char* p = static_cast<char*>(std::malloc(list.size() + 1));
  if (!p) return nullptr;
  std::memcpy(p, list.data(), list.size());
  p[list.size()] = 0;
  return p;
}

char* FolderDialog(void*, const char* title) {
  Fl_Native_File_Chooser chooser;
  chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
  if (title) chooser.title(title);
  if (chooser.show() != 0) return nullptr;
  return Copy(chooser.filename());
}

u32 PumpEvents(void*) { return Fl::check() ? 1 : 0; }

i32 ScreenSize(void*, u32* width, u32* height) {
  *width = static_cast<u32>(Fl::w());
  *height = static_cast<u32>(Fl::h());
  return 1;
}

}  // namespace

const ZqHostServices& FltkHostServices() {
  static const ZqHostServices services = [] {
    ZqHostServices s;
    std::memset(&s, 0, sizeof s);
    s.size = sizeof s;
    s.message_box = MessageBox;
    s.file_dialog = FileDialog;
    s.folder_dialog = FolderDialog;
    // The clipboard and the shell opens keep the library's own services.
    s.pump_events = PumpEvents;
    s.screen_size = ScreenSize;
    return s;
  }();
  return services;
}

}  // namespace quor::gui
