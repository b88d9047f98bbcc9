// Drawing: items become graphics calls on one device context, within a band of
// rows: dots, strokes, fills with the four kinds of brush, text, images and the
// handles of selected objects.
#include <zor/gfx.h>

#include <algorithm>
#include <cmath>

#include "paint.h"

namespace vk {
namespace {

// Builds a solid, hatched or null brush: a style other than BS_NULL and BS_HATCHED gives solid,
// and a hatch number above 5 gives horizontal. The colour's top byte is cleared.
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

// Scales each channel by amb + (1 - amb) * k, where amb is the ambient colour's share of 255 in
// that channel. With v = 200, ambient 51 (0.2) and k = 0.5 the factor is 0.6 and the result 120.
// At k = 1 the colour stays as it is; at k = 0 only the ambient share is left.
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
  // Orientations 5 to 8 swap width and height, so the size passed on is the shown one while the
  // bounds test and the index below use the stored one. A position outside the stored image gives
  // 0, which is black.
  const int sw = img.storedWidth, sh = img.storedHeight;
  const bool turned = img.meta.orientation >= 5 && img.meta.orientation <= 8;
  int sx, sy;
  ik_stored_position(img.meta.orientation, turned ? sh : sw, turned ? sw : sh, x, y, &sx, &sy);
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

}  // namespace

// Narrows draw_clip() and with it what composite() writes; the device context's own clip is
// untouched, so the caller sets that to the same rows. Until this is called the band is unlimited.
void Drawer::set_band(int top, int bottom) {
  bandT_ = top;
  bandB_ = bottom;
}

// Replays one item. Items must come in their prepared order, since layer markers and clip regions
// change the state that later items are drawn in.
void Drawer::draw(const Chunk& ch, const Item& it) {
  switch (it.kind) {
    case Item::BeginLayer:
      // The layer's clip is kept twice, in the device context and in fullClip_, and both are put
      // back at EndLayer. There is one saved slot, so an EndLayer goes back to the latest
      // BeginLayer.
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
      // The selection box includes its last column and row, hence the + 1 for a half-open
      // rectangle. fullClip_ is narrowed along with the device context because composite() writes
      // pixels directly and knows only fullClip_ and the band. An empty box leaves the clip alone.
      const ZorRect r{sel_.l, sel_.t, sel_.r + 1, sel_.b + 1};
      gfx::intersect_clip(dc_, r);
      fullClip_ = fullClip_.meet(IRect{r.left, r.top, r.right, r.bottom});
    }
    return;
  }
  // An object wholly outside the clip area draws nothing.
  if (it.kind == Item::Path || it.kind == Item::Dot) {
    const IRect clip = draw_clip();
    // The reach includes its last pixel while the clip's right and bottom are exclusive, so the
    // comparisons differ: with a clip from 10 to 20, a reach ending at 9 or starting at 20 is
    // outside. Returning here skips the handles too, so the reach has to include them.
    if (it.reach.r < clip.l || it.reach.l >= clip.r || it.reach.b < clip.t || it.reach.t >= clip.b)
      return;
  }
  // Figure starts are counted from this pointer, the item's first pixel, not from the start of the
  // chunk. The dot loops below also rely on the item's figures lying one after another from here.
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
      // When fill() answers true the outline is already drawn. Otherwise, as with a null brush or
      // figures too short to fill, the outline still has to be stroked on top.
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

IRect Drawer::draw_clip() const {
  IRect c = fullClip_;
  c.t = std::max(c.t, bandT_);
  c.b = std::min(c.b, bandB_);
  return c;
}

// A square of three by three pixels centred on p; the rectangle's right and bottom are exclusive.
void Drawer::dot(const ZorPoint& p, ZorColour colour) {
  gfx::Brush b;
  b.colour = colour;
  gfx::fill_rect(dc_, ZorRect{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, b);
}

void Drawer::handles() {
  gfx::Brush white, black;
  black.colour = 0;
  // A handle on each corner of the selection box: a black square of five pixels a side, then one
  // of three inside it in the brush's default colour, leaving a black rim one pixel wide.
  const int xs[2] = {sel_.l, sel_.r}, ys[2] = {sel_.t, sel_.b};
  for (int x : xs)
    for (int y : ys) {
      gfx::fill_rect(dc_, ZorRect{x - 2, y - 2, x + 3, y + 3}, black);
      gfx::fill_rect(dc_, ZorRect{x - 1, y - 1, x + 2, y + 2}, white);
    }
}

void Drawer::stroke(const Item& it, const ZorPoint* px, const Fig* figs) {
  const gfx::Pen& p = it.pen;
  if (p.style == gfx::PenStyle::Null) return;
  gfx::select_pen(dc_, p);
  for (uint32_t i = 0; i < it.figs; ++i) {
    const Fig& f = figs[i];
    if (f.count == 0) continue;
    line_.assign(px + f.start, px + f.start + f.count);
    // A closed figure gets its first point again at the end. With two points the single segment
    // already joins them, and a lone point is doubled so that the polyline has a segment at all.
    if (f.closed && line_.size() > 2) line_.push_back(line_.front());
    if (line_.size() == 1) line_.push_back(line_.front());
    gfx::polyline(dc_, line_);
  }
}

// With lights off the factor k is ignored and only the top byte is cleared.
ZorColour Drawer::lit(ZorColour c, double k) const {
  return ps_.lights ? shade(c, k, c_.s.ambient) : c & 0x00FFFFFFu;
}

// Also leaves the size of each kept figure in fillCounts_, which fill() reads straight after.
// Figures of 4, 2 and 5 points give counts {4, 5} and a copy of 9 points. The span points into the
// chunk or into fillPts_, so the next call can overwrite it.
std::span<const ZorPoint> Drawer::flat_points(const Item& it, const ZorPoint* px, const Fig* figs) {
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

bool Drawer::fill(const Item& it, const ZorPoint* px, const Fig* figs) {
  const std::span<const ZorPoint> pts = flat_points(it, px, figs);
  const std::vector<int>& counts = fillCounts_;
  if (counts.empty()) return false;
  const double k = it.light;
  gfx::set_fill_mode(dc_, it.oddEven ? gfx::FillMode::Alternate : gfx::FillMode::Winding);
  const int32_t kind = it.brushKind;
  // A kind outside the known range is painted as a standard brush.
  if (kind == BRUSH_STANDARD || kind < 0 || kind > BRUSH_HATCH) {
    if (it.brushStyle == BS_NULL) return false;
    const gfx::Pen& outline = it.pen;
    // One call may do both jobs only if no figure was dropped for having under three points, since
    // its outline would be lost, and only if every figure is closed, since the polygon call would
    // add a closing edge to an open one.
    bool together =
        outline.style != gfx::PenStyle::Null && outline.width <= 1 && counts.size() == it.figs;
    for (uint32_t i = 0; together && i < it.figs; ++i) together = figs[i].closed;
    gfx::Pen none;
    none.style = gfx::PenStyle::Null;
    // With the null pen the polygon draws no edge, and the false returned below makes draw()
    // stroke the outline afterwards.
    gfx::select_pen(dc_, together ? outline : none);
    gfx::set_bk_mode(dc_, gfx::BkMode::Transparent);
    gfx::select_brush(dc_, std_brush(it.brushStyle, lit(it.brushColour, k), it.brushHatch));
    gfx::poly_polygon(dc_, pts, counts);
    return together;
  }
  custom_fill(pts, counts, it, k);
  return false;
}

// The box is half-open, one past the largest coordinates. No points give the inverted kNoBox.
IRect Drawer::bounds_of(std::span<const ZorPoint> pts) {
  IRect r = kNoBox;
  for (const ZorPoint& p : pts) {
    r.l = std::min(r.l, p.x);
    r.t = std::min(r.t, p.y);
    r.r = std::max(r.r, p.x + 1);
    r.b = std::max(r.b, p.y + 1);
  }
  return r;
}

// Expects `colour` to set its output whenever it answers true. Writes go straight to the surface's
// rows, so the limits of the clip, the band and the surface are all applied here. Without a
// surface nothing is drawn.
template <class F>
void Drawer::composite(const std::vector<gfx::Run>& runs, F&& colour) {
  gfx::Surface* dst = gfx::dc_surface(dc_);
  if (!dst) return;
  const ZorPoint org = gfx::get_origin(dc_);
  const IRect clip = draw_clip();
  const int dw = dst->width(), dh = dst->height();
  for (const gfx::Run& run : runs) {
    const int y = run.y, dy = y + org.y;
    if (y < clip.t || y >= clip.b || dy < 0 || dy >= dh) continue;
    // Runs and clip are logical while the surface starts at device pixel 0, so its edges are moved
    // by the origin. The row pointer is shifted the same way and can then be indexed by logical x.
    const int x0 = std::max({run.x0, clip.l, -org.x}), x1 = std::min({run.x1, clip.r, dw - org.x});
    uint32_t* row = dst->row(dy) + org.x;
    // A plain copy needs no look at the destination. Both loops clear the top byte, which kUndrawn
    // relies on to tell untouched pixels apart.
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

// The result is runs_ itself, valid until the next fill or box overwrites it.
const std::vector<gfx::Run>& Drawer::box_runs(const IRect& box) {
  const IRect area = box.meet(draw_clip());
  runs_.clear();
  for (int y = area.t; y < area.b; ++y) runs_.push_back({y, area.l, area.r});
  return runs_;
}

void Drawer::custom_fill(std::span<const ZorPoint> pts, const std::vector<int>& counts,
                         const Item& it, double k) {
  const bool oddEven = it.oddEven;
  const IRect box = bounds_of(pts);
  // The area is cut by the whole clip and not by the band: hatch() derives its line positions from
  // it, and a band's own area could round them differently from its neighbour's. composite()
  // applies the band later.
  const IRect area = box.meet(clip_logical());
  if (area.empty()) return;
  gfx::set_fill_mode(dc_, oddEven ? gfx::FillMode::Alternate : gfx::FillMode::Winding);
  // The runs stay in runs_, where the three brush methods below pick them up, so they must be made
  // before any of those is called.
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

void Drawer::gradient(const IRect& area, const IRect& box, const Item::Gradient& b, double k) {
  // At least two steps, because the mix below divides by steps - 1, and at most 255, the size of
  // the colour table.
  int steps = int(std::clamp<uint32_t>(+b.steps, 2, 255));
  const ZorColour c0 = lit(b.from, k), c1 = lit(b.to, k);
  const int code = b.code;
  // The last pixel's offset in the box, so that the far edge reaches exactly 1: points from x = 10
  // to 20 give a box of 10 to 21 and bw = 10. The minimum of 1 keeps a box one pixel wide from
  // dividing by zero.
  const double bw = std::max(1, box.r - box.l - 1), bh = std::max(1, box.b - box.t - 1);
  // Turns box coordinates u, v in 0..1 into a position along the gradient. Among the first sixteen
  // codes each has a partner running the other way, such as 0 and 1, 4 and 7, or 8 and 9.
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
      // Both offsets from the corner are non-negative, so the angle stays within a quarter turn
      // and dividing by 90 gives 0..1. Code 22, for example, is corner 1, left-bottom, with a
      // taken as it is; codes 17 to 20 reverse it.
      const double a = atan2_deg(std::fabs(v - cv), std::fabs(u - cu)) / 90.0;
      return code <= 20 ? 1 - a : a;
    }
    if (code == 26 || code == 27) {
      // The larger of the two distances from the centre gives rectangular rings, 0 in the middle
      // and 1 along the edges.
      const double m = std::max(std::fabs(2 * u - 1), std::fabs(2 * v - 1));
      return code == 26 ? 1 - m : m;
    }
    if (code == 29 || code == 30) {
      const double du = 2 * u - 1, dv = 2 * v - 1;
      // Halving the squares makes the corners 1, where du and dv are both 1 in size; the middle of
      // an edge gets about 0.71.
      const double m = std::min(1.0, std::sqrt((du * du + dv * dv) / 2));
      return code == 29 ? 1 - m : m;
    }
    // Codes that no case above took, such as 16 or 25, end here as well and spread from the middle
    // of the left edge.
    const int dir = (code >= 32 && code <= 39) ? code - 32 : 0;
    static const double centres[8][2] = {{0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1},
                                         {0, 0},   {0, 1},   {1, 0},   {1, 1}};
    const double du = u - centres[dir][0], dv = v - centres[dir][1];
    // The distance from the centre to the farthest corner of the unit square: from (0, 0.5) to (1,
    // 1) it is the root of 1.25, from one corner to the opposite one the root of 2.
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
  // Marks a band whose colour is not worked out yet, so it has to differ from every pixel value
  // that can be stored there.
  constexpr uint32_t kUnknown = 0xFFFFFFFFu;
  uint32_t bands[255];
  std::fill_n(bands, steps, kUnknown);
  composite(runs_, [&](int x, int y, uint32_t* out) {
    double t = t_of(us_[size_t(x - area.l)], vs_[size_t(y - area.t)]);
    // Written as a negation so that NaN becomes 0 too.
    if (!(t >= 0)) t = 0;
    if (t > 1) t = 1;
    int band = int(t * steps);  // t * steps >= 0: truncation is the floor
    // t = 1 would give band = steps, one past the table. With 4 steps, t = 0.5 falls in band 2 and
    // f is 2/3, so a channel going from 0 to 255 gets 170; the first and last bands have the two
    // end colours exactly.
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

void Drawer::pattern(const BrushInfo& b, double k) {
  (void)b;
  // A pattern without an image paints nothing, and the outline is still stroked by the caller.
  if (!brushOwner_ || brushOwner_->img < 0) return;
  const Image& img = *c_.images[size_t(brushOwner_->img)];
  const int w = shown_width(img), h = shown_height(img);
  if (w <= 0 || h <= 0) return;
  composite(runs_, [&](int x, int y, uint32_t* out) {
    // Tiles count from the shared anchor, so they line up from object to object. The remainder
    // takes the sign of the offset: -3 % 8 is -3, which the next lines turn into 5.
    int tx = (x - ps_.ax) % w, ty = (y - ps_.ay) % h;
    if (tx < 0) tx += w;
    if (ty < 0) ty += h;
    uint32_t p = shown_pixel(img, tx, ty);
    if (ps_.lights) p = gfx::to_pixel(shade(gfx::from_pixel(p), k, c_.s.ambient));
    *out = p;
    return true;
  });
}

// Draws the same hatch on two surfaces with different backgrounds. A pixel still showing both
// backgrounds was not drawn on and stays transparent; one key colour alone could not be told from
// a pen or brush of that colour.
void Drawer::hatch(const IRect& area, const BrushInfo& b, double k) {
  const int w = area.r - area.l, h = area.b - area.t;
  const uint32_t key1 = 0x00FF00FFu, key2 = 0x0000FF00u;
  // both layers' pixels live in buffers kept from object to object
  const size_t need = size_t(w) * size_t(h);
  // The buffer must have its size before the surfaces are wrapped around it, since growing it can
  // move the pixels. It never shrinks here.
  if (hatchPixels_.size() < 2 * need) hatchPixels_.resize(2 * need);
  gfx::Surface a = gfx::Surface::wrap(hatchPixels_.data(), w, h, w),
               bb = gfx::Surface::wrap(hatchPixels_.data() + need, w, h, w);
  a.fill(gfx::from_pixel(key1));
  bb.fill(gfx::from_pixel(key2));
  // A step of at least 4 keeps the quarter-step inset of the shapes below at one pixel or more.
  const int step = int(std::clamp<uint32_t>(+b.step, 4, 255));
  PenInfo pi{};
  pi.style = b.penStyle <= 6 ? b.penStyle : 0;
  pi.width = std::min<uint32_t>(+b.penWidth, 15);
  pi.color = lit(b.penColor, k);
  const gfx::Pen pen = make_pen(&pi);
  const gfx::Brush fillb = std_brush(b.brushStyle, lit(b.brushColor, k), b.brushHatch);
  for (gfx::Surface* surf : {&a, &bb}) {
    const gfx::UniqueDc owned(gfx::create_dc(surf));
    ZorDC m = owned.get();
    // Makes the small surfaces take the same logical coordinates as the picture, with (area.l,
    // area.t) at their first pixel.
    gfx::set_origin(m, ZorPoint{-area.l, -area.t});
    gfx::select_pen(m, pen);
    gfx::select_brush(m, fillb);
    gfx::set_bk_mode(m, gfx::BkMode::Transparent);
    if (b.hatchShape == HATCH_SHAPE_LINE) {
      const double ca = cos_deg(b.angle), sa = sin_deg(b.angle);
      // lines along (ca, -sa) on screen, `step` apart along the normal (sa, ca)
      const double span = std::sqrt(double(w) * w + double(h) * h) + step;
      const double cx = (area.l + area.r) / 2.0, cy = (area.t + area.b) / 2.0;
      // How far the area's centre lies from the anchor along the normal. Lines sit at multiples of
      // step from the anchor, so hatches of different objects line up. With step 10, d0 = 23 and
      // span 60, kk runs from -4 to 9, and kk = 2 lies 3 before the centre.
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
      // The first cell starts at or before the area's edge. The floor matters left of the anchor:
      // with the anchor at 100, the edge at 93 and step 10, -0.7 becomes -1 and the cell starts at
      // 90, where truncation would give 100 and leave a gap.
      const int gx0 = ps_.ax + int(std::floor(double(area.l - ps_.ax) / step)) * step;
      const int gy0 = ps_.ay + int(std::floor(double(area.t - ps_.ay) / step)) * step;
      // Each shape is inset by a quarter step on every side of its cell: step 10 gives 2 to 8.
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
  }
  composite(runs_, [&](int x, int y, uint32_t* out) {
    const uint32_t pa = a.row(y - area.t)[x - area.l] & 0x00FFFFFFu;
    const uint32_t pb = bb.row(y - area.t)[x - area.l] & 0x00FFFFFFu;
    // Answering false leaves what lies beneath visible between the hatch's lines or shapes.
    if (pa == key1 && pb == key2) return false;
    *out = pa;
    return true;
  });
}

void Drawer::text(const Chunk& ch, const Item& it) {
  const TextLayout& L = ch.texts[it.extra];
  const ZorColour penColour = it.penColour;
  if (ps_.mode == VK_POLYGON_POINTS) {
    dot(L.ap, penColour);
    return;
  }
  // Without a layout there is an anchor but nothing to write.
  if (!L.laidOut) return;
  ZorFont font = fonts_.get(L.lf);
  if (!font) return;
  ZorFont old = gfx::select_font(dc_, font);
  // Only a solid standard brush gives the text a background, one pixel wider than the layout on
  // either side. Neither this colour nor the pen's goes through lit(), so text is not shaded.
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
    // Lines are placed within the width of the layout. For a width of 100 and a line of 60, right
    // alignment starts at x0 + 40, any other non-zero alignment is centred at x0 + 20, and zero
    // starts at x0.
    const int lx = h == TEXT_ALIGN_RIGHT ? L.x0 + L.width - line.width
                   : h                   ? L.x0 + (L.width - line.width) / 2
                                         : L.x0;
    gfx::text_out(dc_, lx, L.y0 + int(i) * L.lineH,
                  std::u16string_view(c_.text.data() + line.start, line.length));
  }
  // The font belongs to fonts_ and goes away with this Drawer, so the device context gets its
  // former one back.
  gfx::select_font(dc_, old);
}

void Drawer::raster(const RasterCorners& rc, int mode) {
  const P2* q = rc.q;
  const ZorPoint* ip = rc.ip;
  if (mode == VK_POLYGON_POINTS) {
    for (int i = 0; i < 4; ++i) dot(ip[i], 0);
    return;
  }
  // Aligned means that opposite corners' edges run along the axes to within half a pixel. In the
  // filled mode only such an image is shown; the filled-rasters mode also shows turned and skewed
  // ones.
  const bool aligned = std::fabs(q[0].y - q[1].y) < 0.5 && std::fabs(q[1].x - q[2].x) < 0.5 &&
                       std::fabs(q[2].y - q[3].y) < 0.5 && std::fabs(q[3].x - q[0].x) < 0.5;
  const bool image = current_->img >= 0 &&
                     (mode == VK_POLYGON_FILLED_RASTERS || (mode == VK_POLYGON_FILLED && aligned));
  // If the image cannot be mapped, the frame below stands in for it, with a default pen rather
  // than the object's. In filled modes the diagonals are added.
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

// Finds the map from the unit square to q, inverts it, and looks up an image pixel for each
// picture pixel in the box, so no holes appear when the image is enlarged. False means nothing was
// drawn: no image size, or corners that give no usable map.
bool Drawer::map_image(const P2 q[4]) {
  const Image& img = *c_.images[size_t(current_->img)];
  const int w = shown_width(img), h = shown_height(img);
  if (w <= 0 || h <= 0) return false;
  // square -> quad (Heckbert): (0,0)->q0, (1,0)->q1, (1,1)->q2, (0,1)->q3
  const double x0 = q[0].x, y0 = q[0].y, x1 = q[1].x, y1 = q[1].y, x2 = q[2].x, y2 = q[2].y,
               x3 = q[3].x, y3 = q[3].y;
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  double a, b, c, d, e, f, g, hh;
  // Both sums vanish for a parallelogram, where the map is affine and needs no perspective terms.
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
    // Zero when q1, q2 and q3 lie on one line; the division for g and hh would then fail.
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
    // Samples at the pixel's centre.
    const double px = x + 0.5, py = y + 0.5;
    const double wq = G * px + H * py + I;
    if (std::fabs(wq) < 1e-12) return false;
    const double u = (A * px + B * py + C) / wq, v = (D * px + E * py + F) / wq;
    // The upper limits are exclusive, so a pixel centre exactly on an edge shared by two images is
    // not claimed as the far side of one. NaN fails the test as well.
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
    // With w = 4, u = 0.6 gives column 2. The minimum guards against u * w rounding up to w when u
    // is just below 1.
    const int tx = std::min(w - 1, int(u * w)), ty = std::min(h - 1, int(v * h));
    *out = shown_pixel(img, tx, ty);
    return true;
  });
  return true;
}

}  // namespace vk
