// The evaluation engine's host over an application object: each report becomes the host
// callback's notification with its record or text in the argument field. Whether reports are
// wanted is the command entry's rule (CanNotify); the engine asks it before a report or a fit
// event, so an operation sends at once without asking again (a host that sets the quiet bit
// while it handles a fit's intermediate result still hears that event's progress text).
#ifndef QUOR_APP_EVP_HOST_APP_H
#define QUOR_APP_EVP_HOST_APP_H

#include "evaluation/script/evp_host.h"
#include "quor/app.h"

namespace quor {

class AppEvpHost final : public EvpHost {
 public:
  // app may be null: no reports then.
  explicit AppEvpHost(ZqApp* app) : app_(app) {}

  bool ReportsWanted() const override;
  // ZQ_NOTE_STEP_REPORT; the argument field is cleared after it.
  void ReportStep(const EvpRecord* record) override;
  // ZQ_NOTE_RESULT_READY.
  void ReportResult(const EvpRecord* record) override;
  // The index goes to the argument field.
  void NoteFittedSibling(u64 index) override;
  // Clears the result field's low byte (the stop request), places the node's address with its
  // low byte 1 in the argument field and sends ZQ_NOTE_FIT_STARTS.
  void FitStarts(const cZqData* node) override;
  // ZQ_NOTE_FIT_PROGRESS and ZQ_NOTE_FIT_ENDED with the text in the argument field.
  void FitProgresses(const char* text) override;
  void FitEnded(const char* text) override;
  // The result field's low byte, which the host sets during a ZQ_NOTE_FIT_PROGRESS.
  bool StopRequested() const override;

 private:
  // Places argument in the argument field and sends notification code.
  void Send(u32 code, u64 argument);

  ZqApp* app_;
};

}  // namespace quor

#endif
