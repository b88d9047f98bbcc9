// What the layer and the group properties dialogs share: their start.
#include "layers/properties_dialog.h"

namespace vecdlg {

bool start_properties_dialog(ZorWnd dlg, const HelpContext& help, uint32_t title_slot,
                             uint32_t name_box_id, uint32_t name_box_slot, uint32_t name_id,
                             std::u16string_view name) {
  if (!init_help(dlg, help)) return false;
  apply_dialog_font(dlg);
  ui::set_text(dlg, dialog_string(title_slot));
  set_item_caption(dlg, name_box_id, name_box_slot);
  set_item_caption(dlg, ui::kIdOk, 0);
  set_item_caption(dlg, ui::kIdCancel, 1);
  init_name_field(dlg, name_id, name);
  return true;
}

}  // namespace vecdlg
