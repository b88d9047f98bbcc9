// The hit test options dialog (template 28032) and Zor_VecDlgHitTest: the distance
// within which the kernel's hit test finds an outline, and its two option bits.
// The dialog edits a copy of the caller's HitTestOptions record (or of the
// drawing's); on OK the export hands it back and, with DLGF_APPLY, sets it on the
// drawing. There is no working copy of the drawing and no preview.
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstring>

#include "frame/frame.h"
#include "frame/guard.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"

namespace vecdlg {
namespace {

// The arrows step the distance between 0 and 32767; the range is given upside
// down so that the up arrow (and the Up key) makes the distance smaller.
constexpr int kSpinLower = 32767;
constexpr int kSpinUpper = 0;

struct HitTestDialogState {
  HitTestOptions options{};  // the working record
  uint32_t flags = 0;
  HelpContext help;
};

// The open dialog's state, for the command and help handlers; one at a time.
HitTestDialogState* g_open = nullptr;

void init_controls(ZorWnd dlg, const HitTestDialogState& st) {
  ui::set_text(dlg, dialog_string(36));
  set_item_caption(dlg, kIdHitDistanceBox, 37);
  set_item_caption(dlg, kIdHitOptionsBox, 38);
  set_item_caption(dlg, kIdHitClosedFigures, 39);
  set_item_caption(dlg, kIdHitIgnoreSelected, 40);
  set_item_caption(dlg, ui::kIdOk, 0);
  set_item_caption(dlg, ui::kIdCancel, 1);
  ui::set_dlg_item_int(dlg, kIdHitDistance, st.options.hitDistance, false);
  ui::check_dlg_button(
      dlg, kIdHitClosedFigures,
      (st.options.hitFlags & HITTEST_CLOSED_FIGURES) ? ui::kChecked : ui::kUnchecked);
  ui::check_dlg_button(
      dlg, kIdHitIgnoreSelected,
      (st.options.hitFlags & HITTEST_IGNORE_SELECTED) ? ui::kChecked : ui::kUnchecked);
  ui::updown_set_range(ui::get_dlg_item(dlg, kIdHitDistanceSpin), kSpinLower, kSpinUpper);
}

// Reads the controls into the working record; false (after the beep, with the
// focus on the field) when the distance is no number.
bool read_controls(ZorWnd dlg, HitTestDialogState& st) {
  int32_t distance = 0;
  if (!read_integer_field(dlg, kIdHitDistance, &distance, 0, 0, false, false)) return false;
  st.options.hitDistance = distance;
  uint32_t bits = 0;
  if (ui::is_dlg_button_checked(dlg, kIdHitClosedFigures) == ui::kChecked)
    bits |= HITTEST_CLOSED_FIGURES;
  if (ui::is_dlg_button_checked(dlg, kIdHitIgnoreSelected) == ui::kChecked)
    bits |= HITTEST_IGNORE_SELECTED;
  st.options.hitFlags = bits;  // bits the dialog does not know come back cleared
  return true;
}

intptr_t hit_test_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog: {
      g_open = reinterpret_cast<HitTestDialogState*>(lp);
      if (!init_help(dlg, g_open->help)) return 1;
      apply_dialog_font(dlg);
      init_controls(dlg, *g_open);
      return 1;  // the focus goes to the first tab stop, the distance field
    }
    case ui::kMsgCommand: {
      if (!g_open) return 0;
      const uint32_t id = ui::lo_word(wp);
      if (id == ui::kIdOk) {
        if (read_controls(dlg, *g_open)) ui::end_dialog(dlg, kEndOk);
        return 1;
      }
      if (id == ui::kIdCancel) {
        ui::end_dialog(dlg, kEndCancel);
        return 1;
      }
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    }
    case ui::kMsgHelp:
      if (!g_open) return 0;
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL
Zor_VecDlgHitTest(ZorWnd parentWindow, DrawingHandle* drawing, HitTestOptions* hitTestOptions,
                  uint32_t flags, HelpCallback helpCallback, void* userData) {
  return guard_export([&] {
    if (!drawing) return RC_INVALID_PARAMETER;
    HitTestDialogState st;
    st.flags = flags;
    st.help = HelpContext{DLG_HELP_HIT_TEST, flags, helpCallback, userData, kIdHitHelp};
    if (hitTestOptions)
      std::memcpy(&st.options, hitTestOptions, sizeof(HitTestOptions));
    else
      vk_get_hit_test_options(drawing, &st.options);

    intptr_t end = kEndInitFailed;
    {
      const RestoreOnExit<HitTestDialogState*> restore(g_open);
      end = run_dialog(kHitTestTemplateId, parentWindow, hit_test_dialog_proc, &st);
    }
    if (end != kEndOk) return result_of_end_code(end);

    if (hitTestOptions) std::memcpy(hitTestOptions, &st.options, sizeof(HitTestOptions));
    if (!(flags & DLGF_APPLY)) return RC_SUCCESS;
    return vk_set_hit_test_options(drawing, &st.options);
  });
}
