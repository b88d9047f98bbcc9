// The group properties dialog (template 28061) and its two exports:
// Zor_VecDlgNewGroup prepares a group to be added, Zor_VecDlgEditGroup renames an
// existing one. The dialog edits a copy of the descriptor; on OK the export hands
// it back and, with DLGF_APPLY, applies it to the drawing. Groups send no change
// notices.
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>

#include "frame/frame.h"
#include "frame/guard.h"
#include "layers/common.h"
#include "layers/properties_dialog.h"
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

using GroupDialogState = PropertiesState<GroupInfo>;

// The open dialog's state, for the command and help handlers; one at a time.
GroupDialogState* g_open = nullptr;

bool on_ok(ZorWnd dlg, GroupDialogState& st) {
  std::u16string name;
  if (!read_new_name<GroupCalls>(dlg, kIdGroupName, st.drawing, st.flags & DLGF_UNIQUE_NAME, 283,
                                 &name)) {
    return false;
  }
  store_name(st.info.name, name);
  return true;
}

intptr_t group_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      g_open = reinterpret_cast<GroupDialogState*>(lp);
      GroupDialogState& st = *g_open;
      start_properties_dialog(dlg, st.help, 63, kIdGroupNameBox, 64, kIdGroupName,
                              name_of(st.info.name));
      return 1;  // the focus goes to the first tab stop, the name field
    }
    default:
      if (!g_open) return 0;
      return properties_message(dlg, g_open->help, msg, wp, lp,
                                [](ZorWnd d) { return on_ok(d, *g_open); });
  }
}

intptr_t run_group_dialog(ZorWnd parent, GroupDialogState& st) {
  return run_properties_dialog(kGroupPropertiesTemplateId, group_dialog_proc, parent, st, g_open);
}

HelpContext group_help(uint32_t flags, HelpCallback callback, void* user_data) {
  return HelpContext{DLG_HELP_GROUP_PROPERTIES, flags, callback, user_data, kIdGroupHelp};
}

// Zor_VecDlgNewGroup's body.
int32_t new_group(ZorWnd parent, DrawingHandle* drawing, GroupInfo* group, GroupHandle* new_handle,
                  uint32_t flags, HelpCallback callback, void* user_data) {
  if (!drawing) return RC_INVALID_PARAMETER;
  GroupDialogState st;
  prepare_state(st, drawing, flags, group_help(flags, callback, user_data));
  start_new(group, &st.info, u"Group");  // "Group" itself, not the replaceable caption
  const intptr_t end = run_group_dialog(parent, st);
  if (end != kEndOk) return result_of_end_code(end);
  write_back_keeping_reserved(group, st.info);
  if (!(flags & DLGF_APPLY)) return RC_SUCCESS;
  return vk_add_group(drawing, group ? group : &st.info, new_handle, 0);
}

// Zor_VecDlgEditGroup's body.
int32_t edit_group(ZorWnd parent, DrawingHandle* drawing, GroupHandle* handle, GroupInfo* group,
                   uint32_t flags, HelpCallback callback, void* user_data) {
  if (!drawing) return RC_INVALID_PARAMETER;
  // The handle is needed to fetch the group and to apply to it.
  if (!handle && (!group || (flags & DLGF_APPLY))) return RC_INVALID_PARAMETER;
  GroupDialogState st;
  prepare_state(st, drawing, flags, group_help(flags, callback, user_data));
  FetchedInfo<GroupCalls> fetched(&st.info);
  const int32_t start = start_edit<GroupCalls>(drawing, handle, group, &st.info, fetched);
  if (start != RC_SUCCESS) return start;
  const intptr_t end = run_group_dialog(parent, st);
  if (end != kEndOk) return result_of_end_code(end);
  write_back_keeping_reserved(group, st.info);
  if (!(flags & DLGF_APPLY)) return RC_SUCCESS;
  return set_if_still_there<GroupCalls>(drawing, handle, group ? group : &st.info);
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgNewGroup(
    ZorWnd parentWindow, DrawingHandle* drawing, GroupInfo* group, GroupHandle* newGroupHandle,
    uint32_t flags, HelpCallback helpCallback, void* userData) {
  return guard_export([&] {
    return new_group(parentWindow, drawing, group, newGroupHandle, flags, helpCallback, userData);
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL
Zor_VecDlgEditGroup(ZorWnd parentWindow, DrawingHandle* drawing, GroupHandle* groupHandle,
                    GroupInfo* group, uint32_t flags, HelpCallback helpCallback, void* userData) {
  return guard_export([&] {
    return edit_group(parentWindow, drawing, groupHandle, group, flags, helpCallback, userData);
  });
}
