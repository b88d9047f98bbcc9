// The robot's actions and queries on the list controls: choosing an item as a
// person does (opening a drop-down and clicking the item, clicking a row or a tab),
// clicking list view cells, and reading what the lists show.
#include <zor/robot.h>
#include <zor/ui.h>
#include <zor/ui_controls.h>

#include <algorithm>
#include <string>

namespace robot {
namespace {

ZorPoint centre(const ZorRect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Returns 0 for a control that is not found or not shown, and only the hidden case is reported
// here. The acting functions go through this check, while the queries call control() directly and
// so can also read a hidden list.
ZorWnd list_control(ZorWnd dlg, uint32_t id, const char* what) {
  ZorWnd c = control(dlg, id);
  if (!c) return 0;
  if (!ui::is_visible(c)) {
    fail(std::string("cannot ") + what + " in control " + std::to_string(id) +
         ": it is not visible");
    return 0;
  }
  return c;
}

// True means the index is bad and the failure is already recorded, so callers just return false.
// With a count of 3, indexes 0 to 2 pass while -1 and 3 fail; an empty list refuses every index.
bool out_of_range(uint32_t id, int index, int count) {
  if (index >= 0 && index < count) return false;
  fail("control " + std::to_string(id) + " has no item " + std::to_string(index) + " (it has " +
       std::to_string(count) + ")");
  return true;
}

// The range and enabled checks come before any click, so a refused choice does not open the
// drop-down.
bool choose_in_combo(ZorWnd c, uint32_t id, int index) {
  if (out_of_range(id, index, ui::combo_count(c))) return false;
  if (!ui::is_enabled(c)) {
    fail("cannot choose in combo box " + std::to_string(id) + ": it is disabled");
    return false;
  }
  // Only a closed combo box is clicked; a list that is already open is used as it stands.
  if (!ui::combo_is_dropped(c)) click_screen(centre_of(c));
  ZorWnd list = ui::combo_list_window(c);
  if (!list) {
    fail("combo box " + std::to_string(id) + " did not open its list");
    return false;
  }
  ZorRect r{};
  if (!ui::send(c, ui::kMsgComboGetListItemRect, static_cast<ui::WParam>(index),
                reinterpret_cast<ui::LParam>(&r))) {
    // Scrolled out of sight: the list is scrolled to it first.
    ui::send(c, ui::kMsgComboSetTopIndex, static_cast<ui::WParam>(index));
    // The rectangle is asked for again only after settling, because the first request gave no
    // usable position and scrolling moves the items.
    settle();
    ui::send(c, ui::kMsgComboGetListItemRect, static_cast<ui::WParam>(index),
             reinterpret_cast<ui::LParam>(&r));
  }
  // The click goes to the drop-down's own window, not to the combo box, and the item rectangle is
  // taken in that window's coordinates.
  click_at(list, centre(r));
  // Success is judged by the selection read back from the control, not by whether the click was
  // sent.
  return ui::combo_get_cur_sel(c) == index;
}

// Same steps as for a combo box, except that there is no list to open: the items lie in the
// control itself, so the click goes to c.
bool choose_in_listbox(ZorWnd c, uint32_t id, int index) {
  if (out_of_range(id, index, ui::listbox_count(c))) return false;
  ZorRect r{};
  if (!ui::send(c, ui::kMsgListBoxGetItemRect, static_cast<ui::WParam>(index),
                reinterpret_cast<ui::LParam>(&r))) {
    ui::send(c, ui::kMsgListBoxSetTopIndex, static_cast<ui::WParam>(index));
    settle();
    ui::send(c, ui::kMsgListBoxGetItemRect, static_cast<ui::WParam>(index),
             reinterpret_cast<ui::LParam>(&r));
  }
  click_at(c, centre(r));
  return ui::listbox_get_cur_sel(c) == index;
}

// Finds a point inside a cell, in the list view's client coordinates, scrolling down or sideways
// as needed. The list may therefore have moved even when this returns false; *p is written only on
// success.
bool cell_point(ZorWnd c, uint32_t id, int row, int column, ZorPoint* p) {
  if (out_of_range(id, row, ui::listview_item_count(c))) return false;
  // A list view that reports no columns still accepts column 0, which choose_item() relies on.
  int cols = std::max(1, ui::listview_column_count(c));
  if (column < 0 || column >= cols) {
    fail("list view " + std::to_string(id) + " has no column " + std::to_string(column));
    return false;
  }
  // Vertical scrolling must come before the cell is measured, since it changes the rectangle's top
  // and bottom.
  ui::listview_ensure_visible(c, row);
  settle();
  ZorRect r{};
  if (!ui::listview_get_sub_item_rect(c, row, column, &r,
                                      column == 0 ? ui::kLvirLabel : ui::kLvirBounds))
    return false;
  ZorRect cr = ui::get_client_rect(c);
  // The right limit for a cell is 16 pixels less when there are more rows than fit on a page. With
  // a client width of 200, 30 rows and 10 per page, room is 184; with 5 rows it stays 200.
  int room = cr.right - (ui::listview_item_count(c) >
                                 static_cast<int>(ui::send(c, ui::kMsgListViewGetCountPerPage))
                             ? 16
                             : 0);
  if (r.left < 0 || r.right > room) {
    // Out of sight sideways: the list is scrolled to the cell first.
    int dx = r.left < 0 ? r.left : std::min(r.left, r.right - room);
    // Going through intptr_t keeps the sign of a negative dx when it is packed into WParam.
    ui::send(c, ui::kMsgListViewScroll, static_cast<ui::WParam>(static_cast<intptr_t>(dx)), 0);
    settle();
    ui::listview_get_sub_item_rect(c, row, column, &r,
                                   column == 0 ? ui::kLvirLabel : ui::kLvirBounds);
  }
  // The scroll may not have gone far enough, so a cell that still starts beyond the client area is
  // reported instead of being clicked.
  if (r.left >= cr.right) {
    fail("cell " + std::to_string(row) + ":" + std::to_string(column) + " of list view " +
         std::to_string(id) + " is outside the list");
    return false;
  }
  // Cutting the cell at the client edge puts the centre in its visible part: 150 to 400 in a width
  // of 200 gives x = 175, not 275.
  if (r.right > cr.right) r.right = cr.right;
  *p = centre(r);
  return true;
}

}  // namespace

// True means that the control itself reports the item as selected after the click. A list view row
// is chosen through its cell in column 0.
bool choose_item(ZorWnd dlg, uint32_t id, int index) {
  ZorWnd c = list_control(dlg, id, "choose an item");
  if (!c) return false;
  if (ui::is_class(c, ui::kClassComboBox)) return choose_in_combo(c, id, index);
  if (ui::is_class(c, ui::kClassListBox)) return choose_in_listbox(c, id, index);
  if (ui::is_class(c, ui::kClassListView)) {
    ZorPoint p;
    if (!cell_point(c, id, index, 0, &p)) return false;
    click_at(c, p);
    return ui::listview_selected(c) == index;
  }
  if (ui::is_class(c, ui::kClassTab)) {
    if (out_of_range(id, index, ui::tab_count(c))) return false;
    ZorRect r{};
    ui::tab_get_item_rect(c, index, &r);
    click_at(c, centre(r));
    // The parent may refuse the move when it gets kTcnSelChanging; the old tab then stays selected
    // and this returns false although the click arrived.
    return ui::tab_get_cur_sel(c) == index;
  }
  fail("control " + std::to_string(id) + " is not a list (" + ui::class_name(c) + ")");
  return false;
}

// The match is exact and the first of several equal items wins. Tab labels are compared as stored,
// so an ampersand in a label must be in the text too.
bool choose_item(ZorWnd dlg, uint32_t id, std::u16string_view text) {
  std::vector<std::u16string> all = items(dlg, id);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == text) return choose_item(dlg, id, static_cast<int>(i));
  fail("control " + std::to_string(id) + " has no item \"" + ui::to_utf8(text) + "\"");
  return false;
}

bool click_cell(ZorWnd dlg, uint32_t id, int row, int column) {
  ZorWnd c = list_control(dlg, id, "click a cell");
  if (!c) return false;
  if (!ui::is_class(c, ui::kClassListView)) {
    fail("control " + std::to_string(id) + " is not a list view");
    return false;
  }
  ZorPoint p;
  if (!cell_point(c, id, row, column, &p)) return false;
  // Unlike choose_item(), this returns the result of the click and does not look at the selection
  // afterwards.
  return click_at(c, p);
}

bool double_click_cell(ZorWnd dlg, uint32_t id, int row, int column) {
  ZorWnd c = list_control(dlg, id, "double-click a cell");
  if (!c) return false;
  if (!ui::is_class(c, ui::kClassListView)) {
    fail("control " + std::to_string(id) + " is not a list view");
    return false;
  }
  ZorPoint p;
  if (!cell_point(c, id, row, column, &p)) return false;
  return double_click_at(c, p);
}

// Needs neither a visible nor an enabled control. An empty result can mean an empty list, a
// control that was not found or one that is not a list. For a list view only column 0 is read.
std::vector<std::u16string> items(ZorWnd dlg, uint32_t id) {
  std::vector<std::u16string> out;
  ZorWnd c = control(dlg, id);
  if (!c) return out;
  if (ui::is_class(c, ui::kClassComboBox)) {
    for (int i = 0, n = ui::combo_count(c); i < n; ++i)
      out.push_back(ui::combo_get_item_text(c, i));
  } else if (ui::is_class(c, ui::kClassListBox)) {
    for (int i = 0, n = ui::listbox_count(c); i < n; ++i) out.push_back(ui::listbox_get_text(c, i));
  } else if (ui::is_class(c, ui::kClassListView)) {
    for (int i = 0, n = ui::listview_item_count(c); i < n; ++i)
      out.push_back(ui::listview_get_item_text(c, i, 0));
  } else if (ui::is_class(c, ui::kClassTab)) {
    for (int i = 0, n = ui::tab_count(c); i < n; ++i) out.push_back(ui::tab_get_item_text(c, i));
  } else {
    fail("control " + std::to_string(id) + " is not a list (" + ui::class_name(c) + ")");
  }
  return out;
}

// A control that is not found or is not a list gives -1; otherwise the answer is the control's
// own, which for a tab control without tabs is also -1.
int selected_index(ZorWnd dlg, uint32_t id) {
  ZorWnd c = control(dlg, id);
  if (!c) return -1;
  if (ui::is_class(c, ui::kClassComboBox)) return ui::combo_get_cur_sel(c);
  if (ui::is_class(c, ui::kClassListBox)) return ui::listbox_get_cur_sel(c);
  if (ui::is_class(c, ui::kClassListView)) return ui::listview_selected(c);
  if (ui::is_class(c, ui::kClassTab)) return ui::tab_get_cur_sel(c);
  fail("control " + std::to_string(id) + " is not a list (" + ui::class_name(c) + ")");
  return -1;
}

std::u16string selected_text(ZorWnd dlg, uint32_t id) {
  int i = selected_index(dlg, id);
  if (i < 0) return {};
  std::vector<std::u16string> all = items(dlg, id);
  // The index and the texts come from separate calls, so the index is checked against the list
  // just read.
  return i < static_cast<int>(all.size()) ? all[i] : std::u16string();
}

std::u16string cell_text(ZorWnd dlg, uint32_t id, int row, int column) {
  ZorWnd c = control(dlg, id);
  if (!c) return {};
  if (!ui::is_class(c, ui::kClassListView)) {
    fail("control " + std::to_string(id) + " is not a list view");
    return {};
  }
  // Row and column are passed on unchecked, unlike in click_cell(), where cell_point() checks them
  // first.
  return ui::listview_get_item_text(c, row, column);
}

}  // namespace robot
