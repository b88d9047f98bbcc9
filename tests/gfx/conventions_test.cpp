// The pixel conventions callers rely on: excluded right/bottom edges and line ends,
// origin and clip, raster operations, fill rules, blits and stretching.
#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gfx;

namespace {

constexpr ZorColour kWhite = ZOR_RGB(255, 255, 255);
constexpr ZorColour kBlack = ZOR_RGB(0, 0, 0);
constexpr ZorColour kRed = ZOR_RGB(255, 0, 0);

struct Canvas {
  Surface s;
  ZorDC dc;
  Canvas(int w, int h, ZorColour fill = kWhite) : s(w, h, fill), dc(create_dc(&s)) {}
  ~Canvas() { delete_dc(dc); }
  // The pixels set to `c`, as "x,y" strings, for readable failures.
  std::vector<std::string> where(ZorColour c) const {
    std::vector<std::string> out;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.pixel(x, y) == c) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
  int count(ZorColour c) const { return static_cast<int>(where(c).size()); }
};

Pen pen(ZorColour c, int w = 1, PenStyle st = PenStyle::Solid) {
  Pen p;
  p.colour = c;
  p.width = w;
  p.style = st;
  return p;
}
Brush solid(ZorColour c) {
  return {BrushStyle::Solid, c};
}
Brush hollow() {
  return {BrushStyle::Null};
}

}  // namespace

TEST(GfxConventions, RectangleExcludesRightAndBottomEdges) {
  Canvas c(12, 10);
  select_brush(c.dc, hollow());
  rectangle(c.dc, 2, 3, 6, 7);  // frame on columns 2..5, rows 3..6
  EXPECT_EQ(c.count(kBlack), 4 + 4 + 2 + 2);
  EXPECT_EQ(c.s.pixel(5, 6), kBlack);
  EXPECT_EQ(c.s.pixel(6, 6), kWhite);
  EXPECT_EQ(c.s.pixel(5, 7), kWhite);
  EXPECT_EQ(c.s.pixel(3, 4), kWhite);  // hollow inside

  // A null pen fills the whole box and nothing more.
  Canvas d(12, 10);
  select_pen(d.dc, pen(kBlack, 1, PenStyle::Null));
  select_brush(d.dc, solid(kRed));
  rectangle(d.dc, 2, 3, 6, 7);
  EXPECT_EQ(d.count(kRed), 4 * 4);
  // Swapped corners give the same box.
  Canvas e(12, 10);
  select_pen(e.dc, pen(kBlack, 1, PenStyle::Null));
  select_brush(e.dc, solid(kRed));
  rectangle(e.dc, 6, 7, 2, 3);
  EXPECT_TRUE(e.s.same_pixels(d.s));
}

TEST(GfxConventions, FillRectIsPlainAndExcludesEdges) {
  Canvas c(10, 10, kBlack);
  set_rop2(c.dc, Rop2::XorPen);
  fill_rect(c.dc, {1, 1, 4, 3}, solid(kRed));
  EXPECT_EQ(c.count(kRed), 3 * 2);  // the raster operation does not apply
  EXPECT_EQ(c.s.pixel(3, 2), kRed);
  EXPECT_EQ(c.s.pixel(4, 2), kBlack);
  EXPECT_EQ(c.s.pixel(3, 3), kBlack);
}

TEST(GfxConventions, LinesExcludeTheirEndPoint) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::string> pixels;
  } cases[] = {
      {1, 1, 5, 1, {"1,1", "2,1", "3,1", "4,1"}}, {5, 1, 1, 1, {"2,1", "3,1", "4,1", "5,1"}},
      {2, 0, 2, 3, {"2,0", "2,1", "2,2"}},        {0, 0, 3, 3, {"0,0", "1,1", "2,2"}},
      {3, 3, 0, 0, {"3,3", "2,2", "1,1"}},        {4, 4, 4, 4, {}},
  };
  for (const Case& k : cases) {
    Canvas c(8, 8);
    move_to(c.dc, k.x0, k.y0);
    line_to(c.dc, k.x1, k.y1);
    auto got = c.where(kBlack);
    auto want = k.pixels;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
  }
  // A polyline draws each vertex once: the closing pixel of one segment is the
  // first of the next, so XOR leaves no holes at the corners.
  Canvas c(8, 8);
  set_rop2(c.dc, Rop2::Not);
  ZorPoint pts[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}};
  polyline(c.dc, pts);
  EXPECT_EQ(c.count(kBlack), 16);
}

// Steps a one-pixel line the plain way (end excluded), for reference pictures.
template <class F>
void bresenham(int x0, int y0, int x1, int y1, F plot) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  bool xmaj = dx >= dy;
  int major = xmaj ? dx : dy, minor = xmaj ? dy : dx;
  int err = 2 * minor - major;
  for (int i = 0; i < major; ++i) {
    plot(x0, y0);
    if (err > 0) {
      (xmaj ? y0 : x0) += xmaj ? sy : sx;
      err -= 2 * major;
    }
    err += 2 * minor;
    (xmaj ? x0 : y0) += xmaj ? sx : sy;
  }
}

