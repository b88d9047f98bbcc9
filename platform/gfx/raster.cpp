// The rasterisers: span painting with raster operations, polygon scan conversion,
// one-pixel lines, ellipses and wide strokes. Integer arithmetic only.
#include <bit>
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
    fill_pixels(row + x0, size_t(x1 - x0), c);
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
    fill_pixels(row + x0, size_t(x1 - x0), p.fg);
    return;
  }
  kRuns[t](row, y, x0, x1, p);
}

void paint_spans(Surface& s, const IRect& clip, std::span<const Span> spans, const Paint& p) {
  if (spans.empty()) return;
  const int t = rop_index(p.rop);
  auto clipped = [&clip](const Span& sp, int* x0, int* x1) {
    *x0 = std::max(sp.x0, clip.l);
    *x1 = std::min(sp.x1, clip.r);
    return sp.y >= clip.t && sp.y < clip.b && *x0 < *x1;
  };
  int x0, x1;
  if (p.kind == Paint::Solid && t == 12) {
    const uint32_t c = p.fg;
    for (const Span& sp : spans)
      if (clipped(sp, &x0, &x1)) fill_pixels(s.row(sp.y) + x0, size_t(x1 - x0), c);
    return;
  }
  const RunFn f = kRuns[t];
  for (const Span& sp : spans)
    if (clipped(sp, &x0, &x1)) f(s.row(sp.y), sp.y, x0, x1, p);
}

void paint_box(Surface& s, const IRect& b, const Paint& p) {
  if (b.empty()) return;
  int t = rop_index(p.rop);
  if (p.kind == Paint::Solid && t == 12) {
    size_t w = static_cast<size_t>(b.r - b.l);
    uint32_t* row = s.row(b.t) + b.l;
    for (int y = b.t; y < b.b; ++y, row += s.stride()) fill_pixels(row, w, p.fg);
    return;
  }
  RunFn f = kRuns[t];
  for (int y = b.t; y < b.b; ++y) f(s.row(y), y, b.l, b.r, p);
}

void paint_pixel(Surface& s, const IRect& clip, int x, int y, const Paint& p) {
  if (x < clip.l || x >= clip.r || y < clip.t || y >= clip.b) return;
  kRuns[rop_index(p.rop)](s.row(y), y, x, x + 1, p);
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

// Floor and ceiling quotients (b > 0) done in 32 bits when both operands fit, as
// they do for all but huge shapes: the same results as the 64-bit forms, cheaper.
inline bool fits32(int64_t v) {
  return v > INT32_MIN && v <= INT32_MAX;
}
inline int64_t floor_div_fast(int64_t a, int64_t b) {
  if (fits32(a) && fits32(b)) {
    int32_t A = static_cast<int32_t>(a), B = static_cast<int32_t>(b);
    int32_t q = A / B;
    return (A % B != 0 && A < 0) ? q - 1 : q;
  }
  return floor_div(a, b);
}
inline int64_t ceil_div_fast(int64_t a, int64_t b) {
  return -floor_div_fast(-a, b);
}

// Writes the edge's record at *e and answers 1, or answers 0 when it has no row.
[[gnu::always_inline]] inline int add_edge(Edge* out, FPoint a, FPoint b, int ymin, int ymax) {
  if (a.y == b.y) return 0;
  int dir = 1;
  if (a.y > b.y) {
    std::swap(a, b);
    dir = -1;
  }
  // Rows whose sample line Y = y * kOne lies in [a.y, b.y) (ceilings by shifts).
  int y0 = static_cast<int>((int64_t(a.y) + kOne - 1) >> kFix);
  int y1 = static_cast<int>((int64_t(b.y) + kOne - 1) >> kFix);
  if (y1 <= ymin || y0 >= ymax || y0 >= y1) return 0;
  Edge& e = *out;
  e.dir = dir;
  e.ystart = std::max(y0, ymin);
  e.yend = std::min(y1, ymax);
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  // x crossing at Y: a.x + (Y - a.y) * dx / dy; pixel = ceil(that / kOne)
  e.den = dy * kOne;
  if (dx == 0) {  // upright: the same crossing on every row
    e.q = (int64_t(a.x) + kOne - 1) >> kFix;
    e.r = dy * (e.q * kOne - a.x);
    e.stepq = e.stepr = 0;
    return 1;
  }
  int64_t num = int64_t(a.x) * dy + (int64_t(e.ystart) * kOne - a.y) * dx;
  e.q = ceil_div_fast(num, e.den);
  e.r = e.q * e.den - num;
  if (e.yend - e.ystart > 1) {
    int64_t step = int64_t(kOne) * dx;
    e.stepq = floor_div_fast(step, e.den);
    e.stepr = step - e.stepq * e.den;
  } else {
    e.stepq = e.stepr = 0;  // never stepped past its one row
  }
  return 1;
}

}  // namespace

