// Window placement and the dialog font.
#include <zor/ui.h>

#include <cstdlib>

#include "frame/frame.h"

namespace vecdlg {

bool center_window(ZorWnd w) {
  if (!ui::is_window(w)) return false;
  const bool child = (ui::get_style(w) & ui::kWsChild) != 0;
  ZorRect ref{}, area{};
  if (child) {
    // A child is placed in its parent's client coordinates.
    const ZorWnd parent = ui::get_parent(w);
    area = ui::get_client_rect(parent);
    ref = area;
  } else {
    // The owner may be ours or a window of the calling program.
    area = ui::work_area();
    if (!ui::owner_rect(w, true, &ref)) ref = area;
  }
  const ZorRect own = ui::get_window_rect(w);
  const int width = own.right - own.left;
  const int height = std::abs(own.bottom - own.top);
  int x = (ref.left + ref.right) / 2 - width / 2;
  int y = (ref.top + ref.bottom) / 2 - height / 2;
  if (x < area.left) {
    x = area.left;
  } else if (x + width > area.right) {
    x = area.right - width;
  }
  if (y < area.top) {
    y = area.top;
  } else if (y + height > area.bottom) {
    y = area.bottom - height;
  }
  return ui::set_window_pos(w, x, y, 0, 0, ui::kPosNoSize | ui::kPosNoZOrder | ui::kPosNoActivate);
}

void apply_dialog_font(ZorWnd dialog) {
  const ZorFont font = dialog_font();
  for (ZorWnd child : ui::descendants(dialog)) {
    ui::send(child, ui::kMsgSetFont, reinterpret_cast<ui::WParam>(font), 1);
  }
}

void set_item_caption(ZorWnd dialog, uint32_t id, uint32_t slot) {
  ui::set_dlg_item_text(dialog, id, dialog_string(slot));
}

}  // namespace vecdlg
