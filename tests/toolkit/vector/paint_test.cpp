// Pictures of the sample drawing, compared with golden PNGs.
#include <env.h>
#include <golden.h>
#include <gtest/gtest.h>
#include <zor/gfx.h>
#include <zor/vk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <zor/ik.h>

namespace {

struct Sample {
  DrawingHandle d;
  Sample() {
    EXPECT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    EXPECT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
  }
  ~Sample() { vk_free_drawing(&d); }
};

gfx::Surface paint(const DrawingHandle& d, int w = 440, int h = 364) {
  gfx::Surface s(w, h, ZOR_RGB(192, 192, 192));
  ZorDC dc = gfx::create_dc(&s);
  EXPECT_EQ(vk_paint(dc, &d, 1), RC_SUCCESS);
  gfx::delete_dc(dc);
  return s;
}

std::string golden(const std::string& name) {
  return std::string(ZOR_TEST_DATA) + "/golden/" + name + ".png";
}

struct Case {
  const char* name;
  int polygonMode;
  int lights;
  int perspective;
};

class SamplePicture : public ::testing::TestWithParam<Case> {};

TEST_P(SamplePicture, MatchesGolden) {
  const Case& c = GetParam();
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 437, 361), RC_SUCCESS);
  ASSERT_EQ(vk_set_polygon_mode(&s.d, c.polygonMode), RC_SUCCESS);
  ASSERT_EQ(vk_set_use_lights(&s.d, c.lights), RC_SUCCESS);
  CameraInfo cam;
  ASSERT_EQ(vk_get_camera(&s.d, &cam), RC_SUCCESS);
  cam.perspective = c.perspective;
  ASSERT_EQ(vk_set_camera(&s.d, &cam), RC_SUCCESS);
  expect_matches_golden(paint(s.d), golden(c.name));
}

INSTANTIATE_TEST_SUITE_P(Modes, SamplePicture,
                         ::testing::Values(Case{"points", 0, 0, 0}, Case{"lines", 1, 0, 0},
                                           Case{"filled", 2, 0, 0}, Case{"filled_rasters", 3, 0, 0},
                                           Case{"filled_lights", 2, 1, 0},
                                           Case{"filled_perspective", 2, 0, 1},
                                           Case{"rasters_lights_perspective", 3, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A front view of brushes, pens and raster operations, one cell each.
struct Board {
  DrawingHandle d;
  Board() {
    vk_init_drawing(&d);
    LayerInfo li;
    std::memset(&li, 0, sizeof li);
    li.size = sizeof li;
    li.name[0] = u'B';
    li.visible = 1;
    vk_add_layer(&d, &li, nullptr, 0);
    vk_set_view_mode(&d, VK_VIEW_SNAP);
    vk_set_background_colour(&d, ZOR_RGB(255, 255, 255));
  }
  ~Board() { vk_free_drawing(&d); }
  // Cell (col, row) of 50 x 40 units; snap view puts (0, 0) in the middle.
  static double cx(int col) { return -200 + col * 50; }
  static double cy(int row) { return 150 - row * 45; }
  void rect(int col, int row, const BrushInfo& b, int rop = 13, uint32_t penStyle = PS_SOLID) {
    alignas(8) ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(OBJECT_RECTANGLE);
    r.header.kind = OBJECT_RECTANGLE;
    r.header.rasterOp = rop;
    r.rectangle.start = Point3{cx(col), cy(row), 0, 0};
    r.rectangle.end = Point3{cx(col) + 44, cy(row) - 38, 0, 0};
    r.rectangle.pen.size = sizeof(PenInfo);
    r.rectangle.pen.style = penStyle;
    r.rectangle.pen.width = 1;
    r.rectangle.pen.extended = 1;
    r.rectangle.brush = b;
    EXPECT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_RECTANGLE, &r, nullptr), RC_SUCCESS);
  }
};

BrushInfo brush(BrushKind kind) {
  BrushInfo b;
  std::memset(&b, 0, sizeof b);
  b.size = sizeof b;
  b.kind = kind;
  return b;
}

TEST(Brushes, EveryKindAndStyle) {
  Board board;
  // row 0 and 1: gradients of every style
  const int codes[16] = {0, 2, 4, 8, 9, 13, 14, 17, 21, 26, 27, 29, 30, 32, 35, 39};
  for (int i = 0; i < 16; ++i) {
    BrushInfo g = brush(BRUSH_GRADIENT);
    g.startColor = ZOR_RGB(200, 0, 0);
    g.endColor = ZOR_RGB(255, 255, 0);
    g.steps = i % 2 ? 255 : 6;
    g.gradient = codes[i];
    board.rect(i % 8, i / 8, g);
  }
  // row 2: hatch shapes, then standard hatches
  for (int shape = 1; shape <= 4; ++shape) {
    BrushInfo h = brush(BRUSH_HATCH);
    h.hatchShape = uint32_t(shape);
    h.penStyle = PS_SOLID;
    h.penWidth = 1;
    h.penColor = ZOR_RGB(0, 0, 160);
    h.brushStyle = shape == 2 ? BS_HATCHED : BS_SOLID;
    h.brushColor = ZOR_RGB(120, 200, 255);
    h.brushHatch = HS_CROSS;
    h.step = 10;
    h.angle = 30;
    board.rect(shape - 1, 2, h);
  }
  for (int hatch = 0; hatch < 4; ++hatch) {
    BrushInfo s = brush(BRUSH_STANDARD);
    s.stdStyle = BS_HATCHED;
    s.stdColor = ZOR_RGB(0, 120, 0);
    s.stdHatch = uint32_t(hatch + 2);
    board.rect(4 + hatch, 2, s);
  }
  // row 3: a pattern, solid fills under raster operations, pen styles
  {
    std::vector<uint32_t> px(8 * 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        px[size_t(y * 8 + x)] = ((x / 4 + y / 4) % 2) ? 0x00FF8000u : 0x00004080u;
    BrushInfo p = brush(BRUSH_PATTERN);
    ASSERT_EQ(
        ik_create_bitmap(&p.bitmap, sizeof(BitmapHandle), 1, 8, 8, 32, 1, nullptr, 4, px.data(), 0),
        IK_OK);
    board.rect(0, 3, p);
    ik_free_bitmap(&p.bitmap);
  }
  BrushInfo solid = brush(BRUSH_STANDARD);
  solid.stdColor = ZOR_RGB(0, 0, 255);
  board.rect(1, 3, solid);
  board.rect(1, 3, solid, 7);           // XOR over itself: black
  board.rect(2, 3, solid, 9);           // mask
  board.rect(3, 3, solid, 6, PS_DASH);  // invert
  BrushInfo none = brush(BRUSH_STANDARD);
  none.stdStyle = BS_NULL;
  board.rect(4, 3, none, 13, PS_DOT);
  board.rect(5, 3, none, 13, PS_DASHDOT);
  board.rect(6, 3, none, 13, PS_DASHDOTDOT);
  board.rect(7, 3, none, 13, PS_NULL);
  expect_matches_golden(paint(board.d, 420, 200), golden("brushes"));
}

TEST(Painting, StaysInsideTheViewportAndShowsVisibleLayersOnly) {
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 40, 30, 240, 180), RC_SUCCESS);
  gfx::Surface a = paint(s.d);
  for (int x = 0; x < a.width(); ++x) {
    EXPECT_EQ(a.pixel(x, 29), ZOR_RGB(192, 192, 192));
    EXPECT_EQ(a.pixel(x, 180), ZOR_RGB(192, 192, 192));
  }
  for (int y = 0; y < a.height(); ++y) {
    EXPECT_EQ(a.pixel(39, y), ZOR_RGB(192, 192, 192));
    EXPECT_EQ(a.pixel(240, y), ZOR_RGB(192, 192, 192));
  }
  // Showing the hidden layer changes the picture; hiding it again restores it.
  LayerHandle notes;
  ASSERT_EQ(vk_find_layer(&s.d, u"Notes", &notes), RC_SUCCESS);
  alignas(8) LayerInfo li;
  ASSERT_EQ(vk_get_layer_info(&s.d, &notes, &li), RC_SUCCESS);
  li.visible = 1;
  ASSERT_EQ(vk_set_layer_info(&s.d, &notes, &li), RC_SUCCESS);
  EXPECT_FALSE(paint(s.d).same_pixels(a));
  li.visible = 0;
  ASSERT_EQ(vk_set_layer_info(&s.d, &notes, &li), RC_SUCCESS);
  EXPECT_TRUE(paint(s.d).same_pixels(a));
  // Without erasing, the background stays.
  gfx::Surface b(440, 364, ZOR_RGB(1, 2, 3));
  ZorDC dc = gfx::create_dc(&b);
  ASSERT_EQ(vk_paint(dc, &s.d, 0), RC_SUCCESS);
  gfx::delete_dc(dc);
  EXPECT_EQ(b.pixel(41, 31), ZOR_RGB(1, 2, 3));
}

