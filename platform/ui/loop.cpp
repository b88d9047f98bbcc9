// The message loop: the posted queue, timers, input dispatch (hit testing, capture,
// the frame's buttons, focus and the dialog manager), the default window procedure,
// the backend and the screen.
#include "internal.h"

#ifdef _WIN32
#include <zor/ui_win32.h>
#endif

#include <algorithm>
#include <cstring>

namespace ui {

// Drives the user interface: it takes one unit of work at a time, a posted message, due timers or
// an input event, and sends it to the window it belongs to. Queue, timers, modal stack, capture
// tracking and backend live in the shared core(), and handlers may change any of it, so windows
// are looked up again by handle after a send. Input passes from the backend through dispatch_input
// to mouse_event or key_event, which choose a target and filter out windows behind a modal dialog.
// When nothing is pending the loop paints, then waits in the backend until the next timer is due.
// Messages that a window leaves unhandled can end in default_window_proc.
std::unique_ptr<Backend> make_headless_backend();

namespace detail {

static WaitHook g_wait_hook = nullptr;
void set_wait_hook(WaitHook hook) {
  g_wait_hook = hook;
}
WaitHook wait_hook() {
  return g_wait_hook;
}

void remove_timers(ZorWnd w) {
  auto& t = core().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [w](const Timer& x) { return x.wnd == w; }), t.end());
}

void remove_posted(ZorWnd w) {
  auto& q = core().queue;
  q.erase(std::remove_if(q.begin(), q.end(), [w](const Posted& p) { return p.wnd == w; }), q.end());
}

// With no timers the result is UINT64_MAX, which run() hands to the backend as a deadline that is
// never reached.
uint64_t next_timer_due() {
  uint64_t due = UINT64_MAX;
  for (const Timer& t : core().timers) due = std::min(due, t.due);
  return due;
}

bool fire_due_timers() {
  Core& c = core();
  uint64_t now = now_ms();
  // Collect first: handlers may set or kill timers.
  std::vector<std::pair<ZorWnd, uintptr_t>> due;
  for (const Timer& t : c.timers)
    if (t.due <= now) due.push_back({t.wnd, t.id});
  bool any = false;
  // Each timer is looked up again by window and id, because an earlier handler may have killed it
  // or grown the vector and so invalidated iterators.
  for (const auto& entry : due) {
    const ZorWnd w = entry.first;
    const uintptr_t id = entry.second;
    auto it = std::find_if(c.timers.begin(), c.timers.end(),
                           [&](const Timer& t) { return t.wnd == w && t.id == id; });
    // A timer that a handler killed or restarted in this pass is skipped; set_timer moves its due
    // time past `now`.
    if (it == c.timers.end() || it->due > now) continue;
    // Ticks do not pile up: a late timer fires once and keeps its phase.
    uint64_t next = it->due + it->period;
    // With due 100, period 50 and now 270, the plain next tick 150 is already past, so (170 / 50 +
    // 1) * 50 = 200 is added and the timer is next due at 300. The period must not be zero here;
    // set_timer sees to that.
    if (next <= now) next = it->due + ((now - it->due) / it->period + 1) * it->period;
    it->due = next;
    // Rescheduling and copying the procedure come before the call, since the handler may change
    // c.timers and leave `it` dangling.
    TimerProc proc = it->proc;
    any = true;
    if (w && !get(w)) continue;
    if (proc)
      proc(w, id, now);
    else
      send(w, kMsgTimer, id, 0);
  }
  return any;
}

static bool dispatch_posted() {
  Core& c = core();
  if (c.queue.empty()) return false;
  // The message is copied and taken off the queue before it is sent, so a handler can post more or
  // run a nested loop without meeting it again.
  Posted p = c.queue.front();
  c.queue.pop_front();
  if (p.wnd == 0) return true;  // thread messages: nothing listens
  // A message whose window has gone is dropped but still counts as work done.
  if (get(p.wnd)) send(p.wnd, p.msg, p.wp, p.lp);
  return true;
}

