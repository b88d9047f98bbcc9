// A point-list page applied again after the Pen page refused OK: the sheet applies
// the pages in tab order and stops at the first refusal, so the shape page before
// the Pen page has handed its points over once already when the person mends the
// pen and presses OK again.
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <vector>

#include "pointlist_fixture.h"
#include "resources/object_templates.h"

namespace pointlist_test {
namespace {

constexpr int kPenTab = 2;

TEST_F(PointListTest, PointsSurviveAnApplyAgainAfterThePenPageRefused) {
  for (const Member* m : kAllMembers) {
    SCOPED_TRACE(m->kind);
    const std::vector<Point3> three = {pt(1, 10, 100), pt(2, 20, 200), pt(3, 30, 300)};
    ObjectRecord& r =
        m->kind == OBJECT_POLYDRAW ? record(m->kind, three, {6, 2, 2}) : record(m->kind, three);
    ObjectRef added{};
    int refused_by = -2;
    int32_t count_after_first_apply = 0;
    const int32_t result = run_new(
        *m, &r,
        [&](ZorWnd sheet, ZorWnd shape) {
          robot::set_edit_text(shape, m->x, u"9");
          ZorWnd pen = page(sheet, kPenTab);
          robot::set_edit_text(pen, vecdlg::kIdPenWidth, u"");
          robot::click(sheet, ui::kIdOk);  // the Pen page may not be left: nothing applied
          EXPECT_EQ(+r.polyline.points[0].x, 1.0) << "nothing applied yet";
          refused_by = apply_in_tab_order(sheet);
          count_after_first_apply = r.polyline.count;
          robot::set_edit_text(pen, vecdlg::kIdPenWidth, u"3");
          robot::click(sheet, ui::kIdOk);
        },
        DLGF_APPLY, &added);
    ASSERT_EQ(result, RC_SUCCESS);
    EXPECT_EQ(refused_by, kPenTab);
    EXPECT_EQ(count_after_first_apply, 3);
    object_test::Fetched stored;
    fetch(added, stored);
    ASSERT_EQ(stored.record.polyline.count, 3);
    EXPECT_EQ(+stored.record.polyline.points[0].x, 9.0);
    EXPECT_EQ(+stored.record.polyline.points[2].x, 3.0);
    EXPECT_EQ(vk_object_pen(&stored.record)->width, 3u);
    EXPECT_EQ(ik_debug_bad_frees(), bad_frees_before);
  }
}

}  // namespace
}  // namespace pointlist_test
