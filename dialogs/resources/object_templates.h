// Templates of the object sheet's attribute pages, with their control ids. Each
// template is data in its own file beside this one; the sheet finds it by id
// (find_template, resources/templates.h).
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// A control that no code addresses (a label or frame that keeps its text).
inline constexpr uint32_t kIdStaticItem = 0xFFFFFFFFu;

// Control ids of the General page (template 28064).
enum : uint32_t {
  kIdGeneralSelectionBox = 28065,
  kIdGeneralSelected = 28066,
  kIdGeneralRasterOpBox = 28067,
  kIdGeneralRasterOp = 28068,
  kIdGeneralClipRegion = 33000,
};

extern const ui::DialogTemplate kGeneralPageTemplate;

}  // namespace vecdlg
