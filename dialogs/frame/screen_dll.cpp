// The Windows DLL shows its dialogs on the desktop of the program that loaded it:
// there the window layer's backend, until one is installed, is the system's own
// screen. Only the DLL is built with this file; the tests link the library's core
// and run on the headless backend.
#include <zor/ui.h>

namespace {

struct ScreenByDefault {
  ScreenByDefault() { ui::set_screen_by_default(true); }
};
const ScreenByDefault g_screen_by_default;

}  // namespace
