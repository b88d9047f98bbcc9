// Preparing: the objects' shapes projected onto the viewport's pixels and made into
// items (pixels, figures, boxes, light, text layout), without a device context.
#include <zor/gfx.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

#include "paint.h"

namespace vk {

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

void Preparer::shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
                     const PenInfo* pen, const BrushInfo* brush) {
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
  size_t total = 0;
  for (const Figure& f : s.figs) total += f.pts.size();
  ch.pts.resize(it.pt0 + total);  // once for the whole shape
  if (lit) cam_.resize(total);
  size_t at = it.pt0;
  for (const Figure& f : s.figs) {
    const size_t n = f.pts.size();
    ch.figs.push_back({uint32_t(at - it.pt0), uint32_t(n), f.closed});
    project(xf, f.pts.data(), n, ch.pts.data() + at, lit ? cam_.data() + (at - it.pt0) : nullptr);
    for (size_t i = at; i < at + n; ++i) track(ch.pts[i]);
    at += n;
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
    // Only where points must repeat: more of them than the pixels around their box.
    if (it.kind == Item::Path && ps_.mode != VK_POLYGON_POINTS &&
        (it.pen.style == gfx::PenStyle::Null ||
         (it.pen.style == gfx::PenStyle::Solid && it.pen.width <= 1)) &&
        ch.pts.size() - it.pt0 > 2 * (size_t(sel_.r - sel_.l) + size_t(sel_.b - sel_.t)) + 4)
      merge_repeats(it);
    it.reach = grown(sel_, reach_margin(it.pen, it.selected));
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
}

void Preparer::merge_repeats(const Item& it) {
  Chunk& ch = *out;
  static_assert(sizeof(ZorPoint) == sizeof(uint64_t));
  ZorPoint* pts = ch.pts.data();
  uint32_t w = it.pt0;
  for (uint32_t k = 0; k < it.figs; ++k) {
    Fig& f = ch.figs[it.fig0 + k];
    const uint32_t from = it.pt0 + f.start, n = f.count, start = w;
    // Each point is stored and kept unless it repeats the last one kept.
    uint64_t last = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint64_t p;
      std::memcpy(&p, &pts[from + i], sizeof p);
      std::memcpy(&pts[w], &p, sizeof p);
      w += (w == start || p != last) ? 1 : 0;
      last = p;
    }
    // Two points stay two and three or more stay three at least (the last one
    // repeated): filling and closing count a figure's points.
    while (w - start < std::min<uint32_t>(n, 3)) {
      pts[w] = pts[w - 1];
      ++w;
    }
    f.start = start - it.pt0;
    f.count = w - start;
  }
  ch.pts.resize(w);
}

void Preparer::marker(Item::Kind k) {
  Item it;
  it.kind = k;
  out->items.push_back(it);
  out->rows.push_back({INT_MIN, INT_MAX});
}

void Preparer::unwind(const Item& it) {
  out->pts.resize(it.pt0);
  out->figs.resize(it.fig0);
}

void Preparer::project(const Affine& xf, const V3* in, size_t n, ZorPoint* out, V3* cam) const {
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
    __m128d xy = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(m03, _mm_set1_pd(p.x)), _mm_mul_pd(m14, _mm_set1_pd(p.y))),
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

namespace {

// The control points of piece i (from point i to i + 1) of the curve through the
// n points, as its cubic pieces are drawn: the piece lies within their hull.
void piece_controls(const Point3* p, size_t n, size_t i, Point3 ctl[2]) {
  const Point3 &a = p[i ? i - 1 : 0], &b = p[i], &c = p[i + 1], &d = p[std::min(i + 2, n - 1)];
  ctl[0] = {b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, b.z + (c.z - a.z) / 6, 0};
  ctl[1] = {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6, c.z - (d.z - b.z) / 6, 0};
}

// The eight corners of a box.
void box_corners(const double lo[3], const double hi[3], Point3 out[8]) {
  for (int k = 0; k < 8; ++k)
    out[k] = {(k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 4) ? hi[2] : lo[2], 0};
}

}  // namespace