TEST(GfxConventions, LongLinesThroughASmallClipKeepTheirPixels) {
  // The rasteriser jumps to where a line enters the clip; the pixels inside must be
  // those of stepping the whole line, and a dash pattern must carry on as if every
  // unseen pixel had been walked.
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{-3000, -1000, 5000, 1700},
               {4000, 1540, -2500, -940},
               {-100, -5000, 250, 9000},
               {30, 6000, 10, -7000}};
  for (bool dashed : {false, true}) {
    for (const Case& k : cases) {
      Canvas c(48, 40);
      set_clip(c.dc, {3, 2, 45, 37});
      set_bk_mode(c.dc, BkMode::Transparent);
      if (dashed) select_pen(c.dc, pen(kBlack, 1, PenStyle::Dash));
      move_to(c.dc, k.x0, k.y0);
      line_to(c.dc, k.x1, k.y1);  // mostly unseen
      line_to(c.dc, 20, 20);

      Surface want(48, 40);
      long step = 0;  // pixels walked, for the dash of 18 on and 6 off
      auto plot = [&](int x, int y) {
        bool on = !dashed || (step++ % 24) < 18;
        if (on && x >= 3 && x < 45 && y >= 2 && y < 37) want.set_pixel(x, y, kBlack);
      };
      bresenham(k.x0, k.y0, k.x1, k.y1, plot);
      bresenham(k.x1, k.y1, 20, 20, plot);
      EXPECT_GT(c.count(kBlack), 10);
      EXPECT_TRUE(c.s.same_pixels(want))
          << (dashed ? "dashed " : "") << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
    }
  }
}

TEST(GfxConventions, PolylinesOfShortSegmentsInEveryDirectionUnderXor) {
  // Many small segments, wholly inside the clip or touching its edges, in every
  // octant: each pixel is walked once (shared vertices too, the end point being
  // left out), the same as stepping each segment, whatever the raster operation.
  std::vector<ZorPoint> path;
  const int steps[][2] = {{5, 1},  {1, 5}, {-4, 2}, {-2, 6}, {-6, -1}, {-1, -7}, {3, -3},
                          {7, -2}, {0, 4}, {-3, 0}, {1, 1},  {-1, -1}, {9, 4},   {2, -9}};
  ZorPoint at{1, 30};
  for (int rep = 0; rep < 6; ++rep)
    for (const auto& d : steps) {
      path.push_back(at);
      at = {std::clamp(at.x + d[0] * (1 + rep % 3), 0, 59), std::clamp(at.y + d[1], 0, 47)};
    }
  path.push_back(at);
  for (Rop2 rop : {Rop2::CopyPen, Rop2::XorPen, Rop2::Not}) {
    Canvas c(60, 48);
    set_rop2(c.dc, rop);
    select_pen(c.dc, pen(rop == Rop2::XorPen ? kWhite : kBlack));
    polyline(c.dc, path);
    Surface want(60, 48);
    for (size_t i = 0; i + 1 < path.size(); ++i)
      bresenham(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, [&](int x, int y) {
        if (rop == Rop2::CopyPen)
          want.set_pixel(x, y, kBlack);
        else  // the white pen xored, or the destination inverted: a toggle
          want.set_pixel(x, y, want.pixel(x, y) == kWhite ? kBlack : kWhite);
      });
    EXPECT_GT(c.count(kBlack), 100);
    EXPECT_TRUE(c.s.same_pixels(want)) << "rop " << static_cast<int>(rop);
  }
}

TEST(GfxConventions, OriginAndClip) {
  Canvas c(20, 20);
  set_origin(c.dc, {10, 5});
  set_pixel(c.dc, 0, 0, kRed);
  EXPECT_EQ(c.s.pixel(10, 5), kRed);
  EXPECT_EQ(get_pixel(c.dc, 0, 0), kRed);

  set_clip(c.dc, {10, 5, 14, 8});  // device pixels
  ZorRect lc = get_clip(c.dc);     // logical
  EXPECT_EQ(lc.left, 0);
  EXPECT_EQ(lc.top, 0);
  EXPECT_EQ(lc.right, 4);
  EXPECT_EQ(lc.bottom, 3);
  select_pen(c.dc, pen(kBlack, 1, PenStyle::Null));
  select_brush(c.dc, solid(kBlack));
  rectangle(c.dc, -10, -5, 10, 15);
  EXPECT_EQ(c.count(kBlack), 4 * 3);
  EXPECT_EQ(c.s.pixel(13, 7), kBlack);
  EXPECT_EQ(c.s.pixel(14, 7), kWhite);
  EXPECT_EQ(get_pixel(c.dc, 5, 0), kInvalidColour);  // outside the clip

  // intersect_clip is logical and only narrows; save/restore bring it back.
  int level = save_dc(c.dc);
  intersect_clip(c.dc, {1, 1, 100, 100});
  lc = get_clip(c.dc);
  EXPECT_EQ(lc.left, 1);
  EXPECT_EQ(lc.right, 4);
  set_origin(c.dc, {0, 0});
  restore_dc(c.dc, level);
  EXPECT_EQ(get_origin(c.dc).x, 10);
  EXPECT_EQ(get_clip(c.dc).left, 0);
  clear_clip(c.dc);
  EXPECT_EQ(get_clip(c.dc).right, 10);  // the surface's edge, logical

  // The clip never reaches outside the surface.
  Canvas d(6, 6);
  set_clip(d.dc, {-100, -100, 100, 100});
  select_pen(d.dc, pen(kBlack, 9));
  move_to(d.dc, -50, 3);
  line_to(d.dc, 50, 3);
  EXPECT_EQ(d.count(kBlack), 36);
}

