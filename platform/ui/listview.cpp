// Report-view list views: a header of columns over rows of cells (the label in
// column 0, sub-items in the others), single or full-row selection, a label editor
// whose result the parent accepts or refuses, item-changed, click and double-click
// notifications with the cell under the pointer, and keyboard navigation.
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include "internal.h"
#include "listbox_common.h"

#include <algorithm>
#include <unordered_map>

namespace ui {
namespace {

using lists::VScroll;

// Timer that mouse_down sets after a click on an already selected label. kMsgTimer compares its wp
// with this id before calling edit_timer.
constexpr uintptr_t kEditTimer = 1;
constexpr uint32_t kEditDelayMs =
    500;  // the double-click time: a second click would be a double click
// end_edit posts this with the editor's handle in wp, and drop_editor destroys the window when the
// message comes round. It sits at a high offset in the list view's own message range, so new
// public messages must stay clear of it.
constexpr uint32_t kMsgDropEditor = kMsgListViewFirst + 0xF0;  // private: destroy an ended editor

// One column of the header. Its position in ListViewState::cols is also the index of its cell in
// each Row::cells, so insert_column and delete_column have to change both together.
struct Column {
  std::u16string text;
  int width = 50;
  uint32_t fmt = kLvcfmtLeft;
};
// One row. cells[0] is the label and is there even in a list without columns (see fit_cells). The
// vector may be longer or shorter than the column list, so readers go through cell_of or check the
// size first.
struct Row {
  std::vector<std::u16string> cells;
  uint32_t state = 0;
  LParam param = 0;
};

// Everything one list view remembers between messages. It is allocated on kMsgCreate and deleted
// on kMsgNcDestroy. Handlers of the parent run in the middle of many methods here and can change
// rows, so an index must be checked again with valid_row after a notification.
struct ListViewState {
  std::vector<Column> cols;
  std::vector<Row> rows;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  // Index of the first row shown. set_top keeps it between 0 and the row count less one page.
  int top = 0;
  int left = 0;    // horizontal scroll offset in pixels
  int caret = -1;  // the focused row
  bool focused = false;
  // Label editing.
  ZorWnd edit = 0;
  // The row being edited, or -1. This and not `edit` tells whether an edit is running: after
  // end_edit the window handle stays in `edit` until drop_editor clears it.
  int edit_row = -1;
  int pending_edit = -1;  // a click on the selected label waits for the double-click time
  // Mouse tracking.
  bool col_drag = false;
  // The divider being dragged, the pointer's x when the drag began and the column's width at that
  // moment. mouse_move works out each new width from these starting values.
  int drag_col = -1, drag_x = 0, drag_w = 0;
  bool thumb_drag = false;
  bool hthumb_drag = false;
  // Distance from the pointer to the thumb's leading edge at the press, in y for the vertical bar
  // and in x for the horizontal one. It keeps the thumb from jumping under the pointer.
  int thumb_grab = 0;
};

// What edit_proc needs to know about an editor window: the list view it belongs to and the
// procedure that was there before, to which messages are passed on.
struct EditHook {
  ZorWnd list = 0;
  WndProc previous = nullptr;
};
// Keyed by the editor's handle. begin_edit adds the entry and the editor's kMsgNcDestroy removes
// it, so an ended editor keeps its entry until its window is really gone.
std::unordered_map<ZorWnd, EditHook>& edit_hooks() {
  static std::unordered_map<ZorWnd, EditHook> m;
  return m;
}

// Checks the class before the cast, because edit_proc holds only a stored handle and
// get_class_state of another class would be a different type. Callers must handle null.
ListViewState* state_of(ZorWnd w) {
  return is_class(w, kClassListView) ? static_cast<ListViewState*>(get_class_state(w)) : nullptr;
}

int row_h(ZorWnd w) {
  return lists::font_height(w) + 2;
}
// With kLvsNoColumnHeader the height is 0. Rows then start at y 0, and the header tests in
// hit_test and divider_at match no point.
int header_h(ZorWnd w, const ListViewState* s) {
  return (s->style & kLvsNoColumnHeader) ? 0 : lists::font_height(w) + 5;
}
int total_width(const ListViewState* s) {
  int t = 0;
  for (const Column& c : s->cols) t += c.width;
  return t;
}
// Left edge of column k in content pixels, before the horizontal scroll is taken off. With widths
// 50 and 70, k = 1 gives 50 and k = 2 or more gives 120, the total width.
int col_left(const ListViewState* s, int k) {
  int x = 0;
  for (int i = 0; i < k && i < static_cast<int>(s->cols.size()); ++i) x += s->cols[i].width;
  return x;
}
// Which scroll bars the list shows, and the room left for the rows.
struct Bars {
  bool v = false, h = false;
  int view_w = 0, view_h = 0;  // the rows' area right of 0 and below the header
};
// Each bar takes room from the other direction, so the second one may become necessary because of
// the first. Everything that depends on the visible area gets it from here, which keeps painting,
// hit tests and scroll limits in agreement.
Bars bars_of(ZorWnd w, const ListViewState* s) {
  Bars b;
  ZorRect c = get_client_rect(w);
  int hh = header_h(w, s), rh = std::max(1, row_h(w));
  int n = static_cast<int>(s->rows.size());
  int total = total_width(s);
  bool scrolls = !(s->style & kLvsNoScroll);
  // At least one row counts as fitting, so a single row never brings up the vertical bar, however
  // low the window is. With 100 pixels and rows of 20, five rows fit and a sixth does not.
  auto fits = [&](int height) { return n <= std::max(1, height / rh); };
  b.v = scrolls && !fits(c.bottom - hh);
  b.h = scrolls && total > c.right - (b.v ? lists::kScrollWidth : 0);
  // The horizontal bar takes height away. Five rows of 20 fit in 100 pixels, but no longer once
  // kScrollWidth is subtracted, so the vertical bar appears as well. The next line does the same
  // for the width.
  if (b.h && !b.v) b.v = scrolls && !fits(c.bottom - hh - lists::kScrollWidth);
  if (b.v && !b.h) b.h = scrolls && total > c.right - lists::kScrollWidth;
  b.view_w = std::max(0, c.right - (b.v ? lists::kScrollWidth : 0));
  b.view_h = std::max(0, c.bottom - hh - (b.h ? lists::kScrollWidth : 0));
  return b;
}
// Whole rows that fit, never less than 1, so that callers can divide the list into pages and step
// by them even in a tiny window.
int page_rows(ZorWnd w, const ListViewState* s) {
  return std::max(1, bars_of(w, s).view_h / std::max(1, row_h(w)));
}
// Builds the vertical bar afresh from the current state, counted in rows. rect is set only when
// bars_of shows the bar, and paint tests it to see whether there is one. It begins at the client
// top, so the bar also covers the right end of the header.
VScroll scroll_of(ZorWnd w, const ListViewState* s) {
  VScroll v;
  Bars b = bars_of(w, s);
  v.count = static_cast<int>(s->rows.size());
  v.page = page_rows(w, s);
  v.top = s->top;
  if (b.v) {
    ZorRect c = get_client_rect(w);
    v.rect = {c.right - lists::kScrollWidth, c.top, c.right,
              c.bottom - (b.h ? lists::kScrollWidth : 0)};
  }
  return v;
}
// The same structure for the horizontal bar, but count, page and top are pixels here: the total
// column width, the visible width and the scroll offset.
VScroll hscroll_of(ZorWnd w, const ListViewState* s) {
  VScroll v;
  Bars b = bars_of(w, s);
  v.horizontal = true;
  v.count = total_width(s);
  v.page = std::max(1, b.view_w);
  v.top = s->left;
  if (b.h) {
    ZorRect c = get_client_rect(w);
    v.rect = {c.left, c.bottom - lists::kScrollWidth, c.right - (b.v ? lists::kScrollWidth : 0),
              c.bottom};
  }
  return v;
}
int view_right(ZorWnd w, const ListViewState* s) {
  return bars_of(w, s).view_w;
}
int view_bottom(ZorWnd w, const ListViewState* s) {
  return header_h(w, s) + bars_of(w, s).view_h;
}
// Clamps to the part of the columns that does not fit: 300 pixels of columns in a view of 200
// allow offsets 0 to 100. Callers pass the current s->left to pull it back into range after a
// width or the window has changed.
void set_left(ZorWnd w, ListViewState* s, int left) {
  int l = std::clamp(left, 0, std::max(0, total_width(s) - bars_of(w, s).view_w));
  if (l != s->left) {
    s->left = l;
    invalidate(w, nullptr, false);
  }
}
// Clamps so that the last page stays filled: 20 rows with 6 to a page give a highest top of 14. It
// repaints only on a real change, so callers that altered rows must invalidate themselves.
void set_top(ZorWnd w, ListViewState* s, int top) {
  int n = static_cast<int>(s->rows.size());
  int t = std::clamp(top, 0, std::max(0, n - page_rows(w, s)));
  if (t != s->top) {
    s->top = t;
    invalidate(w, nullptr, false);
  }
}
bool valid_row(const ListViewState* s, int r) {
  return r >= 0 && r < static_cast<int>(s->rows.size());
}

// Client coordinates of a cell, not clipped to the view. With a header of 20, rows of 18 and top
// 3, row 5 starts at y = 20 + 2 * 18 = 56. Rows above top get a y above the header's lower edge,
// and a column past the end gets width 0.
ZorRect cell_rect(ZorWnd w, const ListViewState* s, int row, int col) {
  int y = header_h(w, s) + (row - s->top) * row_h(w);
  int x = col_left(s, col) - s->left;
  int cw = col < static_cast<int>(s->cols.size()) ? s->cols[col].width : 0;
  return {x, y, x + cw, y + row_h(w)};
}

// What a click selects: the whole row (full-row selection) or the label column.
ZorRect select_rect(ZorWnd w, const ListViewState* s, int row) {
  if (s->ex_style & kLvxFullRowSelect) {
    ZorRect r = cell_rect(w, s, row, 0);
    r.right = r.left + total_width(s);
    return r;
  }
  ZorRect r = cell_rect(w, s, row, 0);
  const std::u16string& t = s->rows[row].cells.empty() ? u"" : s->rows[row].cells[0];
  int tw = gfx::measure_text(effective_font(w), t).cx;
  // Allows for the 6 pixels that paint leaves on each side of the text, and never goes past the
  // column.
  r.right = std::min(r.right, r.left + tw + 12);
  return r;
}

// Finds the cell under a client point, testing the areas outside the rows first, so that the row
// division only sees points in the rows' area. Header points return before x is looked at. item
// stays -1 unless a row was hit.
ListViewHitTest hit_test(ZorWnd w, const ListViewState* s, ZorPoint p) {
  ListViewHitTest h{p, kLvhtNowhere, -1, -1};
  ZorRect c = get_client_rect(w);
  int hh = header_h(w, s);
  if (p.y < hh && p.y >= 0) {
    h.flags = kLvhtOnHeader;
    return h;
  }
  if (p.y < 0) {
    h.flags = kLvhtAbove;
    return h;
  }
  if (p.y >= c.bottom || p.y >= view_bottom(w, s)) {
    h.flags = kLvhtBelow;
    return h;
  }
  if (p.x < 0) {
    h.flags = kLvhtToLeft;
    return h;
  }
  if (p.x + s->left >= total_width(s) || p.x >= view_right(w, s)) {
    h.flags = kLvhtToRight;
    return h;
  }
  // With a header of 20, rows of 18 and top 3, y = 60 gives 3 + 40 / 18 = row 5. Space below the
  // last row fails the next check and stays kLvhtNowhere.
  int row = s->top + (p.y - hh) / std::max(1, row_h(w));
  if (!valid_row(s, row)) return h;
  int col = 0;
  int x = -s->left;
  for (int k = 0; k < static_cast<int>(s->cols.size()); ++k) {
    if (p.x >= x && p.x < x + s->cols[k].width) {
      col = k;
      break;
    }
    x += s->cols[k].width;
  }
  h.item = row;
  h.sub_item = col;
  h.flags = kLvhtOnItem;
  return h;
}

// ---- Notifications -----------------------------------------------------------------

LResult notify(ZorWnd w, void* rec) {
  ZorWnd parent = get_parent(w);
  return parent ? send(parent, kMsgNotify, get_id(w), reinterpret_cast<LParam>(rec)) : 0;
}
LResult notify_item(ZorWnd w, int32_t code, int item, int sub, ZorPoint pt = {0, 0},
                    uint32_t new_state = 0, uint32_t old_state = 0, uint32_t changed = 0,
                    LParam param = 0) {
  ListViewNotify n{};
  n.hdr = {w, get_id(w), code};
  n.item = item;
  n.sub_item = sub;
  n.new_state = new_state;
  n.old_state = old_state;
  n.changed = changed;
  n.point = pt;
  n.param = param;
  return notify(w, &n);
}

// Changes a row's state bits with the changing / changed notifications; false when
// the parent refused or nothing changed.
bool change_state(ZorWnd w, ListViewState* s, int row, uint32_t state, uint32_t mask) {
  if (!valid_row(s, row)) return false;
  uint32_t old = s->rows[row].state;
  // Only bits in mask change. A row that is selected and focused, given state 0 and mask
  // kLvisSelected, comes out focused only.
  uint32_t now = (old & ~mask) | (state & mask);
  if (now == old) return false;
  // Taken before the parent is asked: the second notification needs it, and the row may have moved
  // or gone by then.
  LParam param = s->rows[row].param;
  if (notify_item(w, kLvnItemChanging, row, 0, {0, 0}, now, old, kLvifState, param)) return false;
  if (!valid_row(s, row)) return false;  // the handler deleted it
  s->rows[row].state = now;
  // Keeps s->caret and the kLvisFocused bit in step, with one focused row at most. The row that
  // loses the caret has its bit cleared directly, so the parent gets no notification for that row.
  if (now & kLvisFocused) {
    if (s->caret >= 0 && s->caret != row && valid_row(s, s->caret))
      s->rows[s->caret].state &= ~kLvisFocused;
    s->caret = row;
  } else if (s->caret == row) {
    s->caret = -1;
  }
  invalidate(w, nullptr, false);
  // Comes last, when the state is complete, because the handler may call back into the list view.
  // Nothing after it touches the row.
  notify_item(w, kLvnItemChanged, row, 0, {0, 0}, now, old, kLvifState, param);
  return true;
}

// Selects one row (and gives it the caret), clearing the others; -1 clears.
void select_only(ZorWnd w, ListViewState* s, int row) {
  for (int i = 0; i < static_cast<int>(s->rows.size()); ++i)
    if (i != row && (s->rows[i].state & kLvisSelected)) change_state(w, s, i, 0, kLvisSelected);
  if (row >= 0) change_state(w, s, row, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
}

// Scrolls as little as needed. With top 0 and 5 rows to a page, row 9 gives top 5, so that it
// becomes the last whole row in view. A row already in view changes nothing.
void ensure_visible(ZorWnd w, ListViewState* s, int row) {
  if (!valid_row(s, row)) return;
  int page = page_rows(w, s);
  if (row < s->top)
    set_top(w, s, row);
  else if (row >= s->top + page)
    set_top(w, s, row - page + 1);
}

// ---- Label editing -------------------------------------------------------------------

void end_edit(ZorWnd w, ListViewState* s, bool accept, bool focus_leaving = false);

// Window procedure put over the editor's own by begin_edit. It turns Enter, Escape and loss of
// focus into end_edit on the list view and passes the rest to the previous procedure.
LResult edit_proc(ZorWnd e, uint32_t msg, WParam wp, LParam lp) {
  auto it = edit_hooks().find(e);
  if (it == edit_hooks().end()) return default_window_proc(e, msg, wp, lp);
  // A copy, because the calls below can destroy the editor and erase its map entry while this
  // message is still being handled.
  EditHook h = it->second;
  ListViewState* s = state_of(h.list);
  // False once the edit has ended, even though the window still exists until kMsgDropEditor
  // arrives. It is also false for an old editor after a new edit has begun, so late messages
  // cannot end the wrong edit.
  bool live = s && s->edit == e && s->edit_row >= 0;
  // The editor ends the list view's edit: the list view's state outlives what its
  // parent does on the end-label-edit notification.
  detail::WindowGuard keep(live ? h.list : 0);
  switch (msg) {
    case kMsgGetDlgCode:
      // Adds to what the edit control itself asks for. Enter and Escape must arrive here as
      // kMsgKeyDown to end the edit.
      return call_window_proc(h.previous, e, msg, wp, lp) | kDlgcWantAllKeys | kDlgcWantArrows |
             kDlgcWantChars;
    case kMsgKeyDown:
      if (live && wp == kKeyEnter) {
        end_edit(h.list, s, true);
        return 0;
      }
      if (live && wp == kKeyEscape) {
        end_edit(h.list, s, false);
        return 0;
      }
      break;
    case kMsgChar:
      // The character messages belonging to Enter, Escape and Tab are dropped, so the edit control
      // does not treat them as typed text.
      if (wp == u'\r' || wp == 0x1B || wp == u'\t') return 0;
      break;
    case kMsgKillFocus: {
      // The edit control finishes its own handling of the focus loss first, then the edit is
      // accepted. The last argument tells end_edit not to pull the focus back from the window that
      // is receiving it.
      LResult r = call_window_proc(h.previous, e, msg, wp, lp);
      if (live) end_edit(h.list, s, true, true);
      return r;
    }
    case kMsgNcDestroy: {
      LResult r = call_window_proc(h.previous, e, msg, wp, lp);
      // Erased after the previous procedure has had its last message. A handle used again later
      // for another window must not find this entry.
      edit_hooks().erase(e);
      return r;
    }
    default:
      break;
  }
  return call_window_proc(h.previous, e, msg, wp, lp);
}

// Starts editing a row's label and returns the editor, or 0 when the row or the columns are
// missing, the parent refuses or the window cannot be created. Enter, Escape, loss of focus and
// the list view's own actions later bring it to end_edit.
ZorWnd begin_edit(ZorWnd w, ListViewState* s, int row) {
  if (!valid_row(s, row) || s->cols.empty()) return 0;
  // One edit at a time: the running one is accepted first. That notifies the parent, which may
  // delete rows, hence the second check of the row.
  if (s->edit_row >= 0) end_edit(w, s, true);
  if (!valid_row(s, row)) return 0;
  s->pending_edit = -1;
  kill_timer(w, kEditTimer);
  ensure_visible(w, s, row);
  set_left(w, s, 0);  // the label column in sight
  std::u16string label = s->rows[row].cells.empty() ? u"" : s->rows[row].cells[0];
  ListViewDispInfo di{};
  di.hdr = {w, get_id(w), kLvnBeginLabelEdit};
  di.item.mask = kLvifText | kLvifParam | kLvifState;
  di.item.item = row;
  di.item.text = label.data();
  di.item.text_max = static_cast<int32_t>(label.size() + 1);
  di.item.param = s->rows[row].param;
  di.item.state = s->rows[row].state;
  // Any answer but 0 forbids the edit. No editor window exists yet at this point, so there is
  // nothing to undo.
  if (notify(w, &di)) return 0;
  if (!valid_row(s, row)) return 0;  // the handler deleted it
  ZorRect r = cell_rect(w, s, row, 0);
  int tw = gfx::measure_text(effective_font(w), label).cx + 16;
  // Wide enough for the column or for the text, whichever is more, but not beyond the view. A
  // column of 50 at x 0 with tw 90 gives right = 90 in a view of 200.
  int right = std::min(view_right(w, s), r.left + std::max(s->cols[0].width, tw));
  // The editor's text stands where the label's text stood.
  int x = r.left + 3;
  ZorWnd e = create_window(kClassEdit, label, kWsChild | kWsBorder | kEsAutoHScroll, 0, x,
                           r.top - 1, std::max(8, right - x), row_h(w) + 2, w, 1);
  if (!e) return 0;
  set_font(e, get_font(w), false);
  WndProc prev = set_window_proc(e, edit_proc);
  edit_hooks()[e] = {w, prev};
  // Both fields are set before the focus moves, because edit_proc needs them to recognise the edit
  // as live when the editor loses the focus again.
  s->edit = e;
  s->edit_row = row;
  show_window(e, true);
  set_focus(e);
  edit_set_sel(e, 0, -1);
  return e;
}

// Ends the edit in a fixed order: mark it ended, read the text, ask the parent, store the label,
// give back the focus and have the window destroyed later. Calling it with no edit running does
// nothing, so callers need not check.
void end_edit(ZorWnd w, ListViewState* s, bool accept, bool focus_leaving) {
  if (s->edit_row < 0) return;
  int row = s->edit_row;
  ZorWnd e = s->edit;
  // Cleared before anything that can call back. The parent's handler or a focus change may lead
  // here again, and the second call then returns at once instead of notifying twice.
  s->edit_row = -1;
  std::u16string text = get_text(e);
  ListViewDispInfo di{};
  di.hdr = {w, get_id(w), kLvnEndLabelEdit};
  di.item.mask = kLvifText | kLvifParam;
  di.item.item = row;
  // A null text tells the parent that the edit was cancelled. Its answer matters only for an
  // accepted edit, where 0 leaves the old label in place.
  di.item.text = accept ? text.data() : nullptr;
  di.item.text_max = static_cast<int32_t>(text.size() + 1);
  di.item.param = valid_row(s, row) ? s->rows[row].param : 0;
  // The list takes the focus back unless the editor is losing it to another window.
  bool had_focus = !focus_leaving && get_focus() == e;
  LResult ok = notify(w, &di);
  if (accept && ok && valid_row(s, row)) {
    if (s->rows[row].cells.empty()) s->rows[row].cells.resize(1);
    s->rows[row].cells[0] = text;
  }
  invalidate(w, nullptr, true);
  if (had_focus && is_window(w)) set_focus(w);
  // The editor may be inside its own message handling: it goes once that is over.
  if (is_window(e)) {
    // Moved out of sight at once, since the posted message is handled later. Destroying it here
    // could free the window while edit_proc is still working for it.
    move_window(e, -1000, -1000, 1, 1, false);
    post(w, kMsgDropEditor, static_cast<WParam>(e));
  }
}

// ---- Painting -----------------------------------------------------------------------

void draw_cell_text(ZorDC dc, const ZorRect& r, std::u16string_view t, uint32_t fmt, int pad) {
  ZorRect tr{r.left + pad, r.top, r.right - pad, r.bottom};
  uint32_t align = (fmt & kLvcfmtCenter)  ? gfx::kDtCenter
                   : (fmt & kLvcfmtRight) ? gfx::kDtRight
                                          : gfx::kDtLeft;
  gfx::draw_text(
      dc, t, &tr,
      align | gfx::kDtVCenter | gfx::kDtSingleLine | gfx::kDtNoPrefix | gfx::kDtEndEllipsis);
}

// Draws rows, then grid lines, then the header and the scroll bars, so that the later parts cover
// what sticks out from the earlier ones. The whole client area is filled first, which is why
// kMsgEraseBkgnd has nothing to do.
void paint(ZorWnd w, ListViewState* s) {
  PaintInfo pi = begin_paint(w);
  ZorDC dc = pi.dc;
  if (!dc) {
    // begin_paint is matched by end_paint even when there is nothing to draw on.
    end_paint(w, pi);
    return;
  }
  bool enabled = is_enabled(w);
  ZorRect c = get_client_rect(w);
  int right = view_right(w, s);
  fill_sys(dc, c, kColourWindow);
  gfx::select_font(dc, effective_font(w));
  gfx::set_bk_mode(dc, gfx::BkMode::Transparent);
  int hh = header_h(w, s);
  int rh = row_h(w);
  // Rows.
  int n = static_cast<int>(s->rows.size());
  // One row more than a full page, for the row that is cut off at the bottom.
  int first = s->top, last = std::min(n, s->top + page_rows(w, s) + 1);
  for (int i = first; i < last; ++i) {
    const Row& row = s->rows[i];
    bool selected = (row.state & kLvisSelected) != 0;
    // Without the focus the selection is shown only with kLvsShowSelAlways, and then in the button
    // face colour. The highlight colour needs both the focus and an enabled window.
    bool show_sel = selected && (s->focused || (s->style & kLvsShowSelAlways));
    bool active_sel = selected && s->focused && enabled;
    ZorRect sel = select_rect(w, s, i);
    if (show_sel) fill_sys(dc, sel, active_sel ? kColourHighlight : kColourBtnFace);
    for (int k = 0; k < static_cast<int>(s->cols.size()); ++k) {
      ZorRect cr = cell_rect(w, s, i, k);
      std::u16string_view t = k < static_cast<int>(row.cells.size())
                                  ? std::u16string_view(row.cells[k])
                                  : std::u16string_view();
      bool in_sel = show_sel && ((s->ex_style & kLvxFullRowSelect) || k == 0);
      ZorColour fg = !enabled                 ? sys_colour(kColourGrayText)
                     : (in_sel && active_sel) ? sys_colour(kColourHighlightText)
                                              : sys_colour(kColourWindowText);
      gfx::set_text_colour(dc, fg);
      int saved = gfx::save_dc(dc);
      // Keeps the text inside its column and off the vertical scroll bar. The clip is undone by
      // restore_dc, so it does not add up from cell to cell.
      gfx::intersect_clip(dc, {cr.left, cr.top, std::min(cr.right, right), cr.bottom});
      draw_cell_text(dc, cr, t, s->cols[k].fmt, 6);
      gfx::restore_dc(dc, saved);
    }
    if (s->ex_style & kLvxGridLines) {
      gfx::Brush g = sys_brush(kColour3dLight);
      gfx::fill_rect(dc,
                     {0, cell_rect(w, s, i, 0).bottom - 1, std::min(right, total_width(s)),
                      cell_rect(w, s, i, 0).bottom},
                     g);
    }
    if (s->focused && i == s->caret && enabled) draw_focus(dc, sel);
  }
  if (s->ex_style & kLvxGridLines) {
    gfx::Brush g = sys_brush(kColour3dLight);
    int x = 0;
    for (const Column& col : s->cols) {
      x += col.width;
      gfx::fill_rect(dc, {x - 1, hh, x, std::min(c.bottom, hh + (last - first) * rh)}, g);
    }
  }
  // Header.
  if (hh > 0) {
    int x = -s->left;
    // Runs one step past the last column: the extra step draws an empty header piece from the last
    // column to the right edge of the view. Columns of width 0 are skipped.
    for (int k = 0; k <= static_cast<int>(s->cols.size()); ++k) {
      bool filler = k == static_cast<int>(s->cols.size());
      int cw = filler ? std::max(0, right - x) : s->cols[k].width;
      if (cw <= 0) continue;
      ZorRect hr{x, 0, x + cw, hh};
      fill_sys(dc, hr, kColourBtnFace);
      // draw_edge gets a copy, so hr keeps its full size for the clip and the text.
      ZorRect e = hr;
      draw_edge(dc, &e, kEdgeRaised, kBfRect);
      if (!filler) {
        int saved = gfx::save_dc(dc);
        gfx::intersect_clip(dc, {hr.left, hr.top, std::min(hr.right, right), hr.bottom});
        if (enabled) {
          gfx::set_text_colour(dc, sys_colour(kColourBtnText));
          draw_cell_text(dc, hr, s->cols[k].text, s->cols[k].fmt, 6);
        } else {
          ZorRect tr{hr.left + 6, hr.top, hr.right - 6, hr.bottom};
          draw_text_disabled(dc, s->cols[k].text, &tr,
                             gfx::kDtLeft | gfx::kDtVCenter | gfx::kDtSingleLine |
                                 gfx::kDtNoPrefix | gfx::kDtEndEllipsis);
        }
        gfx::restore_dc(dc, saved);
      }
      x += cw;
      if (x >= right) break;
      if (x < 0 && filler) break;
    }
  }
  scroll_of(w, s).draw(dc, enabled);
  VScroll hb = hscroll_of(w, s);
  hb.draw(dc, enabled);
  // With both bars shown, neither covers the corner where they meet, so it is filled here.
  if (hb.rect.right > hb.rect.left && scroll_of(w, s).rect.right > scroll_of(w, s).rect.left)
    fill_sys(dc, {hb.rect.right, hb.rect.top, c.right, c.bottom}, kColourBtnFace);
  end_paint(w, pi);
}

// ---- Mouse and keys ------------------------------------------------------------------

int divider_at(ZorWnd w, const ListViewState* s, ZorPoint p) {
  if (p.y < 0 || p.y >= header_h(w, s)) return -1;
  int x = -s->left;
  for (int k = 0; k < static_cast<int>(s->cols.size()); ++k) {
    x += s->cols[k].width;
    if (p.x >= x - 3 && p.x <= x + 3) return k;
  }
  return -1;
}

// Handles a press in this order: scroll bars, dividers, header, rows. The vertical bar overlaps
// the header and the dividers lie within it, so a different order would give presses to the wrong
// part.
void mouse_down(ZorWnd w, ListViewState* s, ZorPoint p, bool dbl) {
  // Read before end_edit and set_focus, both of which can give the list the focus and set the
  // flag. A click that merely brings the focus here must not start the wait for a label edit.
  bool had_focus = s->focused;
  if (s->edit_row >= 0) end_edit(w, s, true);
  if (get_focus() != w) set_focus(w);
  s->pending_edit = -1;
  kill_timer(w, kEditTimer);
  VScroll hb = hscroll_of(w, s);
  VScroll::Part hpart = hb.hit(p);
  if (hpart != VScroll::kNone) {
    // A page step keeps 10 pixels of the old view in sight: a view of 200 moves by 190. The arrows
    // move by 10.
    int page = std::max(1, hb.page - 10);
    if (hpart == VScroll::kThumb) {
      s->hthumb_drag = true;
      s->thumb_grab = p.x - hb.thumb().left;
      set_capture(w);
    } else {
      set_left(w, s, VScroll::scrolled(hpart, s->left, 10, page));
    }
    return;
  }
  VScroll v = scroll_of(w, s);
  VScroll::Part part = v.hit(p);
  if (part != VScroll::kNone) {
    int page = std::max(1, page_rows(w, s) - 1);
    if (part == VScroll::kThumb) {
      s->thumb_drag = true;
      // Pressing at y 42 on a thumb whose top is at 30 stores 12. When the pointer reaches 60,
      // mouse_move asks for the row that puts the thumb's top at 48.
      s->thumb_grab = p.y - v.thumb().top;
      set_capture(w);
    } else {
      set_top(w, s, VScroll::scrolled(part, s->top, 1, page));
    }
    return;
  }
  int div = divider_at(w, s, p);
  if (div >= 0) {
    s->col_drag = true;
    s->drag_col = div;
    s->drag_x = p.x;
    s->drag_w = s->cols[div].width;
    set_capture(w);
    return;
  }
  ListViewHitTest h = hit_test(w, s, p);
  if (h.flags & kLvhtOnHeader) {
    if (!(s->style & kLvsNoSortHeader)) {
      int x = -s->left;
      for (int k = 0; k < static_cast<int>(s->cols.size()); ++k) {
        if (p.x >= x && p.x < x + s->cols[k].width) {
          // Column clicks carry item -1 and the column in sub_item. A press near a divider has
          // already begun a drag above, and one to the right of the last column matches no column
          // and sends nothing.
          notify_item(w, kLvnColumnClick, -1, k, p);
          break;
        }
        x += s->cols[k].width;
      }
    }
    return;
  }
  int row = h.item;
  bool on_item = row >= 0 && ((s->ex_style & kLvxFullRowSelect) || h.sub_item == 0);
  if (!on_item) row = -1;
  // Has to be read before select_only, after which the clicked row would normally count as
  // selected in any case.
  bool was_selected = row >= 0 && (s->rows[row].state & kLvisSelected);
  select_only(w, s, row);
  // Editing needs a second, separate click on a label that was already selected in a focused list.
  // It only starts the timer: a double click arriving in time comes through here again and cancels
  // it.
  if (!dbl && row >= 0 && was_selected && had_focus && (s->style & kLvsEditLabels) &&
      h.sub_item == 0) {
    s->pending_edit = row;
    set_timer(w, kEditTimer, kEditDelayMs);
  }
  notify_item(w, dbl ? kNmDblClk : kNmClick, on_item ? h.item : -1, on_item ? h.sub_item : -1, p);
}

// Tells the parent about the key first and reads the row count and caret afterwards, because the
// handler may change the rows. The modifiers go to the parent but do not affect the selection
// here.
void key_down(ZorWnd w, ListViewState* s, uint32_t key, uint32_t mods) {
  ListViewKeyDown kd{{w, get_id(w), kLvnKeyDown}, key, mods};
  notify(w, &kd);
  int n = static_cast<int>(s->rows.size());
  if (n == 0) return;
  int cur = s->caret;
  int target = -1;
  int page = std::max(1, page_rows(w, s) - 1);
  switch (key) {
    case kKeyUp:
      // Without a caret, the movement keys and Space go to row 0, apart from End, which goes to
      // the last row.
      target = cur < 0 ? 0 : cur - 1;
      break;
    case kKeyDown:
      target = cur < 0 ? 0 : cur + 1;
      break;
    case kKeyHome:
      target = 0;
      break;
    case kKeyEnd:
      target = n - 1;
      break;
    case kKeyPageUp:
      target = cur < 0 ? 0 : cur - page;
      break;
    case kKeyPageDown:
      target = cur < 0 ? 0 : cur + page;
      break;
    case kKeySpace:
      target = cur < 0 ? 0 : cur;
      break;
    case kKeyF2:
      if ((s->style & kLvsEditLabels) && valid_row(s, cur)) begin_edit(w, s, cur);
      return;
    default:
      return;
  }
  // Movement past either end stops at the end: caret 2 less a page of 5 is -3 and becomes row 0.
  target = std::clamp(target, 0, n - 1);
  select_only(w, s, target);
  ensure_visible(w, s, target);
}

// ---- Items and columns ---------------------------------------------------------------

bool copy_out(std::u16string_view t, char16_t* buf, int32_t cap, LResult* len = nullptr) {
  if (!buf || cap <= 0) return false;
  size_t k = std::min<size_t>(t.size(), static_cast<size_t>(cap - 1));
  std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k), buf);
  buf[k] = 0;
  if (len) *len = static_cast<LResult>(k);
  return true;
}

// Gives a row a cell for each column and at least one, so a label exists even before the first
// column. The comparison in insert_item reads cells[0] without a check because of this. It never
// removes cells.
void fit_cells(ListViewState* s, Row& r) {
  size_t want = std::max<size_t>(1, s->cols.size());
  if (r.cells.size() < want) r.cells.resize(want);
}

LResult insert_item(ZorWnd w, ListViewState* s, const ListViewItem* it) {
  if (!it || it->sub_item != 0) return -1;
  Row r;
  fit_cells(s, r);
  if ((it->mask & kLvifText) && it->text) r.cells[0] = it->text;
  if (it->mask & kLvifParam) r.param = it->param;
  // The state is stored directly, so the parent receives kLvnInsertItem but no item-changed
  // notification for it.
  if (it->mask & kLvifState) r.state = it->state & it->state_mask & (kLvisSelected | kLvisFocused);
  int n = static_cast<int>(s->rows.size());
  // An index outside the list appends: with 3 rows, 10 or -1 both become 3. A sorted list ignores
  // the index altogether.
  int at = (it->item < 0 || it->item > n) ? n : it->item;
  if (s->style & (kLvsSortAscending | kLvsSortDescending)) {
    // Sorted lists place each new row by its label, ignoring case.
    bool down = (s->style & kLvsSortDescending) != 0;
    at = 0;
    while (at < n) {
      int c = lists::compare_nocase(s->rows[at].cells[0], r.cells[0]);
      // Equal labels are passed over, so a new row goes after the ones it equals. Putting "b" into
      // a, B, c in ascending order passes a and B and stops at c, giving index 2.
      if (down ? c < 0 : c > 0) break;
      ++at;
    }
  }
  s->rows.insert(s->rows.begin() + at, std::move(r));
  // Rows from `at` on have moved down by one, so the indexes kept in the state follow. This must
  // precede the focus step below, which uses s->caret to find the old focused row.
  if (s->caret >= at) ++s->caret;
  if (s->edit_row >= at) ++s->edit_row;
  if (s->rows[at].state & kLvisFocused) {
    if (valid_row(s, s->caret) && s->caret != at) s->rows[s->caret].state &= ~kLvisFocused;
    s->caret = at;
  }
  invalidate(w, nullptr, false);
  notify_item(w, kLvnInsertItem, at, 0, {0, 0}, 0, 0, 0, s->rows[at].param);
  return at;
}

LResult delete_item(ZorWnd w, ListViewState* s, int row) {
  if (!valid_row(s, row)) return 0;
  // The edit is cancelled while its row still exists, so the parent's end-label-edit notification
  // can carry the right param.
  if (s->edit_row == row) end_edit(w, s, false);
  if (!valid_row(s, row)) return 0;
  // Sent before the row is erased, so the parent can still look at it and release what param
  // refers to.
  notify_item(w, kLvnDeleteItem, row, 0, {0, 0}, 0, 0, 0, s->rows[row].param);
  if (!valid_row(s, row)) return 0;  // the handler deleted rows
  s->rows.erase(s->rows.begin() + row);
  if (s->caret == row)
    s->caret = -1;
  else if (s->caret > row)
    --s->caret;
  if (s->edit_row > row) --s->edit_row;
  // A waiting edit of this row or a later one is dropped, as its index no longer names the clicked
  // row. The timer may still fire, but edit_timer then finds -1.
  if (s->pending_edit >= row) s->pending_edit = -1;
  // Passing the current top looks pointless but clamps it again: with 10 rows, 5 to a page and top
  // 5, losing a row brings top to 4.
  set_top(w, s, s->top);
  invalidate(w, nullptr, false);
  return 1;
}

// ---- Mouse tracking, the edit timer and the ended editor ----------------------------

void mouse_move(ZorWnd w, ListViewState* s, ZorPoint p) {
  // The column is checked on each move, because the parent may delete columns while the button is
  // down.
  if (s->col_drag && s->drag_col >= 0 && s->drag_col < static_cast<int>(s->cols.size())) {
    // A column of 50 grabbed at x 48 becomes 80 wide when the pointer is at 78. Far to the left
    // the width stops at 0, and it grows again from the same starting values when the pointer
    // returns.
    s->cols[s->drag_col].width = std::max(0, s->drag_w + p.x - s->drag_x);
    set_left(w, s, s->left);
    invalidate(w, nullptr, false);
  } else if (s->thumb_drag) {
    set_top(w, s, scroll_of(w, s).top_for_thumb(p.y - s->thumb_grab));
  } else if (s->hthumb_drag) {
    set_left(w, s, hscroll_of(w, s).top_for_thumb(p.x - s->thumb_grab));
  }
}

// The button went up or the mouse went elsewhere: any drag ends.
void end_drags(ZorWnd w, ListViewState* s, bool button_up) {
  if (!(s->col_drag || s->thumb_drag || s->hthumb_drag)) return;
  // The flags go down before release_capture, which can bring kMsgCaptureChanged back to this
  // method. It then finds no drag and returns.
  s->col_drag = s->thumb_drag = s->hthumb_drag = false;
  if (button_up && get_capture() == w) release_capture();
}

// The double-click time passed after a click on the selected label: edit it.
void edit_timer(ZorWnd w, ListViewState* s) {
  // One firing is enough, so the timer is stopped before anything else. The focus and the
  // selection are checked again because both may have changed during the wait.
  kill_timer(w, kEditTimer);
  int r = s->pending_edit;
  s->pending_edit = -1;
  if (valid_row(s, r) && s->focused && (s->rows[r].state & kLvisSelected)) begin_edit(w, s, r);
}

// Three cases: the editor has already been replaced by a newer one, so only its window goes; it is
// the last one and its edit has ended, so the handle is cleared too; or it belongs to a running
// edit and stays.
void drop_editor(ListViewState* s, ZorWnd e) {
  if (!is_window(e)) return;
  if (e != s->edit) {
    destroy_window(e);
  } else if (s->edit_row < 0) {
    s->edit = 0;
    destroy_window(e);
  }
}

// ---- Rows and cells ------------------------------------------------------------------

// The text of cell (row, sub) or an empty view.
std::u16string_view cell_of(const Row& r, int sub) {
  return static_cast<size_t>(sub) < r.cells.size() ? std::u16string_view(r.cells[sub])
                                                   : std::u16string_view();
}

// Widens the row when the cell lies beyond its end, with empty cells in between. A null text
// stores an empty string.
void store_cell(Row& r, int sub, const char16_t* text) {
  if (static_cast<size_t>(sub) >= r.cells.size()) r.cells.resize(sub + 1);
  r.cells[sub] = text ? text : u"";
}

// param and state belong to the row, so they are taken only for sub-item 0. The result is 1 for a
// valid row even when the parent refuses the state change.
LResult set_item(ZorWnd w, ListViewState* s, const ListViewItem* it) {
  if (!it || !valid_row(s, it->item) || it->sub_item < 0) return 0;
  Row& r = s->rows[it->item];
  if (it->mask & kLvifText) store_cell(r, it->sub_item, it->text);
  if ((it->mask & kLvifParam) && it->sub_item == 0) r.param = it->param;
  invalidate(w, nullptr, false);
  // State comes last, since change_state runs the parent's handlers. Those may delete rows, and r
  // must not be used after that.
  if ((it->mask & kLvifState) && it->sub_item == 0)
    change_state(w, s, it->item, it->state, it->state_mask);
  return 1;
}

// Fills only the fields that mask names. Text is cut to the caller's buffer and state is reduced
// to the bits in state_mask.
LResult get_item(const ListViewState* s, ListViewItem* it) {
  if (!it || !valid_row(s, it->item) || it->sub_item < 0) return 0;
  const Row& r = s->rows[it->item];
  if (it->mask & kLvifText) copy_out(cell_of(r, it->sub_item), it->text, it->text_max);
  if (it->mask & kLvifParam) it->param = r.param;
  if (it->mask & kLvifState) it->state = r.state & it->state_mask;
  return 1;
}

LResult set_item_text(ZorWnd w, ListViewState* s, int row, const ListViewItem* it) {
  if (!it || !valid_row(s, row) || it->sub_item < 0) return 0;
  store_cell(s->rows[row], it->sub_item, it->text);
  invalidate(w, nullptr, false);
  return 1;
}

LResult get_item_text(const ListViewState* s, int row, ListViewItem* it) {
  if (!it || !valid_row(s, row) || it->sub_item < 0) return 0;
  LResult len = 0;
  copy_out(cell_of(s->rows[row], it->sub_item), it->text, it->text_max, &len);
  return len;
}

// Cancels a running edit, then sends one kLvnDeleteAllItems with item -1. There is no
// kLvnDeleteItem for the single rows, so a parent that frees data by param has to handle this
// notification too.
LResult delete_all(ZorWnd w, ListViewState* s) {
  if (s->edit_row >= 0) end_edit(w, s, false);
  notify_item(w, kLvnDeleteAllItems, -1, 0);
  s->rows.clear();
  s->caret = -1;
  s->top = 0;
  s->pending_edit = -1;
  invalidate(w, nullptr, false);
  return 1;
}

// The state of one row, or of every row for -1.
LResult set_item_state(ZorWnd w, ListViewState* s, int row, const ListViewItem* it) {
  if (!it) return 0;
  if (row == -1) {
    for (int i = 0; i < static_cast<int>(s->rows.size()); ++i)
      change_state(w, s, i, it->state, it->state_mask);
    return 1;
  }
  if (!valid_row(s, row)) return 0;
  change_state(w, s, row, it->state, it->state_mask);
  return 1;
}

// The next row after `row` (from the top for -1; upwards with kLvniAbove) that has
// the states `flags` asks for.
LResult next_item(const ListViewState* s, int row, uint32_t flags) {
  int n = static_cast<int>(s->rows.size());
  uint32_t want = flags & (kLvniSelected | kLvniFocused);
  bool up = (flags & kLvniAbove) != 0;
  // The search begins beside the given row, not on it: row 2 leads to 3, or to 1 when going up.
  // From -1 it starts at row 0, or at the last row when going up. It does not wrap round, and
  // without state flags the first row reached is the answer.
  int i = row < 0 ? (up ? n - 1 : 0) : (up ? row - 1 : row + 1);
  for (; i >= 0 && i < n; i += up ? -1 : 1) {
    uint32_t st = s->rows[i].state;
    bool ok = (!(want & kLvniSelected) || (st & kLvisSelected)) &&
              (!(want & kLvniFocused) || (st & kLvisFocused));
    if (ok) return i;
  }
  return -1;
}

// ---- Columns -------------------------------------------------------------------------

bool valid_column(const ListViewState* s, int col) {
  return col >= 0 && col < static_cast<int>(s->cols.size());
}

LResult insert_column(ZorWnd w, ListViewState* s, int col, const ListViewColumn* c) {
  if (!c) return -1;
  Column column;
  if ((c->mask & kLvcfText) && c->text) column.text = c->text;
  if (c->mask & kLvcfWidth) column.width = std::max(0, c->width);
  if (c->mask & kLvcfFormat) column.fmt = c->fmt;
  int n = static_cast<int>(s->cols.size());
  int at = (col < 0 || col > n) ? n : col;
  bool first = s->cols.empty();
  s->cols.insert(s->cols.begin() + at, std::move(column));
  for (Row& r : s->rows) {
    // The first column takes over the label the rows already have. Later ones insert an empty cell
    // at their own position, so cells a, b with a column put in at 1 become a, empty, b.
    if (first) {
      fit_cells(s, r);
    } else if (static_cast<size_t>(at) <= r.cells.size()) {
      r.cells.insert(r.cells.begin() + at, std::u16string());
    }
    fit_cells(s, r);
  }
  invalidate(w, nullptr, false);
  return at;
}

LResult set_column(ZorWnd w, ListViewState* s, int col, const ListViewColumn* c) {
  if (!c || !valid_column(s, col)) return 0;
  if (c->mask & kLvcfText) s->cols[col].text = c->text ? c->text : u"";
  if (c->mask & kLvcfWidth) s->cols[col].width = std::max(0, c->width);
  if (c->mask & kLvcfFormat) s->cols[col].fmt = c->fmt;
  invalidate(w, nullptr, false);
  return 1;
}

LResult get_column(const ListViewState* s, int col, ListViewColumn* c) {
  if (!c || !valid_column(s, col)) return 0;
  if (c->mask & kLvcfText) copy_out(s->cols[col].text, c->text, c->text_max);
  if (c->mask & kLvcfWidth) c->width = s->cols[col].width;
  if (c->mask & kLvcfFormat) c->fmt = s->cols[col].fmt;
  if (c->mask & kLvcfSubItem) c->sub_item = col;
  return 1;
}

// Removes the column's cell from the rows too, but a row's last cell stays. After the only column
// is deleted the labels therefore survive, and the next first column shows them again.
LResult delete_column(ZorWnd w, ListViewState* s, int col) {
  if (!valid_column(s, col)) return 0;
  s->cols.erase(s->cols.begin() + col);
  for (Row& r : s->rows)
    if (static_cast<size_t>(col) < r.cells.size() && r.cells.size() > 1)
      r.cells.erase(r.cells.begin() + col);
  invalidate(w, nullptr, false);
  return 1;
}

LResult set_column_width(ZorWnd w, ListViewState* s, int col, int width) {
  if (!valid_column(s, col)) return 0;
  s->cols[col].width = std::max(0, width);
  // Narrower columns may leave the scroll offset beyond the new limit, so it is clamped again.
  set_left(w, s, s->left);
  invalidate(w, nullptr, false);
  return 1;
}

// ---- Geometry queries ----------------------------------------------------------------

// The hit test of the messages: the plain one finds rows only on their label (unless
// the whole row selects) and answers sub-item 0.
LResult hit_test_message(ZorWnd w, const ListViewState* s, ListViewHitTest* h, bool sub_items) {
  if (!h) return -1;
  ListViewHitTest r = hit_test(w, s, h->point);
  if (!sub_items && r.item >= 0 && !(s->ex_style & kLvxFullRowSelect) && r.sub_item != 0) {
    r.item = -1;
    r.flags = kLvhtNowhere;
  }
  h->flags = r.flags;
  h->item = r.item;
  h->sub_item = sub_items ? r.sub_item : 0;
  return r.item;
}

// A row's whole width, from the label's left.
ZorRect row_bounds(ZorWnd w, const ListViewState* s, int row) {
  ZorRect a = cell_rect(w, s, row, 0);
  a.right = a.left + total_width(s);
  return a;
}

// r->left names the part (kLvir*) on the way in.
LResult item_rect(ZorWnd w, const ListViewState* s, int row, ZorRect* r) {
  if (!r || !valid_row(s, row)) return 0;
  *r = r->left == kLvirLabel ? cell_rect(w, s, row, 0) : row_bounds(w, s, row);
  return 1;
}

// r->top names the column and r->left the part (kLvir*) on the way in.
LResult sub_item_rect(ZorWnd w, const ListViewState* s, int row, ZorRect* r) {
  if (!r || !valid_row(s, row)) return 0;
  // Both inputs are read out before *r is overwritten with the result.
  int col = r->top;
  int part = r->left;
  // Column 0 is accepted even in a list without columns; cell_rect then gives it width 0.
  if (col < 0 || col >= std::max(1, static_cast<int>(s->cols.size()))) return 0;
  *r = (col == 0 && part == kLvirBounds) ? row_bounds(w, s, row) : cell_rect(w, s, row, col);
  return 1;
}

LResult set_extended_style(ZorWnd w, ListViewState* s, uint32_t mask, uint32_t styles) {
  uint32_t old = s->ex_style;
  // A mask of 0 means all bits, so `styles` replaces the whole set. Otherwise bits outside the
  // mask keep their values. The former styles are returned.
  if (!mask) mask = 0xFFFFFFFFu;
  s->ex_style = (old & ~mask) | (styles & mask);
  invalidate(w, nullptr, false);
  return old;
}

// ---- The procedure -------------------------------------------------------------------

LResult listview_proc(ZorWnd w, uint32_t msg, WParam wp, LParam lp) {
  ListViewState* s = static_cast<ListViewState*>(get_class_state(w));
  if (msg == kMsgCreate) {
    auto* st = new ListViewState;
    st->style = reinterpret_cast<const CreateInfo*>(lp)->style;
    set_class_state(w, st);
    return 0;
  }
  if (msg == kMsgNcDestroy) {
    delete s;
    // Cleared after the delete, so later messages and state_of find null instead of a freed
    // pointer.
    set_class_state(w, nullptr);
    return default_window_proc(w, msg, wp, lp);
  }
  if (!s) return default_window_proc(w, msg, wp, lp);
  // The row or the column a message names.
  int row = static_cast<int>(static_cast<intptr_t>(wp));
  int col = row;
  // The casts only give lp a type. Which pointer is valid depends on the message, and lp may be a
  // plain number.
  auto* item = reinterpret_cast<ListViewItem*>(lp);
  auto* column = reinterpret_cast<ListViewColumn*>(lp);
  auto* rect = reinterpret_cast<ZorRect*>(lp);
  switch (msg) {
    case kMsgPaint:
      paint(w, s);
      return 0;
    case kMsgEraseBkgnd:
      // Answers that erasing is done, as paint fills the whole client area itself.
      return 1;
    case kMsgStyleChanged:
      if (wp == 0) s->style = get_style(w);
      invalidate(w, nullptr, false);
      return 0;
    case kMsgSize:
      // A larger window shows more, so the old offsets may lie past the new limits. Both are
      // clamped again.
      set_top(w, s, s->top);
      set_left(w, s, s->left);
      return 0;
    case kMsgSetFont:
      default_window_proc(w, msg, wp, lp);
      invalidate(w, nullptr, false);
      return 0;
    case kMsgGetDlgCode:
      return kDlgcWantArrows | kDlgcWantChars;
    case kMsgSetFocus:
      s->focused = true;
      invalidate(w, nullptr, false);
      notify_item(w, kNmSetFocus, -1, -1);
      return 0;
    case kMsgKillFocus:
      s->focused = false;
      // A list without the focus must not open an editor, so the waiting edit is dropped along
      // with its timer.
      s->pending_edit = -1;
      kill_timer(w, kEditTimer);
      invalidate(w, nullptr, false);
      notify_item(w, kNmKillFocus, -1, -1);
      return 0;
    case kMsgEnable:
      invalidate(w, nullptr, false);
      return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
      mouse_down(w, s, lists::point_of(lp), msg == kMsgLButtonDblClk);
      return 0;
    case kMsgMouseMove:
      mouse_move(w, s, lists::point_of(lp));
      return 0;
    case kMsgLButtonUp:
    case kMsgCaptureChanged:
      end_drags(w, s, msg == kMsgLButtonUp);
      return 0;
    case kMsgRButtonDown: {
      // A right click reports the cell under the pointer, or -1, and leaves selection and focus
      // alone.
      ListViewHitTest h = hit_test(w, s, lists::point_of(lp));
      notify_item(w, kNmRClick, h.item, h.sub_item, lists::point_of(lp));
      return 0;
    }
    case kMsgMouseWheel:
      // A delta of 120 moves up by 3 rows and -120 down by 3. Deltas smaller than 40 either way
      // divide to 0.
      set_top(w, s, s->top - hi_int16(wp) / 40);
      return 0;
    case kMsgTimer:
      if (wp == kEditTimer) edit_timer(w, s);
      return 0;
    case kMsgKeyDown:
      key_down(w, s, static_cast<uint32_t>(wp), static_cast<uint32_t>(lp));
      return 0;
    case kMsgDropEditor:
      drop_editor(s, static_cast<ZorWnd>(wp));
      return 0;

    case kMsgListViewGetItemCount:
      return static_cast<LResult>(s->rows.size());
    case kMsgListViewInsertItem:
      return insert_item(w, s, item);
    case kMsgListViewSetItem:
      return set_item(w, s, item);
    case kMsgListViewGetItem:
      return get_item(s, item);
    case kMsgListViewSetItemText:
      return set_item_text(w, s, row, item);
    case kMsgListViewGetItemText:
      return get_item_text(s, row, item);
    case kMsgListViewDeleteItem:
      return delete_item(w, s, row);
    case kMsgListViewDeleteAllItems:
      return delete_all(w, s);
    case kMsgListViewSetItemState:
      return set_item_state(w, s, row, item);
    case kMsgListViewGetItemState:
      return valid_row(s, row)
                 ? static_cast<LResult>(s->rows[row].state & static_cast<uint32_t>(lp))
                 : 0;
    case kMsgListViewGetNextItem:
      return next_item(s, row, static_cast<uint32_t>(lp));

    case kMsgListViewInsertColumn:
      return insert_column(w, s, col, column);
    case kMsgListViewSetColumn:
      return set_column(w, s, col, column);
    case kMsgListViewGetColumn:
      return get_column(s, col, column);
    case kMsgListViewDeleteColumn:
      return delete_column(w, s, col);
    case kMsgListViewGetColumnWidth:
      return valid_column(s, col) ? s->cols[col].width : 0;
    case kMsgListViewSetColumnWidth:
      return set_column_width(w, s, col, static_cast<int>(lp));
    case kMsgListViewGetColumnCount:
      return static_cast<LResult>(s->cols.size());

    case kMsgListViewHitTest:
    case kMsgListViewSubItemHitTest:
      return hit_test_message(w, s, reinterpret_cast<ListViewHitTest*>(lp),
                              msg == kMsgListViewSubItemHitTest);
    case kMsgListViewGetItemRect:
      return item_rect(w, s, row, rect);
    case kMsgListViewGetSubItemRect:
      return sub_item_rect(w, s, row, rect);
    case kMsgListViewEnsureVisible:
      ensure_visible(w, s, row);
      return valid_row(s, row) ? 1 : 0;
    case kMsgListViewGetTopIndex:
      return s->top;
    case kMsgListViewGetCountPerPage:
      return page_rows(w, s);
    case kMsgListViewScroll:
      // wp is a distance in pixels to the side and lp a number of rows. Both may be negative, and
      // the setters clamp the result.
      set_left(w, s, s->left + static_cast<int>(static_cast<intptr_t>(wp)));
      set_top(w, s, s->top + static_cast<int>(lp));
      return 1;
    case kMsgListViewGetHeaderHeight:
      return header_h(w, s);

    case kMsgListViewEditLabel:
      // A negative row cancels the running edit instead of starting one.
      if (row < 0) {
        end_edit(w, s, false);
        return 0;
      }
      return static_cast<LResult>(begin_edit(w, s, row));
    case kMsgListViewGetEditControl:
      // The handle stays set for a while after an edit has ended, so edit_row decides whether
      // there is an editor to report.
      return s->edit_row >= 0 ? static_cast<LResult>(s->edit) : 0;
    case kMsgListViewCancelEditLabel:
      end_edit(w, s, false);
      return 0;
    case kMsgListViewSetExtendedStyle:
      return set_extended_style(w, s, static_cast<uint32_t>(wp), static_cast<uint32_t>(lp));
    case kMsgListViewGetExtendedStyle:
      return s->ex_style;
    case kMsgListViewGetStringWidth:
      return gfx::measure_text(effective_font(w), lists::cstr_view(lp)).cx;
    default:
      return default_window_proc(w, msg, wp, lp);
  }
}

// Asks for double-click messages, which mouse_down needs to send kNmDblClk and to cancel a waiting
// edit, and for no background, because paint draws it.
ClassRegistrar listview_class({kClassListView, listview_proc, kClassDblClks, kBackgroundNone});

}  // namespace

