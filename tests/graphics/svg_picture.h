// An SVG file as a viewer shows it: rendered to PNG by rsvg-convert and read back with libpng as
// RGB pixels, with the probes the picture tests use. Programs that include it link libpng.
#ifndef QUOR_TESTS_GRAPHICS_SVG_PICTURE_H
#define QUOR_TESTS_GRAPHICS_SVG_PICTURE_H

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quor/types.h"

namespace quor_test {

// The pixels of a PNG file as RGB triples.
struct Picture {
  u32 width = 0, height = 0;
  std::vector<u8> rgb;
  const u8* At(i64 x, i64 y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // The darkest (smallest sum of channels) and the reddest (red above the larger other channel)
  // pixel within one pixel of (x, y).
  int Darkest(i64 x, i64 y) const {
    int best = 255 * 3;
    ForNeighbours(x, y, [&](const u8* c) { best = std::min(best, c[0] + c[1] + c[2]); });
    return best;
  }
  int Reddest(i64 x, i64 y) const {
    int best = -255;
    ForNeighbours(x, y, [&](const u8* c) { best = std::max(best, c[0] - std::max(c[1], c[2])); });
    return best;
  }
  bool IsWhite(i64 x, i64 y) const {
    const u8* c = At(x, y);
    return c[0] + c[1] + c[2] == 3 * 255;
  }

 private:
  template <class F>
  void ForNeighbours(i64 x, i64 y, F f) const {
    for (i64 dy = -1; dy <= 1; ++dy)
      for (i64 dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && y + dy >= 0 && x + dx < i64{width} && y + dy < i64{height})
          f(At(x + dx, y + dy));
  }
};

inline bool ReadPng(const std::string& path, Picture* picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = image.width;
  picture->height = image.height;
  picture->rgb.resize(PNG_IMAGE_SIZE(image));
  const png_color white = {255, 255, 255};
  return png_image_finish_read(&image, &white, picture->rgb.data(), 0, nullptr) != 0;
}

// Renders the SVG file with rsvg-convert and the size flags given (empty: the file's own size)
// into a PNG beside it, and reads that; false when either fails.
inline bool RenderSvg(const std::string& svg, const std::string& size_flags, Picture* picture) {
  const std::string png = svg + ".png";
  const std::string command = "rsvg-convert " + size_flags + " -o '" + png + "' '" + svg + "' 2>&1";
  return std::system(command.c_str()) == 0 && ReadPng(png, picture);
}

}  // namespace quor_test

#endif
