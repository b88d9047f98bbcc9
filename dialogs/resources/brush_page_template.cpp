// Template 21000: the Brush page of the object sheet: the list of brush kinds and
// the hidden frame where the kind's sub-page stands.
#include <zor/ui_controls.h>

#include "object/pages.h"
#include "resources/brush_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

const DialogTemplate kBrushPageTemplate{
    .id = kBrushPageTemplateId,
    .caption = u"Bursh",
    .style = style_bits(kWsChild, kDsControl, kDsContextHelp),
    .cx = 223,
    .cy = 279,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdBrushKindBox, kClassButton, u"Brush Styles", 14, 10, 194, 38, style_bits(kBsGroupBox)},
        {kIdBrushKindList, kClassComboBox, u"", 60, 25, 104, 52,
         style_bits(kCbsDropDownList, kWsVScroll, kWsTabStop)},
        {kIdBrushFrame, kClassButton, u"Static", 14, 57, 194, 209, style_bits(kBsGroupBox), 0,
         kItemHidden},
    }};
static const TemplateRegistrar registrar(kBrushPageTemplate);

}  // namespace vecdlg