// One unit of pending work; false when nothing was pending.
static bool step() {
  // Posted messages come first, but a queue that never runs dry does not starve
  // timers and input: after a long run of posted messages one of those goes first.
  static int posted_run = 0;
  Core& c = core();
  if (posted_run < 1000 && dispatch_posted()) {
    ++posted_run;
    return true;
  }
  posted_run = 0;
  // All timers that are due fire as one unit of work. The count of posted messages was reset just
  // above, so the next step starts with the queue again.
  if (next_timer_due() <= now_ms() && fire_due_timers()) return true;
  InputEvent ev;
  if (c.backend && c.backend->next_event(0, &ev)) {
    dispatch_input(ev);
    return true;
  }
  // Reached with messages still queued when the run of 1000 was cut short but neither a timer nor
  // input was waiting; otherwise the queue is empty and this returns false.
  return dispatch_posted();
}

// A modal loop ends when its dialog is gone, is being destroyed or has ended. It does not look at
// c.quit, so a quit() made during a modal dialog takes effect in the outer loop once the dialog is
// over.
static bool loop_should_stop(ZorWnd modal_dlg) {
  Core& c = core();
  if (modal_dlg) {
    Window* w = get(modal_dlg);
    if (!w || w->destroying) return true;
    if (w->dlg && w->dlg->ended) return true;
    return false;
  }
  return c.quit;
}

// Runs until `modal_dlg` ends (or quit() when 0).
static void run(ZorWnd modal_dlg) {
  Core& c = core();
  int busy = 0;
  while (!loop_should_stop(modal_dlg)) {
    // A window that posts itself a message for every message it gets never lets the
    // queue run dry: after a long run of work the loop waits anyway, so input (and
    // the robot) still get their turn.
    if (busy < 100000 && step()) {
      ++busy;
      continue;
    }
    if (busy >= 100000) {
      busy = 0;
      paint_all();
      InputEvent ev;
      // The deadline is one millisecond ahead, so a window that keeps the queue full delays the
      // loop only briefly here.
      if (c.backend && c.backend->next_event(now_ms() + 1, &ev)) dispatch_input(ev);
      continue;
    }
    busy = 0;
    // Idle: paint what is invalid (a window that invalidates itself while it paints
    // does not keep the loop from waiting).
    paint_all();
    // Painting runs window code, which may have ended the dialog; without this check the loop
    // could go on to wait for an event first.
    if (loop_should_stop(modal_dlg)) break;
    // Painting may also have posted messages or set timers, so pending work is tried once more
    // before the loop waits.
    if (step()) continue;
    if (modal_dlg) {
      ZorWnd owner = get_owner(modal_dlg);
      // The owner hears of the idle dialog before each wait. Its handler may end the dialog, hence
      // the check that follows.
      if (owner) send(owner, kMsgEnterIdle, 0, static_cast<LParam>(modal_dlg));
      if (loop_should_stop(modal_dlg)) break;
    }
    uint64_t deadline = next_timer_due();
    InputEvent ev;
    if (c.backend && c.backend->next_event(deadline, &ev)) dispatch_input(ev);
  }
}

// Pushes the dialog on the modal stack, where accepts_input() finds it, and runs a nested loop
// until it ends. Returns the dialog's end code, or -1 when the window or its dialog data no longer
// exists.
intptr_t run_modal(ZorWnd dlg, ZorWnd owner) {
  (void)owner;
  Core& c = core();
  c.modal.push_back(dlg);
  // The dialog leaves the modal stack on every path out of its loop.
  struct LeaveModal {
    Core& c;
    ZorWnd dlg;
    ~LeaveModal() {
      c.modal.erase(std::remove(c.modal.begin(), c.modal.end(), dlg), c.modal.end());
    }
  } leave{c, dlg};
  run(dlg);
  Window* w = get(dlg);
  if (w && w->dlg && w->dlg->ended) return w->dlg->end_code;
  return w && w->dlg ? w->dlg->end_code : -1;
}

