// The robot: handlers per dialog, input events queued on the headless backend,
// virtual time, queries and screenshots.
#include <zor/robot.h>

#include "backends/headless.h"
#include "internal.h"

#include <algorithm>
#include <set>

namespace robot {
namespace {

using ui::detail::Core;

// A registered handler. by_id decides whether id or caption is compared, and the other field is
// left empty. Entries with once set are expectations that find_handler removes when they match;
// the rest stay until the handlers are cleared.
struct Entry {
  bool by_id;
  uint32_t id;
  std::u16string caption;
  Handler handler;
  bool once;
};

struct State {
  std::vector<Entry> entries;
  std::vector<std::string> failures;
  std::function<void(const std::string&)> listener;
  std::set<ZorWnd> started;  // dialogs whose handler ran (or that had none)
  std::set<ZorWnd> closing;  // dialogs the robot already tried to close
};

State& st() {
  // Allocated and never deleted, so it remains usable while other static objects are being
  // destroyed.
  static State* s = new State();
  return *s;
}

ui::HeadlessBackend* hb() {
  ui::HeadlessBackend* h = ui::headless();
  if (!h) {
    ui::set_backend(nullptr);
    h = ui::headless();
  }
  return h;
}

std::string title_of(ZorWnd dlg) {
  std::string s = "dialog \"" + ui::to_utf8(ui::get_text(dlg)) + "\"";
  uint32_t id = ui::dialog_template_id(dlg);
  // Message boxes share one template id, so the text is added to tell them apart in a failure
  // message.
  if (id == ui::kMessageBoxTemplateId)
    s = "message box \"" + ui::to_utf8(ui::get_text(dlg)) + "\" (\"" +
        ui::to_utf8(ui::get_dlg_item_text(dlg, ui::kMessageBoxTextId)) + "\")";
  else if (id)
    s += " (template " + std::to_string(id) + ")";
  return s;
}

bool is_message_box(ZorWnd dlg) {
  return ui::dialog_template_id(dlg) == ui::kMessageBoxTemplateId;
}

// Closes in two stages. The first call answers the dialog as a user backing out would; if the same
// window comes round again, or is no dialog at all, it is destroyed outright.
void close_dialog(ZorWnd dlg) {
  State& s = st();
  if (s.closing.count(dlg) || !ui::is_dialog(dlg)) {
    ui::destroy_window(dlg);
    return;
  }
  s.closing.insert(dlg);
  if (is_message_box(dlg)) {
    ui::detail::Window* w = ui::detail::get(dlg);
    uint32_t type = w && w->dlg ? (w->dlg->mb_style & ui::kMbTypeMask) : 0;
    // Picks the answer that backs out: Cancel where the box offers it, No for a plain yes/no box,
    // and OK for the other types.
    intptr_t answer = ui::kIdOk;
    if (type == ui::kMbOkCancel || type == ui::kMbYesNoCancel) answer = ui::kIdCancel;
    if (type == ui::kMbYesNo) answer = ui::kIdNo;
    ui::end_dialog(dlg, answer);
    return;
  }
  ui::send(dlg, ui::kMsgCommand, ui::make_wparam(ui::kIdCancel, ui::kBnClicked),
           static_cast<ui::LParam>(ui::get_dlg_item(dlg, ui::kIdCancel)));
  // The dialog may have ignored or refused the Cancel click, and then it is ended directly so that
  // the waiting loop can finish.
  if (ui::is_window(dlg) && !ui::dialog_ended(dlg)) ui::end_dialog(dlg, ui::kIdCancel);
}

// One-time expectations come before standing handlers, and within each group the earliest
// registered wins. The handler is returned as a copy, so it may add or clear entries while it
// runs.
Handler find_handler(ZorWnd dlg) {
  State& s = st();
  uint32_t id = ui::dialog_template_id(dlg);
  std::u16string cap = ui::get_text(dlg);
  auto matches = [&](const Entry& e) {
    // A dialog without a template id (0) cannot be matched by id, only by caption.
    return e.by_id ? (id != 0 && e.id == id) : e.caption == cap;
  };
  for (size_t i = 0; i < s.entries.size(); ++i) {
    if (s.entries[i].once && matches(s.entries[i])) {
      // Copied out before the erase below destroys the entry.
      Handler h = s.entries[i].handler;
      s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(i));
      return h;
    }
  }
  for (const Entry& e : s.entries)
    if (!e.once && matches(e)) return e.handler;
  return nullptr;
}

// A loop is about to wait for input.
void wait_hook(uint64_t deadline) {
  ZorWnd dlg = ui::current_modal();
  State& s = st();
  if (!dlg) {
    // With no dialog open, a finite deadline is just a wait for time, so the clock jumps there.
    // UINT64_MAX means that nothing would ever end the wait, and the loop is told to quit instead
    // of hanging.
    if (deadline != UINT64_MAX) {
      hb()->set_now(deadline);
      return;
    }
    fail("the loop waits for input with no dialog open and nothing pending");
    ui::quit(-1);
    return;
  }
  // A handler gets one run for each dialog. Waiting again on the same dialog means the handler
  // returned without closing it, which is recorded before the dialog is closed.
  if (s.started.count(dlg)) {
    fail(title_of(dlg) + " is still open after its handler returned; closed");
    close_dialog(dlg);
    return;
  }
  // Marked before the handler runs, so that a wait reached from inside it does not start it a
  // second time.
  s.started.insert(dlg);
  Handler h = find_handler(dlg);
  if (!h) {
    fail(title_of(dlg) + " waits for input with no handler; closed");
    close_dialog(dlg);
    return;
  }
  h(dlg);
  // Delivers whatever input the handler left queued.
  settle();
}

// The static object's constructor installs the hook when the program starts, without any call to
// start().
struct Install {
  Install() { ui::detail::set_wait_hook(wait_hook); }
} g_install;

void queue_mouse(ui::InputEvent::Kind kind, ZorPoint p, int button, int clicks = 1) {
  ui::InputEvent e;
  e.kind = kind;
  e.pos = p;
  e.button = button;
  e.clicks = clicks;
  // Mouse events carry the modifiers currently in force, while queue_key takes them from its
  // caller.
  e.modifiers = ui::current_modifiers();
  hb()->queue(e);
}

void queue_key(ui::InputEvent::Kind kind, uint32_t key, uint32_t mods, uint32_t ch = 0) {
  ui::InputEvent e;
  e.kind = kind;
  e.key = key;
  e.ch = ch;
  e.modifiers = mods;
  e.pos = ui::cursor_pos();
  hb()->queue(e);
}

// Lets virtual time pass up to `end`, firing timers on the way.
void advance_to(uint64_t end) {
  ui::HeadlessBackend* h = hb();
  // Handles pending work first, since it may set timers that the loop below has to see.
  settle();
  while (h->now_ms() < end) {
    // Stops at each due time on the way, so timers run at their own moment. From 0 to 100 with a
    // timer every 30, the clock stands at 30, 60, 90 and then 100.
    uint64_t next = std::min(ui::detail::next_timer_due(), end);
    // A timer that is already overdue must not turn the clock back.
    if (next > h->now_ms()) h->set_now(next);
    settle();
  }
}

bool usable(ZorWnd c, const char* what) {
  // Silent, because control() has already recorded why there is no window.
  if (!c) return false;
  if (!ui::is_visible(c)) {
    fail(std::string("cannot ") + what + " control " + std::to_string(ui::get_id(c)) +
         ": it is not visible");
    return false;
  }
  return true;
}

}  // namespace

