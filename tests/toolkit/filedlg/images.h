// Small real image files for the tests: PNG and JPEG written with libpng and
// libjpeg, BMP written byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testimg {

using Bytes = std::vector<uint8_t>;

// An RGBA picture, row-major, top row first.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> rgba;  // 0xAARRGGBB
  uint32_t at(int x, int y) const { return rgba[size_t(y) * w + x]; }
};
// Four quadrants red, green, blue, white (top-left, top-right, bottom-left,
// bottom-right), opaque.
Picture quadrants(int w, int h);

// Interlaced is RGB; Palette4Alpha has a transparency chunk.
enum class PngKind {
  Rgb8,
  Rgba8,
  Grey8,
  Palette4,
  Rgb16,
  Interlaced,
  InterlacedRgba8,
  Palette4Alpha
};
// The comment goes into a Latin-1 text chunk, or with utf8 into an international one.
Bytes png(const Picture& p, PngKind kind, const char* comment = nullptr, bool utf8 = false);

// Exif orientation 0 writes no Exif block.
Bytes jpeg(const Picture& p, bool grey = false, int exif_orientation = 0,
           const char* comment = nullptr);

struct BmpOptions {
  int bpp = 24;  // 1, 4, 8, 16, 24, 32
  bool top_down = false;
  bool bitfields = false;    // 16: 565 masks; 32: masks with alpha (version 5 header)
  bool core_header = false;  // the 12-byte header (1/4/8/24 bpp)
  int rle = 0;               // 8 or 4: run-length coded
};
// Indexed depths take the colours through a palette of the picture's distinct
// colours (at most 2^bpp).
Bytes bmp(const Picture& p, const BmpOptions& o);

void write_file(const std::string& path, const Bytes& b);
uint32_t crc32(const uint8_t* p, size_t n);

}  // namespace testimg