TEST(Painting, SnapKeepsTheDrawingsScaleAndTheOriginMovesIt) {
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 437, 361), RC_SUCCESS);
  ASSERT_EQ(vk_set_view_mode(&s.d, VK_VIEW_SNAP), RC_SUCCESS);
  ASSERT_EQ(vk_set_camera(&s.d, nullptr), RC_SUCCESS);
  expect_matches_golden(paint(s.d), golden("snap_front"));
  ASSERT_EQ(vk_set_origin(&s.d, 30, -20), RC_SUCCESS);
  gfx::Surface moved = paint(s.d);
  ASSERT_EQ(vk_set_origin(&s.d, 0, 0), RC_SUCCESS);
  gfx::Surface still = paint(s.d);
  // the picture moved 30 right and 20 down
  int same = 0, total = 0;
  for (int y = 40; y < 300; y += 7)
    for (int x = 40; x < 380; x += 7) {
      ++total;
      same += moved.pixel(x + 30, y + 20) == still.pixel(x, y);
    }
  EXPECT_GT(same, total * 95 / 100);
}

}  // namespace

namespace {

TEST(Clones, DrawTheirGroupPlacedScaledRotatedAndNested) {
  Board board;
  GroupInfo gi;
  std::memset(&gi, 0, sizeof gi);
  gi.size = sizeof gi;
  gi.name[0] = u'A';
  GroupHandle a, b;
  ASSERT_EQ(vk_add_group(&board.d, &gi, &a, 0), RC_SUCCESS);
  gi.name[0] = u'B';
  ASSERT_EQ(vk_add_group(&board.d, &gi, &b, 0), RC_SUCCESS);
  // Group A: a red square with a black outline and a line; it is drawn in place too.
  alignas(8) ObjectRecord sq;
  vk_init_object(&sq);
  sq.header.size = vk_object_size(OBJECT_RECTANGLE);
  sq.header.kind = OBJECT_RECTANGLE;
  sq.header.groupId = a.id;
  sq.header.flags = OBJF_SELECTED;  // with handles at its corners
  sq.rectangle.start = Point3{-190, 90, 0, 0};
  sq.rectangle.end = Point3{-150, 50, 0, 0};
  sq.rectangle.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 2, 0, 0, {}, 1};
  sq.rectangle.brush = brush(BRUSH_STANDARD);
  sq.rectangle.brush.stdColor = ZOR_RGB(220, 30, 30);
  ASSERT_EQ(vk_add_object(&board.d, 0, OBJECT_RECTANGLE, &sq, nullptr), RC_SUCCESS);
  auto clone = [&](uint32_t group, uint32_t member, double x, double y, double scale, double rot,
                   uint32_t options) {
    alignas(8) ObjectRecord c;
    vk_init_object(&c);
    c.header.size = vk_object_size(OBJECT_CLONE);
    c.header.kind = OBJECT_CLONE;
    c.header.groupId = member;
    c.clone.point = Point3{x, y, 0, 0};
    c.clone.group = GroupHandle{8, group};
    c.clone.options = options;
    c.clone.pen = PenInfo{sizeof(PenInfo), PS_DASH, 1, 0, ZOR_RGB(0, 0, 255), {}, 1};
    c.clone.brush = brush(BRUSH_HATCH);
    c.clone.brush.hatchShape = HATCH_SHAPE_LINE;
    c.clone.brush.penWidth = 1;
    c.clone.brush.penColor = ZOR_RGB(0, 128, 0);
    c.clone.brush.step = 6;
    c.clone.brush.angle = 45;
    c.clone.scale = Point3{scale, scale, 1, 0};
    c.clone.rotation = Point3{0, 0, rot, 0};
    EXPECT_EQ(vk_add_object(&board.d, 0, OBJECT_CLONE, &c, nullptr), RC_SUCCESS);
  };
  clone(a.id, 0, 80, 0, 1, 0, 0);  // moved right
  clone(a.id, 0, 160, 0, 1.5, 30,
        CLONE_USE_PEN | CLONE_USE_BRUSH);                   // bigger, turned, own pen and brush
  clone(a.id, 0, 100, -40, 0.5, 0, CLONE_POINT_IS_ORIGIN);  // its origin at the point
  clone(a.id, b.id, 0, -90, 1, 0, 0);                       // group B holds a clone of A...
  clone(b.id, 0, 250, 0, 1, 0, 0);                          // ...and B is cloned: A twice removed
  clone(a.id, a.id, 330, 20, 1, 0, 0);  // A inside itself: never drawn from within A
  ASSERT_EQ(vk_set_view_mode(&board.d, VK_VIEW_FIT), RC_SUCCESS);
  expect_matches_golden(paint(board.d, 420, 200), golden("clones"));
}

}  // namespace

namespace {

TEST(Painting, FollowsTheDeviceContextsOrigin) {
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 0, 0, 300, 250), RC_SUCCESS);
  ASSERT_EQ(vk_set_polygon_mode(&s.d, VK_POLYGON_FILLED_RASTERS), RC_SUCCESS);
  gfx::Surface plain(340, 290, ZOR_RGB(192, 192, 192)), shifted(340, 290, ZOR_RGB(192, 192, 192));
  ZorDC a = gfx::create_dc(&plain);
  ASSERT_EQ(vk_paint(a, &s.d, 1), RC_SUCCESS);
  gfx::delete_dc(a);
  ZorDC b = gfx::create_dc(&shifted);
  gfx::set_origin(b, ZorPoint{25, 17});
  ASSERT_EQ(vk_paint(b, &s.d, 1), RC_SUCCESS);
  gfx::delete_dc(b);
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 300; ++x)
      ASSERT_EQ(shifted.pixel(x + 25, y + 17), plain.pixel(x, y)) << x << "," << y;
}

TEST(Painting, AFlatAttachModeNeverUsesLights) {
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 437, 361), RC_SUCCESS);
  const gfx::Surface unlit = paint(s.d);
  ASSERT_EQ(vk_set_use_lights(&s.d, 1), RC_SUCCESS);
  EXPECT_FALSE(paint(s.d).same_pixels(unlit));
  ASSERT_EQ(vk_attach_window(9, &s.d, VK_ATTACH_2D, 1), RC_SUCCESS);
  EXPECT_TRUE(paint(s.d).same_pixels(unlit));
}

}  // namespace

namespace {

TEST(Painting, ModesTheKernelDoesNotKnowPaintFilledAndFit) {
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, 2, 2, 437, 361), RC_SUCCESS);
  const gfx::Surface known = paint(s.d);
  ASSERT_EQ(vk_set_polygon_mode(&s.d, 9), RC_SUCCESS);
  ASSERT_EQ(vk_set_view_mode(&s.d, 5), RC_SUCCESS);
  EXPECT_TRUE(paint(s.d).same_pixels(known));
}

}  // namespace