// ---- Typed functions -------------------------------------------------------------------

int listview_item_count(ZorWnd w) {
  return static_cast<int>(send(w, kMsgListViewGetItemCount));
}
int listview_insert_column(ZorWnd w, int index, std::u16string_view text, int width, uint32_t fmt) {
  // The message takes a zero-terminated string, which a view need not be. The copy lives until
  // send has returned.
  std::u16string t(text);
  ListViewColumn c{kLvcfText | kLvcfWidth | kLvcfFormat, fmt, width, index, 0, 0, t.data()};
  return static_cast<int>(
      send(w, kMsgListViewInsertColumn, static_cast<WParam>(index), reinterpret_cast<LParam>(&c)));
}
int listview_column_count(ZorWnd w) {
  return static_cast<int>(send(w, kMsgListViewGetColumnCount));
}
int listview_get_column_width(ZorWnd w, int column) {
  return static_cast<int>(send(w, kMsgListViewGetColumnWidth, static_cast<WParam>(column)));
}
bool listview_set_column_width(ZorWnd w, int column, int width) {
  return send(w, kMsgListViewSetColumnWidth, static_cast<WParam>(column), width) != 0;
}
int listview_insert_item(ZorWnd w, int index, std::u16string_view text, LParam param) {
  std::u16string t(text);
  ListViewItem it{kLvifText | kLvifParam, index, 0, 0, 0, 0, t.data(), param};
  return static_cast<int>(send(w, kMsgListViewInsertItem, 0, reinterpret_cast<LParam>(&it)));
}
bool listview_set_item_text(ZorWnd w, int row, int column, std::u16string_view text) {
  std::u16string t(text);
  ListViewItem it{kLvifText, row, column, 0, 0, 0, t.data(), 0};
  return send(w, kMsgListViewSetItemText, static_cast<WParam>(row),
              reinterpret_cast<LParam>(&it)) != 0;
}
std::u16string listview_get_item_text(ZorWnd w, int row, int column) {
  // Room for 1023 characters and the closing zero; longer cells come back cut off. The string is
  // then shortened to the length the message reports, which is 0 for a bad row or column.
  std::u16string buf(1024, u'\0');
  ListViewItem it{kLvifText, row, column, 0, 0, static_cast<int32_t>(buf.size()), buf.data(), 0};
  LResult n =
      send(w, kMsgListViewGetItemText, static_cast<WParam>(row), reinterpret_cast<LParam>(&it));
  buf.resize(static_cast<size_t>(std::max<LResult>(0, n)));
  return buf;
}
LParam listview_get_item_param(ZorWnd w, int row) {
  ListViewItem it{kLvifParam, row, 0, 0, 0, 0, nullptr, 0};
  // The result is not needed: for an invalid row the message leaves param at the 0 set above.
  send(w, kMsgListViewGetItem, 0, reinterpret_cast<LParam>(&it));
  return it.param;
}
bool listview_delete_item(ZorWnd w, int row) {
  return send(w, kMsgListViewDeleteItem, static_cast<WParam>(row)) != 0;
}
bool listview_delete_all(ZorWnd w) {
  return send(w, kMsgListViewDeleteAllItems) != 0;
}
bool listview_set_item_state(ZorWnd w, int row, uint32_t state, uint32_t mask) {
  ListViewItem it{kLvifState, row, 0, state, mask, 0, nullptr, 0};
  return send(w, kMsgListViewSetItemState, static_cast<WParam>(row),
              reinterpret_cast<LParam>(&it)) != 0;
}
uint32_t listview_get_item_state(ZorWnd w, int row, uint32_t mask) {
  return static_cast<uint32_t>(send(w, kMsgListViewGetItemState, static_cast<WParam>(row), mask));
}
int listview_get_next_item(ZorWnd w, int start, uint32_t flags) {
  // A 0 from a failed send would look like row 0, so a dead window is answered here with -1.
  if (!is_window(w)) return -1;
  return static_cast<int>(send(w, kMsgListViewGetNextItem, static_cast<WParam>(start), flags));
}
int listview_selected(ZorWnd w) {
  return listview_get_next_item(w, -1, kLvniSelected);
}
bool listview_select(ZorWnd w, int row) {
  if (!is_window(w)) return false;
  if (row < 0) return listview_set_item_state(w, -1, 0, kLvisSelected);
  // Clears every row, the target included, so selecting a row that is already selected sends the
  // parent a change to unselected and one back. A negative row stops after the clearing and leaves
  // the caret in place.
  listview_set_item_state(w, -1, 0, kLvisSelected);
  return listview_set_item_state(w, row, kLvisSelected | kLvisFocused,
                                 kLvisSelected | kLvisFocused);
}
uint32_t listview_set_extended_style(ZorWnd w, uint32_t mask, uint32_t styles) {
  return static_cast<uint32_t>(send(w, kMsgListViewSetExtendedStyle, mask, styles));
}
uint32_t listview_get_extended_style(ZorWnd w) {
  return static_cast<uint32_t>(send(w, kMsgListViewGetExtendedStyle));
}
ListViewHitTest listview_sub_item_hit_test(ZorWnd w, ZorPoint client_point) {
  // Starts with -1 for both indexes, so the result reads as no hit if nothing fills it in.
  ListViewHitTest h{client_point, 0, -1, -1};
  send(w, kMsgListViewSubItemHitTest, 0, reinterpret_cast<LParam>(&h));
  return h;
}
bool listview_get_sub_item_rect(ZorWnd w, int row, int column, ZorRect* rect, int32_t part) {
  if (!rect) return false;
  // Carries the request in the result's own fields, as the message expects: the part in left and
  // the column in top. The caller's rectangle is written only on success.
  ZorRect r{part, column, 0, 0};
  if (!send(w, kMsgListViewGetSubItemRect, static_cast<WParam>(row), reinterpret_cast<LParam>(&r)))
    return false;
  *rect = r;
  return true;
}
bool listview_ensure_visible(ZorWnd w, int row) {
  return send(w, kMsgListViewEnsureVisible, static_cast<WParam>(row)) != 0;
}
ZorWnd listview_edit_label(ZorWnd w, int row) {
  return static_cast<ZorWnd>(send(w, kMsgListViewEditLabel, static_cast<WParam>(row)));
}
ZorWnd listview_edit_control(ZorWnd w) {
  return static_cast<ZorWnd>(send(w, kMsgListViewGetEditControl));
}

}  // namespace ui
