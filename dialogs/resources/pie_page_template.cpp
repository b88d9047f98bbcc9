// Template 28193: the pie and chord page, the centre, radius and angles of a pie or a chord (one
// page serves both).
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the property page for a pie or chord: the centre coordinates on the left, the radius
// and the two angles stacked on the right. The radius field has no label of its own, so the
// caption of its box is what names it. The start and sweep labels carry their own ids, unlike X, Y
// and Z, which share kIdStaticItem. The right column ends level with the centre box: 54 + 56 = 110
// and 10 + 100 = 110.
const DialogTemplate kPiePageTemplate{
    .id = kPiePageTemplateId,
    .caption = u"Pie",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 126,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPieCentreBox, kClassButton, u"Center", 10, 10, 89, 100, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 19, 38, 8, 8, kFixedPageLabel},
        {kIdPieCentreX, kClassEdit, u"", 37, 36, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 19, 57, 8, 8, kFixedPageLabel},
        {kIdPieCentreY, kClassEdit, u"", 37, 54, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 19, 76, 8, 8, kFixedPageLabel},
        {kIdPieCentreZ, kClassEdit, u"", 37, 73, 54, 14, kFixedPageField},
        {kIdPieRadiusBox, kClassButton, u"Radius", 104, 10, 109, 40, kFixedPageBox},
        {kIdPieRadius, kClassEdit, u"", 114, 27, 54, 14, kFixedPageField},
        {kIdPieAnglesBox, kClassButton, u"Angles", 104, 54, 109, 56, kFixedPageBox},
        {kIdPieStartLabel, kClassStatic, u"Start", 117, 72, 32, 8, kFixedPageLabel},
        {kIdPieStart, kClassEdit, u"", 153, 70, 54, 14, kFixedPageField},
        {kIdPieSweepLabel, kClassStatic, u"Sweep", 117, 91, 32, 8, kFixedPageLabel},
        {kIdPieSweep, kClassEdit, u"", 153, 88, 54, 14, kFixedPageField},
    }};
// Nothing refers to this object by name; it exists for what its constructor does.
static const TemplateRegistrar registrar(kPiePageTemplate);

}  // namespace vecdlg
