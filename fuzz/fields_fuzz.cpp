// The dialog library's field readers (read_number_field, read_integer_field) on any
// text a person can leave in an entry field, on the headless window layer: the text
// is typed into a real edit control or set as a whole, over a field that
// write_number_field may have filled first.
//
// Input: byte 0 the mode (bit 0 integer field, bit 1 range checked, bit 2 strict or
// signed, bit 3 typed rather than set, bit 4 the field written first, bits 5-7 the
// range, from kRanges); bytes 1-8 the value written first (a double, little-endian);
// the rest the text, UTF-16LE.
//
// What is checked besides the sanitizers: a refused read leaves the value as it
// was; a number read is a finite 64-bit number, inside the range (give or take the
// readers' tolerance of 0.001) when one is checked; an untouched written field
// reads back as exactly the value written when that value is acceptable; an
// integer read is the one the text holds, by a count of its own.
#include <zor/robot.h>
#include <zor/ui.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "frame/frame.h"
#include "fuzz_common.h"

namespace {

constexpr uint32_t kFieldId = 100;

struct Range {
  double minimum, maximum;
};
constexpr Range kRanges[8] = {
    {0, 100},     {-1e6, 1e6},
    {1, 1},       {-DBL_MAX, DBL_MAX},
    {0, 359.999}, {-2147483648.0, 2147483647.0},
    {1e-7, 2e-7}, {-0.5, 0},
};

ZorWnd g_dialog = 0;

// The field's dialog and its edit control, made once: the window layer is the real
// one, on the robot's headless backend.
void make_window() {
  robot::start();
  g_dialog = ui::create_window(ui::kClassStatic, u"Fields", ui::kWsPopup | ui::kWsVisible, 0, 0, 0,
                               300, 80, 0, 0);
  if (!g_dialog) zorfuzz::fail("the field's window could not be made");
  if (!ui::create_window(ui::kClassEdit, u"", ui::kWsChild | ui::kWsVisible, 0, 10, 10, 200, 24,
                         g_dialog, kFieldId))
    zorfuzz::fail("the edit control could not be made");
}

bool is_blank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The number a decimal integer text holds: blanks, an optional minus when signed,
// at least one digit and nothing else, inside int32 (unsigned: 0 up). None otherwise.
std::optional<int32_t> integer_of(const std::u16string& text, bool is_signed) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (is_signed && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Digits beyond what int32 holds, leading zeros aside, settle it.
  while (i + 1 < text.size() && text[i] == u'0') ++i;
  if (text.size() - i > 10) return std::nullopt;
  long long n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    n = n * 10 + (text[i] - u'0');
  }
  if (negative) n = -n;
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return int32_t(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  if (!g_dialog) make_window();
  const uint8_t mode = data[0];
  const bool integer = mode & 1;
  const bool check_range = mode & 2;
  const bool strict = mode & 4;  // also "signed" for the integer reader
  const bool typed = mode & 8;
  const bool written = mode & 16;
  const Range range = kRanges[mode >> 5];
  double shown = 0;
  std::memcpy(&shown, data + 1, sizeof shown);
  std::u16string text((size - 9) / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data + 9, text.size() * 2);

  ui::set_dlg_item_text(g_dialog, kFieldId, u"");
  if (written) vecdlg::write_number_field(g_dialog, kFieldId, shown);
  if (typed) {
    // A person's typing: into the focused field, after what it shows (a written
    // field then no longer counts as untouched).
    ui::set_focus(ui::get_dlg_item(g_dialog, kFieldId));
    robot::type(std::u16string_view(text));
  } else if (!written || !text.empty()) {
    ui::set_dlg_item_text(g_dialog, kFieldId, text);
  }
  const std::u16string field = ui::get_dlg_item_text(g_dialog, kFieldId);
  const bool untouched = written && !typed && text.empty();

  if (integer) {
    constexpr int32_t kKept = 0x5EED;
    int32_t value = kKept;
    const int32_t low = range.minimum < -2147483648.0 ? INT32_MIN : int32_t(range.minimum);
    const int32_t high = range.maximum > 2147483647.0 ? INT32_MAX : int32_t(range.maximum);
    const bool ok =
        vecdlg::read_integer_field(g_dialog, kFieldId, &value, low, high, check_range, strict);
    const std::optional<int32_t> expected = integer_of(field, strict);
    const bool acceptable = expected && (!check_range || (*expected >= low && *expected <= high));
    ZORFUZZ_CHECK(ok == acceptable);
    ZORFUZZ_CHECK(ok ? value == *expected : value == kKept);
    return 0;
  }

  const double kKept = -12345.678;
  double value = kKept;
  const bool ok = vecdlg::read_number_field(g_dialog, kFieldId, &value, range.minimum,
                                            range.maximum, check_range, strict);
  if (!ok) {
    ZORFUZZ_CHECK(strict);
    ZORFUZZ_CHECK(std::memcmp(&value, &kKept, sizeof value) == 0);
    return 0;
  }
  ZORFUZZ_CHECK(std::isfinite(value));
  // The readers compare in long double; the value is then rounded to a double.
  auto slack = [](double bound) { return 0.001 + 1e-12 * std::fabs(bound); };
  if (check_range) {
    ZORFUZZ_CHECK(value >= range.minimum - slack(range.minimum) &&
                  value <= range.maximum + slack(range.maximum));
  }
  // A field nobody changed gives back the value it was written with, whenever that
  // value passes the checks.
  if (untouched && std::isfinite(shown) &&
      (!check_range || (shown >= range.minimum - 0.001 && shown <= range.maximum + 0.001))) {
    ZORFUZZ_CHECK(std::memcmp(&value, &shown, sizeof value) == 0 || (value == 0 && shown == 0));
  }
  return 0;
}
