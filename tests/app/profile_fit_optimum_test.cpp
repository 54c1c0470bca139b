// The NMRD-profile fits of the FIT step reach the least-squares optimum wherever it lies, or say
// why not: BPP (mode 7), Solomon (mode 9) and the multi-term profile fit of one to three terms
// (mode 11) on exact and noisy profiles against an independent solver's optimum; a result that
// is not a finite number, points of one abscissa and a term that shapes nothing are refused;
// undefined rates of a profile are left out. The profiles are written as text tables, loaded
// (ZQ_CMD_LOAD_DATA) and fitted by scripts (ZQ_CMD_RUN_SCRIPT).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "profile_session.h"
#include "quor/status.h"
#include "support/vector_table.h"

namespace quor_test {
namespace app_profile_fit_optimum_test {

double Bpp(double u) { return 1 / (1 + u * u) + 4 / (1 + 4 * u * u); }

class ProfileFitOptimum : public ProfileSession {
 protected:
  // The RMS of the node's fit row against the values that are numbers (relative residuals when
  // asked), and how many values take part.
  double FitRms(bool relative) const {
    const quor::cZqData& node = *Root();
    const double* fit = FitRow();
    if (!fit) return NAN;
    const double* y = node.GetRow(1);
    double squares = 0;
    u64 n = 0;
    for (u64 i = 0; i < node.Points(); ++i) {
      if (!std::isfinite(y[i])) continue;
      const double r = relative ? (fit[i] - y[i]) / y[i] : fit[i] - y[i];
      squares += r * r;
      ++n;
    }
    return std::sqrt(squares / static_cast<double>(n));
  }
  std::string LastReport() const { return reports.empty() ? "" : reports.back(); }
};

// The profiles of tests/fixtures/fits/profile_fit_optima.txt (gen_profile_fit_optima.py): 22
// Solomon profiles of one term and 4 of two, 10 BPP profiles (weak dispersions among them) and 15
// of one to three multi-term profile terms (BPP, Lorentz, stretched Lorentz, Solomon, Cole-Cole),
// exact or with 0.5 % to 3 % noise, |eta| from 0.1 to 5000 of both signs, the dispersions from a
// tenth of the first frequency to ten times the last, 5 to 40 points over 1.3 to 4 decades, in four
// pairs of units of x and y, some with the offset held; then 69 of a wider sweep whose optimum a
// search easily misses for another valley (one to three Solomon terms, two and three multi-term
// profile terms; among these, exact profiles whose exact fit needs a Solomon term with eta of the
// other sign than a near fit has, two that a search loses when it tries that too early, two whose
// exact fit needs two terms traded and one of them reshaped, three Solomon terms whose shared eta
// lies in another valley than a near fit's, which all three terms must move with, three whose
// Solomon term's valley lies between the points of the grids a term moves over, one Solomon term
// whose exact fit has eta -0.19 where a near fit has +0.21, three of three multi-term profile terms
// whose optimum lies below a valley that a search ranks low among its first fits, and four of three
// Solomon terms whose optimum needs eta and one term moved together far from a near fit's, one of
// them a term beyond the points and one exact, which the search reaches only after several restarts
// have bettered a near fit, and eight of two and three multi-term profile terms whose optimum lies
// in a valley that the grids rank below those the search polishes: a Cole-Cole term next to a pole
// of its shape, a stretched-Lorentz exponent beyond its grid, two terms that reach it only
// together, one of them exact), and three whose optimum needs every term moved a little at once
// (one of them exact, whose optimum has two terms of one shape close together where a near fit has
// one), and seven whose optimum needs every term placed afresh at once, which only samples of every
// parameter over the whole box reach (an exact one whose fit has two terms trading their roles
// while a third moves in, three Solomon terms with a negative amplitude, a Cole-Cole term at a pole
// and a stretched-Lorentz exponent of -8, two that a near fit left refused for a term the points do
// not fix, and one whose lower fit has a term whose whole change falls between two points, which
// the near fit answered as completed). Their optimum comes from scipy.optimize.least_squares on the
// residuals with the offset and amplitudes projected out (linear least squares; non-negative ones
// for the multi-term fit), from 20000 random points (three times 100000 for the sweep's, and for
// seven of them starts in the valleys that other searches found, steps and poles of the multi-term
// shapes among them), a dense grid and the profile's own parameters; profiles that two sets of
// parameters meet within 1e-9 of their range (which the Solomon fit refuses) and multi-term optima
// that give a term no amplitude are not among them. Every fit answers "completed" with the
// optimum's RMS (relative for the multi-term fit, which minimizes those) within 1 %, or, on an
// exact profile, within 1e-6 of the values' range (relative: 1e-6); where the optimum has a term so
// far beyond the points that they show only its tail or the start of its dispersion, or a term
// whose whole change falls between two neighbouring points or at one ("limit": the squares fall
// without end as its parameters run off), the fit refuses the points so.
TEST_F(ProfileFitOptimum, EveryProfileReachesTheLeastSquaresOptimum) {
  const std::vector<VectorCase> table = ReadVectorTable("fits/profile_fit_optima.txt");
  ASSERT_EQ(table.size(), 120u);
  for (const VectorCase& c : table) {
    const int mode = static_cast<int>(c.Field("mode")[0]);
    const int terms = static_cast<int>(c.Field("terms")[0]);
    std::string step = "# Fit, " + std::to_string(mode) + ", 0, 0, , 0, -1, ";
    if (mode == 11) {
      step += "1, 1, ";
      for (double kind : c.Field("kinds")) step += ", " + std::to_string(static_cast<int>(kind));
    } else {
      step += std::to_string(terms) + (c.Field("held")[0] != 0 ? ", 0" : "");
    }
    SCOPED_TRACE(c.name + ": " + step);
    const std::vector<double>& x = c.Field("x");
    const std::vector<double>& y = c.Field("y");
    LoadProfile(x, y);
    Run(step.c_str());
    if (c.Has("limit")) {
      EXPECT_EQ(host.app->status, ZQ_NO_CONVERGENCE) << LastReport();
      EXPECT_NE(LastReport().find("fix its parameters"), std::string::npos) << LastReport();
      continue;
    }
    if (host.app->status != ZQ_OK) {
      ADD_FAILURE() << "status " << host.app->status << ": " << LastReport();
      continue;
    }
    double low = y[0], high = y[0];
    for (double v : y) low = std::fmin(low, v), high = std::fmax(high, v);
    const bool relative = mode == 11;
    const double slack = c.Field("exact")[0] != 0 ? 1e-6 * (relative ? 1.0 : high - low) : 0.0;
    EXPECT_LE(FitRms(relative), 1.01 * c.Field("rms")[0] + slack);
  }
}

// A weak BPP dispersion (20 points from 0.01 to 30 MHz, 5 % of the offset, 3 % noise): its best
// fit, from scipy.optimize.least_squares started at 400 tau from 1e-4 to 1e4, has an RMS of
// 0.03401998843873595 at tau 0.7380881709913726, c 0.01087672258117063 and offset
// 1.0013778929034451; against a constant its F is 4.04 (the residual variance per free degree
// of freedom 0.758 times the values' own), so the data hold it and the fit gives it.
TEST_F(ProfileFitOptimum, AWeakBppDispersionIsFittedNotRefused) {
  const std::vector<double> x = {0.01,          0.01524075149, 0.02322805061, 0.03540129471,
                                 0.05395423352, 0.08223030652, 0.1253251667,  0.1910049722,
                                 0.2911059315,  0.4436673161,  0.6761823311,  1.030552687,
                                 1.570639741,   2.393772998,   3.648289939,   5.560268035,
                                 8.474266336,   12.91541873,   19.68406874,   30};
  const std::vector<double> y = {1.093754882, 1.006613335, 1.051700328,  0.9967409198, 1.049860127,
                                 1.089337975, 1.073302418, 1.062632935,  1.068345599,  1.069593404,
                                 1.00852429,  0.989616189, 1.031318946,  0.9884012099, 1.038444994,
                                 1.05536788,  0.986397829, 0.9257611931, 1.002152571,  1.028821265};
  LoadProfile(x, y);
  Run("# Fit, 7, 0, 0, , 0, -1, 1");
  ASSERT_EQ(host.app->status, ZQ_OK) << LastReport();
  EXPECT_NEAR(FitRms(false), 0.03401998843873595, 1e-9);
  const double* r = Root()->Results();
  EXPECT_NEAR(r[1], 1.0013778929034451, 1e-7);
  EXPECT_NEAR(r[2], 0.7380881709913726, 1e-5);
  EXPECT_NEAR(r[3], 0.01087672258117063, 1e-7);
}

// 13 points from 0.05 to 5 MHz of 0.05 + 0.01 S(5.195574893 x, -0.6): eta -0.6 lies between
// the dispersions' valleys of the scan's grid, and the fit gives the profile's own parameters.
TEST_F(ProfileFitOptimum, ASolomonProfileOfSmallEtaGivesItsParameters) {
  const std::vector<double> x = LogFrequencies(13, 0.05, 5);
  std::vector<double> y;
  for (double v : x) y.push_back(0.05 + 0.01 * SolomonShape(5.195574893 * v, -0.6));
  LoadProfile(x, y);
  Run("# Fit, 9, 0, 0, , 0, -1, 1");
  ASSERT_EQ(host.app->status, ZQ_OK) << LastReport();
  const double* r = Root()->Results();
  EXPECT_NEAR(r[1], 0.05, 1e-9);
  EXPECT_NEAR(r[2], -0.6, 1e-6);
  EXPECT_NEAR(r[3], 5.195574893, 1e-6);
  EXPECT_NEAR(r[4], 0.01, 1e-9);
}

// What the profile fits refuse rather than report: a correlation time beyond the largest double
// (the dispersion of tau = 0.8 / 1e-309 = 8e308 at frequencies near 1e-309, the offset held at
// 0); points whose frequencies are all one, whether the offset is free or held (a function of the
// frequency takes one value from them); a term of a multi-term fit on rates that follow its tail
// alone (whose parameters ran to 4e19 where nothing refused them), a rising one on its tail
// alone, and, with a free offset, terms on the start of a dispersion far above the points; a
// stretched Lorentz term on a step between two points; and a term whose best amplitude is 0 (a
// falling BPP term of a positive amplitude on rates that rise with the field: any amplitude above
// 0 only adds to the misfit of the mean). Each fails with its reason and leaves the data as they
// were.
TEST_F(ProfileFitOptimum, ResultsThatAreNoResultsAreRefused) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    const char* step;
    StatusCode status;
    const char* line;
  };
  std::vector<double> tiny, bpp, stretched, solomon;
  for (int k = 1; k <= 20; ++k) {
    const double t = 0.25 * k;
    tiny.push_back(1e-309 * t);
    bpp.push_back(Bpp(0.8 * t));
    stretched.push_back(2 / (1 + std::pow(0.8 * t, 1.5)));
    solomon.push_back(SolomonShape(0.8 * t, 3));
  }
  const std::vector<double> one(8, 2.0), values = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> rising;
  const std::vector<double> fields = LogFrequencies(12, 0.01, 10);
  for (double v : fields) rising.push_back(1 + v / (1 + v));
  // 0.5 + 0.02 / v^2: the tail of a Lorentz or BPP term far beyond its dispersion, which such a
  // term meets ever more closely as its tau and amplitude grow together, so that the least
  // squares have no finite optimum (the fits of modes 7 and 9 see it as points that several
  // parameter sets meet exactly, and refuse it so).
  std::vector<double> tail;
  for (double v : fields) tail.push_back(0.5 + 0.02 / (v * v));
  // 0.5 + 0.02 v^2: the rising tail of a stretched Lorentz term of exponent -2 whose dispersion
  // lies far above the points (its plateau lies above them, at infinite frequency). 2 - 0.01 v^2
  // and 1 + 0.01 v^2: the start of a dispersion far above the points, where a term departs from
  // its plateau as (v tau)^2; with a free offset to take up the plateau, the offset, amplitude and
  // tau of modes 7 to 9 ran off together (offset -2.5e7, amplitude 5e6 for BPP), and a rising
  // term of mode 11 reached tau 2.6e-16 s with amplitude 3e17.
  // 2 on the first six fields, 1 on the last six, plus 0.01 sin(7.3 i): a step between two
  // neighbouring points, which a stretched Lorentz term meets ever more closely as its exponent
  // grows, with a tau anywhere between those two or at one of them, where it takes that point's
  // value alone (modes 11 and 8 answered exponents of 52 and 53 with status 0).
  std::vector<double> risingTail, falling, risingStart, step;
  for (double v : fields) {
    risingTail.push_back(0.5 + 0.02 * v * v);
    falling.push_back(2 - 0.01 * v * v);
    risingStart.push_back(1 + 0.01 * v * v);
    const double i = static_cast<double>(step.size());
    step.push_back((i < 6 ? 2.0 : 1.0) + 0.01 * std::sin(7.3 * i));
  }
  // The same step in other units: frequencies 1000 times as large and rates 1e6 times, and
  // both 1000 times as small.
  std::vector<double> fieldsLarge, stepLarge, fieldsSmall, stepSmall;
  for (size_t i = 0; i < fields.size(); ++i) {
    fieldsLarge.push_back(1e3 * fields[i]);
    stepLarge.push_back(1e6 * step[i]);
    fieldsSmall.push_back(1e-3 * fields[i]);
    stepSmall.push_back(1e-3 * step[i]);
  }
  const char* const stepLine =
      " Data set: term 1 of 1 changes at too few of the points to fix its parameters\n";
  const char* const tailLine =
      " Data set: term 1 of 1 lies beyond the points, which show only its tail and do not fix its "
      "parameters\n";
  const char* const startLine =
      " Data set: term 1 of 1 lies beyond the points, which show only the start of its "
      "dispersion and do not fix its parameters\n";
  const std::string atOne = "the 8 points to fit lie at 1 abscissa, ";
  const Case cases[] = {
      {"BPP beyond the doubles", tiny, bpp, "# Fit, 7, 0, 0, , 0, -1, 1, 0", ZQ_NO_CONVERGENCE,
       " Data set: the fit's result r2 is +INF\n"},
      {"stretched Lorentz beyond the doubles", tiny, stretched, "# Fit, 8, 0, 0, , 0, -1, 1, 0",
       ZQ_NO_CONVERGENCE, " Data set: the fit's result r3 is +INF\n"},
      {"Solomon beyond the doubles", tiny, solomon, "# Fit, 9, 0, 0, , 0, -1, 1, 0",
       ZQ_NO_CONVERGENCE, " Data set: the fit's result r3 is +INF\n"},
      {"BPP at one frequency", one, values, "# Fit, 7, 0, 0, , 0, -1, 1", ZQ_WINDOW_TOO_SMALL,
       " Data set: the 8 points to fit lie at 1 abscissa, 3 needed for 3 free parameters\n"},
      {"BPP at one frequency, the offset held", one, values, "# Fit, 7, 0, 0, , 0, -1, 1, 0",
       ZQ_WINDOW_TOO_SMALL,
       " Data set: the 8 points to fit lie at 1 abscissa, 2 needed for 2 free parameters\n"},
      {"stretched Lorentz at one frequency, the offset held", one, values,
       "# Fit, 8, 0, 0, , 0, -1, 1, 0", ZQ_WINDOW_TOO_SMALL,
       " Data set: the 8 points to fit lie at 1 abscissa, 3 needed for 3 free parameters\n"},
      {"Solomon at one frequency", one, values, "# Fit, 9, 0, 0, , 0, -1, 1", ZQ_WINDOW_TOO_SMALL,
       " Data set: the 8 points to fit lie at 1 abscissa, 4 needed for 4 free parameters\n"},
      {"a profile term at one frequency, the offset held", one, values,
       "# Fit, 11, 0, 0, , 0, -1, 1, 0, 1, 3", ZQ_WINDOW_TOO_SMALL,
       " Data set: the 8 points to fit lie at 1 abscissa, 2 needed for 2 free parameters\n"},
      {"a Lorentz term on a tail alone", fields, tail, "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 3",
       ZQ_NO_CONVERGENCE,
       " Data set: term 1 of 1 lies beyond the points, which show only its tail and do not "
       "fix its parameters\n"},
      {"a BPP term on a tail alone", fields, tail, "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 1",
       ZQ_NO_CONVERGENCE,
       " Data set: term 1 of 1 lies beyond the points, which show only its tail and do not "
       "fix its parameters\n"},
      {"a BPP term on rising rates", fields, rising, "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 1",
       ZQ_NO_CONVERGENCE, " Data set: term 1 of 1 does not change over the points fitted\n"},
      {"a stretched Lorentz term on a rising tail alone", fields, risingTail,
       "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 4", ZQ_NO_CONVERGENCE, tailLine},
      {"BPP at the start of its dispersion", fields, falling, "# Fit, 7, 0, 0, , 0, -1, 1",
       ZQ_NO_CONVERGENCE, startLine},
      {"stretched Lorentz at the start of its dispersion", fields, falling,
       "# Fit, 8, 0, 0, , 0, -1, 1", ZQ_NO_CONVERGENCE, startLine},
      {"Solomon at the start of its dispersion", fields, falling, "# Fit, 9, 0, 0, , 0, -1, 1",
       ZQ_NO_CONVERGENCE, startLine},
      {"BPP at the start of a dispersion of a negative amplitude", fields, risingStart,
       "# Fit, 7, 0, 0, , 0, -1, 1", ZQ_NO_CONVERGENCE, startLine},
      {"a stretched Lorentz term on a step between two points", fields, step,
       "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 4", ZQ_NO_CONVERGENCE, stepLine},
      {"stretched Lorentz on a step between two points", fields, step, "# Fit, 8, 0, 0, , 0, -1, 1",
       ZQ_NO_CONVERGENCE, stepLine},
      {"a stretched Lorentz term on a step, in larger units", fieldsLarge, stepLarge,
       "# Fit, 11, 0, 0, , 0, -1, 1, 1, , 4", ZQ_NO_CONVERGENCE, stepLine},
      {"stretched Lorentz on a step, in smaller units", fieldsSmall, stepSmall,
       "# Fit, 8, 0, 0, , 0, -1, 1", ZQ_NO_CONVERGENCE, stepLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadProfile(c.x, c.y);
    RunFailing(c.step, c.status);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "#FIT\n Error: " + std::string(ZqErrorStringA(c.status)) +
                              "\n Stop evaluation\n" + c.line + "\n");
  }
}

