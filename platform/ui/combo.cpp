// Drop-down-list combo boxes: a field that shows the selected item, a button that
// opens a list of the items in a pop-up below (or above) the field, item data,
// owner-drawn fixed items (measure and draw requests to the parent) with or without
// strings, sorting, and the keyboard as users know it.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "listbox_common.h"

#include <algorithm>
#include <memory>

namespace ui {
namespace {

using lists::Item;
using lists::VScroll;

struct ComboState {
  std::vector<Item> items;
  int sel = -1;
  int field_h = 15;     // height of the selection field's item area
  int item_h = 13;      // height of a list row
  int dropped_h = 100;  // field and open list together, as created
  bool owner_draw = false;
  bool has_strings = true;
  bool sorted = false;
  bool focused = false;
  bool button_down = false;  // the drop button looks pressed
  // The open list.
  ZorWnd list = 0;
  int hot = -1;  // highlighted row of the open list
  int top = 0;   // first row shown
  int visible = 1;
  int sel_at_open = -1;
  bool from_field = false;       // the press that opened the list is still held
  bool measure_pending = false;  // created before the parent's dialog procedure was in place
  bool thumb_drag = false;
  int thumb_grab = 0;
  VScroll::Part pressed = VScroll::kNone;
};

ComboState* state_of(ZorWnd w) {
  return is_class(w, kClassComboBox) ? static_cast<ComboState*>(get_class_state(w)) : nullptr;
}

void notify(ZorWnd w, uint32_t code) {
  ZorWnd parent = get_parent(w);
  if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), code), static_cast<LParam>(w));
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

