// Two application objects driven through the command entry from two threads at once: each
// loads its own file, runs an evaluation script with an inverse Laplace fit, and makes, draws,
// saves and deletes plots. Each must get exactly what a lone run of the same work gets, bit for
// bit, and hear only its own notifications. The test command also runs this program under
// ThreadSanitizer, which reports any state the two objects share without a lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/data_node_fixture.h"
#include "data/formats/stelar/stelar_files.h"
#include "data/tree/data_node.h"
#include "graphics/data_plot.h"
#include "quor/app.h"
#include "quor/data_io.h"
#include "quor/evaluation.h"
#include "quor/graphics.h"
#include "quor/host_services.h"
#include "quor/status.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace quor_test {
namespace threads_two_objects_test {

// Relaxation curves, one fit of one component and an inverse Laplace fit of 20000 calls, whose
// progress the host hears (60, 53, 63, 64).
constexpr char kScript[] =
    "# QArray, 1, 0, 1, , 0, 15\n"
    "# Fit, 3, 0, 1, , 0, -1, 1\n"
    "# ILT, 1, 0, 1, , 0, -1, , , , , 0, 20000\n";
constexpr u32 kPlotRounds = 200;
constexpr u32 kSvgEvery = 40;  // rounds between two SVG files of a plot
constexpr u64 kRelaxationKind = 3;

// What a host heard: the notification and what it carried that does not depend on addresses.
struct Heard {
  u32 code;
  std::string text;  // the step report (20), the progress and closing texts (63, 64)
  u64 level = 0;     // the target named with an intermediate distribution (53)
  u64 zone = 0;
  bool operator==(const Heard& o) const {
    return code == o.code && text == o.text && level == o.level && zone == o.zone;
  }
};

// One host with its own application object, used by one thread at a time. The notifications
// run on the thread that sent the command, which is how the callback finds its host.
class ThreadHost {
 public:
  ThreadHost() : app(LibCommand(ZQ_CMD_CREATE, nullptr)) {
    if (app) app->hostCallback = Callback;
  }
  ~ThreadHost() { LibCommand(ZQ_CMD_DESTROY, app); }
  ThreadHost(const ThreadHost&) = delete;
  ThreadHost& operator=(const ThreadHost&) = delete;

  ZqApp* Send(u32 code, const void* argument) {
    current_ = this;
    app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(argument));
    return LibCommand(code, app);
  }
  // ZQ_CMD_LOAD_DATA with the path given; the host loads the file when asked (ZQ_NOTE_LOAD_FILE).
  void Load(const std::u16string& path) {
    ZqLoadRequest request{};
    request.sourceType = DATA_SOURCE_STELAR;
    request.path = path.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    Send(ZQ_CMD_LOAD_DATA, &request);
  }
  cZqData* Root() const { return app->dataRoot; }

  ZqApp* app;
  std::vector<Heard> heard;

 private:
  static u32 Callback(u32 code, ZqApp* app) {
    ThreadHost* host = current_;
    return host && host->app == app ? host->Answer(code) : 0;
  }
  u32 Answer(u32 code) {
    Heard h{code, {}};
    const u64 argument = app->argument;
    if (code == ZQ_NOTE_LOAD_FILE) {
      const auto* record = reinterpret_cast<const ZqHostFileRecord*>(argument);
      return LoadZqDataEx(record->dataSet, record->sourceType, record->path);
    }
    if (code == ZQ_NOTE_FIT_PROGRESS || code == ZQ_NOTE_FIT_ENDED)
      h.text = reinterpret_cast<const char*>(argument);
    if (code == ZQ_NOTE_STEP_REPORT || code == ZQ_NOTE_RESULT_READY) {
      const auto* record = reinterpret_cast<const EvpRecord*>(argument);
      if (record->report) h.text = record->report;
      h.level = record->targetLevel;
      h.zone = record->zoneIndex;
    }
    heard.push_back(h);
    return 0;
  }

  static thread_local ThreadHost* current_;
};

thread_local ThreadHost* ThreadHost::current_ = nullptr;

