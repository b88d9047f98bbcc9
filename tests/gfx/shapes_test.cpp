// Wide strokes and polygon fills of many small shapes: what must hold whatever
// path a shape takes through the rasteriser (each pixel painted once under XOR,
// the same pixels wherever the shape lies and however the clip cuts it, polygon
// fills exactly the pixel centres inside).
#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace gfx;

namespace {

constexpr ZorColour kWhite = ZOR_RGB(255, 255, 255);
constexpr ZorColour kBlack = ZOR_RGB(0, 0, 0);

struct Canvas {
  Surface s;
  ZorDC dc;
  Canvas(int w, int h) : s(w, h, kWhite), dc(create_dc(&s)) {}
  ~Canvas() { delete_dc(dc); }
  int count(ZorColour c) const {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == c;
    return n;
  }
};

// The first pixel where two surfaces differ, as "x,y", or "" when they agree.
std::string first_difference(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

Pen wide(int w, LineCap cap, LineJoin join, ZorColour c = kBlack) {
  Pen p;
  p.width = w;
  p.colour = c;
  p.cap = cap;
  p.join = join;
  return p;
}

struct Rng {
  uint32_t s;
  int next(int lo, int hi) {  // [lo, hi]
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
  }
};

// Paths whose pieces overlap a great deal: sharp zigzags folding back on
// themselves, a scribble that crosses itself, repeated and nearly equal points,
// tiny closed loops.
std::vector<std::vector<ZorPoint>> busy_paths() {
  std::vector<std::vector<ZorPoint>> out = {
      {{10, 10}, {40, 12}, {11, 14}, {41, 16}, {12, 18}, {42, 21}, {13, 23}},
      {{20, 30}, {20, 30}, {21, 30}, {21, 31}, {20, 31}, {20, 30}},
      {{5, 40}, {50, 40}, {5, 41}, {50, 43}},
      {{30, 5}, {33, 8}, {30, 11}, {27, 8}, {30, 5}, {33, 8}},
      {{8, 8}, {9, 9}},
      {{25, 25}},
  };
  Rng r{7};
  for (int k = 0; k < 6; ++k) {
    std::vector<ZorPoint> p;
    int x = 30, y = 25;
    for (int i = 0; i < 25; ++i) {
      x = std::clamp(x + r.next(-6, 6), 0, 60);
      y = std::clamp(y + r.next(-6, 6), 0, 50);
      p.push_back({x, y});
    }
    out.push_back(p);
  }
  return out;
}

const LineCap kCaps[] = {LineCap::Round, LineCap::Square, LineCap::Flat};
const LineJoin kJoins[] = {LineJoin::Round, LineJoin::Bevel, LineJoin::Miter};

}  // namespace

TEST(GfxWideStrokes, XorPaintsEachPixelOnceHoweverThePiecesOverlap) {
  // Inverting white by XOR with white gives black only on pixels painted an odd
  // number of times: the XOR picture equals the copied one when each is painted once.
  const auto paths = busy_paths();
  const ZorRect clips[] = {{0, 0, 64, 56}, {17, 9, 38, 29}};
  for (const ZorRect& clip : clips)
    for (int w : {2, 3, 5, 9})
      for (LineCap cap : kCaps)
        for (LineJoin join : kJoins)
          for (size_t i = 0; i < paths.size(); ++i)
            for (bool closed : {false, true}) {
              Canvas copy(64, 56), xored(64, 56);
              for (Canvas* c : {&copy, &xored}) {
                set_clip(c->dc, clip);
                select_pen(c->dc, wide(w, cap, join, c == &copy ? kBlack : kWhite));
                select_brush(c->dc, {BrushStyle::Null});
                if (c == &xored) set_rop2(c->dc, Rop2::XorPen);
                if (closed)
                  polygon(c->dc, paths[i]);
                else
                  polyline(c->dc, paths[i]);
              }
              SCOPED_TRACE("width " + std::to_string(w) + " cap " + std::to_string(int(cap)) +
                           " join " + std::to_string(int(join)) + " path " + std::to_string(i) +
                           (closed ? " closed" : " open") + " clip " + std::to_string(clip.left));
              EXPECT_EQ(first_difference(copy.s, xored.s), "");
              if (clip.left == 0 && paths[i].size() > 2) {
                EXPECT_GT(copy.count(kBlack), 0);
              }
            }
}

TEST(GfxWideStrokes, RoundJoinsAreTheUnionOfTheSegmentsWithRoundCaps) {
  // A round join is a disc on the vertex, as each segment's round cap is, so a
  // polyline with round caps and joins paints exactly the pixels of its segments.
  const auto paths = busy_paths();
  for (int w : {2, 4, 7})
    for (size_t i = 0; i < paths.size(); ++i) {
      Canvas whole(64, 56), parts(64, 56);
      select_pen(whole.dc, wide(w, LineCap::Round, LineJoin::Round));
      select_pen(parts.dc, wide(w, LineCap::Round, LineJoin::Round));
      polyline(whole.dc, paths[i]);
      for (size_t k = 0; k + 1 < paths[i].size(); ++k) {
        const ZorPoint seg[2] = {paths[i][k], paths[i][k + 1]};
        polyline(parts.dc, seg);
      }
      SCOPED_TRACE("width " + std::to_string(w) + " path " + std::to_string(i));
      EXPECT_EQ(first_difference(whole.s, parts.s), "");
    }
}

TEST(GfxWideStrokes, SamePixelsWhereverTheStrokeLiesAndHoweverTheClipCutsIt) {
  // The same stroke drawn at whole-pixel offsets (part of it off the surface, at
  // negative device coordinates) and under clips: inside the clip it is the stroke
  // moved, outside the clip nothing changes. The strokes are the busy paths and
  // inside-frame boxes (whose even pens run between pixel centres).
  const auto paths = busy_paths();
  const size_t shapes = paths.size() + 2;
  auto draw = [&](ZorDC dc, size_t i) {
    if (i < paths.size()) {
      polyline(dc, paths[i]);
    } else {
      Pen p = current_pen(dc);
      p.style = PenStyle::InsideFrame;
      select_pen(dc, p);
      select_brush(dc, {BrushStyle::Null});
      if (i == paths.size())
        rectangle(dc, 3, 4, 40, 33);
      else
        rectangle(dc, 20, 10, 20 + 5 * p.width, 11 + 3 * p.width);
    }
  };
  struct Case {
    ZorPoint origin;
    ZorRect clip;  // device
  };
  const Case cases[] = {
      {{0, 0}, {0, 0, 64, 56}},   {{-23, -17}, {0, 0, 64, 56}}, {{31, 26}, {0, 0, 64, 56}},
      {{-5, 9}, {12, 7, 13, 50}}, {{3, -2}, {0, 20, 64, 22}},   {{-40, 0}, {5, 5, 30, 30}},
  };
  for (int w : {2, 3, 6})
    for (LineCap cap : kCaps)
      for (LineJoin join : kJoins)
        for (size_t i = 0; i < shapes; ++i) {
          // The reference: the stroke alone, unclipped, with room around it.
          Canvas ref(200, 200);
          set_origin(ref.dc, {70, 70});
          select_pen(ref.dc, wide(w, cap, join));
          draw(ref.dc, i);
          for (const Case& c : cases) {
            Canvas got(64, 56);
            set_origin(got.dc, c.origin);
            set_clip(got.dc, c.clip);
            select_pen(got.dc, wide(w, cap, join));
            draw(got.dc, i);
            std::string diff;
            for (int y = 0; y < 56 && diff.empty(); ++y)
              for (int x = 0; x < 64 && diff.empty(); ++x) {
                bool in =
                    x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                ZorColour want =
                    in ? ref.s.pixel(x - c.origin.x + 70, y - c.origin.y + 70) : kWhite;
                if (got.s.pixel(x, y) != want) diff = std::to_string(x) + "," + std::to_string(y);
              }
            SCOPED_TRACE("width " + std::to_string(w) + " cap " + std::to_string(int(cap)) +
                         " join " + std::to_string(int(join)) + " shape " + std::to_string(i) +
                         " origin " + std::to_string(c.origin.x) + "," +
                         std::to_string(c.origin.y));
            EXPECT_EQ(diff, "");
          }
        }
}

namespace {

// Whether the centre of pixel (x, y) is inside the polygon: the winding number of
// the edges crossing the row at or left of x, each edge taking the rows from its
// upper end (included) to its lower end (excluded), exact in integers.
bool inside(const std::vector<ZorPoint>& p, int x, int y, bool winding) {
  int wn = 0, crossings = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    ZorPoint a = p[i], b = p[(i + 1) % p.size()];
    int dir = 1;
    if (a.y > b.y) std::swap(a, b), dir = -1;
    if (!(a.y <= y && y < b.y)) continue;
    // Crossing at a.x + (y - a.y) (b.x - a.x) / (b.y - a.y); the pixel is at or
    // right of it.
    int64_t lhs = int64_t(x - a.x) * (b.y - a.y), rhs = int64_t(y - a.y) * (b.x - a.x);
    if (lhs >= rhs) wn += dir, ++crossings;
  }
  return winding ? wn != 0 : (crossings & 1) != 0;
}

}  // namespace

