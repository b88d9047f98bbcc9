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
#include "kernel/working_copy.h"
#include "layers/common.h"
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

struct GroupListState {
  uint32_t flags = 0;
  DrawingHandle working{};
  HelpContext help;
};

// The open dialog's state for the command and help handlers; the notification
// handlers find it through the dialog window.
GroupListState* g_open = nullptr;

constexpr uint32_t kTitleSlot = 56;

ZorWnd list_of(ZorWnd dlg) {
  return ui::get_dlg_item(dlg, kIdGroupsList);
}

// Fills the list from the working copy, in the kernel's index order.
int32_t fill(ZorWnd list, const DrawingHandle* d) {
  ui::listview_delete_all(list);
  const int32_t count = vk_group_count(d);
  if (count < 0) return count;  // the count itself failed
  for (int32_t i = 0; i < count; ++i) {
    GroupHandle h{};
    GroupInfo info{};
    int32_t rc = vk_group_at(d, i, &h);
    if (rc == RC_SUCCESS) rc = vk_get_group_info(d, &h, &info);
    if (rc != RC_SUCCESS) return rc;
    ui::listview_insert_item(list, i, name_of(info.name));
  }
  return RC_SUCCESS;
}

void update_buttons(ZorWnd dlg) {
  update_edit_delete(dlg, list_of(dlg), kIdGroupsEdit, kIdGroupsDelete);
}

// The properties dialog opened from here works on the working copy and leaves
// applying to this dialog.
uint32_t nested_flags(const GroupListState& st) {
  return st.flags & ~DLGF_APPLY;
}

void new_group(ZorWnd dlg, GroupListState& st) {
  const ZorWnd list = list_of(dlg);
  GroupInfo info{};
  bool from_row = false;
  const int row = selected_row(list);
  if (row >= 0) {
    GroupHandle h{};
    from_row = vk_find_group(&st.working, row_name(list, row).c_str(), &h) == RC_SUCCESS &&
               vk_get_group_info(&st.working, &h, &info) == RC_SUCCESS;
  }
  if (!from_row) {
    std::memset(&info, 0, sizeof info);
    info.size = sizeof(GroupInfo);
  }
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
  if (fill(list, &st.working) == RC_SUCCESS && ui::listview_item_count(list) > 0) {
    select_row(list, ui::listview_item_count(list) - 1);
  }
  update_buttons(dlg);
}

void edit_group(ZorWnd dlg, GroupListState& st) {
  const ZorWnd list = list_of(dlg);
  const int row = selected_row(list);
  if (row < 0) return;
  GroupHandle h{};
  GroupInfo info{};
  int32_t rc = vk_find_group(&st.working, row_name(list, row).c_str(), &h);
  if (rc == RC_SUCCESS) rc = vk_get_group_info(&st.working, &h, &info);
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
  const std::u16string name = row_name(list, row);
  if (show_message(dlg, ui::get_text(dlg), ui::kMbYesNo | ui::kMbIconQuestion, dialog_string(286),
                   name) != ui::kIdYes) {
    return;
  }
  GroupHandle h{};
  const int32_t rc = vk_find_group(&st.working, name.c_str(), &h);
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  if (vk_delete_group(&st.working, &h) != RC_SUCCESS) return;
  fill(list, &st.working);
  select_row_or_last(list, row);
  update_buttons(dlg);
}

// The label editor ended with a text: rename the row's group. Answers whether the
// list keeps the typed text.
bool rename_group(ZorWnd dlg, GroupListState& st, int row, const char16_t* typed) {
  const ZorWnd list = list_of(dlg);
  GroupHandle h{};
  GroupInfo info{};
  int32_t rc = vk_find_group(&st.working, row_name(list, row).c_str(), &h);
  if (rc == RC_SUCCESS) rc = vk_get_group_info(&st.working, &h, &info);
  if (rc == RC_SUCCESS) {
    store_name(info.name, typed);
    rc = vk_set_group_info(&st.working, &h, &info);
  }
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return false;
  }
  return true;
}

