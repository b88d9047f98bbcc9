// The edit class: single- and multi-line text fields with a caret and a selection,
// a length limit, digits only, read-only, want-return, automatic scrolling, upper
// or lower case, password characters, a one-step undo and a clipboard of our own.
#include "internal.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ui {
namespace {

using namespace detail;

// Upper bound for EditState::limit. kMsgEditSetLimit clamps to it and also picks it for a request
// of 0.
constexpr uint32_t kMaxLimit = 0x7FFFFFFE;
// Pixels kept free at the left and right of the text. view_width takes off both sides, index_at
// and paint shift by the left one.
constexpr int kMargin = 2;

// Offsets count UTF-16 units in EditState::text. After a soft wrap the next line starts exactly at
// this end; after a hard break there is a gap of one or two units for the break itself.
struct Line {
  size_t start, end;  // [start, end) without the line break
};

// One per window: allocated in kMsgCreate, held as the window's class state and deleted in
// kMsgNcDestroy. Code that calls out to other windows must fetch it again with state() before
// using it further.
struct EditState {
  std::u16string text;
  // The anchor stays put while the selection is extended and the caret moves, so either may be the
  // larger; use sel_start and sel_end for an ordered range. Equal values mean no selection.
  size_t anchor = 0, caret = 0;
  // In UTF-16 units, and enforced by user_insert only, so text set by a program may be longer.
  uint32_t limit = 30000;
  bool modified = false;
  int scroll_x = 0;     // pixels (single-line)
  // Index into the result of layout, so it counts wrapped lines and not just hard ones.
  size_t top_line = 0;  // multi-line
  // Zero shows the text as it is; any other value is drawn in place of each unit.
  char16_t password = 0;
  bool tracking = false;
  // Pixels from the start of the line; -1 means that the next vertical move measures it afresh.
  int goal_x = -1;  // column kept by up and down
  // A full copy of the text before the last edit. Undo swaps it with the current text.
  std::u16string undo_text;
  size_t undo_anchor = 0, undo_caret = 0;
  bool can_undo = false;
};

// Shared by all edit fields in the process. The string is never deleted, so it stays usable while
// other static objects are being destroyed.
std::u16string& clipboard() {
  static std::u16string* c = new std::u16string();
  return *c;
}

EditState* state(ZorWnd w) {
  return static_cast<EditState*>(get_class_state(w));
}
bool multiline(ZorWnd w) {
  return (get_style(w) & kEsMultiLine) != 0;
}

// Masks unit for unit, so the result has the length of t and offsets into the text also hold for
// the drawn string.
std::u16string shown(const EditState* s, std::u16string_view t) {
  if (!s->password) return std::u16string(t);
  return std::u16string(t.size(), s->password);
}

// Measures the masked form, so caret, selection and hit testing match what paint draws in a
// password field.
int text_width(ZorWnd w, const EditState* s, std::u16string_view t) {
  if (t.empty()) return 0;
  return gfx::measure_text(effective_font(w), shown(s, t)).cx;
}

// At least 1, because callers divide by it.
int line_height(ZorWnd w) {
  gfx::FontMetrics m = gfx::font_metrics(effective_font(w));
  return std::max(1, m.height);
}

// Never below 1, even when the client area is narrower than its margins.
int view_width(ZorWnd w) {
  return std::max(1, get_client_rect(w).right - 2 * kMargin);
}

// Visual lines: hard breaks at CR LF (or a lone LF), soft breaks by word wrap in a
// multi-line edit without horizontal scrolling.
std::vector<Line> layout(ZorWnd w, const EditState* s) {
  // The result always holds at least one line, even for empty text, so callers may index it with
  // line_of without a check. It is rebuilt from the text on every call; nothing is cached.
  std::vector<Line> lines;
  const std::u16string& t = s->text;
  if (!multiline(w)) {
    lines.push_back({0, t.size()});
    return lines;
  }
  bool wrap = !(get_style(w) & kEsAutoHScroll);
  int width = view_width(w);
  size_t i = 0;
  while (true) {
    size_t e = i;
    while (e < t.size() && t[e] != u'\r' && t[e] != u'\n') ++e;
    // Hard line [i, e).
    size_t ls = i;
    if (wrap) {
      // Each pass cuts one visual line off the front until the rest fits. With "ab cd" and room
      // for four characters, the longest prefix is "ab c"; the cut moves back to just after the
      // space, giving [0,3) and [3,5).
      while (ls < e && text_width(w, s, std::u16string_view(t).substr(ls, e - ls)) > width) {
        // Longest prefix that fits, broken after a space when there is one.
        size_t lo = ls + 1, hi = e;
        while (lo < hi) {
          // Rounds up, because lo = mid would otherwise repeat forever once hi is lo + 1: with lo
          // 4 and hi 5, mid must be 5.
          size_t mid = (lo + hi + 1) / 2;
          if (text_width(w, s, std::u16string_view(t).substr(ls, mid - ls)) <= width)
            lo = mid;
          else
            hi = mid - 1;
        }
        size_t cut = lo;
        size_t sp = cut;
        while (sp > ls && t[sp - 1] != u' ') --sp;
        // Without a space in the prefix, the word itself is split at the last unit that fits.
        if (sp > ls) cut = sp;
        lines.push_back({ls, cut});
        ls = cut;
      }
    }
    // The remainder of the hard line is added even when empty, so blank lines keep their own
    // entry.
    lines.push_back({ls, e});
    if (e >= t.size()) break;
    i = e + ((t[e] == u'\r' && e + 1 < t.size() && t[e + 1] == u'\n') ? 2 : 1);
    if (i > t.size()) break;
    // Text that ends in a break gets an empty last line for the caret: "a\r\n" yields [0,1) and
    // [3,3).
    if (i == t.size()) {
      lines.push_back({i, i});
      break;
    }
  }
  return lines;
}

size_t line_of(const std::vector<Line>& lines, size_t pos) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (pos < lines[i].start) return i ? i - 1 : 0;
    if (pos <= lines[i].end && (i + 1 == lines.size() || pos < lines[i + 1].start)) return i;
  }
  return lines.empty() ? 0 : lines.size() - 1;
}

