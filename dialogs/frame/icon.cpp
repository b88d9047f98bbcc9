// The dialog icon: its 16 x 16 and 32 x 32 pictures, made at start-up.
#include <zor/ui.h>

#include "frame/frame.h"
#include "resources/resources.h"

namespace vecdlg {
namespace {

struct DialogIcon {
  uint32_t tag;  // kTag: marks an icon this library made
  gfx::Surface small;
  gfx::Surface large;
};
constexpr uint32_t kTag = 0x4E4F4349u;  // "ICON"

}  // namespace

ZorIcon create_dialog_icon() {
  const ZorColour face = ui::sys_colour(ui::kColourBtnFace);
  auto* icon = new DialogIcon{kTag, draw_dialog_icon(16, face), draw_dialog_icon(32, face)};
  return reinterpret_cast<ZorIcon>(icon);
}

void destroy_dialog_icon(ZorIcon icon) {
  delete reinterpret_cast<DialogIcon*>(icon);
}

const gfx::Surface* dialog_icon_picture(ZorIcon icon, bool small) {
  if (!icon || icon != dialog_icon()) return nullptr;
  auto* i = reinterpret_cast<DialogIcon*>(icon);
  return small ? &i->small : &i->large;
}

}  // namespace vecdlg