// ---- Input ----------------------------------------------------------------------

static uint32_t mouse_key_state() {
  Core& c = core();
  uint32_t s = c.buttons;
  if (c.modifiers & kModShift) s |= kMouseShift;
  if (c.modifiers & kModCtrl) s |= kMouseCtrl;
  return s;
}

static void send_mouse(ZorWnd w, uint32_t msg, ZorPoint screen) {
  ZorPoint cp = screen_to_client(w, screen);
  send(w, msg, mouse_key_state(), make_lparam(cp.x, cp.y));
}

// Returns 0 when the climb reaches a disabled window that is not a child, so the event is then
// dropped.
static ZorWnd enabled_target(ZorWnd w) {
  // Mouse input over a disabled child goes to its first enabled ancestor.
  while (w && !is_enabled(w)) {
    if (!(get_style(w) & kWsChild)) return 0;
    w = get_parent(w);
  }
  return w;
}

// Whether a top-level window may take input now (not behind a modal dialog).
static bool accepts_input(ZorWnd top) {
  // A disabled window is refused even when no modal dialog is open.
  if (!is_enabled(top)) return false;
  Core& c = core();
  if (c.modal.empty()) return true;
  ZorWnd m = c.modal.back();
  if (top == m) return true;
  // Windows owned by the innermost modal dialog (or by one of its owned windows).
  Window* t = get(top);
  // Climbs the owner chain: if the modal dialog owns A and A owns B, input to B is accepted
  // because the climb from B reaches A, whose owner is the dialog.
  while (t && t->owner) {
    if (t->owner == m) return true;
    t = get(t->owner);
  }
  // A stale entry on the modal stack, whose window no longer exists, blocks nothing.
  return get(m) == nullptr;
}

// Applies the pointer's position to the part of the frame that was pressed: the caption moves the
// window, an edge or corner resizes it, a caption button changes its pushed look. The offset is
// measured from the press and added to the rectangle of that moment, so clamping or rounding in
// one move does not add up over later ones.
static void frame_track_move(ZorPoint pos) {
  Core& c = core();
  FrameTrack& t = c.track;
  Window* w = get(t.wnd);
  if (!w) return;
  int dx = pos.x - t.start.x, dy = pos.y - t.start.y;
  if (t.hit == kHtCaption) {
    set_window_pos(t.wnd, t.start_rect.left + dx, t.start_rect.top + dy, 0, 0,
                   kPosNoSize | kPosNoZOrder);
    return;
  }
  // The range test relies on the edge and corner codes lying between kHtLeft and kHtBottomRight.
  if (t.hit >= kHtLeft && t.hit <= kHtBottomRight) {
    ZorRect r = t.start_rect;
    bool left = t.hit == kHtLeft || t.hit == kHtTopLeft || t.hit == kHtBottomLeft;
    bool right = t.hit == kHtRight || t.hit == kHtTopRight || t.hit == kHtBottomRight;
    bool top = t.hit == kHtTop || t.hit == kHtTopLeft || t.hit == kHtTopRight;
    bool bottom = t.hit == kHtBottom || t.hit == kHtBottomLeft || t.hit == kHtBottomRight;
    MinMaxInfo mm{};
    ZorSize scr = screen_size();
    mm.max_size = scr;
    mm.max_track = {scr.cx + 8, scr.cy + 8};
    mm.min_track = {112, 27};
    // The limits are filled in beforehand, so a window that ignores the message gets these
    // defaults and one that handles it may change them.
    send(t.wnd, kMsgGetMinMaxInfo, 0, reinterpret_cast<LParam>(&mm));
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    auto clamp_w = [](int lo, int hi, bool move_lo, int mn, int mx, int* out_lo, int* out_hi) {
      int width = hi - lo;
      // The lower limit wins when a window gives a maximum below its minimum.
      int want = iclamp(width, mn, imax(mn, mx));
      if (want != width) {
        // The dragged edge gives way and the opposite one stays put. With edges 100 and 300 and
        // the left one dragged by 150, the width would be 50; at a minimum of 112 the left edge
        // ends at 300 - 112 = 188.
        if (move_lo)
          lo = hi - want;
        else
          hi = lo + want;
      }
      *out_lo = lo;
      *out_hi = hi;
    };
    int l = r.left, rr = r.right, tp = r.top, bt = r.bottom;
    clamp_w(l, rr, left, mm.min_track.cx, mm.max_track.cx, &l, &rr);
    clamp_w(tp, bt, top, mm.min_track.cy, mm.max_track.cy, &tp, &bt);
    r = {l, tp, rr, bt};
    set_window_pos(t.wnd, r.left, r.top, rect_width(r), rect_height(r), kPosNoZOrder);
    return;
  }
  // Caption buttons: pushed while the pointer is over them.
  ZorRect br = caption_button_rect(w, t.hit);
  ZorPoint o = window_origin_on_screen(w);
  bool inside = rect_contains(rect_offset(br, o.x, o.y), pos);
  // The frame is redrawn only when the pointer crosses the button's border, not on each move.
  if (inside != t.inside) {
    t.inside = inside;
    w->nc_dirty = true;
  }
}

