// Up-down controls: two arrow buttons that step an integer position between two
// limits given in either order (the up arrow moves towards the upper limit), a buddy
// window that shows the position as text and is read back before each step, the Up
// and Down keys in the buddy, and repeat while an arrow is held.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "internal.h"
#include "listbox_common.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace ui {
namespace {

// The id under which the repeat timer is set, killed and recognised in kMsgTimer.
constexpr uintptr_t kRepeatTimer = 1;
// A press waits this long for its first tick. That tick then sets the same timer again at
// kRepeatMs, so a held arrow steps at once, after 400 ms, and then every 100 ms.
constexpr uint32_t kFirstDelayMs = 400;
constexpr uint32_t kRepeatMs = 100;

// Allocated at kMsgCreate, kept as the window's class state and deleted at kMsgNcDestroy. lower
// may be greater than upper, so clamping goes through low_limit and high_limit.
struct UpDownState {
  int32_t lower = 0, upper = 100;  // as the range message gave them
  // May lie outside the limits: a number read from the buddy is stored as typed, and a new range
  // leaves it alone. step clamps it before moving.
  int32_t pos = 0;
  ZorWnd buddy = 0;
  int base = 10;
  // A copy taken at creation and renewed when kMsgStyleChanged arrives with wp 0.
  uint32_t style = 0;
  int pressed = 0;  // 0 none, +1 the up (right) arrow, -1 the down (left) arrow
  // Whether the pointer is over the pressed arrow. Outside it the arrow is drawn released and
  // timer ticks do not step.
  bool inside = false;
  bool repeating = false;
};

// What buddy_proc needs for one buddy. With updown 0 the hook serves no control and just passes
// messages on to previous.
struct BuddyHook {
  ZorWnd updown = 0;
  WndProc previous = nullptr;
};
std::unordered_map<ZorWnd, BuddyHook>& hooks() {
  static std::unordered_map<ZorWnd, BuddyHook> h;
  return h;
}

// The class check comes before the cast, because another class would keep a state of a different
// type in the same slot.
UpDownState* state_of(ZorWnd w) {
  return is_class(w, kClassUpDown) ? static_cast<UpDownState*>(get_class_state(w)) : nullptr;
}

int32_t low_limit(const UpDownState* s) {
  return std::min(s->lower, s->upper);
}
int32_t high_limit(const UpDownState* s) {
  return std::max(s->lower, s->upper);
}

// Base 16 gives at least four digits, so 255 becomes 0x00FF. Base 10 groups thousands unless
// kUdsNoThousands is set.
std::u16string format_pos(const UpDownState* s, int32_t v) {
  if (s->base == 16) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(v));
    return to_u16(buf);
  }
  // Widened to 64 bits before negating, since -INT32_MIN does not fit in an int32_t.
  std::string digits = std::to_string(v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
  std::string out = digits;
  // Commas go in from the right, so an insertion does not shift the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567. The sign is added afterwards and is not counted as a
  // digit.
  if (!(s->style & kUdsNoThousands))
    for (int i = static_cast<int>(out.size()) - 3; i > 0; i -= 3) out.insert(out.begin() + i, ',');
  if (v < 0) out.insert(out.begin(), '-');
  return to_u16(out);
}

