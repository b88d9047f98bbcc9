// List boxes: a bordered list of items with texts and data, one of them selected,
// optionally sorted (ignoring case) and owner-drawn, with a scroll bar when the
// items do not fit, the mouse and the keyboard as users know them, and
// notifications (kLbsNotify) of selection changes and double clicks. A list box is
// also the drop-down of a combo box (listbox_common.h), which keeps its items in it.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "listbox_common.h"

#include <algorithm>

namespace ui {
namespace {

using lists::Item;
using lists::VScroll;

// Per-window state, allocated on kMsgCreate, kept as the window's class state and deleted on
// kMsgNcDestroy. Rows are addressed by their index in `items`, so whatever inserts or erases must
// also correct `sel`, `caret` and `top`.
struct ListBoxState {
  std::vector<Item> items;
  uint32_t style = 0;
  // Index of the selected row, -1 for none.
  int sel = -1;
  // The row that carries the focus rectangle. It stays 0 in an empty list, so code that indexes
  // `items` with it must check the count first.
  int caret = 0;
  // First row shown. set_top keeps it between 0 and the item count less the rows of a page.
  int top = 0;
  int item_h = 13;
  bool owner_draw = false;
  // False for owner-drawn lists without kLbsHasStrings. Such items carry a data value instead of a
  // text, which changes how they are added, sorted and searched.
  bool has_strings = true;
  bool focused = false;
  // The button went down on a row and is still held, so pointer moves carry the selection along.
  bool tracking = false;
  bool thumb_drag = false;
  // Distance from the thumb's top to the pointer at the press. Subtracting it while dragging keeps
  // the thumb from jumping to the pointer.
  int thumb_grab = 0;
  bool measure_pending = false;  // created before the parent's dialog procedure was in place
  VScroll::Part pressed = VScroll::kNone;  // an arrow of the scroll bar held down
  ZorWnd combo = 0;                        // the combo box whose drop-down this is
};

// Whom the list asks to measure, draw, compare and delete owner-drawn items, and
// as which control: its parent as itself, or a combo box's parent as the combo box.
struct Owner {
  ZorWnd to = 0;
  uint32_t ctl_type = kOdtListBox;
  uint32_t ctl_id = 0;
  ZorWnd wnd = 0;
};
Owner owner_of(ZorWnd w, const ListBoxState* s) {
  if (s->combo) return {get_parent(s->combo), kOdtComboBox, get_id(s->combo), s->combo};
  return {get_parent(w), kOdtListBox, get_id(w), w};
}
// A drop-down draws with its combo box's font, not its own.
ZorFont font_of(ZorWnd w, const ListBoxState* s) {
  return effective_font(s->combo ? s->combo : w);
}

void notify(ZorWnd w, const ListBoxState* s, uint32_t code) {
  if (!(s->style & kLbsNotify)) return;
  ZorWnd parent = get_parent(w);
  if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), code), static_cast<LParam>(w));
}