static void frame_track_end(ZorPoint pos) {
  Core& c = core();
  FrameTrack t = c.track;
  frame_track_move(pos);
  // Tracking is cleared before the command is sent. The command may destroy the window or run a
  // modal loop, and while track.wnd is set mouse_event() routes all mouse input to the tracking
  // code. The local copy still tells which part was pressed.
  c.track = {};
  Window* w = get(t.wnd);
  if (!w) return;
  w->nc_dirty = true;
  if (t.hit == kHtClose && t.inside)
    send(t.wnd, kMsgSysCommand, kScClose, 0);
  else if (t.hit == kHtHelp && t.inside)
    send(t.wnd, kMsgSysCommand, kScContextHelp, 0);
}

// Routes a mouse event in a fixed order: frame tracking first, then the window holding the
// capture, then the window under the pointer. The last route alone applies the modal filter,
// context help, activation, frame hits and disabled children.
static void mouse_event(const InputEvent& ev) {
  Core& c = core();
  // Cursor and button state are recorded before any early return, so they stay right for events
  // that no window receives.
  c.cursor = ev.pos;
  uint32_t bit = ev.button == 1 ? kMouseRight : ev.button == 2 ? kMouseMiddle : kMouseLeft;
  if (ev.kind == InputEvent::kMouseDown) c.buttons |= bit;
  if (ev.kind == InputEvent::kMouseUp) c.buttons &= ~bit;

  // A press on a window's frame is tracked until the button is released.
  if (c.track.wnd) {
    if (ev.kind == InputEvent::kMouseMove) frame_track_move(ev.pos);
    // Tracking begins with the left button, so releasing another button does not end it.
    if (ev.kind == InputEvent::kMouseUp && ev.button == 0) frame_track_end(ev.pos);
    return;
  }

  ZorWnd cap = get_capture();
  // The capturing window gets moves, presses and releases wherever the pointer is. On this route a
  // second press stays a plain press, the wheel is dropped and no context menu message follows a
  // right release.
  if (cap) {
    uint32_t msg = kMsgNull;
    switch (ev.kind) {
      case InputEvent::kMouseMove:
        msg = kMsgMouseMove;
        break;
      case InputEvent::kMouseDown:
        msg = ev.button == 1 ? kMsgRButtonDown : ev.button == 2 ? kMsgMButtonDown : kMsgLButtonDown;
        break;
      case InputEvent::kMouseUp:
        msg = ev.button == 1 ? kMsgRButtonUp : ev.button == 2 ? kMsgMButtonUp : kMsgLButtonUp;
        break;
      default:
        break;
    }
    if (msg != kMsgNull) send_mouse(cap, msg, ev.pos);
    return;
  }

  ZorWnd target = input_window_from_point(ev.pos, true);
  if (!target) return;
  ZorWnd top = get_top_level(target);
  if (!accepts_input(top)) return;

  if (ev.kind == InputEvent::kMouseWheel) {
    ZorWnd f = get_focus();
    // The wheel goes to the focus window, or to the one under the pointer when nothing has the
    // focus. Its position stays in screen coordinates, unlike the messages from send_mouse().
    ZorWnd to = f ? f : target;
    send(to, kMsgMouseWheel, make_wparam(0, static_cast<uint32_t>(ev.wheel)),
         make_lparam(ev.pos.x, ev.pos.y));
    return;
  }

  // Context-help mode: the click asks for help on what it lands on.
  if (c.context_help && ev.kind == InputEvent::kMouseDown) {
    ZorWnd dlg = c.context_help;
    // The mode ends with this one press, even if it lands in another top-level window and no help
    // is sent.
    c.context_help = 0;
    if (top == get_top_level(dlg)) {
      if (ZorWnd hit = help_window_from_point(top, ev.pos)) send_help(hit, ev.pos);
    }
    // The press was consumed, so it must not show up as a held button in later mouse messages.
    c.buttons &= ~bit;
    return;
  }
  // A release while the mode is on is swallowed and leaves the mode on, so the next press can
  // still ask for help.
  if (c.context_help && ev.kind == InputEvent::kMouseUp) return;

  if (ev.kind == InputEvent::kMouseDown && top != get_active_window()) set_active_window(top);
  // Activation sends messages whose handlers may have destroyed the target.
  if (!get(target)) return;

  // The frame of a top-level window.
  if (target == top) {
    int hit = frame_hit_test(top, ev.pos);
    // Hits on the frame end here and are not passed on as mouse messages; a left press on a
    // working part starts the tracking.
    if (hit != kHtClient) {
      if (ev.kind == InputEvent::kMouseDown && ev.button == 0 && hit != kHtNowhere &&
          hit != kHtBorder) {
        Window* tw = get(top);
        c.track.wnd = top;
        c.track.hit = hit;
        c.track.start = ev.pos;
        c.track.start_rect = tw->rect;
        // The press itself was on the part, so a caption button is drawn pushed at once.
        c.track.inside = true;
        tw->nc_dirty = true;
      }
      return;
    }
  }

  target = enabled_target(target);
  if (!target) return;
  uint32_t msg = kMsgNull;
  switch (ev.kind) {
    case InputEvent::kMouseMove:
      msg = kMsgMouseMove;
      break;
    case InputEvent::kMouseDown: {
      bool dbl = ev.clicks >= 2;
      Window* tw = get(target);
      // A class without the double-click style gets the second press as an ordinary button-down.
      if (dbl && !(tw->cls && (tw->cls->class_style & kClassDblClks))) dbl = false;
      if (ev.button == 1)
        msg = dbl ? kMsgRButtonDblClk : kMsgRButtonDown;
      else if (ev.button == 2)
        msg = kMsgMButtonDown;
      else
        msg = dbl ? kMsgLButtonDblClk : kMsgLButtonDown;
      break;
    }
    case InputEvent::kMouseUp:
      msg = ev.button == 1 ? kMsgRButtonUp : ev.button == 2 ? kMsgMButtonUp : kMsgLButtonUp;
      break;
    default:
      break;
  }
  if (msg == kMsgNull) return;
  send_mouse(target, msg, ev.pos);
  // The window may have been destroyed by the button-up handler, so it is checked before the menu
  // request, which carries screen coordinates.
  if (msg == kMsgRButtonUp && get(target))
    send(target, kMsgContextMenu, target, make_lparam(ev.pos.x, ev.pos.y));
}

