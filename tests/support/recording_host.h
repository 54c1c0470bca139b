// A test host of the command entry: owns an application object, installs a host callback that
// logs every notification with the command running at the time, answers ZQ_NOTE_LOAD_FILE by
// calling LoadZqDataEx and 40 by calling ExportToFileEx as the desktop program does, and hands
// the library a drawing callback that records primitives.
#ifndef QUOR_TEST_RECORDING_HOST_H
#define QUOR_TEST_RECORDING_HOST_H

#include <functional>
#include <string>
#include <vector>

#include "quor/app.h"
#include "quor/data_io.h"
#include "support/recording_canvas.h"

namespace quor_test {

struct Notification {
  u32 code;      // the notification
  u32 command;   // the object's code field during the call
  u64 argument;  // the object's argument field during the call
};

// Every primitive of the drawing callback, with coordinates, style and text.
using Primitive = RecordedPrimitive;

class RecordingAppHost {
 public:
  using Loader = StatusCode (*)(ZqDataNode* root, u64 type, const wchar* path);
  using Exporter = StatusCode (*)(ZqDataNode* node, u64 type, const wchar* path);

  // Creates the object (ZQ_CMD_CREATE) and installs the callback; the destructor frees it
  // (ZQ_CMD_DESTROY).
  RecordingAppHost();
  ~RecordingAppHost();
  RecordingAppHost(const RecordingAppHost&) = delete;
  RecordingAppHost& operator=(const RecordingAppHost&) = delete;

  // Places argument and sends code; answers what LibCommand answered.
  ZqApp* Send(u32 code, u64 argument = 0);
  template <class T>
  ZqApp* Send(u32 code, T* record) {
    return Send(code, static_cast<u64>(reinterpret_cast<uintptr_t>(record)));
  }
  // The notification codes received so far, in order; Clear forgets them.
  std::vector<u32> Codes() const;
  void Clear() { notes.clear(); }

  // A host block with the desktop program's defaults and this host's drawing callback.
  ZqAppInfo MakeInfo(u32 host_kind) const;

  ZqApp* app = nullptr;
  std::vector<Notification> notes;
  std::vector<Primitive> primitives;
  // ZQ_NOTE_LOAD_FILE and ZQ_NOTE_EXPORT_FILE answers: the real reader and writer unless a test
  // replaces them.
  Loader load;
  Exporter write;
  // What ZQ_NOTE_LOAD_FILE and ZQ_NOTE_EXPORT_FILE were handed.
  std::vector<ZqHostFileRecord> load_records;
  std::vector<ZqExportRequest> export_records;
  // Called for every notification after it is logged; its answer is returned to the library
  // when it gives one.
  std::function<bool(u32 code, u32* answer)> react;

  static i64 Draw(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer);

 private:
  static u32 Callback(u32 code, ZqApp* app);
  u32 Answer(u32 code);
};

// Wide text of an 8-bit one (byte by byte) and back, for paths and texts in tests.
std::u16string Wide(const std::string& text);
std::string Narrow(const wchar* text);

}  // namespace quor_test

#endif