// Multi-line text starts one pixel down; a single line is centred vertically, or starts at 0 when
// the font is taller than the field.
int text_top(ZorWnd w) {
  if (multiline(w)) return 1;
  int ch = get_client_rect(w).bottom;
  return std::max(0, (ch - line_height(w)) / 2);
}

size_t sel_start(const EditState* s) {
  return std::min(s->anchor, s->caret);
}
size_t sel_end(const EditState* s) {
  return std::max(s->anchor, s->caret);
}

// Adjusts scroll_x and top_line just enough to bring the caret into view. It does not repaint, so
// callers invalidate. It has to run after each change of text, caret, font or size, as all of
// these move the caret on screen.
void ensure_caret_visible(ZorWnd w, EditState* s) {
  if (!multiline(w)) {
    if (!(get_style(w) & kEsAutoHScroll)) {
      s->scroll_x = 0;
      return;
    }
    int x = text_width(w, s, std::u16string_view(s->text).substr(0, s->caret));
    int vw = view_width(w);
    if (x < s->scroll_x) s->scroll_x = std::max(0, x - vw / 3);
    // Overshoots by a third of the view so that typing at the edge does not scroll on each key.
    // With vw 90, scroll_x 0 and the caret at 100, this gives 100 - 90 + 1 + 30 = 41.
    if (x > s->scroll_x + vw - 1) s->scroll_x = x - vw + 1 + vw / 3;
    int total = text_width(w, s, s->text);
    // Takes back scrolling past the end of the text: if the whole text is 100 wide and vw is 90,
    // the 41 becomes 11 and the caret sits in the last column, 89.
    s->scroll_x = std::clamp(s->scroll_x, 0, std::max(0, total - vw + 1));
    if (total < vw) s->scroll_x = 0;
    return;
  }
  std::vector<Line> lines = layout(w, s);
  size_t li = line_of(lines, s->caret);
  // The one pixel taken off is the top offset from text_top. At least one line counts as visible,
  // however low the field is.
  size_t visible =
      std::max<size_t>(1, static_cast<size_t>((get_client_rect(w).bottom - 1) / line_height(w)));
  if (li < s->top_line) s->top_line = li;
  if (li >= s->top_line + visible) s->top_line = li - visible + 1;
  // Horizontal scrolling of multi-line edits with long lines.
  if (get_style(w) & kEsAutoHScroll) {
    int x = text_width(
        w, s, std::u16string_view(s->text).substr(lines[li].start, s->caret - lines[li].start));
    int vw = view_width(w);
    if (x < s->scroll_x) s->scroll_x = std::max(0, x - vw / 3);
    if (x > s->scroll_x + vw - 1) s->scroll_x = x - vw + 1 + vw / 3;
  } else {
    s->scroll_x = 0;
  }
}

// The parent's handler runs before this returns and may change or destroy the edit. Callers must
// fetch the state again before touching it.
void notify(ZorWnd w, uint32_t code) {
  ZorWnd parent = get_parent(w);
  if (parent) send(parent, kMsgCommand, make_wparam(get_id(w), code), w);
}

// Call this last after an edit, when the state is complete: handlers may read the text or destroy
// the window. That is also why the window is tested between the two notifications.
void changed(ZorWnd w) {
  invalidate(w, nullptr, true);
  notify(w, kEnUpdate);
  if (is_window(w)) notify(w, kEnChange);
}

// The common way to move the caret: clamps pos to the text, moves the anchor along unless
// extending, scrolls and repaints.
void set_caret(ZorWnd w, EditState* s, size_t pos, bool extend) {
  pos = std::min(pos, s->text.size());
  // Never inside a CR LF pair.
  if (pos > 0 && pos < s->text.size() && s->text[pos - 1] == u'\r' && s->text[pos] == u'\n') --pos;
  s->caret = pos;
  if (!extend) s->anchor = pos;
  ensure_caret_visible(w, s);
  invalidate(w, nullptr, false);
}

