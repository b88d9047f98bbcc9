// The layer properties dialog (template 28050) and its two exports:
// Zor_VecDlgNewLayer prepares a layer to be added, Zor_VecDlgEditLayer changes an
// existing one. The dialog edits a copy of the descriptor and an active flag; on
// OK the export hands both back and, with DLGF_APPLY, applies them to the drawing
// between a before-notice (which may veto) and an after-notice.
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

struct LayerDialogState : PropertiesState<LayerInfo> {
  int32_t active = 0;  // the working active flag, 1 or 0 after OK
};

// The open dialog's state, for the command and help handlers; one at a time.
LayerDialogState* g_open = nullptr;

bool on_ok(ZorWnd dlg, LayerDialogState& st) {
  std::u16string name;
  if (!read_new_name<LayerCalls>(dlg, kIdLayerName, st.drawing, st.flags & DLGF_UNIQUE_NAME, 281,
                                 &name)) {
    return false;
  }
  store_name(st.info.name, name);
  st.active = ui::is_dlg_button_checked(dlg, kIdLayerActive) == ui::kChecked ? 1 : 0;
  st.info.visible = ui::is_dlg_button_checked(dlg, kIdLayerVisible) == ui::kChecked ? 1 : 0;
  st.info.locked = ui::is_dlg_button_checked(dlg, kIdLayerLocked) == ui::kChecked ? 1 : 0;
  return true;
}

intptr_t layer_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      g_open = reinterpret_cast<LayerDialogState*>(lp);
      LayerDialogState& st = *g_open;
      if (!start_properties_dialog(dlg, st.help, 51, kIdLayerNameBox, 52, kIdLayerName,
                                   name_of(st.info.name))) {
        return 1;
      }
      set_item_caption(dlg, kIdLayerActive, 53);
      set_item_caption(dlg, kIdLayerVisible, 54);
      set_item_caption(dlg, kIdLayerLocked, 55);
      ui::check_dlg_button(dlg, kIdLayerActive, st.active ? ui::kChecked : ui::kUnchecked);
      ui::check_dlg_button(dlg, kIdLayerVisible, st.info.visible ? ui::kChecked : ui::kUnchecked);
      ui::check_dlg_button(dlg, kIdLayerLocked, st.info.locked ? ui::kChecked : ui::kUnchecked);
      return 1;  // the focus goes to the first tab stop, the name field
    }
    default:
      if (!g_open) return 0;
      return properties_message(dlg, g_open->help, msg, wp, lp,
                                [](ZorWnd d) { return on_ok(d, *g_open); });
  }
}

// Runs the dialog over `st`; answers the end code.
intptr_t run_layer_dialog(ZorWnd parent, LayerDialogState& st) {
  return run_properties_dialog(kLayerPropertiesTemplateId, layer_dialog_proc, parent, st, g_open);
}

HelpContext layer_help(uint32_t flags, HelpCallback callback, void* user_data) {
  return HelpContext{DLG_HELP_LAYER_PROPERTIES, flags, callback, user_data, kIdLayerHelp};
}

// Copies the edited descriptor and active flag back into the caller's.
void write_back(LayerInfo* layer, int32_t* active, const LayerDialogState& st) {
  write_back_keeping_reserved(layer, st.info);
  if (active) *active = st.active;
}

ChangeNotice layer_notice(int32_t code, LayerHandle* handle, LayerInfo* info) {
  ChangeNotice notice;
  std::memset(&notice, 0, sizeof notice);
  notice.size = sizeof(ChangeNotice);
  notice.code = code;
  notice.phase = 0;
  notice.one = 1;
  notice.layerHandle = handle;
  notice.layerInfo = info;
  notice.detail = 0;
  return notice;
}