void scan_polygons(std::span<const FPoint> pts, std::span<const uint32_t> counts, bool winding,
                   const IRect& clip, Spans* out, Scratch& k) {
  if (clip.empty()) return;
  std::vector<Edge>& edges = k.edges;
  std::vector<Edge*>& act = k.active;
  std::vector<Crossing>& cross = k.cross;
  std::vector<Edge*>& sorted_ptrs = k.order;
  // The storage only grows: at most one edge per point.
  if (edges.size() < pts.size()) edges.resize(pts.size());
  size_t ne = 0, at = 0;
  for (uint32_t n : counts) {
    if (n > pts.size() - at) break;
    const FPoint* c = pts.data() + at;
    at += n;
    if (n < 3) continue;
    Edge* e = edges.data();
    for (uint32_t i = 0; i + 1 < n; ++i) ne += add_edge(e + ne, c[i], c[i + 1], clip.t, clip.b);
    ne += add_edge(e + ne, c[n - 1], c[0], clip.t, clip.b);
  }
  if (ne == 0) return;
  // Edges in order of their first row, once; the active ones are pointed at in
  // the order they became active, stepped in place and compacted as they end.
  Edge* const ed = edges.data();
  int ylo = ed[0].ystart, yhi = ed[0].ystart, yend = ed[0].yend;
  for (size_t i = 1; i < ne; ++i) {
    ylo = std::min(ylo, ed[i].ystart);
    yhi = std::max(yhi, ed[i].ystart);
    yend = std::max(yend, ed[i].yend);
  }
  Edge* order[16];
  Edge** ord = order;
  if (ne <= 8) {
    // A handful: inserted by keys of first row and index (equal rows in their
    // order, as std::sort leaves so few).
    uint64_t key[8];
    for (size_t i = 0; i < ne; ++i) {
      const uint64_t kk = (uint64_t(uint32_t(ed[i].ystart - ylo)) << 8) | i;
      size_t j = i;
      for (; j > 0 && key[j - 1] > kk; --j) key[j] = key[j - 1];
      key[j] = kk;
    }
    for (size_t i = 0; i < ne; ++i) order[i] = ed + (key[i] & 0xFF);
  } else if (ne <= 16 && yhi - ylo < 64) {
    // A small shape: counted by first row, equal rows in their order (as
    // std::sort leaves so few).
    uint8_t at_row[65];
    const int rows = yhi - ylo + 1;
    std::fill_n(at_row, rows + 1, uint8_t(0));
    for (size_t i = 0; i < ne; ++i) ++at_row[ed[i].ystart - ylo + 1];
    for (int r = 1; r <= rows; ++r) at_row[r] = uint8_t(at_row[r] + at_row[r - 1]);
    for (size_t i = 0; i < ne; ++i) order[at_row[ed[i].ystart - ylo]++] = ed + i;
  } else {
    std::sort(ed, ed + ne, [](const Edge& a, const Edge& b) { return a.ystart < b.ystart; });
    if (sorted_ptrs.size() < ne) sorted_ptrs.resize(ne);
    ord = sorted_ptrs.data();
    for (size_t i = 0; i < ne; ++i) ord[i] = ed + i;
  }
  int y = ylo;
  if (cross.size() < ne) cross.resize(ne);
  if (act.size() < ne) act.resize(ne);
  Crossing* const cr = cross.data();
  Edge** const a = act.data();
  size_t na = 0, next = 0;
  {
    // While a row has at most two crossings (every row of a convex shape, most of
    // a small one) the two edges are held apart, the older first; a third sends
    // the scan on below from this row, those two active in that order.
    Edge *e0 = nullptr, *e1 = nullptr;
    bool third = false;
    for (; y < yend; ++y) {
      if (e1 && e1->yend <= y) e1 = nullptr;
      if (e0 && e0->yend <= y) {
        e0 = e1;
        e1 = nullptr;
      }
      if (!e0) {
        if (next == ne) return;
        y = std::max(y, ord[next]->ystart);
      }
      for (; next < ne && ord[next]->ystart <= y; ++next) {
        if (!e0) {
          e0 = ord[next];
        } else if (!e1) {
          e1 = ord[next];
        } else {
          third = true;
          break;
        }
      }
      if (third) break;
      if (e1) {
        int64_t x0 = e0->q, x1 = e1->q;
        if (x0 > x1) std::swap(x0, x1);
        if (!winding || e0->dir + e1->dir == 0) {
          x0 = std::max<int64_t>(x0, clip.l);
          x1 = std::min<int64_t>(x1, clip.r);
          if (x0 < x1) out->push_back({y, int(x0), int(x1)});
        }
      }
      for (Edge* e : {e0, e1}) {
        if (!e) continue;
        e->q += e->stepq;
        e->r -= e->stepr;
        if (e->r < 0) {
          e->r += e->den;
          e->q += 1;
        }
      }
    }
    if (!third) return;
    a[0] = e0;
    a[1] = e1;
    na = 2;
  }
  for (; y < yend; ++y) {
    if (na == 0) {
      if (next == ne) break;
      y = std::max(y, ord[next]->ystart);  // no edge crosses the rows in between
    }
    while (next < ne && ord[next]->ystart <= y) a[na++] = ord[next++];
    size_t m = 0, kept = 0;
    for (size_t i = 0; i < na; ++i) {
      Edge& e = *a[i];
      if (e.yend <= y) continue;
      a[kept++] = &e;
      cr[m++] = {e.q, e.dir};
      // Advance to the next row.
      e.q += e.stepq;
      e.r -= e.stepr;
      if (e.r < 0) {
        e.r += e.den;
        e.q += 1;
      }
    }
    na = kept;
    if (m < 2) continue;
    if (m == 2) {
      // The usual row of a small shape: one run between the two crossings (whose
      // directions differ, the contours being closed).
      int64_t x0 = cr[0].x, x1 = cr[1].x;
      if (x0 > x1) std::swap(x0, x1);
      if (winding && cr[0].dir + cr[1].dir != 0) continue;
      x0 = std::max<int64_t>(x0, clip.l);
      x1 = std::min<int64_t>(x1, clip.r);
      if (x0 < x1) out->push_back({y, int(x0), int(x1)});
      continue;
    }
    // Insertion sort: the lists are short and nearly sorted.
    for (size_t i = 1; i < m; ++i) {
      Crossing c = cr[i];
      size_t j = i;
      while (j > 0 && cr[j - 1].x > c.x) {
        cr[j] = cr[j - 1];
        --j;
      }
      cr[j] = c;
    }
    if (!winding) {
      for (size_t i = 0; i + 1 < m; i += 2) {
        int64_t x0 = std::max<int64_t>(cr[i].x, clip.l);
        int64_t x1 = std::min<int64_t>(cr[i + 1].x, clip.r);
        if (x0 < x1) out->push_back({y, int(x0), int(x1)});
      }
    } else {
      int wn = 0;
      int64_t start = 0;
      for (size_t i = 0; i < m; ++i) {
        const Crossing& c = cr[i];
        int before = wn;
        wn += c.dir;
        if (before == 0 && wn != 0) {
          start = c.x;
        } else if (before != 0 && wn == 0) {
          int64_t x0 = std::max<int64_t>(start, clip.l);
          int64_t x1 = std::min<int64_t>(c.x, clip.r);
          if (x0 < x1) out->push_back({y, int(x0), int(x1)});
        }
      }
    }
  }
}

