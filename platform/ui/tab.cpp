// Tab controls: a row of tabs over a raised body, one tab selected; the parent is
// asked before the selection moves (kTcnSelChanging, which it may refuse) and told
// after (kTcnSelChange). Left and Right move the selection when the control has the
// focus.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "listbox_common.h"

#include <algorithm>

namespace ui {
namespace {

// param belongs to the caller: it is stored and handed back, never interpreted here.
struct Tab {
  std::u16string text;
  LParam param = 0;
};

// sel is -1 exactly when there are no tabs and otherwise a valid index; inserting and deleting
// keep it so. style is copied at creation, so later changes to the window's style are not seen
// here.
struct TabState {
  std::vector<Tab> tabs;
  int sel = -1;
  bool focused = false;
  uint32_t style = 0;
};

// Tab rectangles, the body and kMsgTabAdjustRect all build on this height, so they stay aligned
// when the font changes.
int tab_height(ZorWnd w) {
  return lists::font_height(w) + 6;
}

// Tab rectangles (client coordinates) as drawn when not selected; the selected tab
// stands out by 2 pixels on each side and at the top.
std::vector<ZorRect> tab_rects(ZorWnd w, const TabState* s) {
  std::vector<ZorRect> out;
  ZorFont f = effective_font(w);
  int th = tab_height(w);
  int x = 2;
  for (const Tab& t : s->tabs) {
    std::u16string plain;
    for (size_t i = 0; i < t.text.size(); ++i) {
      // Drops the ampersand that marks a shortcut letter, so it adds no width, and keeps the
      // character after it: "A && B" is measured as "A & B". A lone ampersand at the end is kept.
      if (t.text[i] == u'&' && i + 1 < t.text.size()) ++i;
      plain.push_back(t.text[i]);
    }
    // Each tab is its text plus 12 pixels, but at least 24 wide: text of 30 gives 42, text of 5
    // gives 24. Tabs touch each other, so a first tab of 42 spans 2 to 44 and the next starts at
    // 44.
    int tw = gfx::measure_text(f, plain).cx + 12;
    tw = std::max(tw, 24);
    out.push_back({x, 2, x + tw, 2 + th});
    x += tw;
  }
  return out;
}

ZorRect body_rect(ZorWnd w) {
  ZorRect c = get_client_rect(w);
  // The body's top equals the bottom of the tab rectangles, which start at 2 and are one tab
  // height tall.
  return {c.left, c.top + tab_height(w) + 2, c.right, c.bottom};
}

void notify(ZorWnd w, int32_t code, LResult* answer = nullptr) {
  ZorWnd parent = get_parent(w);
  NotifyHeader h{w, get_id(w), code};
  // Without a parent the answer is 0, which choose() takes as consent.
  LResult r = parent ? send(parent, kMsgNotify, get_id(w), reinterpret_cast<LParam>(&h)) : 0;
  if (answer) *answer = r;
}

// Moves the selection as the user does: asks, moves, tells.
void choose(ZorWnd w, TabState* s, int index) {
  // Rejecting a bad index and the current one here lets callers pass what they computed: Left on
  // the first tab, or End with no tabs (index -1), does nothing and sends no notification.
  if (index < 0 || index >= static_cast<int>(s->tabs.size()) || index == s->sel) return;
  LResult refuse = 0;
  notify(w, kTcnSelChanging, &refuse);
  if (refuse) return;
  if (index >= static_cast<int>(s->tabs.size())) return;  // the handler removed it
  // The selection is stored before kTcnSelChange goes out, so a handler that asks for the current
  // tab gets the new one.
  s->sel = index;
  invalidate(w, nullptr, true);
  notify(w, kTcnSelChange);
}

void draw_tab(ZorDC dc, ZorRect r, bool selected, bool last_before_sel) {
  (void)last_before_sel;
  ZorColour hi = sys_colour(kColourBtnHighlight);
  ZorColour sh = sys_colour(kColourBtnShadow);
  ZorColour dk = sys_colour(kColour3dDkShadow);
  // The selected tab reaches one pixel further down, covering the body's top line so that tab and
  // body look joined.
  int bottom = r.bottom + (selected ? 1 : 0);
  fill_sys(dc, {r.left + 1, r.top + 1, r.right - 1, bottom}, kColourBtnFace);
  gfx::Pen p;
  // Left edge and top edge with a cut corner, in the highlight colour.
  p.colour = hi;
  gfx::select_pen(dc, p);
  gfx::move_to(dc, r.left, bottom);
  gfx::line_to(dc, r.left, r.top + 2);
  gfx::line_to(dc, r.left + 2, r.top);
  gfx::line_to(dc, r.right - 2, r.top);
  // Right edge: dark shadow outside, shadow inside.
  p.colour = dk;
  gfx::select_pen(dc, p);
  gfx::move_to(dc, r.right - 2, r.top + 1);
  gfx::line_to(dc, r.right - 1, r.top + 2);
  gfx::line_to(dc, r.right - 1, bottom);
  p.colour = sh;
  gfx::select_pen(dc, p);
  gfx::move_to(dc, r.right - 2, r.top + 2);
  gfx::line_to(dc, r.right - 2, bottom);
}

void paint(ZorWnd w, TabState* s) {
  PaintInfo pi = begin_paint(w);
  ZorDC dc = pi.dc;
  if (!dc) {
    // begin_paint() is paired with end_paint() even when there is no device context to draw on.
    end_paint(w, pi);
    return;
  }
  ZorRect c = get_client_rect(w);
  // The whole client area is filled here, since kMsgEraseBkgnd paints nothing and the class has no
  // background.
  fill_sys(dc, c, kColourBtnFace);
  ZorRect body = body_rect(w);
  fill_sys(dc, body, kColourBtnFace);
  ZorRect e = body;
  draw_edge(dc, &e, kEdgeRaised, kBfRect);
  gfx::select_font(dc, effective_font(w));
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  bool enabled = is_enabled(w);
  std::vector<ZorRect> rects = tab_rects(w, s);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
      bool sel = (i == s->sel);
      if ((pass == 1) != sel) continue;  // the selected tab last, over its neighbours
      ZorRect r = rects[i];
      // Grows by 2 pixels at the left, right and top; the bottom stays, as draw_tab() adds the
      // extra pixel there.
      if (sel) r = {r.left - 2, r.top - 2, r.right + 2, r.bottom};
      draw_tab(dc, r, sel, i + 1 == s->sel);
      ZorRect tr{r.left + 4, r.top + 1, r.right - 4, r.bottom - (sel ? 1 : 0)};
      uint32_t flags = gfx::kDtCenter | gfx::kDtVCenter | gfx::kDtSingleLine;
      if (enabled) {
        gfx::set_text_colour(dc, sys_colour(kColourBtnText));
        gfx::draw_text(dc, s->tabs[i].text, &tr, flags);
      } else {
        draw_text_disabled(dc, s->tabs[i].text, &tr, flags);
      }
      if (sel && s->focused) {
        ZorRect m = tr;
        // kDtCalcRect only measures the label, into a copy so that tr keeps the area it was
        // centred in.
        gfx::draw_text(dc, s->tabs[i].text, &m, flags | gfx::kDtCalcRect);
        int tw = m.right - m.left, thh = m.bottom - m.top;
        int cx = (tr.left + tr.right) / 2, cy = (tr.top + tr.bottom) / 2;
        // Centres the focus rectangle on the text with 2 pixels to spare at the sides and 1 above
        // and below. With tr from 10 to 70 and text 20 wide, cx is 40 and the rectangle runs from
        // 28 to 52. The two lines after it keep it inside the tab's edges.
        ZorRect f{cx - tw / 2 - 2, cy - thh / 2 - 1, cx - tw / 2 + tw + 2, cy - thh / 2 + thh + 1};
        f.left = std::max(f.left, r.left + 2);
        f.right = std::min(f.right, r.right - 3);
        draw_focus(dc, f);
      }
    }
  }
  end_paint(w, pi);
}

