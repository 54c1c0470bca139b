// The run command's example in the desktop program, as the run command leaves it: the example
// first in the recent files and the setup as shipped. "Plain + Profile" gives every zone its R1
// and the data set its NMRD profile, the profile's "Fit" its BPP model, each checked against
// what the example was written with; screenshots of both pages go beside the test program (the
// zone page's is the README's picture: scripts/screenshot.sh copies it). The user guide and the
// README describe the example as example.h writes it.
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Button.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/tree/data_node.h"
#include "fixtures/example/example.h"
#include "gui/canvas_pixels.h"
#include "gui/gui_fixtures.h"
#include "gui/gui_session.h"
#include "gui/pages/canvas.h"
#include "gui/pages/zone_pages.h"

namespace gui_example_evaluation_test {

using quor::gui::cCanvas;
using quor::gui::FindCanvas;
using quor::gui::Gui;
using quor_test::GuiSession;

// r1_precision.py (its table r1_precision.txt) gives a deviation of at most 0.075 % for the R1
// of each zone's 64-point curve from the example's noise: 0.5 % is over six deviations. The
// profile's model, fitted to these rates, follows the same dispersion as closely.
constexpr double kR1Tolerance = 0.005;
// A fitted curve (three parameters over 16 points) keeps closer to the noiseless curve than a
// curve point's deviation, that of the mean of a block's 64 samples: five of those.
const double kCurveTolerance =
    5 * quor_example::kNoise * quor_example::kAmplitude / std::sqrt(quor_example::kBlockSize);

struct KnownZone {
  unsigned zone;
  double field_mhz, r1;
};

// The table example_r1.txt: the field and R1 each zone was written with.
std::vector<KnownZone> ReadKnownR1(const std::string& path) {
  std::istringstream lines(quor_test::ReadFileText(path));
  std::vector<KnownZone> table;
  KnownZone k{};
  while (lines >> k.zone >> k.field_mhz >> k.r1) table.push_back(k);
  return table;
}

quor::cZqData* DataSet() { return reinterpret_cast<quor::cZqData*>(Gui().app->dataRoot); }

// The row of kind in node, null without one.
const real* RowOfKind(const quor::cZqData* node, u32 kind) {
  if (!node) return nullptr;
  for (u64 r = 0; r < node->Rows(); ++r)
    if (node->KindOfRow(r) == kind) return node->GetRow(r);
  return nullptr;
}

// The main window as it shows, kept as name beside the test program.
void KeepScreenshot(const std::string& name) {
  const std::vector<unsigned char> pixels = quor_test::ReadWindowPixels(Gui().mainWindow);
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(quor_test::WritePng(quor_test::ProgramFolder() + name, pixels.data(),
                                  Gui().mainWindow->w(), Gui().mainWindow->h()));
}

class ExampleEvaluation : public quor_test::FreshConfigTest {
 protected:
  void SetUp() override {
    quor_test::FreshConfigTest::SetUp();
    // A folder named as the run command's, whose path the zone page's report shows.
    const std::string folder = dir.path() + "/example";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(quor_example::WriteExample(folder));
    example = folder + "/example.sdf";
    known = ReadKnownR1(folder + "/example_r1.txt");
    ASSERT_EQ(known.size(), std::size(quor_example::kFieldsMhz));
    quor_test::WriteConfig(quor_test::RecentFilesConfig({example}));
  }
  quor_test::TempDir dir;
  std::string example;
  std::vector<KnownZone> known;
};

// Each zone's fitted R1 against the R1 it was written with, and its fitted curve against the
// curve's noiseless values.
void ExpectZoneFits(const std::vector<KnownZone>& known) {
  for (const KnownZone& k : known) {
    const quor::cZqData* zone = DataSet()->GetChild(k.zone - 1);
    ASSERT_NE(zone, nullptr) << k.zone;
    EXPECT_EQ(zone->Results()[0], 1.0) << "components of zone " << k.zone;
    EXPECT_NEAR(zone->Results()[2], k.r1, kR1Tolerance * k.r1) << "R1 of zone " << k.zone;
    const real* fit = RowOfKind(zone, quor::ROW_FIT);
    ASSERT_NE(fit, nullptr) << k.zone;
    ASSERT_EQ(zone->Points(), quor_example::kBlocks);
    const quor_test::SignalZone written = quor_example::Zone(k.zone, k.field_mhz);
    for (unsigned b = 0; b < quor_example::kBlocks; ++b) {
      double mean = 0;
      for (unsigned i = 0; i < quor_example::kBlockSize; ++i) mean += written.Real(b, i);
      mean /= quor_example::kBlockSize;
      EXPECT_NEAR(fit[b], mean, kCurveTolerance) << "zone " << k.zone << " block " << b;
    }
  }
}

// The profile's points: the zones' R1 in field order.
void ExpectProfile(const std::vector<KnownZone>& known) {
  const quor::cZqData* set = DataSet();
  ASSERT_EQ(set->Points(), known.size());
  ASSERT_GE(set->Rows(), 2u);
  const real* field = set->GetRow(0);
  const real* rate = set->GetRow(1);
  for (size_t j = 0; j < known.size(); ++j) {
    EXPECT_DOUBLE_EQ(field[j], known[j].field_mhz);
    EXPECT_NEAR(rate[j], known[j].r1, kR1Tolerance * known[j].r1) << known[j].field_mhz;
  }
}

// The profile's model at each field follows the dispersion the example was written with.
void ExpectModel(const std::vector<KnownZone>& known) {
  const real* model = RowOfKind(DataSet(), quor::ROW_FIT);
  ASSERT_NE(model, nullptr) << "no model fit";
  for (size_t j = 0; j < known.size(); ++j)
    EXPECT_NEAR(model[j], known[j].r1, kR1Tolerance * known[j].r1) << known[j].field_mhz;
}

TEST_F(ExampleEvaluation, PlainAndProfileWithTheShippedSetupGiveEveryR1TheProfileAndItsModel) {
  const u64 zones = known.size();
  GuiSession session;
  session.steps = {[&] {
                     // The newest recent file, as the run command leaves it.
                     Fl_Menu_Bar* bar = Gui().menuBar;
                     const int title = bar->find_index("&Data/Recent files");
                     ASSERT_GE(title, 0);
                     ASSERT_EQ(quor_test::RecentPaths(), std::vector<std::string>{example});
                     bar->picked(&bar->menu()[title + 1]);
                     ASSERT_EQ(quor::gui::QueryZoneCount(), zones);
                     EXPECT_EQ(std::string(Gui().mainWindow->label()), "WinQuor - " + example);
                     session.Checked();
                   },
                   [&] {
                     ASSERT_TRUE(quor_test::PickMenu("&Automation/@>> Plain + Profile"));
                     EXPECT_EQ(Gui().app->status, ZQ_OK);
                     EXPECT_TRUE(session.host.messages.empty()) << session.host.messages[0].text;
                     ExpectZoneFits(known);
                     ExpectProfile(known);
                     // The profiles page came to the front with the profile's VF plot.
                     ASSERT_NE(Gui().profilesPage, nullptr);
                     EXPECT_EQ(quor::gui::CurrentPageIndex(), zones);
                     EXPECT_NE(FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, zones, 0)), nullptr);
                     EXPECT_NE(quor_test::ReportText(zones).find("#FFCPROFILE: completed"),
                               std::string::npos);
                     // A zone's page, its relaxation curve with its fit in front.
                     quor::gui::ShowPage(4);
                     quor::gui::ShowPlotPage(4, ZQ_PLOT_RELAXATION);
                     cCanvas* relax = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_RELAXATION, 4, 0));
                     ASSERT_NE(relax, nullptr);
                     quor_test::WaitForPlot(relax);
                     ASSERT_NE(relax->plot, nullptr);
                     KeepScreenshot("example_zone_fit.png");
                     session.Checked();
                   },
                   [&] {
                     // The model fit of the profile, from its plot's menu with the shipped BPP
                     // model.
                     quor::gui::ShowPage(zones);
                     cCanvas* vf = FindCanvas(ZQ_CANVAS_ID(ZQ_PLOT_FIELD_PROFILE, zones, 0));
                     ASSERT_NE(vf, nullptr);
                     const Fl_Menu_Item* fit = quor_test::CanvasMenuItem(vf, " Fit");
                     ASSERT_NE(fit, nullptr);
                     vf->menu->picked(fit);
                     EXPECT_EQ(Gui().app->status, ZQ_OK);
                     EXPECT_TRUE(session.host.messages.empty()) << session.host.messages[0].text;
                     ExpectProfile(known);
                     ExpectModel(known);
                     EXPECT_NE(quor_test::ReportText(zones).find(" Model: BPP"), std::string::npos);
                     quor_test::WaitForPlot(vf);
                     ASSERT_NE(vf->plot, nullptr);
                     ASSERT_TRUE(vf->visible_r());
                     KeepScreenshot("example_profile_fit.png");
                     session.Checked();
                   },
                   session.QuitStep()};
  EXPECT_EQ(session.Run(), 0);
}

