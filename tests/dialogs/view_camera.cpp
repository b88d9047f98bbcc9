// The camera dialog through Zor_VecDlgCamera: the distance clamped at its limits,
// angles clamped at OK, the Perspective box, Reset to the kernel's default camera,
// the camera record and DLGF_APPLY, and DLGF_INCREMENTAL ignored.
#include <cstring>

#include "view_transform_fixture.h"

namespace view_test {
namespace {

// Fixture for the camera dialog: each test builds a caller's record, runs the dialog through
// run_camera with a handler that plays the user, then checks the returned record and the camera of
// the drawing. While the dialog is open, handlers read the camera from its working drawing, so d
// can be checked separately for what DLGF_APPLY writes.
class ViewCamera : public TransformTest {
 protected:
  void SetUp() override {
    TransformTest::SetUp();
    small_drawing();
    // Taken after the drawing is filled. It is the base for caller_camera and the camera
    // RecordAndApply restores between cases.
    vk_get_camera(&d, &drawing_camera);
  }
  static CameraInfo camera_of(const DrawingHandle* dr) {
    CameraInfo c{};
    vk_get_camera(dr, &c);
    return c;
  }
  // A caller's record with its own bytes in the fields the dialog never touches.
  CameraInfo caller_camera(double theta, double phi, double distance, int32_t perspective) {
    CameraInfo c = drawing_camera;
    // Deliberately not a real size: the dialog has to succeed with it and hand it back unchanged.
    c.size = 0x0BADF00Du;
    c.theta = theta;
    c.phi = phi;
    c.distance = distance;
    c.perspective = perspective;
    c.target = {1.5, -2.5, 3.5, 0x5555u};
    return c;
  }
  int32_t run_camera(CameraInfo* c, uint32_t flags, std::function<void(ZorWnd)> handler) {
    // The handler must be registered before the call, because it runs while Zor_VecDlgCamera has
    // the dialog open. It has to end with OK or Cancel so that the call can return.
    robot::expect_dialog(kTpl, std::move(handler));
    return Zor_VecDlgCamera(0, &d, c, flags, nullptr, nullptr);
  }
  CameraInfo drawing_camera{};
};

using V = std::vector<std::string>;

TEST_F(ViewCamera, DistanceIsClampedByTheButtonsAndTheField) {
  CameraInfo c = caller_camera(20, 30, 2000000.0, 0);
  run_camera(&c, 0, [&](ZorWnd dlg) {
    EXPECT_EQ(fields(dlg), (V{"20.000000", "30.000000", "2000000.000000"}));
    // The first tick of any step button brings the distance into its range.
    robot::hold(dlg, kXPlus, 100);
    // One 100 ms hold is one step of 10 degrees, so theta goes from 20 to 30, while the distance
    // is clamped although its own buttons were not touched.
    EXPECT_EQ(fields(dlg), (V{"30.000000", "30.000000", "1000000.000000"}));
    EXPECT_EQ(+camera_of(working_of(dlg)).distance, 1000000.0);
    robot::reset_beeps();
    robot::set_edit_text(dlg, kZ, u"2000000");
    robot::enter();
    EXPECT_EQ(robot::text_utf8(dlg, kZ), "1000000.000000");
    EXPECT_EQ(robot::default_beeps(), 1);
    // Distance steps are 1 each: three steps from 1000000 give 999997.
    robot::hold(dlg, kZMinus, 300);
    EXPECT_EQ(robot::text_utf8(dlg, kZ), "999997.000000");
    // Down to 0 and no further.
    robot::set_edit_text(dlg, kZ, u"1");
    robot::enter();
    // Five steps from 1 would reach -4, so this holds only if the lower limit stops them.
    robot::hold(dlg, kZMinus, 500);
    EXPECT_EQ(robot::text_utf8(dlg, kZ), "0.000000");
    robot::click(dlg, ui::kIdCancel);
  });
}

TEST_F(ViewCamera, ThetaDrivenPast360IsClampedAtOkAndReturned) {
  CameraInfo c = caller_camera(350, 0, 800, 1);
  const int32_t rc = run_camera(&c, DLGF_APPLY, [&](ZorWnd dlg) {
    // Two steps take 350 to 370. Stepping neither wraps nor clamps the angle; OK brings it to 360
    // with one beep and still closes the dialog.
    robot::hold(dlg, kXPlus, 200);
    EXPECT_EQ(robot::text_utf8(dlg, kX), "370.000000");
    robot::reset_beeps();
    robot::click(dlg, ui::kIdOk);
    EXPECT_EQ(robot::default_beeps(), 1);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(+c.theta, 360.0);
  EXPECT_EQ(+camera_of(&d).theta, 360.0);
  EXPECT_EQ(+c.size, 0x0BADF00Du) << "the fields the dialog does not own pass through";
  EXPECT_EQ(+c.target.x, 1.5);
  EXPECT_EQ(+c.target.reserved, 0x5555u);
}

TEST_F(ViewCamera, PerspectiveChangesOnlyPerspective) {
  CameraInfo c = caller_camera(40, 50, 600, 0);
  run_camera(&c, DLGF_SHOW_PREVIEW, [&](ZorWnd dlg) {
    EXPECT_FALSE(robot::checked(dlg, kCheck));
    const CameraInfo before_toggle = camera_of(working_of(dlg));
    robot::click(dlg, kCheck);
    CameraInfo after = camera_of(working_of(dlg));
    EXPECT_EQ(+after.perspective, 1);
    // With the one expected difference undone, comparing the whole record shows that no other
    // field moved.
    after.perspective = 0;
    EXPECT_EQ(std::memcmp(&after, &before_toggle, sizeof after), 0);
    robot::click(dlg, kCheck);
    EXPECT_EQ(+camera_of(working_of(dlg)).perspective, 0);
    // The third click leaves the box checked, so OK must return 1 where the caller passed 0.
    robot::click(dlg, kCheck);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(+c.perspective, 1);
  EXPECT_EQ(+c.theta, 40.0);
}

TEST_F(ViewCamera, ResetPutsTheDefaultCameraBackKeepingPerspective) {
  // All three numbers differ from the defaults, so a Reset that skipped one would show.
  CameraInfo c = caller_camera(120, 80, 50, 1);
  const int32_t rc = run_camera(&c, 0, [&](ZorWnd dlg) {
    robot::click(dlg, kReset);
    EXPECT_EQ(fields(dlg), (V{"0.000000", "0.000000", "1000.000000"}));
    const CameraInfo w = camera_of(working_of(dlg));
    EXPECT_EQ(+w.theta, VK_DEFAULT_CAMERA_THETA);
    EXPECT_EQ(+w.phi, VK_DEFAULT_CAMERA_PHI);
    EXPECT_EQ(+w.distance, VK_DEFAULT_CAMERA_DISTANCE);
    EXPECT_EQ(+w.perspective, 1);
    EXPECT_EQ(+w.target.y, -2.5);
    EXPECT_TRUE(robot::checked(dlg, kCheck));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(rc, RC_SUCCESS);
  EXPECT_EQ(+c.distance, 1000.0);
  EXPECT_EQ(+c.perspective, 1);
  EXPECT_EQ(+c.size, 0x0BADF00Du);
}

TEST_F(ViewCamera, RecordAndApply) {
  // The snapshot must precede the loop, since equal_to_before compares the drawing with it in
  // every case.
  remember();
  struct Case {
    bool record;
    uint32_t flags;
  };
  for (const Case& k : {Case{false, DLGF_APPLY}, Case{true, 0}, Case{true, DLGF_APPLY}}) {
    SCOPED_TRACE(std::to_string(k.record) + " " + std::to_string(k.flags));
    CameraInfo c = drawing_camera;
    const int32_t rc = run_camera(k.record ? &c : nullptr, k.flags, [&](ZorWnd dlg) {
      robot::hold(dlg, kYPlus, 300);
      robot::click(dlg, ui::kIdOk);
    });
    EXPECT_EQ(rc, RC_SUCCESS);
    // Three steps of 10 degrees. With a null record the dialog starts from the drawing's own
    // camera, so the same sum holds in every case.
    const double phi = drawing_camera.phi + 30;
    if (k.record) {
      EXPECT_EQ(+c.phi, phi);
    }
    if (k.flags & DLGF_APPLY) {
      EXPECT_EQ(+camera_of(&d).phi, phi);
      // Putting the camera back lets the comparison below cover the rest of the drawing, and
      // starts the next case from the same phi.
      vk_set_camera(&d, &drawing_camera);
    } else {
      EXPECT_TRUE(equal_to_before()) << "without DLGF_APPLY the drawing keeps its camera";
    }
    // Only the camera is ever applied: the rest of the drawing is the caller's own.
    EXPECT_TRUE(equal_to_before());
  }
}

TEST_F(ViewCamera, IncrementalIsIgnored) {
  CameraInfo c = caller_camera(10, 20, 300, 0);
  run_camera(&c, DLGF_INCREMENTAL, [&](ZorWnd dlg) {
    for (uint32_t id : {kX, kY, kZ, kReset, kCheck}) {
      EXPECT_TRUE(robot::visible(dlg, id)) << id;
    }
    robot::hold(dlg, kXPlus, 200);
    // 10 plus two steps: the field still shows the absolute angle, not just the 20 degrees added.
    EXPECT_EQ(robot::text_utf8(dlg, kX), "30.000000");
    robot::set_edit_text(dlg, kY, u"45");
    // Leaving the field is enough to commit the typed angle to the working drawing.
    robot::tab();
    EXPECT_EQ(+camera_of(working_of(dlg)).phi, 45.0);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(+c.theta, 30.0);
  EXPECT_EQ(+c.phi, 45.0);
}

}  // namespace
}  // namespace view_test
