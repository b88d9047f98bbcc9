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

// Control ids of the Pen page (template 28069).
enum : uint32_t {
  kIdPenStyleBox = 28070,
  kIdPenStyle = 28071,
  kIdPenWidthBox = 28072,
  kIdPenWidth = 28073,
  kIdPenWidthSpin = 28074,
  kIdPenColourBox = 28075,
  kIdPenColour = 28077,
  kIdPenEndCapBox = 28078,
  kIdPenEndCap = 28079,
  kIdPenJoinBox = 28080,
  kIdPenJoin = 28081,
};

extern const ui::DialogTemplate kGeneralPageTemplate;
extern const ui::DialogTemplate kPenPageTemplate;

}  // namespace vecdlg
