// Icons: pictures made by the window layer's users, kept here so that any backend
// can show them.
#include <zor/gfx.h>
#include <zor/ui.h>

#include <memory>
#include <unordered_set>

namespace ui {
namespace {

struct IconPictures {
  gfx::Surface small;
  gfx::Surface large;
};

// The icons alive now, so that a stale or foreign value is refused.
std::unordered_set<const void*>& live_icons() {
  static std::unordered_set<const void*> icons;
  return icons;
}

}  // namespace

ZorIcon create_icon(const gfx::Surface& small, const gfx::Surface& large) {
  auto icon = std::make_unique<IconPictures>(IconPictures{small, large});
  live_icons().insert(icon.get());
  return reinterpret_cast<ZorIcon>(icon.release());
}

void destroy_icon(ZorIcon icon) {
  if (!icon || !live_icons().erase(icon)) return;
  delete reinterpret_cast<IconPictures*>(icon);
}

const gfx::Surface* icon_picture(ZorIcon icon, bool small) {
  if (!icon || !live_icons().count(icon)) return nullptr;
  const auto* pictures = reinterpret_cast<const IconPictures*>(icon);
  return small ? &pictures->small : &pictures->large;
}

}  // namespace ui