namespace {

// An image far larger than the viewport, seen from close by (snap view, one unit
// per pixel): the part of it in the viewport is painted, however far its corners
// lie outside.
TEST(Painting, AnImageReachingFarBeyondTheViewportStillFillsIt) {
  Board b;
  ASSERT_EQ(vk_set_viewport(&b.d, 0, 0, 60, 40), RC_SUCCESS);
  ASSERT_EQ(vk_set_polygon_mode(&b.d, VK_POLYGON_FILLED_RASTERS), RC_SUCCESS);
  const ZorColour red = ZOR_RGB(200, 0, 0);
  for (double far : {1e4, 1e9, 1e12}) {
    alignas(8) ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(OBJECT_RASTER);
    r.header.kind = OBJECT_RASTER;
    r.raster.point1 = Point3{-far, far, 0, 0};
    r.raster.point2 = Point3{far, -far, 0, 0};
    r.raster.image.size = sizeof(RasterImage);
    BitmapHandle& bmp = r.raster.image.bitmap;
    ASSERT_EQ(ik_create_bitmap(&bmp, sizeof bmp, IK_BITMAP_KIND_RASTER, 1, 1, 32, 1, nullptr, 4,
                               nullptr, 0),
              IK_OK);
    ik_set_pixel(&bmp, 0, 0, red);
    ObjectRef ref;
    ASSERT_EQ(vk_add_object(&b.d, VK_PLACE_TOP, OBJECT_RASTER, &r, &ref), RC_SUCCESS);
    ik_free_bitmap(&bmp);
    const gfx::Surface s = paint(b.d, 60, 40);
    for (int y = 0; y < 40; y += 3)
      for (int x = 0; x < 60; x += 3) ASSERT_EQ(s.pixel(x, y), red) << far << " " << x << "," << y;
    ASSERT_EQ(vk_delete_object(&b.d, &ref), RC_SUCCESS);
  }
}

}  // namespace

namespace {

// The box of the pixels that differ from the background, in a picture that fills
// the whole surface.
struct Ink {
  int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
  int width() const { return r - l + 1; }
  int height() const { return b - t + 1; }
  double cx() const { return (l + r) / 2.0; }
  double cy() const { return (t + b) / 2.0; }
};

Ink ink_of(const gfx::Surface& s, ZorColour background) {
  Ink k;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != background) {
        k.l = std::min(k.l, x);
        k.r = std::max(k.r, x);
        k.t = std::min(k.t, y);
        k.b = std::max(k.b, y);
      }
  return k;
}

constexpr int kW = 440, kH = 364;

// The whole sample, its clones included.
struct Framed : Sample {
  Framed() {
    EXPECT_EQ(vk_set_viewport(&d, 0, 0, kW, kH), RC_SUCCESS);
    EXPECT_EQ(vk_set_background_colour(&d, ZOR_RGB(255, 255, 255)), RC_SUCCESS);
  }
  Ink ink() { return ink_of(paint(d, kW, kH), ZOR_RGB(255, 255, 255)); }
};

// The view frame stays put while the drawing is transformed, whether through the
// settings or through steps applied to the geometry.
class ViewFrame : public ::testing::TestWithParam<int> {};

TEST_P(ViewFrame, TranslationMovesThePicture) {
  const int incremental = GetParam();
  Framed f;
  const Ink before = f.ink();
  ASSERT_GT(before.width(), 100);
  const Point3 right{60, 0, 0, 0};
  ASSERT_EQ(vk_translate(&f.d, &right, VK_SCOPE_ALL, incremental), RC_SUCCESS);
  const Ink after = f.ink();
  // the camera turns the X axis a little, so the picture moves right and keeps its size
  EXPECT_GT(after.cx() - before.cx(), 20);
  EXPECT_NEAR(after.width(), before.width(), 3);
  EXPECT_NEAR(after.height(), before.height(), 3);
}

TEST_P(ViewFrame, UniformScaleGrowsThePicture) {
  const int incremental = GetParam();
  Framed f;
  const Ink before = f.ink();
  const Point3 smaller{0.5, 0.5, 0.5, 0};
  ASSERT_EQ(vk_scale(&f.d, &smaller, VK_SCOPE_ALL, nullptr, incremental), RC_SUCCESS);
  const Ink half = f.ink();
  EXPECT_NEAR(half.width(), before.width() * 0.5, 6);
  EXPECT_NEAR(half.height(), before.height() * 0.5, 6);
  // settings replace each other (1.25 of the drawing), steps add up (0.625)
  const Point3 larger{1.25, 1.25, 1.25, 0};
  ASSERT_EQ(vk_scale(&f.d, &larger, VK_SCOPE_ALL, nullptr, incremental), RC_SUCCESS);
  const Ink grown = f.ink();
  EXPECT_NEAR(grown.width(), before.width() * (incremental ? 0.625 : 1.25), 8);
}

TEST_P(ViewFrame, RotationKeepsThePictureInsideTheViewport) {
  const int incremental = GetParam();
  Framed f;
  const Ink before = f.ink();
  const Point3 turns[] = {{0, 0, 90, 0}, {0, 45, 0, 0}, {30, 0, 0, 0}, {70, 110, 200, 0}};
  Point3 total{0, 0, 0, 0};
  for (int round = 0; round < 3; ++round)
    for (const Point3& turn : turns) {
      if (incremental) {
        ASSERT_EQ(vk_rotate(&f.d, &turn, VK_SCOPE_ALL, nullptr, 1), RC_SUCCESS);
      } else {
        total = {total.x + turn.x, total.y + turn.y, total.z + turn.z, 0};
        ASSERT_EQ(vk_rotate(&f.d, &total, VK_SCOPE_ALL, nullptr, 0), RC_SUCCESS);
      }
      const Ink k = f.ink();
      SCOPED_TRACE(testing::Message()
                   << "round " << round << " turn " << +turn.x << "," << +turn.y << "," << +turn.z);
      // inside, away from the edges (pens reach a few pixels beyond the geometry)
      EXPECT_GE(k.l, 4);
      EXPECT_GE(k.t, 4);
      EXPECT_LT(k.r, kW - 4);
      EXPECT_LT(k.b, kH - 4);
      // and not shrunk away: the frame's scale is kept
      EXPECT_GT(std::max(k.width(), k.height()), std::min(before.width(), before.height()) / 2);
    }
}

TEST(ViewFrameFound, AgainForANewViewportAndNewObjectsButNotForSteps) {
  Framed f;
  const Ink first = f.ink();
  const Point3 right{60, 0, 0, 0};
  ASSERT_EQ(vk_translate(&f.d, &right, VK_SCOPE_ALL, 1), RC_SUCCESS);
  ASSERT_GT(f.ink().cx(), first.cx() + 20);
  // a changed viewport fits the moved geometry again: centred as at first
  ASSERT_EQ(vk_set_viewport(&f.d, 0, 0, kW - 1, kH), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(&f.d, 0, 0, kW, kH), RC_SUCCESS);
  EXPECT_NEAR(f.ink().cx(), first.cx(), 2);
  // so does a copy
  ASSERT_EQ(vk_translate(&f.d, &right, VK_SCOPE_ALL, 1), RC_SUCCESS);
  DrawingHandle copy;
  ASSERT_EQ(vk_init_drawing(&copy), RC_SUCCESS);
  ASSERT_EQ(vk_copy_drawing(&copy, &f.d, VK_COPY_NEW), RC_SUCCESS);
  EXPECT_NEAR(ink_of(paint(copy, kW, kH), ZOR_RGB(255, 255, 255)).cx(), first.cx(), 2);
  vk_free_drawing(&copy);
}

// A rectangle from (x, y) to (x + 40, y - 30), added with `ref` or written over it.
ObjectRecord rectangle_at(double x, double y) {
  alignas(8) ObjectRecord r;
  vk_init_object(&r);
  r.header.size = vk_object_size(OBJECT_RECTANGLE);
  r.header.kind = OBJECT_RECTANGLE;
  r.header.rasterOp = 13;
  r.rectangle.start = Point3{x, y, 0, 0};
  r.rectangle.end = Point3{x + 40, y - 30, 0, 0};
  r.rectangle.pen.size = sizeof(PenInfo);
  r.rectangle.pen.width = 1;
  r.rectangle.brush.size = sizeof(BrushInfo);
  return r;
}

