// The robot: drives the window layer as a person would, for tests and for an
// application's own tests. It works on the headless backend (installed by
// robot::start()): input comes from the robot's queue, the clock is virtual and
// beeps are counted.
//
// How a test runs a modal dialog
// ------------------------------
//   robot::start();                                   // fresh state, headless backend
//   robot::on_dialog(28000, [](ZorWnd dlg) {          // runs when dialog 28000 waits
//     robot::hold(dlg, 28001, 450);                   // hold "+ X" for 450 virtual ms
//     robot::click(dlg, 1);                           // OK
//   });
//   intptr_t code = ui::dialog_box(tpl, 0, proc);     // returns after OK
//   EXPECT_TRUE(robot::failures().empty());
//
// A handler runs once, when its dialog is up and its modal loop is about to wait for
// input. Actions produce real input events (mouse and keys) that go through hit
// testing, capture, focus and the dialog manager; each action runs the loop until
// nothing is pending before it returns. A dialog opened by an action (a message
// box, a nested dialog) gets its own handler inside that action.
//
// A dialog that waits for input with no handler, or whose handler returned while it
// is still open, is a failure: the robot records it (failures(), and the failure
// listener) and closes the dialog (message boxes answer Cancel, or No, or OK;
// other dialogs get the Cancel command, and are ended with kIdCancel if that does
// not close them), so no test can hang.
//
// Handlers match a dialog by template id (ui::DialogTemplate::id; message boxes
// have ui::kMessageBoxTemplateId) or by caption. expect_dialog handlers are used
// once each, in the order registered, before on_dialog handlers, which stay.
#pragma once

#include <zor/base.h>
#include <zor/ui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace robot {

using Handler = std::function<void(ZorWnd dlg)>;

// Installs the headless backend if another one is in place, destroys every window
// left over, clears handlers, failures, the input queue and the beep count, and
// puts the virtual clock at `start_ms`.
void start(uint64_t start_ms = 1000);

// Persistent handler for every appearance of the dialog.
void on_dialog(uint32_t template_id, Handler handler);
void on_dialog(std::u16string_view caption, Handler handler);
// One-shot handler, used by the next appearance (FIFO among one-shots).
void expect_dialog(uint32_t template_id, Handler handler);
void expect_dialog(std::u16string_view caption, Handler handler);
// Handlers not used yet (one-shot ones); tests may want them consumed.
size_t pending_expectations();
void clear_handlers();

// Failures: dialogs left waiting, actions that could not be done (no such control).
const std::vector<std::string>& failures();
void clear_failures();
// Records a failure (also used by the robot itself).
void fail(std::string message);
// Called with every failure as it is recorded (e.g. a test's ADD_FAILURE).
void set_failure_listener(std::function<void(const std::string&)> listener);

// ---- Actions (each runs the loop until idle before it returns) ----------------

// A click at the centre of a control (left button, unless `button` 1 right).
bool click(ZorWnd dlg, uint32_t id, int button = 0);
// A click at a point in a window's client coordinates.
bool click_at(ZorWnd w, ZorPoint client_point, int button = 0);
// A click at a screen point (title bar buttons, frames).
bool click_screen(ZorPoint screen_point, int button = 0);
bool double_click(ZorWnd dlg, uint32_t id);
bool double_click_at(ZorWnd w, ZorPoint client_point);
// Presses the left button on a control, keeps it down for `ms` virtual
// milliseconds (timers fire meanwhile), then releases it over the control.
bool hold(ZorWnd dlg, uint32_t id, uint32_t ms);
// Presses a key on whatever has the focus, keeps it down for `ms` virtual
// milliseconds (timers fire meanwhile), then releases it (the space bar on a button).
bool hold_key(uint32_t key, uint32_t ms);
// Mouse down at one point, moves, up at another (screen coordinates).
bool drag(ZorPoint from_screen, ZorPoint to_screen);
// Moves the pointer (screen).
bool move_mouse(ZorPoint screen_point);
// Types text into whatever has the focus (character events).
bool type(std::u16string_view text);
bool type(std::string_view utf8);
// A key press and release with modifiers (ui::kMod*), e.g. key(ui::kKeyTab, kModShift).
bool key(uint32_t key, uint32_t modifiers = 0);
bool tab(bool shift = false);
bool enter();
bool escape();
bool space();
// Alt + a mnemonic letter.
bool alt(char16_t letter);
// F1 with the focus where it is.
bool f1();
// Help on a control as a person asks for it: the caption's "?" button and a click on
// the control when the dialog has one, else the focus moved there by Tab and F1.
bool help_on(ZorWnd dlg, uint32_t id);
// The caption's "?" button, then a click at a point in a window's client coordinates.
bool help_at(ZorWnd w, ZorPoint client_point);
// Gives a control the focus as a person would: Tab until it has it (for controls
// that are tab stops), else a click on it.
bool focus(ZorWnd dlg, uint32_t id);
// Selects the whole text of an edit (click into it, Ctrl+A... done by keys) and
// replaces it with `text`.
bool set_edit_text(ZorWnd dlg, uint32_t id, std::u16string_view text);
// Closes a dialog with its title bar's close box.
bool close(ZorWnd dlg);
// Lets `ms` virtual milliseconds pass with nothing pressed (timers fire).
void wait(uint32_t ms);
// Runs the loop until idle (what every action does at its end).
void settle();

