// The groups list dialog through Zor_VecDlgEditAllGroups, driven by the robot over
// a real drawing: the rows, New, Edit, Delete (with the clones of the group),
// rename in place, buttons and selection, kernel errors, OK and Cancel.
#include "layers_fixture.h"

namespace layers_test {
namespace {

// Ids by which the robot finds the dialog and its controls; they have to match the dialog
// templates.
constexpr uint32_t kTpl = 28056, kList = 28058, kNew = 28057, kEdit = 28059, kDelete = 28060,
                   kHelp = 32000;
constexpr uint32_t kPropsTpl = 28061, kPropsName = 28063;

using V = std::vector<std::string>;

class GroupsList : public DrawingTest {
 protected:
  // The groups are added in the order the rows are expected in, so row 0 is Trees, 1 is Rocks and
  // 2 is Lamps. The layer comes first to give add_clone somewhere to put its objects.
  void three_groups() {
    add_layer(u"Base");
    add_group(u"Trees");
    add_group(u"Rocks");
    add_group(u"Lamps");
  }
  // A clone of group `g` in the active layer.
  void add_clone(const GroupHandle& g) {
    ObjectRecord rec;
    vk_init_object(&rec);
    // The kind is stated twice, in the header and in the call to vk_add_object, and the size is
    // asked from the kernel for that kind.
    rec.header.size = vk_object_size(OBJECT_CLONE);
    rec.header.kind = OBJECT_CLONE;
    rec.clone.group = g;
    rec.clone.pen.size = sizeof(PenInfo);
    rec.clone.brush.size = sizeof(BrushInfo);
    rec.clone.scale.x = rec.clone.scale.y = rec.clone.scale.z = 1.0;
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the
    // delete test checks the number of clones before it starts.
    ASSERT_EQ(vk_add_object(&d, VK_PLACE_TOP, OBJECT_CLONE, &rec, nullptr), RC_SUCCESS);
  }
  // Counts by walking the objects. ref is cleared in each pass, so a failed lookup cannot count
  // the previous object again, and a negative count from the kernel skips the loop and gives 0.
  int clones() const {
    int n = 0;
    const int count = vk_object_count(&d, nullptr);
    for (int i = 0; i < count; ++i) {
      ObjectRef ref{};
      vk_object_at(&d, nullptr, i, &ref);
      if (ref.kind == OBJECT_CLONE) ++n;
    }
    return n;
  }
  // Hands this dialog's ids to the shared list helpers, in the order list, New, Edit, Delete,
  // properties template, name field.
  static constexpr ListIds kIds = {kList, kNew, kEdit, kDelete, kPropsTpl, kPropsName};
  static V names(ZorWnd dlg) { return row_names(dlg, kIds); }
  static void rename(ZorWnd dlg, int r, std::u16string_view text) {
    rename_row(dlg, kIds, r, text);
  }
  // Returns only when the dialog has ended, so each test registers what the robot should do before
  // calling it. The flags are 0 by default, which leaves Help disabled.
  int32_t run(uint32_t flags = 0) {
    return Zor_VecDlgEditAllGroups(0, &d, flags, nullptr, nullptr);
  }
};

TEST_F(GroupsList, ShowsEveryGroupInOneFullWidthColumn) {
  three_groups();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_EQ(u8(robot::caption(dlg)), "Groups");
    EXPECT_EQ(names(dlg), (V{"Trees", "Rocks", "Lamps"}));
    EXPECT_EQ(robot::text_utf8(dlg, kNew), "New");
    EXPECT_EQ(robot::text_utf8(dlg, kEdit), "Edit");
    EXPECT_EQ(robot::text_utf8(dlg, kDelete), "Delete");
    EXPECT_FALSE(robot::enabled(dlg, kHelp));
    const ZorWnd list = robot::control(dlg, kList);
    EXPECT_EQ(ui::listview_column_count(list), 1);
    const ZorRect client = ui::get_client_rect(list);
    // The single column fills the client area of the list exactly.
    EXPECT_EQ(ui::listview_get_column_width(list, 0), client.right - client.left);
    // Nothing is selected at the start, and Edit and Delete follow the selection: both are off
    // until a row is clicked.
    EXPECT_EQ(robot::selected_index(dlg, kList), -1);
    EXPECT_FALSE(robot::enabled(dlg, kEdit));
    EXPECT_FALSE(robot::enabled(dlg, kDelete));
    robot::click_cell(dlg, kList, 2, 0);
    EXPECT_TRUE(robot::enabled(dlg, kEdit));
    EXPECT_TRUE(robot::enabled(dlg, kDelete));
    robot::double_click_cell(dlg, kList, 1, 0);  // does nothing
    EXPECT_EQ(robot::open_dialogs().size(), 1u);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
}

TEST_F(GroupsList, NewFreshAndFromTheSelectedRow) {
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    EXPECT_TRUE(names(dlg).empty());
    // Has to be registered before the click on New, because that click opens the properties dialog
    // and returns only after it has closed.
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      EXPECT_EQ(robot::text_utf8(props, kPropsName), "");
      robot::set_edit_text(props, kPropsName, u"Trees");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    EXPECT_EQ(names(dlg), V{"Trees"});
    // The new row becomes the selected one. The next New depends on this: it offers "Trees" as the
    // name without any row having been clicked.
    EXPECT_EQ(robot::selected_index(dlg, kList), 0);

    Box box;
    robot::expect_dialog(kPropsTpl, [&](ZorWnd props) {
      EXPECT_EQ(robot::text_utf8(props, kPropsName), "Trees");
      expect_box(&box, ui::kIdOk);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    // The caption is that of the list dialog, so the refusal is reported there after the
    // properties dialog has closed; a box from the properties dialog itself is titled "Group".
    EXPECT_EQ(box.caption, "Groups");
    EXPECT_EQ(box.text, "Group already exists!");
    EXPECT_EQ(names(dlg), V{"Trees"});

    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Rocks");
      robot::click(props, ui::kIdOk);
    });
    robot::click_cell(dlg, kList, 0, 0);
    robot::click(dlg, kNew);
    EXPECT_EQ(names(dlg), (V{"Trees", "Rocks"}));
    EXPECT_EQ(robot::selected_index(dlg, kList), 1);
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(group_names(), (V{"Trees", "Rocks"}));
}

TEST_F(GroupsList, EditRenamesTheRowAndReportsRefusals) {
  three_groups();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 1, 0);
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      EXPECT_EQ(robot::text_utf8(props, kPropsName), "Rocks");
      robot::set_edit_text(props, kPropsName, u"Boulders");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kEdit);
    EXPECT_EQ(names(dlg), (V{"Trees", "Boulders", "Lamps"}));

