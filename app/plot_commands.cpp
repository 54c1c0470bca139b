// The plot commands (ZQ_CMD_CREATE_PLOT to ZQ_CMD_LAST_PLOT): a host makes the data plot of a
// canvas, sends it the canvas's view on every draw, converts between pixels and values, zooms, asks
// for read-outs, saves the plot as SVG and deletes it. Every plot handle a command is given is
// checked against the plots the library made and has not deleted: another one answers
// ZQ_MISSING_ARGUMENTS and the command's neutral result.
#include <cmath>
#include <cstring>
#include <new>

#include "app/commands.h"
#include "graphics/data_plot.h"
#include "quor/arrays.h"
#include "quor/arrays_apodization.h"
#include "quor/chars.h"
#include "quor/graphics.h"
#include "quor/memory.h"
#include "quor/reals.h"
#include "quor/scalars.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

constexpr u64 kNoPixel = 0x8000000000000000ull;
constexpr u64 kNoIndex = ~0ull;
constexpr u32 kContentMask = 0x1FFFu;
constexpr u32 kLayoutMask = 0x1F0u;
// Window type whose second parameter the preview sets and whose curve it leaves alone.
constexpr u64 kFixedParameterWindow = 2;

bool IsNumber(real v) { return rIsNotNAN(v) != 0; }

// The plot of a handle: null for a null handle; null with ZQ_MISSING_ARGUMENTS for a handle
// that names no live plot.
cZqDataPlot* LivePlot(ZqApp* app, const void* handle) {
  if (!handle) return nullptr;
  if (!IsLiveDataPlot(handle)) {
    app->status = ZQ_MISSING_ARGUMENTS;
    return nullptr;
  }
  return static_cast<cZqDataPlot*>(const_cast<void*>(handle));
}

// The request's live plot, or null: ZQ_MISSING_ARGUMENTS without a request or for a handle
// of no live plot.
cZqDataPlot* RequestPlot(ZqApp* app, ZqPlotDrawRequest** request) {
  *request = RequiredRequest<ZqPlotDrawRequest>(app);
  return *request ? LivePlot(app, (*request)->plot) : nullptr;
}

// Sets one axis of the window to the span between a and b (equal ends show a span of 1 above
// them); ends that are not finite, or too far apart for a finite span, leave the axis alone.
void SetAxisRange(cZqGw* w, bool x, real a, real b) {
  if (!IsNumber(a) || !IsNumber(b) || !IsNumber(b - a)) return;
  if (x) {
    w->SetXSpan(a, b);
  } else {
    w->SetYSpan(a, b);
  }
}

// The view values x1, x2, y1, y2 as the plot's ranges; an axis whose values are not finite
// keeps its range.
void SetViewRanges(cZqDataPlot* plot, const ZqViewValue (&v)[4], bool redraw) {
  cZqGw* w = plot->window;
  if (!w) return;
  SetAxisRange(w, true, v[0].value, v[1].value);
  SetAxisRange(w, false, v[2].value, v[3].value);
  if (redraw) cGrob::Draw(plot, w, 0);
}

real DeltaFactor(u32 flags) {
  switch ((flags >> 16) & 0xFu) {
    case 0x2:
      return 10.0;
    case 0x4:
      return 100.0;
    case 0x8:
      return 1000.0;
    default:
      return 1.0;
  }
}

// The abscissa of a curve set through f, in the set's own copy; false when there is none.
template <class F>
bool TransformAbscissa(cZqDataPlot* plot, cGwData* set, F f) {
  if (!set) return false;
  if (set == plot->curves && !plot->OwnAbscissa()) return false;
  cGwArr* abscissa = set->abscissa ? set->abscissa : set->first;
  if (!abscissa || !abscissa->values || !abscissa->OwnsValues()) return false;
  for (u64 i = 0; i < abscissa->count; ++i) abscissa->values[i] = f(abscissa->values[i]);
  abscissa->UpdateExtremes();
  return true;
}

