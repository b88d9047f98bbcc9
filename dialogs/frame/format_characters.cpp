// The renderer of characters and strings (c C s S): UTF-16 and UTF-8 arguments.
#include <algorithm>

#include "frame/format_conversion.h"

namespace vecdlg::format {
namespace {

void append_utf8(std::u16string& out, const char* s, size_t limit) {
  // Decodes UTF-8; a malformed byte stands for itself (Latin-1).
  size_t n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p && n < limit) {
    char32_t cp = *p;
    int extra = 0;
    if (cp >= 0xF0 && cp < 0xF8) {
      cp &= 0x07, extra = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F, extra = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F, extra = 1;
    }
    if (*p >= 0xF8 || (*p >= 0x80 && *p < 0xC0)) extra = 0, cp = *p;
    // Stop at the first byte that is not a continuation: it may be the terminator.
    bool ok = true;
    for (int k = 1; k <= extra && ok; ++k) {
      if ((p[k] & 0xC0) != 0x80) ok = false;
    }
    if (!ok) extra = 0, cp = *p;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (p[k] & 0x3F);
    p += 1 + extra;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      if (n + 2 > limit) break;
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
      n += 2;
    } else {
      out.push_back(char16_t(cp > 0x10FFFF ? 0xFFFD : cp));
      ++n;
    }
  }
}

}  // namespace

bool render_text(const Spec& sp, const FormatArg& a, std::u16string& out) {
  using K = FormatArg::Kind;
  bool is_char = sp.conv == 'c' || sp.conv == 'C';
  std::u16string body;
  if (is_char) {
    char32_t cp;
    if (a.kind == K::Char)
      cp = a.c;
    else if (a.kind == K::Signed)
      cp = char32_t(uint32_t(a.i));
    else if (a.kind == K::Unsigned)
      cp = char32_t(uint32_t(a.u));
    else
      return false;
    // %hc takes a byte, %c and %lc a UTF-16 unit or a code point.
    if (sp.narrow && !sp.wide) cp &= 0xFF;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      body.push_back(char16_t(0xD800 + (cp >> 10)));
      body.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      body.push_back(char16_t(cp > 0x10FFFF ? 0xFFFD : cp));
    }
  } else {
    size_t limit = sp.precision >= 0 ? size_t(sp.precision) : SIZE_MAX;
    if (a.kind == K::Text16) {
      if (a.s16 && a.length != SIZE_MAX) {
        body.assign(a.s16, std::min(a.length, limit));
      } else {
        const char16_t* s = a.s16 ? a.s16 : u"(null)";
        for (size_t k = 0; s[k] && k < limit; ++k) body.push_back(s[k]);
      }
    } else if (a.kind == K::Text8) {
      append_utf8(body, a.s8 ? a.s8 : "(null)", limit);
    } else {
      return false;
    }
  }
  append_padded(out, sp, body);
  return true;
}

}  // namespace vecdlg::format
