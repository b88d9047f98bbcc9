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

// Turns the join pictures from rows of text into bitmaps on request. An id picks one of three
// nine-row tops, the shared legs are added below, and each character becomes a pixel through
// colour_of. The tables are constant and nothing is cached, so each successful call builds a new
// surface and hands it to the caller. The odd width gives the drawings a true middle column, x 42,
// about which they are symmetrical.
constexpr int kJoinPictureWidth = 85;
// Made up of 9 rows of the join and 29 rows of legs; the size of kLegs follows from this.
constexpr int kJoinPictureHeight = 38;
// Reported to the caller in bitsPerPixel; it plays no part in creating the surface.
constexpr int kJoinPictureDepth = 24;
// Sizes the join tables and marks where the legs take over. If it grows without new rows being
// added, the missing entries become null pointers, from which a string_view must not be built.
constexpr int kJoinRows = 9;

// The colour of each character of the rows.
ZorColour colour_of(char c) {
  // Black and the three greys lie 0x40 apart, so a darker character stands for a pixel covered
  // more by the line.
  switch (c) {
    case '#':
      return ZOR_RGB(0, 0, 0);
    case 'o':
      return ZOR_RGB(0x40, 0x40, 0x40);
    case '+':
      return ZOR_RGB(0x80, 0x80, 0x80);
    case '.':
      return ZOR_RGB(0xC0, 0xC0, 0xC0);
    // Takes the blank and also any character not listed above, so a stray one shows as white
    // instead of failing.
    default:
      return ZOR_RGB(0xFF, 0xFF, 0xFF);
  }
}

// clang-format off
// The rows of each join, at the top of its picture; then the rows of the two legs,
// the same in all three.
const char* const kBevelJoin[kJoinRows] = {
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                     +ooooooooo+                                     ",
    "                                    o#+.......+#o                                    ",
};
// The point reaches up to row 3, while the bevel is cut flat at row 7. The last row has its outer
// strokes at columns 36 to 38 and 46 to 48, as in the other two tops, so that they run on into the
// legs.
const char* const kMiterJoin[kJoinRows] = {
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                         .o.                                         ",
    "                                        .###.                                        ",
    "                                       +##.##+                                       ",
    "                                      +#o   o#+                                      ",
    "                                     o#+     +#o                                     ",
    "                                    o#+       +#o                                    ",
};
// The arc begins at row 5, between the tip of the miter and the flat of the bevel.
const char* const kRoundJoin[kJoinRows] = {
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                                                                     ",
    "                                        .+++.                                        ",
    "                                      .###o###.                                      ",
    "                                     o#o.   .o#o                                     ",
    "                                    o#+       +#o                                    ",
};
// Holds the lower ends of the outer outline, the centre line and the inner outline. The centre
// line starts at the fourth row here, picture row 9 + 3 = 12, and the inner corner at the
// fourteenth, picture row 22.
const char* const kLegs[kJoinPictureHeight - kJoinRows] = {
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

const char* const* join_rows_of(uint32_t id) {
  // Returns a pointer to the first of nine rows; the tables are static, so the caller frees
  // nothing.
  switch (id) {
    case kJoinBevelBitmapId:
      return kBevelJoin;
    case kJoinMiterBitmapId:
      return kMiterJoin;
    case kJoinRoundBitmapId:
      return kRoundJoin;
    // Null tells load_bitmap_resource that the id is not one of the join pictures.
    default:
      return nullptr;
  }
}

}  // namespace

// Builds the picture for an id and fills in the caller's resource, returning true. An unknown id
// or a null out gives false.
bool load_bitmap_resource(uint32_t id, BitmapResource* out) {
  const char* const* join = join_rows_of(id);
  // Checked before any drawing, so on failure the caller's resource is left as it was.
  if (!join || !out) return false;
  // Drawn into a local surface first; out is not touched until the pixels are complete.
  gfx::Surface pixels(kJoinPictureWidth, kJoinPictureHeight);
  for (int y = 0; y < kJoinPictureHeight; ++y) {
    // Rows 0 to 8 come from the chosen join and the rest from the legs: y 8 reads join[8], y 9
    // reads kLegs[0] and y 37 reads kLegs[28].
    const std::string_view row(y < kJoinRows ? join[y] : kLegs[y - kJoinRows]);
    // Runs over the picture's width, not the row's length: a row that is too short is filled up
    // with blanks, which are white, and characters past column 84 are ignored.
    for (int x = 0; x < kJoinPictureWidth; ++x)
      pixels.set_pixel(x, y, colour_of(size_t(x) < row.size() ? row[size_t(x)] : ' '));
  }
  out->width = kJoinPictureWidth;
  out->height = kJoinPictureHeight;
  out->bitsPerPixel = kJoinPictureDepth;
  // Moves the surface to the caller, so the local one must not be used after this.
  out->pixels = std::move(pixels);
  return true;
}

}  // namespace vecdlg