void SwitchXScale(cZqDataPlot* plot, u32 flags) {
  cAxis* axis = plot->axes ? plot->axes->x_axis : nullptr;
  if (!axis) return;
  const bool is_log = (axis->flags & ZQ_AXIS_SCALE_MASK) == ZQ_AXIS_LOG;
  bool changed = false;
  if (flags & ZQ_VIEW_X_LINEAR) {
    if (!is_log) return;
    const auto pow10 = [](real a) { return rPow(10.0, a); };
    if (!TransformAbscissa(plot, plot->curves, pow10)) return;
    TransformAbscissa(plot, plot->second_curves, pow10);
    axis->flags &= ~ZQ_AXIS_SCALE_MASK;
    changed = true;
  } else if (flags & ZQ_VIEW_X_LOG) {
    if (is_log) return;
    const auto log10 = [](real a) { return c_Log10(a); };
    if (!TransformAbscissa(plot, plot->curves, log10)) return;
    TransformAbscissa(plot, plot->second_curves, log10);
    axis->flags |= ZQ_AXIS_LOG;
    changed = true;
  }
  if (changed && plot->curves) {
    plot->curves->GetAbscissaRange(&plot->x_min, &plot->x_max);
    plot->AutoRangeX(nullptr);
  }
}

// The stacked layout's tilt: the x range widens so that the last row's shift stays inside.
void ApplyTilt(cZqDataPlot* plot, real tilt) {
  plot->tilt = tilt;
  const real t = c_Tan(tilt * kRadiansPerDegree);
  const u64 g = plot->curves->row_count;
  if (g == 0 || !plot->window) return;
  const real k = static_cast<real>(static_cast<u64>(kPlotUnits) / g);
  real lo = 0.0, hi = 1.0;
  plot->curves->GetAbscissaRange(&lo, &hi);
  const real v = 32768.0 / (32768.0 - static_cast<real>(g - 1) * k * std::fabs(t)) * (hi - lo);
  if (!IsNumber(v) || !(v > 0.0)) return;
  plot->window->SetXRange(v);
  if (tilt < 0.0) {
    plot->x_min = plot->x_max - v;
  } else {
    plot->x_max = plot->x_min + v;
  }
}

void ApplyView(cZqDataPlot* plot, const ZqPlotDrawRequest& request) {
  const u32 flags = request.optionFlags;
  cGwData* set = plot->curves;
  if (!set) return;
  set->ApplyContent(flags & kContentMask);
  if (plot->second_curves) plot->second_curves->ApplyContent(flags & kContentMask);

  if (flags & 0xF0000u) {
    if (cGwArr* delta = set->FindCurve("delta", nullptr)) {
      real f = DeltaFactor(flags);
      if (request.scaleFactor != 0.0) f /= request.scaleFactor;
      if (IsNumber(f) && f != 1.0 && delta->values) {
        for (u64 i = 0; i < delta->count; ++i) delta->values[i] *= f;
        delta->UpdateExtremes();
      }
    }
  }

  if (flags & ZQ_VIEW_MAP) plot->mode = (plot->mode & ~kLayoutMask) | ZQ_PLOT_MODE_MAP;
  if (flags & ZQ_VIEW_CONTOURS) {
    plot->mode = (plot->mode & ~kLayoutMask) | ZQ_PLOT_MODE_CONTOURS;
  } else if (flags & ZQ_VIEW_STACKED) {
    plot->mode = (plot->mode & ~kLayoutMask) | ZQ_PLOT_MODE_STACKED;
    if (request.tilt != 0.0 && std::fabs(request.tilt) < 90.0) ApplyTilt(plot, request.tilt);
  }

  // The y scale stays as the curves were built: their values are never transformed, so a
  // switch of the y axis would only mislabel them.
  if (flags & (ZQ_VIEW_X_LINEAR | ZQ_VIEW_X_LOG)) SwitchXScale(plot, flags);
}

