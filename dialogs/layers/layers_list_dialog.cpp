// The layers list dialog (template 28039), Zor_VecDlgEditAllLayers: every layer of
// the drawing in four columns (name, active, visible, locked) with New, Edit,
// Delete, rename in place and double-click toggles. Everything happens on a
// working copy; OK copies it back into the caller's drawing, Cancel drops it.
#include <zor/gfx.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>

#include "frame/frame.h"
#include "frame/guard.h"
#include "layers/common.h"
#include "layers/list_dialog.h"
#include "resources/layer_templates.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

using LayerListState = ListDialogState;

// The open dialog's state for the command and help handlers; the notification
// handlers find it through the dialog window.
LayerListState* g_open = nullptr;

enum Column : int { kColName = 0, kColActive = 1, kColVisible = 2, kColLocked = 3 };
constexpr uint32_t kTitleSlot = 41;
constexpr uint32_t kHeaderSlots[4] = {47, 48, 49, 50};

const char16_t* yes_no(int32_t value) {
  return dialog_string(value ? 45 : 46);
}

ZorWnd list_of(ZorWnd dlg) {
  return ui::get_dlg_item(dlg, kIdLayersList);
}

// Columns 1 to 3 are as wide as twice their header's characters in the list's
// average character width; the name column takes the rest.
bool set_up_columns(ZorWnd list) {
  const ZorFont font = ui::effective_font(list);
  int avg = 0;
  {
    const WindowDC dc(list);
    if (!dc) return false;
    gfx::select_font(dc.get(), font);
    avg = gfx::font_metrics(font).avg_char_width;
  }
  int widths[4] = {};
  int used = 0;
  for (int c = 1; c < 4; ++c) {
    widths[c] =
        static_cast<int>(std::char_traits<char16_t>::length(dialog_string(kHeaderSlots[c]))) * 2 *
        avg;
    used += widths[c];
  }
  const ZorRect client = ui::get_client_rect(list);
  widths[0] = std::max(0, client.right - client.left - used);
  ui::listview_set_extended_style(list, ui::kLvxFullRowSelect, ui::kLvxFullRowSelect);
  for (int c = 0; c < 4; ++c) {
    ui::listview_insert_column(list, c, dialog_string(kHeaderSlots[c]), widths[c], ui::kLvcfmtLeft);
  }
  return true;
}

void show_flags(ZorWnd list, int row, const LayerInfo& info) {
  ui::listview_set_item_text(list, row, kColVisible, yes_no(info.visible));
  ui::listview_set_item_text(list, row, kColLocked, yes_no(info.locked));
}

// Writes "Yes" into the Active cell of the active layer's row and "No" elsewhere.
int32_t refresh_active(ZorWnd list, const DrawingHandle* d) {
  LayerHandle active{};
  const bool known = vk_get_active_layer(d, &active) == RC_SUCCESS;
  const int rows = ui::listview_item_count(list);
  for (int row = 0; row < rows; ++row) {
    LayerHandle h{};
    const int32_t rc = vk_layer_at(d, row, &h);
    if (rc != RC_SUCCESS) return rc;
    const bool is_active = known && std::memcmp(&h, &active, sizeof(LayerHandle)) == 0;
    ui::listview_set_item_text(list, row, kColActive, yes_no(is_active));
  }
  return RC_SUCCESS;
}

// Fills the list from the working copy, in the kernel's index order: the names
// with their Visible and Locked cells, then the Active column.
int32_t fill(ZorWnd list, const DrawingHandle* d) {
  const int32_t rc = fill_rows<LayerCalls>(
      list, d, [list](int row, const LayerInfo& info) { show_flags(list, row, info); });
  if (rc != RC_SUCCESS) return rc;
  return refresh_active(list, d);
}

void update_buttons(ZorWnd dlg) {
  update_edit_delete(dlg, list_of(dlg), kIdLayersEdit, kIdLayersDelete);
}

void new_layer(ZorWnd dlg, LayerListState& st) {
  const ZorWnd list = list_of(dlg);
  LayerInfo info{};
  if (start_new_from_selection<LayerCalls>(&st.working, list, &info)) {
    info.visible = 1;
    info.locked = 0;
  }
  int32_t active = 1;
  int32_t rc = Zor_VecDlgNewLayer(dlg, &st.working, &info, nullptr, &active, nested_flags(st),
                                  st.help.callback, st.help.user_data);
  if (rc == RC_USER_ABORT) return;
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  LayerHandle added{};
  rc = vk_add_layer(&st.working, &info, &added, 0);
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  if (active == 1) {
    rc = vk_set_active_layer(&st.working, &added);
    if (rc != RC_SUCCESS) report_error(dlg, kTitleSlot, rc);
  }
  if (fill(list, &st.working) == RC_SUCCESS) select_last_row(list);
  update_buttons(dlg);
}