// ---- One-pixel lines ----------------------------------------------------------

namespace {

// One Bresenham walk, set up by line_1px; the raster operation is a template
// argument so the per-pixel work is a store.
struct LineRun {
  Surface* s;
  IRect clip;
  bool xmajor, styled;
  int64_t j0, j1, maj, mn, err, dmaj, dmin, min_lo, min_hi;
  int smaj, smin;
  DashState* dash;
  uint32_t fg, bg;
  bool gap;
};

// Answers the step it stopped at.
template <int T>
int64_t walk(LineRun& L) {
  const IRect& c = L.clip;
  int64_t maj = L.maj, mn = L.mn, err = L.err;
  int64_t j = L.j0;
  for (; j < L.j1; ++j) {
    if (L.smin > 0 ? mn >= L.min_hi : mn < L.min_lo) break;  // left the clip for good
    int x = static_cast<int>(L.xmajor ? maj : mn), y = static_cast<int>(L.xmajor ? mn : maj);
    uint32_t colour = L.fg;
    bool draw = true;
    if (L.styled) {
      bool on = L.dash->next();
      draw = on || L.gap;
      if (!on) colour = L.bg;
    }
    if (draw && x >= c.l && x < c.r && y >= c.t && y < c.b) {
      uint32_t* px = L.s->row(y) + x;
      *px = rop_t<T>(colour, *px);
    }
    if (err > 0) {
      mn += L.smin;
      err -= 2 * L.dmaj;
    }
    err += 2 * L.dmin;
    maj += L.smaj;
  }
  return j;
}

// A solid, unstyled line whose both ends lie inside the clip: every pixel of the
// walk does too, so it steps a pixel pointer with no clip tests (the same walk as
// above started at step 0).
// Answers where the walk ends: the pixel of the line's end point. On a short line
// the minor step is taken by a mask rather than a branch (short lines of every
// slope leave a branch nothing to learn; a long one's steps are regular).
template <int T>
inline uint32_t* walk_to(uint32_t* px, std::ptrdiff_t step_maj, std::ptrdiff_t step_min, int n,
                         int dmaj, int dmin, uint32_t colour) {
  int err = 2 * dmin - dmaj;
  const int up = 2 * dmin, down = 2 * dmaj;
  if (n > 16) {
    for (int j = 0; j < n; ++j) {
      *px = rop_t<T>(colour, *px);
      if (err > 0) {
        px += step_min;
        err -= down;
      }
      err += up;
      px += step_maj;
    }
    return px;
  }
  for (int j = 0; j < n; ++j) {
    *px = rop_t<T>(colour, *px);
    const int across = -int(err > 0);  // all ones when the walk steps across
    px += step_maj + (step_min & across);
    err += up - (down & across);
  }
  return px;
}

template <int T>
void walk_inside(uint32_t* px, std::ptrdiff_t step_maj, std::ptrdiff_t step_min, int n, int dmaj,
                 int dmin, uint32_t colour) {
  walk_to<T>(px, step_maj, step_min, n, dmaj, dmin, colour);
}

// A path of such lines, every point inside the clip: the walks one after another,
// with no clip tests and nothing worked out again per segment.
template <int T>
void path_inside(Surface& s, const ZorPoint* pts, size_t n, ZorPoint o, bool closed,
                 uint32_t colour) {
  const std::ptrdiff_t stride = s.stride();
  const size_t segs = closed && n > 2 ? n : n - 1;
  // Each walk ends on the next segment's first pixel.
  uint32_t* px = s.data() + std::ptrdiff_t(pts[0].y + o.y) * stride + (pts[0].x + o.x);
  for (size_t i = 0; i < segs; ++i) {
    const ZorPoint a = pts[i], b = pts[i + 1 < n ? i + 1 : 0];
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const std::ptrdiff_t sx = b.x > a.x ? 1 : -1, sy = b.y > a.y ? stride : -stride;
    if (dx >= dy)
      px = walk_to<T>(px, sx, sy, dx, dx, dy, colour);
    else
      px = walk_to<T>(px, sy, sx, dy, dy, dx, colour);
  }
}

using PathFn = void (*)(Surface&, const ZorPoint*, size_t, ZorPoint, bool, uint32_t);
constexpr PathFn kPaths[16] = {path_inside<0>,  path_inside<1>,  path_inside<2>,  path_inside<3>,
                               path_inside<4>,  path_inside<5>,  path_inside<6>,  path_inside<7>,
                               path_inside<8>,  path_inside<9>,  path_inside<10>, path_inside<11>,
                               path_inside<12>, path_inside<13>, path_inside<14>, path_inside<15>};

using InsideFn = void (*)(uint32_t*, std::ptrdiff_t, std::ptrdiff_t, int, int, int, uint32_t);
constexpr InsideFn kInside[16] = {
    walk_inside<0>,  walk_inside<1>,  walk_inside<2>,  walk_inside<3>,
    walk_inside<4>,  walk_inside<5>,  walk_inside<6>,  walk_inside<7>,
    walk_inside<8>,  walk_inside<9>,  walk_inside<10>, walk_inside<11>,
    walk_inside<12>, walk_inside<13>, walk_inside<14>, walk_inside<15>};

using WalkFn = int64_t (*)(LineRun&);
constexpr WalkFn kWalks[16] = {walk<0>,  walk<1>,  walk<2>,  walk<3>, walk<4>,  walk<5>,
                               walk<6>,  walk<7>,  walk<8>,  walk<9>, walk<10>, walk<11>,
                               walk<12>, walk<13>, walk<14>, walk<15>};

}  // namespace

