// Drop-down-list combo boxes: a field that shows the selected item, a button that
// opens a list of the items in a pop-up below (or above) the field, item data,
// owner-drawn fixed items (measure and draw requests to the parent) with or without
// strings, sorting, and the keyboard as users know it. The pop-up is a list box,
// which holds the items, sorts, measures and draws them.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "listbox_common.h"

#include <algorithm>
#include <memory>

namespace ui {
namespace {

using lists::Item;

// The items live in the drop-down list box (listbox_common.h); the combo box keeps
// the selection shown in its field, the heights, and whether the list is open.
struct ComboState {
  ZorWnd list = 0;  // the drop-down, made with the combo box and hidden while closed
  int sel = -1;
  int field_h = 15;     // height of the selection field's item area
  int item_h = 13;      // height of a list row
  int dropped_h = 100;  // field and open list together, as created
  bool owner_draw = false;
  bool has_strings = true;
  bool focused = false;
  bool button_down = false;  // the drop button looks pressed
  bool dropped = false;
  bool from_field = false;       // the press that opened the list is still held
  bool measure_pending = false;  // created before the parent's dialog procedure was in place
};

void notify(ZorWnd w, uint32_t code) {
  ZorWnd parent = get_parent(w);
  if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), code), static_cast<LParam>(w));
}

int count(const ComboState* s) {
  return static_cast<int>(send(s->list, kMsgListBoxGetCount));
}
// The row the open list points at.
int pointed(const ComboState* s) {
  return static_cast<int>(send(s->list, kMsgListBoxGetCurSel));
}
std::u16string item_text(const ComboState* s, int index) {
  std::u16string t;
  send(s->list, kMsgListBoxGetText, static_cast<WParam>(index), reinterpret_cast<LParam>(&t));
  return t;
}

ZorFont font_for_measure(ZorWnd w) {
  if (ZorFont f = get_font(w)) return f;
  ZorWnd p = get_parent(w);
  return p ? effective_font(p) : effective_font(w);
}

int font_h(ZorFont f) {
  gfx::FontMetrics m = gfx::font_metrics(f);
  return m.height > 0 ? m.height : 13;
}

// The window is as tall as the field: the item area, a pixel of margin on each side
// and the 2-pixel sunken edge.
void fit_height(ZorWnd w, ComboState* s) {
  ZorRect r = get_window_rect_in_parent(w);
  set_window_pos(w, r.left, r.top, r.right - r.left, s->field_h + 6,
                 kPosNoMove | kPosNoZOrder | kPosNoActivate);
}

// The field's height (asked as item -1 when owner-drawn), then the list's rows.
void measure(ZorWnd w, ComboState* s) {
  int h = font_h(font_for_measure(w));
  s->field_h = h + 2;
  ZorWnd parent = get_parent(w);
  if (s->owner_draw && parent) {
    MeasureItem mi{};
    mi.ctl_type = kOdtComboBox;
    mi.ctl_id = get_id(w);
    mi.item_id = -1;
    mi.item_width = static_cast<uint32_t>(std::max(0, zor::rect_width(get_client_rect(w))));
    mi.item_height = static_cast<uint32_t>(h);
    send(parent, kMsgMeasureItem, get_id(w), reinterpret_cast<LParam>(&mi));
    s->field_h = static_cast<int>(std::clamp<uint32_t>(mi.item_height, 1, 255));
  }
  LResult rows = send(s->list, lists::kMsgDropListMeasure, static_cast<WParam>(h));
  s->item_h = rows > 0 ? static_cast<int>(rows) : h;
}

// ---- Geometry ------------------------------------------------------------------

struct Layout {
  ZorRect button, field, inner;
};
Layout layout(ZorWnd w) {
  ZorRect c = get_client_rect(w);
  Layout l;
  l.button = {std::max(c.left + 2, c.right - 2 - lists::kScrollWidth), c.top + 2, c.right - 2,
              c.bottom - 2};
  l.field = {c.left + 2, c.top + 2, l.button.left, c.bottom - 2};
  l.inner = {l.field.left + 1, l.field.top + 1, l.field.right - 1, l.field.bottom - 1};
  return l;
}

