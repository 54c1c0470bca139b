// Pieces shared by the console array printers and the tabulation (arrays/console/) and the
// complex printers: number texts in the C runtime's printf layouts (always in the C locale) and
// the console/file destination.
#ifndef QUOR_RUNTIME_CONSOLE_CONSOLE_ARRAYS_H
#define QUOR_RUNTIME_CONSOLE_CONSOLE_ARRAYS_H

#include <string>

#include "quor/console.h"
#include "quor/files.h"
#include "quor/status.h"

namespace quor {

// x as printf's "%*.*g" of width and precision in the C locale; NaN and the infinities as
// "NaN", "+INF" and "-INF", right-justified to the width.
std::string RealField(real x, int width, int precision);
// The decimal digits of an array index (a u32, as the printers count).
std::string IndexText(u32 index);

// Where the texts of one printer call go. With the file bit and no file given, a new file is
// asked for with the save dialog; that file is closed by Finish (or the destructor), a file
// the caller gave is left open. When no file is chosen, the file bit is dropped.
class ArrayOutput {
 public:
  // Which caller handles mean "no file given".
  enum class NoFile {
    kAllOnes,        // only the invalid handle
    kZeroOrAllOnes,  // 0 as well
  };
  ArrayOutput(u32 destination, u64 file, NoFile no_file);
  ~ArrayOutput();
  ArrayOutput(const ArrayOutput&) = delete;
  ArrayOutput& operator=(const ArrayOutput&) = delete;

  // The file bit was asked for but the dialog gave no file.
  bool dialog_failed() const { return dialog_failed_; }
  bool to_console() const { return (destination_ & OUTPUT_TO_CONSOLE) != 0; }
  bool to_file() const { return (destination_ & OUTPUT_TO_FILE) != 0; }

  // The text (null: nothing) on the console and in the file, in the width of C there.
  template <class C>
  void Put(const C* text);
  // 7-bit text made here, in the width of C in the file.
  template <class C>
  void PutAscii(const std::string& text);

  // Closes a file opened here. ZQ_OK, or the status of the first failed write or of the close.
  StatusCode Finish();

 private:
  template <class C>
  void Write(const C* text);

  u32 destination_;
  u64 file_ = ZQ_INVALID_HANDLE;
  bool owns_file_ = false;
  bool dialog_failed_ = false;
  StatusCode file_status_ = ZQ_OK;
};

}  // namespace quor

#endif
