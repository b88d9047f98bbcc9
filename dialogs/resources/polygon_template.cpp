// Template 28133: the polygon page (the point list and the fill mode).
#include "resources/object_templates.h"
#include "resources/point_list_styles.h"
#include "resources/point_list_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;
using namespace point_list_style;

// Lays out the polygon's point editor with the fill mode choice below it. The two radio buttons
// exclude each other because Alternate opens a group and Winding, without the group style, joins
// it. A further choice belongs right after Winding with kChoice; giving it kFirstChoice would
// start a second, independent group. The template checks neither button, so the current mode has
// to be set at run time.
const DialogTemplate kPolygonTemplate{
    .id = kPolygonTemplateId,
    .caption = u"Polygon",
    .style = kPage,
    .ex_style = kPageEx,
    .cx = 223,
    .cy = 178,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPolygonPoints, kClassButton, u"Points", 14, 10, 194, 100, kGroupBox},
        {kIdStaticItem, kClassStatic, u"X", 23, 29, 8, 8, kLabel},
        {kIdPolygonX, kClassEdit, u"", 41, 27, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Y", 23, 48, 8, 8, kLabel},
        {kIdPolygonY, kClassEdit, u"", 41, 45, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Z", 23, 67, 8, 8, kLabel},
        {kIdPolygonZ, kClassEdit, u"", 41, 64, 54, 14, kField},
        {kIdPolygonFirst, kClassButton, u"|<", 31, 82, 18, 14, kFirstButton},
        {kIdPolygonPrevious, kClassButton, u"<", 49, 82, 18, 14, kButton},
        {kIdPolygonNext, kClassButton, u">", 67, 82, 18, 14, kButton},
        {kIdPolygonLast, kClassButton, u">|", 85, 82, 18, 14, kButton},
        {kIdPolygonPosition, kClassStatic, u"1:12", 108, 84, 54, 8, kLabel},
        {kIdPolygonNew, kClassButton, u"New", 105, 37, 50, 14, kFirstButton},
        {kIdPolygonDelete, kClassButton, u"Delete", 105, 54, 50, 14, kButton},
        {kIdPolygonFillBox, kClassButton, u"Fill Mode", 14, 114, 194, 48, kGroupBox},
        {kIdPolygonAlternate, kClassButton, u"Alternate", 24, 129, 44, 10, kFirstChoice},
        {kIdPolygonWinding, kClassButton, u"Winding", 24, 143, 42, 10, kChoice},
    }};
// The registrar takes the whole template, so the id it is found by is the one in its .id field,
// here kPolygonTemplateId.
static const TemplateRegistrar registrar(kPolygonTemplate);

}  // namespace vecdlg
