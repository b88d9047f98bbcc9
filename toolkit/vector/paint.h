// Painting's two halves and what passes between them: the projection onto the
// viewport, the items that preparing makes and drawing replays, and the two
// schedules that run them (object after object, or prepared in chunks and drawn in
// bands on several threads).
#pragma once

#include <zor/gfx.h>
#include <zor/rect.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "geometry.h"
#include "state.h"

namespace vk {

// A coordinate rounded to the nearest pixel (halves up), held within +-1e6; NaN
// gives 0.
inline int ir(double v) {
  if (!(v == v)) return 0;
  if (v > 1e6) v = 1e6;
  if (v < -1e6) v = -1e6;
  // The floor of v + 0.5, inline: truncation rounds towards zero, one less below.
  const double w = v + 0.5;
  const int i = int(w);
  return double(i) > w ? i - 1 : i;
}

// A point of the picture plane or of the device context, unrounded.
struct P2 {
  double x, y;
};

// Drawing coordinates to camera space, camera space to the picture plane, and
// the picture plane to pixels of the device context.
struct Projection {
  bool perspective = false;
  double distance = 0;
  double scale = 1, cx = 0, cy = 0, px0 = 0, py0 = 0;
  P2 plane(const V3& v) const {
    double f = 1;
    if (perspective && distance > 0) {
      double den = distance - v.z;
      if (den < distance * 0.05) den = distance * 0.05;
      f = distance / den;
    }
    return {v.x * f, v.y * f};
  }
  P2 pixel(const P2& p) const { return {px0 + (p.x - cx) * scale, py0 - (p.y - cy) * scale}; }
  ZorPoint ipixel(const V3& v) const {
    const P2 q = pixel(plane(v));
    return {ir(q.x), ir(q.y)};
  }
};

// The graphics pen of a record's pen (a null pen when there is none).
inline gfx::Pen make_pen(const PenInfo* p) {
  gfx::Pen g;
  if (!p) {
    g.style = gfx::PenStyle::Null;
    return g;
  }
  const uint32_t line = p->style & 0xF;
  g.style = line <= 6 ? gfx::PenStyle(line) : gfx::PenStyle::Solid;
  g.width = int(std::min<uint32_t>(std::max<uint32_t>(+p->width, 1), 64));
  g.colour = p->color & 0x00FFFFFFu;
  if (p->extended) {
    const uint32_t cap = (p->style >> 8) & 0xF, join = (p->style >> 12) & 0xF;
    g.cap = cap == 1 ? gfx::LineCap::Square : cap == 2 ? gfx::LineCap::Flat : gfx::LineCap::Round;
    g.join = join == 1   ? gfx::LineJoin::Bevel
             : join == 2 ? gfx::LineJoin::Miter
                         : gfx::LineJoin::Round;
  }
  return g;
}

using zor::IRect;

// ---- Preparing and drawing -------------------------------------------------------
//
// Painting runs in two halves. Preparing works out, from an object's geometry alone,
// what it draws and where (its pixels, figures, box, light, text layout), without a
// device context; drawing makes the graphics calls. Between them lie items, kept in
// chunks. A large drawing is prepared by several threads, a chunk of objects each,
// and drawn by several threads, each into its own band of rows with every item
// replayed in order, so the picture is the same, pixel for pixel, as one thread
// drawing object after object.

// How the drawing's settings paint: shared by both halves.
struct PaintSetup {
  const Content* c = nullptr;
  Projection proj;
  int mode = VK_POLYGON_FILLED;
  bool lights = false;
  V3 light{0, 0, 1};
  int ax = 0, ay = 0;  // where patterns and hatches are anchored: the picture's centre

