// PHASOR: a time-domain phase polynomial (receiver phase, frequency offset, offset drift),
// fitted or given, removed from a free induction decay.
#include <cmath>
#include <cstdlib>

#include "evaluation/script/evp_record.h"
#include "evaluation/script/runner.h"
#include "evaluation/steps/step_checks.h"
#include "evaluation/steps/step_table.h"
#include "quor/memory.h"
#include "quor/signal_time_domain.h"
#include "runtime/core/memory.h"
#include "runtime/numbers/real_constants.h"

namespace quor {

namespace {

// A fresh array of m coefficients for the record, the old one released.
StatusCode NewCoefficients(EvpRecord* record, u64 m) {
  MemKill(reinterpret_cast<void**>(&record->coefficients));
  // The count drops to 0 before the allocation, so a failure leaves a null array with no claimed
  // length, a state that EvpPhasor refuses.
  record->coefficientCount = 0;
  // At least one element is requested, because calloc may return null for a size of 0 and that
  // would pass for a lack of memory.
  record->coefficients = static_cast<real*>(std::calloc(m ? m : 1, sizeof(real)));
  if (!record->coefficients) return ZQ_NO_MEMORY;
  record->coefficientCount = m;
  return ZQ_OK;
}

// A parameter that is NaN or infinite counts as 0, so Manual can work with only some of its three
// terms given.
real Item(const EvpRecord* record, u64 i) {
  const real v = GetEvpParameterAsReal(record, i);
  return std::isfinite(v) ? v : 0.0;
}

// Raises c0 by pi when the node's signal runs against that of the strongest block beside it.
void CheckSign(cZqData* node, EvpRecord* record) {
  cZqData* parent = node->Parent();
  cZqData* reference = parent ? FindStrongestChild(parent) : nullptr;
  // The reference may be the node itself. Then p is a sum of squares and cannot be negative, so
  // only a negative mean of the real channel can turn the sign.
  if (!reference || reference->Points() != node->Points() || reference->Rows() < 3) return;
  const u64 n = node->Points();
  real mean = 0, p = 0;
  for (u64 i = 0; i < n; ++i) {
    mean += reference->GetRow(1)[i];
    p +=
        node->GetRow(1)[i] * reference->GetRow(1)[i] + node->GetRow(2)[i] * reference->GetRow(2)[i];
  }
  mean /= static_cast<real>(n);
  // Opposite signs of p and mean call for the turn: p = -5 with mean 2 adds pi, and so does p = 5
  // with mean -2. When both are negative the node runs against a reference that is itself
  // negative, so c0 stays. A zero in either changes nothing.
  if ((p < 0 && 0 < mean) || (mean < 0 && 0 < p)) record->coefficients[0] += kPi;
}

// The node's place among its siblings (0 without a parent).
u64 IndexOf(const cZqData* node) {
  u64 index = 0;
  if (const cZqData* parent = node->Parent())
    for (const cZqData* c = parent->FirstChild(); c && c != node; c = c->NextSibling()) ++index;
  return index;
}

StatusCode Automatic(cZqData* node, EvpRecord* record) {
  const u64 m = GetEvpParameterAsQword(record, 2);
  if (m == EVP_QWORD_NOT_GIVEN) return ZQ_WRONG_INPUT_FORMAT;
  record->coefficientCount = m;
  if (m == 0) return ZQ_OK;
  u64 first, last;
  const u64 n = node->Points();
  // A fit of m coefficients needs at least m points; as m is not 0 here, this also refuses an
  // empty range.
  if (GetEvpIpointEpoint(record, &first, &last, n) < m) return ZQ_ILLEGAL_ARGUMENT;
  // The phase polynomial's normal equations hold m x m values.
  if (StatusCode status = CheckStepValues(record, "Coefficients", m, m)) return status;
  record->firstPoint = first;
  record->lastPoint = last;
  if (StatusCode status = NewCoefficients(record, m)) return status;
  real* c = record->coefficients;
  if (StatusCode status = SArrTdPhasorCalcCoefs(n, node->GetRow(1), m, c, first, last))
    return status;  // no sign check and no report for a failed fit
  // The sign check has to come before c[0] is copied into phi0, or the reported receiver phase
  // would lack the added pi.
  if (GetEvpParameterAsQword(record, 3) == 1) CheckSign(node, record);
  const real* x = node->GetRow(0);
  // A single point has no step, so 1.0 stands in and x[1] is not read.
  const real dt = n > 1 ? x[1] - x[0] : 1.0;
  // t0 is the x position of the first fitted point counted in steps: x[0] = 0.5, dt = 0.25 and
  // first = 2 give 4. The coefficients count from that point, and the lines below expand the
  // polynomial in (x / dt - t0) to refer it to x = 0.
  const real t0 = x[0] / dt + static_cast<real>(first);
  real phi0 = c[0], omega = 0, alpha = 0;
  if (m > 1) {
    phi0 -= c[1] * t0;
    omega = c[1] / dt;
  }
  if (m > 2) {
    phi0 += c[2] * t0 * t0;
    omega -= 2 * c[2] * t0 / dt;
    alpha = c[2] / (dt * dt);
  }
  // With a reference block chosen for a run on children, the report describes one fit as a
  // labelled list. Otherwise it becomes a table with one line per block.
  const bool reference = (record->flags & EVP_ON_CHILDREN) &&
                         (record->flags & (EVP_REF_FIRST | EVP_REF_LAST | EVP_REF_STRONGEST));
  StatusCode status = ZQ_OK;
  if (ReportEmpty(record)) {
    status = AppendReport(record, " Mode: Auto\n");
    if (!status && reference)
      status = AppendReport(record, " Reference block: %llu\n",
                            static_cast<unsigned long long>(IndexOf(node)));
    if (!status)
      status =
          AppendReport(record, " Phase fitted from point %llu to %llu\n Coefficients: %llu\n",
                       static_cast<unsigned long long>(first),
                       static_cast<unsigned long long>(last), static_cast<unsigned long long>(m));
    if (!status && reference) {
      status = AppendReport(record, " Receiver phase [\xB0]: %g\n", phi0 * kDegreesPerRadian);
      if (!status && m > 1)
        status = AppendReport(record, " Frequency offset [Hz]: %g\n", omega / (2 * kPi));
      if (!status && m > 2)
        status = AppendReport(record, " Offset linear drift [Hz/s]: %g\n", alpha / (2 * kPi));
    } else if (!status) {
      status = AppendReport(record, " Block\tReceiver [\xB0]\tOffset [Hz]\tDrift [Hz/s]\n");
    }
  }
  // In the table layout the header is written only into an empty report, while each fitted node
  // adds its own line below.
  if (status || reference) return status;
  status = AppendReport(record, " %llu\t%g", static_cast<unsigned long long>(IndexOf(node)),
                        phi0 * kDegreesPerRadian);
  if (!status && m > 1) status = AppendReport(record, " \t%g", omega / (2 * kPi));
  if (!status && m > 2) status = AppendReport(record, " \t%g", alpha / (2 * kPi));
  return status ? status : AppendReport(record, "\n");
}

StatusCode Manual(cZqData* node, EvpRecord* record) {
  const real p0 = Item(record, 0), p1 = Item(record, 1), p2 = Item(record, 2);
  // Degrees become radians, and Hz and Hz/s become angular values: 90 degrees give pi / 2 and 10
  // Hz give 20 pi.
  const real phi0 = p0 * kPi / 180, omega = p1 * 2 * kPi, alpha = p2 * 2 * kPi;
  const u64 n = node->Points();
  const real* x = node->GetRow(0);
  const real dt = n > 1 ? x[1] - x[0] : 1.0;
  const real t0 = x[0] / dt + static_cast<real>(record->firstPoint);
  if (StatusCode status = NewCoefficients(record, 3)) return status;
  real* c = record->coefficients;
  // This inverts the conversion in Automatic, and the order matters: c[1] needs c[2], and c[0]
  // needs both. With dt = 0.5, t0 = 2, phi0 = 1, omega = 6 and alpha = 4, c[2] is 1, c[1] is 3 + 4
  // = 7 and c[0] is 1 + 14 - 4 = 11.
  c[2] = alpha * dt * dt;
  c[1] = omega * dt + 2 * c[2] * t0;
  c[0] = phi0 + c[1] * t0 - c[2] * t0 * t0;
  record->firstPoint = 0;
  // EvpPhasorPrepare has refused a node without points, so n - 1 cannot wrap around.
  record->lastPoint = n - 1;
  if (!ReportEmpty(record)) return ZQ_OK;
  return AppendReport(record,
                      " Mode: Manual\n Receiver phase [\xB0]: %g\n Frequency offset [Hz]: %g\n"
                      " Offset linear drift [Hz/s]: %g\n",
                      p0, p1, p2);
}

}  // namespace

// This pass leaves the coefficients and the point range in the record, and EvpPhasor depends on
// both.
StatusCode EvpPhasorPrepare(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != 1 && record->mode != 2) return ZQ_UNKNOWN_PROCEDURE_MODE;
  if (node->Rows() < 3 || node->Points() == 0) return ZQ_MISSING_INPUT;
  return record->mode == 1 ? Automatic(node, record) : Manual(node, record);
}

StatusCode EvpPhasor(cZqData* node, EvpRecord* record, EvpHost*) {
  if (record->mode != 1 && record->mode != 2) return ZQ_UNKNOWN_PROCEDURE_MODE;
  // Without coefficients from the prepare pass there is nothing to remove, so the signal is
  // refused before it is touched.
  if (node->Rows() < 3 || !record->coefficients || record->coefficientCount == 0)
    return ZQ_MISSING_INPUT;
  real* signal = node->GetRow(1);
  if (StatusCode status =
          SArrTdPhasorApplyCoefs(node->Points(), signal, signal, record->coefficientCount,
                                 record->coefficients, record->firstPoint, record->lastPoint))
    return status;
  record->flags |= EVP_RESULT_READY;
  return ZQ_OK;
}

}  // namespace quor
