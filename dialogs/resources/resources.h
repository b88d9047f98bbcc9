// Data compiled into the dialog library: the default texts of the string slots
// and the dialog icon. Dialog templates live beside them, one file per dialog.
#pragma once

#include <zor/gfx.h>

#include <cstdint>

namespace vecdlg {

// Number of replaceable texts (string slots 0 to 288).
inline constexpr uint32_t kStringCount = 289;

// The default text of every slot, in slot order; null where a slot has no default
// text (slot 279).
extern const char16_t* const kDefaultStrings[kStringCount];

// Resource id of the dialog icon, the small icon of the resizable preview dialogs.
inline constexpr int kDialogIconId = 101;

// Draws the dialog icon at `size` x `size` pixels (16 for the small icon, 32 for
// the large one) onto a fresh surface; the corners outside the picture are
// `background`.
gfx::Surface draw_dialog_icon(int size, ZorColour background);

}  // namespace vecdlg
