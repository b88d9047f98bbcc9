// What the layer and group dialogs share: names of at most 40 characters kept in
// 41-unit fields of the kernel's records, the name field of the two property
// dialogs, and the list view chores of the two list dialogs.
#pragma once

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vecdlg {

// Longest layer or group name, in UTF-16 units; a name field holds one more for
// the terminator, and so does every buffer a row text is read into.
inline constexpr size_t kNameChars = VK_NAME_CHARS;
using NameField = char16_t[kNameChars + 1];

// The name a record holds: the units before its terminator, never more than 40
// (a record from a caller may lack the terminator).
std::u16string name_of(const NameField& field);
// Stores `name` cut to its first 40 units, terminated; the rest of the field is
// cleared.
void store_name(NameField& field, std::u16string_view name);

// ---- The name field of the property dialogs -------------------------------------

// Puts `name` into edit `id` and limits the edit to 40 characters.
void init_name_field(ZorWnd dialog, uint32_t id, std::u16string_view name);
// Reads at most 40 characters of edit `id`. An empty name beeps, gives the field
// the focus and answers false: the dialog stays open.
bool read_name_field(ZorWnd dialog, uint32_t id, std::u16string* name);

// ---- The list of the list dialogs --------------------------------------------------

// The selected row: the first row in the selected state, or -1.
int selected_row(ZorWnd list);
// Selects (and focuses) `row` alone and scrolls it into view.
void select_row(ZorWnd list, int row);
// The text of a row's first cell as read back from the list: at most 40 units.
std::u16string row_name(ZorWnd list, int row);
// Enables Edit and Delete exactly when a row is selected.
void update_edit_delete(ZorWnd dialog, ZorWnd list, uint32_t edit_id, uint32_t delete_id);
// After a fill: selects `row`, or the last row when `row` is past the end; nothing
// when the list is empty.
void select_row_or_last(ZorWnd list, int row);

}  // namespace vecdlg
