// Start-up and shut-down: DllMain with its count of process attaches, driven by a
// load-time constructor and an unload-time destructor.
#include <cstdlib>
#include <zor/vecdlg.h>

#include "frame/frame.h"
#include "frame/guard.h"
#include "kernel/image_file.h"
#include "resources/resources.h"

namespace vecdlg {
namespace {

int32_t g_attach_count = 0;
ZorModule g_module = nullptr;
ZorIcon g_icon = nullptr;

// Whether the constructor's own attach succeeded, so the destructor undoes only
// what it did.
bool g_loaded_by_constructor = false;

}  // namespace

ZorModule module_handle() {
  return g_module;
}
ZorIcon dialog_icon() {
  return g_icon;
}
int32_t attach_count() {
  return g_attach_count;
}

}  // namespace vecdlg

namespace vecdlg {
namespace {

// Undoes a first attach that did not get to its end: the texts copied so far, the
// font and the module handle go again.
class StartUndo {
 public:
  ~StartUndo() {
    if (armed_) {
      stop_string_table();
      g_module = nullptr;
    }
  }
  void keep() { armed_ = false; }

 private:
  bool armed_ = true;
};

// The first process attach: answers false, with nothing left behind, when a text,
// the font or the icon cannot be made.
bool first_attach(ZorModule module) {
  StartUndo undo;
  g_module = module;
  if (!start_string_table()) return false;
  g_icon = create_dialog_icon();
  undo.keep();
  return true;
}

}  // namespace
}  // namespace vecdlg

ZOR_EXTERN_C ZOR_EXPORT int32_t ZOR_CALL DllMain(ZorModule module, uint32_t reason, void*) {
  using namespace vecdlg;
  switch (reason) {
    case DLL_REASON_PROCESS_ATTACH:
      if (g_attach_count == 0 && !guard_export_as(false, [&] { return first_attach(module); })) {
        return 0;
      }
      ++g_attach_count;
      return 1;
    case DLL_REASON_PROCESS_DETACH:
      if (g_attach_count == 0) return 1;  // nothing attached: nothing to release
      if (--g_attach_count == 0) {
        stop_string_table();
        forget_image_file();
        destroy_dialog_icon(g_icon);
        g_icon = nullptr;
        g_module = nullptr;
      }
      return 1;
    default:
      return 1;
  }
}

namespace {

void unload_library() {
  if (vecdlg::g_loaded_by_constructor) {
    vecdlg::g_loaded_by_constructor = false;
    DllMain(vecdlg::g_module, DLL_REASON_PROCESS_DETACH, nullptr);
  }
}

// The detach is registered with atexit from the constructor rather than made a
// destructor: the handler then runs at exit (or when the library is unloaded)
// before the static objects of the libraries it calls (graphics, imaging kernel)
// are destroyed, since they were constructed before this library's constructor.
__attribute__((constructor)) void load_library() {
  vecdlg::g_loaded_by_constructor =
      DllMain(vecdlg::own_module(), DLL_REASON_PROCESS_ATTACH, nullptr) != 0;
  std::atexit(unload_library);
}

}  // namespace