TEST(GfxConventions, EveryRop2OnATableOfInputs) {
  using F = std::function<uint32_t(uint32_t, uint32_t)>;
  const uint32_t M = 0xFFFFFF;
  struct Case {
    Rop2 rop;
    F f;
  } cases[] = {
      {Rop2::Black, [](uint32_t, uint32_t) { return 0u; }},
      {Rop2::NotMergePen, [&](uint32_t p, uint32_t d) { return ~(p | d) & M; }},
      {Rop2::MaskNotPen, [&](uint32_t p, uint32_t d) { return ~p & d & M; }},
      {Rop2::NotCopyPen, [&](uint32_t p, uint32_t) { return ~p & M; }},
      {Rop2::MaskPenNot, [&](uint32_t p, uint32_t d) { return p & ~d & M; }},
      {Rop2::Not, [&](uint32_t, uint32_t d) { return ~d & M; }},
      {Rop2::XorPen, [](uint32_t p, uint32_t d) { return p ^ d; }},
      {Rop2::NotMaskPen, [&](uint32_t p, uint32_t d) { return ~(p & d) & M; }},
      {Rop2::MaskPen, [](uint32_t p, uint32_t d) { return p & d; }},
      {Rop2::NotXorPen, [&](uint32_t p, uint32_t d) { return ~(p ^ d) & M; }},
      {Rop2::Nop, [](uint32_t, uint32_t d) { return d; }},
      {Rop2::MergeNotPen, [&](uint32_t p, uint32_t d) { return (~p | d) & M; }},
      {Rop2::CopyPen, [](uint32_t p, uint32_t) { return p; }},
      {Rop2::MergePenNot, [&](uint32_t p, uint32_t d) { return (p | ~d) & M; }},
      {Rop2::MergePen, [](uint32_t p, uint32_t d) { return p | d; }},
      {Rop2::White, [&](uint32_t, uint32_t) { return M; }},
  };
  const ZorColour inputs[] = {ZOR_RGB(0, 0, 0), ZOR_RGB(255, 255, 255), ZOR_RGB(0x12, 0x34, 0x56),
                              ZOR_RGB(0xA5, 0x0F, 0xF0)};
  for (const Case& k : cases) {
    for (ZorColour pc : inputs) {
      for (ZorColour dcol : inputs) {
        uint32_t want = k.f(to_pixel(pc), to_pixel(dcol));
        EXPECT_EQ(apply_rop2(k.rop, to_pixel(pc), to_pixel(dcol)), want);
        // Through the pen (a line) and through the brush (a rectangle's inside).
        Canvas c(8, 8, dcol);
        set_rop2(c.dc, k.rop);
        select_pen(c.dc, pen(pc));
        select_brush(c.dc, solid(pc));
        move_to(c.dc, 0, 0);
        line_to(c.dc, 3, 0);
        rectangle(c.dc, 0, 2, 5, 7);
        EXPECT_EQ(to_pixel(c.s.pixel(1, 0)), want) << "pen, rop " << int(k.rop);
        EXPECT_EQ(to_pixel(c.s.pixel(2, 4)), want) << "brush, rop " << int(k.rop);
        EXPECT_EQ(to_pixel(c.s.pixel(6, 6)), to_pixel(dcol));
      }
    }
  }
}

TEST(GfxConventions, AlternateAndWindingOnASelfOverlappingStar) {
  // A five-pointed star drawn in one stroke: its pentagon centre is covered twice.
  ZorPoint star[] = {{20, 2}, {31, 37}, {2, 15}, {38, 15}, {9, 37}};
  auto render = [&](FillMode m) {
    auto c = std::make_unique<Canvas>(40, 40);
    select_pen(c->dc, pen(kBlack, 1, PenStyle::Null));
    select_brush(c->dc, solid(kRed));
    set_fill_mode(c->dc, m);
    polygon(c->dc, star);
    return c;
  };
  auto alt = render(FillMode::Alternate);
  auto win = render(FillMode::Winding);
  EXPECT_EQ(alt->s.pixel(20, 20), kWhite);  // centre: crossed twice
  EXPECT_EQ(win->s.pixel(20, 20), kRed);
  EXPECT_EQ(alt->s.pixel(20, 8), kRed);  // a tip: crossed once
  EXPECT_EQ(win->s.pixel(20, 8), kRed);
  EXPECT_GT(win->count(kRed), alt->count(kRed));
}

