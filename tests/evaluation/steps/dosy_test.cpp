// DOSY on a zone of gradient spectra whose two lines decay as exp(-b D) with known D: the
// diffusion blocks, the place of each line's largest value, the reference spectrum, the axis
// parameters, and the refusals that leave the zone as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/data_node_fixture.h"
#include "evaluation/evaluation_trees.h"
#include "evaluation/script/runner.h"
#include "evaluation/steps/step_table.h"
#include "quor/printf.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace evaluation_steps_dosy_test {

constexpr double kGamma = 267.5153361426958;
constexpr double kDelta = 0.002, kBigDelta = 0.1, kG0 = 2.0, kG1 = 100.0;
constexpr u64 kSpectra = 16, kPoints = 256;
// Two lines: their points and diffusion coefficients (cm^2/s), a decade apart.
constexpr u64 kLinePoint[2] = {80, 170};
constexpr double kLineD[2] = {1e-6, 1e-5};

// b of spectrum j: (gamma delta)^2 Delta g_j^2 10^4 with g evenly spaced from kG0 to kG1.
double B(u64 j) {
  const double g = kG0 + (kG1 - kG0) * double(j) / double(kSpectra - 1);
  return (kGamma * kDelta) * (kGamma * kDelta) * kBigDelta * g * g * 1e4;
}

// A zone of kSpectra spectra (fewer points with points): two Lorentzian lines of half-width 3
// points decaying as exp(-b D), noise of 1e-4 from a fixed seed on both channels.
struct DosyZone {
  explicit DosyZone(u64 points = kPoints) {
    zone.parameters.Append("LITDEL", "0.002", nullptr);
    zone.parameters.Append("DELTA1", "0.1", nullptr);
    zone.parameters.Append("BINI", "2", nullptr);
    zone.parameters.Append("BEND", "100", nullptr);
    zone.parameters.Append("PULPROG", "ledbpgp2s", nullptr);
    zone.x_unit.Set("ppm");
    std::mt19937 random(20261213);
    std::normal_distribution<double> noise(0.0, 1e-4);
    for (u64 j = 0; j < kSpectra; ++j) {
      Values re(points), im(points);
      for (u64 p = 0; p < points; ++p) {
        double v = 0;
        for (int l = 0; l < 2; ++l) {
          const double u = (double(p) - double(kLinePoint[l])) / 3.0;
          v += std::exp(-B(j) * kLineD[l]) / (1 + u * u);
        }
        re[p] = v + noise(random);
        im[p] = noise(random);
      }
      cZqData* spectrum = NewSignalNode(Table(points, [](double i) { return i; }), re, im);
      spectrum->SetFlags(quor::DATA_FREQ_DOMAIN, false);
      spectrum->x_unit.Set("ppm");
      spectrum->x_display_factor = -0.05;
      spectrum->x_display_offset = 200.0;
      EXPECT_EQ(zone.AppendChild(spectrum), ZQ_OK);
    }
    first = Row(*zone.FirstChild(), 1);
  }
  cZqData zone{0};
  Values first;  // the first spectrum's real channel
};

// Index of the largest of the blocks' values at point p.
u64 LargestBlockAt(const cZqData& zone, u64 p) {
  u64 best = 0;
  double top = -1;
  for (u64 d = 0; d < zone.GetChildCount(); ++d) {
    const double v = zone.GetChild(d)->GetRow(1)[p];
    if (v > top) top = v, best = d;
  }
  return best;
}

// Written by the library's printf engine, as the step writes them.
std::string Formatted(const char* format, u64 count, double first, double last, double r) {
  char text[256];
  SprintfToBufferA(text, sizeof text, format, static_cast<unsigned long long>(count), first, last,
                   r);
  return text;
}