template <class Answer>
void WithValue(ZqApp* app, u64 neutral, Answer answer) {
  ZqPlotDrawRequest* request = nullptr;
  cZqDataPlot* plot = RequestPlot(app, &request);
  app->result = neutral;
  if (plot && plot->window && request->value) app->result = answer(plot, request->value);
}

template <class T>
u64 Bits(T value) {
  u64 bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

}  // namespace

void CreatePlot(ZqApp* app) {
  app->result = 0;
  auto* id = reinterpret_cast<u64*>(static_cast<uintptr_t>(app->argument));
  if (!id) return;
  auto* window = new (std::nothrow) cZqGw(AsWord(id), LibraryHostInfo().drawCallback);
  if (!window) return;
  app->result = AsWord(CreateDataPlot(DataRoot(app), window));
}

void SetPlotView(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  cZqDataPlot* plot = RequestPlot(app, &request);
  if (!request) return;
  if (!plot) {
    app->status = ZQ_MISSING_ARGUMENTS;
    return;
  }
  ApplyView(plot, *request);
  if (!plot->window) return;
  plot->window->Attach(AsWord(request->value));
  if (request->zoomed) {
    SetViewRanges(plot, request->view, true);
  } else {
    cGrob::Draw(plot, plot->window, 0);
  }
}

void DeletePlot(ZqApp* app) {
  auto* holder = reinterpret_cast<ZqDataPlot**>(static_cast<uintptr_t>(app->argument));
  if (!holder || !*holder) return;
  cZqDataPlot* plot = LivePlot(app, *holder);
  if (!plot) return;
  delete plot;
  *holder = nullptr;
}

void PlotOrientation(ZqApp* app) {
  app->result = 0;
  const cZqDataPlot* plot = LivePlot(app, reinterpret_cast<const void*>(app->argument));
  if (!plot) return;
  if (plot->mode & ZQ_PLOT_MODE_TURN_LEFT_WINDOW) {
    app->result = 1;
  } else if (plot->mode & ZQ_PLOT_MODE_TURN_RIGHT_WINDOW) {
    app->result = 2;
  }
}

void XValueToPixel(ZqApp* app) {
  WithValue(app, kNoPixel, [](cZqDataPlot* plot, void* value) {
    return static_cast<u64>(plot->window->XValueToPixel(*static_cast<const real*>(value)));
  });
}

void YValueToPixel(ZqApp* app) {
  WithValue(app, kNoPixel, [](cZqDataPlot* plot, void* value) {
    return static_cast<u64>(plot->window->YValueToPixel(*static_cast<const real*>(value)));
  });
}

void PixelToXValue(ZqApp* app) {
  WithValue(app, Bits(___NAN), [](cZqDataPlot* plot, void* value) {
    return Bits(plot->window->HPixelToValue(*static_cast<const i64*>(value)));
  });
}

void PixelToYValue(ZqApp* app) {
  WithValue(app, Bits(___NAN), [](cZqDataPlot* plot, void* value) {
    return Bits(plot->window->VPixelToValue(*static_cast<const i64*>(value)));
  });
}

void NearestPoint(ZqApp* app) {
  WithValue(app, kNoIndex, [](cZqDataPlot* plot, void* value) {
    return plot->NearestPointIndex(*static_cast<const real*>(value));
  });
}

void SaveSvg(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  cZqDataPlot* plot = RequestPlot(app, &request);
  if (!request || app->status) return;
  if (!plot) {
    app->status = ZQ_MISSING_INPUT;
    return;
  }
  app->status = GrobToSvgFile(request->optionFlags, plot,
                              static_cast<u32>(request->view[0].word & 0xFFFFFFFFu),
                              static_cast<u32>(request->view[1].word & 0xFFFFFFFFu), nullptr);
}

void ZoomY(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  if (cZqDataPlot* plot = RequestPlot(app, &request)) {
    plot->ZoomY(nullptr, request->view[0].value, 0.0, false);
  }
}

