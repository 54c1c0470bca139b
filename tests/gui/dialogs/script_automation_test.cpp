// Scripts the program writes and runs: the automated evaluation over generated Stelar files,
// the canvas popup menu steps, and the line a Report pane gets after a run that was taken back.
#include "gui/dialogs/script_automation.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "graphics/data_plot.h"
#include "gui/dialogs/script_writer.h"
#include "gui/dialogs/setup_dialog.h"
#include "gui/dialogs/simulation_dialog.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/views.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/main_window.h"
#include "support/text_fixtures.h"

// After GoogleTest: FLTK's drawing header brings X11's macros.
#include "gui/canvas_pixels.h"

namespace gui_dialogs_script_automation_test {

using namespace quor::gui;
using quor_test::GuiSession;

// The scripts sent with ZQ_CMD_RUN_SCRIPT; with swallow set they are answered 0 without running.
std::vector<std::string> g_scripts;
bool g_swallow = false;

// The block-count queries sent while a script runs (from the program's notification
// handlers): each walks the zones to its own.
u64 g_blockCountQueries = 0;
bool g_inScript = false;

ZqApp* RecordingEntry(u32 code, ZqApp* app) {
  if (code == ZQ_CMD_BLOCK_COUNT && g_inScript) ++g_blockCountQueries;
  if (code != ZQ_CMD_RUN_SCRIPT || !app) return LibCommand(code, app);
  const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(app->argument));
  g_scripts.push_back(text ? text : "");
  if (g_swallow) {
    app->status = 0;
    return app;
  }
  g_inScript = true;
  ZqApp* answer = LibCommand(code, app);
  g_inScript = false;
  return answer;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

quor::cZqData* Zone(u64 i) {
  auto* root = reinterpret_cast<quor::cZqData*>(Gui().app->dataRoot);
  return root ? root->GetChild(i) : nullptr;
}

bool HasFitRow(const quor::cZqData* node) {
  if (!node) return false;
  for (u64 r = 1; r < node->Rows(); ++r)
    if (node->KindOfRow(r) == quor::ROW_FIT) return true;
  return false;
}

u64 Result(u32 code, u64 argument) {
  Send(code, argument);
  return Gui().app->result;
}

// Sets checks and fields of the setup dialog, and every row of its Automation zone list through
// the list's header.
void SetChecks(const std::vector<SetupKey>& checks) {
  for (const SetupKey k : checks) static_cast<Fl_Check_Button*>(SetupDialog().widget[k])->value(1);
}
void SetField(SetupKey key, const char* text) {
  static_cast<Fl_Input*>(SetupDialog().widget[key])->value(text);
}
void CheckAllAutomationZones() {
  Fl_Check_Button* header = SetupDialog().automationHeader;
  ASSERT_NE(header, nullptr);
  header->value(1);
  header->do_callback();
}

SetupSnapshot Checks(std::vector<SetupKey> checks, std::vector<bool> rows) {
  SetupSnapshot s = DefaultSetupSnapshot();
  for (const SetupKey k : checks) s.text[k] = "1";
  s.automationZoneRows = std::move(rows);
  return s;
}

class ScriptRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(quor_test::ConfigPath().c_str());
    g_scripts.clear();
    g_swallow = false;
  }
  void TearDown() override {
    std::remove(quor_test::ConfigPath().c_str());
    g_swallow = false;
  }
  quor_test::TempDir dir;
};

