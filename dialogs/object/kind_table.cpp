// The kind table: every object kind the sheet supports, with its name slot, its
// pages in tab order, its pen and brush places and a new object's defaults.
#include "object/kind_table.h"

#include <zor/vk.h>

#include <cstddef>

#include "object/pages.h"
#include "shapes/shape_pages.h"

namespace vecdlg {
namespace {

// Where the pens and brushes lie; on i386 these are the documented offsets.
ZOR_I386_OFFSET(VertexObject, pen, 60);
ZOR_I386_OFFSET(LineObject, pen, 88);
ZOR_I386_OFFSET(RectangleObject, pen, 88);
// In each kind listed here with both parts, the brush lies 64 bytes past the pen: 88 + 64 = 152
// here, 40 + 64 = 104 for the polygon. A field inserted between the two would move the brush and
// every field behind it.
ZOR_I386_OFFSET(RectangleObject, brush, 152);
ZOR_I386_OFFSET(PolylineObject, pen, 40);
ZOR_I386_OFFSET(PolyBezierObject, pen, 40);
ZOR_I386_OFFSET(PolygonObject, pen, 40);
ZOR_I386_OFFSET(PolygonObject, brush, 104);
ZOR_I386_OFFSET(EllipseObject, pen, 60);
ZOR_I386_OFFSET(EllipseObject, brush, 124);
ZOR_I386_OFFSET(CircleObject, pen, 60);
ZOR_I386_OFFSET(CircleObject, brush, 124);
ZOR_I386_OFFSET(ArcObject, pen, 60);
ZOR_I386_OFFSET(EllipticalArcObject, pen, 60);
ZOR_I386_OFFSET(PieObject, pen, 60);
ZOR_I386_OFFSET(PieObject, brush, 124);
ZOR_I386_OFFSET(PolyDrawObject, pen, 44);
ZOR_I386_OFFSET(PolyDrawObject, brush, 108);
ZOR_I386_OFFSET(TextObject, pen, 84);
ZOR_I386_OFFSET(TextObject, brush, 148);
ZOR_I386_OFFSET(CloneObject, pen, 72);
ZOR_I386_OFFSET(CloneObject, brush, 136);
ZOR_I386_OFFSET(HPolyBezierObject, pen, 40);
ZOR_I386_OFFSET(SplineObject, pen, 40);

// And the fields the defaults write.
ZOR_I386_OFFSET(PolylineObject, count, 36);
ZOR_I386_OFFSET(HPolyBezierObject, sectionCount, 36);
ZOR_I386_OFFSET(SplineObject, pointType, 104);
// With a brush in the record, the next field listed here starts 172 bytes after it: 124 + 172 =
// 296 here, 148 + 172 = 320 for the text's font.
ZOR_I386_OFFSET(EllipseObject, radiusX, 296);
ZOR_I386_OFFSET(EllipseObject, radiusY, 304);
ZOR_I386_OFFSET(CircleObject, radius, 296);
// The arc has no brush, so its radius follows the pen at 60 + 64 = 124, where the circle keeps its
// brush; the circle's own radius is at 296. Arc and pie therefore need separate default lists
// although both set a radius and two angles. The doubles at 124, 132 and 140 are not on multiples
// of 8, so a target with stricter alignment may place them elsewhere.
ZOR_I386_OFFSET(ArcObject, radius, 124);
ZOR_I386_OFFSET(ArcObject, startAngle, 132);
ZOR_I386_OFFSET(ArcObject, sweepAngle, 140);
ZOR_I386_OFFSET(EllipticalArcObject, radiusX, 124);
ZOR_I386_OFFSET(EllipticalArcObject, radiusY, 132);
ZOR_I386_OFFSET(EllipticalArcObject, startAngle, 140);
ZOR_I386_OFFSET(EllipticalArcObject, sweepAngle, 148);
ZOR_I386_OFFSET(PieObject, radius, 296);
ZOR_I386_OFFSET(PieObject, startAngle, 304);
ZOR_I386_OFFSET(PieObject, sweepAngle, 312);
ZOR_I386_OFFSET(TextObject, text, 60);
ZOR_I386_OFFSET(TextObject, textFlags, 64);
ZOR_I386_OFFSET(TextObject, charHeight, 68);
ZOR_I386_OFFSET(TextObject, charWidth, 76);
ZOR_I386_OFFSET(TextObject, font, 320);
ZOR_I386_OFFSET(RasterObject, point2, 60);
ZOR_I386_OFFSET(RasterObject, image, 88);
ZOR_I386_OFFSET(CloneObject, group, 60);
ZOR_I386_OFFSET(CloneObject, options, 68);
ZOR_I386_OFFSET(CloneObject, scale, 308);
ZOR_I386_OFFSET(CloneObject, rotation, 336);

using enum DefaultField;

// Takes the offset from the compiler for the target being built, so the lists and the table below
// never depend on the i386 numbers above. The type named must be the record of the kind that uses
// the entry, because only a plain number is left afterwards and a wrong type would go unnoticed.
#define AT(type, field) uint32_t(offsetof(type, field))

// An entry names how a field is filled and where it lies, followed by values where the list sets
// its own. An entry without values, like this one, leaves them to FieldDefault.
constexpr FieldDefault kVertexDefaults[] = {{kPoint, AT(VertexObject, location)}};
// The end point carries its own 1, 1, 0, while the start point leaves its values to FieldDefault.
constexpr FieldDefault kLineDefaults[] = {{kPoint, AT(LineObject, start)},
                                          {kPoint, AT(LineObject, end), 1, 1, 0}};
constexpr FieldDefault kRectangleDefaults[] = {{kPoint, AT(RectangleObject, start)},
                                               {kPoint, AT(RectangleObject, end), 1, 1, 0}};
constexpr FieldDefault kPolylineDefaults[] = {{kInt32, AT(PolylineObject, count)}};
constexpr FieldDefault kPolyBezierDefaults[] = {{kInt32, AT(PolyBezierObject, count)}};
constexpr FieldDefault kPolygonDefaults[] = {{kInt32, AT(PolygonObject, count)}};
// Both radii are 0 here, whereas the circle and the elliptical arc below start with 1, so these
// lists are not interchangeable even where the field names agree.
constexpr FieldDefault kEllipseDefaults[] = {{kPoint, AT(EllipseObject, centre)},
                                             {kDouble, AT(EllipseObject, radiusX), 0},
                                             {kDouble, AT(EllipseObject, radiusY), 0}};
constexpr FieldDefault kCircleDefaults[] = {{kPoint, AT(CircleObject, centre)},
                                            {kDouble, AT(CircleObject, radius), 1}};
constexpr FieldDefault kArcDefaults[] = {{kPoint, AT(ArcObject, centre)},
                                         {kDouble, AT(ArcObject, radius), 1},
                                         {kDouble, AT(ArcObject, startAngle), 0},
                                         {kDouble, AT(ArcObject, sweepAngle), 0}};
constexpr FieldDefault kEllipticalArcDefaults[] = {
    {kPoint, AT(EllipticalArcObject, centre)},
    {kDouble, AT(EllipticalArcObject, radiusX), 1},
    {kDouble, AT(EllipticalArcObject, radiusY), 1},
    {kDouble, AT(EllipticalArcObject, startAngle), 0},
    {kDouble, AT(EllipticalArcObject, sweepAngle), 0}};
// The chord's row in the table uses this list too. Its offsets are computed from PieObject, so
// ChordObject must keep the centre, radius and both angles at the same places; a change to one
// record has to be made in the other.
constexpr FieldDefault kPieDefaults[] = {{kPoint, AT(PieObject, centre)},
                                         {kDouble, AT(PieObject, radius), 1},
                                         {kDouble, AT(PieObject, startAngle), 0},
                                         {kDouble, AT(PieObject, sweepAngle), 0}};
constexpr FieldDefault kPolyDrawDefaults[] = {{kInt32, AT(PolyDrawObject, count)}};
// The text is an address and has its own entry kind: on i386 it fills the 4 bytes from 60 to 64,
// but on a 64-bit target a 32-bit zero would cover only half of it.
constexpr FieldDefault kTextDefaults[] = {
    {kPoint, AT(TextObject, anchor)},        {kNullAddress, AT(TextObject, text)},
    {kInt32, AT(TextObject, textFlags)},     {kDouble, AT(TextObject, charHeight), 1},
    {kDouble, AT(TextObject, charWidth), 0}, {kTextFont, AT(TextObject, font)}};
// The image entry has no values; its entry kind alone tells the code applying the defaults what to
// put there.
constexpr FieldDefault kRasterDefaults[] = {{kPoint, AT(RasterObject, point1)},
                                            {kPoint, AT(RasterObject, point2), 1, 1, 0},
                                            {kRasterImage, AT(RasterObject, image)}};
// Scale and rotation are x, y, z triples, so they use the point kind as well. The scale is 1 on
// all three axes, which leaves the size unchanged; a 0 would flatten the clone along that axis.
// Entries need not follow the record's order: the group comes last here, though on i386 it lies at
// 60, before the options at 68.
constexpr FieldDefault kCloneDefaults[] = {{kPoint, AT(CloneObject, point)},
                                           {kInt32, AT(CloneObject, options)},
                                           {kPoint, AT(CloneObject, scale), 1, 1, 1},
                                           {kPoint, AT(CloneObject, rotation)},
                                           {kCloneGroup, AT(CloneObject, group)}};
constexpr FieldDefault kHPolyBezierDefaults[] = {{kInt32, AT(HPolyBezierObject, sectionCount)}};
// The point type lies behind the pen (40 + 64 = 104 on i386) and the polyline has no entry for it,
// so the spline needs its own list although both kinds use the same page procedure.
constexpr FieldDefault kSplineDefaults[] = {{kInt32, AT(SplineObject, count)},
                                            {kInt32, AT(SplineObject, pointType)}};

// The attribute pages, the same for every kind that has them.
constexpr SheetPageEntry kGeneral{PageRole::kGeneral, kGeneralPageTemplateId, 65,
                                  general_page_proc};
constexpr SheetPageEntry kPen{PageRole::kPen, kPenPageTemplateId, 85, pen_page_proc};
constexpr SheetPageEntry kBrush{PageRole::kBrush, kBrushPageTemplateId, 91, brush_page_proc};
// Has the same role and tab title as kBrush but another template and procedure. A search by role
// finds either one, so a kind should list only one of them, as the rows below do.
constexpr SheetPageEntry kStandardBrush{PageRole::kBrush, kStandardBrushPageTemplateId, 91,
                                        standard_brush_page_proc};

// A shape page: its template id, its tab title (the kind's name slot) and its
// procedure.
constexpr SheetPageEntry shape(uint32_t template_id, uint32_t name_slot, ui::DlgProc proc) {
  // The role is fixed here, so each row supplies just the three values that differ. The name slot
  // passed in must equal the row's own name slot, or the tab and the kind would show different
  // names.
  return {PageRole::kShape, template_id, name_slot, proc};
}

// The parts of a row must agree. The number after the page list counts the pages given: 2 without
// pen and brush, 3 with a pen, 4 with both. A number too small would drop the last tabs, one too
// large would reach unfilled entries. A pen or brush offset goes with a page of that role, and
// kNoPart with its absence: the line has a pen offset, kNoPart for the brush and three pages, the
// last being kPen.
const KindEntry kKinds[] = {
    {OBJECT_VERTEX,
     178,
     AT(VertexObject, pen),
     kNoPart,
     {kGeneral, shape(28086, 178, fixed_coordinate_page_proc), kPen},
     3,
     kVertexDefaults},

    {OBJECT_LINE,
     180,
     AT(LineObject, pen),
     kNoPart,
     {kGeneral, shape(28091, 180, fixed_coordinate_page_proc), kPen},
     3,
     kLineDefaults},

    {OBJECT_RECTANGLE,
     183,
     AT(RectangleObject, pen),
     AT(RectangleObject, brush),
     {kGeneral, shape(28100, 183, fixed_coordinate_page_proc), kPen, kBrush},
     4,
     kRectangleDefaults},

    {OBJECT_POLYLINE,
     186,
     AT(PolylineObject, pen),
     kNoPart,
     {kGeneral, shape(28109, 186, point_list_page_proc), kPen},
     3,
     kPolylineDefaults},

    {OBJECT_POLYBEZIER,
     190,
     AT(PolyBezierObject, pen),
     kNoPart,
     {kGeneral, shape(28121, 190, point_list_page_proc), kPen},
     3,
     kPolyBezierDefaults},

    {OBJECT_POLYGON,
     194,
     AT(PolygonObject, pen),
     AT(PolygonObject, brush),
     {kGeneral, shape(28133, 194, point_list_page_proc), kPen, kBrush},
     4,
     kPolygonDefaults},

    {OBJECT_ELLIPSE,
     201,
     AT(EllipseObject, pen),
     AT(EllipseObject, brush),
     {kGeneral, shape(28148, 201, fixed_coordinate_page_proc), kPen, kBrush},
     4,
     kEllipseDefaults},

    {OBJECT_CIRCLE,
     204,
     AT(CircleObject, pen),
     AT(CircleObject, brush),
     {kGeneral, shape(28156, 204, fixed_coordinate_page_proc), kPen, kBrush},
     4,
     kCircleDefaults},

    {OBJECT_ARC,
     207,
     AT(ArcObject, pen),
     kNoPart,
     {kGeneral, shape(28163, 207, fixed_coordinate_page_proc), kPen},
     3,
     kArcDefaults},

    {OBJECT_ELLIPTICAL_ARC,
     258,
     AT(EllipticalArcObject, pen),
     kNoPart,
     {kGeneral, shape(28251, 258, fixed_coordinate_page_proc), kPen},
     3,
     kEllipticalArcDefaults},

    // The pie and the chord share one page (and one record layout).
    {OBJECT_PIE,
     229,
     AT(PieObject, pen),
     AT(PieObject, brush),
     {kGeneral, shape(28193, 229, fixed_coordinate_page_proc), kPen, kBrush},
     4,
     kPieDefaults},

    {OBJECT_CHORD,
     230,
     AT(ChordObject, pen),
     AT(ChordObject, brush),
     {kGeneral, shape(28193, 230, fixed_coordinate_page_proc), kPen, kBrush},
     4,
     kPieDefaults},

    {OBJECT_POLYDRAW,
     236,
     AT(PolyDrawObject, pen),
     AT(PolyDrawObject, brush),
     {kGeneral, shape(28205, 236, poly_draw_page_proc), kPen, kBrush},
     4,
     kPolyDrawDefaults},

    {OBJECT_TEXT,
     213,
     AT(TextObject, pen),
     AT(TextObject, brush),
     {kGeneral, shape(28175, 213, text_page_proc), kPen, kBrush},
     4,
     kTextDefaults},

    // Two pages only: a raster has neither pen nor brush.
    {OBJECT_RASTER,
     245,
     kNoPart,
     kNoPart,
     {kGeneral, shape(28220, 245, raster_page_proc)},
     2,
     kRasterDefaults},

    // The clone's brush is edited on the standard brush page alone.
    {OBJECT_CLONE,
     249,
     AT(CloneObject, pen),
     AT(CloneObject, brush),
     {kGeneral, shape(28232, 249, clone_page_proc), kPen, kStandardBrush},
     4,
     kCloneDefaults},

    {OBJECT_HPOLYBEZIER,
     271,
     AT(HPolyBezierObject, pen),
     kNoPart,
     {kGeneral, shape(28279, 271, hpoly_bezier_page_proc), kPen},
     3,
     kHPolyBezierDefaults},

    {OBJECT_SPLINE,
     264,
     AT(SplineObject, pen),
     kNoPart,
     {kGeneral, shape(28264, 264, point_list_page_proc), kPen},
     3,
     kSplineDefaults},
};

#undef AT

}  // namespace

// The span refers to the static table itself, in row order, so it stays valid for the whole run
// and the caller has nothing to free.
std::span<const KindEntry> kind_table() {
  return kKinds;
}

const KindEntry* find_kind(ObjectKind kind) {
  // A linear search in which the first match wins, so a second row for the same kind would never
  // be found. The pointer returned leads into the static table and can be kept.
  for (const KindEntry& k : kKinds)
    if (k.kind == kind) return &k;
  // A kind without a row gives null, so the result must be tested before its pages or offsets are
  // read.
  return nullptr;
}

}  // namespace vecdlg
