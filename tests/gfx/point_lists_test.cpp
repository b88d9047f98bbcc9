// The pointer-and-count forms of the point-list primitives (the C++17 callers')
// draw exactly what the span forms draw.
#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <vector>

using namespace gfx;

namespace {

// Pixels and the DC drawing on them, set up alike each time, so two canvases can differ only
// through the calls made on them.
struct Canvas {
  Surface s{64, 48, ZOR_RGB(255, 255, 255)};
  // Must stay below s: members initialise in declaration order, and the DC is created on the
  // surface's address.
  ZorDC dc = create_dc(&s);
  Canvas() {
    Pen pen;
    pen.width = 3;
    pen.colour = ZOR_RGB(200, 0, 0);
    select_pen(dc, pen);
    Brush brush;
    brush.style = BrushStyle::Hatched;
    brush.hatch = Hatch::Cross;
    brush.colour = ZOR_RGB(0, 0, 200);
    select_brush(dc, brush);
    // Shifts the drawing: point {2, 3} lands on pixel (5, 1).
    set_origin(dc, {3, -2});
  }
  ~Canvas() { delete_dc(dc); }
};

const std::vector<ZorPoint> kPoints = {{2, 3},   {40, 5},  {30, 30}, {8, 40},
                                       {50, 44}, {60, 10}, {20, 20}};
// Splits the seven points into the first four and the last three; the sum must equal
// kPoints.size().
const std::vector<int> kCounts = {4, 3};

TEST(GfxPointLists, PointerFormsDrawWhatTheSpanFormsDraw) {
  Canvas a, b;
  polyline(a.dc, kPoints);
  polyline(b.dc, kPoints.data(), kPoints.size());
  polygon(a.dc, std::span<const ZorPoint>(kPoints).first(4));
  polygon(b.dc, kPoints.data(), 4);
  poly_polygon(a.dc, kPoints, kCounts);
  poly_polygon(b.dc, kPoints.data(), kPoints.size(), kCounts.data(), kCounts.size());
  poly_bezier(a.dc, std::span<const ZorPoint>(kPoints).first(7));
  poly_bezier(b.dc, kPoints.data(), 7);
  EXPECT_TRUE(a.s.same_pixels(b.s));

  std::vector<gfx::Run> ra, rb;
  polygon_runs(a.dc, kPoints, kCounts, &ra);
  polygon_runs(b.dc, kPoints.data(), kPoints.size(), kCounts.data(), kCounts.size(), &rb);
  // Without this, two empty results would pass; the size check after it keeps rb[i] in range.
  ASSERT_FALSE(ra.empty());
  ASSERT_EQ(ra.size(), rb.size());
  for (size_t i = 0; i < ra.size(); ++i) {
    EXPECT_EQ(ra[i].y, rb[i].y);
    EXPECT_EQ(ra[i].x0, rb[i].x0);
    EXPECT_EQ(ra[i].x1, rb[i].x1);
  }
}

TEST(GfxPointLists, NullPointsDrawNothingWhateverTheCount) {
  Canvas c;
  const Surface before = c.s;
  polyline(c.dc, nullptr, 5);
  polygon(c.dc, nullptr, 5);
  poly_polygon(c.dc, nullptr, 5, nullptr, 2);
  poly_bezier(c.dc, nullptr, 7);
  // Starts with one run, so an empty vector afterwards shows the call cleared it.
  std::vector<gfx::Run> runs = {{1, 2, 3}};
  polygon_runs(c.dc, nullptr, 5, nullptr, 2, &runs);
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(c.s.same_pixels(before));
}

}  // namespace
