// ConQuor, the console host: it introduces itself to the library as a console host and lets the
// library's console front end run the menus. It reads and writes the instrument files the
// library hands it (ZQ_NOTE_LOAD_FILE and ZQ_NOTE_EXPORT_FILE) and prints every step report of an
// evaluation.
//
//   console [data file [script file]]
//
// The data file is loaded at start, its type told by its name as quor/source_types.h describes
// each type's files (".sdf" Stelar, ".TD-Rel" Spin Track, ".RiDat" Oxford, "ser" or "fid" with
// an "acqus" beside it Bruker, "fid" with a "procpar" beside it Varian), anything else a text
// table. The script file then becomes the data set's evaluation task once the user agrees.
// Exit code 0 after the menus, 8 without an application object.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/source_type_guess.h"
#include "quor/app.h"
#include "quor/console.h"
#include "quor/data_io.h"
#include "quor/evaluation.h"
#include "quor/status.h"
#include "quor_version.h"  // written by the build

namespace {

constexpr char16_t kHostName[] = u"ConQuor";
constexpr int kExitNoApplication = ZQ_INTERFACE_ERROR;

template <class T>
T* ArgumentAs(const ZqApp* app) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(app->argument));
}

u32 AnswerLibrary(u32 notification, ZqApp* app) {
  switch (notification) {
    case ZQ_NOTE_HOST_NAME:
      app->result = static_cast<u64>(reinterpret_cast<uintptr_t>(kHostName));
      return 0;
    case ZQ_NOTE_LOAD_FILE: {
      const auto* record = ArgumentAs<const ZqHostFileRecord>(app);
      return record ? LoadZqDataEx(record->dataSet, record->sourceType, record->path)
                    : ZQ_MISSING_ARGUMENTS;
    }
    case ZQ_NOTE_EXPORT_FILE: {
      const auto* request = ArgumentAs<const ZqExportRequest>(app);
      return request ? ExportToFileEx(request->node, request->format, request->path)
                     : ZQ_MISSING_ARGUMENTS;
    }
    case ZQ_NOTE_STEP_REPORT: {
      const auto* record = ArgumentAs<const EvpRecord>(app);
      if (record && record->report) CoutA("\n", record->report);
      return 0;
    }
    default:
      return 0;
  }
}

// Bytes widen one by one, as the library reads a path it hands back to the platform.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c; ++c)
    wide.push_back(static_cast<char16_t>(static_cast<signed char>(*c)));
  return wide;
}

void ShowFailure(StatusCode status, const char* what, const char* path) {
  CoutErrorA(status, nullptr, 0);
  CoutA(" ", what, " ", path, "\n");
}

// Loads the data file of the command line into the object's data set.
void LoadAtStart(ZqApp* app, const char* path) {
  const std::u16string wide = Widen(path);
  const ZqLoadRequest request = {quor::console::GuessSourceType(path), wide.c_str(),
                                 ZQ_LOAD_PATH_GIVEN, nullptr};
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&request));
  LibCommand(ZQ_CMD_LOAD_DATA, app);
  app->argument = 0;
  if (app->status != ZQ_OK) ShowFailure(app->status, "while loading", path);
}

void SetUpTaskAtStart(ZqApp* app, const char* path) {
  const std::u16string wide = Widen(path);
  const StatusCode status = ConTaskSetup(app, wide.c_str());
  if (status != ZQ_OK) ShowFailure(status, "with the script", path);
}

ZqAppInfo HostInfo() {
  ZqAppInfo info;
  std::memset(&info, 0, sizeof info);
  info.textCapacity = ZQ_APP_TEXT_CAPACITY;
  info.hostKind = ZQ_HOST_CONSOLE;
  info.hostVersionMajor = QUOR_VERSION_MAJOR;
  info.hostVersionMinor = QUOR_VERSION_MINOR;
  info.hostVersionBuild = QUOR_VERSION_PATCH;
  std::snprintf(info.hostBanner, sizeof info.hostBanner, "ConQuor %u.%u.%u",
                unsigned{QUOR_VERSION_MAJOR}, unsigned{QUOR_VERSION_MINOR},
                unsigned{QUOR_VERSION_PATCH});
  return info;
}

}  // namespace

int main(int argc, char** argv) {
  ZqApp* app = LibCommand(ZQ_CMD_CREATE, nullptr);
  if (!app) return kExitNoApplication;
  app->hostCallback = AnswerLibrary;
  if (argc > 1) LoadAtStart(app, argv[1]);
  if (argc > 2 && app->dataRoot) SetUpTaskAtStart(app, argv[2]);
  ZqAppInfo info = HostInfo();
  app->argument = static_cast<u64>(reinterpret_cast<uintptr_t>(&info));
  LibCommand(ZQ_CMD_RUN, app);
  LibCommand(ZQ_CMD_DESTROY, app);
  CoutA("\n");
  return 0;
}