// Two files of two zones each with other rates, so that a distribution or a weight taken from the
// other object's fit shows in the numbers.
class TwoObjects : public testing::Test {
 protected:
  void SetUp() override {
    for (int f = 0; f < 2; ++f) {
      SignalZone a;
      a.nblk = 16;
      a.r2 = 2e4;
      a.r1 = f == 0 ? 5.0 : 2.0;
      SignalZone b = a;
      b.zone = 2;
      b.field_mhz = 20.0;
      b.r1 = f == 0 ? 20.0 : 60.0;
      const std::string name = "run" + std::to_string(f) + ".sdf";
      dir.Write(name, StelarLayout1({a, b}));
      paths[f] = Wide(dir.File(name));
    }
  }

  TempDir dir;
  std::u16string paths[2];
};

// A data set and what its host heard while it was made.
struct Outcome {
  std::unique_ptr<cZqData> tree;
  std::vector<Heard> heard;
  u32 status = ~0u;
};

Outcome LoadAndEvaluate(const std::u16string& path) {
  ThreadHost host;
  Outcome out;
  if (!host.app) return out;
  host.Load(path);
  if ((out.status = host.app->status) != ZQ_OK) return out;
  host.heard.clear();
  out.status = host.Send(ZQ_CMD_RUN_SCRIPT, kScript)->status;
  if (host.Root()) out.tree = std::make_unique<cZqData>(*host.Root());
  out.heard = host.heard;
  return out;
}

void ExpectSameOutcome(const Outcome& lone, const Outcome& beside) {
  ASSERT_EQ(beside.status, static_cast<u32>(ZQ_OK));
  ASSERT_TRUE(lone.tree && beside.tree);
  ExpectSameContent(*lone.tree, *beside.tree);
  EXPECT_EQ(lone.heard.size(), beside.heard.size());
  EXPECT_TRUE(lone.heard == beside.heard);
}

TEST_F(TwoObjects, EvaluationScriptsGiveTheLoneRunsResults) {
  Outcome lone[2];
  for (int f = 0; f < 2; ++f) {
    lone[f] = LoadAndEvaluate(paths[f]);
    ASSERT_EQ(lone[f].status, static_cast<u32>(ZQ_OK));
  }
  // The fit is heard: every zone's 53 names that zone, and the progress texts are there.
  u64 results[2] = {0, 0}, progress = 0;
  for (const Heard& h : lone[0].heard) {
    if (h.code == ZQ_NOTE_RESULT_READY && h.level == 1 && h.zone < 2) ++results[h.zone];
    progress += h.code == ZQ_NOTE_FIT_PROGRESS;
  }
  EXPECT_GT(results[0], 2u);
  EXPECT_GT(results[1], 2u);
  EXPECT_GT(progress, 20u);

  // Both at once, twice, on the same two files.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Outcome beside[2];
    std::thread t0([&] { beside[0] = LoadAndEvaluate(paths[0]); });
    std::thread t1([&] { beside[1] = LoadAndEvaluate(paths[1]); });
    t0.join();
    t1.join();
    for (int f = 0; f < 2; ++f) {
      SCOPED_TRACE(f);
      ExpectSameOutcome(lone[f], beside[f]);
    }
  }
}

// The plot handles one thread made and deleted, and whether every command answered as it
// should.
struct PlotLoop {
  std::vector<const void*> handles;
  u32 failures = 0;
  u32 svg_files = 0;
};

// ZQ_CMD_ERROR_TEXT_W's text of status as it stands after the command returned.
std::string ErrorText(ThreadHost& host, StatusCode status) {
  ZqMessageRequest request{};
  request.statusCode = status;
  host.Send(ZQ_CMD_ERROR_TEXT_W, &request);
  return Narrow(request.wideText);
}

// The save dialog of the SVG export names a file of the calling thread.
thread_local std::string t_svg_path;

char* SvgPath(void*, const ZqFileDialogRequest*, u32*) {
  char* copy = static_cast<char*>(std::malloc(t_svg_path.size() + 1));
  if (copy) std::memcpy(copy, t_svg_path.c_str(), t_svg_path.size() + 1);
  return copy;
}