// ---- Items -----------------------------------------------------------------------

// The list places the item (added: at the end, or by its order when sorted; else
// at `index`); the field's selection follows.
LResult insert(ZorWnd w, ComboState* s, int index, LParam lp, bool add) {
  LResult at = add ? send(s->list, kMsgListBoxAddString, 0, lp)
                   : send(s->list, kMsgListBoxInsertString, static_cast<WParam>(index), lp);
  if (at < 0) return kCbErr;
  if (s->sel >= at) ++s->sel;
  invalidate(w, nullptr, false);
  return at;
}

// The field's selection after item `index` went.
void removed(ComboState* s, int index) {
  if (s->sel == index)
    s->sel = -1;
  else if (s->sel > index)
    --s->sel;
}

void close_list(ZorWnd w, ComboState* s, bool take);

// ---- Painting --------------------------------------------------------------------

void paint_combo(ZorWnd w, ComboState* s) {
  PaintInfo pi = begin_paint(w);
  ZorDC dc = pi.dc;
  if (!dc) {
    end_paint(w, pi);
    return;
  }
  bool enabled = is_enabled(w);
  ZorRect c = get_client_rect(w);
  ZorRect e = c;
  draw_edge(dc, &e, kEdgeSunken, kBfRect | kBfAdjust);
  Layout l = layout(w);
  fill_sys(dc, l.field, enabled ? kColourWindow : kColourBtnFace);
  gfx::select_font(dc, effective_font(w));
  bool show_focus = s->focused && enabled;
  if (s->owner_draw) {
    ZorWnd parent = get_parent(w);
    bool any = s->sel >= 0 && s->sel < count(s);
    DrawItem di{};
    di.ctl_type = kOdtComboBox;
    di.ctl_id = get_id(w);
    di.item_id = s->sel;
    di.item_action = kOdaDrawEntire;
    di.item_state = kOdsComboEdit | (show_focus ? kOdsSelected | kOdsFocus : 0u) |
                    (enabled ? 0u : uint32_t(kOdsDisabled));
    di.item_wnd = w;
    di.dc = dc;
    di.item_rect = l.inner;
    di.item_data =
        any ? static_cast<uintptr_t>(send(s->list, kMsgListBoxGetItemData, WParam(s->sel))) : 0;
    int saved = gfx::save_dc(dc);
    gfx::intersect_clip(dc, l.inner);
    if (parent) send(parent, kMsgDrawItem, get_id(w), reinterpret_cast<LParam>(&di));
    gfx::restore_dc(dc, saved);
  } else {
    lists::draw_row_text(dc, l.inner, item_text(s, s->sel), show_focus, enabled, 2);
  }
  if (show_focus) draw_focus(dc, l.inner);
  uint32_t bst = 0;
  if (s->button_down) bst |= kPartPushed;
  if (!enabled) bst |= kPartInactive;
  draw_frame_part(dc, l.button, kPartComboArrow, bst);
  end_paint(w, pi);
}

// ---- Opening and closing ---------------------------------------------------------

void open_list(ZorWnd w, ComboState* s) {
  if (s->dropped || !is_enabled(w)) return;
  notify(w, kCbnDropDown);
  if (s->dropped || !s->list) return;  // the handler opened it, or destroyed the combo box
  int n = count(s);
  ZorRect wr = get_window_rect(w);
  int list_room = s->dropped_h - (wr.bottom - wr.top) - 2;
  int max_vis = std::max(1, list_room / std::max(1, s->item_h));
  int visible = std::max(1, std::min(n, max_vis));
  int h = visible * s->item_h + 2;
  ZorRect work = work_area();
  int y = wr.bottom;
  if (y + h > work.bottom && wr.top - h >= work.top) y = wr.top - h;
  set_window_pos(s->list, wr.left, y, wr.right - wr.left, h, kPosNoZOrder | kPosNoActivate);
  send(s->list, kMsgListBoxSetTopIndex, 0);
  send(s->list, kMsgListBoxSetCurSel, static_cast<WParam>(s->sel));
  s->dropped = true;
  show_window(s->list, true);
  set_capture(s->list);
  invalidate(w, nullptr, false);
}

