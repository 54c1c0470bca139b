// QUANTIFY and QARRAY: one amplitude of a block's signal over a window of points, and the
// relaxation curve of a zone made of the amplitudes of its blocks (or the zone's data taken
// from a caller's matrix or from one of its blocks).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "evaluation/script/evp_record.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/arrays_grids.h"
#include "quor/arrays_interpolation.h"
#include "quor/arrays_means.h"
#include "quor/arrays_search.h"
#include "quor/arrays_sort.h"
#include "quor/arrays_sums.h"
#include "quor/data_io.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/signal_arrays.h"
#include "runtime/core/memory.h"
#include "runtime/text/string_ops.h"

namespace quor {

namespace {

constexpr u64 kDefaultOrder = 3;

enum Measure : u64 {
  kMean = 1,
  kMaximum = 2,
  kIntegral = 3,
  kSavitzkyGolay = 4,
  kChebyshev = 5,
};

bool IsMeasure(u64 mode) { return mode >= kMean && mode <= kChebyshev; }

// The polynomial order of the extrapolations: item 2, 3 when missing.
u64 ExtrapolationOrder(const EvpRecord* record) {
  const u64 order = GetEvpParameterAsQword(record, 2);
  return order == kAllOnes ? kDefaultOrder : order;
}

// The odd count of samples the Savitzky-Golay extrapolation reads from first: min(n, points -
// 1) made odd upwards as the filter does, but never past the row's end.
u64 SavitzkyGolayPoints(u64 first, u64 n, u64 points) {
  const u64 w = std::min(n, points - 1);
  const u64 odd = w | 1;
  return first + odd <= points ? odd : w - 1;
}

// The measure of the mode over n values of y from first (x the row's abscissae, points the
// row's length). ZQ_WINDOW_TOO_SMALL for an extrapolation of one point (it needs a step).
StatusCode MeasureWindow(u64 mode, u64 order, const real* x, const real* y, u64 points, u64 first,
                         u64 n, real* value) {
  switch (mode) {
    case kMean:
      *value = RArrMeanA(n, y + first);
      return ZQ_OK;
    case kMaximum:
      *value = RArrMax(n, y + first, nullptr);
      return ZQ_OK;
    case kIntegral:
      *value = RArrSum(n, y + first, 1);
      return ZQ_OK;
    case kSavitzkyGolay:
      if (n < 2) return ZQ_WINDOW_TOO_SMALL;
      return ExtrapToZeroBySavGol(y + first, x[first], x[first + 1] - x[first], value, nullptr, 0,
                                  SavitzkyGolayPoints(first, n, points), order);
    case kChebyshev:
      return ExtrapToZeroByCheby(x + first, y + first, value, n, order);
    default:
      return ZQ_ILLEGAL_MODE;
  }
}

// The extrapolations' polynomial of order + 1 terms, fitted to the n points of the window (the
// Savitzky-Golay filter to its odd sample count sg_points): no more terms than points, and
// their normal equations within the step's bound.
StatusCode CheckExtrapolationOrder(EvpRecord* record, const cZqData& node, u64 mode, u64 order,
                                   u64 n, u64 sg_points) {
  if (mode != kSavitzkyGolay && mode != kChebyshev) return ZQ_OK;
  const u64 points = mode == kSavitzkyGolay ? sg_points : n;
  const u64 terms = order + 1;  // the order is never all ones: missing reads 3
  StatusCode status = CheckFitPoints(record, node, points, terms, terms);
  if (status) return status;
  if (mode == kSavitzkyGolay) return CheckFilterSize(record, sg_points, sg_points, order);
  return CheckStepValues(record, "Order", terms, terms);
}

// The two channels a node is quantified in: the real channel, its magnitude or its power
// (flags), and the imaginary channel.
class Channels {
 public:
  Channels() = default;
  ~Channels() { SArrKill(reinterpret_cast<void**>(&made_)); }
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // The node must hold x and both channels (3 rows); ZQ_MISSING_INPUT otherwise.
  StatusCode Take(const cZqData& node, u32 flags) {
    SArrKill(reinterpret_cast<void**>(&made_));
    points = node.Points();
    if (node.Rows() < 3 || points == 0) return ZQ_MISSING_INPUT;
    x = node.GetRow(0);
    const real* signal = node.GetRow(1);  // rows 1 and 2 follow each other: a split array
    if (flags & (EVP_MAGNITUDE | EVP_POWER)) {
      u32 status;
      if (!(made_ = SArrNew(&status, points))) return status;
      status = (flags & EVP_MAGNITUDE) ? SArrReplaceRealByMagnitude(points, signal, made_)
                                       : SArrReplaceRealByPower(points, signal, made_);
      if (status) return status;
      signal = made_;
    }
    first = signal;
    second = signal + points;
    return ZQ_OK;
  }

