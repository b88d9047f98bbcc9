// Parsing one conversion of a format text: flags, width, precision, length.
#include <algorithm>
#include <cstring>

#include "frame/format_conversion.h"

namespace vecdlg::format {
namespace {

// Reads one conversion from left to right in a fixed order: flags, width, precision, length
// modifiers, conversion letter. The caller's text position, argument index and spec are updated
// along the way, even when the result is not a conversion. A '*' without a usable integer argument
// is only noted, so the remaining characters are still consumed before the failure is answered.
bool is_flag(char16_t c) {
  return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

}  // namespace

// The text must end in a null unit, and spec must be non-null and fresh: flags are appended, and
// an absent width or precision leaves its field as it came.
Parsed parse_conversion(const char16_t*& p, std::span<const FormatArg> args, size_t& next,
                        Spec* spec) {
  Spec& sp = *spec;
  // Zeros here are flags, so "05" gives flag '0' and width 5.
  while (is_flag(*p)) {
    if (sp.flags.find(char(*p)) == std::string::npos) sp.flags.push_back(char(*p));
    ++p;
  }
  bool missing = false;
  // Width and precision: digits or '*'.
  auto read_number = [&](int* into, bool precision) {
    if (*p == u'*') {
      ++p;
      // A mismatched argument is not consumed: next stays on it.
      if (next >= args.size() || (args[next].kind != FormatArg::Kind::Signed &&
                                  args[next].kind != FormatArg::Kind::Unsigned)) {
        missing = true;
        return;
      }
      // Unsigned widths above the field limit are the limit, not a negative width.
      int64_t v = args[next].kind == FormatArg::Kind::Signed
                      ? args[next].i
                      : int64_t(std::min<uint64_t>(args[next].u, kMaxField));
      ++next;
      if (v < 0) {
        if (precision) {
          v = -1;  // a negative precision counts as none
        } else {
          if (sp.flags.find('-') == std::string::npos) sp.flags.push_back('-');
          v = v < -int64_t(kMaxField) ? int64_t(kMaxField) : -v;  // -INT64_MIN overflows
        }
      }
      *into = int(std::min<int64_t>(v, kMaxField));
      return;
    }
    int64_t v = 0;
    bool any = false;
    while (*p >= u'0' && *p <= u'9') {
      // Clamping at every digit keeps a long digit run from overflowing.
      v = std::min<int64_t>(v * 10 + (*p - u'0'), kMaxField);
      ++p;
      any = true;
    }
    // A lone '.' sets precision 0.
    if (any || precision) *into = int(v);
  };
  read_number(&sp.width, false);
  if (*p == u'.') {
    ++p;
    read_number(&sp.precision, true);
  }
  // Length modifiers.
  for (;;) {
    if (*p == u'h') {
      sp.length = sp.length == Spec::H ? Spec::HH : Spec::H;
      sp.narrow = true;
      ++p;
    } else if (*p == u'l') {
      sp.length = sp.length == Spec::L32 ? Spec::L64 : Spec::L32;
      sp.wide = true;
      ++p;
    } else if (*p == u'L' || *p == u'q' || *p == u'j' || *p == u'z' || *p == u't') {
      sp.length = Spec::L64;
      ++p;
    } else if (*p == u'w') {
      sp.wide = true;
      ++p;
    } else if (*p == u'I') {
      // The short-circuit tests never read past the terminator.
      if (p[1] == u'6' && p[2] == u'4') {
        sp.length = Spec::L64;
        p += 3;
      } else if (p[1] == u'3' && p[2] == u'2') {
        sp.length = Spec::L32;
        p += 3;
      } else {
        sp.length = Spec::L64;
        ++p;
      }
    } else {
      break;
    }
  }
  // Tested before the increment, so p stays on the terminator.
  if (*p == 0) return Parsed::kCutOff;
  const char16_t conv = *p++;
  // The range test precedes narrowing, which would turn 0x0164 into 'd' (0x64).
  if (conv > 0x7F || !std::strchr("diuoxXcCsSfFeEgGaApn", char(conv))) return Parsed::kUnknown;
  sp.conv = char(conv);
  return missing ? Parsed::kNoArgument : Parsed::kConversion;
}

}  // namespace vecdlg::format