// Counts whole rows only, and at least one, so that page arithmetic still works in a window lower
// than a row. A client height of 60 with rows of 13 gives 4.
int page_rows(ZorWnd w, const ListBoxState* s) {
  return std::max(1, zor::rect_height(get_client_rect(w)) / std::max(1, s->item_h));
}
// The bar needs the kWsVScroll style and either more items than a page holds or
// kLbsDisableNoScroll, which keeps it in view when everything fits.
bool needs_scroll(ZorWnd w, const ListBoxState* s) {
  return (get_style(w) & kWsVScroll) &&
         (static_cast<int>(s->items.size()) > page_rows(w, s) || (s->style & kLbsDisableNoScroll));
}
// Built afresh from the state for each use, so there is no second copy of the position to keep in
// step. When no bar is needed `rect` stays empty, which makes hit() answer kNone and draw() do
// nothing; callers need no check of their own.
VScroll scroll_of(ZorWnd w, const ListBoxState* s) {
  VScroll v;
  v.count = static_cast<int>(s->items.size());
  v.page = page_rows(w, s);
  v.top = s->top;
  if (needs_scroll(w, s)) {
    ZorRect c = get_client_rect(w);
    v.rect = {c.right - lists::kScrollWidth, c.top, c.right, c.bottom};
  }
  return v;
}
// Client coordinates, less the scroll bar's width when it shows. A row above `top` gets a negative
// y: with top 3 and rows of 13, row 1 starts at -26.
ZorRect item_rect(ZorWnd w, const ListBoxState* s, int i) {
  ZorRect c = get_client_rect(w);
  int right = needs_scroll(w, s) ? c.right - lists::kScrollWidth : c.right;
  int y = (i - s->top) * s->item_h;
  return {0, y, right, y + s->item_h};
}
// The one way to scroll: callers may pass a position out of range and rely on the clamp. With 10
// items and 4 rows, `top` ends between 0 and 6. It is also called with the current `top` after the
// count, window size or row height changed, to bring it back into range.
void set_top(ZorWnd w, ListBoxState* s, int top) {
  int n = static_cast<int>(s->items.size());
  int t = std::clamp(top, 0, std::max(0, n - page_rows(w, s)));
  if (t != s->top) {
    s->top = t;
    invalidate(w, nullptr, false);
  }
}
// Scrolls no further than needed. With 4 rows and top 0, row 6 makes top 3, so rows 3 to 6 show
// and row 6 is the last one.
void ensure_visible(ZorWnd w, ListBoxState* s, int i) {
  if (i < 0) return;
  int page = page_rows(w, s);
  if (i < s->top)
    set_top(w, s, i);
  else if (i >= s->top + page)
    set_top(w, s, i - page + 1);
}
// The answer is clamped to an existing row, or 0 in an empty list, so a caller that cares whether
// the point hit a row must ask for `outside`.
int item_at(ZorWnd w, const ListBoxState* s, ZorPoint p, bool* outside = nullptr) {
  int n = static_cast<int>(s->items.size());
  // Division truncates towards zero, so a y of -5 would give the first shown row. The explicit -1
  // names the row above it, which is what lets a drag above the list scroll it up.
  int i = s->top + (p.y < 0 ? -1 : p.y / std::max(1, s->item_h));
  bool out = p.y < 0 || p.y >= zor::rect_height(get_client_rect(w)) || i >= n;
  if (outside) *outside = out;
  return std::clamp(i, 0, std::max(0, n - 1));
}

// The item height: the font's (`font_h`), or what the owner answers for owner-drawn
// items (as wide as the list, or as the combo box it serves).
void measure(ZorWnd w, ListBoxState* s, int font_h) {
  s->item_h = font_h;
  if (!s->owner_draw) return;
  Owner o = owner_of(w, s);
  if (!o.to) return;
  MeasureItem mi{};
  mi.ctl_type = o.ctl_type;
  mi.ctl_id = o.ctl_id;
  mi.item_id = 0;
  mi.item_width = static_cast<uint32_t>(std::max(0, zor::rect_width(get_client_rect(o.wnd))));
  // The font's height goes in as the proposal and stands if the owner leaves the field alone.
  mi.item_height = static_cast<uint32_t>(s->item_h);
  send(o.to, kMsgMeasureItem, o.ctl_id, reinterpret_cast<LParam>(&mi));
  // Keeps the height in the range kMsgListBoxSetItemHeight accepts. Zero must not get through,
  // since row positions are multiples of it.
  s->item_h = static_cast<int>(std::clamp<uint32_t>(mi.item_height, 1, 255));
}

// Moves the selection as the user does; notifies when it changed.
void select(ZorWnd w, ListBoxState* s, int i) {
  int n = static_cast<int>(s->items.size());
  // Must come before the clamp, whose upper bound would be -1 for an empty list. The End key
  // relies on it too, as it passes n - 1.
  if (n == 0) return;
  i = std::clamp(i, 0, n - 1);
  s->caret = i;
  ensure_visible(w, s, i);
  // Choosing the selected row again still moves the caret and scrolls it into view, but sends no
  // kLbnSelChange.
  if (i == s->sel) {
    invalidate(w, nullptr, false);
    return;
  }
  s->sel = i;
  invalidate(w, nullptr, false);
  // Sent last, when selection, caret and scroll position are all settled, because the parent may
  // query the list from its handler.
  notify(w, s, kLbnSelChange);
}

