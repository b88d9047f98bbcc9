// The dialog icon: its 16 x 16 and 32 x 32 pictures, made at start-up as an icon of
// the window layer, which shows it on any backend.
#include <zor/ui.h>

#include "frame/frame.h"
#include "resources/resources.h"

namespace vecdlg {

ZorIcon create_dialog_icon() {
  const ZorColour face = ui::sys_colour(ui::kColourBtnFace);
  return ui::create_icon(draw_dialog_icon(16, face), draw_dialog_icon(32, face));
}

void destroy_dialog_icon(ZorIcon icon) {
  ui::destroy_icon(icon);
}

const gfx::Surface* dialog_icon_picture(ZorIcon icon, bool small) {
  if (!icon || icon != dialog_icon()) return nullptr;
  return ui::icon_picture(icon, small);
}

}  // namespace vecdlg
