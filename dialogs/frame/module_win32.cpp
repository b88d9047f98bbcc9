// The library's own module on Windows: the module handle of the DLL (or of the
// program it is linked into), which is its base address.
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#include <windows.h>

#include "frame/frame.h"

namespace vecdlg {

ZorModule own_module() {
  HMODULE module = nullptr;
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&own_module), &module)) {
    return module;
  }
  return nullptr;
}

}  // namespace vecdlg
