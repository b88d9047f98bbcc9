// Blits: copies between surfaces with nearest-pixel stretching and the ternary
// raster operations over pattern (the DC's brush), source and destination.
#include <cstdlib>
#include <cstring>

#include "internal.h"

namespace gfx {

using detail::IRect;
using detail::Paint;

namespace {

// Bitwise ternary operation: bit k of `t` is the result for (P, S, D) = bits 2..0 of k.
inline uint32_t rop3(uint32_t t, uint32_t P, uint32_t S, uint32_t D) {
  switch (t) {
    case 0x00:
      return 0;
    case 0xFF:
      return 0xFFFFFF;
    case 0xCC:
      return S;
    case 0xF0:
      return P;
    case 0xAA:
      return D;
    case 0x55:
      return ~D & 0xFFFFFF;
    case 0x33:
      return ~S & 0xFFFFFF;
    case 0x66:
      return S ^ D;
    case 0x88:
      return S & D;
    case 0xEE:
      return S | D;
    case 0x5A:
      return P ^ D;
    case 0xC0:
      return P & S;
    case 0xBB:
      return (~S | D) & 0xFFFFFF;
    case 0x44:
      return S & ~D & 0xFFFFFF;
    case 0x11:
      return ~(S | D) & 0xFFFFFF;
    case 0xFB:
      return (P | ~S | D) & 0xFFFFFF;
    default:
      break;
  }
  uint32_t r = 0;
  for (int k = 0; k < 8; ++k) {
    if (!((t >> k) & 1)) continue;
    uint32_t m = ((k & 4) ? P : ~P) & ((k & 2) ? S : ~S) & ((k & 1) ? D : ~D);
    r |= m;
  }
  return r & 0xFFFFFF;
}

// The source index under the centre of destination index i when n source pixels
// are spread over d destination pixels. Huge extents go through long double, which
// is the same x87 format in both builds.
inline int64_t nearest(int64_t i, int64_t n, int64_t d) {
  if (i < (int64_t(1) << 30) && n < (int64_t(1) << 30)) return ((2 * i + 1) * n) / (2 * d);
  return static_cast<int64_t>((static_cast<long double>(2 * i + 1) * n) / (2.0L * d));
}

inline bool uses_pattern(uint32_t t) {
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}
inline bool uses_source(uint32_t t) {
  return ((t >> 2) & 0x33) != (t & 0x33);
}

inline uint32_t pattern_at(const Paint& p, int x, int y) {
  switch (p.kind) {
    case Paint::Solid:
      return p.fg;
    case Paint::Hatch: {
      uint8_t bits = p.hatch[(y - p.oy) & 7];
      return ((bits >> (7 - ((x - p.ox) & 7))) & 1) ? p.fg : p.bg;
    }
    case Paint::Pattern: {
      const Surface& s = *p.pattern;
      int px = (x - p.ox) % s.width(), py = (y - p.oy) % s.height();
      if (px < 0) px += s.width();
      if (py < 0) py += s.height();
      return s.row(py)[px] & 0xFFFFFF;
    }
  }
  return 0;
}

}  // namespace

void stretch_blt(ZorDC dc, const ZorRect& dst_rect, const Surface& src, const ZorRect& src_rect,
                 uint32_t rop) {
  if (!dc) return;
  uint32_t t = (rop >> 16) & 0xFF;
  int64_t ox = dc->st.origin.x, oy = dc->st.origin.y;
  int64_t dl = dst_rect.left + ox, dt = dst_rect.top + oy, dr = dst_rect.right + ox,
          db = dst_rect.bottom + oy;
  int64_t dw = dr - dl, dh = db - dt;
  int64_t sl = src_rect.left, st = src_rect.top, sw = int64_t(src_rect.right) - sl,
          sh = int64_t(src_rect.bottom) - st;
  bool need_src = uses_source(t);
  if (dw == 0 || dh == 0) return;
  if (need_src && (sw == 0 || sh == 0)) return;
  bool flip_x = (dw < 0) != (sw < 0), flip_y = (dh < 0) != (sh < 0);
  if (dw < 0) std::swap(dl, dr), dw = -dw;
  if (dh < 0) std::swap(dt, db), dh = -dh;
  if (sw < 0) sl += sw, sw = -sw;
  if (sh < 0) st += sh, sh = -sh;
  IRect clip = dc->clip();
  int64_t x0 = std::max<int64_t>(dl, clip.l), x1 = std::min<int64_t>(dr, clip.r);
  int64_t y0 = std::max<int64_t>(dt, clip.t), y1 = std::min<int64_t>(db, clip.b);
  if (x0 >= x1 || y0 >= y1) return;

  // A blit within one surface reads from a copy so overlapping areas come out right.
  Surface copy;
  const Surface* from = &src;
  if (need_src && &src == dc->surface) {
    copy = src;
    from = &copy;
  }
  Paint pat = detail::brush_paint(dc->st.brush, dc->st.bk, true, dc->st.origin.x, dc->st.origin.y,
                                  Rop2::CopyPen);
  if (dc->st.brush.style == BrushStyle::Null) pat.fg = 0;
  bool need_pat = uses_pattern(t);
  Surface& dst = *dc->surface;

  // Source column of each destination column (nearest pixel, centres mapped).
  std::vector<int64_t> cols(static_cast<size_t>(x1 - x0));
  for (int64_t x = x0; x < x1; ++x) {
    int64_t i = x - dl;
    int64_t j = need_src ? nearest(i, sw, dw) : 0;
    cols[x - x0] = flip_x ? sl + sw - 1 - j : sl + j;
  }
  bool same_size = need_src && sw == dw && sh == dh && !flip_x && !flip_y;
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* drow = dst.row(static_cast<int>(y));
    const uint32_t* srow = nullptr;
    if (need_src) {
      int64_t i = y - dt;
      int64_t j = nearest(i, sh, dh);
      int64_t sy = flip_y ? st + sh - 1 - j : st + j;
      if (sy < 0 || sy >= from->height()) continue;
      srow = from->row(static_cast<int>(sy));
    }
    if (t == 0xCC && same_size) {
      // Plain copy: the visible part of the source row in one move.
      int64_t a = x0, b = x1;
      int64_t s0 = cols[0];
      if (s0 < 0) a += -s0, s0 = 0;
      if (s0 + (b - a) > from->width()) b = a + (from->width() - s0);
      if (a < b) std::memcpy(drow + a, srow + s0, sizeof(uint32_t) * (b - a));
      continue;
    }
    for (int64_t x = x0; x < x1; ++x) {
      uint32_t S = 0;
      if (need_src) {
        int64_t sx = cols[x - x0];
        if (sx < 0 || sx >= from->width()) continue;
        S = srow[sx] & 0xFFFFFF;
      }
      uint32_t P = need_pat ? pattern_at(pat, static_cast<int>(x), static_cast<int>(y)) : 0;
      drow[x] = rop3(t, P, S, drow[x] & 0xFFFFFF);
    }
  }
}

void bit_blt(ZorDC dc, int x, int y, const Surface& src, const ZorRect& src_rect, uint32_t rop) {
  int64_t w = int64_t(src_rect.right) - src_rect.left, h = int64_t(src_rect.bottom) - src_rect.top;
  ZorRect d{x, y, static_cast<int32_t>(x + w), static_cast<int32_t>(y + h)};
  stretch_blt(dc, d, src, src_rect, rop);
}

}  // namespace gfx
