// The file dialog's list as the tests use it: a double click on one row, as a
// person gives it (on the row, not the list's middle).
#pragma once

#include <gtest/gtest.h>
#include <zor/fd.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

inline void double_click_row(ZorWnd dlg, int row) {
  ZorWnd list = robot::control(dlg, FD_ID_LIST);
  ZorRect r{};
  ASSERT_TRUE(ui::send(list, ui::kMsgListBoxGetItemRect, ui::WParam(row), ui::LParam(&r)));
  robot::double_click_at(list, ZorPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}
