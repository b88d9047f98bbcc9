// What the render options, view mode and hit test tests share: a real drawing of
// the vector kernel (the sample drawing unless a test empties it), a change
// listener that records every notice and can veto the before-notice, help calls,
// the robot with its failures turned into test failures, and a copy of the drawing
// as it was, to show that nothing changed.
#pragma once

#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>
#include <string>
#include <vector>

namespace display_test {

inline std::string u8(std::u16string_view s) {
  return ui::to_utf8(s);
}

struct HelpCall {
  uint32_t help_id;
  ZorWnd item;
  int32_t control_id;
  void* user_data;
};

class ViewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << "robot: " << m; });
    vk_clear_faults();
    ASSERT_EQ(vk_init_drawing(&d), RC_SUCCESS);
    ASSERT_EQ(vk_make_sample_drawing(&d, 0), RC_SUCCESS);
    ASSERT_EQ(vk_set_change_listener(&d, &ViewDialogTest::listener, this), RC_SUCCESS);
    help_calls().clear();
  }
  void TearDown() override {
    vk_clear_faults();
    vk_set_locked(&d, 0);
    vk_free_drawing(&d);
    if (have_before) vk_free_drawing(&before);
    robot::set_failure_listener(nullptr);
    EXPECT_EQ(robot::pending_expectations(), 0u) << "a dialog the test waited for never came";
  }

  static int32_t ZOR_CALL listener(DrawingHandle* drawing, const ChangeNotice* n, void* self) {
    auto* t = static_cast<ViewDialogTest*>(self);
    t->notices.push_back(*n);
    // What the drawing held when the notice came: the after-notice sees the commit.
    t->modes_at_notice.push_back(vk_get_polygon_mode(drawing));
    t->view_modes_at_notice.push_back(vk_get_view_mode(drawing));
    return n->phase == 0 ? t->before_answer : RC_SUCCESS;
  }

  static std::vector<HelpCall>& help_calls() {
    static std::vector<HelpCall> calls;
    return calls;
  }
  static int32_t ZOR_CALL record_help(uint32_t id, ZorWnd item, int32_t ctl, void* data) {
    help_calls().push_back({id, item, ctl, data});
    return 0;
  }

  // Keeps a copy of the drawing as it is now, for equal_to_before().
  void remember() {
    ASSERT_EQ(vk_init_drawing(&before), RC_SUCCESS);
    ASSERT_EQ(vk_copy_drawing(&before, &d, VK_COPY_NEW), RC_SUCCESS);
    have_before = true;
  }
  bool equal_to_before() const { return vk_drawings_equal(&d, &before) == 1; }

  // Checks a notice field by field: every byte not named is zero.
  static void expect_notice(const ChangeNotice& n, int32_t code, int32_t phase, int32_t detail) {
    EXPECT_EQ(+n.size, sizeof(ChangeNotice));
    EXPECT_EQ(+n.code, code);
    EXPECT_EQ(+n.phase, phase);
    EXPECT_EQ(+n.one, 1);
    EXPECT_EQ(+n.detail, detail);
    EXPECT_EQ(+n.layerHandle, nullptr);
    EXPECT_EQ(+n.layerInfo, nullptr);
    const uint8_t zero[16] = {};
    EXPECT_EQ(std::memcmp(n.reserved0, zero, sizeof n.reserved0), 0);
    EXPECT_EQ(std::memcmp(n.reserved1, zero, sizeof n.reserved1), 0);
    EXPECT_EQ(std::memcmp(n.reserved2, zero, sizeof n.reserved2), 0);
  }

  DrawingHandle d{};
  DrawingHandle before{};
  bool have_before = false;
  std::vector<ChangeNotice> notices;
  std::vector<int32_t> modes_at_notice;       // polygon modes
  std::vector<int32_t> view_modes_at_notice;  // view modes
  int32_t before_answer = RC_SUCCESS;
};

}  // namespace display_test
