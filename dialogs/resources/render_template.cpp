// Template 28015: the render options (lights, ambient colour, polygon mode) beside
// the Preview box and the preview. Resizable.
#include "resources/layer_templates.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"

namespace vecdlg {

using namespace ui;

// Describes a window of its own, not a child page: it has a caption, a system menu and a sizing
// border. The settings fill the left side and the preview the right, and both the polygon box and
// the preview end at 130, just above the button row at 139. Points opens the radio group and the
// other three modes join it; the Preview check box ends that group with its own group style, so it
// must keep that style or the group would run on. OK is the default button, which Enter presses,
// and Help starts disabled.
const DialogTemplate kRenderTemplate{
    .id = kRenderTemplateId,
    .caption = u"Render Options",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kWsSizeBox, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 304,
    .cy = 162,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdRenderLightsBox, kClassButton, u"Lights", 6, 3, 153, 37, style_bits(kBsGroupBox)},
        {kIdRenderUseLights, kClassButton, u"Use Lights", 18, 20, 62, 10,
         style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop)},
        {kIdRenderAmbient, kClassButton, u"Ambient Light", 82, 17, 67, 14,
         style_bits(kBsPush, kWsGroup, kWsTabStop)},
        {kIdRenderPolygonBox, kClassButton, u"Polygon Mode", 6, 47, 153, 83,
         style_bits(kBsGroupBox)},
        {kIdRenderPoints, kClassButton, u"Points", 23, 63, 132, 10,
         style_bits(kBsAutoRadio, kWsGroup, kWsTabStop)},
        {kIdRenderLines, kClassButton, u"Lines", 23, 77, 132, 10, style_bits(kBsAutoRadio)},
        {kIdRenderFilled, kClassButton, u"Filled", 23, 91, 132, 10, style_bits(kBsAutoRadio)},
        {kIdRenderFilledRaster, kClassButton, u"Filled and Alwats Draw Raster", 23, 105, 132, 10,
         style_bits(kBsAutoRadio)},
        {kIdRenderPreviewBox, kClassButton, u"Preview", 173, 10, 122, 10,
         style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop)},
        // Its own frame is never drawn: the preview paints all of it.
        {kIdRenderPreview, kClassStatic, u"", 174, 26, 122, 104,
         style_bits(kSsBlackFrame, kWsGroup)},
        {kIdOk, kClassButton, u"OK", 68, 139, 50, 14, style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
        {kIdCancel, kClassButton, u"Cancel", 124, 139, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdRenderHelp, kClassButton, u"&Help", 184, 139, 50, 14,
         style_bits(kBsPush, kWsTabStop, kWsDisabled)},
    }};
static const TemplateRegistrar registrar(kRenderTemplate);

}  // namespace vecdlg