    // Row 1 is still selected after the first edit, so Edit can be pressed again without another
    // click. Taking the name of row 2 is refused and leaves the row as it was.
    Box box;
    robot::expect_dialog(kPropsTpl, [&](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Lamps");
      expect_box(&box, ui::kIdOk);
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kEdit);
    EXPECT_EQ(box.text, "Group already exists!");
    EXPECT_EQ(names(dlg), (V{"Trees", "Boulders", "Lamps"}));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(group_names(), (V{"Trees", "Boulders", "Lamps"}));
}

TEST_F(GroupsList, DeleteAsksThenDeletesTheGroupWithItsClones) {
  three_groups();
  GroupHandle rocks{};
  ASSERT_EQ(vk_find_group(&d, u"Rocks", &rocks), RC_SUCCESS);
  GroupHandle trees{};
  ASSERT_EQ(vk_find_group(&d, u"Trees", &trees), RC_SUCCESS);
  add_clone(rocks);
  add_clone(rocks);
  add_clone(trees);
  // A fourth group, so that rows remain on both sides of the one deleted first.
  add_group(u"Signs");
  ASSERT_EQ(clones(), 3);
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 1, 0);
    Box box;
    // Answering No must leave all four rows in place; the same click is then repeated with Yes.
    expect_box(&box, ui::kIdNo);
    robot::click(dlg, kDelete);
    EXPECT_EQ(box.caption, "Groups");
    EXPECT_EQ(box.text,
              "This will delete all clones of this group:\nRocks\n\nAre you sure you want to "
              "continue?");
    EXPECT_EQ(names(dlg).size(), 4u);
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    EXPECT_EQ(names(dlg), (V{"Trees", "Lamps", "Signs"}));
    // Rocks was row 1 of four. Lamps moves up into index 1 and is now selected.
    EXPECT_EQ(robot::selected_index(dlg, kList), 1) << "the row at the old index";
    robot::click_cell(dlg, kList, 2, 0);
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    EXPECT_EQ(names(dlg), (V{"Trees", "Lamps"}));
    // Signs was at index 2 of three rows. That index no longer exists, so the selection falls back
    // to 1, the last of the two left.
    EXPECT_EQ(robot::selected_index(dlg, kList), 1) << "the new last row";
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(group_names(), (V{"Trees", "Lamps"}));
  // Three clones less the two of Rocks leaves the one of Trees.
  EXPECT_EQ(clones(), 1) << "the clones of Rocks went with it";
}

TEST_F(GroupsList, DeletingTheOnlyRowDisablesEditAndDelete) {
  add_group(u"Only");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 0, 0);
    Box box;
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    EXPECT_TRUE(names(dlg).empty());
    // With no row left there is nothing to select, so both buttons go back to their state in an
    // empty list.
    EXPECT_FALSE(robot::enabled(dlg, kEdit));
    EXPECT_FALSE(robot::enabled(dlg, kDelete));
    // A refused delete is silent.
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_TRUE(group_names().empty());
}

TEST_F(GroupsList, RenameInPlace) {
  three_groups();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    rename(dlg, 0, u"Oaks");
    EXPECT_EQ(names(dlg)[0], "Oaks");
    Box box;
    expect_box(&box, ui::kIdOk);
    rename(dlg, 1, u"Lamps");
    EXPECT_EQ(box.caption, "Groups");
    EXPECT_EQ(box.text, "Group already exists!");
    // The typed name was refused, and the row shows its earlier text again.
    EXPECT_EQ(names(dlg)[1], "Rocks");
    // The row keeps all 45 characters as typed, while the drawing stores the first 40, as the
    // names read after OK show. No message box appears for the cut.
    rename(dlg, 2, std::u16string(45, u'L'));
    EXPECT_EQ(names(dlg)[2], std::string(45, 'L'));
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  EXPECT_EQ(group_names(), (V{"Oaks", "Rocks", std::string(40, 'L')}));
}

