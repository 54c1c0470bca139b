/*
 * Tests sizes, point counts and values against limits and, on a refusal, writes the reason into
 * the record's report before answering an error status. Size limits all end in CheckStepValues,
 * which names a parameter; refusals tied to a node go through RefuseOnNode, which puts the node's
 * place in front of the reason. Nodes are only read, and nothing is kept between calls, so the
 * checks can run in any order.
 */
#include "evaluation/steps/step_checks.h"

#include <cmath>
#include <cstdarg>

#include "evaluation/script/evp_record.h"
#include "quor/memory.h"
#include "quor/printf.h"
#include "runtime/core/memory.h"

namespace quor {

namespace {

u64 SubtreeValues(const cZqData& node) {
  u64 total = node.GetValueCount();
  if (const cZqData* result = node.LinkedResult()) total += SubtreeValues(*result);
  for (const cZqData* child = node.FirstChild(); child; child = child->NextSibling())
    total += SubtreeValues(*child);
  return total;
}

// The ancestor of node (or node itself) at the given depth below the root.
const cZqData& AncestorAt(const cZqData& node, u64 depth) {
  const cZqData* a = &node;
  // A node already at or above the wanted depth is returned itself.
  for (u64 d = node.Depth(); d > depth; --d) a = a->Parent();
  return *a;
}

StatusCode AppendPlace(EvpRecord* record, const cZqData& node) {
  const u64 depth = node.Depth();
  if (depth == 0) return AppendReport(record, " Data set: ");
  // SiblingIndex counts from 0, the report from 1: index 1 reads "Zone 2". Nodes deeper than 2 are
  // reported under their block.
  const auto zone = static_cast<unsigned long long>(AncestorAt(node, 1).SiblingIndex() + 1);
  if (depth == 1) return AppendReport(record, " Zone %llu: ", zone);
  const auto block = static_cast<unsigned long long>(AncestorAt(node, 2).SiblingIndex() + 1);
  return AppendReport(record, " Zone %llu, block %llu: ", zone, block);
}

}  // namespace

StatusCode CheckStepValues(EvpRecord* record, const char* parameter, u64 items, u64 per_item) {
  u64 values;
  // The product is compared only if it fits in 64 bits. Exactly 16777216 values pass, one more is
  // refused.
  if (CheckedMul(items, per_item, &values) && values <= kMaxStepValues) return ZQ_OK;
  const StatusCode status =
      AppendReport(record, " %s: the result needs more than %llu values\n", parameter,
                   static_cast<unsigned long long>(kMaxStepValues));
  // A failure to write the report line takes precedence over the refusal.
  return status ? status : ZQ_ILLEGAL_PARAMETERS;
}

StatusCode CheckFitPoints(EvpRecord* record, const cZqData& node, u64 points, u64 needed,
                          u64 parameters) {
  if (points >= needed) return ZQ_OK;
  return RefuseOnNode(record, node, ZQ_WINDOW_TOO_SMALL,
                      "%llu point%s to fit, %llu needed for %llu free parameter%s",
                      static_cast<unsigned long long>(points), points == 1 ? "" : "s",
                      static_cast<unsigned long long>(needed),
                      static_cast<unsigned long long>(parameters), parameters == 1 ? "" : "s");
}

StatusCode CheckFilterSize(EvpRecord* record, u64 n, u64 points, u64 degree) {
  const u64 window = points < n ? points : n;
  // Adding 1 only below the window keeps a huge degree from wrapping to 0. With n = 1000, 21
  // points and degree 2 the design holds 21 x 3 = 63 values; degree 30 is held to 21 x 21.
  const u64 terms = degree < window ? degree + 1 : window;
  return CheckStepValues(record, "Points", window, terms);
}

u64 DataSetValues(const cZqData& node) {
  const cZqData* root = &node;
  while (root->Parent()) root = root->Parent();
  return SubtreeValues(*root);
}

StatusCode RefuseOnNode(EvpRecord* record, const cZqData& node, StatusCode status,
                        const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = NewSprintfVaA(format, args);
  va_end(args);
  // The text is built before the place is appended, so running out of memory here leaves no half
  // line in the report.
  if (!text) return ZQ_NO_MEMORY;
  StatusCode appended = AppendPlace(record, node);
  if (!appended) appended = AppendReport(record, "%s\n", text);
  MemKill(reinterpret_cast<void**>(&text));
  return appended ? appended : status;
}

StatusCode CheckWindowValues(const cZqData& node, EvpRecord* record, u64 rows, u64 first, u64 n) {
  static const char* const kRowNames[] = {"x", "y", "the imaginary value"};
  for (u64 r = 0; r < rows && r < 3; ++r) {
    const real* row = node.GetRow(r) + first;
    const u64 bad = FirstUndefined(row, n);
    // bad counts from first: with first = 10 and bad = 3 the report names point 13.
    if (bad < n)
      return RefuseOnNode(record, node, ZQ_MISSING_INPUT, "point %llu has %s = %g",
                          static_cast<unsigned long long>(first + bad), kRowNames[r], row[bad]);
  }
  return ZQ_OK;
}

StatusCode CheckFitResiduals(const cZqData& node, EvpRecord* record, const real* residuals,
                             u64 count) {
  const u64 bad = FirstUndefined(residuals, count);
  // With a count of 0 nothing is read and the check passes.
  return bad == count ? ZQ_OK : RefuseFitResidual(node, record, bad, residuals[bad]);
}

StatusCode RefuseFitResidual(const cZqData& node, EvpRecord* record, u64 index, real value) {
  return RefuseOnNode(record, node, ZQ_NO_CONVERGENCE,
                      "the fit leaves residual %llu of the window at %g",
                      static_cast<unsigned long long>(index), value);
}

u64 FirstUndefined(const real* values, u64 count) {
  for (u64 i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return i;
  return count;
}

}  // namespace quor
