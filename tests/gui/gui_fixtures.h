// Data files of the desktop program's tests: Stelar files of any number of zones, written into
// a test's temporary folder.
#ifndef QUOR_TESTS_GUI_GUI_FIXTURES_H
#define QUOR_TESTS_GUI_GUI_FIXTURES_H

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/formats/stelar/stelar_files.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/views.h"
#include "gui/shell/gui_state.h"
#include "quor/app.h"
#include "support/temp_dir.h"

namespace quor_test {

// Sets a zone parameter (ZQ_CMD_SET_PARAMETER) of the program's data.
inline void SetParameter(u64 zone, const char* name, const char* value) {
  ZqApp* app = quor::gui::Gui().app;
  ZqParameterRequest request{zone, name, 0, value};
  app->argument = reinterpret_cast<uintptr_t>(&request);
  LibCommand(ZQ_CMD_SET_PARAMETER, app);
}

// A Stelar file named name in dir of zones 1 to zones (field 5 MHz times the zone number), each
// completed by set from its number.
inline std::string WriteStelarZonesWith(const TempDir& dir, const std::string& name, unsigned zones,
                                        const std::function<void(unsigned, SignalZone&)>& set) {
  std::vector<SignalZone> list;
  for (unsigned z = 1; z <= zones; ++z) {
    SignalZone zone;
    zone.zone = z;
    zone.field_mhz = 5.0 * z;
    set(z, zone);
    list.push_back(zone);
  }
  dir.Write(name, StelarLayout1(list));
  return dir.File(name);
}

// A Stelar file of zones zones of blocks blocks each (small), named name in dir.
inline std::string WriteStelarZones(const TempDir& dir, const std::string& name, unsigned zones,
                                    unsigned blocks = 3) {
  return WriteStelarZonesWith(dir, name, zones, [blocks](unsigned, SignalZone& zone) {
    zone.nblk = blocks;
    zone.bs = 8;
  });
}

// Relaxation zones (saturation recovery, rates growing with the zone) of nblk blocks each with the
// experiment name exp, in zones.sdf in dir.
inline std::string WriteRelaxationZones(const TempDir& dir, unsigned zones, const char* exp,
                                        unsigned nblk = 10) {
  return WriteStelarZonesWith(dir, "zones.sdf", zones, [exp, nblk](unsigned z, SignalZone& zone) {
    zone.nblk = nblk;
    zone.bs = 16;
    zone.r1 = 4.0 * z;
    zone.saturation = true;
    zone.values["EXP"] = exp;
  });
}

// Sends a key as the X server does: to the main window, which holds the keyboard focus.
inline void PressInMainWindow(int key, int state) {
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  Fl::handle(FL_KEYBOARD, quor::gui::Gui().mainWindow);
}

// The labels of the zone tabs, in order.
inline std::vector<std::string> ZoneTabLabels() {
  std::vector<std::string> labels;
  Fl_Tabs* tabs = quor::gui::Gui().zoneTabs;
  if (!tabs) return labels;
  for (int k = 0; k < tabs->children(); ++k)
    labels.push_back(tabs->child(k)->label() ? tabs->child(k)->label() : "");
  return labels;
}

// A configuration file that holds only the recent files, paths of Stelar files
// (DATA_SOURCE_STELAR).
inline std::string RecentFilesConfig(const std::vector<std::string>& paths) {
  std::string text = "ZqApp Configuration\r\n\r\nRecent files:\r\n";
  for (const std::string& path : paths) text += "\"" + path + "\"5\r\n";
  return text;
}

// Writes text as the configuration file beside the program.
inline void WriteConfig(const std::string& text) {
  FILE* f = std::fopen(ConfigPath().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  std::fclose(f);
}

// The text of a text view's buffer, empty without one.
inline std::string BufferText(Fl_Text_Buffer* buffer) {
  if (!buffer) return std::string();
  char* text = buffer->text();
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

// The text of page's Report pane, empty without one.
inline std::string ReportText(u64 page) {
  const auto& report = quor::gui::Gui().pages.report;
  return page < report.size() ? BufferText(quor::gui::ReportBuffer(report[page])) : std::string();
}

// The item of the canvas's popup menu labelled label, null without one.
inline const Fl_Menu_Item* CanvasMenuItem(quor::gui::cCanvas* canvas, const char* label) {
  const Fl_Menu_Item* items = canvas->menu->menu();
  for (int k = 0; k < canvas->menu->size(); ++k)
    if (items[k].label() && std::string(items[k].label()) == label) return &items[k];
  return nullptr;
}

inline std::string ReadFileText(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace quor_test

#endif
