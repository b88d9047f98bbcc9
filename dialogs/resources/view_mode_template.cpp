// Template 28026: the view mode (Fit or Snap) beside the Preview box and the
// preview. Resizable.
#include "resources/layer_templates.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"

namespace vecdlg {

using namespace ui;

const DialogTemplate kViewModeTemplate{
    .id = kViewModeTemplateId,
    .caption = u"View Mode",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kWsSizeBox, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 202,
    .cy = 131,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdViewModeBox, kClassButton, u"View Mode", 5, 3, 51, 50, style_bits(kBsGroupBox)},
        {kIdViewModeFit, kClassButton, u"Fit", 18, 18, 30, 10,
         style_bits(kBsAutoRadio, kWsGroup, kWsTabStop)},
        {kIdViewModeSnap, kClassButton, u"Snap", 18, 36, 36, 10, style_bits(kBsAutoRadio)},
        {kIdViewModePreviewBox, kClassButton, u"Preview", 66, 4, 122, 10,
         style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop)},
        // Its own frame is never drawn: the preview paints all of it.
        {kIdViewModePreview, kClassStatic, u"", 66, 16, 122, 104,
         style_bits(kSsBlackFrame, kWsGroup)},
        {kIdOk, kClassButton, u"OK", 6, 62, 50, 14, style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
        {kIdCancel, kClassButton, u"Cancel", 6, 83, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdViewModeHelp, kClassButton, u"&Help", 6, 104, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
    }};
static const TemplateRegistrar registrar(kViewModeTemplate);

}  // namespace vecdlg
