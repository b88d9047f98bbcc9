// Template 22087: the pattern brush sub-page, the brush's image in a preview with
// the "..." button that loads another.
#include "resources/brush_templates.h"
#include "resources/image_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

const DialogTemplate kPatternBrushPageTemplate{
    .id = kPatternBrushPageTemplateId,
    .caption = u"",
    .style = kBrushSubPageStyle,
    .cx = 199,
    .cy = 127,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdPatternBox, kClassButton, u"Pattern Brush Properties", 0, 1, 194, 111,
         style_bits(kBsGroupBox)},
        {kIdPatternChoose, kClassButton, u"...", 129, 78, 14, 14, kImageChooseButton},
        {kIdPatternPreview, kClassStatic, u"", 46, 30, 76, 67, kImagePreviewFrame},
        {kIdPatternLabel, kClassStatic, u"Bitmap:", 47, 20, 27, 10, style_bits(kSsLeft)},
    }};
static const TemplateRegistrar registrar(kPatternBrushPageTemplate);

}  // namespace vecdlg