// text_max counts the terminator, so a buffer of 4 receives "Hel" from "Hello". Without a buffer
// nothing is written and false is returned.
bool copy_text(const std::u16string& t, TabItem* it) {
  if (!it->text || it->text_max <= 0) return false;
  size_t k = std::min<size_t>(t.size(), static_cast<size_t>(it->text_max - 1));
  std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), it->text);
  it->text[k] = 0;
  return true;
}

LResult tab_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  TabState* s = static_cast<TabState*>(get_class_state(w));
  // Creation and destruction are handled before the null check because they set up and remove the
  // state the other messages need.
  if (msg == kMsgCreate) {
    auto* st = new TabState;
    st->style = reinterpret_cast<const CreateInfo*>(lp)->style;
    set_class_state(w, st);
    return 0;
  }
  if (msg == kMsgNcDestroy) {
    delete s;
    set_class_state(w, nullptr);
    return default_window_proc(w, msg, wp, lp);
  }
  if (!s) return default_window_proc(w, msg, wp, lp);
  int n = static_cast<int>(s->tabs.size());
  // The cast through intptr_t restores negative indexes, so -1 sent as a WParam arrives here as
  // -1.
  int idx = static_cast<int>(static_cast<intptr_t>(wp));
  switch (msg) {
    case kMsgPaint:
      paint(w, s);
      return 0;
    case kMsgEraseBkgnd:
      return 1;
    case kMsgGetDlgCode:
      return kDlgcWantArrows;
    case kMsgSetFocus:
    case kMsgKillFocus:
      s->focused = (msg == kMsgSetFocus);
      invalidate(w, nullptr, false);
      notify(w, s->focused ? kNmSetFocus : kNmKillFocus);
      return 0;
    case kMsgEnable:
      invalidate(w, nullptr, false);
      return 0;
    case kMsgSetFont:
      default_window_proc(w, msg, wp, lp);
      // Tab sizes are worked out from the font each time they are needed, so a repaint is enough;
      // no stored layout has to be updated.
      invalidate(w, nullptr, true);
      return 0;
    case kMsgKeyDown: {
      ListViewKeyDown kd{
          {w, get_id(w), kTcnKeyDown}, static_cast<uint32_t>(wp), static_cast<uint32_t>(lp)};
      // The parent hears of the key before it is acted on, and its answer is not used.
      if (ZorWnd parent = get_parent(w))
        send(parent, kMsgNotify, get_id(w), reinterpret_cast<LParam>(&kd));
      // The handler may have added or removed tabs, so the count taken at the top is read again
      // before Right and End use it.
      n = static_cast<int>(s->tabs.size());
      if (wp == kKeyLeft || wp == kKeyUp) {
        choose(w, s, std::max(0, s->sel - 1));
        return 0;
      }
      if (wp == kKeyRight || wp == kKeyDown) {
        // On the last of 3 tabs this gives min(2, 3) = 2, the current tab, so the selection stops
        // there and does not wrap round.
        choose(w, s, std::min(n - 1, s->sel + 1));
        return 0;
      }
      if (wp == kKeyHome) {
        choose(w, s, 0);
        return 0;
      }
      if (wp == kKeyEnd) {
        choose(w, s, n - 1);
        return 0;
      }
      return default_window_proc(w, msg, wp, lp);
    }
    case kMsgLButtonDown:
    case kMsgLButtonDblClk: {
      ZorPoint p = lists::point_of(lp);
      std::vector<ZorRect> rects = tab_rects(w, s);
      int hit = -1;
      // The selected tab is tested first and at its enlarged size, because it is painted over its
      // neighbours: one laid out from 44 to 86 also takes clicks from 42 to 88.
      if (s->sel >= 0 && s->sel < n) {
        ZorRect r = rects[s->sel];
        if (zor::rect_contains({r.left - 2, r.top - 2, r.right + 2, r.bottom}, p)) hit = s->sel;
      }
      for (int i = 0; hit < 0 && i < n; ++i)
        if (zor::rect_contains(rects[i], p)) hit = i;
      if (hit < 0) return 0;
      // kTcsFocusNever overrides kTcsFocusOnButtonDown. Taking the focus notifies the parent,
      // which may change the tabs; choose() checks the index again afterwards.
      if ((s->style & kTcsFocusOnButtonDown) && !(s->style & kTcsFocusNever) && get_focus() != w)
        set_focus(w);
      choose(w, s, hit);
      return 0;
    }

    case kMsgTabGetItemCount:
      return n;
    case kMsgTabInsertItem: {
      const auto* it = reinterpret_cast<const TabItem*>(lp);
      if (!it) return -1;
      Tab t;
      if ((it->mask & kTcifText) && it->text) t.text = it->text;
      if (it->mask & kTcifParam) t.param = it->param;
      // An index outside 0 to n appends, so -1 can be used to add at the end.
      int at = (idx < 0 || idx > n) ? n : idx;
      s->tabs.insert(s->tabs.begin() + at, std::move(t));
      // Keeps the same tab selected when one is inserted at or before it: with sel 1, an insertion
      // at 0 makes it 2. The first tab ever inserted becomes selected, without notifying the
      // parent.
      if (s->sel >= at) ++s->sel;
      if (s->sel < 0) s->sel = 0;
      invalidate(w, nullptr, true);
      return at;
    }
    case kMsgTabSetItem: {
      const auto* it = reinterpret_cast<const TabItem*>(lp);
      if (!it || idx < 0 || idx >= n) return 0;
      // With kTcifText set, a null text clears the label; without the flag the label is left
      // alone.
      if ((it->mask & kTcifText)) s->tabs[idx].text = it->text ? it->text : u"";
      if (it->mask & kTcifParam) s->tabs[idx].param = it->param;
      invalidate(w, nullptr, true);
      return 1;
    }
    case kMsgTabGetItem: {
      auto* it = reinterpret_cast<TabItem*>(lp);
      if (!it || idx < 0 || idx >= n) return 0;
      if (it->mask & kTcifText) copy_text(s->tabs[idx].text, it);
      if (it->mask & kTcifParam) it->param = s->tabs[idx].param;
      return 1;
    }
    case kMsgTabDeleteItem:
      if (idx < 0 || idx >= n) return 0;
      s->tabs.erase(s->tabs.begin() + idx);
      // Deleting the selected tab selects the one that moves into its place, or the new last one:
      // removing index 2 of 3 gives min(2, 1) = 1. Deleting an earlier tab shifts sel down so the
      // same tab stays selected. The parent is not notified.
      if (s->sel == idx)
        s->sel = s->tabs.empty() ? -1 : std::min(idx, static_cast<int>(s->tabs.size()) - 1);
      else if (s->sel > idx)
        --s->sel;
      invalidate(w, nullptr, true);
      return 1;
    case kMsgTabDeleteAllItems:
      s->tabs.clear();
      s->sel = -1;
      invalidate(w, nullptr, true);
      return 1;
    case kMsgTabGetCurSel:
    case kMsgTabGetCurFocus:
      return s->sel;
    // Moves the selection without asking or telling the parent, and returns the previous index. A
    // bad index returns -1 and changes nothing.
    case kMsgTabSetCurSel: {
      int old = s->sel;
      if (idx < 0 || idx >= n) return -1;
      s->sel = idx;
      invalidate(w, nullptr, true);
      return old;
    }
    case kMsgTabSetCurFocus:
      // Unlike kMsgTabSetCurSel, this goes through choose(), so the parent can refuse it and is
      // told afterwards.
      choose(w, s, idx);
      return 0;
    case kMsgTabGetItemRect: {
      auto* r = reinterpret_cast<ZorRect*>(lp);
      if (!r || idx < 0 || idx >= n) return 0;
      *r = tab_rects(w, s)[idx];
      return 1;
    }
    case kMsgTabHitTest: {
      auto* ht = reinterpret_cast<TabHitTest*>(lp);
      if (!ht) return -1;
      ht->item = -1;
      std::vector<ZorRect> rects = tab_rects(w, s);
      for (int i = 0; i < n; ++i)
        if (zor::rect_contains(rects[i], ht->point)) ht->item = i;
      return ht->item;
    }
    case kMsgTabAdjustRect: {
      auto* r = reinterpret_cast<ZorRect*>(lp);
      if (!r) return 0;
      // The distance from the control's top to the page area: the tab height, the 2 pixels above
      // the tabs and a margin of 4. With a tab height of 20 it is 26.
      int top = tab_height(w) + 2 + 4;
      // Zero turns the control's rectangle into the page area inside it, and any other value does
      // the reverse. With top 26, {0, 0, 200, 100} becomes {4, 26, 196, 96}, and back again.
      if (wp == 0)
        *r = {r->left + 4, r->top + top, r->right - 4, r->bottom - 4};
      else
        *r = {r->left - 4, r->top - top, r->right + 4, r->bottom + 4};
      return 1;
    }
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar tab_class({kClassTab, tab_proc, 0, kBackgroundNone});

}  // namespace

