// Painting a drawing into a device context: the objects' geometry through the
// drawing's settings and camera onto the viewport, in the polygon mode asked for,
// with pens, the four kinds of brush, raster operations, lights, text and images.
#include <zor/gfx.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "geometry.h"
#include "parallel.h"
#include "state.h"

using namespace vk;

namespace {

int ir(double v) {
  if (!(v == v)) return 0;
  if (v > 1e6) v = 1e6;
  if (v < -1e6) v = -1e6;
  // The floor of v + 0.5, inline: truncation rounds towards zero, one less below.
  const double w = v + 0.5;
  const int i = int(w);
  return double(i) > w ? i - 1 : i;
}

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

gfx::Pen make_pen(const PenInfo* p) {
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

gfx::Brush std_brush(uint32_t style, ZorColour colour, uint32_t hatch) {
  gfx::Brush b;
  b.colour = colour & 0x00FFFFFFu;
  if (style == BS_NULL)
    b.style = gfx::BrushStyle::Null;
  else if (style == BS_HATCHED) {
    b.style = gfx::BrushStyle::Hatched;
    b.hatch = hatch <= 5 ? gfx::Hatch(hatch) : gfx::Hatch::Horizontal;
  } else
    b.style = gfx::BrushStyle::Solid;
  return b;
}

ZorColour shade(ZorColour c, double k, ZorColour ambient) {
  auto ch = [&](int v, int a) {
    const double amb = a / 255.0;
    const double f = amb + (1 - amb) * k;
    return std::clamp(ir(v * f), 0, 255);
  };
  return ZOR_RGB(ch(ZOR_RED(c), ZOR_RED(ambient)), ch(ZOR_GREEN(c), ZOR_GREEN(ambient)),
                 ch(ZOR_BLUE(c), ZOR_BLUE(ambient)));
}

// The shown pixel (x, y) of an image, through its orientation.
uint32_t shown_pixel(const Image& img, int x, int y) {
  const int sw = img.storedWidth, sh = img.storedHeight;
  int sx = x, sy = y;
  switch (img.meta.orientation) {
    case 2:
      sx = sw - 1 - x;
      break;
    case 3:
      sx = sw - 1 - x;
      sy = sh - 1 - y;
      break;
    case 4:
      sy = sh - 1 - y;
      break;
    case 5:
      sx = y;
      sy = x;
      break;
    case 6:
      sx = y;
      sy = sh - 1 - x;
      break;
    case 7:
      sx = sw - 1 - y;
      sy = sh - 1 - x;
      break;
    case 8:
      sx = sw - 1 - y;
      sy = x;
      break;
    default:
      break;
  }
  if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) return 0;
  return img.pixels[size_t(sy) * size_t(sw) + size_t(sx)] & 0x00FFFFFFu;
}
int shown_width(const Image& img) {
  return img.meta.orientation >= 5 && img.meta.orientation <= 8 ? img.storedHeight
                                                                : img.storedWidth;
}
int shown_height(const Image& img) {
  return img.meta.orientation >= 5 && img.meta.orientation <= 8 ? img.storedWidth
                                                                : img.storedHeight;
}

struct IRect {
  int l, t, r, b;
  bool empty() const { return r <= l || b <= t; }
  IRect meet(const IRect& o) const {
    return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
  }
};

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

IRect grown(const IRect& r, int by) {
  return {r.l - by, r.t - by, r.r + by, r.b + by};
}

// Fonts made during one paint, by description.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() {
    for (auto& f : fonts_) gfx::delete_font(f.second);
  }
  ZorFont get(const ZorLogFont& lf) {
    for (auto& f : fonts_)
      if (std::memcmp(&f.first, &lf, sizeof lf) == 0) return f.second;
    ZorFont font = gfx::create_font(lf);
    if (font) fonts_.emplace_back(lf, font);
    return font;
  }

 private:
  std::vector<std::pair<ZorLogFont, ZorFont>> fonts_;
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

// The first half: shapes from the walker become items in `out`.
class Preparer : public ShapeSink {
 public:
  Preparer(const PaintSetup& ps, const Walker& w) : ps_(ps), proj_(ps.proj), walker_(w) {}
  Chunk* out = nullptr;
  RowCost* cost = nullptr;  // when given, each item's drawing work is noted
  // Called after each item is added (painting object after object draws it there).
  std::function<void()> added;

  void begin_layer(const Layer&) override { marker(Item::BeginLayer); }
  void end_layer(const Layer&) override { marker(Item::EndLayer); }