// A copy of a painted drawing keeps its frame only while that frame still follows
// from the objects: after an object moved, the copy fits what it holds, as a
// drawing of the same content that was never painted does.
TEST(ViewFrameFound, ByACopyOnceAnObjectMovedUnderTheKeptFrame) {
  Framed shown, never;
  ObjectRef a, b;
  const ObjectRecord near = rectangle_at(0, 0), far = rectangle_at(3000, 2000);
  ASSERT_EQ(vk_add_object(&shown.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &near, &a), RC_SUCCESS);
  ASSERT_EQ(vk_add_object(&never.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &near, &b), RC_SUCCESS);
  const Ink before = shown.ink();
  ASSERT_EQ(vk_set_object(&shown.d, &a, OBJECT_RECTANGLE, &far), RC_SUCCESS);
  ASSERT_EQ(vk_set_object(&never.d, &b, OBJECT_RECTANGLE, &far), RC_SUCCESS);
  DrawingHandle copy;
  ASSERT_EQ(vk_init_drawing(&copy), RC_SUCCESS);
  ASSERT_EQ(vk_copy_drawing(&copy, &shown.d, VK_COPY_NEW), RC_SUCCESS);
  const gfx::Surface fitted = paint(never.d, kW, kH), copied = paint(copy, kW, kH);
  EXPECT_EQ(std::memcmp(fitted.data(), copied.data(), sizeof(uint32_t) * kW * kH), 0);
  // the bounds follow the moved object, in the drawing and in its copy
  for (const DrawingHandle* d : {&shown.d, &copy}) {
    Point3 low, high;
    ASSERT_EQ(vk_get_bounds(d, nullptr, &low, &high, 0), RC_SUCCESS);
    EXPECT_EQ(high.x, 3040);
    EXPECT_EQ(high.y, 2000);
  }
  // and the drawing itself still looks through the frame it found first
  EXPECT_NE(shown.ink().width(), ink_of(fitted, ZOR_RGB(255, 255, 255)).width());
  EXPECT_GT(before.width(), 0);
  vk_free_drawing(&copy);
}

// A frame is found again after the viewport changed: when an object moved in
// between, the picture fits the moved geometry, as a drawing never painted does;
// when nothing moved, a step afterwards moves the picture.
TEST(ViewFrameFound, AfterANewViewportFromTheObjectsAsTheyStand) {
  Framed shown, never;
  ObjectRef a, b;
  const ObjectRecord near = rectangle_at(0, 0), far = rectangle_at(3000, 2000);
  ASSERT_EQ(vk_add_object(&shown.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &near, &a), RC_SUCCESS);
  ASSERT_EQ(vk_add_object(&never.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &near, &b), RC_SUCCESS);
  const Ink first = shown.ink();
  ASSERT_EQ(vk_set_viewport(&shown.d, 0, 0, kW - 1, kH), RC_SUCCESS);
  ASSERT_EQ(vk_set_object(&shown.d, &a, OBJECT_RECTANGLE, &far), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(&never.d, 0, 0, kW - 1, kH), RC_SUCCESS);
  ASSERT_EQ(vk_set_object(&never.d, &b, OBJECT_RECTANGLE, &far), RC_SUCCESS);
  const gfx::Surface fitted = paint(never.d, kW, kH), again = paint(shown.d, kW, kH);
  EXPECT_EQ(std::memcmp(fitted.data(), again.data(), sizeof(uint32_t) * kW * kH), 0);
  // untouched: a new viewport, then a step that moves the picture
  ASSERT_EQ(vk_set_object(&shown.d, &a, OBJECT_RECTANGLE, &near), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(&shown.d, 0, 0, kW, kH), RC_SUCCESS);
  ASSERT_NEAR(shown.ink().cx(), first.cx(), 2);
  ASSERT_EQ(vk_set_viewport(&shown.d, 0, 0, kW - 1, kH), RC_SUCCESS);
  const Point3 right{60, 0, 0, 0};
  ASSERT_EQ(vk_translate(&shown.d, &right, VK_SCOPE_ALL, 1), RC_SUCCESS);
  EXPECT_GT(ink_of(paint(shown.d, kW - 1, kH), ZOR_RGB(255, 255, 255)).cx(), first.cx() + 20);
}

INSTANTIATE_TEST_SUITE_P(SettingsAndSteps, ViewFrame, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Steps" : "Settings"; });

}  // namespace

// A viewport whose width or height passes the int range (a setting or a file may
// hold any ints) paints without overflowing.
TEST(Painting, ViewportsWiderThanTheIntRangePaint) {
  Sample s;
  ASSERT_EQ(vk_set_viewport(&s.d, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), RC_SUCCESS);
  paint(s.d);
  ASSERT_EQ(vk_set_viewport(&s.d, INT32_MAX, 0, INT32_MIN, 10), RC_SUCCESS);
  paint(s.d);
}

namespace {

// Clones under the transformation settings and steps: every painted picture takes a
// step once. A group's members are ordinary objects of a layer; here that layer is
// hidden, so what is painted is the clone's picture alone (or, with the members
// shown, both).
struct CloneScene {
  DrawingHandle d;
  LayerHandle members{}, shown{};
  GroupHandle g{}, h{};
  static constexpr int kSide = 600;
  CloneScene(bool membersVisible, bool nested, uint32_t options, bool polygon = false) {
    EXPECT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    EXPECT_EQ(vk_set_view_mode(&d, VK_VIEW_SNAP), RC_SUCCESS);  // one unit, one pixel
    EXPECT_EQ(vk_set_viewport(&d, 0, 0, kSide, kSide), RC_SUCCESS);
    LayerInfo li;
    std::memset(&li, 0, sizeof li);
    li.size = sizeof li;
    li.name[0] = u'M';
    li.visible = membersVisible;
    EXPECT_EQ(vk_add_layer(&d, &li, &members, 0), RC_SUCCESS);
    li.name[0] = u'C';
    li.visible = 1;
    EXPECT_EQ(vk_add_layer(&d, &li, &shown, 0), RC_SUCCESS);
    GroupInfo gi;
    std::memset(&gi, 0, sizeof gi);
    gi.size = sizeof gi;
    gi.name[0] = u'G';
    EXPECT_EQ(vk_add_group(&d, &gi, &g, 0), RC_SUCCESS);
    gi.name[0] = u'H';
    EXPECT_EQ(vk_add_group(&d, &gi, &h, 0), RC_SUCCESS);
    // G: a filled 40 x 20 box from (0, 0) to (40, 20)
    alignas(8) ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(OBJECT_RECTANGLE);
    r.header.kind = OBJECT_RECTANGLE;
    r.header.layerId = members.id;
    r.header.groupId = g.id;
    r.rectangle.start = Point3{0, 20, 0, 0};
    r.rectangle.end = Point3{40, 0, 0, 0};
    r.rectangle.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
    r.rectangle.brush = brush(BRUSH_STANDARD);
    if (polygon) {  // the same box as a polygon, which turns with the drawing
      Point3 corners[4] = {{0, 0, 0, 0}, {40, 0, 0, 0}, {40, 20, 0, 0}, {0, 20, 0, 0}};
      const PenInfo pen = r.rectangle.pen;
      const BrushInfo fill = r.rectangle.brush;
      r.header.size = vk_object_size(OBJECT_POLYGON);
      r.header.kind = OBJECT_POLYGON;
      r.polygon.points = corners;
      r.polygon.count = 4;
      r.polygon.pen = pen;
      r.polygon.brush = fill;
      r.polygon.fillMode = FILL_WINDING;
      EXPECT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_POLYGON, &r, nullptr), RC_SUCCESS);
    } else {
      EXPECT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_RECTANGLE, &r, nullptr), RC_SUCCESS);
    }
    // nested: H holds a clone of G in place, and H is the one cloned
    if (nested) clone(g, h.id, members, Point3{0, 0, 0, 0}, 0);
    // The shown clone puts G's box at (100, 0) - (140, 20), centre (120, 10), in
    // either placement.
    clone(nested ? h : g, 0, shown, Point3{100, 0, 0, 0}, options);
  }
  ~CloneScene() { vk_free_drawing(&d); }
  void clone(GroupHandle of, uint32_t member, LayerHandle layer, Point3 at, uint32_t options) {
    alignas(8) ObjectRecord c;
    vk_init_object(&c);
    c.header.size = vk_object_size(OBJECT_CLONE);
    c.header.kind = OBJECT_CLONE;
    c.header.layerId = layer.id;
    c.header.groupId = member;
    c.clone.point = at;
    c.clone.group = of;
    c.clone.options = options;
    c.clone.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
    c.clone.brush = brush(BRUSH_STANDARD);
    c.clone.scale = Point3{1, 1, 1, 0};
    EXPECT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_CLONE, &c, nullptr), RC_SUCCESS);
  }
  Ink ink() { return ink_of(paint(d, kSide, kSide), ZOR_RGB(255, 255, 255)); }
};

