// The application object as the evaluation engine's host.
#include "app/evp_host_app.h"

#include <cstdint>

#include "app/commands.h"

namespace quor {

namespace {

u64 AddressOf(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

bool AppEvpHost::ReportsWanted() const { return CanNotify(app_); }

// Stores the argument first because the host reads it during the callback. app_ is not tested for
// null here, so ReportsWanted must have answered true beforehand.
void AppEvpHost::Send(u32 code, u64 argument) {
  app_->argument = argument;
  NotifyEvenWhenQuiet(app_, code);
}

void AppEvpHost::ReportStep(const EvpRecord* record) {
  Send(ZQ_NOTE_STEP_REPORT, AddressOf(record));
  app_->argument = 0;
}

void AppEvpHost::ReportResult(const EvpRecord* record) {
  Send(ZQ_NOTE_RESULT_READY, AddressOf(record));
}

void AppEvpHost::NoteFittedSibling(u64 index) {
  if (app_) app_->argument = index;
}

// The result field outlives a fit, so a stop byte left set would make StopRequested true at once.
// A node at 0x5A40 is sent as 0x5A01.
void AppEvpHost::FitStarts(const cZqData* node) {
  app_->result &= ~ZQ_FIT_STOP_BYTE;
  Send(ZQ_NOTE_FIT_STARTS, (AddressOf(node) & ~ZQ_FIT_STARTS_BYTE) | ZQ_FIT_STARTS_MARK);
}

void AppEvpHost::FitProgresses(const char* text) { Send(ZQ_NOTE_FIT_PROGRESS, AddressOf(text)); }

void AppEvpHost::FitEnded(const char* text) { Send(ZQ_NOTE_FIT_ENDED, AddressOf(text)); }

// Any nonzero bit in that byte counts; without an application object a fit is never stopped.
bool AppEvpHost::StopRequested() const { return app_ && (app_->result & ZQ_FIT_STOP_BYTE); }

}  // namespace quor