void measure(ZorWnd w, ComboState* s) {
  int h = font_h(font_for_measure(w));
  s->item_h = h;
  s->field_h = h + 2;
  if (!s->owner_draw) return;
  ZorWnd parent = get_parent(w);
  if (!parent) return;
  for (int which : {-1, 0}) {
    MeasureItem mi{};
    mi.ctl_type = kOdtComboBox;
    mi.ctl_id = get_id(w);
    mi.item_id = which;
    mi.item_width = static_cast<uint32_t>(std::max(0, zor::rect_width(get_client_rect(w))));
    mi.item_height = static_cast<uint32_t>(h);
    send(parent, kMsgMeasureItem, get_id(w), reinterpret_cast<LParam>(&mi));
    int got = static_cast<int>(std::clamp<uint32_t>(mi.item_height, 1, 255));
    if (which < 0)
      s->field_h = got;
    else
      s->item_h = got;
  }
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

VScroll list_scroll(ZorWnd list, const ComboState* s) {
  VScroll v;
  ZorRect c = get_client_rect(list);
  v.count = static_cast<int>(s->items.size());
  v.page = s->visible;
  v.top = s->top;
  if (v.count > v.page) v.rect = {c.right - 1 - lists::kScrollWidth, 1, c.right - 1, c.bottom - 1};
  return v;
}

ZorRect row_rect(ZorWnd list, const ComboState* s, int index) {
  ZorRect c = get_client_rect(list);
  int right = c.right - 1;
  if (static_cast<int>(s->items.size()) > s->visible) right -= lists::kScrollWidth;
  int y = 1 + (index - s->top) * s->item_h;
  return {1, y, right, y + s->item_h};
}

int row_at(ZorWnd list, const ComboState* s, ZorPoint p) {
  ZorRect c = get_client_rect(list);
  if (p.x < 1 || p.x >= c.right - 1 || p.y < 1 || p.y >= c.bottom - 1) return -1;
  VScroll v = list_scroll(list, s);
  if (v.hit(p) != VScroll::kNone) return -1;
  int i = s->top + (p.y - 1) / std::max(1, s->item_h);
  return (i >= 0 && i < static_cast<int>(s->items.size())) ? i : -1;
}

void set_top(ComboState* s, int top) {
  int n = static_cast<int>(s->items.size());
  s->top = std::clamp(top, 0, std::max(0, n - s->visible));
}
void ensure_visible(ComboState* s, int index) {
  if (index < 0) return;
  if (index < s->top)
    set_top(s, index);
  else if (index >= s->top + s->visible)
    set_top(s, index - s->visible + 1);
}

// ---- Items -----------------------------------------------------------------------

void delete_notice(ZorWnd w, const ComboState* s, int index) {
  if (!s->owner_draw) return;
  ZorWnd parent = get_parent(w);
  if (!parent) return;
  DeleteItem di{kOdtComboBox, get_id(w), index, w, s->items[index].data};
  send(parent, kMsgDeleteItem, get_id(w), reinterpret_cast<LParam>(&di));
}

int sorted_position(ZorWnd w, const ComboState* s, const Item& item) {
  int n = static_cast<int>(s->items.size());
  if (s->has_strings) {
    int i = 0;
    while (i < n && lists::compare_nocase(s->items[i].text, item.text) <= 0) ++i;
    return i;
  }
  ZorWnd parent = get_parent(w);
  int i = 0;
  while (i < n) {
    CompareItem ci{kOdtComboBox, get_id(w), w, i, s->items[i].data, -1, item.data};
    LResult r =
        parent ? send(parent, kMsgCompareItem, get_id(w), reinterpret_cast<LParam>(&ci)) : 0;
    if (r > 0) break;
    ++i;
  }
  return i;
}

LResult insert(ZorWnd w, ComboState* s, int index, LParam lp, bool sorted) {
  Item item;
  if (s->has_strings)
    item.text = std::u16string(lists::cstr_view(lp));
  else
    item.data = static_cast<uintptr_t>(lp);
  int n = static_cast<int>(s->items.size());
  if (sorted)
    index = sorted_position(w, s, item);
  else if (index < 0 || index > n)
    index = (index < 0) ? n : -2;
  if (index == -2) return kCbErr;
  s->items.insert(s->items.begin() + index, std::move(item));
  if (s->sel >= index) ++s->sel;
  if (s->list && s->hot >= index) ++s->hot;
  invalidate(w, nullptr, false);
  if (s->list) invalidate(s->list, nullptr, false);
  return index;
}

void close_list(ZorWnd w, ComboState* s, bool take);

// ---- Painting --------------------------------------------------------------------

void draw_item_request(ZorWnd w, const ComboState* s, ZorDC dc, int index, const ZorRect& r,
                       uint32_t state) {
  ZorWnd parent = get_parent(w);
  if (!parent) return;
  DrawItem di{};
  di.ctl_type = kOdtComboBox;
  di.ctl_id = get_id(w);
  di.item_id = index;
  di.item_action = kOdaDrawEntire;
  di.item_state = state;
  di.item_wnd = w;
  di.dc = dc;
  di.item_rect = r;
  di.item_data =
      (index >= 0 && index < static_cast<int>(s->items.size())) ? s->items[index].data : 0;
  int saved = gfx::save_dc(dc);
  gfx::intersect_clip(dc, r);
  send(parent, kMsgDrawItem, get_id(w), reinterpret_cast<LParam>(&di));
  gfx::restore_dc(dc, saved);
}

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
    uint32_t st = kOdsComboEdit;
    if (show_focus) st |= kOdsSelected | kOdsFocus;
    if (!enabled) st |= kOdsDisabled;
    draw_item_request(w, s, dc, s->sel, l.inner, st);
  } else {
    std::u16string_view text;
    if (s->sel >= 0 && s->sel < static_cast<int>(s->items.size())) text = s->items[s->sel].text;
    lists::draw_row_text(dc, l.inner, text, show_focus, enabled, 2);
  }
  if (show_focus) draw_focus(dc, l.inner);
  uint32_t bst = 0;
  if (s->button_down) bst |= kPartPushed;
  if (!enabled) bst |= kPartInactive;
  draw_frame_part(dc, l.button, kPartComboArrow, bst);
  end_paint(w, pi);
}

