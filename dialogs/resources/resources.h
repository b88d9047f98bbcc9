// Data compiled into the dialog library: the default texts of the string slots,
// the dialog icon and the bitmap resources. Dialog templates live beside them, one file per dialog.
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

// Resource ids of the bitmaps: the Pen page's pictures of the three line joins.
inline constexpr uint32_t kJoinBevelBitmapId = 28301;
inline constexpr uint32_t kJoinMiterBitmapId = 28302;
inline constexpr uint32_t kJoinRoundBitmapId = 28303;

// A bitmap resource loaded as a device-independent picture: its size, the depth
// it is kept at, and its pixels.
struct BitmapResource {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  gfx::Surface pixels;
};
// Loads bitmap resource `id` into *out; false (and *out untouched) when there is
// no bitmap of that id.
bool load_bitmap_resource(uint32_t id, BitmapResource* out);

}  // namespace vecdlg
