// The controls when the window layer refuses them something: an up-down whose hook
// on its buddy cannot be taken back leaves the field working and nothing behind.
#include "controls_support.h"

namespace {

using namespace ctltest;

constexpr uint32_t kField = 301;
constexpr uint32_t kSpin = 302;

intptr_t spin_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam) {
  if (msg == ui::kMsgInitDialog) {
    ui::updown_set_range(ui::get_dlg_item(dlg, kSpin), 0, 10);
    ui::updown_set_pos(ui::get_dlg_item(dlg, kSpin), 5);
    return 1;
  }
  if (msg == ui::kMsgCommand && ui::lo_word(wp) == ui::kIdCancel) {
    ui::end_dialog(dlg, ui::kIdCancel);
    return 1;
  }
  return msg == ui::kMsgCommand;
}

TEST_F(ControlsTest, UpDownWhoseBuddyHookCannotBeUndoneLeavesTheFieldWorking) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "the up-down destroyed" : "the buddy changed");
    ui::DialogTemplate t =
        dialog(961, 160, 60,
               {{kField, ui::kClassEdit, u"", 10, 8, 60, 14,
                 ui::kWsBorder | ui::kWsTabStop | ui::kEsAutoHScroll},
                {kSpin, ui::kClassUpDown, u"", 70, 8, 10, 14,
                 ui::kUdsAutoBuddy | ui::kUdsSetBuddyInt | ui::kUdsArrowKeys | ui::kUdsAlignRight},
                cancel_button(100, 40)});
    robot::on_dialog(961, [destroy](ZorWnd dlg) {
      ZorWnd spin = robot::control(dlg, kSpin);
      robot::key(ui::kKeyUp);
      EXPECT_EQ(robot::text(dlg, kField), u"6");
      // Taking the hook off the field is refused.
      ui::inject_failure(ui::FailPoint::kSetWindowProc);
      if (destroy)
        ui::destroy_window(spin);
      else
        ui::updown_set_buddy(spin, 0);
      ui::clear_injected_failures();
      // The field goes on as an edit, and the arrow keys no longer step.
      robot::set_edit_text(dlg, kField, u"42");
      robot::key(ui::kKeyUp);
      EXPECT_EQ(robot::text(dlg, kField), u"42");
      EXPECT_EQ(robot::focus_id(), kField);
      if (!destroy) {
        EXPECT_EQ(ui::updown_get_pos(spin), 6) << "the position no longer follows the field";
      }
      robot::click(dlg, ui::kIdCancel);
    });
    // The field's own state goes with it (the leak check watches).
    EXPECT_EQ(ui::dialog_box(t, 0, spin_proc), ui::kIdCancel);
  }
}

}  // namespace
