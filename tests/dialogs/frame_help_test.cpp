// The help protocol on a modal dialog driven by the robot: the check at
// initialisation, the Help button and context help, with the exact arguments the
// caller's callback receives.
#include <gtest/gtest.h>
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>

#include <vector>

#include "frame/frame.h"
#include "frame_fixture.h"
#include "resources/templates.h"

namespace {

// Runs modal dialogs and a property sheet under the robot and checks which help calls reach the
// caller's callback. A test registers a handler with expect_dialog, fills g_help and opens the
// dialog; the dialog procedure hands its messages to the vecdlg help functions together with
// g_help, and record appends each callback to g_calls for the test to read. Both globals are
// shared by the tests, so g_help has to be filled before a dialog opens, and SetUp empties
// g_calls.
constexpr uint32_t kHelpButton = 32300, kField = 28002, kHelpId = 106;

struct Call {
  uint32_t help_id;
  ZorWnd item;
  int32_t control_id;
  void* user_data;
};
std::vector<Call> g_calls;
vecdlg::HelpContext g_help;

int32_t ZOR_CALL record(uint32_t help_id, ZorWnd item, int32_t control_id, void* user_data) {
  g_calls.push_back({help_id, item, control_id, user_data});
  return 0;
}

// Ends the dialog only with the id of OK or Cancel. The -13 that a test expects for a missing
// callback therefore has to come from init_help, not from here.
intptr_t proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) {
    if (!vecdlg::init_help(dlg, g_help)) return 1;
    return 1;
  }
  // Help gets the message before the command branch, since a click on the Help button is a command
  // too.
  if (vecdlg::handle_help_message(g_help, msg, wp, lp)) return 1;
  if (msg == ui::kMsgCommand && ui::hi_word(wp) == ui::kBnClicked) {
    const uint32_t id = ui::lo_word(wp);
    if (id == ui::kIdOk || id == ui::kIdCancel) {
      ui::end_dialog(dlg, id);
      return 1;
    }
  }
  return 0;
}

// The Help button starts out disabled, so a test that finds it enabled knows that the
// initialisation did it.
ui::DialogTemplate dialog() {
  ui::DialogTemplate t;
  t.id = 9400;
  t.caption = u"Rotate";
  t.style = uint32_t(ui::kWsPopup) | ui::kWsCaption | ui::kWsSysMenu | ui::kDsModalFrame |
            ui::kDsContextHelp;
  t.ex_style = ui::kExContextHelp;
  t.cx = 180;
  t.cy = 60;
  t.items = {
      {kField, ui::kClassEdit, u"", 10, 8, 49, 14, ui::kWsBorder | ui::kWsTabStop},
      {ui::kIdOk, ui::kClassButton, u"OK", 10, 36, 50, 14,
       uint32_t(ui::kBsDefPush) | ui::kWsTabStop},
      {ui::kIdCancel, ui::kClassButton, u"Cancel", 63, 36, 50, 14, ui::kWsTabStop},
      {kHelpButton, ui::kClassButton, u"&Help", 116, 36, 50, 14, ui::kWsTabStop | ui::kWsDisabled},
  };
  return t;
}

class FrameHelp : public testing::Test {
 protected:
  void SetUp() override {
    robot::start();
    frame_test::restart_library();
    // Turns a failure inside the robot into a failure of the running test; TearDown removes the
    // listener again.
    robot::set_failure_listener([](const std::string& m) { ADD_FAILURE() << m; });
    g_calls.clear();
  }
  void TearDown() override { robot::set_failure_listener(nullptr); }
  intptr_t run(uint32_t flags, HelpCallback callback, void* data) {
    // Has to come before dialog_box, because proc reads g_help as early as the init message.
    g_help = {kHelpId, flags, callback, data, kHelpButton};
    const ui::DialogTemplate t = dialog();
    return ui::dialog_box(t, 0, proc);
  }
};

TEST_F(FrameHelp, HelpFlagWithoutCallbackEndsBeforeTheDialogIsSeen) {
  // No handler is registered: a dialog that waited for input would be a failure.
  EXPECT_EQ(run(DLGF_HELP, nullptr, nullptr), -13);
  EXPECT_EQ(vecdlg::result_of_end_code(-13), RC_INVALID_PARAMETER);
  EXPECT_TRUE(robot::failures().empty());
}

