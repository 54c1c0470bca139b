// The program's messages as the user meets them: a cancelled file dialog is no error, a save
// dialog for a new file refuses a name that exists, a failure is told once, and the Simulation
// window names the field it refuses.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/simulation_dialog.h"
#include "gui/export_driver.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/zone_pages.h"
#include "gui/shell/library_services.h"

namespace gui_program_messages_test {

using namespace quor::gui;
using quor_test::GuiSession;

std::vector<std::string> Texts(const quor_test::RecordingHost& host) {
  std::vector<std::string> texts;
  for (const auto& m : host.messages) texts.push_back(m.text);
  return texts;
}

void LoadFile(GuiSession& session, const std::string& file) {
  session.host.file_answers.push_back(file);
  LoadByType(nullptr, reinterpret_cast<void*>(uintptr_t{DATA_SOURCE_STELAR}));
}

struct CancelCase {
  const char* what;
  const char* data;         // Export dialog's Data item; null: a load from the Data menu
  const char* destination;  // its Destination item
};

TEST(ProgramMessages, ACancelledFileDialogShowsNoAlert) {
  const CancelCase cases[] = {
      {"load", nullptr, nullptr},
      {"report", "Report", nullptr},
      {"parameters", "Acquisition parameters", nullptr},
      {"CSV table", "Blocks", "Spreadsheet document (.csv)"},
      {"Stelar file", "Blocks", "Stelar Data File (.sdf)"},
      {"SVG picture", "Blocks", "SVG image (.svg)"},
  };
  quor_test::TempDir dir;
  const std::string file = quor_test::WriteStelarZones(dir, "zones.sdf", 2);
  GuiSession session;
  session.steps = {
      [&] {
        LoadFile(session, file);
        ASSERT_EQ(QueryZoneCount(), 2u);
        for (const CancelCase& c : cases) {
          SCOPED_TRACE(c.what);
          session.host.messages.clear();
          session.host.file_dialogs.clear();
          if (c.data) {
            quor_test::ExportCloses(session.host, "", "Current", c.data, c.destination);
          } else {
            LoadByType(nullptr, reinterpret_cast<void*>(uintptr_t{DATA_SOURCE_STELAR}));
            EXPECT_EQ(QueryZoneCount(), 2u);
          }
          EXPECT_EQ(session.host.file_dialogs.size(), 1u);
          EXPECT_EQ(Texts(session.host), std::vector<std::string>{});
        }
        // A real failure still speaks.
        session.host.messages.clear();
        dir.Write("bad.sdf", "not a data file\n");
        LoadFile(session, dir.File("bad.sdf"));
        EXPECT_EQ(Texts(session.host), std::vector<std::string>{"Illegal file"});
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST(ProgramMessages, ANewFileExportRefusesAnExistingNameAndAsksAgain) {
  quor_test::TempDir dir;
  const std::string file = quor_test::WriteStelarZones(dir, "zones.sdf", 1);
  dir.Write("old.csv", "kept\n");
  const std::string old = dir.File("old.csv");
  const std::string fresh = dir.File("new.csv");
  GuiSession session;
  session.steps = {
      [&] {
        LoadFile(session, file);
        session.host.messages.clear();
        session.host.file_dialogs.clear();
        // The existing name, then the user cancels the dialog asked again.
        EXPECT_FALSE(quor_test::ExportCloses(session.host, old, "Current", "Blocks",
                                             "Spreadsheet document (.csv)"));
        EXPECT_EQ(Texts(session.host), std::vector<std::string>{ExistingFileMessage(old)});
        EXPECT_EQ(session.host.file_dialogs.size(), 2u);
        EXPECT_EQ(quor_test::ReadFileText(old), "kept\n");
        // The existing name, then a new one: written, and the window closes.
        session.host.messages.clear();
        session.host.file_answers.push_back(old);
        EXPECT_TRUE(quor_test::ExportCloses(session.host, fresh, "Current", "Blocks",
                                            "Spreadsheet document (.csv)"));
        EXPECT_EQ(Texts(session.host), std::vector<std::string>{ExistingFileMessage(old)});
        EXPECT_EQ(quor_test::ReadFileText(old), "kept\n");
        EXPECT_FALSE(quor_test::ReadFileText(fresh).empty());
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

TEST(ProgramMessages, AFailureTheLibraryHasShownIsNotShownAgain) {
  quor_test::TempDir dir;
  const std::string file = quor_test::WriteStelarZones(dir, "zones.sdf", 1);
  GuiSession session;
  session.steps = {
      [&] {
        LoadFile(session, file);
        session.host.messages.clear();
        // A report into a folder that does not exist cannot be written.
        EXPECT_FALSE(quor_test::ExportCloses(session.host, dir.File("no-such-folder/report.txt"),
                                             "Current", "Report", nullptr));
        EXPECT_EQ(session.host.messages.size(), 1u);
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// Counts the experiment needs: a data set without blocks, or with blocks without points, would
// have nothing to evaluate.
TEST(SimulationMessages, CountsBelowOneAreRefusedByName) {
  struct Count {
    u32 field;
    u32 experiment;  // one that uses the field
    const char* name;
  };
  const Count counts[] = {
      {kSimBlocks, kSimSRS, "Blocks: "},
      {kSimBlockSize, kSimS1P, "Block size: "},
      {kSimBlockSize, kSimCPMG, "Block size: "},
  };
  const char* const refused[] = {"0", "", "-3", "2.5", "x"};
  GuiSession session;
  session.steps = {
      [&] {
        SimulationWidgets& t = SimulationTable();
        ShowSimulationDialog(nullptr, nullptr);
        for (const Count& c : counts) {
          t.experiment->value(static_cast<int>(c.experiment));
          OnExperimentChanged(nullptr, nullptr);
          auto* field = static_cast<Fl_Input*>(t.field[c.field]);
          const std::string kept = field->value();
          for (const char* text : refused) {
            SCOPED_TRACE(std::string(c.name) + text);
            session.host.messages.clear();
            field->value(text);
            RunSimulation(nullptr, nullptr);
            ASSERT_EQ(session.host.messages.size(), 1u);
            EXPECT_EQ(session.host.messages[0].text.rfind(c.name, 0), 0u)
                << session.host.messages[0].text;
            EXPECT_EQ(Gui().app->dataRoot, nullptr);
            EXPECT_TRUE(t.window->shown());
          }
          field->value(kept.c_str());
        }
        // Experiments that do without a field: its text does not matter (a single
        // FID has no Blocks, a relaxation curve no Block size).
        const Count unused[] = {{kSimBlocks, kSimS1P, ""}, {kSimBlockSize, kSimRelaxCurve, ""}};
        for (const Count& c : unused) {
          SCOPED_TRACE(c.field);
          session.host.messages.clear();
          t.experiment->value(static_cast<int>(c.experiment));
          OnExperimentChanged(nullptr, nullptr);
          static_cast<Fl_Input*>(t.field[c.field])->value("0");
          RunSimulation(nullptr, nullptr);
          EXPECT_TRUE(session.host.messages.empty());
          EXPECT_NE(Gui().app->dataRoot, nullptr);
          static_cast<Fl_Input*>(t.field[c.field])->value("5");
        }
        // Five blocks of five points simulate.
        t.experiment->value(kSimSRS);
        OnExperimentChanged(nullptr, nullptr);
        RunSimulation(nullptr, nullptr);
        EXPECT_TRUE(session.host.messages.empty());
        ASSERT_EQ(QueryZoneCount(), 1u);
        EXPECT_EQ(QueryBlockCount(0), 5u);
        Send(ZQ_CMD_BLOCK_POINT_COUNT, 0);
        EXPECT_EQ(Gui().app->result, 5u);
        EXPECT_FALSE(t.window->shown());
        session.Checked();
      },
      session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace gui_program_messages_test