void paint_list(ZorWnd list, ZorWnd w, ComboState* s) {
  PaintInfo pi = begin_paint(list);
  ZorDC dc = pi.dc;
  if (!dc) {
    end_paint(list, pi);
    return;
  }
  ZorRect c = get_client_rect(list);
  fill_sys(dc, c, kColourWindow);
  gfx::frame_rect(dc, c, sys_brush(kColourWindowFrame));
  gfx::select_font(dc, effective_font(w));
  int n = static_cast<int>(s->items.size());
  for (int i = s->top; i < n && i < s->top + s->visible; ++i) {
    ZorRect r = row_rect(list, s, i);
    bool hot = (i == s->hot);
    if (s->owner_draw) {
      uint32_t st = hot ? (kOdsSelected | kOdsFocus) : 0;
      draw_item_request(w, s, dc, i, r, st);
    } else {
      lists::draw_row_text(dc, r, s->items[i].text, hot, true, 2);
    }
  }
  VScroll v = list_scroll(list, s);
  v.draw(dc, true, s->pressed);
  end_paint(list, pi);
}

// ---- Opening and closing ---------------------------------------------------------

void open_list(ZorWnd w, ComboState* s) {
  if (s->list || !is_enabled(w)) return;
  notify(w, kCbnDropDown);
  s = state_of(w);
  if (!s || s->list) return;
  int n = static_cast<int>(s->items.size());
  ZorRect wr = get_window_rect(w);
  int list_room = s->dropped_h - (wr.bottom - wr.top) - 2;
  int max_vis = std::max(1, list_room / std::max(1, s->item_h));
  s->visible = std::max(1, std::min(n, max_vis));
  int h = s->visible * s->item_h + 2;
  ZorRect work = work_area();
  int y = wr.bottom;
  if (y + h > work.bottom && wr.top - h >= work.top) y = wr.top - h;
  s->hot = s->sel;
  s->sel_at_open = s->sel;
  s->top = 0;
  ensure_visible(s, s->hot);
  ZorWnd list = create_window(kClassComboList, u"", kWsPopup, kExTopmost | kExToolWindow, wr.left,
                              y, wr.right - wr.left, h, w, 0, static_cast<LParam>(w));
  s = state_of(w);
  if (!s) return;
  if (!list) return;
  s->list = list;
  show_window(list, true);
  set_capture(list);
  invalidate(w, nullptr, false);
}

void close_list(ZorWnd w, ComboState* s, bool take) {
  if (!s->list) return;
  ZorWnd list = s->list;
  s->list = 0;
  s->button_down = false;
  s->from_field = false;
  s->thumb_drag = false;
  s->pressed = VScroll::kNone;
  if (get_capture() == list) release_capture();
  destroy_window(list);
  s = state_of(w);
  if (!s) return;
  int old = s->sel;
  if (take && s->hot >= 0) s->sel = s->hot;
  invalidate(w, nullptr, false);
  notify(w, take ? kCbnSelEndOk : kCbnSelEndCancel);
  if (!state_of(w)) return;
  notify(w, kCbnCloseUp);
  s = state_of(w);
  if (s && s->sel != old) notify(w, kCbnSelChange);
}

