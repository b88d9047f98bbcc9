// Message boxes through the shared message buffer, and the error reporter.
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <algorithm>

#include "frame/frame.h"

namespace vecdlg {
namespace {

// The shared message buffer every message box text is formatted into.
char16_t g_message[kMessageBufferUnits] = {};
size_t g_message_length = 0;

}  // namespace

std::u16string_view last_message() {
  return {g_message, g_message_length};
}

int show_message(ZorWnd owner, std::u16string_view title, uint32_t style, const char16_t* format,
                 std::span<const FormatArg> args) {
  const std::u16string text = format_text(format, args, kMessageBufferUnits - 1);
  g_message_length = std::min(text.size(), kMessageBufferUnits - 1);
  std::copy_n(text.data(), g_message_length, g_message);
  g_message[g_message_length] = 0;

  const ZorWnd focus = ui::get_focus();
  const int answer = ui::message_box(owner, last_message(), title, style);
  // The window that had the focus may have gone while the box was up.
  if (focus && ui::is_window(focus)) ui::set_focus(focus);
  return answer;
}

uint32_t error_message_slot(int32_t result_code) {
  switch (result_code) {
    case RC_VECTOR_LOCKED:
      return 278;
    case RC_LAYER_NOT_FOUND:
      return 280;
    case RC_LAYER_EXISTS:
      return 281;
    case RC_GROUP_NOT_FOUND:
      return 282;
    case RC_GROUP_EXISTS:
      return 283;
    case RC_NO_MEMORY:
      return 284;
    default:
      return 287;
  }
}

int report_error(ZorWnd owner, uint32_t title_slot, int32_t result_code) {
  // The message goes in as an argument, so a "%s" in a replaced text stays "%s".
  return show_message(owner, dialog_string(title_slot), ui::kMbOk | ui::kMbIconExclamation, u"%s",
                      dialog_string(error_message_slot(result_code)));
}

}  // namespace vecdlg