void ZoomToPixelRect(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  if (cZqDataPlot* plot = RequestPlot(app, &request)) {
    plot->ZoomToPixelRect(nullptr, request->view[0].pixel, request->view[1].pixel,
                          request->view[2].pixel, request->view[3].pixel, false);
  }
}

void SetRanges(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  if (cZqDataPlot* plot = RequestPlot(app, &request)) SetViewRanges(plot, request->view, false);
}

void PickPoint(ZqApp* app) {
  const auto* request = RequiredRequest<ZqPlotPointRequest>(app);
  app->result = 0;
  if (!request || !CanNotify(app)) return;
  const ZqPlotPointRequest point = *request;
  NotifyWithRecord(app, ZQ_NOTE_PLOT_OF_CANVAS, point.canvasId, 0);
  const u64 answer = app->result;
  app->result = 0;
  if (cZqDataPlot* plot = LivePlot(app, reinterpret_cast<const void*>(answer))) {
    app->result = AsWord(plot->PointText(point.pixelX, point.pixelY));
  }
}

void XCursorText(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  app->result = 0;
  if (!RequiredRequest<ZqPlotDrawRequest>(app)) return;
  if (!DataRoot(app)) {
    app->status = ZQ_MISSING_DATA_OBJECT;
    return;
  }
  if (cZqDataPlot* plot = RequestPlot(app, &request)) {
    const real c1 = request->view[0].value, c2 = request->view[1].value;
    const bool rotated = (plot->mode & ZQ_PLOT_MODE_ROTATED) != 0;
    app->result = AsWord(rotated ? plot->YCursorText(c1, c2) : plot->XCursorText(c1, c2));
  }
}

void YCursorText(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  app->result = 0;
  if (cZqDataPlot* plot = RequestPlot(app, &request)) {
    const real c1 = request->view[0].value, c2 = request->view[1].value;
    const bool rotated = (plot->mode & ZQ_PLOT_MODE_ROTATED) != 0;
    app->result = AsWord(rotated ? plot->XCursorText(c1, c2) : plot->YCursorText(c1, c2));
  }
}

void AddApodCurve(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  cZqDataPlot* plot = RequestPlot(app, &request);
  cGwData* set = plot ? plot->curves : nullptr;
  if (!set || !set->first) return;
  const u64 n = set->first->count;
  u64 s = request->firstSample == kNoIndex ? 0 : request->firstSample;
  if (s > n) s = n;
  cGwArr* apod = set->FindCurve("apod", nullptr);
  if (!apod) {
    u32 status = 0;
    real* values = RArrNew(&status, n);
    if (!values) return;
    real lo = 0.0, hi = 1.0;
    set->GetValueRange(&lo, &hi);
    for (u64 i = 0; i < n; ++i) values[i] = i < s ? ___NAN : hi;
    apod = set->AddCurve(values, n, 0, "apod", 0x0000F000u, 0x80000000u, false);
    if (!apod || apod->values != values) {
      if (apod) set->RemoveCurve(apod);
      MemKill(reinterpret_cast<void**>(&values));
      return;
    }
  }
  const cGwArr* abscissa = set->abscissa ? set->abscissa : set->first;
  if (request->windowType == kFixedParameterWindow) {
    request->view[1].value = 3333.0;
    return;
  }
  const real parameters[2] = {request->view[0].value, request->view[1].value};
  RArrApodization(request->windowType, n - s, apod->values + s, abscissa->minimum,
                  abscissa->maximum, parameters);
  apod->UpdateExtremes();
}

void RemoveApodCurve(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  cZqDataPlot* plot = RequestPlot(app, &request);
  if (plot && plot->curves) plot->curves->RemoveCurve(plot->curves->FindCurve("apod", nullptr));
}

void SetSpectrometerFrequency(ZqApp* app) {
  ZqPlotDrawRequest* request = nullptr;
  if (cZqDataPlot* plot = RequestPlot(app, &request)) plot->frequency = request->view[0].value;
}

}  // namespace quor
