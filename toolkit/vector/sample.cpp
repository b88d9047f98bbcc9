// The built-in sample drawing: a house in a landscape with objects of every kind,
// built through the kernel's own operations.
#include <vector>

#include "state.h"

namespace {

struct Builder {
  DrawingHandle* d;
  int32_t rc = RC_SUCCESS;
  uint32_t layer = 0;  // current layer id
  double z = 0;        // depth of the current layer

  void check(int32_t r) {
    if (rc == RC_SUCCESS && r != RC_SUCCESS) rc = r;
  }

  uint32_t add_layer(const char16_t* name, bool visible, double depth) {
    LayerInfo li;
    std::memset(&li, 0, sizeof li);
    li.size = sizeof li;
    for (int i = 0; name[i] && i < VK_NAME_CHARS; ++i) li.name[i] = name[i];
    li.visible = visible ? 1 : 0;
    LayerHandle h{};
    check(vk_add_layer(d, &li, &h, 0));
    layer = h.id;
    z = depth;
    return h.id;
  }
  uint32_t add_group(const char16_t* name) {
    GroupInfo gi;
    std::memset(&gi, 0, sizeof gi);
    gi.size = sizeof gi;
    for (int i = 0; name[i] && i < VK_NAME_CHARS; ++i) gi.name[i] = name[i];
    GroupHandle h{};
    check(vk_add_group(d, &gi, &h, 0));
    return h.id;
  }

  Point3 p(double x, double y) const { return Point3{x, y, z, 0}; }

  static PenInfo pen(ZorColour c, uint32_t width = 1, uint32_t style = PS_SOLID) {
    PenInfo pi;
    std::memset(&pi, 0, sizeof pi);
    pi.size = sizeof pi;
    pi.style = style;
    pi.width = width;
    pi.color = c;
    pi.extended = 1;
    return pi;
  }
  static BrushInfo solid(ZorColour c, uint32_t style = BS_SOLID, uint32_t hatch = 0) {
    BrushInfo b;
    std::memset(&b, 0, sizeof b);
    b.size = sizeof b;
    b.kind = BRUSH_STANDARD;
    b.stdStyle = style;
    b.stdColor = c;
    b.stdHatch = hatch;
    return b;
  }
  static BrushInfo gradient(ZorColour a, ZorColour b, int32_t code, uint32_t steps) {
    BrushInfo br;
    std::memset(&br, 0, sizeof br);
    br.size = sizeof br;
    br.kind = BRUSH_GRADIENT;
    br.startColor = a;
    br.endColor = b;
    br.gradient = code;
    br.steps = steps;
    return br;
  }

  ObjectRecord rec(ObjectKind kind, uint32_t group = 0) const {
    ObjectRecord r;
    vk_init_object(&r);
    r.header.size = vk_object_size(kind);
    r.header.kind = kind;
    r.header.layerId = layer;
    r.header.groupId = group;
    return r;
  }
  void add(ObjectRecord& r) { check(vk_add_object(d, VK_PLACE_TOP, r.header.kind, &r, nullptr)); }

