// Template 22105: the hatch brush sub-page (the repeated shape, its step and angle,
// the shape's own pen and plain brush), hosted by the Brush page.
#include <zor/ui_controls.h>

#include "resources/brush_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

namespace {
// Lays out the hatch brush page in three frames: the repeated shape with its step and angle, and
// inside that the shape's pen and its plain brush. The shared style words come first so that
// controls of one kind behave alike, and the items then combine them with ids, texts and
// positions. The page has no buttons to accept or cancel, as the Brush page hosts it.
constexpr uint32_t kLabel = style_bits(kSsLeft);
// Items using this give the height with the list open: the brush hatch list spans y 170 to 231 on
// a page 211 high.
constexpr uint32_t kList = style_bits(kCbsDropDownList, kWsVScroll, kWsTabStop);
// Has no digits-only style, so code reading a step, angle or width must cope with other text.
constexpr uint32_t kField = style_bits(kEsAutoHScroll, kWsBorder, kWsTabStop);
// With kUdsAutoBuddy the spin attaches to the item before it, so each spin has to follow its field
// directly.
constexpr uint32_t kSpin =
    style_bits(kUdsAutoBuddy, kUdsSetBuddyInt, kUdsArrowKeys, kUdsAlignRight);
// Owner-drawn, so the parent paints the colour; the buttons have no text.
constexpr uint32_t kSwatch = style_bits(kBsOwnerDraw, kBsFlat, kWsTabStop);
}  // namespace

// The pen style list adds kCbsOwnerDrawFixed to the bits of kList, so the parent draws its rows.
// The width spin adds kUdsNoThousands to kSpin and so writes 1000 without a separator.
const DialogTemplate kHatchBrushPageTemplate{
    .id = kHatchBrushPageTemplateId,
    .caption = u"",
    .style = kBrushSubPageStyle,
    .cx = 195,
    .cy = 211,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdHatchBox, kClassButton, u"Hatch Brush Properties", 0, 1, 194, 203,
         style_bits(kBsGroupBox)},
        {kIdHatchShapeLabel, kClassStatic, u"Style:", 13, 19, 21, 10, kLabel},
        {kIdHatchShape, kClassComboBox, u"", 37, 19, 143, 51, kList},
        {kIdHatchStepLabel, kClassStatic, u"Step:", 13, 41, 18, 11, kLabel},
        {kIdHatchStep, kClassEdit, u"", 38, 39, 34, 12, kField},
        {kIdHatchStepSpin, kClassUpDown, u"", 72, 39, 11, 13, kSpin},
        {kIdHatchAngleLabel, kClassStatic, u"Angle:", 116, 41, 22, 10, kLabel},
        {kIdHatchAngle, kClassEdit, u"", 142, 39, 34, 12, kField},
        {kIdHatchAngleSpin, kClassUpDown, u"", 182, 39, 9, 13, kSpin},
        {kIdHatchPenBox, kClassButton, u"Pen Properties", 9, 55, 174, 70, style_bits(kBsGroupBox)},
        {kIdHatchPenStyleLabel, kClassStatic, u"Style:", 17, 76, 23, 8, kLabel},
        {kIdHatchPenStyle, kClassComboBox, u"", 42, 74, 133, 88,
         style_bits(kCbsDropDownList, kCbsOwnerDrawFixed, kWsVScroll, kWsTabStop)},
        {kIdHatchPenWidthLabel, kClassStatic, u"Width:", 17, 103, 21, 11, kLabel},
        {kIdHatchPenWidth, kClassEdit, u"", 42, 101, 26, 12, kField},
        {kIdHatchPenWidthSpin, kClassUpDown, u"", 72, 101, 8, 13,
         style_bits(kUdsAutoBuddy, kUdsSetBuddyInt, kUdsArrowKeys, kUdsAlignRight,
                    kUdsNoThousands)},
        {kIdHatchPenColourLabel, kClassStatic, u"Color:", 129, 104, 18, 11, kLabel},
        {kIdHatchPenColour, kClassButton, u"", 150, 102, 25, 15, kSwatch},
        {kIdHatchBrushBox, kClassButton, u"Brush Properties", 9, 126, 174, 70,
         style_bits(kBsGroupBox)},
        {kIdHatchBrushStyleLabel, kClassStatic, u"Style:", 17, 144, 20, 10, kLabel},
        {kIdHatchBrushStyle, kClassComboBox, u"", 42, 142, 133, 45, kList},
        {kIdHatchBrushHatchLabel, kClassStatic, u"Hatch:", 17, 172, 21, 14, kLabel},
        {kIdHatchBrushHatch, kClassComboBox, u"", 42, 170, 83, 61, kList},
        {kIdHatchBrushColourLabel, kClassStatic, u"Color:", 129, 172, 18, 11, kLabel},
        {kIdHatchBrushColour, kClassButton, u"", 150, 170, 25, 15, kSwatch},
    }};
// Placed after the template so that the template is initialised first.
static const TemplateRegistrar registrar(kHatchBrushPageTemplate);

}  // namespace vecdlg
