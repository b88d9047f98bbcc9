// The transform dialog in step mode (DLGF_INCREMENTAL): hidden fields and Reset,
// one increment per tick on the working copy's geometry, the commit of the whole
// working copy with the caller's window field, viewport and origin pair restored;
// and Cancel after many steps in every mode, set or step.
#include <cstring>

#include "view_transform_fixture.h"

namespace view_test {
namespace {

// Each test runs the dialog on `d` and judges a step by the bounding box of the dialog's working
// copy, set against a reference copy that bounds_after steps directly through the kernel. The
// reference is worked out before the dialog opens, and the comparison happens inside the robot's
// script, while the working copy can still be reached through the dialog. Tests about the caller's
// view state call caller_view_state before the run and expect_caller_view_state after it, and both
// rely on the same literal values.
class ViewStep : public TransformTest {
 protected:
  // The caller's view state: an attached window, a viewport and an origin pair.
  void caller_view_state() {
    owner_tpl.id = 901;
    owner_tpl.caption = u"Owner";
    owner_tpl.style = ui::kWsPopup | ui::kWsCaption;
    owner_tpl.cx = 100;
    owner_tpl.cy = 60;
    owner = ui::create_dialog(owner_tpl, 0, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // because the helper returns void.
    ASSERT_NE(owner, 0u);
    ASSERT_EQ(vk_attach_window(owner, &d, VK_ATTACH_2D, 1), RC_SUCCESS);
    ASSERT_EQ(vk_set_viewport(&d, 10, 20, 310, 220), RC_SUCCESS);
    // The two values differ in size and sign, so a swapped pair or one reset to zero is noticed by
    // expect_caller_view_state.
    ASSERT_EQ(vk_set_origin(&d, 5, -7), RC_SUCCESS);
  }
  void expect_caller_view_state() {
    const ZorWnd attached = d.attachedWindow;
    EXPECT_EQ(attached, owner);
    ZorRect v{};
    vk_get_viewport(&d, &v.left, &v.top, &v.right, &v.bottom);
    EXPECT_EQ(v.left, 10);
    EXPECT_EQ(v.top, 20);
    EXPECT_EQ(v.right, 310);
    EXPECT_EQ(v.bottom, 220);
    int32_t x = 0, y = 0;
    vk_get_origin(&d, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -7);
  }
  // Both sides of a comparison are measured through here with the same flags, so a difference can
  // come only from the geometry.
  static std::pair<Point3, Point3> bounds(const DrawingHandle* dr) {
    Point3 lo{}, hi{};
    vk_get_bounds(dr, nullptr, &lo, &hi, 0);
    return {lo, hi};
  }
  // `d` with one step applied the way the kernel does it.
  std::pair<Point3, Point3> bounds_after(Mode m, const Point3& step) {
    DrawingHandle ref{};
    vk_init_drawing(&ref);
    vk_copy_drawing(&ref, &d, VK_COPY_NEW);
    // The final 1 asks for an increment instead of a new setting, and the null pointer means no
    // reference point. Camera matches none of the three branches and would yield the unstepped
    // bounds.
    if (m == Mode::Rotate) vk_rotate(&ref, &step, 0, nullptr, 1);
    if (m == Mode::Scale) vk_scale(&ref, &step, 0, nullptr, 1);
    if (m == Mode::Translate) vk_translate(&ref, &step, 0, 1);
    auto b = bounds(&ref);
    vk_free_drawing(&ref);
    return b;
  }
  static void expect_same(const std::pair<Point3, Point3>& a, const std::pair<Point3, Point3>& b) {
    EXPECT_NEAR(a.first.x, b.first.x, 1e-9);
    EXPECT_NEAR(a.first.y, b.first.y, 1e-9);
    EXPECT_NEAR(a.first.z, b.first.z, 1e-9);
    EXPECT_NEAR(a.second.x, b.second.x, 1e-9);
    EXPECT_NEAR(a.second.y, b.second.y, 1e-9);
    EXPECT_NEAR(a.second.z, b.second.z, 1e-9);
  }

  ui::DialogTemplate owner_tpl;
  // Stays 0 until caller_view_state has run. The commit test also attaches this window to its own
  // copy before comparing.
  ZorWnd owner = 0;
};

TEST_F(ViewStep, FieldsAndResetHiddenAndOneIncrementPerTick) {
  small_drawing();
  struct Case {
    Mode mode;
    uint32_t button;
    Point3 step;  // what one tick hands to the kernel
  };
  // One tick of a minus button mirrors the plus button: a rotation of -10, or a scale factor of 1
  // - 0.1 = 0.9.
  const Case cases[] = {
      {Mode::Rotate, kZPlus, {0, 0, 10, 0}},
      {Mode::Rotate, kXMinus, {-10, 0, 0, 0}},
      {Mode::Scale, kYPlus, {1.1, 1.1, 1.1, 0}},  // All checked
      {Mode::Scale, kZMinus, {0.9, 0.9, 0.9, 0}},
      {Mode::Translate, kXPlus, {2, 0, 0, 0}},  // 1% of the extent of 200
      {Mode::Translate, kYMinus, {0, -2, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(mode_name(k.mode)) + " " + std::to_string(k.button));
    // Taken from `d` before the dialog opens. Each case ends with Cancel, so every one starts from
    // the same geometry.
    const auto expected = bounds_after(k.mode, k.step);
    // Marker values that no step produces; X must still read 7 after Cancel.
    Point3 amount{7, 8, 9, 0};
    const int32_t rc = run_with(
        k.mode, DLGF_INCREMENTAL | DLGF_SHOW_PREVIEW,
        [&](ZorWnd dlg) {
          for (uint32_t id : {kX, kY, kZ, kReset}) {
            EXPECT_FALSE(robot::visible(dlg, id)) << id;
          }
          // The field is disabled as well as hidden, so it cannot take typed input either.
          EXPECT_FALSE(robot::enabled(dlg, kX));
          EXPECT_EQ(robot::visible(dlg, kCheck), k.mode == Mode::Scale);
          // Read before the tick, so the comparison below can tell a change of geometry from a
          // change of the stored setting.
          const Point3 setting = setting_of(k.mode, working_of(dlg));
          robot::hold(dlg, k.button, 100);  // one tick
          expect_same(bounds(working_of(dlg)), expected);
          // The setting itself does not move in step mode.
          const Point3 after = setting_of(k.mode, working_of(dlg));
          EXPECT_TRUE(vk_point_equal(&after, &setting));
          robot::click(dlg, ui::kIdCancel);
        },
        &amount);
    EXPECT_EQ(rc, RC_USER_ABORT);
    EXPECT_EQ(amount.x, 7.0);
  }
}

// With All cleared, only the pressed axis gets 1.1, and the others get the neutral factor 1.
TEST_F(ViewStep, TheScaleBoxMakesOneTickUniformOrNot) {
  small_drawing();
  for (bool all : {true, false}) {
    SCOPED_TRACE(all);
    const auto expected =
        bounds_after(Mode::Scale, all ? Point3{1.1, 1.1, 1.1, 0} : Point3{1, 1.1, 1, 0});
    run_with(Mode::Scale, DLGF_INCREMENTAL, [&](ZorWnd dlg) {
      if (!all) robot::click(dlg, kCheck);
      robot::hold(dlg, kYPlus, 100);
      expect_same(bounds(working_of(dlg)), expected);
      robot::click(dlg, ui::kIdCancel);
    });
  }
}

TEST_F(ViewStep, OkWithApplyCommitsTheWorkingCopyKeepingTheCallersViewState) {
  small_drawing();
  caller_view_state();
  // Declared outside the script because it has to outlive the dialog, whose working copy is gone
  // by the time the call returns.
  DrawingHandle seen{};
  vk_init_drawing(&seen);
  Point3 amount{1, 2, 3, 0xBEEFu};
  const int32_t rc = run_with(
      Mode::Rotate, DLGF_INCREMENTAL | DLGF_APPLY,
      [&](ZorWnd dlg) {
        // Three ticks of +10 about X, then two of -10 about Y. The order matters, since rotations
        // about different axes do not commute.
        robot::hold(dlg, kXPlus, 300);
        robot::hold(dlg, kYMinus, 200);
        // What the caller should get: the working copy, with the caller's view state.
        vk_copy_drawing(&seen, working_of(dlg), VK_COPY_NEW);
        robot::click(dlg, ui::kIdOk);
      },
      &amount);
  EXPECT_EQ(rc, RC_SUCCESS);
  expect_caller_view_state();
  // The copy carries the working copy's own view state, so it is given the caller's before the two
  // drawings are compared as a whole.
  vk_attach_window(owner, &seen, VK_ATTACH_2D, 1);
  vk_set_viewport(&seen, 10, 20, 310, 220);
  vk_set_origin(&seen, 5, -7);
  EXPECT_EQ(vk_drawings_equal(&d, &seen), 1) << "the whole working copy came back";
  // The amount record receives the drawing's setting, which steps do not change.
  EXPECT_EQ(amount.x, 0.0);
  EXPECT_EQ(amount.y, 0.0);
  vk_free_drawing(&seen);
}

TEST_F(ViewStep, OkWithoutApplyLeavesTheDrawing) {
  small_drawing();
  caller_view_state();
  remember();
  const int32_t rc = run_with(Mode::Translate, DLGF_INCREMENTAL, [&](ZorWnd dlg) {
    robot::hold(dlg, kXPlus, 500);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_TRUE(equal_to_before());
  expect_caller_view_state();
}

TEST_F(ViewStep, ARefusedCommitIsReported) {
  small_drawing();
  remember();
  vk_set_locked(&d, 1);
  // The cast gives both elements the same type, which the braced list in a range-for needs.
  for (uint32_t flags : {DLGF_INCREMENTAL | DLGF_APPLY, uint32_t(DLGF_APPLY)}) {
    SCOPED_TRACE(flags);
    const int32_t rc = run_with(Mode::Rotate, flags, [&](ZorWnd dlg) {
      robot::hold(dlg, kXPlus, 200);
      robot::click(dlg, ui::kIdOk);
    });
    // The kernel's refusal reaches the caller as the dialog's result, although the user pressed
    // OK.
    EXPECT_EQ(rc, RC_VECTOR_LOCKED);
    EXPECT_TRUE(equal_to_before());
  }
}

TEST_F(ViewStep, CancelAfterManyStepsLeavesEverythingAsItWas) {
  small_drawing();
  caller_view_state();
  const Point3 turned{15, 25, 35, 0};
  // The final 0 stores the angles as a setting, so Cancel has a rotation other than the neutral
  // one to preserve.
  vk_rotate(&d, &turned, 0, nullptr, 0);
  CameraInfo camera{};
  vk_get_camera(&d, &camera);
  camera.distance = 500;
  vk_set_camera(&d, &camera);
  remember();
  for (Mode m : {Mode::Rotate, Mode::Scale, Mode::Translate, Mode::Camera}) {
    for (uint32_t mode_flag : {0u, uint32_t(DLGF_INCREMENTAL)}) {
      SCOPED_TRACE(std::string(mode_name(m)) + (mode_flag ? " steps" : " set"));
      Point3 amount{3, 4, 5, 0x1234u};
      const Point3 amount_before = amount;
      CameraInfo cam = camera;
      cam.size = 0xFEEDu;
      const CameraInfo cam_before = cam;
      robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
        // Four ticks on each of six buttons, 24 in all.
        for (uint32_t b : {kXPlus, kYMinus, kZPlus, kXMinus, kZMinus, kYPlus})
          robot::hold(dlg, b, 400);
        // Set mode and Camera also get a typed value; in the other step modes the fields are
        // hidden and disabled.
        if (!mode_flag || m == Mode::Camera) {
          robot::set_edit_text(dlg, kY, u"42");
          robot::enter();
        }
        robot::click(dlg, ui::kIdCancel);
      });
      const uint32_t flags = mode_flag | DLGF_APPLY | DLGF_SHOW_PREVIEW;
      // Camera exchanges a CameraInfo instead of a Point3, so it is called directly.
      const int32_t rc = m == Mode::Camera ? Zor_VecDlgCamera(0, &d, &cam, flags, nullptr, nullptr)
                                           : run(m, flags, &amount);
      EXPECT_EQ(rc, RC_USER_ABORT);
      EXPECT_TRUE(equal_to_before());
      expect_caller_view_state();
      // Comparing bytes also covers the marker in the reserved field, which a comparison of
      // coordinates could miss.
      EXPECT_EQ(std::memcmp(&amount, &amount_before, sizeof amount), 0);
      EXPECT_EQ(std::memcmp(&cam, &cam_before, sizeof cam), 0);
      EXPECT_EQ(ik_debug_blocks(), blocks_at_start);
    }
  }
}

}  // namespace
}  // namespace view_test
