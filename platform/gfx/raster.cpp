// The rasterisers: span painting with raster operations, polygon scan conversion,
// one-pixel lines, ellipses, discs and wide strokes. Integer arithmetic only.
#include <cmath>
#include <cstdlib>

#include "internal.h"

namespace gfx::detail {

// ---- Span painting ------------------------------------------------------------

namespace {

template <int T>
inline uint32_t rop_t(uint32_t p, uint32_t d) {
  uint32_t r = 0;
  if constexpr ((T & 8) != 0) r |= p & d;
  if constexpr ((T & 4) != 0) r |= p & ~d;
  if constexpr ((T & 2) != 0) r |= ~p & d;
  if constexpr ((T & 1) != 0) r |= ~p & ~d;
  return r & 0xFFFFFF;
}

template <int T>
void solid_run(uint32_t* row, int x0, int x1, uint32_t c) {
  if constexpr (T == 12) {
    std::fill(row + x0, row + x1, c);
  } else if constexpr (T == 10) {
    // Nop
  } else {
    for (int x = x0; x < x1; ++x) row[x] = rop_t<T>(c, row[x]);
  }
}

template <int T>
void hatch_run(uint32_t* row, int y, int x0, int x1, const Paint& p) {
  uint8_t bits = p.hatch[(y - p.oy) & 7];
  for (int x = x0; x < x1; ++x) {
    bool on = (bits >> (7 - ((x - p.ox) & 7))) & 1;
    if (on)
      row[x] = rop_t<T>(p.fg, row[x]);
    else if (p.opaque_bg)
      row[x] = rop_t<T>(p.bg, row[x]);
  }
}

inline int mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

template <int T>
void pattern_run(uint32_t* row, int y, int x0, int x1, const Paint& p) {
  const Surface& pat = *p.pattern;
  const uint32_t* src = pat.row(mod(y - p.oy, pat.height()));
  int w = pat.width();
  int px = mod(x0 - p.ox, w);
  for (int x = x0; x < x1; ++x) {
    row[x] = rop_t<T>(src[px] & 0xFFFFFF, row[x]);
    if (++px == w) px = 0;
  }
}

template <int T>
void run(uint32_t* row, int y, int x0, int x1, const Paint& p) {
  switch (p.kind) {
    case Paint::Solid:
      solid_run<T>(row, x0, x1, p.fg);
      break;
    case Paint::Hatch:
      hatch_run<T>(row, y, x0, x1, p);
      break;
    case Paint::Pattern:
      pattern_run<T>(row, y, x0, x1, p);
      break;
  }
}

using RunFn = void (*)(uint32_t*, int, int, int, const Paint&);
constexpr RunFn kRuns[16] = {run<0>, run<1>, run<2>,  run<3>,  run<4>,  run<5>,  run<6>,  run<7>,
                             run<8>, run<9>, run<10>, run<11>, run<12>, run<13>, run<14>, run<15>};

inline int rop_index(Rop2 r) {
  return (static_cast<int>(r) - 1) & 15;
}

}  // namespace

void paint_span(Surface& s, const IRect& clip, int y, int x0, int x1, const Paint& p) {
  if (y < clip.t || y >= clip.b) return;
  x0 = std::max(x0, clip.l);
  x1 = std::min(x1, clip.r);
  if (x0 >= x1) return;
  int t = rop_index(p.rop);
  uint32_t* row = s.row(y);
  if (p.kind == Paint::Solid && t == 12) {
    std::fill(row + x0, row + x1, p.fg);
    return;
  }
  kRuns[t](row, y, x0, x1, p);
}

void paint_pixel(Surface& s, const IRect& clip, int x, int y, const Paint& p) {
  if (x < clip.l || x >= clip.r || y < clip.t || y >= clip.b) return;
  kRuns[rop_index(p.rop)](s.row(y), y, x, x + 1, p);
}

void paint_union(Surface& s, const IRect& clip, Spans& spans, const Paint& p) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  size_t i = 0, n = spans.size();
  while (i < n) {
    Span cur = spans[i++];
    if (cur.x1 <= cur.x0) continue;
    while (i < n && spans[i].y == cur.y && spans[i].x0 <= cur.x1) {
      cur.x1 = std::max(cur.x1, spans[i].x1);
      ++i;
    }
    paint_span(s, clip, cur.y, cur.x0, cur.x1, p);
  }
}