// List controls (combo boxes, list boxes, list views, tabs): the controls'
// implementation (robot_lists.cpp).
// Chooses an item by index as a person would (opens a drop-down and clicks the item;
// clicks a list box or list view row; clicks a tab).
bool choose_item(ZorWnd dlg, uint32_t id, int index);
// Chooses the first item whose text is `text`.
bool choose_item(ZorWnd dlg, uint32_t id, std::u16string_view text);
// Clicks or double-clicks a list view cell (row, column) at its centre.
bool click_cell(ZorWnd dlg, uint32_t id, int row, int column);
bool double_click_cell(ZorWnd dlg, uint32_t id, int row, int column);
// Reads a list control's items as shown.
std::vector<std::u16string> items(ZorWnd dlg, uint32_t id);
// The selected item's index (-1 none) and text of a list control.
int selected_index(ZorWnd dlg, uint32_t id);
std::u16string selected_text(ZorWnd dlg, uint32_t id);
// A list view cell's text.
std::u16string cell_text(ZorWnd dlg, uint32_t id, int row, int column);

// ---- Queries (what a person sees) ------------------------------------------------

ZorWnd control(ZorWnd dlg, uint32_t id);  // the control; records a failure when missing
std::u16string text(ZorWnd dlg, uint32_t id);
std::string text_utf8(ZorWnd dlg, uint32_t id);
std::u16string caption(ZorWnd dlg);
int check_state(ZorWnd dlg, uint32_t id);  // ui::kUnchecked / kChecked / kIndeterminate
bool checked(ZorWnd dlg, uint32_t id);
bool enabled(ZorWnd dlg, uint32_t id);
bool visible(ZorWnd dlg, uint32_t id);
bool pushed(ZorWnd dlg, uint32_t id);
// An edit's selection [start, end).
std::pair<uint32_t, uint32_t> edit_selection(ZorWnd dlg, uint32_t id);
// The focused window and its control id (0 when none).
ZorWnd focus_window();
uint32_t focus_id();
// The dialog a person is looking at: the innermost modal dialog, else the active
// top-level window.
ZorWnd active_dialog();
// All message boxes and dialogs open now, outermost first.
std::vector<ZorWnd> open_dialogs();
// Beeps heard since start() (all types) and of the default type only.
int beeps();
int default_beeps();
void reset_beeps();
// The virtual clock.
uint64_t now_ms();
// A text listing of what a dialog shows, one control a line (id, class, text and
// state), for failure messages and for a test's own diagnostics.
std::string describe(ZorWnd dlg);
// A PNG of a top-level window (frame included) or of a control. False on failure.
bool screenshot(ZorWnd w, const std::string& path);
// The pixels of the same picture.
gfx::Surface picture(ZorWnd w);

// ---- Lower level -----------------------------------------------------------------

// Queues a raw input event (screen coordinates) without running the loop.
void queue_event(const ui::InputEvent& event);
// The centre of a control in screen coordinates.
ZorPoint centre_of(ZorWnd w);

}  // namespace robot
