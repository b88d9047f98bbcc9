// Template 28000: step buttons and an amount field per axis, the mode's check box,
// Reset, the Preview box with the preview, OK, Cancel and Help. Resizable.
#include "resources/transform_template.h"

#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

namespace {
// Carries kWsGroup, so each step button starts a group of its own; Reset uses the same style.
constexpr uint32_t kStepStyle = style_bits(kBsPush, kWsGroup, kWsTabStop);
// Differs from the number fields of the shape pages in being spelled out here; each amount field
// also starts its own group.
constexpr uint32_t kAmountStyle = style_bits(kEsLeft, kWsBorder, kWsGroup, kWsTabStop);
}  // namespace

// The three axes are columns at x 10, 63 and 116: 50 wide with a gap of 3, so 10 + 53 = 63 and 63
// + 53 = 116. OK, Cancel and Help reuse these columns, so moving an axis means moving a button
// below it too. Help starts disabled through kWsDisabled and cannot be pressed until code enables
// it. The check box text is the scale mode's.
const DialogTemplate kTransformTemplate{
    .id = kTransformTemplateId,
    .caption = u"Transform",
    .style = style_bits(kWsPopup, kWsCaption, kWsSysMenu, kWsSizeBox, kDsCenter, kDsContextHelp),
    .ex_style = kExContextHelp,
    .cx = 294,
    .cy = 134,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdStepXPlus, kClassButton, u"+ X", 10, 8, 50, 14, kStepStyle},
        {kIdAmountX, kClassEdit, u"", 10, 25, 49, 14, kAmountStyle},
        {kIdStepXMinus, kClassButton, u"- X", 10, 43, 50, 14, kStepStyle},
        {kIdStepYPlus, kClassButton, u"+ Y", 63, 8, 50, 14, kStepStyle},
        {kIdAmountY, kClassEdit, u"", 63, 25, 49, 14, kAmountStyle},
        {kIdStepYMinus, kClassButton, u"- Y", 63, 43, 50, 14, kStepStyle},
        {kIdStepZPlus, kClassButton, u"+ Z", 116, 8, 50, 14, kStepStyle},
        {kIdAmountZ, kClassEdit, u"", 116, 25, 49, 14, kAmountStyle},
        {kIdStepZMinus, kClassButton, u"- Z", 116, 43, 50, 14, kStepStyle},
        {kIdTransformCheck, kClassButton, u"All", 10, 66, 138, 10,
         style_bits(kBsAutoCheckBox, kWsGroup, kWsTabStop)},
        {kIdTransformReset, kClassButton, u"Reset", 10, 82, 50, 14, kStepStyle},
        {kIdTransformPreviewBox, kClassButton, u"Preview", 172, 10, 41, 10,
         style_bits(kBsAutoCheckBox, kWsTabStop)},
        {kIdTransformPreview, kClassStatic, u"", 172, 28, 110, 91, style_bits(kSsLeft, kWsGroup)},
        {kIdOk, kClassButton, u"OK", 10, 105, 50, 14, style_bits(kBsDefPush, kWsGroup, kWsTabStop)},
        {kIdCancel, kClassButton, u"Cancel", 63, 105, 50, 14, style_bits(kBsPush, kWsTabStop)},
        {kIdTransformHelp, kClassButton, u"&Help", 116, 105, 50, 14,
         style_bits(kBsPush, kWsGroup, kWsTabStop, kWsDisabled)},
    }};
// Being static, the name registrar can recur in each template file without a clash. Until this
// constructor has run, run_dialog answers -1 for template 28000.
static const TemplateRegistrar registrar(kTransformTemplate);

}  // namespace vecdlg
