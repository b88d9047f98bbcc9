// The registry of dialog templates.
#include "resources/templates.h"

#include <map>

namespace vecdlg {
namespace {

// Built on first use, so registrars in any file may run in any order.
std::map<uint32_t, const ui::DialogTemplate*>& registry() {
  static std::map<uint32_t, const ui::DialogTemplate*> templates;
  return templates;
}

}  // namespace

void register_template(const ui::DialogTemplate& tpl) {
  registry()[tpl.id] = &tpl;
}

const ui::DialogTemplate* find_template(uint32_t id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

intptr_t run_dialog(uint32_t id, ZorWnd owner, ui::DlgProc proc, void* state) {
  const ui::DialogTemplate* tpl = find_template(id);
  if (!tpl) return -1;
  return ui::dialog_box(*tpl, owner, proc, reinterpret_cast<ui::LParam>(state));
}

}  // namespace vecdlg