struct CloneCase {
  const char* name;
  bool membersVisible, nested;
  uint32_t options;
};
void PrintTo(const CloneCase& c, std::ostream* os) {
  *os << c.name;
}

class CloneSteps : public ::testing::TestWithParam<std::tuple<CloneCase, int>> {};

TEST_P(CloneSteps, MoveScaleAndTurnThePictureOnce) {
  const CloneCase& k = std::get<0>(GetParam());
  const int incremental = std::get<1>(GetParam());
  // the centre of what is painted, in drawing units: the clone's box alone, or the
  // members' box (0, 0) - (40, 20) and the clone's together
  const Point3 centre = k.membersVisible ? Point3{70, 10, 0, 0} : Point3{120, 10, 0, 0};
  {
    CloneScene s(k.membersVisible, k.nested, k.options);
    const Ink before = s.ink();
    ASSERT_NEAR(before.width(), k.membersVisible ? 141 : 41, 1);
    const Point3 step{30, 10, 0, 0};
    ASSERT_EQ(vk_translate(&s.d, &step, VK_SCOPE_ALL, incremental), RC_SUCCESS);
    const Ink moved = s.ink();
    EXPECT_NEAR(moved.cx() - before.cx(), 30, 1) << "translation";
    EXPECT_NEAR(moved.cy() - before.cy(), -10, 1);  // up
    EXPECT_NEAR(moved.width(), before.width(), 1);
  }
  {
    CloneScene s(k.membersVisible, k.nested, k.options);
    const Ink before = s.ink();
    const Point3 twice{2, 2, 1, 0};
    ASSERT_EQ(vk_scale(&s.d, &twice, VK_SCOPE_ALL, &centre, incremental), RC_SUCCESS);
    const Ink grown = s.ink();
    EXPECT_NEAR(grown.width(), 2 * (before.width() - 1) + 1, 2) << "scale";
    EXPECT_NEAR(grown.height(), 2 * (before.height() - 1) + 1, 2);
    EXPECT_NEAR(grown.cx(), before.cx(), 1);
    EXPECT_NEAR(grown.cy(), before.cy(), 1);
    // a second step adds up (steps) or replaces the setting
    ASSERT_EQ(vk_scale(&s.d, &twice, VK_SCOPE_ALL, &centre, incremental), RC_SUCCESS);
    const int factor = incremental ? 4 : 2;
    EXPECT_NEAR(s.ink().width(), factor * (before.width() - 1) + 1, 3);
  }
  {
    CloneScene s(k.membersVisible, k.nested, k.options);
    const Ink before = s.ink();
    const Point3 quarter{0, 0, 90, 0};
    ASSERT_EQ(vk_rotate(&s.d, &quarter, VK_SCOPE_ALL, &centre, incremental), RC_SUCCESS);
    const Ink turned = s.ink();
    // a quarter turn stands the picture up (turned twice, it would lie again)
    EXPECT_NEAR(turned.width(), before.height(), 2) << "rotation";
    EXPECT_NEAR(turned.height(), before.width(), 2);
    EXPECT_NEAR(turned.cx(), before.cx(), 1);
    EXPECT_NEAR(turned.cy(), before.cy(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clones, CloneSteps,
    ::testing::Combine(::testing::Values(CloneCase{"Clone", false, false, 0},
                                         CloneCase{"AtOrigin", false, false, CLONE_POINT_IS_ORIGIN},
                                         CloneCase{"Nested", false, true, 0},
                                         CloneCase{"WithMembers", true, false, 0},
                                         CloneCase{"NestedWithMembers", true, true, 0}),
                       ::testing::Values(0, 1)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Steps" : "Settings");
    });

// A step of the selected objects alone: a selected clone whose group stays moves
// its own picture by the step; the group's members stay where they are.
TEST(CloneSteps, ASelectedCloneTakesTheWholeStepWhenItsGroupStays) {
  CloneScene s(true, false, 0);
  ObjectRef ref;
  ASSERT_EQ(vk_object_at(&s.d, &s.shown, 0, &ref), RC_SUCCESS);
  alignas(8) ObjectRecord r;
  ASSERT_EQ(vk_get_object(&s.d, &ref, OBJECT_CLONE, &r), RC_SUCCESS);
  r.header.flags |= OBJF_SELECTED;
  ASSERT_EQ(vk_set_object(&s.d, &ref, OBJECT_CLONE, &r), RC_SUCCESS);
  const Ink before = s.ink();
  const Point3 twice{2, 2, 1, 0}, quarter{0, 0, 90, 0};
  const Point3 at{120, 10, 0, 0};
  ASSERT_EQ(vk_scale(&s.d, &twice, VK_SCOPE_SELECTED, &at, 1), RC_SUCCESS);
  ASSERT_EQ(vk_rotate(&s.d, &quarter, VK_SCOPE_SELECTED, &at, 1), RC_SUCCESS);
  const Ink after = s.ink();
  // members (0..40) stay; the clone, 80 x 40 stood up about its centre, spans
  // 100..140 across and 40 - 80 = -30..50 in height
  EXPECT_NEAR(after.l, before.l, 1);
  EXPECT_NEAR(after.r, before.r, 1);
  EXPECT_NEAR(after.height(), 81, 2);
}

}  // namespace

// Eight groups each holding 20 clones of the next (a file can hold that) would ask
// for 20^8 objects, and as many again for the groups' boxes: a pass stops expanding
// clones at VK_SHAPE_LIMIT, so painting, hit testing and the bounds come back.
TEST(Clones, ClonesOfClonesStopAtTheShapeLimit) {
  DrawingHandle d;
  ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
  ASSERT_EQ(vk_set_viewport(&d, 0, 0, 200, 200), RC_SUCCESS);
  GroupHandle groups[8];
  GroupInfo gi;
  std::memset(&gi, 0, sizeof gi);
  gi.size = sizeof gi;
  for (int i = 0; i < 8; ++i) {
    gi.name[0] = char16_t(u'A' + i);
    ASSERT_EQ(vk_add_group(&d, &gi, &groups[i], 0), RC_SUCCESS);
  }
  alignas(8) ObjectRecord r;
  vk_init_object(&r);
  r.header.size = vk_object_size(OBJECT_LINE);
  r.header.kind = OBJECT_LINE;
  r.header.groupId = groups[7].id;
  r.line.start = Point3{0, 0, 0, 0};
  r.line.end = Point3{1, 1, 0, 0};
  r.line.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_LINE, &r, nullptr), RC_SUCCESS);
  for (int level = 7; level >= 0; --level)
    for (int i = 0; i < 20; ++i) {
      alignas(8) ObjectRecord c;
      vk_init_object(&c);
      c.header.size = vk_object_size(OBJECT_CLONE);
      c.header.kind = OBJECT_CLONE;
      c.header.groupId = level > 0 ? groups[level - 1].id : 0;  // level 0: the top ones
      c.clone.point = Point3{double(i), 0, 0, 0};
      c.clone.group = groups[level];
      c.clone.options = i % 2 ? CLONE_POINT_IS_ORIGIN : 0;  // 0: placed by the group's box
      c.clone.scale = Point3{1, 1, 1, 0};
      ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_CLONE, &c, nullptr), RC_SUCCESS);
    }
  const gfx::Surface picture = paint(d, 200, 200);
  EXPECT_GT(ink_of(picture, ZOR_RGB(255, 255, 255)).width(), 1);  // some of it is drawn
  ObjectRef hit;
  const int32_t rc = vk_hit_test(&d, 100, 100, &hit);
  EXPECT_TRUE(rc == RC_SUCCESS || rc == RC_OBJECT_NOT_FOUND) << rc;
  Point3 lo, hi;
  EXPECT_EQ(vk_get_bounds(&d, nullptr, &lo, &hi, 0), RC_SUCCESS);
  vk_free_drawing(&d);
}