  PaintSetup(const Content& content, const Projection& p)
      : c(&content), proj(p), ax(ir(p.px0)), ay(ir(p.py0)) {
    const int m = content.s.polygonMode;
    mode = m >= VK_POLYGON_POINTS && m <= VK_POLYGON_FILLED_RASTERS ? m : VK_POLYGON_FILLED;
    lights =
        content.s.useLights && content.s.attachMode == VK_ATTACH_3D && mode >= VK_POLYGON_FILLED;
    const double lx = -0.4, ly = 0.5, lz = 0.77;
    const double n = std::sqrt(lx * lx + ly * ly + lz * lz);
    light = {lx / n, ly / n, lz / n};
  }
};

struct Fig {
  uint32_t start, count;  // in the chunk's pixels
  bool closed;
};

struct RasterCorners {
  P2 q[4];
  ZorPoint ip[4];
};

struct TextLine {
  uint32_t start, length;  // in the drawing's text units
  int width;
};

struct TextLayout {
  ZorLogFont lf{};
  ZorPoint ap{};
  bool laidOut = false;  // false: the anchor only (no text, or no font)
  int x0 = 0, y0 = 0, width = 0, height = 0, lineH = 1;
  uint32_t line0 = 0, lines = 0;  // in the chunk's lines
};

struct Item {
  enum Kind : uint8_t { Path, Dot, Text, Raster, ClipRegion, BeginLayer, EndLayer };
  Kind kind = Path;
  bool fillable = false, oddEven = true, selected = false;
  gfx::Rop2 rop = gfx::Rop2::CopyPen;
  // The pen and a standard brush, copied: drawing reads them band after band.
  gfx::Pen pen;  // a null pen when the object has none
  ZorColour penColour = 0;
  const BrushInfo* brush = nullptr;  // the record's brush, for custom ones
  int32_t brushKind = BRUSH_STANDARD;
  uint32_t brushStyle = 0, brushHatch = 0;
  ZorColour brushColour = 0;
  struct Gradient {
    int32_t code = 0;
    uint32_t steps = 0;
    ZorColour from = 0, to = 0;
  } gradient;
  uint32_t align = 0;                    // a text's alignment flags
  const Obj* object = nullptr;           // whose text and image the item shows
  const Obj* owner = nullptr;            // whose image a pattern brush shows
  uint32_t pt0 = 0, fig0 = 0, figs = 0;  // in the chunk's pixels and figures
  uint32_t extra = 0;                    // the text layout or raster corners
  double light = 1;                      // |cos| of the face and the light
  IRect sel{};                           // the box of the points (and the text)
  IRect reach{};                         // every pixel the item can touch (edges included)
};

// The rows an item reaches, first and last, apart from its item: drawing a band
// looks at every item's rows and only then at the item.
struct Rows {
  int t, b;
};

struct Chunk {
  std::vector<Item> items;
  std::vector<Rows> rows;
  std::vector<ZorPoint> pts;
  std::vector<Fig> figs;
  std::vector<RasterCorners> rasters;
  std::vector<TextLayout> texts;
  std::vector<TextLine> lines;
  size_t capacity_bytes() const {
    return items.capacity() * sizeof(Item) + rows.capacity() * sizeof(Rows) +
           pts.capacity() * sizeof(ZorPoint) + figs.capacity() * sizeof(Fig) +
           rasters.capacity() * sizeof(RasterCorners) + texts.capacity() * sizeof(TextLayout) +
           lines.capacity() * sizeof(TextLine);
  }
  void clear() {
    items.clear();
    rows.clear();
    pts.clear();
    figs.clear();
    rasters.clear();
    texts.clear();
    lines.clear();
  }
};

constexpr IRect kNoBox{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};

inline IRect grown(const IRect& r, int by) {
  return {r.l - by, r.t - by, r.r + by, r.b + by};
}

// Fonts made during one paint, by description.
class FontCache {
 public:
  ZorFont get(const ZorLogFont& lf) {
    for (auto& f : fonts_)
      if (std::memcmp(&f.first, &lf, sizeof lf) == 0) return f.second.get();
    gfx::UniqueFont font(gfx::create_font(lf));  // deleted if it cannot be kept
    if (!font) return nullptr;
    fonts_.emplace_back(lf, std::move(font));
    return fonts_.back().second.get();
  }

