// Template 28156: the circle page, the centre and radius of a circle.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the circle page as a constant and registers it during static initialisation. The two
// boxes are equal, 91 by 77, and the lone radius field stands at y 45, level with the centre's Y
// field.
const DialogTemplate kCirclePageTemplate{
    .id = kCirclePageTemplateId,
    .caption = u"Circle",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 94,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdCircleCentreBox, kClassButton, u"Center", 14, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 23, 29, 8, 8, kFixedPageLabel},
        {kIdCircleCentreX, kClassEdit, u"", 41, 27, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 23, 48, 8, 8, kFixedPageLabel},
        {kIdCircleCentreY, kClassEdit, u"", 41, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 23, 67, 8, 8, kFixedPageLabel},
        {kIdCircleCentreZ, kClassEdit, u"", 41, 64, 54, 14, kFixedPageField},
        {kIdCircleRadiusBox, kClassButton, u"Radius", 117, 10, 91, 77, kFixedPageBox},
        {kIdCircleRadius, kClassEdit, u"", 134, 45, 54, 14, kFixedPageField},
    }};
// Static gives the name internal linkage, which lets each template file have its own registrar
// without a clash at link time.
static const TemplateRegistrar registrar(kCirclePageTemplate);

}  // namespace vecdlg
