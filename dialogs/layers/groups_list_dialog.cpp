// The groups list dialog (template 28056), Zor_VecDlgEditAllGroups: every group of
// the drawing by name with New, Edit, Delete and rename in place. Everything
// happens on a working copy; OK copies it back into the caller's drawing, Cancel
// drops it. Deleting a group also deletes the clones that draw it.
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <algorithm>
#include <cstring>

#include "frame/frame.h"
#include "frame/guard.h"
#include "layers/common.h"
#include "layers/list_dialog.h"
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

using GroupListState = ListDialogState;

// The open dialog's state for the command and help handlers; the notification
// handlers find it through the dialog window.
GroupListState* g_open = nullptr;

constexpr uint32_t kTitleSlot = 56;

ZorWnd list_of(ZorWnd dlg) {
  return ui::get_dlg_item(dlg, kIdGroupsList);
}

// Fills the list from the working copy, in the kernel's index order: the names
// alone.
int32_t fill(ZorWnd list, const DrawingHandle* d) {
  return fill_rows<GroupCalls>(list, d, [](int, const GroupInfo&) {});
}

void update_buttons(ZorWnd dlg) {
  update_edit_delete(dlg, list_of(dlg), kIdGroupsEdit, kIdGroupsDelete);
}

void new_group(ZorWnd dlg, GroupListState& st) {
  const ZorWnd list = list_of(dlg);
  GroupInfo info{};
  start_new_from_selection<GroupCalls>(&st.working, list, &info);  // fresh: an empty name
  int32_t rc = Zor_VecDlgNewGroup(dlg, &st.working, &info, nullptr, nested_flags(st),
                                  st.help.callback, st.help.user_data);
  if (rc == RC_USER_ABORT) return;
  if (rc == RC_SUCCESS) {
    GroupHandle added{};
    rc = vk_add_group(&st.working, &info, &added, 0);
  }
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  if (fill(list, &st.working) == RC_SUCCESS) select_last_row(list);
  update_buttons(dlg);
}

void edit_group(ZorWnd dlg, GroupListState& st) {
  const ZorWnd list = list_of(dlg);
  const int row = selected_row(list);
  if (row < 0) return;
  GroupHandle h{};
  GroupInfo info{};
  int32_t rc = find_row<GroupCalls>(&st.working, list, row, &h, &info);
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  rc = Zor_VecDlgEditGroup(dlg, &st.working, nullptr, &info, nested_flags(st), st.help.callback,
                           st.help.user_data);
  if (rc == RC_USER_ABORT) return;
  if (rc == RC_SUCCESS) rc = vk_set_group_info(&st.working, &h, &info);
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  ui::listview_set_item_text(list, row, 0, name_of(info.name));
}

void delete_group(ZorWnd dlg, GroupListState& st) {
  const ZorWnd list = list_of(dlg);
  const int row = selected_row(list);
  if (row < 0) return;
  // Deleting a group deletes the clones that draw it.
  if (!confirm_and_delete_row<GroupCalls>(dlg, kTitleSlot, 286, &st.working, list, row)) return;
  fill(list, &st.working);
  select_row_or_last(list, row);
  update_buttons(dlg);
}

// The label editor ended with a text: rename the row's group. Answers whether the
// list keeps the typed text.
bool rename_group(ZorWnd dlg, GroupListState& st, int row, const char16_t* typed) {
  return rename_row<GroupCalls>(dlg, kTitleSlot, &st.working, list_of(dlg), row, typed);
}

// One column as wide as the list's client area, then the rows.
intptr_t set_up_list(ZorWnd dlg, GroupListState& st) {
  const ZorWnd list = list_of(dlg);
  const ZorRect client = ui::get_client_rect(list);
  ui::listview_set_extended_style(list, ui::kLvxFullRowSelect, ui::kLvxFullRowSelect);
  ui::listview_insert_column(list, 0, dialog_string(62), std::max(0, client.right - client.left),
                             ui::kLvcfmtLeft);
  return fill(list, &st.working);
}

const ListDialogActions kActions = {
    .list_id = kIdGroupsList,
    .new_id = kIdGroupsNew,
    .edit_id = kIdGroupsEdit,
    .delete_id = kIdGroupsDelete,
    .title_slot = kTitleSlot,
    .new_slot = 57,
    .edit_slot = 58,
    .delete_slot = 59,
    .set_up_list = set_up_list,
    .new_item = new_group,
    .edit_item = edit_group,
    .delete_item = delete_group,
    .rename_item = rename_group,
    .double_click = nullptr,  // a double click does nothing here
};

intptr_t groups_list_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  return list_dialog_message(kActions, g_open, dlg, msg, wp, lp);
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditAllGroups(ZorWnd parentWindow,
                                                                 DrawingHandle* drawing,
                                                                 uint32_t flags,
                                                                 HelpCallback helpCallback,
                                                                 void* userData) {
  return guard_export([&] {
    return run_list_dialog(
        kGroupsListTemplateId, groups_list_proc, parentWindow, drawing, flags,
        HelpContext{DLG_HELP_GROUPS_LIST, flags, helpCallback, userData, kIdGroupsHelp}, g_open);
  });
}