  void shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
             const PenInfo* pen, const BrushInfo* brush) override {
    Chunk& ch = *out;
    Item& it = ch.items.emplace_back();  // built in place, taken back if not kept
    it.pen = make_pen(pen);
    it.penColour = pen ? pen->color & 0x00FFFFFFu : 0;
    it.brush = brush;
    if (brush) {
      it.brushKind = brush->kind;
      it.brushStyle = brush->stdStyle;
      it.brushHatch = brush->stdHatch;
      it.brushColour = brush->stdColor;
      it.gradient = {brush->gradient, brush->steps, brush->startColor, brush->endColor};
    }
    it.object = &o;
    it.owner = walker_.image_owner();
    it.rop = (r->header.rasterOp >= 1 && r->header.rasterOp <= 16) ? gfx::Rop2(r->header.rasterOp)
                                                                   : gfx::Rop2::CopyPen;
    it.selected = (r->header.flags & OBJF_SELECTED) != 0;
    it.fillable = s.fillable;
    it.oddEven = s.oddEven;
    sel_ = kNoBox;
    // the pixels, figure after figure; the camera-space points only while lit
    const bool lit = ps_.lights && s.fillable && brush;
    cam_.clear();
    it.pt0 = uint32_t(ch.pts.size());
    it.fig0 = uint32_t(ch.figs.size());
    it.figs = uint32_t(s.figs.size());
    for (const Figure& f : s.figs) {
      const size_t at = ch.pts.size(), n = f.pts.size();
      ch.figs.push_back({uint32_t(at - it.pt0), uint32_t(n), f.closed});
      ch.pts.resize(at + n);
      V3* cam = nullptr;
      if (lit) {
        cam_.resize(cam_.size() + n);
        cam = cam_.data() + cam_.size() - n;
      }
      project(xf, f.pts.data(), n, ch.pts.data() + at, cam);
      for (size_t i = at; i < at + n; ++i) track(ch.pts[i]);
    }
    const bool points = ch.pts.size() > it.pt0;
    if (r->header.kind == OBJECT_POLYDRAW && (r->header.flags & OBJF_CLIP_REGION)) {
      it.kind = Item::ClipRegion;  // its box is all that counts
      unwind(it);
      it.figs = 0;
    } else if (s.type == ShapeType::Path || s.type == ShapeType::Dot) {
      if (!points) {  // nothing to draw, not even handles
        unwind(it);
        ch.items.pop_back();
        return;
      }
      it.kind = s.type == ShapeType::Path ? Item::Path : Item::Dot;
      if (lit) it.light = light_factor(ch, it);
      // Fills and one-pixel outlines stay within the points' box; dots reach a
      // pixel beyond it, handles three; a wide pen half its width and its square
      // caps a little more, a miter at most five widths (its limit is ten half
      // widths); and a pixel for rounding.
      int margin = it.selected ? 3 : 1;
      const int w = it.pen.style == gfx::PenStyle::Null ? 1 : it.pen.width;
      if (w > 1) margin += (it.pen.join == gfx::LineJoin::Miter ? 5 * w : w) + 1;
      it.reach = grown(sel_, margin);
    } else if (s.type == ShapeType::Text) {
      it.kind = Item::Text;
      text(s, xf, o, r, it);
    } else {
      it.kind = Item::Raster;
      raster(s, xf, it);
    }
    it.sel = sel_;
    // A clip region reaches every band: it limits what comes after it.
    ch.rows.push_back(it.kind == Item::ClipRegion ? Rows{INT_MIN, INT_MAX}
                                                  : Rows{it.reach.t, it.reach.b});
    if (cost && it.kind != Item::ClipRegion) cost->add(it.reach);
    if (added) added();
  }

 private:
  void marker(Item::Kind k) {
    Item it;
    it.kind = k;
    out->items.push_back(it);
    out->rows.push_back({INT_MIN, INT_MAX});
    if (added) added();
  }

  // Takes back the pixels and figures of an item that is not kept.
  void unwind(const Item& it) {
    out->pts.resize(it.pt0);
    out->figs.resize(it.fig0);
  }

  // The pixels of n points, and their camera-space points when asked for: the
  // map, the projection and the rounding of Projection::ipixel, two coordinates at
  // a time where the processor can (the same operations, so the same bits).
  void project(const Affine& xf, const V3* in, size_t n, ZorPoint* out, V3* cam) const {
    const double* m = xf.m;
    const double* t = xf.t;
    const Projection& pr = proj_;
    const bool perspective = pr.perspective && pr.distance > 0;
#if defined(__SSE2__)
    const __m128d m03 = _mm_set_pd(m[3], m[0]), m14 = _mm_set_pd(m[4], m[1]),
                  m25 = _mm_set_pd(m[5], m[2]), t01 = _mm_set_pd(t[1], t[0]);
    const __m128d centre = _mm_set_pd(pr.cy, pr.cx), scale = _mm_set1_pd(pr.scale);
    const __m128d origin = _mm_set_pd(pr.py0, pr.px0);
    const __m128d flipY = _mm_castsi128_pd(_mm_set_epi32(int(0x80000000u), 0, 0, 0));
    const __m128d high = _mm_set1_pd(1e6), low = _mm_set1_pd(-1e6), half = _mm_set1_pd(0.5);
    for (size_t i = 0; i < n; ++i) {
      const V3& p = in[i];
      __m128d xy = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(m03, _mm_set1_pd(p.x)),
                                                    _mm_mul_pd(m14, _mm_set1_pd(p.y))),
                                         _mm_mul_pd(m25, _mm_set1_pd(p.z))),
                              t01);
      const double z = m[6] * p.x + m[7] * p.y + m[8] * p.z + t[2];
      if (cam) {
        _mm_storel_pd(&cam[i].x, xy);
        _mm_storeh_pd(&cam[i].y, xy);
        cam[i].z = z;
      }
      if (perspective) {
        double den = pr.distance - z;
        if (den < pr.distance * 0.05) den = pr.distance * 0.05;
        xy = _mm_mul_pd(xy, _mm_set1_pd(pr.distance / den));
      }
      // px0 + (x - cx) * scale, py0 - (y - cy) * scale
      __m128d v = _mm_add_pd(origin, _mm_xor_pd(_mm_mul_pd(_mm_sub_pd(xy, centre), scale), flipY));
      // ir(): NaN gives 0; held within +-1e6; the floor of v + 0.5
      const __m128i nan = _mm_castpd_si128(_mm_cmpunord_pd(v, v));
      v = _mm_max_pd(_mm_min_pd(v, high), low);
      const __m128d w = _mm_add_pd(v, half);
      __m128i r = _mm_cvttpd_epi32(w);
      const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(r), w));
      r = _mm_add_epi32(r, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0)));
      r = _mm_andnot_si128(_mm_shuffle_epi32(nan, _MM_SHUFFLE(3, 3, 2, 0)), r);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[i]), r);
    }
#else
    (void)perspective;
    for (size_t i = 0; i < n; ++i) {
      const V3& p = in[i];
      const V3 q{m[0] * p.x + m[1] * p.y + m[2] * p.z + t[0],
                 m[3] * p.x + m[4] * p.y + m[5] * p.z + t[1],
                 m[6] * p.x + m[7] * p.y + m[8] * p.z + t[2]};
      if (cam) cam[i] = q;
      out[i] = pr.ipixel(q);
    }
