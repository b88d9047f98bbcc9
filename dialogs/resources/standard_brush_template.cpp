// Template 22078: the standard brush sub-page (fill style, hatch and colour, and
// the fill rule of a poly draw object). The Brush page hosts it; the clone's sheet
// shows it as a page of its own.
#include <zor/ui_controls.h>

#include "object/pages.h"
#include "resources/brush_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

const DialogTemplate kStandardBrushPageTemplate{
    .id = kStandardBrushPageTemplateId,
    .caption = u"",
    .style = kBrushSubPageStyle,
    .cx = 208,
    .cy = 106,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdStdBrushBox, kClassButton, u"Standard Brush Properties", 0, 1, 194, 99,
         style_bits(kBsGroupBox)},
        {kIdStdBrushStyleBox, kClassButton, u"Style", 4, 12, 121, 35, style_bits(kBsGroupBox)},
        {kIdStdBrushStyle, kClassComboBox, u"", 15, 27, 104, 50,
         style_bits(kCbsDropDownList, kWsVScroll, kWsTabStop)},
        {kIdStdBrushColourBox, kClassButton, u"Color", 128, 12, 45, 35, style_bits(kBsGroupBox)},
        {kIdStdBrushColour, kClassButton, u"", 138, 26, 26, 15,
         style_bits(kBsOwnerDraw, kBsFlat, kWsTabStop)},
        {kIdStdBrushHatchBox, kClassButton, u"Hatch", 4, 55, 121, 38, style_bits(kBsGroupBox)},
        {kIdStdBrushHatch, kClassComboBox, u"", 15, 69, 104, 76,
         style_bits(kCbsDropDownList, kWsVScroll, kWsTabStop)},
        {kIdStdBrushOddEven, kClassButton, u"&Odd/Even rule.", 130, 71, 62, 10,
         style_bits(kBsAutoCheckBox, kWsDisabled, kWsTabStop), 0, kItemHidden},
    }};
static const TemplateRegistrar registrar(kStandardBrushPageTemplate);

}  // namespace vecdlg