// ---- Helpers ------------------------------------------------------------------

int64_t isqrt64(uint64_t v) {
  if (v == 0) return 0;
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
  // The estimate is corrected to the exact floor whatever its rounding.
  while (r > 0 && (r > 0xFFFFFFFFull || r * r > v)) --r;
  while (r + 1 <= 0xFFFFFFFFull && (r + 1) * (r + 1) <= v) ++r;
  return static_cast<int64_t>(r);
}

namespace {
inline int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline int64_t ceil_div(int64_t a, int64_t b) {
  return -floor_div(-a, b);
}
}  // namespace

const uint8_t* hatch_bits(Hatch h) {
  static const uint8_t k[6][8] = {
      {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
      {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // vertical
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
      {0x80, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40},  // backward diagonal
      {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // cross
      {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},  // diagonal cross
  };
  int i = static_cast<int>(h);
  return k[(i >= 0 && i < 6) ? i : 0];
}

const uint8_t* dash_pattern(PenStyle s, int* count) {
  static const uint8_t dash[] = {18, 6};
  static const uint8_t dot[] = {3, 3};
  static const uint8_t dashdot[] = {9, 6, 3, 6};
  static const uint8_t dashdotdot[] = {9, 3, 3, 3, 3, 3};
  switch (s) {
    case PenStyle::Dash:
      *count = 2;
      return dash;
    case PenStyle::Dot:
      *count = 2;
      return dot;
    case PenStyle::DashDot:
      *count = 4;
      return dashdot;
    case PenStyle::DashDotDot:
      *count = 6;
      return dashdotdot;
    default:
      *count = 0;
      return nullptr;
  }
}

Paint brush_paint(const Brush& b, ZorColour bk, bool opaque, int ox, int oy, Rop2 rop) {
  Paint p;
  p.rop = rop;
  p.fg = to_pixel(b.colour);
  p.ox = ox;
  p.oy = oy;
  if (b.style == BrushStyle::Hatched) {
    p.kind = Paint::Hatch;
    p.hatch = hatch_bits(b.hatch);
    p.bg = to_pixel(bk);
    p.opaque_bg = opaque;
  } else if (b.style == BrushStyle::Pattern && b.pattern && b.pattern->width() > 0 &&
             b.pattern->height() > 0) {
    p.kind = Paint::Pattern;
    p.pattern = b.pattern.get();
  }
  return p;
}

// ---- Polygons -----------------------------------------------------------------

namespace {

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

thread_local std::vector<Edge> t_edges;
thread_local std::vector<Edge*> t_active;
thread_local std::vector<Crossing> t_cross;

void add_edge(FPoint a, FPoint b, int ymin, int ymax) {
  if (a.y == b.y) return;
  int dir = 1;
  if (a.y > b.y) {
    std::swap(a, b);
    dir = -1;
  }
  // Rows whose sample line Y = y * kOne lies in [a.y, b.y).
  int y0 = static_cast<int>(ceil_div(a.y, kOne));
  int y1 = static_cast<int>(ceil_div(b.y, kOne));
  if (y1 <= ymin || y0 >= ymax || y0 >= y1) return;
  Edge e;
  e.dir = dir;
  e.ystart = std::max(y0, ymin);
  e.yend = std::min(y1, ymax);
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  // x crossing at Y: a.x + (Y - a.y) * dx / dy; pixel = ceil(that / kOne)
  e.den = dy * kOne;
  int64_t num = int64_t(a.x) * dy + (int64_t(e.ystart) * kOne - a.y) * dx;
  e.q = ceil_div(num, e.den);
  e.r = e.q * e.den - num;
  int64_t step = int64_t(kOne) * dx;
  e.stepq = floor_div(step, e.den);
  e.stepr = step - e.stepq * e.den;
  t_edges.push_back(e);
}

}  // namespace

void scan_polygons(const std::vector<std::vector<FPoint>>& contours, bool winding,
                   const IRect& clip, Spans* out) {
  t_edges.clear();
  for (const auto& c : contours) {
    size_t n = c.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) add_edge(c[i], c[(i + 1) % n], clip.t, clip.b);
  }
  if (t_edges.empty()) return;
  std::sort(t_edges.begin(), t_edges.end(),
            [](const Edge& a, const Edge& b) { return a.ystart < b.ystart; });
  int y = t_edges.front().ystart;
  int yend = 0;
  for (const Edge& e : t_edges) yend = std::max(yend, e.yend);
  size_t next = 0;
  t_active.clear();
  for (; y < yend; ++y) {
    while (next < t_edges.size() && t_edges[next].ystart <= y) t_active.push_back(&t_edges[next++]);
    t_cross.clear();
    size_t k = 0;
    for (size_t i = 0; i < t_active.size(); ++i) {
      Edge* e = t_active[i];
      if (e->yend <= y) continue;
      t_active[k++] = e;
      t_cross.push_back({e->q, e->dir});
      // Advance to the next row.
      e->q += e->stepq;
      e->r -= e->stepr;
      if (e->r < 0) {
        e->r += e->den;
        e->q += 1;
      }
    }
    t_active.resize(k);
    if (t_cross.size() < 2) continue;
    // Insertion sort: the lists are short and nearly sorted.
    for (size_t i = 1; i < t_cross.size(); ++i) {
      Crossing c = t_cross[i];
      size_t j = i;
      while (j > 0 && t_cross[j - 1].x > c.x) {
        t_cross[j] = t_cross[j - 1];
        --j;
      }
      t_cross[j] = c;
    }
    if (!winding) {
      for (size_t i = 0; i + 1 < t_cross.size(); i += 2) {
        int64_t a = std::max<int64_t>(t_cross[i].x, clip.l);
        int64_t b = std::min<int64_t>(t_cross[i + 1].x, clip.r);
        if (a < b) out->push_back({y, int(a), int(b)});
      }
    } else {
      int wn = 0;
      int64_t start = 0;
      for (const Crossing& c : t_cross) {
        int before = wn;
        wn += c.dir;
        if (before == 0 && wn != 0) {
          start = c.x;
        } else if (before != 0 && wn == 0) {
          int64_t a = std::max<int64_t>(start, clip.l);
          int64_t b = std::min<int64_t>(c.x, clip.r);
          if (a < b) out->push_back({y, int(a), int(b)});
        }
      }
    }
  }
}

void scan_polygon(const std::vector<FPoint>& contour, bool winding, const IRect& clip, Spans* out) {
  thread_local std::vector<std::vector<FPoint>> one(1);
  one[0] = contour;
  scan_polygons(one, winding, clip, out);
}

// ---- One-pixel lines ----------------------------------------------------------

void line_1px(Surface& s, const IRect& clip, int x0, int y0, int x1, int y1, const Paint& p,
              DashState* dash, const Paint* gap) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  int n = std::max(dx, dy);
  if (n == 0) return;
  bool styled = dash && dash->pattern;
  if (!styled) {
    // Whole line outside the clip: nothing to do.
    if (std::max(x0, x1) < clip.l || std::min(x0, x1) >= clip.r || std::max(y0, y1) < clip.t ||
        std::min(y0, y1) >= clip.b)
      return;
    if (dy == 0) {
      if (sx > 0)
        paint_span(s, clip, y0, x0, x1, p);
      else
        paint_span(s, clip, y0, x1 + 1, x0 + 1, p);
      return;
    }
  }
  auto plot = [&](int x, int y) {
    if (styled) {
      bool on = dash->next();
      if (on)
        paint_pixel(s, clip, x, y, p);
      else if (gap)
        paint_pixel(s, clip, x, y, *gap);
    } else {
      paint_pixel(s, clip, x, y, p);
    }
  };
  int x = x0, y = y0;
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0; i < n; ++i) {
      plot(x, y);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < n; ++i) {
      plot(x, y);
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

// ---- Ellipses -----------------------------------------------------------------

namespace {

// Signed area test in y-down coordinates: positive when b is counter-clockwise
// from a as seen on the screen.
inline int64_t ccw(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  return ay * bx - ax * by;
}

struct RegionTest {
  Region reg;
  bool full_sector = false;
  bool small = false;  // sector less than half a turn
  bool test(int64_t X, int64_t Y) const {
    switch (reg.kind) {
      case Region::Full:
        return true;
      case Region::Sector: {
        if (full_sector) return true;
        bool a = ccw(reg.sx, reg.sy, X, Y) >= 0, b = ccw(X, Y, reg.ex, reg.ey) >= 0;
        return small ? (a && b) : (a || b);
      }
      case Region::Chord:
        // Points on the arc's side of the chord from the start point to the end point.
        return ccw(reg.ex - reg.sx, reg.ey - reg.sy, X - reg.sx, Y - reg.sy) <= 0;
    }
    return true;
  }
};

RegionTest make_test(const Region& reg) {
  RegionTest t;
  t.reg = reg;
  if (reg.kind == Region::Sector) {
    int64_t c = ccw(reg.sx, reg.sy, reg.ex, reg.ey);
    int64_t dot = reg.sx * reg.ex + reg.sy * reg.ey;
    t.full_sector = c == 0 && dot > 0;
    t.small = c > 0;
  }
  return t;
}

// Row extent of the ellipse in doubled coordinates: |X| <= xm, or -1 when none.
// A and B are the doubled semi-axes (the box size), Y the doubled row offset.
inline int64_t ellipse_xm(int64_t A, int64_t B, int64_t Y, int parity) {
  int64_t B2 = B * B;
  int64_t rest = B2 - Y * Y;
  if (rest < 0) return -1;
  int64_t lim;
  if (A < 46000 && B < 46000) {
    lim = static_cast<int64_t>((A * A) * rest / B2);
  } else {
    long double v = static_cast<long double>(A) * A * rest / B2;
    lim = static_cast<int64_t>(v);
  }
  int64_t xm = isqrt64(static_cast<uint64_t>(lim));
  if ((xm & 1) != parity) --xm;
  return xm;
}

void emit_filtered(int y, int x0, int x1, int64_t cxd, int64_t Y, const RegionTest& rt,
                   Spans* out) {
  if (rt.reg.kind == Region::Full || (rt.reg.kind == Region::Sector && rt.full_sector)) {
    if (x0 < x1) out->push_back({y, x0, x1});
    return;
  }
  int start = -1;
  for (int x = x0; x < x1; ++x) {
    bool in = rt.test(2 * int64_t(x) - cxd, Y);
    if (in && start < 0) start = x;
    if (!in && start >= 0) {
      out->push_back({y, start, x});
      start = -1;
    }
  }
  if (start >= 0) out->push_back({y, start, x1});
}

}  // namespace

void scan_ellipse(int l, int t, int r, int b, const IRect& clip, const Region& reg, Spans* out) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  int64_t A = int64_t(r) - l, B = int64_t(b) - t;
  if (A <= 0 || B <= 0) return;
  int64_t cxd = int64_t(l) + r - 1, cyd = int64_t(t) + b - 1;  // doubled centre
  int parity = static_cast<int>(cxd & 1);
  RegionTest rt = make_test(reg);
  int y0 = std::max(t, clip.t), y1 = std::min(b, clip.b);
  for (int y = y0; y < y1; ++y) {
    int64_t Y = 2 * int64_t(y) - cyd;
    int64_t xm = ellipse_xm(A, B, Y, parity);
    if (xm < 0) continue;
    int xa = static_cast<int>((cxd - xm) / 2), xb = static_cast<int>((cxd + xm) / 2) + 1;
    xa = std::max(xa, clip.l);
    xb = std::min(xb, clip.r);
    emit_filtered(y, xa, xb, cxd, Y, rt, out);
  }
}

void scan_ellipse_ring(int l, int t, int r, int b, int w, const IRect& clip, const Region& reg,
                       Spans* out) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  int64_t A = int64_t(r) - l, B = int64_t(b) - t;
  if (A <= 0 || B <= 0) return;
  int64_t cxd = int64_t(l) + r - 1, cyd = int64_t(t) + b - 1;
  int parity = static_cast<int>(cxd & 1);
  int64_t Ai = A - 2 * int64_t(w), Bi = B - 2 * int64_t(w);  // the inner box
  RegionTest rt = make_test(reg);
  int y0 = std::max(t, clip.t), y1 = std::min(b, clip.b);
  for (int y = y0; y < y1; ++y) {
    int64_t Y = 2 * int64_t(y) - cyd;
    int64_t xm = ellipse_xm(A, B, Y, parity);
    if (xm < 0) continue;
    int xa = static_cast<int>((cxd - xm) / 2), xb = static_cast<int>((cxd + xm) / 2) + 1;
    int64_t xi = (Ai > 0 && Bi > 0) ? ellipse_xm(Ai, Bi, Y, parity) : -1;
    if (xi < 0) {
      emit_filtered(y, std::max(xa, clip.l), std::min(xb, clip.r), cxd, Y, rt, out);
    } else {
      int ia = static_cast<int>((cxd - xi) / 2), ib = static_cast<int>((cxd + xi) / 2) + 1;
      emit_filtered(y, std::max(xa, clip.l), std::min(ia, clip.r), cxd, Y, rt, out);
      emit_filtered(y, std::max(ib, clip.l), std::min(xb, clip.r), cxd, Y, rt, out);
    }
  }
}