  const real* x = nullptr;
  const real* first = nullptr;
  const real* second = nullptr;
  u64 points = 0;

 private:
  real* made_ = nullptr;
};

const char* ChannelName(u32 flags) {
  return (flags & EVP_MAGNITUDE) ? "Magnitude" : (flags & EVP_POWER) ? "Power" : "Real";
}

// The first and second value of a node over the window [first, first + n): the measure of the
// mode in the first channel, and in the imaginary channel unless EVP_NO_SECOND_VALUE (for the
// mean, maximum and integral with EVP_SECOND_FROM_ALL: over the whole first channel).
struct Quantities {
  real first = ___NAN;
  real second = ___NAN;
};

StatusCode QuantifyNode(const cZqData& node, u64 mode, u64 order, u32 flags, u64 first, u64 n,
                        Quantities* q) {
  Channels channels;
  StatusCode status = channels.Take(node, flags);
  if (status) return status;
  const u64 points = channels.points;
  status = MeasureWindow(mode, order, channels.x, channels.first, points, first, n, &q->first);
  if (status) return status;
  if (mode <= kIntegral && (flags & EVP_SECOND_FROM_ALL))
    return MeasureWindow(mode, order, channels.x, channels.first, points, 0, points, &q->second);
  if (!(flags & EVP_NO_SECOND_VALUE))
    return MeasureWindow(mode, order, channels.x, channels.second, points, first, n, &q->second);
  return ZQ_OK;
}

// Values that are not numbers (a window that holds one) quantify nothing: refused, naming the
// node.
StatusCode CheckQuantities(EvpRecord* record, const cZqData& node, u32 flags, const Quantities& q) {
  const bool second = !(flags & EVP_NO_SECOND_VALUE);
  if (std::isfinite(q.first) && (!second || std::isfinite(q.second))) return ZQ_OK;
  const bool first = !std::isfinite(q.first);
  return RefuseOnNode(record, node, ZQ_MISSING_INPUT, "the %s value over the window is %g",
                      first ? ChannelName(flags) : "second", first ? q.first : q.second);
}

// With EVP_OVERWRITE_WINDOW the window of the node's real channel takes the first value and
// that of the imaginary channel the second (left as it is when there is no second value).
void OverwriteWindow(cZqData* node, u32 flags, u64 first, u64 n, const Quantities& q) {
  if (!(flags & EVP_OVERWRITE_WINDOW)) return;
  std::fill_n(node->GetRow(1) + first, n, q.first);
  if (!std::isnan(q.second)) std::fill_n(node->GetRow(2) + first, n, q.second);
}

// The report line of the mean, maximum or integral.
StatusCode ReportSimpleMeasure(EvpRecord* record, u64 mode, u64 first, u64 last) {
  static const char* const kLines[] = {" Average in [%llu, %llu]\n", " Maximum in [%llu, %llu]\n",
                                       " Integral in [%llu, %llu]\n"};
  const char* line = kLines[mode - kMean];
  return AppendReport(record, line, static_cast<unsigned long long>(first),
                      static_cast<unsigned long long>(last));
}

}  // namespace

StatusCode EvpQuantify(cZqData* node, EvpRecord* record, EvpHost*) {
  u64 first, last;
  const u64 n = GetEvpIpointEpoint(record, &first, &last, node->Points());
  if (n == 0) return kNoPointsStatus;
  const u64 mode = record->mode;
  if (!IsMeasure(mode)) return ZQ_ILLEGAL_MODE;
  const u32 flags = record->flags;
  const u64 order = ExtrapolationOrder(record);
  StatusCode status = CheckExtrapolationOrder(record, *node, mode, order, n,
                                              SavitzkyGolayPoints(first, n, node->Points()));
  if (status) return status;
  Quantities q;
  if ((status = QuantifyNode(*node, mode, order, flags, first, n, &q))) return status;
  if ((status = CheckQuantities(record, *node, flags, q))) return status;
  const auto f = static_cast<unsigned long long>(first);
  const auto l = static_cast<unsigned long long>(last);
  if (mode <= kIntegral)
    status = ReportSimpleMeasure(record, mode, first, last);
  else if (mode == kSavitzkyGolay)
    status = AppendReport(record, " Savizky-Golay extrapolation in [%llu, %llu]\n", f, l);
  else
    status = AppendReport(record, " Chebyshev extrapolation in [%llu, %llu]\n", f, l);
  record->flags |= EVP_RESULT_READY;
  OverwriteWindow(node, flags, first, n, q);
  if (!status) status = AppendReport(record, " %s: %g\n", ChannelName(flags), q.first);
  if (!status && !(flags & EVP_NO_SECOND_VALUE))
    status = AppendReport(record, " Imag: %g\n", q.second);
  record->quantity = q.first;
  return status;
}

namespace {

// Mode 6: the node's data from the caller's matrix of p1 rows of p0 points (row 0 the x
// values); every row is brought into the order of ascending x, in the caller's matrix too.
StatusCode QArrayFromMatrix(cZqData* node, EvpRecord* record) {
  real* matrix = record->inputMatrix;
  if (!matrix) return ZQ_OK;
  const u64 n = GetEvpParameterAsQword(record, 0);
  const u64 rows = GetEvpParameterAsQword(record, 1);
  if (n == 0 || n == kAllOnes || rows < 2 || rows == kAllOnes || rows > kAllOnes / n / 8)
    return ZQ_ILLEGAL_PARAMETERS;
  u32 status = CheckStepValues(record, "Points", n, rows);
  if (status) return status;
  const u64 bad = FirstUndefined(matrix, n);
  if (bad < n)
    return RefuseOnNode(record, *node, ZQ_MISSING_INPUT, "x of matrix point %llu is %g",
                        static_cast<unsigned long long>(bad), matrix[bad]);
  real* x = static_cast<real*>(QArrNewCopyEx(&status, matrix, n, 0));
  if (!x) return status;
  for (u64 i = 1; i < rows; ++i) {
    std::memcpy(matrix, x, n * sizeof(real));
    RArrHeapSortR(matrix, n, matrix + i * n, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  MemKill(reinterpret_cast<void**>(&x));
  status = node->SetData(n, rows, 0, matrix[0], matrix[n - 1]);
  if (status) return status;
  std::memcpy(node->Matrix(), matrix, n * rows * sizeof(real));
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

// Mode 7: the node's data become a copy of its child p0's.
StatusCode QArrayFromBlock(cZqData* node, EvpRecord* record) {
  const u64 index = GetEvpParameterAsQword(record, 0);
  const cZqData* child = node->GetChild(index);
  if (!child) return ZQ_ILLEGAL_PARAMETERS;
  if (child->HasMatrix()) {
    const u64 bad = FirstUndefined(child->GetRow(0), child->Points());
    if (bad < child->Points())
      return RefuseOnNode(record, *child, ZQ_MISSING_INPUT, "x of point %llu is %g",
                          static_cast<unsigned long long>(bad), child->GetRow(0)[bad]);
  }
  const StatusCode status = node->SetData(child->Points(), child->Rows(), child->x_grid_type,
                                          child->x_start, child->x_end);
  if (status) return status;
  if (child->HasMatrix())
    std::memcpy(node->Matrix(), child->Matrix(), child->GetValueCount() * sizeof(real));
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

// The evolution times of a zone's blocks from the parameters of the nearest owner.
struct DelayGrid {
  real bini = ___NAN;
  real bend = ___NAN;
  u64 type = 0;
  bool backwards = false;  // BINI > BEND: the blocks are read from the last
};

DelayGrid ReadDelayGrid(const cZqData& node) {
  DelayGrid grid;
  const cZqData* owner = node.FindParameterOwner();
  if (!owner) return grid;
  grid.bini = owner->parameters.GetReal("BINI");
  grid.bend = owner->parameters.GetReal("BEND");
  if (grid.bini > grid.bend) {
    std::swap(grid.bini, grid.bend);
    grid.backwards = true;
  }
  std::string text;
  owner->parameters.GetText("BGRD", &text, nullptr);
  const u64 begin = text.find_first_not_of(" \t");
  const u64 end = text.find_last_not_of(" \t");
  text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
  if (EqualNoCase(text.c_str(), "LIN"))
    grid.type = GRID_LINEAR;
  else if (EqualNoCase(text.c_str(), "LOG"))
    grid.type = GRID_LOGARITHMIC;
  return grid;
}

// The curve of a zone before it is written: x, the first and the second value of every point.
struct Curve {
  StatusCode Allocate(u64 c) {
    try {
      x.assign(c, 0.0);
      first.assign(c, ___NAN);
      second.assign(c, ___NAN);
      return ZQ_OK;
    } catch (const std::bad_alloc&) {
      return ZQ_NO_MEMORY;
    }
  }
  std::vector<real> x, first, second;
};

// True when the zone's matrix has the curve's shape and is kept (rows beyond the third too).
bool KeepsCurveMatrix(const cZqData& node, u64 c) {
  return node.HasMatrix() && node.Rows() >= 3 && node.Points() == c;
}

// The curve's abscissae: the grid of the block delays, or, for sources that bring their own
// x values, those of the zone's matrix (a matrix of fewer than 3 rows gives its first ones,
// the others are 0). The x value of a point that is not finite is refused, naming the zone.
StatusCode CurveAbscissae(EvpRecord* record, const cZqData& node, const DelayGrid& grid, bool own_x,
                          Curve* curve) {
  const u64 c = curve->x.size();
  if (own_x) {
    const bool keep_x = KeepsCurveMatrix(node, c) || (node.HasMatrix() && node.Rows() < 3);
    const u64 kept = keep_x ? std::min(c, node.Points()) : 0;
    std::copy_n(node.GetRow(0), kept, curve->x.begin());
  } else {
    for (u64 k = 0; k < c; ++k) curve->x[k] = RArrGridValue(k, grid.type, c, grid.bini, grid.bend);
  }
  const u64 bad = FirstUndefined(curve->x.data(), c);
  if (bad == c) return ZQ_OK;
  const auto point = static_cast<unsigned long long>(bad);
  if (own_x)
    return RefuseOnNode(record, node, ZQ_MISSING_INPUT, "x of curve point %llu is %g", point,
                        curve->x[bad]);
  return RefuseOnNode(record, node, ZQ_MISSING_PARAMETERS,
                      "no delay for curve point %llu (BINI %g, BEND %g)", point, grid.bini,
                      grid.bend);
}

// The zone's matrix takes the curve: kept when it has the curve's shape, else made anew.
StatusCode WriteCurve(cZqData* node, const DelayGrid& grid, const Curve& curve) {
  const u64 c = curve.x.size();
  if (!KeepsCurveMatrix(*node, c))
    if (StatusCode status = node->SetData(c, 3, grid.type, grid.bini, grid.bend)) return status;
  std::copy(curve.x.begin(), curve.x.end(), node->GetRow(0));
  std::copy(curve.first.begin(), curve.first.end(), node->GetRow(1));
  std::copy(curve.second.begin(), curve.second.end(), node->GetRow(2));
  return ZQ_OK;
}

StatusCode ReportCurve(EvpRecord* record, u64 mode, u64 order, u64 first, u64 last, u64 sg_points) {
  const auto f = static_cast<unsigned long long>(first);
  const auto l = static_cast<unsigned long long>(last);
  StatusCode status = AppendReport(record, " Channel: %s\n", ChannelName(record->flags));
  if (status) return status;
  if (mode <= kIntegral) return ReportSimpleMeasure(record, mode, first, last);
  if (mode == kSavitzkyGolay) {
    status = AppendReport(record, " Savitsky-Golay extrapolation in [%llu, %llu]\n", f, l);
    return status ? status
                  : AppendReport(record, " Order: %llu, points: %llu\n",
                                 static_cast<unsigned long long>(order),
                                 static_cast<unsigned long long>(sg_points));
  }
  status = AppendReport(record, " Chebyshev extrapolation in [%llu, %llu]\n", f, l);
  return status ? status
                : AppendReport(record, " Order: %llu\n", static_cast<unsigned long long>(order));
}

bool HasBlockWithPoints(const cZqData& zone) {
  for (const cZqData* child = zone.FirstChild(); child; child = child->NextSibling())
    if (child->Points() > 0) return true;
  return false;
}

// Modes 1 to 5: the relaxation curve of the zone, one point per block.
StatusCode QArrayCurve(cZqData* node, EvpRecord* record) {
  const u64 c = node->GetChildCount();
  if (c < 2) return ZQ_ILLEGAL_DATA;
  u64 first, last;
  const u64 n = GetEvpIpointEpoint(record, &first, &last, node->FirstChild()->Points());
  // Every block must hold the window: nothing is changed for a zone whose blocks differ.
  if (n == 0) return HasBlockWithPoints(*node) ? ZQ_ILLEGAL_DATA_SIZE : kNoPointsStatus;
  for (const cZqData* child = node->FirstChild(); child; child = child->NextSibling())
    if (child->Rows() < 3 || child->Points() <= last) return ZQ_ILLEGAL_DATA_SIZE;
  const u64 mode = record->mode;
  const u64 order = ExtrapolationOrder(record);
  const u32 flags = record->flags;
  const u64 sg_points = SavitzkyGolayPoints(first, n, node->FirstChild()->Points());
  StatusCode status = CheckExtrapolationOrder(record, *node, mode, order, n, sg_points);
  if (status) return status;
  const DelayGrid grid = ReadDelayGrid(*node);
  const bool own_x = node->source_type == DATA_SOURCE_RS || node->source_type == DATA_SOURCE_OXFORD;
  Curve curve;
  if ((status = curve.Allocate(c))) return status;
  if ((status = CurveAbscissae(record, *node, grid, own_x, &curve))) return status;

  // Every block is measured before anything changes.
  // The whole first channel gives no second value to the extrapolations.
  const u32 child_flags = mode <= kIntegral ? flags : flags & ~EVP_SECOND_FROM_ALL;
  auto next = [&grid](cZqData* child) {
    return grid.backwards ? static_cast<cZqData*>(child->Prev()) : child->NextSibling();
  };
  cZqData* const start = grid.backwards ? node->LastChild() : node->FirstChild();
  u64 k = 0;
  for (cZqData* child = start; child; child = next(child), ++k) {
    Quantities q;
    if ((status = QuantifyNode(*child, mode, order, child_flags, first, n, &q))) return status;
    if ((status = CheckQuantities(record, *child, flags, q))) return status;
    curve.first[k] = q.first;
    curve.second[k] = q.second;
  }
  if ((status = WriteCurve(node, grid, curve))) return status;
  k = 0;
  for (cZqData* child = start; child; child = next(child), ++k) {
    const Quantities q{curve.first[k], curve.second[k]};
    OverwriteWindow(child, flags, first, n, q);
  }
  record->flags |= EVP_RESULT_READY;
  return ReportCurve(record, mode, order, first, last, sg_points);
}
}  // namespace

StatusCode EvpQArray(cZqData* node, EvpRecord* record, EvpHost*) {
  switch (record->mode) {
    case 6:
      return QArrayFromMatrix(node, record);
    case 7:
      return QArrayFromBlock(node, record);
    default:
      if (!IsMeasure(record->mode)) return ZQ_ILLEGAL_MODE;
      return QArrayCurve(node, record);
  }
}

}  // namespace quor
