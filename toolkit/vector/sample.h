// What the sample drawing's two parts share: a builder that adds objects through the
// kernel's own operations and small images made of a function of (x, y).
#pragma once

#include <cstring>
#include <vector>

#include "state.h"

namespace vk::sample {

// Each shape method takes a blank record from rec(), fills in the fields of its kind and hands it
// to add(), which passes it to the kernel and the result to check(). Layer and depth are state
// shared between calls: add_layer() sets both, and shapes added afterwards pick them up through
// rec() and p(). A layer therefore has to be added before the shapes meant for it. Shape methods
// return nothing, so a caller learns of a failure by reading `rc`, once after many calls if it
// likes. The image helpers below stand apart from this state.
struct Builder {
  // Borrowed: the builder neither creates nor frees the drawing, so it must outlive the builder.
  DrawingHandle* d;
  int32_t rc = RC_SUCCESS;
  uint32_t layer = 0;  // current layer id
  double z = 0;        // depth of the current layer

  // Keeps the first failure: a later success or a different error does not replace it. Nothing
  // stops here either, so calls after a failure still reach the kernel.
  void check(int32_t r) {
    if (rc == RC_SUCCESS && r != RC_SUCCESS) rc = r;
  }

  uint32_t add_layer(const char16_t* name, bool visible, double depth) {
    LayerInfo li;
    std::memset(&li, 0, sizeof li);
    li.size = sizeof li;
    // The copy stops at VK_NAME_CHARS units, cutting a longer name. A shorter one ends in the
    // zeros left by the memset.
    for (int i = 0; name[i] && i < VK_NAME_CHARS; ++i) li.name[i] = name[i];
    li.visible = visible ? 1 : 0;
    LayerHandle h{};
    check(vk_add_layer(d, &li, &h, 0));
    layer = h.id;
    z = depth;
    return h.id;
  }
  // Unlike add_layer(), this leaves the builder's state alone: objects join the group only when
  // the returned id is passed as their `group`.
  uint32_t add_group(const char16_t* name) {
    GroupInfo gi;
    std::memset(&gi, 0, sizeof gi);
    gi.size = sizeof gi;
    for (int i = 0; name[i] && i < VK_NAME_CHARS; ++i) gi.name[i] = name[i];
    GroupHandle h{};
    check(vk_add_group(d, &gi, &h, 0));
    return h.id;
  }

  // Takes the depth from the current layer, so the same x and y give a different point after the
  // next add_layer().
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
    // The header is filled in after vk_init_object(), so these values stand. The size is that of
    // the one kind, not of the whole ObjectRecord.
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
  // `pts` is taken by value, which gives the record a writable array that lasts through add(). The
  // pointer in the record is good only until this method returns.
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
  // Fields are written through `r.polyline` whatever the kind, so `kind` must be one whose record
  // has its points, count and pen in the same places.
  void points_kind(ObjectKind kind, std::vector<Point3> pts, const PenInfo& pn, uint32_t extra = 0,
                   uint32_t group = 0) {
    ObjectRecord r = rec(kind, group);
    r.polyline.points = pts.data();
    r.polyline.count = int32_t(pts.size());
    r.polyline.pen = pn;
    // `extra` counts for splines alone; for other kinds it is ignored.
    if (kind == OBJECT_SPLINE) r.spline.pointType = extra;
    add(r);
  }
  // `degrees` has one entry per section, and its length becomes the section count. The number of
  // points is not passed on, so the caller must supply as many as the degrees call for.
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
    // p() has put in the layer's depth; a clone is placed at depth 0 instead, whatever the current
    // layer.
    r.clone.point.z = 0;
    r.clone.group = GroupHandle{sizeof(GroupHandle), group};
    r.clone.options = options;
    r.clone.pen = pen(0);
    r.clone.brush = solid(ZOR_RGB(255, 255, 255));
    // Only x and y are scaled; z keeps its factor of 1.
    r.clone.scale = Point3{scale, scale, 1, 0};
    r.clone.rotation = Point3{0, 0, rotZ, 0};
    add(r);
  }
  void text(double x, double y, const char16_t* s, double height, uint32_t flags, ZorColour c) {
    ObjectRecord r = rec(OBJECT_TEXT);
    r.text.anchor = p(x, y);
    // The record needs a pointer to writable text and `s` is const, so a local copy serves until
    // add() returns.
    std::u16string copy(s);
    r.text.text = copy.data();
    r.text.textFlags = flags;
    r.text.charHeight = height;
    r.text.pen = pen(c);
    r.text.brush = solid(0, BS_NULL);
    r.text.font.size = sizeof(TextFont);
    const char16_t face[] = u"Arial";
    // sizeof counts the terminating zero too: six units for the five letters.
    std::memcpy(r.text.font.font.faceName, face, sizeof face);
    r.text.font.font.weight = 700;
    add(r);
  }
};

// A small image made of a function of (x, y).
template <class F>
inline bool make_image(BitmapHandle* b, int w, int h, F&& f) {
  // Pixels lie row by row from y = 0: with w = 4, the point (1, 2) goes to index 2 * 4 + 1 = 9.
  // Neither size may be negative, as the casts to size_t would turn it into a huge count.
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = f(x, y);
  std::memset(b, 0, sizeof *b);
  return ik_create_bitmap(b, sizeof(BitmapHandle), IK_BITMAP_KIND_RASTER, w, h, 32, 1, nullptr, 4,
                          px.data(), 0) == IK_OK;
}

// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7: (255, 128, 0) gives
// 0xFF8000. Each part must be within 0 to 255, since nothing is masked: a green of 256 would set
// the lowest bit of red.
inline uint32_t rgb(int r, int g, int b) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The scene: a house in a landscape with objects of every kind on four visible
// layers and a hidden one, the active layer, camera and ambient light. Answers
// the id of the group that the benchmark objects clone in `birdGroup`.
int32_t build_scene(Builder& b, uint32_t* birdGroup);

// Objects generated for benchmarks, every kind in turn over the visible layers,
// until the drawing holds `objects`.
int32_t add_generated_objects(Builder& b, int32_t objects, uint32_t bird);

}  // namespace vk::sample
