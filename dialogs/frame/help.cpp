// The help protocol shared by every dialog and page, and the end-code mapping of
// the run pattern.
#include <zor/ui.h>
#include <zor/ui_controls.h>
#include <zor/vecdlg.h>

#include "frame/frame.h"

namespace vecdlg {

bool init_help(ZorWnd dialog, const HelpContext& help) {
  if ((help.flags & DLGF_HELP) == 0) return true;
  if (!help.callback) {
    ui::end_dialog(dialog, kEndHelpWithoutCallback);
    return false;
  }
  if (help.help_button_id) ui::enable_window(ui::get_dlg_item(dialog, help.help_button_id), true);
  return true;
}

void help_button_pressed(const HelpContext& help) {
  if (help.callback) help.callback(help.help_id, 0, 0, help.user_data);
}

void context_help(const HelpContext& help, const ui::HelpInfo* info) {
  if (!help.callback) return;
  const ZorWnd item = info ? info->item : 0;
  const int32_t id = info ? info->ctrl_id : 0;
  help.callback(help.help_id, item, id, help.user_data);
}

bool handle_help_message(const HelpContext& help, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgHelp && help.callback) {
    context_help(help, reinterpret_cast<const ui::HelpInfo*>(lp));
    return true;  // handled; without a callback the request goes on as usual
  }
  if (msg == ui::kMsgCommand && help.help_button_id && ui::lo_word(wp) == help.help_button_id &&
      ui::hi_word(wp) == ui::kBnClicked) {
    help_button_pressed(help);
    return true;
  }
  return false;
}

bool handle_page_help_message(const HelpContext& help, uint32_t msg, ui::WParam wp, ui::LParam lp) {
  if (msg == ui::kMsgHelp && help.callback) {
    context_help(help, reinterpret_cast<const ui::HelpInfo*>(lp));
    return true;  // handled; without a callback the request goes on as usual
  }
  if (msg == ui::kMsgNotify && lp) {
    const auto* hdr = reinterpret_cast<const ui::NotifyHeader*>(lp);
    if (hdr->code == ui::kPsnHelp) {
      help_button_pressed(help);
      return true;
    }
  }
  (void)wp;
  return false;
}

int32_t result_of_end_code(intptr_t end_code) {
  if (end_code == kEndOk) return RC_SUCCESS;
  if (end_code == kEndCancel) return RC_USER_ABORT;
  return static_cast<int32_t>(end_code);
}

}  // namespace vecdlg
