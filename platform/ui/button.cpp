// The button class: push and default push buttons, check boxes and radio buttons
// (automatic or not, three-state), group boxes and owner-drawn buttons.
#include "internal.h"

#include <algorithm>

namespace ui {
namespace {

using namespace detail;

// One per button window, made at kMsgCreate and deleted at kMsgNcDestroy. The flags tracking and
// space record which gesture is under way, while pushed is what is drawn. A release clicks only if
// its gesture began here and pushed is still set.
struct ButtonState {
  int check = kUnchecked;
  bool pushed = false;    // drawn pressed (mouse held over it, or space held)
  bool tracking = false;  // the mouse button went down on it
  bool space = false;     // the space bar is held on it
};

// Null once kMsgNcDestroy has run, so callers test it, and fetch it again after calls that may run
// other windows' handlers.
ButtonState* state(ZorWnd w) {
  return static_cast<ButtonState*>(get_class_state(w));
}
uint32_t kind(ZorWnd w) {
  return get_style(w) & kBsKindMask;
}

bool is_check_kind(uint32_t k) {
  return k == kBsCheckBox || k == kBsAutoCheckBox || k == kBs3State || k == kBsAuto3State;
}
bool is_radio_kind(uint32_t k) {
  return k == kBsRadio || k == kBsAutoRadio;
}
bool is_push_kind(uint32_t k) {
  return k == kBsPush || k == kBsDefPush;
}

// Whether a push button shows the default frame: a focused push button does, and
// the dialog's default button does while no other push button has the focus.
bool shows_default(ZorWnd w) {
  uint32_t k = kind(w);
  if (!is_push_kind(k)) return false;
  ZorWnd f = get_focus();
  ZorWnd parent = get_parent(w);
  if (f == w) return true;
  // Only a push button under the same parent takes the frame away. With the focus on a plain
  // Cancel, a kBsDefPush OK loses its frame; once the focus moves to an edit field, OK has it
  // back.
  bool focus_on_push = f && get_parent(f) == parent && is_class(f, kClassButton) &&
                       is_push_kind(get_style(f) & kBsKindMask);
  if (focus_on_push) return false;
  return k == kBsDefPush;
}

// The result of shows_default depends on where the focus is, so a focus change can alter the frame
// of push buttons that took no part in it.
void invalidate_sibling_buttons(ZorWnd w) {
  ZorWnd parent = get_parent(w);
  for (ZorWnd s : children(parent))
    if (s != w && is_class(s, kClassButton) && is_push_kind(get_style(s) & kBsKindMask))
      invalidate(s, nullptr, false);
}

// The parent's handler runs before this returns and may destroy w, so a state pointer fetched
// earlier must not be used afterwards.
void notify(ZorWnd w, uint32_t code) {
  ZorWnd parent = get_parent(w);
  if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), code), w);
}

// The group runs from the nearest kWsGroup sibling at or before w up to the next one. For children
// A (group), B, C, D (group), E and w = C, the range is A to C. With no kWsGroup before w it
// starts at the first child.
std::vector<ZorWnd> radio_group(ZorWnd w) {
  std::vector<ZorWnd> out;
  ZorWnd parent = get_parent(w);
  std::vector<ZorWnd> sib = children(parent);
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return out;
  auto start = it;
  while (start != sib.begin() && !(get_style(*start) & kWsGroup)) --start;
  auto end = start;
  // The search begins after start, which usually carries kWsGroup itself and would otherwise end
  // the range at once.
  for (++end; end != sib.end() && !(get_style(*end) & kWsGroup); ++end) {
  }
  // Other controls inside the range are skipped and do not split the group.
  for (auto i = start; i != end; ++i)
    if (is_class(*i, kClassButton) && (get_style(*i) & kBsKindMask) == kBsAutoRadio)
      out.push_back(*i);
  return out;
}

// What a click does: toggles automatic boxes, checks an automatic radio button and
// clears the others of its group, then tells the parent.
void clicked(ZorWnd w) {
  ButtonState* s = state(w);
  if (!s) return;
  uint32_t k = kind(w);
  if (k == kBsAutoCheckBox) {
    button_set_check(w, s->check == kChecked ? kUnchecked : kChecked);
  } else if (k == kBsAuto3State) {
    // Steps through 0, 1, 2 and round again, (2 + 1) % 3 being 0, so the three check values have
    // to be those numbers.
    button_set_check(w, (s->check + 1) % 3);
  } else if (k == kBsAutoRadio) {
    // The others are cleared before w is checked, so two of the group are not checked at the same
    // time.
    for (ZorWnd g : radio_group(w))
      if (g != w && button_get_check(g) != kUnchecked) button_set_check(g, kUnchecked);
    button_set_check(w, kChecked);
  }
  // Comes last so that the parent reads the new check state. For kinds that are not automatic this
  // is all a click does, and the parent sets the check.
  notify(w, kBnClicked);
}