// A linear search for the first item that sorts after the new one. Equal items are passed over, so
// a new "Abc" lands behind an existing "abc" and duplicates keep their order of arrival.
int sorted_position(ZorWnd w, const ListBoxState* s, const Item& item) {
  int n = static_cast<int>(s->items.size());
  int i = 0;
  if (s->has_strings) {
    while (i < n && lists::compare_nocase(s->items[i].text, item.text) <= 0) ++i;
    return i;
  }
  Owner o = owner_of(w, s);
  while (i < n) {
    // The existing item goes first and the new one second, with index -1 because it has no place
    // in the list yet. A positive answer means the existing item sorts after the new one, so the
    // search stops there. Without an owner every comparison counts as equal and the item goes to
    // the end.
    CompareItem ci{o.ctl_type, o.ctl_id, o.wnd, i, s->items[i].data, -1, item.data};
    LResult r = o.to ? send(o.to, kMsgCompareItem, o.ctl_id, reinterpret_cast<LParam>(&ci)) : 0;
    if (r > 0) break;
    ++i;
  }
  return i;
}

// Stores `lp` as a text or as a data value, depending on `has_strings`. A negative index appends,
// one past the count fails with kLbErr, and `sorted` disregards the index. Returns where the item
// landed, which a caller adding to a sorted list needs in order to refer to it.
LResult insert(ZorWnd w, ListBoxState* s, int index, LParam lp, bool sorted) {
  Item item;
  if (s->has_strings)
    item.text = std::u16string(lists::cstr_view(lp));
  else
    item.data = static_cast<uintptr_t>(lp);
  int n = static_cast<int>(s->items.size());
  if (sorted)
    index = sorted_position(w, s, item);
  else if (index < 0)
    index = n;
  else if (index > n)
    return kLbErr;
  s->items.insert(s->items.begin() + index, std::move(item));
  // Keeps the same item selected: with row 2 selected, inserting at 1 makes it 3. No selection
  // (-1) is below any index and stays as it is.
  if (s->sel >= index) ++s->sel;
  // The caret shifts likewise, except for the first item of an empty list, where it has to stay at
  // 0 to be on a row.
  if (s->caret >= index && n > 0) ++s->caret;
  if (!(s->style & kLbsNoRedraw)) invalidate(w, nullptr, false);
  return index;
}

void paint(ZorWnd w, ListBoxState* s) {
  PaintInfo pi = begin_paint(w);
  ZorDC dc = pi.dc;
  if (!dc) {
    end_paint(w, pi);
    return;
  }
  bool enabled = is_enabled(w);
  ZorRect c = get_client_rect(w);
  fill_sys(dc, c, kColourWindow);
  gfx::select_font(dc, font_of(w, s));
  int n = static_cast<int>(s->items.size());
  // One more than the whole rows, so that a row cut off by the lower edge is painted as well.
  int rows = page_rows(w, s) + 1;
  Owner o = owner_of(w, s);
  for (int i = s->top; i < n && i < s->top + rows; ++i) {
    ZorRect r = item_rect(w, s, i);
    if (r.top >= c.bottom) break;  // wholly out of sight
    bool sel = (i == s->sel);
    if (s->owner_draw) {
      DrawItem di{};
      di.ctl_type = o.ctl_type;
      di.ctl_id = o.ctl_id;
      di.item_id = i;
      di.item_action = kOdaDrawEntire;
      // A drop-down's pointed row is drawn as the selected, focused one.
      bool focus = s->combo ? sel : s->focused && i == s->caret;
      di.item_state = (sel ? kOdsSelected : 0u) | (focus ? kOdsFocus : 0u) |
                      (enabled ? 0u : uint32_t(kOdsDisabled));
      di.item_wnd = o.wnd;
      di.dc = dc;
      di.item_rect = r;
      di.item_data = s->items[i].data;
      // The owner draws into the same device context as the rows that follow, so its drawing is
      // clipped to its row and its changes to the context are undone afterwards.
      int saved = gfx::save_dc(dc);
      gfx::intersect_clip(dc, r);
      if (o.to) send(o.to, kMsgDrawItem, o.ctl_id, reinterpret_cast<LParam>(&di));
      gfx::restore_dc(dc, saved);
    } else {
      lists::draw_row_text(dc, r, s->items[i].text, sel, enabled, 2);
    }
    if (s->focused && i == s->caret && enabled) draw_focus(dc, r);
  }
  // An empty list has no caret row to mark, so the focus shows where the first row would be.
  if (n == 0 && s->focused && enabled) draw_focus(dc, item_rect(w, s, 0));
  scroll_of(w, s).draw(dc, enabled, s->pressed);
  end_paint(w, pi);
}