  void rectangle(double x0, double y0, double x1, double y1, const PenInfo& pn, const BrushInfo& br,
                 uint32_t group = 0) {
    ObjectRecord r = rec(OBJECT_RECTANGLE, group);
    r.rectangle.start = p(x0, y0);
    r.rectangle.end = p(x1, y1);
    r.rectangle.pen = pn;
    r.rectangle.brush = br;
    add(r);
  }
  void polygon(std::vector<Point3> pts, const PenInfo& pn, const BrushInfo& br) {
    ObjectRecord r = rec(OBJECT_POLYGON);
    r.polygon.points = pts.data();
    r.polygon.count = int32_t(pts.size());
    r.polygon.pen = pn;
    r.polygon.brush = br;
    r.polygon.fillMode = FILL_ALTERNATE;
    add(r);
  }
  void circle(double x, double y, double radius, const PenInfo& pn, const BrushInfo& br,
              uint32_t group = 0) {
    ObjectRecord r = rec(OBJECT_CIRCLE, group);
    r.circle.centre = p(x, y);
    r.circle.radius = radius;
    r.circle.pen = pn;
    r.circle.brush = br;
    add(r);
  }
  void ellipse(double x, double y, double rx, double ry, const PenInfo& pn, const BrushInfo& br) {
    ObjectRecord r = rec(OBJECT_ELLIPSE);
    r.ellipse.centre = p(x, y);
    r.ellipse.radiusX = rx;
    r.ellipse.radiusY = ry;
    r.ellipse.pen = pn;
    r.ellipse.brush = br;
    add(r);
  }
  void pie(ObjectKind kind, double x, double y, double radius, double start, double sweep,
           const PenInfo& pn, const BrushInfo& br) {
    ObjectRecord r = rec(kind);
    r.pie.centre = p(x, y);
    r.pie.radius = radius;
    r.pie.startAngle = start;
    r.pie.sweepAngle = sweep;
    r.pie.pen = pn;
    r.pie.brush = br;
    add(r);
  }
  void points_kind(ObjectKind kind, std::vector<Point3> pts, const PenInfo& pn, uint32_t extra = 0,
                   uint32_t group = 0) {
    ObjectRecord r = rec(kind, group);
    r.polyline.points = pts.data();
    r.polyline.count = int32_t(pts.size());
    r.polyline.pen = pn;
    if (kind == OBJECT_SPLINE) r.spline.pointType = extra;
    add(r);
  }
  void hpoly(std::vector<Point3> pts, std::vector<int32_t> degrees, const PenInfo& pn,
             uint32_t group = 0) {
    ObjectRecord r = rec(OBJECT_HPOLYBEZIER, group);
    r.hpolyBezier.points = pts.data();
    r.hpolyBezier.sectionCount = int32_t(degrees.size());
    r.hpolyBezier.sectionCounts = degrees.data();
    r.hpolyBezier.pen = pn;
    add(r);
  }
  void vertex(double x, double y, ZorColour c) {
    ObjectRecord r = rec(OBJECT_VERTEX);
    r.vertex.location = p(x, y);
    r.vertex.pen = pen(c);
    add(r);
  }
  void line(double x0, double y0, double x1, double y1, const PenInfo& pn) {
    ObjectRecord r = rec(OBJECT_LINE);
    r.line.start = p(x0, y0);
    r.line.end = p(x1, y1);
    r.line.pen = pn;
    add(r);
  }
  void clone(uint32_t group, double x, double y, double scale, uint32_t options, double rotZ = 0) {
    ObjectRecord r = rec(OBJECT_CLONE);
    r.clone.point = p(x, y);
    r.clone.point.z = 0;
    r.clone.group = GroupHandle{sizeof(GroupHandle), group};
    r.clone.options = options;
    r.clone.pen = pen(0);
    r.clone.brush = solid(ZOR_RGB(255, 255, 255));
    r.clone.scale = Point3{scale, scale, 1, 0};
    r.clone.rotation = Point3{0, 0, rotZ, 0};
    add(r);
  }
  void text(double x, double y, const char16_t* s, double height, uint32_t flags, ZorColour c) {
    ObjectRecord r = rec(OBJECT_TEXT);
    r.text.anchor = p(x, y);
    std::u16string copy(s);
    r.text.text = copy.data();
    r.text.textFlags = flags;
    r.text.charHeight = height;
    r.text.pen = pen(c);
    r.text.brush = solid(0, BS_NULL);
    r.text.font.size = sizeof(TextFont);
    const char16_t face[] = u"Arial";
    std::memcpy(r.text.font.font.faceName, face, sizeof face);
    r.text.font.font.weight = 700;
    add(r);
  }
};

// A small image made of a function of (x, y).
template <class F>
bool make_image(BitmapHandle* b, int w, int h, F&& f) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = f(x, y);
  std::memset(b, 0, sizeof *b);
  return ik_create_bitmap(b, sizeof(BitmapHandle), IK_BITMAP_KIND_RASTER, w, h, 32, 1, nullptr, 4,
                          px.data(), 0) == IK_OK;
}

uint32_t rgb(int r, int g, int b) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

uint32_t brick(int x, int y) {
  const int row = y / 6;
  const int off = (row % 2) * 8;
  if (y % 6 == 5 || (x + off) % 16 == 15) return rgb(200, 200, 190);
  return rgb(178, 60 + (row % 3) * 8, 40);
}

uint32_t portrait(int x, int y) {
  // a smiling face on a blue ground inside a gold frame
  if (x < 2 || y < 2 || x >= 46 || y >= 34) return rgb(212, 175, 55);
  const int dx = x - 24, dy = y - 18;
  if (dx * dx + dy * dy <= 121) {
    if ((x - 20) * (x - 20) + (y - 15) * (y - 15) <= 2 ||
        (x - 28) * (x - 28) + (y - 15) * (y - 15) <= 2)
      return rgb(0, 0, 0);
    const int my = y - 19;
    if (my >= 2 && my <= 5 && dx * dx + 4 * my * my >= 28 && dx * dx + 4 * my * my <= 60)
      return rgb(150, 0, 0);
    return rgb(255, 220, 60);
  }
  return rgb(70 + y * 3, 130 + y * 2, 220);
}