TEST(Dosy, EachLineLandsOnItsDiffusionCoefficient) {
  struct Case {
    const char* what;
    const char* parameters;
    u64 count;
    double first, last;  // the ordered range
    const char* grid;
    u64 line_index[2];  // grid index of each line's D
  };
  const Case cases[] = {
      {"log grid", "31, 2, 1e-7, 1e-4, 1, 0", 31, 1e-7, 1e-4, "Log", {10, 20}},
      {"log grid, range reversed", "31, 2, 1e-4, 1e-7, 1, 0", 31, 1e-7, 1e-4, "Log", {10, 20}},
      {"linear grid, real channel", "16, 1, 0, 1.5e-5, 1, 1", 16, 0.0, 1.5e-5, "Lin", {1, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosyZone z;
    StepRecord r(EVP_DOSY, 1, 0, 1, c.parameters);
    ASSERT_EQ(quor::EvpDosy(&z.zone, &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(z.zone.GetChildCount(), c.count);
    for (u64 d = 0; d < c.count; ++d) {
      const cZqData& block = *z.zone.GetChild(d);
      EXPECT_EQ(block.NodeFlagsWord(), quor::DATA_DOSY) << d;
      ASSERT_EQ(block.Points(), kPoints);
      ASSERT_EQ(block.Rows(), 3u);
      EXPECT_EQ(block.GetRow(0)[kPoints - 1], double(kPoints - 1));
      EXPECT_STREQ(block.x_unit.Get(), "ppm");
      EXPECT_EQ(block.x_display_factor, -0.05);
      EXPECT_EQ(block.x_display_offset, 200.0);
      EXPECT_EQ(block.LinkedResult() != nullptr, d == 0);
    }
    for (int l = 0; l < 2; ++l) {
      const u64 at = LargestBlockAt(z.zone, kLinePoint[l]);
      EXPECT_LE(at, c.line_index[l] + 1) << "line " << l;
      EXPECT_GE(at + 1, c.line_index[l]) << "line " << l;
      // The best coefficient carries the first spectrum's value there.
      EXPECT_NEAR(z.zone.GetChild(at)->GetRow(1)[kLinePoint[l]], z.first[kLinePoint[l]],
                  0.02 * z.first[kLinePoint[l]]);
    }
    // The reference spectrum: the first spectrum inside the regions, 0 outside; the blocks
    // are 0 outside too. The lines are inside, the far baseline outside.
    const cZqData& reference = *z.zone.FirstChild()->LinkedResult();
    ASSERT_EQ(reference.Points(), kPoints);
    EXPECT_TRUE(reference.TestFlags(quor::DATA_FREQ_DOMAIN));
    const Values ref = Row(reference, 1);
    for (u64 p = 0; p < kPoints; ++p) {
      if (ref[p] != 0.0) {
        EXPECT_EQ(ref[p], z.first[p]) << p;
        continue;
      }
      for (u64 d = 0; d < c.count; ++d) EXPECT_EQ(z.zone.GetChild(d)->GetRow(1)[p], 0.0);
    }
    for (u64 p : {kLinePoint[0] - 4, kLinePoint[0], kLinePoint[1], kLinePoint[1] + 4})
      EXPECT_EQ(ref[p], z.first[p]) << p;
    for (u64 p : {u64{0}, u64{20}, u64{125}, kPoints - 1}) EXPECT_EQ(ref[p], 0.0) << p;

    EXPECT_EQ(z.zone.parameters.GetReal("BINI"), c.first);
    EXPECT_EQ(z.zone.parameters.GetReal("BEND"), c.last);
    std::string text;
    z.zone.parameters.GetText("BGRD", &text, nullptr);
    EXPECT_EQ(text, c.grid);
    z.zone.parameters.GetText("BUNIT", &text, nullptr);
    EXPECT_EQ(text, "cm^2/s");
    EXPECT_STREQ(z.zone.x_unit.Get(), "cm^2/s");
    EXPECT_EQ(r.Report(), Formatted(std::string(" Mode: Bayesian\n D grid: ")
                                        .append(c.grid[1] == 'i' ? "Linear" : "Log")
                                        .append("\n D points: %llu\n D ini: %g\n D end: %g\n"
                                                " Resolution factor: %g\n")
                                        .c_str(),
                                    c.count, c.first, c.last, 1.0));
    EXPECT_NE(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Dosy, RefusalsLeaveTheZoneAsItWas) {
  struct Case {
    const char* what;
    u64 mode;
    const char* parameters;
    StatusCode status;
    void (*spoil)(DosyZone*);
  };
  const Case cases[] = {
      {"no coefficient count", 1, ", 2, 1e-7, 1e-4, 1", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"zero coefficients", 1, "0, 2, 1e-7, 1e-4, 1", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"unknown grid", 1, "31, 3, 1e-7, 1e-4, 1", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"first D not a number", 1, "31, 1, x, 1e-4, 1", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"last D missing", 1, "31, 1, 1e-7, , 1", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"zero on a log grid", 1, "31, 2, 0, 1e-4, 1", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"no resolution", 1, "31, 2, 1e-7, 1e-4", ZQ_ILLEGAL_PARAMETERS, nullptr},
      {"unknown mode", 2, "31, 2, 1e-7, 1e-4, 1", ZQ_UNKNOWN_PROCEDURE_MODE, nullptr},
      {"first block a decay", 1, "31, 2, 1e-7, 1e-4, 1", ZQ_ILLEGAL_DATA_TYPE,
       [](DosyZone* z) { z->zone.FirstChild()->ClearFlags(quor::DATA_FREQ_DOMAIN, false); }},
      {"a block of another size", 1, "31, 2, 1e-7, 1e-4, 1", ZQ_ILLEGAL_DATA_SIZE,
       [](DosyZone* z) {
         z->zone.AppendChild(NewSignalNode({0, 1}, {1, 1}, {0, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosyZone z;
    if (c.spoil) c.spoil(&z);
    const cZqData before(z.zone);
    StepRecord r(EVP_DOSY, c.mode, 0, 1, c.parameters);
    EXPECT_EQ(quor::EvpDosy(&z.zone, &r.r, nullptr), c.status);
    ExpectSameContent(z.zone, before);
    EXPECT_EQ(r.Report(), "");
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
}

TEST(Dosy, UndefinedSpectraAndTooManyCoefficientsAreNamedInTheReport) {
  struct Case {
    const char* what;
    const char* parameters;
    bool spoil;  // spectrum 4 undefined at the first line's top
    StatusCode status;
    const char* line;
  };
  const Case cases[] = {
      // 10^5 blocks of 3 rows of 256 points.
      {"beyond the steps' bound", "100000, 2, 1e-7, 1e-4, 1", false, ZQ_ILLEGAL_PARAMETERS,
       " D points: the result needs more than 16777216 values\n"},
      {"an undefined value", "31, 2, 1e-7, 1e-4, 1", true, ZQ_MISSING_INPUT,
       ": point 80 has y = NaN\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosyZone z;
    if (c.spoil) z.zone.GetChild(3)->GetRow(1)[kLinePoint[0]] = std::nan("");
    const cZqData before(z.zone);
    StepRecord r(EVP_DOSY, 1, 0, 1, c.parameters);
    EXPECT_EQ(quor::EvpDosy(&z.zone, &r.r, nullptr), c.status);
    ExpectSameContent(z.zone, before);
    EXPECT_NE(r.Report().find(c.line), std::string::npos) << r.Report();
  }
}

TEST(Dosy, UnknownSequenceIsNamedInAMessage) {
  RecordingHost host;
  DosyZone z;
  z.zone.parameters.Delete("LITDEL");
  const cZqData before(z.zone);
  StepRecord r(EVP_DOSY, 1, 0, 1, "31, 2, 1e-7, 1e-4, 1");
  EXPECT_EQ(quor::EvpDosy(&z.zone, &r.r, nullptr), ZQ_ILLEGAL_FORMAT);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, static_cast<u32>(ZQ_MESSAGE_ERROR));
  EXPECT_EQ(host.messages[0].text, "Unsupported pulse program (PULPROG = ledbpgp2s)");
  ExpectSameContent(z.zone, before);
}

TEST(Dosy, NoSignalAndFailedBlocksLeaveTheZoneAsItWas) {
  {
    SCOPED_TRACE("spectra too short for a signal region: no point marked");
    DosyZone z(8);
    const cZqData before(z.zone);
    StepRecord r(EVP_DOSY, 1, 0, 1, "31, 2, 1e-7, 1e-4, 1");
    EXPECT_EQ(quor::EvpDosy(&z.zone, &r.r, nullptr), ZQ_ILLEGAL_DATA);
    ExpectSameContent(z.zone, before);
  }
  {
    SCOPED_TRACE("the memory runs out at the fifth new block");
    DosyZone z;
    const cZqData before(z.zone);
    StepRecord r(EVP_DOSY, 1, 0, 1, "31, 2, 1e-7, 1e-4, 1");
    StatusCode status;
    {
      AllocationBudget budget(5);  // the reference copy and four blocks
      status = quor::EvpDosy(&z.zone, &r.r, nullptr);
    }
    EXPECT_EQ(status, ZQ_NO_MEMORY);
    ExpectSameContent(z.zone, before);
  }
}

TEST(Dosy, ModeZeroAndNoParametersDoNothing) {
  DosyZone z;
  z.zone.parameters.Clear();
  const cZqData before(z.zone);
  StepRecord off(EVP_DOSY, 0, 0, 1);
  EXPECT_EQ(quor::EvpDosy(&z.zone, &off.r, nullptr), ZQ_OK);
  StepRecord r(EVP_DOSY, 1, 0, 1, "31, 2, 1e-7, 1e-4, 1");
  EXPECT_EQ(quor::EvpDosy(&z.zone, &r.r, nullptr), ZQ_OK);
  ExpectSameContent(z.zone, before);
}

// A run over the zones of a data set is refused on its second zone before the first is
// transformed: the run is given no matrix allocation, which the first zone's new blocks would
// take, so a first zone transformed before the refusal fails for want of memory instead.
TEST(Dosy, ARunIsRefusedOnALaterZoneBeforeAnyZoneChanges) {
  struct Case {
    const char* what;
    u64 second_points;
    bool spoil_second;  // a block of another size in the second zone
    const char* parameters;
    StatusCode status;
    const char* report;
  };
  const Case cases[] = {
      // 20000 blocks of 3 x 256 values fit the bound, of 3 x 512 values not.
      {"the second zone's map beyond the bound", 512, false, "20000, 2, 1e-7, 1e-4, 1",
       ZQ_ILLEGAL_PARAMETERS, " D points: the result needs more than 16777216 values\n"},
      {"a block of another size in the second zone", kPoints, true, "31, 2, 1e-7, 1e-4, 1",
       ZQ_ILLEGAL_DATA_SIZE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosyZone first, second(c.second_points);
    if (c.spoil_second) second.zone.AppendChild(NewSignalNode({0, 1}, {1, 1}, {0, 0}));
    cZqData data_set(0);
    ASSERT_EQ(data_set.AppendChild(new cZqData(first.zone)), ZQ_OK);
    ASSERT_EQ(data_set.AppendChild(new cZqData(second.zone)), ZQ_OK);
    const cZqData before(data_set);
    StepRecord r(EVP_DOSY, 1, 0, 1, c.parameters);
    {
      AllocationBudget none(0);
      EXPECT_EQ(quor::RunEvp(&data_set, &r.r, nullptr), c.status);
    }
    ExpectSameContent(data_set, before);
    EXPECT_EQ(r.Report(), c.report);
  }
}

}  // namespace evaluation_steps_dosy_test
}  // namespace quor_test