// Must run before the text or selection is altered. It replaces the earlier step, so callers first
// make sure that there is something to change.
void save_undo(EditState* s) {
  s->undo_text = s->text;
  s->undo_anchor = s->anchor;
  s->undo_caret = s->caret;
  s->can_undo = true;
}

// Replaces the selection with `in` as the user would: limit, digits only, case,
// and the width of a field that does not scroll. Answers whether text changed.
bool user_insert(ZorWnd w, EditState* s, std::u16string in, bool from_keyboard) {
  uint32_t style = get_style(w);
  if (style & kEsReadOnly) return false;
  if (from_keyboard && (style & kEsNumber)) {
    // One character that is not a digit rejects the whole input, not just that character.
    for (char16_t c : in)
      if (c < u'0' || c > u'9') {
        beep(0);
        return false;
      }
  }
  if (style & kEsUpperCase)
    for (char16_t& c : in)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  if (style & kEsLowerCase)
    for (char16_t& c : in)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  if (!multiline(w)) {
    // A single-line field keeps the first line only.
    size_t nl = in.find_first_of(u"\r\n");
    if (nl != std::u16string::npos) in.resize(nl);
  }
  size_t a = sel_start(s), b = sel_end(s);
  size_t keep = s->text.size() - (b - a);
  // The selection is about to go, so it frees room: 8 units with 2 selected and a limit of 10
  // leave 10 - 6 = 4. The test for keep >= limit avoids unsigned wraparound when the text is
  // already too long.
  size_t room = keep >= s->limit ? 0 : s->limit - keep;
  bool truncated = false;
  if (in.size() > room) {
    in.resize(room);
    truncated = true;
  }
  if (!multiline(w) && !(style & kEsAutoHScroll)) {
    // The text may not grow wider than the field.
    int vw = view_width(w);
    // Drops units from the end until the complete resulting text fits, since the width depends on
    // what stands on both sides of the insertion.
    while (!in.empty()) {
      std::u16string t = s->text.substr(0, a) + in + s->text.substr(b);
      if (text_width(w, s, t) <= vw) break;
      in.pop_back();
      truncated = true;
    }
  }
  if (truncated) {
    notify(w, kEnMaxText);
    s = state(w);
    if (!s) return false;
    if (in.empty()) beep(0);
  }
  // Empty input over a selection still goes on and deletes it; without a selection nothing would
  // change, and the previous undo step is kept.
  if (in.empty() && a == b) return false;
  save_undo(s);
  s->text = s->text.substr(0, a) + in + s->text.substr(b);
  s->anchor = s->caret = a + in.size();
  s->modified = true;
  s->goal_x = -1;
  ensure_caret_visible(w, s);
  changed(w);
  return true;
}

// Removes [a, b) and leaves the caret at a. An empty range returns before save_undo, so Backspace
// at the start or Delete at the end does not cost the user the undo step.
void delete_range(ZorWnd w, EditState* s, size_t a, size_t b) {
  if (get_style(w) & kEsReadOnly) return;
  if (a >= b) return;
  save_undo(s);
  s->text.erase(a, b - a);
  s->anchor = s->caret = a;
  s->modified = true;
  s->goal_x = -1;
  ensure_caret_visible(w, s);
  changed(w);
}

bool high_surrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool low_surrogate(char16_t c) {
  return c >= 0xDC00 && c < 0xE000;
}
// Line breaks (CR LF) and surrogate pairs are single steps of the caret.
size_t prev_pos(const EditState* s, size_t p) {
  if (p == 0) return 0;
  if (p >= 2 && s->text[p - 1] == u'\n' && s->text[p - 2] == u'\r') return p - 2;
  if (p >= 2 && low_surrogate(s->text[p - 1]) && high_surrogate(s->text[p - 2])) return p - 2;
  return p - 1;
}
size_t next_pos(const EditState* s, size_t p) {
  if (p >= s->text.size()) return s->text.size();
  if (s->text[p] == u'\r' && p + 1 < s->text.size() && s->text[p + 1] == u'\n') return p + 2;
  if (high_surrogate(s->text[p]) && p + 1 < s->text.size() && low_surrogate(s->text[p + 1]))
    return p + 2;
  return p + 1;
}
// Anything but space, tab, CR and LF counts as part of a word, punctuation included.
bool word_char(char16_t c) {
  return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n';
}
// Skips blanks first and then the word, which lands on the start of a word: in "ab  cd" from 4 to
// 0.
size_t word_left(const EditState* s, size_t p) {
  while (p > 0 && !word_char(s->text[p - 1])) --p;
  while (p > 0 && word_char(s->text[p - 1])) --p;
  return p;
}
// Skips the rest of the word and then the blanks, landing on the start of the next word: in "ab
// cd" from 0 to 4.
size_t word_right(const EditState* s, size_t p) {
  size_t n = s->text.size();
  while (p < n && word_char(s->text[p])) ++p;
  while (p < n && !word_char(s->text[p])) ++p;
  return p;
}

