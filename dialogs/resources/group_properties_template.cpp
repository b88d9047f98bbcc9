// Template 28061: the properties of one group (its name).
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the modal dialog that edits a group's name: one text field and three buttons. Item
// order is also the Tab order, from the name to OK and Cancel, with Help disabled at the start. OK
// is the default button, so Enter presses it, and its kWsGroup ends the group begun by the Name
// box.
const DialogTemplate kGroupPropertiesTemplate{
    .id = kGroupPropertiesTemplateId,
    .caption = u"Group",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kDsModalFrame, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 229,
    .cy = 71,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdGroupNameBox, kClassButton, u"Name", 7, 5, 214, 37, style_bits(kBsGroupBox, kWsGroup)},
        {kIdGroupName, kClassEdit, u"", 16, 19, 197, 14,
         style_bits(kEsLeft, kEsAutoHScroll, kWsBorder, kWsTabStop)},
        {kIdOk, kClassButton, u"OK", 29, 51, 50, 14, style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
        {kIdCancel, kClassButton, u"Cancel", 90, 51, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdGroupHelp, kClassButton, u"&Help", 150, 51, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
    }};
// Being static, the name registrar can be reused by the other template sources without a clash at
// link time.
static const TemplateRegistrar registrar(kGroupPropertiesTemplate);

}  // namespace vecdlg
