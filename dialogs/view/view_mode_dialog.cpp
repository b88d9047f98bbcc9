// The view mode dialog (template 28026) and Zor_VecDlgViewMode: Fit or Snap, applied
// at once to a working copy of the caller's drawing that the preview shows. OK
// hands the mode back and, with DLGF_APPLY, commits the working copy between two
// CHANGE_VIEW_MODE notices. The mode lives in the working copy only.
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "frame/frame.h"
#include "frame/guard.h"
#include "kernel/working_copy.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"
#include "view/option_dialog.h"

namespace vecdlg {
namespace {

struct ViewModeDialogState {
  DrawingHandle working{};  // the working copy, made and freed by the export
  uint32_t flags = 0;
  int32_t attach_mode = 0;
  HelpContext help;
};

// The open dialog's state and its own resizable frame (layout values, apart from
// the render options dialog's); one at a time.
OptionDialog<ViewModeDialogState> g_dialog{{kIdViewModePreview, kIdViewModePreviewBox}};

void init_dialog(ZorWnd dlg, ViewModeDialogState& st) {
  if (!init_help(dlg, st.help)) return;  // ended with -13
  apply_dialog_font(dlg);
  ui::set_text(dlg, dialog_string(32));
  set_item_caption(dlg, kIdViewModeBox, 33);
  set_item_caption(dlg, kIdViewModeFit, 34);
  set_item_caption(dlg, kIdViewModeSnap, 35);
  set_item_caption(dlg, kIdViewModePreviewBox, 3);
  set_item_caption(dlg, ui::kIdOk, 0);
  set_item_caption(dlg, ui::kIdCancel, 1);
  if (!g_dialog.open_frame(dlg, st)) return;  // ended with -1
  // A mode the dialog does not know checks neither button.
  const int32_t mode = vk_get_view_mode(&st.working);
  if (mode == VK_VIEW_FIT || mode == VK_VIEW_SNAP)
    ui::check_radio_button(dlg, kIdViewModeFit, kIdViewModeSnap,
                           kIdViewModeFit + static_cast<uint32_t>(mode));
  g_dialog.frame.start(dlg);
}

// Every notification of a control counts, not only clicks; Cancel and the
// Preview box are the frame's (OptionDialog::route).
bool on_command(ZorWnd dlg, ViewModeDialogState& st, uint32_t id) {
  switch (id) {
    case ui::kIdOk:
      ui::end_dialog(dlg, kEndOk);
      return true;
    case kIdViewModeFit:
    case kIdViewModeSnap:
      vk_set_view_mode(&st.working, id == kIdViewModeFit ? VK_VIEW_FIT : VK_VIEW_SNAP);
      g_dialog.frame.redraw(dlg);
      return true;
    default:
      return false;
  }
}

intptr_t view_mode_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  return g_dialog.route(dlg, msg, wp, lp, init_dialog, on_command);
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgViewMode(ZorWnd parentWindow,
                                                            DrawingHandle* drawing,
                                                            int32_t* viewMode, uint32_t flags,
                                                            HelpCallback helpCallback,
                                                            void* userData) {
  return guard_export([&] {
    if (!drawing) return RC_INVALID_PARAMETER;
    ViewModeDialogState st;
    st.flags = flags;
    st.help = HelpContext{DLG_HELP_VIEW_MODE, flags, helpCallback, userData, kIdViewModeHelp};
    st.attach_mode = vk_get_attach_mode(drawing);
    const ViewState view = read_view_state(drawing);

    return run_with_working_copy(
        drawing, &st.working,
        [&] {
          vk_set_origin(&st.working, view.origin_x, view.origin_y);
          if (viewMode) vk_set_view_mode(&st.working, *viewMode);
        },
        [&] { return g_dialog.run(kViewModeTemplateId, parentWindow, view_mode_dialog_proc, st); },
        [&] {
          // The notice's detail word is zero.
          const int32_t rc = (flags & DLGF_APPLY) ? commit_with_notices(drawing, &st.working, view,
                                                                        CHANGE_VIEW_MODE, 0)
                                                  : RC_SUCCESS;
          // The mode reaches the caller on every OK, a vetoed commit included.
          if (viewMode) *viewMode = vk_get_view_mode(&st.working);
          return rc;
        });
  });
}