namespace {

// Sets up the Bresenham walk of a line (end excluded). An unstyled line starts at
// its first step inside the clip: after j steps the minor offset is
// floor((2 j dmin + dmaj - 1) / (2 dmaj)). Answers false when nothing is visible.
bool setup_line(int x0, int y0, int x1, int y1, const IRect& clip, bool styled, LineRun* out) {
  // A dashed line jumps too; its caller moves the dash pattern on by the steps skipped.
  LineRun& L = *out;
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  int n = std::max(dx, dy);
  if (n == 0) return false;
  L.clip = clip;
  L.styled = styled;
  L.xmajor = dx >= dy;
  L.dmaj = L.xmajor ? dx : dy;
  L.dmin = L.xmajor ? dy : dx;
  L.smaj = L.xmajor ? sx : sy;
  L.smin = L.xmajor ? sy : sx;
  int64_t maj0 = L.xmajor ? x0 : y0, min0 = L.xmajor ? y0 : x0;
  int64_t j0 = 0, j1 = n;
  {
    int64_t lo = L.xmajor ? clip.l : clip.t, hi = L.xmajor ? clip.r : clip.b;
    if (L.smaj > 0) {
      j0 = std::max<int64_t>(j0, lo - maj0);
      j1 = std::min<int64_t>(j1, hi - maj0);
    } else {
      j0 = std::max<int64_t>(j0, maj0 - (hi - 1));
      j1 = std::min<int64_t>(j1, maj0 - lo + 1);
    }
    if (j0 >= j1) return false;
  }
  // (No division for the usual line that starts inside the clip.)
  int64_t k = j0 == 0 ? 0 : (2 * j0 * L.dmin + L.dmaj - 1) / (2 * L.dmaj);
  L.j0 = j0;
  L.j1 = j1;
  L.err = 2 * L.dmin - L.dmaj + 2 * j0 * L.dmin - 2 * L.dmaj * k;
  L.maj = maj0 + L.smaj * j0;
  L.mn = min0 + L.smin * k;
  L.min_lo = L.xmajor ? clip.t : clip.l;
  L.min_hi = L.xmajor ? clip.b : clip.r;
  return true;
}

}  // namespace

void line_spans(int x0, int y0, int x1, int y1, const IRect& clip, Spans* out) {
  if (x1 >= clip.l && x1 < clip.r && y1 >= clip.t && y1 < clip.b) out->push_back({y1, x1, x1 + 1});
  LineRun L;
  if (!setup_line(x0, y0, x1, y1, clip, false, &L)) return;
  int64_t maj = L.maj, mn = L.mn, err = L.err;
  for (int64_t j = L.j0; j < L.j1; ++j) {
    if (L.smin > 0 ? mn >= L.min_hi : mn < L.min_lo) break;
    int x = static_cast<int>(L.xmajor ? maj : mn), y = static_cast<int>(L.xmajor ? mn : maj);
    if (x >= clip.l && x < clip.r && y >= clip.t && y < clip.b) out->push_back({y, x, x + 1});
    if (err > 0) {
      mn += L.smin;
      err -= 2 * L.dmaj;
    }
    err += 2 * L.dmin;
    maj += L.smaj;
  }
}

namespace {

// The general case: clipped at either end, styled, or patterned ink.
[[gnu::noinline]] void line_general(Surface& s, const IRect& clip, int x0, int y0, int x1, int y1,
                                    const Paint& p, DashState* dash, const Paint* gap) {
  bool styled = dash && dash->pattern;
  int64_t n = std::max(std::abs(int64_t(x1) - x0), std::abs(int64_t(y1) - y0));
  LineRun L;
  if (!setup_line(x0, y0, x1, y1, clip, styled, &L)) {
    if (styled) dash->skip(n);
    return;
  }
  L.s = &s;
  L.dash = dash;
  L.fg = p.fg;
  L.bg = gap ? gap->fg : 0;
  L.gap = gap != nullptr;
  if (styled) dash->skip(L.j0);
  int64_t end = L.j0;
  if (p.kind == Paint::Solid && (!gap || gap->kind == Paint::Solid)) {
    end = kWalks[rop_index(p.rop)](L);
  } else {
    // Patterned ink (not made by pens): pixel by pixel through the span painter.
    for (; end < L.j1; ++end) {
      int x = static_cast<int>(L.xmajor ? L.maj : L.mn),
          y = static_cast<int>(L.xmajor ? L.mn : L.maj);
      bool on = !styled || dash->next();
      if (on)
        paint_pixel(s, clip, x, y, p);
      else if (gap)
        paint_pixel(s, clip, x, y, *gap);
      if (L.err > 0) {
        L.mn += L.smin;
        L.err -= 2 * L.dmaj;
      }
      L.err += 2 * L.dmin;
      L.maj += L.smaj;
    }
  }
  if (styled) dash->skip(n - end);
}

}  // namespace