intptr_t on_init(ZorWnd dlg, GroupListState& st) {
  if (!init_help(dlg, st.help)) return 1;
  apply_dialog_font(dlg);
  ui::set_text(dlg, dialog_string(kTitleSlot));
  set_item_caption(dlg, kIdGroupsNew, 57);
  set_item_caption(dlg, kIdGroupsEdit, 58);
  set_item_caption(dlg, kIdGroupsDelete, 59);
  set_item_caption(dlg, ui::kIdCancel, 1);
  set_item_caption(dlg, ui::kIdOk, 0);
  // One column as wide as the list's client area.
  const ZorWnd list = list_of(dlg);
  const ZorRect client = ui::get_client_rect(list);
  ui::listview_set_extended_style(list, ui::kLvxFullRowSelect, ui::kLvxFullRowSelect);
  ui::listview_insert_column(list, 0, dialog_string(62), std::max(0, client.right - client.left),
                             ui::kLvcfmtLeft);
  const int32_t rc = fill(list, &st.working);
  if (rc != RC_SUCCESS) {
    ui::end_dialog(dlg, rc);
    return 1;
  }
  update_buttons(dlg);
  return 1;
}

intptr_t on_notify(ZorWnd dlg, const ui::NotifyHeader* hdr) {
  auto* st = reinterpret_cast<GroupListState*>(ui::get_user_data(dlg));
  if (!st || !hdr || hdr->id != kIdGroupsList) return 0;
  switch (hdr->code) {
    case ui::kLvnItemChanged:
      update_buttons(dlg);
      return 1;
    case ui::kLvnEndLabelEdit: {
      const auto* info = reinterpret_cast<const ui::ListViewDispInfo*>(hdr);
      if (!info->item.text) return 0;  // cancelled: nothing to decide
      const bool accept = rename_group(dlg, *st, info->item.item, info->item.text);
      ui::set_msg_result(dlg, accept ? 1 : 0);
      return 1;
    }
    default:
      return 0;  // a double click does nothing here
  }
}

intptr_t groups_list_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog:
      g_open = reinterpret_cast<GroupListState*>(lp);
      ui::set_user_data(dlg, static_cast<uintptr_t>(lp));
      return on_init(dlg, *g_open);
    case ui::kMsgNotify:
      return on_notify(dlg, reinterpret_cast<const ui::NotifyHeader*>(lp));
    case ui::kMsgCommand: {
      if (!g_open || ui::hi_word(wp) != ui::kBnClicked) return 0;
      switch (ui::lo_word(wp)) {
        case ui::kIdOk:
          ui::end_dialog(dlg, kEndOk);
          return 1;
        case ui::kIdCancel:
          ui::end_dialog(dlg, kEndCancel);
          return 1;
        case kIdGroupsNew:
          new_group(dlg, *g_open);
          return 1;
        case kIdGroupsEdit:
          edit_group(dlg, *g_open);
          return 1;
        case kIdGroupsDelete:
          delete_group(dlg, *g_open);
          return 1;
        default:
          return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
      }
    }
    case ui::kMsgHelp:
      if (!g_open) return 0;
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditAllGroups(ZorWnd parentWindow,
                                                                 DrawingHandle* drawing,
                                                                 uint32_t flags,
                                                                 HelpCallback helpCallback,
                                                                 void* userData) {
  if (!drawing) return RC_INVALID_PARAMETER;
  GroupListState st;
  st.flags = flags;
  st.help = HelpContext{DLG_HELP_GROUPS_LIST, flags, helpCallback, userData, kIdGroupsHelp};
  GroupListState* outer = g_open;
  const int32_t rc = run_with_working_copy(
      drawing, &st.working, [] {},
      [&] { return run_dialog(kGroupsListTemplateId, parentWindow, groups_list_proc, &st); },
      [&] { return commit_copy(drawing, &st.working); });
  g_open = outer;
  return rc;
}
