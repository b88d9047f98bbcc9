// Painting a drawing into a device context: the objects' geometry through the
// drawing's settings and camera onto the viewport, in the polygon mode asked for,
// with pens, the four kinds of brush, raster operations, lights, text and images.
#include <zor/gfx.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry.h"
#include "state.h"

using namespace vk;

namespace {

int ir(double v) {
  if (!(v == v)) return 0;
  if (v > 1e6) v = 1e6;
  if (v < -1e6) v = -1e6;
  return int(std::floor(v + 0.5));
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

class Painter : public ShapeSink {
 public:
  Painter(ZorDC dc, const Content& c, const Projection& proj, const IRect& vp, double ppu)
      : dc_(dc), c_(c), proj_(proj), vp_(vp), ppu_(ppu), ax_(ir(proj.px0)), ay_(ir(proj.py0)) {
    const int m = c.s.polygonMode;
    mode_ = m >= VK_POLYGON_POINTS && m <= VK_POLYGON_FILLED_RASTERS ? m : VK_POLYGON_FILLED;
    lights_ = c.s.useLights && c.s.attachMode == VK_ATTACH_3D && mode_ >= VK_POLYGON_FILLED;
    const double lx = -0.4, ly = 0.5, lz = 0.77;
    const double n = std::sqrt(lx * lx + ly * ly + lz * lz);
    light_ = {lx / n, ly / n, lz / n};
  }

  void begin_layer(const Layer&) override {
    saved_ = gfx::save_dc(dc_);
    clipKnown_ = false;
  }
  void end_layer(const Layer&) override {
    gfx::restore_dc(dc_, saved_);
    clipKnown_ = false;
  }

  void shape(const Shape& s, const Affine& xf, const Obj&, const ObjectRecord* r,
             const PenInfo* pen, const BrushInfo* brush) override {
    const int mode = mode_;
    rop_ = (r->header.rasterOp >= 1 && r->header.rasterOp <= 16) ? gfx::Rop2(r->header.rasterOp)
                                                                 : gfx::Rop2::CopyPen;
    gfx::set_rop2(dc_, rop_);
    sel_ = IRect{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    const bool clipRegion =
        r->header.kind == OBJECT_POLYDRAW && (r->header.flags & OBJF_CLIP_REGION);
    // camera-space figures and their pixels, in flat arrays reused object to object
    px_.clear();
    cam_.clear();
    starts_.clear();
    const double* m = xf.m;
    const double* t = xf.t;
    for (const Figure& f : s.figs) {
      starts_.push_back(px_.size());
      for (const V3& p : f.pts) {
        const V3 q{m[0] * p.x + m[1] * p.y + m[2] * p.z + t[0],
                   m[3] * p.x + m[4] * p.y + m[5] * p.z + t[1],
                   m[6] * p.x + m[7] * p.y + m[8] * p.z + t[2]};
        cam_.push_back(q);
        const ZorPoint ip = proj_.ipixel(q);
        px_.push_back(ip);
        track(ip);
      }
    }
    starts_.push_back(px_.size());
    if (clipRegion) {
      if (!sel_.empty()) gfx::intersect_clip(dc_, ZorRect{sel_.l, sel_.t, sel_.r + 1, sel_.b + 1});
      clipKnown_ = false;
      return;
    }
    // Outlines and fills stay within the points' box widened by the pen (its miters
    // included) and the selection handles: an object wholly outside the clip area
    // draws nothing.
    if (s.type == ShapeType::Path || s.type == ShapeType::Dot) {
      if (px_.empty()) return;
      const int grow = 4 + (pen ? 6 * int(std::min<uint32_t>(+pen->width, 64)) : 0);
      const IRect clip = clip_cached();
      if (sel_.r + grow < clip.l || sel_.l - grow >= clip.r || sel_.b + grow < clip.t ||
          sel_.t - grow >= clip.b)
        return;
    }
    const ZorColour penColour = pen ? pen->color & 0x00FFFFFFu : 0;
    switch (s.type) {
      case ShapeType::Dot:
        for (const ZorPoint& p : px_) dot(p, penColour);
        break;
      case ShapeType::Path:
        if (mode == VK_POLYGON_POINTS) {
          for (const ZorPoint& p : px_) dot(p, penColour);
          break;
        }
        if (mode >= VK_POLYGON_FILLED && s.fillable && brush && fill(s, brush, pen)) break;
        stroke(s, pen);
        break;
      case ShapeType::Text:
        text(s, xf, r, pen, brush, mode);
        break;
      case ShapeType::Raster:
        raster(s, xf, r, mode);
        break;
    }
    if ((r->header.flags & OBJF_SELECTED) && !sel_.empty()) handles();
  }

 private:
  void track(const ZorPoint& p) {
    sel_.l = std::min(sel_.l, p.x);
    sel_.t = std::min(sel_.t, p.y);
    sel_.r = std::max(sel_.r, p.x);
    sel_.b = std::max(sel_.b, p.y);
  }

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

  void stroke(const Shape& s, const PenInfo* pen) {
    const gfx::Pen p = make_pen(pen);
    if (p.style == gfx::PenStyle::Null) return;
    gfx::select_pen(dc_, p);
    for (size_t i = 0; i + 1 < starts_.size(); ++i) {
      const size_t b = starts_[i], e = starts_[i + 1];
      if (b == e) continue;
      line_.assign(px_.begin() + std::ptrdiff_t(b), px_.begin() + std::ptrdiff_t(e));
      if (s.figs[i].closed && line_.size() > 2) line_.push_back(line_.front());
      if (line_.size() == 1) line_.push_back(line_.front());
      gfx::polyline(dc_, line_);
    }
  }

  // |cos| of the angle between the face and the light, 1 when there is no face.
  double light_factor() const {
    for (size_t k = 0; k + 1 < starts_.size(); ++k) {
      const size_t b = starts_[k], n = starts_[k + 1] - b;
      if (n < 3) continue;
      const V3* f = cam_.data() + b;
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
      return std::fabs((nx * light_.x + ny * light_.y + nz * light_.z) / len);
    }
    return 1.0;
  }

  ZorColour lit(ZorColour c, double k) const {
    return lights_ ? shade(c, k, c_.s.ambient) : c & 0x00FFFFFFu;
  }

  // The figures of three points or more, one after the other: the object's own
  // pixels when every figure has them, else a copy of those figures in `pts`.
  const std::vector<ZorPoint>& flat_points(std::vector<ZorPoint>& pts,
                                           std::vector<int>& counts) const {
    counts.clear();
    bool whole = true;
    for (size_t k = 0; k + 1 < starts_.size(); ++k) {
      const size_t n = starts_[k + 1] - starts_[k];
      if (n < 3) {
        whole = false;
        continue;
      }
      counts.push_back(int(n));
    }
    if (whole) return px_;
    pts.clear();
    for (size_t k = 0; k + 1 < starts_.size(); ++k) {
      const size_t b = starts_[k], e = starts_[k + 1];
      if (e - b < 3) continue;
      pts.insert(pts.end(), px_.begin() + std::ptrdiff_t(b), px_.begin() + std::ptrdiff_t(e));
    }
    return pts;
  }

  // Fills the shape; answers true when its outline was drawn as well (a one-pixel
  // pen around closed figures only: the polygon call strokes them the same way).
  bool fill(const Shape& s, const BrushInfo* brush, const PenInfo* pen) {
    std::vector<int>& counts = fillCounts_;
    const std::vector<ZorPoint>& pts = flat_points(fillPts_, counts);
    if (counts.empty()) return false;
    const double k = lights_ ? light_factor() : 1.0;
    gfx::set_fill_mode(dc_, s.oddEven ? gfx::FillMode::Alternate : gfx::FillMode::Winding);
    if (brush->kind == BRUSH_STANDARD || brush->kind < 0 || brush->kind > BRUSH_HATCH) {
      if (brush->stdStyle == BS_NULL) return false;
      const gfx::Pen outline = make_pen(pen);
      bool together = outline.style != gfx::PenStyle::Null && outline.width <= 1 &&
                      counts.size() == s.figs.size();
      for (size_t i = 0; together && i < s.figs.size(); ++i) together = s.figs[i].closed;
      gfx::Pen none;
      none.style = gfx::PenStyle::Null;
      gfx::select_pen(dc_, together ? outline : none);
      gfx::set_bk_mode(dc_, gfx::BkMode::Transparent);
      gfx::select_brush(dc_, std_brush(brush->stdStyle, lit(brush->stdColor, k), brush->stdHatch));
      gfx::poly_polygon(dc_, pts, counts);
      return together;
    }
    custom_fill(pts, counts, s.oddEven, *brush, k);
    return false;
  }

  IRect bounds_of(const std::vector<ZorPoint>& pts) const {
    IRect r{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const ZorPoint& p : pts) {
      r.l = std::min(r.l, p.x);
      r.t = std::min(r.t, p.y);
      r.r = std::max(r.r, p.x + 1);
      r.b = std::max(r.b, p.y + 1);
    }
    return r;
  }

  // The clip area, found again after the clip changed.
  IRect clip_cached() {
    if (!clipKnown_) {
      clip_ = clip_logical();
      clipKnown_ = true;
    }
    return clip_;
  }

  IRect clip_logical() const {
    const ZorRect c = gfx::get_clip(dc_);
    return IRect{c.left, c.top, c.right, c.bottom}.meet(vp_);
  }

  // Writes `colour(x, y)` (or nothing where it answers false) through the raster
  // operation on every pixel of the runs (logical coordinates, within the clip).
  template <class F>
  void composite(const std::vector<gfx::Run>& runs, F&& colour) {
    gfx::Surface* dst = gfx::dc_surface(dc_);
    if (!dst) return;
    const ZorPoint org = gfx::get_origin(dc_);
    const IRect clip = clip_logical();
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
    const IRect area = box.meet(clip_logical());
    runs_.clear();
    for (int y = area.t; y < area.b; ++y) runs_.push_back({y, area.l, area.r});
    return runs_;
  }

  void custom_fill(const std::vector<ZorPoint>& pts, const std::vector<int>& counts, bool oddEven,
                   const BrushInfo& brush, double k) {
    const IRect box = bounds_of(pts);
    const IRect area = box.meet(clip_logical());
    if (area.empty()) return;
    gfx::set_fill_mode(dc_, oddEven ? gfx::FillMode::Alternate : gfx::FillMode::Winding);
    gfx::polygon_runs(dc_, pts, counts, &runs_);
    if (runs_.empty()) return;
    if (brush.kind == BRUSH_GRADIENT) {
      gradient(area, box, brush, k);
    } else if (brush.kind == BRUSH_PATTERN) {
      pattern(brush, k);
    } else {
      hatch(area, brush, k);
    }
  }

  void gradient(const IRect& area, const IRect& box, const BrushInfo& b, double k) {
    int steps = int(std::clamp<uint32_t>(+b.steps, 2, 255));
    const ZorColour c0 = lit(b.startColor, k), c1 = lit(b.endColor, k);
    const int code = b.gradient;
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
      int tx = (x - ax_) % w, ty = (y - ay_) % h;
      if (tx < 0) tx += w;
      if (ty < 0) ty += h;
      uint32_t p = shown_pixel(img, tx, ty);
      if (lights_) p = gfx::to_pixel(shade(gfx::from_pixel(p), k, c_.s.ambient));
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
        const double d0 = (cx - ax_) * sa + (cy - ay_) * ca;
        const int kmin = int(std::floor((d0 - span) / step)),
                  kmax = int(std::ceil((d0 + span) / step));
        for (int kk = kmin; kk <= kmax; ++kk) {
          const double off = kk * step - d0;
          const double px = cx + sa * off, py = cy + ca * off;
          gfx::move_to(m, ir(px - ca * span), ir(py + sa * span));
          gfx::line_to(m, ir(px + ca * span), ir(py - sa * span));
        }
      } else {
        const int gx0 = ax_ + int(std::floor(double(area.l - ax_) / step)) * step;
        const int gy0 = ay_ + int(std::floor(double(area.t - ay_) / step)) * step;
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

  void text(const Shape& s, const Affine& xf, const ObjectRecord* r, const PenInfo* pen,
            const BrushInfo* brush, int mode) {
    const TextObject& t = r->text;
    const V3 a = xf.apply(s.anchor);
    const ZorPoint ap = proj_.ipixel(a);
    track(ap);
    const ZorColour penColour = pen ? pen->color & 0x00FFFFFFu : 0;
    if (mode == VK_POLYGON_POINTS) {
      dot(ap, penColour);
      return;
    }
    if (current_->naux == 0) return;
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
    ZorFont font = font_for(lf);
    if (!font) return;
    ZorFont old = gfx::select_font(dc_, font);
    // lines
    const char16_t* units = c_.text.data() + current_->aux;
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= current_->naux; ++i) {
      if (i == current_->naux || units[i] == u'\n') {
        size_t end = i;
        if (end > start && units[end - 1] == u'\r') --end;
        lines.emplace_back(units + start, end - start);
        start = i + 1;
      }
    }
    const gfx::FontMetrics fm = gfx::font_metrics(font);
    const int lineH = std::max(1, fm.height);
    int width = 0;
    std::vector<int> widths;
    for (auto& l : lines) {
      widths.push_back(gfx::measure_text(dc_, l).cx);
      width = std::max(width, widths.back());
    }
    const int height = lineH * int(lines.size());
    const uint32_t h = t.textFlags & 3, v = t.textFlags & 12;
    const int x0 = h == TEXT_ALIGN_RIGHT ? ap.x - width : h ? ap.x - width / 2 : ap.x;
    const int y0 = v == TEXT_VALIGN_BOTTOM ? ap.y - height : v ? ap.y - height / 2 : ap.y;
    if (brush && brush->kind == BRUSH_STANDARD && brush->stdStyle == BS_SOLID &&
        mode >= VK_POLYGON_FILLED) {
      gfx::Brush bg;
      bg.colour = brush->stdColor & 0x00FFFFFFu;
      gfx::fill_rect(dc_, ZorRect{x0 - 1, y0, x0 + width + 1, y0 + height}, bg);
    }
    gfx::set_bk_mode(dc_, gfx::BkMode::Transparent);
    gfx::set_text_colour(dc_, penColour);
    gfx::set_text_align(dc_, gfx::kTaLeft | gfx::kTaTop);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int lx = h == TEXT_ALIGN_RIGHT ? x0 + width - widths[i]
                     : h                   ? x0 + (width - widths[i]) / 2
                                           : x0;
      gfx::text_out(dc_, lx, y0 + int(i) * lineH, lines[i]);
    }
    track({x0, y0});
    track({x0 + width, y0 + height});
    gfx::select_font(dc_, old);
  }

  // Fonts made during this paint, by description.
  ZorFont font_for(const ZorLogFont& lf) {
    for (auto& f : fonts_)
      if (std::memcmp(&f.first, &lf, sizeof lf) == 0) return f.second;
    ZorFont font = gfx::create_font(lf);
    if (font) fonts_.emplace_back(lf, font);
    return font;
  }

 public:
  ~Painter() override {
    for (auto& f : fonts_) gfx::delete_font(f.second);
  }

 private:
  void raster(const Shape& s, const Affine& xf, const ObjectRecord*, int mode) {
    P2 q[4];
    ZorPoint ip[4];
    for (int i = 0; i < 4; ++i) {
      q[i] = proj_.pixel(proj_.plane(xf.apply(s.corners[i])));
      ip[i] = {ir(q[i].x), ir(q[i].y)};
      track(ip[i]);
    }
    if (mode == VK_POLYGON_POINTS) {
      for (const ZorPoint& p : ip) dot(p, 0);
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

 public:
  const Obj* current_ = nullptr;
  const Obj* brushOwner_ = nullptr;

 private:
  ZorDC dc_;
  const Content& c_;
  const Projection& proj_;
  IRect vp_;
  double ppu_;
  int mode_ = VK_POLYGON_FILLED;
  int ax_, ay_;  // where patterns and hatches are anchored: the picture's centre
  bool lights_ = false;
  V3 light_{0, 0, 1};
  gfx::Rop2 rop_ = gfx::Rop2::CopyPen;
  int saved_ = 0;
  IRect sel_{};
  std::vector<ZorPoint> px_;    // the object's pixels, figure after figure
  std::vector<V3> cam_;         // the same points in camera space
  std::vector<size_t> starts_;  // where each figure starts in both, then the end
  std::vector<ZorPoint> line_, fillPts_;
  std::vector<int> fillCounts_;
  std::vector<uint32_t> hatchPixels_;
  std::vector<gfx::Run> runs_;   // the pixels a custom brush fills
  std::vector<double> us_, vs_;  // a gradient's box coordinates by column and row
  bool clipKnown_ = false;
  IRect clip_{};
  std::vector<std::pair<ZorLogFont, ZorFont>> fonts_;
};

// Hands the walker's object to the painter before its shape, so the painter can
// reach the object's blocks (text units, images).
struct TrackingPainter : ShapeSink {
  Painter* p;
  const Walker* w;
  void begin_layer(const Layer& l) override { p->begin_layer(l); }
  void end_layer(const Layer& l) override { p->end_layer(l); }
  void shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
             const PenInfo* pen, const BrushInfo* brush) override {
    p->current_ = &o;
    p->brushOwner_ = w->image_owner();
    p->shape(s, xf, o, r, pen, brush);
  }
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
    Walker walker(c);
    Painter painter(dc, c, v.proj, vp, v.ppu);
    TrackingPainter tp;
    tp.p = &painter;
    tp.w = &walker;
    walker.walk(tp, v.xf, true, 0, v.ppu);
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
