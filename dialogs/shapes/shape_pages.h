// The page procedures of the shape pages, for the kind table (object/kind_table.cpp).
// Each follows the page protocol (object/page_protocol.h); its page data is the
// object record, laid out as the context's kind.
#pragma once

#include <zor/ui.h>

#include <cstdint>

namespace vecdlg {

// ---- Fixed-coordinate pages ----------------------------------------------------

// The vertex, line, rectangle, ellipse, circle, arc, elliptical arc, and pie and
// chord pages: one procedure, which finds its member by the page's template
// (shapes/fixed_coordinate_members.h).
intptr_t fixed_coordinate_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// ---- Point-list pages ----------------------------------------------------------

// ---- Poly draw, HPoly Bezier ---------------------------------------------------

// ---- Text, raster, clone -------------------------------------------------------

}  // namespace vecdlg
