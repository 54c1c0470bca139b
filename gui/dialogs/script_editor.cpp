/*
 * Lets the user edit, store and run a script in one window. The text comes from a write still
 * queued, else from the configuration through ZQ_CMD_READ_USER_SCRIPT, else from the default. The
 * buttons carry the editor or the address of g_window as callback data, so running, saving and
 * closing need no other state. Saving only queues the text, and opening the window again looks in
 * that queue first.
 */
#include "gui/dialogs/script_editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>
#include <optional>
#include <string>

#include "gui/dialogs/script_automation.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/gui_state.h"
#include "gui/shell/host_callbacks.h"

namespace quor::gui {

const char kDefaultUserScript[] =
    "# Window,    0, 0x0, 0, , 3,  -1,\r\n"
    "# Function,  0, 0x0, 0, , 0,  -1,\r\n"
    "# Phasor,    0, 0x0, 0, , 0, 100, 2\r\n"
    "# Denoising, 0, 0x0, 0, , 0,  -1,\r\n"
    "# QArray,    0, 0x0, 1, , 3,  10,\r\n"
    "# ExpoFit,   0, 0x0, 1, , 0,  -1, 20, 1e-3, 1\r\n";

namespace {

// FLTK packs a colour as 0xRRGGBBII, so this is red 0, green 0x70, blue 0xE0 with index 0: a blue.
constexpr Fl_Color kSelectionColour = 0x70E000;

// The window owns the editor's text buffer, which FLTK leaves to its creator.
class cUserScriptWindow : public Fl_Double_Window {
 public:
  cUserScriptWindow(int x, int y) : Fl_Double_Window(x, y, 700, 500, "User script") {}
  ~cUserScriptWindow() override {
    // The editor is a child and is destroyed by the base class after this body; it must let go of
    // the buffer before the buffer is deleted.
    if (editor) editor->buffer(nullptr);
    delete buffer;
  }
  Fl_Text_Buffer* buffer = nullptr;
  Fl_Text_Editor* editor = nullptr;
};

Fl_Window* g_window = nullptr;

// The editor's text, released by the caller with free.
char* EditorText(void* editor) {
  auto* e = static_cast<Fl_Text_Editor*>(editor);
  return e && e->buffer() ? e->buffer()->text() : nullptr;
}

void AboutUserScript(Fl_Widget*, void*) {}

}  // namespace

std::string WithCrLfLineEnds(const char* text) {
  std::string out;
  if (!text) return out;
  for (size_t k = 0; text[k]; ++k) {
    const char c = text[k];
    // An existing CR LF pair passes through unchanged, one character at a time. "a\nb\r" becomes
    // "a\r\nb\r\n"; the look-ahead at the last character meets the terminator.
    if (c == '\r' && text[k + 1] != '\n') {
      out += "\r\n";
    } else if (c == '\n' && (k == 0 || text[k - 1] != '\r')) {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

Fl_Window* UserScriptWindow() { return g_window; }

void ShowUserScript(Fl_Widget*, void*) {
  GuiState& g = Gui();
  if (!g.app) return;
  // One window at a time: an open one gives way to the new one.
  CloseUserScript();
  // A script not written yet is newer than the file's.
  const std::optional<std::string> pending = PendingConfigText(ZQ_CMD_WRITE_USER_SCRIPT);
  char* stored = nullptr;
  if (!pending) {
    Send(ZQ_CMD_READ_USER_SCRIPT);
    stored = g.app ? reinterpret_cast<char*>(static_cast<uintptr_t>(g.app->result)) : nullptr;
    if (g.app && g.app->status != ZQ_OK) stored = nullptr;
  }
  // May point into stored, which is therefore released only after the buffer has copied the text.
  const char* script = pending ? pending->c_str() : stored;
  if (!script || !script[0]) script = kDefaultUserScript;
  int x = 0, y = 0;
  if (g.mainWindow) {
    x = g.mainWindow->x() + g.mainWindow->w() / 3;
    y = g.mainWindow->y() + g.mainWindow->h() / 4;
  }
  // Keeps the new window from becoming a child of a group left open elsewhere.
  Fl_Group::current(nullptr);
  auto* window = new cUserScriptWindow(x, y);
  window->size_range(500, 300);
  window->buffer = new Fl_Text_Buffer(0, 1024);
  window->editor = new Fl_Text_Editor(20, 20, 660, 400);
  window->editor->buffer(window->buffer);
  window->editor->selection_color(kSelectionColour);
  window->resizable(window->editor);
  struct Button {
    int x;
    const char* label;
    Fl_Callback* action;
    void* data;
  };
  const Button buttons[] = {{37, "About", AboutUserScript, nullptr},
                            {211, "Save", SaveUserScript, window->editor},
                            {385, "Run", RunUserScript, window->editor},
                            {559, "Close", CloseAndForgetWindow, &g_window}};
  for (const Button& b : buttons)
    (new Fl_Button(b.x, 450, 100, 30, b.label))->callback(b.action, b.data);
  window->end();
  window->callback(CloseAndForgetWindow, &g_window);
  Fl_Group::current(nullptr);
  g_window = window;
  window->buffer->text(script);
  window->show();
  // ZQ_CMD_FREE_RESULT is given the address of the result field, so the pointer is put back there
  // first.
  if (stored && g.app) {
    g.app->result = reinterpret_cast<uintptr_t>(stored);
    Send(ZQ_CMD_FREE_RESULT, reinterpret_cast<uintptr_t>(&g.app->result));
  }
}

void RunUserScript(Fl_Widget*, void* editor) {
  char* text = EditorText(editor);
  RunScriptText(text ? text : "");
  std::free(text);
}

void SaveUserScript(Fl_Widget*, void* editor) {
  char* text = EditorText(editor);
  const std::string script = WithCrLfLineEnds(text);
  std::free(text);
  QueueConfigWrite({ZQ_CMD_WRITE_USER_SCRIPT, script});
}

void CloseAndForgetWindow(Fl_Widget* widget, void* pointer) {
  Fl_Window* window =
      widget ? (widget->as_window() ? widget->as_window() : widget->window()) : nullptr;
  auto** slot = static_cast<Fl_Window**>(pointer);
  // Cleared only if it still names this window, so the pointer to another window is kept.
  if (slot && *slot == window) *slot = nullptr;
  if (!window) return;
  window->hide();
  // FLTK defers the deletion, which matters because the caller may be the callback of a button
  // inside the window.
  Fl::delete_widget(window);
}

void CloseUserScript() {
  if (g_window) CloseAndForgetWindow(g_window, &g_window);
}

}  // namespace quor::gui
