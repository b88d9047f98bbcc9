// printf-style formatting over a typed argument list (see format.h for the rules):
// the walk over the format text. Each conversion is parsed in format_parse.cpp and
// rendered by its family's renderer (format_numbers.cpp, format_characters.cpp).
#include "frame/format.h"

#include <string>

#include "frame/format_conversion.h"

namespace vecdlg {

std::u16string format_text(const char16_t* format, std::span<const FormatArg> args,
                           size_t max_units) {
  using format::Parsed;
  using format::Spec;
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
    const Parsed parsed = format::parse_conversion(p, args, next, &sp);
    if (parsed == Parsed::kCutOff) {
      literal(p);
      break;
    }
    if (parsed == Parsed::kUnknown) {
      literal(p);
      continue;
    }
    if (sp.conv == 'n') continue;  // never writes, takes nothing
    if (parsed == Parsed::kNoArgument || next >= args.size()) {
      literal(p);
      continue;
    }
    const FormatArg& a = args[next++];
    std::string head = "%";
    head += sp.flags;
    if (sp.width >= 0) head += std::to_string(sp.width);
    if (sp.precision >= 0) {
      head += '.';
      head += std::to_string(sp.precision);
    }
    bool rendered = false;
    switch (sp.conv) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        rendered = format::render_integer(sp, head, a, out);
        break;
      case 'p':
        rendered = format::render_pointer(sp, a, out);
        break;
      case 'c':
      case 'C':
      case 's':
      case 'S':
        rendered = format::render_text(sp, a, out);
        break;
      default:  // f F e E g G a A
        rendered = format::render_float(sp, head, a, out);
        break;
    }
    if (!rendered) literal(p);  // an argument of a kind the conversion cannot print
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
