// What the layers list and the groups list dialogs share: the per-call state (the
// caller's flags, the working copy, help), the run over a working copy, the
// routing of their messages (OK, Cancel, New, Edit, Delete, help, the list's
// notifications), and the row chores that read the same for layers and groups:
// a row's item by its name, rename in place, delete after a confirmation.
// Each dialog keeps what is its own: its columns and how it fills them, what New
// and Edit start from and apply, its question before a delete, and what a double
// click does.
#pragma once

#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>
#include <zor/vk.h>

#include <cstdint>
#include <cstring>

#include "frame/frame.h"
#include "layers/common.h"
#include "layers/kernel_calls.h"

namespace vecdlg {

struct ListDialogState {
  uint32_t flags = 0;
  DrawingHandle working{};
  HelpContext help;
};

// The properties dialog opened from a list works on the working copy and leaves
// applying to the list.
inline uint32_t nested_flags(const ListDialogState& st) {
  return st.flags & ~DLGF_APPLY;
}

// One list dialog's controls, its captions and its own handlers.
struct ListDialogActions {
  uint32_t list_id, new_id, edit_id, delete_id;
  // String slots of the dialog's caption (also the title of its error reports)
  // and of the New, Edit and Delete captions.
  uint32_t title_slot, new_slot, edit_slot, delete_slot;
  // At initialisation, once help, the font and the captions are set: sets up the
  // columns and fills the list. Answers RC_SUCCESS, else the code that ends the
  // dialog.
  intptr_t (*set_up_list)(ZorWnd dlg, ListDialogState& st);
  void (*new_item)(ZorWnd dlg, ListDialogState& st);
  void (*edit_item)(ZorWnd dlg, ListDialogState& st);
  void (*delete_item)(ZorWnd dlg, ListDialogState& st);
  // The label editor ended with `typed`; answers whether the list keeps it.
  bool (*rename_item)(ZorWnd dlg, ListDialogState& st, int row, const char16_t* typed);
  // A double click on a cell (row and column as the list reports them); null
  // when a double click does nothing.
  void (*double_click)(ZorWnd dlg, ListDialogState& st, int row, int column);
};

// The body of a list dialog's procedure. `open` is the dialog's module-level
// state pointer, set at initialisation and read by the command and help
// handlers; the notification handlers find the state through the dialog window.
intptr_t list_dialog_message(const ListDialogActions& actions, ListDialogState*& open, ZorWnd dlg,
                             uint32_t msg, ui::WParam wp, ui::LParam lp);

// The export of a list dialog: runs list template `template_id` with `proc` over
// a working copy of `drawing` (null: RC_INVALID_PARAMETER). OK copies the working
// copy back into the drawing and answers that copy's result, Cancel answers
// RC_USER_ABORT. `open` is restored afterwards.
int32_t run_list_dialog(uint32_t template_id, ui::DlgProc proc, ZorWnd parent,
                        DrawingHandle* drawing, uint32_t flags, const HelpContext& help,
                        ListDialogState*& open);

// After New: selects the last row, when there is one.
void select_last_row(ZorWnd list);

// Fills the list from the drawing: removes all rows, then adds one row per item
// in the kernel's index order with the item's name, and calls
// `other_cells(row, info)` for the dialog's other cells. The first failing call
// stops the fill and is its result (a failed count included: it is no empty
// drawing), else RC_SUCCESS.
template <class K, class Cells>
int32_t fill_rows(ZorWnd list, const DrawingHandle* d, Cells other_cells) {
  ui::listview_delete_all(list);
  const int32_t count = K::count(d);
  if (count < 0) return count;
  for (int32_t i = 0; i < count; ++i) {
    typename K::Handle h{};
    typename K::Info info{};
    int32_t rc = K::at(d, i, &h);
    if (rc == RC_SUCCESS) rc = K::get_info(d, &h, &info);
    if (rc != RC_SUCCESS) return rc;
    ui::listview_insert_item(list, i, name_of(info.name));
    other_cells(i, info);
  }
  return RC_SUCCESS;
}

// The item of a row, found by the row's name.
template <class K>
int32_t find_row(const DrawingHandle* d, ZorWnd list, int row, typename K::Handle* handle,
                 typename K::Info* info) {
  return find_by_name<K>(d, row_name(list, row).c_str(), handle, info);
}

// What New starts from: a copy of the selected row's descriptor, its name
// included, when there is a selected row and its item can be read; else a fresh
// descriptor, all zero but its size. Answers whether it is a fresh one (the
// dialog then sets its own defaults).
template <class K>
bool start_new_from_selection(const DrawingHandle* d, ZorWnd list, typename K::Info* info) {
  const int row = selected_row(list);
  if (row >= 0) {
    typename K::Handle h{};
    if (find_row<K>(d, list, row, &h, info) == RC_SUCCESS) return false;
  }
  std::memset(info, 0, sizeof *info);
  info->size = sizeof *info;
  return true;
}

// Rename in place: the row's item gets `typed`, cut to 40 characters. The typed
// text is not checked here; the kernel's answer decides, and a refusal is
// reported under the dialog's title. Answers whether the list keeps the text.
template <class K>
bool rename_row(ZorWnd dlg, uint32_t title_slot, DrawingHandle* d, ZorWnd list, int row,
                const char16_t* typed) {
  typename K::Handle h{};
  typename K::Info info{};
  int32_t rc = find_row<K>(d, list, row, &h, &info);
  if (rc == RC_SUCCESS) {
    store_name(info.name, typed);
    rc = K::set_info(d, &h, &info);
  }
  if (rc != RC_SUCCESS) {
    report_error(dlg, title_slot, rc);
    return false;
  }
  return true;
}

// Asks, in a Yes/No box titled with the dialog's caption, the question of string
// slot `question_slot` about the row's name; on Yes deletes the row's item. A
// failed lookup is reported under the dialog's title, a refused delete is not.
// Answers whether the item was deleted (the caller then fills its list again).
template <class K>
bool confirm_and_delete_row(ZorWnd dlg, uint32_t title_slot, uint32_t question_slot,
                            DrawingHandle* d, ZorWnd list, int row) {
  const std::u16string name = row_name(list, row);
  if (show_message(dlg, ui::get_text(dlg), ui::kMbYesNo | ui::kMbIconQuestion,
                   dialog_string(question_slot), name) != ui::kIdYes) {
    return false;
  }
  typename K::Handle h{};
  const int32_t rc = K::find(d, name.c_str(), &h);
  if (rc != RC_SUCCESS) {
    report_error(dlg, title_slot, rc);
    return false;
  }
  return K::remove(d, &h) == RC_SUCCESS;
}

}  // namespace vecdlg