void edit_layer(ZorWnd dlg, LayerListState& st) {
  const ZorWnd list = list_of(dlg);
  const int row = selected_row(list);
  if (row < 0) return;
  LayerHandle h{}, current{};
  LayerInfo info{};
  int32_t rc = find_row<LayerCalls>(&st.working, list, row, &h, &info);
  if (rc == RC_SUCCESS) rc = vk_get_active_layer(&st.working, &current);
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  int32_t active = std::memcmp(&h, &current, sizeof(LayerHandle)) == 0 ? 1 : 0;
  rc = Zor_VecDlgEditLayer(dlg, &st.working, nullptr, &info, &active, nested_flags(st),
                           st.help.callback, st.help.user_data);
  if (rc == RC_USER_ABORT) return;
  if (rc == RC_SUCCESS) rc = vk_set_layer_info(&st.working, &h, &info);
  if (rc == RC_SUCCESS && active == 1) rc = vk_set_active_layer(&st.working, &h);
  if (rc != RC_SUCCESS) {
    report_error(dlg, kTitleSlot, rc);
    return;
  }
  ui::listview_set_item_text(list, row, kColName, name_of(info.name));
  show_flags(list, row, info);
  refresh_active(list, &st.working);
}

void delete_layer(ZorWnd dlg, LayerListState& st) {
  const ZorWnd list = list_of(dlg);
  const int row = selected_row(list);
  if (row < 0) return;
  // Deleting a layer deletes the objects in it.
  if (!confirm_and_delete_row<LayerCalls>(dlg, kTitleSlot, 285, &st.working, list, row)) return;
  fill(list, &st.working);
  select_row_or_last(list, row);
  update_buttons(dlg);
}

// The label editor ended with a text: rename the row's layer. Answers whether the
// list keeps the typed text.
bool rename_layer(ZorWnd dlg, LayerListState& st, int row, const char16_t* typed) {
  return rename_row<LayerCalls>(dlg, kTitleSlot, &st.working, list_of(dlg), row, typed);
}

// A double click on a cell of the Active, Visible or Locked column toggles it.
void toggle_cell(ZorWnd dlg, LayerListState& st, int row, int column) {
  const ZorWnd list = list_of(dlg);
  if (row < 0 || row >= ui::listview_item_count(list) || column <= kColName) return;
  LayerHandle h{};
  LayerInfo info{};
  if (find_row<LayerCalls>(&st.working, list, row, &h, &info) != RC_SUCCESS) return;
  switch (column) {
    case kColActive:
      vk_set_active_layer(&st.working, &h);
      refresh_active(list, &st.working);
      break;
    // A refused toggle is not reported; the cell keeps showing what the layer holds.
    case kColVisible:
      info.visible = info.visible == 0 ? 1 : 0;
      if (vk_set_layer_info(&st.working, &h, &info) == RC_SUCCESS) {
        ui::listview_set_item_text(list, row, kColVisible, yes_no(info.visible));
      }
      break;
    case kColLocked:
      info.locked = info.locked == 0 ? 1 : 0;
      if (vk_set_layer_info(&st.working, &h, &info) == RC_SUCCESS) {
        ui::listview_set_item_text(list, row, kColLocked, yes_no(info.locked));
      }
      break;
    default:
      break;
  }
}

// The columns, then the rows.
intptr_t set_up_list(ZorWnd dlg, LayerListState& st) {
  const ZorWnd list = list_of(dlg);
  if (!set_up_columns(list)) return kEndInitFailed;
  return fill(list, &st.working);
}

const ListDialogActions kActions = {
    .list_id = kIdLayersList,
    .new_id = kIdLayersNew,
    .edit_id = kIdLayersEdit,
    .delete_id = kIdLayersDelete,
    .title_slot = kTitleSlot,
    .new_slot = 42,
    .edit_slot = 43,
    .delete_slot = 44,
    .set_up_list = set_up_list,
    .new_item = new_layer,
    .edit_item = edit_layer,
    .delete_item = delete_layer,
    .rename_item = rename_layer,
    .double_click = toggle_cell,
};

intptr_t layers_list_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  return list_dialog_message(kActions, g_open, dlg, msg, wp, lp);
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgEditAllLayers(ZorWnd parentWindow,
                                                                 DrawingHandle* drawing,
                                                                 uint32_t flags,
                                                                 HelpCallback helpCallback,
                                                                 void* userData) {
  return guard_export([&] {
    return run_list_dialog(
        kLayersListTemplateId, layers_list_proc, parentWindow, drawing, flags,
        HelpContext{DLG_HELP_LAYERS_LIST, flags, helpCallback, userData, kIdLayersHelp}, g_open);
  });
}