void Preparer::cover_with(const Coverage* own, const Coverage* also, ZorPoint at, ZorSize size,
                          const IRect& clip, Walker* walker) {
  walking_ = walker;
  covered_ = own;
  coveredAlso_ = also;
  coveredAt_ = at;
  coveredSize_ = size;
  coveredClip_ = clip;
  flat_.xf = nullptr;
}

bool Preparer::hull_box(const Point3* p, size_t n, const Affine& xf, HullBox& box) {
  const Projection& pr = proj_;
  bool held = true;  // every point within the range of pixel coordinates (NaN is not)
  const auto add = [&](double x, double y) {
    held &= std::fabs(x) < 1e6 && std::fabs(y) < 1e6;
    box.lx = std::min(box.lx, x);
    box.ly = std::min(box.ly, y);
    box.hx = std::max(box.hx, x);
    box.hy = std::max(box.hy, y);
  };
  if (!(pr.perspective && pr.distance > 0)) {
    // Without perspective the map onto the picture is affine, made once per walk
    // (a walk's map stays where it is, unchanged).
    if (flat_.xf != &xf) {
      flat_.xf = &xf;
      for (int k = 0; k < 3; ++k) {
        flat_.x[k] = pr.scale * xf.m[k];
        flat_.y[k] = -pr.scale * xf.m[3 + k];
      }
      flat_.x[3] = pr.px0 + (xf.t[0] - pr.cx) * pr.scale;
      flat_.y[3] = pr.py0 - (xf.t[1] - pr.cy) * pr.scale;
    }
    const double *a = flat_.x, *b = flat_.y;
    for (size_t i = 0; i < n; ++i)
      add(a[0] * p[i].x + a[1] * p[i].y + a[2] * p[i].z + a[3],
          b[0] * p[i].x + b[1] * p[i].y + b[2] * p[i].z + b[3]);
    return held;
  }
  // Lines stay lines on the picture plane (and curves within their control
  // points' hull) only while no point comes so near the eye that the projection
  // holds it back.
  for (size_t i = 0; i < n; ++i) {
    const V3 q = xf.apply(V3{p[i].x, p[i].y, p[i].z});
    if (!(pr.distance - q.z >= pr.distance * 0.05)) return false;
    const P2 d = pr.pixel(pr.plane(q));
    add(d.x, d.y);
  }
  return held;
}

