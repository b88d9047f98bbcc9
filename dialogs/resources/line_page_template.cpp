// Template 28091: the line page, the start and end points of a line.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the property page for a line as constant data: two equal boxes side by side, each
// holding an X, Y and Z label paired with an edit field. The four numbers of an item are left,
// top, width and height, measured from the page and not from the box around it. The start box thus
// spans 12 to 103 and the end box 115 to 206, and moving a box means moving its seven items
// together.
const DialogTemplate kLinePageTemplate{
    .id = kLinePageTemplateId,
    .caption = u"Line",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 105,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdLineStartBox, kClassButton, u"Start Point", 12, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 22, 30, 8, 8, kFixedPageLabel},
        {kIdLineStartX, kClassEdit, u"", 40, 28, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 22, 49, 8, 8, kFixedPageLabel},
        {kIdLineStartY, kClassEdit, u"", 40, 46, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 22, 68, 8, 8, kFixedPageLabel},
        {kIdLineStartZ, kClassEdit, u"", 40, 65, 54, 14, kFixedPageField},
        {kIdLineEndBox, kClassButton, u"End Point", 115, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 120, 29, 8, 8, kFixedPageLabel},
        {kIdLineEndX, kClassEdit, u"", 138, 28, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 120, 49, 8, 8, kFixedPageLabel},
        {kIdLineEndY, kClassEdit, u"", 138, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 120, 68, 8, 8, kFixedPageLabel},
        {kIdLineEndZ, kClassEdit, u"", 138, 65, 54, 14, kFixedPageField},
    }};
// Must stay below the template, since statics of one source file are built in the order they are
// defined.
static const TemplateRegistrar registrar(kLinePageTemplate);

}  // namespace vecdlg
