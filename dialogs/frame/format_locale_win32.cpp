// The "C" locale for one thread, Windows: the thread is given a locale of its own
// for the while, set to "C", and given back the one it had and its old mode.
#include <locale.h>

#include "frame/format.h"

namespace vecdlg {

CLocaleScope::CLocaleScope() {
  mode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  if (const char* now = setlocale(LC_ALL, nullptr)) name_ = now;
  setlocale(LC_ALL, "C");
}

CLocaleScope::~CLocaleScope() {
  if (!name_.empty()) setlocale(LC_ALL, name_.c_str());
  if (mode_ > 0) _configthreadlocale(mode_);
}

}  // namespace vecdlg