int tab_insert_item(ZorWnd w, int index, std::u16string_view text, LParam param) {
  // The copy gives the text a terminator, which a string_view need not have and which the insert
  // handler relies on. It lives until send() returns, by which time the handler has made its own
  // copy.
  std::u16string t(text);
  TabItem it{kTcifText | kTcifParam, 0, t.data(), param};
  return static_cast<int>(
      send(w, kMsgTabInsertItem, static_cast<WParam>(index), reinterpret_cast<LParam>(&it)));
}
int tab_count(ZorWnd w) {
  return static_cast<int>(send(w, kMsgTabGetItemCount));
}
int tab_get_cur_sel(ZorWnd w) {
  // A handle that is no longer a window gives -1, the same answer as a control with no tabs.
  return is_window(w) ? static_cast<int>(send(w, kMsgTabGetCurSel)) : -1;
}
int tab_set_cur_sel(ZorWnd w, int index) {
  return static_cast<int>(send(w, kMsgTabSetCurSel, static_cast<WParam>(index)));
}
std::u16string tab_get_item_text(ZorWnd w, int index) {
  // Labels longer than 259 characters come back cut, as the last place is for the terminator. A
  // bad index and an empty label both give an empty string.
  char16_t buf[260] = {};
  TabItem it{kTcifText, 260, buf, 0};
  if (!send(w, kMsgTabGetItem, static_cast<WParam>(index), reinterpret_cast<LParam>(&it)))
    return {};
  return buf;
}
// Gives the tab's unselected rectangle even for the selected tab; on a bad index it returns false
// and leaves *rect as it was.
bool tab_get_item_rect(ZorWnd w, int index, ZorRect* rect) {
  return send(w, kMsgTabGetItemRect, static_cast<WParam>(index), reinterpret_cast<LParam>(rect)) !=
         0;
}
// With larger true, it takes the wanted page area and returns the control size needed around it;
// with false, it takes the control's rectangle and returns the page area.
ZorRect tab_adjust_rect(ZorWnd w, bool larger, const ZorRect& rect) {
  ZorRect r = rect;
  send(w, kMsgTabAdjustRect, larger ? 1 : 0, reinterpret_cast<LParam>(&r));
  return r;
}

}  // namespace ui
