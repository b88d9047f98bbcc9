// The sample drawing's scene: a house in a landscape with objects of every kind.
#include "sample.h"

namespace vk::sample {
namespace {

// Courses are 6 pixels high with mortar in the last row, and bricks 16 wide with mortar in the
// last column. Odd courses shift by 8, so the joint is at x = 15 in course 0 and x = 7 in course
// 1. A 16 by 12 tile holds exactly two courses and repeats without a seam; another size could
// break the bond.
uint32_t brick(int x, int y) {
  const int row = y / 6;
  const int off = (row % 2) * 8;
  if (y % 6 == 5 || (x + off) % 16 == 15) return rgb(200, 200, 190);
  return rgb(178, 60 + (row % 3) * 8, 40);
}

// The shapes are tested from the most specific outwards, and the first match gives the colour. The
// limits 46 and 34 leave a frame two pixels wide on a 48 by 36 image, so they must change with its
// size.
uint32_t portrait(int x, int y) {
  // a smiling face on a blue ground inside a gold frame
  if (x < 2 || y < 2 || x >= 46 || y >= 34) return rgb(212, 175, 55);
  const int dx = x - 24, dy = y - 18;
  if (dx * dx + dy * dy <= 121) {
    // A squared distance of at most 2 makes each eye a block of 3 by 3 pixels.
    if ((x - 20) * (x - 20) + (y - 15) * (y - 15) <= 2 ||
        (x - 28) * (x - 28) + (y - 15) * (y - 15) <= 2)
      return rgb(0, 0, 0);
    const int my = y - 19;
    // The mouth is the lower part of a flattened ring. Row 21 (my = 2) takes |dx| from 4 to 6, the
    // raised corners, and row 22 (my = 3) takes |dx| up to 4, the bottom; from my = 4 on, 4 * my *
    // my is already over 60.
    if (my >= 2 && my <= 5 && dx * dx + 4 * my * my >= 28 && dx * dx + 4 * my * my <= 60)
      return rgb(150, 0, 0);
    return rgb(255, 220, 60);
  }
  return rgb(70 + y * 3, 130 + y * 2, 220);
}

}  // namespace

// Builds the scene layer by layer. The groups come first because members and clones name them by
// id, and the bird's id is handed out before anything can fail. A failed image returns at once;
// other errors gather in b.rc, which is the answer at the end.
int32_t build_scene(Builder& b, uint32_t* birdGroup) {
  DrawingHandle* d = b.d;
  const uint32_t tree = b.add_group(u"Tree");
  const uint32_t bird = b.add_group(u"Bird");
  *birdGroup = bird;

  // Background: sky and ground, far behind.
  b.add_layer(u"Background", true, -60);
  // The sky starts at y = 110, the lowest point of the ground's upper edge (110, 118, 125 from
  // left to right), so no gap opens between them.
  b.rectangle(0, 110, 400, 300, Builder::pen(0, 1, PS_NULL),
              Builder::gradient(ZOR_RGB(90, 160, 235), ZOR_RGB(235, 245, 255), 2, 12));
  b.polygon({b.p(0, 0), b.p(400, 0), b.p(400, 125), b.p(250, 118), b.p(0, 110)},
            Builder::pen(ZOR_RGB(40, 110, 40)), Builder::solid(ZOR_RGB(110, 185, 80)));
  {
    BrushInfo flowers;
    std::memset(&flowers, 0, sizeof flowers);
    flowers.size = sizeof flowers;
    flowers.kind = BRUSH_HATCH;
    flowers.hatchShape = HATCH_SHAPE_CIRCLE;
    flowers.penStyle = PS_SOLID;
    flowers.penWidth = 1;
    flowers.penColor = ZOR_RGB(200, 40, 60);
    flowers.brushStyle = BS_SOLID;
    flowers.brushColor = ZOR_RGB(255, 230, 80);
    flowers.step = 12;
    b.rectangle(230, 8, 395, 60, Builder::pen(ZOR_RGB(40, 110, 40)), flowers);
  }
  {
    ObjectRecord sun = b.rec(OBJECT_CIRCLE);
    sun.circle.centre = b.p(340, 250);
    sun.circle.radius = 26;
    sun.circle.pen = Builder::pen(ZOR_RGB(230, 120, 0), 2);
    sun.circle.brush = Builder::gradient(ZOR_RGB(255, 250, 150), ZOR_RGB(255, 150, 0), 30, 6);
    b.add(sun);
  }
  b.ellipse(150, 255, 45, 17, Builder::pen(ZOR_RGB(200, 200, 210)),
            Builder::solid(ZOR_RGB(255, 255, 255)));
  b.ellipse(195, 245, 32, 13, Builder::pen(ZOR_RGB(200, 200, 210)),
            Builder::solid(ZOR_RGB(250, 250, 255)));
  static const double stars[5][2] = {{40, 280}, {75, 265}, {260, 285}, {290, 270}, {385, 290}};
  for (const auto& s : stars) b.vertex(s[0], s[1], ZOR_RGB(255, 255, 255));
  {
    ObjectRecord rainbow = b.rec(OBJECT_ARC);
    rainbow.arc.centre = b.p(270, 110);
    rainbow.arc.radius = 120;
    // Both arcs are centred on 90 degrees, 25 + 65 and 27 + 63, so changing a start angle means
    // changing its sweep too.
    rainbow.arc.startAngle = 25;
    rainbow.arc.sweepAngle = 130;
    rainbow.arc.pen = Builder::pen(ZOR_RGB(220, 40, 40), 4, PS_SOLID | PS_ENDCAP_FLAT);
    b.add(rainbow);
    ObjectRecord inner = b.rec(OBJECT_ELLIPTICAL_ARC);
    inner.ellipticalArc.centre = b.p(270, 110);
    inner.ellipticalArc.radiusX = 112;
    inner.ellipticalArc.radiusY = 108;
    inner.ellipticalArc.startAngle = 27;
    inner.ellipticalArc.sweepAngle = 126;
    inner.ellipticalArc.pen = Builder::pen(ZOR_RGB(60, 80, 220), 4, PS_SOLID | PS_ENDCAP_FLAT);
    b.add(inner);
  }

  // Buildings: the house with brick walls, roof, door, windows; the trees' group.
  b.add_layer(u"Buildings", true, 0);
  {
    BitmapHandle bricks;
    if (!make_image(&bricks, 16, 12, brick)) return RC_NO_MEMORY;
    BrushInfo wall;
    std::memset(&wall, 0, sizeof wall);
    wall.size = sizeof wall;
    wall.kind = BRUSH_PATTERN;
    wall.bitmap = bricks;
    b.rectangle(60, 40, 200, 140, Builder::pen(ZOR_RGB(90, 30, 20), 2), wall);
    // The wall has been added by now, and the drawing keeps its own copy of the image.
    ik_free_bitmap(&bricks);
  }
  // The chimney's foot lies inside the roof's outline, while its top at 195 clears the slope,
  // which is at about 176 where x is 165.
  b.rectangle(165, 150, 180, 195, Builder::pen(ZOR_RGB(60, 60, 60)),
              Builder::solid(ZOR_RGB(60, 60, 60), BS_HATCHED, HS_DIAGCROSS));
  b.polygon({b.p(48, 138), b.p(212, 138), b.p(130, 205)}, Builder::pen(ZOR_RGB(90, 20, 20), 2),
            Builder::solid(ZOR_RGB(170, 45, 40)));
  b.rectangle(115, 40, 145, 95, Builder::pen(ZOR_RGB(70, 40, 20)),
              Builder::solid(ZOR_RGB(130, 80, 40)));
  b.circle(90, 110, 14, Builder::pen(ZOR_RGB(255, 255, 255), 3),
           Builder::solid(ZOR_RGB(170, 220, 250)));
  b.pie(OBJECT_CHORD, 172, 105, 16, 0, 180, Builder::pen(ZOR_RGB(255, 255, 255), 2),
        Builder::solid(ZOR_RGB(170, 220, 250)));
  b.rectangle(20, 40, 32, 75, Builder::pen(ZOR_RGB(80, 50, 20)),
              Builder::solid(ZOR_RGB(120, 80, 40)), tree);
  b.circle(26, 92, 22, Builder::pen(ZOR_RGB(20, 90, 30)), Builder::solid(ZOR_RGB(40, 150, 60)),
           tree);

  // Details: fence, paths, smoke, a flag, birds, and the clones.
  b.add_layer(u"Details", true, 30);
  b.points_kind(OBJECT_POLYLINE,
                {b.p(232, 30), b.p(240, 50), b.p(248, 30), b.p(256, 50), b.p(264, 30), b.p(272, 50),
                 b.p(280, 30), b.p(288, 50), b.p(296, 30)},
                Builder::pen(ZOR_RGB(120, 80, 40), 2, PS_SOLID | PS_JOIN_MITER));
  b.points_kind(OBJECT_POLYBEZIER, {b.p(130, 40), b.p(130, 20), b.p(90, 20), b.p(60, 5)},
                Builder::pen(ZOR_RGB(120, 100, 60), 3, PS_DASH));
  b.points_kind(OBJECT_SPLINE,
                {b.p(172, 197), b.p(166, 215), b.p(180, 232), b.p(170, 252), b.p(185, 270)},
                Builder::pen(ZOR_RGB(110, 110, 110), 2, PS_DOT), SPLINE_FIT_POINTS);
  {
    // The second PT_MOVETO repeats the pole's top to start a new figure, so PT_CLOSEFIGURE closes
    // the cloth back to (215, 200) and not to the foot of the pole.
    std::vector<Point3> pts = {b.p(215, 140), b.p(215, 200), b.p(215, 200), b.p(245, 190),
                               b.p(215, 180)};
    std::vector<uint8_t> types = {PT_MOVETO, PT_LINETO, PT_MOVETO, PT_LINETO,
                                  PT_LINETO | PT_CLOSEFIGURE};
    ObjectRecord flag = b.rec(OBJECT_POLYDRAW);
    flag.polyDraw.points = pts.data();
    flag.polyDraw.types = types.data();
    flag.polyDraw.count = int32_t(pts.size());
    flag.polyDraw.pen = Builder::pen(ZOR_RGB(50, 50, 50), 2);
    flag.polyDraw.brush = Builder::solid(ZOR_RGB(230, 50, 50));
    b.add(flag);
  }
  // Two sections of 2 share the middle point, so five points are needed: 1 + 2 + 2.
  b.hpoly({b.p(90, 220), b.p(98, 232), b.p(106, 222), b.p(114, 232), b.p(122, 220)}, {2, 2},
          Builder::pen(ZOR_RGB(30, 30, 30), 2), bird);
  b.clone(tree, 330, 0, 0.8, 0);
  b.clone(tree, 300, 10, 0.6, 0);
  b.clone(bird, 60, 30, 0.7, 0);
  b.clone(bird, 150, 10, 0.5, 0, 15);
  b.pie(OBJECT_PIE, 360, 150, 22, 35, 290, Builder::pen(ZOR_RGB(120, 80, 0)),
        Builder::solid(ZOR_RGB(250, 200, 40)));
  b.line(335, 115, 335, 135, Builder::pen(ZOR_RGB(80, 80, 80), 2));

  // Labels: the title and a framed picture.
  b.add_layer(u"Labels", true, 50);
  b.text(200, 292, u"Sample Drawing", 18, TEXT_ALIGN_CENTER, ZOR_RGB(20, 40, 90));
  b.text(130, 36, u"Home", 9, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, ZOR_RGB(255, 255, 255));
  {
    BitmapHandle pic;
    if (!make_image(&pic, 48, 36, portrait)) return RC_NO_MEMORY;
    ObjectRecord r = b.rec(OBJECT_RASTER);
    // The frame is 60 by 45, the same 4 to 3 shape as the 48 by 36 image, so the face is not
    // stretched.
    r.raster.point1 = b.p(245, 150);
    r.raster.point2 = b.p(305, 195);
    r.raster.image.size = sizeof(RasterImage);
    r.raster.image.bitmap = pic;
    b.add(r);
    ik_free_bitmap(&pic);
  }

  // Notes: hidden, never painted.
  b.add_layer(u"Notes", false, 0);
  // This layer has to stay behind the four visible ones in order: add_generated_objects fills
  // layers 1 to 4 by id.
  b.line(0, 0, 400, 300, Builder::pen(ZOR_RGB(255, 0, 0), 5));
  b.text(200, 150, u"hidden note", 30, TEXT_ALIGN_CENTER, ZOR_RGB(255, 0, 0));

  LayerHandle active{};
  vk_find_layer(d, u"Buildings", &active);
  b.check(vk_set_active_layer(d, &active));

  CameraInfo cam;
  // The camera is read first so that the fields not set below keep the drawing's own values.
  vk_get_camera(d, &cam);
  cam.theta = 25;
  cam.phi = 18;
  cam.distance = 700;
  b.check(vk_set_camera(d, &cam));
  b.check(vk_set_ambient_colour(d, ZOR_RGB(96, 96, 96)));
  return b.rc;
}

}  // namespace vk::sample
