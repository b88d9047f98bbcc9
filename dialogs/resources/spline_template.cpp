// Template 28264: the spline page (the point list and the point type). Unlike the
// other point-list pages it has no context-help style.
#include "resources/object_templates.h"
#include "resources/point_list_styles.h"
#include "resources/point_list_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;
using namespace point_list_style;

// Lays out the spline's point editor and, below it, the choice between fit points and control
// points. It leaves .ex_style out, so that field keeps its default value; giving the page context
// help would take both kPage and kPageEx. The two radio buttons form one group, opened by Fit
// Points, and neither is checked by the template. They stand last in the list, so an item added
// after them without the group style would join their group.
const DialogTemplate kSplineTemplate{
    .id = kSplineTemplateId,
    .caption = u"Spline",
    .style = kPlainPage,
    .cx = 223,
    .cy = 164,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdSplinePoints, kClassButton, u"Points", 25, 4, 174, 97, kGroupBox},
        {kIdStaticItem, kClassStatic, u"X", 34, 23, 8, 8, kLabel},
        {kIdSplineX, kClassEdit, u"", 52, 21, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Y", 34, 42, 8, 8, kLabel},
        {kIdSplineY, kClassEdit, u"", 52, 39, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Z", 34, 61, 8, 8, kLabel},
        {kIdSplineZ, kClassEdit, u"", 52, 58, 54, 14, kField},
        {kIdSplineFirst, kClassButton, u"|<", 42, 76, 18, 14, kFirstButton},
        {kIdSplinePrevious, kClassButton, u"<", 60, 76, 18, 14, kButton},
        {kIdSplineNext, kClassButton, u">", 78, 76, 18, 14, kButton},
        {kIdSplineLast, kClassButton, u">|", 96, 76, 18, 14, kButton},
        {kIdSplinePosition, kClassStatic, u"1:12", 119, 78, 46, 8, kLabel},
        {kIdSplineNew, kClassButton, u"New", 116, 31, 50, 14, kFirstButton},
        {kIdSplineDelete, kClassButton, u"Delete", 116, 48, 50, 14, kButton},
        {kIdSplineTypeBox, kClassButton, u"Spline Points Type", 25, 108, 174, 48, kGroupBox},
        {kIdSplineFitPoints, kClassButton, u"Fit Points", 35, 123, 45, 10, kFirstChoice},
        {kIdSplineControlPoints, kClassButton, u"Control Points", 35, 137, 59, 10, kChoice},
    }};
// Registration happens while static objects are built, so no set-up call is needed for this page.
static const TemplateRegistrar registrar(kSplineTemplate);

}  // namespace vecdlg