 private:
  std::vector<std::pair<ZorLogFont, gfx::UniqueFont>> fonts_;
};

// The estimated drawing work of the items by row of the clip: a fixed part and
// their area, spread evenly over their rows (kept as the change from row to row).
struct RowCost {
  IRect clip{};
  std::vector<double> change;
  explicit RowCost(const IRect& c) : clip(c), change(size_t(std::max(0, c.b - c.t)) + 1, 0.0) {}
  void add(const IRect& reach) {
    const int t = std::max(reach.t, clip.t), b = std::min(reach.b + 1, clip.b);
    if (t >= b) return;
    const double w = std::max(1, std::min(reach.r + 1, clip.r) - std::max(reach.l, clip.l));
    const double h = b - t;
    const double per = (200.0 + w * h) / h;
    change[size_t(t - clip.t)] += per;
    change[size_t(b - clip.t)] -= per;
  }
};

// A pixel of a picture nothing was drawn on yet: no drawing call writes a pixel
// with its top byte set.
constexpr uint32_t kUndrawn = 0xFF000000u;

// Which pixels of a picture were drawn on, a bit each.
class Coverage {
 public:
  void reset(int width, int height) {
    words_ = (width + 63) / 64;
    bits_.assign(size_t(words_) * size_t(std::max(height, 0)), 0);
  }
  bool drawn(int x, int y) const { return (row(y)[x >> 6] >> (x & 63)) & 1; }
  void mark(int x, int y) { row(y)[x >> 6] |= uint64_t(1) << (x & 63); }
  // The drawn pixels of row y, 64 to a word.
  const uint64_t* row(int y) const { return bits_.data() + size_t(y) * size_t(words_); }
  int words() const { return words_; }
  // Whether every pixel of the box [l, r) x [t, b) (a box within) was drawn on,
  // here or in `also` (of the same size) when given.
  bool all(int l, int t, int r, int b, const Coverage* also = nullptr) const {
    const Coverage& more = also ? *also : *this;
    const int w0 = l >> 6, w1 = (r - 1) >> 6;
    const uint64_t first = ~uint64_t(0) << (l & 63), last = ~uint64_t(0) >> (63 - ((r - 1) & 63));
    const size_t stride = size_t(words_);
    const uint64_t* p = bits_.data() + size_t(t) * stride;
    const uint64_t* q = more.bits_.data() + size_t(t) * stride;
    if (w0 == w1) {
      const uint64_t mask = first & last;
      for (int y = t; y < b; ++y, p += stride, q += stride)
        if (~(p[w0] | q[w0]) & mask) return false;
      return true;
    }
    for (int y = t; y < b; ++y, p += stride, q += stride) {
      if ((~(p[w0] | q[w0]) & first) | (~(p[w1] | q[w1]) & last)) return false;
      for (int k = w0 + 1; k < w1; ++k)
        if (~(p[k] | q[k])) return false;
    }
    return true;
  }
  // Takes in what `other` (of the same size) has drawn on.
  void add(const Coverage& other) {
    for (size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
  }

 private:
  uint64_t* row(int y) { return bits_.data() + size_t(y) * size_t(words_); }
  std::vector<uint64_t> bits_;
  int words_ = 0;
};

// How far beyond the box of its points a path item may draw: fills and
// one-pixel outlines stay within it; dots reach a pixel beyond it, handles three;
// a wide pen half its width and its square caps a little more, a miter at most
// five widths (its limit is ten half widths); and a pixel for rounding.
inline int reach_margin(const gfx::Pen& pen, bool selected) {
  int margin = selected ? 3 : 1;
  const int w = pen.style == gfx::PenStyle::Null ? 1 : pen.width;
  if (w > 1) margin += (pen.join == gfx::LineJoin::Miter ? 5 * w : w) + 1;
  return margin;
}

// The first half: shapes from the walker become items in `out`.
class Preparer : public ShapeSink {
 public:
  Preparer(const PaintSetup& ps, const Walker& w) : ps_(ps), proj_(ps.proj), walker_(w) {}
  Chunk* out = nullptr;
  RowCost* cost = nullptr;  // when given, each item's drawing work is noted
  // From here on an object that could only draw where later objects all drew
  // already is passed over: `own` (and `also`, when given) are the pixels they
  // drew, of a picture `size` large whose pixel (0, 0) is the logical pixel -at;
  // `clip` is what the drawing may reach at all (logical).
  // `walker` is the one walking (clones are judged through it).
  void cover_with(const Coverage* own, const Coverage* also, ZorPoint at, ZorSize size,
                  const IRect& clip, Walker* walker);

