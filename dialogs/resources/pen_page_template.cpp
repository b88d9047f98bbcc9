// Template 28069: the Pen page of the object sheet (line style, width, colour,
// join and end cap). The three style lists are owner-drawn pictures without texts.
#include <zor/ui_controls.h>

#include "object/pages.h"
#include "resources/layer_templates.h"
#include "resources/object_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

namespace {
// Lays out the pen settings as data and registers them for lookup by id. The line style, join and
// end cap lists share the one style value below, so a change to it reaches all three. As they are
// owner-drawn, the code behind the page has to paint their entries.
constexpr uint32_t kStyleList =
    style_bits(kCbsDropDownList, kCbsOwnerDrawFixed, kWsVScroll, kWsTabStop);
}  // namespace

// The spin control must directly follow the width field, because kUdsAutoBuddy attaches it to the
// control created just before it. A combo box's height includes its opened list, so the join list
// may run to 111 + 132 = 243 on a page 161 high.
const DialogTemplate kPenPageTemplate{
    .id = kPenPageTemplateId,
    .caption = u"Pen",
    .style = style_bits(kWsChild, kDsControl, kDsContextHelp),
    .cx = 223,
    .cy = 161,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPenStyleBox, kClassButton, u"Style", 14, 10, 194, 35, style_bits(kBsGroupBox)},
        {kIdPenStyle, kClassComboBox, u"", 58, 24, 104, 86, kStyleList},
        {kIdPenWidthBox, kClassButton, u"Width", 14, 50, 94, 38, style_bits(kBsGroupBox)},
        {kIdPenWidth, kClassEdit, u"", 20, 63, 68, 14,
         style_bits(kEsNumber, kEsAutoHScroll, kWsBorder, kWsTabStop)},
        {kIdPenWidthSpin, kClassUpDown, u"", 91, 63, 11, 14,
         style_bits(kUdsAutoBuddy, kUdsSetBuddyInt, kUdsArrowKeys, kUdsNoThousands, kUdsAlignLeft)},
        {kIdPenColourBox, kClassButton, u"Color", 118, 50, 90, 38, style_bits(kBsGroupBox)},
        {kIdPenColour, kClassButton, u"", 149, 64, 26, 15,
         style_bits(kBsOwnerDraw, kBsFlat, kWsTabStop)},
        {kIdPenJoinBox, kClassButton, u"Join", 14, 93, 94, 57, style_bits(kBsGroupBox)},
        {kIdPenJoin, kClassComboBox, u"", 24, 111, 68, 132, kStyleList},
        {kIdPenEndCapBox, kClassButton, u"Endcap", 118, 93, 90, 57, style_bits(kBsGroupBox)},
        {kIdPenEndCap, kClassComboBox, u"", 130, 111, 68, 118, kStyleList},
    }};
// Being static, the name can recur in each template's source file without a clash at link time.
static const TemplateRegistrar registrar(kPenPageTemplate);

}  // namespace vecdlg
