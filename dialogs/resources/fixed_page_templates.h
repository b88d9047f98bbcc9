// Templates of the fixed-coordinate shape pages (vertex, line, rectangle, circle,
// ellipse, arc, elliptical arc, and the pie and chord page), with their control ids.
// Each template is data in its own file beside this one; the object sheet shows
// them as pages by id (find_template, resources/templates.h).
#pragma once

#include <zor/ui.h>

#include <cstdint>

#include "resources/layer_templates.h"
#include "resources/object_templates.h"

namespace vecdlg {

// Template ids.
inline constexpr uint32_t kVertexPageTemplateId = 28086;
inline constexpr uint32_t kLinePageTemplateId = 28091;
inline constexpr uint32_t kRectPageTemplateId = 28100;
inline constexpr uint32_t kCirclePageTemplateId = 28156;
inline constexpr uint32_t kEllipsePageTemplateId = 28148;
inline constexpr uint32_t kArcPageTemplateId = 28163;
inline constexpr uint32_t kEllipticalArcPageTemplateId = 28251;
inline constexpr uint32_t kPiePageTemplateId = 28193;

// Every page: a child dialog with context help; group boxes are plain; labels are
// left-aligned texts that start a group (the "X", "Y" and "Z" labels have no id of
// their own: kIdStaticItem); fields are single-line edits with a border, a tab stop
// and horizontal scrolling.
inline constexpr uint32_t kFixedPageStyle =
    style_bits(ui::kWsChild, ui::kDsControl, ui::kDsContextHelp);
inline constexpr uint32_t kFixedPageBox = style_bits(ui::kBsGroupBox);
inline constexpr uint32_t kFixedPageLabel = style_bits(ui::kSsLeft, ui::kWsGroup);
inline constexpr uint32_t kFixedPageField =
    style_bits(ui::kEsLeft, ui::kEsAutoHScroll, ui::kWsBorder, ui::kWsTabStop);

// Control ids of the vertex page (template 28086).
enum : uint32_t {
  kIdVertexLocationBox = 28087,
  kIdVertexX = 28088,
  kIdVertexY = 28089,
  kIdVertexZ = 28090,
};
// Control ids of the line page (template 28091).
enum : uint32_t {
  kIdLineStartBox = 28092,
  kIdLineStartX = 28093,
  kIdLineStartY = 28094,
  kIdLineStartZ = 28095,
  kIdLineEndBox = 28096,
  kIdLineEndX = 28097,
  kIdLineEndY = 28098,
  kIdLineEndZ = 28099,
};
// Control ids of the rectangle page (template 28100).
enum : uint32_t {
  kIdRectStartBox = 28101,
  kIdRectStartX = 28102,
  kIdRectStartY = 28103,
  kIdRectStartZ = 28104,
  kIdRectEndBox = 28105,
  kIdRectEndX = 28106,
  kIdRectEndY = 28107,
  kIdRectEndZ = 28108,
};
// Control ids of the circle page (template 28156).
enum : uint32_t {
  kIdCircleCentreBox = 28157,
  kIdCircleCentreX = 28158,
  kIdCircleCentreY = 28159,
  kIdCircleCentreZ = 28160,
  kIdCircleRadiusBox = 28161,
  kIdCircleRadius = 28162,
};
// Control ids of the ellipse page (template 28148).
enum : uint32_t {
  kIdEllipseCentreBox = 28149,
  kIdEllipseCentreX = 28150,
  kIdEllipseCentreY = 28151,
  kIdEllipseCentreZ = 28152,
  kIdEllipseRadiusBox = 28153,
  kIdEllipseRadiusX = 28154,
  kIdEllipseRadiusY = 28155,
};
// Control ids of the arc page (template 28163).
enum : uint32_t {
  kIdArcCentreBox = 28164,
  kIdArcCentreX = 28165,
  kIdArcCentreY = 28166,
  kIdArcCentreZ = 28167,
  kIdArcRadiusBox = 28168,
  kIdArcRadius = 28169,
  kIdArcAnglesBox = 28170,
  kIdArcStart = 28171,
  kIdArcStartLabel = 28172,
  kIdArcSweep = 28173,
  kIdArcSweepLabel = 28174,
};
// Control ids of the elliptical arc page (template 28251).
enum : uint32_t {
  kIdEllipticalArcCentreBox = 28252,
  kIdEllipticalArcCentreX = 28253,
  kIdEllipticalArcCentreY = 28254,
  kIdEllipticalArcCentreZ = 28255,
  kIdEllipticalArcAnglesBox = 28256,
  kIdEllipticalArcStartLabel = 28257,
  kIdEllipticalArcStart = 28258,
  kIdEllipticalArcSweepLabel = 28259,
  kIdEllipticalArcSweep = 28260,
  kIdEllipticalArcRadiusBox = 28261,
  kIdEllipticalArcRadiusX = 28262,
  kIdEllipticalArcRadiusY = 28263,
};
// Control ids of the pie and chord page (template 28193).
enum : uint32_t {
  kIdPieCentreBox = 28194,
  kIdPieCentreX = 28195,
  kIdPieCentreY = 28196,
  kIdPieCentreZ = 28197,
  kIdPieRadiusBox = 28198,
  kIdPieRadius = 28199,
  kIdPieAnglesBox = 28200,
  kIdPieStartLabel = 28201,
  kIdPieStart = 28202,
  kIdPieSweepLabel = 28203,
  kIdPieSweep = 28204,
};

// The templates themselves, registered under their ids (resources/templates.h).
extern const ui::DialogTemplate kVertexPageTemplate;
extern const ui::DialogTemplate kLinePageTemplate;
extern const ui::DialogTemplate kRectPageTemplate;
extern const ui::DialogTemplate kCirclePageTemplate;
extern const ui::DialogTemplate kEllipsePageTemplate;
extern const ui::DialogTemplate kArcPageTemplate;
extern const ui::DialogTemplate kEllipticalArcPageTemplate;
extern const ui::DialogTemplate kPiePageTemplate;

}  // namespace vecdlg
