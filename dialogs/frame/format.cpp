// printf-style formatting over a typed argument list (see format.h for the rules).
#include "frame/format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace vecdlg {
namespace {

// Widths and precisions beyond this are cut to it: no message can be longer.
constexpr int kMaxField = 4096;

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

void append_ascii(std::u16string& out, const std::string& s) {
  for (char ch : s) out.push_back(char16_t(static_cast<unsigned char>(ch)));
}

void pad(std::u16string& out, int count, char16_t with) {
  for (int k = 0; k < count; ++k) out.push_back(with);
}

// Runs snprintf on a narrow format built from the parsed conversion, in the "C"
// locale (the decimal point is always '.').
template <typename T>
std::string c_format(const std::string& spec, T value) {
  return in_c_locale([&] {
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), spec.c_str(), value);
    s.resize(static_cast<size_t>(n));
    return s;
  });
}

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  enum { None, H, HH, L32, L64 } length = None;
  bool wide = false, narrow = false;  // l/w and h on c and s
  char conv = 0;
};

bool is_flag(char16_t c) {
  return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

}  // namespace

locale_t c_locale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

std::u16string format_text(const char16_t* format, std::span<const FormatArg> args,
                           size_t max_units) {
  std::u16string out;
  if (!format) return out;
  size_t next = 0;  // next unused argument
  const char16_t* p = format;
  // Stop early once the result cannot grow any more; the final cut fixes the size.
  auto full = [&] { return out.size() > max_units; };
  while (*p && !full()) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    const char16_t* start = p++;
    if (*p == u'%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    auto literal = [&](const char16_t* end) { out.append(start, end); };
    Spec sp;
    while (is_flag(*p)) {
      if (sp.flags.find(char(*p)) == std::string::npos) sp.flags.push_back(char(*p));
      ++p;
    }
    bool missing = false;
    // Width and precision: digits or '*'.
    auto read_number = [&](int* into, bool precision) {
      if (*p == u'*') {
        ++p;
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
        v = std::min<int64_t>(v * 10 + (*p - u'0'), kMaxField);
        ++p;
        any = true;
      }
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
    if (*p == 0) {  // a conversion cut off by the end of the text
      literal(p);
      break;
    }
    char16_t conv = *p++;
    if (conv > 0x7F || !std::strchr("diuoxXcCsSfFeEgGaApn", char(conv))) {
      literal(p);
      continue;
    }
    sp.conv = char(conv);
    if (sp.conv == 'n') continue;  // never writes, takes nothing
    if (missing || next >= args.size()) {
      literal(p);
      continue;
    }
    const FormatArg& a = args[next++];
    using K = FormatArg::Kind;
    std::string head = "%";
    head += sp.flags;
    if (sp.width >= 0) head += std::to_string(sp.width);
    if (sp.precision >= 0) {
      head += '.';
      head += std::to_string(sp.precision);
    }

    switch (sp.conv) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        if (a.kind != K::Signed && a.kind != K::Unsigned && a.kind != K::Char) {
          literal(p);
          break;
        }
        uint64_t bits = a.kind == K::Signed ? uint64_t(a.i) : a.kind == K::Char ? a.c : a.u;
        bool is_signed = sp.conv == 'd' || sp.conv == 'i';
        std::string spec = head + "ll" + sp.conv;
        std::string text;
        if (is_signed) {
          int64_t v = int64_t(bits);
          if (sp.length == Spec::HH)
            v = int8_t(bits);
          else if (sp.length == Spec::H)
            v = int16_t(bits);
          else if (sp.length != Spec::L64)
            v = int32_t(bits);
          text = c_format(spec, static_cast<long long>(v));
        } else {
          uint64_t v = bits;
          if (sp.length == Spec::HH)
            v = uint8_t(bits);
          else if (sp.length == Spec::H)
            v = uint16_t(bits);
          else if (sp.length != Spec::L64)
            v = uint32_t(bits);
          text = c_format(spec, static_cast<unsigned long long>(v));
        }
        append_ascii(out, text);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        long double v;
        if (a.kind == K::Float)
          v = a.f;
        else if (a.kind == K::Signed)
          v = static_cast<long double>(a.i);
        else if (a.kind == K::Unsigned)
          v = static_cast<long double>(a.u);
        else {
          literal(p);
          break;
        }
        append_ascii(out, c_format(head + "L" + sp.conv, v));
        break;
      }
      case 'p': {
        if (a.kind == K::Text16 || a.kind == K::Text8 || a.kind == K::Pointer ||
            a.kind == K::Unsigned || a.kind == K::Signed) {
          uintptr_t v = a.kind == K::Pointer  ? reinterpret_cast<uintptr_t>(a.p)
                        : a.kind == K::Text16 ? reinterpret_cast<uintptr_t>(a.s16)
                        : a.kind == K::Text8  ? reinterpret_cast<uintptr_t>(a.s8)
                        : a.kind == K::Signed ? uintptr_t(a.i)
                                              : uintptr_t(a.u);
          std::string digits = c_format("%0" + std::to_string(sizeof(void*) * 2) + "llX",
                                        static_cast<unsigned long long>(v));
          std::u16string body;
          append_ascii(body, digits);
          int fill = sp.width - int(body.size());
          bool left = sp.flags.find('-') != std::string::npos;
          if (!left) pad(out, fill, u' ');
          out += body;
          if (left) pad(out, fill, u' ');
        } else {
          literal(p);
        }
        break;
      }
      case 'c':
      case 'C':
      case 's':
      case 'S': {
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
          else {
            literal(p);
            break;
          }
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
            literal(p);
            break;
          }
        }
        int fill = sp.width - int(body.size());
        bool left = sp.flags.find('-') != std::string::npos;
        if (!left) pad(out, fill, u' ');
        out += body;
        if (left) pad(out, fill, u' ');
        break;
      }
    }
  }
  if (out.size() > max_units) {
    size_t cut = max_units;
    // Keep a surrogate pair whole: drop a high half left alone at the end.
    if (cut > 0 && out[cut - 1] >= 0xD800 && out[cut - 1] <= 0xDBFF) --cut;
    out.resize(cut);
  }
  return out;
}

}  // namespace vecdlg
