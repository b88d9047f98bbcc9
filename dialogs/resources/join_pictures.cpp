// The join pictures (bitmap resources 28301 to 28303): a bevel, a miter and a
// round join of a wide line, 85 x 38 pixels, 24 bits per pixel. Each is kept as
// rows of characters, one a pixel: the outline and centre line of the wide line in
// black on white, with grey pixels along the edges where the line crosses a pixel
// in part. The Pen page recolours the white and the black for the list's look.
#include <zor/gfx.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "resources/resources.h"

namespace vecdlg {
namespace {

constexpr int kJoinPictureWidth = 85;
constexpr int kJoinPictureHeight = 38;
constexpr int kJoinPictureDepth = 24;

// The colour of each character of the rows.
ZorColour colour_of(char c) {
  switch (c) {
    case '#':
      return ZOR_RGB(0, 0, 0);
    case 'o':
      return ZOR_RGB(0x40, 0x40, 0x40);
    case '+':
      return ZOR_RGB(0x80, 0x80, 0x80);
    case '.':
      return ZOR_RGB(0xC0, 0xC0, 0xC0);
    default:
      return ZOR_RGB(0xFF, 0xFF, 0xFF);
  }
}

// clang-format off
const char* const kBevelRows[kJoinPictureHeight] = {
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                     +ooooooooo+                                     ",
    "                                    o#+.......+#o                                    ",
    "                                   ##.         .##                                   ",
    "                                 .##.           .##.                                 ",
    "                                .##.             .##.                                ",
    "                               +##        +        ##+                               ",
    "                              +#o        ###        o#+                              ",
    "                             o#+       .#+ +#.       +#o                             ",
    "                            o#+       .#+   +#.       +#o                            ",
    "                           ##+       .#.     .#.       +##                           ",
    "                         .##.       +#.       .#+       .##.                         ",
    "                        .##.       +#.         .#+       .##.                        ",
    "                       +##        o#             #o        ##+                       ",
    "                      +#o        #o               o#        o#+                      ",
    "                     o#o       .#o                 o#.       o#o                     ",
    "                    o#+       .#+       .###.       +#.       +#o                    ",
    "                   ##+       .#+       .##.##.       +#.       +##                   ",
    "                 .##.       +#.       +#o   o#+       .#+       .##.                 ",
    "                .##.       +#.       +#o     o#+       .#+       .##.                ",
    "               +##        o#        o#+       +#o        #o        ##+               ",
    "              +#o        #o        ##+         +##        o#        o#+              ",
    "             o#o        #o       .##.           .##.       o#        o#o             ",
    "            o#+       .#+       .##.             .##.       +#.       +#o            ",
    "           ##+       .#+       .##                 ##.       +#.       +##           ",
    "         .##.       +#.       +#o                   o#+       .#+       .##.         ",
    "        .##.       +#.       +#o                     o#+       .#+       .##.        ",
    "       +##        o#        o#+                       +#o        #o        ##+       ",
    "      +#o        oo        o#+                         +#o        oo        o#+      ",
    "     +#o        #o        ##.                           .##        o#        o#+     ",
    "    o#+       .#+       .##.                             .##.       +#.       +#o    ",
    "   ##+       .#+       .##                                 ##.       +#.       +##   ",
};

const char* const kMiterRows[kJoinPictureHeight] = {
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                         .o.                                         ",
    "                                        .###.                                        ",
    "                                       +##.##+                                       ",
    "                                      +#o   o#+                                      ",
    "                                     o#+     +#o                                     ",
    "                                    o#+       +#o                                    ",
    "                                   ##.         .##                                   ",
    "                                 .##.           .##.                                 ",
    "                                .##.             .##.                                ",
    "                               +##        +        ##+                               ",
    "                              +#o        ###        o#+                              ",
    "                             o#+       .#+ +#.       +#o                             ",
    "                            o#+       .#+   +#.       +#o                            ",
    "                           ##+       .#.     .#.       +##                           ",
    "                         .##.       +#.       .#+       .##.                         ",
    "                        .##.       +#.         .#+       .##.                        ",
    "                       +##        o#             #o        ##+                       ",
    "                      +#o        #o               o#        o#+                      ",
    "                     o#o       .#o                 o#.       o#o                     ",
    "                    o#+       .#+       .###.       +#.       +#o                    ",
    "                   ##+       .#+       .##.##.       +#.       +##                   ",
    "                 .##.       +#.       +#o   o#+       .#+       .##.                 ",
    "                .##.       +#.       +#o     o#+       .#+       .##.                ",
    "               +##        o#        o#+       +#o        #o        ##+               ",
    "              +#o        #o        ##+         +##        o#        o#+              ",
    "             o#o        #o       .##.           .##.       o#        o#o             ",
    "            o#+       .#+       .##.             .##.       +#.       +#o            ",
    "           ##+       .#+       .##                 ##.       +#.       +##           ",
    "         .##.       +#.       +#o                   o#+       .#+       .##.         ",
    "        .##.       +#.       +#o                     o#+       .#+       .##.        ",
    "       +##        o#        o#+                       +#o        #o        ##+       ",
    "      +#o        oo        o#+                         +#o        oo        o#+      ",
    "     +#o        #o        ##.                           .##        o#        o#+     ",
    "    o#+       .#+       .##.                             .##.       +#.       +#o    ",
    "   ##+       .#+       .##                                 ##.       +#.       +##   ",
};

const char* const kRoundRows[kJoinPictureHeight] = {
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                        .+++.                                        ",
    "                                      .###o###.                                      ",
    "                                     o#o.   .o#o                                     ",
    "                                    o#+       +#o                                    ",
    "                                   ##.         .##                                   ",
    "                                 .##.           .##.                                 ",
    "                                .##.             .##.                                ",
    "                               +##        +        ##+                               ",
    "                              +#o        ###        o#+                              ",
    "                             o#+       .#+ +#.       +#o                             ",
    "                            o#+       .#+   +#.       +#o                            ",
    "                           ##+       .#.     .#.       +##                           ",
    "                         .##.       +#.       .#+       .##.                         ",
    "                        .##.       +#.         .#+       .##.                        ",
    "                       +##        o#             #o        ##+                       ",
    "                      +#o        #o               o#        o#+                      ",
    "                     o#o       .#o                 o#.       o#o                     ",
    "                    o#+       .#+       .###.       +#.       +#o                    ",
    "                   ##+       .#+       .##.##.       +#.       +##                   ",
    "                 .##.       +#.       +#o   o#+       .#+       .##.                 ",
    "                .##.       +#.       +#o     o#+       .#+       .##.                ",
    "               +##        o#        o#+       +#o        #o        ##+               ",
    "              +#o        #o        ##+         +##        o#        o#+              ",
    "             o#o        #o       .##.           .##.       o#        o#o             ",
    "            o#+       .#+       .##.             .##.       +#.       +#o            ",
    "           ##+       .#+       .##                 ##.       +#.       +##           ",
    "         .##.       +#.       +#o                   o#+       .#+       .##.         ",
    "        .##.       +#.       +#o                     o#+       .#+       .##.        ",
    "       +##        o#        o#+                       +#o        #o        ##+       ",
    "      +#o        oo        o#+                         +#o        oo        o#+      ",
    "     +#o        #o        ##.                           .##        o#        o#+     ",
    "    o#+       .#+       .##.                             .##.       +#.       +#o    ",
    "   ##+       .#+       .##                                 ##.       +#.       +##   ",
};
// clang-format on

const char* const* rows_of(uint32_t id) {
  switch (id) {
    case kJoinBevelBitmapId:
      return kBevelRows;
    case kJoinMiterBitmapId:
      return kMiterRows;
    case kJoinRoundBitmapId:
      return kRoundRows;
    default:
      return nullptr;
  }
}

}  // namespace

bool load_bitmap_resource(uint32_t id, BitmapResource* out) {
  const char* const* rows = rows_of(id);
  if (!rows || !out) return false;
  gfx::Surface pixels(kJoinPictureWidth, kJoinPictureHeight);
  for (int y = 0; y < kJoinPictureHeight; ++y) {
    const std::string_view row(rows[y]);
    for (int x = 0; x < kJoinPictureWidth; ++x)
      pixels.set_pixel(x, y, colour_of(size_t(x) < row.size() ? row[size_t(x)] : ' '));
  }
  out->width = kJoinPictureWidth;
  out->height = kJoinPictureHeight;
  out->bitsPerPixel = kJoinPictureDepth;
  out->pixels = std::move(pixels);
  return true;
}

}  // namespace vecdlg