// Turns a client point into the nearest caret position. Points outside the text are accepted,
// which dragging relies on.
size_t index_at(ZorWnd w, EditState* s, ZorPoint pt) {
  std::vector<Line> lines = layout(w, s);
  size_t li = 0;
  if (multiline(w)) {
    int row = (pt.y - text_top(w)) / line_height(w);
    // Integer division would round a small negative offset to row 0. With -1 a drag above the
    // field reaches the line before top_line, and set_caret then scrolls there.
    if (pt.y < text_top(w)) row = -1;
    long long l = static_cast<long long>(s->top_line) + row;
    li = static_cast<size_t>(std::clamp<long long>(l, 0, static_cast<long long>(lines.size()) - 1));
  }
  const Line& L = lines[li];
  int x = pt.x - kMargin + s->scroll_x;
  size_t best = L.start;
  int prev_w = 0;
  for (size_t i = L.start; i < L.end; ++i) {
    int cw = text_width(w, s, std::u16string_view(s->text).substr(L.start, i + 1 - L.start));
    // The caret goes before a character if the point is left of its middle. With characters 8
    // pixels wide, x = 3 gives index 0, while x = 4 to 11 gives index 1.
    if (x < (prev_w + cw + 1) / 2) return i;
    prev_w = cw;
    best = i + 1;
  }
  return best;
}

// Draws everything afresh from the state: background, each visible line, the selection over it and
// the caret as a bar one pixel wide.
void paint(ZorWnd w, ZorDC dc) {
  EditState* s = state(w);
  if (!s) return;
  uint32_t style = get_style(w);
  ZorRect r = get_client_rect(w);
  bool enabled = is_enabled(w);
  bool focused = get_focus() == w;
  int bg_index = (!enabled || (style & kEsReadOnly)) ? kColourBtnFace : kColourWindow;
  ZorColour bg = control_background(w, dc, bg_index);
  fill_colour(dc, r, bg);
  gfx::select_font(dc, effective_font(w));
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  ZorColour fg = sys_colour(enabled ? kColourWindowText : kColourGrayText);
  std::vector<Line> lines = layout(w, s);
  int lh = line_height(w);
  int top = text_top(w);
  size_t a = sel_start(s), b = sel_end(s);
  // Without focus the selection is hidden unless kEsNoHideSel asks for it to stay.
  bool show_sel = a != b && (focused || (style & kEsNoHideSel));
  gfx::intersect_clip(dc, {r.left + 1, r.top, r.right - 1, r.bottom});
  for (size_t li = multiline(w) ? s->top_line : 0; li < lines.size(); ++li) {
    int y = top + static_cast<int>(li - (multiline(w) ? s->top_line : 0)) * lh;
    if (y > r.bottom) break;
    const Line& L = lines[li];
    std::u16string_view lt = std::u16string_view(s->text).substr(L.start, L.end - L.start);
    int line_w = text_width(w, s, lt);
    int x0 = kMargin - s->scroll_x;
    if (style & kEsCenter)
      x0 = std::max(kMargin, (r.right - line_w) / 2);
    else if (style & kEsRight)
      x0 = std::max(kMargin, r.right - kMargin - line_w);
    gfx::set_text_colour(dc, fg);
    gfx::text_out(dc, x0, y, shown(s, lt));
    if (show_sel) {
      // Cuts the selection to this line. sa < sb fails for lines outside it, and the selected part
      // is then drawn a second time in highlight colours over the normal text.
      size_t sa = std::max(a, L.start), sb = std::min(b, L.end);
      if (sa < sb) {
        int xa = x0 + text_width(w, s, std::u16string_view(s->text).substr(L.start, sa - L.start));
        int xb = x0 + text_width(w, s, std::u16string_view(s->text).substr(L.start, sb - L.start));
        fill_sys(dc, {xa, y, xb, y + lh}, kColourHighlight);
        gfx::set_text_colour(dc, sys_colour(kColourHighlightText));
        gfx::text_out(dc, xa, y, shown(s, std::u16string_view(s->text).substr(sa, sb - sa)));
      }
    }
    if (focused && line_of(lines, s->caret) == li) {
      int cx =
          x0 + text_width(w, s, std::u16string_view(s->text).substr(L.start, s->caret - L.start));
      fill_colour(dc, {cx, y, cx + 1, y + lh}, sys_colour(kColourWindowText));
    }
  }
}

// Moves by visual lines and stops at the first or last one. The column in goal_x survives the
// move, so going from 80 pixels through a line only 30 long comes back to 80 on the next long
// line.
void move_vertical(ZorWnd w, EditState* s, int delta, bool extend) {
  std::vector<Line> lines = layout(w, s);
  size_t li = line_of(lines, s->caret);
  const Line& cur = lines[li];
  if (s->goal_x < 0)
    s->goal_x =
        text_width(w, s, std::u16string_view(s->text).substr(cur.start, s->caret - cur.start));
  long long target = static_cast<long long>(li) + delta;
  target = std::clamp<long long>(target, 0, static_cast<long long>(lines.size()) - 1);
  const Line& L = lines[static_cast<size_t>(target)];
  size_t best = L.start;
  int prev = 0;
  for (size_t i = L.start; i < L.end; ++i) {
    int cw = text_width(w, s, std::u16string_view(s->text).substr(L.start, i + 1 - L.start));
    // The same midpoint rule as in index_at, so keys and mouse choose the same position.
    if (s->goal_x < (prev + cw + 1) / 2) break;
    prev = cw;
    best = i + 1;
  }
  int goal = s->goal_x;
  set_caret(w, s, best, extend);
  s->goal_x = goal;
}

