/*
 * Answers the library's requests for message boxes, file and folder choosers, event pumping and
 * the screen size with FLTK, through one table of functions built on first use. A message box
 * turns its kind into a row of buttons, shows them in a modal window and runs a nested event loop
 * until that window is hidden; the pressed button writes its value into a local variable of the
 * waiting function. Timers and other callbacks can therefore run before a box returns. The
 * choosers give back malloc'ed strings, or null when nothing was chosen.
 */
#include "gui/shell/fltk_services.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/shell/desktop_opener.h"

namespace quor::gui {

namespace {

// The two closing zeros let the result be read either as one string or as a zero-ended list with a
// single entry. The block comes from malloc, so free releases it; null means that memory ran out.
char* Copy(const std::string& text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 2));
  if (!p) return nullptr;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  p[text.size() + 1] = 0;
  return p;
}

// The window a box belongs to: a modal dialog that is up, else the window that holds the
// keyboard focus, else the window FLTK lists first; menus and tooltips are none of these.
Fl_Window* RaisingWindow() {
  auto usable = [](Fl_Window* w) { return w && w->shown() && w->visible() && !w->override(); };
  if (usable(Fl::modal())) return Fl::modal();
  if (Fl::focus() && usable(Fl::focus()->top_window())) return Fl::focus()->top_window();
  // FLTK lists subwindows here too, so those with a parent are passed over.
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (!w->parent() && usable(w)) return w;
  return nullptr;
}

// The label is handed to FLTK's button uncopied, so it must outlive the box; string literals do.
struct BoxAnswer {
  const char* label;
  i32 value;
};

// The order is the order on screen, left to right, and the last entry becomes the button that
// Return presses. A list of one entry also tells AskInBox that closing the window counts as OK.
std::vector<BoxAnswer> AnswersOf(u32 kind) {
  switch (kind) {
    case ZQ_MESSAGE_YES_NO:
      return {{"No", 0}, {"Yes", 1}};
    case ZQ_MESSAGE_YES_NO_CANCEL:
      return {{"Cancel", -1}, {"No", 0}, {"Yes", 1}};
    default:
      return {{"OK", 1}};
  }
}

const char* IconOf(u32 kind) {
  switch (kind) {
    case ZQ_MESSAGE_INFORMATION:
      return "i";
    case ZQ_MESSAGE_YES_NO:
    case ZQ_MESSAGE_YES_NO_CANCEL:
      return "?";
    default:
      return "!";
  }
}

constexpr int kBoxMargin = 10;
constexpr int kIconSize = 50;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kMaxTextWidth = 560;
constexpr int kMinBoxWidth = 320;

// The window's user data is the address of the waiting function's answer. The value travels inside
// the callback pointer by way of intptr_t, which brings -1 back intact, and hiding the window ends
// the wait loop.
void OnBoxButton(Fl_Widget* button, void* value) {
  auto* answer = static_cast<i32*>(button->window()->user_data());
  *answer = static_cast<i32>(reinterpret_cast<intptr_t>(value));
  button->window()->hide();
}

// Shown transient for the window that raised it and raised above every other: a box that
// opens behind a dialog looks like a program that has frozen.
void ShowOnTop(Fl_Window* box, Fl_Window* parent) {
  if (parent) {
    Fl::first_window(parent);  // FLTK makes a modal window transient for the first one
    box->position(parent->x() + (parent->w() - box->w()) / 2,
                  parent->y() + (parent->h() - box->h()) / 2);
  }
  // The window must be shown before the calls below, since fl_xid has no X window to name until
  // then.
  box->show();
  if (parent && parent->shown()) XSetTransientForHint(fl_display, fl_xid(box), fl_xid(parent));
  XRaiseWindow(fl_display, fl_xid(box));
  // Xlib buffers its requests; the flush sends the raise at once instead of at the next event
  // read.
  XFlush(fl_display);
}

// A label reads "@" as the start of a drawn symbol: the text shows as it stands.
std::string WithoutSymbols(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) out += *p == '@' ? std::string("@@") : std::string(1, *p);
  return out;
}