// A group box draws only its frame and title: what lies under it is its parent's,
// so the parent repaints that area (and the controls inside) with it.
void redraw(ZorWnd w) {
  if (kind(w) == kBsGroupBox && get_parent(w)) {
    ZorRect r = get_window_rect_in_parent(w);
    invalidate(get_parent(w), &r, true);
    return;
  }
  invalidate(w, nullptr, true);
}

// Returning when nothing changes keeps each mouse move of a drag from causing a repaint.
void set_pushed(ZorWnd w, bool pushed) {
  ButtonState* s = state(w);
  if (!s || s->pushed == pushed) return;
  s->pushed = pushed;
  invalidate(w, nullptr, false);
}

void paint(ZorWnd w, ZorDC dc) {
  ButtonState* s = state(w);
  if (!s) return;
  ZorRect r = get_client_rect(w);
  uint32_t style = get_style(w);
  uint32_t k = style & kBsKindMask;
  bool enabled = is_enabled(w);
  bool focused = get_focus() == w;
  std::u16string text = get_text(w);
  gfx::select_font(dc, effective_font(w));
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  gfx::set_text_colour(dc, sys_colour(kColourBtnText));

  if (k == kBsOwnerDraw) {
    DrawItem di{};
    // The structure lives on this stack frame, so the parent may use its pointer only while
    // handling the message.
    di.ctl_type = kOdtButton;
    di.ctl_id = get_id(w);
    di.item_id = 0;
    di.item_action = kOdaDrawEntire;
    di.item_state =
        (s->pushed ? kOdsSelected : 0) | (focused ? kOdsFocus : 0) | (enabled ? 0 : kOdsDisabled);
    di.item_wnd = w;
    di.dc = dc;
    di.item_rect = r;
    ZorWnd parent = get_parent(w);
    if (parent) send(parent, kMsgDrawItem, get_id(w), reinterpret_cast<LParam>(&di));
    return;
  }

  if (k == kBsGroupBox) {
    ZorFont f = effective_font(w);
    gfx::FontMetrics m = gfx::font_metrics(f);
    // The frame's top edge sits half a text line down, so that the title straddles it: a height of
    // 16 puts the edge at 8.
    int line = m.height / 2;
    ZorRect fr{r.left, r.top + line, r.right, r.bottom};
    draw_edge(dc, &fr, kEdgeEtched, kBfRect);
    if (!text.empty()) {
      ZorSize ts = gfx::measure_text(dc, text);
      // The strip leaves 2 pixels on either side of the text. With r.left 0 and a text 40 wide it
      // spans 8 to 52 and the text starts at 10. Filling it wipes the etched line behind the
      // title.
      ZorRect tr{r.left + 8, r.top, std::min(r.right - 2, r.left + 8 + ts.cx + 4),
                 r.top + m.height};
      fill_colour(dc, tr, control_background(w, dc, kColourBtnFace));
      ZorRect tt{tr.left + 2, tr.top, tr.right, tr.bottom};
      uint32_t fl = gfx::kDtLeft | gfx::kDtSingleLine;
      if (enabled)
        gfx::draw_text(dc, text, &tt, fl);
      else
        draw_text_disabled(dc, text, &tt, fl);
    }
    return;
  }

  if (is_check_kind(k) || is_radio_kind(k)) {
    // A push-like box or radio button skips this block and is drawn as a push button below.
    if (!(style & kBsPushLike)) {
      fill_colour(dc, r, control_background(w, dc, kColourBtnFace));
      int box = is_radio_kind(k) ? 12 : 13;
      bool left_text = (style & kBsLeftText) != 0;
      int by = (r.top + r.bottom - box) / 2;
      int bx = left_text ? r.right - box : r.left;
      uint32_t st = (s->pushed ? kPartPushed : 0) | (enabled ? 0 : kPartInactive) |
                    (s->check == kChecked ? kPartChecked : 0) |
                    (s->check == kIndeterminate ? kPartIndeterminate : 0);
      draw_frame_part(dc, {bx, by, bx + box, by + box},
                      is_radio_kind(k) ? kPartRadio : kPartCheckBox, st);
      ZorRect tr = left_text ? ZorRect{r.left, r.top, r.right - box - 4, r.bottom}
                             : ZorRect{r.left + box + 4, r.top, r.right, r.bottom};
      uint32_t fl =
          gfx::kDtVCenter | ((style & kBsMultiLine) ? gfx::kDtWordBreak : gfx::kDtSingleLine);
      // The whole kBsCenter mask is compared before kBsRight is tried, so a style with all of its
      // bits set is centred.
      if ((style & kBsCenter) == kBsCenter)
        fl |= gfx::kDtCenter;
      else if (style & kBsRight)
        fl |= gfx::kDtRight;
      // Measuring writes its result into the rectangle, so it works on a copy; tr must stay whole
      // for the drawing, and calc only sizes the focus frame.
      ZorRect calc = tr;
      gfx::draw_text(dc, text, &calc, fl | gfx::kDtCalcRect);
      if (enabled)
        gfx::draw_text(dc, text, &tr, fl);
      else
        draw_text_disabled(dc, text, &tr, fl);
      if (focused && !text.empty()) {
        int th = rect_height(calc);
        int ty = (tr.top + tr.bottom - th) / 2;
        ZorRect focus{tr.left - 1, imax(r.top, ty - 1),
                      imin(r.right, tr.left + rect_width(calc) + 1), imin(r.bottom, ty + th + 1)};
        draw_focus(dc, focus);
      }
      return;
    }
  }

  // Push buttons (and push-like boxes).
  bool def = shows_default(w);
  // A checked push-like box stays down after the mouse is released.
  bool down = s->pushed || ((style & kBsPushLike) && s->check == kChecked);
  uint32_t st =
      (down ? kPartPushed : 0) | (def ? kPartDefault : 0) | ((style & kBsFlat) ? kPartFlat : 0);
  draw_frame_part(dc, r, kPartPushButton, st);
  ZorRect tr{r.left + 4, r.top + 3, r.right - 4, r.bottom - 3};
  if (down) tr = rect_offset(tr, 1, 1);
  uint32_t fl = gfx::kDtCenter | gfx::kDtVCenter |
                ((style & kBsMultiLine) ? gfx::kDtWordBreak : gfx::kDtSingleLine);
  if (enabled)
    gfx::draw_text(dc, text, &tr, fl);
  else
    draw_text_disabled(dc, text, &tr, fl);
  if (focused) {
    int inset = def ? 4 : 3;
    draw_focus(dc, {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset});
  }
}