int32_t build_sample(DrawingHandle* d, int32_t objects) {
  Builder b{d};
  const uint32_t tree = b.add_group(u"Tree");
  const uint32_t bird = b.add_group(u"Bird");

  // Background: sky and ground, far behind.
  b.add_layer(u"Background", true, -60);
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
    ik_free_bitmap(&bricks);
  }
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
    r.raster.point1 = b.p(245, 150);
    r.raster.point2 = b.p(305, 195);
    r.raster.image.size = sizeof(RasterImage);
    r.raster.image.bitmap = pic;
    b.add(r);
    ik_free_bitmap(&pic);
  }

  // Notes: hidden, never painted.
  b.add_layer(u"Notes", false, 0);
  b.line(0, 0, 400, 300, Builder::pen(ZOR_RGB(255, 0, 0), 5));
  b.text(200, 150, u"hidden note", 30, TEXT_ALIGN_CENTER, ZOR_RGB(255, 0, 0));

  LayerHandle active{};
  vk_find_layer(d, u"Buildings", &active);
  b.check(vk_set_active_layer(d, &active));

  CameraInfo cam;
  vk_get_camera(d, &cam);
  cam.theta = 25;
  cam.phi = 18;
  cam.distance = 700;
  b.check(vk_set_camera(d, &cam));
  b.check(vk_set_ambient_colour(d, ZOR_RGB(96, 96, 96)));
  if (b.rc != RC_SUCCESS) return b.rc;

  // Generated objects for benchmarks: every kind in turn, over the visible layers.
  int32_t have = vk_object_count(d, nullptr);
  if (objects <= have) return RC_SUCCESS;
  const uint32_t layers[4] = {1, 2, 3, 4};
  BitmapHandle tiny;
  if (!make_image(&tiny, 8, 8, [](int x, int y) { return rgb(x * 30, y * 30, 128); }))
    return RC_NO_MEMORY;
  const ObjectKind kinds[18] = {
      OBJECT_VERTEX,  OBJECT_LINE,        OBJECT_RECTANGLE, OBJECT_POLYLINE, OBJECT_POLYBEZIER,
      OBJECT_POLYGON, OBJECT_ELLIPSE,     OBJECT_CIRCLE,    OBJECT_ARC,      OBJECT_ELLIPTICAL_ARC,
      OBJECT_PIE,     OBJECT_CHORD,       OBJECT_POLYDRAW,  OBJECT_TEXT,     OBJECT_RASTER,
      OBJECT_CLONE,   OBJECT_HPOLYBEZIER, OBJECT_SPLINE};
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
    b.layer = layers[(i / 18) % 4];
    b.z = double((i / 18) % 4) * 20 - 30;
    const double x = double((i * 37) % 380) + 10, y = double((i * 53) % 280) + 10;
    ObjectRecord r = b.rec(kind);
    for (int k = 0; k < 7; ++k) pts[size_t(k)] = b.p(x + k * 3, y + (k % 2) * 4);
    if (PenInfo* pn = vk_object_pen(&r))
      *pn = Builder::pen(rgb((i * 40) % 256, (i * 70) % 256, (i * 90) % 256));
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
  ik_free_bitmap(&tiny);
  return b.rc;
}

}  // namespace

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL vk_make_sample_drawing(DrawingHandle* d, int32_t objects) {
  VK_FAULT("vk_make_sample_drawing");
  VK_MUTABLE(d);
  // Start from an empty drawing, keeping the record, its window and its listener.
  DrawingHandle fresh;
  int32_t rc = vk_init_drawing(&fresh);
  if (rc != RC_SUCCESS) return rc;
  rc = vk::guarded([&] { return build_sample(&fresh, objects); });
  if (rc == RC_SUCCESS) {
    // The view state stays the caller's.
    const vk::Settings view = s->c.s;
    const ZorWnd window = d->attachedWindow;
    rc = vk_copy_drawing(d, &fresh, VK_COPY_COMMIT);
    d->attachedWindow = window;
    s->c.s.viewport = view.viewport;
    s->c.s.origin = view.origin;
    s->c.s.attachMode = view.attachMode;
  }
  vk_free_drawing(&fresh);
  return rc;
}
