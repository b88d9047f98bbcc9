// The page procedures of the object sheet's attribute pages, for the kind table.
// Each follows the page protocol (object/page_protocol.h).
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// Template ids of the attribute pages.
inline constexpr uint32_t kGeneralPageTemplateId = 28064;
inline constexpr uint32_t kPenPageTemplateId = 28069;
inline constexpr uint32_t kBrushPageTemplateId = 21000;
inline constexpr uint32_t kStandardBrushPageTemplateId = 22078;

// The General page (template 28064): selection, clip region, raster operation.
intptr_t general_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);
// The Pen page (template 28069): line style, width, colour, join and end cap.
intptr_t pen_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// The Brush page (template 21000): the brush kind, and the kind's sub-page below it.
intptr_t brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);
// The standard brush page (template 22078): hosted by the Brush page, and the
// clone's brush page of its own.
intptr_t standard_brush_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

}  // namespace vecdlg
