// The "C" locale for one thread, POSIX: the thread's own locale switched with
// uselocale, the process's left alone.
#include <locale.h>

#include "frame/format.h"

namespace vecdlg {
namespace {

// Made once; null if it cannot be made (numbers then follow the thread's locale).
locale_t c_locale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

}  // namespace

CLocaleScope::CLocaleScope() {
  if (const locale_t c = c_locale()) previous_ = uselocale(c);
}

CLocaleScope::~CLocaleScope() {
  if (previous_) uselocale(static_cast<locale_t>(previous_));
}

}  // namespace vecdlg
