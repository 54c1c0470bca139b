// The script writer: evaluation step lines for a step code and the canvas it concerns, with
// their parameters taken from the processing setup dialog's present contents.
#ifndef QUOR_GUI_SCRIPT_WRITER_H
#define QUOR_GUI_SCRIPT_WRITER_H

#include <cstddef>
#include <string>
#include <vector>

#include "gui/dialogs/setup_values.h"
#include "quor/types.h"

namespace quor::gui {

// The step codes the canvas menus carry and the automation uses.
enum ScriptStepCode : u32 {
  kStepNone = 0,  // an item that runs nothing
  kStepRemoveFirstPoint = 1,
  kStepCut = 2,
  kStepReduction = 3,
  kStepZeroFill = 4,
  kStepInterpolation = 5,
  kStepGroupDelay = 9,
  kStepNormalize = 10,
  kStepApodization = 11,
  kStepPhasing = 13,
  kStepDenoising = 20,
  kStepDerivative = 31,
  kStepFourier = 40,
  kStepBuildRelax = 50,
  kStepCalibratePulses = 51,
  kStepContinuousIlt = 60,
  kStepSignalFit = 70,
  kStepDiscreteIlt = 71,
  kStepProfileFit = 72,
  kStepProfile = 75,
  kStepMultiplyByOmega = 77,
  kStepReport = 91,
  kStepExtractBlock = 110,
};

// What the writer reads besides the canvas id: the setup dialog's contents and the zone layout.
struct ScriptContext {
  const SetupSnapshot* setup = nullptr;
  u64 zones = 0;             // N
  u64 blocks = 0;            // nb, the block count of the id's zone (0 for the profiles page)
  bool zone0Blocks = false;  // zone 0 holds blocks
};

// The lines of one step, or the alert that stops it (then the text is empty). An empty text
// without alert means the step writes nothing. fieldError: the alert names a setup field that
// holds no valid number.
struct ScriptStepText {
  std::string text;
  std::string alert;
  bool fieldError = false;
};

ScriptStepText ComposeScriptStep(const ScriptContext& context, u64 id, u32 code);

// What an append did besides the characters it wrote.
struct ScriptAppendOutcome {
  std::string alert;
  bool fieldError = false;
  bool noRoom = false;  // the lines did not fit; the buffer is unchanged
};

// Appends the step's lines to the text in buffer (capacity bytes, zero included); answers the
// number of characters written, 0 when nothing was written (no lines, an alert, or lines that
// do not fit).
size_t AppendScriptStep(const ScriptContext& context, u64 id, char* buffer, size_t capacity,
                        u32 code, ScriptAppendOutcome* outcome);

// A script text that grows: steps are appended through AppendScriptStep, and a step that does
// not fit doubles the buffer and is written again.
class ScriptBuffer {
 public:
  explicit ScriptBuffer(size_t capacity);
  // Answers the characters written.
  size_t Append(const ScriptContext& context, u64 id, u32 code, ScriptAppendOutcome* outcome);
  // Doubles the buffer when fewer than bytes remain free.
  void Reserve(size_t bytes);
  char* Data() { return storage_.data(); }
  const char* Text() const { return storage_.data(); }
  size_t Length() const;
  size_t Capacity() const { return storage_.size(); }

 private:
  void Grow();
  std::vector<char> storage_;
};

// The program's form: the context of the live program (the setup dialog, the loaded zones);
// an alert is shown.
size_t WriteScriptStep(u64 id, char* buffer, size_t capacity, u32 code);

// The context of the live program for the id's zone.
ScriptContext LiveScriptContext(const SetupSnapshot& setup, u64 id);

}  // namespace quor::gui

#endif
