// The view mode dialog (template 28026) and Zor_VecDlgViewMode: Fit or Snap, applied
// at once to a working copy of the caller's drawing that the preview shows. OK
// hands the mode back and, with DLGF_APPLY, commits the working copy between two
// CHANGE_VIEW_MODE notices. The mode lives in the working copy only.
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include "frame/frame.h"
#include "kernel/working_copy.h"
#include "resources/templates.h"
#include "resources/view_option_templates.h"
#include "view/preview_dialog_frame.h"

namespace vecdlg {
namespace {

struct ViewModeDialogState {
  DrawingHandle working{};  // the working copy, made and freed by the export
  uint32_t flags = 0;
  int32_t attach_mode = 0;
  HelpContext help;
};

// The open dialog's state and its own resizable frame (layout values); one at a time.
ViewModeDialogState* g_open = nullptr;
PreviewFrame g_frame{kIdViewModePreview, kIdViewModePreviewBox};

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
  if (!g_frame.attach(dlg, &st.working)) {
    ui::end_dialog(dlg, kEndInitFailed);
    return;
  }
  g_frame.record_layout(dlg);
  g_frame.set_checked(dlg, (st.flags & DLGF_SHOW_PREVIEW) != 0);
  if (!g_frame.bind(dlg, &st.working, st.attach_mode)) {
    ui::end_dialog(dlg, kEndInitFailed);
    return;
  }
  // A mode the dialog does not know checks neither button.
  const int32_t mode = vk_get_view_mode(&st.working);
  if (mode == VK_VIEW_FIT || mode == VK_VIEW_SNAP)
    ui::check_radio_button(dlg, kIdViewModeFit, kIdViewModeSnap,
                           kIdViewModeFit + static_cast<uint32_t>(mode));
  g_frame.start(dlg);
}

// Every notification of a control counts, not only clicks.
bool on_command(ZorWnd dlg, ViewModeDialogState& st, uint32_t id) {
  switch (id) {
    case ui::kIdOk:
      ui::end_dialog(dlg, kEndOk);
      return true;
    case ui::kIdCancel:
      ui::end_dialog(dlg, kEndCancel);
      return true;
    case kIdViewModeFit:
    case kIdViewModeSnap:
      vk_set_view_mode(&st.working, id == kIdViewModeFit ? VK_VIEW_FIT : VK_VIEW_SNAP);
      g_frame.redraw(dlg);
      return true;
    case kIdViewModePreviewBox:
      g_frame.preview_toggled(dlg);
      return true;
    default:
      return false;
  }
}

intptr_t view_mode_dialog_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog:
      g_open = reinterpret_cast<ViewModeDialogState*>(lp);
      init_dialog(dlg, *g_open);
      return 1;
    case ui::kMsgCommand:
      if (!g_open) return 0;
      if (on_command(dlg, *g_open, ui::lo_word(wp))) return 1;
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    case ui::kMsgHelp:
      if (!g_open) return 0;
      return handle_help_message(g_open->help, msg, wp, lp) ? 1 : 0;
    case ui::kMsgDestroy:
      g_frame.closed();
      return 0;
    default: {
      // Size, size limits and palettes; query-new-palette answers what the preview did.
      intptr_t answer = 0;
      return g_frame.handle_message(dlg, msg, wp, lp, &answer) ? answer : 0;
    }
  }
}

ChangeNotice view_mode_notice(int32_t phase) {
  ChangeNotice n{};
  n.size = sizeof(ChangeNotice);
  n.code = CHANGE_VIEW_MODE;
  n.phase = phase;
  n.one = 1;
  return n;
}

}  // namespace
}  // namespace vecdlg

using namespace vecdlg;

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL Zor_VecDlgViewMode(ZorWnd parentWindow,
                                                            DrawingHandle* drawing,
                                                            int32_t* viewMode, uint32_t flags,
                                                            HelpCallback helpCallback,
                                                            void* userData) {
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
      [&] {
        ViewModeDialogState* outer = g_open;
        const intptr_t end =
            run_dialog(kViewModeTemplateId, parentWindow, view_mode_dialog_proc, &st);
        g_open = outer;
        return end;
      },
      [&] {
        int32_t rc = RC_SUCCESS;
        if (flags & DLGF_APPLY) {
          const ChangeNotice before = view_mode_notice(0);
          rc = vk_notify_change(drawing, &before);
          if (rc == RC_SUCCESS) {
            rc = commit_bound_copy(drawing, &st.working, view);
            const ChangeNotice after = view_mode_notice(1);
            vk_notify_change(drawing, &after);
          }
        }
        // The mode reaches the caller on every OK, a vetoed commit included.
        if (viewMode) *viewMode = vk_get_view_mode(&st.working);
        return rc;
      });
}
