// Template 28232: the clone page, where a group is drawn again: point, scale,
// rotation, options and the group.
#include "resources/templates.h"
#include "resources/text_clone_templates.h"

namespace vecdlg {

using namespace ui;

// Describes the clone page in two rows of boxes and registers it at start-up. The upper row holds
// three columns of X, Y and Z fields, spaced 98 apart: the fields start at 33, 131 and 229. Below
// them stand the check boxes and the group list, and both rows end at 292, 6 short of the page's
// width. The first check box and the Group box take styles of their own, tied to their place in
// the list, so reordering the items means revisiting those styles.
const DialogTemplate kClonePageTemplate{
    .id = kClonePageTemplateId,
    .caption = u"Clone",
    .style = kFixedPageStyle,
    .cx = 298,
    .cy = 166,
    .font_face = u"MS Sans Serif",
    .point_size = 8,
    .items = {
        {kIdClonePointBox, kClassButton, u"Point", 6, 3, 91, 76, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 15, 22, 8, 8, kFixedPageLabel},
        {kIdClonePointX, kClassEdit, u"", 33, 20, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 15, 41, 8, 8, kFixedPageLabel},
        {kIdClonePointY, kClassEdit, u"", 33, 38, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 15, 60, 8, 8, kFixedPageLabel},
        {kIdClonePointZ, kClassEdit, u"", 33, 57, 54, 14, kFixedPageField},
        {kIdCloneScaleBox, kClassButton, u"Scale", 103, 3, 91, 76, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 113, 22, 8, 8, kFixedPageLabel},
        {kIdCloneScaleX, kClassEdit, u"", 131, 20, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 113, 41, 8, 8, kFixedPageLabel},
        {kIdCloneScaleY, kClassEdit, u"", 131, 38, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 113, 60, 8, 8, kFixedPageLabel},
        {kIdCloneScaleZ, kClassEdit, u"", 131, 57, 54, 14, kFixedPageField},
        {kIdCloneRotationBox, kClassButton, u"Rotation", 201, 3, 91, 76, kFixedPageBox},
        {kIdStaticItem, kClassStatic, u"X", 211, 22, 8, 8, kFixedPageLabel},
        {kIdCloneRotationX, kClassEdit, u"", 229, 20, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Y", 211, 41, 8, 8, kFixedPageLabel},
        {kIdCloneRotationY, kClassEdit, u"", 229, 38, 54, 14, kFixedPageField},
        {kIdStaticItem, kClassStatic, u"Z", 211, 60, 8, 8, kFixedPageLabel},
        {kIdCloneRotationZ, kClassEdit, u"", 229, 57, 54, 14, kFixedPageField},
        {kIdCloneAttributesBox, kClassButton, u"Attributes", 6, 83, 107, 76, kFixedPageBox},
        {kIdCloneUsePen, kClassButton, u"Use Pen", 18, 100, 85, 10, kShapePageFirstCheckBox},
        {kIdCloneUseBrush, kClassButton, u"Use Brush", 18, 115, 85, 10, kShapePageCheckBox},
        {kIdCloneUsePointAsOrigin, kClassButton, u"Use Point As Origin", 18, 129, 85, 10,
         kShapePageCheckBox},
        {kIdCloneGroupBox, kClassButton, u"Group", 121, 83, 171, 76, kShapePageFirstBox},
        {kIdCloneGroupList, kClassListBox, u"", 133, 100, 149, 50, kCloneGroupListStyle},
    }};
// The constructor's side effect is the whole purpose of this object, which no other line of the
// file names. If the file is linked from a static library, something must pull its object file in,
// or the registration never runs.
static const TemplateRegistrar registrar(kClonePageTemplate);

}  // namespace vecdlg