// Handles movement and editing keys; printable characters come through char_in. Shift keeps the
// anchor and so extends the selection. Sideways moves clear goal_x, vertical ones keep it.
void key_down(ZorWnd w, EditState* s, uint32_t key, uint32_t mods) {
  bool shift = mods & kModShift, ctrl = mods & kModCtrl;
  std::vector<Line> lines;
  switch (key) {
    case kKeyLeft: {
      s->goal_x = -1;
      // A plain arrow with a selection only collapses it to the side of the arrow and does not
      // step further.
      if (!shift && s->anchor != s->caret && !ctrl) {
        set_caret(w, s, sel_start(s), false);
        return;
      }
      set_caret(w, s, ctrl ? word_left(s, s->caret) : prev_pos(s, s->caret), shift);
      return;
    }
    case kKeyRight: {
      s->goal_x = -1;
      if (!shift && s->anchor != s->caret && !ctrl) {
        set_caret(w, s, sel_end(s), false);
        return;
      }
      set_caret(w, s, ctrl ? word_right(s, s->caret) : next_pos(s, s->caret), shift);
      return;
    }
    case kKeyUp:
      if (multiline(w))
        move_vertical(w, s, -1, shift);
      else
        set_caret(w, s, prev_pos(s, s->caret), shift);
      return;
    case kKeyDown:
      if (multiline(w))
        move_vertical(w, s, 1, shift);
      else
        set_caret(w, s, next_pos(s, s->caret), shift);
      return;
    case kKeyPageUp:
    case kKeyPageDown: {
      if (!multiline(w)) return;
      int rows = std::max(1, get_client_rect(w).bottom / line_height(w));
      move_vertical(w, s, key == kKeyPageUp ? -rows : rows, shift);
      return;
    }
    case kKeyHome: {
      s->goal_x = -1;
      if (ctrl || !multiline(w)) {
        set_caret(w, s, 0, shift);
        return;
      }
      lines = layout(w, s);
      set_caret(w, s, lines[line_of(lines, s->caret)].start, shift);
      return;
    }
    case kKeyEnd: {
      s->goal_x = -1;
      if (ctrl || !multiline(w)) {
        set_caret(w, s, s->text.size(), shift);
        return;
      }
      lines = layout(w, s);
      set_caret(w, s, lines[line_of(lines, s->caret)].end, shift);
      return;
    }
    case kKeyDelete: {
      if (get_style(w) & kEsReadOnly) return;
      if (shift && s->anchor != s->caret) {  // cut
        clipboard() = s->text.substr(sel_start(s), sel_end(s) - sel_start(s));
      }
      if (s->anchor != s->caret)
        delete_range(w, s, sel_start(s), sel_end(s));
      else
        delete_range(w, s, s->caret, next_pos(s, s->caret));
      return;
    }
    case kKeyInsert:
      if (ctrl && s->anchor != s->caret)
        clipboard() = s->text.substr(sel_start(s), sel_end(s) - sel_start(s));
      else if (shift)
        user_insert(w, s, clipboard(), false);
      return;
    default:
      break;
  }
  if (ctrl && !(mods & kModAlt)) {
    switch (key) {
      case 'A':
        // The anchor is set first because set_caret with extend leaves it alone; the caret ends up
        // behind the last character.
        s->anchor = 0;
        set_caret(w, s, s->text.size(), true);
        return;
      case 'C':
        if (s->anchor != s->caret && !s->password)
          clipboard() = s->text.substr(sel_start(s), sel_end(s) - sel_start(s));
        return;
      case 'X':
        if (s->anchor != s->caret && !s->password && !(get_style(w) & kEsReadOnly)) {
          clipboard() = s->text.substr(sel_start(s), sel_end(s) - sel_start(s));
          delete_range(w, s, sel_start(s), sel_end(s));
        }
        return;
      case 'V':
        user_insert(w, s, clipboard(), true);
        return;
      case 'Z':
        // Goes through the message, so the key and a program's request share one undo path.
        send(w, kMsgEditUndo, 0, 0);
        return;
      default:
        return;
    }
  }
}

