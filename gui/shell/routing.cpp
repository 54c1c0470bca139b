#include "gui/shell/routing.h"

#include <utility>

#include "gui/pages/canvas.h"

namespace quor::gui {

namespace {

// The pages of each open run, innermost last.
std::vector<std::vector<u64>>& OpenRuns() {
  static std::vector<std::vector<u64>> runs;
  return runs;
}

u64& LastRunNumber() {
  static u64 number = 0;
  return number;
}

}  // namespace

void BeginReportRun() {
  if (OpenRuns().empty()) ++LastRunNumber();
  OpenRuns().emplace_back();
}

u64 OpenReportRun() { return OpenRuns().empty() ? 0 : LastRunNumber(); }

void NoteReportPage(u64 page) {
  for (std::vector<u64>& pages : OpenRuns()) {
    bool known = false;
    for (const u64 p : pages) known = known || p == page;
    if (!known) pages.push_back(page);
  }
}

std::vector<u64> EndReportRun() {
  std::vector<std::vector<u64>>& runs = OpenRuns();
  if (runs.empty()) return {};
  std::vector<u64> pages = std::move(runs.back());
  runs.pop_back();
  return pages;
}

u64 DataSetLevel(u64 zones, bool zone0Blocks) {
  if (zones == 0) return 0;
  return zone0Blocks ? 2 : 1;
}

std::vector<u64> ReportPages(const ZoneLayout& layout, const EvpRecord& record) {
  std::vector<u64> pages;
  const u64 n = layout.Zones();
  const u64 d = DataSetLevel(layout);
  for (u64 i = 0; i <= n; ++i) {
    const bool everyZone = record.zoneIndex == ZQ_EVERY && record.targetLevel < d && i < n;
    const bool thisZone = record.zoneIndex == i && i < n;
    const bool dataSet = i == n && record.targetLevel == d && layout.profilesPage;
    if (everyZone || thisZone || dataSet) pages.push_back(i);
  }
  return pages;
}

RefreshPlan PlanRefresh(const ZoneLayout& layout, const EvpRecord& record) {
  RefreshPlan plan;
  const u64 n = layout.Zones();
  const u64 id = record.stepId;
  const bool keep = id == EVP_DENOISING || id == EVP_GROUPDELAY;
  const u64 level = record.targetLevel;
  // A result of the data set's own level belongs to the profiles page (index N), whichever
  // page the record names; the results of zones to the zone pages.
  bool profiles = false;
  for (u64 i = 0; i <= n; ++i) {
    if (record.zoneIndex != ZQ_EVERY && record.zoneIndex != i) continue;
    const u64 nb = layout.BlocksOf(i);
    auto add = [&](u32 kind, bool create, bool keepView, bool toFront) {
      plan.canvases.push_back({i, kind, create, keepView, toFront});
    };
    if (i < n &&
        ((level == 0 && nb > 0) || (level == 1 && (record.flags & EVP_ON_CHILDREN) && nb > 0))) {
      if (id == EVP_FOURIER || record.resultNode == 1) {
        add(ZQ_PLOT_SPECTRUM, true, keep, true);
      } else {
        add(ZQ_PLOT_SIGNAL, false, keep, false);
        add(ZQ_PLOT_CONCATENATED, false, false, false);
      }
    } else if (i < n && ((level == 1 && nb > 0) || (level == 0 && nb == 0))) {
      if (id == EVP_QARRAY)
        add(ZQ_PLOT_RELAXATION, true, false, true);
      else
        add(ZQ_PLOT_RELAXATION, false, keep, false);
      add(ZQ_PLOT_DISTRIBUTION, id == EVP_FIT || id == EVP_ILT, keep, false);
    } else if (i < n && (level == 2 || (level == 1 && nb == 0))) {
      profiles = true;
    } else if (i == n && level == DataSetLevel(layout)) {
      // The profiles page itself has no blocks of its own: it takes a result of the data
      // set's level (2 over zones of blocks, 1 over zones that are curves, 0 without zones).
      profiles = true;
    }
  }
  if (profiles) {
    plan.buildProfiles = true;
    if (id == EVP_FFCPROFILE) {
      if (record.mode == 1) plan.canvases.push_back({n, ZQ_PLOT_FIELD_PROFILE, true, false, true});
      if (record.mode == 2)
        plan.canvases.push_back({n, ZQ_PLOT_TEMPERATURE_PROFILE, true, false, true});
    } else {
      plan.canvases.push_back({n, ZQ_PLOT_FIELD_PROFILE, false, keep, false});
      plan.canvases.push_back({n, ZQ_PLOT_TEMPERATURE_PROFILE, false, keep, false});
    }
  }
  return plan;
}

}  // namespace quor::gui
