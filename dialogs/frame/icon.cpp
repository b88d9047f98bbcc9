// The dialog icon: its 16 x 16 and 32 x 32 pictures, made at start-up.
#include <zor/ui.h>
#ifdef ZOR_HAVE_SDL
#include <zor/ui_sdl.h>
#endif

#include "frame/frame.h"
#include "resources/resources.h"

namespace vecdlg {
namespace {

struct DialogIcon {
  gfx::Surface small;
  gfx::Surface large;
};

}  // namespace

ZorIcon create_dialog_icon() {
  const ZorColour face = ui::sys_colour(ui::kColourBtnFace);
  auto* icon = new DialogIcon{draw_dialog_icon(16, face), draw_dialog_icon(32, face)};
#ifdef ZOR_HAVE_SDL
  // Icons are opaque to the window layer: the on-screen backend asks the code
  // that made one for its picture.
  ui::sdl_add_icon_pictures(dialog_icon_picture);
#endif
  return reinterpret_cast<ZorIcon>(icon);
}

void destroy_dialog_icon(ZorIcon icon) {
#ifdef ZOR_HAVE_SDL
  ui::sdl_remove_icon_pictures(dialog_icon_picture);
#endif
  delete reinterpret_cast<DialogIcon*>(icon);
}

const gfx::Surface* dialog_icon_picture(ZorIcon icon, bool small) {
  if (!icon || icon != dialog_icon()) return nullptr;
  auto* i = reinterpret_cast<DialogIcon*>(icon);
  return small ? &i->small : &i->large;
}

}  // namespace vecdlg
