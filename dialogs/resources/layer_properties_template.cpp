// Template 28050: the properties of one layer (name, active, visible, locked).
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the modal dialog for a layer's name and its three switches. Active, Visible and Locked
// are separate check boxes that toggle themselves, so the template allows any mix of them and sets
// no starting ticks. They form one group, from the kWsGroup on Active up to the one on OK, within
// which the arrow keys move. A control inserted between them joins that group and the Tab order at
// that place.
const DialogTemplate kLayerPropertiesTemplate{
    .id = kLayerPropertiesTemplateId,
    .caption = u"Layer",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kDsModalFrame, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 183,
    .cy = 87,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdLayerNameBox, kClassButton, u"Name", 7, 3, 169, 37, style_bits(kBsGroupBox, kWsGroup)},
        {kIdLayerName, kClassEdit, u"", 16, 19, 151, 14,
         style_bits(kEsLeft, kEsAutoHScroll, kWsBorder, kWsTabStop)},
        {kIdLayerActive, kClassButton, u"Active", 16, 48, 36, 10,
         style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop)},
        {kIdLayerVisible, kClassButton, u"Visible", 72, 48, 36, 10,
         style_bits(kBsAutoCheckBox, kWsTabStop)},
        {kIdLayerLocked, kClassButton, u"Locked", 128, 48, 40, 10,
         style_bits(kBsAutoCheckBox, kWsTabStop)},
        {kIdOk, kClassButton, u"OK", 7, 66, 50, 14, style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
        {kIdCancel, kClassButton, u"Cancel", 63, 66, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdLayerHelp, kClassButton, u"&Help", 126, 66, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
    }};
// Registers under the template's own id, so changing kLayerPropertiesTemplateId also changes the
// id callers must pass.
static const TemplateRegistrar registrar(kLayerPropertiesTemplate);

}  // namespace vecdlg
