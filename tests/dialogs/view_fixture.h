// What the preview and transform dialog tests share: the robot started with its
// failures turned into test failures, a real drawing of the vector kernel, a copy
// of it to compare against, and a recorder for the help callback.
#pragma once

#include <gtest/gtest.h>
#include <zor/ik.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <string>
#include <vector>

namespace view_test {

inline std::string u8(std::u16string_view s) {
  return ui::to_utf8(s);
}

struct HelpCall {
  uint32_t help_id;
  ZorWnd item;
  int32_t control_id;
  void* user_data;
};

class ViewTest : public ::testing::Test {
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
    robot::set_failure_listener(nullptr);
    EXPECT_EQ(robot::pending_expectations(), 0u) << "a dialog the test waited for never came";
  }

  static std::vector<HelpCall>& help_calls() {
    static std::vector<HelpCall> calls;
    return calls;
  }
  static int32_t ZOR_CALL record_help(uint32_t id, ZorWnd item, int32_t ctl, void* data) {
    help_calls().push_back({id, item, ctl, data});
    return 0;
  }

  // A small drawing of a few objects spanning `span` on X and Y (and on Z when
  // `deep`): a polygon and a line, so that turning and scaling show.
  void small_drawing(double span = 200.0, bool deep = true);

  // Keeps a copy of the drawing as it is now, for equal_to_before().
  void remember() {
    ASSERT_EQ(vk_init_drawing(&before), RC_SUCCESS);
    ASSERT_EQ(vk_copy_drawing(&before, &d, VK_COPY_NEW), RC_SUCCESS);
    have_before = true;
  }
  bool equal_to_before() const { return vk_drawings_equal(&d, &before) == 1; }

  DrawingHandle d{};
  DrawingHandle before{};
  bool have_before = false;
  uint32_t blocks_at_start = 0;
};

inline void ViewTest::small_drawing(double span, bool deep) {
  LayerInfo info{};
  info.size = sizeof(LayerInfo);
  info.name[0] = u'L';
  info.visible = 1;
  ASSERT_EQ(vk_add_layer(&d, &info, nullptr, 0), RC_SUCCESS);
  Point3 pts[4] = {{0, 0, 0, 0},
                   {span, 0, deep ? span : 0, 0},
                   {span, span * 0.6, 0, 0},
                   {span * 0.2, span, 0, 0}};
  ObjectRecord rec;
  vk_init_object(&rec);
  rec.header.size = vk_object_size(OBJECT_POLYGON);
  rec.header.kind = OBJECT_POLYGON;
  rec.polygon.points = pts;
  rec.polygon.count = 4;
  rec.polygon.pen.size = sizeof(PenInfo);
  rec.polygon.pen.width = 2;
  rec.polygon.pen.color = ZOR_RGB(0, 0, 128);
  rec.polygon.brush.size = sizeof(BrushInfo);
  rec.polygon.brush.kind = BRUSH_STANDARD;
  rec.polygon.brush.stdStyle = BS_SOLID;
  rec.polygon.brush.stdColor = ZOR_RGB(240, 160, 40);
  rec.polygon.fillMode = FILL_ALTERNATE;
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_POLYGON, &rec, nullptr), RC_SUCCESS);
  ObjectRecord line;
  vk_init_object(&line);
  line.header.size = vk_object_size(OBJECT_LINE);
  line.header.kind = OBJECT_LINE;
  line.line.start = {0, span, 0, 0};
  line.line.end = {span, 0, 0, 0};
  line.line.pen.size = sizeof(PenInfo);
  line.line.pen.width = 3;
  line.line.pen.color = ZOR_RGB(200, 0, 0);
  ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_LINE, &line, nullptr), RC_SUCCESS);
}

}  // namespace view_test