TEST_F(FrameHelp, HelpButtonAndContextHelpCallTheCallback) {
  int data = 0;
  // Registered before run, which is modal and returns only after the handler's click on OK has
  // ended the dialog.
  robot::expect_dialog(9400, [&](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelpButton));
    EXPECT_EQ(robot::text(dlg, kHelpButton), u"&Help");
    robot::click(dlg, kHelpButton);
    robot::help_on(dlg, kField);
    robot::focus(dlg, kField);
    robot::f1();
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(DLGF_HELP, record, &data), 1);
  // One call each for the button, help_on and F1, in that order. The button's call names no
  // control (item 0, id 0); the other two carry the field's window and id.
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].help_id, kHelpId);
  EXPECT_EQ(g_calls[0].item, 0u);
  EXPECT_EQ(g_calls[0].control_id, 0);
  EXPECT_EQ(g_calls[0].user_data, &data);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(g_calls[i].help_id, kHelpId);
    EXPECT_NE(g_calls[i].item, 0u);
    EXPECT_EQ(g_calls[i].control_id, int32_t(kField));
    EXPECT_EQ(g_calls[i].user_data, &data);
  }
}

TEST_F(FrameHelp, WithoutTheFlagTheButtonStaysDisabled) {
  robot::expect_dialog(9400, [&](ZorWnd dlg) {
    EXPECT_FALSE(robot::enabled(dlg, kHelpButton));
    robot::click(dlg, kHelpButton);  // a disabled button does nothing
    EXPECT_TRUE(g_calls.empty());
    // Context help needs only a callback.
    robot::focus(dlg, kField);
    robot::f1();
    robot::click(dlg, ui::kIdCancel);
  });
  // Cancel ends the dialog with 2. With flags 0 the one recorded call is the F1 on the field.
  EXPECT_EQ(run(0, record, nullptr), 2);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].control_id, int32_t(kField));
  EXPECT_EQ(vecdlg::result_of_end_code(2), RC_USER_ABORT);
}

TEST_F(FrameHelp, TemplatesAreRunByTheirId) {
  // Static because find_template is expected to return this very address, so the template must
  // outlive its registration.
  static const ui::DialogTemplate t = dialog();
  vecdlg::register_template(t);
  EXPECT_EQ(vecdlg::find_template(9400), &t);
  g_help = {kHelpId, 0, nullptr, nullptr, kHelpButton};
  robot::expect_dialog(9400, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
  EXPECT_EQ(vecdlg::run_dialog(9400, 0, proc, nullptr), 1);
  EXPECT_EQ(vecdlg::find_template(9401), nullptr);
  EXPECT_EQ(vecdlg::run_dialog(9401, 0, proc, nullptr), -1) << "no such template";
}

// Has no OK or Cancel branch, unlike proc: the sheet owns those buttons and ends itself.
intptr_t page_proc(ZorWnd, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgInitDialog) return 1;
  return vecdlg::handle_page_help_message(g_help, msg, wp, lp) ? 1 : 0;
}

TEST_F(FrameHelp, PagesTakeTheSheetsHelpNotification) {
  ui::DialogTemplate page;
  page.id = 9410;
  page.caption = u"General";
  page.style = uint32_t(ui::kWsChild) | ui::kDsControl;
  page.cx = 200;
  page.cy = 100;
  page.items = {{kField, ui::kClassEdit, u"", 10, 10, 60, 14, ui::kWsBorder | ui::kWsTabStop}};
  ui::SheetPage p{};
  p.size = sizeof p;
  p.flags = ui::kPspHasHelp;
  p.tpl = &page;
  p.proc = page_proc;
  ui::SheetHeader h{};
  h.size = sizeof h;
  h.flags = uint32_t(ui::kPshPropSheetPage) | ui::kPshHasHelp | ui::kPshNoApplyNow;
  h.caption = u"Object";
  h.page_count = 1;
  h.pages = &p;
  int data = 0;
  // The last field is 0 instead of a button id, as the page has no Help button of its own; the
  // click goes to the sheet's.
  g_help = {DLG_HELP_GENERAL_PAGE, DLGF_HELP, record, &data, 0};
  robot::expect_dialog(ui::kPropertySheetTemplateId, [](ZorWnd sheet) {
    robot::click(sheet, ui::kSheetHelpId);
    robot::help_on(ui::sheet_current_page(sheet), kField);
    robot::click(sheet, ui::kIdOk);
  });
  EXPECT_EQ(ui::property_sheet(h), 1);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].help_id, uint32_t(DLG_HELP_GENERAL_PAGE));
  EXPECT_EQ(g_calls[0].item, 0u);
  EXPECT_EQ(g_calls[0].control_id, 0);
  EXPECT_EQ(g_calls[0].user_data, &data);
  EXPECT_EQ(g_calls[1].control_id, int32_t(kField));
  EXPECT_NE(g_calls[1].item, 0u);
}

// Only 1 and 2 are translated; other codes, such as 7 or -506, come back unchanged.
TEST_F(FrameHelp, EndCodesMapToResults) {
  struct Case {
    intptr_t end;
    int32_t result;
  } cases[] = {{1, RC_SUCCESS}, {2, RC_USER_ABORT}, {-13, -13}, {-1, -1}, {7, 7}, {-506, -506}};
  for (const Case& c : cases) EXPECT_EQ(vecdlg::result_of_end_code(c.end), c.result) << c.end;
}

}  // namespace