TEST(GfxPolygons, FillsExactlyThePixelCentresInsideSmallAndLargePolygons) {
  // Random polygons of 3 to 40 points (self-crossing ones too), a few pixels to
  // the whole surface across, under both fill rules and with or without a clip.
  Rng r{99};
  for (int k = 0; k < 400; ++k) {
    const int n = k % 4 == 0 ? r.next(17, 40) : r.next(3, 16);
    const int size = k % 3 == 0 ? 80 : r.next(2, 16);
    const int cx = r.next(0, 48), cy = r.next(0, 40);
    std::vector<ZorPoint> p;
    for (int i = 0; i < n; ++i) p.push_back({cx + r.next(-size, size), cy + r.next(-size, size)});
    const bool winding = k % 2 == 1;
    const bool clipped = k % 5 == 0;
    Canvas c(48, 40);
    if (clipped) set_clip(c.dc, {5, 3, 40, 30});
    select_pen(c.dc, {PenStyle::Null});
    select_brush(c.dc, {BrushStyle::Solid, kBlack});
    set_fill_mode(c.dc, winding ? FillMode::Winding : FillMode::Alternate);
    polygon(c.dc, p);
    std::string diff;
    for (int y = 0; y < 40 && diff.empty(); ++y)
      for (int x = 0; x < 48 && diff.empty(); ++x) {
        bool in_clip = !clipped || (x >= 5 && x < 40 && y >= 3 && y < 30);
        bool want = in_clip && inside(p, x, y, winding);
        if ((c.s.pixel(x, y) == kBlack) != want) diff = std::to_string(x) + "," + std::to_string(y);
      }
    SCOPED_TRACE("polygon " + std::to_string(k) + " of " + std::to_string(n) + " points");
    EXPECT_EQ(diff, "");
  }
}

