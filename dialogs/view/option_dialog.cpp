// The notices and the commit of the display option dialogs (option_dialog.h).
#include "view/option_dialog.h"

namespace vecdlg {

// Builds zero-filled change notices and brackets the commit of a working copy with two of them,
// both sent to the caller's drawing.
ChangeNotice option_notice(int32_t code, int32_t phase, int32_t detail) {
  ChangeNotice n{};
  n.size = sizeof(ChangeNotice);
  n.code = code;
  n.phase = phase;
  n.one = 1;
  n.detail = detail;
  return n;
}

int32_t commit_with_notices(DrawingHandle* caller, const DrawingHandle* working,
                            const ViewState& view, int32_t code, int32_t detail) {
  const ChangeNotice before = option_notice(code, 0, detail);
  int32_t rc = vk_notify_change(caller, &before);
  // A veto ends here with no after-notice; past this point the after-notice goes out even when the
  // commit fails.
  if (rc != RC_SUCCESS) return rc;
  rc = commit_bound_copy(caller, working, view);
  const ChangeNotice after = option_notice(code, 1, detail);
  vk_notify_change(caller, &after);
  return rc;
}

}  // namespace vecdlg
