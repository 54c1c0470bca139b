/*
 * Formats numbers as text and sends the texts of one printer call to the console, a file or both.
 * The constructor settles the destination once, so later calls need only test its bits. Text then
 * goes to the console directly and to the file through Write, which keeps the first failure and
 * skips the file from then on. Finish ends the work on a file opened here and hands that status
 * back.
 */
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "quor/dialogs.h"
#include "quor/status.h"
#include "runtime/console/console_arrays.h"
#include "runtime/console/console_output.h"
#include "runtime/numbers/number_read.h"
#include "runtime/platform/os_error.h"

namespace quor {

namespace {

constexpr char16_t kNewFileTitle[] = u"Specify a new file name";

// NaN is tested first: it compares false with 0 and would otherwise come out as "-INF".
const char* NonFiniteText(real x) {
  if (std::isnan(x)) return "NaN";
  return x > 0 ? "+INF" : "-INF";
}

// Each byte becomes one unit, which is right for 7-bit text only.
template <class C>
std::basic_string<C> Widened(const std::string& ascii) {
  return std::basic_string<C>(ascii.begin(), ascii.end());
}

// The status of a failed file operation: what the file layer recorded, else a plain one.
StatusCode FileFailureStatus() {
  const u32 recorded = ErrorSlot();
  return recorded != 0 ? recorded : ZQ_FILE_SYSTEM_ERROR;
}

bool WriteText(u64 file, const char* text) { return FileWriteA(file, text); }
bool WriteText(u64 file, const wchar* text) { return FileWrite(file, text); }

}  // namespace

std::string RealField(real x, int width, int precision) {
  char buffer[512];
  if (!std::isfinite(x)) {
    std::snprintf(buffer, sizeof buffer, "%*s", width, NonFiniteText(x));
  } else {
    // snprintf takes the decimal separator from the locale. In the C locale 0.5 with width 6 and
    // precision 3 is "   0.5".
    const CLocaleScope c_locale;
    std::snprintf(buffer, sizeof buffer, "%*.*g", width, precision, x);
  }
  return buffer;
}

std::string IndexText(u32 index) {
  // The largest index, 4294967295, has ten digits, so it fits with its terminating zero.
  char buffer[12];
  std::snprintf(buffer, sizeof buffer, "%" PRIu32, index);
  return buffer;
}

ArrayOutput::ArrayOutput(u32 destination, u64 file, NoFile no_file) : destination_(destination) {
  if (!to_file()) return;
  // Under kAllOnes a handle of 0 is taken as a real file.
  const bool given = file != ZQ_INVALID_HANDLE && !(no_file == NoFile::kZeroOrAllOnes && file == 0);
  if (given) {
    file_ = file;
    return;
  }
  file_ = OsOpenNewFile(kNewFileTitle, nullptr);
  if (file_ == ZQ_INVALID_HANDLE) {
    dialog_failed_ = true;
    // With the bit cleared, later texts skip the file and still reach the console if that was
    // asked for.
    destination_ &= ~OUTPUT_TO_FILE;
    return;
  }
  owns_file_ = true;
}

ArrayOutput::~ArrayOutput() { Finish(); }

StatusCode ArrayOutput::Finish() {
  if (owns_file_) {
    // Cleared before the close, so that the destructor's call after an explicit Finish does not
    // close the file again.
    owns_file_ = false;
    // An earlier write failure keeps its place over a failed close.
    if (!FileClose(&file_, 1) && file_status_ == ZQ_OK) file_status_ = FileFailureStatus();
    destination_ &= ~OUTPUT_TO_FILE;
  }
  return file_status_;
}

template <class C>
void ArrayOutput::Write(const C* text) {
  // After a failed write the rest would only fail again (or leave a file with a hole).
  if (!to_file() || file_status_ != ZQ_OK) return;
  if (!WriteText(file_, text)) file_status_ = FileFailureStatus();
}

template <class C>
void ArrayOutput::Put(const C* text) {
  if (!text) return;
  if (to_console()) PrintText(text);
  Write(text);
}

template <class C>
void ArrayOutput::PutAscii(const std::string& text) {
  if (to_console()) PrintText(text.c_str());
  if (to_file()) Write(Widened<C>(text).c_str());
}

// The template bodies are visible in this file alone, so both widths are instantiated here for the
// printers elsewhere.
template void ArrayOutput::Put<char>(const char*);
template void ArrayOutput::Put<wchar>(const wchar*);
template void ArrayOutput::PutAscii<char>(const std::string&);
template void ArrayOutput::PutAscii<wchar>(const std::string&);

}  // namespace quor
