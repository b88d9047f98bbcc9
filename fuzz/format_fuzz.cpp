// The dialog library's message formatter on any format text (a caller may replace
// the texts the library formats), over a fixed list of typed arguments of which the
// input gives the first few, so missing and mismatched arguments are reached too.
//
// Input: byte 0 picks the length limit, byte 1 how many arguments are given, byte
// 2 the length n of the argument text; then n bytes of argument text (a narrow
// zero-terminated text, and the same bytes as UTF-16 units with a length and no
// terminator); the rest is the format, UTF-16 little-endian.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frame/format.h"
#include "fuzz_common.h"

using vecdlg::FormatArg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t limit = data[0] == 0 ? SIZE_MAX : data[0] == 1 ? 0 : size_t(data[0]) * 3;
  const size_t n = std::min<size_t>(data[2], size - 3);
  const uint8_t* text = data + 3;
  const uint8_t* rest = text + n;
  const size_t rest_size = size - 3 - n;

  // Blocks of exactly the given size, so a read past their end is caught.
  std::unique_ptr<char[]> narrow(new char[n + 1]);
  if (n) std::memcpy(narrow.get(), text, n);
  narrow[n] = 0;
  const size_t units = n / 2;
  std::unique_ptr<char16_t[]> wide(new char16_t[units ? units : 1]);
  if (units) std::memcpy(wide.get(), text, units * 2);
  std::u16string format(rest_size / 2, u'\0');
  if (!format.empty()) std::memcpy(format.data(), rest, format.size() * 2);

  const FormatArg pool[] = {
      FormatArg(-12345),
      FormatArg(std::u16string_view(wide.get(), units)),
      FormatArg(static_cast<const char*>(narrow.get())),
      FormatArg(3.25),
      FormatArg(0xDEADBEEFu),
      FormatArg(std::numeric_limits<long long>::min()),
      FormatArg(u"Base"),
      FormatArg(static_cast<const char16_t*>(nullptr)),
      FormatArg(char16_t(u'Z')),
      FormatArg(char32_t(U'\U0001F600')),
      FormatArg(static_cast<const void*>(data)),
      FormatArg(-std::numeric_limits<long double>::infinity()),
      FormatArg(std::numeric_limits<double>::quiet_NaN()),
      FormatArg(static_cast<short>(-7)),
      FormatArg(std::numeric_limits<unsigned long long>::max()),
      FormatArg(1e300),
  };
  constexpr size_t kPool = sizeof pool / sizeof pool[0];
  const size_t given = data[1] % (kPool + 1);
  const std::span<const FormatArg> args(pool, given);

  const std::u16string out = vecdlg::format_text(format.c_str(), args, limit);
  ZORFUZZ_CHECK(out.size() <= limit);
  // A surrogate pair is never split at the cut: a cut result does not end in a
  // high surrogate unless the full result has one there too.
  if (limit != SIZE_MAX && !out.empty() && out.back() >= 0xD800 && out.back() < 0xDC00) {
    const std::u16string full = vecdlg::format_text(format.c_str(), args);
    ZORFUZZ_CHECK(full.compare(0, out.size(), out) == 0);
    ZORFUZZ_CHECK(full.size() == out.size() || full[out.size()] < 0xDC00 ||
                  full[out.size()] >= 0xE000);
  }
  return 0;
}