// The pointer s is read once on entry. A branch that sets the focus, releases the capture or
// notifies the parent must fetch it again before using it, since the window may be gone by then.
LResult button_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  ButtonState* s = state(w);
  switch (msg) {
    case kMsgCreate:
      set_class_state(w, new ButtonState());
      return 0;
    case kMsgNcDestroy:
      delete s;
      set_class_state(w, nullptr);
      return 0;
    case kMsgPaint: {
      PaintInfo pi = begin_paint(w);
      if (pi.dc) paint(w, pi.dc);
      end_paint(w, pi);
      return 0;
    }
    case kMsgEraseBkgnd:
      return 1;
    case kMsgNcHitTest:
      // The mouse passes through a group box to what lies under it.
      return kind(w) == kBsGroupBox ? kHtTransparent : kHtClient;
    case kMsgGetDlgCode: {
      uint32_t k = kind(w);
      if (k == kBsGroupBox) return kDlgcStatic;
      // Tested ahead of is_push_kind, which is true for kBsDefPush as well.
      if (k == kBsDefPush) return kDlgcButton | kDlgcDefPushButton;
      if (is_push_kind(k) || k == kBsOwnerDraw) return kDlgcButton | kDlgcUndefPushButton;
      if (is_radio_kind(k)) return kDlgcButton | kDlgcRadioButton;
      return kDlgcButton;
    }
    case kMsgLButtonDown:
    case kMsgLButtonDblClk: {
      if (!s || kind(w) == kBsGroupBox) return 0;
      // After the notification a double click goes on as an ordinary press, so two quick clicks on
      // a check box toggle it twice.
      if (msg == kMsgLButtonDblClk && (is_radio_kind(kind(w)) || kind(w) == kBsOwnerDraw) &&
          (get_style(w) & kBsNotify)) {
        notify(w, kBnDoubleClicked);
        if (!(s = state(w))) return 0;
      }
      if (get_focus() != w) set_focus(w);
      // Handlers run by the focus change may destroy the button or move the focus on; the press is
      // then dropped.
      if (!(s = state(w)) || get_focus() != w) return 0;
      s->tracking = true;
      // The capture brings moves and the release here even from outside the button, which lets it
      // rise and sink as the pointer leaves and returns.
      set_capture(w);
      set_pushed(w, true);
      return 0;
    }
    case kMsgMouseMove:
      if (s && s->tracking) {
        ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
        set_pushed(w, rect_contains(get_client_rect(w), p));
      }
      return 0;
    case kMsgLButtonUp: {
      if (!s || !s->tracking) return 0;
      // Cleared before the capture is released, so that a kMsgCaptureChanged arising from it is
      // not taken for a cancelled press.
      s->tracking = false;
      bool was = s->pushed;
      release_capture();
      if (!(s = state(w))) return 0;
      set_pushed(w, false);
      // A release outside finds pushed already false and does not click.
      if (was) clicked(w);
      return 0;
    }
    case kMsgCaptureChanged:
      // Another window taking the capture cancels the press without a click.
      if (s && s->tracking && static_cast<ZorWnd>(lp) != w) {
        s->tracking = false;
        set_pushed(w, false);
      }
      return 0;
    case kMsgKeyDown:
      if (s && wp == kKeySpace && kind(w) != kBsGroupBox) {
        // Repeats of a held key find space already set and do nothing.
        if (!s->space) {
          s->space = true;
          set_pushed(w, true);
        }
        return 0;
      }
      return 0;
    case kMsgKeyUp:
      // A space bar pressed while another control had the focus does not click here on its
      // release.
      if (s && wp == kKeySpace && s->space) {
        s->space = false;
        bool was = s->pushed;
        set_pushed(w, false);
        if (was) clicked(w);
      }
      return 0;
    case kMsgChar:
      return 0;
    case kMsgSetFocus:
      invalidate(w, nullptr, false);
      if (is_push_kind(kind(w))) invalidate_sibling_buttons(w);
      if (get_style(w) & kBsNotify) notify(w, kBnSetFocus);
      return 0;
    case kMsgKillFocus:
      // Losing the focus abandons a mouse or space press without a click, and the later release
      // finds its flag cleared.
      if (s) {
        if (s->space) s->space = false;
        if (s->tracking) {
          s->tracking = false;
          if (get_capture() == w) release_capture();
        }
        if ((s = state(w))) set_pushed(w, false);
      }
      invalidate(w, nullptr, false);
      if (is_push_kind(kind(w))) invalidate_sibling_buttons(w);
      if (get_style(w) & kBsNotify) notify(w, kBnKillFocus);
      return 0;
    case kMsgEnable:
      redraw(w);
      return 0;
    case kMsgButtonGetCheck:
      return s ? s->check : 0;
    case kMsgButtonSetCheck: {
      if (!s) return 0;
      uint32_t k = kind(w);
      if (!is_check_kind(k) && !is_radio_kind(k)) return 0;
      int v = static_cast<int>(wp);
      if (v != kChecked && v != kIndeterminate) v = kUnchecked;
      // A two-state box or a radio button cannot hold the third state, so it becomes checked
      // instead.
      if (v == kIndeterminate && k != kBs3State && k != kBsAuto3State) v = kChecked;
      if (s->check != v) {
        s->check = v;
        invalidate(w, nullptr, false);
      }
      return 0;
    }
    case kMsgButtonGetState: {
      if (!s) return 0;
      uint32_t st = 0;
      if (s->check == kChecked) st |= kBstChecked;
      if (s->check == kIndeterminate) st |= kBstIndeterminate;
      if (s->pushed) st |= kBstPushed;
      if (get_focus() == w) st |= kBstFocus;
      return st;
    }
    case kMsgButtonSetState:
      // Changes only the drawn state; the parent is not notified.
      set_pushed(w, wp != 0);
      return 0;
    case kMsgButtonSetStyle: {
      uint32_t st = get_style(w);
      // Replaces the bits inside kWsClassMask and keeps the rest of the style.
      uint32_t ns = (st & ~kWsClassMask) | (static_cast<uint32_t>(wp) & kWsClassMask);
      if (ns != st) set_style(w, ns);
      if (lp) invalidate(w, nullptr, false);
      return 0;
    }
    case kMsgButtonClick:
      if (s && is_enabled(w)) clicked(w);
      return 0;
    case kMsgSetText:
    case kMsgSetFont: {
      // The default handling goes first so that the repaint shows the new text or font. For a
      // font, lp says whether to repaint.
      LResult r = default_window_proc(w, msg, wp, lp);
      if (msg == kMsgSetText || lp) redraw(w);
      return r;
    }
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar g_button({kClassButton, button_proc, kClassDblClks, kColourBtnFace + 1});

}  // namespace

int button_get_check(ZorWnd w) {
  return static_cast<int>(send(w, kMsgButtonGetCheck));
}
// Goes through the message, so the value is limited to what the kind allows, and the parent gets
// no kBnClicked.
void button_set_check(ZorWnd w, int st) {
  send(w, kMsgButtonSetCheck, static_cast<WParam>(st));
}
uint32_t button_get_state(ZorWnd w) {
  return static_cast<uint32_t>(send(w, kMsgButtonGetState));
}
// Reports the pressed state alone: a push-like box that is down because it is checked gives false.
bool button_is_pushed(ZorWnd w) {
  return (button_get_state(w) & kBstPushed) != 0;
}
// Acts at once without drawing a press, and does nothing on a disabled button.
void button_click(ZorWnd w) {
  send(w, kMsgButtonClick);
}

}  // namespace ui
