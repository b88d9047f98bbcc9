// Shared fixture of the window layer tests: a fresh robot per test, and every
// failure the robot records fails the test.
#pragma once

#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>

#include <string>
#include <vector>

namespace uitest {

class RobotTest : public ::testing::Test {
 protected:
  void SetUp() override { robot::start(); }
  void TearDown() override {
    for (const std::string& f : robot::failures()) ADD_FAILURE() << "robot: " << f;
    robot::start();
  }
};

// A modal test dialog template: popup, caption, system menu, modal frame, centred.
inline ui::DialogTemplate dialog(uint32_t id, std::u16string_view caption, int16_t cx, int16_t cy,
                                 std::vector<ui::DialogItem> items, uint32_t extra_style = 0) {
  ui::DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.style = ui::kWsPopup | ui::kWsCaption | ui::kWsSysMenu | ui::kDsModalFrame | ui::kDsCenter |
            extra_style;
  t.cx = cx;
  t.cy = cy;
  t.items = std::move(items);
  return t;
}

inline ui::DialogItem button(uint32_t id, std::u16string_view text, int16_t x, int16_t y,
                             uint32_t kind = ui::kBsPush, int16_t cx = 50, int16_t cy = 14,
                             uint32_t style = ui::kWsTabStop) {
  return {id, ui::kClassButton, text, x, y, cx, cy, kind | style};
}

inline ui::DialogItem edit(uint32_t id, int16_t x, int16_t y, int16_t cx, int16_t cy,
                           uint32_t es = 0) {
  return {id,  ui::kClassEdit,
          u"", x,
          y,   cx,
          cy,  ui::kWsBorder | ui::kWsTabStop | ui::kEsAutoHScroll | es};
}

inline ui::DialogItem label(uint32_t id, std::u16string_view text, int16_t x, int16_t y, int16_t cx,
                            int16_t cy, uint32_t ss = ui::kSsLeft) {
  return {id, ui::kClassStatic, text, x, y, cx, cy, ss};
}

}  // namespace uitest
