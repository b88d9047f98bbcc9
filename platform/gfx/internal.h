// Internal pieces of the graphics layer shared by its source files: the device
// context record, the span painter every primitive ends in, and the rasterisers.
//
// Geometry convention: an integer coordinate is the centre of a pixel; a pixel is
// covered by a shape when its centre is inside, with the half-open rule (left and
// top boundaries in, right and bottom out). Sub-pixel geometry is fixed point with
// 8 fractional bits and all rasterisation is integer arithmetic, so every build
// (x86_64, i386 with x87) produces the same pixels.
#pragma once

#include <zor/gfx.h>
#include <zor/rect.h>

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace gfx::detail {

constexpr int kFix = 8;  // fractional bits
constexpr int32_t kOne = 1 << kFix;

using zor::IRect;

// A span list: rows of half-open intervals in device pixels, possibly overlapping;
// paint_union() paints each covered pixel once.
struct Span {
  int y, x0, x1;
};
using Spans = std::vector<Span>;

struct FPoint {
  int32_t x, y;
};
struct Seg {
  FPoint a, b;
  int64_t nx, ny;  // half-width normal
  int64_t tx, ty;  // half-width tangent
  bool normal;     // whether the two above are worked out yet
};

// What a span is painted with: a colour, an 8x8 hatch in two colours, or a tiled
// pattern, combined with the destination by a binary raster operation.
struct Paint {
  enum Kind { Solid, Hatch, Pattern } kind = Solid;
  uint32_t fg = 0;                 // pixel value (0x00RRGGBB)
  uint32_t bg = 0;                 // hatch background
  bool opaque_bg = false;          // hatch background painted
  const uint8_t* hatch = nullptr;  // 8 rows, bit 7 is column 0
  const Surface* pattern = nullptr;
  int ox = 0, oy = 0;  // device position of the pattern's (0,0)
  Rop2 rop = Rop2::CopyPen;
};

// Working storage of the rasterisers, kept by each DC so nothing is allocated or
// looked up per primitive.
struct Edge {
  int ystart, yend;  // pixel rows [ystart, yend)
  int dir;
  // Crossing at the current row: ceil(num / den) with num = q * den - r.
  int64_t q, r, den, stepq, stepr;
};
struct Crossing {
  int64_t x;
  int dir;
};
struct Scratch {
  std::vector<Span> spans, sorted, parts;  // parts: a shape's spans before they are moved
  std::vector<int> start;
  std::vector<Edge> edges;
  std::vector<Edge*> active, order;
  std::vector<Crossing> cross;
  std::vector<ZorPoint> dpts;     // device points of the primitive being drawn
  std::vector<uint32_t> dcounts;  // and the sizes of its figures
  std::vector<FPoint> pts;        // fixed-point contours, one after another
  std::vector<uint32_t> counts;   // their sizes
  std::vector<FPoint> piece_pts;  // the pieces of a wide stroke, likewise
  std::vector<uint32_t> piece_counts;
  std::vector<Seg> segs;
  Spans runs;                   // the runs of a wide stroke's pieces, before they are merged
  std::vector<uint64_t> masks;  // and their rows as bits, when they are narrow
  // The runs of the last disc a wide stroke used, relative to its centre's pixel,
  // for its pen width and its centre's sub-pixel offset.
  struct DiscRuns {
    int w = -1, fx = 0, fy = 0;
    bool ok = false;  // one run per row, so it can be moved about
    Spans runs;
  } disc;
  // The runs of the quads of short segments between pixel centres, relative to
  // the segment's start, by its offset (dx, dy), for pen widths 2, 3 and 4.
  struct QuadRuns {
    static constexpr int kReach = 15;  // offsets up to this many pixels either way
    struct Entry {
      uint32_t start = 0, count = 0;
      uint8_t state = 0;  // 0 not yet made, 1 ready, 2 not one run per row
    };
    std::vector<Entry> entries;
    Spans runs;
  } quads[3];
};

// Stores n copies of a pixel, four at a time where the target has vector stores.
inline void fill_pixels(uint32_t* p, size_t n, uint32_t c) {
  typedef uint32_t Four __attribute__((vector_size(16)));
  const Four four = {c, c, c, c};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(p + i, &four, sizeof four);
  for (; i < n; ++i) p[i] = c;
}

// Paints [x0, x1) of row y (device coordinates), clipped to `clip`.
void paint_span(Surface& s, const IRect& clip, int y, int x0, int x1, const Paint& p);
void paint_pixel(Surface& s, const IRect& clip, int x, int y, const Paint& p);
// Paints spans, each clipped to `clip`.
void paint_spans(Surface& s, const IRect& clip, std::span<const Span> spans, const Paint& p);
// Paints a box already clipped to the surface.
void paint_box(Surface& s, const IRect& box, const Paint& p);
// Paints the union of the spans (sorted and merged first).
void paint_union(Surface& s, const IRect& clip, Spans& spans, const Paint& p, Scratch& k);

// Fixed-point polygons (kFix fractional bits) scan converted into spans.
// Appends the spans of the polygons (several closed contours, stored one after
// another in `pts`, `counts` giving their sizes) under the fill rule. The spans of
// one row are disjoint.
void scan_polygons(std::span<const FPoint> pts, std::span<const uint32_t> counts, bool winding,
                   const IRect& clip, Spans* out, Scratch& k);

// Ellipse inscribed in the box [l, r) x [t, b): the pixels whose centres lie inside.
// Appends its spans; `sector` optionally restricts to an angular sector or a chord side.
struct Region {
  enum Kind { Full, Sector, Chord } kind = Full;
  // Doubled coordinates relative to the ellipse centre (y down).
  int64_t sx = 0, sy = 0, ex = 0, ey = 0;
};
void scan_ellipse(int l, int t, int r, int b, const IRect& clip, const Region& reg, Spans* out);
// The ring between the ellipse in the box and the ellipse in the box shrunk by `w`.
void scan_ellipse_ring(int l, int t, int r, int b, int w, const IRect& clip, const Region& reg,
                       Spans* out);
// Wide strokes: a polyline (open or closed) of width w with caps and joins, as
// disjoint spans.
void stroke_wide(std::span<const FPoint> pts, bool closed, int w, LineCap cap, LineJoin join,
                 const IRect& clip, Spans* out, Scratch& k);

// One-pixel lines, end point excluded; `dash` is the dash pattern state.
struct DashState {
  const uint8_t* pattern = nullptr;  // segment lengths, alternately on and off
  int count = 0;
  int index = 0;  // current segment
  int left = 0;   // pixels left in it
  void reset() {
    index = 0;
    left = pattern ? pattern[0] : 0;
  }
  // Moves on by n pixels (those of a line outside the clip).
  void skip(int64_t n) {
    if (!pattern || n <= 0) return;
    int period = 0;
    for (int i = 0; i < count; ++i) period += pattern[i];
    for (n %= period; n > 0; --n) next();
  }
  // Answers whether the next pixel is on, and advances.
  bool next() {
    bool on = (index & 1) == 0;
    if (--left <= 0) {
      index = (index + 1) % count;
      left = pattern[index];
    }
    return on;
  }
};
void line_1px(Surface& s, const IRect& clip, int x0, int y0, int x1, int y1, const Paint& p,
              DashState* dash, const Paint* gap);

// An unstyled one-pixel path (open, or closed back to its first point) of the
// points moved by `o`, each segment as line_1px draws it: a path inside the clip
// with no clip tests, one outside it not at all. Answers false, drawing nothing,
// when a moved point lies beyond +-limit (the caller then clamps them first).
bool path_1px(Surface& s, const IRect& clip, std::span<const ZorPoint> pts, ZorPoint o,
              int64_t limit, bool closed, const Paint& p);

// The pixels of a one-pixel line, end point included, within the clip.
void line_spans(int x0, int y0, int x1, int y1, const IRect& clip, Spans* out);

int64_t isqrt64(uint64_t v);
// Unit circle in 64 counter-clockwise steps (y up), in 1/16384.
extern const int16_t kCircle[64][2];
const uint8_t* hatch_bits(Hatch h);
const uint8_t* dash_pattern(PenStyle s, int* count);

// Converts a brush (and the DC's background state) into a paint.
Paint brush_paint(const Brush& b, ZorColour bk, bool opaque, int ox, int oy, Rop2 rop);

}  // namespace gfx::detail