// ---- As a combo box's drop-down ----------------------------------------------------
// It has the mouse while it is open: the row under the pointer is selected as the
// pointer moves, a release on a row takes it, a press outside closes the list, and
// the scroll bar works as a list box's. The keys stay with the combo box.

bool drop_mouse(ZorWnd w, ListBoxState* s, uint32_t msg, LParam lp) {
  // Returns true for the messages it has dealt with; listbox_proc then skips its own handling of
  // them. Selection changes here are not notified: the combo box learns of the choice through
  // kMsgDropListClose.
  ZorPoint p = lists::point_of(lp);
  ZorRect c = get_client_rect(w);
  // True only over an existing row and off the scroll bar. It checks `outside` because item_at
  // clamps, and would otherwise turn a point below the last item into that item.
  auto row_at = [&](int* row) {
    bool outside = false;
    *row = item_at(w, s, p, &outside);
    return !outside && p.x >= 0 && p.x < c.right && !s->items.empty() &&
           scroll_of(w, s).hit(p) == VScroll::kNone;
  };
  auto point_at = [&](int row) {
    if (row == s->sel) return;
    s->sel = s->caret = row;
    invalidate(w, nullptr, false);
  };
  int row = -1;
  switch (msg) {
    case kMsgMouseMove:
      // While the thumb is dragged or an arrow is held, moving the pointer across rows must not
      // change the selection.
      if (s->thumb_drag) {
        set_top(w, s, scroll_of(w, s).top_for_thumb(p.y - s->thumb_grab));
      } else if (s->pressed == VScroll::kNone && row_at(&row)) {
        point_at(row);
      }
      return true;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk: {
      if (!zor::rect_contains(c, p)) {
        send(s->combo, lists::kMsgDropListClose, 0);
        return true;
      }
      VScroll v = scroll_of(w, s);
      VScroll::Part part = v.hit(p);
      if (part == VScroll::kThumb) {
        s->thumb_drag = true;
        s->thumb_grab = p.y - v.thumb().top;
      } else if (part != VScroll::kNone) {
        // Arrows are remembered so that they paint pushed until the release; a press on the track
        // has nothing to show.
        if (part == VScroll::kUp || part == VScroll::kDown) s->pressed = part;
        // A page step is one row short of the page, so one row stays in view for orientation: 8
        // rows scroll by 7. The result may be out of range, and set_top clamps it.
        set_top(w, s, VScroll::scrolled(part, s->top, 1, std::max(1, page_rows(w, s) - 1)));
        invalidate(w, nullptr, false);
      } else if (row_at(&row)) {
        point_at(row);
      }
      return true;
    }
    case kMsgLButtonUp:
      // A release that ends work on the scroll bar leaves the list open, wherever the pointer is
      // by then.
      if (s->thumb_drag || s->pressed != VScroll::kNone) {
        s->thumb_drag = false;
        s->pressed = VScroll::kNone;
        invalidate(w, nullptr, false);
      } else if (row_at(&row)) {
        point_at(row);
        send(s->combo, lists::kMsgDropListClose, 1);
      } else {
        send(s->combo, lists::kMsgDropListReleased);
      }
      return true;
    case kMsgCaptureChanged:
      s->thumb_drag = false;
      s->pressed = VScroll::kNone;
      // Someone else took the mouse: the list closes without a choice.
      if (static_cast<ZorWnd>(lp) != w) send(s->combo, lists::kMsgDropListClose, 0);
      return true;
    default:
      return false;
  }
}

