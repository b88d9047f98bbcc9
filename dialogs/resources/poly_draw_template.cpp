// Template 28205: the poly draw page (the point list with each point's type: its
// command and whether it closes the figure).
#include "resources/object_templates.h"
#include "resources/point_list_styles.h"
#include "resources/point_list_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;
using namespace point_list_style;

// Lays out the point editor of a poly draw object in three columns: coordinates, the point's type,
// and the New and Delete buttons. The third column is why the page is 254 wide. Item order is also
// the Tab order, so focus goes from the Z field through the navigation buttons before it reaches
// the type controls. The check box and the type list each open a keyboard group of their own. The
// list's height of 52 counts its opened part, so it may pass the bottom of the type box at 16 + 61
// = 77.
const DialogTemplate kPolyDrawTemplate{
    .id = kPolyDrawTemplateId,
    .caption = u"Poly Draw",
    .style = kPage,
    .ex_style = kPageEx,
    .cx = 254,
    .cy = 108,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPolyDrawPoints, kClassButton, u"Points", 5, 5, 243, 98, kFirstGroupBox},
        {kIdStaticItem, kClassStatic, u"X", 14, 24, 8, 8, kLabel},
        {kIdPolyDrawX, kClassEdit, u"", 32, 22, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Y", 14, 43, 8, 8, kLabel},
        {kIdPolyDrawY, kClassEdit, u"", 32, 40, 54, 14, kField},
        {kIdStaticItem, kClassStatic, u"Z", 14, 62, 8, 8, kLabel},
        {kIdPolyDrawZ, kClassEdit, u"", 32, 59, 54, 14, kField},
        {kIdPolyDrawFirst, kClassButton, u"|<", 77, 85, 18, 14, kFirstButton},
        {kIdPolyDrawPrevious, kClassButton, u"<", 95, 85, 18, 14, kButton},
        {kIdPolyDrawNext, kClassButton, u">", 113, 85, 18, 14, kButton},
        {kIdPolyDrawLast, kClassButton, u">|", 131, 85, 18, 14, kButton},
        {kIdPolyDrawPosition, kClassStatic, u"1:12", 155, 87, 55, 8, kLabel},
        {kIdPolyDrawTypeBox, kClassButton, u"Type", 93, 16, 90, 61, kFirstGroupBox},
        {kIdPolyDrawCloseFigure, kClassButton, u"Close Figure", 103, 32, 73, 10, kFirstCheckBox},
        {kIdPolyDrawType, kClassComboBox, u"", 103, 51, 73, 52, kTypeList},
        {kIdPolyDrawNew, kClassButton, u"New", 192, 34, 50, 14, kFirstButton},
        {kIdPolyDrawDelete, kClassButton, u"Delete", 192, 51, 50, 14, kButton},
    }};
static const TemplateRegistrar registrar(kPolyDrawTemplate);

}  // namespace vecdlg
