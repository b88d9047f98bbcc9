// Template 28251: the elliptical arc page, the centre, the two radii and the angles of an
// elliptical arc.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the elliptical arc page and registers it at start-up. Tab follows the order of the
// items, as is usual for dialog templates, and not the ids: the radius fields come before the
// angles here although their ids are higher. The Angles box spans both boxes above it, from 15 to
// 15 + 194 = 209, which is also where the Radius box ends (118 + 91). A wider upper box therefore
// needs a wider lower one, within the page's 223.
const DialogTemplate kEllipticalArcPageTemplate{
    .id = kEllipticalArcPageTemplateId,
    .caption = u"Elliptical Arc",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 162,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdEllipticalArcCentreBox, kClassButton, u"Center", 15, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 24, 29, 8, 8, kFixedPageLabel},
        {kIdEllipticalArcCentreX, kClassEdit, u"", 42, 27, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 24, 48, 8, 8, kFixedPageLabel},
        {kIdEllipticalArcCentreY, kClassEdit, u"", 42, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 24, 67, 8, 8, kFixedPageLabel},
        {kIdEllipticalArcCentreZ, kClassEdit, u"", 42, 64, 54, 14, kFixedPageField},
        {kIdEllipticalArcRadiusBox, kClassButton, u"Radius", 118, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 125, 37, 8, 8, kFixedPageLabel},
        {kIdEllipticalArcRadiusX, kClassEdit, u"", 143, 34, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 125, 54, 8, 8, kFixedPageLabel},
        {kIdEllipticalArcRadiusY, kClassEdit, u"", 143, 51, 54, 14, kFixedPageField},
        {kIdEllipticalArcAnglesBox, kClassButton, u"Angles", 15, 91, 194, 56, kFixedPageBox},
        {kIdEllipticalArcStartLabel, kClassStatic, u"Start", 51, 109, 37, 8, kFixedPageLabel},
        {kIdEllipticalArcStart, kClassEdit, u"", 96, 107, 54, 14, kFixedPageField},
        {kIdEllipticalArcSweepLabel, kClassStatic, u"Sweep", 51, 128, 37, 8, kFixedPageLabel},
        {kIdEllipticalArcSweep, kClassEdit, u"", 96, 125, 54, 14, kFixedPageField},
    }};
// Takes the template defined above, whose id is the key the page is found by; an id shared with
// another template would make that lookup ambiguous.
static const TemplateRegistrar registrar(kEllipticalArcPageTemplate);

}  // namespace vecdlg