#endif
  }

  void track(const ZorPoint& p) {
    sel_.l = std::min(sel_.l, p.x);
    sel_.t = std::min(sel_.t, p.y);
    sel_.r = std::max(sel_.r, p.x);
    sel_.b = std::max(sel_.b, p.y);
  }

  // |cos| of the angle between the face and the light, 1 when there is no face.
  double light_factor(const Chunk& ch, const Item& it) const {
    for (uint32_t k = 0; k < it.figs; ++k) {
      const Fig& fg = ch.figs[it.fig0 + k];
      const size_t n = fg.count;
      if (n < 3) continue;
      const V3* f = cam_.data() + fg.start;
      double nx = 0, ny = 0, nz = 0;
      for (size_t i = 0; i < n; ++i) {
        const V3& a = f[i];
        const V3& bb = f[i + 1 < n ? i + 1 : 0];
        nx += (a.y - bb.y) * (a.z + bb.z);
        ny += (a.z - bb.z) * (a.x + bb.x);
        nz += (a.x - bb.x) * (a.y + bb.y);
      }
      const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
      if (!(len > 1e-12)) continue;
      const V3& l = ps_.light;
      return std::fabs((nx * l.x + ny * l.y + nz * l.z) / len);
    }
    return 1.0;
  }

  // The text's anchor, font and lines, measured.
  void text(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r, Item& it) {
    Chunk& ch = *out;
    const TextObject& t = r->text;
    it.align = t.textFlags;
    TextLayout L;
    const V3 a = xf.apply(s.anchor);
    L.ap = proj_.ipixel(a);
    track(L.ap);
    int margin = 0;
    if (ps_.mode != VK_POLYGON_POINTS && o.naux != 0) {
      auto pixels_along = [&](double dx, double dy) {
        const P2 p0 = proj_.pixel(proj_.plane(a));
        const P2 p1 =
            proj_.pixel(proj_.plane(xf.apply({s.anchor.x + dx, s.anchor.y + dy, s.anchor.z})));
        return std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y));
      };
      ZorLogFont lf = t.font.font;
      int pxh = t.charHeight > 0 ? ir(pixels_along(0, t.charHeight)) : std::abs(lf.height);
      if (pxh <= 0) pxh = 12;
      pxh = std::clamp(pxh, 1, 1000);
      lf.height = -pxh;
      if (t.charWidth > 0) lf.width = std::clamp(ir(pixels_along(t.charWidth, 0)), 1, 1000);
      if (!lf.faceName[0]) {
        const char16_t arial[] = u"Arial";
        std::memcpy(lf.faceName, arial, sizeof arial);
      }
      lf.faceName[31] = 0;
      L.lf = lf;
      if (ZorFont font = fonts_.get(lf)) {
        const char16_t* units = ps_.c->text.data() + o.aux;
        L.line0 = uint32_t(ch.lines.size());
        size_t start = 0;
        for (size_t i = 0; i <= o.naux; ++i) {
          if (i == o.naux || units[i] == u'\n') {
            size_t end = i;
            if (end > start && units[end - 1] == u'\r') --end;
            const std::u16string_view line(units + start, end - start);
            ch.lines.push_back(
                {uint32_t(o.aux + start), uint32_t(end - start), gfx::measure_text(font, line).cx});
            start = i + 1;
          }
        }
        L.lines = uint32_t(ch.lines.size()) - L.line0;
        const gfx::FontMetrics fm = gfx::font_metrics(font);
        L.lineH = std::max(1, fm.height);
        for (uint32_t i = 0; i < L.lines; ++i)
          L.width = std::max(L.width, ch.lines[L.line0 + i].width);
        L.height = L.lineH * int(L.lines);
        const uint32_t h = t.textFlags & 3, v = t.textFlags & 12;
        const ZorPoint ap = L.ap;
        L.x0 = h == TEXT_ALIGN_RIGHT ? ap.x - L.width : h ? ap.x - L.width / 2 : ap.x;
        L.y0 = v == TEXT_VALIGN_BOTTOM ? ap.y - L.height : v ? ap.y - L.height / 2 : ap.y;
        L.laidOut = true;
        track({L.x0, L.y0});
        track({L.x0 + L.width, L.y0 + L.height});
        margin = pxh + L.lineH;  // glyphs reaching past their advance box
      }
    }
    it.extra = uint32_t(ch.texts.size());
    ch.texts.push_back(L);
    it.reach = grown(sel_, 4 + margin);
  }

  void raster(const Shape& s, const Affine& xf, Item& it) {
    RasterCorners rc;
    IRect box = kNoBox;
    auto held = [](double v) { return !(v == v) ? 0.0 : std::clamp(v, -1e6, 1e6); };
    for (int i = 0; i < 4; ++i) {
      rc.q[i] = proj_.pixel(proj_.plane(xf.apply(s.corners[i])));
      rc.ip[i] = {ir(rc.q[i].x), ir(rc.q[i].y)};
      track(rc.ip[i]);
      box.l = std::min(box.l, int(std::floor(held(rc.q[i].x))));
      box.t = std::min(box.t, int(std::floor(held(rc.q[i].y))));
      box.r = std::max(box.r, int(std::ceil(held(rc.q[i].x))) + 1);
      box.b = std::max(box.b, int(std::ceil(held(rc.q[i].y))) + 1);
    }
    it.extra = uint32_t(out->rasters.size());
    out->rasters.push_back(rc);
    it.reach = grown(IRect{std::min(box.l, sel_.l), std::min(box.t, sel_.t),
                           std::max(box.r, sel_.r), std::max(box.b, sel_.b)},
                     4);
  }

  const PaintSetup& ps_;
  const Projection& proj_;
  const Walker& walker_;
  IRect sel_{};
  std::vector<V3> cam_;
  FontCache fonts_;
};

// The second half: items become graphics calls on one device context, within the
// band of rows [bandTop, bandBottom) (logical) when the picture is drawn in bands.
class Drawer {
 public:
  Drawer(const PaintSetup& ps, ZorDC dc, const IRect& clip)
      : ps_(ps), c_(*ps.c), dc_(dc), fullClip_(clip) {}

  void set_band(int top, int bottom) {
    bandT_ = top;
    bandB_ = bottom;
  }
  void draw(const Chunk& ch, const Item& it) {
    switch (it.kind) {
      case Item::BeginLayer:
        saved_ = gfx::save_dc(dc_);
        savedClip_ = fullClip_;
        return;
      case Item::EndLayer:
        gfx::restore_dc(dc_, saved_);
        fullClip_ = savedClip_;
        return;
      default:
        break;
    }
    const int mode = ps_.mode;
    rop_ = it.rop;
    gfx::set_rop2(dc_, rop_);
    current_ = it.object;
    brushOwner_ = it.owner;
    sel_ = it.sel;
    if (it.kind == Item::ClipRegion) {
      if (!sel_.empty()) {
        const ZorRect r{sel_.l, sel_.t, sel_.r + 1, sel_.b + 1};
        gfx::intersect_clip(dc_, r);
        fullClip_ = fullClip_.meet(IRect{r.left, r.top, r.right, r.bottom});
      }
      return;
    }
    // An object wholly outside the clip area draws nothing.
    if (it.kind == Item::Path || it.kind == Item::Dot) {
      const IRect clip = draw_clip();
      if (it.reach.r < clip.l || it.reach.l >= clip.r || it.reach.b < clip.t ||
          it.reach.t >= clip.b)
        return;
    }
    const ZorPoint* px = ch.pts.data() + it.pt0;
    const Fig* figs = ch.figs.data() + it.fig0;
    size_t npx = 0;
    for (uint32_t i = 0; i < it.figs; ++i) npx += figs[i].count;
    const ZorColour penColour = it.penColour;
    switch (it.kind) {
      case Item::Dot:
        for (size_t i = 0; i < npx; ++i) dot(px[i], penColour);
        break;
      case Item::Path:
        if (mode == VK_POLYGON_POINTS) {
          for (size_t i = 0; i < npx; ++i) dot(px[i], penColour);
          break;
        }
        if (mode >= VK_POLYGON_FILLED && it.fillable && it.brush && fill(it, px, figs)) break;
        stroke(it, px, figs);
        break;
      case Item::Text:
        text(ch, it);
        break;
      case Item::Raster:
        raster(ch.rasters[it.extra], mode);
        break;
      default:
        break;
    }
    if (it.selected && !sel_.empty()) handles();
  }

 private:
  // The clip area within the band.
  IRect draw_clip() const {
    IRect c = fullClip_;
    c.t = std::max(c.t, bandT_);
    c.b = std::min(c.b, bandB_);
    return c;
  }
  // The clip area as a whole (the band aside): what custom brushes are laid out
  // in, so every band lays them out alike.
  IRect clip_logical() const { return fullClip_; }

