// Numeric entry fields and control data.
//
// Numbers are written with "%Lf" and read with scanf's "%Lf", both computed in
// long double (the x87 80-bit format in the i386 and the x86_64 build alike) and
// in the "C" locale whatever locale the application chose, so every build and
// every machine shows and reads the same digits.
//
// Six decimals do not hold every value a record brings (0.1234567891, 1e-7), so
// each field remembers the value it was last written with and the text that showed
// it. A field the person did not change since then reads back that value exactly:
// opening a page and pressing OK gives the record back as it came.
#include <locale.h>
#include <zor/ui.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "frame/frame.h"

namespace vecdlg {
namespace {

// The field's text as the narrow characters scanf sees: at most 79 units; a unit
// outside ASCII cannot be part of a number, so it becomes a character that stops
// the scan.
std::string field_chars(ZorWnd dialog, uint32_t id) {
  const std::u16string text = ui::get_dlg_item_text(dialog, id);
  std::string s;
  for (size_t i = 0; i < text.size() && i < kFieldUnits - 1; ++i) {
    const char16_t c = text[i];
    if (c == 0) break;
    s.push_back(c < 0x80 ? char(c) : '\x7f');
  }
  return s;
}

// scanf "%Lf": 1 with *v set, 0 when the text does not begin with a number, EOF
// when it holds nothing but blanks.
int scan_number(const char* s, long double* v) {
  return in_c_locale([&] { return std::sscanf(s, "%Lf", v); });
}

std::string print(const char* format, int precision, long double v) {
  return in_c_locale([&] {
    char buf[512];  // "%Lf" of the largest double is 316 characters
    if (precision < 0) {
      std::snprintf(buf, sizeof buf, format, v);
    } else {
      std::snprintf(buf, sizeof buf, format, precision, v);
    }
    return std::string(buf);
  });
}

std::u16string widen(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

void refuse(ZorWnd dialog, uint32_t id) {
  ui::beep(0);
  ui::set_focus(ui::get_dlg_item(dialog, id));
}

// What write_number_field last put into a field: the value and the text it
// showed. Keyed by the control's window; entries of windows that are gone are
// dropped at the next write.
struct Shown {
  std::u16string text;
  double value;
};

std::unordered_map<ZorWnd, Shown>& shown_values() {
  static std::unordered_map<ZorWnd, Shown> shown;
  return shown;
}

void forget_closed_fields() {
  auto& shown = shown_values();
  for (auto it = shown.begin(); it != shown.end();) {
    it = ui::is_window(it->first) ? std::next(it) : shown.erase(it);
  }
}

// The value field `id` was written with, when its text is still the one written
// and nobody typed into it since (typing marks an edit modified; setting its text
// clears the mark, so a text set by other means differs or is scanned anyway).
bool unchanged_value(ZorWnd dialog, uint32_t id, long double* v) {
  const ZorWnd control = ui::get_dlg_item(dialog, id);
  if (!control) return false;
  const auto& shown = shown_values();
  const auto it = shown.find(control);
  if (it == shown.end() || ui::edit_get_modify(control)) return false;
  if (ui::get_dlg_item_text(dialog, id) != it->second.text) return false;
  *v = it->second.value;
  return true;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::u16string number_text(double value) {
  const std::string fixed = print("%Lf", -1, value);
  if (fixed.size() <= kFieldUnits - 1) return widen(fixed);
  // Too long for the field: the shortest exponent form that reads back exactly.
  std::string text;
  for (int digits = 0; digits <= 16; ++digits) {
    text = print("%.*Le", digits, value);
    long double back = 0;
    if (scan_number(text.c_str(), &back) == 1 && static_cast<double>(back) == value) break;
  }
  return widen(text);
}

void write_number_field(ZorWnd dialog, uint32_t id, double value) {
  std::u16string text = number_text(value);
  ui::set_dlg_item_text(dialog, id, text);
  forget_closed_fields();
  const ZorWnd control = ui::get_dlg_item(dialog, id);
  if (!control) return;
  // Remember what the field really shows (a limited edit may have cut the text).
  text = ui::get_dlg_item_text(dialog, id);
  shown_values()[control] = Shown{std::move(text), value};
}

bool read_number_field(ZorWnd dialog, uint32_t id, double* value, double minimum, double maximum,
                       bool check_range, bool strict) {
  long double v = 0.0L;
  if (unchanged_value(dialog, id, &v)) {
    // The value the field was written with; the checks below hold for it as well.
  } else if (scan_number(field_chars(dialog, id).c_str(), &v) == EOF) {
    if (strict) {
      refuse(dialog, id);
      return false;
    }
    v = 0.0L;
  }
  if (check_range) {
    const long double low = static_cast<long double>(minimum) - 0.001L;
    const long double high = static_cast<long double>(maximum) + 0.001L;
    if (std::isnan(v) || v < low) {
      ui::beep(0);
      if (strict) {
        ui::set_focus(ui::get_dlg_item(dialog, id));
        return false;
      }
      v = minimum;
    } else if (v > high) {
      ui::beep(0);
      if (strict) {
        ui::set_focus(ui::get_dlg_item(dialog, id));
        return false;
      }
      v = maximum;
    }
  }
  // No range given: still refuse what no 64-bit number can hold.
  if (std::isnan(v) || std::fabs(v) > static_cast<long double>(DBL_MAX)) {
    ui::beep(0);
    if (strict) {
      ui::set_focus(ui::get_dlg_item(dialog, id));
      return false;
    }
    v = std::isnan(v) ? 0.0L : std::copysign(static_cast<long double>(DBL_MAX), v);
  }
  *value = static_cast<double>(v);
  return true;
}

bool read_integer_field(ZorWnd dialog, uint32_t id, int32_t* value, int32_t minimum,
                        int32_t maximum, bool check_range, bool is_signed) {
  const std::u16string text = ui::get_dlg_item_text(dialog, id);
  size_t i = 0;
  while (i < text.size() && text[i] < 0x80 && is_blank(char(text[i]))) ++i;
  bool negative = false;
  if (is_signed && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  int64_t n = 0;
  size_t digits = 0;
  bool ok = true;
  for (; i < text.size(); ++i, ++digits) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') {
      ok = false;
      break;
    }
    n = n * 10 + (c - u'0');
    if (n > limit) {
      ok = false;
      break;
    }
  }
  ok = ok && digits > 0;
  const int32_t number = ok ? static_cast<int32_t>(negative ? -n : n) : 0;
  if (!ok || (check_range && (number < minimum || number > maximum))) {
    refuse(dialog, id);
    return false;
  }
  *value = number;
  return true;
}

void set_control_data(ZorWnd dialog, uint32_t id, uint32_t value) {
  const ZorWnd control = ui::get_dlg_item(dialog, id);
  ui::set_user_data(control, value);
  ui::invalidate(dialog, nullptr, true);
  // The control paints itself: make sure it is drawn again even when the dialog
  // clips its children.
  ui::invalidate(control, nullptr, true);
}

uint32_t get_control_data(ZorWnd dialog, uint32_t id) {
  return static_cast<uint32_t>(ui::get_user_data(ui::get_dlg_item(dialog, id)));
}

}  // namespace vecdlg
