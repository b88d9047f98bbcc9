// Templates of the point-list shape pages (polyline, poly Bezier, polygon, spline),
// of the poly draw page and of the HPoly Bezier page, with their control ids. Each template is data
// in its own file beside this one; the object sheet hands it to its page description.
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// Template ids.
inline constexpr uint32_t kPolylineTemplateId = 28109;
inline constexpr uint32_t kPolyBezierTemplateId = 28121;
inline constexpr uint32_t kPolygonTemplateId = 28133;
inline constexpr uint32_t kPolyDrawTemplateId = 28205;
inline constexpr uint32_t kSplineTemplateId = 28264;
inline constexpr uint32_t kHPolyBezierTemplateId = 28279;

// Control ids of the polyline page (template 28109).
enum : uint32_t {
  kIdPolylinePoints = 28110,
  kIdPolylineX = 28111,
  kIdPolylineY = 28112,
  kIdPolylineZ = 28113,
  kIdPolylineFirst = 28114,
  kIdPolylinePrevious = 28115,
  kIdPolylineNext = 28116,
  kIdPolylineLast = 28117,
  kIdPolylinePosition = 28118,
  kIdPolylineNew = 28119,
  kIdPolylineDelete = 28120,
};
// Control ids of the poly Bezier page (template 28121).
enum : uint32_t {
  kIdPolyBezierPoints = 28122,
  kIdPolyBezierX = 28123,
  kIdPolyBezierY = 28124,
  kIdPolyBezierZ = 28125,
  kIdPolyBezierFirst = 28126,
  kIdPolyBezierPrevious = 28127,
  kIdPolyBezierNext = 28128,
  kIdPolyBezierLast = 28129,
  kIdPolyBezierPosition = 28130,
  kIdPolyBezierNew = 28131,
  kIdPolyBezierDelete = 28132,
};
// Control ids of the polygon page (template 28133).
enum : uint32_t {
  kIdPolygonPoints = 28134,
  kIdPolygonX = 28135,
  kIdPolygonY = 28136,
  kIdPolygonZ = 28137,
  kIdPolygonFirst = 28138,
  kIdPolygonPrevious = 28139,
  kIdPolygonNext = 28140,
  kIdPolygonLast = 28141,
  kIdPolygonNew = 28142,
  kIdPolygonDelete = 28143,
  kIdPolygonPosition = 28144,
  kIdPolygonFillBox = 28145,
  kIdPolygonAlternate = 28146,
  kIdPolygonWinding = 28147,
};
// Control ids of the spline page (template 28264).
enum : uint32_t {
  kIdSplinePoints = 28265,
  kIdSplineX = 28266,
  kIdSplineY = 28267,
  kIdSplineZ = 28268,
  kIdSplineFirst = 28269,
  kIdSplinePrevious = 28270,
  kIdSplineNext = 28271,
  kIdSplineLast = 28272,
  kIdSplineNew = 28273,
  kIdSplineDelete = 28274,
  kIdSplinePosition = 28275,
  kIdSplineTypeBox = 28276,
  kIdSplineFitPoints = 28277,
  kIdSplineControlPoints = 28278,
};
// Control ids of the poly draw page (template 28205).
enum : uint32_t {
  kIdPolyDrawPoints = 28206,
  kIdPolyDrawX = 28207,
  kIdPolyDrawY = 28208,
  kIdPolyDrawZ = 28209,
  kIdPolyDrawFirst = 28210,
  kIdPolyDrawPrevious = 28211,
  kIdPolyDrawNext = 28212,
  kIdPolyDrawLast = 28213,
  kIdPolyDrawPosition = 28214,
  kIdPolyDrawNew = 28215,
  kIdPolyDrawDelete = 28216,
  kIdPolyDrawTypeBox = 28217,
  kIdPolyDrawCloseFigure = 28218,
  kIdPolyDrawType = 28219,
};

// Control ids of the HPoly Bezier page (template 28279): the sections navigator
// above, the points of the current section below.
enum : uint32_t {
  kIdHPolySections = 28280,
  kIdHPolySectionNumber = 28281,
  kIdHPolySectionFirst = 28282,
  kIdHPolySectionPrevious = 28283,
  kIdHPolySectionNext = 28284,
  kIdHPolySectionLast = 28285,
  kIdHPolySectionNew = 28286,
  kIdHPolySectionDelete = 28287,
  kIdHPolySectionPosition = 28288,
  kIdHPolyPoints = 28289,
  kIdHPolyDegree = 28290,
  kIdHPolyX = 28291,
  kIdHPolyY = 28292,
  kIdHPolyZ = 28293,
  kIdHPolyFirst = 28294,
  kIdHPolyPrevious = 28295,
  kIdHPolyNext = 28296,
  kIdHPolyLast = 28297,
  kIdHPolyNew = 28298,
  kIdHPolyDelete = 28299,
  kIdHPolyPosition = 28300,
};

// The templates themselves, registered under their ids (resources/templates.h).
extern const ui::DialogTemplate kPolylineTemplate;
extern const ui::DialogTemplate kPolyBezierTemplate;
extern const ui::DialogTemplate kPolygonTemplate;
extern const ui::DialogTemplate kSplineTemplate;
extern const ui::DialogTemplate kPolyDrawTemplate;
extern const ui::DialogTemplate kHPolyBezierTemplate;

}  // namespace vecdlg
