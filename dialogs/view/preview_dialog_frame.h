// The resizable frame shared by the dialogs that show a live preview of a working
// copy (transform and camera, render options, view mode): the preview control
// bound to the working copy, the Preview check box, the layout values recorded at
// initialisation, sizing within limits, palette forwarding and the dialog icon.
//
// A dialog keeps one PreviewFrame in its module variables and uses it so:
//
//   case ui::kMsgInitDialog:
//     ...
//     if (!g_frame.attach(dlg, &st.working)) { ui::end_dialog(dlg, kEndInitFailed); return 1; }
//     g_frame.record_layout(dlg);                // smallest size, right and bottom gaps
//     g_frame.set_checked(dlg, st.flags & DLGF_SHOW_PREVIEW);
//     if (!g_frame.bind(dlg, &st.working, st.attach_mode)) { ...end with -1... }
//     ...
//     g_frame.start(dlg);                        // show or hide, lay out, icon
//   case ui::kMsgCommand:  Preview box clicked: g_frame.preview_toggled(dlg);
//                          after a change of the working copy: g_frame.redraw(dlg);
//   default: {
//     intptr_t answer = 0;
//     if (g_frame.handle_message(dlg, msg, wp, lp, &answer)) return answer;
//   }
//
// handle_message handles the size, size-limit and palette messages; `answer` is
// what the dialog procedure returns for them (for query-new-palette the preview's
// own answer, which the dialog manager passes on as it stands; for the others 1,
// with the message-result slot set where the answer matters).
#pragma once

#include <zor/base.h>
#include <zor/ui.h>
#include <zor/vk.h>

#include <cstdint>

namespace vecdlg {

struct PreviewFrame {
  uint32_t preview_id = 0;  // the static control that becomes the preview
  uint32_t check_id = 0;    // the Preview check box

  // Layout values, recorded at initialisation (zero before).
  ZorSize min_size{0, 0};  // the initial window size plus one pixel each way
  int32_t right_gap = 0;   // dialog window's right edge - preview's right edge
  int32_t bottom_gap = 0;  // dialog window's bottom edge - preview's bottom edge
  bool laid_out = false;   // record_layout ran for the open dialog

  // The preview control of `dlg` (0 when missing).
  ZorWnd preview(ZorWnd dlg) const;
  // attach_preview on the preview control with `working` and no bitmap.
  bool attach(ZorWnd dlg, DrawingHandle* working) const;
  // Records the smallest size and the gaps from the window rectangles.
  void record_layout(ZorWnd dlg);
  // Checks or clears the Preview box.
  void set_checked(ZorWnd dlg, bool checked) const;
  bool checked(ZorWnd dlg) const;
  // vk_attach_window(preview, working, attach mode, 1); on success the working
  // copy's origin pair becomes (0, 0). False when the kernel refuses.
  bool bind(ZorWnd dlg, DrawingHandle* working, int32_t attach_mode) const;
  // Shows the preview when the box is checked (hides it otherwise), posts a size
  // message to the dialog so that the preview is laid out once the dialog is up,
  // and sets the dialog's small icon to the library's icon.
  void start(ZorWnd dlg) const;
  // The Preview box changed: show and redraw the preview, or hide it.
  void preview_toggled(ZorWnd dlg) const;
  // Repaints the preview (whole area, with erase).
  void redraw(ZorWnd dlg) const;
  // Size, size limits and palette messages; answers true when it handled `msg`.
  bool handle_message(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp,
                      intptr_t* answer) const;
  // The dialog is going away: the layout values no longer describe a dialog.
  void closed() { laid_out = false; }
};

}  // namespace vecdlg
