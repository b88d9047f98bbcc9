// Template 28064: the General page of the object sheet (selection, clip region,
// raster operation).
#include <zor/ui_controls.h>

#include "object/pages.h"
#include "resources/layer_templates.h"
#include "resources/object_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Lays out the General page as data: a child page of 223 by 95 units with no OK or Cancel of its
// own. Clip Region starts disabled, so code has to enable it before it can be ticked. The raster
// operation list spans y 65 to 127, past the end of the page, because the height of a drop-down
// list counts its opened part.
const DialogTemplate kGeneralPageTemplate{
    .id = kGeneralPageTemplateId,
    .caption = u"General",
    .style = style_bits(kWsChild, kDsControl, kDsContextHelp),
    .cx = 223,
    .cy = 95,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdGeneralSelectionBox, kClassButton, u"Selection", 14, 10, 93, 36,
         style_bits(kBsGroupBox)},
        {kIdGeneralSelected, kClassButton, u"Select Object", 22, 25, 59, 10,
         style_bits(kBsAutoCheckBox, kWsTabStop)},
        {kIdStaticItem, kClassButton, u"Clipping", 114, 10, 93, 36, style_bits(kBsGroupBox)},
        {kIdGeneralClipRegion, kClassButton, u"&Clip Region", 122, 27, 52, 10,
         style_bits(kBsAutoCheckBox, kWsTabStop, kWsDisabled)},
        {kIdGeneralRasterOpBox, kClassButton, u"Raster Operation", 14, 50, 194, 36,
         style_bits(kBsGroupBox)},
        {kIdGeneralRasterOp, kClassComboBox, u"", 57, 65, 90, 62,
         style_bits(kCbsDropDownList, kWsTabStop, kWsVScroll)},
    }};
// Must stay below the template: statics of one source file are initialised in the order they are
// defined.
static const TemplateRegistrar registrar(kGeneralPageTemplate);

}  // namespace vecdlg
