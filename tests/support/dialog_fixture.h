// The fixture every dialog test starts from: the robot started with its failures
// turned into test failures, a real (empty) drawing of the vector kernel in `d`, a
// recorder for the help callback, a copy of the drawing to show that nothing
// changed, and the imaging kernel's block count as the test began. The injected
// faults of both kernels are cleared before and after each test, and a dialog the
// test waited for that never came fails it.
//
//   class MyDialog : public dialog_test::DialogTest {};
//   TEST_F(MyDialog, CancelKeepsTheDrawing) {
//     remember();
//     robot::expect_dialog(kTemplate, [](ZorWnd dlg) { robot::click(dlg, ui::kIdCancel); });
//     EXPECT_EQ(Zor_VecDlg...(0, &d, ..., &DialogTest::record_help, this), RC_CANCEL);
//     EXPECT_TRUE(equal_to_before());
//     EXPECT_TRUE(help_calls().empty());
//   }
//
// A test that listens to the drawing's notices sets its own listener on `d`.
#pragma once

#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <string>
#include <string_view>
#include <vector>

namespace dialog_test {

inline std::string u8(std::u16string_view s) {
  return ui::to_utf8(s);
}

// One call of the help callback, as record_help received it.
struct HelpCall {
  uint32_t help_id;
  ZorWnd item;
  int32_t control_id;
  void* user_data;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << "robot: " << m; });
    vk_clear_faults();
    ik_debug_fail_nth(0);
    ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    help_calls().clear();
    blocks_at_start = ik_debug_blocks();
  }
  void TearDown() override {
    vk_clear_faults();
    ik_debug_fail_nth(0);
    vk_set_locked(&d, 0);
    vk_free_drawing(&d);
    if (have_before) vk_free_drawing(&before);
    have_before = false;
    robot::set_failure_listener(nullptr);
    EXPECT_EQ(robot::pending_expectations(), 0u) << "a dialog the test waited for never came";
  }

  // The help callback to hand to an export; every call lands in help_calls().
  static int32_t ZOR_CALL record_help(uint32_t id, ZorWnd item, int32_t ctl, void* data) {
    help_calls().push_back({id, item, ctl, data});
    return 0;
  }
  static std::vector<HelpCall>& help_calls() {
    static std::vector<HelpCall> calls;
    return calls;
  }

  // Keeps a copy of the drawing as it is now, for equal_to_before().
  void remember() {
    if (have_before) vk_free_drawing(&before);
    have_before = false;
    ASSERT_EQ(vk_init_drawing(&before), RC_SUCCESS);
    ASSERT_EQ(vk_copy_drawing(&before, &d, VK_COPY_NEW), RC_SUCCESS);
    have_before = true;
  }
  bool equal_to_before() const { return vk_drawings_equal(&d, &before) == 1; }

  DrawingHandle d{};
  DrawingHandle before{};  // what remember() kept
  bool have_before = false;
  uint32_t blocks_at_start = 0;  // ik_debug_blocks() when the test began
};

}  // namespace dialog_test
