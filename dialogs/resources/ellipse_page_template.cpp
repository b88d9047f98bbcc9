// Template 28148: the ellipse page, the centre and the two radii of an ellipse.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the ellipse page and registers it before the sheet can ask for it by id. The X and Y
// labels occur in both boxes, and all five labels share kIdStaticItem, so that id cannot single
// one out; the edits have ids of their own. The radius box has no Z row.
const DialogTemplate kEllipsePageTemplate{
    .id = kEllipsePageTemplateId,
    .caption = u"Ellipse",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 103,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdEllipseCentreBox, kClassButton, u"Center", 14, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 26, 29, 8, 8, kFixedPageLabel},
        {kIdEllipseCentreX, kClassEdit, u"", 44, 27, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 26, 48, 8, 8, kFixedPageLabel},
        {kIdEllipseCentreY, kClassEdit, u"", 44, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 26, 67, 8, 8, kFixedPageLabel},
        {kIdEllipseCentreZ, kClassEdit, u"", 44, 64, 54, 14, kFixedPageField},
        {kIdEllipseRadiusBox, kClassButton, u"Radius", 117, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 123, 35, 8, 8, kFixedPageLabel},
        {kIdEllipseRadiusX, kClassEdit, u"", 141, 34, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 123, 54, 8, 8, kFixedPageLabel},
        {kIdEllipseRadiusY, kClassEdit, u"", 141, 51, 54, 14, kFixedPageField},
    }};
// Runs once, during static initialisation, so code in another file's static constructors cannot
// count on this page being registered yet.
static const TemplateRegistrar registrar(kEllipsePageTemplate);

}  // namespace vecdlg
