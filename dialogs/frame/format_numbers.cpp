// The renderers of numbers: integers (d i u o x X), floating point (f F e E g G
// a A) and pointers (p).
#include <string>

#include "frame/format_conversion.h"

namespace vecdlg::format {

using K = FormatArg::Kind;

// Cuts the argument to the conversion's length first, then leaves sign, flags, width and precision
// to snprintf through `head`. Other kinds are refused before `out` is touched, so the caller can
// copy the conversion as it stands.
bool render_integer(const Spec& sp, const std::string& head, const FormatArg& a,
                    std::u16string& out) {
  if (a.kind != K::Signed && a.kind != K::Unsigned && a.kind != K::Char) return false;
  uint64_t bits = a.kind == K::Signed ? uint64_t(a.i) : a.kind == K::Char ? a.c : a.u;
  bool is_signed = sp.conv == 'd' || sp.conv == 'i';
  // The value is cut to size below, so "ll" fits every length as long as a long long is passed.
  std::string spec = head + "ll" + sp.conv;
  std::string text;
  if (is_signed) {
    int64_t v = int64_t(bits);
    // With %hhd, 300 (0x12C) keeps its low byte 0x2C and prints 44.
    if (sp.length == Spec::HH)
      v = int8_t(bits);
    else if (sp.length == Spec::H)
      v = int16_t(bits);
    else if (sp.length != Spec::L64)
      v = int32_t(bits);
    text = c_format(spec, static_cast<long long>(v));
  } else {
    // A signed -1 arrives as 64 set bits: %x prints ffffffff, %hhx prints ff.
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
  return true;
}

bool render_float(const Spec& sp, const std::string& head, const FormatArg& a,
                  std::u16string& out) {
  long double v;
  if (a.kind == K::Float)
    v = a.f;
  else if (a.kind == K::Signed)
    v = static_cast<long double>(a.i);
  else if (a.kind == K::Unsigned)
    v = static_cast<long double>(a.u);
  else
    return false;
  // "L" has to match the long double passed, whatever length the format text gave.
  append_ascii(out, c_format(head + "L" + sp.conv, v));
  return true;
}

bool render_pointer(const Spec& sp, const FormatArg& a, std::u16string& out) {
  if (a.kind != K::Text16 && a.kind != K::Text8 && a.kind != K::Pointer && a.kind != K::Unsigned &&
      a.kind != K::Signed)
    return false;
  // A string argument prints its address; its characters are not read.
  uintptr_t v = a.kind == K::Pointer  ? reinterpret_cast<uintptr_t>(a.p)
                : a.kind == K::Text16 ? reinterpret_cast<uintptr_t>(a.s16)
                : a.kind == K::Text8  ? reinterpret_cast<uintptr_t>(a.s8)
                : a.kind == K::Signed ? uintptr_t(a.i)
                                      : uintptr_t(a.u);
  std::string digits = c_format("%0" + std::to_string(sizeof(void*) * 2) + "llX",
                                static_cast<unsigned long long>(v));
  std::u16string body;
  append_ascii(body, digits);
  // Width is applied here, with spaces: %20p with 16 digits gets four in front. Precision and the
  // flag '0' have no effect.
  append_padded(out, sp, body);
  return true;
}

}  // namespace vecdlg::format
