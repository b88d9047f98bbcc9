// Template 28279: the HPoly Bezier page (the sections of the curve with their own
// navigator, New and Delete, and the points of the section shown). Like the spline
// page it has no context-help style.
#include "resources/object_templates.h"
#include "resources/point_list_styles.h"
#include "resources/point_list_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;
using namespace point_list_style;

// Lays out a two-level editor: the upper frame steps through the sections of the curve, the lower
// one through the points of the section shown. Both repeat the captions |<, <, >, >|, New and
// Delete, so code must tell the buttons apart by id. Section No, Degree, X, Y and Z share
// kIdStaticItem, and a lookup by that id cannot single one out. The 1:12 in both position labels
// is fixed starting text, not a count taken from a curve. The navigator buttons are 18 wide and
// touch, at x 43, 61, 79 and 97. They precede New and Delete in the items, and so in the Tab
// order, although they sit lower on the page.
const DialogTemplate kHPolyBezierTemplate{
    .id = kHPolyBezierTemplateId,
    .caption = u"HPoly Bezier",
    .style = kPlainPage,
    .cx = 223,
    .cy = 210,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdHPolySections, kClassButton, u"Sections", 14, 10, 194, 66, kFirstGroupBox},
        {kIdStaticItem, kClassStatic, u"Section No", 40, 27, 36, 8, kLabel},
        {kIdHPolySectionNumber, kClassEdit, u"", 80, 25, 39, 14, kReadOnlyField},
        {kIdHPolySectionFirst, kClassButton, u"|<", 43, 54, 18, 14, kFirstButton},
        {kIdHPolySectionPrevious, kClassButton, u"<", 61, 54, 18, 14, kButton},
        {kIdHPolySectionNext, kClassButton, u">", 79, 54, 18, 14, kButton},
        {kIdHPolySectionLast, kClassButton, u">|", 97, 54, 18, 14, kButton},
        {kIdHPolySectionPosition, kClassStatic, u"1:12", 119, 57, 84, 8, kLabel},
        {kIdHPolySectionNew, kClassButton, u"New", 123, 17, 50, 14, kFirstButton},
        {kIdHPolySectionDelete, kClassButton, u"Delete", 123, 34, 50, 14, kButton},
        {kIdHPolyPoints, kClassButton, u"Section Points", 14, 81, 194, 106, kFirstGroupBox},
        {kIdStaticItem, kClassStatic, u"Degree", 41, 93, 24, 8, kLabel},
        {kIdHPolyDegree, kClassEdit, u"", 79, 94, 80, 12, kDisabledBareField},
        {kIdStaticItem, kClassStatic, u"X", 41, 110, 8, 8, kLabel},
        {kIdHPolyX, kClassEdit, u"", 53, 108, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Y", 41, 129, 8, 8, kLabel},
        {kIdHPolyY, kClassEdit, u"", 53, 126, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Z", 41, 148, 8, 8, kLabel},
        {kIdHPolyZ, kClassEdit, u"", 53, 145, 54, 14, kField},
        {kIdHPolyFirst, kClassButton, u"|<", 43, 168, 18, 14, kFirstButton},
        {kIdHPolyPrevious, kClassButton, u"<", 61, 168, 18, 14, kButton},
        {kIdHPolyNext, kClassButton, u">", 79, 168, 18, 14, kButton},
        {kIdHPolyLast, kClassButton, u">|", 97, 168, 18, 14, kButton},
        {kIdHPolyPosition, kClassStatic, u"1:12", 119, 171, 84, 8, kLabel},
        {kIdHPolyNew, kClassButton, u"New", 123, 118, 50, 14, kFirstButton},
        {kIdHPolyDelete, kClassButton, u"Delete", 123, 135, 50, 14, kButton},
    }};
// Comes after the template, which must be initialised before it is registered.
static const TemplateRegistrar registrar(kHPolyBezierTemplate);

}  // namespace vecdlg