void line_1px(Surface& s, const IRect& clip, int x0, int y0, int x1, int y1, const Paint& p,
              DashState* dash, const Paint* gap) {
  bool styled = dash && dash->pattern;
  if (!styled && y0 == y1) {
    if (x1 > x0)
      paint_span(s, clip, y0, x0, x1, p);
    else
      paint_span(s, clip, y0, x1 + 1, x0 + 1, p);
    return;
  }
  if (!styled && p.kind == Paint::Solid && x0 >= clip.l && x0 < clip.r && y0 >= clip.t &&
      y0 < clip.b && x1 >= clip.l && x1 < clip.r && y1 >= clip.t && y1 < clip.b) {
    // Both ends inside (so n fits an int, the clip being within the surface).
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    std::ptrdiff_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? s.stride() : -std::ptrdiff_t(s.stride());
    bool xmajor = dx >= dy;
    kInside[rop_index(p.rop)](s.row(y0) + x0, xmajor ? sx : sy, xmajor ? sy : sx, xmajor ? dx : dy,
                              xmajor ? dx : dy, xmajor ? dy : dx, p.fg);
    return;
  }
  line_general(s, clip, x0, y0, x1, y1, p, dash, gap);
}

bool path_1px(Surface& s, const IRect& clip, std::span<const ZorPoint> pts, ZorPoint o,
              int64_t limit, bool closed, const Paint& p) {
  const size_t n = pts.size();
  if (n < 2) return true;
  int l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (const ZorPoint& q : pts) {
    l = std::min(l, q.x);
    r = std::max(r, q.x);
    t = std::min(t, q.y);
    b = std::max(b, q.y);
  }
  const int64_t L = int64_t(l) + o.x, R = int64_t(r) + o.x, T = int64_t(t) + o.y,
                B = int64_t(b) + o.y;
  if (L < -limit || R > limit || T < -limit || B > limit) return false;
  // A line's pixels lie in the box of its ends.
  if (clip.empty() || R < clip.l || L >= clip.r || B < clip.t || T >= clip.b) return true;
  if (p.kind == Paint::Solid && L >= clip.l && R < clip.r && T >= clip.t && B < clip.b) {
    kPaths[rop_index(p.rop)](s, pts.data(), n, o, closed, p.fg);
    return true;
  }
  // Across the clip's edge (a band of a picture painted in parts, say): the
  // segments wholly to one side of it are passed over.
  const size_t segs = closed && n > 2 ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const ZorPoint a = {pts[i].x + o.x, pts[i].y + o.y};
    const ZorPoint z = {pts[i + 1 < n ? i + 1 : 0].x + o.x, pts[i + 1 < n ? i + 1 : 0].y + o.y};
    if ((a.x < clip.l && z.x < clip.l) || (a.x >= clip.r && z.x >= clip.r) ||
        (a.y < clip.t && z.y < clip.t) || (a.y >= clip.b && z.y >= clip.b))
      continue;
    line_1px(s, clip, a.x, a.y, z.x, z.y, p, nullptr, nullptr);
  }
  return true;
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

// Unit circle, 64 steps, in 1/16384.
const int16_t kCircle[64][2] = {
    {16384, 0},       {16305, 1606},    {16069, 3196},   {15679, 4756},   {15137, 6270},
    {14449, 7723},    {13623, 9102},    {12665, 10394},  {11585, 11585},  {10394, 12665},
    {9102, 13623},    {7723, 14449},    {6270, 15137},   {4756, 15679},   {3196, 16069},
    {1606, 16305},    {0, 16384},       {-1606, 16305},  {-3196, 16069},  {-4756, 15679},
    {-6270, 15137},   {-7723, 14449},   {-9102, 13623},  {-10394, 12665}, {-11585, 11585},
    {-12665, 10394},  {-13623, 9102},   {-14449, 7723},  {-15137, 6270},  {-15679, 4756},
    {-16069, 3196},   {-16305, 1606},   {-16384, 0},     {-16305, -1606}, {-16069, -3196},
    {-15679, -4756},  {-15137, -6270},  {-14449, -7723}, {-13623, -9102}, {-12665, -10394},
    {-11585, -11585}, {-10394, -12665}, {-9102, -13623}, {-7723, -14449}, {-6270, -15137},
    {-4756, -15679},  {-3196, -16069},  {-1606, -16305}, {0, -16384},     {1606, -16305},
    {3196, -16069},   {4756, -15679},   {6270, -15137},  {7723, -14449},  {9102, -13623},
    {10394, -12665},  {11585, -11585},  {12665, -10394}, {13623, -9102},  {14449, -7723},
    {15137, -6270},   {15679, -4756},   {16069, -3196},  {16305, -1606}};

// ---- Wide strokes -------------------------------------------------------------
//
// A stroke is the union of its pieces (a quad per segment, the joins, the caps),
// each a polygon turned the same way. Scanned together by the winding rule they
// paint every covered pixel once; since every edge's crossings are exact, the same
// pixels come from scanning each piece alone (a convex piece has one run per row,
// with no crossings to sort) and merging the runs row by row. A piece that is not
// convex after rounding (a wrong-way run, more than two crossings on a row) sends
// the whole stroke back to the single scan, so the pixels never depend on the path.

