// Template 28121: the poly Bezier page (one point at a time, navigation, New, Delete).
#include "resources/object_templates.h"
#include "resources/point_list_styles.h"
#include "resources/point_list_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;
using namespace point_list_style;

// Lays out the editor for one point of a poly Bezier, with the coordinate fields above a row of
// four navigation buttons. The buttons are 18 wide and start at 33, 51, 69 and 87, so they touch
// and end at 105. The first one opens a keyboard group, which the position label closes by opening
// the next, so the arrow keys stay within the four. That label shows "1:12" until code sets
// another text.
const DialogTemplate kPolyBezierTemplate{
    .id = kPolyBezierTemplateId,
    .caption = u"Poly Bezier",
    .style = kPage,
    .ex_style = kPageEx,
    .cx = 223,
    .cy = 114,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPolyBezierPoints, kClassButton, u"Points", 14, 10, 194, 97, kGroupBox},
        {kIdStaticItem, kClassStatic, u"X", 23, 29, 8, 8, kLabel},
        {kIdPolyBezierX, kClassEdit, u"", 41, 27, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Y", 23, 48, 8, 8, kLabel},
        {kIdPolyBezierY, kClassEdit, u"", 41, 45, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Z", 23, 67, 8, 8, kLabel},
        {kIdPolyBezierZ, kClassEdit, u"", 41, 64, 54, 14, kField},
        {kIdPolyBezierFirst, kClassButton, u"|<", 33, 82, 18, 14, kFirstButton},
        {kIdPolyBezierPrevious, kClassButton, u"<", 51, 82, 18, 14, kButton},
        {kIdPolyBezierNext, kClassButton, u">", 69, 82, 18, 14, kButton},
        {kIdPolyBezierLast, kClassButton, u">|", 87, 82, 18, 14, kButton},
        {kIdPolyBezierPosition, kClassStatic, u"1:12", 118, 84, 70, 8, kLabel},
        {kIdPolyBezierNew, kClassButton, u"New", 105, 37, 50, 14, kFirstButton},
        {kIdPolyBezierDelete, kClassButton, u"Delete", 105, 54, 50, 14, kButton},
    }};
// Static objects in different source files have no fixed order between them, so a lookup made
// during start-up may come before this registration.
static const TemplateRegistrar registrar(kPolyBezierTemplate);

}  // namespace vecdlg