static uint32_t translated_char(uint32_t key) {
  switch (key) {
    case kKeyEnter:
      return u'\r';
    case kKeyTab:
      return u'\t';
    case kKeyEscape:
      return 0x1B;
    case kKeyBack:
      return 8;
    default:
      return 0;
  }
}

// Sends a key to the focus window, or to the active window when nothing has the focus. The dialog
// manager sees it first and may consume it. With Alt held the system variants of the messages are
// used.
static void key_event(const InputEvent& ev) {
  Core& c = core();
  c.modifiers = ev.modifiers;
  // The key table is updated before any early return, so it stays right when a modal dialog blocks
  // the key. The bound keeps larger key codes out of the table.
  if (ev.kind == InputEvent::kKeyDown && ev.key < 256) c.keys[ev.key] = true;
  if (ev.kind == InputEvent::kKeyUp && ev.key < 256) c.keys[ev.key] = false;

  ZorWnd target = get_focus();
  if (!target) target = get_active_window();
  if (!target) return;
  ZorWnd top = get_top_level(target);
  if (!accepts_input(top)) return;

  if (c.context_help && ev.kind == InputEvent::kKeyDown && ev.key == kKeyEscape) {
    c.context_help = 0;
    return;
  }
  bool alt = (ev.modifiers & kModAlt) != 0;
  uint32_t msg = kMsgNull;
  WParam wp = 0;
  switch (ev.kind) {
    case InputEvent::kKeyDown:
      msg = alt ? kMsgSysKeyDown : kMsgKeyDown;
      wp = ev.key;
      break;
    case InputEvent::kKeyUp:
      msg = alt ? kMsgSysKeyUp : kMsgKeyUp;
      wp = ev.key;
      break;
    case InputEvent::kChar:
      msg = alt ? kMsgSysChar : kMsgChar;
      wp = ev.ch;
      break;
    default:
      return;
  }
  LParam lp = static_cast<LParam>(ev.modifiers);
  ZorWnd dlg = top_dialog_of(target);
  if (dlg && dialog_key(dlg, msg, wp, lp)) return;
  // Alt+F4 is checked after the dialog manager had its turn, and closes the top-level window
  // rather than the focused child.
  if (msg == kMsgSysKeyDown && ev.key == kKeyF4) {
    send(top, kMsgSysCommand, kScClose, 0);
    return;
  }
  // dialog_key() may have run handlers that destroyed the target even though it did not consume
  // the key.
  if (!get(target)) return;
  send(target, msg, wp, lp);
  // Control keys also arrive as characters (as a keyboard layout would give them).
  if (msg == kMsgKeyDown && !(ev.modifiers & kModCtrl)) {
    uint32_t ch = translated_char(ev.key);
    if (ch && get(target)) {
      if (!(dlg && dialog_key(dlg, kMsgChar, ch, lp))) send(target, kMsgChar, ch, lp);
    }
  }
}