namespace {

inline int64_t round_div(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// The segment's half-width tangent and normal.
void seg_normal(Seg* s, int w) {
  int64_t dx = int64_t(s->b.x) - s->a.x, dy = int64_t(s->b.y) - s->a.y;
  int64_t len = isqrt64(static_cast<uint64_t>(dx * dx + dy * dy));
  if (len == 0) len = 1;
  int64_t h = int64_t(w) * (kOne / 2);  // half width, fixed
  // (Rounding is symmetric about zero, so the normal is the tangent turned.)
  s->tx = round_div(dx * h, len);
  s->ty = round_div(dy * h, len);
  s->nx = -s->ty;
  s->ny = s->tx;
  s->normal = true;
}

// A segment of some length, its normal worked out now or when it is needed.
bool make_seg(FPoint a, FPoint b, int w, bool normal, Seg* s) {
  if (a.x == b.x && a.y == b.y) return false;
  s->a = a;
  s->b = b;
  s->normal = false;
  if (normal) seg_normal(s, w);
  return true;
}

inline FPoint add(FPoint p, int64_t x, int64_t y) {
  return {static_cast<int32_t>(p.x + x), static_cast<int32_t>(p.y + y)};
}

inline int64_t twice_area(const FPoint* v, size_t m) {
  int64_t area = 0;
  for (size_t i = 0; i < m; ++i) {
    const FPoint &a = v[i], &b = v[i + 1 < m ? i + 1 : 0];
    area += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
  }
  return area;
}

constexpr int kMaxPiece = 64;  // points of the largest piece (a disc)

// Appends the runs of one piece to *out. Answers false, having appended whatever,
// when the piece is not one run per row inside by the common winding (positive
// area: the left crossing of a row is an upward edge).
bool scan_piece(const FPoint* v, uint32_t n, const IRect& clip, Spans* out) {
  if (n < 3) return true;  // the single scan skips these too
  if (n > kMaxPiece) return false;
  const int orient = twice_area(v, n) < 0 ? -1 : 1;
  Edge e[kMaxPiece];
  size_t ne = 0;
  for (uint32_t i = 0; i + 1 < n; ++i) ne += add_edge(e + ne, v[i], v[i + 1], clip.t, clip.b);
  ne += add_edge(e + ne, v[n - 1], v[0], clip.t, clip.b);
  if (ne == 0) return true;
  // In order of their first row (the order of equal rows does not matter: a row
  // has two crossings or the piece is refused).
  Edge* ord[kMaxPiece];
  for (size_t i = 0; i < ne; ++i) {
    Edge* c = e + i;
    size_t j = i;
    for (; j > 0 && ord[j - 1]->ystart > c->ystart; --j) ord[j] = ord[j - 1];
    ord[j] = c;
  }
  Edge *a0 = nullptr, *a1 = nullptr;
  size_t next = 0;
  int y = ord[0]->ystart;
  for (;;) {
    if (a0 && a0->yend <= y) a0 = nullptr;
    if (a1 && a1->yend <= y) a1 = nullptr;
    while (next < ne && ord[next]->ystart <= y) {
      if (!a0)
        a0 = ord[next++];
      else if (!a1)
        a1 = ord[next++];
      else
        return false;  // a third crossing on the row
    }
    if (!a0 && !a1) {
      if (next == ne) return true;
      y = ord[next]->ystart;
      continue;
    }
    if (!a0 || !a1) return false;
    int64_t x0 = a0->q, x1 = a1->q;
    int dir = a0->dir;
    if (x0 > x1) {
      std::swap(x0, x1);
      dir = a1->dir;
    }
    if (x0 < x1) {
      if (dir * orient != -1) return false;
      x0 = std::max<int64_t>(x0, clip.l);
      x1 = std::min<int64_t>(x1, clip.r);
      if (x0 < x1) out->push_back({y, int(x0), int(x1)});
    }
    for (Edge* ed : {a0, a1}) {
      ed->q += ed->stepq;
      ed->r -= ed->stepr;
      if (ed->r < 0) {
        ed->r += ed->den;
        ed->q += 1;
      }
    }
    ++y;
  }
}

// Merges spans (any order, possibly overlapping) row by row and hands each
// maximal run to emit(y, x0, x1), rows in order and runs in order within a row.
template <typename Emit>
void merge_rows(Spans& spans, Scratch& k, Emit&& emit) {
  if (spans.empty()) return;
  // Counting sort by row, then the few spans of each row by their start.
  int ymin = spans[0].y, ymax = spans[0].y;
  for (const Span& sp : spans) ymin = std::min(ymin, sp.y), ymax = std::max(ymax, sp.y);
  std::vector<int>& start = k.start;
  Spans& sorted = k.sorted;
  size_t rows = static_cast<size_t>(ymax - ymin) + 1;
  start.assign(rows + 1, 0);
  for (const Span& sp : spans) ++start[sp.y - ymin + 1];
  for (size_t i = 1; i <= rows; ++i) start[i] += start[i - 1];
  sorted.resize(spans.size());
  for (const Span& sp : spans) sorted[start[sp.y - ymin]++] = sp;
  // start[i] is now the end of row i.
  size_t at = 0;
  for (size_t r = 0; r < rows; ++r) {
    size_t end = static_cast<size_t>(start[r]);
    for (size_t i = at + 1; i < end; ++i) {
      Span c = sorted[i];
      size_t j = i;
      while (j > at && sorted[j - 1].x0 > c.x0) {
        sorted[j] = sorted[j - 1];
        --j;
      }
      sorted[j] = c;
    }
    size_t i = at;
    while (i < end) {
      Span cur = sorted[i++];
      while (i < end && sorted[i].x0 <= cur.x1) cur.x1 = std::max(cur.x1, sorted[i++].x1);
      if (cur.x0 < cur.x1) emit(cur.y, cur.x0, cur.x1);
    }
    at = end;
  }
}

// merge_rows for runs that all lie within 64 columns (a short stroke of a thin
// pen): each row's pixels as the bits of a word, read back as runs. Answers
// false, doing nothing, for wider runs or many rows.
bool merge_narrow(const Spans& runs, std::vector<uint64_t>& masks, Spans* out) {
  int l = runs[0].x0, r = runs[0].x1, t = runs[0].y, b = runs[0].y;
  for (const Span& sp : runs) {
    l = std::min(l, sp.x0);
    r = std::max(r, sp.x1);
    t = std::min(t, sp.y);
    b = std::max(b, sp.y);
  }
  if (int64_t(r) - l > 64 || int64_t(b) - t >= 1024) return false;
  const size_t rows = size_t(b - t) + 1;
  masks.assign(rows, 0);
  for (const Span& sp : runs) {
    const int n = sp.x1 - sp.x0;  // 1 to 64
    const uint64_t bits = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    masks[size_t(sp.y - t)] |= bits << (sp.x0 - l);
  }
  for (size_t i = 0; i < rows; ++i)
    for (uint64_t m = masks[i]; m != 0;) {
      const int start = std::countr_zero(m);
      const uint64_t rest = m >> start;
      const int n = rest == ~uint64_t(0) ? 64 : std::countr_zero(~rest);
      out->push_back({t + int(i), l + start, l + start + n});
      m = n == 64 ? 0 : m & ~(((uint64_t(1) << n) - 1) << start);
    }
  return true;
}

// The pieces of one stroke. Scanning, each piece is scanned as it is made (a disc
// from the runs of the last disc of its size and sub-pixel offset, moved); after a
// piece that cannot be scanned alone, `ok` is false and nothing more is done.
// Collecting, the pieces are stored one after another for the single scan.
struct Pieces {
  Pieces(Scratch& scratch, const IRect& c, bool collecting)
      : k(scratch), clip(c), collect(collecting) {}
  Scratch& k;
  const IRect& clip;
  bool collect;
  bool ok = true;

  void poly(const FPoint* v, uint32_t m) {
    if (collect) {
      // Turned the common way round (positive area).
      k.piece_counts.push_back(m);
      size_t from = k.piece_pts.size();
      k.piece_pts.insert(k.piece_pts.end(), v, v + m);
      if (twice_area(v, m) < 0) std::reverse(k.piece_pts.begin() + from, k.piece_pts.end());
    } else if (ok) {
      ok = scan_piece(v, m, clip, &k.runs);
    }
  }
  // The quad of a short segment between pixel centres, for pens of 2 to 4: the
  // runs of the same quad at the origin (kept per pen width and offset), moved.
  // Answers false when the quad is to be made and scanned as it is.
  bool cached_quad(const Seg& s, int w) {
    if (collect || w < 2 || w > 1 + int(std::size(k.quads))) return false;
    if (((s.a.x | s.a.y | s.b.x | s.b.y) & (kOne - 1)) != 0) return false;
    const int dx = (s.b.x - s.a.x) / kOne, dy = (s.b.y - s.a.y) / kOne;
    constexpr int kReach = Scratch::QuadRuns::kReach, kSide = 2 * kReach + 1;
    if (dx < -kReach || dx > kReach || dy < -kReach || dy > kReach) return false;
    if (!ok) return true;
    Scratch::QuadRuns& q = k.quads[w - 2];
    if (q.entries.empty()) q.entries.assign(kSide * kSide, {});
    Scratch::QuadRuns::Entry& e = q.entries[(dx + kReach) * kSide + dy + kReach];
    if (e.state == 0) {
      Seg z;
      make_seg({0, 0}, {dx * kOne, dy * kOne}, w, true, &z);
      const FPoint v[4] = {add(z.a, z.nx, z.ny), add(z.b, z.nx, z.ny), add(z.b, -z.nx, -z.ny),
                           add(z.a, -z.nx, -z.ny)};
      const IRect all{INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 4, INT32_MAX / 4};
      e.start = static_cast<uint32_t>(q.runs.size());
      const bool good = scan_piece(v, 4, all, &q.runs);
      if (!good) q.runs.resize(e.start);
      e.count = static_cast<uint32_t>(q.runs.size()) - e.start;
      e.state = good ? 1 : 2;
    }
    if (e.state == 2) {
      ok = false;
      return true;
    }
    const int px = s.a.x / kOne, py = s.a.y / kOne;
    for (uint32_t i = e.start; i < e.start + e.count; ++i) {
      const Span& r = q.runs[i];
      const int y = r.y + py;
      if (y < clip.t || y >= clip.b) continue;
      const int x0 = std::max(r.x0 + px, clip.l), x1 = std::min(r.x1 + px, clip.r);
      if (x0 < x1) k.runs.push_back({y, x0, x1});
    }
    return true;
  }
  void tri(FPoint a, FPoint b, FPoint c) {
    const FPoint v[3] = {a, b, c};
    poly(v, 3);
  }
  void quad(FPoint a, FPoint b, FPoint c, FPoint d) {
    const FPoint v[4] = {a, b, c, d};
    poly(v, 4);
  }
  // The disc's offsets from its centre, worked out once per pen width.
  int disc_w = -1, noff = 0;
  int64_t off[64][2];
  void disc_points(FPoint c, int w, FPoint* v) {
    if (w != disc_w) {
      int64_t r = int64_t(w) * (kOne / 2);
      int step = w <= 3 ? 8 : w <= 8 ? 4 : w <= 24 ? 2 : 1;
      noff = 0;
      for (int i = 0; i < 64; i += step, ++noff) {
        off[noff][0] = round_div(kCircle[i][0] * r, 16384);
        off[noff][1] = round_div(kCircle[i][1] * r, 16384);
      }
      disc_w = w;
    }
    for (int i = 0; i < noff; ++i) v[i] = add(c, off[i][0], off[i][1]);
  }
  void disc(FPoint c, int w) {
    FPoint v[64];
    if (collect) {
      disc_points(c, w, v);
      poly(v, static_cast<uint32_t>(noff));
      return;
    }
    if (!ok) return;
    // A disc moved by whole pixels has the same runs moved (the crossings are exact).
    const int fx = c.x & (kOne - 1), fy = c.y & (kOne - 1);
    const int px = (c.x - fx) / kOne, py = (c.y - fy) / kOne;
    Scratch::DiscRuns& d = k.disc;
    if (d.w != w || d.fx != fx || d.fy != fy) {
      disc_points({fx, fy}, w, v);
      d.runs.clear();
      const IRect all{INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 4, INT32_MAX / 4};
      d.ok = scan_piece(v, static_cast<uint32_t>(noff), all, &d.runs);
      d.w = w;
      d.fx = fx;
      d.fy = fy;
    }
    if (!d.ok) {
      ok = false;
      return;
    }
    for (const Span& s : d.runs) {
      int y = s.y + py;
      if (y < clip.t || y >= clip.b) continue;
      int x0 = std::max(s.x0 + px, clip.l), x1 = std::min(s.x1 + px, clip.r);
      if (x0 < x1) k.runs.push_back({y, x0, x1});
    }
  }
};

void join(Pieces& pc, const Seg& s1, const Seg& s2, int w, LineJoin j) {
  FPoint p = s1.b;
  if (j == LineJoin::Round) {
    pc.disc(p, w);
    return;
  }
  int64_t d1x = int64_t(s1.b.x) - s1.a.x, d1y = int64_t(s1.b.y) - s1.a.y;
  int64_t d2x = int64_t(s2.b.x) - s2.a.x, d2y = int64_t(s2.b.y) - s2.a.y;
  int64_t c = d1x * d2y - d1y * d2x;
  if (c == 0) return;            // straight on, or a full reversal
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
        pc.quad(p, o1, add(p, mx * r2 / mn, my * r2 / mn), o2);
        return;
      }
    }
  }
  pc.tri(p, o1, o2);
}

