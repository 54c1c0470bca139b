// QUANTIFY on one node and QARRAY on a zone of blocks, on signals whose measures are known in
// closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "evaluation/evaluation_trees.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/printf.h"

namespace quor_test {
namespace evaluation_steps_quantify_test {

// The text of a report line: reports are written by the library's printf engine, whose %g is
// its fixed text (six decimals, cut).
std::string Format(const char* format, double value) {
  char text[128];
  SprintfToBufferA(text, sizeof text, format, value);
  return text;
}

// A cubic and its value at 0, for extrapolations that must be exact on polynomials of their
// order.
double Cubic(double x) { return 2.0 - 3.0 * x + 0.5 * x * x + 0.25 * x * x * x; }
double OtherCubic(double x) { return -1.0 + x - 2.0 * x * x * x; }

// Twelve points at x = 0.5 + 0.25 i holding the two cubics.
cZqData* NewCubicNode() {
  const Values x = Table(12, [](double i) { return 0.5 + 0.25 * i; });
  Values re(12), im(12);
  for (int i = 0; i < 12; ++i) {
    re[i] = Cubic(x[i]);
    im[i] = OtherCubic(x[i]);
  }
  return NewSignalNode(x, re, im);
}

struct QuantifyCase {
  const char* what;
  u64 mode;
  u32 flags;
  const char* parameters;
  StatusCode status;
  double first, second;  // NaN: undefined
  const char* report;    // null: compare nothing
};

const double kNaN = std::nan("");

TEST(Quantify, MeasuresOfTheWindowInEveryChannel) {
  // Real channel 1, 2, ..., 8; imaginary channel 10, 20, ..., 80.
  const Values x = Table(8, [](double i) { return i; });
  const Values re = Table(8, [](double i) { return i + 1; });
  const Values im = Table(8, [](double i) { return 10 * (i + 1); });
  const QuantifyCase cases[] = {
      {"mean", 1, 0, "2, 5", ZQ_OK, 4.5, 45.0,
       " Average in [2, 5]\n Real: 4.500000\n Imag: 45.000000\n"},
      {"maximum, swapped window", 2, 0, "5, 2", ZQ_OK, 6.0, 60.0,
       " Maximum in [2, 5]\n Real: 6.000000\n Imag: 60.000000\n"},
      {"integral", 3, 0, "2, 5", ZQ_OK, 18.0, 180.0,
       " Integral in [2, 5]\n Real: 18.000000\n Imag: 180.000000\n"},
      {"maximum, second over the whole first channel", 2, EVP_SECOND_FROM_ALL, "0, 1", ZQ_OK, 2.0,
       8.0, nullptr},
      {"mean, second over the whole first channel", 1, EVP_SECOND_FROM_ALL, "0, 1", ZQ_OK, 1.5, 4.5,
       nullptr},
      {"no second value", 1, EVP_NO_SECOND_VALUE, "7", ZQ_OK, 8.0, kNaN,
       " Average in [7, 7]\n Real: 8.000000\n"},
      {"whole row by default", 3, EVP_NO_SECOND_VALUE, nullptr, ZQ_OK, 36.0, kNaN, nullptr},
      {"illegal mode", 6, 0, "0, 3", ZQ_ILLEGAL_MODE, kNaN, kNaN, ""},
      {"mode 0", 0, 0, "0, 3", ZQ_ILLEGAL_MODE, kNaN, kNaN, ""},
      {"extrapolation over one point", 4, 0, "3, 3", ZQ_WINDOW_TOO_SMALL, kNaN, kNaN,
       " Data set: 1 point to fit, 4 needed for 4 free parameters\n"},
  };
  for (const QuantifyCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<cZqData> node(NewSignalNode(x, re, im));
    StepRecord r(EVP_QUANTIFY, c.mode, c.flags, 0, c.parameters);
    r.r.quantity = kNaN;
    EXPECT_EQ(quor::EvpQuantify(node.get(), &r.r, nullptr), c.status);
    if (c.report) {
      EXPECT_EQ(r.Report(), c.report);
    }
    if (c.status != ZQ_OK) {
      EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
      continue;
    }
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, EVP_RESULT_READY);
    EXPECT_EQ(r.r.quantity, c.first);
    const std::string second = std::isnan(c.second) ? "" : Format(" Imag: %g\n", c.second);
    EXPECT_NE(r.Report().find(Format(" Real: %g\n", c.first) + second), std::string::npos)
        << r.Report();
    if (std::isnan(c.second)) {
      EXPECT_EQ(r.Report().find("Imag"), std::string::npos);
    }
  }
}

TEST(Quantify, MagnitudeAndPowerReplaceTheRealChannel) {
  // (3 + 4i) at every point: magnitude 5, power 25; the second value stays the imaginary one.
  const Values x = Table(6, [](double i) { return i; });
  std::unique_ptr<cZqData> node(NewSignalNode(x, Values(6, 3.0), Values(6, 4.0)));
  StepRecord magnitude(EVP_QUANTIFY, 1, EVP_MAGNITUDE | EVP_NO_SECOND_VALUE, 0, "1, 4");
  EXPECT_EQ(quor::EvpQuantify(node.get(), &magnitude.r, nullptr), ZQ_OK);
  EXPECT_EQ(magnitude.Report(), " Average in [1, 4]\n Magnitude: 5.000000\n");
  StepRecord power(EVP_QUANTIFY, 2, EVP_POWER | EVP_MAGNITUDE, 0, "1, 4");
  EXPECT_EQ(quor::EvpQuantify(node.get(), &power.r, nullptr), ZQ_OK);
  EXPECT_EQ(power.Report(),
            " Maximum in [1, 4]\n Magnitude: 5.000000\n Imag: 4.000000\n");  // magnitude wins
  StepRecord squared(EVP_QUANTIFY, 3, EVP_POWER, 0, "1, 4");
  EXPECT_EQ(quor::EvpQuantify(node.get(), &squared.r, nullptr), ZQ_OK);
  EXPECT_EQ(squared.Report(), " Integral in [1, 4]\n Power: 100.000000\n Imag: 16.000000\n");
  // The node's own channels are untouched.
  EXPECT_EQ(Row(*node, 1), Values(6, 3.0));
}

TEST(Quantify, OverwriteFillsTheWindowWithTheValues) {
  const Values x = Table(5, [](double i) { return i; });
  std::unique_ptr<cZqData> node(NewSignalNode(x, {1, 2, 3, 4, 5}, {0, 0, 6, 0, 0}));
  StepRecord r(EVP_QUANTIFY, 1, EVP_OVERWRITE_WINDOW, 0, "1, 3");
  EXPECT_EQ(quor::EvpQuantify(node.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(Row(*node, 1), (Values{1, 3, 3, 3, 5}));
  EXPECT_EQ(Row(*node, 2), (Values{0, 2, 2, 2, 0}));
  // Without a second value the imaginary channel keeps its values.
  StepRecord no_second(EVP_QUANTIFY, 2, EVP_OVERWRITE_WINDOW | EVP_NO_SECOND_VALUE, 0, "0, 1");
  EXPECT_EQ(quor::EvpQuantify(node.get(), &no_second.r, nullptr), ZQ_OK);
  EXPECT_EQ(Row(*node, 1), (Values{3, 3, 3, 3, 5}));
  EXPECT_EQ(Row(*node, 2), (Values{0, 2, 2, 2, 0}));
}

TEST(Quantify, ExtrapolationsToZeroAreExactOnCubics) {
  struct Case {
    u64 mode;
    const char* parameters;
    const char* line;
  };
  const Case cases[] = {
      {4, "0, 8", " Savizky-Golay extrapolation in [0, 8]\n"},
      {4, "0, 11", " Savizky-Golay extrapolation in [0, 11]\n"},
      {4, "4, 11, 3", " Savizky-Golay extrapolation in [4, 11]\n"},  // even window at the end
      {4, "2, 7", " Savizky-Golay extrapolation in [2, 7]\n"},
      {5, "0, 11", " Chebyshev extrapolation in [0, 11]\n"},
      {5, "3, 9, 3", " Chebyshev extrapolation in [3, 9]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    std::unique_ptr<cZqData> node(NewCubicNode());
    StepRecord r(EVP_QUANTIFY, c.mode, 0, 0, c.parameters);
    ASSERT_EQ(quor::EvpQuantify(node.get(), &r.r, nullptr), ZQ_OK);
    EXPECT_NEAR(r.r.quantity, Cubic(0.0), 1e-11);
    EXPECT_EQ(r.Report().rfind(c.line, 0), 0u) << r.Report();
    const double imag = std::stod(r.Report().substr(r.Report().find("Imag: ") + 6));
    EXPECT_NEAR(imag, OtherCubic(0.0), 2e-6);  // as printed: six decimals
  }
  // An order the window cannot carry is refused before the filter runs.
  std::unique_ptr<cZqData> node(NewCubicNode());
  StepRecord r(EVP_QUANTIFY, 4, 0, 0, "0, 2, 3");
  EXPECT_EQ(quor::EvpQuantify(node.get(), &r.r, nullptr), ZQ_WINDOW_TOO_SMALL);
  EXPECT_EQ(r.Report(), " Data set: 3 points to fit, 4 needed for 4 free parameters\n");
}

TEST(Quantify, NodesWithoutTheirChannelsAreRefused) {
  std::unique_ptr<cZqData> empty(new cZqData(0));
  StepRecord r(EVP_QUANTIFY, 1, 0, 0);
  // No points: no window.
  EXPECT_EQ(quor::EvpQuantify(empty.get(), &r.r, nullptr), quor::kNoPointsStatus);
  std::unique_ptr<cZqData> two_rows(new cZqData(0));
  const Values row = {1, 2, 3};
  two_rows->AppendRow(row.data(), 3, nullptr);
  two_rows->AppendRow(row.data(), 3, nullptr);
  EXPECT_EQ(quor::EvpQuantify(two_rows.get(), &r.r, nullptr), ZQ_MISSING_INPUT);
}

// ---- QARRAY ----

// A zone of c blocks of 6 points; block k holds x = 0.1 i, real channel (k + 1) * (1 + i),
// imaginary channel -(k + 1).
std::unique_ptr<cZqData> NewZone(u64 c, const char* bini, const char* bend, const char* bgrd) {
  auto zone = std::make_unique<cZqData>(0);
  for (u64 k = 0; k < c; ++k) {
    const double a = k + 1.0;
    zone->AppendChild(NewSignalNode(Table(6, [](double i) { return 0.1 * i; }),
                                    Table(6, [a](double i) { return a * (1 + i); }),
                                    Values(6, -a)));
  }
  if (bini) zone->parameters.Append("BINI", bini, nullptr);
  if (bend) zone->parameters.Append("BEND", bend, nullptr);
  if (bgrd) zone->parameters.Append("BGRD", bgrd, nullptr);
  return zone;
}

TEST(QArray, CurveOfTheBlocksOnTheDelayGrid) {
  struct Case {
    const char* what;
    const char *bini, *bend, *bgrd;
    u64 grid;
    bool backwards;
  };
  const Case cases[] = {
      {"logarithmic", "0.01", "10", "LOG", GRID_LOGARITHMIC, false},
      {"logarithmic, first delay the larger", "10", "0.01", "log", GRID_LOGARITHMIC, true},
      {"linear", "0.5", "2", " Lin ", GRID_LINEAR, false},
      {"other grid", "1", "4", "LIST", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto zone = NewZone(5, c.bini, c.bend, c.bgrd);
    StepRecord r(EVP_QARRAY, 1, 0, 1, "1, 2");
    ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
    ASSERT_EQ(zone->Rows(), 3u);
    ASSERT_EQ(zone->Points(), 5u);
    EXPECT_EQ(zone->x_grid_type, c.grid);
    const double lo = std::min(std::stod(c.bini), std::stod(c.bend));
    const double hi = std::max(std::stod(c.bini), std::stod(c.bend));
    for (u64 k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      // The grid value, computed here for the two kinds; any other kind is linear.
      const double t = k / 4.0;
      const double x = c.grid == GRID_LOGARITHMIC ? lo * std::pow(hi / lo, t) : lo + (hi - lo) * t;
      EXPECT_NEAR(zone->GetRow(0)[k], x, 1e-12 * hi);
      const double a = c.backwards ? 5.0 - k : k + 1.0;  // the block read at position k
      EXPECT_EQ(zone->GetRow(1)[k], a * 2.5);            // mean of a * 2 and a * 3
      EXPECT_EQ(zone->GetRow(2)[k], -a);
    }
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, EVP_RESULT_READY);
    EXPECT_EQ(r.Report(), " Channel: Real\n Average in [1, 2]\n");
  }
}

TEST(QArray, ReportsOfEveryMeasure) {
  struct Case {
    u64 mode;
    u32 flags;
    const char* parameters;
    const char* report;
  };
  const Case cases[] = {
      {2, EVP_MAGNITUDE, "0, 5", " Channel: Magnitude\n Maximum in [0, 5]\n"},
      {3, EVP_POWER, "0, 5", " Channel: Power\n Integral in [0, 5]\n"},
      {4, 0, "0, 4, 2",
       " Channel: Real\n Savitsky-Golay extrapolation in [0, 4]\n Order: 2, points: 5\n"},
      // Four points from 2 at the row's end: the odd window stays inside the row.
      {4, 0, "2, 5, 2",
       " Channel: Real\n Savitsky-Golay extrapolation in [2, 5]\n Order: 2, "
       "points: 3\n"},
      {5, 0, "0, 5, 1", " Channel: Real\n Chebyshev extrapolation in [0, 5]\n Order: 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    auto zone = NewZone(3, "1", "3", "LIN");
    StepRecord r(EVP_QARRAY, c.mode, c.flags, 1, c.parameters);
    ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
    EXPECT_EQ(r.Report(), c.report);
  }
}

TEST(QArray, MeasuresOfTheBlocksBecomeTheCurve) {
  // Block k (a = k + 1): real a (1 + i) at x = 0.1 i, so the window's maximum is a (1 + last),
  // its sum a (n + sum of i), and both extrapolations of the straight line give a at x = 0.
  struct Case {
    u64 mode;
    const char* parameters;
    double per_a;  // the curve's real value over a
  };
  const Case cases[] = {
      {2, "1, 3", 4.0},
      {3, "1, 3", 3.0 + 6.0},
      {4, "0, 5, 1", 1.0},
      {5, "1, 5, 1", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto zone = NewZone(4, "1", "4", "LIN");
    StepRecord r(EVP_QARRAY, c.mode, 0, 1, c.parameters);
    ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
    for (u64 k = 0; k < 4; ++k) EXPECT_NEAR(zone->GetRow(1)[k], (k + 1.0) * c.per_a, 1e-12);
  }
}

TEST(QArray, ExistingZoneMatricesOfOtherShapes) {
  // Three rows of another point count: set up afresh for the blocks.
  auto zone = NewZone(3, "1", "3", "LIN");
  ASSERT_EQ(zone->SetData(7, 4, 0, 0.0, 1.0), ZQ_OK);
  StepRecord r(EVP_QARRAY, 1, 0, 1, "0, 0");
  ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(zone->Rows(), 3u);
  EXPECT_EQ(Row(*zone, 0), (Values{1, 2, 3}));
  EXPECT_EQ(Row(*zone, 1), (Values{1, 2, 3}));
  // The right shape is kept, with the rows beyond the third.
  ASSERT_EQ(zone->SetData(3, 4, 0, 0.0, 1.0), ZQ_OK);
  zone->GetRow(3)[1] = 42.0;
  ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(zone->Rows(), 4u);
  EXPECT_EQ(zone->GetRow(3)[1], 42.0);
  EXPECT_EQ(Row(*zone, 1), (Values{1, 2, 3}));
  // A zone whose x values are its own keeps the first ones of a one-row matrix.
  auto own = NewZone(3, "1", "3", "LIN");
  own->source_type = DATA_SOURCE_RS;
  const Values x = {7, 8, 9, 10, 11};
  own->AppendRow(x.data(), x.size(), nullptr);
  ASSERT_EQ(quor::EvpQArray(own.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(Row(*own, 0), (Values{7, 8, 9}));
  EXPECT_EQ(Row(*own, 2), (Values{-1, -2, -3}));
}

TEST(QArray, ZonesItCannotReadChangeNothing) {
  struct Case {
    const char* what;
    u64 blocks;
    u64 mode;
    const char* parameters;
    StatusCode status;
  };
  const Case cases[] = {
      {"one block", 1, 1, "0, 3", ZQ_ILLEGAL_DATA},
      {"no block", 0, 1, "0, 3", ZQ_ILLEGAL_DATA},
      {"illegal mode", 3, 8, "0, 3", ZQ_ILLEGAL_MODE},
      {"block copy of a missing block", 3, 7, "3", ZQ_ILLEGAL_PARAMETERS},
      {"block copy without an index", 3, 7, nullptr, ZQ_ILLEGAL_PARAMETERS},
      {"matrix copy without a matrix", 3, 6, "4, 3", ZQ_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto zone = NewZone(c.blocks, "1", "3", "LIN");
    StepRecord r(EVP_QARRAY, c.mode, 0, 1, c.parameters);
    EXPECT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), c.status);
    EXPECT_FALSE(zone->HasMatrix());
    EXPECT_EQ(r.r.flags & EVP_RESULT_READY, 0u);
  }
  // A block shorter than the window of the first.
  auto zone = NewZone(3, "1", "3", "LIN");
  zone->GetChild(2)->SetData(2, 3, 0, 0.0, 1.0);
  StepRecord r(EVP_QARRAY, 1, 0, 1, "0, 3");
  EXPECT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_ILLEGAL_DATA_SIZE);
  EXPECT_FALSE(zone->HasMatrix());
}

TEST(QArray, CopyOfABlock) {
  auto zone = NewZone(3, "1", "3", "LIN");
  zone->GetChild(1)->x_grid_type = GRID_LINEAR;
  zone->GetChild(1)->x_start = 0.0;
  zone->GetChild(1)->x_end = 0.5;
  StepRecord r(EVP_QARRAY, 7, 0, 1, "1");
  ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(zone->Points(), 6u);
  EXPECT_EQ(zone->x_grid_type, static_cast<u64>(GRID_LINEAR));
  EXPECT_EQ(zone->x_end, 0.5);
  for (u64 row = 0; row < 3; ++row) EXPECT_EQ(Row(*zone, row), Row(*zone->GetChild(1), row));
}

TEST(QArray, MatrixFromTheCallerSortedByX) {
  // Three rows of four points, x unsorted; every row follows x into ascending order.
  double matrix[] = {3, 1, 4, 2, 30, 10, 40, 20, -3, -1, -4, -2};
  auto zone = NewZone(2, "1", "3", "LIN");
  StepRecord r(EVP_QARRAY, 6, 0, 1, "4, 3");
  r.r.inputMatrix = matrix;
  ASSERT_EQ(quor::EvpQArray(zone.get(), &r.r, nullptr), ZQ_OK);
  EXPECT_EQ(zone->Rows(), 3u);
  EXPECT_EQ(zone->x_grid_type, 0u);
  EXPECT_EQ(zone->x_start, 1.0);
  EXPECT_EQ(zone->x_end, 4.0);
  EXPECT_EQ(Row(*zone, 0), (Values{1, 2, 3, 4}));
  EXPECT_EQ(Row(*zone, 1), (Values{10, 20, 30, 40}));
  EXPECT_EQ(Row(*zone, 2), (Values{-1, -2, -3, -4}));
  EXPECT_EQ(matrix[4], 10.0);  // the caller's matrix is sorted in place
  // Sizes that cannot describe a matrix are refused before anything is made.
  for (const char* bad : {"", "0, 3", "4, 1", "4", ", 3", "-1, 3"}) {
    SCOPED_TRACE(bad);
    auto other = NewZone(2, "1", "3", "LIN");
    StepRecord b(EVP_QARRAY, 6, 0, 1, bad);
    b.r.inputMatrix = matrix;
    EXPECT_EQ(quor::EvpQArray(other.get(), &b.r, nullptr), ZQ_ILLEGAL_PARAMETERS);
    EXPECT_FALSE(other->HasMatrix());
  }
}

}  // namespace evaluation_steps_quantify_test
}  // namespace quor_test