TEST(GfxConventions, PolygonRunsAreThePixelsTheFillPaints) {
  // The star and a square with a hole, under an origin and a clip that cuts them:
  // the runs, in logical coordinates, are exactly the pixels the brush paints.
  const ZorPoint pts[] = {{20, 2},  {31, 37}, {2, 15},  {38, 15}, {9, 37},  {42, 4}, {70, 4},
                          {70, 30}, {42, 30}, {50, 10}, {62, 10}, {62, 22}, {50, 22}};
  const int counts[] = {5, 4, 4};
  for (FillMode m : {FillMode::Alternate, FillMode::Winding}) {
    SCOPED_TRACE(m == FillMode::Winding ? "winding" : "alternate");
    Canvas c(80, 48);
    set_origin(c.dc, {3, 5});
    intersect_clip(c.dc, ZorRect{4, 6, 66, 40});
    select_pen(c.dc, pen(kBlack, 1, PenStyle::Null));
    select_brush(c.dc, solid(kRed));
    set_fill_mode(c.dc, m);
    poly_polygon(c.dc, pts, counts);
    std::vector<gfx::Run> runs{{99, 0, 1}};  // replaced, not appended to
    polygon_runs(c.dc, pts, counts, &runs);
    std::vector<std::string> covered;
    int lastY = -1000, lastX = -1000;
    for (const gfx::Run& r : runs) {
      ASSERT_LT(r.x0, r.x1);
      ASSERT_TRUE(r.y > lastY || (r.y == lastY && r.x0 >= lastX)) << "runs out of order";
      lastY = r.y;
      lastX = r.x1;
      for (int x = r.x0; x < r.x1; ++x)
        covered.push_back(std::to_string(x + 3) + "," + std::to_string(r.y + 5));
    }
    std::vector<std::string> painted = c.where(kRed);
    std::sort(covered.begin(), covered.end());
    std::sort(painted.begin(), painted.end());
    EXPECT_EQ(covered, painted);
    EXPECT_GT(painted.size(), 300u);
  }
}

TEST(GfxConventions, TernaryRopBlits) {
  const uint32_t M = 0xFFFFFF;
  const uint32_t S = 0x3C5AA5, D = 0x0FF00F, P = 0x336699;
  struct Case {
    uint32_t rop;
    uint32_t want;
  } cases[] = {
      {kSrcCopy, S},
      {kSrcPaint, S | D},
      {kSrcAnd, S & D},
      {kSrcInvert, S ^ D},
      {kSrcErase, S & ~D & M},
      {kNotSrcCopy, ~S & M},
      {kNotSrcErase, ~(S | D) & M},
      {kMergeCopy, P & S},
      {kMergePaint, (~S | D) & M},
      {kPatCopy, P},
      {kPatPaint, (P | ~S | D) & M},
      {kPatInvert, P ^ D},
      {kDstInvert, ~D & M},
      {kBlackness, 0},
      {kWhiteness, M},
      {0x00E20746, ((S & P) | (D & ~S)) & M},  // a code with no special case: DSPDxax
  };
  Surface src(4, 4, from_pixel(S));
  for (const Case& k : cases) {
    Canvas c(6, 6, from_pixel(D));
    select_brush(c.dc, solid(from_pixel(P)));
    bit_blt(c.dc, 1, 1, src, {0, 0, 4, 4}, k.rop);
    EXPECT_EQ(to_pixel(c.s.pixel(2, 2)), k.want) << std::hex << k.rop;
    EXPECT_EQ(to_pixel(c.s.pixel(0, 0)), D);
    EXPECT_EQ(to_pixel(c.s.pixel(5, 5)), D);
  }
}