// The canvas of every plot: 400 x 300 pixels.
i64 Canvas(u64, u32 opcode, i64, i64, i64, i64, void*) {
  constexpr u32 kPixelHeight = 41, kPixelWidth = 42;
  return opcode == kPixelHeight ? 300 : opcode == kPixelWidth ? 400 : 0;
}

// Each thread also asks for the text of its own status every round, as a host does after a
// failed command.
void MakeAndDeletePlots(const std::u16string& path, const std::string& svg_path, StatusCode status,
                        PlotLoop* out) {
  t_svg_path = svg_path;
  const std::string error_text = ZqErrorStringA(status);
  ThreadHost host;
  host.Load(path);
  host.Send(ZQ_CMD_RUN_SCRIPT, "# QArray, 1, 0, 1, , 0, 15");
  if (host.app->status != ZQ_OK) {
    ++out->failures;
    return;
  }
  for (u32 round = 0; round < kPlotRounds; ++round) {
    u64 id = kRelaxationKind << 32 | (round % 2);
    ZqDataPlot* plot = reinterpret_cast<ZqDataPlot*>(host.Send(ZQ_CMD_CREATE_PLOT, &id)->result);
    if (!plot) {
      ++out->failures;
      continue;
    }
    out->handles.push_back(plot);
    ZqPlotDrawRequest view{};
    view.plot = plot;
    view.optionFlags = 0x1F;
    view.value = &id;
    out->failures += host.Send(ZQ_CMD_SET_PLOT_VIEW, &view)->status != ZQ_OK;
    if (round % kSvgEvery == 0) {
      view.optionFlags = SVG_NO_OVERWRITE_PROMPT;
      view.view[0].word = 400;
      view.view[1].word = 300;
      const bool saved = host.Send(ZQ_CMD_SAVE_SVG, &view)->status == ZQ_OK;
      out->failures += !saved;
      out->svg_files += saved;
    }
    out->failures += host.Send(ZQ_CMD_DELETE_PLOT, &plot)->status != ZQ_OK || plot != nullptr;
    out->failures += ErrorText(host, status) != error_text;
  }
}

TEST_F(TwoObjects, PlotsAreMadeAndDeletedInBothThreads) {
  // One host program with its canvas drawing and its save dialog, as the desktop program starts
  // it, before the threads.
  ZqHostServices services{};
  services.size = sizeof services;
  services.file_dialog = SvgPath;
  ASSERT_EQ(ZqSetHostServices(&services), ZQ_OK);
  {
    ThreadHost starter;
    ZqAppInfo info{};
    info.textCapacity = ZQ_APP_TEXT_CAPACITY;
    info.hostKind = ZQ_HOST_GUI;
    info.drawCallback = Canvas;
    starter.app->flags = ZQ_APP_QUIET;
    ASSERT_EQ(starter.Send(ZQ_CMD_RUN, &info)->status, ZQ_OK);
  }

  PlotLoop loops[2];
  std::thread t0(
      [&] { MakeAndDeletePlots(paths[0], dir.File("plot0.svg"), ZQ_MISSING_FILE, &loops[0]); });
  std::thread t1(
      [&] { MakeAndDeletePlots(paths[1], dir.File("plot1.svg"), ZQ_DISK_FULL, &loops[1]); });
  t0.join();
  t1.join();
  ZqSetHostServices(nullptr);

  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(loops[t].failures, 0u);
    EXPECT_EQ(loops[t].handles.size(), kPlotRounds);
    EXPECT_EQ(loops[t].svg_files, kPlotRounds / kSvgEvery);
    // Every plot was deleted, so no handle names a live plot any more.
    for (const void* handle : loops[t].handles) EXPECT_FALSE(quor::IsLiveDataPlot(handle));
    const std::string svg = dir.Read("plot" + std::to_string(t) + ".svg");
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
}

}  // namespace threads_two_objects_test
}  // namespace quor_test