// ---- Set-up and handlers -------------------------------------------------------

void start(uint64_t start_ms) {
  // Puts the robot and the toolkit core back to a known state between tests. The failure listener
  // is the one setting that is kept.
  ui::HeadlessBackend* h = hb();
  // Windows go first, so that any messages their destruction leaves behind are wiped with the
  // queue and timers below.
  for (ZorWnd t : ui::top_level_windows()) ui::destroy_window(t);
  Core& c = ui::detail::core();
  c.queue.clear();
  c.timers.clear();
  c.focus = c.active = c.capture = 0;
  c.buttons = c.modifiers = 0;
  std::fill(std::begin(c.keys), std::end(c.keys), false);
  c.track = {};
  c.context_help = 0;
  c.quit = false;
  ui::clear_injected_failures();
  ui::set_pixels_per_inch(0);
  ui::reset_sys_colours();
  ui::set_caption_gradient(true);
  h->clear_events();
  h->set_now(start_ms);
  h->reset_beeps();
  State& s = st();
  s.entries.clear();
  s.failures.clear();
  s.started.clear();
  s.closing.clear();
}

// A standing handler, which serves any number of matching dialogs until clear_handlers or start.
void on_dialog(uint32_t template_id, Handler handler) {
  st().entries.push_back({true, template_id, {}, std::move(handler), false});
}
void on_dialog(std::u16string_view caption, Handler handler) {
  st().entries.push_back({false, 0, std::u16string(caption), std::move(handler), false});
}
// A one-time handler: it is used up by the first matching dialog and goes ahead of the standing
// ones.
void expect_dialog(uint32_t template_id, Handler handler) {
  st().entries.push_back({true, template_id, {}, std::move(handler), true});
}
void expect_dialog(std::u16string_view caption, Handler handler) {
  st().entries.push_back({false, 0, std::u16string(caption), std::move(handler), true});
}
// Counts the expected dialogs that have not appeared yet; a test can check for 0 at its end.
size_t pending_expectations() {
  size_t n = 0;
  for (const Entry& e : st().entries) n += e.once ? 1 : 0;
  return n;
}
void clear_handlers() {
  st().entries.clear();
}