// The relaxation steps over two zones: each zone gets its curve, the discrete fit (a fit row)
// and the continuous ILT (a distribution in the linked result node), and its Relax and ILT pages.
TEST_F(ScriptRuns, AutomationBuildsRelaxAndIltPagesOfEveryChosenZone) {
  const std::string path = quor_test::WriteRelaxationZones(dir, 2, "IRPP/S");
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     // Typed into the dialog, not saved.
                     SetChecks({kDoBuildRelax, kDoRlxFit, kDoIlt});
                     SetField(kIltNcomp, "24");
                     SetField(kIltPar3, "3000");
                     CheckAllAutomationZones();
                     ASSERT_TRUE(quor_test::PickMenu("&Automation/@> Plain"));
                     ASSERT_EQ(g_scripts.size(), 1u);
                     EXPECT_EQ(g_scripts[0],
                               "#QARRAY, 1, 0, 1z0, , 0, -1\r\n"
                               "#FIT, 3, 0, 1z0, , 0, -1, -1\r\n"
                               "#ILT, 1, 0, 1z0, , 0, -1, 24, , , 0.01, 0.25, 3000, 0\r\n"
                               "#QARRAY, 1, 0, 1z1, , 0, -1\r\n"
                               "#FIT, 3, 0, 1z1, , 0, -1, -1\r\n"
                               "#ILT, 1, 0, 1z1, , 0, -1, 24, , , 0.01, 0.25, 3000, 0\r\n");
                     EXPECT_EQ(Gui().app->status, ZQ_OK);
                     for (u64 i = 0; i < 2; ++i) {
                       EXPECT_NE(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, i, 0)), nullptr) << i;
                       EXPECT_NE(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_DISTRIBUTION, i, 0)), nullptr)
                           << i;
                       const quor::cZqData* zone = Zone(i);
                       ASSERT_NE(zone, nullptr);
                       EXPECT_EQ(zone->Points(), 10u) << i;
                       EXPECT_TRUE(HasFitRow(zone)) << i;
                       ASSERT_NE(zone->LinkedResult(), nullptr) << i;
                       EXPECT_GT(zone->LinkedResult()->Points(), 0u) << i;
                       const std::string report = quor_test::ReportText(i);
                       EXPECT_NE(report.find("#QARRAY: completed"), std::string::npos) << i;
                       EXPECT_NE(report.find("#ILT: completed"), std::string::npos) << i;
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// "Plain + Profile": the relaxation curves and then the profile over the zones of the default
// experiments, which builds the profiles page and its VF canvas; the discrete fit is left out.
TEST_F(ScriptRuns, PlainAndProfileBuildsTheProfilesPage) {
  const std::string path = quor_test::WriteRelaxationZones(dir, 2, "NP/S");
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     SetChecks({kDoBuildRelax, kDoRlxFit});
                     CheckAllAutomationZones();
                     ASSERT_TRUE(quor_test::PickMenu("&Automation/@>> Plain + Profile"));
                     ASSERT_EQ(g_scripts.size(), 1u);
                     EXPECT_EQ(g_scripts[0],
                               "#QARRAY, 1, 0, 1z0, , 0, -1\r\n"
                               "#QARRAY, 1, 0, 1z1, , 0, -1\r\n"
                               "#FFCPROFILE, 1, 0, 2, , -1");
                     EXPECT_EQ(Gui().app->status, ZQ_OK);
                     ASSERT_NE(Gui().profilesPage, nullptr);
                     EXPECT_NE(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 2, 0)), nullptr);
                     auto* root = reinterpret_cast<quor::cZqData*>(Gui().app->dataRoot);
                     EXPECT_EQ(root->Points(), 2u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// Relaxation zones of 16 blocks on delays from 1 ms to 2 s, recovering from zero with the rates
// (1/s) given; a rate of 0 makes a zone recovered fully before its first delay, a constant
// from which no fit can tell a rate (exp(-50) < 2^-53 at 50000 s^-1).
std::string WriteRecoveries(const quor_test::TempDir& dir, const std::vector<double>& rates) {
  return quor_test::WriteStelarZonesWith(
      dir, "recoveries.sdf", static_cast<unsigned>(rates.size()),
      [&rates](unsigned z, quor_test::SignalZone& zone) {
        zone.nblk = 16;
        zone.bs = 8;
        zone.bini_s = 1e-3;
        zone.bend_s = 2.0;
        zone.log_grid = true;
        const double rate = rates[z - 1] > 0 ? rates[z - 1] : 50.0 / zone.bini_s;
        const quor_test::SignalZone delays = zone;
        zone.signal = [rate, delays](unsigned k, unsigned, bool imag) {
          return imag ? 0.0 : 1000.0 * (1 - std::exp(-rate * delays.Delay(k)));
        };
        zone.values["EXP"] = "NP/S";
      });
}

// "Plain + Profile" on a file of which two zones cannot be fitted (the first among them): the
// profile of every zone is built and shown on the Profiles page, with no rate at the two zones
// (left out of the plot's range); its report, on the Profiles page, names them; no alert comes
// and nothing is taken back.
TEST_F(ScriptRuns, PlainAndProfileShowsTheProfileWithoutTheZonesThatFailed) {
  const std::vector<double> rates = {0, 30, 12, 0, 3};
  const std::string path = WriteRecoveries(dir, rates);
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
        SetChecks({kDoBuildRelax});
        CheckAllAutomationZones();
        const size_t alerts = session.host.messages.size();
        ASSERT_TRUE(quor_test::PickMenu("&Automation/@>> Plain + Profile"));
        ASSERT_EQ(g_scripts.size(), 1u);
        EXPECT_TRUE(EndsWith(g_scripts[0], "#FFCPROFILE, 1, 0, 2, , -1")) << g_scripts[0];
        EXPECT_EQ(Gui().app->status, ZQ_OK);
        EXPECT_EQ(session.host.messages.size(), alerts);
        ASSERT_NE(Gui().profilesPage, nullptr);
        cCanvas* vf = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, 5, 0));
        ASSERT_NE(vf, nullptr);
        // Fields 5 z MHz: the profile in zone order, the rates of zones 1 and 4 undefined.
        auto* root = reinterpret_cast<quor::cZqData*>(Gui().app->dataRoot);
        ASSERT_EQ(root->Points(), 5u);
        ASSERT_EQ(root->Rows(), 2u);
        for (u64 i = 0; i < 5; ++i) {
          EXPECT_EQ(root->GetRow(0)[i], 5.0 * (i + 1)) << i;
          if (rates[i] == 0) {
            EXPECT_TRUE(std::isnan(root->GetRow(1)[i])) << i;
          } else {
            EXPECT_NEAR(root->GetRow(1)[i], rates[i], 1e-6 * rates[i]) << i;
          }
        }
        const std::string report = quor_test::ReportText(5);
        EXPECT_NE(report.find("#FFCPROFILE: completed"), std::string::npos) << report;
        EXPECT_NE(report.find(" Fits failed in 2 of 5 zones (zones 1, 4): their rates are "
                              "undefined\n"),
                  std::string::npos)
            << report;
        // Each failed zone's page has its fit's reason, and nothing was taken back.
        for (u64 i : {0, 3}) {
          const std::string zone = quor_test::ReportText(i);
          EXPECT_NE(zone.find("#FIT\n Error: No convergence\n Zone left out of the NMRD "
                              "profile\n"),
                    std::string::npos)
              << zone;
          EXPECT_EQ(zone.find("rolled back"), std::string::npos) << zone;
        }
        quor_test::WaitForPlot(vf);
        auto* plot = reinterpret_cast<quor::cZqDataPlot*>(vf->plot);
        ASSERT_NE(plot, nullptr);
        // The range holds the rates (3 to 30, zones 5 and 2) and a margin, never stretched by
        // the undefined ones.
        EXPECT_TRUE(plot->y_min <= root->GetRow(1)[4] && plot->y_min > -10.0) << plot->y_min;
        EXPECT_TRUE(plot->y_max >= root->GetRow(1)[1] && plot->y_max < 45.0) << plot->y_max;
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// When no zone can be fitted the run fails and is taken back; the one alert names the zones.
TEST_F(ScriptRuns, PlainAndProfileWithoutAZoneToFitNamesTheZonesInItsAlert) {
  const std::string path = WriteRecoveries(dir, {0, 0, 0});
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     SetChecks({kDoBuildRelax});
                     CheckAllAutomationZones();
                     const size_t alerts = session.host.messages.size();
                     ASSERT_TRUE(quor_test::PickMenu("&Automation/@>> Plain + Profile"));
                     EXPECT_EQ(Gui().app->status, ZQ_NO_CONVERGENCE);
                     ASSERT_EQ(session.host.messages.size(), alerts + 1);
                     EXPECT_EQ(session.host.messages.back().text,
                               "No NMRD profile: the fits of zones 1, 2, 3 failed");
                     EXPECT_EQ(Result(ZQ_CMD_BLOCK_POINT_COUNT, 0), 8u);  // blocks, no curve
                     EXPECT_NE(quor_test::ReportText(0).find("rolled back"), std::string::npos);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// A run of one step per zone routes every step's report and result by the zones' block counts:
// they are read once for the run, not once for each notification (which made a run over many
// zones cubic in the zones).
TEST_F(ScriptRuns, ARunReadsTheZonesBlockCountsOnce) {
  constexpr unsigned kZones = 30;
  const std::string path = quor_test::WriteRelaxationZones(dir, kZones, "NP/S", 4);
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     SetChecks({kDoBuildRelax});
                     CheckAllAutomationZones();
                     g_blockCountQueries = 0;
                     ASSERT_TRUE(quor_test::PickMenu("&Automation/@> Plain"));
                     ASSERT_EQ(g_scripts.size(), 1u);
                     EXPECT_EQ(Gui().app->status, ZQ_OK);
                     ASSERT_NE(Zone(kZones - 1), nullptr);
                     EXPECT_EQ(Zone(kZones - 1)->Points(), 4u);  // its curve of 4 blocks
                     // The run's one reading of the layout, and each new page's own zone.
                     EXPECT_LE(g_blockCountQueries, 2u * kZones);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// Without a chosen zone the plain automation runs nothing and "Plain + Profile" only the
// profile step; without data only the alert comes; a field that holds no number runs nothing.
TEST_F(ScriptRuns, WhatTheAutomationRunsWithoutZonesDataOrValidFields) {
  const std::string path = quor_test::WriteRelaxationZones(dir, 2, "NP/S");
  GuiSession session;
  session.steps = {[&] {
                     g_swallow = true;
                     RunAutomationWith(Checks({kDoBuildRelax}, {}), false);
                     EXPECT_TRUE(g_scripts.empty());
                     ASSERT_FALSE(session.host.messages.empty());
                     EXPECT_EQ(session.host.messages.back().text, "Load some data please.");
                     session.Checked();
                   },
                   [&] {
                     ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     RunAutomationWith(Checks({kDoBuildRelax, kDoTdCut}, {false, false}), false);
                     EXPECT_TRUE(g_scripts.empty());
                     RunAutomationWith(Checks({kDoBuildRelax, kDoTdCut}, {false, false}), true);
                     EXPECT_EQ(g_scripts, std::vector<std::string>{"#FFCPROFILE, 1, 0, 2, , -1"});
                     session.Checked();
                   },
                   [&] {
                     g_scripts.clear();
                     const size_t before = session.host.messages.size();
                     SetupSnapshot setup = Checks({kDoTdCut, kDoBuildRelax}, {true, true});
                     setup.text[kTdCutTo] = "5, 7";
                     RunAutomationWith(setup, false);
                     EXPECT_TRUE(g_scripts.empty());
                     ASSERT_EQ(session.host.messages.size(), before + 1);
                     EXPECT_NE(session.host.messages.back().text.find("TdCutTo"),
                               std::string::npos);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// A relaxation curve read from a table (a zone without blocks) is its curve already: with the
// shipped setup, which builds relaxation curves, the automation fits it without the alert that
// the Build Relax curve item of a canvas gives for such a zone.
TEST_F(ScriptRuns, AutomationTakesAZoneWithoutBlocksAsItsCurve) {
  dir.Write("relax.txt", quor_test::TextTable(quor_test::DecayRows(12, 2, 1e-3, 1e-3, 5.0)));
  const std::string path = dir.File("relax.txt");
  GuiSession session;
  session.steps = {[&] {
                     g_swallow = true;
                     ASSERT_EQ(LoadData(DATA_SOURCE_TEXT_RELAXATION, &path), 0u);
                     const size_t before = session.host.messages.size();
                     RunAutomationWith(Checks({kDoBuildRelax, kDoRlxFit}, {true}), false);
                     EXPECT_EQ(session.host.messages.size(), before);
                     ASSERT_EQ(g_scripts.size(), 1u);
                     EXPECT_EQ(g_scripts[0].find("#QARRAY"), std::string::npos);
                     EXPECT_NE(g_scripts[0].find("#FIT"), std::string::npos) << g_scripts[0];
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// A long automation grows its buffer: every zone's steps arrive whole.
TEST_F(ScriptRuns, AutomationScriptsAreNeverCut) {
  const std::string path = quor_test::WriteRelaxationZones(dir, 14, "NP/S", 3);
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
        g_swallow = true;
        const std::vector<SetupKey> all = {
            kDoTdRemove1stPoint, kDoTdCut,        kDoTdReduction,  kDoTdResize,   kDoTdNormalize,
            kDoTdDenoising,      kDoTdPhasing,    kDoTdFit,        kDoBuildRelax, kDoRlxCut,
            kDoRlxReduction,     kDoRlxNormalize, kDoRlxDenoising, kDoRlxFit,     kDoIlt};
        SetupSnapshot setup = Checks(all, std::vector<bool>(14, true));
        setup.text[kZeroFillPar] = "1";
        RunAutomationWith(setup, false);
        ASSERT_EQ(g_scripts.size(), 1u);
        const std::string& s = g_scripts[0];
        EXPECT_GT(s.size(), 4096u);
        // One line per step and zone: 15 steps of 14 zones.
        size_t lines = 0;
        for (size_t k = s.find("\r\n"); k != std::string::npos; k = s.find("\r\n", k + 2)) ++lines;
        EXPECT_EQ(lines, 15u * 14u);
        EXPECT_TRUE(EndsWith(s,
                             "#ILT, 1, 0, 1z13, , 0, -1, 128, , , 0.01, 0.25, "
                             "50000, 0\r\n"));
        EXPECT_EQ(s.find("#WINDOW, 1, 0, 0z0, , 1, -1\r\n"), 0u);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// The popup menu: "Report data" keeps no undo copy and ends with the flags cleared; another
// step keeps one; "Current" zero filling runs nothing; extraction needs a multi-block zone.
TEST_F(ScriptRuns, CanvasMenuSteps) {
  std::vector<quor_test::SignalZone> zones(3);
  for (unsigned z = 0; z < 3; ++z) {
    zones[z].zone = z + 1;
    zones[z].nblk = z == 1 ? 1 : 4;
    zones[z].bs = 16;
  }
  dir.Write("m.sdf", quor_test::StelarLayout1(zones));
  const std::string path = dir.File("m.sdf");
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
        cCanvas* blocks = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 2, 0));
        ASSERT_NE(blocks, nullptr);
        blocks->id = ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 2, 1);  // the second block shown
        const Fl_Menu_Item* report = quor_test::CanvasMenuItem(blocks, " Report data");
        ASSERT_NE(report, nullptr);
        blocks->menu->picked(report);
        EXPECT_EQ(g_scripts, std::vector<std::string>{"#REPORT, 1, 0, 0z2b1"});
        EXPECT_EQ(Gui().app->status, ZQ_OK);
        EXPECT_EQ(Gui().app->flags & (ZQ_APP_NO_UNDO | ZQ_APP_QUIET), 0u);
        EXPECT_EQ(Result(ZQ_CMD_UNDO, 0), 0u);  // no version was kept
        session.Checked();
      },
      [&] {
        g_scripts.clear();
        cCanvas* multi = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_CONCATENATED, 0, 0));
        ASSERT_NE(multi, nullptr);
        const Fl_Menu_Item* item = quor_test::CanvasMenuItem(multi, " Remove first point");
        ASSERT_NE(item, nullptr);
        multi->menu->picked(item);
        EXPECT_EQ(g_scripts, std::vector<std::string>{"#WINDOW, 1, 0, 0z0, , 1, -1\r\n"});
        EXPECT_EQ(Result(ZQ_CMD_BLOCK_POINT_COUNT, 0), 15u);
        EXPECT_EQ(Result(ZQ_CMD_UNDO, 0), 1u);
        EXPECT_EQ(Result(ZQ_CMD_BLOCK_POINT_COUNT, 0), 16u);
        // "Current" zero filling writes nothing and runs nothing.
        g_scripts.clear();
        const Fl_Menu_Item* resize = quor_test::CanvasMenuItem(multi, " Resize / Zero Filling");
        ASSERT_NE(resize, nullptr);
        multi->menu->picked(resize);
        EXPECT_TRUE(g_scripts.empty());
        session.Checked();
      },
      [&] {
        // A zone of one block cannot give one away; a zone of four can.
        const size_t before = session.host.messages.size();
        RunCanvasStep(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 1, 0)), kStepExtractBlock);
        ASSERT_EQ(session.host.messages.size(), before + 1);
        EXPECT_EQ(session.host.messages.back().text, "Not a multi-block zone.");
        EXPECT_EQ(QueryZoneCount(), 3u);
        cCanvas* blocks = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 0, 0));
        ASSERT_NE(blocks, nullptr);
        const Fl_Menu_Item* extract = quor_test::CanvasMenuItem(blocks, " Extract FID to new zone");
        ASSERT_NE(extract, nullptr);
        blocks->menu->picked(extract);
        EXPECT_EQ(QueryZoneCount(), 4u);
        EXPECT_EQ(QueryBlockCount(3), 1u);
        EXPECT_EQ(quor_test::ZoneTabLabels(), (std::vector<std::string>{"1", "2", "3", "4"}));
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// A run that fails is taken back: the panes that received its reports say so, the others do
// not, and the data are those of before. Without undo copies nothing is taken back.
TEST_F(ScriptRuns, AFailedRunThatWasTakenBackSaysSoInItsReportPanes) {
  const std::string path = quor_test::WriteStelarZones(dir, "two.sdf", 2, 3);
  const char* failing = "#WINDOW, 1, 0, 0z0, , 1, -1\r\n#NOSUCHSTEP, 1, 0, 0z0\r\n";
  const std::string line = " Evaluation rolled back: the data are as before this run.\n";
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     const std::string other = quor_test::ReportText(1);
                     EXPECT_NE(RunScriptText(failing), 0u);
                     const std::string report = quor_test::ReportText(0);
                     EXPECT_NE(report.find("#WINDOW: completed"), std::string::npos);
                     EXPECT_TRUE(EndsWith(report, line)) << report;
                     EXPECT_EQ(report.find(line), report.size() - line.size());
                     EXPECT_EQ(quor_test::ReportText(1), other);
                     EXPECT_EQ(Result(ZQ_CMD_BLOCK_POINT_COUNT, 0), 8u);
                     session.Checked();
                   },
                   [&] {
                     Gui().app->flags |= ZQ_APP_NO_UNDO;
                     EXPECT_NE(RunScriptText(failing), 0u);
                     Gui().app->flags &= ~ZQ_APP_NO_UNDO;
                     const std::string report = quor_test::ReportText(0);
                     EXPECT_FALSE(EndsWith(report, line));
                     EXPECT_EQ(Result(ZQ_CMD_BLOCK_POINT_COUNT, 0), 7u);
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
}

// Blocks without points (a simulation of block size 0) give no relaxation curve: the step fails
// and says which zone has nothing to work on, with and without the profile after it.
TEST_F(ScriptRuns, AutomationOnBlocksWithoutPointsFailsNamingTheZone) {
  const char* refusal =
      "#QARRAY\n Error: Missing input data\n Stop evaluation\n"
      " Zone 1: no point to work on\n";
  GuiSession session;
  session.steps = {
      [&] {
        // The window's defaults for saturation recovery, with 4 blocks of 0 points
        // (which the window itself refuses).
        SimulationForm form = ReadSimulationForm();
        form.experiment = kSimSRS;
        form.text[kSimBlocks] = "4";
        form.text[kSimBlockSize] = "0";
        std::string text;
        ASSERT_TRUE(BuildSimulationText(form, &text));
        ASSERT_EQ(LoadSimulation(text, 0), 0u);
        ASSERT_EQ(QueryZoneCount(), 1u);
        ASSERT_EQ(QueryBlockCount(0), 4u);
        EXPECT_EQ(Result(ZQ_CMD_BLOCK_POINT_COUNT, 0), 0u);
        SetChecks({kDoBuildRelax});
        CheckAllAutomationZones();
        const char* menus[] = {"&Automation/@> Plain", "&Automation/@>> Plain + Profile"};
        for (const char* menu : menus) {
          SCOPED_TRACE(menu);
          session.host.messages.clear();
          const size_t before = quor_test::ReportText(0).size();
          ASSERT_TRUE(quor_test::PickMenu(menu));
          EXPECT_EQ(Gui().app->status, u32{ZQ_MISSING_INPUT});
          const std::string report = quor_test::ReportText(0).substr(before);
          EXPECT_EQ(report.rfind(refusal, 0), 0u) << report;
          EXPECT_EQ(report.find("completed"), std::string::npos) << report;
          ASSERT_EQ(session.host.messages.size(), 1u);
          EXPECT_EQ(session.host.messages[0].text, "Missing input data");
          EXPECT_EQ(Gui().profilesPage, nullptr);
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(RecordingEntry), 0);
  ASSERT_EQ(g_scripts.size(), 2u);
  EXPECT_EQ(g_scripts[1], "#QARRAY, 1, 0, 1z0, , 0, -1\r\n#FFCPROFILE, 1, 0, 2, , -1");
}

// The program's form of the writer reads the dialog as typed and the loaded zones, shows its
// alerts, and writes nothing into a buffer too small for the step.
TEST_F(ScriptRuns, WriteScriptStepReadsTheDialogAndTheLoadedZones) {
  const std::string path = quor_test::WriteRelaxationZones(dir, 2, "NP/S", 4);
  GuiSession session;
  session.steps = {
      [&] {
        ASSERT_EQ(LoadData(DATA_SOURCE_STELAR, &path), 0u);
        char buffer[200] = "";
        const u64 id = ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, 1, 0);
        SetField(kRelaxTo, "12");
        const std::string line = "#QARRAY, 1, 0, 1z1, , 0, 12\r\n";
        EXPECT_EQ(WriteScriptStep(id, buffer, sizeof buffer, kStepBuildRelax), line.size());
        EXPECT_EQ(std::string(buffer), line);
        char small[10] = "";
        const size_t messages = session.host.messages.size();
        EXPECT_EQ(WriteScriptStep(id, small, sizeof small, kStepBuildRelax), 0u);
        EXPECT_EQ(std::string(small), "");
        EXPECT_EQ(WriteScriptStep(id, nullptr, 100, kStepBuildRelax), 0u);
        EXPECT_EQ(session.host.messages.size(), messages);
        SetField(kRelaxFrom, "1x");
        EXPECT_EQ(WriteScriptStep(id, buffer, sizeof buffer, kStepBuildRelax), 0u);
        EXPECT_EQ(std::string(buffer), line);
        ASSERT_EQ(session.host.messages.size(), messages + 1);
        EXPECT_NE(session.host.messages.back().text.find("RelaxFrom"), std::string::npos);
        EXPECT_EQ(WriteScriptStep(id, buffer, sizeof buffer, kStepInterpolation), 0u);
        EXPECT_EQ(session.host.messages.back().text, "Not implemented");
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_dialogs_script_automation_test