TEST(GfxConventions, StretchBltScalesByNearestPixel) {
  Surface src(2, 2);
  src.set_pixel(0, 0, ZOR_RGB(1, 0, 0));
  src.set_pixel(1, 0, ZOR_RGB(2, 0, 0));
  src.set_pixel(0, 1, ZOR_RGB(3, 0, 0));
  src.set_pixel(1, 1, ZOR_RGB(4, 0, 0));
  auto red_at = [](const Surface& s, int x, int y) { return ZOR_RED(s.pixel(x, y)); };

  Canvas up(4, 4);
  stretch_blt(up.dc, {0, 0, 4, 4}, src, {0, 0, 2, 2});
  const int want_up[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(red_at(up.s, x, y), want_up[y][x]) << x << "," << y;

  // Shrinking samples the source pixel under each destination centre.
  Surface big(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) big.set_pixel(x, y, ZOR_RGB(10 * y + x, 0, 0));
  Canvas down(2, 2);
  stretch_blt(down.dc, {0, 0, 2, 2}, big, {0, 0, 4, 4});
  EXPECT_EQ(red_at(down.s, 0, 0), 11);
  EXPECT_EQ(red_at(down.s, 1, 0), 13);
  EXPECT_EQ(red_at(down.s, 0, 1), 31);
  EXPECT_EQ(red_at(down.s, 1, 1), 33);

  // A negative destination width mirrors; the origin and the clip apply.
  Canvas mir(4, 2);
  stretch_blt(mir.dc, {2, 0, 0, 2}, src, {0, 0, 2, 2});
  EXPECT_EQ(red_at(mir.s, 0, 0), 2);
  EXPECT_EQ(red_at(mir.s, 1, 0), 1);
  Canvas clipped(6, 6);
  set_origin(clipped.dc, {1, 1});
  set_clip(clipped.dc, {0, 0, 3, 6});
  stretch_blt(clipped.dc, {0, 0, 4, 4}, src, {0, 0, 2, 2});
  EXPECT_EQ(red_at(clipped.s, 1, 1), 1);
  EXPECT_EQ(red_at(clipped.s, 2, 1), 1);
  EXPECT_EQ(clipped.s.pixel(3, 1), kWhite);  // clipped away
  EXPECT_EQ(clipped.s.pixel(0, 0), kWhite);

  // A blit within one surface reads the original pixels even where areas overlap.
  Surface strip(4, 1);
  for (int x = 0; x < 4; ++x) strip.set_pixel(x, 0, ZOR_RGB(x + 1, 0, 0));
  ZorDC sdc = create_dc(&strip);
  bit_blt(sdc, 1, 0, strip, {0, 0, 3, 1});
  delete_dc(sdc);
  EXPECT_EQ(red_at(strip, 1, 0), 1);
  EXPECT_EQ(red_at(strip, 2, 0), 2);
  EXPECT_EQ(red_at(strip, 3, 0), 3);
}

TEST(GfxConventions, HatchesAlignToTheOriginAndFollowTheBackgroundMode) {
  auto render = [](ZorPoint origin, BkMode mode) {
    auto c = std::make_unique<Canvas>(16, 16, ZOR_RGB(0, 255, 0));
    set_origin(c->dc, origin);
    set_bk_mode(c->dc, mode);
    set_bk_colour(c->dc, kWhite);
    select_pen(c->dc, pen(kBlack, 1, PenStyle::Null));
    select_brush(c->dc, {BrushStyle::Hatched, kRed, Hatch::Vertical});
    rectangle(c->dc, -origin.x, -origin.y, 16 - origin.x, 16 - origin.y);
    return c;
  };
  auto a = render({0, 0}, BkMode::Opaque);
  auto b = render({3, 0}, BkMode::Opaque);
  auto t = render({0, 0}, BkMode::Transparent);
  EXPECT_EQ(a->count(kRed), 2 * 16);  // one column in eight
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(a->s.pixel(x, 5), b->s.pixel((x + 3) % 16, 5)) << x;
    EXPECT_EQ(t->s.pixel(x, 5) == kRed, a->s.pixel(x, 5) == kRed);
  }
  EXPECT_EQ(a->count(kWhite), 16 * 16 - 2 * 16);
  EXPECT_EQ(t->count(kWhite), 0);  // transparent: the green shows through
}

TEST(GfxConventions, WidePensCentreOnTheOutlineOrStayInsideTheFrame) {
  for (int w : {2, 3, 5, 8}) {
    Canvas centred(40, 40), inside(40, 40);
    select_brush(centred.dc, hollow());
    select_brush(inside.dc, hollow());
    select_pen(centred.dc, pen(kBlack, w));
    Pen ip = pen(kBlack, w, PenStyle::InsideFrame);
    ip.join = LineJoin::Miter;
    select_pen(inside.dc, ip);
    rectangle(centred.dc, 10, 10, 30, 30);
    rectangle(inside.dc, 10, 10, 30, 30);
    // Inside frame: exactly the band of w pixels inside the box.
    EXPECT_EQ(inside.count(kBlack), 20 * 20 - (20 - 2 * w) * (20 - 2 * w)) << w;
    EXPECT_EQ(inside.s.pixel(9, 20), kWhite);
    EXPECT_EQ(inside.s.pixel(10, 20), kBlack);
    EXPECT_EQ(inside.s.pixel(10 + w, 20), kWhite);
    // Centred: w pixels across each edge, straddling the outermost pixel row.
    int across = 0;
    for (int x = 0; x < 20; ++x) across += centred.s.pixel(x, 20) == kBlack;
    EXPECT_EQ(across, w) << w;
    EXPECT_EQ(centred.s.pixel(10 - w / 2, 20), kBlack);
    EXPECT_EQ(centred.s.pixel(10 - w / 2 - 1, 20), kWhite);
  }
  // A wide horizontal line with flat caps covers exactly length x width.
  Canvas c(40, 20);
  Pen p = pen(kBlack, 4);
  p.cap = LineCap::Flat;
  select_pen(c.dc, p);
  move_to(c.dc, 5, 10);
  line_to(c.dc, 25, 10);
  EXPECT_EQ(c.count(kBlack), 20 * 4);
  EXPECT_EQ(c.s.pixel(5, 8), kBlack);
  EXPECT_EQ(c.s.pixel(24, 11), kBlack);
  EXPECT_EQ(c.s.pixel(25, 10), kWhite);
  // Square caps extend by half the width at both ends; XOR paints each pixel once.
  Canvas q(40, 20);
  p.cap = LineCap::Square;
  select_pen(q.dc, p);
  set_rop2(q.dc, Rop2::Not);
  move_to(q.dc, 5, 10);
  line_to(q.dc, 25, 10);
  EXPECT_EQ(q.count(kBlack), 24 * 4);
}

