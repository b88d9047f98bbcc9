// Hit testing: the object painted last under a point of the viewport, found along
// the same walk and projection as painting.
#include <algorithm>
#include <cmath>

#include "paint.h"

using namespace vk;

namespace {

// Projects p onto the line through a and b and clamps the result to the segment, so a point beyond
// an end is measured to that end. With a (0,0), b (10,0) and p (13,4), t is 130/100, clamped to 1,
// and the distance is 5.
double segment_distance(const P2& p, const P2& a, const P2& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A segment of zero length would divide by zero; t = 0 makes it the distance to a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Counts, by flipping `in`, the edges that a ray from p towards larger x crosses; an odd count
// means inside. j trails i and starts at the last point, so the closing edge is included. An empty
// polygon skips the loop and gives false.
bool inside(const P2& p, const std::vector<P2>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P2 &a = poly[i], &b = poly[j];
    // One strict comparison for both ends counts a vertex shared by two edges once when the
    // outline passes through it. Horizontal edges fail this first test, so the division never sees
    // equal y values.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Finds the object painted last under a point.
struct HitSink : ShapeSink {
  // Borrowed pointers: what they point to must outlive the walk.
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
    // Inside a clone this is the clone, not the group's member, so the selected flag is read from
    // the clone and the clone is what gets reported.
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
        // Height in pixels, measured through the projection from the anchor to a point one
        // character height above it, and at least 1.
        const double h = std::max(1.0, std::hypot(up.x - a.x, up.y - a.y));
        // the text's box, its characters taken as 0.6 of their height wide
        int lines = 1, longest = 0, run = 0;
        // The longest line sets the width and the line count the height: "ab\ncde" gives 2 lines
        // and a longest of 3, so at h = 10 the box is 18 by 20.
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
        // The two low bits choose the horizontal alignment and the next two the vertical one. Zero
        // starts the box at the anchor, right or bottom ends it there, and other values centre it.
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
        // A single point has no segment, so the loop below would miss it.
        if (q.size() == 1) found = std::hypot(at.x - q[0].x, at.y - q[0].y) <= distance;
        for (size_t i = 0; i + 1 < q.size() && !found; ++i)
          found = segment_distance(at, q[i], q[i + 1]) <= distance;
        // The closing edge is not among the neighbouring pairs tested above. With two points it
        // would only repeat their one segment.
        if (!found && f.closed && q.size() > 2) {
          found = segment_distance(at, q.back(), q.front()) <= distance;
          if (!found && s.fillable && (flags & HITTEST_CLOSED_FIGURES)) found = inside(at, q);
        }
      }
    }
    // Shapes arrive in painting order, so a later hit replaces an earlier one and the topmost
    // object remains.
    if (found) hit = top;
  }
  // the text of the object being walked
  const Obj* current = nullptr;
  // Without a current object the count is 0 and the text loop does not run.
  uint32_t walker_text_units(const ObjectRecord*) const { return current ? current->naux : 0; }
  uint32_t walker_text_start() const { return current ? current->aux : 0; }
};

// The sink handed to the walker. It notes the object before forwarding the shape, because HitSink
// finds the text's characters through `current`, which for a clone is the group's member and not
// the top object.
struct HitTracking : ShapeSink {
  HitSink* h;
  void shape(const Shape& s, const Affine& xf, const Obj& o, const ObjectRecord* r,
             const PenInfo* pen, const BrushInfo* brush) override {
    h->current = &o;
    h->shape(s, xf, o, r, pen, brush);
  }
};

}  // namespace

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
    // Aims at the middle of the pixel.
    sink.at = {x + 0.5, y + 0.5};
    // A negative setting counts as 0, and the half pixel is added on top: 3 becomes 3.5. The unary
    // plus gives std::max an int value to compare with 0.
    sink.distance = std::max(0, +c.s.hit.hitDistance) + 0.5;
    sink.flags = c.s.hit.hitFlags;
    HitTracking tracking;
    tracking.h = &sink;
    walker.walk(tracking, v.xf, true, 0, v.ppu);
    // The caller's reference is written only after a hit.
    if (!sink.hit) return RC_OBJECT_NOT_FOUND;
    hit->id = sink.hit->id;
    hit->kind = sink.hit->kind;
    return RC_SUCCESS;
  });
}