// Takes a full code point in ch. Control characters other than Backspace, Enter and Tab are
// ignored.
void char_in(ZorWnd w, EditState* s, uint32_t ch, uint32_t mods) {
  if (mods & (kModCtrl | kModAlt)) {
    // Characters with Ctrl or Alt are dropped, except Ctrl+Enter in a multi-line edit, which
    // inserts a line break.
    if (!(ch == u'\r' && (mods & kModCtrl) && multiline(w))) return;
  }
  if (ch == 8) {
    if (get_style(w) & kEsReadOnly) return;
    if (s->anchor != s->caret)
      delete_range(w, s, sel_start(s), sel_end(s));
    else
      delete_range(w, s, prev_pos(s, s->caret), s->caret);
    return;
  }
  if (ch == u'\r' || ch == u'\n') {
    // Either character is stored as CR LF, the pair that set_caret, prev_pos and next_pos treat as
    // one step.
    if (multiline(w)) user_insert(w, s, u"\r\n", false);
    return;
  }
  if (ch == u'\t') {
    if (multiline(w)) user_insert(w, s, u"\t", false);
    return;
  }
  if (ch < 0x20 || ch == 0x7F) return;
  std::u16string in;
  if (ch >= 0x10000) {
    // Splits a code point above 0xFFFF into a surrogate pair: 0x1F600 leaves 0xF600, which gives
    // 0xD83D and 0xDE00.
    uint32_t c = ch - 0x10000;
    in.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    in.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    in.push_back(static_cast<char16_t>(ch));
  }
  user_insert(w, s, in, true);
}

