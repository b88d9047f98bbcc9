// The library's own module on POSIX systems: the base address the dynamic linker
// loaded it at.
#include <dlfcn.h>

#include "frame/frame.h"

namespace vecdlg {

ZorModule own_module() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&own_module), &info) && info.dli_fbase) {
    return info.dli_fbase;
  }
  return nullptr;
}

}  // namespace vecdlg