LResult listbox_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  ListBoxState* s = static_cast<ListBoxState*>(get_class_state(w));
  if (msg == kMsgCreate) {
    auto* st = new ListBoxState;
    const auto* ci = reinterpret_cast<const CreateInfo*>(lp);
    st->style = ci->style;
    st->owner_draw = (st->style & kLbsOwnerDrawFixed) != 0;
    // Lists that draw their own items have texts by definition; an owner-drawn one has them only
    // if it asks.
    st->has_strings = !st->owner_draw || (st->style & kLbsHasStrings);
    set_class_state(w, st);
    ZorWnd served = static_cast<ZorWnd>(ci->param);
    // Both conditions mark a drop-down: a pop-up whose creation parameter is a combo box. Any
    // other list keeps `combo` at 0 and deals with its parent directly.
    if ((st->style & kWsPopup) && is_class(served, kClassComboBox)) {
      st->combo = served;  // the combo box measures once it has its own heights
      return 0;
    }
    // The owner answers measure requests through its dialog procedure; a dialog
    // being built from its template has none yet, so they wait until it has.
    ZorWnd parent = get_parent(w);
    st->measure_pending = st->owner_draw && is_dialog(parent) && !get_dialog_proc(parent);
    measure(w, st, lists::font_height(w));
    return 0;
  }
  if (msg == kMsgNcDestroy) {
    delete s;
    set_class_state(w, nullptr);
    return default_window_proc(w, msg, wp, lp);
  }
  // Messages can arrive before kMsgCreate has set the state, or after kMsgNcDestroy has freed it.
  if (!s) return default_window_proc(w, msg, wp, lp);
  // Checked on every message, so the row height is right before the first one that arrives with
  // the dialog procedure in place is handled.
  if (s->measure_pending && get_dialog_proc(get_parent(w))) {
    // Cleared before measuring, because a message the owner sends back to the list from its
    // handler would otherwise start the measuring again.
    s->measure_pending = false;
    measure(w, s, lists::font_height(w));
  }
  if (s->combo && drop_mouse(w, s, msg, lp)) return 0;
  int n = static_cast<int>(s->items.size());
  // The cast through a signed type brings back a -1 sent as WParam. For messages whose wp is not a
  // row, `idx` and `valid` mean nothing.
  int idx = static_cast<int>(static_cast<intptr_t>(wp));
  bool valid = idx >= 0 && idx < n;
  switch (msg) {
    case kMsgPaint:
      paint(w, s);
      return 0;
    case kMsgEraseBkgnd:
      // Nothing to erase, as paint fills the whole client area itself.
      return 1;
    case kMsgSize:
      // A taller window shows more rows, so the old `top` may now leave empty space below the last
      // item.
      set_top(w, s, s->top);
      return 0;
    case kMsgSetFont:
      default_window_proc(w, msg, wp, lp);
      // Owner-drawn rows keep the height the owner gave; a new font does not change it.
      if (!s->owner_draw) s->item_h = lists::font_height(w);
      invalidate(w, nullptr, false);
      return 0;
    case kMsgGetDlgCode:
      return kDlgcWantArrows | kDlgcWantChars;
    case kMsgSetFocus:
      s->focused = true;
      invalidate(w, nullptr, false);
      notify(w, s, kLbnSetFocus);
      return 0;
    case kMsgKillFocus:
      s->focused = false;
      invalidate(w, nullptr, false);
      notify(w, s, kLbnKillFocus);
      return 0;
    case kMsgEnable:
      invalidate(w, nullptr, false);
      return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk: {
      ZorPoint p = lists::point_of(lp);
      if (get_focus() != w) set_focus(w);
      VScroll v = scroll_of(w, s);
      VScroll::Part part = v.hit(p);
      if (part != VScroll::kNone) {
        int page = std::max(1, page_rows(w, s) - 1);
        if (part == VScroll::kThumb) {
          s->thumb_drag = true;
          s->thumb_grab = p.y - v.thumb().top;
          set_capture(w);
        } else {
          set_top(w, s, VScroll::scrolled(part, s->top, 1, page));
        }
        return 0;
      }
      bool outside = false;
      int i = item_at(w, s, p, &outside);
      if (n == 0 || outside) return 0;
      s->tracking = true;
      set_capture(w);
      select(w, s, i);
      // Follows any kLbnSelChange from select, so the parent sees the new selection first. A
      // double click on the scroll bar or below the items does not get here.
      if (msg == kMsgLButtonDblClk) notify(w, s, kLbnDblClk);
      return 0;
    }
    case kMsgMouseMove: {
      ZorPoint p = lists::point_of(lp);
      if (s->thumb_drag) {
        set_top(w, s, scroll_of(w, s).top_for_thumb(p.y - s->thumb_grab));
      } else if (s->tracking && n > 0) {
        // Beyond the edges item_at names a row just out of view and select scrolls to it, so a
        // drag past the list scrolls with each move. In a list 52 high with rows of 13, a y of 60
        // is one row past the page.
        select(w, s, item_at(w, s, p));
      }
      return 0;
    }
    case kMsgLButtonUp:
    case kMsgCaptureChanged:
      // Losing the capture ends a drag just as a release does; otherwise later moves without a
      // button down would go on selecting.
      s->tracking = s->thumb_drag = false;
      if (msg == kMsgLButtonUp && get_capture() == w) release_capture();
      return 0;
    case kMsgMouseWheel:
      // A positive delta scrolls up: 120 moves three rows. Deltas below 40 in size give 0.
      set_top(w, s, s->top - hi_int16(wp) / 40);
      return 0;
    case kMsgKeyDown: {
      // The keys start from the selection, not the caret. With nothing selected the arrow and page
      // keys go to row 0, and select clamps steps past either end.
      int cur = s->sel >= 0 ? s->sel : -1;
      int page = std::max(1, page_rows(w, s) - 1);
      switch (wp) {
        case kKeyUp:
        case kKeyLeft:
          select(w, s, cur < 0 ? 0 : cur - 1);
          return 0;
        case kKeyDown:
        case kKeyRight:
          select(w, s, cur < 0 ? 0 : cur + 1);
          return 0;
        case kKeyHome:
          select(w, s, 0);
          return 0;
        case kKeyEnd:
          select(w, s, n - 1);
          return 0;
        case kKeyPageUp:
          select(w, s, cur < 0 ? 0 : cur - page);
          return 0;
        case kKeyPageDown:
          select(w, s, cur < 0 ? 0 : cur + page);
          return 0;
        default:
          return default_window_proc(w, msg, wp, lp);
      }
    }
    case kMsgChar: {
      char16_t ch = static_cast<char16_t>(wp);
      if (!s->has_strings || ch < 0x20) return 0;
      std::u16string pre(1, ch);
      // The search starts after the selection and wraps, so repeating a letter steps through its
      // matches. In Apple, Avocado, Banana with Apple selected, "a" picks Avocado and the next "a"
      // Apple again.
      int i = lists::find_from(s->items, s->sel, [&](const Item& it) {
        return lists::starts_with_nocase(it.text, pre);
      });
      if (i >= 0) select(w, s, i);
      return 0;
    }

    case lists::kMsgDropListMeasure:
      if (!s->combo) return 0;
      measure(w, s, static_cast<int>(wp));
      // A new row height changes how many rows fit, and with it the largest valid `top`.
      set_top(w, s, s->top);
      invalidate(w, nullptr, false);
      return s->item_h;

    case kMsgListBoxAddString:
      return insert(w, s, -1, lp, (s->style & kLbsSort) != 0);
    case kMsgListBoxInsertString:
      // The given place is kept even in a list with kLbsSort; -1 appends.
      return insert(w, s, idx, lp, false);
    case kMsgListBoxDeleteString: {
      if (!valid) return kLbErr;
      if (s->owner_draw) {
        Owner o = owner_of(w, s);
        // The owner is told before the erase, while the item's data is still in the list.
        DeleteItem di{o.ctl_type, o.ctl_id, idx, o.wnd, s->items[idx].data};
        if (o.to) send(o.to, kMsgDeleteItem, o.ctl_id, reinterpret_cast<LParam>(&di));
        if (idx >= static_cast<int>(s->items.size())) return kLbErr;  // the handler took it
      }
      // Deleting the selected row leaves no selection; deleting one above it moves the index down,
      // so 5 becomes 4 after deleting row 2. The answer is the number of items left.
      s->items.erase(s->items.begin() + idx);
      if (s->sel == idx)
        s->sel = -1;
      else if (s->sel > idx)
        --s->sel;
      if (s->caret > idx) --s->caret;
      s->caret = std::clamp(s->caret, 0, std::max(0, static_cast<int>(s->items.size()) - 1));
      set_top(w, s, s->top);
      invalidate(w, nullptr, false);
      return static_cast<LResult>(s->items.size());
    }
    case kMsgListBoxResetContent:
      s->items.clear();
      s->sel = -1;
      s->caret = 0;
      s->top = 0;
      invalidate(w, nullptr, false);
      return 0;
    case kMsgListBoxGetCount:
      return n;
    case kMsgListBoxGetCurSel:
      return s->sel;
    case kMsgListBoxSetCurSel:
      // An index such as -1 is how a program clears the selection; the answer is kLbErr even then.
      // Changes made by message send no kLbnSelChange, here or in kMsgListBoxSelectString.
      if (!valid) {
        s->sel = -1;
        invalidate(w, nullptr, false);
        return kLbErr;
      }
      s->sel = idx;
      s->caret = idx;
      ensure_visible(w, s, idx);
      invalidate(w, nullptr, false);
      return idx;
    case kMsgListBoxGetItemData:
      return valid ? static_cast<LResult>(s->items[idx].data) : kLbErr;
    case kMsgListBoxSetItemData:
      if (!valid) return kLbErr;
      s->items[idx].data = static_cast<uintptr_t>(lp);
      return 1;
    case kMsgListBoxGetText:
      if (!valid) return kLbErr;
      // `lp` points to a std::u16string, not a character buffer. It may be null when only the
      // length is wanted.
      if (auto* out = reinterpret_cast<std::u16string*>(lp)) *out = s->items[idx].text;
      return static_cast<LResult>(s->items[idx].text.size());
    case kMsgListBoxGetTextLen:
      return valid ? static_cast<LResult>(s->items[idx].text.size()) : kLbErr;
    case kMsgListBoxFindString:
    case kMsgListBoxSelectString: {
      std::u16string_view pre = lists::cstr_view(lp);
      // `idx` is the row to start after, not the first one tried: -1 searches from the top, and a
      // valid row is itself tried last, after wrapping round.
      int i = lists::find_from(s->items, idx, [&](const Item& it) {
        return s->has_strings ? lists::starts_with_nocase(it.text, pre)
                              : it.data == static_cast<uintptr_t>(lp);
      });
      if (msg == kMsgListBoxSelectString && i >= 0) {
        s->sel = s->caret = i;
        ensure_visible(w, s, i);
        invalidate(w, nullptr, false);
      }
      return i;
    }
    case kMsgListBoxFindStringExact: {
      std::u16string_view t = lists::cstr_view(lp);
      return lists::find_from(s->items, idx, [&](const Item& it) {
        return s->has_strings ? lists::compare_nocase(it.text, t) == 0
                              : it.data == static_cast<uintptr_t>(lp);
      });
    }
    case kMsgListBoxGetTopIndex:
      return s->top;
    case kMsgListBoxSetTopIndex:
      if (!valid) return kLbErr;
      // A valid row need not become the top one: with 10 items and 4 rows, asking for 8 gives 6.
      set_top(w, s, idx);
      return 0;
    case kMsgListBoxGetItemRect: {
      auto* r = reinterpret_cast<ZorRect*>(lp);
      if (!valid || !r) return 0;
      *r = item_rect(w, s, idx);
      // The rectangle is filled in even for a row scrolled out of view; the result says whether it
      // is among the whole rows shown. A row cut off at the bottom counts as not shown.
      return (idx >= s->top && idx < s->top + page_rows(w, s)) ? 1 : 0;
    }
    case kMsgListBoxGetItemHeight:
      return s->item_h;
    case kMsgListBoxSetItemHeight:
      if (lp <= 0 || lp > 255) return kLbErr;
      s->item_h = static_cast<int>(lp);
      set_top(w, s, s->top);
      invalidate(w, nullptr, false);
      return 0;
    case kMsgListBoxItemFromPoint: {
      bool outside = false;
      int i = item_at(w, s, lists::point_of(lp), &outside);
      // Packs the nearest row with a flag that is 1 when the point is on no row; an empty list
      // gives row 0 with the flag set.
      return static_cast<LResult>(make_wparam(static_cast<uint32_t>(i), outside ? 1 : 0));
    }
    case kMsgListBoxGetCaretIndex:
      return s->caret;
    case kMsgListBoxSetCaretIndex:
      if (!valid) return kLbErr;
      // Moves the caret alone; the selection stays where it was.
      s->caret = idx;
      ensure_visible(w, s, idx);
      invalidate(w, nullptr, false);
      return 0;
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar listbox_class({kClassListBox, listbox_proc, kClassDblClks, kBackgroundNone});

}  // namespace

