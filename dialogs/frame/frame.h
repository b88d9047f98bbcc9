// The library frame: what every dialog of the library builds on.
//
//   - module state: the module handle, the dialog icon, the string table and the
//     dialog font (read a text with dialog_string, the font with dialog_font);
//   - message boxes (show_message) and error reports (report_error);
//   - window placement (center_window), the dialog font (apply_dialog_font) and
//     a window's device context as an owner (WindowDC);
//   - numeric entry fields (write_number_field, read_number_field,
//     read_integer_field) and a control's 32-bit data (set/get_control_data);
//   - the help protocol (HelpContext) and the end-code mapping of the run pattern
//     (result_of_end_code); the working copy itself is in kernel/working_copy.h,
//     running a template by id (run_dialog) in resources/templates.h, owners of
//     ik blocks, object blocks and bitmap images in kernel/owners.h, the edge of
//     every C export (guard_export: no exception leaves the library) in
//     frame/guard.h.
//
// A dialog procedure typically starts:
//
//   case ui::kMsgInitDialog:
//     g_state = reinterpret_cast<State*>(lp);
//     g_help = {DLG_HELP_LAYER_PROPERTIES, g_state->flags, g_state->help_callback,
//               g_state->user_data, 32200};
//     if (!init_help(dlg, g_help)) return 1;     // ended with -13
//     apply_dialog_font(dlg);                     // before the captions
//     set_item_caption(dlg, ui::kIdOk, 0);        // "OK" from slot 0, ...
//   ...
//   default:
//     if (handle_help_message(g_help, msg, wp, lp)) return 1;
//
// Everything here runs on the UI thread, one dialog of a kind at a time.
#pragma once

#include <zor/base.h>
#include <zor/ui.h>
#include <zor/vecdlg.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/format.h"