void dispatch_input(const InputEvent& ev) {
  switch (ev.kind) {
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDown:
    case InputEvent::kMouseUp:
    case InputEvent::kMouseWheel:
      mouse_event(ev);
      break;
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
    case InputEvent::kChar:
      key_event(ev);
      break;
    case InputEvent::kQuit:
      quit(0);
      break;
    default:
      break;
  }
}

}  // namespace detail

using namespace detail;

// ---- Loop API ---------------------------------------------------------------------

intptr_t run_loop() {
  Core& c = core();
  c.quit = false;
  run(0);
  // The flag is spent on this loop; if it stayed set, an enclosing run_loop() would stop as well.
  c.quit = false;
  return c.quit_code;
}

void quit(intptr_t code) {
  Core& c = core();
  c.quit = true;
  c.quit_code = code;
}

// Works through what is pending without waiting for new input, and returns whether anything was
// done. At most 20000 rounds and three paints are made, so endless posting or invalidating cannot
// hold the caller.
bool process_pending() {
  bool any = false;
  // A program that posts to itself forever must not hang the caller.
  int paints = 0;
  for (int i = 0; i < 20000; ++i) {
    if (step()) {
      any = true;
      continue;
    }
    if (paint_pending() && paints < 3) {
      paint_all();
      ++paints;
      any = true;
      continue;
    }
    return any;
  }
  return any;
}