void close_list(ZorWnd w, ComboState* s, bool take) {
  if (!s->dropped) return;
  s->dropped = false;
  s->button_down = false;
  s->from_field = false;
  int hot = pointed(s);
  if (get_capture() == s->list) release_capture();
  show_window(s->list, false);
  int old = s->sel;
  if (take && hot >= 0) s->sel = hot;
  invalidate(w, nullptr, false);
  notify(w, take ? kCbnSelEndOk : kCbnSelEndCancel);
  notify(w, kCbnCloseUp);
  if (s->sel != old) notify(w, kCbnSelChange);
}

void move_selection(ZorWnd w, ComboState* s, int target) {
  int n = count(s);
  if (n == 0) return;
  target = std::clamp(target, 0, n - 1);
  if (s->dropped) {
    if (target != pointed(s)) send(s->list, kMsgListBoxSetCurSel, static_cast<WParam>(target));
    return;
  }
  if (target == s->sel) return;
  s->sel = target;
  invalidate(w, nullptr, false);
  notify(w, kCbnSelChange);
}

int page_size(const ComboState* s) {
  int rows = std::max(1, (s->dropped_h - s->field_h - 8) / std::max(1, s->item_h));
  return std::max(1, rows - 1);
}

bool key_down(ZorWnd w, ComboState* s, uint32_t key, uint32_t mods) {
  int cur = s->dropped ? pointed(s) : s->sel;
  int n = count(s);
  switch (key) {
    case kKeyUp:
    case kKeyLeft:
      if ((mods & kModAlt) && key == kKeyUp) {
        if (s->dropped) close_list(w, s, true);
        return true;
      }
      move_selection(w, s, cur < 0 ? 0 : cur - 1);
      return true;
    case kKeyDown:
    case kKeyRight:
      if ((mods & kModAlt) && key == kKeyDown) {
        if (s->dropped)
          close_list(w, s, true);
        else
          open_list(w, s);
        return true;
      }
      move_selection(w, s, cur < 0 ? 0 : cur + 1);
      return true;
    case kKeyHome:
      move_selection(w, s, 0);
      return true;
    case kKeyEnd:
      move_selection(w, s, n - 1);
      return true;
    case kKeyPageUp:
      move_selection(w, s, cur < 0 ? 0 : cur - page_size(s));
      return true;
    case kKeyPageDown:
      move_selection(w, s, cur < 0 ? 0 : cur + page_size(s));
      return true;
    case kKeyF4:
      if (s->dropped)
        close_list(w, s, true);
      else
        open_list(w, s);
      return true;
    case kKeyEnter:
      if (s->dropped) {
        close_list(w, s, true);
        return true;
      }
      return false;
    case kKeyEscape:
      if (s->dropped) {
        close_list(w, s, false);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void type_char(ZorWnd w, ComboState* s, char16_t ch) {
  if (!s->has_strings || ch < 0x20) return;
  std::u16string prefix(1, ch);
  int cur = s->dropped ? pointed(s) : s->sel;
  LResult i = send(s->list, kMsgListBoxFindString, static_cast<WParam>(cur),
                   reinterpret_cast<LParam>(prefix.c_str()));
  if (i >= 0) move_selection(w, s, static_cast<int>(i));
}

// ---- The combo box ---------------------------------------------------------------

LResult combo_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  ComboState* s = static_cast<ComboState*>(get_class_state(w));
  if (msg == kMsgCreate) {
    auto* st = new ComboState;
    const auto* ci = reinterpret_cast<const CreateInfo*>(lp);
    uint32_t style = ci->style;
    st->owner_draw = (style & (kCbsOwnerDrawFixed | kCbsOwnerDrawVariable)) != 0;
    st->has_strings = !st->owner_draw || (style & kCbsHasStrings);
    st->dropped_h = ci->rect.bottom - ci->rect.top;
    set_class_state(w, st);
    uint32_t list_style = kWsPopup | kWsBorder | kWsVScroll;
    if (style & kCbsSort) list_style |= kLbsSort;
    if (st->owner_draw) list_style |= kLbsOwnerDrawFixed;
    if (st->owner_draw && st->has_strings) list_style |= kLbsHasStrings;
    st->list = create_window(kClassListBox, u"", list_style, kExTopmost | kExToolWindow,
                             ci->rect.left, ci->rect.top, ci->rect.right - ci->rect.left, 2, w, 0,
                             static_cast<LParam>(w));
    if (!st->list) return -1;
    // The owner answers measure requests through its dialog procedure; a dialog
    // being built from its template has none yet, so they wait until it has.
    ZorWnd parent = get_parent(w);
    st->measure_pending = st->owner_draw && is_dialog(parent) && !get_dialog_proc(parent);
    measure(w, st);
    fit_height(w, st);
    return 0;
  }
  if (msg == kMsgNcDestroy) {
    delete s;
    set_class_state(w, nullptr);
    return default_window_proc(w, msg, wp, lp);
  }
  if (!s) return default_window_proc(w, msg, wp, lp);
  if (s->measure_pending && msg != kMsgDestroy && get_dialog_proc(get_parent(w))) {
    s->measure_pending = false;
    measure(w, s);
    fit_height(w, s);
  }
  int n = count(s);
  auto valid = [&](WParam i) {
    return static_cast<intptr_t>(i) >= 0 && static_cast<intptr_t>(i) < n;
  };
  switch (msg) {
    case kMsgDestroy:
      if (s->list) {
        ZorWnd list = s->list;
        s->list = 0;
        s->dropped = false;
        if (get_capture() == list) release_capture();
        destroy_window(list);
      }
      return 0;
    case kMsgPaint:
      paint_combo(w, s);
      return 0;
    case kMsgEraseBkgnd:
      return 1;
    case kMsgSetFont: {
      default_window_proc(w, msg, wp, lp);
      if (!s->owner_draw) {
        measure(w, s);
        fit_height(w, s);
      }
      invalidate(w, nullptr, false);
      return 0;
    }
    case kMsgGetDlgCode:
      if (s->dropped && (wp == kKeyEnter || wp == kKeyEscape))
        return kDlgcWantArrows | kDlgcWantChars | kDlgcWantAllKeys;
      return kDlgcWantArrows | kDlgcWantChars;
    case kMsgSetFocus:
      s->focused = true;
      invalidate(w, nullptr, false);
      notify(w, kCbnSetFocus);
      return 0;
    case kMsgKillFocus:
      s->focused = false;
      if (s->dropped) close_list(w, s, false);
      invalidate(w, nullptr, false);
      notify(w, kCbnKillFocus);
      return 0;
    case kMsgEnable:
      if (!wp && s->dropped) close_list(w, s, false);
      invalidate(w, nullptr, false);
      return 0;
    case kMsgKeyDown:
    case kMsgSysKeyDown:
      if (key_down(w, s, static_cast<uint32_t>(wp), static_cast<uint32_t>(lp))) return 0;
      return default_window_proc(w, msg, wp, lp);
    case kMsgChar:
      type_char(w, s, static_cast<char16_t>(wp));
      return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
      if (get_focus() != w) set_focus(w);
      if (s->dropped) {
        close_list(w, s, false);
        return 0;
      }
      s->button_down = true;
      open_list(w, s);
      if (s->dropped)
        s->from_field = true;
      else
        s->button_down = false;
      invalidate(w, nullptr, false);
      return 0;
    case kMsgMouseWheel:
      if (!s->dropped) {
        int delta = hi_int16(wp);
        int cur = s->sel;
        move_selection(w, s, cur < 0 ? 0 : cur + (delta > 0 ? -1 : 1));
      }
      return 0;
    case kMsgGetText: {
      std::u16string t = valid(static_cast<WParam>(s->sel)) ? item_text(s, s->sel) : u"";
      auto* buf = reinterpret_cast<char16_t*>(lp);
      if (!buf || wp == 0) return 0;
      size_t k = std::min<size_t>(t.size(), wp - 1);
      std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), buf);
      buf[k] = 0;
      return static_cast<LResult>(k);
    }
    case kMsgGetTextLength:
      return valid(static_cast<WParam>(s->sel)) ? static_cast<LResult>(item_text(s, s->sel).size())
                                                : 0;
    case kMsgSetText:
      return 0;

    // The drop-down reports what the mouse did in it.
    case lists::kMsgDropListClose:
      close_list(w, s, wp != 0);
      return 0;
    case lists::kMsgDropListReleased:
      // Released over the field that opened the list: it stays open.
      if (s->from_field) {
        s->from_field = false;
        s->button_down = false;
        invalidate(w, nullptr, false);
      }
      return 0;

    case kMsgComboAddString:
      return insert(w, s, -1, lp, true);
    case kMsgComboInsertString:
      return insert(w, s, static_cast<int>(static_cast<intptr_t>(wp)), lp, false);
    case kMsgComboDeleteString: {
      if (!valid(wp)) return kCbErr;
      int i = static_cast<int>(wp);
      LResult left = send(s->list, kMsgListBoxDeleteString, wp);
      if (left < 0) return kCbErr;  // the delete notice's handler took it
      removed(s, i);
      invalidate(w, nullptr, false);
      return left;
    }
    case kMsgComboResetContent:
      // Each item goes with its delete notice, the last first.
      for (int i = n - 1; i >= 0; --i) {
        int left = count(s);
        if (left == 0) break;
        send(s->list, kMsgListBoxDeleteString, static_cast<WParam>(std::min(i, left - 1)));
      }
      if (s->dropped) close_list(w, s, false);
      send(s->list, kMsgListBoxResetContent);
      s->sel = -1;
      invalidate(w, nullptr, false);
      return 0;
    case kMsgComboGetCount:
      return n;
    case kMsgComboGetCurSel:
      return s->sel;
    case kMsgComboSetCurSel:
      if (!valid(wp)) {
        s->sel = -1;
        invalidate(w, nullptr, false);
        return kCbErr;
      }
      s->sel = static_cast<int>(wp);
      if (s->dropped) send(s->list, kMsgListBoxSetCurSel, wp);
      invalidate(w, nullptr, false);
      return s->sel;
    case kMsgComboGetItemData:
      return valid(wp) ? send(s->list, kMsgListBoxGetItemData, wp) : kCbErr;
    case kMsgComboSetItemData:
      if (!valid(wp)) return kCbErr;
      send(s->list, kMsgListBoxSetItemData, wp, lp);
      if (s->owner_draw) invalidate(w, nullptr, false);
      return 1;
    case kMsgComboGetLbText:
      return valid(wp) ? send(s->list, kMsgListBoxGetText, wp, lp) : kCbErr;
    case kMsgComboGetLbTextLen:
      return valid(wp) ? send(s->list, kMsgListBoxGetTextLen, wp) : kCbErr;
    case kMsgComboFindString:
    case kMsgComboSelectString: {
      LResult i = send(s->list, kMsgListBoxFindString, wp, lp);
      if (msg == kMsgComboSelectString && i >= 0) {
        s->sel = static_cast<int>(i);
        invalidate(w, nullptr, false);
      }
      return i;
    }
    case kMsgComboFindStringExact:
      return send(s->list, kMsgListBoxFindStringExact, wp, lp);
    case kMsgComboSetItemHeight: {
      int h = static_cast<int>(lp);
      if (h <= 0 || h > 255) return kCbErr;
      if (static_cast<intptr_t>(wp) < 0) {
        s->field_h = h;
        fit_height(w, s);
      } else {
        s->item_h = h;
        send(s->list, kMsgListBoxSetItemHeight, 0, lp);
      }
      invalidate(w, nullptr, false);
      return 0;
    }
    case kMsgComboGetItemHeight:
      return static_cast<intptr_t>(wp) < 0 ? s->field_h : s->item_h;
    case kMsgComboShowDropDown:
      if (wp)
        open_list(w, s);
      else
        close_list(w, s, false);
      return 1;
    case kMsgComboGetDroppedState:
      return s->dropped ? 1 : 0;
    case kMsgComboGetDroppedControlRect: {
      auto* r = reinterpret_cast<ZorRect*>(lp);
      if (!r) return 0;
      ZorRect wr = get_window_rect(w);
      *r = {wr.left, wr.top, wr.right, wr.top + s->dropped_h};
      return 1;
    }
    case kMsgComboGetListWindow:
      return s->dropped ? static_cast<LResult>(s->list) : 0;
    case kMsgComboGetListItemRect:
      if (!s->dropped || !valid(wp) || !lp) return 0;
      return send(s->list, kMsgListBoxGetItemRect, wp, lp);
    case kMsgComboSetTopIndex:
      if (!valid(wp)) return kCbErr;
      send(s->list, kMsgListBoxSetTopIndex, wp);
      return 0;
    case kMsgComboGetTopIndex:
      return send(s->list, kMsgListBoxGetTopIndex);
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar combo_class({kClassComboBox, combo_proc, 0, kBackgroundNone});

}  // namespace

// ---- Typed functions -------------------------------------------------------------

int combo_add_string(ZorWnd w, std::u16string_view text) {
  std::u16string t(text);
  return static_cast<int>(send(w, kMsgComboAddString, 0, reinterpret_cast<LParam>(t.c_str())));
}
int combo_add_item(ZorWnd w, std::u16string_view text, uintptr_t data) {
  int i = combo_add_string(w, text);
  if (i >= 0) send(w, kMsgComboSetItemData, static_cast<WParam>(i), static_cast<LParam>(data));
  return i;
}
int combo_add_data(ZorWnd w, uintptr_t data) {
  return static_cast<int>(send(w, kMsgComboAddString, 0, static_cast<LParam>(data)));
}
int combo_insert_string(ZorWnd w, int index, std::u16string_view text) {
  std::u16string t(text);
  return static_cast<int>(send(w, kMsgComboInsertString, static_cast<WParam>(index),
                               reinterpret_cast<LParam>(t.c_str())));
}
int combo_delete_string(ZorWnd w, int index) {
  return static_cast<int>(send(w, kMsgComboDeleteString, static_cast<WParam>(index)));
}
void combo_reset(ZorWnd w) {
  send(w, kMsgComboResetContent);
}
int combo_count(ZorWnd w) {
  return static_cast<int>(send(w, kMsgComboGetCount));
}
int combo_get_cur_sel(ZorWnd w) {
  return is_window(w) ? static_cast<int>(send(w, kMsgComboGetCurSel)) : -1;
}
int combo_set_cur_sel(ZorWnd w, int index) {
  return static_cast<int>(send(w, kMsgComboSetCurSel, static_cast<WParam>(index)));
}
uintptr_t combo_get_item_data(ZorWnd w, int index) {
  return static_cast<uintptr_t>(send(w, kMsgComboGetItemData, static_cast<WParam>(index)));
}
bool combo_set_item_data(ZorWnd w, int index, uintptr_t data) {
  return send(w, kMsgComboSetItemData, static_cast<WParam>(index), static_cast<LParam>(data)) == 1;
}
std::u16string combo_get_item_text(ZorWnd w, int index) {
  std::u16string out;
  send(w, kMsgComboGetLbText, static_cast<WParam>(index), reinterpret_cast<LParam>(&out));
  return out;
}
int combo_find_string_exact(ZorWnd w, std::u16string_view text, int start_after) {
  std::u16string t(text);
  if (!is_window(w)) return -1;
  return static_cast<int>(send(w, kMsgComboFindStringExact, static_cast<WParam>(start_after),
                               reinterpret_cast<LParam>(t.c_str())));
}
int combo_find_data(ZorWnd w, uintptr_t data) {
  int n = combo_count(w);
  for (int i = 0; i < n; ++i)
    if (combo_get_item_data(w, i) == data) return i;
  return -1;
}
bool combo_show_dropdown(ZorWnd w, bool open) {
  return send(w, kMsgComboShowDropDown, open ? 1 : 0) != 0;
}
bool combo_is_dropped(ZorWnd w) {
  return send(w, kMsgComboGetDroppedState) != 0;
}
ZorWnd combo_list_window(ZorWnd w) {
  return static_cast<ZorWnd>(send(w, kMsgComboGetListWindow));
}

}  // namespace ui