// Makes every piece of the stroke of `segs` (or of the single point p0).
void make_pieces(Pieces& pc, std::span<Seg> segs, FPoint p0, bool closed, int w, LineCap cap,
                 LineJoin jn) {
  if (segs.empty()) {
    // A single point: round and square caps show a dot.
    if (cap == LineCap::Round) {
      pc.disc(p0, w);
    } else if (cap == LineCap::Square) {
      int64_t h = int64_t(w) * (kOne / 2);
      pc.quad(add(p0, -h, -h), add(p0, h, -h), add(p0, h, h), add(p0, -h, h));
    }
    return;
  }
  size_t m = segs.size();
  for (size_t i = 0; i < m; ++i) {
    Seg& s = segs[i];
    const bool capped = !closed && cap == LineCap::Square && (i == 0 || i == m - 1);
    if (!capped && pc.cached_quad(s, w)) continue;
    if (!s.normal) seg_normal(&s, w);
    FPoint a = s.a, b = s.b;
    if (!closed && cap == LineCap::Square) {
      if (i == 0) a = add(a, -s.tx, -s.ty);
      if (i == m - 1) b = add(b, s.tx, s.ty);
    }
    pc.quad(add(a, s.nx, s.ny), add(b, s.nx, s.ny), add(b, -s.nx, -s.ny), add(a, -s.nx, -s.ny));
  }
  for (size_t i = 0; i + 1 < m; ++i) join(pc, segs[i], segs[i + 1], w, jn);
  if (closed) {
    if (m > 1) join(pc, segs[m - 1], segs[0], w, jn);
  } else if (cap == LineCap::Round) {
    pc.disc(segs[0].a, w);
    pc.disc(segs[m - 1].b, w);
  }
}

}  // namespace