const std::vector<std::string>& failures() {
  return st().failures;
}
void clear_failures() {
  st().failures.clear();
}
// Records the message and carries on, without throwing. It is stored before the listener is
// called, so the listener already finds it in failures().
void fail(std::string message) {
  State& s = st();
  s.failures.push_back(message);
  if (s.listener) s.listener(message);
}
void set_failure_listener(std::function<void(const std::string&)> listener) {
  st().listener = std::move(listener);
}

// ---- Actions -----------------------------------------------------------------------

void settle() {
  ui::process_pending();
}

void queue_event(const ui::InputEvent& event) {
  hb()->queue(event);
}

ZorPoint centre_of(ZorWnd w) {
  ZorRect r = ui::get_window_rect(w);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Sends the pointer there before the press, as a real mouse would. The event goes by screen
// position, so true means that the click was delivered, not that a particular control reacted.
bool click_screen(ZorPoint p, int button) {
  queue_mouse(ui::InputEvent::kMouseMove, p, 0);
  queue_mouse(ui::InputEvent::kMouseDown, p, button);
  queue_mouse(ui::InputEvent::kMouseUp, p, button);
  settle();
  return true;
}

bool click_at(ZorWnd w, ZorPoint client_point, int button) {
  if (!ui::is_window(w)) {
    fail("click on a window that does not exist");
    return false;
  }
  return click_screen(ui::client_to_screen(w, client_point), button);
}

bool click(ZorWnd dlg, uint32_t id, int button) {
  ZorWnd c = control(dlg, id);
  // Only visibility is checked: a click on a disabled control is still sent, so a test can see
  // that nothing happens.
  if (!usable(c, "click")) return false;
  return click_screen(centre_of(c), button);
}

bool double_click_at(ZorWnd w, ZorPoint client_point) {
  if (!ui::is_window(w)) {
    fail("double-click on a window that does not exist");
    return false;
  }
  ZorPoint p = ui::client_to_screen(w, client_point);
  queue_mouse(ui::InputEvent::kMouseMove, p, 0);
  queue_mouse(ui::InputEvent::kMouseDown, p, 0);
  queue_mouse(ui::InputEvent::kMouseUp, p, 0);
  // The second press carries a click count of 2, so the double click does not depend on how much
  // virtual time lies between the presses.
  queue_mouse(ui::InputEvent::kMouseDown, p, 0, 2);
  queue_mouse(ui::InputEvent::kMouseUp, p, 0);
  settle();
  return true;
}

bool double_click(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  if (!usable(c, "double-click")) return false;
  ZorRect cr = ui::get_client_rect(c);
  return double_click_at(c, {cr.right / 2, cr.bottom / 2});
}

bool hold(ZorWnd dlg, uint32_t id, uint32_t ms) {
  ZorWnd c = control(dlg, id);
  if (!usable(c, "hold")) return false;
  ZorPoint p = centre_of(c);
  queue_mouse(ui::InputEvent::kMouseMove, p, 0);
  queue_mouse(ui::InputEvent::kMouseDown, p, 0);
  // The press must take effect before time passes, so that any repeat timer it starts can fire
  // during the hold.
  settle();
  advance_to(hb()->now_ms() + ms);
  queue_mouse(ui::InputEvent::kMouseUp, p, 0);
  settle();
  return true;
}

bool hold_key(uint32_t k, uint32_t ms) {
  queue_key(ui::InputEvent::kKeyDown, k, 0);
  // The space bar also produces a character; other keys held this way send none. A single key-down
  // is queued however long the hold lasts.
  if (k == ui::kKeySpace) queue_key(ui::InputEvent::kChar, 0, 0, u' ');
  settle();
  advance_to(hb()->now_ms() + ms);
  queue_key(ui::InputEvent::kKeyUp, k, 0);
  settle();
  return true;
}

bool drag(ZorPoint from, ZorPoint to) {
  queue_mouse(ui::InputEvent::kMouseMove, from, 0);
  queue_mouse(ui::InputEvent::kMouseDown, from, 0);
  // A stop halfway gives the target a real movement to follow: from x = 10 to x = 50 it passes 30.
  queue_mouse(ui::InputEvent::kMouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, 0);
  queue_mouse(ui::InputEvent::kMouseMove, to, 0);
  queue_mouse(ui::InputEvent::kMouseUp, to, 0);
  settle();
  return true;
}

bool move_mouse(ZorPoint p) {
  queue_mouse(ui::InputEvent::kMouseMove, p, 0);
  settle();
  return true;
}

// Sends key-down and key-up without a character, so text has to go through type().
bool key(uint32_t k, uint32_t mods) {
  queue_key(ui::InputEvent::kKeyDown, k, mods);
  queue_key(ui::InputEvent::kKeyUp, k, mods);
  settle();
  return true;
}

bool type(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // A CR LF pair counts as one Enter; a lone CR or LF also gives one.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      queue_key(ui::InputEvent::kKeyDown, ui::kKeyEnter, 0);
      queue_key(ui::InputEvent::kKeyUp, ui::kKeyEnter, 0);
    } else if (c == u'\t') {
      // Sent as a key, so a tab in the text can move the focus and the rest then lands in the next
      // control.
      queue_key(ui::InputEvent::kKeyDown, ui::kKeyTab, 0);
      queue_key(ui::InputEvent::kKeyUp, ui::kKeyTab, 0);
    } else if (c == u'\b') {
      queue_key(ui::InputEvent::kKeyDown, ui::kKeyBack, 0);
      queue_key(ui::InputEvent::kKeyUp, ui::kKeyBack, 0);
    } else if (c == u' ') {
      queue_key(ui::InputEvent::kKeyDown, ui::kKeySpace, 0);
      queue_key(ui::InputEvent::kChar, 0, 0, u' ');
      queue_key(ui::InputEvent::kKeyUp, ui::kKeySpace, 0);
    } else {
      // Other characters arrive as a character event alone, with no key-down or key-up. Each
      // UTF-16 unit is its own event, so a surrogate pair comes as two.
      queue_key(ui::InputEvent::kChar, 0, 0, c);
    }
  }
  settle();
  return true;
}

