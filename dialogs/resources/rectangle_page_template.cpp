// Template 28100: the rectangle page, the two corners of a rectangle.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the page for a rectangle's two corners, built from the same box, label and field
// styles as the line, pie and raster pages, so a change to those styles shows on all four. The
// edit fields start empty, and the coordinates have to be filled in at run time. The six axis
// labels share one id, so none of them can be picked out by it; a label whose text must change
// needs an id of its own.
const DialogTemplate kRectPageTemplate{
    .id = kRectPageTemplateId,
    .caption = u"Rectangle",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 95,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdRectStartBox, kClassButton, u"Start Point", 14, 9, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 24, 29, 8, 8, kFixedPageLabel},
        {kIdRectStartX, kClassEdit, u"", 42, 27, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 24, 48, 8, 8, kFixedPageLabel},
        {kIdRectStartY, kClassEdit, u"", 42, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 24, 67, 8, 8, kFixedPageLabel},
        {kIdRectStartZ, kClassEdit, u"", 42, 64, 54, 14, kFixedPageField},
        {kIdRectEndBox, kClassButton, u"End Point", 117, 9, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 127, 28, 8, 8, kFixedPageLabel},
        {kIdRectEndX, kClassEdit, u"", 145, 27, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 127, 48, 8, 8, kFixedPageLabel},
        {kIdRectEndY, kClassEdit, u"", 145, 44, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 127, 67, 8, 8, kFixedPageLabel},
        {kIdRectEndZ, kClassEdit, u"", 145, 64, 54, 14, kFixedPageField},
    }};
static const TemplateRegistrar registrar(kRectPageTemplate);

}  // namespace vecdlg
