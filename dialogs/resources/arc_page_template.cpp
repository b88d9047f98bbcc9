// Template 28163: the arc page, the centre, radius and angles of an arc.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the arc page as plain data and registers it by id when the program starts. Item
// positions count from the page's corner, not from the group box drawn around them, so moving a
// box means moving its items too: the Radius box starts at 104 and its field at 114.
const DialogTemplate kArcPageTemplate{
    .id = kArcPageTemplateId,
    .caption = u"Arc",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 124,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdArcCentreBox, kClassButton, u"Center", 6, 10, 91, 100, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 15, 38, 8, 8, kFixedPageLabel},
        {kIdArcCentreX, kClassEdit, u"", 33, 36, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 15, 57, 8, 8, kFixedPageLabel},
        {kIdArcCentreY, kClassEdit, u"", 33, 54, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 15, 76, 8, 8, kFixedPageLabel},
        {kIdArcCentreZ, kClassEdit, u"", 33, 73, 54, 14, kFixedPageField},
        {kIdArcRadiusBox, kClassButton, u"Radius", 104, 10, 113, 40, kFixedPageBox},
        {kIdArcRadius, kClassEdit, u"", 114, 27, 54, 14, kFixedPageField},
        {kIdArcAnglesBox, kClassButton, u"Angles", 104, 55, 113, 56, kFixedPageBox},
        {kIdArcStartLabel, kClassStatic, u"Start", 117, 72, 21, 8, kFixedPageLabel},
        {kIdArcStart, kClassEdit, u"", 157, 70, 54, 14, kFixedPageField},
        {kIdArcSweepLabel, kClassStatic, u"Sweep", 117, 91, 27, 8, kFixedPageLabel},
        {kIdArcSweep, kClassEdit, u"", 157, 88, 54, 14, kFixedPageField},
    }};
// Declared after the template because objects in one file are initialised in order of declaration:
// the template is complete before the registrar's constructor receives it.
static const TemplateRegistrar registrar(kArcPageTemplate);

}  // namespace vecdlg
