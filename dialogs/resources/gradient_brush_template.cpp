// Template 22092: the gradient brush sub-page (start and end colour, gradient style
// and direction, number of colour steps), hosted by the Brush page.
#include <zor/ui_controls.h>

#include "resources/brush_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the gradient settings as a captionless page for the Brush page to host. The colour
// buttons are owner-drawn and have no text, so they show what the parent paints. The spin must
// directly follow the Steps field, because kUdsAutoBuddy takes the control before it as the buddy
// whose number it sets. The limits 2-255 stand here as label text, and a spin range has to be set
// from code. Style runs from y 55 to 111 on paper and overlaps Direction at 87, as its height
// includes the opened list.
const DialogTemplate kGradientBrushPageTemplate{
    .id = kGradientBrushPageTemplateId,
    .caption = u"",
    .style = kBrushSubPageStyle,
    .cx = 211,
    .cy = 139,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdGradientBox, kClassButton, u"Gradient Brush Properties", 0, 1, 194, 130,
         style_bits(kBsGroupBox)},
        {kIdGradientStartLabel, kClassStatic, u"Start Color", 21, 26, 36, 9, style_bits(kSsLeft)},
        {kIdGradientStartColour, kClassButton, u"", 59, 21, 26, 15,
         style_bits(kBsOwnerDraw, kBsFlat, kBsNotify, kWsTabStop)},
        {kIdGradientEndLabel, kClassStatic, u"End Color", 102, 25, 35, 10, style_bits(kSsLeft)},
        {kIdGradientEndColour, kClassButton, u"", 139, 21, 26, 15,
         style_bits(kBsOwnerDraw, kBsFlat, kBsNotify, kWsTabStop)},
        {kIdGradientStyleLabel, kClassStatic, u"Style:", 22, 43, 20, 9, style_bits(kSsLeft)},
        {kIdGradientStyle, kClassComboBox, u"", 22, 55, 142, 56,
         style_bits(kCbsDropDownList, kWsVScroll, kWsTabStop)},
        {kIdGradientDirectionLabel, kClassStatic, u"Direction:", 22, 75, 30, 9,
         style_bits(kSsLeft)},
        {kIdGradientDirection, kClassComboBox, u"", 22, 87, 141, 56,
         style_bits(kCbsDropDownList, kWsVScroll, kWsTabStop)},
        {kIdGradientStepsLabel, kClassStatic, u"Steps(2-255):", 22, 110, 46, 9,
         style_bits(kSsLeft)},
        {kIdGradientSteps, kClassEdit, u"", 70, 108, 34, 14,
         style_bits(kEsAutoHScroll, kWsBorder, kWsTabStop)},
        {kIdGradientStepsSpin, kClassUpDown, u"", 106, 108, 11, 14,
         style_bits(kUdsAutoBuddy, kUdsSetBuddyInt, kUdsArrowKeys, kUdsAlignRight)},
    }};
// Registers during static initialisation, which has no fixed order between source files, so static
// constructors elsewhere must not look the page up.
static const TemplateRegistrar registrar(kGradientBrushPageTemplate);

}  // namespace vecdlg