// A profile whose zones could not all be fitted holds undefined rates: the profile fits leave
// those points out, say how many, and fit the others, giving the exact profile's own parameters
// (BPP offset 0.5, c 2, tau 0.4; Solomon offset 1, c 0.5, tau 0.3, eta 4; a Lorentz term
// offset 1.5, c 3, tau 2e-7 s); they refuse only when too few defined points remain.
TEST_F(ProfileFitOptimum, UndefinedRatesOfAProfileAreLeftOut) {
  const std::vector<double> x = LogFrequencies(20, 0.01, 40);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* step;
    double (*rate)(double);
    std::vector<double> results;  // r1, r2, ... of the exact profile
    double tolerance;
  };
  const Case cases[] = {
      {"# Fit, 7, 0, 0, , 0, -1, 1",
       [](double v) { return 0.5 + 2 * Bpp(0.4 * v); },
       {0.5, 0.4, 2},
       1e-6},
      {"# Fit, 9, 0, 0, , 0, -1, 1",
       [](double v) { return 1 + 0.5 * SolomonShape(0.3 * v, 4); },
       {1, 4, 0.3, 0.5},
       1e-5},
      {"# Fit, 11, 0, 0, , 0, -1, 1, 1, , 3",
       [](double v) {
         const double u = 2e-7 * v * 1e6;
         return 1.5 + 3 / (1 + u * u);
       },
       {1.5, 2e-7, 3},
       1e-4},
  };
  const std::vector<u64> undefined = {0, 7, 13};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::vector<double> y;
    for (double v : x) y.push_back(c.rate(v));
    LoadProfile(x, y);
    for (u64 i : undefined) Root()->GetRow(1)[i] = nan;
    Run(c.step);
    ASSERT_EQ(host.app->status, ZQ_OK) << LastReport();
    EXPECT_NE(LastReport().find(" Points left out: 3 of 20 (not numbers)\n"), std::string::npos)
        << LastReport();
    const double* r = Root()->Results();
    for (size_t k = 0; k < c.results.size(); ++k)
      EXPECT_NEAR(r[1 + k], c.results[k], c.tolerance * std::fabs(c.results[k])) << "r" << 1 + k;
  }
  // Three defined points of the BPP profile for its three free parameters are fitted; two are
  // refused.
  std::vector<double> y;
  for (double v : x) y.push_back(0.5 + 2 * Bpp(0.4 * v));
  for (u64 keep : {3u, 2u}) {
    LoadProfile(x, y);
    for (u64 i = keep; i < x.size(); ++i) Root()->GetRow(1)[i] = nan;
    if (keep == 3) {
      Run("# Fit, 7, 0, 0, , 0, -1, 1");
      EXPECT_EQ(host.app->status, ZQ_OK) << LastReport();
      continue;
    }
    RunFailing("# Fit, 7, 0, 0, , 0, -1, 1", ZQ_WINDOW_TOO_SMALL);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "#FIT\n Error: " + std::string(ZqErrorStringA(ZQ_WINDOW_TOO_SMALL)) +
                              "\n Stop evaluation\n Data set: 2 points to fit, 3 needed for 3 "
                              "free parameters\n\n");
  }
}

}  // namespace app_profile_fit_optimum_test
}  // namespace quor_test
