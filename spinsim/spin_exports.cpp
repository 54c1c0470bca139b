// The five exports of the spin simulation engine.
#include "quor/spinsim.h"
#include "quor/status.h"
#include "spinsim/spin_memory.h"
#include "spinsim/spin_system.h"

using quor::cSpinForest;

extern "C" QUOR_API SpinInstance* ssOpenInstance(SpinEngineConfiguration** configuration) {
  cSpinForest* instance = quor::SpinNewObject<cSpinForest>();
  if (configuration) *configuration = instance ? &instance->configuration : nullptr;
  return instance;
}

extern "C" QUOR_API SpinEngineConfiguration* ssAccessConfiguration(SpinInstance* instance) {
  return instance ? &instance->configuration : nullptr;
}

extern "C" QUOR_API const SpinForestProfile* ssAddSpinSystem(
    SpinInstance* instance, const SpinSystemDescription* description) {
  if (!instance || instance->AddSystem(description) != ZQ_OK) return nullptr;
  return &instance->profile;
}

extern "C" QUOR_API StatusCode ssRunSimulation(SpinInstance* instance, SimulationRequest* request) {
  if (!instance || !request) return ZQ_MISSING_ARGUMENTS;
  return quor::RunSimulation(instance, request);
}

extern "C" QUOR_API void ssCloseInstance(SpinInstance** instance, SimulationRequest* request) {
  if (!instance || !*instance) return;
  // Outputs the instance's runs left in the request are released from the instance's own record
  // of them (the fields may have changed since); other outputs the request holds are released
  // from its fields.
  if (request) {
    if ((*instance)->ReleaseHeld(request))
      quor::ClearRequestOutputs(request);
    else
      quor::ReleaseRequestOutputs(request);
  }
  delete *instance;
  *instance = nullptr;
}