std::vector<ZorWnd> modal_stack() {
  return core().modal;
}
ZorWnd current_modal() {
  Core& c = core();
  for (auto it = c.modal.rbegin(); it != c.modal.rend(); ++it)
    if (get(*it)) return *it;
  return 0;
}

// Returns the timer's id, or 0 on failure. A window timer needs a nonzero id from the caller; a
// timer without a window needs a procedure and gets a generated id when none is given.
uintptr_t set_timer(ZorWnd w, uintptr_t timer_id, uint32_t period_ms, TimerProc proc) {
  if (w && !get(w)) return 0;
  if (!w && !proc) return 0;  // nothing would receive it
  if (injected_failure(FailPoint::kSetTimer)) return 0;
  Core& c = core();
  // A period of zero would make fire_due_timers() divide by zero.
  if (period_ms == 0) period_ms = 1;
  if (timer_id == 0) {
    if (w) return 0;  // a window's timer needs an id of its own
    timer_id = ++c.next_timer_id;
  }
  uint64_t due = now_ms() + period_ms;
  for (Timer& t : c.timers) {
    // Window and id together name a timer, so setting it again restarts it with the new period and
    // procedure instead of adding a second one.
    if (t.wnd == w && t.id == timer_id) {
      t.period = period_ms;
      t.due = due;
      t.proc = proc;
      return timer_id;
    }
  }
  c.timers.push_back({w, timer_id, period_ms, due, proc});
  return timer_id;
}

bool kill_timer(ZorWnd w, uintptr_t timer_id) {
  auto& t = core().timers;
  auto it = std::find_if(t.begin(), t.end(),
                         [&](const Timer& x) { return x.wnd == w && x.id == timer_id; });
  if (it == t.end()) return false;
  t.erase(it);
  return true;
}

// ---- Backend and screen -------------------------------------------------------------

// The backend made when none is installed: the system's screen where it was asked
// for and can be had, else the headless one.
static std::unique_ptr<Backend> make_default_backend() {
#ifdef _WIN32
  if (core().screen_by_default)
    if (auto b = make_win32_backend()) return b;
#endif
  return make_headless_backend();
}

// Created on first use, so callers need not install one; now_ms() and the screen queries come
// through here too.
Backend& backend() {
  Core& c = core();
  if (!c.backend) c.backend = make_default_backend();
  return *c.backend;
}

// Consulted when a default backend is made, so it has to be set before the first call to
// backend(); it does not replace one already in place.
void set_screen_by_default(bool on) {
  core().screen_by_default = on;
}

std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> b) {
  Core& c = core();
  // Makes the default backend if there is none yet, so the caller gets back a real one to restore
  // later. A null argument installs the headless backend.
  backend();
  std::unique_ptr<Backend> old = std::move(c.backend);
  c.backend = b ? std::move(b) : make_headless_backend();
  // The new backend shows what is there.
  for (ZorWnd t : c.top_levels) {
    Window* w = get(t);
    if (w) {
      invalidate_all(w, true);
      w->nc_dirty = true;
    }
  }
  return old;
}

uint64_t now_ms() {
  return backend().now_ms();
}
ZorSize screen_size() {
  return backend().screen_size();
}
ZorRect work_area() {
  return backend().work_area();
}
// An override above zero wins, then the backend's value; 96 stands in when the backend reports
// none. Setting an override of zero or less removes it.
int pixels_per_inch() {
  Core& c = core();
  if (c.ppi_override > 0) return c.ppi_override;
  int p = backend().pixels_per_inch();
  return p > 0 ? p : 96;
}
void set_pixels_per_inch(int ppi) {
  core().ppi_override = ppi > 0 ? ppi : 0;
}
void beep(uint32_t type) {
  backend().beep(type);
}