// All access to the field arrives here as messages, including the calls from the public functions
// below. s is null once kMsgNcDestroy has run, so the cases that use it test it first, and fetch
// it again after calls that may destroy the window.
LResult edit_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  EditState* s = state(w);
  switch (msg) {
    case kMsgCreate: {
      // Owned until the window holds it: copying the text may fail.
      auto ns = std::make_unique<EditState>();
      const CreateInfo* ci = reinterpret_cast<const CreateInfo*>(lp);
      if (ci && ci->text) ns->text = ci->text;
      if (ci && (ci->style & kEsPassword)) ns->password = u'*';
      if (ci && (ci->style & kEsMultiLine)) ns->limit = kMaxLimit;
      set_class_state(w, ns.release());
      return 0;
    }
    case kMsgNcDestroy:
      delete s;
      // Cleared so that any later message finds null instead of the freed state.
      set_class_state(w, nullptr);
      return 0;
    case kMsgPaint: {
      PaintInfo pi = begin_paint(w);
      if (pi.dc) paint(w, pi.dc);
      end_paint(w, pi);
      return 0;
    }
    case kMsgEraseBkgnd:
      // Reported as done, since paint fills the whole client area itself.
      return 1;
    case kMsgGetDlgCode: {
      // Tells a dialog which keys the field wants. wp carries the key in question and lp the
      // modifiers. A multi-line edit claims the rest too, but leaves Escape, Tab, F1 and Alt
      // combinations to the dialog, and Enter unless kEsWantReturn or Ctrl is set.
      uint32_t code = kDlgcWantChars | kDlgcHasSetSel | kDlgcWantArrows;
      if (multiline(w)) {
        uint32_t key = static_cast<uint32_t>(wp);
        bool ctrl = (static_cast<uint32_t>(lp) & kModCtrl) != 0;
        bool alt = (static_cast<uint32_t>(lp) & kModAlt) != 0;
        if (alt) {
          // Alt + letter stays a mnemonic of the dialog.
        } else if (key == kKeyEnter) {
          if ((get_style(w) & kEsWantReturn) || ctrl) code |= kDlgcWantAllKeys;
        } else if (key != kKeyEscape && key != kKeyTab && key != 0 && key != kKeyF1) {
          code |= kDlgcWantAllKeys;
        }
      }
      return code;
    }
    // Text set by a program skips the limit, digits and case rules. It starts afresh: caret at 0,
    // not modified, nothing to undo.
    case kMsgSetText: {
      if (!s) return 0;
      const char16_t* t = reinterpret_cast<const char16_t*>(lp);
      s->text = t ? std::u16string(t) : std::u16string();
      if (!multiline(w)) {
        size_t nl = s->text.find_first_of(u"\r\n");
        if (nl != std::u16string::npos) s->text.resize(nl);
      }
      s->anchor = s->caret = 0;
      s->scroll_x = 0;
      s->top_line = 0;
      s->modified = false;
      s->can_undo = false;
      changed(w);
      return 1;
    }
    case kMsgGetText: {
      if (!s) return 0;
      char16_t* buf = reinterpret_cast<char16_t*>(lp);
      if (!buf || wp == 0) return 0;
      // wp counts the terminating zero as well: with wp = 4, "hello" yields "hel" plus the zero,
      // and the answer is 3.
      size_t n = std::min<size_t>(s->text.size(), wp - 1);
      std::memcpy(buf, s->text.data(), n * sizeof(char16_t));
      buf[n] = 0;
      return static_cast<LResult>(n);
    }
    case kMsgGetTextLength:
      return s ? static_cast<LResult>(s->text.size()) : 0;
    case kMsgSetFont: {
      // Default handling comes first, so the caret is measured after the font change.
      LResult r = default_window_proc(w, msg, wp, lp);
      if (s) ensure_caret_visible(w, s);
      invalidate(w, nullptr, true);
      return r;
    }
    case kMsgSize:
      // A new size changes the wrapping and the number of visible lines.
      if (s) ensure_caret_visible(w, s);
      return 0;
    case kMsgSetFocus:
      invalidate(w, nullptr, false);
      notify(w, kEnSetFocus);
      return 0;
    case kMsgKillFocus:
      if (s && s->tracking) {
        // Cleared before the capture is released, so no mouse move in between extends the
        // selection.
        s->tracking = false;
        if (get_capture() == w) release_capture();
      }
      invalidate(w, nullptr, false);
      notify(w, kEnKillFocus);
      return 0;
    case kMsgEnable:
      invalidate(w, nullptr, true);
      return 0;
    case kMsgLButtonDown: {
      if (!s) return 0;
      if (get_focus() != w) set_focus(w);
      // Changing focus notifies other windows, which may destroy this one or take the focus
      // elsewhere; then the click is dropped.
      if (!(s = state(w)) || get_focus() != w) return 0;
      ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
      bool extend = (wp & kMouseShift) != 0;
      s->goal_x = -1;
      set_caret(w, s, index_at(w, s, p), extend);
      s->tracking = true;
      set_capture(w);
      return 0;
    }
    case kMsgLButtonDblClk: {
      if (!s) return 0;
      if (get_focus() != w) set_focus(w);
      if (!(s = state(w))) return 0;
      ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
      size_t i = index_at(w, s, p);
      // Grows from the clicked position to both sides over word characters. Between two blanks
      // nothing is selected and only the caret moves.
      size_t a = i, b = i;
      while (a > 0 && word_char(s->text[a - 1])) --a;
      while (b < s->text.size() && word_char(s->text[b])) ++b;
      s->anchor = a;
      set_caret(w, s, b, true);
      return 0;
    }
    case kMsgMouseMove:
      if (s && s->tracking) {
        ZorPoint p{lo_int16(static_cast<uintptr_t>(lp)), hi_int16(static_cast<uintptr_t>(lp))};
        set_caret(w, s, index_at(w, s, p), true);
      }
      return 0;
    case kMsgLButtonUp:
      if (s && s->tracking) {
        s->tracking = false;
        release_capture();
      }
      return 0;
    case kMsgCaptureChanged:
      // Taking the capture for this window itself must not end the drag.
      if (s && static_cast<ZorWnd>(lp) != w) s->tracking = false;
      return 0;
    case kMsgKeyDown:
      if (s) key_down(w, s, static_cast<uint32_t>(wp), static_cast<uint32_t>(lp));
      return 0;
    case kMsgChar:
      if (s) char_in(w, s, static_cast<uint32_t>(wp), static_cast<uint32_t>(lp));
      return 0;
    case kMsgEditGetSel: {
      if (!s) return 0;
      uint32_t a = static_cast<uint32_t>(sel_start(s)), b = static_cast<uint32_t>(sel_end(s));
      if (wp) *reinterpret_cast<uint32_t*>(wp) = a;
      if (lp) *reinterpret_cast<uint32_t*>(lp) = b;
      // The packed result caps both ends at 0xFFFF; the exact values go through the pointers,
      // either of which may be null.
      return static_cast<LResult>(
          make_wparam(std::min<uint32_t>(a, 0xFFFF), std::min<uint32_t>(b, 0xFFFF)));
    }
    case kMsgEditSetSel: {
      if (!s) return 0;
      intptr_t a = static_cast<intptr_t>(wp), b = lp;
      size_t n = s->text.size();
      // A negative start removes the selection at the caret; a negative end means the end of the
      // text, so 0 and -1 select everything. The caret goes to the second value, which may lie
      // before the first.
      if (a < 0) {
        s->anchor = s->caret;
      } else {
        size_t sa = std::min<size_t>(static_cast<size_t>(a), n);
        size_t sb = b < 0 ? n : std::min<size_t>(static_cast<size_t>(b), n);
        s->anchor = sa;
        s->caret = sb;
      }
      s->goal_x = -1;
      ensure_caret_visible(w, s);
      invalidate(w, nullptr, false);
      return 1;
    }
    case kMsgEditReplaceSel: {
      if (!s) return 0;
      const char16_t* t = reinterpret_cast<const char16_t*>(lp);
      std::u16string in = t ? std::u16string(t) : std::u16string();
      uint32_t style = get_style(w);
      // A program may replace text of a read-only field.
      if (style & kEsReadOnly) {
        save_undo(s);
        size_t a = sel_start(s), b = sel_end(s);
        s->text = s->text.substr(0, a) + in + s->text.substr(b);
        s->anchor = s->caret = a + in.size();
        ensure_caret_visible(w, s);
        changed(w);
        return 0;
      }
      user_insert(w, s, in, false);
      // wp of 0 makes the replacement final. The state is fetched again because the notifications
      // in user_insert may have destroyed the window.
      if ((s = state(w)) && !wp) s->can_undo = false;
      return 0;
    }
    case kMsgEditSetLimit:
      if (s)
        s->limit = wp == 0 ? kMaxLimit : static_cast<uint32_t>(std::min<WParam>(wp, kMaxLimit));
      return 0;
    case kMsgEditGetLimit:
      return s ? s->limit : 0;
    case kMsgEditSetReadOnly: {
      uint32_t st = get_style(w);
      set_style(w, wp ? (st | kEsReadOnly) : (st & ~kEsReadOnly));
      return 1;
    }
    case kMsgEditGetModify:
      return s && s->modified ? 1 : 0;
    case kMsgEditSetModify:
      if (s) s->modified = wp != 0;
      return 0;
    case kMsgEditGetLineCount:
      return s ? static_cast<LResult>(layout(w, s).size()) : 0;
    // Multi-line answers a line index, single-line a character index: with 8-pixel characters and
    // scroll_x 20, the widths 8, 16 and 24 make it 2.
    case kMsgEditGetFirstVisible: {
      if (!s) return 0;
      if (multiline(w)) return static_cast<LResult>(s->top_line);
      // The first character at least partly visible.
      for (size_t i = 0; i < s->text.size(); ++i)
        if (text_width(w, s, std::u16string_view(s->text).substr(0, i + 1)) > s->scroll_x)
          return static_cast<LResult>(i);
      return static_cast<LResult>(s->text.size());
    }
    case kMsgEditScrollCaret:
      if (s) {
        ensure_caret_visible(w, s);
        invalidate(w, nullptr, false);
      }
      return 1;
    case kMsgEditSetPasswordChar:
      if (s) {
        s->password = static_cast<char16_t>(wp);
        invalidate(w, nullptr, true);
      }
      return 0;
    case kMsgEditLineFromChar: {
      if (!s) return 0;
      std::vector<Line> lines = layout(w, s);
      // A negative position asks for the line of the caret. Wrapped lines count as lines.
      size_t pos = static_cast<intptr_t>(wp) < 0 ? s->caret : static_cast<size_t>(wp);
      return static_cast<LResult>(line_of(lines, pos));
    }
    case kMsgEditLineIndex: {
      if (!s) return -1;
      std::vector<Line> lines = layout(w, s);
      intptr_t li = static_cast<intptr_t>(wp);
      // A negative index asks for the start of the caret's line; one past the last line answers
      // -1.
      if (li < 0) return static_cast<LResult>(lines[line_of(lines, s->caret)].start);
      if (static_cast<size_t>(li) >= lines.size()) return -1;
      return static_cast<LResult>(lines[static_cast<size_t>(li)].start);
    }
    case kMsgEditGetLine: {
      if (!s || !lp) return 0;
      std::vector<Line> lines = layout(w, s);
      size_t li = static_cast<size_t>(wp);
      if (li >= lines.size()) return 0;
      // lp points to a std::u16string, not to a raw buffer, so no length has to be passed. The
      // line comes without its break.
      auto* out = reinterpret_cast<std::u16string*>(lp);
      *out = s->text.substr(lines[li].start, lines[li].end - lines[li].start);
      return static_cast<LResult>(out->size());
    }
    case kMsgEditUndo: {
      if (!s || !s->can_undo) return 0;
      // Swapping keeps the undone state as the new undo step, so a second undo brings the edit
      // back. can_undo therefore stays set.
      std::swap(s->text, s->undo_text);
      std::swap(s->anchor, s->undo_anchor);
      std::swap(s->caret, s->undo_caret);
      s->modified = true;
      ensure_caret_visible(w, s);
      changed(w);
      return 1;
    }
    case kMsgEditCanUndo:
      return s && s->can_undo ? 1 : 0;
    case kMsgEditCaretPos:
      return s ? static_cast<LResult>(s->caret) : 0;
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

ClassRegistrar g_edit({kClassEdit, edit_proc, kClassDblClks, kColourWindow + 1});

}  // namespace

