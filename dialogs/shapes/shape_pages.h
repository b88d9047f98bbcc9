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

// The polyline, poly Bezier, polygon and spline pages (templates 28109, 28121,
// 28133, 28264): one procedure, the member chosen by the page's template.
intptr_t point_list_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// ---- Poly draw, HPoly Bezier ---------------------------------------------------

// The poly draw page (template 28205).
intptr_t poly_draw_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// The HPoly Bezier page (template 28279).
intptr_t hpoly_bezier_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// ---- Text, raster, clone -------------------------------------------------------

// The text page (template 28175).
intptr_t text_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// The raster page (template 28220): the two corners and the image.
intptr_t raster_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

// The clone page (template 28232).
intptr_t clone_page_proc(ZorWnd page, uint32_t msg, ui::WParam wp, ui::LParam lp);

}  // namespace vecdlg
