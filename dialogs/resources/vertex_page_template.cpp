// Template 28086: the vertex page, the location of a vertex.
#include "resources/fixed_page_templates.h"
#include "resources/templates.h"

namespace vecdlg {

using namespace ui;

// The template id does double duty: it is the registry key and also the key by which
// find_fixed_page picks the vertex member. The X, Y and Z field ids must match those in
// kVertexFields, and the Location caption is replaced from a string slot at initialisation.
const DialogTemplate kVertexPageTemplate{
    .id = kVertexPageTemplateId,
    .caption = u"Vertex",
    .style = kFixedPageStyle,
    .cx = 223,
    .cy = 95,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdStaticItem, kClassStatic, u"X", 75, 30, 8, 8, kFixedPageLabel},
        {kIdVertexX, kClassEdit, u"", 93, 28, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 75, 49, 8, 8, kFixedPageLabel},
        {kIdVertexY, kClassEdit, u"", 93, 46, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 75, 68, 8, 8, kFixedPageLabel},
        {kIdVertexZ, kClassEdit, u"", 93, 65, 54, 14, kFixedPageField},
        {kIdVertexLocationBox, kClassButton, u"Location", 14, 10, 194, 77, kFixedPageBox},
    }};
// Stores the template's address under its id, so it has to follow the definition above.
static const TemplateRegistrar registrar(kVertexPageTemplate);

}  // namespace vecdlg
