// The resizable preview frame of the view dialogs (preview_dialog_frame.h).
#include "view/preview_dialog_frame.h"

#include "frame/frame.h"
#include "view/preview_control.h"

namespace vecdlg {

// Turns a dialog's static control into a live preview and keeps it fitted as the dialog is
// resized. record_layout stores the smallest size and the edge gaps that handle_message later
// works from; until it has run, handle_message declines whatever arrives. The check box itself
// holds the on/off state: start, preview_toggled and the palette cases read it back rather than
// keep a copy.
ZorWnd PreviewFrame::preview(ZorWnd dlg) const {
  return ui::get_dlg_item(dlg, preview_id);
}

bool PreviewFrame::attach(ZorWnd dlg, DrawingHandle* working) const {
  return attach_preview(preview(dlg), working, nullptr);
}

void PreviewFrame::record_layout(ZorWnd dlg) {
  const ZorRect window = ui::get_window_rect(dlg);
  const ZorRect pv = ui::get_window_rect(preview(dlg));
  min_size = {window.right - window.left + 1, window.bottom - window.top + 1};
  // Both rectangles are in screen coordinates, so moving the dialog does not change the gaps: a
  // window edge at 500 and a preview edge at 480 give 20.
  right_gap = window.right - pv.right;
  bottom_gap = window.bottom - pv.bottom;
  laid_out = true;
}

void PreviewFrame::set_checked(ZorWnd dlg, bool on) const {
  ui::check_dlg_button(dlg, check_id, on ? ui::kChecked : ui::kUnchecked);
}

bool PreviewFrame::checked(ZorWnd dlg) const {
  return ui::is_dlg_button_checked(dlg, check_id) == ui::kChecked;
}

bool PreviewFrame::bind(ZorWnd dlg, DrawingHandle* working, int32_t attach_mode) const {
  if (vk_attach_window(preview(dlg), working, attach_mode, 1) != RC_SUCCESS) return false;
  // Reached only after a successful attach, so a refused working copy keeps its origin.
  vk_set_origin(working, 0, 0);
  return true;
}

void PreviewFrame::start(ZorWnd dlg) const {
  ui::show_window(preview(dlg), checked(dlg));
  const ZorRect client = ui::get_client_rect(dlg);
  // Posted, not sent, so that it is handled after initialisation returns; the handler reads the
  // client rectangle again and does not use these coordinates.
  ui::post(dlg, ui::kMsgSize, ui::kSizeRestored, ui::make_lparam(client.right, client.bottom));
  ui::send(dlg, ui::kMsgSetIcon, 0, reinterpret_cast<ui::LParam>(dialog_icon()));
}

void PreviewFrame::preview_toggled(ZorWnd dlg) const {
  const ZorWnd pv = preview(dlg);
  if (checked(dlg)) {
    ui::show_window(pv, true);
    ui::invalidate(pv, nullptr, true);
  } else {
    ui::show_window(pv, false);
  }
}

void PreviewFrame::redraw(ZorWnd dlg) const {
  ui::invalidate(preview(dlg), nullptr, true);
}

bool PreviewFrame::handle_message(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp,
                                  intptr_t* answer) const {
  if (!laid_out) return false;
  *answer = 1;
  switch (msg) {
    case ui::kMsgSize: {
      // The preview keeps its top-left corner and its distances to the dialog's
      // right and bottom edges; its own size handling fits the viewport.
      const ZorWnd pv = preview(dlg);
      const ZorRect at = ui::get_window_rect_in_parent(pv);
      const ZorRect client = ui::get_client_rect(dlg);
      // With client.right 400, at.left 10 and right_gap 20 the width is 371.
      const int width = client.right - at.left - right_gap + 1;
      const int height = client.bottom - at.top - bottom_gap + 1;
      const bool same = at.right - at.left == width && at.bottom - at.top == height;
      ui::move_window(pv, at.left, at.top, width, height, true);
      // An unchanged size sends the preview no size message of its own; it still
      // has to fit the viewport (the first layout after initialisation).
      if (same) {
        const ZorRect pc = ui::get_client_rect(pv);
        ui::send(pv, ui::kMsgSize, ui::kSizeRestored, ui::make_lparam(pc.right, pc.bottom));
      }
      // A hidden preview is still moved and sized; preview_toggled repaints it when it is shown
      // again.
      if (ui::is_visible(pv)) ui::invalidate(pv, nullptr, true);
      return true;
    }
    case ui::kMsgGetMinMaxInfo: {
      auto* mm = reinterpret_cast<ui::MinMaxInfo*>(lp);
      if (!mm) return false;
      const ZorSize screen = ui::screen_size();
      mm->max_size = screen;
      mm->max_track = screen;
      mm->max_position = {0, 0};
      mm->min_track = min_size;
      return true;
    }
    case ui::kMsgQueryNewPalette:
      // The dialog procedure's own answer is the message's answer.
      *answer = checked(dlg) ? ui::send(preview(dlg), msg, wp, lp) : 1;
      return true;
    case ui::kMsgPaletteChanged:
      // wp is passed on unchanged because the preview compares it with its own handle to skip
      // palette changes it caused itself.
      if (checked(dlg)) ui::send(preview(dlg), msg, wp, lp);
      ui::set_msg_result(dlg, 1);
      return true;
    default:
      return false;
  }
}

}  // namespace vecdlg
