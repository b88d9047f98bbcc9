// The dialog templates compiled into the library, found by resource id.
//
// Each template file of this folder defines its template and registers it at load
// time, e.g. in resources/layer_properties_template.cpp:
//
//   namespace vecdlg {
//   const ui::DialogTemplate kLayerPropertiesTemplate{.id = kLayerPropertiesTemplateId, ...};
//   static const TemplateRegistrar registrar(kLayerPropertiesTemplate);
//   }
//
// and a dialog runs it with run_dialog(kLayerPropertiesTemplateId, owner, proc, &state).
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// Adds a template (it must live as long as the library); a second template with
// the same id replaces the first.
void register_template(const ui::DialogTemplate& tpl);
struct TemplateRegistrar {
  explicit TemplateRegistrar(const ui::DialogTemplate& tpl) { register_template(tpl); }
};

// The template with resource id `id`, or null.
const ui::DialogTemplate* find_template(uint32_t id);

// Runs template `id` as a modal dialog owned by `owner` with `proc`, handing
// `state` (the per-call state record) to kMsgInitDialog as lparam. Answers the end
// code, or -1 when there is no such template or the dialog cannot be made.
intptr_t run_dialog(uint32_t id, ZorWnd owner, ui::DlgProc proc, void* state);

}  // namespace vecdlg
