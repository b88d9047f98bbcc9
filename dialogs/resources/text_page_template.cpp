// Template 28175: the text page, a text's anchor, alignment, lines, font and
// character size.
#include "resources/templates.h"
#include "resources/text_clone_templates.h"

namespace vecdlg {

using namespace ui;

// The X, Y and Z labels share kIdStaticItem, so an id lookup cannot tell them apart, while the two
// character size labels have ids of their own and can be addressed singly. The frames stand in two
// columns, 8 to 99 (8 + 91) and 105 to 214 (105 + 109), on a page 224 wide, so only 6 units
// separate them when a frame is widened. The extern declaration in text_clone_templates.h gives
// this const object external linkage; without it the name would be local to this file.
const DialogTemplate kTextPageTemplate{
    .id = kTextPageTemplateId,
    .caption = u"Text",
    .style = kFixedPageStyle,
    .cx = 224,
    .cy = 204,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdTextPointBox, kClassButton, u"Point", 8, 10, 91, 76, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 17, 29, 8, 8, kFixedPageLabel},
        {kIdTextX, kClassEdit, u"", 35, 27, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 17, 48, 8, 8, kFixedPageLabel},
        {kIdTextY, kClassEdit, u"", 35, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 17, 67, 8, 8, kFixedPageLabel},
        {kIdTextZ, kClassEdit, u"", 35, 64, 54, 14, kFixedPageField},
        {kIdTextHorizontalBox, kClassButton, u"Horizontal", 8, 90, 91, 36, kFixedPageBox},
        {kIdTextHorizontal, kClassComboBox, u"", 18, 105, 71, 42, kTextAlignmentList},
        {kIdTextVerticalBox, kClassButton, u"Vertical", 8, 130, 91, 36, kFixedPageBox},
        {kIdTextVertical, kClassComboBox, u"", 18, 144, 71, 42, kTextAlignmentList},
        {kIdTextTextBox, kClassButton, u"Text", 105, 10, 109, 76, kShapePageFirstBox},
        {kIdTextEdit, kClassEdit, u"", 115, 27, 94, 51, kTextMultiLineField},
        {kIdTextFontBox, kClassButton, u"Text", 105, 90, 109, 76, kFixedPageBox},
        {kIdTextFont, kClassButton, u"Font...", 115, 105, 50, 14, kShapePageFirstButton},
        {kIdTextCharHeightLabel, kClassStatic, u"Char Height", 110, 128, 43, 8, kFixedPageLabel},
        {kIdTextCharHeight, kClassEdit, u"", 154, 126, 54, 14, kFixedPageField},
        {kIdTextCharWidthLabel, kClassStatic, u"Char Width", 110, 147, 43, 8, kFixedPageLabel},
        {kIdTextCharWidth, kClassEdit, u"", 154, 144, 54, 14, kFixedPageField},
        {kIdTextHitWholeRect, kClassButton, u"Hit Test All Rectangle", 18, 176, 85, 10,
         kShapePageFirstCheckBox},
        {kIdTextForceCurves, kClassButton, u"Force line/curve rendering", 117, 176, 99, 10,
         kShapePageFirstCheckBox},
    }};
// Must stay below the template: objects of one file are initialised from top to bottom, and the
// registrar reads the template's id as its key. The registry keeps only the address, so the
// template has to remain a namespace-scope object.
static const TemplateRegistrar registrar(kTextPageTemplate);

}  // namespace vecdlg