TEST(GfxBands, APicturePaintedBandByBandEqualsOnePaintedWhole) {
  // Shapes of every size drawn once over the whole surface, and again once per
  // band (each band's clip cutting some of them, missing others) under XOR: the
  // pictures agree pixel for pixel, so no shape is painted twice or lost where
  // bands meet.
  Rng r{2024};
  struct Item {
    int kind;
    std::vector<ZorPoint> pts;
    Pen pen;
    ZorColour fill;
  };
  std::vector<Item> items;
  for (int i = 0; i < 300; ++i) {
    Item it;
    it.kind = i % 5;
    const int size = i % 7 == 0 ? 60 : r.next(2, 14);
    const int x = r.next(-10, 90), y = r.next(-10, 70);
    const int n = r.next(2, 12);
    for (int k = 0; k < n; ++k)
      it.pts.push_back({x + r.next(-size, size), y + r.next(-size, size)});
    it.pen = wide(it.kind == 1 ? r.next(2, 5) : 1, kCaps[r.next(0, 2)], kJoins[r.next(0, 2)],
                  ZOR_RGB(r.next(0, 255), r.next(0, 255), r.next(0, 255)));
    it.fill = ZOR_RGB(r.next(0, 255), r.next(0, 255), r.next(0, 255));
    items.push_back(it);
  }
  auto paint = [&](ZorDC dc) {
    for (const Item& it : items) {
      select_pen(dc, it.pen);
      select_brush(dc, {BrushStyle::Solid, it.fill});
      switch (it.kind) {
        case 0:
        case 1:
          polyline(dc, it.pts);
          break;
        case 2:
          polygon(dc, it.pts);
          break;
        case 3: {
          Brush b{BrushStyle::Solid, it.fill};
          fill_rect(dc, {it.pts[0].x - 1, it.pts[0].y - 1, it.pts[0].x + 2, it.pts[0].y + 2}, b);
          break;
        }
        default:
          ellipse(dc, it.pts[0].x, it.pts[0].y, it.pts[1].x, it.pts[1].y);
          break;
      }
    }
  };
  for (Rop2 rop : {Rop2::CopyPen, Rop2::XorPen}) {
    Canvas whole(80, 60), bands(80, 60);
    set_rop2(whole.dc, rop);
    paint(whole.dc);
    set_rop2(bands.dc, rop);
    for (int top = 0, h = 1; top < 60; top += h, h = h % 9 + 2) {
      set_clip(bands.dc, {0, top, 80, std::min(top + h, 60)});
      paint(bands.dc);
    }
    SCOPED_TRACE(rop == Rop2::XorPen ? "xor" : "copy");
    EXPECT_EQ(first_difference(whole.s, bands.s), "");
  }
}