// A turn about all three axes of a turned and enlarged clone: the step paints what
// the same setting paints.
TEST(CloneSteps, ATurnAboutEveryAxisPaintsAsTheSetting) {
  for (const bool nested : {false, true}) {
    CloneScene set(true, nested, 0, true), step(true, nested, 0, true);
    for (CloneScene* s : {&set, &step}) {
      ObjectRef ref;
      ASSERT_EQ(vk_object_at(&s->d, &s->shown, 0, &ref), RC_SUCCESS);
      alignas(8) ObjectRecord r;
      ASSERT_EQ(vk_get_object(&s->d, &ref, OBJECT_CLONE, &r), RC_SUCCESS);
      r.clone.scale = Point3{1.5, 1.5, 1.5, 0};
      r.clone.rotation = Point3{0, 0, 15, 0};
      ASSERT_EQ(vk_set_object(&s->d, &ref, OBJECT_CLONE, &r), RC_SUCCESS);
      s->ink();  // the view frame is found before the turn
    }
    const Point3 turn{70, 110, 200, 0};
    ASSERT_EQ(vk_rotate(&set.d, &turn, VK_SCOPE_ALL, nullptr, 0), RC_SUCCESS);
    ASSERT_EQ(vk_rotate(&step.d, &turn, VK_SCOPE_ALL, nullptr, 1), RC_SUCCESS);
    const gfx::Surface a = paint(set.d, CloneScene::kSide, CloneScene::kSide);
    const gfx::Surface b = paint(step.d, CloneScene::kSide, CloneScene::kSide);
    int inked = 0, differ = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        inked += a.pixel(x, y) != ZOR_RGB(255, 255, 255);
        differ += a.pixel(x, y) != b.pixel(x, y);
      }
    ASSERT_GT(inked, 200);
    EXPECT_LT(differ, inked / 50) << (nested ? "nested" : "plain");  // rounding at the edges
  }
}

// Changes the records of the objects 0, step, 2 step ... below `count` through the
// exports; `change` answers false to leave a record as it is.
template <class F>
void edit_every(DrawingHandle* d, int32_t count, int32_t step, F&& change) {
  for (int32_t i = 0; i < count; i += step) {
    ObjectRef ref;
    ASSERT_EQ(vk_object_at(d, nullptr, i, &ref), RC_SUCCESS);
    alignas(8) ObjectRecord r;
    ASSERT_EQ(vk_get_object(d, &ref, ref.kind, &r), RC_SUCCESS);
    if (change(i, ref.kind, r)) {
      EXPECT_EQ(vk_set_object(d, &ref, ref.kind, &r), RC_SUCCESS);
    }
    vk_free_object(ref.kind, &r);
  }
}

// The drawing as one walk paints it object after object: runs of objects drawn
// apart give up on a clip region, so a copy with one after all its objects (where
// it limits nothing), a speck at the middle of its geometry (which leaves its view
// frame as it is), is painted that way, on one thread.
template <class Paint>
gfx::Surface in_order(const DrawingHandle& d, Paint&& paint) {
  DrawingHandle copy;
  EXPECT_EQ(vk_init_drawing(&copy), RC_SUCCESS);
  EXPECT_EQ(vk_copy_drawing(&copy, &d, VK_COPY_NEW), RC_SUCCESS);
  LayerHandle last;
  EXPECT_EQ(vk_layer_at(&copy, vk_layer_count(&copy) - 1, &last), RC_SUCCESS);
  Point3 low, high;
  EXPECT_EQ(vk_get_bounds(&copy, nullptr, &low, &high, 0), RC_SUCCESS);
  const double x = (low.x + high.x) / 2, y = (low.y + high.y) / 2, z = (low.z + high.z) / 2;
  const double e = 1e-3;
  const Point3 corners[4] = {
      {x - e, y - e, z, 0}, {x + e, y - e, z, 0}, {x + e, y + e, z, 0}, {x - e, y + e, z, 0}};
  const uint8_t types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  alignas(8) ObjectRecord clip;
  vk_init_object(&clip);
  clip.header.size = vk_object_size(OBJECT_POLYDRAW);
  clip.header.kind = OBJECT_POLYDRAW;
  clip.header.layerId = last.id;
  clip.header.flags = OBJF_CLIP_REGION;
  clip.polyDraw.points = const_cast<Point3*>(corners);
  clip.polyDraw.types = const_cast<uint8_t*>(types);
  clip.polyDraw.count = 4;
  EXPECT_EQ(vk_add_object(&copy, VK_PLACE_TOP, OBJECT_POLYDRAW, &clip, nullptr), RC_SUCCESS);
  setenv("ZOR_VK_THREADS", "1", 1);
  gfx::Surface picture = paint(copy);
  unsetenv("ZOR_VK_THREADS");
  vk_free_drawing(&copy);
  return picture;
}

// The kernel's worker threads serve one paint at a time; paints started together
// from several threads of the application (one of them finds the workers busy)
// still paint what one thread paints, again and again.
TEST(Painting, PaintsFromSeveralApplicationThreadsAtOnceStaySound) {
  DrawingHandle d[3];
  for (DrawingHandle& x : d) {
    ASSERT_EQ(vk_init_drawing(&x), RC_SUCCESS);
    ASSERT_EQ(vk_make_sample_drawing(&x, 6000), RC_SUCCESS);
    ASSERT_EQ(vk_set_viewport(&x, 2, 2, 197, 157), RC_SUCCESS);
  }
  auto picture = [](const DrawingHandle& x) {
    gfx::Surface s(200, 160, ZOR_RGB(192, 192, 192));
    ZorDC dc = gfx::create_dc(&s);
    const int32_t rc = vk_paint(dc, &x, 1);
    gfx::delete_dc(dc);
    return rc == RC_SUCCESS ? s : gfx::Surface(1, 1);
  };
  setenv("ZOR_VK_THREADS", "1", 1);
  const gfx::Surface one = picture(d[0]);
  setenv("ZOR_VK_THREADS", "4", 1);
  bool same[3] = {true, true, true};
  std::vector<std::thread> painters;
  for (int k = 0; k < 3; ++k)
    painters.emplace_back([&, k] {
      for (int round = 0; round < 4; ++round)
        if (!picture(d[k]).same_pixels(one)) same[k] = false;
    });
  for (std::thread& t : painters) t.join();
  unsetenv("ZOR_VK_THREADS");
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(same[k]) << k;
  for (DrawingHandle& x : d) vk_free_drawing(&x);
}

// A large drawing is painted in runs of objects drawn apart and laid over one
// another (on one thread or several), or in bands of rows on several threads
// when objects read what lies beneath them or the picture is large: the picture
// must be the one a single walk paints object after object, under a turned camera in every polygon
// mode, with selected objects, wide and dashed pens, hatched brushes, raster operations, lights and
// perspective, through a DC with an origin, a clip and a background colour of its
// own.
struct ThreadsCase {
  const char* name;
  bool readsBeneath;  // XOR objects and a clip region
  int width, height;
  bool everyMode;
};

void PrintTo(const ThreadsCase& c, std::ostream* os) {
  *os << c.name;
}

class SeveralThreads : public ::testing::TestWithParam<ThreadsCase> {};