i32 AskInBox(u32 kind, const char* text, const char* caption) {
  const std::vector<BoxAnswer> answers = AnswersOf(kind);
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  int textW = 0, textH = 0;
  // A width of 0 asks for the size without wrapping. The last argument makes "@" count as an
  // ordinary character, in step with the label that WithoutSymbols prepares.
  fl_measure(text, textW, textH, 0);
  if (textW > kMaxTextWidth) {
    textW = kMaxTextWidth;
    // Measured again at the limit, the text wraps and textH becomes the height of all its lines.
    fl_measure(text, textW, textH, 0);
  }
  const int buttonsW = static_cast<int>(answers.size()) * (kButtonWidth + kBoxMargin);
  // The widest need wins: three buttons take 3 * 100 + 10 = 310, so a short question gets the
  // minimum of 320, while text at the limit of 560 gives 40 + 50 + 560 = 650.
  const int w = std::max({kMinBoxWidth, 4 * kBoxMargin + kIconSize + textW, buttonsW + kBoxMargin});
  const int bodyH = std::max(kIconSize, textH);
  const int h = 3 * kBoxMargin + bodyH + kButtonHeight;
  Fl_Group* current = Fl_Group::current();
  // FLTK adds each new widget to the current group. Without this reset, a box raised while a
  // caller is building a group would become a child of that group; the caller's group is put back
  // after end().
  Fl_Group::current(nullptr);
  // The answer of a box closed without a button: acknowledged, or cancelled for a question.
  i32 answer = answers.size() == 1 ? 1 : -1;
  auto* box = new Fl_Window(w, h);
  box->copy_label(caption && *caption ? caption : "WinQuor");
  box->user_data(&answer);
  auto* icon = new Fl_Box(kBoxMargin, kBoxMargin, kIconSize, kIconSize, IconOf(kind));
  icon->box(FL_THIN_UP_BOX);
  icon->color(FL_WHITE);
  icon->labelfont(FL_TIMES_BOLD);
  icon->labelsize(34);
  icon->labelcolor(FL_BLUE);
  const int textX = 2 * kBoxMargin + kIconSize;
  auto* message = new Fl_Box(textX, kBoxMargin, w - textX - kBoxMargin, bodyH);
  message->copy_label(WithoutSymbols(text).c_str());
  message->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
  // The row stands against the right edge: in a box 320 wide, three buttons start at 20, 120 and
  // 220, and the last ends at 310, one margin from the edge.
  int x = w - buttonsW;
  for (size_t k = 0; k < answers.size(); ++k, x += kButtonWidth + kBoxMargin) {
    const bool last = k + 1 == answers.size();
    Fl_Button* b = last ? new Fl_Return_Button(x, h - kBoxMargin - kButtonHeight, kButtonWidth,
                                               kButtonHeight, answers[k].label)
                        : new Fl_Button(x, h - kBoxMargin - kButtonHeight, kButtonWidth,
                                        kButtonHeight, answers[k].label);
    b->callback(OnBoxButton, reinterpret_cast<void*>(static_cast<intptr_t>(answers[k].value)));
  }
  box->end();
  box->set_modal();
  Fl_Group::current(current);
  // A menu's grab would keep the events from the box.
  Fl_Window* grab = Fl::grab();
  if (grab) Fl::grab(nullptr);
  ShowOnTop(box, RaisingWindow());
  while (box->shown()) Fl::wait();
  if (grab) Fl::grab(grab);
  // Deleting the window deletes its icon, text and buttons too; it must go before the return, as
  // it still holds the address of the local answer.
  delete box;
  return answer;
}

i32 MessageBox(void*, u32 kind, const char* text, const char* caption) {
  return AskInBox(kind, text ? text : "", caption);
}

// The library's filter "text|a;b|..." in the chooser's form "text\t{a,b}\n...".
std::string ChooserFilter(const char* filter) {
  // For example, "Data|*.dat;*.txt|All|*" becomes "Data\t{*.dat,*.txt}\nAll\t*\n"; braces are
  // added only around several patterns.
  std::string out;
  if (!filter) return out;
  std::string f = filter;
  size_t p = 0;
  while (p < f.size()) {
    const size_t bar1 = f.find('|', p);
    // A description with no bar after it has no patterns and is dropped.
    if (bar1 == std::string::npos) break;
    size_t bar2 = f.find('|', bar1 + 1);
    // The last patterns need no closing bar: they run to the end of the text, and p then passes
    // the end and stops the loop.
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
  // A cancelled chooser and one that failed both give null, and flags_out is left untouched.
  if (chooser.show() != 0 || chooser.count() < 1) return nullptr;
  if (flags_out) *flags_out = request->flags;
  // A single file comes back as its full path, without ZQ_DIALOG_SEVERAL_CHOSEN, even when several
  // were allowed; the flag tells the two forms apart.
  if (chooser.count() == 1) return Copy(chooser.filename());
  // Several files: the folder, then the names, each ended by a zero, and one more zero.
  std::string first = chooser.filename(0);
  const size_t slash = first.rfind('/');
  // Choosing /d/a.dat and /d/b.dat gives "/d", "a.dat" and "b.dat", each followed by a zero; the
  // folder is taken from the first file alone.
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
  // Copied by size, because the list holds zeros at which a string copy would stop.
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

// Handles the events that are waiting without blocking for more; 0 means that no window is shown
// any longer.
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
    // Entries not set below stay null, the context among them; the functions here ignore the
    // context they are given.
    std::memset(&s, 0, sizeof s);
    s.size = sizeof s;
    s.message_box = MessageBox;
    s.file_dialog = FileDialog;
    s.folder_dialog = FolderDialog;
    // The clipboard keeps the library's own service.
    s.shell_open = OpenWithDesktop;
    s.pump_events = PumpEvents;
    s.screen_size = ScreenSize;
    return s;
  }();
  return services;
}

}  // namespace quor::gui
