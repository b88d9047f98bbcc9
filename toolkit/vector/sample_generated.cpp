// Objects generated for benchmarks on top of the sample drawing's scene.
#include "sample.h"

namespace vk::sample {

// Tops the drawing up to `objects` objects in all, counting those it already holds, and adds
// nothing when there are enough. Kind, place and colours follow from the index i alone, so the
// same call on the same drawing gives the same objects. The records borrow the buffers set up
// before the loop, and the first failed add ends it, with that code returned.
int32_t add_generated_objects(Builder& b, int32_t objects, uint32_t bird) {
  DrawingHandle* d = b.d;
  int32_t have = vk_object_count(d, nullptr);
  if (objects <= have) return RC_SUCCESS;
  // Layer ids count from 1, so these are the scene's first four layers; the hidden fifth one gets
  // nothing.
  const uint32_t layers[4] = {1, 2, 3, 4};
  BitmapHandle tiny;
  if (!make_image(&tiny, 8, 8, [](int x, int y) { return rgb(x * 30, y * 30, 128); }))
    return RC_NO_MEMORY;
  const ObjectKind kinds[18] = {
      OBJECT_VERTEX,  OBJECT_LINE,        OBJECT_RECTANGLE, OBJECT_POLYLINE, OBJECT_POLYBEZIER,
      OBJECT_POLYGON, OBJECT_ELLIPSE,     OBJECT_CIRCLE,    OBJECT_ARC,      OBJECT_ELLIPTICAL_ARC,
      OBJECT_PIE,     OBJECT_CHORD,       OBJECT_POLYDRAW,  OBJECT_TEXT,     OBJECT_RASTER,
      OBJECT_CLONE,   OBJECT_HPOLYBEZIER, OBJECT_SPLINE};
  // Seven points suit each kind that borrows them: a start and two cubic sections make 1 + 3 + 3,
  // the split `degrees` gives.
  std::vector<Point3> pts(7);
  std::vector<uint8_t> types = {PT_MOVETO,
                                PT_LINETO,
                                PT_LINETO,
                                PT_BEZIERTO,
                                PT_BEZIERTO,
                                PT_BEZIERTO,
                                PT_LINETO | PT_CLOSEFIGURE};
  std::vector<int32_t> degrees = {3, 3};
  char16_t label[] = u"n";
  for (int32_t i = 0; have < objects; ++i, ++have) {
    const ObjectKind kind = kinds[i % 18];
    // A full round of 18 kinds goes to one layer before the next: i = 20 is a rectangle on layer 2
    // at z -10, and i = 72 is back on layer 1 at z -30.
    b.layer = layers[(i / 18) % 4];
    b.z = double((i / 18) % 4) * 20 - 30;
    // The steps 37 and 53 share no factor with 380 and 280, so places scatter and a pair comes
    // back only after 2660 objects.
    const double x = double((i * 37) % 380) + 10, y = double((i * 53) % 280) + 10;
    ObjectRecord r = b.rec(kind);
    for (int k = 0; k < 7; ++k) pts[size_t(k)] = b.p(x + k * 3, y + (k % 2) * 4);
    if (PenInfo* pn = vk_object_pen(&r))
      *pn = Builder::pen(rgb((i * 40) % 256, (i * 70) % 256, (i * 90) % 256));
    // As 18 is a multiple of 3, the gradient falls on the same kinds in each round, the ellipse
    // and the poly draw among them.
    if (BrushInfo* br = vk_object_brush(&r))
      *br = (i % 3) ? Builder::solid(ZOR_RGB((i * 20) % 256, 128, 200))
                    : Builder::gradient(ZOR_RGB(255, 0, 0), ZOR_RGB(0, 0, 255), (i / 3) % 16, 8);
    switch (kind) {
      case OBJECT_VERTEX:
        r.vertex.location = b.p(x, y);
        break;
      case OBJECT_LINE:
      case OBJECT_RECTANGLE:
        r.line.start = b.p(x, y);
        r.line.end = b.p(x + 12, y + 8);
        if (kind == OBJECT_RECTANGLE) {
          r.rectangle.start = b.p(x, y);
          r.rectangle.end = b.p(x + 12, y + 8);
        }
        break;
      case OBJECT_POLYLINE:
      case OBJECT_POLYBEZIER:
      case OBJECT_POLYGON:
      case OBJECT_SPLINE:
        // All four kinds are filled through the polyline member, which relies on their records
        // keeping points and count in the same place.
        r.polyline.points = pts.data();
        r.polyline.count = 7;
        if (kind == OBJECT_POLYGON) r.polygon.fillMode = FILL_WINDING;
        break;
      case OBJECT_ELLIPSE:
        r.ellipse.centre = b.p(x, y);
        r.ellipse.radiusX = 8;
        r.ellipse.radiusY = 5;
        break;
      case OBJECT_CIRCLE:
        r.circle.centre = b.p(x, y);
        r.circle.radius = 6;
        break;
      case OBJECT_ARC:
        r.arc.centre = b.p(x, y);
        r.arc.radius = 7;
        r.arc.sweepAngle = 200;
        break;
      case OBJECT_ELLIPTICAL_ARC:
        r.ellipticalArc.centre = b.p(x, y);
        r.ellipticalArc.radiusX = 9;
        r.ellipticalArc.radiusY = 5;
        r.ellipticalArc.sweepAngle = 250;
        break;
      case OBJECT_PIE:
      case OBJECT_CHORD:
        r.pie.centre = b.p(x, y);
        r.pie.radius = 7;
        r.pie.startAngle = 30;
        r.pie.sweepAngle = 240;
        break;
      case OBJECT_POLYDRAW:
        r.polyDraw.points = pts.data();
        r.polyDraw.types = types.data();
        r.polyDraw.count = 7;
        break;
      case OBJECT_TEXT:
        r.text.anchor = b.p(x, y);
        r.text.text = label;
        r.text.charHeight = 6;
        // Comes after the shared brush step, so the null brush is what stays.
        r.text.brush = Builder::solid(0, BS_NULL);
        r.text.font.size = sizeof(TextFont);
        break;
      case OBJECT_RASTER:
        r.raster.point1 = b.p(x, y);
        r.raster.point2 = b.p(x + 8, y + 8);
        r.raster.image.size = sizeof(RasterImage);
        r.raster.image.bitmap = tiny;
        break;
      case OBJECT_CLONE:
        r.clone.point = Point3{x - 200, y - 150, 0, 0};
        r.clone.group = GroupHandle{sizeof(GroupHandle), bird};
        r.clone.scale = Point3{0.3, 0.3, 1, 0};
        break;
      case OBJECT_HPOLYBEZIER:
        r.hpolyBezier.points = pts.data();
        r.hpolyBezier.sectionCount = 2;
        r.hpolyBezier.sectionCounts = degrees.data();
        break;
      default:
        break;
    }
    b.add(r);
    if (b.rc != RC_SUCCESS) break;
  }
  // Each raster record borrows this one bitmap, so it can go only after the last add.
  ik_free_bitmap(&tiny);
  return b.rc;
}

}  // namespace vk::sample