  bool pass_over(const Obj& o, const Affine& xf) override;

  void begin_layer(const Layer&) override { marker(Item::BeginLayer); }
  void end_layer(const Layer&) override { marker(Item::EndLayer); }

  void shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
             const PenInfo* pen, const BrushInfo* brush) override;

 private:
  void marker(Item::Kind k);

  // Takes back the pixels and figures of an item that is not kept.
  void unwind(const Item& it);

  // Drops the points of a path that repeat the point before them on the same
  // pixel: a one-pixel pen draws nothing from a pixel to itself, and a fill's
  // scan has no edge there, so the picture is the same with fewer segments (a
  // small curve is cut into more pieces than it has pixels).
  void merge_repeats(const Item& it);

  // The pixels of n points, and their camera-space points when asked for: the
  // map, the projection and the rounding of Projection::ipixel, two coordinates at
  // a time where the processor can (the same operations, so the same bits).
  void project(const Affine& xf, const V3* in, size_t n, ZorPoint* out, V3* cam) const;

  void track(const ZorPoint& p);

  // |cos| of the angle between the face and the light, 1 when there is no face.
  double light_factor(const Chunk& ch, const Item& it) const;

  // The text's anchor, font and lines, measured.
  void text(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r, Item& it);

  void raster(const Shape& s, const Affine& xf, Item& it);

  const PaintSetup& ps_;
  const Projection& proj_;
  const Walker& walker_;
  IRect sel_{};
  std::vector<V3> cam_;
  // What pass_over looks at: the pixels later objects drew, and the affine map
  // onto the picture of a walk without perspective.
  const Coverage* covered_ = nullptr;
  const Coverage* coveredAlso_ = nullptr;
  ZorPoint coveredAt_{};
  ZorSize coveredSize_{};
  IRect coveredClip_{};
  struct Flat {
    const Affine* xf = nullptr;
    double x[4] = {}, y[4] = {};
  } flat_;
  // The box on the picture plane of the points, grown by them; false when a point
  // lies beyond the range of pixels or too near the eye.
  struct HullBox {
    double lx = HUGE_VAL, ly = HUGE_VAL, hx = -HUGE_VAL, hy = -HUGE_VAL;
  };
  bool hull_box(const Point3* p, size_t n, const Affine& xf, HullBox& box);
  // The points whose hull holds every point an object (not a clone) draws, and
  // how far beyond them on the picture it may draw; false when they are not
  // known before it is laid out (text) or it limits later objects (a clip region).
  struct ObjectHull {
    Point3 corner[4];
    const Point3* pts = corner;
    size_t n = 0;
    bool through = false;  // a curve through its points: their control points too
    bool image = false;
    int margin = 0;
  };
  bool object_hull(const Obj& o, const ObjectRecord* r, ObjectHull& h) const;
  bool hull_of(const ObjectHull& h, const Affine& xf, HullBox& box);
  // A group's members (their clones expanded) as stored: the box of their hulls
  // and how far beyond it they may draw; unknown when one of them is.
  struct GroupHull {
    bool known = false, empty = true;
    double lo[3] = {}, hi[3] = {};
    int margin = 0;
  };
  GroupHull group_hull(uint32_t groupId, int depth);
  static bool stored_box(const Point3* p, size_t n, const Affine& m, GroupHull& g);
  Walker* walking_ = nullptr;
  std::vector<std::pair<uint32_t, GroupHull>> groups_;
  FontCache fonts_;
};

// The second half: items become graphics calls on one device context, within the
// band of rows [bandTop, bandBottom) (logical) when the picture is drawn in bands.
class Drawer {
 public:
  Drawer(const PaintSetup& ps, ZorDC dc, const IRect& clip)
      : ps_(ps), c_(*ps.c), dc_(dc), fullClip_(clip), savedClip_(clip) {
    clear_gaps();
  }

  void set_band(int top, int bottom);
  void draw(const Chunk& ch, const Item& it);

