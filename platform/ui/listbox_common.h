// Pieces shared by the list controls: items with texts and data, text comparison
// as the lists do it (ignoring case), and the classic vertical scroll bar that the
// list box, the combo box's drop-down list and the list view draw inside their
// client area.
#pragma once

#include <zor/rect.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace ui::lists {

struct Item {
  std::u16string text;
  uintptr_t data = 0;
};

inline char16_t fold(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}
// <0, 0, >0 ignoring case (then by code unit, so the order is total).
inline int compare_nocase(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}
inline bool starts_with_nocase(std::u16string_view text, std::u16string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (fold(text[i]) != fold(prefix[i])) return false;
  return true;
}
inline std::u16string_view cstr_view(LParam lp) {
  const char16_t* s = reinterpret_cast<const char16_t*>(lp);
  return s ? std::u16string_view(s) : std::u16string_view();
}

// Finds the first item after `start_after` (wrapping round) that matches.
template <class Match>
int find_from(const std::vector<Item>& items, int start_after, Match match) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int first = (start_after < 0 || start_after >= n) ? 0 : start_after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    if (match(items[i])) return i;
  }
  return -1;
}

inline constexpr int kScrollWidth = 16;

// A combo box's drop-down is a list box: a pop-up made with the combo box as its
// creation parameter. It holds the combo box's items; its selection is the row the
// pointer or the keys point at while it is open; it asks and tells the combo box's
// parent (as the combo box) for measuring, drawing, comparing and deleting items;
// and it talks to the combo box with these messages.
enum DropListMessage : uint32_t {
  // Combo box to list: measure the items (wp = the height the font gives); answers
  // the item height.
  kMsgDropListMeasure = kMsgListBoxFirst + 0xF0,
  // List to combo box: close the list, taking the row pointed at (wp 1) or not (wp 0).
  kMsgDropListClose = kMsgComboFirst + 0xF0,
  // List to combo box: the button went up elsewhere than on a row.
  kMsgDropListReleased = kMsgComboFirst + 0xF1,
};
inline ZorPoint point_of(LParam lp) {
  return {lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
}

inline int font_height(ZorWnd w) {
  gfx::FontMetrics m = gfx::font_metrics(effective_font(w));
  return m.height > 0 ? m.height : 13;
}

// A scroll bar (vertical unless `horizontal`) over `count` units of which `page`
// are shown, the first shown being `top`.
struct VScroll {
  ZorRect rect{0, 0, 0, 0};  // the whole bar, client coordinates
  int count = 0, page = 1, top = 0;
  bool horizontal = false;

  enum Part { kNone = 0, kUp, kDown, kPageUp, kPageDown, kThumb };

  // The bar along its own axis: start, end, and the rectangle between two offsets.
  int lo() const { return horizontal ? rect.left : rect.top; }
  int hi() const { return horizontal ? rect.right : rect.bottom; }
  int along(ZorPoint p) const { return horizontal ? p.x : p.y; }
  ZorRect span_rect(int a, int b) const {
    return horizontal ? ZorRect{a, rect.top, b, rect.bottom} : ZorRect{rect.left, a, rect.right, b};
  }

  int max_top() const { return std::max(0, count - std::max(1, page)); }
  int arrow_h() const { return std::min(kScrollWidth, (hi() - lo()) / 2); }
  // Track and thumb, in client coordinates.
  ZorRect track() const { return span_rect(lo() + arrow_h(), hi() - arrow_h()); }
  ZorRect thumb() const {
    int t0 = lo() + arrow_h(), th = (hi() - arrow_h()) - t0;
    if (count <= page || th < 8) return {0, 0, 0, 0};
    int size = std::max(8, static_cast<int>(static_cast<int64_t>(th) * page / std::max(1, count)));
    size = std::min(size, th);
    int span = th - size;
    int pos = max_top() ? static_cast<int>(static_cast<int64_t>(span) * top / max_top()) : 0;
    return span_rect(t0 + pos, t0 + pos + size);
  }
  int thumb_lo() const {
    ZorRect t = thumb();
    return horizontal ? t.left : t.top;
  }
  int thumb_hi() const {
    ZorRect t = thumb();
    return horizontal ? t.right : t.bottom;
  }
  Part hit(ZorPoint p) const {
    if (p.x < rect.left || p.x >= rect.right || p.y < rect.top || p.y >= rect.bottom) return kNone;
    int a = along(p);
    if (a < lo() + arrow_h()) return kUp;
    if (a >= hi() - arrow_h()) return kDown;
    if (thumb_hi() > thumb_lo()) {
      if (a < thumb_lo()) return kPageUp;
      if (a >= thumb_hi()) return kPageDown;
      return kThumb;
    }
    return kNone;
  }
  // The first unit shown after a press on an arrow (one `line` further) or on the
  // track beside the thumb (one `page` further), from `top`; other parts keep it.
  static int scrolled(Part part, int top, int line, int page) {
    switch (part) {
      case kUp:
        return top - line;
      case kDown:
        return top + line;
      case kPageUp:
        return top - page;
      case kPageDown:
        return top + page;
      default:
        return top;
    }
  }
  // The first unit shown for a thumb whose start is at `thumb_top` (dragging).
  int top_for_thumb(int thumb_top) const {
    int t0 = lo() + arrow_h(), th = (hi() - arrow_h()) - t0;
    int span = th - (thumb_hi() - thumb_lo());
    if (span <= 0) return 0;
    int pos = std::clamp(thumb_top - t0, 0, span);
    return static_cast<int>((static_cast<int64_t>(pos) * max_top() + span / 2) / span);
  }
  void draw(ZorDC dc, bool enabled, Part pressed = kNone) const {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    bool active = enabled && count > page;
    ZorRect up = span_rect(lo(), lo() + arrow_h());
    ZorRect down = span_rect(hi() - arrow_h(), hi());
    uint32_t st = active ? 0u : uint32_t(kPartInactive);
    draw_frame_part(dc, up, horizontal ? kPartScrollLeft : kPartScrollUp,
                    st | (pressed == kUp ? uint32_t(kPartPushed) : 0u));
    draw_frame_part(dc, down, horizontal ? kPartScrollRight : kPartScrollDown,
                    st | (pressed == kDown ? uint32_t(kPartPushed) : 0u));
    ZorRect t = track();
    if (t.bottom > t.top && t.right > t.left) {
      // The classic track: a checker of the highlight and face colours.
      gfx::Surface pat(2, 2, sys_colour(kColourBtnHighlight));
      pat.set_pixel(1, 0, sys_colour(kColourBtnFace));
      pat.set_pixel(0, 1, sys_colour(kColourBtnFace));
      gfx::Brush b;
      b.style = gfx::BrushStyle::Pattern;
      b.pattern = std::make_shared<const gfx::Surface>(pat);
      gfx::fill_rect(dc, t, b);
      if (active) {
        ZorRect th = thumb();
        if (th.bottom > th.top && th.right > th.left) {
          fill_sys(dc, th, kColourBtnFace);
          ZorRect e = th;
          draw_edge(dc, &e, kEdgeRaised, kBfRect);
        }
      }
    }
  }
};

// Row painting shared by the lists: background, text, focus rectangle.
inline void draw_row_text(ZorDC dc, const ZorRect& r, std::u16string_view text, bool selected,
                          bool enabled, int pad = 2) {
  if (selected && enabled) {
    fill_sys(dc, r, kColourHighlight);
    gfx::set_text_colour(dc, sys_colour(kColourHighlightText));
  } else {
    gfx::set_text_colour(dc, sys_colour(enabled ? kColourWindowText : kColourGrayText));
  }
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  ZorRect tr{r.left + pad, r.top, r.right - 1, r.bottom};
  gfx::draw_text(
      dc, text, &tr,
      gfx::kDtLeft | gfx::kDtVCenter | gfx::kDtSingleLine | gfx::kDtNoPrefix | gfx::kDtEndEllipsis);
}

}  // namespace ui::lists
