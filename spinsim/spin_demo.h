// The console demonstration of the spin engine and the console printers of its records.
#ifndef QUOR_SPINSIM_SPIN_DEMO_H
#define QUOR_SPINSIM_SPIN_DEMO_H

#include "quor/console.h"
#include "quor/spinsim.h"

namespace quor {

// The heading (when not null), then one line per setting ("\n MaxExecutionTime: 600" ...);
// SpectrumOversampling is not shown.
void CoutSpinConfiguration(const wchar* heading, const SpinEngineConfiguration* configuration);
// The heading (when not null), then the profile's fields but HighestManifold, one per line;
// only the heading for a null profile.
void CoutSpinProfile(const wchar* heading, const SpinForestProfile* profile);
// A menu handler (both arguments ignored): opens an instance, shows its configuration, adds a
// three-spin system, shows the global profile, runs one request for a sorted line list and a
// transformed FID, closes the instance and answers the run's status (ZQ_INTERNAL_ERROR when
// no instance can be opened).
StatusCode RunSpinDemonstration(u32 parameter, void* context);

}  // namespace quor

#endif
