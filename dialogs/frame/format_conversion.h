// What the formatter's parts share: a conversion as parsed from the format text,
// and the renderers, one per family of conversions, that turn an argument into
// its text.
#pragma once

#include <cstdio>
#include <string>

#include "frame/format.h"

namespace vecdlg::format {

// Widths and precisions beyond this are cut to it: no message can be longer.
constexpr int kMaxField = 4096;

// One conversion: %[flags][width][.precision][length]conversion.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  enum { None, H, HH, L32, L64 } length = None;
  bool wide = false, narrow = false;  // l/w and h on c and s
  char conv = 0;
  bool left() const { return flags.find('-') != std::string::npos; }
};

// What parsing one conversion found.
enum class Parsed {
  kConversion,  // `spec` holds it; `p` is past it
  kNoArgument,  // a '*' had no integer argument left: the conversion is copied as it stands
  kUnknown,     // an unknown conversion letter: copied as it stands
  kCutOff,      // the text ended inside the conversion: copied as it stands
};

// Parses the conversion after a '%' at `p` (which it moves on), taking the
// arguments of '*' widths and precisions from args[next...].
Parsed parse_conversion(const char16_t*& p, std::span<const FormatArg> args, size_t& next,
                        Spec* spec);

// The renderers: each appends the text of `a` under `spec` to `out`, or answers
// false (appending nothing) when `a` is of a kind the conversion cannot print.
// `head` is the conversion's flags, width and precision as a narrow format.
bool render_integer(const Spec& spec, const std::string& head, const FormatArg& a,
                    std::u16string& out);  // d i u o x X
bool render_float(const Spec& spec, const std::string& head, const FormatArg& a,
                  std::u16string& out);                                          // f F e E g G a A
bool render_pointer(const Spec& spec, const FormatArg& a, std::u16string& out);  // p
bool render_text(const Spec& spec, const FormatArg& a, std::u16string& out);     // c C s S

// Helpers of the renderers.
inline void append_ascii(std::u16string& out, const std::string& s) {
  for (char ch : s) out.push_back(char16_t(static_cast<unsigned char>(ch)));
}

inline void pad(std::u16string& out, int count, char16_t with) {
  for (int k = 0; k < count; ++k) out.push_back(with);
}

// `body` padded to the conversion's width, on the left or (flag '-') the right.
inline void append_padded(std::u16string& out, const Spec& spec, const std::u16string& body) {
  const int fill = spec.width - int(body.size());
  if (!spec.left()) pad(out, fill, u' ');
  out += body;
  if (spec.left()) pad(out, fill, u' ');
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

}  // namespace vecdlg::format