bool type(std::string_view utf8) {
  // The converted string is a temporary that lives until the inner call returns, which is long
  // enough because type() settles before returning.
  return type(std::u16string_view(ui::to_u16(utf8)));
}

bool tab(bool shift) {
  return key(ui::kKeyTab, shift ? ui::kModShift : 0);
}
bool enter() {
  return key(ui::kKeyEnter);
}
bool escape() {
  return key(ui::kKeyEscape);
}
bool space() {
  queue_key(ui::InputEvent::kKeyDown, ui::kKeySpace, 0);
  queue_key(ui::InputEvent::kChar, 0, 0, u' ');
  queue_key(ui::InputEvent::kKeyUp, ui::kKeySpace, 0);
  settle();
  return true;
}
bool alt(char16_t letter) {
  // Letter keys go by their capital: 'a' (97) minus 32 is 'A' (65). Anything else passes
  // unchanged.
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - 32);
  return key(letter, ui::kModAlt);
}
bool f1() {
  return key(ui::kKeyF1);
}

// Moves the focus as a user would, with Tab and then perhaps a click, rather than setting it
// directly; a control that cannot be reached that way is a recorded failure.
bool focus(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  if (!usable(c, "focus")) return false;
  if (ui::get_focus() == c) return true;
  if (!ui::is_enabled(c)) {
    fail("cannot focus control " + std::to_string(id) + ": it is disabled");
    return false;
  }
  if (ui::get_style(c) & ui::kWsTabStop) {
    // Bounds the walk: with 10 descendants it presses Tab at most 12 times, so a control outside
    // the tab order cannot keep it going for ever.
    size_t n = ui::descendants(dlg).size() + 2;
    for (size_t i = 0; i < n && ui::is_window(c); ++i) {
      tab();
      if (ui::get_focus() == c) return true;
    }
  }
  // Clicking is tried only on edit fields, since a click on a button would press it.
  if (ui::is_class(c, ui::kClassEdit)) {
    click(dlg, id);
    if (ui::get_focus() == c) return true;
  }
  fail("cannot give control " + std::to_string(id) + " the focus");
  return false;
}

