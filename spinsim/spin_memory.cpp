#include "spinsim/spin_memory.h"

namespace quor {

namespace {
// Allocations still allowed before the failures start; all ones: no failure.
u64 g_allowed = ~0ull;
}  // namespace

bool SpinAllocationAllowed() {
  if (g_allowed == ~0ull) return true;
  if (g_allowed == 0) return false;
  --g_allowed;
  return true;
}

void SetSpinAllocationFailure(u64 successes) { g_allowed = successes; }

}  // namespace quor
