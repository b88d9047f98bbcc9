// The object kinds the sheet supports, as one table of data: each kind's name, its
// pages in tab order, where its pen and brush lie in the record, and the defaults
// of a new object. The sheet (object_sheet.cpp) and the record check read it;
// nothing else about a kind is spread over the code.
//
// A page is named by its template id and its page procedure (declared in
// object/pages.h for the attribute pages, shapes/shape_pages.h for the shape
// pages); an entry whose procedure is null would leave its tab out.
#pragma once

#include <zor/ui.h>
#include <zor/vk.h>

#include <cstdint>
#include <span>

namespace vecdlg {

// What a page edits, which chooses its page data (object/page_protocol.h).
enum class PageRole : uint8_t { kGeneral, kShape, kPen, kBrush };

struct SheetPageEntry {
  PageRole role = PageRole::kGeneral;
  uint32_t templateId = 0;
  uint32_t titleSlot = 0;      // string slot of the tab title
  ui::DlgProc proc = nullptr;  // null: switched off
};

// One default written into a new object's record (the sheet's own record, after
// vk_init_object), at a byte offset of the kind's layout.
enum class DefaultField : uint8_t {
  kPoint,        // a Point3's x, y, z (its 4 reserved bytes untouched)
  kDouble,       // x
  kInt32,        // x, as a 32-bit integer
  kNullAddress,  // a block address: none
  kTextFont,     // the text's font area: zeroed, its size, face "Arial"
  kRasterImage,  // the raster's image area: its size, the BitmapHandle zeroed
  kCloneGroup,   // the clone's group: the drawing's first group (vk_group_at)
};
struct FieldDefault {
  DefaultField type = DefaultField::kInt32;
  uint32_t offset = 0;
  double x = 0, y = 0, z = 0;
};

inline constexpr uint32_t kNoPart = 0;  // pen or brush offset of a kind without one

struct KindEntry {
  ObjectKind kind = 0;
  uint32_t nameSlot = 0;                   // the sheet's title and the shape page's tab title
  uint32_t penOffset = kNoPart;            // offsetof the kind's pen
  uint32_t brushOffset = kNoPart;          // offsetof the kind's brush
  SheetPageEntry pages[4] = {};            // in tab order
  uint32_t pageCount = 0;                  // 2, 3 or 4
  std::span<const FieldDefault> defaults;  // in writing order
};

// Every supported kind, in kind order.
std::span<const KindEntry> kind_table();
// The entry of `kind`, or null for a kind the sheet refuses (16, outside 1 to 19).
const KindEntry* find_kind(ObjectKind kind);

}  // namespace vecdlg
