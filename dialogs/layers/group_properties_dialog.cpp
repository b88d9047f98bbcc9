// The group properties dialog (template 28061) and its two exports:
// Zor_VecDlgNewGroup prepares a group to be added, Zor_VecDlgEditGroup renames an
// existing one. The dialog edits a copy of the descriptor; on OK the export hands
// it back and, with DLGF_APPLY, applies it to the drawing. Groups send no change
// notices.
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>

#include "frame/frame.h"
#include "layers/common.h"
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

struct GroupDialogState {
  uint32_t flags = 0;
  DrawingHandle* drawing = nullptr;
  GroupInfo info{};  // the working descriptor
  HelpContext help;
};

// The open dialog's state, for the command and help handlers; one at a time.
GroupDialogState* g_open = nullptr;

bool on_ok(ZorWnd dlg, GroupDialogState& st) {
  std::u16string name;
  if (!read_name_field(dlg, kIdGroupName, &name)) return false;
  if (st.flags & DLGF_UNIQUE_NAME) {
    GroupHandle scratch{};
    if (vk_find_group(st.drawing, name.c_str(), &scratch) != RC_GROUP_NOT_FOUND) {
      show_message(dlg, ui::get_text(dlg), ui::kMbOk | ui::kMbIconExclamation, dialog_string(283),
                   name);
      return false;
    }
  }
  store_name(st.info.name, name);
  return true;
}

intptr_t group_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      g_open = reinterpret_cast<GroupDialogState*>(lp);
      GroupDialogState& st = *g_open;
      if (!init_help(dlg, st.help)) return 1;
      apply_dialog_font(dlg);
      ui::set_text(dlg, dialog_string(63));
      set_item_caption(dlg, kIdGroupNameBox, 64);
      set_item_caption(dlg, ui::kIdOk, 0);
      set_item_caption(dlg, ui::kIdCancel, 1);
      init_name_field(dlg, kIdGroupName, name_of(st.info.name));
      return 1;  // the focus goes to the first tab stop, the name field
    }
    case ui::kMsgCommand: {
      if (!g_open) return 0;
      const uint32_t id = ui::lo_word(wp);
      if (ui::hi_word(wp) != ui::kBnClicked) return 0;
      if (id == ui::kIdOk) {
        if (on_ok(dlg, *g_open)) ui::end_dialog(dlg, kEndOk);
        return 1;
      }
      if (id == ui::kIdCancel) {
        ui::end_dialog(dlg, kEndCancel);
        return 1;
      }
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    }
    case ui::kMsgHelp:
      if (!g_open) return 0;
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    default:
      return 0;
  }
}

intptr_t run_group_dialog(ZorWnd parent, GroupDialogState& st) {
  GroupDialogState* outer = g_open;
  const intptr_t end = run_dialog(kGroupPropertiesTemplateId, parent, group_dialog_proc, &st);
  g_open = outer;
  return end;
}

void prepare_state(GroupDialogState& st, DrawingHandle* drawing, uint32_t flags,
                   HelpCallback callback, void* user_data) {
  st.flags = flags;
  st.drawing = drawing;
  st.help = HelpContext{DLG_HELP_GROUP_PROPERTIES, flags, callback, user_data, kIdGroupHelp};
}

// Copies the edited descriptor back; `reserved` stays as the caller had it.
void write_back(GroupInfo* group, const GroupDialogState& st) {
  if (!group) return;
  const int32_t reserved = group->reserved;
  std::memcpy(group, &st.info, sizeof(GroupInfo));
  group->reserved = reserved;
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgNewGroup(
    ZorWnd parentWindow, DrawingHandle* drawing, GroupInfo* group, GroupHandle* newGroupHandle,
    uint32_t flags, HelpCallback helpCallback, void* userData) {
  if (!drawing) return RC_INVALID_PARAMETER;
  GroupDialogState st;
  prepare_state(st, drawing, flags, helpCallback, userData);
  if (group) {
    std::memcpy(&st.info, group, sizeof(GroupInfo));
  } else {
    std::memset(&st.info, 0, sizeof(GroupInfo));
    st.info.size = sizeof(GroupInfo);
    store_name(st.info.name, u"Group");
  }
  const intptr_t end = run_group_dialog(parentWindow, st);
  if (end != kEndOk) return result_of_end_code(end);
  write_back(group, st);
  if (!(flags & DLGF_APPLY)) return RC_SUCCESS;
  return vk_add_group(drawing, group ? group : &st.info, newGroupHandle, 0);
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL
Zor_VecDlgEditGroup(ZorWnd parentWindow, DrawingHandle* drawing, GroupHandle* groupHandle,
                    GroupInfo* group, uint32_t flags, HelpCallback helpCallback, void* userData) {
  if (!drawing) return RC_INVALID_PARAMETER;
  // The handle is needed to fetch the group and to apply to it.
  if (!groupHandle && (!group || (flags & DLGF_APPLY))) return RC_INVALID_PARAMETER;
  GroupDialogState st;
  prepare_state(st, drawing, flags, helpCallback, userData);
  bool fetched = false;
  if (group) {
    std::memcpy(&st.info, group, sizeof(GroupInfo));
  } else {
    std::memset(&st.info, 0, sizeof(GroupInfo));
    const int32_t rc = vk_get_group_info(drawing, groupHandle, &st.info);
    if (rc != RC_SUCCESS) return rc;
    fetched = true;
  }
  int32_t rc = RC_SUCCESS;
  const intptr_t end = run_group_dialog(parentWindow, st);
  if (end != kEndOk) {
    rc = result_of_end_code(end);
  } else {
    write_back(group, st);
    if (flags & DLGF_APPLY) {
      // The group may have gone while the dialog was open.
      GroupInfo scratch{};
      rc = vk_get_group_info(drawing, groupHandle, &scratch);
      if (rc == RC_SUCCESS) rc = vk_set_group_info(drawing, groupHandle, group ? group : &st.info);
    }
  }
  if (fetched) vk_free_group_info(&st.info);
  return rc;
}