void paint_union(Surface& s, const IRect& clip, Spans& spans, const Paint& p, Scratch& k) {
  merge_rows(spans, k, [&](int y, int x0, int x1) { paint_span(s, clip, y, x0, x1, p); });
}

void stroke_wide(std::span<const FPoint> pts, bool closed, int w, LineCap cap, LineJoin jn,
                 const IRect& clip, Spans* out, Scratch& k) {
  size_t n = pts.size();
  if (n == 0 || clip.empty()) return;
  {
    // Nothing of a stroke reaches farther from its points than a miter (at most
    // ten half widths) or a square cap's corner: one wholly outside the clip
    // has no pixels.
    int64_t l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
    for (const FPoint& q : pts) {
      l = std::min<int64_t>(l, q.x);
      r = std::max<int64_t>(r, q.x);
      t = std::min<int64_t>(t, q.y);
      b = std::max<int64_t>(b, q.y);
    }
    const int64_t reach = 11 * int64_t(w) * (kOne / 2) + 2 * kOne;
    if (r + reach < int64_t(clip.l) * kOne || l - reach > int64_t(clip.r) * kOne ||
        b + reach < int64_t(clip.t) * kOne || t - reach > int64_t(clip.b) * kOne)
      return;
  }
  // Round joins and caps other than square use no segment's normal but in its
  // quad, which may come from the runs kept: those normals wait until needed.
  const bool lazy = jn == LineJoin::Round && cap != LineCap::Square;
  if (k.segs.size() < n) k.segs.resize(n);  // only grows
  size_t m = 0;
  for (size_t i = 0; i + 1 < n; ++i) m += make_seg(pts[i], pts[i + 1], w, !lazy, &k.segs[m]);
  if (closed && n > 2) m += make_seg(pts[n - 1], pts[0], w, !lazy, &k.segs[m]);
  const std::span<Seg> segs(k.segs.data(), m);
  k.runs.clear();
  Pieces pc(k, clip, false);
  make_pieces(pc, segs, pts[0], closed, w, cap, jn);
  if (pc.ok) {
    // One run per row (a single piece, or pieces one below the other) is already
    // the answer; else the runs are merged.
    bool merged = true;
    for (size_t i = 1; i < k.runs.size() && merged; ++i) merged = k.runs[i].y > k.runs[i - 1].y;
    if (merged)
      out->insert(out->end(), k.runs.begin(), k.runs.end());
    else if (!merge_narrow(k.runs, k.masks, out))
      merge_rows(k.runs, k, [out](int y, int x0, int x1) { out->push_back({y, x0, x1}); });
    return;
  }
  k.piece_pts.clear();
  k.piece_counts.clear();
  Pieces all(k, clip, true);
  make_pieces(all, segs, pts[0], closed, w, cap, jn);
  scan_polygons(k.piece_pts, k.piece_counts, true, clip, out, k);
}

}  // namespace gfx::detail