void move_selection(ZorWnd w, ComboState* s, int target) {
  int n = static_cast<int>(s->items.size());
  if (n == 0) return;
  target = std::clamp(target, 0, n - 1);
  if (s->list) {
    if (target != s->hot) {
      s->hot = target;
      ensure_visible(s, target);
      invalidate(s->list, nullptr, false);
    }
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
  int cur = s->list ? s->hot : s->sel;
  int n = static_cast<int>(s->items.size());
  switch (key) {
    case kKeyUp:
    case kKeyLeft:
      if ((mods & kModAlt) && key == kKeyUp) {
        if (s->list) close_list(w, s, true);
        return true;
      }
      move_selection(w, s, cur < 0 ? 0 : cur - 1);
      return true;
    case kKeyDown:
    case kKeyRight:
      if ((mods & kModAlt) && key == kKeyDown) {
        if (s->list)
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
      if (s->list)
        close_list(w, s, true);
      else
        open_list(w, s);
      return true;
    case kKeyEnter:
      if (s->list) {
        close_list(w, s, true);
        return true;
      }
      return false;
    case kKeyEscape:
      if (s->list) {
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
  int cur = s->list ? s->hot : s->sel;
  int i = lists::find_from(
      s->items, cur, [&](const Item& it) { return lists::starts_with_nocase(it.text, prefix); });
  if (i >= 0) move_selection(w, s, i);
}

// ---- The list pop-up -------------------------------------------------------------

struct ListState {
  ZorWnd combo = 0;
};

LResult list_proc(ZorWnd list, uint32_t msg, WParam wp, LParam lp) {
  auto* ls = static_cast<ListState*>(get_class_state(list));
  if (msg == kMsgCreate) {
    auto* st = new ListState;
    st->combo = static_cast<ZorWnd>(reinterpret_cast<const CreateInfo*>(lp)->param);
    set_class_state(list, st);
    return 0;
  }
  if (msg == kMsgNcDestroy) {
    delete ls;
    set_class_state(list, nullptr);
    return default_window_proc(list, msg, wp, lp);
  }
  ZorWnd w = ls ? ls->combo : 0;
  ComboState* s = state_of(w);
  if (!s || s->list != list) return default_window_proc(list, msg, wp, lp);
  switch (msg) {
    case kMsgPaint:
      paint_list(list, w, s);
      return 0;
    case kMsgEraseBkgnd:
      return 1;
    case kMsgMouseMove: {
      ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
      if (s->thumb_drag) {
        VScroll v = list_scroll(list, s);
        set_top(s, v.top_for_thumb(p.y - s->thumb_grab));
        invalidate(list, nullptr, false);
        return 0;
      }
      if (s->pressed != VScroll::kNone) return 0;
      int i = row_at(list, s, p);
      if (i >= 0 && i != s->hot) {
        s->hot = i;
        invalidate(list, nullptr, false);
      }
      return 0;
    }
    case kMsgLButtonDown:
    case kMsgLButtonDblClk: {
      ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
      ZorRect c = get_client_rect(list);
      if (!zor::rect_contains(c, p)) {
        // Outside the list: a press on the combo box itself or anywhere else closes it.
        close_list(w, s, false);
        return 0;
      }
      VScroll v = list_scroll(list, s);
      VScroll::Part part = v.hit(p);
      s->from_field = false;
      if (part != VScroll::kNone) {
        int page = std::max(1, s->visible - 1);
        switch (part) {
          case VScroll::kUp:
            set_top(s, s->top - 1);
            break;
          case VScroll::kDown:
            set_top(s, s->top + 1);
            break;
          case VScroll::kPageUp:
            set_top(s, s->top - page);
            break;
          case VScroll::kPageDown:
            set_top(s, s->top + page);
            break;
          case VScroll::kThumb:
            s->thumb_drag = true;
            s->thumb_grab = p.y - v.thumb().top;
            break;
          default:
            break;
        }
        if (part == VScroll::kUp || part == VScroll::kDown) s->pressed = part;
        invalidate(list, nullptr, false);
        return 0;
      }
      int i = row_at(list, s, p);
      if (i >= 0) {
        s->hot = i;
        invalidate(list, nullptr, false);
      }
      return 0;
    }
    case kMsgLButtonUp: {
      ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
      if (s->thumb_drag || s->pressed != VScroll::kNone) {
        s->thumb_drag = false;
        s->pressed = VScroll::kNone;
        invalidate(list, nullptr, false);
        return 0;
      }
      int i = row_at(list, s, p);
      if (i >= 0) {
        s->hot = i;
        close_list(w, s, true);
        return 0;
      }
      // Released over the field that opened the list: it stays open.
      if (s->from_field) {
        s->from_field = false;
        s->button_down = false;
        invalidate(w, nullptr, false);
      }
      return 0;
    }
    case kMsgCaptureChanged:
      // Someone else took the mouse: the list closes without a choice.
      if (static_cast<ZorWnd>(lp) != list) close_list(w, s, false);
      return 0;
    case kMsgMouseWheel: {
      int delta = hi_int16(wp);
      set_top(s, s->top - delta / 40);
      invalidate(list, nullptr, false);
      return 0;
    }
    default:
      return default_window_proc(list, msg, wp, lp);
  }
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
    st->sorted = (style & kCbsSort) != 0;
    st->dropped_h = ci->rect.bottom - ci->rect.top;
    set_class_state(w, st);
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
    s = state_of(w);
    if (!s) return 0;
  }
  int n = static_cast<int>(s->items.size());
  auto valid = [&](WParam i) {
    return static_cast<intptr_t>(i) >= 0 && static_cast<intptr_t>(i) < n;
  };
  switch (msg) {
    case kMsgDestroy:
      if (s->list) {
        ZorWnd list = s->list;
        s->list = 0;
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
      s = state_of(w);
      if (!s) return 0;
      if (!s->owner_draw) {
        measure(w, s);
        fit_height(w, s);
      }
      invalidate(w, nullptr, false);
      return 0;
    }
    case kMsgGetDlgCode:
      if (s->list && (wp == kKeyEnter || wp == kKeyEscape))
        return kDlgcWantArrows | kDlgcWantChars | kDlgcWantAllKeys;
      return kDlgcWantArrows | kDlgcWantChars;
    case kMsgSetFocus:
      s->focused = true;
      invalidate(w, nullptr, false);
      notify(w, kCbnSetFocus);
      return 0;
    case kMsgKillFocus:
      s->focused = false;
      if (s->list) close_list(w, s, false);
      if (!state_of(w)) return 0;
      invalidate(w, nullptr, false);
      notify(w, kCbnKillFocus);
      return 0;
    case kMsgEnable:
      if (!wp && s->list) close_list(w, s, false);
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
      s = state_of(w);
      if (!s) return 0;
      if (s->list) {
        close_list(w, s, false);
        return 0;
      }
      s->button_down = true;
      open_list(w, s);
      s = state_of(w);
      if (s && s->list) s->from_field = true;
      if (s && !s->list) s->button_down = false;
      invalidate(w, nullptr, false);
      return 0;
    case kMsgMouseWheel:
      if (!s->list) {
        int delta = hi_int16(wp);
        int cur = s->sel;
        move_selection(w, s, cur < 0 ? 0 : cur + (delta > 0 ? -1 : 1));
      }
      return 0;
    case kMsgGetText: {
      std::u16string_view t;
      if (s->sel >= 0 && s->sel < n) t = s->items[s->sel].text;
      auto* buf = reinterpret_cast<char16_t*>(lp);
      if (!buf || wp == 0) return 0;
      size_t k = std::min<size_t>(t.size(), wp - 1);
      std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), buf);
      buf[k] = 0;
      return static_cast<LResult>(k);
    }
    case kMsgGetTextLength:
      return (s->sel >= 0 && s->sel < n) ? static_cast<LResult>(s->items[s->sel].text.size()) : 0;
    case kMsgSetText:
      return 0;

    case kMsgComboAddString:
      return insert(w, s, -1, lp, s->sorted);
    case kMsgComboInsertString:
      return insert(w, s, static_cast<int>(static_cast<intptr_t>(wp)), lp, false);
    case kMsgComboDeleteString: {
      if (!valid(wp)) return kCbErr;
      int i = static_cast<int>(wp);
      delete_notice(w, s, i);
      s = state_of(w);
      if (!s || i >= static_cast<int>(s->items.size())) return kCbErr;
      s->items.erase(s->items.begin() + i);
      if (s->sel == i)
        s->sel = -1;
      else if (s->sel > i)
        --s->sel;
      if (s->list) {
        if (s->hot == i)
          s->hot = -1;
        else if (s->hot > i)
          --s->hot;
        set_top(s, s->top);
        invalidate(s->list, nullptr, false);
      }
      invalidate(w, nullptr, false);
      return static_cast<LResult>(s->items.size());
    }
    case kMsgComboResetContent:
      for (int i = static_cast<int>(s->items.size()) - 1; i >= 0; --i) {
        s = state_of(w);
        if (!s || i >= static_cast<int>(s->items.size())) break;
        delete_notice(w, s, i);
      }
      s = state_of(w);
      if (!s) return 0;
      if (s->list) close_list(w, s, false);
      s = state_of(w);
      if (!s) return 0;
      s->items.clear();
      s->sel = -1;
      s->top = 0;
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
      if (s->list) {
        s->hot = s->sel;
        ensure_visible(s, s->hot);
        invalidate(s->list, nullptr, false);
      }
      invalidate(w, nullptr, false);
      return s->sel;
    case kMsgComboGetItemData:
      return valid(wp) ? static_cast<LResult>(s->items[wp].data) : kCbErr;
    case kMsgComboSetItemData:
      if (!valid(wp)) return kCbErr;
      s->items[wp].data = static_cast<uintptr_t>(lp);
      if (s->owner_draw) invalidate(w, nullptr, false);
      return 1;
    case kMsgComboGetLbText: {
      if (!valid(wp)) return kCbErr;
      if (auto* out = reinterpret_cast<std::u16string*>(lp)) *out = s->items[wp].text;
      return static_cast<LResult>(s->items[wp].text.size());
    }
    case kMsgComboGetLbTextLen:
      return valid(wp) ? static_cast<LResult>(s->items[wp].text.size()) : kCbErr;
    case kMsgComboFindString:
    case kMsgComboSelectString: {
      std::u16string_view pre = lists::cstr_view(lp);
      int i = lists::find_from(s->items, static_cast<int>(static_cast<intptr_t>(wp)),
                               [&](const Item& it) {
                                 return s->has_strings ? lists::starts_with_nocase(it.text, pre)
                                                       : it.data == static_cast<uintptr_t>(lp);
                               });
      if (msg == kMsgComboSelectString && i >= 0) {
        s->sel = i;
        invalidate(w, nullptr, false);
      }
      return i;
    }
    case kMsgComboFindStringExact: {
      std::u16string_view t = lists::cstr_view(lp);
      return lists::find_from(s->items, static_cast<int>(static_cast<intptr_t>(wp)),
                              [&](const Item& it) {
                                return s->has_strings ? lists::compare_nocase(it.text, t) == 0
                                                      : it.data == static_cast<uintptr_t>(lp);
                              });
    }
    case kMsgComboSetItemHeight: {
      int h = static_cast<int>(lp);
      if (h <= 0 || h > 255) return kCbErr;
      if (static_cast<intptr_t>(wp) < 0) {
        s->field_h = h;
        fit_height(w, s);
      } else {
        s->item_h = h;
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
      return s->list ? 1 : 0;
    case kMsgComboGetDroppedControlRect: {
      auto* r = reinterpret_cast<ZorRect*>(lp);
      if (!r) return 0;
      ZorRect wr = get_window_rect(w);
      *r = {wr.left, wr.top, wr.right, wr.top + s->dropped_h};
      return 1;
    }
    case kMsgComboGetListWindow:
      return static_cast<LResult>(s->list);
    case kMsgComboGetListItemRect: {
      auto* r = reinterpret_cast<ZorRect*>(lp);
      if (!s->list || !valid(wp) || !r) return 0;
      int i = static_cast<int>(wp);
      *r = row_rect(s->list, s, i);
      return (i >= s->top && i < s->top + s->visible) ? 1 : 0;
    }
    case kMsgComboSetTopIndex:
      if (!valid(wp)) return kCbErr;
      set_top(s, static_cast<int>(wp));
      if (s->list) invalidate(s->list, nullptr, false);
      return 0;
    case kMsgComboGetTopIndex:
      return s->top;
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar combo_class({kClassComboBox, combo_proc, 0, kBackgroundNone});
ClassRegistrar combo_list_class({kClassComboList, list_proc, kClassSaveBits, kBackgroundNone});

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