// The buddy's text as a number; false when it is none (empty, not digits, too big).
bool parse_pos(const UpDownState* s, std::u16string_view t, int32_t* out) {
  // Blanks and tabs at both ends are skipped by narrowing the range i to n; those inside the
  // number make it fail.
  size_t i = 0, n = t.size();
  while (i < n && (t[i] == u' ' || t[i] == u'\t')) ++i;
  while (n > i && (t[n - 1] == u' ' || t[n - 1] == u'\t')) --n;
  bool neg = false;
  if (i < n && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
  int base = 10;
  if (s->base == 16) {
    base = 16;
    // The prefix is optional in base 16. A bare "0x" leaves no digits and fails on the any check
    // below.
    if (i + 1 < n && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) i += 2;
  }
  int64_t v = 0;
  bool any = false;
  for (; i < n; ++i) {
    char16_t c = t[i];
    // Stays -1 for a character that is no digit of the base. A comma is passed over in base 10
    // once a digit has been seen, wherever it stands, so "1,234" reads as 1234 while ",5" fails.
    int d = -1;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else if (c == u',' && base == 10 && any)
      continue;
    if (d < 0) return false;
    v = v * base + d;
    // Checked after each digit, so v stays small enough for the next multiplication. One more than
    // INT32_MAX is let through here because "-2147483648" needs it.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
    any = true;
  }
  if (!any) return false;
  if (neg) v = -v;
  // Now that the sign is known, 2147483648 is refused and -2147483648 accepted.
  if (v > INT32_MAX || v < INT32_MIN) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Reads the buddy's number into the position (set-buddy-int); answers false when
// the text held none.
bool read_buddy(UpDownState* s) {
  // Without the style or a live buddy there is no text to read; the stored position stands and
  // counts as success.
  if (!(s->style & kUdsSetBuddyInt) || !is_window(s->buddy)) return true;
  int32_t v;
  // On failure the position is left as it was, so the caller goes on from the last good one.
  if (!parse_pos(s, get_text(s->buddy), &v)) return false;
  s->pos = v;
  return true;
}

// Does nothing under the same conditions that make read_buddy skip the text, so both directions
// are switched by one style bit.
void write_buddy(const UpDownState* s) {
  if (!(s->style & kUdsSetBuddyInt) || !is_window(s->buddy)) return;
  set_text(s->buddy, format_pos(s, s->pos));
}

// Tells the parent; answers the parent's answer (nonzero refuses a step).
LResult notify(ZorWnd w, int32_t code, UpDownNotify* n) {
  ZorWnd parent = get_parent(w);
  // The header is filled in here, so callers set just the position and the delta. Without a parent
  // the answer is 0, which lets a step go ahead.
  n->hdr = {w, get_id(w), code};
  return parent ? send(parent, kMsgNotify, get_id(w), reinterpret_cast<LParam>(n)) : 0;
}

// One step of the up arrow (dir +1) or the down arrow (dir -1).
void step(ZorWnd w, UpDownState* s, int dir) {
  if (!is_enabled(w)) return;
  // The result is ignored on purpose of the flow below: text that is no number leaves the last
  // position to step from.
  read_buddy(s);
  int32_t lo = low_limit(s), hi = high_limit(s);
  // A typed 500 in a range of 0 to 100 starts the step from 100.
  int32_t pos = std::clamp(s->pos, lo, hi);
  // With lower 100 and upper 0 the up arrow gives -1, which moves towards the upper limit.
  int32_t delta = (s->upper >= s->lower) ? dir : -dir;
  UpDownNotify n{};
  n.pos = pos;
  n.delta = delta;
  if (notify(w, kUdnDeltaPos, &n)) return;  // refused
  // The delta is read back from the structure, so a parent that changed it in its handler decides
  // the size of the step. The sum is 64-bit because either operand may be near the int32_t limits.
  int64_t next = static_cast<int64_t>(pos) + n.delta;
  // Wrapping goes to the opposite limit and drops the excess: in 0 to 100, position 98 with a
  // delta of 5 gives 0. Without kUdsWrap the same step gives 100.
  if (next < lo || next > hi) {
    if (s->style & kUdsWrap)
      next = next < lo ? hi : lo;
    else
      next = std::clamp<int64_t>(next, lo, hi);
  }
  s->pos = static_cast<int32_t>(next);
  // The text is written before kUdnPosChanged, so a parent that reads the buddy in its handler
  // finds the new number.
  write_buddy(s);
  UpDownNotify after{};
  after.pos = s->pos;
  after.delta = n.delta;
  notify(w, kUdnPosChanged, &after);
}

// ---- The buddy ---------------------------------------------------------------------

LResult buddy_proc(ZorWnd b, uint32_t msg, WParam wp, LParam lp) {
  // Without a hook there is no earlier procedure to call, so the default one answers.
  auto it = hooks().find(b);
  if (it == hooks().end()) return default_window_proc(b, msg, wp, lp);
  // A copy, because the calls below can add or erase hooks and would invalidate the iterator.
  BuddyHook h = it->second;
  if (h.updown && is_window(h.updown)) {
    UpDownState* s = state_of(h.updown);
    bool horz = s && (s->style & kUdsHorz);
    if (s && (s->style & kUdsArrowKeys) && msg == kMsgKeyDown) {
      // The step runs in the buddy's call: the up-down's state outlives what its
      // parent does on the notifications of the step.
      detail::WindowGuard keep(h.updown);
      // A key that steps is answered here and does not reach the buddy's own procedure. The
      // horizontal style takes Right and Left in place of Up and Down.
      if (wp == (horz ? kKeyRight : kKeyUp)) {
        step(h.updown, s, +1);
        return 0;
      }
      if (wp == (horz ? kKeyLeft : kKeyDown)) {
        step(h.updown, s, -1);
        return 0;
      }
    }
    // The buddy's own answer is kept and the request for arrow keys is added to it.
    if (s && (s->style & kUdsArrowKeys) && msg == kMsgGetDlgCode)
      return call_window_proc(h.previous, b, msg, wp, lp) | kDlgcWantArrows;
  }
  // At kMsgNcDestroy the buddy's own procedure runs first; the hook that names it is erased
  // afterwards.
  LResult r = call_window_proc(h.previous, b, msg, wp, lp);
  if (msg == kMsgNcDestroy) hooks().erase(b);
  return r;
}

void unhook(ZorWnd buddy) {
  auto it = hooks().find(buddy);
  if (it == hooks().end()) return;
  // The old procedure is put back only while buddy_proc is still the current one. Otherwise a
  // procedure installed later would be cut out of the chain.
  if (get_window_proc(buddy) == buddy_proc && set_window_proc(buddy, it->second.previous)) {
    hooks().erase(it);
  } else {
    // Someone replaced the procedure after us, or ours could not be taken back: the
    // hook stays and passes everything on, so the field keeps working and its own
    // procedure still frees it at its last message.
    it->second.updown = 0;
  }
}

void place_beside(ZorWnd w, UpDownState* s) {
  if (!(s->style & (kUdsAlignLeft | kUdsAlignRight)) || !is_window(s->buddy)) return;
  // Both rectangles are in parent coordinates, so they can be compared only under the same parent.
  if (get_parent(s->buddy) != get_parent(w)) return;
  ZorRect br = get_window_rect_in_parent(s->buddy);
  ZorRect ur = get_window_rect_in_parent(w);
  int uw = ur.right - ur.left;
  int bh = br.bottom - br.top;
  int bw = br.right - br.left;
  // A buddy no wider than the control would be left with no width.
  if (bw <= uw) return;
  // The control's width is taken out of the buddy. With a buddy from 10 to 110 and a control 16
  // wide, right alignment leaves the buddy 10 to 94 and puts the control at 94 to 110.
  if (s->style & kUdsAlignRight) {
    move_window(s->buddy, br.left, br.top, bw - uw, bh);
    move_window(w, br.right - uw, br.top, uw, bh);
  } else {
    move_window(s->buddy, br.left + uw, br.top, bw - uw, bh);
    move_window(w, br.left, br.top, uw, bh);
  }
}

// Answers the previous buddy. A handle that is no window detaches the old buddy and leaves none.
ZorWnd set_buddy(ZorWnd w, UpDownState* s, ZorWnd buddy) {
  ZorWnd old = s->buddy;
  if (old) unhook(old);
  s->buddy = is_window(buddy) ? buddy : 0;
  if (s->buddy && !hooks().count(s->buddy)) {
    // The hook is recorded before the procedure is replaced: recording may fail,
    // and a replaced procedure without its hook would never reach the buddy's own.
    auto hook = hooks().emplace(s->buddy, BuddyHook{w, nullptr}).first;
    WndProc prev = set_window_proc(s->buddy, buddy_proc);
    if (prev)
      hook->second.previous = prev;
    else
      hooks().erase(hook);
  } else if (s->buddy) {
    // A hook left behind by unhook is taken over. Installing buddy_proc a second time would record
    // it as its own previous procedure, and messages would call it without end.
    hooks()[s->buddy].updown = w;
  }
  place_beside(w, s);
  return old;
}

// ---- Painting and the mouse ----------------------------------------------------------

ZorRect half(ZorWnd w, const UpDownState* s, int which) {
  ZorRect c = get_client_rect(w);
  if (s->style & kUdsHorz) {
    int mid = (c.left + c.right) / 2;
    return which > 0 ? ZorRect{mid, c.top, c.right, c.bottom}
                     : ZorRect{c.left, c.top, mid, c.bottom};
  }
  int mid = (c.top + c.bottom) / 2;
  return which > 0 ? ZorRect{c.left, c.top, c.right, mid} : ZorRect{c.left, mid, c.right, c.bottom};
}

int part_at(ZorWnd w, const UpDownState* s, ZorPoint p) {
  if (zor::rect_contains(half(w, s, +1), p)) return +1;
  if (zor::rect_contains(half(w, s, -1), p)) return -1;
  return 0;
}

void paint(ZorWnd w, UpDownState* s) {
  PaintInfo pi = begin_paint(w);
  // end_paint is called even without a drawing context, so each begin_paint has its partner.
  if (!pi.dc) {
    end_paint(w, pi);
    return;
  }
  bool enabled = is_enabled(w);
  bool horz = (s->style & kUdsHorz) != 0;
  for (int which : {+1, -1}) {
    ZorRect r = half(w, s, which);
    uint32_t st = enabled ? 0u : uint32_t(kPartInactive);
    if (s->pressed == which && s->inside) st |= kPartPushed;
    FramePart part = horz ? (which > 0 ? kPartScrollRight : kPartScrollLeft)
                          : (which > 0 ? kPartScrollUp : kPartScrollDown);
    draw_frame_part(pi.dc, r, part, st);
  }
  end_paint(w, pi);
}

// Clears pressed before releasing the capture, because release_capture sends kMsgCaptureChanged
// back into this window.
void stop(ZorWnd w, UpDownState* s) {
  if (s->pressed) {
    s->pressed = 0;
    kill_timer(w, kRepeatTimer);
    if (get_capture() == w) release_capture();
    invalidate(w, nullptr, false);
  }
}

LResult updown_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  UpDownState* s = static_cast<UpDownState*>(get_class_state(w));
  if (msg == kMsgCreate) {
    auto* st = new UpDownState;
    st->style = reinterpret_cast<const CreateInfo*>(lp)->style;
    set_class_state(w, st);
    // The buddy is the sibling just before this one. create_window links a child into its parent's
    // list before kMsgCreate, so the control can find itself there; a first child gets no buddy.
    if (st->style & kUdsAutoBuddy) {
      std::vector<ZorWnd> sib = children(get_parent(w));
      auto it = std::find(sib.begin(), sib.end(), w);
      if (it != sib.end() && it != sib.begin()) set_buddy(w, st, *(it - 1));
    }
    return 0;
  }
  if (msg == kMsgNcDestroy) {
    // The hook lets go of this control before its state is freed.
    if (s && s->buddy) unhook(s->buddy);
    delete s;
    set_class_state(w, nullptr);
    return default_window_proc(w, msg, wp, lp);
  }
  if (!s) return default_window_proc(w, msg, wp, lp);
  switch (msg) {
    case kMsgPaint:
      paint(w, s);
      return 0;
    case kMsgEraseBkgnd:
      // Claims the background as erased; paint covers the client area with the two arrows.
      return 1;
    case kMsgStyleChanged:
      // wp is 0 for the ordinary style and 1 for the extended one, which is not kept here.
      if (wp == 0) s->style = get_style(w);
      return 0;
    case kMsgEnable:
      if (!wp) stop(w, s);
      invalidate(w, nullptr, false);
      return 0;
    case kMsgLButtonDown:
    // The second press of a quick pair arrives as a double click and has to step as well.
    case kMsgLButtonDblClk: {
      int which = part_at(w, s, lists::point_of(lp));
      if (!which) return 0;
      if (s->buddy && is_window(s->buddy) && get_focus() != s->buddy && is_enabled(s->buddy) &&
          is_visible(s->buddy))
        set_focus(s->buddy);
      s->pressed = which;
      s->inside = true;
      s->repeating = false;
      set_capture(w);
      invalidate(w, nullptr, false);
      step(w, s, which);
      // The step calls the parent, which may end the press, for example by disabling the control.
      // The timer is started only if the arrow is still held.
      if (s->pressed) set_timer(w, kRepeatTimer, kFirstDelayMs);
      return 0;
    }
    case kMsgMouseMove:
      if (s->pressed) {
        bool in = part_at(w, s, lists::point_of(lp)) == s->pressed;
        if (in != s->inside) {
          s->inside = in;
          invalidate(w, nullptr, false);
        }
      }
      return 0;
    case kMsgLButtonUp:
      stop(w, s);
      return 0;
    case kMsgCaptureChanged:
      // lp is the new owner of the capture. Losing it ends the press, as no button-up may arrive
      // here any more.
      if (static_cast<ZorWnd>(lp) != w) {
        s->pressed = 0;
        kill_timer(w, kRepeatTimer);
        invalidate(w, nullptr, false);
      }
      return 0;
    case kMsgCancelMode:
      stop(w, s);
      return 0;
    case kMsgTimer:
      if (wp == kRepeatTimer && s->pressed) {
        if (!s->repeating) {
          s->repeating = true;
          set_timer(w, kRepeatTimer, kRepeatMs);
        }
        // The timer keeps running while the pointer is off the arrow, so stepping resumes when it
        // returns.
        if (s->inside) step(w, s, s->pressed);
      }
      return 0;

    case kMsgUpDownSetRange: {
      // The lower limit is in the high 16 bits and the upper in the low 16, both signed:
      // 0xFFF60064 means -10 to 100.
      uint32_t v = static_cast<uint32_t>(lp);
      s->lower = static_cast<int16_t>(v >> 16);
      s->upper = static_cast<int16_t>(v & 0xFFFF);
      return 0;
    }
    case kMsgUpDownGetRange:
      return static_cast<LResult>(static_cast<uint32_t>(updown_pack_range(s->lower, s->upper)));
    case kMsgUpDownSetRange32:
      s->lower = static_cast<int32_t>(static_cast<intptr_t>(wp));
      s->upper = static_cast<int32_t>(lp);
      return 0;
    case kMsgUpDownGetRange32:
      if (auto* p = reinterpret_cast<int32_t*>(wp)) *p = s->lower;
      if (auto* p = reinterpret_cast<int32_t*>(lp)) *p = s->upper;
      return 0;
    case kMsgUpDownSetPos: {
      // The answer is the stored position, without reading what may have been typed since.
      int32_t old = s->pos;
      s->pos = std::clamp(static_cast<int32_t>(lp), low_limit(s), high_limit(s));
      write_buddy(s);
      return old;
    }
    case kMsgUpDownGetPos: {
      // The buddy is read first, so typed text counts. wp may point to a flag that tells whether
      // it held a number; if not, the last position is answered.
      bool ok = read_buddy(s);
      if (auto* p = reinterpret_cast<bool*>(wp)) *p = ok;
      return s->pos;
    }
    case kMsgUpDownSetBuddy:
      return static_cast<LResult>(set_buddy(w, s, static_cast<ZorWnd>(wp)));
    case kMsgUpDownGetBuddy:
      return static_cast<LResult>(s->buddy);
    case kMsgUpDownSetBase: {
      int old = s->base;
      // Other bases are ignored, and the answer is the old base either way.
      if (wp == 10 || wp == 16) s->base = static_cast<int>(wp);
      return old;
    }
    case kMsgUpDownGetBase:
      return s->base;
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar updown_class({kClassUpDown, updown_proc, 0, kBackgroundNone});

}  // namespace

void updown_set_range(ZorWnd w, int lower, int upper) {
  // The 32-bit message is used because the packed one would cut the limits to 16 bits. The cast
  // through intptr_t keeps a negative lower limit's sign.
  send(w, kMsgUpDownSetRange32, static_cast<WParam>(static_cast<intptr_t>(lower)),
       static_cast<LParam>(upper));
}
void updown_get_range(ZorWnd w, int* lower, int* upper) {
  // Zeroed first, so a handle that is no window yields 0 and 0.
  int32_t lo = 0, hi = 0;
  send(w, kMsgUpDownGetRange32, reinterpret_cast<WParam>(&lo), reinterpret_cast<LParam>(&hi));
  if (lower) *lower = lo;
  if (upper) *upper = hi;
}
int updown_set_pos(ZorWnd w, int pos) {
  return static_cast<int>(send(w, kMsgUpDownSetPos, 0, static_cast<LParam>(pos)));
}
int updown_get_pos(ZorWnd w) {
  return static_cast<int>(send(w, kMsgUpDownGetPos));
}
ZorWnd updown_set_buddy(ZorWnd w, ZorWnd buddy) {
  return static_cast<ZorWnd>(send(w, kMsgUpDownSetBuddy, static_cast<WParam>(buddy)));
}
ZorWnd updown_get_buddy(ZorWnd w) {
  return static_cast<ZorWnd>(send(w, kMsgUpDownGetBuddy));
}

}  // namespace ui
