// What the layers list and the groups list dialogs share: message routing, the
// run over a working copy, list chores.
#include "layers/list_dialog.h"

#include <zor/ui_controls.h>

#include "frame/guard.h"
#include "kernel/working_copy.h"
#include "resources/templates.h"

namespace vecdlg {
namespace {

// Enables Edit and Delete exactly when the list has a selected row.
void update_list_buttons(ZorWnd dlg, const ListDialogActions& a) {
  update_edit_delete(dlg, ui::get_dlg_item(dlg, a.list_id), a.edit_id, a.delete_id);
}

// The state is read from the dialog's user data, which list_dialog_message sets at initialisation.
// A notification that arrives before that, or from a control other than the list, is answered with
// 0.
intptr_t on_notify(const ListDialogActions& a, ZorWnd dlg, const ui::NotifyHeader* hdr) {
  auto* st = reinterpret_cast<ListDialogState*>(ui::get_user_data(dlg));
  if (!st || !hdr || hdr->id != a.list_id) return 0;
  switch (hdr->code) {
    case ui::kLvnItemChanged:
      update_list_buttons(dlg, a);
      return 1;
    case ui::kLvnEndLabelEdit: {
      const auto* info = reinterpret_cast<const ui::ListViewDispInfo*>(hdr);
      if (!info->item.text) return 0;  // cancelled: nothing to decide
      const bool accept = a.rename_item(dlg, *st, info->item.item, info->item.text);
      // The return value only says that the notification was handled. The list reads its answer
      // from the message result: 1 keeps the typed text, 0 puts the old label back.
      ui::set_msg_result(dlg, accept ? 1 : 0);
      return 1;
    }
    case ui::kNmDblClk: {
      if (!a.double_click) return 0;
      const auto* nm = reinterpret_cast<const ui::ListViewNotify*>(hdr);
      // Row and column are passed on unchecked. A double click beside the rows can report row -1,
      // so the handler has to reject it.
      a.double_click(dlg, *st, nm->item, nm->sub_item);
      return 1;
    }
    default:
      return 0;
  }
}

void on_init(const ListDialogActions& a, ZorWnd dlg, ListDialogState& st) {
  if (!init_help(dlg, st.help)) return;
  apply_dialog_font(dlg);
  ui::set_text(dlg, dialog_string(a.title_slot));
  set_item_caption(dlg, a.new_id, a.new_slot);
  set_item_caption(dlg, a.edit_id, a.edit_slot);
  set_item_caption(dlg, a.delete_id, a.delete_slot);
  set_item_caption(dlg, ui::kIdCancel, 1);
  set_item_caption(dlg, ui::kIdOk, 0);
  // A failure here is itself the end code, so the dialog closes with it and the buttons are left
  // alone.
  const intptr_t end = a.set_up_list(dlg, st);
  if (end != RC_SUCCESS) {
    ui::end_dialog(dlg, end);
    return;
  }
  update_list_buttons(dlg, a);
}

}  // namespace

intptr_t list_dialog_message(const ListDialogActions& a, ListDialogState*& open, ZorWnd dlg,
                             uint32_t msg, ui::WParam wp, ui::LParam lp) {
  switch (msg) {
    case ui::kMsgInitDialog:
      open = reinterpret_cast<ListDialogState*>(lp);
      // This must come before on_init, which fills the list: on_notify ignores notifications as
      // long as the user data is null.
      ui::set_user_data(dlg, static_cast<uintptr_t>(lp));
      on_init(a, dlg, *open);
      return 1;
    case ui::kMsgNotify:
      return on_notify(a, dlg, reinterpret_cast<const ui::NotifyHeader*>(lp));
    case ui::kMsgCommand: {
      if (!open || ui::hi_word(wp) != ui::kBnClicked) return 0;
      const uint32_t id = ui::lo_word(wp);
      if (id == ui::kIdOk) {
        // Nothing is saved here. The working copy is committed in run_list_dialog, after the
        // dialog has ended.
        ui::end_dialog(dlg, kEndOk);
      } else if (id == ui::kIdCancel) {
        ui::end_dialog(dlg, kEndCancel);
      } else if (id == a.new_id) {
        a.new_item(dlg, *open);
      } else if (id == a.edit_id) {
        a.edit_item(dlg, *open);
      } else if (id == a.delete_id) {
        a.delete_item(dlg, *open);
      } else {
        return handle_help_message(open->help, msg, wp, lp) ? 1 : 0;
      }
      return 1;
    }
    case ui::kMsgHelp:
      if (!open) return 0;
      return handle_help_message(open->help, msg, wp, lp) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t run_list_dialog(uint32_t template_id, ui::DlgProc proc, ZorWnd parent,
                        DrawingHandle* drawing, uint32_t flags, const HelpContext& help,
                        ListDialogState*& open) {
  if (!drawing) return RC_INVALID_PARAMETER;
  ListDialogState st;
  st.flags = flags;
  st.help = help;
  // Initialisation points `open` at the local `st`, so without the restore it would dangle once
  // this function returns.
  const RestoreOnExit<ListDialogState*> restore(open);
  // The handlers change only `st.working`; commit_copy is the one step here that writes to the
  // caller's drawing.
  return run_with_working_copy(
      drawing, &st.working, [] {}, [&] { return run_dialog(template_id, parent, proc, &st); },
      [&] { return commit_copy(drawing, &st.working); });
}

void select_last_row(ZorWnd list) {
  const int count = ui::listview_item_count(list);
  // Rows count from 0, so with 3 rows row 2 is selected. The check keeps an empty list from asking
  // for row -1.
  if (count > 0) select_row(list, count - 1);
}

}  // namespace vecdlg
