/*
 * Turns each drawing callback call into a stored record and answers size, font height and text
 * width queries from fields of the canvas. Draw finds its canvas through the handle and appends
 * the record before it answers, so the queries themselves also stand in the list that Of and
 * Opcodes read. Text and style words are copied, so a record stays valid after the caller's
 * buffers are gone.
 */
#include "support/recording_canvas.h"

#include <cstring>

namespace quor_test {

namespace {

constexpr u32 kText = 31;
constexpr u32 kFontHeight = 32;
constexpr u32 kTextWidth = 33;
constexpr u32 kPixelHeight = 41;
constexpr u32 kPixelWidth = 42;

}  // namespace

RecordedPrimitive RecordPrimitive(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2,
                                  const void* pointer) {
  RecordedPrimitive p;
  p.handle = handle;
  p.opcode = opcode;
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  if (pointer) {
    if (opcode == kText || opcode == kTextWidth) {
      p.text = static_cast<const char*>(pointer);
    } else {
      // For the other opcodes a pointer that is not null must lead to eight readable u32 words,
      // since all 32 bytes are copied.
      std::memcpy(p.style.data(), pointer, sizeof(u32) * p.style.size());
    }
  }
  return p;
}

i64 RecordingCanvas::Draw(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer) {
  auto* canvas = reinterpret_cast<RecordingCanvas*>(handle);
  if (!canvas) return 0;
  canvas->primitives.push_back(RecordPrimitive(handle, opcode, x1, y1, x2, y2, pointer));
  switch (opcode) {
    case kPixelHeight:
      return canvas->height;
    case kPixelWidth:
      return canvas->width;
    case kFontHeight:
      return canvas->font_height;
    case kTextWidth:
      // Counts bytes: with the default char_width of 7, "abc" answers 21.
      return pointer ? canvas->char_width *
                           static_cast<i64>(std::strlen(static_cast<const char*>(pointer)))
                     : 0;
    default:
      return 0;
  }
}

std::vector<RecordedPrimitive> RecordingCanvas::Of(u32 opcode) const {
  std::vector<RecordedPrimitive> found;
  for (const RecordedPrimitive& p : primitives) {
    if (p.opcode == opcode) found.push_back(p);
  }
  return found;
}

std::vector<u32> RecordingCanvas::Opcodes() const {
  std::vector<u32> codes;
  for (const RecordedPrimitive& p : primitives) codes.push_back(p.opcode);
  return codes;
}

}  // namespace quor_test
