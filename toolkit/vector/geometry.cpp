#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// sin and cos of x radians, |x| <= pi/4, by their series (enough terms for full
// double precision there).
double series_sin(double x) {
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 9; ++n) {
    term = -term * x2 / double((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}
double series_cos(double x) {
  const double x2 = x * x;
  double term = 1, sum = 1;
  for (int n = 1; n <= 9; ++n) {
    term = -term * x2 / double((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

// sin (want_sin) or cos of a degrees.
double trig_deg(double a, bool want_sin) {
  if (!std::isfinite(a)) return 0.0;
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  int q = int(r / 90.0);
  if (q > 3) q = 3;
  double x = r - q * 90.0;  // 0 <= x < 90
  // sin and cos of x degrees
  double s, co;
  if (x <= 45.0) {
    const double rad = x * (kPi / 180.0);
    s = series_sin(rad);
    co = series_cos(rad);
  } else {
    const double rad = (90.0 - x) * (kPi / 180.0);
    s = series_cos(rad);
    co = series_sin(rad);
  }
  double rs, rc;
  switch (q) {
    case 0:
      rs = s;
      rc = co;
      break;
    case 1:
      rs = co;
      rc = -s;
      break;
    case 2:
      rs = -s;
      rc = -co;
      break;
    default:
      rs = -co;
      rc = s;
      break;
  }
  return want_sin ? rs : rc;
}

// atan of t in [0, 1], radians.
double atan_unit(double t) {
  // atan t = 2 atan(t / (1 + sqrt(1 + t^2))) brings t below tan(pi/8); twice.
  double u = t / (1.0 + std::sqrt(1.0 + t * t));
  u = u / (1.0 + std::sqrt(1.0 + u * u));
  const double u2 = u * u;
  double term = u, sum = u;
  for (int n = 1; n <= 12; ++n) {
    term = -term * u2;
    sum += term / double(2 * n + 1);
  }
  return 4.0 * sum;
}

// Angles asked for, with their sines and cosines: painting and steps ask for the
// same few angles over and over (arc steps, clone rotations). Each angle has one
// place, found from its bits, so a lookup is a compare rather than a search.
struct TrigMemo {
  uint64_t bits = 0;
  bool set = false;
  double s = 0, c = 1;
};
struct TrigMemos {
  TrigMemo m[64];
};
thread_local TrigMemos g_memos;  // one per thread: painting runs on several

const TrigMemo& memo_of(double a) {
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  TrigMemo& m = g_memos.m[((bits >> 32) ^ (bits >> 45) ^ bits ^ (bits >> 13)) & 63];
  if (m.set && m.bits == bits) return m;
  m.bits = bits;
  m.s = trig_deg(a, true);
  m.c = trig_deg(a, false);
  m.set = true;
  return m;
}

}  // namespace

double sin_deg(double a) {
  return memo_of(a).s;
}
double cos_deg(double a) {
  return memo_of(a).c;
}

double atan2_deg(double y, double x) {
  if (x == 0 && y == 0) return 0.0;
  const double ax = std::fabs(x), ay = std::fabs(y);
  double a;  // first-quadrant angle in degrees
  if (ax >= ay)
    a = atan_unit(ay / ax) * (180.0 / kPi);
  else
    a = 90.0 - atan_unit(ax / ay) * (180.0 / kPi);
  if (x >= 0 && y >= 0) return a;
  if (x < 0 && y >= 0) return 180.0 - a;
  if (x < 0) return 180.0 + a;
  return a == 0 ? 0.0 : 360.0 - a;
}

Affine compose(const Affine& a, const Affine& b) {
  Affine r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      r.m[i * 3 + j] = a.m[i * 3 + 0] * b.m[0 * 3 + j] + a.m[i * 3 + 1] * b.m[1 * 3 + j] +
                       a.m[i * 3 + 2] * b.m[2 * 3 + j];
    r.t[i] = a.m[i * 3 + 0] * b.t[0] + a.m[i * 3 + 1] * b.t[1] + a.m[i * 3 + 2] * b.t[2] + a.t[i];
  }
  return r;
}

Affine rotation_deg(double rx, double ry, double rz) {
  Affine x, y, z;
  // One lookup per angle (the memo's place may be taken by the next one).
  const TrigMemo& ax = memo_of(rx);
  const double cx = ax.c, sx = ax.s;
  const TrigMemo& ay = memo_of(ry);
  const double cy = ay.c, sy = ay.s;
  const TrigMemo& az = memo_of(rz);
  const double cz = az.c, sz = az.s;
  double mx[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
  double my[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
  double mz[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
  std::copy(mx, mx + 9, x.m);
  std::copy(my, my + 9, y.m);
  std::copy(mz, mz + 9, z.m);
  return compose(z, compose(y, x));
}

Affine scaling(double sx, double sy, double sz) {
  Affine a;
  a.m[0] = sx;
  a.m[4] = sy;
  a.m[8] = sz;
  return a;
}

Affine translation(double x, double y, double z) {
  Affine a;
  a.t[0] = x;
  a.t[1] = y;
  a.t[2] = z;
  return a;
}

Affine about(const Affine& linear, const V3& c) {
  return compose(translation(c.x, c.y, c.z), compose(linear, translation(-c.x, -c.y, -c.z)));
}

Affine model_map(const Settings& s, const V3& centre) {
  const V3 cs = s.hasScaleRef ? V3{s.scaleRef.x, s.scaleRef.y, s.scaleRef.z} : centre;
  const V3 cr = s.hasRotationRef ? V3{s.rotationRef.x, s.rotationRef.y, s.rotationRef.z} : centre;
  const Affine sc = about(scaling(s.scale.x, s.scale.y, s.scale.z), cs);
  const Affine ro = about(rotation_deg(s.rotation.x, s.rotation.y, s.rotation.z), cr);
  return compose(translation(s.translation.x, s.translation.y, s.translation.z), compose(ro, sc));
}

// ---- tessellation --------------------------------------------------------------------

namespace {

V3 v(const Point3& p) {
  return {p.x, p.y, p.z};
}

int segments_for(double radius, double sweepDeg, double ppu) {
  double full;
  if (ppu <= 0)
    full = 48;
  else
    full = std::ceil(2 * kPi * std::fabs(radius) * ppu / 3.0);
  if (!(full >= 16)) full = 16;
  if (full > 256) full = 256;
  double n = std::ceil(full * std::fabs(sweepDeg) / 360.0);
  if (!(n >= 2)) n = 2;
  if (n > 256) n = 256;
  return int(n);
}

// Points of an elliptical arc from `start` over `sweep` degrees.
void arc_points(const V3& c, double rx, double ry, double start, double sweep, double ppu,
                std::vector<V3>& out) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (!std::isfinite(sweep) || !std::isfinite(start)) return;
  if (sweep > 360) sweep = 360;
  if (sweep < -360) sweep = -360;
  const int n = segments_for(std::max(rx, ry), sweep, ppu);
  // Turn the unit vector step by step (pure arithmetic, so every build agrees).
  const double step = sweep / double(n);
  const TrigMemo& turn = memo_of(step);
  const double cs = turn.c, ss = turn.s;
  const TrigMemo& first = memo_of(start);
  double cx = first.c, sy = first.s;
  const size_t base = out.size();
  out.resize(base + size_t(n) + 1);
  V3* o = out.data() + base;
  for (int i = 0; i <= n; ++i) {
    o[i] = {c.x + rx * cx, c.y + ry * sy, c.z};
    const double nx = cx * cs - sy * ss;
    sy = sy * cs + cx * ss;
    cx = nx;
  }
}

// Pieces a curve is cut into: `full` when its size on screen is unknown (bounds)
// or when its control polygon spans at least `full` pixels; a smaller curve, whose
// full pieces would be shorter than a pixel, gets one piece per two pixels of its
// control polygon (at least 2), which looks the same and spares the work.
int curve_steps(const V3* p, int count, int full, double ppu) {
  if (!(ppu > 0)) return full;
  double len = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, dz = p[i + 1].z - p[i].z;
    len += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const double px = len * ppu;
  if (!(px < full)) return full;  // also NaN
  const int n = int(std::ceil(px / 2));
  return n < 2 ? 2 : n;
}

void bezier(const V3& p0, const V3& p1, const V3& p2, const V3& p3, double ppu,
            std::vector<V3>& out) {
  const V3 ctl[4] = {p0, p1, p2, p3};
  const int n = curve_steps(ctl, 4, 16, ppu);
  const size_t base = out.size();
  out.resize(base + size_t(n));
  V3* o = out.data() + base;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
    o[i - 1] =
        V3{a * p0.x + b * p1.x + cc * p2.x + d * p3.x, a * p0.y + b * p1.y + cc * p2.y + d * p3.y,
           a * p0.z + b * p1.z + cc * p2.z + d * p3.z};
  }
}

// Degrees up to this are cut by de Casteljau, whose cost grows with the square of
// the degree at every point of the curve; higher ones by their Bernstein sum.
constexpr int kCasteljauDegree = 32;

// One point of a Bezier curve of degree n at 0 < t < 1 as the sum of its control
// points weighted by C(n, i) t^i (1 - t)^(n - i), each weight made from the one
// before, in time linear in n. The weights are kept relative to a common scale
// (moved by powers of two, which are exact), so none overflows whatever the
// degree, and the sum is divided by the weights' own sum.
V3 bernstein_point(const V3* p, int n, double t) {
  const double ratio = t / (1 - t);
  double w = 1, sw = 0, sx = 0, sy = 0, sz = 0;
  for (int i = 0; i <= n; ++i) {
    sw += w;
    sx += w * p[i].x;
    sy += w * p[i].y;
    sz += w * p[i].z;
    if (w > 0x1p400) {
      w = std::ldexp(w, -800);
      sw = std::ldexp(sw, -800);
      sx = std::ldexp(sx, -800);
      sy = std::ldexp(sy, -800);
      sz = std::ldexp(sz, -800);
    }
    w *= ratio * double(n - i) / double(i + 1);
  }
  return {sx / sw, sy / sw, sz / sw};
}

// A Bezier curve of any degree: de Casteljau for the usual degrees, the Bernstein
// sum at no more than 8 x kCasteljauDegree points for higher ones.
void bezier_n(const V3* p, int n, double ppu, std::vector<V3>& out) {
  if (n <= 1) {
    if (n == 1) out.push_back(p[1]);
    return;
  }
  if (n > kCasteljauDegree) {
    const int steps = curve_steps(p, n + 1, 8 * kCasteljauDegree, ppu);
    for (int s = 1; s < steps; ++s) out.push_back(bernstein_point(p, n, double(s) / steps));
    out.push_back(p[n]);
    return;
  }
  const int steps = curve_steps(p, n + 1, 8 * n, ppu);
  V3 small[17];
  thread_local std::vector<V3> big;
  V3* tmp = small;
  if (n >= 17) {
    big.resize(size_t(n) + 1);
    tmp = big.data();
  }
  for (int s = 1; s <= steps; ++s) {
    const double t = double(s) / steps;
    for (int i = 0; i <= n; ++i) tmp[i] = p[i];
    for (int k = n; k > 0; --k)
      for (int i = 0; i < k; ++i) {
        V3& a = tmp[i];
        const V3& b = tmp[i + 1];
        a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
      }
    out.push_back(tmp[0]);
  }
}

void spline(const Point3* p, int n, bool control, double ppu, std::vector<V3>& out) {
  if (n <= 0) return;
  if (n < 3) {
    for (int i = 0; i < n; ++i) out.push_back(v(p[i]));
    return;
  }
  auto at = [&](int i) { return v(p[std::clamp(i, 0, n - 1)]); };
  if (!control) {  // Catmull-Rom through every point
    out.push_back(at(0));
    for (int i = 0; i + 1 < n; ++i) {
      const V3 a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
      const V3 ctl[4] = {a, b, c, d};
      const int steps = curve_steps(ctl, 4, 12, ppu);
      for (int s = 1; s <= steps; ++s) {
        const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
        auto f = [&](double pa, double pb, double pc, double pd) {
          return 0.5 * ((2 * pb) + (-pa + pc) * t + (2 * pa - 5 * pb + 4 * pc - pd) * t2 +
                        (-pa + 3 * pb - 3 * pc + pd) * t3);
        };
        out.push_back({f(a.x, b.x, c.x, d.x), f(a.y, b.y, c.y, d.y), f(a.z, b.z, c.z, d.z)});
      }
    }
  } else {  // uniform cubic B-spline with clamped ends
    for (int i = -1; i + 2 <= n; ++i) {
      const V3 a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
      const V3 ctl[4] = {a, b, c, d};
      const int steps = curve_steps(ctl, 4, 12, ppu);
      for (int s = (i == -1 ? 0 : 1); s <= steps; ++s) {
        const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
        const double b0 = (1 - 3 * t + 3 * t2 - t3) / 6, b1 = (4 - 6 * t2 + 3 * t3) / 6,
                     b2 = (1 + 3 * t + 3 * t2 - 3 * t3) / 6, b3 = t3 / 6;
        out.push_back({b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x,
                       b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y,
                       b0 * a.z + b1 * b.z + b2 * c.z + b3 * d.z});
      }
    }
  }
}

// Appends n stored points.
void copy_points(const Point3* p, int n, std::vector<V3>& out) {
  if (n <= 0) return;
  const size_t base = out.size();
  out.resize(base + size_t(n));
  V3* o = out.data() + base;
  for (int i = 0; i < n; ++i) o[i] = v(p[i]);
}

Figure& new_fig(Shape& s, bool closed) {
  return s.add_figure(closed);
}

}  // namespace

void tessellate(const Content& c, const Obj& o, const ObjectRecord* r, double ppu, Shape& out) {
  out.clear();
  const Point3* pts = c.points.data() + o.pts;
  const int n = int(o.npts);
  switch (o.kind) {
    case OBJECT_VERTEX:
      out.type = ShapeType::Dot;
      new_fig(out, false).pts.push_back(v(r->vertex.location));
      break;
    case OBJECT_LINE: {
      Figure& f = new_fig(out, false);
      f.pts = {v(r->line.start), v(r->line.end)};
      break;
    }
    case OBJECT_RECTANGLE: {
      const Point3& a = r->rectangle.start;
      const Point3& b = r->rectangle.end;
      Figure& f = new_fig(out, true);
      f.pts = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
      out.fillable = true;
      break;
    }
    case OBJECT_POLYLINE: {
      Figure& f = new_fig(out, false);
      copy_points(pts, n, f.pts);
      break;
    }
    case OBJECT_POLYBEZIER: {
      Figure& f = new_fig(out, false);
      if (n > 0) f.pts.push_back(v(pts[0]));
      int i = 0;
      for (; i + 3 < n; i += 3)
        bezier(v(pts[i]), v(pts[i + 1]), v(pts[i + 2]), v(pts[i + 3]), ppu, f.pts);
      for (++i; i < n; ++i) f.pts.push_back(v(pts[i]));
      break;
    }
    case OBJECT_POLYGON: {
      Figure& f = new_fig(out, true);
      copy_points(pts, n, f.pts);
      out.fillable = true;
      out.oddEven = r->polygon.fillMode == FILL_ALTERNATE;
      break;
    }
    case OBJECT_SPLINE: {
      Figure& f = new_fig(out, false);
      spline(pts, n, (r->spline.pointType & SPLINE_CONTROL_POINTS) != 0, ppu, f.pts);
      break;
    }
    case OBJECT_ELLIPSE:
    case OBJECT_CIRCLE: {
      const double rx = o.kind == OBJECT_CIRCLE ? r->circle.radius : r->ellipse.radiusX;
      const double ry = o.kind == OBJECT_CIRCLE ? r->circle.radius : r->ellipse.radiusY;
      Figure& f = new_fig(out, true);
      arc_points(v(r->ellipse.centre), rx, ry, 0, 360, ppu, f.pts);
      if (!f.pts.empty()) f.pts.pop_back();  // the last point repeats the first
      out.fillable = true;
      break;
    }
    case OBJECT_ARC: {
      Figure& f = new_fig(out, false);
      arc_points(v(r->arc.centre), r->arc.radius, r->arc.radius, r->arc.startAngle,
                 r->arc.sweepAngle, ppu, f.pts);
      break;
    }
    case OBJECT_ELLIPTICAL_ARC: {
      const EllipticalArcObject& e = r->ellipticalArc;
      Figure& f = new_fig(out, false);
      arc_points(v(e.centre), e.radiusX, e.radiusY, e.startAngle, e.sweepAngle, ppu, f.pts);
      break;
    }
    case OBJECT_PIE:
    case OBJECT_CHORD: {
      const PieObject& p = r->pie;
      Figure& f = new_fig(out, true);
      if (o.kind == OBJECT_PIE) f.pts.push_back(v(p.centre));
      arc_points(v(p.centre), p.radius, p.radius, p.startAngle, p.sweepAngle, ppu, f.pts);
      out.fillable = true;
      break;
    }
    case OBJECT_POLYDRAW: {
      const uint8_t* types = c.bytes.data() + o.aux;
      Figure* f = nullptr;
      V3 last{0, 0, 0};
      for (int i = 0; i < n; ++i) {
        const int cmd = types[i] & ~PT_CLOSEFIGURE;
        if (cmd == PT_MOVETO || !f) {
          f = &new_fig(out, false);
          f->pts.push_back(v(pts[i]));
        } else if (cmd == PT_BEZIERTO && i + 2 < n) {
          bezier(last, v(pts[i]), v(pts[i + 1]), v(pts[i + 2]), ppu, f->pts);
          i += 2;
        } else {
          f->pts.push_back(v(pts[i]));
        }
        last = f->pts.back();
        if (types[i] & PT_CLOSEFIGURE) {
          f->closed = true;
          f = nullptr;
        }
      }
      out.fillable = true;
      out.oddEven = (r->header.flags & OBJF_ODD_EVEN_RULE) != 0;
      break;
    }
    case OBJECT_HPOLYBEZIER: {
      const int32_t* counts = c.ints.data() + o.aux;
      Figure& f = new_fig(out, false);
      if (n > 0) f.pts.push_back(v(pts[0]));
      int at = 0;
      thread_local std::vector<V3> ctl;
      for (uint32_t s = 0; s < o.naux; ++s) {
        const int deg = counts[s];
        if (deg <= 0 || at + deg >= n) {
          at += std::max(deg, 0);
          continue;
        }
        ctl.clear();
        for (int i = 0; i <= deg; ++i) ctl.push_back(v(pts[at + i]));
        bezier_n(ctl.data(), deg, ppu, f.pts);
        at += deg;
      }
      break;
    }
    case OBJECT_TEXT:
      out.type = ShapeType::Text;
      out.anchor = v(r->text.anchor);
      break;
    case OBJECT_RASTER: {
      const Point3& a = r->raster.point1;
      const Point3& b = r->raster.point2;
      out.type = ShapeType::Raster;
      // top edge along the larger Y, left along the smaller X
      const Point3& top = a.y >= b.y ? a : b;
      const Point3& bottom = a.y >= b.y ? b : a;
      const double left = std::min(+a.x, +b.x), right = std::max(+a.x, +b.x);
      out.corners[0] = {left, top.y, top.z};
      out.corners[1] = {right, top.y, top.z};
      out.corners[2] = {right, bottom.y, bottom.z};
      out.corners[3] = {left, bottom.y, bottom.z};
      break;
    }
    default:
      break;
  }
}

// ---- walking ----------------------------------------------------------------------------

Walker::Walker(const Content& c, const Walker* shared) : c_(c), shared_(shared) {}

const std::vector<const Obj*>* Walker::known_members(uint32_t groupId) const {
  for (const Walker* w = this; w; w = w->shared_)
    for (auto& m : w->members_)
      if (m.first == groupId) return &m.second;
  return nullptr;
}

const Box* Walker::known_box(uint32_t groupId) const {
  for (const Walker* w = this; w; w = w->shared_)
    for (auto& b : w->boxes_)
      if (b.first == groupId) return &b.second;
  return nullptr;
}

const std::vector<const Obj*>& Walker::members(uint32_t groupId) {
  if (const std::vector<const Obj*>* known = known_members(groupId)) return *known;
  std::vector<const Obj*> list;
  for (const Layer& l : c_.layers)
    for (const Obj& o : l.objs)
      if (o.group == groupId) list.push_back(&o);
  members_.emplace_back(groupId, std::move(list));
  return members_.back().second;
}

namespace {
struct BoxSink : ShapeSink {
  Box box;
  void shape(const Shape& s, const Affine& xf, const Obj&, const ObjectRecord*, const PenInfo*,
             const BrushInfo*) override {
    if (s.type == ShapeType::Raster) {
      for (const V3& p : s.corners) box.add(xf.apply(p));
      return;
    }
    if (s.type == ShapeType::Text) {
      box.add(xf.apply(s.anchor));
      return;
    }
    for (const Figure& f : s.figs)
      for (const V3& p : f.pts) box.add(xf.apply(p));
  }
};
}  // namespace

const Box& Walker::group_box(uint32_t groupId) {
  if (const Box* known = known_box(groupId)) return *known;
  const Box box = group_picture_box(groupId, Affine{});
  boxes_.emplace_back(groupId, box);
  return boxes_.back().second;
}

Box Walker::group_picture_box(uint32_t groupId, const Affine& xf) {
  BoxSink sink;
  const std::vector<const Obj*>& list = members(groupId);
  stack_.push_back(groupId);
  for (const Obj* o : list) walk_object(sink, *o, xf, int(stack_.size()), nullptr, 0);
  stack_.pop_back();
  return sink.box;
}

Affine Walker::clone_map(const CloneObject& k) {
  const Affine lin = compose(rotation_deg(k.rotation.x, k.rotation.y, k.rotation.z),
                             scaling(k.scale.x, k.scale.y, k.scale.z));
  const Affine place = translation(k.point.x, k.point.y, k.point.z);
  if (k.options & CLONE_POINT_IS_ORIGIN) return compose(place, lin);
  const Box& b = group_box(k.group.id);
  const V3 centre = b.empty ? V3{0, 0, 0} : b.centre();
  return compose(place, about(lin, centre));
}

const Affine& Walker::top_clone_map(const Obj& clone) {
  if (topClone_ != &clone) {
    topCloneMap_ = clone_map(record_of(c_, clone)->clone);
    topClone_ = &clone;
  }
  return topCloneMap_;
}

void Walker::walk_object(ShapeSink& sink, const Obj& o, const Affine& xf, int depth,
                         const Obj* outer, double ppu) {
  // Clones of clones multiply: a crafted drawing could ask for billions of objects.
  // Objects reached through clones (depth > 0) count against the pass's limit.
  if (depth > 0) {
    if (expanded_ >= kShapeLimit) return;
    ++expanded_;
  }
  if (o.kind != OBJECT_CLONE && !sink.wants_shapes()) return;
  const ObjectRecord* r = record_of(c_, o);
  const PenInfo* pen = pen_of(r, o.kind);
  const BrushInfo* brush = brush_of(r, o.kind);
  const Obj* owner = &o;
  if (outer) {
    const CloneObject& k = record_of(c_, *outer)->clone;
    if ((k.options & CLONE_USE_PEN) && pen) pen = &k.pen;
    if ((k.options & CLONE_USE_BRUSH) && brush) {
      brush = &k.brush;
      owner = outer;
    }
  }
  if (o.kind == OBJECT_CLONE) {
    const CloneObject& k = r->clone;
    if (depth >= kMaxCloneDepth) return;
    for (uint32_t g : stack_)
      if (g == k.group.id) return;  // a group inside itself
    if (!sink.wants_shapes()) {     // following the expansion only: no map is needed
      if (find_group_index(c_, k.group.id) < 0) return;
      const std::vector<const Obj*>& list = members(k.group.id);
      stack_.push_back(k.group.id);
      for (const Obj* member : list)
        walk_object(sink, *member, xf, depth + 1, outer ? outer : &o, 0);
      stack_.pop_back();
      return;
    }
    // Clones inside cloned groups are reached again and again: their maps are
    // kept. A layer's own clone is reached once per walk, so its map is not (a
    // walk of a large drawing would keep one for every clone).
    Affine m;
    if (depth == 0) {
      if (find_group_index(c_, k.group.id) < 0) return;
      m = compose(xf, top_clone_map(o));
    } else {
      auto known = cloneMaps_.find(&o);
      if (known == cloneMaps_.end()) {
        if (find_group_index(c_, k.group.id) < 0) return;
        known = cloneMaps_.emplace(&o, clone_map(k)).first;
      }
      m = compose(xf, known->second);
    }
    // The group is drawn at the clone's scale: its curves are cut for that size.
    const double kppu =
        ppu * std::max({std::fabs(k.scale.x), std::fabs(k.scale.y), std::fabs(k.scale.z)});
    const std::vector<const Obj*>& list = members(k.group.id);
    stack_.push_back(k.group.id);
    for (const Obj* member : list)
      walk_object(sink, *member, m, depth + 1, outer ? outer : &o, kppu);
    stack_.pop_back();
    return;
  }
  tessellate(c_, o, r, ppu, scratch_);
  imageOwner_ = owner;
  sink.shape(scratch_, xf, o, r, pen, brush);
}

void Walker::walk(ShapeSink& sink, const Affine& xf, bool visibleOnly, uint32_t layerId,
                  double ppu) {
  walk_range(sink, xf, visibleOnly, layerId, ppu, 0, SIZE_MAX);
}

size_t Walker::top_count(bool visibleOnly, uint32_t layerId) const {
  size_t n = 0;
  for (const Layer& l : c_.layers)
    if ((!layerId || l.id == layerId) && (!visibleOnly || l.visible)) n += l.objs.size();
  return n;
}

namespace {
constexpr size_t kAhead = 16;  // objects between a record's prefetch and its use
}  // namespace

// A top object's record and its first points, asked for ahead of their use.
void Walker::prefetch_range(bool visibleOnly, uint32_t layerId, size_t from, size_t to) const {
  size_t at = 0;
  for (const Layer& l : c_.layers) {
    if (at >= to) break;
    if (layerId && l.id != layerId) continue;
    if (visibleOnly && !l.visible) continue;
    const size_t end = at + l.objs.size();
    for (size_t i = std::max(at, from); i < std::min(end, to); ++i) {
      const Obj& o = l.objs[i - at];
      const uint8_t* rec = c_.recs.data() + o.rec;
      for (int line = 0; line < 4; ++line) __builtin_prefetch(rec + 64 * line);
      if (o.npts) {
        const char* pts = reinterpret_cast<const char*>(c_.points.data() + o.pts);
        const size_t bytes = std::min<size_t>(o.npts, 8) * sizeof(Point3);
        for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(pts + line);
      }
    }
    at = end;
  }
}

void Walker::walk_range(ShapeSink& sink, const Affine& xf, bool visibleOnly, uint32_t layerId,
                        double ppu, size_t from, size_t to) {
  size_t at = 0;  // where the layer's objects start in the sequence
  for (const Layer& l : c_.layers) {
    if (at >= to) break;
    if (layerId && l.id != layerId) continue;
    if (visibleOnly && !l.visible) continue;
    const size_t end = at + l.objs.size();
    if (end > from && end > at) {
      if (from <= at) sink.begin_layer(l);
      const size_t last = std::min(end, to);
      for (size_t i = std::max(at, from); i < last; ++i) {
        // The records lie apart from one another: ask for a later object's early.
        if (i + kAhead < last) {
          const Obj& later = l.objs[i + kAhead - at];
          const uint8_t* rec = c_.recs.data() + later.rec;
          for (int line = 0; line < 4; ++line) __builtin_prefetch(rec + 64 * line);
          if (later.npts) {
            const char* pts = reinterpret_cast<const char*>(c_.points.data() + later.pts);
            const size_t bytes = std::min<size_t>(later.npts, 8) * sizeof(Point3);
            for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(pts + line);
          }
        }
        top_ = &l.objs[i - at];
        if (!sink.pass_over(*top_, xf)) walk_object(sink, *top_, xf, 0, nullptr, ppu);
      }
      if (end <= to) sink.end_layer(l);
    }
    at = end;
  }
}

namespace {
struct FollowSink : ShapeSink {
  void shape(const Shape&, const Affine&, const Obj&, const ObjectRecord*, const PenInfo*,
             const BrushInfo*) override {}
  bool wants_shapes() const override { return false; }
};
}  // namespace

uint64_t Walker::expand_clones(bool visibleOnly, uint32_t layerId) {
  FollowSink follow;
  for (const Layer& l : c_.layers) {
    if (layerId && l.id != layerId) continue;
    if (visibleOnly && !l.visible) continue;
    for (const Obj& o : l.objs) {
      if (o.kind != OBJECT_CLONE) continue;
      if (expanded_ >= kShapeLimit) return expanded_;
      top_ = &o;
      walk_object(follow, o, Affine{}, 0, nullptr, 0);
    }
  }
  return expanded_;
}

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

uint64_t frame_key(const Content& c) {
  uint64_t h = mix(0, c.nextObjectId);
  h = mix(h, c.nextLayerId);
  h = mix(h, c.nextGroupId);
  h = mix(h, c.layers.size());
  h = mix(h, c.groups.size());
  for (const Layer& l : c.layers) {
    h = mix(h, l.id);
    h = mix(h, l.objs.size());
    h = mix(h, l.visible ? 1 : 0);
  }
  return h;
}

// The farthest reach of the visible geometry from a point.
struct ReachSink : ShapeSink {
  V3 c{};
  double r2 = 0;
  void add(const V3& p) {
    const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    const double d = dx * dx + dy * dy + dz * dz;
    if (d > r2) r2 = d;  // NaN never wins
  }
  void shape(const Shape& s, const Affine&, const Obj&, const ObjectRecord* r, const PenInfo*,
             const BrushInfo*) override {
    if (r->header.kind == OBJECT_POLYDRAW && (r->header.flags & OBJF_CLIP_REGION)) return;
    if (s.type == ShapeType::Raster) {
      for (const V3& p : s.corners) add(p);
    } else if (s.type == ShapeType::Text) {
      add(s.anchor);
    } else {
      for (const Figure& f : s.figs)
        for (const V3& p : f.pts) add(p);
    }
  }
};

}  // namespace

const Content::ViewFrame& view_frame(Content& c) {
  Content::ViewFrame& f = c.frame;
  const uint64_t key = frame_key(c);
  const ZorRect& vp = c.s.viewport;
  const bool sameViewport = f.viewport.left == vp.left && f.viewport.top == vp.top &&
                            f.viewport.right == vp.right && f.viewport.bottom == vp.bottom;
  // An exact frame is what finding it again would give, for any viewport.
  if (f.valid && f.key == key && (sameViewport || f.exact)) {
    f.viewport = vp;
    return f;
  }
  const Box all = stored_bounds(c, 0);
  const V3 centre = all.empty ? V3{0, 0, 0} : all.centre();
  ReachSink reach;
  reach.c = centre;
  Walker w(c);
  w.walk(reach, Affine{}, true, 0, 0);
  f.valid = true;
  f.exact = true;
  f.key = key;
  f.boxEmpty = all.empty;
  for (int i = 0; i < 3; ++i) {
    f.boxLo[i] = all.lo[i];
    f.boxHi[i] = all.hi[i];
  }
  f.viewport = vp;
  f.centre[0] = centre.x;
  f.centre[1] = centre.y;
  f.centre[2] = centre.z;
  f.radius = std::isfinite(reach.r2) ? std::sqrt(reach.r2) : 0;
  return f;
}

Box all_stored_bounds(const Content& c) {
  const Content::ViewFrame& f = c.frame;
  if (!f.valid || !f.exact || f.key != frame_key(c)) return stored_bounds(c, 0);
  Box b;
  b.empty = f.boxEmpty;
  for (int i = 0; i < 3; ++i) {
    b.lo[i] = f.boxLo[i];
    b.hi[i] = f.boxHi[i];
  }
  return b;
}

Box stored_bounds(const Content& c, uint32_t layerId) {
  Walker w(c);
  BoxSink sink;
  w.walk(sink, Affine{}, false, layerId, 0);
  return sink.box;
}

}  // namespace vk
