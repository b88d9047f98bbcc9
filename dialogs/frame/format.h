// printf-style formatting of UTF-16 texts over a typed argument list.
//
// The formatter knows how many arguments the caller supplied and of which kind,
// so a format text that the caller of the library replaced (a string slot) can
// never make it read memory it was not given. Rules:
//
//   %[flags][width][.precision][length]conversion, as printf has them:
//   flags "-+ #0", width and precision as digits or "*" (taken from an integer
//   argument), lengths hh h l ll L q j z t w I I32 I64.
//   %d %i            signed integer (no length or l/I32: 32 bits; h: 16; hh: 8;
//                    ll/L/q/j/I64/I/z/t: 64)
//   %u %o %x %X      unsigned integer, same lengths
//   %c %C            one character (a UTF-16 unit, or a code point made into two)
//   %s %S %ls %hs    a string; both UTF-16 and UTF-8 arguments are accepted; a
//                    null string prints "(null)"; the precision limits the units
//   %f %F %e %E %g %G %a %A  floating point, computed in long double (the same
//                    digits in every build); integer arguments are converted
//   %p               a pointer, as 8 or 16 upper-case hex digits
//   %%               a percent sign
//   %n               prints nothing, takes no argument and never writes anything
//
// A conversion for which no argument is left, or whose argument is of a kind it
// cannot print (a number for %s, a string for %d), is copied into the result as it
// stands, e.g. "%s" stays "%s"; a mismatched argument is used up, a missing one is
// not. So "%s %s %n %x" with the one argument "Base" gives "Base %s  %x". An unknown
// conversion letter and a lone "%" at the end are copied as they stand too.
#pragma once

#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vecdlg {

// One argument of a format call. Built implicitly from the usual C++ types.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Float, Text16, Text8, Char, Pointer };
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    long double f;
    const char16_t* s16;
    const char* s8;
    char32_t c;
    const void* p;
  };
  // Text16: the number of units, or SIZE_MAX for a zero-terminated text.
  size_t length = SIZE_MAX;

  FormatArg(int v) : kind(Kind::Signed), i(v) {}
  FormatArg(long v) : kind(Kind::Signed), i(v) {}
  FormatArg(long long v) : kind(Kind::Signed), i(v) {}
  FormatArg(short v) : kind(Kind::Signed), i(v) {}
  FormatArg(unsigned v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned long v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned long long v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned short v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(double v) : kind(Kind::Float), f(v) {}
  FormatArg(long double v) : kind(Kind::Float), f(v) {}
  FormatArg(const char16_t* v) : kind(Kind::Text16), s16(v) {}
  FormatArg(char16_t* v) : kind(Kind::Text16), s16(v) {}
  FormatArg(const std::u16string& v) : kind(Kind::Text16), s16(v.c_str()), length(v.size()) {}
  FormatArg(std::u16string_view v) : kind(Kind::Text16), s16(v.data()), length(v.size()) {}
  FormatArg(const char* v) : kind(Kind::Text8), s8(v) {}
  FormatArg(char16_t v) : kind(Kind::Char), c(v) {}
  FormatArg(char32_t v) : kind(Kind::Char), c(v) {}
  FormatArg(const void* v) : kind(Kind::Pointer), p(v) {}
};

// Puts the "C" locale in force on this thread while it lives, so numbers are
// printed and scanned with a '.' whatever locale the application chose
// (format_locale_posix.cpp, format_locale_win32.cpp).
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  void* previous_ = nullptr;  // the thread's locale before (POSIX)
  int mode_ = 0;              // the thread's locale mode before (Windows)
  std::string name_;          // the thread's locale before (Windows)
};

// Runs `f` with the "C" locale in force on this thread.
template <typename F>
auto in_c_locale(F f) {
  const CLocaleScope c;
  return f();
}

// Formats `format` with `args`; the result holds at most `max_units` UTF-16 units
// (a surrogate pair is never split at the cut). A null format gives "".
std::u16string format_text(const char16_t* format, std::span<const FormatArg> args,
                           size_t max_units = SIZE_MAX);

// Convenience for literal argument lists: format_text(u"%d - %s", {3, name}).
inline std::u16string format_text(const char16_t* format, std::initializer_list<FormatArg> args,
                                  size_t max_units = SIZE_MAX) {
  return format_text(format, std::span<const FormatArg>(args.begin(), args.size()), max_units);
}

}  // namespace vecdlg
