// The sub-page that stands for a brush kind whose own sub-page the library does
// not have: a frame captioned with the kind's name, the size of a sub-page.
#include <zor/ui_controls.h>

#include "resources/brush_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

const DialogTemplate kBrushPlaceholderTemplate{
    .id = kBrushPlaceholderTemplateId,
    .caption = u"",
    .style = kBrushSubPageStyle,
    .cx = 208,
    .cy = 106,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdBrushPlaceholderBox, kClassButton, u"", 0, 1, 194, 99, style_bits(kBsGroupBox)},
    }};
static const TemplateRegistrar registrar(kBrushPlaceholderTemplate);

}  // namespace vecdlg
