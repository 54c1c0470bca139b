// The Export dialog's plot data: every plot's table as CSV with its export options, read back
// and checked against the signals the test wrote and the curves evaluated from them; a zone's
// blocks as a Stelar file the library loads again.
#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "gui/export_driver.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/gui_state.h"
#include "quor/app.h"
#include "quor/data_io.h"

namespace gui_export_plots_test {

using quor::cZqData;
using quor::gui::Gui;
using quor_test::CellValue;
using quor_test::CsvTable;
using quor_test::ExportCloses;
using quor_test::GuiSession;
using quor_test::ParseCsv;
using quor_test::ReadFileText;
using quor_test::SignalZone;

constexpr unsigned kZones = 5;
constexpr unsigned kBlocks = 6;
constexpr unsigned kPoints = 8;
constexpr double kField[kZones] = {0.1, 1, 10, 30, 100};  // MHz
constexpr double kRate[kZones] = {16, 14, 9, 6, 4};       // R1, 1/s
constexpr int kKelvin[kZones] = {260, 280, 300, 320, 340};

constexpr char kCurves[] = "# QArray, 1, 0, 1, , 0, 7,";  // the mean of every block's points
constexpr char kSpectra[] = "# Fourier, 1, 0, 0, , 1";
constexpr char kIlt[] = "# ILT, 2, 0, 1, , 0, -1, 12";
constexpr char kFieldProfile[] = "# FFCProfile, 1, 0, 2, , 1, 0, 1, 2, 3, 4";
constexpr char kTemperatureProfile[] = "# FFCProfile, 2, 0, 2, , 1, 0, 1, 2, 3, 4";

std::vector<SignalZone> Zones() {
  std::vector<SignalZone> zones(kZones);
  for (unsigned z = 0; z < kZones; ++z) {
    zones[z].zone = z + 1;
    zones[z].nblk = kBlocks;
    zones[z].bs = kPoints;
    zones[z].field_mhz = kField[z];
    zones[z].r1 = kRate[z];
    zones[z].extra.push_back({"TEMP", "K", std::to_string(kKelvin[z])});
  }
  return zones;
}

// Six significant digits as written, and the rounding of what the expected value was
// computed from.
void ExpectCell(const std::string& cell, double expected) {
  EXPECT_NEAR(CellValue(cell), expected, 5e-6 * std::fabs(expected) + 1e-9) << cell;
}

// Every line of the table has columns cells.
void ExpectWidth(const CsvTable& table, size_t columns) {
  for (size_t line = 0; line < table.size(); ++line)
    EXPECT_EQ(table[line].size(), columns) << "line " << line;
}

// The mean of the points of block k: the relaxation curve the script builds.
double MeanOfBlock(const SignalZone& zone, unsigned k, bool imag) {
  double sum = 0;
  for (unsigned i = 0; i < zone.bs; ++i) sum += imag ? zone.Imag(k, i) : zone.Real(k, i);
  return sum / zone.bs;
}

bool RunScript(const char* script) {
  const ZqApp* app = quor::gui::SendRecord(ZQ_CMD_RUN_SCRIPT, script);
  return app && app->status == ZQ_OK;
}

// Shows block (from 0) on the Blocks canvas of page p, through the counter under it.
bool ShowBlock(u64 p, unsigned block) {
  quor::gui::cCanvas* canvas = quor::gui::FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_SIGNAL, p, 0));
  if (!canvas || !canvas->parent()) return false;
  Fl_Group* page = canvas->parent();
  for (int k = 0; k < page->children(); ++k)
    if (auto* counter = dynamic_cast<Fl_Counter*>(page->child(k))) {
      counter->value(block + 1);
      counter->do_callback();
      return true;
    }
  return false;
}

class ExportPlots : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(quor_test::ConfigPath().c_str());
    dir.Write("zones.sdf", quor_test::StelarLayout1(zones));
    path = dir.File("zones.sdf");
  }
  void TearDown() override { std::remove(quor_test::ConfigPath().c_str()); }
  // Exports the data of page to the destination into a new file named name; answers its text,
  // empty when the window stayed open.
  std::string Export(GuiSession& session, const char* page, const char* data,
                     const char* destination, const std::string& name) {
    const std::string file = dir.File(name);
    if (!ExportCloses(session.host, file, page, data, destination)) return std::string();
    return ReadFileText(file);
  }

  quor_test::TempDir dir;
  std::vector<SignalZone> zones = Zones();
  std::string path;
};