TEST(GfxWideStrokes, SquareCapsReachHalfThePenPastTheEnds) {
  // On upright and level ends with an even pen the half width is whole pixels,
  // so a square-capped path paints what a flat-capped one does with its ends
  // moved out by it, whatever the joins and the segments between.
  struct Case {
    std::vector<ZorPoint> path;
    ZorPoint first_dir, last_dir;  // unit directions out of the ends
  };
  const Case cases[] = {
      {{{10, 10}, {20, 10}}, {-1, 0}, {1, 0}},
      {{{20, 30}, {20, 12}}, {0, 1}, {0, -1}},
      {{{8, 8}, {30, 8}, {30, 25}}, {-1, 0}, {0, 1}},
      {{{40, 30}, {25, 30}, {30, 20}, {30, 5}}, {1, 0}, {0, -1}},
  };
  for (int w : {2, 4, 6})
    for (LineJoin join : kJoins)
      for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Canvas square(48, 48), flat(48, 48);
        select_pen(square.dc, wide(w, LineCap::Square, join));
        polyline(square.dc, c.path);
        std::vector<ZorPoint> moved = c.path;
        moved.front().x += c.first_dir.x * w / 2;
        moved.front().y += c.first_dir.y * w / 2;
        moved.back().x += c.last_dir.x * w / 2;
        moved.back().y += c.last_dir.y * w / 2;
        select_pen(flat.dc, wide(w, LineCap::Flat, join));
        polyline(flat.dc, moved);
        SCOPED_TRACE("width " + std::to_string(w) + " join " + std::to_string(int(join)) +
                     " path " + std::to_string(i));
        EXPECT_EQ(first_difference(square.s, flat.s), "");
      }
}
