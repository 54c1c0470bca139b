// What a host and the library exchange to draw a plot: the host's drawing callback with its
// opcodes and style record, the plot kinds, the canvas id that names a plot, and the view bits of
// the plot commands (quor/app.h). Every record has a fixed layout shared with the hosts.
#ifndef QUOR_PLOT_DRAWING_H
#define QUOR_PLOT_DRAWING_H

#include <stddef.h>

#include "quor/types.h"

// The host's drawing function: (host handle, primitive opcode, x1, y1, x2, y2, style or text).
// Coordinates are pixels of the drawing area (x to the right, y downwards) within 32 bits; the
// pointer is the window's GwStyle but for ZQ_GW_TEXT and ZQ_GW_TEXT_WIDTH, which hand an 8-bit
// text. The answer is read only for the four questions (ZQ_GW_FONT_HEIGHT and below).
typedef i64 (*DrawCallback)(u64 handle, u32 opcode, i64 x1, i64 y1, i64 x2, i64 y2, void* pointer);

// GwPrimitive: the opcodes of the drawing callback.
enum GwPrimitive QUOR_U32_BASE {
  ZQ_GW_BEGIN = 10,         // colour := pen colour; line width, dashes and font size of the style
  ZQ_GW_FONT = 11,          // font size := the style's
  ZQ_GW_FILL = 12,          // colour := x1 (the fill colour) for what follows
  ZQ_GW_PEN = 13,           // colour := x1, line width y1, dashed when x2 is not 0
  ZQ_GW_DOT = 20,           // one pixel at (x1, y1)
  ZQ_GW_LINE = 21,          // from (x1, y1) to (x2, y2)
  ZQ_GW_FILL_RECT = 22,     // filled: left x1, right x2, horizontal edges at y1 and y2
  ZQ_GW_RECT = 23,          // the outline of that rectangle
  ZQ_GW_PATH_START = 24,    // a path starts at (x1, y1)
  ZQ_GW_PATH_LINE = 25,     // path: line to (x2, y2)
  ZQ_GW_PATH_ARC = 26,      // path: arc of radius x1 to (x2, y2); variant y1 from 1 to 4
  ZQ_GW_PATH_CLOSE = 27,    // path: closed
  ZQ_GW_TEXT = 31,          // the text with its baseline from (x1, y1) in colour y2
  ZQ_GW_FONT_HEIGHT = 32,   // answers the font height in pixels
  ZQ_GW_TEXT_WIDTH = 33,    // answers the text's width in pixels
  ZQ_GW_PIXEL_HEIGHT = 41,  // answers the drawing area's height in pixels
  ZQ_GW_PIXEL_WIDTH = 42,   // answers its width
};

// The drawing style handed with most primitives: eight words.
typedef struct GwStyle {
  u32 penColour;  // 0xRRGGBB00
  u32 lineWidth;  // pixels
  u32 dashed;     // not 0: dashed lines
  u32 penWord;
  u32 fillColour;  // 0xRRGGBB00
  u32 fillWord1;
  u32 fillWord2;
  u32 fontSize;
} GwStyle;
// The style a drawing window starts with: black pen of width 1, white fill, font size 12.
#define ZQ_GW_STYLE_DEFAULTS \
  { 0u, 1u, 0u, 0u, 0xFFFFFF00u, 0u, 0u, 12u }

// PlotKind: what the plot of a canvas id shows; quor/plot_kinds.h holds what the data plot and the
// desktop program's plot page make of each kind.
enum PlotKind QUOR_U32_BASE {
  ZQ_PLOT_SIGNAL = 1,                 // the signal of one block
  ZQ_PLOT_CONCATENATED = 2,           // all blocks of a zone, one after the other
  ZQ_PLOT_RELAXATION = 3,             // the zone's relaxation curve
  ZQ_PLOT_DISTRIBUTION = 4,           // its inverse Laplace distribution
  ZQ_PLOT_SPECTRUM = 5,               // the spectrum of one block
  ZQ_PLOT_FIELD_PROFILE = 6,          // the data set's NMRD profile against the field
  ZQ_PLOT_TEMPERATURE_PROFILE = 7,    // ... against the temperature
  ZQ_PLOT_APODIZATION = 16,           // the apodization preview
  ZQ_PLOT_STACKED = 32,               // all blocks of a zone, stacked
  ZQ_PLOT_QUANTITIES = 64,            // the block quantities
  ZQ_PLOT_DATA_SET_RELAXATION = 256,  // the relaxation curve of the data set
};

// The canvas id a host passes by address to ZQ_CMD_CREATE_PLOT: bits 0-11 the zone index, bits
// 12-31 the block number, bits 32-63 the PlotKind. The three parts of an id, and an id made of
// them:
#define ZQ_CANVAS_ZONE(id) (((u64)(id)) & 0xFFFu)
#define ZQ_CANVAS_BLOCK(id) ((((u64)(id)) >> 12) & 0xFFFFFu)
#define ZQ_CANVAS_KIND(id) ((u32)(((u64)(id)) >> 32))
#define ZQ_CANVAS_ID(kind, zone, block) \
  ((((u64)(kind)) << 32) | ((((u64)(block)) & 0xFFFFFu) << 12) | (((u64)(zone)) & 0xFFFu))

// View flags of ZQ_CMD_SET_PLOT_VIEW (PlotDrawRequest.optionFlags). Bits 0-12 are the content mask:
// a curve whose name's bit is set is shown, the others of these names hidden.
#define ZQ_VIEW_REAL 0x1u
#define ZQ_VIEW_IMAG 0x2u
#define ZQ_VIEW_MAGN 0x4u
#define ZQ_VIEW_POWR 0x8u
#define ZQ_VIEW_DATA 0x10u
#define ZQ_VIEW_FIT 0x20u
#define ZQ_VIEW_DELTA 0x40u
#define ZQ_VIEW_COMP 0x80u
#define ZQ_VIEW_DILT 0x100u
#define ZQ_VIEW_CILT 0x200u
#define ZQ_VIEW_APOD 0x1000u
#define ZQ_VIEW_DELTA_X1 0x10000u  // the "delta" curve times 1, 10, 100 or 1000
#define ZQ_VIEW_DELTA_X10 0x20000u
#define ZQ_VIEW_DELTA_X100 0x40000u
#define ZQ_VIEW_DELTA_X1000 0x80000u
#define ZQ_VIEW_MAP 0x100000u
#define ZQ_VIEW_STACKED 0x200000u   // with the request's tilt angle
#define ZQ_VIEW_CONTOURS 0x400000u  // wins over map and stacked
#define ZQ_VIEW_X_LINEAR 0x1000000u
#define ZQ_VIEW_X_LOG 0x2000000u
#define ZQ_VIEW_Y_LINEAR 0x4000000u
#define ZQ_VIEW_Y_LOG 0x8000000u

static_assert(sizeof(GwStyle) == 32, "GwStyle is eight words");
static_assert(offsetof(GwStyle, fontSize) == 28, "GwStyle.fontSize at 28");

#endif
