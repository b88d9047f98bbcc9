// The primitives: lines, polylines, rectangles, ellipses, arcs, pies, chords,
// polygons, Beziers and the rectangle helpers, in the classic pixel conventions.
#include <cstdlib>

#include "internal.h"

namespace gfx {

using detail::FPoint;
using detail::IRect;
using detail::kOne;
using detail::Paint;
using detail::Region;
using detail::Span;
using detail::Spans;

namespace {

// Device coordinates are kept within a range the fixed-point code handles.
constexpr int64_t kLimit = 1 << 21;
// Takes 64 bits so that callers can add first and clamp afterwards; the result always lies in
// -2097152 to 2097152.
inline int clampc(int64_t v) {
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
// Logical to device x: the origin is added in 64 bits, so x = 2147483647 with an origin of 10 ends
// at the limit of 2097152 and does not wrap to a negative number.
inline int dx(ZorDC dc, int x) {
  return clampc(int64_t(x) + dc->st.origin.x);
}
inline int dy(ZorDC dc, int y) {
  return clampc(int64_t(y) + dc->st.origin.y);
}
// Expects device coordinates that have already been clamped, since the multiplication itself has
// no overflow check.
inline FPoint fp(int x, int y) {
  return {x * kOne, y * kOne};
}

Paint pen_paint(ZorDC dc) {
  Paint p;
  p.fg = to_pixel(dc->st.pen.colour);
  p.rop = dc->st.rop;
  return p;
}

Paint fill_paint(ZorDC dc) {
  return detail::brush_paint(dc->st.brush, dc->st.bk, dc->st.bk_mode == BkMode::Opaque,
                             dc->st.origin.x, dc->st.origin.y, dc->st.rop);
}

bool has_pen(ZorDC dc) {
  return dc->st.pen.style != PenStyle::Null;
}
bool has_brush(ZorDC dc) {
  return dc->st.brush.style != BrushStyle::Null;
}
// A width of zero or below counts as a one-pixel pen, and 2048 is the ceiling.
int pen_width(ZorDC dc) {
  return std::clamp(dc->st.pen.width, 1, 2048);
}
bool wide(ZorDC dc) {
  return pen_width(dc) > 1;
}

// Only one-pixel pens are dashed: a wide pen with a dash style is stroked solid. The range test
// relies on the dash styles standing together in the enum, from Dash to DashDotDot.
bool styled(ZorDC dc) {
  PenStyle s = dc->st.pen.style;
  return !wide(dc) && s >= PenStyle::Dash && s <= PenStyle::DashDotDot;
}

// A null pattern is how the rest of the code recognises a solid line, so this must run before
// dash.pattern is read for a new path. The reset makes the pattern begin afresh.
void start_dash(ZorDC dc) {
  int count = 0;
  dc->dash.pattern = styled(dc) ? detail::dash_pattern(dc->st.pen.style, &count) : nullptr;
  dc->dash.count = count;
  dc->dash.reset();
}

// One-pixel segment with the current pen (dashed when styled), device coordinates.
void seg_1px(ZorDC dc, const Paint& p, int x0, int y0, int x1, int y1) {
  IRect clip = dc->clip();
  if (dc->dash.pattern) {
    Paint gap = p;
    // The gaps take the background colour with the pen's own raster operation, but only in opaque
    // mode; otherwise a null gap paint is passed.
    gap.fg = to_pixel(dc->st.bk);
    bool opaque = dc->st.bk_mode == BkMode::Opaque;
    detail::line_1px(*dc->surface, clip, x0, y0, x1, y1, p, &dc->dash, opaque ? &gap : nullptr);
  } else {
    detail::line_1px(*dc->surface, clip, x0, y0, x1, y1, p, nullptr, nullptr);
  }
}

void paint_spans(ZorDC dc, const Spans& spans, const Paint& p) {
  detail::paint_spans(*dc->surface, dc->clip(), spans, p);
}

// Strokes a path of device points with the current pen.
void stroke(ZorDC dc, std::span<const ZorPoint> pts, bool closed) {
  // Works on points already in device coordinates. It uses scratch.pts and scratch.spans but not
  // scratch.dpts, which is why polyline, poly_polygon and poly_bezier can pass a view of dpts
  // here. Anything added below must keep off dpts.
  if (!has_pen(dc) || pts.empty()) return;
  Paint p = pen_paint(dc);
  if (!wide(dc)) {
    start_dash(dc);
    // The clip and the gap ink are the same for every segment.
    IRect clip = dc->clip();
    Paint gap = p;
    gap.fg = to_pixel(dc->st.bk);
    detail::DashState* dash = dc->dash.pattern ? &dc->dash : nullptr;
    const Paint* g = dash && dc->st.bk_mode == BkMode::Opaque ? &gap : nullptr;
    // Solid thin lines are first offered to path_1px as one path, with no offset because the
    // points are already moved. When it returns false the segments are drawn one at a time below.
    if (!dash && detail::path_1px(*dc->surface, clip, pts, {0, 0}, kLimit, closed, p)) return;
    const size_t n = pts.size();
    // The same dash state goes to every segment, so the pattern runs on round the corners and does
    // not restart at each point. A single point has no segment and draws nothing.
    for (size_t i = 0; i + 1 < n; ++i)
      detail::line_1px(*dc->surface, clip, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, p, dash,
                       g);
    // With two points the closing segment would run back over the only line, and a raster
    // operation that depends on the destination would be applied twice. It is therefore drawn from
    // three points up.
    if (closed && n > 2)
      detail::line_1px(*dc->surface, clip, pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y, p, dash,
                       g);
    return;
  }
  std::vector<FPoint>& f = dc->scratch.pts;
  if (f.size() < pts.size()) f.resize(pts.size());  // only grows
  for (size_t i = 0; i < pts.size(); ++i) f[i] = fp(pts[i].x, pts[i].y);
  dc->scratch.spans.clear();
  // The vector may still hold points of an earlier, longer path, so the length comes from pts and
  // not from f.size().
  detail::stroke_wide(std::span<const FPoint>(f.data(), pts.size()), closed, pen_width(dc),
                      dc->st.pen.cap, dc->st.pen.join, dc->clip(), &dc->scratch.spans, dc->scratch);
  paint_spans(dc, dc->scratch.spans, p);
}

// Puts the edges in order so that a box given from any corner draws alike. The shape functions
// call it; fill_rect and frame_rect do not, and draw nothing for a reversed box.
void normalise(int* l, int* t, int* r, int* b) {
  if (*l > *r) std::swap(*l, *r);
  if (*t > *b) std::swap(*t, *b);
}

// The outline box of a wide centred pen around the box [l, r) x [t, b): the pen's
// middle runs over the box's outermost pixels.
struct PenBox {
  // The box is the outer edge of the pen's band and w the band's thickness. Taking w off each side
  // gives the interior left for the brush; w is 0 without a pen, so the interior is then the whole
  // box.
  int l, t, r, b, w;
};
PenBox pen_box(ZorDC dc, int l, int t, int r, int b) {
  int w = pen_width(dc);
  if (!has_pen(dc)) return {l, t, r, b, 0};
  if (w == 1 || dc->st.pen.style == PenStyle::InsideFrame) return {l, t, r, b, w};
  // Example: l = 10, r = 20 and w = 3 give e = 1 and the box [9, 21). The left band is 9 to 11
  // around pixel 10, and the right band is 18 to 20 around pixel 19, the last pixel of the
  // original box.
  int e = w / 2;
  return {l - e, t - e, r - e + w - 1, b - e + w - 1, w};
}

}  // namespace

// ---- Lines --------------------------------------------------------------------

ZorPoint move_to(ZorDC dc, int x, int y) {
  // The current position is kept in logical coordinates, and line_to adds the origin when it
  // draws. Moving also restarts the dash pattern, which line_to leaves running between joined
  // lines.
  if (!dc) return {0, 0};
  ZorPoint old = dc->st.cp;
  dc->st.cp = {x, y};
  start_dash(dc);
  return old;
}

void line_to(ZorDC dc, int x, int y) {
  if (!dc) return;
  ZorPoint from = dc->st.cp;
  // The position moves before the pen is tested, so a null pen still advances it.
  dc->st.cp = {x, y};
  if (!has_pen(dc)) return;
  int x0 = dx(dc, from.x), y0 = dy(dc, from.y), x1 = dx(dc, x), y1 = dy(dc, y);
  Paint p = pen_paint(dc);
  if (!wide(dc)) {
    int count = 0;
    const uint8_t* pat = styled(dc) ? detail::dash_pattern(dc->st.pen.style, &count) : nullptr;
    // Patterns are compared by address. While dash_pattern returns the same pointer the phase
    // carries on from the previous call, so a chain of line_to calls shows one continuous pattern.
    if (pat != dc->dash.pattern) {  // the pen changed since the last move
      dc->dash.pattern = pat;
      dc->dash.count = count;
      dc->dash.reset();
    }
    seg_1px(dc, p, x0, y0, x1, y1);
    return;
  }
  const ZorPoint seg[2] = {{x0, y0}, {x1, y1}};
  stroke(dc, seg, false);
}

void polyline(ZorDC dc, std::span<const ZorPoint> pts) {
  if (!dc || pts.size() < 2 || !has_pen(dc)) return;
  if (!wide(dc) && !styled(dc)) {
    // The usual thin pen: the caller's points moved by the origin as they are
    // drawn, with no copy (unless some would be clamped).
    start_dash(dc);
    if (detail::path_1px(*dc->surface, dc->clip(), pts, dc->st.origin, kLimit, false,
                         pen_paint(dc)))
      return;
  }
  std::vector<ZorPoint>& d = dc->scratch.dpts;
  if (d.size() < pts.size()) d.resize(pts.size());  // only grows
  const ZorPoint o = dc->st.origin;
  // Reached by wide and dashed pens, and by thin ones whose path path_1px declined. Here every
  // point is clamped.
  for (size_t i = 0; i < pts.size(); ++i)
    d[i] = {clampc(int64_t(pts[i].x) + o.x), clampc(int64_t(pts[i].y) + o.y)};
  stroke(dc, std::span<const ZorPoint>(d.data(), pts.size()), false);
}

// ---- Polygons -----------------------------------------------------------------

void poly_polygon(ZorDC dc, std::span<const ZorPoint> pts, std::span<const int> counts) {
  if (!dc || (!has_brush(dc) && !has_pen(dc))) return;
  // The figures of two points or more, in device coordinates, one after another.
  detail::Scratch& k = dc->scratch;
  std::vector<ZorPoint>& d = k.dpts;
  std::vector<uint32_t>& n = k.dcounts;
  n.clear();
  // The storage only grows: at most every point is kept.
  if (d.size() < pts.size()) d.resize(pts.size());
  const ZorPoint o = dc->st.origin;
  size_t at = 0, total = 0;
  for (int c : counts) {
    // A negative count, or one larger than the points left, ends the list; the figures gathered
    // before it are still drawn. The running position never passes pts.size(), so the unsigned
    // subtraction cannot wrap.
    if (c < 0 || static_cast<size_t>(c) > pts.size() - at) break;
    // Shorter figures are dropped but still use up their points. Counts of 3, 1 and 4 over eight
    // points leave n = {3, 4} and total = 7, while at reaches 8.
    if (c >= 2) {
      for (int i = 0; i < c; ++i)
        d[total + i] = {clampc(int64_t(pts[at + i].x) + o.x), clampc(int64_t(pts[at + i].y) + o.y)};
      n.push_back(static_cast<uint32_t>(c));
      total += static_cast<size_t>(c);
    }
    at += c;
  }
  if (has_brush(dc) && total > 0) {
    std::vector<FPoint>& f = k.pts;
    if (f.size() < total) f.resize(total);
    // Reading d[0] relies on total being above zero, which the enclosing test ensures.
    int l = d[0].x, r = d[0].x, t = d[0].y, b = d[0].y;
    for (size_t i = 0; i < total; ++i) {
      f[i] = fp(d[i].x, d[i].y);
      l = std::min(l, d[i].x);
      r = std::max(r, d[i].x);
      t = std::min(t, d[i].y);
      b = std::max(b, d[i].y);
    }
    // The filled pixels lie in the box of the points: one wholly outside the
    // clip (another band of a picture painted in parts) fills nothing.
    const IRect clip = dc->clip();
    // Here r and b are the largest coordinates themselves and not exclusive edges, hence >=
    // against the clip's left and top. A shape whose r equals clip.l still goes to the scan.
    if (r >= clip.l && l < clip.r && b >= clip.t && t < clip.b) {
      k.spans.clear();
      // All figures go into a single scan, so the fill mode decides how they combine where they
      // overlap. Scanning them one by one would fill over holes.
      detail::scan_polygons(std::span<const FPoint>(f.data(), total), n,
                            dc->st.fill == FillMode::Winding, clip, &k.spans, k);
      paint_spans(dc, k.spans, fill_paint(dc));
    }
  }
  if (!has_pen(dc)) return;
  // Stroking reuses the other working storage only, not these points.
  at = 0;
  // Each figure is outlined on its own as a closed path, after the fill, so the pen lies on top.
  for (uint32_t c : n) {
    stroke(dc, std::span<const ZorPoint>(d.data() + at, c), true);
    at += c;
  }
}

void polygon_runs(ZorDC dc, std::span<const ZorPoint> pts, std::span<const int> counts,
                  std::vector<Run>* out) {
  if (!out) return;
  // Cleared before the context is tested, so a null dc leaves an empty list and not the runs of an
  // earlier call.
  out->clear();
  if (!dc) return;
  detail::Scratch& k = dc->scratch;
  std::vector<FPoint>& f = k.pts;
  std::vector<uint32_t>& n = k.dcounts;
  f.clear();
  n.clear();
  size_t at = 0;
  for (int c : counts) {
    // Counts are read by the same rules as in poly_polygon, so both describe the same area.
    // Neither the brush nor the pen is consulted here.
    if (c < 0 || static_cast<size_t>(c) > pts.size() - at) break;
    if (c >= 2) {
      for (int i = 0; i < c; ++i) f.push_back(fp(dx(dc, pts[at + i].x), dy(dc, pts[at + i].y)));
      n.push_back(static_cast<uint32_t>(c));
    }
    at += c;
  }
  k.spans.clear();
  detail::scan_polygons(f, n, dc->st.fill == FillMode::Winding, dc->clip(), &k.spans, k);
  // The scan yields rows in order and each row's runs ordered and disjoint.
  out->reserve(k.spans.size());
  const int ox = dc->st.origin.x, oy = dc->st.origin.y;
  // The scan works in device coordinates, so the origin is taken off again to return logical ones.
  // As with the spans, x1 is exclusive.
  for (const Span& s : k.spans) out->push_back({s.y - oy, s.x0 - ox, s.x1 - ox});
}

void polygon(ZorDC dc, std::span<const ZorPoint> pts) {
  // The point list is passed on as a single figure, so fewer than two points draw nothing.
  int n = static_cast<int>(pts.size());
  poly_polygon(dc, pts, std::span<const int>(&n, 1));
}

// ---- Rectangles ---------------------------------------------------------------

namespace {

// A one-pixel frame of [l, r) x [t, b) as disjoint spans, in the rows of the clip.
void frame_spans(int l, int t, int r, int b, const IRect& clip, Spans* out) {
  if (r <= l || b <= t) return;
  auto row = [&](int y) { return y >= clip.t && y < clip.b; };
  if (row(t)) out->push_back({t, l, r});
  // In a box one pixel high the top and bottom rows are the same row. Adding it twice would make
  // an inverting paint undo itself, so b - 1 > t is required; the r - 1 > l test below does the
  // same for a box one pixel wide.
  if (b - 1 > t && row(b - 1)) out->push_back({b - 1, l, r});
  // The loop starts and ends within the clip's rows, so a very tall box costs no more than the
  // visible part. Columns are not clipped here but when the spans are painted.
  for (int y = std::max(t + 1, clip.t); y < std::min(b - 1, clip.b); ++y) {
    out->push_back({y, l, l + 1});
    if (r - 1 > l) out->push_back({y, r - 1, r});
  }
}

void rect_outline(ZorDC dc, int l, int t, int r, int b) {
  if (!has_pen(dc) || r <= l || b <= t) return;
  int w = pen_width(dc);
  if (w == 1) {
    if (styled(dc)) {
      // The path runs clockwise from the top-left through the outermost pixels, hence r - 1 and b
      // - 1 for the exclusive edges.
      const ZorPoint path[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
      stroke(dc, path, true);
      return;
    }
    dc->scratch.spans.clear();
    frame_spans(l, t, r, b, dc->clip(), &dc->scratch.spans);
    paint_spans(dc, dc->scratch.spans, pen_paint(dc));
    return;
  }
  // Wide pens: the pen's middle runs along the outermost pixels (or, for an inside
  // frame, along a path that keeps the whole pen inside the box).
  FPoint f[4];
  if (dc->st.pen.style == PenStyle::InsideFrame) {
    // When the bands of opposite sides would meet, the pen covers the whole box and it is filled
    // solid. With w = 5 that holds for any side of 10 pixels or less.
    if (r - l <= 2 * w || b - t <= 2 * w) {
      dc->scratch.spans.clear();
      for (int y = t; y < b; ++y) dc->scratch.spans.push_back({y, l, r});
      paint_spans(dc, dc->scratch.spans, pen_paint(dc));
      return;
    }
    // The path moves in by (w - 1) / 2 pixels. With w = 5 that is 2 pixels, so the pen covers l to
    // l + 4; with w = 4 it is one and a half pixels, which is why the step is half of kOne.
    int32_t in = (w - 1) * (kOne / 2);
    f[0] = {l * kOne + in, t * kOne + in};
    f[1] = {r * kOne - kOne - in, t * kOne + in};
    f[2] = {r * kOne - kOne - in, b * kOne - kOne - in};
    f[3] = {l * kOne + in, b * kOne - kOne - in};
  } else {
    f[0] = fp(l, t);
    f[1] = fp(r - 1, t);
    f[2] = fp(r - 1, b - 1);
    f[3] = fp(l, b - 1);
  }
  dc->scratch.spans.clear();
  detail::stroke_wide(f, true, w, dc->st.pen.cap, dc->st.pen.join, dc->clip(), &dc->scratch.spans,
                      dc->scratch);
  paint_spans(dc, dc->scratch.spans, pen_paint(dc));
}

}  // namespace

void rectangle(ZorDC dc, int left, int top, int right, int bottom) {
  if (!dc) return;
  int l = dx(dc, left), t = dy(dc, top), r = dx(dc, right), b = dy(dc, bottom);
  normalise(&l, &t, &r, &b);
  if (has_brush(dc)) {
    IRect in{l, t, r, b};
    if (has_pen(dc)) {
      // The brush fills only what the pen's band leaves, so no pixel gets both raster operations.
      // With l = 10, r = 20 and a pen of 3 the fill covers 12 to 17. A dashed pen reserves its
      // band too, so the brush does not show in the gaps.
      PenBox pb = pen_box(dc, l, t, r, b);
      in = {pb.l + pb.w, pb.t + pb.w, pb.r - pb.w, pb.b - pb.w};
    }
    // A pen that takes up the whole box leaves an empty interior, and then only the outline is
    // drawn.
    if (!in.empty()) {
      Paint p = fill_paint(dc);
      IRect c = dc->clip().meet(in);
      detail::paint_box(*dc->surface, c, p);
    }
  }
  rect_outline(dc, l, t, r, b);
}

void round_rect(ZorDC dc, int left, int top, int right, int bottom, int ew, int eh) {
  if (!dc) return;
  int l = dx(dc, left), t = dy(dc, top), r = dx(dc, right), b = dy(dc, bottom);
  normalise(&l, &t, &r, &b);
  int W = r - l, H = b - t;
  if (W <= 0 || H <= 0) return;
  ew = static_cast<int>(std::min<int64_t>(std::llabs(int64_t(ew)), W));  // any int, even the
  eh = static_cast<int>(std::min<int64_t>(std::llabs(int64_t(eh)), H));  // most negative
  // Corners this small have no curve to draw. The original logical coordinates are passed on
  // because rectangle adds the origin itself; passing l, t, r, b would add it twice.
  if (ew < 2 || eh < 2) {
    rectangle(dc, left, top, right, bottom);
    return;
  }
  PenBox pb = pen_box(dc, l, t, r, b);
  IRect clip = dc->clip();
  // Shape of the rounded box [L, R) x [T, B) from the spans of its corner ellipse.
  auto shape = [&](int L, int T, int R, int B, int ring, Spans* out) {
    int w = R - L, h = B - T;
    // The corner size is capped again for each box, because the interior left by a wide pen can be
    // smaller than the corner ellipse.
    int cw = std::min(ew, w), ch = std::min(eh, h);
    if (w <= 0 || h <= 0) return;
    Spans& e = dc->scratch.parts;
    e.clear();
    // One whole ellipse is scanned at the top-left and pulled apart at its middle (hx, hy). For a
    // 100 by 60 box with 20 by 10 corners, sx = 80 and sy = 50: pixels from L + 10 on move right
    // by 80, and row T + 7 becomes row T + 57.
    int hx = L + cw / 2, hy = T + ch / 2;
    int sx = w - cw, sy = h - ch;
    // The corner ellipse's upper rows stay, its lower rows move down by sy: scan
    // only the rows that land in the clip.
    IRect top_rows{INT32_MIN / 4, std::max(T, clip.t), INT32_MAX / 4, std::min(hy, clip.b)};
    // The clip's rows are shifted up by sy because these rows move down by that much later. The
    // columns stay unlimited, since a span outside the clip now may land inside it once moved by
    // sx.
    IRect low_rows{INT32_MIN / 4, std::max(hy, clip.t - sy), INT32_MAX / 4, clip.b - sy};
    for (const IRect& rows : {top_rows, low_rows}) {
      if (ring > 0)
        detail::scan_ellipse_ring(L, T, L + cw, T + ch, ring, rows, {}, &e);
      else
        detail::scan_ellipse(L, T, L + cw, T + ch, rows, {}, &e);
    }
    for (Span s : e) {
      int y = s.y < hy ? s.y : s.y + sy;
      // Spans left of the middle stay and those right of it move by sx. One that crosses the
      // middle keeps its left end and moves only its right end, which fills the stretch between
      // the corners.
      if (s.x1 <= hx)
        out->push_back({y, s.x0, s.x1});
      else if (s.x0 >= hx)
        out->push_back({y, s.x0 + sx, s.x1 + sx});
      else
        out->push_back({y, s.x0, s.x1 + sx});
    }
    // The straight part between the upper and lower corners: two bands for an outline, the full
    // width for a fill. The min and max keep wide bands inside the box, where the two may still
    // overlap.
    for (int y = std::max(hy, clip.t); y < std::min(hy + sy, clip.b); ++y) {
      if (ring > 0) {
        out->push_back({y, L, std::min(L + ring, R)});
        out->push_back({y, std::max(R - ring, L), R});
      } else {
        out->push_back({y, L, R});
      }
    }
  };
  if (has_brush(dc)) {
    dc->scratch.spans.clear();
    if (has_pen(dc))
      shape(pb.l + pb.w, pb.t + pb.w, pb.r - pb.w, pb.b - pb.w, 0, &dc->scratch.spans);
    else
      shape(l, t, r, b, 0, &dc->scratch.spans);
    detail::paint_union(*dc->surface, dc->clip(), dc->scratch.spans, fill_paint(dc), dc->scratch);
  }
  if (has_pen(dc) && styled(dc)) {
    // Dashed: the pattern runs round the outline, a quarter ellipse at each corner
    // through the centres of the outermost pixels.
    std::vector<ZorPoint> path;
    // Halves rounding down for negative values as well: 5 gives 2 and -3 gives -2. Plain division
    // rounds towards zero and would shift shapes that lie left of or above the device origin.
    auto half = [](int64_t v) { return static_cast<int>(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
    // Divides by 16384 to the nearest integer, with halves going away from zero: 24576 gives 2 and
    // -24576 gives -2, so opposite corners come out symmetrical.
    auto rdiv = [](int64_t v) { return v >= 0 ? (v + 8192) / 16384 : -((-v + 8192) / 16384); };
    // The corners go top-right, top-left, bottom-left, bottom-right, the order in which the
    // circle's points run.
    const int corner_l[4] = {r - ew, l, l, r - ew}, corner_t[4] = {t, t, b - eh, b - eh};
    for (int q = 0; q < 4; ++q) {
      // The centre is kept doubled so that it stays an integer: a corner at 10 with ew = 20 covers
      // pixels 10 to 29 and has its centre at 19.5, stored as 39.
      int64_t cxd = 2 * int64_t(corner_l[q]) + ew - 1, cyd = 2 * int64_t(corner_t[q]) + eh - 1;
      // Each quarter takes 17 points, both ends included, and i % 64 brings the last one back to
      // the first entry. The straight sides arise from joining one corner's last point to the next
      // corner's first.
      for (int i = 16 * q; i <= 16 * q + 16; ++i) {
        const int16_t* c = detail::kCircle[i % 64];
        ZorPoint p{half(cxd + rdiv(int64_t(c[0]) * (ew - 1)) + 1),
                   half(cyd - rdiv(int64_t(c[1]) * (eh - 1)) + 1)};
        if (path.empty() || path.back().x != p.x || path.back().y != p.y) path.push_back(p);
      }
    }
    stroke(dc, path, true);
  } else if (has_pen(dc)) {
    dc->scratch.spans.clear();
    shape(pb.l, pb.t, pb.r, pb.b, pb.w, &dc->scratch.spans);
    // The spans may overlap, for instance where the two side bands of a narrow box meet, so they
    // are painted as a union rather than one after another.
    detail::paint_union(*dc->surface, dc->clip(), dc->scratch.spans, pen_paint(dc), dc->scratch);
  }
}

// ---- Ellipses, arcs, pies, chords ---------------------------------------------

namespace {

enum class Curve { Ellipse, Arc, Pie, Chord };

// The point where the radial through (x, y) (device) meets the outline of the box
// (the ellipse through the centres of the box's outermost pixels).
ZorPoint radial_point(int l, int t, int r, int b, int x, int y) {
  int64_t cxd = int64_t(l) + r - 1, cyd = int64_t(t) + b - 1;  // doubled centre
  // Doubled semi-axes: the ellipse passes through pixel centres, so a box 21 pixels wide has A =
  // 20.
  int64_t A = std::max<int64_t>(int64_t(r) - l - 1, 0),
          B = std::max<int64_t>(int64_t(b) - t - 1, 0);
  auto half = [](int64_t v) { return static_cast<int>(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
  // A box one pixel wide or high has no ellipse to meet, and its centre is returned.
  if (A == 0 || B == 0) return {half(cxd), half(cyd)};
  int64_t sx = 2 * int64_t(x) - cxd, sy = 2 * int64_t(y) - cyd;
  // A radial point exactly on the centre has no direction; it is taken as pointing right.
  if (sx == 0 && sy == 0) sx = 1;
  // Only the direction matters, so both parts are halved together. With sx, sy, A and B all at
  // most 2^15, each product under the root is at most 2^60 and their sum fits in 64 bits.
  while (std::max(std::llabs(sx), std::llabs(sy)) > (1 << 15)) {
    sx /= 2;
    sy /= 2;
  }
  int shift = 0;
  // The axes, unlike the direction, set the size of the result, so the number of halvings is kept
  // and undone by the shift below.
  while (std::max(A, B) > (1 << 15)) {
    A >>= 1;
    B >>= 1;
    ++shift;
  }
  // Doubled offset on the ellipse: s * A * B / sqrt(sx^2 B^2 + sy^2 A^2).
  int64_t q =
      detail::isqrt64(uint64_t(sx * sx) * uint64_t(B * B) + uint64_t(sy * sy) * uint64_t(A * A));
  // The root is zero when, say, sx is 0 and A has been shifted down to 0. Both offsets are then
  // zero too, and dividing by 1 gives the centre.
  if (q == 0) q = 1;
  // Example: the box [0, 21) squared and the point (30, 10) give sx = 40, sy = 0, A = B = 20 and q
  // = 800. Then px = 40 * 400 / 800 = 20, and half(20 + 20 + 1) = 20, the rightmost pixel.
  int64_t px = (sx * A * B / q) << shift, py = (sy * A * B / q) << shift;
  return {half(cxd + px + 1), half(cyd + py + 1)};
}

// The outline of the box's ellipse as a path for dashed pens: from the start point
// counter-clockwise to the end point, or the whole ellipse.
std::vector<ZorPoint> outline_path(int l, int t, int r, int b, bool full, int64_t sx, int64_t sy,
                                   int64_t ex, int64_t ey, ZorPoint ps, ZorPoint pe) {
  int64_t cxd = int64_t(l) + r - 1, cyd = int64_t(t) + b - 1;
  int64_t A = int64_t(r) - l - 1, B = int64_t(b) - t - 1;
  auto half = [](int64_t v) { return static_cast<int>(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
  auto rdiv = [](int64_t v) { return v >= 0 ? (v + 8192) / 16384 : -((-v + 8192) / 16384); };
  ZorPoint p[64];
  int64_t X[64], Y[64];
  for (int i = 0; i < 64; ++i) {
    X[i] = rdiv(detail::kCircle[i][0] * A);
    // Negated because device y grows downwards; this makes rising i run counter-clockwise on the
    // screen.
    Y[i] = -rdiv(detail::kCircle[i][1] * B);
    p[i] = {half(cxd + X[i] + 1), half(cyd + Y[i] + 1)};
  }
  std::vector<ZorPoint> path;
  auto push = [&](ZorPoint q) {
    if (path.empty() || path.back().x != q.x || path.back().y != q.y) path.push_back(q);
  };
  if (full) {
    for (int i = 0; i < 64; ++i) push(p[i]);
    return path;
  }
  // Positive when b lies less than half a turn counter-clockwise from a as seen on the screen:
  // from right (1, 0) to up (0, -1) it gives 1.
  auto ccw = [](int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ay * bx - ax * by; };
  int64_t c = ccw(sx, sy, ex, ey);
  // Radials in the same direction mean the whole ellipse. A positive c means a sweep of less than
  // half a turn; whatever remains, opposite radials included, is half a turn or more.
  bool whole = c == 0 && sx * ex + sy * ey > 0, small = c > 0;
  bool in[64];
  for (int i = 0; i < 64; ++i) {
    bool a = ccw(sx, sy, X[i], Y[i]) > 0, z = ccw(X[i], Y[i], ex, ey) > 0;
    // A short sweep needs the point to be past the start and before the end; a long one needs only
    // one of the two. From up to right, counter-clockwise, the point (-1, 0) is past the start and
    // so is in.
    in[i] = whole || (small ? (a && z) : (a || z));
  }
  int start = -1;
  // The first point of the arc is one whose predecessor is outside, which also finds arcs that run
  // across the end of the table. When no table point falls within a narrow arc, the path is just
  // ps to pe.
  for (int i = 0; i < 64 && start < 0; ++i)
    if (in[i] && !in[(i + 63) % 64]) start = i;
  push(ps);
  if (start < 0 && in[0]) start = 0;
  if (start >= 0)
    for (int k = 0, i = start; k < 64 && in[i]; ++k, i = (i + 1) % 64) push(p[i]);
  push(pe);
  return path;
}

void curve(ZorDC dc, Curve kind, int left, int top, int right, int bottom, int xs, int ys, int xe,
           int ye) {
  int l = dx(dc, left), t = dy(dc, top), r = dx(dc, right), b = dy(dc, bottom);
  normalise(&l, &t, &r, &b);
  if (r - l <= 0 || b - t <= 0) return;
  int64_t cxd = int64_t(l) + r - 1, cyd = int64_t(t) + b - 1;
  Region reg;
  ZorPoint ps{0, 0}, pe{0, 0};
  struct {
    int64_t x, y;
  } rs{1, 0}, re{1, 0};  // the radials' directions, doubled, from the centre
  if (kind != Curve::Ellipse) {
    int sx = dx(dc, xs), sy = dy(dc, ys), ex = dx(dc, xe), ey = dy(dc, ye);
    ps = radial_point(l, t, r, b, sx, sy);
    pe = radial_point(l, t, r, b, ex, ey);
    rs = {2 * int64_t(sx) - cxd, 2 * int64_t(sy) - cyd};
    re = {2 * int64_t(ex) - cxd, 2 * int64_t(ey) - cyd};
    // Matches the rule in radial_point, so the direction and the outline point agree for a radial
    // point on the centre.
    if (rs.x == 0 && rs.y == 0) rs.x = 1;
    if (re.x == 0 && re.y == 0) re.x = 1;
    // A chord is cut along the line between the two outline points, an arc or a pie along the
    // radials from the centre. Either way the limits are doubled offsets from the centre, so a
    // centre between two pixels stays exact.
    if (kind == Curve::Chord) {
      reg.kind = Region::Chord;
      reg.sx = 2 * int64_t(ps.x) - cxd;
      reg.sy = 2 * int64_t(ps.y) - cyd;
      reg.ex = 2 * int64_t(pe.x) - cxd;
      reg.ey = 2 * int64_t(pe.y) - cyd;
    } else {
      reg.kind = Region::Sector;
      reg.sx = 2 * int64_t(sx) - cxd;
      reg.sy = 2 * int64_t(sy) - cyd;
      reg.ex = 2 * int64_t(ex) - cxd;
      reg.ey = 2 * int64_t(ey) - cyd;
      if (reg.sx == 0 && reg.sy == 0) reg.sx = 1;
      if (reg.ex == 0 && reg.ey == 0) reg.ex = 1;
    }
  }
  PenBox pb = pen_box(dc, l, t, r, b);
  IRect clip = dc->clip();
  if (kind != Curve::Arc && has_brush(dc)) {
    dc->scratch.spans.clear();
    if (has_pen(dc))
      detail::scan_ellipse(pb.l + pb.w, pb.t + pb.w, pb.r - pb.w, pb.b - pb.w, clip, reg,
                           &dc->scratch.spans);
    else
      detail::scan_ellipse(l, t, r, b, clip, reg, &dc->scratch.spans);
    paint_spans(dc, dc->scratch.spans, fill_paint(dc));
  }
  if (!has_pen(dc)) return;
  ZorPoint c{static_cast<int>(cxd / 2), static_cast<int>(cyd / 2)};
  if (styled(dc)) {
    // Dashed: the pattern runs along the outline (and the pie's radials).
    std::vector<ZorPoint> path =
        outline_path(l, t, r, b, kind == Curve::Ellipse, rs.x, rs.y, re.x, re.y, ps, pe);
    // With the centre first and the path closed, the stroke draws one radial at the start and the
    // other as its closing segment.
    if (kind == Curve::Pie) path.insert(path.begin(), c);
    stroke(dc, path, kind != Curve::Arc);
    return;
  }
  dc->scratch.spans.clear();
  detail::scan_ellipse_ring(pb.l, pb.t, pb.r, pb.b, pb.w, clip, reg, &dc->scratch.spans);
  int w = pen_width(dc);
  // Adds a straight edge to the same span list as the ring, so that outline and edges are painted
  // together.
  auto line = [&](ZorPoint a, ZorPoint z) {
    if (w == 1) {
      // Collected as spans so the pixels join the outline's union.
      detail::line_spans(a.x, a.y, z.x, z.y, clip, &dc->scratch.spans);
    } else {
      const FPoint f[2] = {fp(a.x, a.y), fp(z.x, z.y)};
      detail::stroke_wide(f, false, w, LineCap::Round, LineJoin::Round, clip, &dc->scratch.spans,
                          dc->scratch);
    }
  };
  // When both radials meet the outline in the same pixel, no radials are drawn.
  if (kind == Curve::Pie && !(ps.x == pe.x && ps.y == pe.y)) {
    line(c, ps);
    line(c, pe);
  } else if (kind == Curve::Chord) {
    line(ps, pe);
  }
  // The ring and the straight edges share pixels where they join. Painting the union touches those
  // once, which matters for raster operations that read the destination.
  detail::paint_union(*dc->surface, clip, dc->scratch.spans, pen_paint(dc), dc->scratch);
}

}  // namespace

void ellipse(ZorDC dc, int left, int top, int right, int bottom) {
  // The zeros stand in for the radial points, which curve reads only for the other kinds.
  if (dc) curve(dc, Curve::Ellipse, left, top, right, bottom, 0, 0, 0, 0);
}
void arc(ZorDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  if (dc) curve(dc, Curve::Arc, l, t, r, b, xs, ys, xe, ye);
}
void pie(ZorDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  if (dc) curve(dc, Curve::Pie, l, t, r, b, xs, ys, xe, ye);
}
void chord(ZorDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  if (dc) curve(dc, Curve::Chord, l, t, r, b, xs, ys, xe, ye);
}

// ---- Beziers ------------------------------------------------------------------

void poly_bezier(ZorDC dc, std::span<const ZorPoint> pts) {
  // The first curve takes four points and each further one three, starting where the last ended:
  // seven points make two curves. Points left over are ignored, so six make one.
  if (!dc || pts.size() < 4 || !has_pen(dc)) return;
  std::vector<ZorPoint>& path = dc->scratch.dpts;  // stroking leaves it alone
  path.clear();
  path.push_back({dx(dc, pts[0].x), dy(dc, pts[0].y)});
  for (size_t i = 0; i + 3 < pts.size(); i += 3) {
    int64_t P[4][2];
    for (int k = 0; k < 4; ++k) {
      P[k][0] = dx(dc, pts[i + k].x);
      P[k][1] = dy(dc, pts[i + k].y);
    }
    int64_t len = 0;
    for (int k = 0; k < 3; ++k)
      len += std::llabs(P[k + 1][0] - P[k][0]) + std::llabs(P[k + 1][1] - P[k][1]);
    // One step for about every four pixels of the control polygon's length, between 1 and 128: a
    // length of 40 gives 10 steps.
    int64_t n = std::clamp<int64_t>(len / 4, 1, 128);
    int64_t n3 = n * n * n;
    for (int64_t s = 1; s <= n; ++s) {
      int64_t u = n - s;
      // The weights are those for the parameter s / n multiplied by n^3, so the sum stays in exact
      // integers. At n = 128 the factor is 2^21, which with clamped coordinates fits easily in 64
      // bits. At s = n only c3 remains, so the curve ends exactly on its last point.
      int64_t c0 = u * u * u, c1 = 3 * u * u * s, c2 = 3 * u * s * s, c3 = s * s * s;
      int64_t x = c0 * P[0][0] + c1 * P[1][0] + c2 * P[2][0] + c3 * P[3][0];
      int64_t y = c0 * P[0][1] + c1 * P[1][1] + c2 * P[2][1] + c3 * P[3][1];
      auto rd = [n3](int64_t v) {
        // Rounds to the nearest pixel, halves away from zero: with n3 = 8, a sum of 20 stands for
        // 2.5 and gives 3, and -20 gives -3.
        return v >= 0 ? (2 * v + n3) / (2 * n3) : -((-2 * v + n3) / (2 * n3));
      };
      ZorPoint q{static_cast<int>(rd(x)), static_cast<int>(rd(y))};
      if (q.x != path.back().x || q.y != path.back().y) path.push_back(q);
    }
  }
  stroke(dc, path, false);
}

// ---- Pixels and rectangle helpers ---------------------------------------------

void set_pixel(ZorDC dc, int x, int y, ZorColour c) {
  if (!dc) return;
  int X = dx(dc, x), Y = dy(dc, y);
  IRect clip = dc->clip();
  // Tested before the row is touched, since the write below has no bounds check of its own. The
  // colour is stored directly, without the context's raster operation.
  if (X < clip.l || X >= clip.r || Y < clip.t || Y >= clip.b) return;
  dc->surface->row(Y)[X] = to_pixel(c);
}

ZorColour get_pixel(ZorDC dc, int x, int y) {
  if (!dc) return kInvalidColour;
  int X = dx(dc, x), Y = dy(dc, y);
  IRect clip = dc->clip();
  // A pixel outside the clip reads as kInvalidColour, just as a null context does.
  if (X < clip.l || X >= clip.r || Y < clip.t || Y >= clip.b) return kInvalidColour;
  return from_pixel(dc->surface->row(Y)[X]);
}

void fill_rect(ZorDC dc, const ZorRect& rc, const Brush& br) {
  if (!dc || br.style == BrushStyle::Null) return;
  IRect r{dx(dc, rc.left), dy(dc, rc.top), dx(dc, rc.right), dy(dc, rc.bottom)};
  IRect c = dc->clip().meet(r);
  // Also catches reversed rectangles, whose negative width would become a huge size_t below.
  if (c.empty()) return;
  if (br.style == BrushStyle::Solid) {
    // The usual case (a dot, a handle, a background): the colour stored row by row.
    const uint32_t colour = to_pixel(br.colour);
    const size_t w = static_cast<size_t>(c.r - c.l);
    for (int y = c.t; y < c.b; ++y) detail::fill_pixels(dc->surface->row(y) + c.l, w, colour);
    return;
  }
  // CopyPen is given in place of the context's raster operation, so patterned brushes replace the
  // pixels just as the solid path above does.
  Paint p = detail::brush_paint(br, dc->st.bk, dc->st.bk_mode == BkMode::Opaque, dc->st.origin.x,
                                dc->st.origin.y, Rop2::CopyPen);
  detail::paint_box(*dc->surface, c, p);
}

void frame_rect(ZorDC dc, const ZorRect& rc, const Brush& br) {
  if (!dc || br.style == BrushStyle::Null) return;
  int l = dx(dc, rc.left), t = dy(dc, rc.top), r = dx(dc, rc.right), b = dy(dc, rc.bottom);
  dc->scratch.spans.clear();
  // The frame is one pixel thick and painted with the brush; the context's pen plays no part.
  frame_spans(l, t, r, b, dc->clip(), &dc->scratch.spans);
  paint_spans(dc, dc->scratch.spans,
              detail::brush_paint(br, dc->st.bk, dc->st.bk_mode == BkMode::Opaque, dc->st.origin.x,
                                  dc->st.origin.y, Rop2::CopyPen));
}

void invert_rect(ZorDC dc, const ZorRect& rc) {
  if (!dc) return;
  IRect r{dx(dc, rc.left), dy(dc, rc.top), dx(dc, rc.right), dy(dc, rc.bottom)};
  IRect c = dc->clip().meet(r);
  Paint p;
  // Inverts what is there, so a second call with the same rectangle and clip restores the pixels.
  p.rop = Rop2::Not;
  detail::paint_box(*dc->surface, c, p);
}

void draw_focus_rect(ZorDC dc, const ZorRect& rc) {
  if (!dc) return;
  int l = dx(dc, rc.left), t = dy(dc, rc.top), r = dx(dc, rc.right), b = dy(dc, rc.bottom);
  if (r <= l || b <= t) return;
  dc->scratch.spans.clear();
  frame_spans(l, t, r, b, dc->clip(), &dc->scratch.spans);
  IRect clip = dc->clip();
  Paint p;
  // Inverting lets the same call draw the frame and remove it again. The parity is counted from
  // the corner: with l = 10 and t = 5 the pixels (10, 5), (12, 5) and (10, 7) are inverted, and
  // (11, 5) is not.
  p.rop = Rop2::Not;
  // Every other pixel of the frame, in a checkerboard anchored at the top-left corner.
  for (const auto& s : dc->scratch.spans)
    for (int x = s.x0; x < s.x1; ++x)
      if (((x - l + s.y - t) & 1) == 0) detail::paint_pixel(*dc->surface, clip, x, s.y, p);
}

}  // namespace gfx