void scan_disc(FPoint c, int w, const IRect& clip, Spans* out) {
  if (w <= 0) return;
  // Sample points are offset by half a fixed unit so ties follow the half-open rule.
  int64_t R = int64_t(w) * kOne;  // doubled radius in fixed units
  int64_t R2 = R * R;
  int64_t cx2 = 2 * int64_t(c.x), cy2 = 2 * int64_t(c.y);
  int ya = static_cast<int>(floor_div(c.y - R / 2, kOne)) - 1;
  int yb = static_cast<int>(floor_div(c.y + R / 2, kOne)) + 2;
  ya = std::max(ya, clip.t);
  yb = std::min(yb, clip.b);
  for (int y = ya; y < yb; ++y) {
    int64_t Y = 2 * int64_t(y) * kOne - cy2 + 1;
    int64_t D = R2 - Y * Y - 1;
    if (D < 0) continue;
    int64_t s = isqrt64(static_cast<uint64_t>(D));
    // X(x) = 2 * kOne * x - cx2 + 1 within [-s, s]
    int64_t xa = ceil_div(-s + cx2 - 1, 2 * kOne);
    int64_t xb = floor_div(s + cx2 - 1, 2 * kOne) + 1;
    xa = std::max<int64_t>(xa, clip.l);
    xb = std::min<int64_t>(xb, clip.r);
    if (xa < xb) out->push_back({y, int(xa), int(xb)});
  }
}

