// Template 28109: the polyline page (one point at a time, navigation, New, Delete).
#include "resources/object_templates.h"
#include "resources/point_list_styles.h"
#include "resources/point_list_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;
using namespace point_list_style;

// Lays out the editor for one polyline point: three coordinate fields, four navigation buttons, a
// position label, and New and Delete. The extern declaration in point_list_templates.h gives this
// constant external linkage; without that include, a const at namespace scope would be private to
// its source file and other files could not link to it. The group box is only a frame and owns
// nothing, so the items inside it are placed from the page's corner and do not move with it.
const DialogTemplate kPolylineTemplate{
    .id = kPolylineTemplateId,
    .caption = u"Poly Line",
    .style = kPage,
    .ex_style = kPageEx,
    .cx = 223,
    .cy = 129,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPolylinePoints, kClassButton, u"Points", 14, 9, 194, 97, kGroupBox},
        {kIdStaticItem, kClassStatic, u"X", 23, 28, 8, 8, kLabel},
        {kIdPolylineX, kClassEdit, u"", 41, 26, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Y", 23, 47, 8, 8, kLabel},
        {kIdPolylineY, kClassEdit, u"", 41, 44, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Z", 23, 66, 8, 8, kLabel},
        {kIdPolylineZ, kClassEdit, u"", 41, 63, 54, 14, kField},
        {kIdPolylineFirst, kClassButton, u"|<", 31, 81, 18, 14, kFirstButton},
        {kIdPolylinePrevious, kClassButton, u"<", 49, 81, 18, 14, kButton},
        {kIdPolylineNext, kClassButton, u">", 67, 81, 18, 14, kButton},
        {kIdPolylineLast, kClassButton, u">|", 85, 81, 18, 14, kButton},
        {kIdPolylinePosition, kClassStatic, u"1:12", 108, 83, 54, 8, kLabel},
        {kIdPolylineNew, kClassButton, u"New", 105, 36, 50, 14, kFirstButton},
        {kIdPolylineDelete, kClassButton, u"Delete", 105, 53, 50, 14, kButton},
    }};
static const TemplateRegistrar registrar(kPolylineTemplate);

}  // namespace vecdlg