namespace gfx::detail {
struct Realized;  // a face at one pixel size, with its glyph cache (text.cpp)
}

// A logical font: its description and the realised face it resolved to.
struct ZorFontObj {
  ZorLogFont lf{};
  std::shared_ptr<gfx::detail::Realized> r;
};

// The device context record behind ZorDC.
struct ZorDCObj {
  struct State {
    gfx::Pen pen;
    gfx::Brush brush;
    ZorFont font = nullptr;  // the handle selected (null: the stock font)
    ZorFontObj font_copy;    // what text is drawn with, so a deleted handle is harmless
    ZorColour text = 0;
    ZorColour bk = ZOR_RGB(255, 255, 255);
    gfx::BkMode bk_mode = gfx::BkMode::Opaque;
    gfx::Rop2 rop = gfx::Rop2::CopyPen;
    gfx::FillMode fill = gfx::FillMode::Alternate;
    ZorPoint origin{0, 0};
    bool has_clip = false;
    gfx::detail::IRect clip;  // device pixels
    ZorPoint cp{0, 0};
    uint32_t text_align = 0;
    ZorPalette palette = nullptr;
  };
  gfx::Surface* surface = nullptr;
  State st;
  std::vector<State> saved;
  gfx::detail::DashState dash;  // continues along connected lines
  gfx::detail::Scratch scratch;

  gfx::detail::IRect clip() const {
    gfx::detail::IRect s{0, 0, surface->width(), surface->height()};
    return st.has_clip ? s.meet(st.clip) : s;
  }
};
