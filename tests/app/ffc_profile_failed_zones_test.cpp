// FFCPROFILE on files where some zones cannot be fitted, through ZQ_CMD_RUN_SCRIPT: the profile
// keeps every chosen zone in field order, a zone whose fit failed has undefined rates and a
// report line with the fit's reason, the step names the failed zones and succeeds, and the
// relaxation curves the same script made stay; when no zone can be fitted the step fails with a
// message box naming the zones and the data are as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/formats/signal_zone.h"
#include "data/tree/data_node.h"
#include "quor/status.h"
#include "support/host_hooks.h"

namespace quor_test {
namespace app_ffc_profile_failed_zones_test {

constexpr unsigned kBlocks = 16;

// The delays of every zone: 16 blocks from 1 ms to 2 s, evenly spaced in the logarithm.
SignalZone ZoneOfDelays() {
  SignalZone zone;
  zone.nblk = kBlocks;
  zone.bini_s = 1e-3;
  zone.bend_s = 2.0;
  zone.log_grid = true;
  return zone;
}

// A rate that has recovered the magnetisation fully by the first delay, to the last bit of a
// double (exp(-50) < 2^-53): the curve is a constant, from which no fit can tell a rate. It lies
// 46 times above the fastest rate the fit's window takes (-ln 0.05 / third delay, 1087 s^-1).
const double kTooFast = 50.0 / ZoneOfDelays().Delay(0);

// Exact data: tolerance of the fitted rates, relative to the rate the zone was made with.
constexpr double kTolerance = 1e-6;

// A zone recovering as 1000 (1 - a1 exp(-r1 t) - a2 exp(-r2 t)), the same value in every point
// of a block, at field MHz.
struct Spec {
  double field, a1, r1, a2, r2;
  bool TooFast() const { return r1 == kTooFast; }
  bool Mono() const { return a2 == 0; }
};

Spec Mono(double field, double rate) { return {field, 1, rate, 0, 1}; }
Spec Two(double field, double r1, double r2) { return {field, 0.6, r1, 0.4, r2}; }
Spec Flat(double field) { return Mono(field, kTooFast); }

std::vector<SignalZone> Zones(const std::vector<Spec>& specs) {
  std::vector<SignalZone> zones;
  for (unsigned z = 0; z < specs.size(); ++z) {
    SignalZone zone = ZoneOfDelays();
    zone.zone = z + 1;
    zone.field_mhz = specs[z].field;
    const Spec s = specs[z];
    const SignalZone delays = zone;
    zone.signal = [s, delays](unsigned k, unsigned, bool imag) {
      const double t = delays.Delay(k);
      return imag ? 0.0 : 1000.0 * (1 - s.a1 * std::exp(-s.r1 * t) - s.a2 * std::exp(-s.r2 * t));
    };
    zone.values["EXP"] = "NP/S";
    zones.push_back(zone);
  }
  return zones;
}

// The zone numbers (from 1) in the report's summary: "zone 3" or "zones 1, 4".
std::string Named(const std::vector<unsigned>& numbers) {
  std::string text = numbers.size() == 1 ? "zone " : "zones ";
  for (size_t k = 0; k < numbers.size(); ++k) text += (k ? ", " : "") + std::to_string(numbers[k]);
  return text;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class FailedZones : public ScriptCommandTest {
 protected:
  // The curves, the steps between, and the profile with the count K (item 0 of FFCPROFILE).
  void RunProfile(const std::string& K, const std::string& between = "") {
    Forget();
    boxes.messages.clear();
    Run(("# QArray, 1, 0, 1, , 0, 15\n" + between + "# FFCProfile, 1, 0, 2, , " + K + "\n")
            .c_str());
  }
  // The report of the profile step, the last one.
  std::string ProfileReport() const { return reports.empty() ? "" : reports.back(); }
  // The profile point of the zone with this field.
  u64 PointOf(double field) const {
    const cZqData& set = *Root();
    for (u64 i = 0; i < set.Points(); ++i)
      if (set.GetRow(0)[i] == field) return i;
    ADD_FAILURE() << "no point at " << field << " MHz";
    return 0;
  }
  // Every zone is a point, in field order, and the profile has K rate rows of kind
  // ROW_PROFILE; a zone the report names as failed has undefined rates.
  void ExpectPoints(const std::vector<Spec>& specs, u64 K) {
    const cZqData& set = *Root();
    ASSERT_EQ(set.Points(), specs.size());
    ASSERT_EQ(set.Rows(), K + 1);
    for (u64 r = 0; r <= K; ++r) EXPECT_EQ(set.RowKinds()[r], quor::ROW_PROFILE) << r;
    std::vector<double> fields;
    for (const Spec& s : specs) fields.push_back(s.field);
    std::sort(fields.begin(), fields.end());
    for (u64 i = 0; i < fields.size(); ++i) EXPECT_EQ(set.GetRow(0)[i], fields[i]) << i;
  }
  // The rates of the zone's point: undefined for a failed fit; else the rates it was made with,
  // ascending (a mono-exponential zone given two components may add one of its own).
  void ExpectRates(unsigned z, const Spec& s, bool failed, u64 K) {
    SCOPED_TRACE(testing::Message() << "zone " << z << " at " << s.field << " MHz");
    const cZqData& set = *Root();
    const u64 i = PointOf(s.field);
    if (failed) {
      for (u64 c = 1; c <= K; ++c) EXPECT_TRUE(std::isnan(set.GetRow(c)[i])) << c;
      return;
    }
    if (s.Mono() && K == 2) {
      const double r1 = set.GetRow(1)[i], r2 = set.GetRow(2)[i];
      EXPECT_TRUE(std::fabs(r1 - s.r1) <= kTolerance * s.r1 ||
                  std::fabs(r2 - s.r1) <= kTolerance * s.r1)
          << r1 << " " << r2;
      return;
    }
    EXPECT_NEAR(set.GetRow(1)[i], s.r1, kTolerance * s.r1);
    if (K == 2) {
      EXPECT_NEAR(set.GetRow(2)[i], s.r2, kTolerance * s.r2);
    }
  }
  // The numbers of the zones whose report line says that their fit failed: the lines that
  // start with a zone number and a field.
  std::vector<unsigned> FailedInReport() const {
    std::vector<unsigned> failed;
    const std::string report = ProfileReport();
    for (size_t at = 0; at < report.size();) {
      size_t end = report.find('\n', at);
      if (end == std::string::npos) end = report.size();
      const std::string line = report.substr(at, end - at);
      at = end + 1;
      unsigned zone;
      double field;
      if (std::sscanf(line.c_str(), " %u %lf", &zone, &field) == 2 &&
          Contains(line, " fit failed: "))
        failed.push_back(zone);
    }
    return failed;
  }

  RecordingHost boxes;
};

// Zones too fast for the first delay (the first zone among them) and mono-exponential zones, in
// no order of field: with one component given and with the count left to the fits (taken from
// the first zone fitted, the second), every zone is a point, the fast zones' rates are undefined
// and named with the fit's reason, the others hold their own rates, and the step succeeds. The
// curves QARRAY made in the same script stay, and the run is one new version.
TEST_F(FailedZones, ZonesTooFastForTheFirstDelayAreLeftOutAndNamed) {
  const std::vector<Spec> specs = {Flat(0.02), Mono(0.1, 300), Mono(3, 40),
                                   Flat(0.01), Mono(10, 12),   Mono(1, 2.5)};
  Load(Zones(specs));
  for (const char* K : {"1", "-1"}) {
    SCOPED_TRACE(testing::Message() << "K " << K);
    RunProfile(K);
    ASSERT_EQ(host.app->status, ZQ_OK) << ProfileReport();
    EXPECT_NE(host.Codes().back(), static_cast<u32>(ZQ_NOTE_COMMAND_FAILED));
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(ChainLength(Root()), 1u);
    ASSERT_NO_FATAL_FAILURE(ExpectPoints(specs, 1));
    for (unsigned z = 0; z < specs.size(); ++z) ExpectRates(z + 1, specs[z], specs[z].TooFast(), 1);
    const std::string report = ProfileReport();
    EXPECT_EQ(
        report.rfind("#FFCPROFILE: completed\n Components: 1\n # BRLX [MHz]  Rates [1/s]\n", 0), 0u)
        << report;
    EXPECT_EQ(FailedInReport(), (std::vector<unsigned>{1, 4}));
    EXPECT_TRUE(Contains(report, "fit failed: No convergence; the components have no amplitude"))
        << report;
    EXPECT_TRUE(Contains(report,
                         " Fits failed in 2 of 6 zones (zones 1, 4): their rates are "
                         "undefined\n"))
        << report;
    // The reports of the failed zone fits say that the profile goes on without them.
    unsigned left_out = 0;
    for (const std::string& r : reports) {
      EXPECT_FALSE(Contains(r, "Stop evaluation")) << r;
      if (Contains(r, "#FIT\n Error: No convergence\n Zone left out of the NMRD profile\n"))
        ++left_out;
    }
    EXPECT_EQ(left_out, 2u);
    // Every zone keeps the curve QARRAY made: the recovery at its delays.
    for (unsigned z = 0; z < specs.size(); ++z) {
      const cZqData& zone = *Root()->GetChild(z);
      ASSERT_EQ(zone.Points(), kBlocks) << z;
      const Spec& s = specs[z];
      for (unsigned k = 0; k < kBlocks; ++k) {
        const double t = ZoneOfDelays().Delay(k);
        const double y = 1000.0 * (1 - s.a1 * std::exp(-s.r1 * t) - s.a2 * std::exp(-s.r2 * t));
        EXPECT_NEAR(zone.GetRow(1)[k], y, 1e-9 * 1000) << z << " " << k;
      }
    }
    host.Send(ZQ_CMD_UNDO);
  }
}

// Two components given, and the count taken from the first zone fitted (a two-rate zone, whose
// automatic search finds two): the two-rate zones hold both their rates, the fast zones none;
// mono-exponential zones either fail and are named, without the rate a fit of one component
// left in them before, or hold their rate beside one of the fit's.
TEST_F(FailedZones, TwoComponentsOnTwoRateMonoAndFastZones) {
  const std::vector<Spec> specs = {Flat(0.01),        Two(0.1, 3, 60), Two(1, 1.5, 30), Mono(3, 40),
                                   Two(10, 0.8, 200), Flat(30),        Mono(20, 300)};
  Load(Zones(specs));
  for (const char* K : {"2", "-1"}) {
    SCOPED_TRACE(testing::Message() << "K " << K);
    RunProfile(K, "# Fit, 3, 0, 1z3, , 0, -1, 1\n# Fit, 3, 0, 1z6, , 0, -1, 1\n");
    ASSERT_EQ(host.app->status, ZQ_OK) << ProfileReport();
    ASSERT_NO_FATAL_FAILURE(ExpectPoints(specs, 2));
    const std::vector<unsigned> failed = FailedInReport();
    for (unsigned z = 0; z < specs.size(); ++z) {
      const bool named = std::find(failed.begin(), failed.end(), z + 1) != failed.end();
      if (!specs[z].Mono()) {
        EXPECT_FALSE(named) << z + 1;
      }
      if (specs[z].TooFast()) {
        EXPECT_TRUE(named) << z + 1;
      }
      ExpectRates(z + 1, specs[z], named, 2);
    }
    const std::string report = ProfileReport();
    EXPECT_TRUE(Contains(report, " Components: 2\n")) << report;
    char summary[96];
    std::snprintf(summary, sizeof summary, " Fits failed in %zu of 7 zones (%s): ", failed.size(),
                  Named(failed).c_str());
    EXPECT_TRUE(Contains(report, summary)) << report;
    host.Send(ZQ_CMD_UNDO);
  }
}

// No zone can be fitted: the step fails with the first zone's status, its report and a message
// box name every zone (the box at most ten), and the data are as before the command.
TEST_F(FailedZones, NoZoneFittedIsAFailureThatNamesTheZones) {
  struct Case {
    unsigned zones;
    const char* box;
    const char* summary;
  };
  const Case cases[] = {
      {1, "No NMRD profile: the fit of zone 1 failed", " Fits failed in 1 of 1 zones (zone 1)"},
      {3, "No NMRD profile: the fits of zones 1, 2, 3 failed",
       " Fits failed in 3 of 3 zones (zones 1, 2, 3)"},
      {12, "No NMRD profile: the fits of zones 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more failed",
       " Fits failed in 12 of 12 zones (zones 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zones);
    std::vector<Spec> specs;
    for (unsigned z = 0; z < c.zones; ++z) specs.push_back(Flat(z + 1.0));
    Load(Zones(specs));
    boxes.messages.clear();
    // The curves QARRAY made are taken back with the failed step.
    RunFailing("# QArray, 1, 0, 1, , 0, 15\n# FFCProfile, 1, 0, 2, , 1\n", ZQ_NO_CONVERGENCE);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, c.box);
    const std::string report = ProfileReport();
    EXPECT_EQ(report.rfind("#FFCPROFILE\n Error: No convergence\n Stop evaluation\n", 0), 0u)
        << report;
    EXPECT_TRUE(Contains(report, std::string(c.summary) + ": no NMRD profile\n")) << report;
  }
}

// A zone whose curve holds fewer points than its fit has free parameters is left out like any
// zone whose fit fails, with the fit's refusal as its reason; with as many points it is fitted.
TEST_F(FailedZones, AZoneCutBelowItsFitsParametersIsLeftOut) {
  struct Case {
    const char* K;
    u64 components;
    std::vector<Spec> specs;  // the last zone is cut to the first n points
    unsigned needed;          // points its fit takes
    const char* reason;       // its line in the profile's report
  };
  const Case cases[] = {
      {"2",
       2,
       {Two(0.1, 3, 60), Two(1, 1.5, 30), Two(10, 20, 400)},
       5,
       "fit failed: Evaluation window is too small; 4 points to fit, 5 needed for 5 free "
       "parameters\n"},
      // One component has 3 parameters, but the fit takes no fewer than 4 points.
      {"1",
       1,
       {Mono(0.1, 3), Mono(1, 30), Mono(10, 100)},
       4,
       "fit failed: Evaluation window is too small; 3 points to fit, 4 needed for 3 free "
       "parameters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.K);
    const unsigned cut = static_cast<unsigned>(c.specs.size()) - 1;
    for (unsigned n : {c.needed - 1, c.needed}) {
      SCOPED_TRACE(n);
      Load(Zones(c.specs));
      char window[64];
      std::snprintf(window, sizeof window, "# Window, 1, 0, 1z%u, , 0, %u\n", cut, n - 1);
      Forget();
      Run((std::string("# QArray, 1, 0, 1, , 0, 15\n") + window + "# FFCProfile, 1, 0, 2, , " +
           c.K + "\n")
              .c_str());
      ASSERT_EQ(host.app->status, ZQ_OK) << ProfileReport();
      ASSERT_EQ(Root()->GetChild(cut)->Points(), n);
      EXPECT_EQ(Contains(ProfileReport(), c.reason), n < c.needed) << ProfileReport();
      ASSERT_NO_FATAL_FAILURE(ExpectPoints(c.specs, c.components));
      for (unsigned z = 0; z < cut; ++z) ExpectRates(z + 1, c.specs[z], false, c.components);
      // With the points it takes the zone is fitted (so few that its rates need not be the
      // curve's).
      const u64 i = PointOf(c.specs[cut].field);
      for (u64 r = 1; r <= c.components; ++r)
        EXPECT_EQ(std::isnan(Root()->GetRow(r)[i]), n < c.needed) << r;
    }
  }
}

// A zone whose curve holds a value that is not a number is refused by its fit and left out, the
// point named in its line; the other zones keep their rates.
TEST_F(FailedZones, AZoneWithAValueThatIsNotANumberIsLeftOut) {
  const std::vector<Spec> specs = {Two(0.1, 3, 60), Two(1, 1.5, 30), Two(10, 20, 400)};
  Load(Zones(specs));
  Run("# QArray, 1, 0, 1, , 0, 15\n");
  ASSERT_EQ(host.app->status, ZQ_OK);
  cZqData& zone = *Root()->GetChild(1);
  std::vector<double> y(zone.GetRow(1), zone.GetRow(1) + zone.Points());
  y[5] = std::nan("");
  ASSERT_EQ(zone.SetRow(y.data(), y.size(), 1), ZQ_OK);
  Forget();
  Run("# FFCProfile, 1, 0, 2, , 2\n");
  ASSERT_EQ(host.app->status, ZQ_OK) << ProfileReport();
  EXPECT_EQ(FailedInReport(), std::vector<unsigned>{2});
  EXPECT_TRUE(Contains(ProfileReport(), " fit failed: Missing input data; point 5 has y = "))
      << ProfileReport();
  ASSERT_NO_FATAL_FAILURE(ExpectPoints(specs, 2));
  for (unsigned z = 0; z < specs.size(); ++z) ExpectRates(z + 1, specs[z], z == 1, 2);
}

// The profile fits on a profile whose low-field zones could not be fitted: FFCPROFILE with one
// component on zones at 11 fields from 0.01 to 20 MHz recovering with R1(v) = 1.5 + 10 [1/(1+v^2)
// + 4/(1+4 v^2)] (v in MHz), the first three too fast for the first delay, then BPP (FIT 7),
// Solomon (FIT 9) and the multi-term fit with one BPP term (FIT 11) on the profile. Each leaves
// out the three undefined rates, says so, and gives the parameters that scipy's least-squares
// fit of the eight defined points gives (tests/fixtures/fits/gen_failed_zone_profile_fits.py,
// Levenberg-Marquardt from a grid of tau and eta; unique optimum):
//   FIT 7:  offset 1.5, c 10, tau 1 (the profile itself);
//   FIT 9:  offset 1.4973623904662055, c 5.002578125885814, tau 1.4905805264944307,
//           eta 0.4212503275867297 (RMS 0.0069211741572803905);
//   FIT 11: offset 1.5, c 10, tau 1e-6 s (relative residuals; the profile itself).
// The zone fits' rates are those of exact curves; the fits agree within 1e-6 (moved by 1e-6 of
// each rate, the Solomon optimum moves by less than 1e-5 of its parameters).
TEST_F(FailedZones, ProfileFitsLeaveOutTheZonesThatFailed) {
  const double fields[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20};
  std::vector<Spec> specs;
  for (unsigned z = 0; z < 11; ++z) {
    const double u = fields[z];
    specs.push_back(z < 3 ? Flat(fields[z])
                          : Mono(fields[z], 1.5 + 10 * (1 / (1 + u * u) + 4 / (1 + 4 * u * u))));
  }
  struct Case {
    const char* step;
    std::vector<double> results;  // r1, r2, ... (FIT 9: offset, eta, tau, c; else offset, tau, c)
  };
  const Case cases[] = {
      {"# Fit, 7, 0, 2, , 0, -1, 1", {1.5, 1.0, 10.0}},
      {"# Fit, 9, 0, 2, , 0, -1, 1",
       {1.4973623904662055, 0.4212503275867297, 1.4905805264944307, 5.002578125885814}},
      {"# Fit, 11, 0, 2, , 0, -1, 1, 1, 0.25, 1", {1.5, 1e-6, 10.0}},
  };
  Load(Zones(specs));
  RunProfile("1");
  ASSERT_EQ(host.app->status, ZQ_OK) << ProfileReport();
  ASSERT_EQ(FailedInReport(), (std::vector<unsigned>{1, 2, 3})) << ProfileReport();
  ASSERT_NO_FATAL_FAILURE(ExpectPoints(specs, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Forget();
    Run(c.step);
    ASSERT_EQ(host.app->status, ZQ_OK) << ProfileReport();
    EXPECT_TRUE(Contains(ProfileReport(), " Points left out: 3 of 11 (not numbers)\n"))
        << ProfileReport();
    const double* r = Root()->Results();
    for (size_t k = 0; k < c.results.size(); ++k)
      EXPECT_NEAR(r[1 + k], c.results[k], 1e-6 * std::fabs(c.results[k])) << "r" << 1 + k;
    // The profile's rates stay as FFCPROFILE made them.
    for (unsigned z = 0; z < specs.size(); ++z) ExpectRates(z + 1, specs[z], z < 3, 1);
  }
}

}  // namespace app_ffc_profile_failed_zones_test
}  // namespace quor_test