// ---- Wide strokes -------------------------------------------------------------

namespace {

inline int64_t round_div(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

struct Seg {
  FPoint a, b;
  int64_t nx, ny;  // half-width normal
  int64_t tx, ty;  // half-width tangent
};

bool make_seg(FPoint a, FPoint b, int w, Seg* s) {
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  if (dx == 0 && dy == 0) return false;
  int64_t len = isqrt64(static_cast<uint64_t>(dx * dx + dy * dy));
  if (len == 0) len = 1;
  int64_t h = int64_t(w) * (kOne / 2);  // half width, fixed
  s->a = a;
  s->b = b;
  s->nx = round_div(-dy * h, len);
  s->ny = round_div(dx * h, len);
  s->tx = round_div(dx * h, len);
  s->ty = round_div(dy * h, len);
  return true;
}

inline FPoint add(FPoint p, int64_t x, int64_t y) {
  return {static_cast<int32_t>(p.x + x), static_cast<int32_t>(p.y + y)};
}

void quad(FPoint a, FPoint b, FPoint c, FPoint d, const IRect& clip, Spans* out) {
  thread_local std::vector<FPoint> q(4);
  q.resize(4);
  q[0] = a;
  q[1] = b;
  q[2] = c;
  q[3] = d;
  scan_polygon(q, true, clip, out);
}

void join(const Seg& s1, const Seg& s2, int w, LineJoin j, const IRect& clip, Spans* out) {
  FPoint p = s1.b;
  if (j == LineJoin::Round) {
    scan_disc(p, w, clip, out);
    return;
  }
  int64_t d1x = int64_t(s1.b.x) - s1.a.x, d1y = int64_t(s1.b.y) - s1.a.y;
  int64_t d2x = int64_t(s2.b.x) - s2.a.x, d2y = int64_t(s2.b.y) - s2.a.y;
  int64_t c = d1x * d2y - d1y * d2x;
  if (c == 0) return;            // straight on, or a full reversal (the caps cover it)
  int64_t sgn = c > 0 ? -1 : 1;  // outer side
  int64_t n1x = sgn * s1.nx, n1y = sgn * s1.ny, n2x = sgn * s2.nx, n2y = sgn * s2.ny;
  FPoint o1 = add(p, n1x, n1y), o2 = add(p, n2x, n2y);
  if (j == LineJoin::Miter) {
    int64_t h = int64_t(w) * (kOne / 2);
    int64_t r2 = h * h;
    int64_t n12 = n1x * n2x + n1y * n2y;
    // Miter limit 10: the miter is cut when 1 / cos(theta / 2) exceeds it.
    if (50 * (r2 + n12) >= r2) {
      int64_t mx = n1x + n2x, my = n1y + n2y;
      int64_t mn = mx * n1x + my * n1y;
      if (mn > 0) {
        FPoint m = add(p, mx * r2 / mn, my * r2 / mn);
        quad(p, o1, m, o2, clip, out);
        return;
      }
    }
  }
  quad(p, o1, o2, p, clip, out);
}

}  // namespace

void stroke_wide(const std::vector<FPoint>& pts, bool closed, int w, LineCap cap, LineJoin jn,
                 const IRect& clip, Spans* out) {
  thread_local std::vector<Seg> segs;
  segs.clear();
  size_t n = pts.size();
  if (n == 0) return;
  for (size_t i = 0; i + 1 < n; ++i) {
    Seg s;
    if (make_seg(pts[i], pts[i + 1], w, &s)) segs.push_back(s);
  }
  if (closed && n > 2) {
    Seg s;
    if (make_seg(pts[n - 1], pts[0], w, &s)) segs.push_back(s);
  }
  if (segs.empty()) {
    // A single point: round and square caps show a dot.
    if (cap == LineCap::Round) {
      scan_disc(pts[0], w, clip, out);
    } else if (cap == LineCap::Square) {
      int64_t h = int64_t(w) * (kOne / 2);
      FPoint p = pts[0];
      quad(add(p, -h, -h), add(p, h, -h), add(p, h, h), add(p, -h, h), clip, out);
    }
    return;
  }
  size_t m = segs.size();
  for (size_t i = 0; i < m; ++i) {
    Seg s = segs[i];
    FPoint a = s.a, b = s.b;
    if (!closed && cap == LineCap::Square) {
      if (i == 0) a = add(a, -s.tx, -s.ty);
      if (i == m - 1) b = add(b, s.tx, s.ty);
    }
    quad(add(a, s.nx, s.ny), add(b, s.nx, s.ny), add(b, -s.nx, -s.ny), add(a, -s.nx, -s.ny), clip,
         out);
  }
  for (size_t i = 0; i + 1 < m; ++i) join(segs[i], segs[i + 1], w, jn, clip, out);
  if (closed) {
    if (m > 1) join(segs[m - 1], segs[0], w, jn, clip, out);
  } else if (cap == LineCap::Round) {
    scan_disc(segs[0].a, w, clip, out);
    scan_disc(segs[m - 1].b, w, clip, out);
  }
}

}  // namespace gfx::detail
