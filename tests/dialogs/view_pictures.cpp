// Pictures of the transform and camera dialog in each mode over the sample
// drawing, with the preview on, before and after steps are applied; written into
// the test's working directory (view_<mode>_<when>.png). The preview must show the
// drawing changing. (The kernel's camera looks at the centre of the transformed
// drawing, so a translation of the whole drawing shows no change in the picture;
// its fields do.)
#include "view_transform_fixture.h"

namespace view_test {
namespace {

class ViewPictures : public TransformTest {};

TEST_F(ViewPictures, EachModeBeforeAndAfterSteps) {
  ASSERT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
  struct Case {
    Mode mode;
    uint32_t flags;
    uint32_t button;
    uint32_t ms;
    const char* name;
    bool changes;
  };
  const Case cases[] = {
      {Mode::Rotate, 0, kYPlus, 400, "rotate", true},
      {Mode::Rotate, DLGF_INCREMENTAL, kXPlus, 300, "rotate_steps", true},
      {Mode::Scale, 0, kXMinus, 400, "scale", true},  // X alone: All cleared first
      {Mode::Scale, DLGF_INCREMENTAL, kYPlus, 300, "scale_steps", true},
      {Mode::Translate, 0, kXPlus, 1000, "translate", false},
      {Mode::Camera, 0, kXPlus, 600, "camera", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    run_with(k.mode, k.flags | DLGF_SHOW_PREVIEW, [&](ZorWnd dlg) {
      const std::string base = std::string("view_") + k.name;
      if (k.mode == Mode::Scale) {
        robot::click(dlg, kCheck);
        if (k.flags & DLGF_INCREMENTAL) robot::click(dlg, kCheck);  // All again
      }
      const gfx::Surface first = robot::picture(dlg);
      EXPECT_TRUE(robot::screenshot(dlg, base + "_before.png"));
      robot::hold(dlg, k.button, k.ms);
      const gfx::Surface second = robot::picture(dlg);
      EXPECT_TRUE(robot::screenshot(dlg, base + "_after.png"));
      // The preview changed.
      const ZorWnd pv = robot::control(dlg, kPreview);
      const ZorRect r = ui::get_window_rect(pv);
      const ZorRect w = ui::get_window_rect(dlg);
      int differing_inside = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (first.pixel(x - w.left, y - w.top) != second.pixel(x - w.left, y - w.top))
            ++differing_inside;
      if (k.changes) {
        EXPECT_GT(differing_inside, 100);
      } else {
        EXPECT_NE(robot::text_utf8(dlg, kX), "0.000000");  // 10 steps of 1% of the extent
      }
      robot::click(dlg, ui::kIdCancel);
    });
  }
}

}  // namespace
}  // namespace view_test