void edit_set_limit(ZorWnd w, uint32_t limit) {
  send(w, kMsgEditSetLimit, limit);
}
uint32_t edit_get_limit(ZorWnd w) {
  return static_cast<uint32_t>(send(w, kMsgEditGetLimit));
}
void edit_set_sel(ZorWnd w, int32_t start, int32_t end) {
  // Widened through intptr_t first, so that -1 is still negative when edit_proc casts wp back.
  send(w, kMsgEditSetSel, static_cast<WParam>(static_cast<intptr_t>(start)), end);
}
std::pair<uint32_t, uint32_t> edit_get_sel(ZorWnd w) {
  // Both stay 0 if the window has no state to answer with.
  uint32_t a = 0, b = 0;
  send(w, kMsgEditGetSel, reinterpret_cast<WParam>(&a), reinterpret_cast<LParam>(&b));
  return {a, b};
}
void edit_replace_sel(ZorWnd w, std::u16string_view text, bool can_undo) {
  // The view need not end in a zero, but the message takes a zero-terminated string. The copy
  // lives until send returns; a zero inside the text ends it there.
  std::u16string t(text);
  send(w, kMsgEditReplaceSel, can_undo ? 1 : 0, reinterpret_cast<LParam>(t.c_str()));
}
void edit_set_read_only(ZorWnd w, bool ro) {
  send(w, kMsgEditSetReadOnly, ro ? 1 : 0);
}
bool edit_get_modify(ZorWnd w) {
  return send(w, kMsgEditGetModify) != 0;
}
void edit_set_modify(ZorWnd w, bool m) {
  send(w, kMsgEditSetModify, m ? 1 : 0);
}
int edit_line_count(ZorWnd w) {
  return static_cast<int>(send(w, kMsgEditGetLineCount));
}

}  // namespace ui