bool Preparer::object_hull(const Obj& o, const ObjectRecord* r, ObjectHull& h) const {
  h.pts = h.corner;
  h.n = 0;
  h.through = h.image = false;
  const auto ellipse = [&](const Point3& c, double rx, double ry) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    h.corner[0] = {c.x - rx, c.y - ry, c.z, 0};
    h.corner[1] = {c.x + rx, c.y - ry, c.z, 0};
    h.corner[2] = {c.x + rx, c.y + ry, c.z, 0};
    h.corner[3] = {c.x - rx, c.y + ry, c.z, 0};
    h.n = 4;
  };
  switch (o.kind) {
    case OBJECT_VERTEX:
      h.corner[0] = r->vertex.location;
      h.n = 1;
      break;
    case OBJECT_LINE:
      h.corner[0] = r->line.start;
      h.corner[1] = r->line.end;
      h.n = 2;
      break;
    case OBJECT_RECTANGLE: {
      const Point3 &a = r->rectangle.start, &b = r->rectangle.end;
      h.corner[0] = {a.x, a.y, a.z, 0};
      h.corner[1] = {b.x, a.y, a.z, 0};
      h.corner[2] = {b.x, b.y, b.z, 0};
      h.corner[3] = {a.x, b.y, b.z, 0};
      h.n = 4;
      break;
    }
    case OBJECT_ELLIPSE:
      ellipse(r->ellipse.centre, r->ellipse.radiusX, r->ellipse.radiusY);
      break;
    case OBJECT_CIRCLE:
      ellipse(r->ellipse.centre, r->circle.radius, r->circle.radius);
      break;
    case OBJECT_ARC:
      ellipse(r->arc.centre, r->arc.radius, r->arc.radius);
      break;
    case OBJECT_ELLIPTICAL_ARC:
      ellipse(r->ellipticalArc.centre, r->ellipticalArc.radiusX, r->ellipticalArc.radiusY);
      break;
    case OBJECT_PIE:
    case OBJECT_CHORD:
      ellipse(r->pie.centre, r->pie.radius, r->pie.radius);
      break;
    case OBJECT_RASTER: {  // the corners of its image, as drawing finds them
      const Point3 &a = r->raster.point1, &b = r->raster.point2;
      const Point3 &top = a.y >= b.y ? a : b, &bottom = a.y >= b.y ? b : a;
      const double left = std::min(+a.x, +b.x), right = std::max(+a.x, +b.x);
      h.corner[0] = {left, top.y, top.z, 0};
      h.corner[1] = {right, top.y, top.z, 0};
      h.corner[2] = {right, bottom.y, bottom.z, 0};
      h.corner[3] = {left, bottom.y, bottom.z, 0};
      h.n = 4;
      h.image = true;
      break;
    }
    case OBJECT_POLYDRAW:  // a clip region limits what comes after it
      if (r->header.flags & OBJF_CLIP_REGION) return false;
      [[fallthrough]];
    case OBJECT_POLYLINE:
    case OBJECT_POLYBEZIER:
    case OBJECT_POLYGON:
    case OBJECT_HPOLYBEZIER:
    case OBJECT_SPLINE:
      h.pts = ps_.c->points.data() + o.pts;
      h.n = o.npts;
      h.through = o.kind == OBJECT_SPLINE && !(r->spline.pointType & SPLINE_CONTROL_POINTS);
      break;
    default:  // text (its extent is known once laid out) and clones
      return false;
  }
  if (h.n == 0) return false;
  // The pixels the points round to (truncation, a pixel wider each way), one
  // more for the arithmetic of the curves, and what pens, dots and handles reach
  // beyond them (an image's frame and handles four pixels).
  h.margin =
      h.image
          ? 6
          : reach_margin(make_pen(pen_of(r, o.kind)), (r->header.flags & OBJF_SELECTED) != 0) + 2;
  return true;
}

bool Preparer::hull_of(const ObjectHull& h, const Affine& xf, HullBox& box) {
  if (!hull_box(h.pts, h.n, xf, box)) return false;
  // A curve through its points may swing outside them: each of its pieces lies
  // within the hull of its two points and the two control points between them.
  for (size_t i = 0; h.through && h.n >= 3 && i + 1 < h.n; ++i) {
    Point3 ctl[2];
    piece_controls(h.pts, h.n, i, ctl);
    if (!hull_box(ctl, 2, xf, box)) return false;
  }
  return true;
}

Preparer::GroupHull Preparer::group_hull(uint32_t groupId, int depth) {
  for (const auto& known : groups_)
    if (known.first == groupId) return known.second;
  // Kept unknown while it is found: a group inside itself is found unknown.
  groups_.emplace_back(groupId, GroupHull{});
  GroupHull g;
  g.known = depth < kMaxCloneDepth && find_group_index(*ps_.c, groupId) >= 0;
  const Affine none{};
  const std::vector<const Obj*> members =
      g.known ? walking_->members(groupId) : std::vector<const Obj*>{};
  for (const Obj* member : members) {
    const ObjectRecord* r = record_of(*ps_.c, *member);
    int margin = 0;
    if (member->kind == OBJECT_CLONE) {
      const GroupHull inner = group_hull(r->clone.group.id, depth + 1);
      if (!inner.known) {
        g.known = false;
        break;
      }
      if (inner.empty) continue;
      Point3 corner[8];
      box_corners(inner.lo, inner.hi, corner);
      g.known = stored_box(corner, 8, walking_->clone_map(r->clone), g);
      margin = inner.margin;
    } else {
      ObjectHull h;
      g.known = object_hull(*member, r, h) && stored_box(h.pts, h.n, none, g);
      for (size_t i = 0; g.known && h.through && h.n >= 3 && i + 1 < h.n; ++i) {
        Point3 ctl[2];
        piece_controls(h.pts, h.n, i, ctl);
        g.known = stored_box(ctl, 2, none, g);
      }
      margin = h.margin;
    }
    if (!g.known) break;
    g.margin = std::max(g.margin, margin);
  }
  for (auto& known : groups_)
    if (known.first == groupId) known.second = g;
  return g;
}

