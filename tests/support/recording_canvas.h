// A drawing callback for tests: records every primitive with its coordinates, a copy of the
// style words and the text, and answers the size and text-metric queries with numbers the test
// sets (a fixed font height and a fixed width per character), so that positions are exact.
#ifndef QUOR_TEST_RECORDING_CANVAS_H
#define QUOR_TEST_RECORDING_CANVAS_H

#include <array>
#include <string>
#include <vector>

#include "quor/types.h"

namespace quor_test {

struct RecordedPrimitive {
  u64 handle = 0;
  u32 opcode = 0;
  i64 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::array<u32, 8> style{};  // the style words (not for 31 and 33)
  std::string text;            // the text of 31 and 33
};

// The record of one callback call.
RecordedPrimitive RecordPrimitive(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2,
                                  const void* pointer);

class RecordingCanvas {
 public:
  RecordingCanvas(i64 pixel_width, i64 pixel_height) : width(pixel_width), height(pixel_height) {}

  // The handle to hand the window: the canvas itself.
  u64 Handle() { return reinterpret_cast<u64>(this); }
  static i64 Draw(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer);

  // The recorded primitives of one opcode, in order.
  std::vector<RecordedPrimitive> Of(u32 opcode) const;
  // The opcodes in order.
  std::vector<u32> Opcodes() const;
  void Clear() { primitives.clear(); }

  i64 width;
  i64 height;
  i64 font_height = 12;  // answer to 32
  i64 char_width = 7;    // answer to 33, per character
  std::vector<RecordedPrimitive> primitives;
};

}  // namespace quor_test

#endif