 private:
  // Every item is drawn in the state its own calls set: fills and text leave the
  // background alone, and so do the gaps of dashed pens from the start, so a
  // dashed outline does not depend on whether something was filled before it.
  void clear_gaps() { gfx::set_bk_mode(dc_, gfx::BkMode::Transparent); }

  // The clip area within the band.
  IRect draw_clip() const;
  // The clip area as a whole (the band aside): what custom brushes are laid out
  // in, so every band lays them out alike.
  IRect clip_logical() const { return fullClip_; }

  void dot(const ZorPoint& p, ZorColour colour);

  void handles();

  void stroke(const Item& it, const ZorPoint* px, const Fig* figs);

  ZorColour lit(ZorColour c, double k) const;

  // The figures of three points or more, one after the other: the object's own
  // pixels when every figure has them, else a copy of those figures.
  std::span<const ZorPoint> flat_points(const Item& it, const ZorPoint* px, const Fig* figs);

  // Fills the shape; answers true when its outline was drawn as well (a one-pixel
  // pen around closed figures only: the polygon call strokes them the same way).
  bool fill(const Item& it, const ZorPoint* px, const Fig* figs);

  static IRect bounds_of(std::span<const ZorPoint> pts);

  // Writes `colour(x, y)` (or nothing where it answers false) through the raster
  // operation on every pixel of the runs (logical coordinates) within the clip.
  template <class F>
  void composite(const std::vector<gfx::Run>& runs, F&& colour);

  // The runs of a rectangle within the clip: every row whole.
  const std::vector<gfx::Run>& box_runs(const IRect& box);

  void custom_fill(std::span<const ZorPoint> pts, const std::vector<int>& counts, const Item& it,
                   double k);

  void gradient(const IRect& area, const IRect& box, const Item::Gradient& b, double k);

  void pattern(const BrushInfo& b, double k);

  void hatch(const IRect& area, const BrushInfo& b, double k);

  void text(const Chunk& ch, const Item& it);

  void raster(const RasterCorners& rc, int mode);

  // Maps the image onto the quadrilateral q (top-left, top-right, bottom-right,
  // bottom-left) through the projective map of the unit square.
  bool map_image(const P2 q[4]);
  const PaintSetup& ps_;
  const Content& c_;
  ZorDC dc_;
  IRect fullClip_, savedClip_;
  int bandT_ = INT_MIN, bandB_ = INT_MAX;
  gfx::Rop2 rop_ = gfx::Rop2::CopyPen;
  int saved_ = 0;
  IRect sel_{};
  const Obj* current_ = nullptr;
  const Obj* brushOwner_ = nullptr;
  std::vector<ZorPoint> line_, fillPts_;
  std::vector<int> fillCounts_;
  std::vector<uint32_t> hatchPixels_;
  std::vector<gfx::Run> runs_;   // the pixels a custom brush fills
  std::vector<double> us_, vs_;  // a gradient's box coordinates by column and row
  FontCache fonts_;
};

// The map from stored coordinates to camera space, and the projection onto the
// viewport's pixels, as painting and hit testing both use them.
struct ViewSetup {
  Affine xf;
  Projection proj;
  double ppu = 1;
};

ViewSetup setup_view(Content& c, const IRect& vp);

// Object after object on the calling thread.
void paint_in_order(ZorDC dc, const PaintSetup& ps, const Affine& xf, double ppu,
                    const IRect& clip);

// Prepared chunk by chunk on several threads, then drawn band by band on several
// threads, each band replaying every item that reaches it, in order.
void paint_in_bands(ZorDC dc, const PaintSetup& ps, const Walker& shared, const Affine& xf,
                    double ppu, const IRect& clip, size_t objects, int threads);

// Prepared and drawn run of objects by run on `threads` threads (one or more),
// each run into a picture of its own with what later objects cover passed over,
// and the pictures laid over one another in order; false, with nothing drawn, for
// a drawing whose objects read what lies beneath them (raster operations that
// read the destination, clip regions), which this way would not paint as one
// walk does, or for a picture too large for a picture per run.
bool paint_in_layers(ZorDC dc, const PaintSetup& ps, const Walker& shared, const Affine& xf,
                     double ppu, const IRect& clip, size_t objects, int threads);

}  // namespace vk