int listbox_add_string(ZorWnd w, std::u16string_view text) {
  // A view need not end in a null character, and the list reads up to one, so the text is copied
  // first. Text after an embedded null is dropped.
  std::u16string t(text);
  return static_cast<int>(send(w, kMsgListBoxAddString, 0, reinterpret_cast<LParam>(t.c_str())));
}
// Adds first and then attaches the data at the index returned, which in a sorted list is known
// only after the insertion.
int listbox_add_item(ZorWnd w, std::u16string_view text, uintptr_t data) {
  int i = listbox_add_string(w, text);
  if (i >= 0) send(w, kMsgListBoxSetItemData, static_cast<WParam>(i), static_cast<LParam>(data));
  return i;
}
int listbox_delete_string(ZorWnd w, int index) {
  return static_cast<int>(send(w, kMsgListBoxDeleteString, static_cast<WParam>(index)));
}
void listbox_reset(ZorWnd w) {
  send(w, kMsgListBoxResetContent);
}
int listbox_count(ZorWnd w) {
  return static_cast<int>(send(w, kMsgListBoxGetCount));
}
int listbox_get_cur_sel(ZorWnd w) {
  // A window that no longer exists reads as having no selection.
  return is_window(w) ? static_cast<int>(send(w, kMsgListBoxGetCurSel)) : -1;
}
int listbox_set_cur_sel(ZorWnd w, int index) {
  return static_cast<int>(send(w, kMsgListBoxSetCurSel, static_cast<WParam>(index)));
}
// A bad index gives kLbErr converted to uintptr_t, not 0.
uintptr_t listbox_get_item_data(ZorWnd w, int index) {
  return static_cast<uintptr_t>(send(w, kMsgListBoxGetItemData, static_cast<WParam>(index)));
}
bool listbox_set_item_data(ZorWnd w, int index, uintptr_t data) {
  return send(w, kMsgListBoxSetItemData, static_cast<WParam>(index), static_cast<LParam>(data)) ==
         1;
}
// The list writes straight into `out`. A bad index leaves it empty, the same as an item without
// text.
std::u16string listbox_get_text(ZorWnd w, int index) {
  std::u16string out;
  send(w, kMsgListBoxGetText, static_cast<WParam>(index), reinterpret_cast<LParam>(&out));
  return out;
}
// Matches the whole text, ignoring case. The search starts after `start_after` and wraps, so -1
// looks at the items from the top.
int listbox_find_string_exact(ZorWnd w, std::u16string_view text, int start_after) {
  std::u16string t(text);
  if (!is_window(w)) return -1;
  return static_cast<int>(send(w, kMsgListBoxFindStringExact, static_cast<WParam>(start_after),
                               reinterpret_cast<LParam>(t.c_str())));
}

}  // namespace ui