TEST(GfxConventions, EllipseIsInscribedInItsBox) {
  Canvas c(30, 30);
  select_pen(c.dc, pen(kBlack, 1, PenStyle::Null));
  select_brush(c.dc, solid(kRed));
  ellipse(c.dc, 5, 8, 25, 18);
  int minx = 99, maxx = -1, miny = 99, maxy = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (c.s.pixel(x, y) == kRed) {
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
      }
  EXPECT_EQ(minx, 5);
  EXPECT_EQ(maxx, 24);
  EXPECT_EQ(miny, 8);
  EXPECT_EQ(maxy, 17);
  // Symmetric about the box centre.
  for (int y = 8; y < 18; ++y)
    for (int x = 5; x < 25; ++x) EXPECT_EQ(c.s.pixel(x, y), c.s.pixel(29 - x, 25 - y));
}

TEST(GfxConventions, StyledPensDashAndFillGapsWhenOpaque) {
  Canvas c(60, 4);
  set_bk_colour(c.dc, kRed);
  select_pen(c.dc, pen(kBlack, 1, PenStyle::Dot));
  move_to(c.dc, 0, 1);
  line_to(c.dc, 12, 1);
  std::string row;
  for (int x = 0; x < 12; ++x)
    row += c.s.pixel(x, 1) == kBlack ? '#' : c.s.pixel(x, 1) == kRed ? 'o' : '.';
  EXPECT_EQ(row, "###ooo###ooo");
  set_bk_mode(c.dc, BkMode::Transparent);
  select_pen(c.dc, pen(kBlack, 1, PenStyle::Dash));
  move_to(c.dc, 0, 2);
  line_to(c.dc, 30, 2);
  row.clear();
  for (int x = 0; x < 30; ++x) row += c.s.pixel(x, 2) == kBlack ? '#' : '.';
  EXPECT_EQ(row, std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  // A null pen draws nothing; palettes do nothing on true colour.
  Canvas n(10, 10);
  select_pen(n.dc, pen(kBlack, 1, PenStyle::Null));
  move_to(n.dc, 0, 0);
  line_to(n.dc, 9, 9);
  EXPECT_EQ(n.count(kBlack), 0);
  EXPECT_EQ(select_palette(n.dc, nullptr, true), nullptr);
  EXPECT_EQ(realize_palette(n.dc), 0);
}

TEST(GfxSurface, CopiesOwnTheirPixelsAndPngRoundTrips) {
  std::vector<uint32_t> mem(6 * 4, 0x00112233);
  Surface w = Surface::wrap(mem.data(), 5, 4, 6);  // stride wider than the width
  EXPECT_TRUE(w.wraps());
  w.set_pixel(4, 3, kRed);
  EXPECT_EQ(mem[3 * 6 + 4], to_pixel(kRed));
  Surface copy = w;
  EXPECT_FALSE(copy.wraps());
  copy.set_pixel(0, 0, kBlack);
  EXPECT_EQ(mem[0], 0x00112233u);
  EXPECT_TRUE(copy.pixel(4, 3) == kRed);
  EXPECT_EQ(copy.pixel(5, 0), kInvalidColour);

  std::string path = ::testing::TempDir() + "gfx_roundtrip.png";
  ASSERT_TRUE(write_png(w, path));
  Surface back;
  ASSERT_TRUE(read_png(path, &back));
  EXPECT_TRUE(back.same_pixels(w));

  std::string err;
  EXPECT_FALSE(read_png(::testing::TempDir() + "no-such-file.png", &back, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_TRUE(back.same_pixels(w));  // untouched on failure
  EXPECT_FALSE(write_png(Surface(), path, &err));

  // A header claiming a huge picture is refused before anything is allocated.
  {
    auto be32 = [](std::string& o, uint32_t v) {
      for (int sh = 24; sh >= 0; sh -= 8) o += static_cast<char>((v >> sh) & 0xFF);
    };
    auto chunk = [&](std::string& o, const char* type, const std::string& data) {
      be32(o, static_cast<uint32_t>(data.size()));
      std::string td = std::string(type) + data;
      o += td;
      uint32_t crc = 0xFFFFFFFFu;  // CRC-32 of type and data
      for (unsigned char ch : td) {
        crc ^= ch;
        for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
      }
      be32(o, crc ^ 0xFFFFFFFFu);
    };
    std::string png = "\x89PNG\r\n\x1a\n", ihdr;
    be32(ihdr, 30000);
    be32(ihdr, 30000);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk(png, "IEND", "");
    std::string big = ::testing::TempDir() + "gfx_huge.png";
    FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    EXPECT_FALSE(read_png(big, &back, &err));
    EXPECT_NE(err.find("too large"), std::string::npos) << err;
  }

  // Truncated or damaged files fail cleanly.
  {
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    for (size_t cut : {size_t(8), size_t(30), bytes.size() - 20, bytes.size() - 1}) {
      std::string damaged = bytes.substr(0, cut);
      if (cut == bytes.size() - 1) damaged = bytes, damaged[40] ^= 0x5A;  // a corrupt byte
      std::string p2 = ::testing::TempDir() + "gfx_damaged.png";
      FILE* out = std::fopen(p2.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(damaged.data(), 1, damaged.size(), out);
      std::fclose(out);
      err.clear();
      EXPECT_FALSE(read_png(p2, &back, &err)) << cut;
      EXPECT_FALSE(err.empty());
    }
  }

  Surface r(3, 2, kRed);
  r.resize(4, 3, kBlack);
  EXPECT_EQ(r.pixel(2, 1), kRed);
  EXPECT_EQ(r.pixel(3, 1), kBlack);
  EXPECT_EQ(r.pixel(0, 2), kBlack);
}

// Projected drawings can hand extreme coordinates to the primitives: they must be
// clipped safely (the sanitizer build checks for overflow) and still draw what is
// visible.
TEST(GfxConventions, ExtremeCoordinatesAreSafe) {
  const int M = INT32_MAX, m = INT32_MIN;
  for (int w : {1, 7, 100000}) {
    Canvas c(32, 32);
    select_pen(c.dc, pen(kBlack, w));
    select_brush(c.dc, {BrushStyle::Hatched, kRed, Hatch::DiagCross});
    set_origin(c.dc, {5, -7});
    move_to(c.dc, m, m);
    line_to(c.dc, M, M);
    ZorPoint pts[] = {{m, 0}, {M, 3}, {0, M}, {-5, m}, {M, M}};
    polyline(c.dc, pts);
    polygon(c.dc, pts);
    ZorPoint bz[] = {{m, m}, {M, 0}, {0, M}, {M, M}};
    poly_bezier(c.dc, bz);
    rectangle(c.dc, m, m, M, M);
    round_rect(c.dc, m, m, M, M, M, M);
    ellipse(c.dc, m, m, M, M);
    arc(c.dc, m, m, M, M, M, 0, m, 0);
    pie(c.dc, m, m, M, M, 0, m, 0, M);
    chord(c.dc, -40, -40, 70, 70, M, M, m, m);
    fill_rect(c.dc, {m, m, M, M}, solid(kRed));
    invert_rect(c.dc, {m, 10, M, 12});
    draw_focus_rect(c.dc, {m, m, M, M});
    stretch_blt(c.dc, {m, m, M, M}, c.s, {0, 0, 32, 32});
    stretch_blt(c.dc, {m, m, M, M}, c.s, {m, m, M, M});
    stretch_blt(c.dc, {M, M, m, m}, c.s, {M, 0, m, 9}, kSrcInvert);
    set_text_align(c.dc, kTaUpdateCp);
    move_to(c.dc, M - 5, m + 5);
    text_out(c.dc, 0, 0, u"Far away");
    ZorRect r{m, m, M, M};
    draw_text(c.dc, u"Far", &r, kDtCenter | kDtVCenter | kDtSingleLine);
    EXPECT_NE(c.count(kBlack) + c.count(kRed), 0) << w;
  }
  // An origin at the ends of the range.
  Canvas c(8, 8);
  set_origin(c.dc, {m, M});
  ZorRect lc = get_clip(c.dc);
  EXPECT_EQ(lc.left, M);
  EXPECT_EQ(lc.top, -M);
  set_pixel(c.dc, 0, 0, kRed);
  EXPECT_EQ(get_pixel(c.dc, 0, 0), kInvalidColour);
  intersect_clip(c.dc, {m, m, M, M});
  ext_text_out(c.dc, M, m, &lc, true, u"x");
  bit_blt(c.dc, M, m, c.s, {0, 0, 8, 8});
  EXPECT_EQ(c.count(kWhite), 64);
}

// Every primitive under an origin at the ends of the range, with coordinates at
// both ends and zero: nothing overflows (the sanitizer build checks), the origin
// stays as set, and with an origin of INT32_MIN on an axis no logical coordinate
// reaches the surface (logical + origin <= -1): along that axis only a wide pen's
// half width may spill onto it.
TEST(GfxConventions, ExtremeOriginsWithEveryPrimitive) {
  const int M = INT32_MAX, m = INT32_MIN;
  for (ZorPoint origin : {ZorPoint{M, M}, ZorPoint{m, m}, ZorPoint{M, m}, ZorPoint{m, M}})
    for (int w : {1, 9}) {
      for (PenStyle st : {PenStyle::Solid, PenStyle::Dot, PenStyle::InsideFrame}) {
        SCOPED_TRACE(std::to_string(origin.x) + "," + std::to_string(origin.y) + " width " +
                     std::to_string(w) + " style " + std::to_string(int(st)));
        Canvas c(16, 16);
        select_pen(c.dc, pen(kBlack, w, st));
        select_brush(c.dc, {BrushStyle::Hatched, kRed, Hatch::Cross});
        set_origin(c.dc, origin);
        for (auto [v, u] : {std::pair{M, m}, std::pair{m, M}, std::pair{0, 0}}) {
          move_to(c.dc, v, v);
          line_to(c.dc, u, v);
          ZorPoint pts[] = {{v, v}, {u, 0}, {0, v}, {v, u}};
          polyline(c.dc, pts);
          polygon(c.dc, pts);
          int counts[] = {2, 2};
          poly_polygon(c.dc, pts, counts);
          ZorPoint bz[] = {{v, v}, {u, 0}, {0, u}, {v, 0}};
          poly_bezier(c.dc, bz);
          rectangle(c.dc, v, v, u, u);
          round_rect(c.dc, v, v, u, u, v, v);
          ellipse(c.dc, v, v, u, u);
          arc(c.dc, v, v, u, u, v, 0, 0, v);
          pie(c.dc, v, v, u, u, v, 0, 0, v);
          chord(c.dc, v, v, u, u, v, 0, 0, v);
          set_pixel(c.dc, v, v, kRed);
          get_pixel(c.dc, v, v);
          fill_rect(c.dc, {v, v, u, u}, solid(kRed));
          frame_rect(c.dc, {v, v, u, u}, solid(kRed));
          invert_rect(c.dc, {v, v, u, u});
          draw_focus_rect(c.dc, {v, v, u, u});
          intersect_clip(c.dc, {v, v, u, u});
          text_out(c.dc, v, v, u"x");
          ZorRect r{v, v, u, u};
          draw_text(c.dc, u"x\ny", &r, kDtCenter | kDtWordBreak);
          stretch_blt(c.dc, {v, v, u, u}, c.s, {0, 0, 16, 16});
          bit_blt(c.dc, v, v, c.s, {0, 0, 16, 16}, kPatInvert);
          get_clip(c.dc);
        }
        EXPECT_EQ(get_origin(c.dc).x, origin.x);
        EXPECT_EQ(get_origin(c.dc).y, origin.y);
        // Nothing lands farther into the surface than a pen's half width reaches
        // from device -1.
        const int reach = w / 2;
        int beyond = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x)
            beyond += c.s.pixel(x, y) != kWhite &&
                      ((origin.x == m && x >= reach) || (origin.y == m && y >= reach));
        EXPECT_EQ(beyond, 0);
      }
    }
  // Under an origin of INT32_MAX the logical coordinates near INT32_MIN land on the
  // surface exactly, and a rectangle over the whole range covers all of it.
  Canvas c(16, 16);
  set_origin(c.dc, {M, M});
  fill_rect(c.dc, {m, m, M, M}, solid(kRed));
  EXPECT_EQ(c.count(kRed), 16 * 16);
  fill_rect(c.dc, {5 - M, 6 - M, 8 - M, 9 - M}, solid(kBlack));
  EXPECT_EQ(c.where(kBlack), (std::vector<std::string>{"5,6", "6,6", "7,6", "5,7", "6,7", "7,7",
                                                       "5,8", "6,8", "7,8"}));
  set_pixel(c.dc, 1 - M, 2 - M, kWhite);
  EXPECT_EQ(c.s.pixel(1, 2), kWhite);
  EXPECT_EQ(get_pixel(c.dc, 1 - M, 2 - M), kWhite);
}

TEST(GfxConventions, HatchesAndPatternsUnderAnOriginNearTheEndOfTheRange) {
  // Hatches and patterns stay aligned to the origin when it lies far outside the
  // surface: the picture is the one of a near origin that differs by whole tiles.
  const int M = INT32_MAX, m = INT32_MIN;
  auto tile = std::make_shared<Surface>(3, 4, kWhite);
  tile->set_pixel(0, 0, kRed);
  tile->set_pixel(2, 3, kBlack);
  const Brush brushes[] = {{BrushStyle::Hatched, kRed, Hatch::DiagCross},
                           {BrushStyle::Pattern, kRed, Hatch::Cross, tile}};
  for (ZorPoint far : {ZorPoint{m + 40, m + 43}, ZorPoint{M - 40, M - 43}})
    for (const Brush& b : brushes) {
      Surface pics[2];
      for (int k = 0; k < 2; ++k) {
        // A near origin congruent to the far one modulo 24 (whole hatch and tile repeats).
        ZorPoint origin = far;
        if (k == 1)
          origin = {int(((int64_t(far.x) % 24) + 24) % 24), int(((int64_t(far.y) % 24) + 24) % 24)};
        Canvas c(32, 32);
        select_pen(c.dc, pen(kBlack, 1, PenStyle::Null));
        select_brush(c.dc, b);
        set_bk_colour(c.dc, ZOR_RGB(0, 0, 255));
        set_origin(c.dc, origin);
        // Logical coordinates of device (2, 2).
        const int l = int(2 - int64_t(origin.x)), t = int(2 - int64_t(origin.y));
        rectangle(c.dc, l, t, l + 14, t + 14);
        bit_blt(c.dc, l + 14, t, c.s, {0, 0, 14, 28}, kPatCopy);
        pics[k] = c.s;
      }
      EXPECT_TRUE(pics[0].same_pixels(pics[1])) << far.x << " " << int(b.style);
    }
}
