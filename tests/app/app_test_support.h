// Helpers shared by the command entry tests.
#ifndef QUOR_TESTS_APP_APP_TEST_SUPPORT_H
#define QUOR_TESTS_APP_APP_TEST_SUPPORT_H

#include <cstring>
#include <string>
#include <vector>

#include "quor/app.h"
#include "support/recording_host.h"

namespace quor_test {

using Codes = std::vector<u32>;
// The notifications of a command that succeeded, and of one that failed.
inline const Codes kSucceeded = {ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_ENDED};
inline const Codes kFailed = {ZQ_NOTE_COMMAND_STARTS, ZQ_NOTE_COMMAND_ENDED,
                              ZQ_NOTE_COMMAND_FAILED};

inline double RealResult(const ZqApp* app) {
  double value;
  std::memcpy(&value, &app->result, sizeof value);
  return value;
}

template <class T>
T* ResultAs(const ZqApp* app) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(app->result));
}

// Sends ZQ_CMD_RUN for a desktop host quietly (no notification), then lets the host hear again.
inline void StartDesktopHost(RecordingAppHost& host) {
  ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
  host.app->flags = ZQ_APP_QUIET;
  host.Send(ZQ_CMD_RUN, &info);
  host.app->flags = 0;
}

// Loads the file at path as sourceType (ZQ_CMD_LOAD_DATA with the path given); the status stays
// in the object.
inline void LoadFileAs(RecordingAppHost& host, u32 sourceType, const std::u16string& path) {
  ZqLoadRequest request{};
  request.sourceType = sourceType;
  request.path = path.c_str();
  request.loadFlags = ZQ_LOAD_PATH_GIVEN;
  host.Send(ZQ_CMD_LOAD_DATA, &request);
}

// Loads the Stelar file at path.
inline void LoadStelarFile(RecordingAppHost& host, const std::u16string& path) {
  LoadFileAs(host, DATA_SOURCE_STELAR, path);
}

// Sends ZQ_CMD_RUN with a quiet desktop block, so that the library's copy names a desktop host
// again after a test that handed over another kind.
inline void RestoreDesktopCopy() {
  RecordingAppHost host;
  ZqAppInfo info = host.MakeInfo(ZQ_HOST_GUI);
  host.app->flags = ZQ_APP_QUIET;
  host.Send(ZQ_CMD_RUN, &info);
}

}  // namespace quor_test

#endif
