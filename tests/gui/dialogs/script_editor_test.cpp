// The user script editor: the default script of a fresh configuration, editing through the
// editor's buffer, saving with CR LF line ends, reading back, running and closing.
#include "gui/dialogs/script_editor.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/shell/config_writes.h"
#include "gui/shell/main_window.h"

namespace gui_dialogs_script_editor_test {

using namespace quor::gui;
using quor_test::GuiSession;

TEST(UserScriptLineEnds, BareCrAndLfBecomeCrLf) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  const Case cases[] = {
      {"", ""},
      {"a\nb", "a\r\nb"},
      {"\nx", "\r\nx"},
      {"a\rb", "a\r\nb"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\n\rb", "a\r\n\r\nb"},
      {"a\r\r\n", "a\r\n\r\n"},
      {"end\r", "end\r\n"},
      {"\n\n", "\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithCrLfLineEnds(c.typed), c.saved) << c.typed;
  EXPECT_EQ(WithCrLfLineEnds(nullptr), "");
}

Fl_Text_Editor* Editor() {
  Fl_Window* w = UserScriptWindow();
  if (!w) return nullptr;
  for (int k = 0; k < w->children(); ++k)
    if (auto* e = dynamic_cast<Fl_Text_Editor*>(w->child(k))) return e;
  return nullptr;
}

std::string EditorText() {
  Fl_Text_Editor* e = Editor();
  if (!e || !e->buffer()) return std::string();
  char* text = e->buffer()->text();
  std::string copy = text;
  std::free(text);
  return copy;
}

void Press(const char* label) {
  Fl_Window* w = UserScriptWindow();
  ASSERT_NE(w, nullptr);
  for (int k = 0; k < w->children(); ++k) {
    Fl_Widget* c = w->child(k);
    if (c->label() && std::string(c->label()) == label) {
      c->do_callback();
      return;
    }
  }
  FAIL() << "no button " << label;
}

// ZQ_CMD_READ_USER_SCRIPT's answer, empty for none.
// The script in the configuration file, once the program's writes have reached it.
std::string StoredScript() {
  quor::gui::FinishConfigWrites();
  ZqApp* app = Gui().app;
  Send(ZQ_CMD_READ_USER_SCRIPT);
  if (app->status != ZQ_OK || !app->result) return std::string();
  std::string text = reinterpret_cast<const char*>(static_cast<uintptr_t>(app->result));
  Send(ZQ_CMD_FREE_RESULT, reinterpret_cast<uintptr_t>(&app->result));
  return text;
}

class UserScript : public quor_test::FreshConfigTest {
 protected:
  quor_test::TempDir dir;
};

TEST_F(UserScript, DefaultEditSaveReadRunAndClose) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2, 3);
  GuiSession session;
  session.steps = {
      [&] {
        // A fresh configuration holds no script: the editor shows the default one.
        EXPECT_EQ(StoredScript(), "");
        ShowUserScript(nullptr, nullptr);
        ASSERT_NE(UserScriptWindow(), nullptr);
        EXPECT_STREQ(UserScriptWindow()->label(), "User script");
        EXPECT_EQ(EditorText(),
                  "# Window,    0, 0x0, 0, , 3,  -1,\r\n"
                  "# Function,  0, 0x0, 0, , 0,  -1,\r\n"
                  "# Phasor,    0, 0x0, 0, , 0, 100, 2\r\n"
                  "# Denoising, 0, 0x0, 0, , 0,  -1,\r\n"
                  "# QArray,    0, 0x0, 1, , 3,  10,\r\n"
                  "# ExpoFit,   0, 0x0, 1, , 0,  -1, 20, 1e-3, 1\r\n");
        session.Checked();
      },
      [&] {
        // Typed with a bare LF and a bare CR, saved with CR LF.
        Editor()->buffer()->text("#WINDOW, 1, 0, 0z0, , 1, -1\n#WINDOW, 1, 0, 0z1, , 2, -1\r");
        Press("Save");
        // The configuration file keeps the text between quotes; ZQ_CMD_READ_USER_SCRIPT gives it
        // back whole.
        EXPECT_EQ(StoredScript(), "#WINDOW, 1, 0, 0z0, , 1, -1\r\n#WINDOW, 1, 0, 0z1, , 2, -1\r\n");
        const std::string file = quor_test::ReadFileText(quor_test::ConfigPath());
        EXPECT_NE(file.find("#WINDOW, 1, 0, 0z0, , 1, -1\r\n#WINDOW, 1, 0, 0z1, , 2, -1\r\n"),
                  std::string::npos)
            << file;
        Press("Close");
        EXPECT_EQ(UserScriptWindow(), nullptr);
        session.Checked();
      },
      [&] {
        // Shown again: the stored script; run on loaded data.
        ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
        ShowUserScript(nullptr, nullptr);
        EXPECT_EQ(EditorText(), "#WINDOW, 1, 0, 0z0, , 1, -1\r\n#WINDOW, 1, 0, 0z1, , 2, -1\r\n");
        Press("Run");
        EXPECT_EQ(Gui().app->status, ZQ_OK);
        Send(ZQ_CMD_BLOCK_POINT_COUNT, 0);
        EXPECT_EQ(Gui().app->result, 7u);
        Send(ZQ_CMD_BLOCK_POINT_COUNT, 1);
        EXPECT_EQ(Gui().app->result, 6u);
        // "Script..." builds the window anew; the old one goes.
        ASSERT_TRUE(quor_test::PickMenu("&Automation/ Script..."));
        EXPECT_NE(UserScriptWindow(), nullptr);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(UserScriptWindow(), nullptr);
}

}  // namespace gui_dialogs_script_editor_test