bool Preparer::stored_box(const Point3* p, size_t n, const Affine& m, GroupHull& g) {
  for (size_t i = 0; i < n; ++i) {
    const V3 q = m.apply(V3{p[i].x, p[i].y, p[i].z});
    const double v[3] = {q.x, q.y, q.z};
    for (int k = 0; k < 3; ++k) {
      if (!(std::fabs(v[k]) < 1e12)) return false;  // NaN as well
      g.lo[k] = g.empty ? v[k] : std::min(g.lo[k], v[k]);
      g.hi[k] = g.empty ? v[k] : std::max(g.hi[k], v[k]);
    }
    g.empty = false;
  }
  return true;
}

bool Preparer::pass_over(const Obj& o, const Affine& xf) {
  if (!covered_) return false;
  const ObjectRecord* r = record_of(*ps_.c, o);
  // The box on the picture plane of points whose hull holds every point the
  // object's outline and fill pass through: its stored points, or the corners of
  // the box around its ellipse; for a clone, the corners of the box around its
  // group's (the members' pens and the clone's own, whichever reach further).
  HullBox hull;
  int margin;
  if (o.kind == OBJECT_CLONE) {
    if (!walking_) return false;
    const CloneObject& k = r->clone;
    const GroupHull g = group_hull(k.group.id, 1);
    if (!g.known || g.empty) return false;
    Point3 corner[8];
    box_corners(g.lo, g.hi, corner);
    const Affine m = compose(xf, walking_->top_clone_map(o));
    flat_.xf = nullptr;  // the affine map made for a walk is not this one
    const bool known = hull_box(corner, 8, m, hull);
    flat_.xf = nullptr;
    if (!known) return false;
    margin = std::max(g.margin, reach_margin(make_pen(&k.pen), true) + 2);
  } else {
    ObjectHull h;
    if (!object_hull(o, r, h) || !hull_of(h, xf, hull)) return false;
    margin = h.margin;
  }
  const IRect reach = grown(IRect{int(hull.lx), int(hull.ly), int(hull.hx), int(hull.hy)}, margin)
                          .meet(coveredClip_);
  const int l = std::max(reach.l + coveredAt_.x, 0), t = std::max(reach.t + coveredAt_.y, 0);
  const int right = std::min(reach.r + 1 + coveredAt_.x, int(coveredSize_.cx));
  const int bottom = std::min(reach.b + 1 + coveredAt_.y, int(coveredSize_.cy));
  return right <= l || bottom <= t || covered_->all(l, t, right, bottom, coveredAlso_);
}

void Preparer::track(const ZorPoint& p) {
  sel_.l = std::min(sel_.l, p.x);
  sel_.t = std::min(sel_.t, p.y);
  sel_.r = std::max(sel_.r, p.x);
  sel_.b = std::max(sel_.b, p.y);
}

double Preparer::light_factor(const Chunk& ch, const Item& it) const {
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

void Preparer::text(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
                    Item& it) {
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

void Preparer::raster(const Shape& s, const Affine& xf, Item& it) {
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
  it.reach = grown(IRect{std::min(box.l, sel_.l), std::min(box.t, sel_.t), std::max(box.r, sel_.r),
                         std::max(box.b, sel_.b)},
                   4);
}

}  // namespace vk
