// Rectangles, as every layer uses them: a ZorRect covers the pixels
// [left, right) x [top, bottom), and a pixel box (IRect) the same with short
// names, kept by the painting code of the graphics layer and the vector kernel.
#pragma once

#include <zor/base.h>

#include <algorithm>

namespace zor {

// ZorRect is packed: its fields are taken by value, never bound to references
// (std::min and std::max would bind them).
namespace rect_detail {
inline int lesser(int a, int b) {
  return a < b ? a : b;
}
inline int greater(int a, int b) {
  return a > b ? a : b;
}
}  // namespace rect_detail

inline bool rect_empty(const ZorRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}
inline bool rect_contains(const ZorRect& r, ZorPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
// The pixels both cover; an empty meeting is the rectangle {0, 0, 0, 0}.
inline ZorRect rect_intersect(const ZorRect& a, const ZorRect& b) {
  using namespace rect_detail;
  ZorRect r{greater(a.left, b.left), greater(a.top, b.top), lesser(a.right, b.right),
            lesser(a.bottom, b.bottom)};
  if (rect_empty(r)) r = {0, 0, 0, 0};
  return r;
}
// The smallest rectangle covering both; an empty one adds nothing.
inline ZorRect rect_union(const ZorRect& a, const ZorRect& b) {
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  using namespace rect_detail;
  return {lesser(a.left, b.left), lesser(a.top, b.top), greater(a.right, b.right),
          greater(a.bottom, b.bottom)};
}
inline ZorRect rect_offset(ZorRect r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline int rect_width(const ZorRect& r) {
  return r.right - r.left;
}
inline int rect_height(const ZorRect& r) {
  return r.bottom - r.top;
}

// A pixel box [l, r) x [t, b).
struct IRect {
  int l = 0, t = 0, r = 0, b = 0;
  bool empty() const { return r <= l || b <= t; }
  // The pixels both cover (an empty box when they share none, its sides as found).
  IRect meet(const IRect& o) const {
    return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
  }
};

}  // namespace zor