// Zor_VecDlgNewLayer's body.
int32_t new_layer(ZorWnd parent, DrawingHandle* drawing, LayerInfo* layer, LayerHandle* new_handle,
                  int32_t* active, uint32_t flags, HelpCallback callback, void* user_data) {
  if (!drawing) return RC_INVALID_PARAMETER;
  LayerDialogState st;
  prepare_state(st, drawing, flags, layer_help(flags, callback, user_data));
  if (start_new(layer, &st.info, u"Layer")) {
    st.info.visible = 1;
    st.info.locked = 1;
  }
  st.active = active ? *active : 0;

  const intptr_t end = run_layer_dialog(parent, st);
  if (end != kEndOk) return result_of_end_code(end);
  write_back(layer, active, st);
  if (!(flags & DLGF_APPLY)) return RC_SUCCESS;

  LayerInfo* applied = layer ? layer : &st.info;
  // The new layer's handle goes where the caller asked; without a place of the
  // caller's it is still needed to make the layer active and to name it in the
  // after-notice.
  LayerHandle own{};
  LayerHandle* handle = new_handle ? new_handle : &own;
  ChangeNotice notice = layer_notice(CHANGE_LAYER_ADDED, nullptr, applied);
  const int32_t veto = vk_notify_change(drawing, &notice);
  if (veto != RC_SUCCESS) return veto;
  int32_t rc = vk_add_layer(drawing, applied, handle, 0);
  if (rc == RC_SUCCESS && st.active == 1) {
    rc = vk_set_active_layer(drawing, handle);
    // A failure leaves the drawing as it was: the layer just added goes again.
    if (rc != RC_SUCCESS) vk_delete_layer(drawing, handle);
  }
  notice.phase = 1;
  notice.layerHandle = handle;
  vk_notify_change(drawing, &notice);
  return rc;
}

// Zor_VecDlgEditLayer's body.
int32_t edit_layer(ZorWnd parent, DrawingHandle* drawing, LayerHandle* handle, LayerInfo* layer,
                   int32_t* active, uint32_t flags, HelpCallback callback, void* user_data) {
  if (!drawing) return RC_INVALID_PARAMETER;
  // The handle is needed to fetch the layer and to apply to it.
  if (!handle && (!layer || (flags & DLGF_APPLY))) return RC_INVALID_PARAMETER;
  LayerDialogState st;
  prepare_state(st, drawing, flags, layer_help(flags, callback, user_data));
  FetchedInfo<LayerCalls> fetched(&st.info);
  const int32_t start = start_edit<LayerCalls>(drawing, handle, layer, &st.info, fetched);
  if (start != RC_SUCCESS) return start;
  if (active) {
    st.active = *active;
  } else if (flags & DLGF_APPLY) {
    LayerHandle current{};
    st.active = vk_get_active_layer(drawing, &current) == RC_SUCCESS &&
                        std::memcmp(&current, handle, sizeof(LayerHandle)) == 0
                    ? 1
                    : 0;
  } else {
    st.active = 0;
  }

  const intptr_t end = run_layer_dialog(parent, st);
  if (end != kEndOk) return result_of_end_code(end);
  write_back(layer, active, st);
  if (!(flags & DLGF_APPLY)) return RC_SUCCESS;
  LayerInfo* applied = layer ? layer : &st.info;
  ChangeNotice notice = layer_notice(CHANGE_LAYER_CHANGED, handle, applied);
  int32_t rc = vk_notify_change(drawing, &notice);
  if (rc != RC_SUCCESS) return rc;
  LayerInfo before{};
  rc = set_if_still_there<LayerCalls>(drawing, handle, applied, &before);
  if (rc == RC_SUCCESS && st.active == 1) {
    rc = vk_set_active_layer(drawing, handle);
    // A failure leaves the drawing as it was: the layer gets its old descriptor back.
    if (rc != RC_SUCCESS) vk_set_layer_info(drawing, handle, &before);
  }
  notice.phase = 1;
  vk_notify_change(drawing, &notice);
  return rc;
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgNewLayer(
    ZorWnd parentWindow, DrawingHandle* drawing, LayerInfo* layer, LayerHandle* newLayerHandle,
    int32_t* active, uint32_t flags, HelpCallback helpCallback, void* userData) {
  return guard_export([&] {
    return new_layer(parentWindow, drawing, layer, newLayerHandle, active, flags, helpCallback,
                     userData);
  });
}

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditLayer(
    ZorWnd parentWindow, DrawingHandle* drawing, LayerHandle* layerHandle, LayerInfo* layer,
    int32_t* active, uint32_t flags, HelpCallback helpCallback, void* userData) {
  return guard_export([&] {
    return edit_layer(parentWindow, drawing, layerHandle, layer, active, flags, helpCallback,
                      userData);
  });
}