// ---- The default window procedure -------------------------------------------------

LResult default_window_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  Window* p = get(w);
  if (!p) return 0;
  switch (msg) {
    case kMsgSetText: {
      const char16_t* s = reinterpret_cast<const char16_t*>(lp);
      p->text = s ? std::u16string(s) : std::u16string();
      // A top-level window shows its text in the caption, so the frame is redrawn; a child shows
      // it in its client area.
      if (!(p->style & kWsChild))
        p->nc_dirty = true;
      else
        invalidate(w, nullptr, true);
      return 1;
    }
    case kMsgGetText: {
      char16_t* buf = reinterpret_cast<char16_t*>(lp);
      if (!buf || wp == 0) return 0;
      // wp is the buffer size in characters, including the terminator. With wp 4 and the text
      // "Hello", three characters and a zero are written and 3 is returned.
      size_t n = std::min<size_t>(p->text.size(), wp - 1);
      std::memcpy(buf, p->text.data(), n * sizeof(char16_t));
      buf[n] = 0;
      return static_cast<LResult>(n);
    }
    case kMsgGetTextLength:
      return static_cast<LResult>(p->text.size());
    case kMsgSetFont:
      p->font = reinterpret_cast<ZorFont>(wp);
      if (lp) invalidate(w, nullptr, true);
      return 0;
    case kMsgGetFont:
      return reinterpret_cast<LResult>(p->font);
    case kMsgSetIcon: {
      ZorIcon& slot = wp ? p->icon_big : p->icon_small;
      ZorIcon old = slot;
      slot = reinterpret_cast<ZorIcon>(lp);
      p->nc_dirty = true;
      return reinterpret_cast<LResult>(old);
    }
    case kMsgGetIcon:
      return reinterpret_cast<LResult>(wp ? p->icon_big : p->icon_small);
    case kMsgClose:
      destroy_window(w);
      return 0;
    case kMsgEraseBkgnd: {
      // The class holds its background as a system colour index plus one, so that 0 can mean none.
      // Returning 0 tells begin_paint() that the background was not erased.
      if (p->cls && p->cls->background > 0) {
        ZorDC dc = reinterpret_cast<ZorDC>(wp);
        fill_sys(dc, get_client_rect(w), p->cls->background - 1);
        return 1;
      }
      return 0;
    }
    case kMsgPaint: {
      // A begin and end pair with nothing between still erases the background and clears the
      // invalid state.
      PaintInfo pi = begin_paint(w);
      end_paint(w, pi);
      return 0;
    }
    case kMsgNcPaint: {
      ZorDC dc = window_dc_unchecked(w);
      if (dc) {
        paint_frame(w, dc);
        release_dc(w, dc);
      }
      return 0;
    }
    case kMsgNcHitTest: {
      if (!(p->style & kWsChild)) return frame_hit_test(w, {lo_int16(lp), hi_int16(lp)});
      return kHtClient;
    }
    case kMsgHelp:
    case kMsgMouseWheel:
      // Passed from child to parent until some window handles it or a top-level window is reached.
      if ((p->style & kWsChild) && p->parent) return send(p->parent, msg, wp, lp);
      return 0;
    case kMsgContextMenu:
      if ((p->style & kWsChild) && p->parent) return send(p->parent, msg, wp, lp);
      return 0;
    case kMsgSysCommand:
      if ((wp & 0xFFFF) == kScClose) {
        // Sent as a message of its own so a window can handle kMsgClose and stay open; the default
        // for it destroys the window.
        send(w, kMsgClose, 0, 0);
      } else if ((wp & 0xFFFF) == kScContextHelp) {
        enter_context_help(w);
      }
      return 0;
    case kMsgSetRedraw:
      p->redraw_off = wp == 0;
      // Painting was skipped while redraw was off, so the whole window is drawn anew when it comes
      // back on.
      if (wp) invalidate(w, nullptr, true);
      return 0;
    default:
      return 0;
  }
}

}  // namespace ui
