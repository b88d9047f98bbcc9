// What the layer and group dialogs share: names, the name field, list chores.
#include "layers/common.h"

#include <zor/ui_controls.h>

#include <algorithm>
#include <cstring>

namespace vecdlg {

std::u16string name_of(const NameField& field) {
  size_t n = 0;
  while (n < kNameChars && field[n] != 0) ++n;
  return std::u16string(field, n);
}

void store_name(NameField& field, std::u16string_view name) {
  const size_t n = std::min(name.size(), kNameChars);
  // Clearing all 41 units first supplies the terminator: a 50-unit name gives n = 40 and field[40]
  // stays 0. For the same reason `name` must not point into `field`.
  std::memset(field, 0, sizeof(NameField));
  std::copy_n(name.data(), n, field);
}

void init_name_field(ZorWnd dialog, uint32_t id, std::u16string_view name) {
  ui::set_dlg_item_text(dialog, id, name);
  ui::edit_set_limit(ui::get_dlg_item(dialog, id), kNameChars);
}

bool read_name_field(ZorWnd dialog, uint32_t id, std::u16string* name) {
  std::u16string text = ui::get_dlg_item_text(dialog, id);
  // Cut here as well, so the result fits a NameField whatever the edit held.
  if (text.size() > kNameChars) text.resize(kNameChars);
  // Only a text of length zero is refused, so a name of spaces passes. On refusal `*name` is left
  // untouched.
  if (text.empty()) {
    ui::beep(0);
    ui::set_focus(ui::get_dlg_item(dialog, id));
    return false;
  }
  *name = std::move(text);
  return true;
}

int selected_row(ZorWnd list) {
  // Starting at -1 lets the search include row 0.
  return ui::listview_get_next_item(list, -1, ui::kLvniSelected);
}

void select_row(ZorWnd list, int row) {
  ui::listview_select(list, row);
  ui::listview_ensure_visible(list, row);
}

std::u16string row_name(ZorWnd list, int row) {
  char16_t buffer[kNameChars + 1] = {};
  ui::ListViewItem item{};
  item.mask = ui::kLvifText;
  item.item = row;
  item.sub_item = 0;
  item.text = buffer;
  item.text_max = static_cast<int32_t>(kNameChars + 1);
  ui::send(list, ui::kMsgListViewGetItemText, static_cast<ui::WParam>(row),
           reinterpret_cast<ui::LParam>(&item));
  // Ends the text inside the buffer whatever the list wrote, since the string constructor below
  // reads up to a terminator.
  buffer[kNameChars] = 0;
  return std::u16string(buffer);
}

void update_edit_delete(ZorWnd dialog, ZorWnd list, uint32_t edit_id, uint32_t delete_id) {
  const bool any = selected_row(list) >= 0;
  ui::enable_window(ui::get_dlg_item(dialog, edit_id), any);
  ui::enable_window(ui::get_dlg_item(dialog, delete_id), any);
}

void select_row_or_last(ZorWnd list, int row) {
  const int count = ui::listview_item_count(list);
  if (count <= 0) return;
  // After row 4 of five is deleted, count is 4 and row 3 is selected; after row 1, the row that
  // moved up into its place. Only the upper end is checked, so `row` must not be negative.
  select_row(list, row < count ? row : count - 1);
}

}  // namespace vecdlg
