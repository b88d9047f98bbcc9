// The fixed-coordinate page family's members and fields.
#include "shapes/fixed_coordinate_members.h"

#include <zor/vecdlg.h>

#include <cfloat>
#include <cstddef>

#include "resources/fixed_page_templates.h"

namespace vecdlg {
namespace {

// The documented places of the points (the radii and angles are asserted with
// the kinds' defaults in object/kind_table.cpp; the x86_64 build widens the brush,
// which moves what follows it).
ZOR_I386_OFFSET(VertexObject, location, 32);
ZOR_I386_OFFSET(LineObject, end, 60);
ZOR_I386_OFFSET(RectangleObject, end, 60);

// Coordinates: unbounded and strict.
constexpr FixedField coordinate(uint32_t control, size_t offset) {
  // The two zeros are not a range of 0 to 0: checkRange is false. The cast is needed because
  // braces reject a narrowing conversion from size_t.
  return {control, static_cast<uint32_t>(offset), 0, 0, false, true};
}
// Radii: not negative, strict.
constexpr FixedField radius(uint32_t control, size_t offset) {
  // With DBL_MAX as maximum no finite number is too large, so among finite values only the lower
  // bound of 0 can refuse one, such as -1.
  return {control, static_cast<uint32_t>(offset), 0.0, DBL_MAX, true, true};
}
// Start angles: unbounded and strict; sweep angles: unbounded, an empty field is 0.
constexpr FixedField start_angle(uint32_t control, size_t offset) {
  // Shares the coordinate's flags, so an empty start angle fails the read and the whole page
  // changes nothing.
  return coordinate(control, offset);
}
// Differs from start_angle only in the last flag, strict.
constexpr FixedField sweep_angle(uint32_t control, size_t offset) {
  // With strict false, clearing the sweep field stores 0 in the scratch record instead of stopping
  // read_fields.
  return {control, static_cast<uint32_t>(offset), 0, 0, false, false};
}

// A macro because offsetof needs a type and member name, which a function cannot take. It adds the
// point's offset to that of x, y or z, so the tables follow the layout of either build. It expands
// to three elements without a final comma; the caller supplies that.
#define ZOR_POINT_FIELDS(type, point, idx, idy, idz)                \
  coordinate(idx, offsetof(type, point) + offsetof(Point3, x)),     \
      coordinate(idy, offsetof(type, point) + offsetof(Point3, y)), \
      coordinate(idz, offsetof(type, point) + offsetof(Point3, z))

// Array order is reading order in the page procedure, and the first failing field ends the read.
constexpr FixedField kVertexFields[] = {
    ZOR_POINT_FIELDS(VertexObject, location, kIdVertexX, kIdVertexY, kIdVertexZ),
};
// If both start Y and end X are invalid, start Y gets the focus, since it is read first.
constexpr FixedField kLineFields[] = {
    ZOR_POINT_FIELDS(LineObject, start, kIdLineStartX, kIdLineStartY, kIdLineStartZ),
    ZOR_POINT_FIELDS(LineObject, end, kIdLineEndX, kIdLineEndY, kIdLineEndZ),
};
// Offsets are taken from RectangleObject itself, not borrowed from the line's table.
constexpr FixedField kRectangleFields[] = {
    ZOR_POINT_FIELDS(RectangleObject, start, kIdRectStartX, kIdRectStartY, kIdRectStartZ),
    ZOR_POINT_FIELDS(RectangleObject, end, kIdRectEndX, kIdRectEndY, kIdRectEndZ),
};
// The two radii are checked separately, so they may differ.
constexpr FixedField kEllipseFields[] = {
    ZOR_POINT_FIELDS(EllipseObject, centre, kIdEllipseCentreX, kIdEllipseCentreY,
                     kIdEllipseCentreZ),
    radius(kIdEllipseRadiusX, offsetof(EllipseObject, radiusX)),
    radius(kIdEllipseRadiusY, offsetof(EllipseObject, radiusY)),
};
constexpr FixedField kCircleFields[] = {
    ZOR_POINT_FIELDS(CircleObject, centre, kIdCircleCentreX, kIdCircleCentreY, kIdCircleCentreZ),
    radius(kIdCircleRadius, offsetof(CircleObject, radius)),
};
// Start is strict and sweep is not, so only the sweep may be left empty.
constexpr FixedField kArcFields[] = {
    ZOR_POINT_FIELDS(ArcObject, centre, kIdArcCentreX, kIdArcCentreY, kIdArcCentreZ),
    radius(kIdArcRadius, offsetof(ArcObject, radius)),
    start_angle(kIdArcStart, offsetof(ArcObject, startAngle)),
    sweep_angle(kIdArcSweep, offsetof(ArcObject, sweepAngle)),
};
constexpr FixedField kEllipticalArcFields[] = {
    ZOR_POINT_FIELDS(EllipticalArcObject, centre, kIdEllipticalArcCentreX, kIdEllipticalArcCentreY,
                     kIdEllipticalArcCentreZ),
    radius(kIdEllipticalArcRadiusX, offsetof(EllipticalArcObject, radiusX)),
    radius(kIdEllipticalArcRadiusY, offsetof(EllipticalArcObject, radiusY)),
    start_angle(kIdEllipticalArcStart, offsetof(EllipticalArcObject, startAngle)),
    sweep_angle(kIdEllipticalArcSweep, offsetof(EllipticalArcObject, sweepAngle)),
};
// These PieObject offsets are applied to chord records too, so both kinds must keep these members
// at the same places.
constexpr FixedField kPieFields[] = {
    ZOR_POINT_FIELDS(PieObject, centre, kIdPieCentreX, kIdPieCentreY, kIdPieCentreZ),
    radius(kIdPieRadius, offsetof(PieObject, radius)),
    start_angle(kIdPieStart, offsetof(PieObject, startAngle)),
    sweep_angle(kIdPieSweep, offsetof(PieObject, sweepAngle)),
};

#undef ZOR_POINT_FIELDS

// Only listed controls take a string slot; the axis labels keep their template text.
constexpr FixedCaption kVertexCaptions[] = {{kIdVertexLocationBox, 179}};
constexpr FixedCaption kLineCaptions[] = {{kIdLineStartBox, 181}, {kIdLineEndBox, 182}};
constexpr FixedCaption kRectangleCaptions[] = {{kIdRectStartBox, 184}, {kIdRectEndBox, 185}};
constexpr FixedCaption kEllipseCaptions[] = {{kIdEllipseCentreBox, 202},
                                             {kIdEllipseRadiusBox, 203}};
constexpr FixedCaption kCircleCaptions[] = {{kIdCircleCentreBox, 205}, {kIdCircleRadiusBox, 206}};
constexpr FixedCaption kArcCaptions[] = {{kIdArcCentreBox, 208},
                                         {kIdArcRadiusBox, 209},
                                         {kIdArcAnglesBox, 210},
                                         {kIdArcStartLabel, 211},
                                         {kIdArcSweepLabel, 212}};
// Slots here do not rise with the order of the controls: the radius box takes 263, after 259 and
// before 260. Each pair stands alone, so keep control and slot together when editing.
constexpr FixedCaption kEllipticalArcCaptions[] = {{kIdEllipticalArcCentreBox, 259},
                                                   {kIdEllipticalArcRadiusBox, 263},
                                                   {kIdEllipticalArcAnglesBox, 260},
                                                   {kIdEllipticalArcStartLabel, 261},
                                                   {kIdEllipticalArcSweepLabel, 262}};
constexpr FixedCaption kPieCaptions[] = {{kIdPieCentreBox, 231},
                                         {kIdPieRadiusBox, 232},
                                         {kIdPieAnglesBox, 233},
                                         {kIdPieStartLabel, 234},
                                         {kIdPieSweepLabel, 235}};

// Each entry's spans point at the static arrays above, which outlive it. A member with one kind
// leaves kinds[1] at 0, and the page's fits() refuses kind 0, so that slot cannot match by
// accident. recordSize is a minimum: a larger record is accepted, a smaller one is not shown or
// read.
const FixedPageMember kMembers[] = {
    {kVertexPageTemplateId,
     DLG_HELP_VERTEX_PAGE,
     {OBJECT_VERTEX},
     sizeof(VertexObject),
     kVertexFields,
     kVertexCaptions},
    {kLinePageTemplateId,
     DLG_HELP_LINE_PAGE,
     {OBJECT_LINE},
     sizeof(LineObject),
     kLineFields,
     kLineCaptions},
    {kRectPageTemplateId,
     DLG_HELP_RECTANGLE_PAGE,
     {OBJECT_RECTANGLE},
     sizeof(RectangleObject),
     kRectangleFields,
     kRectangleCaptions},
    {kEllipsePageTemplateId,
     DLG_HELP_ELLIPSE_PAGE,
     {OBJECT_ELLIPSE},
     sizeof(EllipseObject),
     kEllipseFields,
     kEllipseCaptions},
    {kCirclePageTemplateId,
     DLG_HELP_CIRCLE_PAGE,
     {OBJECT_CIRCLE},
     sizeof(CircleObject),
     kCircleFields,
     kCircleCaptions},
    {kArcPageTemplateId,
     DLG_HELP_ARC_PAGE,
     {OBJECT_ARC},
     sizeof(ArcObject),
     kArcFields,
     kArcCaptions},
    {kEllipticalArcPageTemplateId,
     DLG_HELP_ELLIPTICAL_ARC_PAGE,
     {OBJECT_ELLIPTICAL_ARC},
     sizeof(EllipticalArcObject),
     kEllipticalArcFields,
     kEllipticalArcCaptions},
    // One page for both: the sheet titles its tab "Pie" or "Chord" by the kind.
    {kPiePageTemplateId,
     DLG_HELP_PIE_CHORD_PAGE,
     {OBJECT_PIE, OBJECT_CHORD},
     sizeof(PieObject),
     kPieFields,
     kPieCaptions},
};

}  // namespace

// The span views the static table itself, so it stays valid after the call and must not be used to
// change members.
std::span<const FixedPageMember> fixed_page_members() {
  return kMembers;
}

// Scans from the front and returns the first match, so template ids must be unique in the table.
// For 28086 that is the first entry. The page procedure repeats this lookup for each message, and
// the pointer refers to static data, so nothing is to be freed.
const FixedPageMember* find_fixed_page(uint32_t template_id) {
  for (const FixedPageMember& m : kMembers) {
    if (m.templateId == template_id) return &m;
  }
  // Null is an ordinary answer: the page procedure then returns 0 before touching the protocol,
  // and read_fields reports failure.
  return nullptr;
}

}  // namespace vecdlg
