// Template 28032: the hit test options (distance with its up-down, two option boxes).
#include <zor/ui_controls.h>

#include "resources/layer_templates.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the modal hit test dialog: a distance field with its spin, two independent check boxes
// and the buttons. The distance takes digits alone, so no sign or decimal point can be typed, and
// kUdsNoThousands keeps the spin from writing a separator into it. The spin finds its field by
// coming right after it in the items. The two check boxes form one group, begun by Closed figures
// and ended by OK, and they toggle themselves without code.
const DialogTemplate kHitTestTemplate{
    .id = kHitTestTemplateId,
    .caption = u"Hit Test Options",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kDsModalFrame, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 180,
    .cy = 73,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdHitDistanceBox, kClassButton, u"Distance", 7, 3, 71, 39,
         style_bits(kBsGroupBox, kWsGroup)},
        {kIdHitDistance, kClassEdit, u"", 16, 19, 40, 14,
         style_bits(kEsLeft, kEsAutoHScroll, kEsNumber, kWsBorder, kWsTabStop)},
        // Placed at the buddy's left edge when it is created, so the field moves right.
        {kIdHitDistanceSpin, kClassUpDown, u"Spin3", 57, 19, 8, 14,
         style_bits(kUdsAutoBuddy, kUdsSetBuddyInt, kUdsArrowKeys, kUdsNoThousands, kUdsAlignLeft)},
        {kIdHitOptionsBox, kClassButton, u"Options", 93, 3, 80, 39, style_bits(kBsGroupBox)},
        {kIdHitClosedFigures, kClassButton, u"Closed figures", 103, 14, 60, 10,
         style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop)},
        {kIdHitIgnoreSelected, kClassButton, u"Ignore selected", 103, 27, 65, 10,
         style_bits(kBsAutoCheckBox, kWsTabStop)},
        {kIdOk, kClassButton, u"OK", 7, 52, 50, 14, style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
        {kIdCancel, kClassButton, u"Cancel", 62, 52, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdHitHelp, kClassButton, u"&Help", 123, 52, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
    }};
// Registration alone does not fill in the controls; the distance, its range and the ticks have to
// come from code.
static const TemplateRegistrar registrar(kHitTestTemplate);

}  // namespace vecdlg