namespace vecdlg {

// ---- Module state ----------------------------------------------------------------

// The module handle remembered at the first process attach (null before).
ZorModule module_handle();
// The module this library was loaded as, found from its own code: the base
// address it is loaded at (module_posix.cpp, module_win32.cpp). Null if unknown.
ZorModule own_module();
// The number of process attaches now in force.
int32_t attach_count();
// The dialog icon (resource 101) made at start-up, for kMsgSetIcon on the resizable
// preview dialogs (small icon: wparam 0). Null outside start-up/shut-down.
ZorIcon dialog_icon();

// ---- String table and font -------------------------------------------------------

// The text of string slot `index`: never null; "" for an empty slot or an index
// out of range. The pointer stays valid until the slot is set again.
const char16_t* dialog_string(uint32_t index);

// The dialog font: the caller's font (Zor_VecDlgSetFont) if one is set, else the
// default font made at start-up (may be null: the system font).
ZorFont dialog_font();
// The default font alone, and its logical-font description ("Helv", 8 points at
// the screen's pixels per inch, -11 at 96).
ZorFont default_dialog_font();
ZorLogFont default_font_description();

// Start-up and shut-down of the table and the default font (DllMain).
// start_string_table answers false at the first text that cannot be copied;
// stop_string_table releases the font and every slot (also after a failed start).
bool start_string_table();
void stop_string_table();

// The dialog icon's lifetime (DllMain).
ZorIcon create_dialog_icon();
void destroy_dialog_icon(ZorIcon icon);
// The picture of an icon made by create_dialog_icon (small: 16 x 16, else 32 x 32);
// null for any other icon.
const gfx::Surface* dialog_icon_picture(ZorIcon icon, bool small);

// ---- Message boxes and errors -------------------------------------------------------

// Size of the shared message buffer in UTF-16 units (terminator included): a
// message is cut to 4095 units.
inline constexpr size_t kMessageBufferUnits = 4096;

// Formats `format` with `args` (format.h: printf rules for UTF-16, never reading
// more arguments than given; a null format gives an empty text) into the shared
// message buffer, remembers which window has the keyboard focus, shows a modal
// message box with `owner`, `title` and `style` (kMb* values: 0x30 OK with the
// exclamation icon, 0x24 Yes/No with the question icon), gives the focus back to
// the remembered window if it still exists, and answers the button chosen
// (ui::kIdOk, kIdCancel, kIdYes, kIdNo; 0 when no box could be shown).
int show_message(ZorWnd owner, std::u16string_view title, uint32_t style, const char16_t* format,
                 std::span<const FormatArg> args);
template <typename... Args>
int show_message(ZorWnd owner, std::u16string_view title, uint32_t style, const char16_t* format,
                 const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list = {FormatArg(args)...};
  return show_message(owner, title, style, format, std::span<const FormatArg>(list));
}
// The text of the shared message buffer: the last message formatted.
std::u16string_view last_message();

// The string slot holding the message for a result code: -500 278, -502 280,
// -504 281, -518 282, -519 283, -1 284, any other code 287.
uint32_t error_message_slot(int32_t result_code);
// Shows the message for `result_code` in an OK box with the exclamation icon (0x30)
// titled with string slot `title_slot` ("" for an empty slot); the message text is
// shown as it stands, never used as a format. Answers the button (callers ignore it).
// Title slots in use: 41 layers list, 56 groups list, 94 pattern brush, 213 text
// page, 245 raster page.
int report_error(ZorWnd owner, uint32_t title_slot, int32_t result_code);

// ---- Windows ---------------------------------------------------------------------

// Centres a window on its reference rectangle without changing its size, Z order
// or activation: a child on its parent's client area (kept inside it); a top-level
// window on its owner's window rectangle when the owner is visible and not
// minimised, else on the work area (kept inside the work area). Answers false for a
// stale window.
bool center_window(ZorWnd w);

// Sends the set-font message with the dialog font (caller's or default) and the
// redraw flag to every child of `dialog` at any depth; the dialog itself is left
// alone. Every dialog calls it first thing at initialisation, before its captions.
void apply_dialog_font(ZorWnd dialog);

// Sets the caption of control `id` to string slot `slot` (empty slot: empty text).
void set_item_caption(ZorWnd dialog, uint32_t id, uint32_t slot);

// A device context on a window's client area (ui::get_dc), released when the
// scope ends; null (false) when the window has none.
class WindowDC {
 public:
  explicit WindowDC(ZorWnd w) : w_(w), dc_(ui::get_dc(w)) {}
  ~WindowDC() {
    if (dc_) ui::release_dc(w_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ZorDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  ZorWnd w_;
  ZorDC dc_;
};

// ---- Numeric fields (edit controls) ------------------------------------------------

// Field text buffer: 79 characters and the terminator.
inline constexpr size_t kFieldUnits = 80;

// The text write_number_field shows for `value`: "%Lf" (six decimals: 10 gives
// "10.000000", -0.5 "-0.500000", 0.0000004 "0.000000"). A value whose six-decimal
// text would pass 79 characters (magnitudes from about 1e71 up) is written in
// exponent form with the fewest significant digits (at most 17) that read back as
// the same value, e.g. "1e+73" or "-1.7976931348623157e+308"; "inf"/"nan" stay so.
std::u16string number_text(double value);
// Shows number_text(value) in field `id` and remembers `value` with the text, so
// that read_number_field gives back exactly `value` while the field keeps that text
// untouched (six decimals alone would turn 0.1234567891 into 0.123457 and 1e-7
// into 0 when a page is opened and applied without a change).
void write_number_field(ZorWnd dialog, uint32_t id, double value);

// Reads at most 79 characters of field `id` as scanf "%Lf" does (leading blanks
// skipped, stops at the first character that does not fit; text that does not
// begin with a number reads 0.0 without an error). A field that still shows the
// text write_number_field gave it, with no typing since, reads as the value it was
// written with instead of its text; the checks below apply to that value alike.
//   - Only blanks (or nothing): strict: beep, focus the field, false, *value kept;
//     not strict: 0.0.
//   - check_range: below minimum - 0.001 beeps and clamps to minimum; above
//     maximum + 0.001 beeps and clamps to maximum; when strict, either one also
//     focuses the field and answers false with *value kept.
//   - A value that is not a finite 64-bit number (nan, inf, 1e400) is out of every
//     range: strict: beep, focus, false; not strict: beep and clamp (to the nearer
//     limit with check_range, else to +-1.7976931348623157e308, nan to 0.0 or the
//     minimum).
// Otherwise stores the value and answers true.
bool read_number_field(ZorWnd dialog, uint32_t id, double* value, double minimum, double maximum,
                       bool check_range, bool strict);

// Reads field `id` as a decimal integer: leading blanks, a minus sign only when
// is_signed, digits, nothing after them; the number must fit in an int32 (0 to
// 2147483647 when not signed). Not a number, or check_range and outside
// [minimum, maximum]: beep, focus the field, false, *value kept.
bool read_integer_field(ZorWnd dialog, uint32_t id, int32_t* value, int32_t minimum,
                        int32_t maximum, bool check_range, bool is_signed);

// A control's 32-bit data (its user-data slot): set stores it and repaints the
// whole dialog with background erase (owner-drawn colour buttons show it); get
// answers the last value stored (0 if none).
void set_control_data(ZorWnd dialog, uint32_t id, uint32_t value);
uint32_t get_control_data(ZorWnd dialog, uint32_t id);

// ---- Help protocol -------------------------------------------------------------------

// What a dialog needs for help: its help id, the export's flags, the caller's
// callback and user data, and the id of its Help button.
struct HelpContext {
  uint32_t help_id = 0;
  uint32_t flags = 0;
  HelpCallback callback = nullptr;
  void* user_data = nullptr;
  uint32_t help_button_id = 0;  // 0: the dialog has no Help button
};

// At initialisation: with DLGF_HELP and no callback, ends the dialog with -13 and
// answers false (the dialog procedure then returns at once); with DLGF_HELP and a
// callback, enables the Help button. Without DLGF_HELP the button stays as the
// template made it (disabled).
bool init_help(ZorWnd dialog, const HelpContext& help);
// The Help button (or a sheet's help notification): callback(help id, 0, 0, data).
void help_button_pressed(const HelpContext& help);
// Context help (kMsgHelp, lparam = const ui::HelpInfo*): callback(help id, the
// item, the control id, data).
void context_help(const HelpContext& help, const ui::HelpInfo* info);
// Handles the Help button's command and kMsgHelp for a dialog procedure: answers
// true when it handled `msg` (the dialog procedure returns TRUE then). kMsgHelp is
// handled only when there is a callback; context help works with or without
// DLGF_HELP.
bool handle_help_message(const HelpContext& help, uint32_t msg, ui::WParam wp, ui::LParam lp);

// The same for a property-sheet page: the sheet's help notification (kMsgNotify
// with kPsnHelp, the sheet's Help button) calls callback(help id, 0, 0, data) and
// kMsgHelp calls it as context help. Answers true when it handled `msg`.
bool handle_page_help_message(const HelpContext& help, uint32_t msg, ui::WParam wp, ui::LParam lp);

// ---- Run pattern ------------------------------------------------------------------------

// End codes of a dialog.
inline constexpr intptr_t kEndOk = 1;
inline constexpr intptr_t kEndCancel = 2;
inline constexpr intptr_t kEndHelpWithoutCallback = -13;
inline constexpr intptr_t kEndInitFailed = -1;

// Maps an end code other than OK to the export's result: Cancel gives
// RC_USER_ABORT, anything else (-13, -1, ...) is returned as it is. OK gives
// RC_SUCCESS, which the caller replaces by the result of its commit.
int32_t result_of_end_code(intptr_t end_code);

}  // namespace vecdlg
