// The menu items' icons as a menu draws them, and Help > Manual opening the guide shipped
// beside the program.
#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"

namespace gui_help_and_icons_test {

using namespace quor::gui;
using quor_test::GuiSession;
using quor_test::PickMenu;

// Pixels of strong colour: the menu's text is black on grey, the icons are coloured.
size_t ColouredPixels(const Fl_Menu_Item* item, Fl_Menu_Bar* bar) {
  // The item is drawn off screen on a grey strip of 240 by 30 pixels and counted from the image
  // read back, so no menu has to be open.
  constexpr int kW = 240, kH = 30;
  Fl_Image_Surface surface(kW, kH);
  surface.set_current();
  fl_color(FL_BACKGROUND_COLOR);
  fl_rectf(0, 0, kW, kH);
  item->draw(0, 0, kW, kH, bar, 0);
  std::unique_ptr<Fl_RGB_Image> image(surface.image());
  // Drawing goes back to the display here, before the early return below; otherwise whatever FLTK
  // draws next would still land in the off-screen surface.
  Fl_Display_Device::display_device()->set_current();
  if (!image || image->d() < 3) return 0;
  const auto* rgb = reinterpret_cast<const unsigned char*>(image->data()[0]);
  size_t n = 0;
  for (int k = 0; k < image->w() * image->h(); ++k) {
    const unsigned char* c = rgb + k * image->d();
    const int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    // Grey, black and white have equal channels, a spread of 0, so text and background do not
    // count. A pixel of (200, 40, 40) has a spread of 160 and does.
    if (hi - lo > 80) ++n;
  }
  return n;
}

TEST(MenuIcons, TheEightItemsWithIconsDrawThem) {
  // The blank after each slash belongs to the path: FindMenuItem compares whole texts, and the
  // text part of an image-and-text label starts with it.
  const char* const withIcons[] = {
      "&Data/ Simulation...",  "&Data/ Export...",       "&Data/ Exit",
      "&Processing/ Setup...", "&Automation/ Script...", "&Utilities/ NMR Calculator",
      "&Help/ Website",        "&Help/ Contact us"};
  GuiSession session;
  session.steps = {[&] {
                     Fl_Menu_Bar* bar = Gui().menuBar;
                     ASSERT_NE(bar, nullptr);
                     for (const char* path : withIcons) {
                       const Fl_Menu_Item* item = quor_test::FindMenuItem(path);
                       ASSERT_NE(item, nullptr) << path;
                       EXPECT_GE(ColouredPixels(item, bar), 8u) << path;
                     }
                     // An item without an icon draws none: the count sees icons, not text.
                     const Fl_Menu_Item* plain = quor_test::FindMenuItem("&Data/Stelar");
                     ASSERT_NE(plain, nullptr);
                     EXPECT_EQ(ColouredPixels(plain, bar), 0u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST(HelpManual, OpensTheUserGuideShippedBesideTheProgram) {
  const std::string guide = quor_test::ProgramFolder() + "WinQuor_UserGuide.html";
  GuiSession session;
  session.steps = {[&] {
                     // This item has a plain label, so its path holds the raw FLTK symbol code in
                     // front of the word Manual.
                     ASSERT_TRUE(PickMenu("&Help/@-1filenew Manual"));
                     EXPECT_TRUE(session.host.messages.empty());
                     // Comparing the whole list demands exactly one open, of exactly this path; a
                     // second open would fail as well.
                     EXPECT_EQ(session.host.shell_opens, std::vector<std::string>{guide});
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
  // The guide covers what a new user does first.
  const std::string text = quor_test::ReadFileText(guide);
  // ReadFileText answers an empty string for a file it cannot open, so a missing guide fails here
  // once for each heading.
  for (const char* part : {"<h1>WinQuor user guide</h1>", "Build and start", "Load data",
                           "Evaluate", "Export", "Processing Setup"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

}  // namespace gui_help_and_icons_test