  void dot(const ZorPoint& p, ZorColour colour) {
    gfx::Brush b;
    b.colour = colour;
    gfx::fill_rect(dc_, ZorRect{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, b);
  }

  void handles() {
    gfx::Brush white, black;
    black.colour = 0;
    const int xs[2] = {sel_.l, sel_.r}, ys[2] = {sel_.t, sel_.b};
    for (int x : xs)
      for (int y : ys) {
        gfx::fill_rect(dc_, ZorRect{x - 2, y - 2, x + 3, y + 3}, black);
        gfx::fill_rect(dc_, ZorRect{x - 1, y - 1, x + 2, y + 2}, white);
      }
  }

  void stroke(const Item& it, const ZorPoint* px, const Fig* figs) {
    const gfx::Pen& p = it.pen;
    if (p.style == gfx::PenStyle::Null) return;
    gfx::select_pen(dc_, p);
    for (uint32_t i = 0; i < it.figs; ++i) {
      const Fig& f = figs[i];
      if (f.count == 0) continue;
      line_.assign(px + f.start, px + f.start + f.count);
      if (f.closed && line_.size() > 2) line_.push_back(line_.front());
      if (line_.size() == 1) line_.push_back(line_.front());
      gfx::polyline(dc_, line_);
    }
  }

  ZorColour lit(ZorColour c, double k) const {
    return ps_.lights ? shade(c, k, c_.s.ambient) : c & 0x00FFFFFFu;
  }

  // The figures of three points or more, one after the other: the object's own
  // pixels when every figure has them, else a copy of those figures.
  std::span<const ZorPoint> flat_points(const Item& it, const ZorPoint* px, const Fig* figs) {
    std::vector<int>& counts = fillCounts_;
    counts.clear();
    bool whole = true;
    size_t npx = 0;
    for (uint32_t k = 0; k < it.figs; ++k) {
      npx += figs[k].count;
      if (figs[k].count < 3) {
        whole = false;
        continue;
      }
      counts.push_back(int(figs[k].count));
    }
    if (whole) return {px, npx};
    fillPts_.clear();
    for (uint32_t k = 0; k < it.figs; ++k)
      if (figs[k].count >= 3)
        fillPts_.insert(fillPts_.end(), px + figs[k].start, px + figs[k].start + figs[k].count);
    return fillPts_;
  }

  // Fills the shape; answers true when its outline was drawn as well (a one-pixel
  // pen around closed figures only: the polygon call strokes them the same way).
  bool fill(const Item& it, const ZorPoint* px, const Fig* figs) {
    const std::span<const ZorPoint> pts = flat_points(it, px, figs);
    const std::vector<int>& counts = fillCounts_;
    if (counts.empty()) return false;
    const double k = it.light;
    gfx::set_fill_mode(dc_, it.oddEven ? gfx::FillMode::Alternate : gfx::FillMode::Winding);
    const int32_t kind = it.brushKind;
    if (kind == BRUSH_STANDARD || kind < 0 || kind > BRUSH_HATCH) {
      if (it.brushStyle == BS_NULL) return false;
      const gfx::Pen& outline = it.pen;
      bool together =
          outline.style != gfx::PenStyle::Null && outline.width <= 1 && counts.size() == it.figs;
      for (uint32_t i = 0; together && i < it.figs; ++i) together = figs[i].closed;
      gfx::Pen none;
      none.style = gfx::PenStyle::Null;
      gfx::select_pen(dc_, together ? outline : none);
      gfx::set_bk_mode(dc_, gfx::BkMode::Transparent);
      gfx::select_brush(dc_, std_brush(it.brushStyle, lit(it.brushColour, k), it.brushHatch));
      gfx::poly_polygon(dc_, pts, counts);
      return together;
    }
    custom_fill(pts, counts, it, k);
    return false;
  }

  static IRect bounds_of(std::span<const ZorPoint> pts) {
    IRect r = kNoBox;
    for (const ZorPoint& p : pts) {
      r.l = std::min(r.l, p.x);
      r.t = std::min(r.t, p.y);
      r.r = std::max(r.r, p.x + 1);
      r.b = std::max(r.b, p.y + 1);
    }
    return r;
  }

  // Writes `colour(x, y)` (or nothing where it answers false) through the raster
  // operation on every pixel of the runs (logical coordinates) within the clip.
  template <class F>
  void composite(const std::vector<gfx::Run>& runs, F&& colour) {
    gfx::Surface* dst = gfx::dc_surface(dc_);
    if (!dst) return;
    const ZorPoint org = gfx::get_origin(dc_);
    const IRect clip = draw_clip();
    const int dw = dst->width(), dh = dst->height();
    for (const gfx::Run& run : runs) {
      const int y = run.y, dy = y + org.y;
      if (y < clip.t || y >= clip.b || dy < 0 || dy >= dh) continue;
      const int x0 = std::max({run.x0, clip.l, -org.x}),
                x1 = std::min({run.x1, clip.r, dw - org.x});
      uint32_t* row = dst->row(dy) + org.x;
      if (rop_ == gfx::Rop2::CopyPen) {
        for (int x = x0; x < x1; ++x) {
          uint32_t c;
          if (colour(x, y, &c)) row[x] = c & 0x00FFFFFFu;
        }
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        uint32_t c;
        if (!colour(x, y, &c)) continue;
        row[x] = gfx::apply_rop2(rop_, c, row[x]) & 0x00FFFFFFu;
      }
    }
  }

  // The runs of a rectangle within the clip: every row whole.
  const std::vector<gfx::Run>& box_runs(const IRect& box) {
    const IRect area = box.meet(draw_clip());
    runs_.clear();
    for (int y = area.t; y < area.b; ++y) runs_.push_back({y, area.l, area.r});
    return runs_;
  }

  void custom_fill(std::span<const ZorPoint> pts, const std::vector<int>& counts, const Item& it,
                   double k) {
    const bool oddEven = it.oddEven;
    const IRect box = bounds_of(pts);
    const IRect area = box.meet(clip_logical());
    if (area.empty()) return;
    gfx::set_fill_mode(dc_, oddEven ? gfx::FillMode::Alternate : gfx::FillMode::Winding);
    gfx::polygon_runs(dc_, pts, counts, &runs_);
    if (runs_.empty()) return;
    if (it.brushKind == BRUSH_GRADIENT) {
      gradient(area, box, it.gradient, k);
    } else if (it.brushKind == BRUSH_PATTERN) {
      pattern(*it.brush, k);
    } else {
      hatch(area, *it.brush, k);
    }
  }

  void gradient(const IRect& area, const IRect& box, const Item::Gradient& b, double k) {
    int steps = int(std::clamp<uint32_t>(+b.steps, 2, 255));
    const ZorColour c0 = lit(b.from, k), c1 = lit(b.to, k);
    const int code = b.code;
    const double bw = std::max(1, box.r - box.l - 1), bh = std::max(1, box.b - box.t - 1);
    auto t_of = [&](double u, double v) -> double {
      if (code >= 0 && code <= 15) {
        switch (code) {
          case 0:
            return u;
          case 1:
            return 1 - u;
          case 2:
            return v;
          case 3:
            return 1 - v;
          case 4:
            return (u + v) / 2;
          case 5:
            return (u + 1 - v) / 2;
          case 6:
            return (1 - u + v) / 2;
          case 7:
            return (2 - u - v) / 2;
          case 8:
            return 1 - std::fabs(2 * u - 1);
          case 9:
            return std::fabs(2 * u - 1);
          case 10:
            return 1 - std::fabs(2 * v - 1);
          case 11:
            return std::fabs(2 * v - 1);
          case 12:
            return 1 - std::fabs(u + v - 1);
          case 13:
            return std::fabs(u + v - 1);
          case 14:
            return 1 - std::fabs(u - v);
          default:
            return std::fabs(u - v);
        }
      }
      if (code >= 17 && code <= 24) {
        const int corner = (code - 17) % 4;  // left-top, left-bottom, right-top, right-bottom
        const double cu = corner >= 2 ? 1 : 0, cv = (corner == 1 || corner == 3) ? 1 : 0;
        const double a = atan2_deg(std::fabs(v - cv), std::fabs(u - cu)) / 90.0;
        return code <= 20 ? 1 - a : a;
      }
      if (code == 26 || code == 27) {
        const double m = std::max(std::fabs(2 * u - 1), std::fabs(2 * v - 1));
        return code == 26 ? 1 - m : m;
      }
      if (code == 29 || code == 30) {
        const double du = 2 * u - 1, dv = 2 * v - 1;
        const double m = std::min(1.0, std::sqrt((du * du + dv * dv) / 2));
        return code == 29 ? 1 - m : m;
      }
      const int dir = (code >= 32 && code <= 39) ? code - 32 : 0;
      static const double centres[8][2] = {{0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1},
                                           {0, 0},   {0, 1},   {1, 0},   {1, 1}};
      const double du = u - centres[dir][0], dv = v - centres[dir][1];
      const double far = dir < 4 ? std::sqrt(1.25) : std::sqrt(2.0);
      return std::min(1.0, std::sqrt(du * du + dv * dv) / far);
    };
    // The box's coordinates of the area's columns and rows, and the colour of each
    // band as it is first met.
    us_.resize(size_t(area.r - area.l));
    for (int x = area.l; x < area.r; ++x)
      us_[size_t(x - area.l)] = std::clamp((x - box.l) / bw, 0.0, 1.0);
    vs_.resize(size_t(area.b - area.t));
    for (int y = area.t; y < area.b; ++y)
      vs_[size_t(y - area.t)] = std::clamp((y - box.t) / bh, 0.0, 1.0);
    constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    uint32_t bands[255];
    std::fill_n(bands, steps, kUnknown);
    composite(runs_, [&](int x, int y, uint32_t* out) {
      double t = t_of(us_[size_t(x - area.l)], vs_[size_t(y - area.t)]);
      if (!(t >= 0)) t = 0;
      if (t > 1) t = 1;
      int band = int(t * steps);  // t * steps >= 0: truncation is the floor
      if (band >= steps) band = steps - 1;
      uint32_t& colour = bands[band];
      if (colour == kUnknown) {
        const double f = double(band) / double(steps - 1);
        auto mix = [&](int a, int bb) { return ir(a + (bb - a) * f); };
        colour =
            gfx::to_pixel(ZOR_RGB(mix(ZOR_RED(c0), ZOR_RED(c1)), mix(ZOR_GREEN(c0), ZOR_GREEN(c1)),
                                  mix(ZOR_BLUE(c0), ZOR_BLUE(c1))));
      }
      *out = colour;
      return true;
    });
  }

  void pattern(const BrushInfo& b, double k) {
    (void)b;
    if (!brushOwner_ || brushOwner_->img < 0) return;
    const Image& img = c_.images[size_t(brushOwner_->img)];
    const int w = shown_width(img), h = shown_height(img);
    if (w <= 0 || h <= 0) return;
    composite(runs_, [&](int x, int y, uint32_t* out) {
      int tx = (x - ps_.ax) % w, ty = (y - ps_.ay) % h;
      if (tx < 0) tx += w;
      if (ty < 0) ty += h;
      uint32_t p = shown_pixel(img, tx, ty);
      if (ps_.lights) p = gfx::to_pixel(shade(gfx::from_pixel(p), k, c_.s.ambient));
      *out = p;
      return true;
    });
  }

  void hatch(const IRect& area, const BrushInfo& b, double k) {
    const int w = area.r - area.l, h = area.b - area.t;
    const uint32_t key1 = 0x00FF00FFu, key2 = 0x0000FF00u;
    // both layers' pixels live in buffers kept from object to object
    const size_t need = size_t(w) * size_t(h);
    if (hatchPixels_.size() < 2 * need) hatchPixels_.resize(2 * need);
    gfx::Surface a = gfx::Surface::wrap(hatchPixels_.data(), w, h, w),
                 bb = gfx::Surface::wrap(hatchPixels_.data() + need, w, h, w);
    a.fill(gfx::from_pixel(key1));
    bb.fill(gfx::from_pixel(key2));
    const int step = int(std::clamp<uint32_t>(+b.step, 4, 255));
    PenInfo pi{};
    pi.style = b.penStyle <= 6 ? b.penStyle : 0;
    pi.width = std::min<uint32_t>(+b.penWidth, 15);
    pi.color = lit(b.penColor, k);
    const gfx::Pen pen = make_pen(&pi);
    const gfx::Brush fillb = std_brush(b.brushStyle, lit(b.brushColor, k), b.brushHatch);
    for (gfx::Surface* surf : {&a, &bb}) {
      ZorDC m = gfx::create_dc(surf);
      gfx::set_origin(m, ZorPoint{-area.l, -area.t});
      gfx::select_pen(m, pen);
      gfx::select_brush(m, fillb);
      gfx::set_bk_mode(m, gfx::BkMode::Transparent);
      if (b.hatchShape == HATCH_SHAPE_LINE) {
        const double ca = cos_deg(b.angle), sa = sin_deg(b.angle);
        // lines along (ca, -sa) on screen, `step` apart along the normal (sa, ca)
        const double span = std::sqrt(double(w) * w + double(h) * h) + step;
        const double cx = (area.l + area.r) / 2.0, cy = (area.t + area.b) / 2.0;
        const double d0 = (cx - ps_.ax) * sa + (cy - ps_.ay) * ca;
        const int kmin = int(std::floor((d0 - span) / step)),
                  kmax = int(std::ceil((d0 + span) / step));
        for (int kk = kmin; kk <= kmax; ++kk) {
          const double off = kk * step - d0;
          const double px = cx + sa * off, py = cy + ca * off;
          gfx::move_to(m, ir(px - ca * span), ir(py + sa * span));
          gfx::line_to(m, ir(px + ca * span), ir(py - sa * span));
        }
      } else {
        const int gx0 = ps_.ax + int(std::floor(double(area.l - ps_.ax) / step)) * step;
        const int gy0 = ps_.ay + int(std::floor(double(area.t - ps_.ay) / step)) * step;
        const int q = step / 4, e = step - step / 4;
        for (int y = gy0; y < area.b; y += step)
          for (int x = gx0; x < area.r; x += step) {
            if (b.hatchShape == HATCH_SHAPE_RECTANGLE)
              gfx::rectangle(m, x + q, y + q, x + e, y + e);
            else if (b.hatchShape == HATCH_SHAPE_TRIANGLE) {
              const ZorPoint tri[3] = {{x + step / 2, y + q}, {x + e, y + e}, {x + q, y + e}};
              gfx::polygon(m, tri);
            } else
              gfx::ellipse(m, x + q, y + q, x + e, y + e);
          }
      }
      gfx::delete_dc(m);
    }
    composite(runs_, [&](int x, int y, uint32_t* out) {
      const uint32_t pa = a.row(y - area.t)[x - area.l] & 0x00FFFFFFu;
      const uint32_t pb = bb.row(y - area.t)[x - area.l] & 0x00FFFFFFu;
      if (pa == key1 && pb == key2) return false;
      *out = pa;
      return true;
    });
  }

  void text(const Chunk& ch, const Item& it) {
    const TextLayout& L = ch.texts[it.extra];
    const ZorColour penColour = it.penColour;
    if (ps_.mode == VK_POLYGON_POINTS) {
      dot(L.ap, penColour);
      return;
    }
    if (!L.laidOut) return;
    ZorFont font = fonts_.get(L.lf);
    if (!font) return;
    ZorFont old = gfx::select_font(dc_, font);
    if (it.brush && it.brushKind == BRUSH_STANDARD && it.brushStyle == BS_SOLID &&
        ps_.mode >= VK_POLYGON_FILLED) {
      gfx::Brush bg;
      bg.colour = it.brushColour & 0x00FFFFFFu;
      gfx::fill_rect(dc_, ZorRect{L.x0 - 1, L.y0, L.x0 + L.width + 1, L.y0 + L.height}, bg);
    }
    gfx::set_bk_mode(dc_, gfx::BkMode::Transparent);
    gfx::set_text_colour(dc_, penColour);
    gfx::set_text_align(dc_, gfx::kTaLeft | gfx::kTaTop);
    const uint32_t h = it.align & 3;
    for (uint32_t i = 0; i < L.lines; ++i) {
      const TextLine& line = ch.lines[L.line0 + i];
      const int lx = h == TEXT_ALIGN_RIGHT ? L.x0 + L.width - line.width
                     : h                   ? L.x0 + (L.width - line.width) / 2
                                           : L.x0;
      gfx::text_out(dc_, lx, L.y0 + int(i) * L.lineH,
                    std::u16string_view(c_.text.data() + line.start, line.length));
    }
    gfx::select_font(dc_, old);
  }

  void raster(const RasterCorners& rc, int mode) {
    const P2* q = rc.q;
    const ZorPoint* ip = rc.ip;
    if (mode == VK_POLYGON_POINTS) {
      for (int i = 0; i < 4; ++i) dot(ip[i], 0);
      return;
    }
    const bool aligned = std::fabs(q[0].y - q[1].y) < 0.5 && std::fabs(q[1].x - q[2].x) < 0.5 &&
                         std::fabs(q[2].y - q[3].y) < 0.5 && std::fabs(q[3].x - q[0].x) < 0.5;
    const bool image = current_->img >= 0 && (mode == VK_POLYGON_FILLED_RASTERS ||
                                              (mode == VK_POLYGON_FILLED && aligned));
    if (image && map_image(q)) return;
    gfx::Pen frame;
    gfx::select_pen(dc_, frame);
    const ZorPoint loop[5] = {ip[0], ip[1], ip[2], ip[3], ip[0]};
    gfx::polyline(dc_, loop);
    if (mode >= VK_POLYGON_FILLED) {
      gfx::move_to(dc_, ip[0].x, ip[0].y);
      gfx::line_to(dc_, ip[2].x, ip[2].y);
      gfx::move_to(dc_, ip[1].x, ip[1].y);
      gfx::line_to(dc_, ip[3].x, ip[3].y);
    }
  }

  // Maps the image onto the quadrilateral q (top-left, top-right, bottom-right,
  // bottom-left) through the projective map of the unit square.
  bool map_image(const P2 q[4]) {
    const Image& img = c_.images[size_t(current_->img)];
    const int w = shown_width(img), h = shown_height(img);
    if (w <= 0 || h <= 0) return false;
    // square -> quad (Heckbert): (0,0)->q0, (1,0)->q1, (1,1)->q2, (0,1)->q3
    const double x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y, x2 = q[2].x, y2 = q[2].y,
                 x3 = q[3].x, y3 = q[3].y;
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    double a, b, c, d, e, f, g, hh;
    if (std::fabs(sx) < 1e-9 && std::fabs(sy) < 1e-9) {
      a = x1 - x0;
      b = x3 - x0;
      c = x0;
      d = y1 - y0;
      e = y3 - y0;
      f = y0;
      g = 0;
      hh = 0;
    } else {
      const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
      const double den = dx1 * dy2 - dx2 * dy1;
      if (std::fabs(den) < 1e-12) return false;
      g = (sx * dy2 - dx2 * sy) / den;
      hh = (dx1 * sy - sx * dy1) / den;
      a = x1 - x0 + g * x1;
      b = x3 - x0 + hh * x3;
      c = x0;
      d = y1 - y0 + g * y1;
      e = y3 - y0 + hh * y3;
      f = y0;
    }
    // inverse (adjugate) of [[a b c][d e f][g hh 1]]
    const double A = e - f * hh, B = c * hh - b, C = b * f - c * e;
    const double D = f * g - d, E = a - c * g, F = c * d - a * f;
    const double G = d * hh - e * g, H = b * g - a * hh, I = a * e - b * d;
    if (std::fabs(I) < 1e-12 && std::fabs(G) < 1e-12 && std::fabs(H) < 1e-12) return false;
    // Corners far outside the device context are held within the range that
    // pixel coordinates use, so they still convert to int; the map itself stays
    // exact.
    auto held = [](double v) { return !(v == v) ? 0.0 : std::clamp(v, -1e6, 1e6); };
    IRect box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (int i = 0; i < 4; ++i) {
      box.l = std::min(box.l, int(std::floor(held(q[i].x))));
      box.t = std::min(box.t, int(std::floor(held(q[i].y))));
      box.r = std::max(box.r, int(std::ceil(held(q[i].x))) + 1);
      box.b = std::max(box.b, int(std::ceil(held(q[i].y))) + 1);
    }
    composite(box_runs(box), [&](int x, int y, uint32_t* out) {
      const double px = x + 0.5, py = y + 0.5;
      const double wq = G * px + H * py + I;
      if (std::fabs(wq) < 1e-12) return false;
      const double u = (A * px + B * py + C) / wq, v = (D * px + E * py + F) / wq;
      if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
      const int tx = std::min(w - 1, int(u * w)), ty = std::min(h - 1, int(v * h));
      *out = shown_pixel(img, tx, ty);
      return true;
    });
    return true;
  }
  const PaintSetup& ps_;
  const Content& c_;
  ZorDC dc_;
  IRect fullClip_, savedClip_{};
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

}  // namespace

namespace {

// The map from stored coordinates to camera space, and the projection onto the
// viewport's pixels, as painting and hit testing both use them.
struct ViewSetup {
  Affine xf;
  Projection proj;
  double ppu = 1;
};

ViewSetup setup_view(Content& c, const IRect& vp) {
  ViewSetup v;
  const Content::ViewFrame& frame = view_frame(c);
  const V3 centre{frame.centre[0], frame.centre[1], frame.centre[2]};
  const Affine model = model_map(c.s, centre);
  const CameraInfo& cam = c.s.camera;
  const Affine view =
      compose(rotation_deg(cam.phi, 0, 0),
              compose(rotation_deg(0, cam.theta, 0),
                      translation(-(centre.x + cam.target.x), -(centre.y + cam.target.y),
                                  -(centre.z + cam.target.z))));
  v.xf = compose(view, model);
  Projection& proj = v.proj;
  proj.perspective = cam.perspective != 0;
  proj.distance = cam.distance;
  const double vw = double(vp.r) - vp.l, vh = double(vp.b) - vp.t;  // no int overflow
  proj.px0 = vp.l + vw / 2 + c.s.origin.x;
  proj.py0 = vp.t + vh / 2 - c.s.origin.y;
  if (c.s.viewMode != VK_VIEW_SNAP) {
    // The frame's sphere seen through the camera: in perspective its nearest
    // points are enlarged (by at most the projection's own limit of 20).
    double reach = frame.radius;
    if (proj.perspective && proj.distance > 0) {
      const double d = proj.distance, r = frame.radius;
      const double den2 = d * d - r * r;
      const double f = den2 > 0 ? d / std::sqrt(den2) : 20.0;
      reach = r * std::min(f, 20.0);
    }
    const double room = std::min(vw, vh) * 0.9;
    proj.scale = reach > 1e-12 ? room / (2 * reach) : 1.0;
  }
  const double modelScale =
      std::max({std::fabs(c.s.scale.x), std::fabs(c.s.scale.y), std::fabs(c.s.scale.z), 1e-9});
  v.ppu = proj.scale * modelScale;
  return v;
}

// Object after object on the calling thread.
void paint_in_order(ZorDC dc, const PaintSetup& ps, const Affine& xf, double ppu,
                    const IRect& clip) {
  Walker walker(*ps.c);
  Chunk ch;
  Preparer prep(ps, walker);
  Drawer drawer(ps, dc, clip);
  prep.out = &ch;
  prep.added = [&] {
    drawer.draw(ch, ch.items.back());
    ch.clear();
  };
  walker.walk(prep, xf, true, 0, ppu);
}

// Band edges over the clip's rows that share the estimated drawing work evenly.
std::vector<int> band_edges(const std::vector<RowCost>& costs, const IRect& clip, int bands) {
  const int rows = clip.b - clip.t;
  bands = std::clamp(bands, 1, std::max(1, rows / 4));
  double total = 0, run = 0;
  std::vector<double> cost(static_cast<size_t>(rows));
  for (int y = 0; y < rows; ++y) {
    for (const RowCost& rc : costs) run += rc.change[size_t(y)];
    cost[size_t(y)] = std::max(0.0, run);
    total += cost[size_t(y)];
  }
  std::vector<int> edges{clip.t};
  double acc = 0;
  for (int y = 0; y < rows && int(edges.size()) < bands; ++y) {
    acc += cost[size_t(y)];
    if (acc >= total * double(edges.size()) / bands && clip.t + y + 1 > edges.back())
      edges.push_back(clip.t + y + 1);
  }
  if (edges.back() < clip.b) edges.push_back(clip.b);
  return edges;
}

// Chunks kept from one paint to the next, so painting a large drawing again finds
// its storage grown already instead of faulting it in (a few hundred bytes per
// object; at most 64 MiB are kept).
class ChunkLease {
 public:
  explicit ChunkLease(size_t count) {
    {
      std::lock_guard<std::mutex> lock(mu());
      std::vector<Chunk>& kept = pool();
      while (!kept.empty() && chunks.size() < count) {
        chunks.push_back(std::move(kept.back()));
        kept.pop_back();
      }
    }
    chunks.resize(count);
  }
  ~ChunkLease() {
    for (Chunk& ch : chunks) ch.clear();
    std::lock_guard<std::mutex> lock(mu());
    std::vector<Chunk>& kept = pool();
    size_t bytes = 0;
    for (const Chunk& ch : kept) bytes += ch.capacity_bytes();
    for (Chunk& ch : chunks) {
      bytes += ch.capacity_bytes();
      if (kept.size() >= kKept || bytes > kKeptBytes) break;
      kept.push_back(std::move(ch));
    }
  }
  std::vector<Chunk> chunks;

