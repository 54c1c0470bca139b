// Texts the program shows: the Info view's lines, the NMR calculator's nuclide facts, and the
// fit progress window and report around a fit the user stopped.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/dialogs/nmr_calculator_window.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/routing.h"
#include "quor/evaluation.h"

namespace gui_program_texts_test {

using namespace quor::gui;
using quor_test::BufferText;
using quor_test::GuiSession;
using quor_test::PickMenu;
using quor_test::ReportText;

void LoadZones(const quor_test::TempDir& dir, GuiSession& session, unsigned zones) {
  session.host.file_answers.push_back(quor_test::WriteStelarZones(dir, "zones.sdf", zones));
  LoadByType(nullptr, reinterpret_cast<void*>(uintptr_t{DATA_SOURCE_STELAR}));
}

// The display shows a CR as a box at the end of its line: the view holds plain lines.
TEST(InfoView, ShowsItsLinesWithoutCarriageReturns) {
  quor_test::TempDir dir;
  GuiSession session;
  session.steps = {[&] {
                     LoadZones(dir, session, 2);
                     ASSERT_EQ(Gui().pages.size(), 2u);
                     auto* view = dynamic_cast<Fl_Text_Display*>(Gui().pages.info[0]->child(0));
                     ASSERT_NE(view, nullptr);
                     const std::string text = BufferText(view->buffer());
                     EXPECT_EQ(text.find('\r'), std::string::npos) << text;
                     EXPECT_NE(text.find("\nNumber of Blocks: 3\n"), std::string::npos) << text;
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

Fl_Window* OpenCalculatorOnInfo() {
  if (!PickMenu("&Utilities/ NMR Calculator")) return nullptr;
  Fl_Window* w = Fl::first_window();
  if (!w || !w->label() || std::string(w->label()) != "NMR calculator") return nullptr;
  auto* mode = static_cast<Fl_Choice*>(w->child(kCalcModeChoice));
  mode->value(2);
  mode->menu()[2].do_callback(mode);
  return w;
}

void TypeNuclide(Fl_Window* w, const char* name) {
  auto* nuclide = static_cast<Fl_Input_Choice*>(w->child(kCalcNuclide));
  nuclide->value(name);
  nuclide->do_callback();
}

Fl_Output* Output(Fl_Window* w, int k) {
  return static_cast<Fl_Output*>(w->child(kCalcFirstOutput + k));
}

// Whether the whole value shows in its output at the size the output draws it: the text's
// width within the output's inside (its frame and a few pixels beside the text excluded).
bool ShowsWhole(Fl_Output* o) {
  fl_font(o->textfont(), o->textsize());
  return fl_width(o->value()) <= o->w() - Fl::box_dw(o->box()) - 6;
}

TEST(NmrCalculatorTexts, EveryFactShowsWholeAndAnUnknownNuclideClearsThem) {
  GuiSession session;
  session.steps = {[&] {
                     Fl_Window* w = OpenCalculatorOnInfo();
                     ASSERT_NE(w, nullptr);
                     TypeNuclide(w, "13C");
                     // The moment of 13C, 0.7024 nuclear magnetons (IUPAC): 3.547e-27 J/T.
                     ASSERT_STREQ(Output(w, 14)->value(), "Magnetic moment [J/T]");
                     const std::string moment = Output(w, 15)->value();
                     EXPECT_NEAR(std::strtod(moment.c_str(), nullptr), 0.70241 * 5.0507837e-27,
                                 1e-30);
                     EXPECT_EQ(moment.substr(moment.size() - 4), "e-27");
                     for (int k = 0; k < kCalcOutputCount; ++k)
                       EXPECT_TRUE(ShowsWhole(Output(w, k))) << Output(w, k)->value();
                     // The longest moment of the list, the electron's, shows whole as well.
                     TypeNuclide(w, "e");
                     for (int k = 0; k < kCalcOutputCount; ++k)
                       EXPECT_TRUE(ShowsWhole(Output(w, k))) << Output(w, k)->value();
                     // A name the table does not know leaves none of the electron's facts.
                     TypeNuclide(w, "13X");
                     EXPECT_STREQ(Output(w, 0)->value(), "Unknown nuclide");
                     EXPECT_STREQ(Output(w, 1)->value(), "13X");
                     for (int k = 2; k < kCalcOutputCount; ++k)
                       EXPECT_STREQ(Output(w, k)->value(), "") << k;
                     TypeNuclide(w, "");
                     for (int k = 0; k < kCalcOutputCount; ++k)
                       EXPECT_STREQ(Output(w, k)->value(), "") << k;
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

void Notify(u32 code, const void* argument) {
  Gui().app->argument = reinterpret_cast<uintptr_t>(argument);
  OnHostNotification(code, Gui().app);
}

// The step report of a fit of zone 1, as the runner hands it over after the fit.
void ReportFitStep(const char* text) {
  EvpRecord record;
  EvpRecordInit(&record);
  record.stepId = EVP_FIT;
  record.mode = 3;
  record.targetLevel = 1;
  record.zoneIndex = 0;
  record.report = const_cast<char*>(text);
  Notify(ZQ_NOTE_STEP_REPORT, &record);
  record.report = nullptr;
}

TEST(FitProgressTexts, AStoppedFitSaysSoAndTheNextFitShowsStopAgain) {
  quor_test::TempDir dir;
  GuiSession session;
  session.steps = {[&] {
                     LoadZones(dir, session, 1);
                     // First fit: Stop pressed during a progress report, then the end report.
                     const long all = 1;
                     Notify(ZQ_NOTE_FIT_STARTS, reinterpret_cast<const void*>(all));
                     Notify(ZQ_NOTE_FIT_PROGRESS, "chi2 = 3");
                     Fl::add_timeout(0.0, [](void*) {
                       if (Gui().progressButton) Gui().progressButton->do_callback();
                     });
                     Notify(ZQ_NOTE_FIT_PROGRESS, "chi2 = 2");
                     EXPECT_EQ(Gui().app->result, 1u);
                     Notify(ZQ_NOTE_FIT_ENDED, "chi2 = 2");
                     ASSERT_NE(Gui().progressWindow, nullptr);
                     EXPECT_STREQ(Gui().progressWindow->label(), "Fitting progress: stopped");
                     EXPECT_STREQ(Gui().progressButton->label(), "Close");
                     // The library says the fit was stopped; the pane shows its report as sent.
                     const char* stopped = "#ILT: stopped by the user\n Stopped by the user.\n";
                     ReportFitStep(stopped);
                     const std::string report = ReportText(0);
                     ASSERT_GE(report.size(), std::strlen(stopped));
                     EXPECT_EQ(report.substr(report.size() - std::strlen(stopped)), stopped);

                     // Second fit in the window kept open: running, it offers Stop, and it ends
                     // normally.
                     Notify(ZQ_NOTE_FIT_STARTS, reinterpret_cast<const void*>(all));
                     Notify(ZQ_NOTE_FIT_PROGRESS, "chi2 = 5");
                     EXPECT_EQ(Gui().app->result, 0u);
                     EXPECT_STREQ(Gui().progressWindow->label(), "Fitting progress");
                     EXPECT_STREQ(Gui().progressButton->label(), "Stop");
                     EXPECT_EQ(Gui().progressButton->color(), FL_RED);
                     Notify(ZQ_NOTE_FIT_ENDED, "chi2 = 4");
                     EXPECT_STREQ(Gui().progressWindow->label(), "Fitting progress");
                     ReportFitStep("#FIT: completed\n");
                     const std::string after = ReportText(0);
                     EXPECT_EQ(after.substr(report.size()), "#FIT: completed\n");
                     // Close after the end stops nothing.
                     Gui().progressButton->do_callback();
                     EXPECT_EQ(Gui().progressWindow, nullptr);
                     EXPECT_FALSE(Gui().fitStoppedByUser);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_program_texts_test
