// What the layer and the group properties dialogs share: the run of the dialog
// over a per-call state with a module-level pointer to the open one, OK and Cancel
// and help, the name read at OK with its optional uniqueness check, and the
// descriptor steps of the exports (start from the caller's record or fetch it,
// copy back keeping the caller's `reserved`, apply only to an item that still
// exists). What a layer has besides its name (visible, locked, the active flag,
// change notices) stays with the layer dialog.
#pragma once

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/guard.h"
#include "layers/common.h"
#include "layers/kernel_calls.h"
#include "resources/templates.h"

namespace vecdlg {

// The per-call state of a properties dialog: the caller's flags, the drawing, the
// working descriptor and help.
template <class Info>
struct PropertiesState {
  uint32_t flags = 0;
  DrawingHandle* drawing = nullptr;
  Info info{};  // the working descriptor
  HelpContext help;
};

// Fills in the state an export hands to its dialog.
template <class Info>
void prepare_state(PropertiesState<Info>& st, DrawingHandle* drawing, uint32_t flags,
                   const HelpContext& help) {
  st.flags = flags;
  st.drawing = drawing;
  st.help = help;
}

// The start every properties dialog makes: help (false when that ended the
// dialog), the dialog font, the caption from `title_slot`, the name box's caption,
// OK and Cancel, and the working name in edit `name_id`, limited to 40
// characters.
bool start_properties_dialog(ZorWnd dlg, const HelpContext& help, uint32_t title_slot,
                             uint32_t name_box_id, uint32_t name_box_slot, uint32_t name_id,
                             std::u16string_view name);

// Runs properties template `template_id` with `proc` over `st`; `open` is the
// dialog's module-level state pointer, restored afterwards (the dialog may run
// nested inside a list dialog). Answers the end code.
template <class State>
intptr_t run_properties_dialog(uint32_t template_id, ui::DlgProc proc, ZorWnd parent, State& st,
                               State*& open) {
  const RestoreOnExit<State*> restore(open);
  return run_dialog(template_id, parent, proc, &st);
}

// The commands and help of a properties dialog: OK ends it when `accept(dlg)`
// agrees, Cancel (button, Escape, close box) ends it, the Help button and
// context help go to `help`. Answers the dialog procedure's result.
template <class Accept>
intptr_t properties_message(ZorWnd dlg, const HelpContext& help, uint32_t msg, ui::WParam wp,
                            ui::LParam lp, Accept accept) {
  if (msg == ui::kMsgCommand) {
    if (ui::hi_word(wp) != ui::kBnClicked) return 0;
    const uint32_t id = ui::lo_word(wp);
    if (id == ui::kIdOk) {
      if (accept(dlg)) ui::end_dialog(dlg, kEndOk);
      return 1;
    }
    if (id == ui::kIdCancel) {
      ui::end_dialog(dlg, kEndCancel);
      return 1;
    }
  }
  if (msg == ui::kMsgCommand || msg == ui::kMsgHelp) {
    return handle_help_message(help, msg, wp, lp) ? 1 : 0;
  }
  return 0;
}

// At OK: the name typed into edit `field_id` (at most 40 characters, not empty,
// see read_name_field). With `unique`, any answer of the kernel's name search
// other than "not found" (an error included) refuses it with the message of
// string slot `exists_slot` under the dialog's caption. Answers whether the dialog
// may end.
template <class K>
bool read_new_name(ZorWnd dlg, uint32_t field_id, const DrawingHandle* d, bool unique,
                   uint32_t exists_slot, std::u16string* name) {
  if (!read_name_field(dlg, field_id, name)) return false;
  if (unique) {
    typename K::Handle scratch{};
    if (K::find(d, name->c_str(), &scratch) != K::kNotFound) {
      show_message(dlg, ui::get_text(dlg), ui::kMbOk | ui::kMbIconExclamation,
                   dialog_string(exists_slot), *name);
      return false;
    }
  }
  return true;
}

// The working descriptor of a New export: a copy of the caller's record when
// given; else a fresh one, all zero but its size and `fresh_name`. Answers whether
// it is a fresh one (the dialog then sets its own defaults).
template <class Info>
bool start_new(const Info* given, Info* working, std::u16string_view fresh_name) {
  if (given) {
    std::memcpy(working, given, sizeof(Info));
    return false;
  }
  std::memset(working, 0, sizeof(Info));
  working->size = sizeof(Info);
  store_name(working->name, fresh_name);
  return true;
}

// A descriptor fetched from the kernel by start_edit, released (K::free_info)
// when the scope ends; nothing to release while it was not fetched.
template <class K>
class FetchedInfo {
 public:
  explicit FetchedInfo(typename K::Info* info) : info_(info) {}
  ~FetchedInfo() {
    if (fetched_) K::free_info(info_);
  }
  FetchedInfo(const FetchedInfo&) = delete;
  FetchedInfo& operator=(const FetchedInfo&) = delete;
  void set_fetched() { fetched_ = true; }

 private:
  typename K::Info* info_;
  bool fetched_ = false;
};

// The working descriptor of an Edit export: a copy of the caller's record when
// given, else fetched from the kernel into the descriptor `fetched` owns. Answers
// the fetch's result.
template <class K>
int32_t start_edit(const DrawingHandle* d, const typename K::Handle* handle,
                   const typename K::Info* given, typename K::Info* working,
                   FetchedInfo<K>& fetched) {
  if (given) {
    std::memcpy(working, given, sizeof(typename K::Info));
    return RC_SUCCESS;
  }
  std::memset(working, 0, sizeof(typename K::Info));
  const int32_t rc = K::get_info(d, handle, working);
  if (rc == RC_SUCCESS) fetched.set_fetched();
  return rc;
}

// Copies the edited descriptor back into the caller's record; the record's
// `reserved` belongs to the kernel and stays as the caller had it.
template <class Info>
void write_back_keeping_reserved(Info* caller, const Info& working) {
  if (!caller) return;
  const int32_t reserved = caller->reserved;
  std::memcpy(caller, &working, sizeof(Info));
  caller->reserved = reserved;
}

// Writes `info` to the item, after checking that it still exists (it may have
// gone while the dialog was open); `before` (when given) receives the descriptor
// the item had, so that the caller can put it back.
template <class K>
int32_t set_if_still_there(DrawingHandle* d, const typename K::Handle* handle,
                           const typename K::Info* info, typename K::Info* before = nullptr) {
  typename K::Info scratch{};
  typename K::Info* held = before ? before : &scratch;
  int32_t rc = K::get_info(d, handle, held);
  if (rc == RC_SUCCESS) rc = K::set_info(d, handle, info);
  return rc;
}

}  // namespace vecdlg
