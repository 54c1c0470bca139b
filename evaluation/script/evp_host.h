// What the evaluation engine asks of the program it runs in: whether it wants reports, the
// step reports and results, the events of a long fit and the stop request. The engine knows its
// host only through this interface; the command entry implements it over its application object
// (app/evp_host_app.h). A null host wants nothing and never asks to stop.
#ifndef QUOR_EVALUATION_SCRIPT_EVP_HOST_H
#define QUOR_EVALUATION_SCRIPT_EVP_HOST_H

#include "data/tree/data_node.h"
#include "quor/evaluation.h"
#include "quor/types.h"

namespace quor {

class EvpHost {
 public:
  virtual ~EvpHost() = default;

  // True when the host takes reports at all; the engine asks before it prepares one, and every
  // other operation but NoteFittedSibling is called only when this answers true.
  virtual bool ReportsWanted() const = 0;
  // A step's framed report (record->report).
  virtual void ReportStep(const EvpRecord* record) = 0;
  // A result the record's target now holds: after a step that set EVP_RESULT_READY, and for an
  // intermediate distribution of a long fit (the record names the fitted node).
  virtual void ReportResult(const EvpRecord* record) = 0;
  // Which sibling (zone or block index) a host-given fit callback (EvpRecord::fitOptions) is
  // about to follow; told whether or not reports are wanted.
  virtual void NoteFittedSibling(u64 index) = 0;
  // A long fit of node starts; an earlier stop request no longer counts.
  virtual void FitStarts(const cZqData* node) = 0;
  // The fit found a new best value; text describes it.
  virtual void FitProgresses(const char* text) = 0;
  // The fit ended; text sums it up.
  virtual void FitEnded(const char* text) = 0;
  // True when the host asked the running fit to stop.
  virtual bool StopRequested() const = 0;
};

// True when host is given and wants reports.
inline bool ReportsWanted(const EvpHost* host) { return host && host->ReportsWanted(); }

}  // namespace quor

#endif
