#include "graphics/svg_writer.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "graphics/draw_context.h"
#include "graphics/graphic_objects.h"
#include "quor/graphics.h"
#include "quor/host_services.h"
#include "quor/os.h"
#include "runtime/files/checked_file.h"
#include "runtime/files/new_file.h"

namespace quor {

namespace {

// The XML declaration and the document type; the root element follows with the picture's size.
constexpr char kPrologue[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
constexpr char kTemporaryPrefix[] = ".~ZQsvg";
// The file mode word of the export, which also serves as the save dialog's flags: a save
// dialog that asks before replacing a file.
constexpr u32 kDialogFlags = ZQ_DIALOG_SAVE | ZQ_OPEN_EMPTY | ZQ_DIALOG_OVERWRITE_PROMPT;

// The font of the text primitives, set by the font primitive. A file is written in one call on
// one thread, so each thread keeps its own: files written beside it in other threads do not
// change it.
thread_local u32 g_font_size = 10;

// Numbers only: integers need no locale, and the longest text here stays far below the buffer.
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(buffer);
}

const GwStyle& StyleOf(const void* pointer) {
  return pointer ? *static_cast<const GwStyle*>(pointer) : kDefaultGwStyle;
}

std::string Dot(i64 x, i64 y) {
  return Format("\n <circle cx=\"%" PRId64 "\" cy=\"%" PRId64 "\" r=\"%d\" />", x, y, 1);
}

// The length of the valid UTF-8 sequence at s (2 to 4 bytes), 0 when none starts there.
size_t Utf8SequenceLength(const unsigned char* s) {
  const unsigned char lead = s[0];
  size_t n = 0;
  u32 code = 0;
  if (lead < 0xC2) return 0;  // a continuation byte or an overlong two-byte form
  if (lead < 0xE0) {
    n = 2;
    code = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    n = 3;
    code = lead & 0x0Fu;
  } else if (lead < 0xF5) {
    n = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // The terminating zero is no continuation byte, so the walk never passes it.
  for (size_t k = 1; k < n; ++k) {
    if ((s[k] & 0xC0u) != 0x80u) return 0;
    code = code << 6 | (s[k] & 0x3Fu);
  }
  if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;
  if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
  return n;
}

}  // namespace

u32 SvgFontSize() { return g_font_size; }

std::string SvgText(const char* text) {
  std::string out;
  if (!text) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    const unsigned char c = *s;
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out += ' ';
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const size_t n = Utf8SequenceLength(s)) {
          out.append(reinterpret_cast<const char*>(s), n);
          s += n;
          continue;
        } else {
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    ++s;
  }
  return out;
}

namespace {

// A picture's side as the drawing window takes it (Attach): within [1, kPixelLimit] pixels.
u32 PictureSide(u32 pixels) {
  return pixels < 1 ? 1 : (pixels > kPixelLimit ? static_cast<u32>(kPixelLimit) : pixels);
}

}  // namespace

cZqSVG::cZqSVG(u32 svg_width, u32 svg_height)
    : prologue(kPrologue), width(PictureSide(svg_width)), height(PictureSide(svg_height)) {}

bool cZqSVG::Begin(cZqFile* output) {
  file = output;
  depth = 0;
  failure_ = ZQ_OK;
  // The root element carries the size, so that a viewer renders the picture at the plot's size
  // in pixels; the inner element maps the drawing's pixel coordinates onto it.
  return Write(prologue) &&
         Write(Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%" PRIu32
                      "\" height=\"%" PRIu32 "\" viewBox=\"0 0 %" PRIu32 " %" PRIu32 "\">\n",
                      width, height, width, height)) &&
         Write(Format("<svg viewBox = \"0 0 %" PRIu32 " %" PRIu32 "\">", width, height));
}

bool cZqSVG::Write(const std::string& text) {
  if (!file) return false;
  if (text.empty() || file->WriteBlock(text.data(), text.size())) return true;
  failure_ = file->LastError() ? file->LastError() : ZQ_FILE_SYSTEM_ERROR;
  file = nullptr;
  return false;
}

bool cZqSVG::Close() {
  if (!file) return failure_ == ZQ_OK;
  bool written = true;
  while (depth >= 1 && written) {
    written = Write("\n</g>");
    --depth;
  }
  written = written && Write("\n</svg>") && Write("\n</svg>");
  file = nullptr;
  depth = 0;
  return written;
}

void cZqSVG::OpenGroup(u32 colour, u32 line_width) {
  const u32 c = colour >> 8;
  Write(Format("\n<g fill=\"#%06" PRIx32 "\" stroke=\"#%06" PRIx32 "\" stroke-width=\"%" PRIu32
               "\" >",
               c, c, line_width));
  ++depth;
}

void cZqSVG::CloseGroup() {
  if (depth < 1) return;
  Write("\n</g>");
  --depth;
}

