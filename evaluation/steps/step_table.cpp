// The one table of evaluation steps the runner dispatches through.
#include "evaluation/steps/step_table.h"

#include "evaluation/steps/fits/fit.h"

namespace quor {

namespace {

// EXPORT never reaches the table's passes: the runner hands it to the export placeholder.
constexpr StepRow kSteps[] = {
    {EVP_NONE, nullptr, nullptr},
    {EVP_WINDOW, nullptr, EvpWindow},
    {EVP_FUNCTION, nullptr, EvpFunction},
    {EVP_PHASOR, EvpPhasorPrepare, EvpPhasor},
    {EVP_QUANTIFY, nullptr, EvpQuantify},
    {EVP_QARRAY, nullptr, EvpQArray},
    {EVP_FIT, nullptr, ApplyFitStep},
    {EVP_ILT, nullptr, EvpIlt},
    {EVP_FFCPROFILE, nullptr, EvpFfcProfile},
    {EVP_CALIBPULSE, nullptr, EvpCalibPulse},
    {EVP_DENOISING, nullptr, EvpDenoising, CheckDenoising},
    {EVP_DERIVATIVE, nullptr, EvpDerivative, CheckDerivative},
    {EVP_APODIZE, EvpApodizePrepare, EvpApodize},
    {EVP_NORMALIZE, EvpNormalizePrepare, EvpNormalize},
    {EVP_GROUPDELAY, nullptr, EvpGroupDelay},
    {EVP_ZEROFILL, nullptr, EvpZeroFill, CheckZeroFill},
    {EVP_FOURIER, nullptr, EvpFourier},
    {EVP_PHASING, EvpPhasingPrepare, EvpPhasing},
    {EVP_BASELINE, EvpBaselinePrepare, EvpBaseline},
    {EVP_DOSY, nullptr, EvpDosy, CheckDosy},
    {EVP_EXPORT, nullptr, nullptr},
    {EVP_REPORT, nullptr, EvpReport},
};

}  // namespace

const StepRow* FindStep(u64 id) {
  for (const StepRow& row : kSteps)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace quor
