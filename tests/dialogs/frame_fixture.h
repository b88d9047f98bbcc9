// Shared by the frame tests: puts the library back into the state it starts in.
#pragma once

#include <zor/vecdlg.h>

#include "frame/frame.h"

namespace frame_test {

// Detaches the library down to zero and attaches it once again: every text is its
// default, no caller's font is set, one attach is counted, as after loading.
inline void restart_library() {
  const ZorModule module = vecdlg::module_handle();
  while (vecdlg::attach_count() > 0) DllMain(module, DLL_REASON_PROCESS_DETACH, nullptr);
  Zor_VecDlgSetFont(nullptr);
  DllMain(module, DLL_REASON_PROCESS_ATTACH, nullptr);
}

}  // namespace frame_test