i64 SvgPrimitive(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer) {
  auto* svg = reinterpret_cast<cZqSVG*>(handle);
  if (!svg) return 0;
  switch (opcode) {
    case ZQ_GW_BEGIN:
      svg->OpenGroup(StyleOf(pointer).penColour, StyleOf(pointer).lineWidth);
      return 0;
    case ZQ_GW_FILL:
      svg->CloseGroup();
      svg->OpenGroup(StyleOf(pointer).fillColour, StyleOf(pointer).lineWidth);
      return 0;
    case ZQ_GW_PEN:
      svg->CloseGroup();
      svg->OpenGroup(StyleOf(pointer).penColour, StyleOf(pointer).lineWidth);
      return 0;
    case ZQ_GW_FONT:
      g_font_size = StyleOf(pointer).fontSize;
      return 0;
    case ZQ_GW_DOT:
      svg->Write(Dot(x1, y1));
      return 0;
    case ZQ_GW_LINE:
      if (x1 == x2 && y1 == y2) {
        svg->Write(Dot(x1, y1));
      } else {
        svg->Write(Format("\n<line x1=\"%" PRId64 "\" y1=\"%" PRId64 "\" x2=\"%" PRId64
                          "\" y2=\"%" PRId64 "\" %s/>",
                          x1, y1, x2, y2,
                          StyleOf(pointer).dashed ? "stroke-dasharray=\"10 5\" " : ""));
      }
      return 0;
    case ZQ_GW_FILL_RECT:
      svg->Write(Format("\n<rect x=\"%" PRId64 "\" y=\"%" PRId64 "\" width=\"%" PRId64
                        "\" height=\"%" PRId64 "\" />",
                        x1, y2, x2 - x1, y1 - y2));
      return 0;
    case ZQ_GW_RECT:
      svg->Write(Format("\n<path d= \" M % " PRId64 " % " PRId64 " L %" PRId64 " %" PRId64
                        " L %" PRId64 " %" PRId64 " L %" PRId64 " %" PRId64
                        " Z \" fill=\"transparent\" />",
                        x1, y1, x1, y2, x2, y2, x2, y1));
      return 0;
    case ZQ_GW_PATH_START:
      svg->Write(Format("\n<path d= \" M % " PRId64 " % " PRId64 " ", x1, y1));
      return 0;
    case ZQ_GW_PATH_LINE:
      svg->Write(Format(" L %" PRId64 " %" PRId64 " ", x2, y2));
      return 0;
    case ZQ_GW_PATH_ARC: {
      // The variant picks the large-arc and sweep flags.
      static const char* const kArcFlags[] = {"0 0", "0 1", "1 0", "1 1"};
      if (y1 >= 1 && y1 <= 4) {
        svg->Write(Format(" A %" PRId64 " %" PRId64 " 0 %s %" PRId64 " %" PRId64 " ", x1, x1,
                          kArcFlags[y1 - 1], x2, y2));
      }
      return 0;
    }
    case ZQ_GW_PATH_CLOSE:
      svg->Write(" Z \" />");
      return 0;
    case ZQ_GW_TEXT:
      svg->Write(Format("\r\n<text x=\"%" PRId64 "\" y=\"%" PRId64 "\" font-size=\"%" PRIu32 "\"> ",
                        x1, y1, g_font_size) +
                 SvgText(static_cast<const char*>(pointer)) + " </text>");
      return 0;
    case ZQ_GW_FONT_HEIGHT:
      return g_font_size;
    case ZQ_GW_PIXEL_HEIGHT:
      return svg->height;
    case ZQ_GW_PIXEL_WIDTH:
      return svg->width;
    default:
      return 0;
  }
}

}  // namespace quor

using quor::cZqFile;
using quor::cZqSVG;

extern "C" QUOR_API StatusCode GrobToSvgFile(u32 flags, ZqGrob* object, u32 width, u32 height,
                                             const wchar* path) {
  using namespace quor;
  if (!object) return ZQ_MISSING_INPUT;
  StatusCode status = ZQ_OK;
  try {
    cZqFile target;
    NewFileDialog dialog{u"Create a new SVG file", nullptr, u"svg", u".svg|*.svg|",
                         ZQ_FILE_SYSTEM_ERROR};
    dialog.flags = (flags & SVG_NO_OVERWRITE_PROMPT)
                       ? kDialogFlags & ~u32{ZQ_DIALOG_OVERWRITE_PROMPT}
                       : kDialogFlags;
    status = NameNewFile(&target, path && *path ? path : nullptr, dialog);
    if (!status) {
      cZqSVG writer(width, height);
      status = WriteReplacingFile(target.PlatformName(), kTemporaryPrefix, [&](cZqFile* file) {
        if (!writer.Begin(file)) return writer.Failure();
        {
          cZqGw window(reinterpret_cast<u64>(&writer), SvgPrimitive);
          // The file shows the value window of the object's own window.
          if (const cZqGw* own = object->window) {
            window.SetXRange(own->x_range);
            window.SetYRange(own->y_range);
            window.SetXOrigin(own->x_origin);
            window.SetYOrigin(own->y_origin);
          }
          cGrob::Draw(object, &window, 0);
        }
        writer.Close();
        return writer.Failure();
      });
    }
    if (!status && (flags & SVG_OPEN_WHEN_WRITTEN)) OsShellOpen(target.Path());
  } catch (const std::bad_alloc&) {
    status = ZQ_NO_MEMORY;
  }
  if (status == ZQ_OK || status == ZQ_DISK_FULL) return status;
  return ZQ_FILE_SYSTEM_ERROR;
}