// Presses the "?" button of the caption of `w`'s top-level window; false when it has none.
static bool press_help_button(ZorWnd w) {
  ZorWnd top = ui::get_top_level(w);
  ui::detail::Window* t = ui::detail::get(top);
  if (!t || !(t->ex_style & ui::kExContextHelp)) return false;
  // This rectangle is relative to the window's corner, hence the added window origin: a button at
  // 180..196 in a window at x = 100 is clicked at 100 + 188 = 288.
  ZorRect br = ui::detail::caption_button_rect(t, ui::kHtHelp);
  ZorRect wr = ui::get_window_rect(top);
  return click_screen({wr.left + (br.left + br.right) / 2, wr.top + (br.top + br.bottom) / 2});
}

// Uses the caption's "?" button followed by a click on the control; without such a button it
// focuses the control and presses F1.
bool help_on(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  if (!c) return false;
  if (press_help_button(dlg)) return click_screen(centre_of(c));
  if (!focus(dlg, id)) return false;
  return f1();
}

bool help_at(ZorWnd w, ZorPoint client_point) {
  // There is no F1 fallback here, because a bare point names no control to focus.
  if (!press_help_button(w)) {
    fail("no help button on the caption of the window asked for help");
    return false;
  }
  return click_at(w, client_point);
}

bool set_edit_text(ZorWnd dlg, uint32_t id, std::u16string_view text) {
  ZorWnd c = control(dlg, id);
  if (!usable(c, "type into")) return false;
  if (ui::get_focus() != c) click(dlg, id);
  // The click may not have given the focus, and typing on would then put the text into some other
  // control.
  if (ui::get_focus() != c) {
    fail("cannot type into control " + std::to_string(id) + ": it does not take the focus");
    return false;
  }
  // Selects the old content so that the typed text replaces it. An empty text types nothing, so
  // Delete removes the selection instead.
  key('A', ui::kModCtrl);
  if (text.empty()) return key(ui::kKeyDelete);
  return type(text);
}

// Clicks the close box of the top-level window that holds dlg. The window may still refuse, so
// true does not prove that it has closed.
bool close(ZorWnd dlg) {
  ZorWnd top = ui::get_top_level(dlg);
  ui::detail::Window* w = ui::detail::get(top);
  if (!w) {
    fail("close of a window that does not exist");
    return false;
  }
  ZorRect br = ui::detail::caption_button_rect(w, ui::kHtClose);
  // An empty rectangle means that the caption has no such button.
  if (br.right <= br.left) {
    fail(title_of(top) + " has no close box");
    return false;
  }
  ZorRect wr = ui::get_window_rect(top);
  return click_screen({wr.left + (br.left + br.right) / 2, wr.top + (br.top + br.bottom) / 2});
}

void wait(uint32_t ms) {
  advance_to(hb()->now_ms() + ms);
}

// ---- Queries -----------------------------------------------------------------------