TEST_P(SeveralThreads, PaintWhatOneThreadPaints) {
  const ThreadsCase& tc = GetParam();
  DrawingHandle d;
  ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
  ASSERT_EQ(vk_make_sample_drawing(&d, 9000), RC_SUCCESS);
  edit_every(&d, 9000, 3, [&](int32_t i, ObjectKind kind, ObjectRecord& r) {
    if (kind == OBJECT_POLYDRAW && (r.header.flags & OBJF_CLIP_REGION)) return false;
    const int32_t n = i / 3;
    if (PenInfo* pen = vk_object_pen(&r)) {  // wide pens with every join and cap, dashes
      pen->width = n % 5 == 0 ? 1 : uint32_t(1 + n % 7);
      pen->style = uint32_t(n % 5 == 0 ? n % 4 + 1 : PS_SOLID) | uint32_t((n / 7) % 3) << 8 |
                   uint32_t((n / 21) % 3) << 12;
      pen->extended = 1;
    }
    if (BrushInfo* brush = vk_object_brush(&r); brush && n % 4 == 1) {
      brush->kind = BRUSH_STANDARD;
      brush->stdStyle = BS_HATCHED;
      brush->stdColor = ZOR_RGB(0, 90, 0);
      brush->stdHatch = uint32_t(n % 6);
    }
    if (n % 13 == 0) {
      const int32_t beneath[2] = {7, 10}, alone[3] = {1, 4, 16};  // XOR, NOT XOR; black, ...
      r.header.rasterOp = tc.readsBeneath ? beneath[n % 2] : alone[n % 3];
    }
    if (n % 11 == 0) r.header.flags |= OBJF_SELECTED;
    return true;
  });
  if (tc.readsBeneath) {
    // A clip region at the bottom of the second layer limits all of that layer.
    LayerHandle second;
    ASSERT_EQ(vk_layer_at(&d, 1, &second), RC_SUCCESS);
    const Point3 corners[4] = {{60, 40, 0, 0}, {300, 40, 0, 0}, {300, 200, 0, 0}, {60, 200, 0, 0}};
    const uint8_t types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    alignas(8) ObjectRecord clip;
    vk_init_object(&clip);
    clip.header.size = vk_object_size(OBJECT_POLYDRAW);
    clip.header.kind = OBJECT_POLYDRAW;
    clip.header.layerId = second.id;
    clip.header.flags = OBJF_CLIP_REGION;
    clip.polyDraw.points = const_cast<Point3*>(corners);
    clip.polyDraw.types = const_cast<uint8_t*>(types);
    clip.polyDraw.count = 4;
    ASSERT_EQ(vk_add_object(&d, VK_PLACE_BOTTOM, OBJECT_POLYDRAW, &clip, nullptr), RC_SUCCESS);
  }
  ASSERT_EQ(vk_set_viewport(&d, 4, 6, tc.width - 10, tc.height - 10), RC_SUCCESS);
  CameraInfo cam;
  ASSERT_EQ(vk_get_camera(&d, &cam), RC_SUCCESS);
  cam.theta += 25;
  cam.phi += 15;
  cam.perspective = 1;
  ASSERT_EQ(vk_set_camera(&d, &cam), RC_SUCCESS);
  ASSERT_EQ(vk_set_use_lights(&d, 1), RC_SUCCESS);
  auto paint_dc = [&](const DrawingHandle& x) {
    gfx::Surface s(tc.width, tc.height, ZOR_RGB(192, 192, 192));
    ZorDC dc = gfx::create_dc(&s);
    gfx::set_origin(dc, ZorPoint{3, -2});
    gfx::intersect_clip(dc, ZorRect{10, 0, tc.width - 20, tc.height - 30});
    gfx::set_bk_colour(dc, ZOR_RGB(255, 0, 255));
    EXPECT_EQ(vk_paint(dc, &x, 1), RC_SUCCESS);
    gfx::delete_dc(dc);
    return s;
  };
  for (int mode = tc.everyMode ? VK_POLYGON_POINTS : VK_POLYGON_FILLED;
       mode <= VK_POLYGON_FILLED_RASTERS; ++mode) {
    SCOPED_TRACE("polygon mode " + std::to_string(mode));
    ASSERT_EQ(vk_set_polygon_mode(&d, mode), RC_SUCCESS);
    const gfx::Surface one = in_order(d, paint_dc);
    for (const char* threads : {"1", "2", "5", "8"}) {
      SCOPED_TRACE(std::string(threads) + " threads");
      setenv("ZOR_VK_THREADS", threads, 1);
      EXPECT_TRUE(one.same_pixels(paint_dc(d)));
      unsetenv("ZOR_VK_THREADS");
    }
  }
  vk_free_drawing(&d);
}