// A count as the documents write it: in digits or as an English word up to twenty; -1 otherwise.
int CountOf(const std::string& word) {
  static const char* const kWords[] = {
      "zero",     "one",     "two",     "three",     "four",     "five",     "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
  for (size_t k = 0; k < std::size(kWords); ++k)
    if (word == kWords[k]) return static_cast<int>(k);
  for (const char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return word.empty() ? -1 : std::stoi(word);
}

// Each document describes the example where it first names its folder build/example: the first
// "<count> zones at fields from <first> to <last> MHz" after that gives what example.h writes.
TEST(ExampleDescription, TheGuideAndTheReadmeGiveTheExamplesZoneCountAndFieldRange) {
  const std::string root = std::string(QUOR_TEST_SOURCE_DIR) + "/../";
  const std::regex zones(
      R"((\w+)\s+zones(\s+at\s+fields\s+from\s+([0-9.]+)\s+to\s+([0-9.]+)\s+MHz)?)");
  constexpr size_t kZones = std::size(quor_example::kFieldsMhz);
  for (const char* document : {"docs/user_guide.html", "README.md"}) {
    SCOPED_TRACE(document);
    const std::string text = quor_test::ReadFileText(root + document);
    const size_t anchor = text.find("build/example");
    ASSERT_NE(anchor, std::string::npos);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(anchor), text.end(),
                                  found, zones));
    EXPECT_EQ(CountOf(found[1]), static_cast<int>(kZones)) << found[0];
    ASSERT_TRUE(found[2].matched) << "no field range in: " << found[0];
    EXPECT_EQ(std::stod(found[3]), quor_example::kFieldsMhz[0]) << found[0];
    EXPECT_EQ(std::stod(found[4]), quor_example::kFieldsMhz[kZones - 1]) << found[0];
  }
}

}  // namespace gui_example_evaluation_test
