// What the display option dialogs with a live preview (render options, view mode)
// have in common: one open dialog at a time with its own resizable frame, the same
// message routing, the same opening of the frame over the working copy, and the
// same commit of the working copy between a before- and an after-notice.
//
// A dialog keeps one OptionDialog<State> in its module variables; State holds the
// working copy (`working`), the caller's flags (`flags`), the attach mode
// (`attach_mode`) and the help context (`help`). The dialog's own parts stay in
// its file: the captions and controls set up at initialisation, the commands, the
// notice's code and detail, and what reaches the caller's pointers.
//
//   OptionDialog<MyState> g_dialog{{kIdPreview, kIdPreviewBox}};
//
//   void init_dialog(ZorWnd dlg, MyState& st) {
//     if (!init_help(dlg, st.help)) return;      // ended with -13
//     ...font and captions...
//     if (!g_dialog.open_frame(dlg, st)) return;  // ended with -1
//     ...the dialog's own controls...
//     g_dialog.frame.start(dlg);
//   }
//   intptr_t my_proc(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp) {
//     return g_dialog.route(dlg, msg, wp, lp, init_dialog, on_command);
//   }
//   ...in the export's run step: return g_dialog.run(kTemplateId, parent, my_proc, st);
//   ...in its commit step: commit_with_notices(drawing, &st.working, view, code, detail)
#pragma once

#include <zor/ui.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdint>

#include "frame/frame.h"
#include "frame/guard.h"
#include "kernel/working_copy.h"
#include "resources/templates.h"
#include "view/preview_dialog_frame.h"

namespace vecdlg {

template <class State>
struct OptionDialog {
  using Init = void (*)(ZorWnd dlg, State& st);
  // Answers true when it handled the command of control `id` (neither Cancel
  // nor the Preview box, which route() handles).
  using Command = bool (*)(ZorWnd dlg, State& st, uint32_t id);

  PreviewFrame frame;     // this dialog's own preview frame and layout values
  State* open = nullptr;  // the open dialog's state

  // Binds the preview to the working copy: attaches the preview control, records
  // the layout values, checks the Preview box from DLGF_SHOW_PREVIEW and attaches
  // the working copy in the state's attach mode. On failure ends the dialog with
  // -1 and answers false.
  bool open_frame(ZorWnd dlg, State& st) {
    if (!frame.attach(dlg, &st.working)) {
      ui::end_dialog(dlg, kEndInitFailed);
      return false;
    }
    frame.record_layout(dlg);
    frame.set_checked(dlg, (st.flags & DLGF_SHOW_PREVIEW) != 0);
    if (!frame.bind(dlg, &st.working, st.attach_mode)) {
      ui::end_dialog(dlg, kEndInitFailed);
      return false;
    }
    return true;
  }

  // The dialog procedure's routing: initialisation with the state passed in
  // lparam; commands, where every notification of a control counts, not only
  // clicks: Cancel ends the dialog, the Preview box shows or hides the preview,
  // the others go to `command` and what it does not handle may be a help request;
  // help; the end of the dialog; and the frame's size, size-limit and palette
  // messages (query-new-palette answers what the preview did).
  intptr_t route(ZorWnd dlg, uint32_t msg, ui::WParam wp, ui::LParam lp, Init init,
                 Command command) {
    switch (msg) {
      case ui::kMsgInitDialog:
        open = reinterpret_cast<State*>(lp);
        init(dlg, *open);
        return 1;
      case ui::kMsgCommand: {
        if (!open) return 0;
        const uint32_t id = ui::lo_word(wp);
        if (id == ui::kIdCancel) {
          ui::end_dialog(dlg, kEndCancel);
          return 1;
        }
        if (id == frame.check_id) {
          frame.preview_toggled(dlg);
          return 1;
        }
        if (command(dlg, *open, id)) return 1;
        return handle_help_message(open->help, msg, wp, lp) ? 1 : 0;
      }
      case ui::kMsgHelp:
        if (!open) return 0;
        return handle_help_message(open->help, msg, wp, lp) ? 1 : 0;
      case ui::kMsgDestroy:
        frame.closed();
        return 0;
      default: {
        intptr_t answer = 0;
        return frame.handle_message(dlg, msg, wp, lp, &answer) ? answer : 0;
      }
    }
  }

  // Runs template `id` over `st` and answers its end code; the state open before
  // (if any) is the open one again afterwards.
  intptr_t run(uint32_t id, ZorWnd owner, ui::DlgProc proc, State& st) {
    const RestoreOnExit<State*> restore(open);
    return run_dialog(id, owner, proc, &st);
  }
};

// A change notice of `code` for `phase` (0 before, 1 after) with `detail` in its
// detail word, no layer pointers and everything else zero.
ChangeNotice option_notice(int32_t code, int32_t phase, int32_t detail);

// Sends the before-notice to the caller's drawing; when it is answered with
// RC_SUCCESS, commits the working copy (commit_bound_copy) and sends the
// after-notice, whose answer is ignored. Answers the veto or the commit's result.
int32_t commit_with_notices(DrawingHandle* caller, const DrawingHandle* working,
                            const ViewState& view, int32_t code, int32_t detail);

}  // namespace vecdlg
