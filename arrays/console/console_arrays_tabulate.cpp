#include "quor/arrays_grids.h"
#include "quor/console.h"
#include "quor/console_arrays.h"
#include "quor/status.h"
#include "runtime/console/console_arrays.h"
#include "runtime/console/console_output.h"
#include "runtime/platform/file_layer.h"

namespace quor {

namespace {

constexpr int kTabulationPrecision = 15;
constexpr char kTableHeading[] = "\n x\t\t f(x) \n";
constexpr char kTableEnd[] = "\n..................................................\n";

// One line of the table; CR LF ends it on the console and in the file alike.
std::string TableLine(real x, real y) {
  return " " + RealField(x, 0, kTabulationPrecision) + "\t" +
         RealField(y, 0, kTabulationPrecision) + "\r\n";
}

// f is called with x only; the extra argument of the variants is bound by their lambdas.
template <class F>
StatusCode Tabulate(const wchar* title, F f) {
  ConClear();
  PrintText(title);
  u64 type = 0, count = 0;
  real start = 0, end = 0;
  const StatusCode grid = CinRArrGrid(&type, &start, &end, &count);
  if (grid != ZQ_OK) return grid;
  // The lines are bytes in the file whatever the width of the title.
  ArrayOutput out(CinOutputDestination(), ZQ_INVALID_HANDLE, ArrayOutput::NoFile::kAllOnes);
  if (out.dialog_failed()) return ZQ_UNDEFINED_FILE;
  if (out.to_console()) PrintText(kTableHeading);
  for (u64 i = 0; i < count; ++i) {
    const real x = RArrGridValue(i, type, count, start, end);
    out.PutAscii<char>(TableLine(x, f(x)));
  }
  const StatusCode file_status = out.Finish();
  PrintText(kTableEnd);
  return file_status;
}

template <class F>
StatusCode TabulateGuarded(const wchar* title, F f) {
  return GuardMemory(static_cast<StatusCode>(ZQ_NO_MEMORY), [&] { return Tabulate(title, f); });
}

}  // namespace
}  // namespace quor

using namespace quor;

extern "C" QUOR_API StatusCode ConTabulateRFunctionR(RFunctionR f, const wchar* title) {
  if (!f) return ZQ_MISSING_FUNCTION;
  return TabulateGuarded(title, [f](real x) { return f(x); });
}

extern "C" QUOR_API StatusCode ConTabulateRFunctionRD(RFunctionRD f, const wchar* title, u32 d) {
  if (!f) return ZQ_MISSING_FUNCTION;
  return TabulateGuarded(title, [f, d](real x) { return f(x, d); });
}

extern "C" QUOR_API StatusCode ConTabulateRFunctionRQ(RFunctionRQ f, const wchar* title, u64 q) {
  if (!f) return ZQ_MISSING_FUNCTION;
  return TabulateGuarded(title, [f, q](real x) { return f(x, q); });
}

extern "C" QUOR_API StatusCode ConTabulateRFunctionRR(RFunctionRR f, const wchar* title, real r) {
  if (!f) return ZQ_MISSING_FUNCTION;
  return TabulateGuarded(title, [f, r](real x) { return f(x, r); });
}
