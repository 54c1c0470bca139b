// The SVG writer: every drawing primitive of a window becomes a piece of SVG text, so that a
// graphic object drawn through a window whose callback is SvgPrimitive is written as a file.
#ifndef QUOR_GRAPHICS_SVG_WRITER_H
#define QUOR_GRAPHICS_SVG_WRITER_H

#include <string>

#include "quor/status.h"
#include "quor/types.h"

namespace quor {

class cZqFile;

class cZqSVG {
 public:
  cZqSVG(u32 svg_width, u32 svg_height);
  virtual ~cZqSVG() = default;
  cZqSVG(const cZqSVG&) = delete;
  cZqSVG& operator=(const cZqSVG&) = delete;

  // Starts the document in file (open for writing, empty): the prologue, the root svg element
  // with the picture's size and view box, and the inner svg element with the view box. False when
  // they could not be written.
  bool Begin(cZqFile* output);
  // Writes the text; false without a file. A failed write keeps its status and forgets the
  // file, so that every later text is skipped.
  bool Write(const std::string& text);
  // Ends every open group and both svg elements; true when all of it was written (and without
  // a file). The file itself stays with its owner.
  bool Close();
  // The status of the first failed write; ZQ_OK when every write succeeded.
  StatusCode Failure() const { return failure_; }

  // Opens a group with the colour 0xRRGGBB00 and the line width; CloseGroup ends the innermost
  // open group (nothing when none is open).
  void OpenGroup(u32 colour, u32 line_width);
  void CloseGroup();

  u32 word = 0;
  const char* prologue;
  cZqFile* file = nullptr;  // borrowed while a document is written
  u32 width;
  u32 height;
  i32 depth = 0;  // the open "g" elements

 private:
  StatusCode failure_ = ZQ_OK;
};

// The writer's drawing callback; the handle is the writer's address.
i64 SvgPrimitive(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer);

// Text content for an SVG file: '<', '>', '&' and '"' as entities, control characters other
// than tab, line feed and carriage return (which XML does not allow) as blanks, and every byte
// that does not begin a valid UTF-8 sequence read as Latin-1 and written as UTF-8.
std::string SvgText(const char* text);

// The font size of the SVG texts: one for the process, 10 at first, set by primitive 11.
u32 SvgFontSize();

}  // namespace quor

#endif
