// The group properties dialog through Zor_VecDlgNewGroup and Zor_VecDlgEditGroup,
// driven by the robot over a real drawing.
#include "layers_fixture.h"

namespace layers_test {
namespace {

// The same template that the groups list opens for New and Edit, reached directly here. The Help
// button's id differs from the one in the list dialog.
constexpr uint32_t kTpl = 28061, kName = 28063, kHelp = 32100;

using GroupProperties = DrawingTest;

TEST_F(GroupProperties, NewWithoutRecordShowsGroupAndAddsNothingWithoutApply) {
  // Without DLGF_APPLY the dialog only collects a name, and with no record either, the name
  // entered goes nowhere: OK succeeds and the drawing must equal this state.
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Group");
    EXPECT_EQ(robot::text_utf8(dlg, 28062), "Name");
    // With no record to start from, the field offers "Group" as the name.
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Group");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdOk), "OK");
    EXPECT_EQ(robot::text_utf8(dlg, ui::kIdCancel), "Cancel");
    EXPECT_EQ(robot::text_utf8(dlg, kHelp), "&Help");
    EXPECT_FALSE(robot::enabled(dlg, kHelp));
    EXPECT_EQ(robot::focus_id(), kName);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewGroup(0, &d, nullptr, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(GroupProperties, NewWithRecordAndApplyAddsTheGroupAndKeepsReserved) {
  add_group(u"Trees");
  // The marker in reserved shows that the dialog writes the name alone and leaves the rest of the
  // caller's record as it was.
  GroupInfo info = group_info(u"Shrubs", 0x1234);
  GroupHandle h{};
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Shrubs");
    robot::set_edit_text(dlg, kName, u"Hedges");
    robot::click(dlg, ui::kIdOk);
  });
  ASSERT_EQ(Zor_VecDlgNewGroup(0, &d, &info, &h, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(u8(info.name), "Hedges");
  // The unary plus passes the value instead of a reference to the field itself.
  EXPECT_EQ(+info.reserved, 0x1234);
  EXPECT_EQ(group_names(), (std::vector<std::string>{"Trees", "Hedges"}));
  GroupHandle found{};
  ASSERT_EQ(vk_find_group(&d, u"Hedges", &found), RC_SUCCESS);
  // The handle returned through the fourth argument must match, byte for byte, the one the kernel
  // finds under the new name.
  EXPECT_EQ(std::memcmp(&found, &h, sizeof h), 0);
  EXPECT_TRUE(notices.empty()) << "groups send no change notices";
}

// DLGF_UNIQUE_NAME is not set, so the dialog accepts the duplicate and closes; the refusal comes
// from the kernel and is returned as it is, without a message box.
TEST_F(GroupProperties, NewWithApplyAnswersTheKernel) {
  add_group(u"Trees");
  struct Case {
    const char* what;
    bool lock;
    int32_t expected;
  } cases[] = {{"duplicate", false, RC_GROUP_EXISTS}, {"locked", true, RC_VECTOR_LOCKED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second case is locked and a duplicate at once, and the expected code shows that the lock
    // is reported first.
    vk_set_locked(&d, c.lock ? 1 : 0);
    GroupInfo info = group_info(u"Trees");
    robot::expect_dialog(kTpl, [](ZorWnd dlg) { robot::click(dlg, ui::kIdOk); });
    EXPECT_EQ(Zor_VecDlgNewGroup(0, &d, &info, nullptr, DLGF_APPLY, nullptr, nullptr), c.expected);
  }
  // Released so that the drawing is left unlocked after the loop.
  vk_set_locked(&d, 0);
  EXPECT_EQ(group_names(), std::vector<std::string>{"Trees"});
}

// The search makes no exception for the group being edited: pressing OK on the unchanged name
// finds the group itself and counts as a duplicate. The dialog stays open until the name really
// differs.
TEST_F(GroupProperties, UniqueNameRefusesTheEditedGroupsOwnName) {
  GroupHandle h = add_group(u"Trees");
  Box box;
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Trees");
    expect_box(&box, ui::kIdOk);
    robot::click(dlg, ui::kIdOk);
    // Still the same dialog after the message box, so the name can be corrected in place.
    EXPECT_EQ(robot::active_dialog(), dlg);
    robot::set_edit_text(dlg, kName, u"Forest");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(
      Zor_VecDlgEditGroup(0, &d, &h, nullptr, DLGF_UNIQUE_NAME | DLGF_APPLY, nullptr, nullptr),
      RC_SUCCESS);
  EXPECT_EQ(box.caption, "Group");
  EXPECT_EQ(box.text, "Group already exists!");
  EXPECT_EQ(group_names(), std::vector<std::string>{"Forest"});
}

TEST_F(GroupProperties, UniqueNameRefusesWhenTheSearchFails) {
  Box box;
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Unused");
    // Injected once the dialog is open, so it is the search started by OK that fails. A search
    // with an unexpected error is treated like a name already in use, since the name cannot be
    // shown to be free.
    vk_inject_fault("vk_find_group", -7);
    expect_box(&box, ui::kIdOk);
    robot::click(dlg, ui::kIdOk);
    // The refused OK left the dialog open, so the test has to close it, and the call ends with
    // RC_USER_ABORT.
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgNewGroup(0, &d, nullptr, nullptr, DLGF_UNIQUE_NAME, nullptr, nullptr),
            RC_USER_ABORT);
  EXPECT_EQ(box.text, "Group already exists!");
}

TEST_F(GroupProperties, EmptyNameBeepsAndFortyCharactersFit) {
  GroupInfo info = group_info(u"x");
  const std::u16string forty(40, u'g');
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"");
    // Cleared just before the click, so the count of 1 belongs to OK with an empty name alone.
    robot::reset_beeps();
    robot::click(dlg, ui::kIdOk);
    EXPECT_EQ(robot::default_beeps(), 1);
    EXPECT_EQ(robot::focus_id(), kName);
    EXPECT_EQ(robot::active_dialog(), dlg);
    // 41 characters go in and 40 stay: the field itself cuts the text, so OK never sees a name
    // that is too long.
    robot::set_edit_text(dlg, kName, forty + u"h");
    EXPECT_EQ(robot::text(dlg, kName), forty);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgNewGroup(0, &d, &info, nullptr, 0, nullptr, nullptr), RC_SUCCESS);
  // Reads up to the terminator, so this also shows that the record has room for it after 40
  // characters.
  EXPECT_EQ(std::u16string(info.name), forty);
}

TEST_F(GroupProperties, EditWithoutRecordFetchesAndApplies) {
  add_group(u"Trees");
  // The second of two groups is edited, which shows that the name is fetched through the handle
  // and that the other group and the order stay as they were.
  GroupHandle h = add_group(u"Rocks");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(robot::text_utf8(dlg, kName), "Rocks");
    robot::set_edit_text(dlg, kName, u"Stones");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditGroup(0, &d, &h, nullptr, DLGF_APPLY, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(group_names(), (std::vector<std::string>{"Trees", "Stones"}));
}

TEST_F(GroupProperties, EditWithoutApplyOnlyHandsTheRecordBack) {
  GroupHandle h = add_group(u"Trees");
  remember();
  // Without DLGF_APPLY the new name goes into this record only. The value in reserved must come
  // back unchanged, and the drawing is not touched.
  GroupInfo info = group_info(u"Trees", -9);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Palms");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditGroup(0, &d, &h, &info, 0, nullptr, nullptr), RC_SUCCESS);
  EXPECT_EQ(u8(info.name), "Palms");
  EXPECT_EQ(+info.reserved, -9);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(GroupProperties, EditOfAGroupThatIsGone) {
  add_group(u"Trees");
  // A handle that belongs to none of the groups in the drawing.
  GroupHandle nowhere{8, 4242};
  // Without a record: the kernel's answer, no dialog.
  EXPECT_EQ(Zor_VecDlgEditGroup(0, &d, &nowhere, nullptr, DLGF_APPLY, nullptr, nullptr),
            RC_GROUP_NOT_FOUND);
  // With a record and DLGF_APPLY: the dialog opens, the existence check fails after OK.
  GroupInfo info = group_info(u"Ghost");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::set_edit_text(dlg, kName, u"Phantom");
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(Zor_VecDlgEditGroup(0, &d, &nowhere, &info, DLGF_APPLY, nullptr, nullptr),
            RC_GROUP_NOT_FOUND);
  // The record already holds the new name although the call fails: it is filled in before the
  // kernel is asked about the group.
  EXPECT_EQ(u8(info.name), "Phantom");
  EXPECT_EQ(group_names(), std::vector<std::string>{"Trees"});
}

TEST_F(GroupProperties, CancelAndHelp) {
  GroupHandle h = add_group(u"Trees");
  remember();
  GroupInfo info = group_info(u"Trees", 3);
  // A byte copy to compare with after Cancel, since the name typed in the dialog must not reach
  // the caller's record, even with DLGF_APPLY set.
  const GroupInfo original = info;
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::enabled(dlg, kHelp));
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kName);
    robot::set_edit_text(dlg, kName, u"Nope");
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgEditGroup(0, &d, &h, &info, DLGF_APPLY | DLGF_HELP, &record_help, &data),
            RC_USER_ABORT);
  EXPECT_EQ(std::memcmp(&info, &original, sizeof info), 0);
  EXPECT_TRUE(equal_to_before());
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 102u);
  // The Help button reports control 0, while help on the field reports the id of the field; the
  // help id of the dialog is 102.
  EXPECT_EQ(help_calls()[0].control_id, 0);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].control_id, static_cast<int32_t>(kName));
  // Both functions refuse the help flag without a callback. No robot step is registered for these
  // calls, because no dialog should open.
  EXPECT_EQ(Zor_VecDlgNewGroup(0, &d, &info, nullptr, DLGF_HELP, nullptr, nullptr),
            RC_INVALID_PARAMETER);
  EXPECT_EQ(Zor_VecDlgEditGroup(0, &d, &h, &info, DLGF_HELP, nullptr, nullptr),
            RC_INVALID_PARAMETER);
}

TEST_F(GroupProperties, Picture) {
  GroupInfo info = group_info(u"Street lamps");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(robot::screenshot(dlg, "group_properties.png"));
    robot::click(dlg, ui::kIdCancel);
  });
  // The callback is given only so that Help is enabled in the picture; the result of the call is
  // ignored.
  Zor_VecDlgNewGroup(0, &d, &info, nullptr, DLGF_HELP, &record_help, nullptr);
}

}  // namespace
}  // namespace layers_test