INSTANTIATE_TEST_SUITE_P(Schedules, SeveralThreads,
                         ::testing::Values(ThreadsCase{"RunsApart", false, 340, 260, true},
                                           ThreadsCase{"BandsForWhatReadsBeneath", true, 340, 260,
                                                       true},
                                           ThreadsCase{"ALargePicture", false, 1600, 1300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Dots in a corner of the board, away from what a test looks at.
void add_dots(Board& board, int count) {
  alignas(8) ObjectRecord dot;
  vk_init_object(&dot);
  dot.header.size = vk_object_size(OBJECT_VERTEX);
  dot.header.kind = OBJECT_VERTEX;
  dot.vertex.location = Point3{-180, 80, 0, 0};
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(vk_add_object(&board.d, VK_PLACE_TOP, OBJECT_VERTEX, &dot, nullptr), RC_SUCCESS);
}

// The board painted on one thread and on eight is what one walk paints.
void expect_paints_as_one_walk(const Board& board) {
  const gfx::Surface one =
      in_order(board.d, [](const DrawingHandle& x) { return paint(x, 420, 200); });
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    setenv("ZOR_VK_THREADS", threads, 1);
    EXPECT_TRUE(one.same_pixels(paint(board.d, 420, 200)));
    unsetenv("ZOR_VK_THREADS");
  }
}

// A large drawing's object that later ones wholly cover is passed over before it
// is prepared, judged by the points its outline stays within (a clone by its
// group's). Each kind is
// drawn about the middle, with a later rectangle covering all of it but its
// outermost pixel on two sides: it must still show there, as one thread paints it.
TEST(Painting, AnObjectCoveredAllButItsEdgesStillShows) {
  const Point3 pts[7] = {{-80, 0, 0, 0}, {-40, 25, 0, 0},  {40, -25, 0, 0}, {80, 0, 0, 0},
                         {40, 25, 0, 0}, {-40, -25, 0, 0}, {-80, 0, 0, 0}};
  uint8_t types[7] = {PT_MOVETO,
                      PT_LINETO,
                      PT_BEZIERTO,
                      PT_BEZIERTO,
                      PT_BEZIERTO,
                      PT_LINETO,
                      PT_LINETO | PT_CLOSEFIGURE};
  int32_t sections[2] = {3, 3};
  const ObjectKind kinds[] = {
      OBJECT_LINE,   OBJECT_RECTANGLE, OBJECT_POLYLINE, OBJECT_POLYBEZIER,  OBJECT_POLYGON,
      OBJECT_SPLINE, OBJECT_ELLIPSE,   OBJECT_CIRCLE,   OBJECT_ARC,         OBJECT_ELLIPTICAL_ARC,
      OBJECT_PIE,    OBJECT_CHORD,     OBJECT_POLYDRAW, OBJECT_HPOLYBEZIER, OBJECT_CLONE};
  for (ObjectKind kind : kinds) {
    for (bool acrossX : {true, false}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (acrossX ? " covered across x" : " across y"));
      Board board;
      add_dots(board, 5000);  // enough objects for several threads
      // A clone shows a group's ellipse, which lies off the picture itself.
      GroupHandle group{};
      if (kind == OBJECT_CLONE) {
        GroupInfo gi{};
        gi.size = sizeof gi;
        gi.name[0] = u'G';
        ASSERT_EQ(vk_add_group(&board.d, &gi, &group, 0), RC_SUCCESS);
        alignas(8) ObjectRecord member;
        vk_init_object(&member);
        member.header.size = vk_object_size(OBJECT_ELLIPSE);
        member.header.kind = OBJECT_ELLIPSE;
        member.header.rasterOp = 13;
        member.header.groupId = group.id;
        member.ellipse.centre = Point3{300, 0, 0, 0};
        member.ellipse.radiusX = 80;
        member.ellipse.radiusY = 25;
        member.ellipse.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
        member.ellipse.brush = brush(BRUSH_STANDARD);
        ASSERT_EQ(vk_add_object(&board.d, VK_PLACE_TOP, OBJECT_ELLIPSE, &member, nullptr),
                  RC_SUCCESS);
      }
      alignas(8) ObjectRecord r;
      vk_init_object(&r);
      r.header.size = vk_object_size(kind);
      r.header.kind = kind;
      r.header.rasterOp = 13;
      switch (kind) {
        case OBJECT_CLONE:
          r.clone.point = Point3{-300, 0, 0, 0};
          r.clone.group = group;
          r.clone.options = CLONE_POINT_IS_ORIGIN;
          r.clone.scale = Point3{1, 1, 1, 0};
          break;
        case OBJECT_LINE:
          r.line.start = pts[0];
          r.line.end = Point3{80, 25, 0, 0};
          break;
        case OBJECT_RECTANGLE:
          r.rectangle.start = Point3{-80, 25, 0, 0};
          r.rectangle.end = Point3{80, -25, 0, 0};
          break;
        case OBJECT_ELLIPSE:
          r.ellipse.centre = Point3{0, 0, 0, 0};
          r.ellipse.radiusX = -80;  // radii count by their size
          r.ellipse.radiusY = 25;
          break;
        case OBJECT_CIRCLE:
          r.circle.centre = Point3{0, 0, 0, 0};
          r.circle.radius = 25;
          break;
        case OBJECT_ARC:
          r.arc.centre = Point3{0, 0, 0, 0};
          r.arc.radius = 25;
          r.arc.startAngle = -30;
          r.arc.sweepAngle = 240;
          break;
        case OBJECT_ELLIPTICAL_ARC:
          r.ellipticalArc.centre = Point3{0, 0, 0, 0};
          r.ellipticalArc.radiusX = 80;
          r.ellipticalArc.radiusY = 25;
          r.ellipticalArc.startAngle = 10;
          r.ellipticalArc.sweepAngle = 300;
          break;
        case OBJECT_PIE:
        case OBJECT_CHORD:
          r.pie.centre = Point3{0, 0, 0, 0};
          r.pie.radius = 25;
          r.pie.startAngle = 0;
          r.pie.sweepAngle = 270;
          break;
        case OBJECT_POLYDRAW:
          r.polyDraw.points = const_cast<Point3*>(pts);
          r.polyDraw.types = types;
          r.polyDraw.count = 7;
          break;
        case OBJECT_HPOLYBEZIER:
          r.hpolyBezier.points = const_cast<Point3*>(pts);
          r.hpolyBezier.sectionCount = 2;
          r.hpolyBezier.sectionCounts = sections;
          break;
        default:  // the kinds with a list of points
          r.polyline.points = const_cast<Point3*>(pts);
          r.polyline.count = 7;
          if (kind == OBJECT_SPLINE) r.spline.pointType = SPLINE_CONTROL_POINTS;
          break;
      }
      if (PenInfo* pen = vk_object_pen(&r))
        *pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
      BrushInfo solid = brush(BRUSH_STANDARD);
      solid.stdColor = ZOR_RGB(0, 160, 0);
      if (BrushInfo* b = vk_object_brush(&r)) *b = solid;
      ASSERT_EQ(vk_add_object(&board.d, VK_PLACE_TOP, kind, &r, nullptr), RC_SUCCESS);
      add_dots(board, 100);  // the cover comes well after it
      // The cover leaves the outermost pixel column (or row) of the object bare.
      alignas(8) ObjectRecord cover = rectangle_at(0, 0);
      const double x = acrossX ? 79 : 100, y = acrossX ? 40 : 24;
      cover.rectangle.start = Point3{-x, y, 0, 0};
      cover.rectangle.end = Point3{x, -y, 0, 0};
      cover.rectangle.brush = solid;
      cover.rectangle.brush.stdColor = ZOR_RGB(255, 220, 0);
      cover.rectangle.pen.style = PS_NULL;
      ASSERT_EQ(vk_add_object(&board.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &cover, nullptr),
                RC_SUCCESS);
      expect_paints_as_one_walk(board);
    }
  }
}

// A point that is not a number is drawn where the projection puts it, far from
// the object's other points: the object is never passed over for them.
TEST(Painting, AnObjectWithAPointThatIsNoNumberIsDrawnUnderACover) {
  Board board;
  add_dots(board, 5000);
  const Point3 pts[3] = {{-20, 0, 0, 0}, {std::nan(""), 0, 0, 0}, {20, 0, 0, 0}};
  alignas(8) ObjectRecord line;
  vk_init_object(&line);
  line.header.size = vk_object_size(OBJECT_POLYLINE);
  line.header.kind = OBJECT_POLYLINE;
  line.header.rasterOp = 13;
  line.polyline.points = const_cast<Point3*>(pts);
  line.polyline.count = 3;
  line.polyline.pen = PenInfo{sizeof(PenInfo), PS_SOLID, 1, 0, 0, {}, 1};
  ASSERT_EQ(vk_add_object(&board.d, VK_PLACE_TOP, OBJECT_POLYLINE, &line, nullptr), RC_SUCCESS);
  add_dots(board, 100);
  alignas(8) ObjectRecord cover = rectangle_at(0, 0);
  cover.rectangle.start = Point3{-30, 10, 0, 0};
  cover.rectangle.end = Point3{30, -10, 0, 0};
  cover.rectangle.brush = brush(BRUSH_STANDARD);
  cover.rectangle.brush.stdColor = ZOR_RGB(255, 220, 0);
  ASSERT_EQ(vk_add_object(&board.d, VK_PLACE_TOP, OBJECT_RECTANGLE, &cover, nullptr), RC_SUCCESS);
  expect_paints_as_one_walk(board);
}

// The gaps of a dashed outline are left clear, whether or not something was filled
// before it: the device context's background colour shows nowhere.
TEST(Painting, DashedOutlinesLeaveTheirGapsClearWhateverCameBefore) {
  BrushInfo none = brush(BRUSH_STANDARD);
  none.stdStyle = BS_NULL;
  BrushInfo solid = brush(BRUSH_STANDARD);
  solid.stdColor = ZOR_RGB(0, 0, 255);
  for (bool filledFirst : {false, true}) {
    SCOPED_TRACE(filledFirst ? "after a fill" : "first");
    Board board;
    if (filledFirst) board.rect(0, 0, solid);
    board.rect(2, 1, none, 13, PS_DASH);
    board.rect(4, 2, none, 13, PS_DOT);
    gfx::Surface s(420, 200, ZOR_RGB(192, 192, 192));
    ZorDC dc = gfx::create_dc(&s);
    gfx::set_bk_colour(dc, ZOR_RGB(255, 0, 0));
    gfx::set_bk_mode(dc, gfx::BkMode::Opaque);
    ASSERT_EQ(vk_paint(dc, &board.d, 1), RC_SUCCESS);
    gfx::delete_dc(dc);
    int red = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) red += s.pixel(x, y) == ZOR_RGB(255, 0, 0);
    EXPECT_EQ(red, 0);
  }
}

// Steps on a large drawing are shared among threads: each kind of step leaves the
// drawing as one thread leaves it, clones included, for all objects or the
// selected ones.
TEST(CloneSteps, OnSeveralThreadsChangeWhatOneThreadChanges) {
  DrawingHandle base;
  ASSERT_EQ(vk_init_drawing(&base), RC_SUCCESS);
  ASSERT_EQ(vk_make_sample_drawing(&base, 9000), RC_SUCCESS);
  edit_every(&base, 9000, 7, [](int32_t, ObjectKind, ObjectRecord& r) {
    r.header.flags |= OBJF_SELECTED;
    return true;
  });
  const Point3 turn{10, 20, 5, 0}, grow{1.5, 0.5, 2, 0}, move{3, -4, 5, 0};
  for (int32_t scope : {VK_SCOPE_ALL, VK_SCOPE_SELECTED}) {
    SCOPED_TRACE(scope == VK_SCOPE_ALL ? "all" : "selected");
    auto stepped = [&](const char* threads, DrawingHandle* out) {
      setenv("ZOR_VK_THREADS", threads, 1);
      ASSERT_EQ(vk_init_drawing(out), RC_SUCCESS);
      ASSERT_EQ(vk_copy_drawing(out, &base, VK_COPY_COMMIT), RC_SUCCESS);
      EXPECT_EQ(vk_rotate(out, &turn, scope, nullptr, 1), RC_SUCCESS);
      EXPECT_EQ(vk_scale(out, &grow, scope, nullptr, 1), RC_SUCCESS);
      EXPECT_EQ(vk_translate(out, &move, scope, 1), RC_SUCCESS);
      unsetenv("ZOR_VK_THREADS");
    };
    DrawingHandle one, several;
    stepped("1", &one);
    stepped("4", &several);
    EXPECT_EQ(vk_drawings_equal(&one, &several), 1);
    EXPECT_EQ(vk_drawings_equal(&one, &base), 0);
    vk_free_drawing(&one);
    vk_free_drawing(&several);
  }
  vk_free_drawing(&base);
}