TEST_F(ExportPlots, BlocksAndCurvesOfAZoneAsTables) {
  GuiSession session;
  const SignalZone& zone = zones[1];
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        // Multiblock: the blocks side by side after one shared time column.
        CsvTable t = ParseCsv(
            Export(session, "Zone 2", "Multiblock", "Spreadsheet document (.csv)", "multi.csv"));
        ASSERT_EQ(t.size(), 1 + kPoints);
        ExpectWidth(t, 1 + 2 * kBlocks);
        std::vector<std::string> blockLine = {"Block", ""};
        for (unsigned k = 1; k <= kBlocks; ++k) {
          blockLine.push_back(std::to_string(k));
          if (k < kBlocks) blockLine.push_back("");
        }
        EXPECT_EQ(t[0], blockLine);
        for (unsigned i = 0; i < kPoints; ++i) {
          SCOPED_TRACE(i);
          ExpectCell(t[1 + i][0], zone.Time(i));
          for (unsigned k = 0; k < kBlocks; ++k) {
            ExpectCell(t[1 + i][1 + 2 * k], zone.Real(k, i));
            ExpectCell(t[1 + i][2 + 2 * k], zone.Imag(k, i));
          }
        }

        // Blocks: the block shown on the canvas, time, real and imaginary channel.
        ASSERT_TRUE(ShowBlock(1, 3));
        t = ParseCsv(
            Export(session, "Zone 2", "Blocks", "Spreadsheet document (.csv)", "block.csv"));
        ASSERT_EQ(t.size(), kPoints);
        ExpectWidth(t, 3);
        for (unsigned i = 0; i < kPoints; ++i) {
          SCOPED_TRACE(i);
          ExpectCell(t[i][0], zone.Time(i));
          ExpectCell(t[i][1], zone.Real(3, i));
          ExpectCell(t[i][2], zone.Imag(3, i));
        }

        // Relax: one line per block, its delay and the means of its two channels.
        ASSERT_TRUE(RunScript(kCurves));
        t = ParseCsv(
            Export(session, "Zone 2", "Relax", "Spreadsheet document (.csv)", "relax.csv"));
        ASSERT_EQ(t.size(), kBlocks);
        ExpectWidth(t, 3);
        for (unsigned k = 0; k < kBlocks; ++k) {
          SCOPED_TRACE(k);
          ExpectCell(t[k][0], zone.Delay(k));
          ExpectCell(t[k][1], MeanOfBlock(zone, k, false));
          ExpectCell(t[k][2], MeanOfBlock(zone, k, true));
        }

        // ILT: the fit's result table, one line per component and per grid rate; the one
        // component of a single-exponential recovery has its rate.
        ASSERT_TRUE(RunScript(kIlt));
        const cZqData* zoneNode = Gui().app->dataRoot->GetChild(1);
        const cZqData* result = zoneNode->LinkedResult();
        ASSERT_NE(result, nullptr);
        const auto components = static_cast<size_t>(result->Results()[0]);
        ASSERT_EQ(components, 1u);
        t = ParseCsv(Export(session, "Zone 2", "ILT", "Spreadsheet document (.csv)", "ilt.csv"));
        ASSERT_EQ(t.size(), components + 12);
        ExpectWidth(t, result->Rows());
        EXPECT_NEAR(CellValue(t[0][0]), zone.r1, 1e-3 * zone.r1);
        for (size_t i = 0; i < t.size(); ++i)
          for (size_t r = 0; r < result->Rows(); ++r) ExpectCell(t[i][r], result->GetRow(r)[i]);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(ExportPlots, ProfilesAsTables) {
  GuiSession session;
  session.steps = {[&] {
                     ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
                     ASSERT_TRUE(RunScript(kCurves));
                     ASSERT_TRUE(RunScript(kFieldProfile));
                     const cZqData* root = Gui().app->dataRoot;
                     // One line per zone: its field and the rate fitted to its curve.
                     CsvTable t = ParseCsv(Export(session, "Profiles", "VF Profiles",
                                                  "Spreadsheet document (.csv)", "vf.csv"));
                     ASSERT_EQ(t.size(), kZones);
                     ExpectWidth(t, root->Rows());
                     for (unsigned z = 0; z < kZones; ++z) {
                       SCOPED_TRACE(z);
                       ExpectCell(t[z][0], kField[z]);
                       EXPECT_NEAR(CellValue(t[z][1]), kRate[z], 1e-3 * kRate[z]);
                     }

                     // Against temperature: the data set's linked result.
                     ASSERT_TRUE(RunScript(kTemperatureProfile));
                     const cZqData* vt = Gui().app->dataRoot->LinkedResult();
                     ASSERT_NE(vt, nullptr);
                     t = ParseCsv(Export(session, "Profiles", "VT Profiles",
                                         "Spreadsheet document (.csv)", "vt.csv"));
                     ASSERT_EQ(t.size(), kZones);
                     ExpectWidth(t, vt->Rows());
                     for (unsigned z = 0; z < kZones; ++z) {
                       SCOPED_TRACE(z);
                       ExpectCell(t[z][0], kKelvin[z]);
                       EXPECT_NEAR(CellValue(t[z][1]), kRate[z], 1e-3 * kRate[z]);
                     }
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST_F(ExportPlots, BlocksAsAStelarFileTheLibraryLoadsAgain) {
  GuiSession session;
  const std::string sdf = dir.File("again.sdf");
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        ASSERT_TRUE(ExportCloses(session.host, sdf, "Zone 3", "Blocks", "Stelar Data File (.sdf)"));
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);

  cZqData root(0);
  const std::u16string wide = quor::gui::Wide(sdf);
  ASSERT_EQ(LoadZqDataEx(&root, DATA_SOURCE_STELAR, wide.c_str()), ZQ_OK);
  ASSERT_EQ(root.GetChildCount(), 1u);
  const cZqData* zone = root.FirstChild();
  const SignalZone& source = zones[2];
  EXPECT_EQ(zone->parameters.GetReal("BRLX"), source.field_mhz);
  ASSERT_EQ(zone->GetChildCount(), kBlocks);
  // The values come back as the file's integers scaled by VFAC: the largest magnitude is
  // 1,000,000 of them, so each value within half of one such step.
  double largest = 0;
  for (unsigned k = 0; k < kBlocks; ++k)
    for (unsigned i = 0; i < kPoints; ++i)
      largest = std::max({largest, std::fabs(source.Real(k, i)), std::fabs(source.Imag(k, i))});
  const double step = largest / 1e6;
  for (unsigned k = 0; k < kBlocks; ++k) {
    SCOPED_TRACE(k);
    const cZqData* block = zone->GetChild(k);
    ASSERT_EQ(block->Points(), kPoints);
    for (unsigned i = 0; i < kPoints; ++i) {
      EXPECT_NEAR(block->GetRow(0)[i], source.Time(i), 1e-12);
      EXPECT_NEAR(block->GetRow(1)[i], source.Real(k, i), 0.5 * step * (1 + 1e-9));
      EXPECT_NEAR(block->GetRow(2)[i], source.Imag(k, i), 0.5 * step * (1 + 1e-9));
    }
  }
}

// The Data choice offers no spectrum; a test adds the kind's item as the program's own would
// look, so that the dialog's handling of that kind shows.
void AddFrequencyDomainItem(Fl_Window* w) {
  Fl_Choice* data = quor_test::ExportChoices(w)[1];
  data->add("Freq. Dom.", 0, nullptr,
            reinterpret_cast<void*>(static_cast<uintptr_t>(ZQ_CANVAS_ID(ZQ_PLOT_SPECTRUM, 0, 0))));
  EXPECT_TRUE(quor_test::PickChoice(data, "Freq. Dom."));
}

TEST_F(ExportPlots, EveryPlotAsSvgAndNoTableOfTheSpectrum) {
  GuiSession session;
  struct Case {
    const char* page;
    const char* data;
  };
  const Case zonePlots[] = {
      {"Zone 1", "Multiblock"}, {"Zone 2", "Blocks"}, {"Zone 3", "Relax"}, {"Zone 4", "ILT"}};
  const Case profiles[] = {{"Profiles", "VF Profiles"}, {"Profiles", "VT Profiles"}};
  int files = 0;
  auto exportsSvg = [&](Fl_Window* w) {
    const std::string svg = dir.File("plot" + std::to_string(++files) + ".svg");
    session.host.file_answers.push_back(svg);
    quor_test::PressExport(w);
    EXPECT_EQ(quor_test::ExportWindow(), nullptr);
    const std::string text = ReadFileText(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    const std::string command = "xmllint --noout '" + svg + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << text.substr(0, 300);
  };
  session.steps = {
      [&] {
        ASSERT_EQ(quor::gui::LoadData(DATA_SOURCE_STELAR, &path), 0u);
        ASSERT_TRUE(RunScript(kSpectra));
        ASSERT_TRUE(RunScript(kCurves));
        ASSERT_TRUE(RunScript(kIlt));
        for (const Case& c : zonePlots) {
          SCOPED_TRACE(c.data);
          Fl_Window* w = quor_test::ChooseExport(c.page, c.data, "SVG image (.svg)");
          ASSERT_NE(w, nullptr);
          exportsSvg(w);
        }
        // The spectrum as a picture; as a table it does nothing and the dialog stays.
        Fl_Window* w = quor_test::ChooseExport("Zone 5", "Report", nullptr);
        ASSERT_NE(w, nullptr);
        AddFrequencyDomainItem(w);
        ASSERT_TRUE(quor_test::PickChoice(quor_test::ExportChoices(w)[2], "SVG image (.svg)"));
        exportsSvg(w);
        w = quor_test::ChooseExport("Zone 5", "Report", nullptr);
        ASSERT_NE(w, nullptr);
        AddFrequencyDomainItem(w);
        ASSERT_TRUE(
            quor_test::PickChoice(quor_test::ExportChoices(w)[2], "Spreadsheet document (.csv)"));
        session.host.messages.clear();
        session.host.file_dialogs.clear();
        quor_test::PressExport(w);
        EXPECT_EQ(quor_test::ExportWindow(), w);
        EXPECT_TRUE(session.host.messages.empty());
        EXPECT_TRUE(session.host.file_dialogs.empty());
        quor::gui::CloseAndDeleteWindow(nullptr, w);

        ASSERT_TRUE(RunScript(kFieldProfile));
        ASSERT_TRUE(RunScript(kTemperatureProfile));
        for (const Case& c : profiles) {
          SCOPED_TRACE(c.data);
          w = quor_test::ChooseExport(c.page, c.data, "SVG image (.svg)");
          ASSERT_NE(w, nullptr);
          exportsSvg(w);
        }
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_export_plots_test
