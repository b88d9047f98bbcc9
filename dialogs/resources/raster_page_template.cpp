// Template 28220: the raster page, the two corners of a raster object and its
// image, shown in a preview with the "..." button that loads another.
#include "resources/fixed_page_templates.h"
#include "resources/image_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// Describes the raster object's page: two corner boxes above, and a bitmap box below that spans
// both of them, from 17 to 17 + 189 = 206. The button that picks an image sits 4 units right of
// the preview and shares its bottom edge, since 157 + 14 and 104 + 67 both give 171; resizing the
// preview means moving the button too. The button and preview styles also serve the pattern brush
// page, so changing them affects both.
const DialogTemplate kRasterPageTemplate{
    .id = kRasterPageTemplateId,
    .caption = u"Raster",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 196,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdRasterPoint1Box, kClassButton, u"Point 1", 17, 10, 91, 77,
         style_bits(kBsGroupBox, kWsGroup)},
        {kIdStaticItem, kClassStatic, u"X", 27, 30, 8, 8, kFixedPageLabel},
        {kIdRasterPoint1X, kClassEdit, u"", 45, 28, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 27, 49, 8, 8, kFixedPageLabel},
        {kIdRasterPoint1Y, kClassEdit, u"", 45, 46, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 27, 68, 8, 8, kFixedPageLabel},
        {kIdRasterPoint1Z, kClassEdit, u"", 45, 65, 54, 14, kFixedPageField},
        {kIdRasterPoint2Box, kClassButton, u"Point 2", 115, 10, 91, 77, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 125, 29, 8, 8, kFixedPageLabel},
        {kIdRasterPoint2X, kClassEdit, u"", 143, 28, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 125, 49, 8, 8, kFixedPageLabel},
        {kIdRasterPoint2Y, kClassEdit, u"", 143, 45, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 125, 68, 8, 8, kFixedPageLabel},
        {kIdRasterPoint2Z, kClassEdit, u"", 143, 65, 54, 14, kFixedPageField},
        {kIdRasterBitmapBox, kClassButton, u"Bitmap", 17, 91, 189, 89, kFixedPageBox},
        {kIdRasterChoose, kClassButton, u"...", 106, 157, 14, 14, kImageChooseButton},
        {kIdRasterPreview, kClassStatic, u"", 26, 104, 76, 67, kImagePreviewFrame},
    }};
// Looks unused but is needed for its constructor: without it the template would still compile, yet
// would not be registered.
static const TemplateRegistrar registrar(kRasterPageTemplate);

}  // namespace vecdlg
