// Fixture and small template builders of the list control tests: a fresh robot per
// test (every failure the robot records fails the test) and a log of what the
// controls told their dialog.
#pragma once

#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <string>
#include <vector>

namespace ctltest {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { robot::start(); }
  void TearDown() override {
    for (const std::string& f : robot::failures()) ADD_FAILURE() << "robot: " << f;
    robot::start();
  }
};

inline ui::DialogTemplate dialog(uint32_t id, int16_t cx, int16_t cy,
                                 std::vector<ui::DialogItem> items) {
  ui::DialogTemplate t;
  t.id = id;
  t.caption = u"Controls";
  t.style = ui::kWsPopup | ui::kWsCaption | ui::kWsSysMenu | ui::kDsModalFrame | ui::kDsCenter;
  t.cx = cx;
  t.cy = cy;
  t.items = std::move(items);
  return t;
}

inline ui::DialogItem ok_button(int16_t x, int16_t y) {
  return {ui::kIdOk, ui::kClassButton,
          u"OK",     x,
          y,         50,
          14,        ui::kBsDefPush | ui::kWsTabStop | ui::kWsGroup};
}
inline ui::DialogItem cancel_button(int16_t x, int16_t y) {
  return {ui::kIdCancel, ui::kClassButton, u"Cancel", x, y, 50, 14, ui::kBsPush | ui::kWsTabStop};
}

// What the dialog procedures of a test heard.
struct Heard {
  int32_t code;  // command notification code, or the notify code
  uint32_t id;
  int32_t item;
  int32_t sub_item;
};

}  // namespace ctltest