TEST_F(GroupsList, KernelErrorsAreShownAndTheDialogStaysOpen) {
  // Each row names the kernel function to fail, the code it returns, the button that leads to it
  // and the message expected. Code -7 gets the general text, the other codes have one of their
  // own.
  const KernelErrorCase cases[] = {
      {"vk_add_group", RC_VECTOR_LOCKED, kNew, true, "Vector is locked!"},
      {"vk_find_group", RC_GROUP_NOT_FOUND, kEdit, false, "Group not found!"},
      {"vk_set_group_info", RC_NO_MEMORY, kEdit, true, "Out of memory!"},
      {"vk_find_group", -7, kDelete, false, "Cannot finish this operation"},
  };
  three_groups();
  remember();
  robot::expect_dialog(kTpl, [&](ZorWnd dlg) {
    expect_kernel_errors_shown(dlg, kIds, cases, 0, "Groups", V{"Trees", "Rocks", "Lamps"});
    robot::click(dlg, ui::kIdOk);
  });
  EXPECT_EQ(run(), RC_SUCCESS);
  // The dialog ended with OK, so the working copy was committed; equality therefore shows that
  // none of the four failed operations left a partial change.
  EXPECT_TRUE(equal_to_before());
}

TEST_F(GroupsList, FillFailureAtStartEndsTheDialog) {
  three_groups();
  // No robot step is registered in this test: a failure while the rows are being read ends the
  // call with the kernel's code.
  vk_inject_fault("vk_group_at", -7);
  EXPECT_EQ(run(), -7);
  vk_inject_fault("vk_group_count", RC_NO_MEMORY);  // a failed count is no empty drawing
  EXPECT_EQ(run(), RC_NO_MEMORY);
  // Asking for help without giving a callback is refused as an invalid parameter.
  EXPECT_EQ(Zor_VecDlgEditAllGroups(0, &d, DLGF_HELP, nullptr, nullptr), RC_INVALID_PARAMETER);
}

TEST_F(GroupsList, CancelAfterChangesLeavesTheDrawingAsItWas) {
  three_groups();
  GroupHandle rocks{};
  vk_find_group(&d, u"Rocks", &rocks);
  add_clone(rocks);
  // Taken after the clone was added, so the comparison also covers the clone that the delete below
  // removes from the working copy.
  remember();
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::expect_dialog(kPropsTpl, [](ZorWnd props) {
      robot::set_edit_text(props, kPropsName, u"Benches");
      robot::click(props, ui::kIdOk);
    });
    robot::click(dlg, kNew);
    rename(dlg, 0, u"Firs");
    robot::click_cell(dlg, kList, 1, 0);
    Box box;
    expect_box(&box, ui::kIdYes);
    robot::click(dlg, kDelete);
    // From Trees, Rocks, Lamps: Benches is added at the end, row 0 is renamed and row 1 is
    // deleted.
    EXPECT_EQ(names(dlg), (V{"Firs", "Lamps", "Benches"}));
    // Escape ends the dialog as Cancel does, and all three changes are dropped with the working
    // copy.
    robot::escape();
  });
  EXPECT_EQ(run(), RC_USER_ABORT);
  EXPECT_TRUE(equal_to_before());
}

TEST_F(GroupsList, HelpButtonAndContextHelp) {
  three_groups();
  int data = 0;
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click(dlg, kHelp);
    robot::help_on(dlg, kList);
    robot::click(dlg, ui::kIdCancel);
  });
  EXPECT_EQ(Zor_VecDlgEditAllGroups(0, &d, DLGF_HELP, &record_help, &data), RC_USER_ABORT);
  // One call for the Help button and one for help on the list. Both carry the dialog's help id,
  // and the second also names the control.
  ASSERT_EQ(help_calls().size(), 2u);
  EXPECT_EQ(help_calls()[0].help_id, 100u);
  EXPECT_EQ(help_calls()[0].user_data, &data);
  EXPECT_EQ(help_calls()[1].help_id, 100u);
  EXPECT_EQ(help_calls()[1].control_id, static_cast<int32_t>(kList));
}

TEST_F(GroupsList, Picture) {
  three_groups();
  add_group(u"Benches");
  add_group(u"Street signs");
  robot::expect_dialog(kTpl, [](ZorWnd dlg) {
    robot::click_cell(dlg, kList, 1, 0);
    EXPECT_TRUE(robot::screenshot(dlg, "groups_list.png"));
    robot::click(dlg, ui::kIdCancel);
  });
  // The help flag and a callback are passed so that the picture shows the Help button enabled. The
  // result is not checked, as only the image matters here.
  Zor_VecDlgEditAllGroups(0, &d, DLGF_HELP, &record_help, nullptr);
}

}  // namespace
}  // namespace layers_test