 private:
  static constexpr size_t kKept = 128, kKeptBytes = size_t(64) << 20;
  static std::mutex& mu() {
    static std::mutex m;
    return m;
  }
  static std::vector<Chunk>& pool() {
    static std::vector<Chunk>* p = new std::vector<Chunk>;  // outlives every paint
    return *p;
  }
};

// Prepared chunk by chunk on several threads, then drawn band by band on several
// threads, each band replaying every item that reaches it, in order.
void paint_in_bands(ZorDC dc, const PaintSetup& ps, const Walker& shared, const Affine& xf,
                    double ppu, const IRect& clip, size_t objects, int threads) {
  const size_t per = std::max<size_t>(512, objects / (size_t(threads) * 8) + 1);
  const size_t count = (objects + per - 1) / per;
  ChunkLease lease(count);
  std::vector<Chunk>& chunks = lease.chunks;
  std::vector<RowCost> costs(static_cast<size_t>(threads), RowCost(clip));
  std::atomic<size_t> nextChunk{0}, nextCost{0};
  run_on_threads(threads, [&] {
    Walker walker(*ps.c, &shared);
    Preparer prep(ps, walker);
    prep.cost = &costs[nextCost++];
    for (size_t i; (i = nextChunk++) < count;) {
      prep.out = &chunks[i];
      walker.walk_range(prep, xf, true, 0, ppu, i * per, std::min(objects, (i + 1) * per));
    }
  });
  const std::vector<int> edges = band_edges(costs, clip, threads);
  std::atomic<size_t> nextBand{0};
  run_on_threads(threads, [&] {
    for (size_t b; (b = nextBand++) + 1 < edges.size();) {
      ZorDC band = gfx::copy_dc(dc);
      if (!band) throw std::bad_alloc();
      gfx::intersect_clip(band, ZorRect{clip.l, edges[b], clip.r, edges[b + 1]});
      try {
        Drawer drawer(ps, band, clip);
        drawer.set_band(edges[b], edges[b + 1]);
        const int top = edges[b], bottom = edges[b + 1];
        for (const Chunk& ch : chunks)
          for (size_t i = 0; i < ch.rows.size(); ++i)
            if (ch.rows[i].b >= top && ch.rows[i].t < bottom) drawer.draw(ch, ch.items[i]);
      } catch (...) {
        gfx::delete_dc(band);
        throw;
      }
      gfx::delete_dc(band);
    }
  });
}

double segment_distance(const P2& p, const P2& a, const P2& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

bool inside(const P2& p, const std::vector<P2>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P2 &a = poly[i], &b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Finds the object painted last under a point.
struct HitSink : ShapeSink {
  const Projection* proj;
  const Walker* walker;
  const Content* c;
  P2 at{};
  double distance = 3;
  uint32_t flags = 0;
  const Obj* hit = nullptr;

  P2 px(const Affine& xf, const V3& p) const { return proj->pixel(proj->plane(xf.apply(p))); }

  void shape(const Shape& s, const Affine& xf, const Obj&, const ObjectRecord* r, const PenInfo*,
             const BrushInfo*) override {
    const Obj* top = walker->top_object();
    const ObjectRecord* tr = record_of(*c, *top);
    if ((flags & HITTEST_IGNORE_SELECTED) && (tr->header.flags & OBJF_SELECTED)) return;
    if (r->header.kind == OBJECT_POLYDRAW && (r->header.flags & OBJF_CLIP_REGION)) return;
    bool found = false;
    if (s.type == ShapeType::Raster) {
      std::vector<P2> q;
      for (const V3& p : s.corners) q.push_back(px(xf, p));
      found = inside(at, q);
      for (size_t i = 0; i < 4 && !found; ++i)
        found = segment_distance(at, q[i], q[(i + 1) % 4]) <= distance;
    } else if (s.type == ShapeType::Text) {
      const P2 a = px(xf, s.anchor);
      found = std::hypot(at.x - a.x, at.y - a.y) <= distance;
      if (!found && (r->text.textFlags & TEXT_HIT_WHOLE_RECT)) {
        const P2 up = px(xf, {s.anchor.x, s.anchor.y + r->text.charHeight, s.anchor.z});
        const double h = std::max(1.0, std::hypot(up.x - a.x, up.y - a.y));
        // the text's box, its characters taken as 0.6 of their height wide
        int lines = 1, longest = 0, run = 0;
        for (uint32_t i = 0; i < walker_text_units(r); ++i) {
          const char16_t u = c->text[walker_text_start() + i];
          if (u == u'\n') {
            ++lines;
            run = 0;
          } else if (u != u'\r') {
            longest = std::max(longest, ++run);
          }
        }
        const double w = longest * 0.6 * h, hh = lines * h;
        const uint32_t ha = r->text.textFlags & 3, va = r->text.textFlags & 12;
        const double x0 = ha == TEXT_ALIGN_RIGHT ? a.x - w : ha ? a.x - w / 2 : a.x;
        const double y0 = va == TEXT_VALIGN_BOTTOM ? a.y - hh : va ? a.y - hh / 2 : a.y;
        found = at.x >= x0 && at.x <= x0 + w && at.y >= y0 && at.y <= y0 + hh;
      }
    } else {
      for (const Figure& f : s.figs) {
        if (found) break;
        std::vector<P2> q;
        for (const V3& p : f.pts) q.push_back(px(xf, p));
        if (q.size() == 1) found = std::hypot(at.x - q[0].x, at.y - q[0].y) <= distance;
        for (size_t i = 0; i + 1 < q.size() && !found; ++i)
          found = segment_distance(at, q[i], q[i + 1]) <= distance;
        if (!found && f.closed && q.size() > 2) {
          found = segment_distance(at, q.back(), q.front()) <= distance;
          if (!found && s.fillable && (flags & HITTEST_CLOSED_FIGURES)) found = inside(at, q);
        }
      }
    }
    if (found) hit = top;
  }
  // the text of the object being walked
  const Obj* current = nullptr;
  uint32_t walker_text_units(const ObjectRecord*) const { return current ? current->naux : 0; }
  uint32_t walker_text_start() const { return current ? current->aux : 0; }
};

struct HitTracking : ShapeSink {
  HitSink* h;
  void shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
             const PenInfo* pen, const BrushInfo* brush) override {
    h->current = &o;
    h->shape(s, xf, o, r, pen, brush);
  }
};

}  // namespace

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_paint(ZorDC dc, const DrawingHandle* d, int32_t erase) {
  VK_FAULT("vk_paint");
  VK_STATE(d);
  if (!dc || !gfx::dc_surface(dc)) return RC_INVALID_PARAMETER;
  return guarded([&] {
    const Content& c = s->c;
    IRect vp{c.s.viewport.left, c.s.viewport.top, c.s.viewport.right, c.s.viewport.bottom};
    if (vp.empty()) {
      const ZorRect clip = gfx::get_clip(dc);
      vp = {clip.left, clip.top, clip.right, clip.bottom};
    }
    if (vp.empty()) return RC_SUCCESS;
    const int saved = gfx::save_dc(dc);
    gfx::intersect_clip(dc, ZorRect{vp.l, vp.t, vp.r, vp.b});
    if (erase) {
      gfx::Brush bg;
      bg.colour = c.s.background & 0x00FFFFFFu;
      gfx::fill_rect(dc, ZorRect{vp.l, vp.t, vp.r, vp.b}, bg);
    }
    const ViewSetup v = setup_view(s->c, vp);
    const PaintSetup ps(c, v.proj);
    const ZorRect dcClip = gfx::get_clip(dc);
    const IRect clip = IRect{dcClip.left, dcClip.top, dcClip.right, dcClip.bottom}.meet(vp);
    Walker shared(c);
    const size_t objects = shared.top_count(true, 0);
    const int threads = clip.empty() ? 1 : work_threads(objects);
    // Bands draw what one thread would only when no clone expansion is cut short:
    // no walk reaches twice the objects that the clones expand to.
    if (threads > 1 && 2 * shared.expand_clones(true, 0) < Walker::shape_limit())
      paint_in_bands(dc, ps, shared, v.xf, v.ppu, clip, objects, threads);
    else
      paint_in_order(dc, ps, v.xf, v.ppu, clip);
    gfx::restore_dc(dc, saved);
    return RC_SUCCESS;
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_hit_test(const DrawingHandle* d, int32_t x, int32_t y,
                                                     ObjectRef* hit) {
  VK_FAULT("vk_hit_test");
  VK_STATE(d);
  if (!hit) return RC_INVALID_PARAMETER;
  const Content& c = s->c;
  const IRect vp{c.s.viewport.left, c.s.viewport.top, c.s.viewport.right, c.s.viewport.bottom};
  if (vp.empty()) return RC_INVALID_PARAMETER;
  return guarded([&] {
    const ViewSetup v = setup_view(s->c, vp);
    Walker walker(c);
    HitSink sink;
    sink.proj = &v.proj;
    sink.walker = &walker;
    sink.c = &c;
    sink.at = {x + 0.5, y + 0.5};
    sink.distance = std::max(0, +c.s.hit.hitDistance) + 0.5;
    sink.flags = c.s.hit.hitFlags;
    HitTracking tracking;
    tracking.h = &sink;
    walker.walk(tracking, v.xf, true, 0, v.ppu);
    if (!sink.hit) return RC_OBJECT_NOT_FOUND;
    hit->id = sink.hit->id;
    hit->kind = sink.hit->kind;
    return RC_SUCCESS;
  });
}
