// Graphic objects (plots and their parts, drawn by the library's plot commands) written as SVG
// files.
#ifndef QUOR_GRAPHICS_H
#define QUOR_GRAPHICS_H

#include "quor/types.h"

#ifdef __cplusplus
namespace quor {
class cGrob;
}
typedef quor::cGrob ZqGrob;
#else
typedef struct ZqGrob ZqGrob;
#endif

// Flags of GrobToSvgFile; the bits combine.
enum SvgFileFlags QUOR_U32_BASE {
  SVG_OPEN_WHEN_WRITTEN = 0x1,   // open the complete file with the program the desktop assigns
  SVG_NO_OVERWRITE_PROMPT = 0x2  // the save dialog does not ask before replacing a file
};

QUOR_BEGIN_C

// Draws object into a new SVG file of width x height pixels at path (null or empty: the save
// dialog "Create a new SVG file" asks for it). The file shows the value window of the object's
// own window, when it has one. It is written beside its target under a temporary name and takes
// the target's place (an existing file's mode kept) only when complete, so a failed export
// leaves an existing file as it was. ZQ_MISSING_INPUT without an object; ZQ_DISK_FULL when the
// disk is full; ZQ_FILE_SYSTEM_ERROR for a cancelled dialog and every other failure.
QUOR_API StatusCode GrobToSvgFile(u32 flags, ZqGrob* object, u32 width, u32 height,
                                  const wchar* path);

QUOR_END_C

#endif