ZorWnd control(ZorWnd dlg, uint32_t id) {
  // Failures are recorded here, so the callers need only test for 0.
  if (!ui::is_window(dlg)) {
    fail("control " + std::to_string(id) + " of a dialog that does not exist");
    return 0;
  }
  ZorWnd c = ui::get_dlg_item(dlg, id);
  if (c) return c;
  // Falls back to nested controls, such as those on a property page inside a sheet; the first with
  // that id wins.
  for (ZorWnd d : ui::descendants(dlg))
    if (ui::get_id(d) == id) return d;
  fail(title_of(dlg) + " has no control " + std::to_string(id));
  return 0;
}

std::u16string text(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  // A missing control and an empty one both give an empty string; only the recorded failure tells
  // them apart.
  return c ? ui::get_text(c) : std::u16string();
}
std::string text_utf8(ZorWnd dlg, uint32_t id) {
  return ui::to_utf8(text(dlg, id));
}
std::u16string caption(ZorWnd dlg) {
  return ui::get_text(dlg);
}
int check_state(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  return c ? ui::button_get_check(c) : 0;
}
bool checked(ZorWnd dlg, uint32_t id) {
  // The indeterminate state does not count as checked; check_state tells the three apart.
  return check_state(dlg, id) == ui::kChecked;
}
bool enabled(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  return c && ui::is_enabled(c);
}
bool visible(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  return c && ui::is_visible(c);
}
bool pushed(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  return c && ui::button_is_pushed(c);
}
std::pair<uint32_t, uint32_t> edit_selection(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  return c ? ui::edit_get_sel(c) : std::pair<uint32_t, uint32_t>{0, 0};
}
ZorWnd focus_window() {
  return ui::get_focus();
}
uint32_t focus_id() {
  return ui::get_id(ui::get_focus());
}
// The innermost modal dialog comes first; without one the answer is the active window, which need
// not be a dialog.
ZorWnd active_dialog() {
  ZorWnd m = ui::current_modal();
  return m ? m : ui::get_active_window();
}
std::vector<ZorWnd> open_dialogs() {
  std::vector<ZorWnd> out;
  for (ZorWnd t : ui::top_level_windows())
    if (ui::is_dialog(t) && ui::is_visible(t)) out.push_back(t);
  return out;
}
int beeps() {
  return hb()->beeps();
}
int default_beeps() {
  return hb()->default_beeps();
}
void reset_beeps() {
  hb()->reset_beeps();
}
uint64_t now_ms() {
  return hb()->now_ms();
}

// Gives one line for the dialog and then an indented one per descendant, with id, class, text and
// the states that differ from the ordinary, so a test can print or compare it.
std::string describe(ZorWnd dlg) {
  if (!ui::is_window(dlg)) return "(no window)\n";
  std::string out = "\"" + ui::to_utf8(ui::get_text(dlg)) + "\"";
  if (uint32_t id = ui::dialog_template_id(dlg)) out += " template " + std::to_string(id);
  out += "\n";
  ZorWnd focus = ui::get_focus();
  for (ZorWnd c : ui::descendants(dlg)) {
    out += "  " + std::to_string(ui::get_id(c)) + " " + ui::class_name(c) + " \"" +
           ui::to_utf8(ui::get_text(c)) + "\"";
    if (!ui::is_visible(c)) out += " hidden";
    if (!ui::is_enabled(c)) out += " disabled";
    if (ui::is_class(c, ui::kClassButton)) {
      int check = ui::button_get_check(c);
      if (check == ui::kChecked) out += " checked";
      if (check == ui::kIndeterminate) out += " indeterminate";
    }
    if (c == focus) out += " focused";
    out += "\n";
  }
  return out;
}

gfx::Surface picture(ZorWnd w) {
  return ui::snapshot(w);
}

bool screenshot(ZorWnd w, const std::string& path) {
  if (!ui::is_window(w)) {
    fail("screenshot of a window that does not exist");
    return false;
  }
  gfx::Surface s = ui::snapshot(w);
  std::string err;
  // The writer's own error text goes into the recorded failure, together with the path.
  if (!gfx::write_png(s, path, &err)) {
    fail("screenshot " + path + ": " + err);
    return false;
  }
  return true;
}

}  // namespace robot
